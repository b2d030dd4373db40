#pragma once

#include <QHash>
#include <QtGlobal>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QSqlDatabase;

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
    // Called right after the connection opened.
    virtual void install(Connection& connection) = 0;
    // Names of the triggers matching a LIKE pattern that exist and are enabled, and of those
    // that exist but are invalid or disabled.
    virtual void triggerStates(Connection& connection, const QString& likePattern, QStringList* enabled,
                               QStringList* broken) = 0;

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

// Scalar functions that the statements call (the hospital database's "SF_" functions and the
// like); the embedded dialect registers every one of them on the connection.
using SqlFunction = std::function<QVariant(Connection& connection, const QVariantList& args)>;

class SqlFunctionRegistry {
public:
    struct Entry {
        QString name;
        int argCount; // -1 for any
        SqlFunction body;
    };
    static void add(const QString& name, int argCount, SqlFunction body);
    static const QList<Entry>& entries();
};

struct SqlFunctionRegistrar {
    SqlFunctionRegistrar(const QString& name, int argCount, SqlFunction body) {
        SqlFunctionRegistry::add(name, argCount, std::move(body));
    }
};

} // namespace db
