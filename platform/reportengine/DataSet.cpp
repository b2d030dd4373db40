/*
 * Keeps a table in memory for a report, with the values of each row in the order of the field
 * list. One factory copies it from a query, the other from maps; afterwards values are found by
 * row number and field name in any case, and a missing row or field gives an invalid value.
 * DisplayText works on single values and needs no data set.
 */
#include "platform/reportengine/DataSet.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

namespace rep {

DataSet::DataSet(QString name, QStringList fields, QList<QVariantList> rows)
    : m_name(std::move(name)), m_fields(std::move(fields)), m_rows(std::move(rows))
{
}

DataSet DataSet::fromQuery(const QString& name, QSqlQuery& query)
{
    QStringList fields;
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i).toUpper();
    QList<QVariantList> rows;
    // A query that is not active or not a SELECT gives a data set without rows.
    if (query.isActive() && query.isSelect()) {
        const bool forwardOnly = query.isForwardOnly();
        // A forward-only query cannot go back, so reading goes on from where the caller left it.
        // Other queries are rewound first and left on their first row afterwards.
        if (!forwardOnly)
            query.seek(QSql::BeforeFirstRow);
        while (query.next()) {
            QVariantList row;
            row.reserve(fields.size());
            for (int i = 0; i < fields.size(); ++i)
                row << query.value(i);
            rows << row;
        }
        if (!forwardOnly)
            query.first();
    }
    return DataSet(name, fields, rows);
}

DataSet DataSet::fromRows(const QString& name, const QList<QVariantMap>& rows)
{
    QStringList fields;
    // Keys that differ only in case become one field, under the spelling met first.
    for (const QVariantMap& r : rows)
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            if (!fields.contains(it.key(), Qt::CaseInsensitive))
                fields << it.key();
    QList<QVariantList> out;
    out.reserve(rows.size());
    for (const QVariantMap& r : rows) {
        QVariantList row;
        for (const QString& f : fields) {
            QVariant v = r.value(f);
            // The exact key wins. Otherwise the keys are searched in any case, and of several that
            // fit the last in key order is taken.
            if (!r.contains(f))
                for (auto it = r.cbegin(); it != r.cend(); ++it)
                    if (it.key().compare(f, Qt::CaseInsensitive) == 0)
                        v = it.value();
            row << v;
        }
        out << row;
    }
    return DataSet(name, fields, out);
}

int DataSet::fieldIndex(const QString& field) const
{
    // When two fields have the same name, the first is the one found.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant DataSet::value(int row, const QString& field) const
{
    const int col = fieldIndex(field);
    if (col < 0 || row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row].value(col);
}

QString DisplayText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        QString s = QString::number(d, 'f', 6);
        // 1.5 becomes "1.500000" and is cut to "1.5"; 100 is cut to "100." and then "100", where
        // the missing point ends the loop and saves the whole zeros. A tiny negative number is cut
        // to "-0", which is printed as "0".
        while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
            s.chop(1);
        return s == QLatin1String("-0") ? QStringLiteral("0") : s;
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return value.toString();
    }
}

} // namespace rep
