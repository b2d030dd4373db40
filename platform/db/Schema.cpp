/*
 * Brings a database up to date by running the scripts it has not yet recorded, all in one
 * transaction. ensure creates the bookkeeping tables, settles whether this is a demo database,
 * then takes the schema scripts and after them the demo ones, in the order scriptsFor gives.
 * XT_SCHEMA_VERSION is the memory between runs: a row there makes a script be skipped.
 * translateScript stands apart from that path and turns CREATE SEQUENCE statements into rows of
 * XT_SEQUENCE.
 */
#include "platform/db/Schema.h"

#include "platform/db/Connection.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace db {

namespace {

// The version table on every engine; the sequence table and DUAL only where the engine has
// neither (the server has real sequences, and DUAL from orafce).
const char* kBootstrap = R"SQL(
CREATE TABLE IF NOT EXISTS XT_SCHEMA_VERSION (
    SCRIPT VARCHAR(200) PRIMARY KEY,
    APPLIED VARCHAR(40) NOT NULL
);
)SQL";

// This runs on every ensure of an embedded database, so each statement must be harmless when
// repeated. The NOT EXISTS test keeps DUAL from gaining a second row, which would double the
// result of every SELECT from it.
const char* kBootstrapEmbedded = R"SQL(
CREATE TABLE IF NOT EXISTS XT_SEQUENCE (
    SEQ_NAME TEXT PRIMARY KEY,
    LAST_VALUE INTEGER NOT NULL,
    INCREMENT_BY INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS DUAL (DUMMY TEXT);
INSERT INTO DUAL (DUMMY) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM DUAL);
)SQL";

// "NNN_name.sql" -> ("NNN_name", ""), "NNN_name.pg.sql" -> ("NNN_name", "pg")
std::pair<QString, QString> splitName(const QString& file) {
    // Expects a name ending in ".sql", whose four characters are cut off. What follows the last
    // remaining dot counts as the engine, so a script meant for all engines must have no other dot
    // in its name.
    QString base = file.chopped(4);
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {base, QString()};
    return {base.left(dot), base.mid(dot + 1)};
}

QString readScript(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("无法读取数据库脚本 %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

} // namespace

// LAST_VALUE is stored one step before the start, so that adding the step once yields the start:
// START WITH 100 INCREMENT BY 10 stores 90 and 10, and a statement without either clause stores 0
// and 1. The clauses are read in that order, and other options up to the semicolon are dropped. OR
// IGNORE leaves an existing sequence at its present value.
QString Schema::translateScript(const QString& script) {
    static const QRegularExpression seq(
        QStringLiteral(R"(CREATE\s+SEQUENCE\s+(\w+)(?:\s+START\s+WITH\s+(-?\d+))?(?:\s+INCREMENT\s+BY\s+(-?\d+))?[^;]*;)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype last = 0;
    auto it = seq.globalMatch(script);
    while (it.hasNext()) {
        const auto m = it.next();
        out += script.mid(last, m.capturedStart() - last);
        const qint64 start = m.captured(2).isEmpty() ? 1 : m.captured(2).toLongLong();
        const qint64 step = m.captured(3).isEmpty() ? 1 : m.captured(3).toLongLong();
        out += QStringLiteral("INSERT OR IGNORE INTO XT_SEQUENCE (SEQ_NAME, LAST_VALUE, INCREMENT_BY) VALUES ('%1', %2, %3);")
                   .arg(m.captured(1).toUpper())
                   .arg(start - step)
                   .arg(step);
        last = m.capturedEnd();
    }
    // The text after the last match, or the whole script when it creates no sequence.
    out += script.mid(last);
    return out;
}

QStringList Schema::scriptsFor(const QString& folder, const QString& engineSuffix) {
    QDir dir(folder);
    QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files);
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&](const QString& f) {
                                   const QString engine = splitName(f).second;
                                   return !engine.isEmpty() && engine.compare(engineSuffix, Qt::CaseInsensitive) != 0;
                               }),
                files.end());
    // by name, the common script before its engine's twin
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        // Comparing whole file names would put "010_a.pg.sql" before "010_a.sql", because "p"
        // sorts before "s". Comparing the split parts lets the empty suffix come first.
        const auto x = splitName(a);
        const auto y = splitName(b);
        if (x.first != y.first)
            return x.first < y.first;
        return x.second < y.second;
    });
    for (QString& f : files)
        f = dir.filePath(f);
    return files;
}

Schema::Result Schema::ensure(Connection& connection, bool demoWhenNew) {
    Result result;
    Dialect& dialect = connection.dialect();
    // Work the caller had pending is committed here, so the rollback below undoes nothing but this
    // method's own changes.
    connection.commit();
    // Must be asked before the bootstrap script creates the table; afterwards no database would
    // look new.
    const bool fresh = !dialect.tableExists(connection, QStringLiteral("XT_SCHEMA_VERSION"));
    connection.begin();
    try {
        dialect.runScript(connection, QString::fromUtf8(kBootstrap), QStringLiteral("bootstrap"));
        if (connection.isEmbedded())
            dialect.runScript(connection, QString::fromUtf8(kBootstrapEmbedded), QStringLiteral("bootstrap"));
        if (fresh && demoWhenNew)
            connection.exec(QStringLiteral("INSERT INTO XT_SCHEMA_VERSION (SCRIPT, APPLIED) VALUES ('DEMO', :AT)"),
                            {{QStringLiteral("AT"), QDateTime::currentDateTime().toString(Qt::ISODate)}});
        // The stored mark decides, not demoWhenNew, which counts only for a new database. 'DEMO'
        // cannot clash with a script's key, since those begin with their folder.
        const bool demo = connection.scalar(QStringLiteral(
            "SELECT COUNT(*) FROM XT_SCHEMA_VERSION WHERE SCRIPT = 'DEMO'")).toInt() > 0;
        QList<QStringList> steps{scriptsFor(QStringLiteral(":/database/schema"), dialect.scriptSuffix())};
        if (demo)
            steps << scriptsFor(QStringLiteral(":/database/demo"), dialect.scriptSuffix());
        for (const QStringList& scripts : steps) {
        const qsizetype before = result.applied.size();
        for (const QString& path : scripts) {
            // ":/database/schema/010_a.sql" is recorded as "schema/010_a.sql". A renamed script
            // therefore runs again, while an edited one does not run where its key is already
            // recorded, so a change for existing databases needs a new script.
            const QString key = path.mid(QStringLiteral(":/database/").size());
            const bool done = connection.scalar(QStringLiteral("SELECT COUNT(*) FROM XT_SCHEMA_VERSION WHERE SCRIPT = :S"),
                                                {{QStringLiteral("S"), key}}).toInt() > 0;
            if (done)
                continue;
            dialect.runScript(connection, readScript(path), key);
            connection.exec(QStringLiteral("INSERT INTO XT_SCHEMA_VERSION (SCRIPT, APPLIED) VALUES (:S, :AT)"),
                            {{QStringLiteral("S"), key},
                             {QStringLiteral("AT"), QDateTime::currentDateTime().toString(Qt::ISODate)}});
            result.applied << key;
        }
        // Called after each group that applied something, so it follows the schema scripts before
        // the first demo script runs.
        if (result.applied.size() > before)
            dialect.afterScripts(connection);
        }
        // Scripts and their version rows are committed together; if one fails, none of this run's
        // scripts stays recorded and the next run starts from the same point.
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
    result.created = fresh;
    return result;
}

} // namespace db
