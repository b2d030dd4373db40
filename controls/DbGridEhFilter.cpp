/*
 * Filters the rows of a table view by conditions taken from its selected cell.
 * FilterRequestForCurrentCell describes the cell, a dialog writes the bounds into that request,
 * and AddGridCondition turns it into an entry of a shared GridFilterList and sets the grid's
 * GridFilterProxy to that list. The proxy asks the list for the entries of its window and source
 * model for each row and lets passes decide. Entries are keyed by window and source model, so code
 * that stores, looks up or removes them must use the same pair.
 */
#include "controls/DbGridEhFilter.h"

#include "controls/ControlMessages.h"
#include "controls/DbGridEhFilterDlg.h"

#include <QDateTime>
#include <QTableView>

namespace {

// Stands in the low bound of a request in place of a value when the dialog was cancelled; the
// dialog writes the same text.
const QString kGiveUp = QStringLiteral("giveupFlag");

} // namespace

// The first format that fits the whole trimmed text wins, and a date without a time gives
// midnight: "20261201" becomes 2026-12-01 00:00. A time of day alone such as "15:00:00" fits none
// and gives an invalid value, which callers must test for.
QDateTime ReadFilterDateTime(const QString& text)
{
    for (const char* f : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm", "yyyy-MM-dd", "yyyy/MM/dd hh:mm:ss", "yyyy/MM/dd",
                          "yyyyMMdd"}) {
        const QDateTime dt = QDateTime::fromString(text.trimmed(), QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    return {};
}

namespace {

// A date bound back in the local form: the date alone, or with its time of day.
QString dateTimeText(const QDateTime& dt)
{
    return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                    : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// With two columns of the same name the first one is taken; -1 when there is none.
int columnOfField(const QAbstractItemModel* model, const QString& field)
{
    for (int c = 0; c < model->columnCount(); ++c)
        if (FilterFieldName(model, c) == field)
            return c;
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------------------------

void GridFilterList::add(const TFieldList& entry)
{
    entries << entry;
    if (entry.window)
        watch(entry.window);
}

// Connects once per window, however many conditions it gets.
void GridFilterList::watch(QWidget* window)
{
    if (m_watched.contains(window))
        return;
    m_watched << window;
    // Qt clears the guarded pointers before destroyed is sent, so the entries of this window are
    // found by their null pointer. The captured address serves for comparison alone, and taking it
    // out of m_watched lets a later window at the same address be watched again.
    connect(window, &QObject::destroyed, this, [this, window] {
        m_watched.removeAll(window);
        // The window is gone: its conditions go with it.
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [window](const TFieldList& e) { return !e.window || e.window.data() == window; }),
                      entries.end());
    });
}

// Drops inactive entries as well, which entriesFor passes over.
void GridFilterList::removeFor(const QWidget* window, const QAbstractItemModel* dataset)
{
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const TFieldList& e) { return e.window == window && e.dataset == dataset; }),
                  entries.end());
}

QList<TFieldList> GridFilterList::entriesFor(const QWidget* window, const QAbstractItemModel* dataset) const
{
    QList<TFieldList> result;
    // Testing e.window first keeps an entry whose window is gone from matching a null window.
    for (const TFieldList& e : entries)
        if (e.active && e.window && e.window == window && e.dataset == dataset)
            result << e;
    return result;
}

// Created at the first call and not deleted at exit. It shares no entries with the list of plain.
GridFilterList& GridFilterList::eh()
{
    static GridFilterList* list = new GridFilterList;
    return *list;
}

GridFilterList& GridFilterList::plain()
{
    static GridFilterList* list = new GridFilterList;
    return *list;
}

// ---------------------------------------------------------------------------------------------

