/*
 * Runs a built lookup statement on a named connection and copies the whole result into memory.
 * Failures do not reach the caller as a DbError: they are logged, and `ok` stays false.
 */
#include "controls/LookupQuery.h"

#include "platform/db/Connection.h"

#include <QLoggingCategory>
#include <QSqlRecord>

Q_LOGGING_CATEGORY(lcLookup, "xk.lookup")

LookupRows RunLookupStatement(const QString& connectionName, const LookupStatement& statement)
{
    LookupRows result;
    // An empty statement also returns with `ok` false, but nothing is logged.
    if (statement.isEmpty())
        return result;
    db::Connection* conn = db::Connection::find(connectionName);
    if (!conn || !conn->isOpen()) {
        qCWarning(lcLookup).noquote() << "lookup without an open connection" << connectionName;
        return result;
    }
    // The Oracle form goes to an Oracle server as built; elsewhere the row limit is put in the
    // form of the connection's own database.
    QString sql = statement.sql;
    if (conn->dialect().name() != QLatin1String("Oracle"))
        sql = statement.limit > 0 ? conn->limitRows(statement.body, statement.limit) : statement.body;
    try {
        QSqlQuery q = conn->exec(sql, {{QStringLiteral("BM0000"), statement.pattern}});
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            result.columns << rec.fieldName(i);
        while (q.next()) {
            QVariantList row;
            row.reserve(rec.count());
            for (int i = 0; i < rec.count(); ++i)
                row << q.value(i);
            result.rows << row;
        }
        // Set only after the last row is read, so a DbError on the way leaves it false.
        result.ok = true;
    } catch (const db::DbError& e) {
        qCWarning(lcLookup).noquote() << "lookup failed:" << e.message() << "statement:" << sql;
    }
    return result;
}
