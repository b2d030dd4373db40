#include "platform/db/Connection.h"

#include "platform/db/DbFailure.h"
#include "platform/db/Reconnection.h"
#include "platform/db/SqlError.h"
#include "platform/db/SqlText.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include <atomic>
#include <optional>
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

// What a connection knows of its server's loss. The server went away: the connection is closed
// and opens again at the next statement (lost). It went away inside a transaction: until that
// is rolled back, or the action ends, every statement fails as the lost one did (pending holds
// the server's text).
struct LostState {
    bool lost = false;
    QString pending;
    std::function<void()> reopened;
};

// When each connection last ran a statement, and in which action: a server connection idle for
// a while is asked first whether its session is still there (SetIdleCheckAfter).
struct UseState {
    QElapsedTimer last;
    quint64 action = 0;
};
QMutex g_useMutex;
QHash<const Connection*, UseState> g_uses;
std::atomic<quint64> g_action{0};
std::atomic<int> g_idleCheckAfterMs{5000};

// The connection failure last told, until the next action begins.
QMutex g_failureMutex;
std::optional<ConnectionFailure> g_lastFailure;

// Throws a failure of the connection to its server, remembered for the messages of the action.
[[noreturn]] void throwConnectionFailure(const DbFailure& failure) {
    {
        QMutexLocker lock(&g_failureMutex);
        g_lastFailure = ConnectionFailure{failure.summary(), failure.detail()};
    }
    throw failure;
}

QHash<const Connection*, LostState>& lostStates() {
    static QHash<const Connection*, LostState> states;
    return states;
}

LostState* lostStateOf(const Connection* c) {
    auto it = lostStates().find(c);
    return it == lostStates().end() ? nullptr : &*it;
}

void clearLoss(const Connection* c) {
    if (LostState* s = lostStateOf(c)) {
        s->lost = false;
        s->pending.clear();
    }
}

QString tableColumn(const QString& table, const QString& column) {
    return table.isEmpty() ? column : table + QLatin1Char('.') + column;
}