GridFilterProxy* GridFilterProxy::ensure(QTableView* grid)
{
    // Without a model there is nothing to put the proxy on, so callers must expect null.
    if (!grid || !grid->model())
        return nullptr;
    if (auto* proxy = qobject_cast<GridFilterProxy*>(grid->model()))
        return proxy;
    // Setting a model gives the view a new selection model, so the selected cell is lost the first
    // time; Execute therefore reads its request before it comes here. The grid owns the proxy, and
    // from now on the grid's indexes are proxy indexes.
    auto* proxy = new GridFilterProxy(grid);
    proxy->setSourceModel(grid->model());
    grid->setModel(proxy);
    return proxy;
}

void GridFilterProxy::setFilter(GridFilterList* list, QWidget* window)
{
    m_list = list;
    m_window = window;
    // A grid that reads its rows a page at a time reads the rest first: the filter is over every row.
    if (QAbstractItemModel* source = sourceModel(); source && source->canFetchMore({})) {
        // fetchAll is called by name, so the source needs no common base class, but it must be a
        // slot or invokable. The loop below serves models without it and whatever is still left to
        // fetch.
        if (source->metaObject()->indexOfMethod("fetchAll()") >= 0)
            QMetaObject::invokeMethod(source, "fetchAll");
        while (source->canFetchMore({}))
            source->fetchMore({});
    }
    invalidateFilter();
}

// Dropping the list is what shows all rows again, because filterAcceptsRow takes each row when
// m_list is null.
void GridFilterProxy::clearFilter()
{
    m_list = nullptr;
    m_window = nullptr;
    invalidateFilter();
}

bool GridFilterProxy::passes(const QAbstractItemModel* model, int row, const QList<TFieldList>& entries)
{
    // No conditions means no rows, not all rows: while a list is set, a grid without entries in it
    // shows nothing.
    if (entries.isEmpty())
        return false;
    for (const TFieldList& e : entries) {
        const int column = columnOfField(model, e.fieldName);
        // A condition on a column that the model no longer has hides the row.
        if (column < 0)
            return false;
        const QModelIndex index = model->index(row, column);
        const QVariant value = model->data(index, Qt::EditRole);
        switch (e.kind) {
        case FilterKind::String:
            // The search ignores case and looks anywhere in the value, so "ab" finds "xAB1".
            if (!value.toString().trimmed().toLower().contains(e.low.toLower()))
                return false;
            break;
        case FilterKind::Int:
        case FilterKind::Float: {
            bool ok = false;
            const double v = value.toDouble(&ok);
            // A null value can still convert to 0, so it is refused by its own test and not
            // counted as zero. Both bounds are included.
            if (!ok || value.isNull() || v < e.low.toDouble() || v > e.high.toDouble())
                return false;
            break;
        }
        // Dates, times and texts are all brought to a QDateTime before they are compared; a time
        // alone is put on one fixed day. If the value or a bound cannot be read, the row is
        // hidden.
        case FilterKind::Date: {
            QDateTime v;
            if (value.metaType().id() == QMetaType::QDate)
                v = QDateTime(value.toDate(), QTime(0, 0));
            else if (value.metaType().id() == QMetaType::QDateTime)
                v = value.toDateTime();
            else if (value.metaType().id() == QMetaType::QTime)
                v = QDateTime(QDate(1899, 12, 30), value.toTime());
            else
                v = ReadFilterDateTime(value.toString());
            const QDateTime low = ReadFilterDateTime(e.low);
            QDateTime high = ReadFilterDateTime(e.high);
            if (!v.isValid() || !low.isValid() || !high.isValid())
                return false;
            // A value with a time of day counts the whole last day.
            if (v.time() != QTime(0, 0))
                high = high.addDays(1);
            // With 2026-12-01 as both bounds, 15:00 on that day is tested against 2026-12-02 00:00
            // and passes. Midnight of 2026-12-02 has no time of day, so its upper bound stays
            // 2026-12-01 and it is refused.
            if (v < low || v > high)
                return false;
            break;
        }
        case FilterKind::None: return false;
        }
    }
    return true;
}

