/*
 * Shows table cells as pick lists or check boxes, paints a footer strip of texts, counts and sums
 * for a table, and offers helpers for its columns, open editors and alignment. The delegates and
 * the footer both work on the model's edit-role values, so a change made through a delegate
 * reaches the footer by the model's signals and is added up at the next paint. Text in an open
 * editor is not in the model yet; CommitGridEditor puts it there and has to run before the model
 * is read.
 */
#include "app/GridDelegates.h"

#include "app/Decimal.h"
#include "app/HeldEditsModel.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

// The two lists run in parallel: the cell holds the value at an index and shows the item at the
// same index. With an empty value list the cell holds the item text itself.
PickListDelegate::PickListDelegate(const QStringList& items, const QStringList& values, QObject* parent)
    : QStyledItemDelegate(parent), m_items(items), m_values(values) {}

// Both lists are replaced together to keep their indexes matched. A combo box that is already open
// keeps the old items.
void PickListDelegate::setItems(const QStringList& items, const QStringList& values) {
    m_items = items;
    m_values = values;
}

QString PickListDelegate::displayText(const QVariant& value, const QLocale& locale) const {
    const QString v = value.toString();
    if (!m_values.isEmpty()) {
        const int i = int(m_values.indexOf(v));
        // With items "Yes", "No" and values "1", "0", a cell "0" shows "No". A value without an
        // item, such as "2", is shown as it stands.
        if (i >= 0 && i < m_items.size())
            return m_items[i];
    }
    return QStyledItemDelegate::displayText(value, locale);
}

QWidget* PickListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
    auto* combo = new QComboBox(parent);
    combo->addItems(m_items);
    return combo;
}

void PickListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    const QString v = index.data(Qt::EditRole).toString();
    // An unknown value gives -1, which leaves the combo box without a selection.
    int i = int(m_values.isEmpty() ? m_items.indexOf(v) : m_values.indexOf(v));
    combo->setCurrentIndex(i);
}

void PickListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    const int i = combo->currentIndex();
    // Without a selection nothing is written, so opening and closing the editor on an unknown
    // value keeps that value.
    if (i >= 0)
        model->setData(index, valueAt(i), Qt::EditRole);
}

CheckBoxDelegate::CheckBoxDelegate(QObject* parent, const QString& checkedValue, const QString& uncheckedValue)
    : QStyledItemDelegate(parent), m_checked(checkedValue), m_unchecked(uncheckedValue) {}

void CheckBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    // Without its text the item is drawn as background, selection and focus only, and the raw
    // value does not show behind the box.
    base.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);
    QStyleOptionButton box;
    box.state = QStyle::State_Enabled;
    box.state |= index.data(Qt::EditRole).toString() == m_checked ? QStyle::State_On : QStyle::State_Off;
    const QRect indicator = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, widget);
    // Centres the indicator in the cell: a 13-pixel box has its middle at offset 6, so in a cell
    // centred on x = 50 it starts at 44.
    box.rect = QRect(option.rect.center() - indicator.center() + indicator.topLeft(), indicator.size());
    style->drawControl(QStyle::CE_CheckBox, &box, painter, widget);
}

bool CheckBoxDelegate::toggle(QAbstractItemModel* model, const QModelIndex& index) const {
    // Mouse and key events reach the delegate for read-only cells too, so the check has to be made
    // here.
    if (!(model->flags(index) & Qt::ItemIsEditable))
        return false;
    // Any value other than the checked one, a null included, counts as off, so the first toggle
    // writes the checked value.
    const bool on = index.data(Qt::EditRole).toString() == m_checked;
    return model->setData(index, on ? m_unchecked : m_checked, Qt::EditRole);
}

bool CheckBoxDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                                   const QModelIndex& index) {
    // Only the release toggles, so one click changes the value once. True tells the view that the
    // event is used up; false leaves it to the view.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        return toggle(model, index);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
        return toggle(model, index);
    return false;
}

