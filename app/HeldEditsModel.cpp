/*
 * Holds the rows of a select together with the edits made to them, and writes those edits to the
 * table as deletes, updates and inserts on request. Every row carries original and current values
 * and a state; editing sets the state by comparing the two, deleting moves loaded rows to a
 * separate list, and apply turns both lists into statements. Views reach the rows through data and
 * setData, where the read-only rules and the edit handler apply, while setValue skips them. After
 * apply and a commit, acceptChanges must run before rows are added or removed, because drawn
 * values are remembered by row index.
 */
#include "app/HeldEditsModel.h"

#include "app/GridDelegates.h"

#include <QColor>
#include <QSqlRecord>

namespace {

// Null and empty text count as equal, as the database stores both as NULL. Other values are
// compared as text, so the number 1 equals "1", but the texts "1" and "1.0" differ.
bool sameValue(const QVariant& a, const QVariant& b) {
    const bool na = a.isNull() || (a.typeId() == QMetaType::QString && a.toString().isEmpty());
    const bool nb = b.isNull() || (b.typeId() == QMetaType::QString && b.toString().isEmpty());
    if (na || nb)
        return na == nb;
    return a.toString() == b.toString();
}

// Oracle stores an empty text as NULL.
QVariant bindable(const QVariant& v) {
    if (v.typeId() == QMetaType::QString)
        return db::textOrNull(v.toString());
    return v;
}

} // namespace

HeldEditsModel::HeldEditsModel(QObject* parent) : QAbstractTableModel(parent) {}

void HeldEditsModel::setTable(const Table& table) {
    m_table = table;
    // Only the key columns are converted here. insertExpressions is searched by upper-case name,
    // so its keys have to be given in upper case.
    for (QString& k : m_table.keyColumns)
        k = k.toUpper();
}

void HeldEditsModel::load(db::Connection& connection, const QString& select, const db::Params& params) {
    QSqlQuery q = connection.exec(select, params);
    QStringList columns;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i).toUpper();
    QList<Row> rows;
    while (q.next()) {
        Row row;
        row.original.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row.original << q.value(i);
        row.current = row.original;
        rows << row;
    }
    // The rows are read in full before the reset starts, so an exception from the select leaves
    // the old rows and held edits in place.
    beginResetModel();
    m_columns = columns;
    m_rows = rows;
    m_loaded = rows;
    m_deleted.clear();
    m_drawn.clear();
    endResetModel();
}

void HeldEditsModel::clear() {
    beginResetModel();
    // The columns, titles and rules stay, so the empty grid keeps its header and can take new
    // rows.
    m_rows.clear();
    m_loaded.clear();
    m_deleted.clear();
    endResetModel();
}

void HeldEditsModel::setColumns(const QStringList& columns) {
    beginResetModel();
    m_columns.clear();
    for (const QString& c : columns)
        m_columns << c.toUpper();
    m_rows.clear();
    m_loaded.clear();
    m_deleted.clear();
    endResetModel();
}

int HeldEditsModel::columnIndex(const QString& name) const { return int(m_columns.indexOf(name.toUpper())); }

void HeldEditsModel::setColumnTitle(const QString& name, const QString& title) {
    // Titles are kept by name, not by position, so they can be set before a load and outlast it;
    // the signal is needed just for a column already present.
    m_titles.insert(name.toUpper(), title);
    const int c = columnIndex(name);
    if (c >= 0)
        emit headerDataChanged(Qt::Horizontal, c, c);
}

void HeldEditsModel::setColumnReadOnly(const QString& name, bool readOnly) { m_readOnlyColumns.insert(name.toUpper(), readOnly); }

void HeldEditsModel::setReadOnly(bool readOnly) { m_readOnly = readOnly; }

QVariant HeldEditsModel::value(int row, const QString& column) const {
    const int c = columnIndex(column);
    if (row < 0 || row >= m_rows.size() || c < 0)
        return {};
    return m_rows[row].current.value(c);
}

