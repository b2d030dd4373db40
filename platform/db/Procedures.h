#pragma once

#include "platform/db/Connection.h"
#include "platform/db/StatementGuard.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace db {

// A call of a stored procedure by name with named parameters, as the hospital database offers
// them. The C++ body registered under the name runs on the caller's connection, inside the
// caller's transaction, on every engine; a procedure without one runs on an Oracle server.
class ProcCall {
public:
    explicit ProcCall(const QString& name) : m_name(name) {}
    ProcCall& in(const QString& param, const QVariant& value);
    ProcCall& out(const QString& param, const QVariant& initial = {});
    // Runs the procedure on the connection; errors propagate as DbError.
    void execute(Connection& connection);

    const QString& name() const { return m_name; }
    // A parameter's value: the caller's input, or what the procedure gave back.
    QVariant value(const QString& param) const;
    bool has(const QString& param) const;
    // Used by procedure bodies to give back an output value.
    void setValue(const QString& param, const QVariant& value);

    struct Param {
        QString name;
        QVariant value;
        bool output;
    };
    const QList<Param>& params() const { return m_params; }

    // The rows a procedure returns as its result set (a report's main data), when it gives one.
    void setResult(StoredResult result) { m_result = std::move(result); }
    const StoredResult& result() const { return m_result; }

private:
    Param* find(const QString& param);
    const Param* find(const QString& param) const;
    QString m_name;
    QList<Param> m_params;
    StoredResult m_result;
};

using ProcedureBody = std::function<void(Connection& connection, ProcCall& call)>;

// One procedure's definition; its library's registration routine adds it to the registry.
struct ProcedureDefinition {
    ProcedureDefinition(const QString& name, ProcedureBody body) : name(name), body(std::move(body)) {}
    QString name;
    ProcedureBody body;
};

class ProcedureRegistry {
public:
    static void add(const QString& name, ProcedureBody body);
    static void add(const ProcedureDefinition& definition) { add(definition.name, definition.body); }
    static const ProcedureBody* find(const QString& name);
};

// Runs a procedure that returns a result set and gives its rows. Only a name in the registry
// runs, whatever the engine, so that a name kept in a table can never call another routine; an
// unknown name, or a parameter name that is not a plain name, is refused with a message before
// anything runs. The registered body fills the result, on every engine.
StoredResult OpenResultProcedure(Connection& connection, ProcCall& call);


} // namespace db
