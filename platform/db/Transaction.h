#pragma once

#include "platform/db/Connection.h"

#include <functional>

namespace db {

// The server broke the transaction off to settle a deadlock or a serialization failure with
// another session; the whole transaction has been rolled back. The message is the user's,
// serverText() the server's own.
class TransactionConflict : public DbError {
public:
    TransactionConflict(const QString& message, const QString& serverText) : DbError(message), m_serverText(serverText) {}
    const QString& serverText() const { return m_serverText; }

private:
    QString m_serverText;
};

// Runs one user action's transaction: the body's statements, then the commit. Any failure
// rolls the whole transaction back and propagates.
//
// When the server breaks the transaction off to settle a deadlock or a serialization failure
// with another workstation, the body runs once more from its first statement (numbers it drew,
// such as a document number, are drawn again); a second conflict is reported in Chinese as a
// TransactionConflict. Only a transaction that begins with the body is run again: when one was
// already open, its earlier statements cannot be replayed, and the body runs once.
void RunTransaction(Connection& connection, const std::function<void()>& body);

// How many transactions of this process the server broke off and RunTransaction ran again.
int TransactionRetries();

} // namespace db
