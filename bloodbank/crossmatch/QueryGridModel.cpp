/*
 * Shows the result of a query as a read-only table, either read whole or page by page as the view
 * scrolls. open() takes an executed query and reads it to the end; openPaged() keeps the select,
 * its parameters and the order key, and each later page asks for the rows after the last one held.
 * Rows are stored with all the query's fields, while the configured columns only pick from them,
 * so values not shown can still be read by field name.
 */
#include "bloodbank/crossmatch/QueryGridModel.h"

#include "app/GridDelegates.h"
#include "controls/DbGridEhFilter.h"

#include <QSqlField>
#include <QSqlRecord>

void TQueryGridModel::setColumns(const QList<Column>& columns) {
    beginResetModel();
    m_columns = columns;
    // Columns may be set before or after the query is opened; both setColumns() and readFields()
    // renew the mapping.
    mapShownColumns();
    endResetModel();
}

// Holds one entry per grid column with the index of its query field, or -1 when the query has no
// such field; data() then leaves the cell empty.
void TQueryGridModel::mapShownColumns() {
    m_shown.clear();
    for (const Column& c : m_columns)
        m_shown << m_fieldIndex.value(c.field.toUpper(), -1);
}

void TQueryGridModel::readFields(const QSqlQuery& query) {
    m_fields.clear();
    m_fieldTypes.clear();
    m_fieldIndex.clear();
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        // Names are kept in upper case and looked up the same way, so the engine's spelling of a
        // column does not matter.
        m_fields << record.fieldName(i).toUpper();
        m_fieldTypes << record.field(i).metaType().id();
        m_fieldIndex.insert(m_fields.last(), i); // a repeated name reads as its last column
    }
    mapShownColumns();
}

QList<QVariantList> TQueryGridModel::readRows(QSqlQuery& query) const {
    QList<QVariantList> rows;
    while (query.isActive() && query.next()) {
        QVariantList row;
        row.reserve(m_fields.size());
        for (int i = 0; i < m_fields.size(); ++i)
            row << query.value(i);
        rows << row;
    }
    // Releases the cursor once the rows are copied.
    query.finish();
    return rows;
}

void TQueryGridModel::open(QSqlQuery query) {
    beginResetModel();
    // Without a connection canFetchMore() stays false, so a result opened this way is never paged.
    m_connection = nullptr;
    m_more = false;
    readFields(query);
    m_rows = readRows(query);
    m_open = true;
    endResetModel();
}

// Keeps a pointer to the connection, which has to live until the model is closed or opened anew.
// The key columns together should identify a row: a later page takes only rows strictly after the
// last key, so rows sharing that key across a page boundary would be left out.
void TQueryGridModel::openPaged(db::Connection& connection, const QString& select, const db::Params& params,
                                const QStringList& orderKey, int firstPageRows, int pageRows) {
    beginResetModel();
    m_rows.clear();
    m_open = false;
    m_more = false;
    m_connection = &connection;
    m_select = select;
    m_params = params;
    m_orderKey.clear();
    for (const QString& k : orderKey)
        m_orderKey << k.toUpper();
    // A page has at least one row, because a negative limit means "no limit" to readPage().
    m_pageRows = qMax(1, pageRows);
    try {
        readPage(qMax(1, firstPageRows));
    } catch (...) {
        m_connection = nullptr;
        m_more = false;
        // The reset has to be ended on an error too, or attached views would stay in the middle of
        // it. The model is then empty and closed.
        endResetModel();
        throw;
    }
    m_open = true;
    endResetModel();
}

// The rows that come after the last row read, in the order of the key: after it on the first
// key column, or equal there and after it on the next ones. An empty value sorts where the
// engine puts it (first or last) and is compared with IS NULL, never bound.
QString TQueryGridModel::afterLastRow(db::Params& params) const {
    const bool nullsFirst = m_connection->dialect().nullsSortFirst();
    const QVariantList& last = m_rows.last();
    QString condition; // the rows after the last one on the key columns from i on
    // Builds the condition from the last key column outwards. With keys A and B and a last row of
    // 5 and 7, where nulls sort first, i = 1 gives (B > :XK_PAGE_K1) and i = 0 gives (A >
    // :XK_PAGE_K0 OR (A = :XK_PAGE_K0 AND (B > :XK_PAGE_K1))), with 5 and 7 bound.
    for (int i = int(m_orderKey.size()) - 1; i >= 0; --i) {
        const QString& column = m_orderKey[i];
        const QVariant v = last.value(m_fieldIndex.value(column, -1));
        const QString name = QStringLiteral("XK_PAGE_K%1").arg(i);
        QStringList alternatives;
        QString equal;
        // After a null come all non-null values if nulls sort first; if they sort last, nothing on
        // this column comes after it.
        if (v.isNull()) {
            if (nullsFirst)
                alternatives << column + QStringLiteral(" IS NOT NULL");
            equal = column + QStringLiteral(" IS NULL");
        } else {
            params.insert(name, v);
            alternatives << column + QStringLiteral(" > :") + name;
            if (!nullsFirst)
                alternatives << column + QStringLiteral(" IS NULL");
            equal = column + QStringLiteral(" = :") + name;
        }
        if (!condition.isEmpty())
            alternatives << QStringLiteral("(%1 AND %2)").arg(equal, condition);
        // No alternative is left when the innermost key is null and nulls sort last; "1 = 0" keeps
        // the condition valid and matches no row.
        condition = alternatives.isEmpty() ? QStringLiteral("1 = 0")
                                           : QStringLiteral("(%1)").arg(alternatives.join(QStringLiteral(" OR ")));
    }
    return condition;
}