QVariant HeldEditsModel::originalValue(int row, const QString& column) const {
    const int c = columnIndex(column);
    if (row < 0 || row >= m_rows.size() || c < 0)
        return {};
    return m_rows[row].original.value(c);
}

bool HeldEditsModel::setValue(int row, const QString& column, const QVariant& value) {
    const int c = columnIndex(column);
    if (row < 0 || row >= m_rows.size() || c < 0)
        return false;
    Row& r = m_rows[row];
    // The second test lets an empty text replace a null. That value is stored, yet the comparison
    // below finds no change, so the row's state stays as it was.
    if (sameValue(r.current[c], value) && r.current[c].isNull() == value.isNull())
        return true;
    r.current[c] = value;
    // The whole row is compared again, so typing A over B and then B over A ends as Unchanged and
    // writes no update. An Inserted row keeps its state, since it still needs an insert.
    if (r.state == RowState::Unchanged || r.state == RowState::Modified) {
        bool changed = false;
        for (int i = 0; i < r.current.size() && !changed; ++i)
            changed = !sameValue(r.current[i], r.original[i]);
        r.state = changed ? RowState::Modified : RowState::Unchanged;
    }
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    return true;
}

HeldEditsModel::RowState HeldEditsModel::rowState(int row) const {
    return (row >= 0 && row < m_rows.size()) ? m_rows[row].state : RowState::Unchanged;
}

int HeldEditsModel::appendRow() {
    const int row = int(m_rows.size());
    Row r;
    for (int i = 0; i < m_columns.size(); ++i) {
        r.original << QVariant();
        r.current << QVariant();
    }
    r.state = RowState::Inserted;
    beginInsertRows({}, row, row);
    m_rows << r;
    endInsertRows();
    // The handler runs after the row is in place, so it can fill the row through setValue; the row
    // stays Inserted whatever it sets.
    if (m_newRow)
        m_newRow(*this, row);
    return row;
}

void HeldEditsModel::deleteRow(int row) {
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    Row r = m_rows.takeAt(row);
    endRemoveRows();
    // A new row has no counterpart in the table and is simply dropped. A loaded one is kept with
    // its original values, which the delete needs for its key.
    if (r.state != RowState::Inserted)
        m_deleted << r;
}

bool HeldEditsModel::hasChanges() const {
    if (!m_deleted.isEmpty())
        return true;
    for (const Row& r : m_rows)
        if (r.state != RowState::Unchanged)
            return true;
    return false;
}

db::Params HeldEditsModel::paramsOf(const Row& row) const {
    db::Params p;
    for (int i = 0; i < m_columns.size(); ++i) {
        // A column MC yields two parameters: MC with the current value and OLD_MC with the
        // original one.
        p.insert(m_columns[i], bindable(row.current.value(i)));
        p.insert(QStringLiteral("OLD_") + m_columns[i], bindable(row.original.value(i)));
    }
    return p;
}

QString HeldEditsModel::insertStatement() const { return insertStatement({}); }

QString HeldEditsModel::insertStatement(const QSet<QString>& bound) const {
    if (!m_table.insertSql.isEmpty())
        return m_table.insertSql;
    const QStringList columns = m_table.insertColumns.isEmpty() ? m_columns : m_table.insertColumns;
    QStringList values;
    for (const QString& c : columns) {
        // A column in bound takes a parameter even if it has an expression. For columns A and B
        // with S.NEXTVAL for A, the values are "S.NEXTVAL, :B" when bound is empty and ":A, :B"
        // when it holds A.
        const QString expr = bound.contains(c.toUpper()) ? QString() : m_table.insertExpressions.value(c.toUpper());
        values << (expr.isEmpty() ? QStringLiteral(":") + c.toUpper() : expr);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_table.name, columns.join(QStringLiteral(", ")),
                                                                   values.join(QStringLiteral(", ")));
}