GridFooterStrip::GridFooterStrip(QTableView* view, QWidget* parent) : QWidget(parent), m_view(view) {
    setObjectName(QStringLiteral("GridFooterStrip"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QHeaderView* header = view->horizontalHeader();
    // Resizing, moving and scrolling columns shift the places where paintEvent draws, so each
    // repaints the strip. qOverload<> picks the update() without arguments.
    connect(header, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    connectModel();
}

// Listens to the model the view has at this moment. A model set later is read by footerText, but
// its changes do not repaint the strip until this runs again.
void GridFooterStrip::connectModel() {
    QAbstractItemModel* model = m_view->model();
    if (!model)
        return;
    auto refresh = [this] { update(); };
    connect(model, &QAbstractItemModel::modelReset, this, refresh);
    connect(model, &QAbstractItemModel::rowsInserted, this, refresh);
    connect(model, &QAbstractItemModel::rowsRemoved, this, refresh);
    connect(model, &QAbstractItemModel::dataChanged, this, refresh);
    connect(model, &QAbstractItemModel::layoutChanged, this, refresh);
}

// A column has one footer cell, and each setter replaces what was there. The column is the model's
// index, not its place on screen, so the entry follows a column that is moved.
void GridFooterStrip::setText(int column, const QString& text) {
    m_cells[column] = Cell{Kind::Text, text, -1};
    update();
}

void GridFooterStrip::setCount(int column) {
    m_cells[column] = Cell{Kind::Count, {}, -1};
    update();
}

void GridFooterStrip::setSum(int column, int decimals) {
    m_cells[column] = Cell{Kind::Sum, {}, decimals};
    update();
}

void GridFooterStrip::clearColumn(int column) {
    m_cells.remove(column);
    update();
}

QString GridFooterStrip::footerText(int column) const {
    const auto it = m_cells.constFind(column);
    if (it == m_cells.constEnd())
        return {};
    const QAbstractItemModel* model = m_view->model();
    switch (it->kind) {
    case Kind::Text:
        return it->text;
    case Kind::Count:
        return QString::number(model ? model->rowCount() : 0);
    case Kind::Sum: {
        Decimal sum;
        if (model)
            for (int r = 0; r < model->rowCount(); ++r) {
                // The edit role gives the raw value rather than a formatted text. Empty cells and
                // cells that are not numbers add nothing. Adding as Decimal keeps ten cells of 0.1
                // at exactly 1.
                const auto v = Decimal::fromVariant(model->index(r, column).data(Qt::EditRole));
                if (v) {
                    const auto s = sum.plus(*v);
                    if (s)
                        sum = *s;
                }
            }
        // Negative decimals mean the shortest text: 12.5 prints as "12.5", and with 2 decimals as
        // "12.50".
        return it->decimals < 0 ? sum.toString() : sum.toFixed(it->decimals);
    }
    case Kind::None:
        break;
    }
    return {};
}

// The vertical policy is fixed, so this height is the one used: a text line with 4 pixels above
// and below. The width is only a starting hint.
QSize GridFooterStrip::sizeHint() const { return {100, fontMetrics().height() + 8}; }

void GridFooterStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(rect().topLeft(), rect().topRight());
    p.setPen(palette().color(QPalette::WindowText));
    QHeaderView* header = m_view->horizontalHeader();
    // The footer stands beside the view, not inside it: both are placed by their window.
    QWidget* top = window();
    // The distance between the left edges of the table's viewport and the strip, both measured in
    // their common window: 40 and 10 give 30, which is added to each column position.
    const int offset = m_view->viewport()->mapTo(top, QPoint(0, 0)).x() - mapTo(top, QPoint(0, 0)).x();
    for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it) {
        if (header->isSectionHidden(it.key()))
            continue;
        // sectionViewportPosition already takes the horizontal scrolling into account.
        const QRect cell(offset + header->sectionViewportPosition(it.key()), 0, header->sectionSize(it.key()), height());
        p.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignRight, footerText(it.key()));
    }
}

void ShowGridColumns(QTableView* view, HeldEditsModel* model, const QList<QPair<QString, QString>>& columns) {
    QHeaderView* header = view->horizontalHeader();
    // All columns are hidden first, so those not listed stay hidden, whatever was shown before.
    for (int c = 0; c < model->columnCount(); ++c)
        view->setColumnHidden(c, true);
    int visual = 0;
    for (const auto& [name, title] : columns) {
        const int logical = model->columnIndex(name);
        // A name the model does not have is skipped before visual is raised, so it leaves no gap
        // in the order.
        if (logical < 0)
            continue;
        model->setColumnTitle(name, title);
        view->setColumnHidden(logical, false);
        // moveSection works with screen positions, and every move shifts others, so the current
        // position is asked for anew. For columns A, B, C and the list B, A, B goes to 0 and A, by
        // then at 1, stays there.
        header->moveSection(header->visualIndex(logical), visual++);
    }
}

void CommitGridEditor(QAbstractItemView* view) {
    // Cell editors are children of the viewport.
    const auto editors = view->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* editor : editors) {
        // A widget also counts as not visible while its window is hidden, so call this while the
        // table is on screen.
        if (!editor->isVisible())
            continue;
        // Both slots are protected in the view and are therefore called by name. The commit comes
        // first, because closing the editor discards text that was not committed.
        QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget*, editor));
        QMetaObject::invokeMethod(view, "closeEditor", Q_ARG(QWidget*, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
}

// Goes by the type of the value, not its look: a number stored as text gets the empty answer,
// which leaves the view's default alignment.
QVariant NumberAlignment(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    default:
        return {};
    }
}
