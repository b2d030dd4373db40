#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <utility>

class ForcedFailure;

// A change that the database refuses with a message, as one of the hospital database's rules
// would: a trigger of the test's own, on the embedded database or on the server, that fails
// each row change of an event on a table ("INSERT", "UPDATE", "UPDATE OF JYJG00", "DELETE"),
// or only the rows a condition on NEW/OLD picks ("OLD.YBH000 = 'LX0005'"). The user reads the
// same message on both engines.
//
// It is committed at once: a failed change rolls back the program's work, never the refusal.
ForcedFailure ForceFailure(db::Connection& connection, const QString& table, const QString& event,
                           const QString& message, const QString& condition = {});

class ForcedFailure {
public:
    // Lets the change through again (drops the trigger and commits).
    void lift();

private:
    friend ForcedFailure ForceFailure(db::Connection&, const QString&, const QString&, const QString&, const QString&);
    ForcedFailure(db::Connection& connection, QString table, QString trigger)
        : m_connection(&connection), m_table(std::move(table)), m_trigger(std::move(trigger)) {}

    db::Connection* m_connection;
    QString m_table;
    QString m_trigger;
};
