/*
 * Keeps query rows in memory as field maps and serves them to a Qt grid, one field per column.
 * Column names and the names passed to the lookups are upper-cased here, while the row maps are
 * stored as they come, so their keys must already be upper-case. A typed value passes through
 * flags, then editCheck, then setValue, and changes the copy in memory.
 */
#include "bloodbank/patients/RowsTableModel.h"

#include "app/GridDelegates.h"
#include "controls/DbGridEhFilter.h"

void TRowsTableModel::setColumns(const QList<Column>& columns) {
    beginResetModel();
    m_columns = columns;
    // data, flags and setValue compare these names directly with upper-case ones, so a column left
    // in lower case would show values but never repaint after setValue.
    for (Column& c : m_columns)
        c.field = c.field.toUpper();
    endResetModel();
}

void TRowsTableModel::setRows(const QList<QVariantMap>& rows) {
    beginResetModel();
    m_rows = rows;
    // An empty result still counts as open; only close() brings back the state of no query.
    m_open = true;
    endResetModel();
}

void TRowsTableModel::close() {
    beginResetModel();
    m_rows.clear();
    m_open = false;
    endResetModel();
}

// A row out of range, such as the -1 of a failed locate, gives an invalid QVariant.
QVariant TRowsTableModel::value(int row, const QString& field) const {
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row].value(field.toUpper());
}

void TRowsTableModel::setValue(int row, const QString& field, const QVariant& value) {
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].insert(field.toUpper(), value);
    // Announces the change in each column that shows the field; a field without a column changes
    // without a signal.
    for (int col = 0; col < m_columns.size(); ++col)
        if (m_columns[col].field == field.toUpper())
            emit dataChanged(index(row, col), index(row, col));
}

Qt::ItemFlags TRowsTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The comparison is case-sensitive, so names given to setEditableFields must be upper-case
    // like the column fields.
    if (index.isValid() && m_editable.contains(m_columns.value(index.column()).field))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TRowsTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString field = m_columns[index.column()].field;
    // editCheck runs before the store, so it can still read the old value from the row.
    if (editCheck && !editCheck(index.row(), field, value))
        return false;
    setValue(index.row(), field, value);
    return true;
}

QString TRowsTableModel::text(int row, const QString& field) const {
    const QVariant v = value(row, field);
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Both sides are trimmed; searching for an empty value finds the first row whose field is blank,
// null or absent.
int TRowsTableModel::locate(const QString& field, const QString& value) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (text(i, field) == value.trimmed())
            return i;
    return -1;
}

int TRowsTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int TRowsTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant TRowsTableModel::data(const QModelIndex& index, int role) const {
    if (index.isValid() && role == Qt::TextAlignmentRole)
        return NumberAlignment(value(index.row(), m_columns[index.column()].field));
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariant v = value(index.row(), m_columns[index.column()].field);
    // Whole doubles lose their decimals: 3.0 reads "3" and 2.5 stays "2.5", in the cell and in its
    // editor alike.
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        return d == qint64(d) ? QString::number(qint64(d)) : QString::number(d);
    }
    return v;
}

QVariant TRowsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        if (role == Qt::DisplayRole)
            return m_columns[section].title;
        if (role == FieldNameRole) // the grid filter names its conditions by field
            return m_columns[section].field;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}
