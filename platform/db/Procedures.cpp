/*
 * Runs stored procedures through a registry keyed by name. Once a body has been added, a caller
 * fills a ProcCall with in and out, and execute or OpenResultProcedure looks the body up and hands
 * it that same object. The body reads its inputs and leaves its answers there, so results travel
 * back through the call's parameters and stored result. When execute finds no body, it builds an
 * Oracle block from the parameters and copies the outputs back itself.
 */
#include "platform/db/Procedures.h"

#include "platform/db/SqlError.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>

namespace db {

namespace {
// The map is built on first use, so a registration that runs during static initialization finds it
// ready.
QHash<QString, ProcedureBody>& bodies() {
    static QHash<QString, ProcedureBody> map;
    return map;
}
} // namespace

ProcCall::Param* ProcCall::find(const QString& param) {
    for (auto& p : m_params)
        if (p.name.compare(param, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const ProcCall::Param* ProcCall::find(const QString& param) const {
    for (const auto& p : m_params)
        if (p.name.compare(param, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// Setting a name again, in whatever case, replaces its value but keeps its output flag, so out
// followed by in still gives an output parameter.
ProcCall& ProcCall::in(const QString& param, const QVariant& value) {
    if (Param* p = find(param))
        p->value = value;
    else
        m_params.append({param, value, false});
    return *this;
}

ProcCall& ProcCall::out(const QString& param, const QVariant& initial) {
    if (Param* p = find(param)) {
        p->value = initial;
        p->output = true;
    } else {
        m_params.append({param, initial, true});
    }
    return *this;
}

QVariant ProcCall::value(const QString& param) const {
    const Param* p = find(param);
    return p ? p->value : QVariant();
}

bool ProcCall::has(const QString& param) const { return find(param) != nullptr; }

// A name the caller never declared is appended as an output, so a body can give back extra values.
void ProcCall::setValue(const QString& param, const QVariant& value) {
    if (Param* p = find(param))
        p->value = value;
    else
        m_params.append({param, value, true});
}

void ProcCall::execute(Connection& connection) {
    // The program's own body of the procedure runs on every engine, inside the caller's
    // transaction; only a procedure the program does not carry is the server's.
    if (const ProcedureBody* body = ProcedureRegistry::find(m_name)) {
        connection.begin();
        (*body)(connection, *this);
        return;
    }
    if (connection.isEmbedded() || connection.dialect().name() != QLatin1String("Oracle"))
        throw DbError(QStringLiteral("PLS-00201: 存储过程 %1 不存在").arg(m_name));
    QStringList args;
    for (const auto& p : m_params)
        args << QStringLiteral("%1 => :%1").arg(p.name);
    // A procedure P with parameters A and B becomes "BEGIN P(A => :A, B => :B); END;". Passing by
    // name makes the order in which the caller added them irrelevant.
    const QString text = QStringLiteral("BEGIN %1(%2); END;").arg(m_name, args.join(QStringLiteral(", ")));
    connection.begin();
    QSqlQuery query(connection.database());
    if (!query.prepare(text))
        throw DbError(SqlErrorText(query.lastError()));
    // Outputs are bound InOut so that their initial value also reaches the server.
    for (const auto& p : m_params)
        query.bindValue(QLatin1Char(':') + p.name, p.value, p.output ? QSql::InOut : QSql::In);
    if (!query.exec())
        throw DbError(SqlErrorText(query.lastError()));
    for (auto& p : m_params)
        if (p.output)
            p.value = query.boundValue(QLatin1Char(':') + p.name);
}

StoredResult OpenResultProcedure(Connection& connection, ProcCall& call) {
    const ProcedureBody* body = ProcedureRegistry::find(call.name());
    if (!body)
        throw DbError(QStringLiteral("存储过程 %1 未登记，不能执行").arg(call.name()));
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(call.name()).hasMatch())
        throw DbError(QStringLiteral("存储过程名 %1 无效").arg(call.name()));
    for (const auto& p : call.params())
        if (!plainName.match(p.name).hasMatch())
            throw DbError(QStringLiteral("存储过程 %1 的参数名 %2 无效").arg(call.name(), p.name));
    // The program's own body runs on every engine, on the caller's connection: a procedure that
    // returns rows reads, and takes no write lock unless it writes, so that it does not wait for
    // another connection's pending work.
    (*body)(connection, call);
    // A body that never calls setResult leaves what the call already held, which is a default
    // StoredResult in a new call.
    return call.result();
}

// Names are upper-cased here and in find, so lookup ignores case; adding a name twice keeps the
// later body.
void ProcedureRegistry::add(const QString& name, ProcedureBody body) { bodies().insert(name.toUpper(), std::move(body)); }

// The pointer refers to the map's own entry, so use it before another add can move or replace that
// entry.
const ProcedureBody* ProcedureRegistry::find(const QString& name) {
    auto it = bodies().constFind(name.toUpper());
    return it == bodies().constEnd() ? nullptr : &*it;
}

} // namespace db
