#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class QSqlQuery;

namespace rep {

// A data set bound to a report by name: the rows are read into memory when it is bound, so
// the query it came from may be closed or reused afterwards.
class DataSet {
public:
    DataSet() = default;
    DataSet(QString name, QStringList fields, QList<QVariantList> rows);

    // Every row of a query, from its first; field names upper-case.
    static DataSet fromQuery(const QString& name, QSqlQuery& query);
    // Rows in memory (keys are field names; every row's keys join the field list).
    static DataSet fromRows(const QString& name, const QList<QVariantMap>& rows);

    const QString& name() const { return m_name; }
    const QStringList& fields() const { return m_fields; }
    int rowCount() const { return m_rows.size(); }
    // The field's index, compared in any case; -1 when the data set has no such field.
    int fieldIndex(const QString& field) const;
    QVariant value(int row, const QString& field) const;

private:
    QString m_name;
    QStringList m_fields;
    QList<QVariantList> m_rows;
};

// A value as a report prints it: numbers without trailing zeros, dates as "YYYY-MM-DD".
QString DisplayText(const QVariant& value);

} // namespace rep