QString HeldEditsModel::updateStatement() const {
    if (!m_table.updateSql.isEmpty())
        return m_table.updateSql;
    QStringList columns = m_table.updateColumns;
    if (columns.isEmpty())
        columns = m_columns;
    QStringList sets, keys;
    for (const QString& c : columns)
        sets << QStringLiteral("%1 = :%1").arg(c.toUpper());
    // The key is matched by its old value, so a key changed from 5 to 7 sets 7 on the row where it
    // is still 5.
    for (const QString& k : m_table.keyColumns)
        keys << QStringLiteral("%1 = :OLD_%1").arg(k);
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_table.name, sets.join(QStringLiteral(", ")),
                                                          keys.join(QStringLiteral(" AND ")));
}

QString HeldEditsModel::deleteStatement() const {
    if (!m_table.deleteSql.isEmpty())
        return m_table.deleteSql;
    QStringList keys;
    for (const QString& k : m_table.keyColumns)
        keys << QStringLiteral("%1 = :OLD_%1").arg(k);
    return QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table.name, keys.join(QStringLiteral(" AND ")));
}

void HeldEditsModel::execOne(db::Connection& connection, const QString& sql, const Row& row, bool mustFindRow) const {
    // Only the parameters the statement names are bound.
    const db::Params all = paramsOf(row);
    db::Params used;
    for (const QString& placeholder : db::placeholderNames(sql)) {
        const QString key = placeholder.mid(1).toUpper();
        used.insert(key, all.value(key));
    }
    QSqlQuery q = connection.exec(sql, used);
    // Qt reports -1 when the number of affected rows is unknown; only a definite 0 counts as a
    // missing row. Inserts pass false for mustFindRow and skip this test.
    if (mustFindRow && m_table.requireRowFound && q.numRowsAffected() == 0)
        throw db::DbError(QStringLiteral("%1 中的记录已被其他用户修改或删除").arg(m_table.name));
}

void HeldEditsModel::apply(db::Connection& connection) const {
    // Without key columns the generated WHERE would be empty. Held edits are then refused, even if
    // they are just inserts, unless both the update and the delete have their own SQL.
    if (m_table.keyColumns.isEmpty() && (!m_deleted.isEmpty() || hasChanges()) &&
        (m_table.updateSql.isEmpty() || m_table.deleteSql.isEmpty()))
        throw db::DbError(QStringLiteral("表 %1 没有主键, 不能保存修改").arg(m_table.name));
    // Deletes go first, which frees their keys for an updated or new row in the same apply.
    if (!m_deleted.isEmpty()) {
        if (!m_table.allowDelete)
            throw db::DbError(QStringLiteral("不能删除 %1 的记录").arg(m_table.name));
        const QString sql = deleteStatement();
        for (const Row& r : m_deleted)
            execOne(connection, sql, r, true);
    }
    bool anyUpdate = false, anyInsert = false;
    for (const Row& r : m_rows) {
        anyUpdate |= r.state == RowState::Modified;
        anyInsert |= r.state == RowState::Inserted;
    }
    if (anyUpdate) {
        // The deletes may already have been sent when this throws, so the caller has to roll back;
        // the same holds for the insert check below.
        if (!m_table.allowUpdate)
            throw db::DbError(QStringLiteral("不能修改 %1 的记录").arg(m_table.name));
        const QString sql = updateStatement();
        for (const Row& r : m_rows)
            if (r.state == RowState::Modified)
                execOne(connection, sql, r, true);
    }
    // Values left from an earlier apply that failed are dropped; its new rows draw fresh ones.
    m_drawn.clear();
    if (anyInsert) {
        if (!m_table.allowInsert)
            throw db::DbError(QStringLiteral("不能向 %1 增加记录").arg(m_table.name));
        // The expressions of the grid's own columns are drawn first and bound as the row's values.
        QHash<int, QString> drawnColumns;
        if (m_table.insertSql.isEmpty()) {
            const QStringList columns = m_table.insertColumns.isEmpty() ? m_columns : m_table.insertColumns;
            for (const QString& c : columns) {
                const QString expr = m_table.insertExpressions.value(c.toUpper());
                const int i = columnIndex(c);
                // A column listed for the insert but absent from the model has no place to keep a
                // drawn value, so its expression stays in the statement. With an own insertSql
                // nothing is drawn at all.
                if (!expr.isEmpty() && i >= 0)
                    drawnColumns.insert(i, expr);
            }
        }
        QSet<QString> bound;
        for (auto it = drawnColumns.cbegin(); it != drawnColumns.cend(); ++it)
            bound.insert(m_columns[it.key()]);
        const QString sql = insertStatement(bound);
        for (int r = 0; r < m_rows.size(); ++r) {
            if (m_rows[r].state != RowState::Inserted)
                continue;
            // The drawn values go into a copy, because the model's row may take them only after
            // the commit.
            Row row = m_rows[r];
            for (auto it = drawnColumns.cbegin(); it != drawnColumns.cend(); ++it) {
                const QVariant v = connection.scalar(QStringLiteral("SELECT %1 FROM DUAL").arg(it.value()));
                row.current[it.key()] = v;
                m_drawn[r].insert(it.key(), v);
            }
            execOne(connection, sql, row, false);
        }
    }
}

