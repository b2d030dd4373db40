/*
 * Plants a trigger that makes a chosen row change fail with a given message, and takes it away
 * again. SQLite raises the message within the trigger itself, while PostgreSQL needs a trigger
 * function beside it. Both carry the same generated name, so the returned object can drop them
 * knowing only that name and the table.
 */
#include "tests/support/ForcedFailure.h"

namespace {

// Doubles each quote, so that it's becomes 'it''s' and the message cannot end the SQL string
// early.
QString literal(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

ForcedFailure ForceFailure(db::Connection& connection, const QString& table, const QString& event,
                           const QString& message, const QString& condition) {
    // Counts through the whole process, so several refusals can stand at the same time.
    static int made = 0;
    const QString trigger = QStringLiteral("TR_TEST_REFUSE_%1").arg(++made);
    if (connection.isEmbedded()) {
        connection.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 %4BEGIN SELECT RAISE(ABORT, %5); END")
                            .arg(trigger, event, table,
                                 condition.isEmpty() ? QString() : QStringLiteral("WHEN %1 ").arg(condition),
                                 literal(message)));
    } else {
        // The server's refusal as its own triggers raise it.
        connection.exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $xk$ "
                                       "BEGIN PERFORM SF_XK_RAISE(%2); RETURN NULL; END $xk$")
                            .arg(trigger, literal(message)));
        connection.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW %4EXECUTE FUNCTION %1()")
                            .arg(trigger, event, table,
                                 condition.isEmpty() ? QString() : QStringLiteral("WHEN (%1) ").arg(condition)));
    }
    connection.commit();
    return ForcedFailure(connection, table, trigger);
}

void ForcedFailure::lift() {
    if (m_connection->isEmbedded()) {
        m_connection->exec(QStringLiteral("DROP TRIGGER %1").arg(m_trigger));
    } else {
        // The trigger depends on the function, so PostgreSQL would refuse to drop the function
        // first.
        m_connection->exec(QStringLiteral("DROP TRIGGER %1 ON %2").arg(m_trigger, m_table));
        m_connection->exec(QStringLiteral("DROP FUNCTION %1()").arg(m_trigger));
    }
    m_connection->commit();
}
