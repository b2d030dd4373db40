#include "bloodbank/crossmatch/QueryGridModel.h"

#include "controls/DbGridEhFilter.h"

#include <QSqlRecord>

namespace {
constexpr int kChunk = 200;
}

void TQueryGridModel::setColumns(const QList<Column>& columns) {
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void TQueryGridModel::open(QSqlQuery query) {
    beginResetModel();
    m_rows.clear();
    m_query = std::move(query);
    m_fields.clear();
    const QSqlRecord record = m_query.record();
    for (int i = 0; i < record.count(); ++i)
        m_fields << record.fieldName(i).toUpper();
    m_open = true;
    m_more = true;
    endResetModel();
    fetchMore({});
}

void TQueryGridModel::close() {
    beginResetModel();
    m_rows.clear();
    m_query = QSqlQuery();
    m_open = false;
    m_more = false;
    endResetModel();
}

void TQueryGridModel::fetchAll() {
    while (m_more)
        fetchMore({});
}

QString TQueryGridModel::text(int row, const QString& field) const {
    return m_rows.value(row).value(field.toUpper()).toString().trimmed();
}

int TQueryGridModel::columnOf(const QString& field) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TQueryGridModel::locate(const QString& field, const QString& value) {
    fetchAll();
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].value(field.toUpper()).toString() == value)
            return i;
    return -1;
}

int TQueryGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int TQueryGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant TQueryGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows[index.row()].value(m_columns[index.column()].field);
    if (role == Qt::ForegroundRole && m_rowColor)
        return m_rowColor(m_rows[index.row()]);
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

bool TQueryGridModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && m_more; }

void TQueryGridModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !m_more)
        return;
    QList<QVariantMap> chunk;
    while (chunk.size() < kChunk) {
        if (!m_query.isActive() || !m_query.next()) {
            m_more = false;
            break;
        }
        QVariantMap row;
        for (int i = 0; i < m_fields.size(); ++i)
            row.insert(m_fields[i], m_query.value(i));
        chunk << row;
    }
    if (chunk.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + chunk.size() - 1));
    m_rows += chunk;
    endInsertRows();
}
