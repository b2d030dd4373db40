#include "platform/db/TriggerStates.h"

#include "platform/db/Connection.h"

namespace db {

QStringList DisabledTriggers(Connection& connection, const QString& likePattern) {
    QString sql;
    const QString engine = connection.dialect().name();
    if (engine == QLatin1String("Oracle"))
        sql = QStringLiteral("SELECT TRIGGER_NAME FROM ALL_TRIGGERS WHERE STATUS <> 'ENABLED' AND TRIGGER_NAME LIKE :PATTERN");
    else if (engine == QLatin1String("PostgreSQL"))
        sql = QStringLiteral("SELECT UPPER(TGNAME) FROM PG_TRIGGER WHERE NOT TGISINTERNAL AND TGENABLED = 'D' "
                             "AND UPPER(TGNAME) LIKE :PATTERN");
    else
        return {};
    QSqlQuery q = connection.exec(sql, {{QStringLiteral("PATTERN"), likePattern}});
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

} // namespace db