// The value bound to a column in a statement: a placeholder of the column's name, one assigned
// to it ("COL = :X"), or one in its place of an insert's value list.
QString boundValueOf(const QString& column, const QString& sql, const Params& params) {
    if (column.isEmpty() || column.contains(QLatin1Char(',')))
        return {};
    auto valueOf = [&params](const QString& name) -> std::optional<QString> {
        for (auto p = params.constBegin(); p != params.constEnd(); ++p)
            if (p.key().compare(name, Qt::CaseInsensitive) == 0)
                return p.value().toString();
        return std::nullopt;
    };
    if (const auto v = valueOf(column))
        return *v;
    const QRegularExpression assigned(QStringLiteral(R"(\b%1\s*=\s*:(\w+))").arg(QRegularExpression::escape(column)),
                                      QRegularExpression::CaseInsensitiveOption);
    if (const auto m = assigned.match(sql); m.hasMatch())
        if (const auto v = valueOf(m.captured(1)))
            return *v;
    static const QRegularExpression insert(QStringLiteral(R"(^\s*INSERT\s+INTO\s+[\w.$#]+\s*\(([^)]*)\)\s*VALUES\s*\((.*)\)\s*$)"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = insert.match(sql); m.hasMatch()) {
        const QStringList columns = m.captured(1).split(QLatin1Char(','));
        const QStringList values = m.captured(2).split(QLatin1Char(','));
        if (columns.size() == values.size())
            for (int i = 0; i < columns.size(); ++i)
                if (columns[i].trimmed().compare(column, Qt::CaseInsensitive) == 0 && values[i].trimmed().startsWith(QLatin1Char(':')))
                    if (const auto v = valueOf(values[i].trimmed().mid(1)))
                        return *v;
    }
    return {};
}

// A statement refused by a key of the database (unique, not null, foreign key), said in the
// user's words with the refused value; nothing for any other error.
std::optional<DbFailure> keyRefusal(const QSqlError& error, const QString& sql, const Params& params) {
    const QString text = error.databaseText();
    const QString state = error.nativeErrorCode();
    const QString detail = SqlErrorText(error);
    static const QRegularExpression target(QStringLiteral(R"(^\s*(?:INSERT\s+INTO|UPDATE|DELETE\s+FROM)\s+([\w$#]+))"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString statementTable = target.match(sql).captured(1).toUpper();
    // the embedded database: "UNIQUE constraint failed: T.C, T.C2"
    static const QRegularExpression embedded(QStringLiteral(R"(^(UNIQUE|NOT NULL|FOREIGN KEY) constraint failed(?::\s*(.*))?$)"));
    // the server's detail line: "Key (c)=(v) already exists." / "... is not present in table "t"."
    static const QRegularExpression key(QStringLiteral(
        R"raw(Key \((.+?)\)=\((.*)\) (already exists|is not present in table "(\w+)"|is still referenced from table "(\w+)"))raw"));
    static const QRegularExpression notNull(QStringLiteral(R"re(column "(\w+)" of relation "(\w+)")re"));
    QString kind, table = statementTable, column, value, other;
    bool referenced = false;
    if (const auto m = embedded.match(detail); m.hasMatch()) {
        kind = m.captured(1);
        const QStringList names = m.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts);
        QStringList columns;
        for (const QString& n : names) {
            table = n.trimmed().section(QLatin1Char('.'), 0, 0).toUpper();
            columns << n.trimmed().section(QLatin1Char('.'), 1).toUpper();
        }
        column = columns.join(QStringLiteral(", "));
        if (kind == QLatin1String("FOREIGN KEY"))
            referenced = sql.trimmed().startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive);
    } else if (state == QLatin1String("23505") || state == QLatin1String("23502") || state == QLatin1String("23503")) {
        kind = state == QLatin1String("23505") ? QStringLiteral("UNIQUE")
               : state == QLatin1String("23502") ? QStringLiteral("NOT NULL")
                                                 : QStringLiteral("FOREIGN KEY");
        if (const auto m = key.match(text); m.hasMatch()) {
            column = m.captured(1).toUpper();
            value = m.captured(2);
            other = (m.captured(4).isEmpty() ? m.captured(5) : m.captured(4)).toUpper();
            referenced = !m.captured(5).isEmpty();
        } else if (const auto n = notNull.match(text); n.hasMatch()) {
            column = n.captured(1).toUpper();
            table = n.captured(2).toUpper();
        }
    } else {
        return std::nullopt;
    }
    if (value.isEmpty() && kind != QLatin1String("NOT NULL"))
        value = boundValueOf(column, sql, params);
    const QString where = tableColumn(table, column);
    if (kind == QLatin1String("UNIQUE")) {
        const QString summary = value.isEmpty() ? QStringLiteral("数据重复：%1 已有相同的值，未能保存").arg(where)
                                                : QStringLiteral("数据重复：%1 为“%2”的记录已存在，未能保存").arg(where, value);
        return DbFailure(DbFailure::Kind::Duplicate, summary, detail, table, column, value);
    }
    if (kind == QLatin1String("NOT NULL"))
        return DbFailure(DbFailure::Kind::Missing, QStringLiteral("%1 不能为空，未能保存").arg(where), detail, table, column);
    QString summary;
    if (referenced)
        summary = value.isEmpty() ? QStringLiteral("数据仍被引用，不能删除")
                                  : QStringLiteral("%1 为“%2”的记录仍被 %3 引用，不能删除").arg(where, value, other);
    else
        summary = value.isEmpty() ? QStringLiteral("引用的数据不存在，未能保存")
                                  : QStringLiteral("%1 的值“%2”在 %3 中不存在，未能保存").arg(where, value, other);
    return DbFailure(DbFailure::Kind::Reference, summary, detail, table, column, value);
}

// Why a server could not be reached, in the user's words ("" when the server's text says
// nothing more than that).
QString whyNotConnected(const QString& message) {
    static const QRegularExpression down(
        QStringLiteral("Connection refused|No such file or directory|could not connect|timeout expired|"
                       "could not translate host name|Network is unreachable|No route to host|"
                       "the database system is (starting up|shutting down|in recovery mode)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression refused(QStringLiteral("password authentication failed|role \\S+ does not exist|"
                                                           "no pg_hba.conf entry"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression noDatabase(QStringLiteral("database \\S+ does not exist"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (noDatabase.match(message).hasMatch())
        return QStringLiteral("（服务器上没有这个数据库）");
    if (refused.match(message).hasMatch())
        return QStringLiteral("（服务器拒绝了登录的用户名或口令）");
    if (down.match(message).hasMatch())
        return QStringLiteral("（服务器未启动或网络不通）");
    return {};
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

Connection::~Connection() {
    close();
    lostStates().remove(this);
    QMutexLocker lock(&g_useMutex);
    g_uses.remove(this);
}

void SetReopenedHook(Connection& connection, std::function<void()> hook) {
    lostStates()[&connection].reopened = std::move(hook);
}

void ActionEnded() {
    for (LostState& s : lostStates())
        s.pending.clear();
    ++g_action;
    QMutexLocker lock(&g_failureMutex);
    g_lastFailure.reset();
}

void SetIdleCheckAfter(int milliseconds) { g_idleCheckAfterMs = milliseconds; }

std::optional<ConnectionFailure> ConnectionFailureIn(const QString& text) {
    QMutexLocker lock(&g_failureMutex);
    if (g_lastFailure && !g_lastFailure->summary.isEmpty() && text.contains(g_lastFailure->summary))
        return g_lastFailure;
    return std::nullopt;
}

namespace {

// Opens the connection again after its server was lost, with the same settings.
void reopen(Connection& c) {
    const ConnectionSettings settings = c.settings();
    try {
        c.open(settings);
    } catch (const DbError& e) {
        // Still gone: the next action tries again.
        lostStates()[&c].lost = true;
        const auto* failure = dynamic_cast<const DbFailure*>(&e);
        throwConnectionFailure(DbFailure(DbFailure::Kind::Unreachable,
                                         (failure ? failure->summary() : e.message()) + QStringLiteral("，本次操作未完成"),
                                         failure ? failure->detail() : QString()));
    }
    qCInfo(lcDb).noquote() << c.name() << "connected again to" << c.serverLabel();
    if (const LostState* s = lostStateOf(&c); s && s->reopened)
        s->reopened();
}

// Before a statement: a connection whose server went away in this action refuses it; one whose
// server went away before opens again.
void checkUsable(Connection& c) {
    const LostState* s = lostStateOf(&c);
    if (!s)
        return;
    if (!s->pending.isEmpty())
        throwConnectionFailure(DbFailure(DbFailure::Kind::ConnectionLost,
                                         QStringLiteral("与数据库服务器 %1 的连接已断开，本次操作未完成，未提交的修改已撤销").arg(c.serverLabel()),
                                         s->pending));
    if (s->lost)
        reopen(c);
}

bool isLost(const Connection& c) {
    const LostState* s = lostStateOf(&c);
    return s && (s->lost || !s->pending.isEmpty());
}

// Before the first statement of an action on a server connection that lay idle for a while,
// with nothing pending: one trivial statement asks whether the session is still there, and a
// session the server lost meanwhile is opened again. Nothing of the action has run yet, so
// nothing is lost or run twice; a failure of the action's own statements is told as always.
void checkIdle(Connection& c) {
    if (c.isEmbedded())
        return;
    const quint64 action = g_action.load();
    bool check = false;
    {
        QMutexLocker lock(&g_useMutex);
        UseState& use = g_uses[&c];
        check = use.action != action && use.last.isValid() && use.last.elapsed() > g_idleCheckAfterMs.load();
        use.action = action;
        use.last.start();
    }
    if (!check || !c.isOpen() || c.inTransaction() || isLost(c))
        return;
    QSqlQuery probe(c.database());
    if (probe.exec(QStringLiteral("SELECT 1")))
        return;
    qCInfo(lcDb).noquote() << c.name() << "found its session on" << c.serverLabel()
                           << "gone after lying idle:" << SqlErrorText(probe.lastError());
    probe = QSqlQuery();
    c.database().close();
    lostStates()[&c].lost = true;
    reopen(c);
}

} // namespace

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
        throw DbFailure(DbFailure::Kind::Unreachable,
                      m_dialect->isEmbedded() ? QStringLiteral("无法打开数据库 %1").arg(serverLabel())
                                              : QStringLiteral("无法连接数据库服务器 %1%2").arg(serverLabel(), whyNotConnected(message)),
                      message);
    }
    openConnections().insert(m_name.toUpper(), this);
    clearLoss(this);
    try {
        m_dialect->install(*this);
    } catch (...) {
        close();
        throw;
    }
}

void Connection::close() {
    clearLoss(this);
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
    checkUsable(*this);
    checkIdle(*this);
    const QSqlDatabase db = database();
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库连接 %1 未打开").arg(m_name));
    const QString text = prepareText(sql);
    if (factsOf(*m_dialect, text).writes)
        begin();
    if (!isEmbedded())
        syncServerClock();
    QSqlQuery query(db);
    // Every reader goes through its rows once, first to last: the embedded driver then keeps
    // only the row in hand instead of a copy of every row read, which a long list spends most
    // of its time allocating and freeing. The server's driver keeps its result as it is.
    if (isEmbedded())
        query.setForwardOnly(true);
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
            // The next action connects again; what was pending is gone with the session, and
            // nothing of it is written again.
            LostState& lost = lostStates()[this];
            lost.lost = true;
            if (pending)
                lost.pending = message;
            throwConnectionFailure(DbFailure(
                DbFailure::Kind::ConnectionLost,
                pending ? QStringLiteral("与数据库服务器 %1 的连接已断开，本次操作未完成，未提交的修改已撤销").arg(serverLabel())
                        : QStringLiteral("与数据库服务器 %1 的连接已断开，本次操作未完成").arg(serverLabel()),
                message));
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
    if (!query.exec()) {
        if (auto refusal = keyRefusal(query.lastError(), text, params)) {
            qCWarning(lcDb).noquote() << m_name << "statement refused:" << refusal->detail() << "in" << sql;
            throw *refusal;
        }
        fail(query.lastError(), sql);
    }
}

void Connection::fail(const QSqlError& error, const QString& sql) {
    const QString message = SqlErrorText(error);
    if (m_dialect && m_dialect->isTransactionConflict(error)) {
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
    if (isLost(*this))
        checkUsable(*this);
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
    if (const LostState* s = lostStateOf(this); s && !s->pending.isEmpty())
        checkUsable(*this); // the transaction went with the server: nothing is committed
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
    if (LostState* s = lostStateOf(this))
        s->pending.clear(); // the caller knows: the next statement may connect again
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
