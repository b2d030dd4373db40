#pragma once

#include <QHash>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>

class QTableView;

// A column whose stored codes are shown as names and chosen from a drop-down list
// ("0" shown as "数值型"). Without values the names are stored themselves.
class PickListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PickListDelegate(const QStringList& items, const QStringList& values, QObject* parent = nullptr);
    void setItems(const QStringList& items, const QStringList& values = {});
    const QStringList& items() const { return m_items; }

    QString displayText(const QVariant& value, const QLocale& locale) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QString valueAt(int i) const { return m_values.isEmpty() ? m_items.value(i) : m_values.value(i); }
    QStringList m_items;
    QStringList m_values;
};

// A flag column drawn as a check box: ticked for the checked value ("1"), not for any other.
// A click or the space key toggles it where the model lets the cell be edited.
class CheckBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CheckBoxDelegate(QObject* parent = nullptr, const QString& checkedValue = QStringLiteral("1"),
                              const QString& uncheckedValue = QStringLiteral("0"));
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
    // Toggles the cell; false when the cell cannot be edited.
    bool toggle(QAbstractItemModel* model, const QModelIndex& index) const;

private:
    QString m_checked;
    QString m_unchecked;
};

// The alignment of a grid cell of this value: numbers right-aligned, as their footers are;
// an invalid value (the view's default) for every other value.
QVariant NumberAlignment(const QVariant& value);

// The footer line under a grid: per column a fixed text, the row count or the sum of the
// column (added in decimal), kept in step with the model and with the columns' widths.
class GridFooterStrip : public QWidget {
    Q_OBJECT
public:
    enum class Kind { None, Text, Count, Sum };
    // Placed by the caller under the view (in the same layout).
    explicit GridFooterStrip(QTableView* view, QWidget* parent = nullptr);

    void setText(int column, const QString& text);
    void setCount(int column);
    // The sum; decimals < 0 shows the shortest text.
    void setSum(int column, int decimals = -1);
    void clearColumn(int column);

    // The text shown under a column.
    QString footerText(int column) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Cell {
        Kind kind = Kind::None;
        QString text;
        int decimals = -1;
    };
    void connectModel();
    QTableView* m_view;
    QHash<int, Cell> m_cells;
};

class HeldEditsModel;

// Shows exactly these columns of the model, in this order, with these titles; the model's
// other columns are hidden.
void ShowGridColumns(QTableView* view, HeldEditsModel* model, const QList<QPair<QString, QString>>& columns);

class QAbstractItemView;
// Writes the value of a cell editor still open in the view into its model and closes it, as
// a grid posts the current row before its data are saved.
void CommitGridEditor(QAbstractItemView* view);