bool HeldEditsModel::applyAndCommit(db::Connection& connection, QString* error) {
    try {
        connection.begin();
        apply(connection);
        connection.commit();
    } catch (const db::DbError& e) {
        connection.rollback();
        if (error)
            *error = e.message();
        return false;
    }
    // Reached only after a successful commit; on a failure the rows still hold their states and
    // can be applied again.
    acceptChanges();
    return true;
}

void HeldEditsModel::acceptChanges() {
    // Drawn values must enter current before current is copied to original below, or a later
    // update or delete would search for the row by an empty key.
    for (auto it = m_drawn.cbegin(); it != m_drawn.cend(); ++it) {
        if (it.key() >= m_rows.size())
            continue;
        for (auto c = it.value().cbegin(); c != it.value().cend(); ++c)
            m_rows[it.key()].current[c.key()] = c.value();
        emit dataChanged(index(it.key(), 0), index(it.key(), int(m_columns.size()) - 1));
    }
    m_drawn.clear();
    for (Row& r : m_rows) {
        r.original = r.current;
        r.state = RowState::Unchanged;
    }
    m_deleted.clear();
    // From here on cancelChanges returns to the saved rows, not to those of the first load.
    m_loaded = m_rows;
}

void HeldEditsModel::cancelChanges() {
    m_drawn.clear();
    beginResetModel();
    // The snapshot also restores the order, so deleted rows reappear at their former places.
    m_rows = m_loaded;
    m_deleted.clear();
    endResetModel();
}

int HeldEditsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int HeldEditsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant HeldEditsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const QVariant& v = m_rows[index.row()].current[index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // A null is handed out as empty text; if an editor gives that back unchanged, setValue
        // does not mark the row as modified.
        return v.isNull() ? QVariant(QString()) : v;
    case Qt::ForegroundRole:
        if (m_rowColor) {
            const QVariant c = m_rowColor(*this, index.row());
            if (c.isValid())
                return c;
        }
        return {};
    case Qt::TextAlignmentRole:
        return NumberAlignment(v);
    default:
        return {};
    }
}

bool HeldEditsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    QVariant v = value;
    // The handler works on a copy it may alter, and the altered value is what gets stored. If it
    // refuses, this cell stays as it was, but changes it has already made to other columns remain.
    if (m_editHandler && !m_editHandler(*this, index.row(), m_columns[index.column()], v))
        return false;
    return setValue(index.row(), m_columns[index.column()], v);
}

Qt::ItemFlags HeldEditsModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A column without an entry yields false and is editable. The grid, the column and the row
    // rule can each block editing on their own.
    if (m_readOnly || m_readOnlyColumns.value(m_columns.value(index.column())))
        return f;
    if (m_rowEditable && !m_rowEditable(index.row()))
        return f;
    return f | Qt::ItemIsEditable;
}

QVariant HeldEditsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString name = m_columns.value(section);
    // A column without a title shows its own name; row numbers come from the base class above.
    return m_titles.value(name, name);
}