void TQueryGridModel::readPage(int limit) {
    db::Params params = m_params;
    // Wrapping the select lets the page condition and the order use its result columns by name,
    // whatever clauses the select has itself.
    QString sql = QStringLiteral("SELECT * FROM (%1) XK_PAGE").arg(m_select);
    if (!m_rows.isEmpty())
        sql += QStringLiteral(" WHERE ") + afterLastRow(params);
    sql += QStringLiteral(" ORDER BY ") + m_orderKey.join(QStringLiteral(", "));
    if (limit >= 0)
        sql = m_connection->limitRows(sql, limit);
    QSqlQuery query = m_connection->exec(sql, params);
    // The fields are taken from the first page; later pages rely on the same select giving the
    // same columns.
    if (m_rows.isEmpty())
        readFields(query);
    for (const QString& k : m_orderKey)
        if (!m_fieldIndex.contains(k)) {
            query.finish();
            throw db::DbError(QStringLiteral("查询结果中没有排序列%1").arg(k));
        }
    const QList<QVariantList> rows = readRows(query);
    // A full page is taken as a sign of more. With 100 rows and pages of 50 the second page is
    // full as well, so a third read finds nothing and ends the paging.
    m_more = limit >= 0 && rows.size() >= limit;
    // An empty page must not reach beginInsertRows(), which needs a range of at least one row.
    if (rows.isEmpty())
        return;
    // the first page is read inside the model's reset
    const bool appending = m_open;
    if (appending)
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size()) - 1);
    m_rows += rows;
    if (appending)
        endInsertRows();
}

bool TQueryGridModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_open && m_more && m_connection;
}

void TQueryGridModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent))
        readMore(m_pageRows);
}

// Reads the whole remainder in one query, for callers that need every row and not just those
// scrolled to.
void TQueryGridModel::fetchAll() {
    if (canFetchMore())
        readMore(-1);
}

// fetchMore() is called by the view, so a database error is reported by signal instead of being
// thrown through Qt. Clearing m_more keeps the view from repeating the failing read; the rows
// already read stay.
void TQueryGridModel::readMore(int limit) {
    try {
        readPage(limit);
    } catch (const db::DbError& e) {
        m_more = false;
        emit readFailed(e.message());
    }
}

void TQueryGridModel::close() {
    beginResetModel();
    m_rows.clear();
    m_open = false;
    m_more = false;
    m_connection = nullptr;
    endResetModel();
}

// A row out of range and an unknown field both give a null value, so callers need no check of
// their own.
QVariant TQueryGridModel::value(int row, const QString& field) const {
    if (row < 0 || row >= m_rows.size())
        return {};
    const int i = m_fieldIndex.value(field.toUpper(), -1);
    return i < 0 ? QVariant() : m_rows[row].value(i);
}

QVariantMap TQueryGridModel::rowValues(int row) const {
    QVariantMap out;
    if (row < 0 || row >= m_rows.size())
        return out;
    // The keys are in upper case. A repeated field name keeps its last column's value, as in
    // value().
    for (int i = 0; i < m_fields.size(); ++i)
        out.insert(m_fields[i], m_rows[row].value(i));
    return out;
}

QString TQueryGridModel::text(int row, const QString& field) const { return value(row, field).toString().trimmed(); }

// Gives the grid column, not the position in the query, and so finds only fields configured for
// display.
int TQueryGridModel::columnOf(const QString& field) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Searches only the rows read so far and does not fetch further pages. The comparison is exact and
// untrimmed, unlike text().
int TQueryGridModel::locate(const QString& field, const QString& value) {
    const int f = m_fieldIndex.value(field.toUpper(), -1);
    if (f < 0)
        return -1;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].value(f).toString() == value)
            return i;
    return -1;
}

int TQueryGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int TQueryGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant TQueryGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const int f = m_shown.value(index.column(), -1);
        return f < 0 ? QVariant() : m_rows[index.row()].value(f);
    }
    if (role == Qt::ForegroundRole && m_rowColor)
        return m_rowColor(rowValues(index.row()));
    // The alignment depends on the cell's own value, so it is decided per cell and not per column.
    if (role == Qt::TextAlignmentRole) {
        const int f = m_shown.value(index.column(), -1);
        return f < 0 ? QVariant() : NumberAlignment(m_rows[index.row()].value(f));
    }
    return {};
}

QVariant TQueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The grid filter names its conditions by the field.
    if (role == FieldNameRole && orientation == Qt::Horizontal)
        return section < m_columns.size() ? QVariant(m_columns[section].field) : QVariant();
    // The field's type as the select declares it (a text column stays a text whatever its
    // values look like); nothing when the engine does not say.
    if (role == FieldTypeRole && orientation == Qt::Horizontal) {
        const int f = m_shown.value(section, -1);
        const int type = f < 0 ? int(QMetaType::UnknownType) : m_fieldTypes.value(f, int(QMetaType::UnknownType));
        return type == QMetaType::UnknownType ? QVariant() : QVariant(type);
    }
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_columns.size() ? QVariant(m_columns[section].title) : QVariant();
    // Row numbers in the vertical header count from 1.
    return section + 1;
}