bool GridFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // Rows below a parent are not filtered.
    if (!m_list || sourceParent.isValid())
        return true;
    // The entries are looked up afresh for each row, so a change in the list shows after the next
    // invalidateFilter.
    return passes(sourceModel(), sourceRow, m_list->entriesFor(m_window, sourceModel()));
}

// ---------------------------------------------------------------------------------------------

QString FilterFieldName(const QAbstractItemModel* model, int column)
{
    // The same name is stored in a condition and searched by columnOfField, so the fallback to the
    // title has to be the same for both.
    const QVariant name = model->headerData(column, Qt::Horizontal, FieldNameRole);
    if (name.isValid() && !name.toString().isEmpty())
        return name.toString();
    return model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

namespace {
// The two flags settle the types on which callers differ: a time can count as a date, a byte array
// as a whole number. Types not listed, bool among them, give None and cannot be filtered.
FilterKind kindOfType(int type, bool timeIsDate, bool byteArrayIsInt)
{
    switch (type) {
    case QMetaType::QString:
    case QMetaType::QChar: return FilterKind::String;
    case QMetaType::QDate:
    case QMetaType::QDateTime: return FilterKind::Date;
    case QMetaType::QTime: return timeIsDate ? FilterKind::Date : FilterKind::None;
    case QMetaType::Double:
    case QMetaType::Float: return FilterKind::Float;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar: return FilterKind::Int;
    case QMetaType::QByteArray: return byteArrayIsInt ? FilterKind::Int : FilterKind::None;
    default: return FilterKind::None;
    }
}

FilterKind kindOf(const QAbstractItemModel* model, int column, const QModelIndex& cell, bool timeIsDate,
                  bool byteArrayIsInt)
{
    // A declared type decides without a look at the data, so even an empty column has a kind.
    const QVariant declared = model->headerData(column, Qt::Horizontal, FieldTypeRole);
    if (declared.isValid())
        return kindOfType(declared.toInt(), timeIsDate, byteArrayIsInt);
    QVariant v = model->data(cell, Qt::EditRole);
    // When the cell has no value, the first row with a valid one gives the type. A null that still
    // carries a type counts as valid.
    for (int r = 0; !v.isValid() && r < model->rowCount(); ++r)
        v = model->data(model->index(r, column), Qt::EditRole);
    return v.isValid() ? kindOfType(v.metaType().id(), timeIsDate, byteArrayIsInt) : FilterKind::None;
}
} // namespace

FilterKind FilterKindOf(const QAbstractItemModel* model, int column, const QModelIndex& cell, bool timeIsDate)
{
    return kindOf(model, column, cell, timeIsDate, true);
}

// Each early return leaves kind at None, which callers must test before they open a dialog.
FilterRequest FilterRequestForCurrentCell(QTableView* grid, bool timeIsDate, bool byteArrayIsInt)
{
    FilterRequest request;
    if (!grid || !grid->model())
        return request;
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid())
        return request;
    const QAbstractItemModel* model = grid->model();
    request.kind = kindOf(model, current.column(), current, timeIsDate, byteArrayIsInt);
    if (request.kind == FilterKind::None)
        return request;
    request.fieldName = FilterFieldName(model, current.column());
    if (request.fieldName.isEmpty()) {
        request.kind = FilterKind::None;
        return request;
    }
    request.caption = model->headerData(current.column(), Qt::Horizontal, Qt::DisplayRole).toString();
    // Dates are written in forms that ReadFilterDateTime reads back; a time alone is not one of
    // them. A null cell gives an empty text, which AddGridCondition refuses.
    const QVariant value = model->data(current, Qt::EditRole);
    if (value.isNull() || !value.isValid())
        request.current.clear();
    else if (value.metaType().id() == QMetaType::QDate)
        request.current = value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    else if (value.metaType().id() == QMetaType::QDateTime)
        request.current = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    else if (value.metaType().id() == QMetaType::QTime)
        request.current = value.toTime().toString(QStringLiteral("hh:mm:ss"));
    else
        request.current = value.toString();
    // The bounds start as the cell's own value, so a dialog that leaves them untouched asks for
    // that value.
    request.low = request.current;
    request.high = request.current;
    return request;
}

