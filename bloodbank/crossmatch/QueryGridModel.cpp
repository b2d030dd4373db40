#include "bloodbank/crossmatch/QueryGridModel.h"

#include "controls/DbGridEhFilter.h"

#include <QSqlRecord>

void TQueryGridModel::setColumns(const QList<Column>& columns) {
    beginResetModel();
    m_columns = columns;
    m_shown.clear();
    for (const Column& c : m_columns)
        m_shown << m_fieldIndex.value(c.field.toUpper(), -1);
    endResetModel();
}

void TQueryGridModel::open(QSqlQuery query) {
    beginResetModel();
    m_rows.clear();
    m_fields.clear();
    m_fieldIndex.clear();
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        m_fields << record.fieldName(i).toUpper();
        m_fieldIndex.insert(m_fields.last(), i); // a repeated name reads as its last column
    }
    while (query.isActive() && query.next()) {
        QVariantList row;
        row.reserve(m_fields.size());
        for (int i = 0; i < m_fields.size(); ++i)
            row << query.value(i);
        m_rows << row;
    }
    query.finish();
    m_shown.clear();
    for (const Column& c : m_columns)
        m_shown << m_fieldIndex.value(c.field.toUpper(), -1);
    m_open = true;
    endResetModel();
}

void TQueryGridModel::close() {
    beginResetModel();
    m_rows.clear();
    m_open = false;
    endResetModel();
}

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
    for (int i = 0; i < m_fields.size(); ++i)
        out.insert(m_fields[i], m_rows[row].value(i));
    return out;
}

QString TQueryGridModel::text(int row, const QString& field) const { return value(row, field).toString().trimmed(); }

int TQueryGridModel::columnOf(const QString& field) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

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
    return {};
}

QVariant TQueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The grid filter names its conditions by the field.
    if (role == FieldNameRole && orientation == Qt::Horizontal)
        return section < m_columns.size() ? QVariant(m_columns[section].field) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_columns.size() ? QVariant(m_columns[section].title) : QVariant();
    return section + 1;
}
