/*
 * Runs a caller's statements as one unit that is either committed or rolled back, and repeats the
 * unit once after a conflict. Each attempt goes through runOnce, which tries to roll back before
 * the exception reaches RunTransaction, so the second attempt is meant to start with nothing of
 * the first pending.
 */
#include "platform/db/Transaction.h"

#include <QLoggingCategory>
#include <atomic>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace db {

namespace {

std::atomic<int> g_retries{0};

void runOnce(Connection& connection, const std::function<void()>& body) {
    try {
        body();
        connection.commit();
    } catch (...) {
        // A rollback that fails is only logged, so the caller still receives the error that caused
        // it.
        try {
            connection.rollback();
        } catch (const DbError& e) {
            qCWarning(lcDb).noquote() << connection.name() << "rollback after a failed transaction failed:" << e.what();
        }
        throw;
    }
}

} // namespace

void RunTransaction(Connection& connection, const std::function<void()>& body) {
    // Work pending before the action would be lost by running only the action again.
    const bool replayable = !connection.inTransaction();
    try {
        runOnce(connection, body);
        return;
    } catch (const TransactionConflict& e) {
        if (!replayable)
            throw;
        // Counted before the second attempt, so a retry that fails again is included.
        ++g_retries;
        qCWarning(lcDb).noquote() << connection.name() << "runs a transaction again after:" << e.serverText();
    }
    try {
        runOnce(connection, body);
    } catch (const TransactionConflict& e) {
        throw TransactionConflict(
            QStringLiteral("与其他工作站同时修改相同的数据发生冲突，重试一次后仍未成功，本次操作已全部撤销，请稍后重试: %1")
                .arg(e.serverText()),
            e.serverText());
    }
}

int TransactionRetries() { return g_retries.load(); }

} // namespace db
