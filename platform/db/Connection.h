#pragma once

#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>
#include <memory>

namespace db {

// Values bound to the :NAME placeholders of a statement; keys are written without the colon.
using Params = QVariantMap;

struct ConnectionSettings {
    QString driver = QStringLiteral("QSQLITE");
    // The SQLite file; or the server: "host:port/database", "host/database", a database name
    // on the local server, or "service=NAME" (a service of the PostgreSQL service file).
    QString database;
    QString host;
    int port = -1;
    QString user;
    QString password;
    QString options;
};

// One database connection under a name ("His_DB", "Login"). Every statement joins the open
// transaction, which ends only with commit() or rollback(): the shared transaction of the
// workstation, in which a window's statements succeed or fail together.
class Connection {
public:
    explicit Connection(const QString& name);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& name() const { return m_name; }
    void open(const ConnectionSettings& settings);
    void close();
    bool isOpen() const;
    const ConnectionSettings& settings() const { return m_settings; }
    QSqlDatabase database() const;
    Dialect& dialect() const { return *m_dialect; }
    bool isEmbedded() const { return m_dialect && m_dialect->isEmbedded(); }

    // Runs a statement with its bound values. A select comes back positioned before its first
    // row. Changes begin the shared transaction when none is open. Throws DbError.
    QSqlQuery exec(const QString& sql, const Params& params = {});
    // The first column of the first row; an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});
    // Every row of a select, each as a map of upper-case column name to value.
    QList<QVariantMap> rows(const QString& sql, const Params& params = {});

    QString limitRows(const QString& select, int rows) const { return m_dialect->limitRows(select, rows); }

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;

    // The open connection of that name, compared without regard to case ("HIS_DB" finds
    // "His_DB"); nullptr when there is none.
    static Connection* find(const QString& name);

    // The raw handle of the embedded database (sqlite3*), or nullptr.
    void* sqliteHandle() const;
    // The statements of the embedded database that are still reading (each holds the
    // connection on its view of the database); empty on a server.
    QStringList busyStatements() const;

    // The server as the user knows it, for messages: never the password.
    QString serverLabel() const;

private:
    QString prepareText(const QString& sql);
    // Throws the error of a failed statement; a lock that was waited for in vain rolls the
    // open transaction back whole first.
    [[noreturn]] void fail(const QSqlError& error, const QString& sql);
    void run(QSqlQuery& query, const QString& text, const QString& sql, const Params& params);
    void syncServerClock();
    // After a failed statement on a server: whether the connection itself is gone. Then the
    // server has rolled back what was pending, and the error tells the user so.
    [[noreturn]] void failStatement(const QString& message, const QString& sql);

    QString m_name;
    ConnectionSettings m_settings;
    std::unique_ptr<Dialect> m_dialect;
    QHash<QString, QString> m_translated;
    bool m_serverTransaction = false;
    int m_clockGeneration = -1;
};

// Binds an empty text as NULL, as Oracle stores it.
QVariant textOrNull(const QString& text);

// The ":NAME" placeholders of a statement as written, each once, with the colon.
QStringList placeholderNames(const QString& sql);

} // namespace db
