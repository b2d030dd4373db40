#pragma once

#include <QStyledItemDelegate>

namespace lab {

// The tick column of a lab list: the box alone, centred in its cell, with no text beside it.
// One left click anywhere in the cell, or Space on it, flips the box through the model's check
// state; the press still selects the row.
class TTickBoxDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

} // namespace lab
