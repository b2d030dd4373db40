#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QString>
#include <QWidget>

class QTableView;

// Client-side filters of a grid's loaded rows: the user selects a cell, the window's filter
// button asks for a text or a range for that column, and the condition joins the filters in
// force; several conditions on one grid all apply. The rows are filtered by a proxy model put
// between the grid and its model, so nothing is queried again.

// Roles a grid model may answer on its horizontal header: the field name of a column (else its
// title is used) and the QMetaType id of its values (else the values' own type decides).
constexpr int FieldNameRole = Qt::UserRole + 0x4601;
constexpr int FieldTypeRole = Qt::UserRole + 0x4602;

// What a column holds, for the condition dialog.
enum class FilterKind { None, String, Date, Int, Float };

// One condition.
struct TFieldList {
    bool active = true;
    FilterKind kind = FilterKind::String;
    QString fieldName;
    QString caption;                        // the column title, for the description
    QPointer<QWidget> window;               // the grid's window
    QPointer<QAbstractItemModel> dataset;   // the grid's rows (the proxy's source)
    QString low;                            // lower bound, or the text looked for
    QString high;                           // upper bound, or the same text again
};

// The conditions of one filter twin, for the whole run. A window's conditions end with it.
class GridFilterList : public QObject {
    Q_OBJECT
public:
    QList<TFieldList> entries;
    void add(const TFieldList& entry);
    void removeFor(const QWidget* window, const QAbstractItemModel* dataset);
    QList<TFieldList> entriesFor(const QWidget* window, const QAbstractItemModel* dataset) const;

    static GridFilterList& eh();
    static GridFilterList& plain();

private:
    void watch(QWidget* window);
    QList<QWidget*> m_watched;
};

// The proxy between a grid and its model that applies the conditions of the grid's window.
class GridFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GridFilterProxy(QObject* parent = nullptr) : QSortFilterProxyModel(parent) {}
    // The grid's proxy, put between the grid and its model on first use.
    static GridFilterProxy* ensure(QTableView* grid);

    // The model row behind a cell the grid shows (-1 for none), and the cell the grid shows for
    // a model row (invalid while the filter hides the row).
    int sourceRow(const QModelIndex& shown) const { return shown.isValid() ? mapToSource(shown).row() : -1; }
    QModelIndex shownIndex(int sourceRow, int column) const { return mapFromSource(sourceModel()->index(sourceRow, column)); }

    void setFilter(GridFilterList* list, QWidget* window);
    void clearFilter();
    bool filtering() const { return m_list != nullptr; }

    // The record test: true when the row passes every condition of the grid in order.
    static bool passes(const QAbstractItemModel* model, int row, const QList<TFieldList>& entries);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QPointer<GridFilterList> m_list;
    QPointer<QWidget> m_window;
};

// The values exchanged with a condition dialog.
struct FilterRequest {
    FilterKind kind = FilterKind::None;
    QString fieldName;
    QString caption;
    QString current; // the selected cell's value as text
    QString low;     // "giveupFlag": cancelled
    QString high;
};

// A date or date-time text as the grids hold them (2026-12-01, 2026-12-01 15:00:00, 20261201);
// invalid when the text is no date.
QDateTime ReadFilterDateTime(const QString& text);

// The field name of a model column, and the kind of its values.
QString FilterFieldName(const QAbstractItemModel* model, int column);
FilterKind FilterKindOf(const QAbstractItemModel* model, int column, const QModelIndex& cell, bool timeIsDate);

// The filter of a list grid (typed columns, one condition per column): Execute asks for a condition on the selected column and
// applies it; GetFilterText describes the grid's conditions; ClearFilter removes them.
class TDbGridEhFilter : public QObject {
    Q_OBJECT
public:
    explicit TDbGridEhFilter(QObject* parent = nullptr) : QObject(parent) {}
    QPointer<QTableView> DbGridEh;

    void Execute();
    QString GetFilterText() const;
    void ClearFilter();
};

// Stores a confirmed request as a condition of the grid and applies the grid's conditions.
// Returns false when there is nothing to store (cancelled or empty).
bool AddGridCondition(GridFilterList& list, QTableView* grid, const FilterRequest& request);
// Removes the grid's conditions of that list and shows all its rows again.
void ClearGridConditions(GridFilterList& list, QTableView* grid);
// The request for the grid's selected cell; kind None when the column cannot be filtered.
FilterRequest FilterRequestForCurrentCell(QTableView* grid, bool timeIsDate, bool byteArrayIsInt);
