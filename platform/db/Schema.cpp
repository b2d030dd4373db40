#include "platform/db/Schema.h"

#include "platform/db/Connection.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <sqlite3.h>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace db {

namespace {

const char* kBootstrap = R"SQL(
CREATE TABLE IF NOT EXISTS XT_SCHEMA_VERSION (
    SCRIPT TEXT PRIMARY KEY,
    APPLIED TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS XT_SEQUENCE (
    SEQ_NAME TEXT PRIMARY KEY,
    LAST_VALUE INTEGER NOT NULL,
    INCREMENT_BY INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS DUAL (DUMMY TEXT);
INSERT INTO DUAL (DUMMY) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM DUAL);
)SQL";

QStringList scriptsIn(const QString& folder) {
    QDir dir(folder);
    QStringList names = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    // the embedded database applies the common scripts and its own, never the server's
    names.removeIf([](const QString& n) { return n.endsWith(QLatin1String(".pg.sql")); });
    for (QString& n : names)
        n = dir.filePath(n);
    return names;
}

QString readScript(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("无法读取数据库脚本 %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

} // namespace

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
    out += script.mid(last);
    return out;
}

void Schema::runScript(Connection& connection, const QString& script, const QString& origin) {
    auto* handle = static_cast<sqlite3*>(connection.sqliteHandle());
    if (!handle)
        throw DbError(QStringLiteral("数据库脚本只能在嵌入数据库上运行"));
    // the same Oracle forms as the statements: sysdate, SEQ.NextVal ...
    const QByteArray text = connection.dialect().translate(translateScript(script)).toUtf8();
    char* err = nullptr;
    if (sqlite3_exec(handle, text.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString message = QString::fromUtf8(err ? err : "");
        sqlite3_free(err);
        qCWarning(lcDb).noquote() << "script" << origin << "failed:" << message;
        throw DbError(QStringLiteral("数据库脚本 %1 出错: %2").arg(origin, message));
    }
}

Schema::Result Schema::ensure(Connection& connection, bool demoWhenNew) {
    Result result;
    if (!connection.isEmbedded())
        return result; // a server database is kept by the hospital, not by this program
    connection.commit();
    const bool fresh = connection.scalar(QStringLiteral(
        "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'XT_SCHEMA_VERSION'")).toInt() == 0;
    connection.begin();
    try {
        runScript(connection, QString::fromUtf8(kBootstrap), QStringLiteral("bootstrap"));
        if (fresh && demoWhenNew)
            connection.exec(QStringLiteral("INSERT INTO XT_SCHEMA_VERSION (SCRIPT, APPLIED) VALUES ('DEMO', :AT)"),
                            {{QStringLiteral("AT"), QDateTime::currentDateTime().toString(Qt::ISODate)}});
        const bool demo = connection.scalar(QStringLiteral(
            "SELECT COUNT(*) FROM XT_SCHEMA_VERSION WHERE SCRIPT = 'DEMO'")).toInt() > 0;
        QStringList scripts = scriptsIn(QStringLiteral(":/database/schema"));
        if (demo)
            scripts += scriptsIn(QStringLiteral(":/database/demo"));
        for (const QString& path : scripts) {
            const QString key = path.mid(QStringLiteral(":/database/").size());
            const bool done = connection.scalar(QStringLiteral("SELECT COUNT(*) FROM XT_SCHEMA_VERSION WHERE SCRIPT = :S"),
                                                {{QStringLiteral("S"), key}}).toInt() > 0;
            if (done)
                continue;
            runScript(connection, readScript(path), key);
            connection.exec(QStringLiteral("INSERT INTO XT_SCHEMA_VERSION (SCRIPT, APPLIED) VALUES (:S, :AT)"),
                            {{QStringLiteral("S"), key},
                             {QStringLiteral("AT"), QDateTime::currentDateTime().toString(Qt::ISODate)}});
            result.applied << key;
        }
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
    result.created = fresh;
    return result;
}

} // namespace db
