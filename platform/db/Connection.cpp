#include "platform/db/Connection.h"

#include "platform/db/SqlError.h"
#include "platform/db/SqlText.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include "platform/db/ServerClock.h"
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcDb, "xk.db")

namespace db {

namespace {

// The SQLSTATE of the server's last failed statement on this thread; none when the server
// gave none, which is how a lost connection shows.
thread_local QString t_failedState;

QString stateOf(const QSqlError& e) {
    t_failedState = e.nativeErrorCode();
    return t_failedState;
}

QHash<QString, Connection*>& openConnections() {
    static QHash<QString, Connection*> map;
    return map;
}

// What running a statement needs to know of its text in the engine's form, found once per text.
struct StatementFacts {
    QStringList placeholders;
    bool writes = false;     // a change, or a select that draws a sequence number
    bool definition = false; // a definition the server runs unprepared
};

StatementFacts factsOf(const Dialect& dialect, const QString& text) {
    // The server prepares only queries and row changes: a definition without values runs as
    // it stands.
    static const QRegularExpression definition(QStringLiteral("^\\s*(CREATE|DROP|ALTER|TRUNCATE|COMMENT|GRANT|REVOKE|DO)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    static QMutex mutex;
    static QHash<QString, StatementFacts> known[2]; // embedded, server
    const int engine = dialect.isEmbedded() ? 0 : 1;
    QMutexLocker lock(&mutex);
    auto it = known[engine].constFind(text);
    if (it != known[engine].constEnd())
        return *it;
    StatementFacts f;
    f.placeholders = placeholderNames(text);
    f.writes = isChangeStatement(text) || dialect.selectWrites(text);
    f.definition = !dialect.isEmbedded() && definition.match(text).hasMatch();
    if (known[engine].size() > 4096)
        known[engine].clear();
    known[engine].insert(text, f);
    return f;
}

} // namespace

// The database's own message, without the driver's prefix ("Unable to fetch row", "Unable to
// execute statement"): the driver's text is said only when the database said nothing.
QString SqlErrorText(const QSqlError& e) {
    // a server's message without its level and context lines
    static const QRegularExpression level(QStringLiteral("^(ERROR|FATAL|错误|致命错误):\\s*"));
    QString text = e.databaseText().trimmed().section(QLatin1Char('\n'), 0, 0).remove(level).trimmed();
    if (text.isEmpty())
        text = e.driverText().trimmed();
    return text.isEmpty() ? QStringLiteral("数据库错误") : text;
}

Connection::Connection(const QString& name) : m_name(name) {}

Connection::~Connection() { close(); }

void Connection::open(const ConnectionSettings& settings) {
    close();
    m_settings = settings;
    m_dialect = Dialect::forDriver(settings.driver);
    m_translated.clear();
    QSqlDatabase database = QSqlDatabase::addDatabase(settings.driver, m_name);
    QString name = settings.database;
    QString host = settings.host;
    int port = settings.port;
    QString options = settings.options;
    if (!m_dialect->isEmbedded() && host.isEmpty()) {
        // "host:port/database" or "host/database"; a host may be a socket folder ("/run/x")
        const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
        if (name.startsWith(QLatin1String("service="), Qt::CaseInsensitive)) {
            options = name + (options.isEmpty() ? QString() : QStringLiteral(";") + options);
            name.clear();
        } else if (slash > 0) {
            host = name.left(slash);
            name = name.mid(slash + 1);
            const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
            bool ok = false;
            const int p = colon > 0 ? host.mid(colon + 1).toInt(&ok) : 0;
            if (ok) {
                port = p;
                host = host.left(colon);
            }
        }
    }
    database.setDatabaseName(name);
    if (!host.isEmpty())
        database.setHostName(host);
    if (port > 0)
        database.setPort(port);
    database.setUserName(settings.user);
    database.setPassword(settings.password);
    if (m_dialect->isEmbedded() && !options.contains(QLatin1String("BUSY_TIMEOUT")))
        options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000") + (options.isEmpty() ? QString() : ";" + options);
    if (!m_dialect->isEmbedded() && settings.driver.startsWith(QLatin1String("QPSQL"), Qt::CaseInsensitive) &&
        !options.contains(QLatin1String("connect_timeout")))
        options += (options.isEmpty() ? QString() : QStringLiteral(";")) + QStringLiteral("connect_timeout=10");
    database.setConnectOptions(options);
    if (!database.open()) {
        QString message = SqlErrorText(database.lastError());
        if (m_dialect->isEmbedded()) {
            // Why the file cannot be opened or created, in the user's words.
            const QFileInfo file(settings.database);
            const QFileInfo folder(file.absolutePath());
            if (!folder.isDir())
                message = QStringLiteral("文件夹 %1 不存在").arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
            else if (!file.exists() && !folder.isWritable())
                message = QStringLiteral("文件夹 %1 不可写入").arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
            else if (file.exists() && !file.isReadable())
                message = QStringLiteral("文件不可读取");
        }
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        // The message names the connection and the server, never the password.
        qCWarning(lcDb).noquote() << "cannot open" << m_name << serverLabel() << message;
        throw DbError(QStringLiteral("无法连接数据库 %1: %2").arg(serverLabel(), message));
    }
    openConnections().insert(m_name.toUpper(), this);
    try {
        m_dialect->install(*this);
    } catch (...) {
        close();
        throw;
    }
}

void Connection::close() {
    if (!QSqlDatabase::contains(m_name))
        return;
    openConnections().remove(m_name.toUpper());
    {
        QSqlDatabase database = QSqlDatabase::database(m_name, false);
        if (database.isOpen()) {
            if (inTransaction())
                database.rollback();
            database.close();
        }
    }
    m_serverTransaction = false;
    m_clockGeneration = -1;
    QSqlDatabase::removeDatabase(m_name);
}

QString Connection::serverLabel() const {
    QString label = m_settings.database;
    if (!m_settings.host.isEmpty())
        label = m_settings.host + (m_settings.port > 0 ? QStringLiteral(":%1").arg(m_settings.port) : QString()) +
                QStringLiteral("/") + label;
    return label;
}

bool Connection::isOpen() const {
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Connection::database() const { return QSqlDatabase::database(m_name, false); }

Connection* Connection::find(const QString& name) { return openConnections().value(name.toUpper(), nullptr); }

void* Connection::sqliteHandle() const {
    if (!isEmbedded() || !isOpen())
        return nullptr;
    const QVariant v = database().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

QStringList Connection::busyStatements() const {
    QStringList out;
    auto* handle = static_cast<sqlite3*>(sqliteHandle());
    if (!handle)
        return out;
    for (sqlite3_stmt* st = sqlite3_next_stmt(handle, nullptr); st; st = sqlite3_next_stmt(handle, st))
        if (sqlite3_stmt_busy(st) && sqlite3_stmt_readonly(st))
            out << QString::fromUtf8(sqlite3_sql(st));
    return out;
}

QString Connection::prepareText(const QString& sql) {
    auto it = m_translated.constFind(sql);
    if (it != m_translated.constEnd())
        return *it;
    const QString text = m_dialect->translate(sql);
    if (m_translated.size() > 4096)
        m_translated.clear();
    m_translated.insert(sql, text);
    return text;
}

QSqlQuery Connection::exec(const QString& sql, const Params& params) {
    const QSqlDatabase db = database();
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库连接 %1 未打开").arg(m_name));
    const QString text = prepareText(sql);
    if (factsOf(*m_dialect, text).writes)
        begin();
    if (!isEmbedded())
        syncServerClock();
    QSqlQuery query(db);
    if (!m_serverTransaction || !m_dialect->needsStatementSavepoints()) {
        run(query, text, sql, params);
        return query;
    }
    // On the server a failed statement would spoil the whole transaction: it runs under a
    // savepoint, so that only the statement is undone, as on the embedded database.
    QSqlQuery mark(db);
    if (!mark.exec(QStringLiteral("SAVEPOINT xk_statement")))
        fail(mark.lastError(), sql);
    try {
        run(query, text, sql, params);
        if (!mark.exec(QStringLiteral("RELEASE SAVEPOINT xk_statement")))
            fail(mark.lastError(), sql);
        return query;
    } catch (const DbError&) {
        // Undone while the failed statement is still held: the server frees a prepared
        // statement only outside a failed transaction, else it keeps it for the session.
        if (m_serverTransaction)
            mark.exec(QStringLiteral("ROLLBACK TO SAVEPOINT xk_statement"));
        throw;
    }
}

void Connection::syncServerClock() {
    if (m_clockGeneration == ServerClock::generation())
        return;
    m_clockGeneration = ServerClock::generation();
    const QDateTime fixed = ServerClock::fixed();
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT set_config('xk.clock', :C, false)"));
    query.bindValue(QStringLiteral(":C"), fixed.isValid() ? fixed.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString());
    if (!query.exec())
        fail(query.lastError(), QStringLiteral("set_config"));
}

void Connection::failStatement(const QString& message, const QString& sql) {
    // A statement the server refused has its SQLSTATE; a connection that is gone gives none,
    // or one of the classes of a lost connection ("08", "57P").
    const QString state = t_failedState;
    t_failedState.clear();
    const bool maybeLost = state.isEmpty() || state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"));
    if (!isEmbedded() && maybeLost) {
        QSqlQuery probe(database());
        if (!probe.exec(QStringLiteral("SELECT 1"))) {
            const bool pending = m_serverTransaction;
            m_serverTransaction = false;
            m_clockGeneration = -1;
            qCWarning(lcDb).noquote() << m_name << "lost the server" << serverLabel() << message;
            database().close();
            throw DbError(pending ? QStringLiteral("与数据库服务器 %1 的连接已断开，未提交的修改已撤销: %2").arg(serverLabel(), message)
                                  : QStringLiteral("与数据库服务器 %1 的连接已断开: %2").arg(serverLabel(), message));
        }
    }
    qCWarning(lcDb).noquote() << m_name << "statement failed:" << message << "in" << sql;
    throw DbError(message);
}

void Connection::run(QSqlQuery& query, const QString& text, const QString& sql, const Params& params) {
    const StatementFacts facts = factsOf(*m_dialect, text);
    if (facts.definition && params.isEmpty()) {
        if (!query.exec(text))
            fail(query.lastError(), sql);
        return;
    }
    if (!query.prepare(text))
        fail(query.lastError(), sql);
    for (const QString& placeholder : facts.placeholders) {
        const QString key = placeholder.mid(1);
        auto found = params.constFind(key);
        if (found == params.constEnd()) {
            for (auto p = params.constBegin(); p != params.constEnd(); ++p) {
                if (p.key().compare(key, Qt::CaseInsensitive) == 0) {
                    found = p;
                    break;
                }
            }
        }
        if (found == params.constEnd()) {
            qCWarning(lcDb).noquote() << m_name << "no value bound to" << placeholder << "in" << sql;
            throw DbError(QStringLiteral("没有为参数 %1 提供值").arg(placeholder));
        }
        query.bindValue(placeholder, *found);
    }
    if (!query.exec())
        fail(query.lastError(), sql);
}

void Connection::fail(const QSqlError& error, const QString& sql) {
    const QString message = SqlErrorText(error);
    if (!isEmbedded() && IsTransactionConflictState(error.nativeErrorCode())) {
        // The server has given up this transaction's work: none of it may stay pending.
        try {
            rollback();
        } catch (const DbError& e) {
            qCWarning(lcDb).noquote() << m_name << "rollback after a conflict failed:" << e.what();
        }
        qCWarning(lcDb).noquote() << m_name << "transaction broken off:" << message << "in" << sql;
        throw TransactionConflict(
            QStringLiteral("与其他工作站同时修改相同的数据发生冲突，本次操作已全部撤销，请稍后重试: %1").arg(message), message);
    }
    const QString lock = m_dialect ? m_dialect->lockErrorText(error) : QString();
    if (lock.isEmpty()) {
        stateOf(error);
        failStatement(message, sql);
    }
    try {
        rollback();
    } catch (const DbError& e) {
        qCWarning(lcDb).noquote() << m_name << "rollback after a lock failed:" << e.what();
    }
    qCWarning(lcDb).noquote() << m_name << "statement failed:" << message << "in" << sql;
    throw DbError(lock);
}

QVariant Connection::scalar(const QString& sql, const Params& params) {
    QSqlQuery query = exec(sql, params);
    if (query.next())
        return query.value(0);
    return {};
}

QList<QVariantMap> Connection::rows(const QString& sql, const Params& params) {
    QSqlQuery query = exec(sql, params);
    QList<QVariantMap> out;
    const QSqlRecord record = query.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i).toUpper();
    while (query.next()) {
        QVariantMap row;
        for (int i = 0; i < names.size(); ++i)
            row.insert(names[i], query.value(i));
        out << row;
    }
    return out;
}

bool Connection::inTransaction() const {
    if (!isOpen())
        return false;
    if (auto* handle = static_cast<sqlite3*>(sqliteHandle()))
        return sqlite3_get_autocommit(handle) == 0;
    return m_serverTransaction;
}

void Connection::begin() {
    if (inTransaction())
        return;
    const QString beginText = m_dialect ? m_dialect->beginWriteText() : QString();
    if (sqliteHandle()) {
        // A read left open holds an old view: the write lock cannot then be waited for.
        for (const QString& open : busyStatements())
            qCWarning(lcDb).noquote() << m_name << "a read is still open when a write begins:" << open;
        QSqlQuery query(database());
        if (!query.exec(beginText.isEmpty() ? QStringLiteral("BEGIN") : beginText))
            fail(query.lastError(), beginText);
        return;
    }
    if (!database().transaction())
        fail(database().lastError(), QStringLiteral("BEGIN"));
    m_serverTransaction = true;
}

void Connection::commit() {
    if (!inTransaction())
        return;
    if (sqliteHandle()) {
        QSqlQuery query(database());
        if (!query.exec(QStringLiteral("COMMIT")))
            fail(query.lastError(), QStringLiteral("COMMIT"));
        return;
    }
    m_serverTransaction = false;
    if (!database().commit())
        fail(database().lastError(), QStringLiteral("COMMIT"));
}

void Connection::rollback() {
    if (!inTransaction())
        return;
    if (sqliteHandle()) {
        QSqlQuery query(database());
        if (!query.exec(QStringLiteral("ROLLBACK"))) {
            const QString message = SqlErrorText(query.lastError());
            qCWarning(lcDb) << m_name << "rollback failed:" << message;
            throw DbError(message);
        }
        return;
    }
    m_serverTransaction = false;
    m_clockGeneration = -1; // a clock set inside the transaction went with it
    if (!database().rollback())
        fail(database().lastError(), QStringLiteral("ROLLBACK"));
}

QVariant textOrNull(const QString& text) { return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text); }

} // namespace db
