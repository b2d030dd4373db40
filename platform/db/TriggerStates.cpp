/*
 * Gives two views of the triggers that match a LIKE pattern: those the SQL scripts leave behind,
 * found by following their CREATE and DROP statements as text, and those a live Oracle or
 * PostgreSQL database holds disabled. The two functions share no state and do not call each other.
 */
#include "platform/db/TriggerStates.h"

#include "platform/db/Connection.h"

#include "platform/db/Schema.h"

#include <QFile>
#include <QRegularExpression>

namespace db {

QStringList ScriptTriggers(const QString& likePattern, const QString& engineSuffix) {
    static const QRegularExpression statement(
        QStringLiteral("\\b(CREATE|DROP)\\s+TRIGGER\\s+(?:IF\\s+(?:NOT\\s+)?EXISTS\\s+)?([A-Za-z0-9_$]+)"),
        QRegularExpression::CaseInsensitiveOption);
    // One trailing % is taken off and the rest is compared literally: "TR_XK_%" becomes the prefix
    // TR_XK_, whose underscores match only underscores here.
    const QString prefix = (likePattern.endsWith(QLatin1Char('%')) ? likePattern.chopped(1) : likePattern).toUpper();
    QStringList names;
    for (const QString& path : Schema::scriptsFor(QStringLiteral(":/database/schema"), engineSuffix)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto it = statement.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            const QString name = m.captured(2).toUpper();
            if (!name.startsWith(prefix))
                continue;
            // Removing the name first serves both statements: a DROP takes it out, and a repeated
            // CREATE moves it to the end, so CREATE A, CREATE B, CREATE A gives B, A.
            names.removeAll(name);
            if (m.captured(1).compare(QLatin1String("CREATE"), Qt::CaseInsensitive) == 0)
                names << name;
        }
    }
    return names;
}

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
