#pragma once

#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {

// The rows of a statement read whole: column names upper-case, in the select's order.
struct StoredResult {
    QStringList columns;
    // The QMetaType id of each column as the statement declares it (a table column's declared
    // type; an expression's type as the engine gives it), UnknownType when it says nothing.
    QList<int> types;
    QList<QVariantList> rows;
};

// Runs a statement kept in the database (a report's or a list's statement, written by whoever
// maintains the report tables) on the connection, inside its open transaction so that it sees
// what that transaction wrote, and only when it cannot change data. It never commits nor rolls
// back the connection's pending work.
//
// Throws DbError, before anything runs, with
// - "语句会修改数据，已拒绝执行：" + the statement, when the statement could write: on the embedded
//   database the engine itself says whether the prepared statement is read-only (a select that
//   draws a sequence number, a transaction or attach command, and more than one statement are
//   refused as well); on a server the statement runs in a read-only transaction, or under a
//   read-only savepoint that is rolled back after the rows are read, so a write fails there and
//   leaves the pending work as it was;
// - "参数 :NAME 没有值" when a ":NAME" placeholder has no entry in `params` (names compared in
//   any case);
// - the database's own message when the statement fails.
StoredResult RunStoredSelect(Connection& connection, const QString& sql, const Params& params = {});

// Work that is undone when the scope ends: what is written on the connection while it lives
// (a report's pre-processing rows) is rolled back, and the work that was pending before it stays
// pending, neither committed nor lost. Inside an open transaction it is a savepoint; otherwise a
// transaction of its own, rolled back whole.
class ScratchWork {
public:
    explicit ScratchWork(Connection& connection);
    ~ScratchWork();
    ScratchWork(const ScratchWork&) = delete;
    ScratchWork& operator=(const ScratchWork&) = delete;
    // Undoes the work now; throws DbError when the database refuses (the destructor logs it).
    void undo();

private:
    Connection& m_connection;
    bool m_own = false;
    bool m_done = false;
};

// Every row of an executed query, read whole; the query is finished afterwards.
StoredResult ReadWhole(QSqlQuery& query);

// The placeholders of the statement (":NAME", each once) that have no entry in `params`.
QStringList UnboundPlaceholders(const QString& sql, const Params& params);

} // namespace db