bool AddGridCondition(GridFilterList& list, QTableView* grid, const FilterRequest& request)
{
    // Tested before ensure, so a cancelled request does not put a proxy on the grid.
    if (request.low == kGiveUp || request.low.trimmed().isEmpty())
        return false;
    GridFilterProxy* proxy = GridFilterProxy::ensure(grid);
    if (!proxy)
        return false;
    TFieldList entry;
    entry.kind = request.kind;
    entry.fieldName = request.fieldName;
    entry.caption = request.caption;
    entry.window = grid->window();
    // The source model and not the proxy, as filterAcceptsRow looks entries up by the source.
    entry.dataset = proxy->sourceModel();
    entry.low = request.low;
    entry.high = request.high;
    if (request.kind == FilterKind::Date) {
        const QDateTime low = ReadFilterDateTime(request.low);
        const QDateTime high = ReadFilterDateTime(request.high);
        if (!low.isValid() || !high.isValid())
            return false;
        // Bounds are stored in one form, whatever was typed: "20261201" becomes "2026-12-01".
        entry.low = dateTimeText(low);
        entry.high = dateTimeText(high);
    } else if (request.kind == FilterKind::String) {
        entry.high = entry.low;
    }
    // The entry must be in the list before setFilter runs the filter over the rows.
    list.add(entry);
    proxy->setFilter(&list, grid->window());
    return true;
}

// ---------------------------------------------------------------------------------------------

void TDbGridEhFilter::Execute()
{
    // The dialog keeps a reference to this request and writes the answer into it, so the result is
    // read from there and not from the dialog's return value.
    FilterRequest request = FilterRequestForCurrentCell(DbGridEh, true, true);
    if (request.kind == FilterKind::None)
        return;
    TFrmLookFor_GridEh dialog(request, DbGridEh ? DbGridEh->window() : nullptr);
    RunControlDialog(dialog);
    AddGridCondition(GridFilterList::eh(), DbGridEh, request);
}

QString TDbGridEhFilter::GetFilterText() const
{
    auto* proxy = DbGridEh ? qobject_cast<GridFilterProxy*>(DbGridEh->model()) : nullptr;
    if (!proxy)
        return {};
    QString text;
    const QList<TFieldList> entries = GridFilterList::eh().entriesFor(DbGridEh->window(), proxy->sourceModel());
    for (int i = 0; i < entries.size(); ++i) {
        const TFieldList& e = entries[i];
        if (i > 0)
            text += QStringLiteral(" ,");
        text += QLatin1Char('"') + e.caption + QLatin1Char('"');
        // The wording follows the bounds and not the kind: 5 to 9 reads as between the two, equal
        // bounds read as containing the text. Conditions are joined by " ,".
        if (e.low != e.high)
            text += QStringLiteral("介于") + e.low + QStringLiteral("和") + e.high + QStringLiteral("之间");
        else
            text += QStringLiteral("含有\"") + e.low + QLatin1Char('"');
    }
    return text;
}

void ClearGridConditions(GridFilterList& list, QTableView* grid)
{
    auto* proxy = grid ? qobject_cast<GridFilterProxy*>(grid->model()) : nullptr;
    if (!proxy)
        return;
    // Both steps are needed: with clearFilter alone the old entries would stay in the list and
    // apply again with the next condition added. The proxy itself stays on the grid.
    list.removeFor(grid->window(), proxy->sourceModel());
    proxy->clearFilter();
}

void TDbGridEhFilter::ClearFilter()
{
    ClearGridConditions(GridFilterList::eh(), DbGridEh);
}
