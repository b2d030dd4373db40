/*
 * Draws and operates a list cell that holds nothing but a centred tick box. Painting, sizing and
 * input keep no state of their own: paint reads the check state through initStyleOption, and
 * editorEvent writes the opposite state back with setData, so the model alone holds the tick. The
 * box metrics come from the style of the option's widget, or from the application's style when the
 * option has no widget.
 */
#include "lab/TickBoxDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace lab {

namespace {

QStyle* styleOf(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style() : QApplication::style();
}

QRect boxRect(const QStyleOptionViewItem& option) {
    QStyle* style = styleOf(option);
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget));
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
}

} // namespace

void TTickBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const Qt::CheckState state = opt.checkState;
    opt.text.clear();
    // With the feature left on, CE_ItemViewItem would draw its own box as well as the centred one
    // drawn below.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    QStyle* style = styleOf(opt);
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    QStyleOptionViewItem box = opt;
    box.rect = boxRect(opt);
    // All three bits go before one is set, so that the primitive never sees two at once. A
    // partially checked item is drawn as an empty box.
    box.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
    box.state |= state == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, opt.widget);
}

QSize TTickBoxDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    Q_UNUSED(index);
    QStyle* style = styleOf(option);
    return {style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget) + 8,
            style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget) + 4};
}

bool TTickBoxDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
            return false;
        break;
    }
    case QEvent::MouseButtonDblClick:
        // The second press of a double click: its release flips the box as any click's does.
        return option.rect.contains(static_cast<QMouseEvent*>(event)->position().toPoint());
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }
    // Only Qt::Checked counts as ticked, so a partially checked item becomes checked. The answer
    // is setData's, so a model that refuses the change leaves the event unhandled.
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

} // namespace lab
