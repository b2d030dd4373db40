#pragma once

#include <QHash>
#include <QtGlobal>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QSqlDatabase;
class QSqlError;

namespace db {

class Connection;

// What only Oracle has, for the database that stands behind a connection: the statements are
// written in Oracle's SQL; a dialect turns the Oracle-only forms into its own and adds the
// functions that the statements call.
class Dialect {
public:
    virtual ~Dialect() = default;
    virtual QString name() const = 0;
    // True for the embedded database, whose stored procedures are C++ bodies of our own.
    virtual bool isEmbedded() const = 0;
    // A statement in the form this database runs (sequences, sysdate ...).
    virtual QString translate(const QString& sql) const = 0;
    // A select limited to its first rows, in the order of the select.
    virtual QString limitRows(const QString& select, int rows) const = 0;
    // Whether an ascending order puts the empty (NULL) values first.
    virtual bool nullsSortFirst() const = 0;
    // Called right after the connection opened.
    virtual void install(Connection& connection) = 0;
    // Names of the triggers matching a LIKE pattern that exist and are enabled, and of those
    // that are broken (invalid, or missing where the database's own scripts create them).
    // Disabled ones: DisabledTriggers (TriggerStates.h).
    virtual void triggerStates(Connection& connection, const QString& likePattern, QStringList* enabled,
                               QStringList* broken) = 0;

    // The statement that begins a transaction meant to write, so that it waits for another
    // session's write lock at its start instead of failing in its middle; empty where the
    // driver's own begin does that.
    virtual QString beginWriteText() const { return {}; }
    // True when a select writes as it runs (it draws a sequence number), so that it must run
    // inside a write transaction.
    virtual bool selectWrites(const QString& translatedSql) const {
        Q_UNUSED(translatedSql);
        return false;
    }
    // The user's message for an error that says another session holds the lock the statement
    // waited for; empty for any other error.
    virtual QString lockErrorText(const QSqlError& error) const {
        Q_UNUSED(error);
        return {};
    }
    // True for an error by which the server broke the whole transaction off to settle a conflict
    // with another session (a deadlock, a serialization failure), so that the same transaction
    // run again may well succeed.
    virtual bool isTransactionConflict(const QSqlError& error) const {
        Q_UNUSED(error);
        return false;
    }
    // The schema scripts. "sqlite" or "pg": a script named "NNN_name.<suffix>.sql" runs only on
    // this engine, a plain "NNN_name.sql" on every engine.
    virtual QString scriptSuffix() const = 0;
    // Whether a table of that name exists.
    virtual bool tableExists(Connection& connection, const QString& table) = 0;
    // Runs a whole schema or demo script (several statements, triggers and functions included)
    // inside the connection's open transaction.
    virtual void runScript(Connection& connection, const QString& script, const QString& origin) = 0;
    // Called once the scripts of a schema step ran, inside its transaction.
    virtual void afterScripts(Connection& connection) { Q_UNUSED(connection); }
    // Opens the transaction and holds a lock on a key until it ends, so that workstations
    // writing the same thing (one sample's results) take turns. The embedded database has one
    // writer at a time already.
    virtual void lockKey(Connection& connection, const QString& key);
    // Whether every statement in a transaction runs under a savepoint of its own, so that a
    // failed statement undoes only itself, as on the embedded database.
    virtual bool needsStatementSavepoints() const { return false; }

    static std::unique_ptr<Dialect> forDriver(const QString& driver);
};

// The message of a statement that waited for another workstation's lock until the busy
// timeout: the transaction is rolled back whole.
QString lockTimeoutMessage();

// Scalar functions that the statements call (the hospital database's "SF_" functions and the
// like); the embedded dialect registers every one of them on the connection.
using SqlFunction = std::function<QVariant(Connection& connection, const QVariantList& args)>;

struct SqlFunctionDefinition;

class SqlFunctionRegistry {
public:
    struct Entry {
        QString name;
        int argCount; // -1 for any
        SqlFunction body;
        bool writes = false; // the function changes the database (draws a number)
    };
    static void add(const QString& name, int argCount, SqlFunction body, bool writes = false);
    static void add(const SqlFunctionDefinition& definition);
    static const QList<Entry>& entries();
};

// One function's definition; its library's registration routine adds it to the registry.
struct SqlFunctionDefinition {
    enum Kind { Reads, Writes };
    SqlFunctionDefinition(const QString& name, int argCount, SqlFunction body, Kind kind = Reads)
        : name(name), argCount(argCount), body(std::move(body)), writes(kind == Writes) {}
    QString name;
    int argCount;
    SqlFunction body;
    bool writes;
};

} // namespace db
