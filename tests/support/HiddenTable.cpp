/*
 * Renames a table to its name plus _HIDDEN and back, committing each time so that other
 * connections see it.
 */
#include "tests/support/HiddenTable.h"

void HideTable(db::Connection& connection, const QString& table) {
    connection.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_HIDDEN").arg(table));
    connection.commit();
}

void ShowTable(db::Connection& connection, const QString& table) {
    connection.exec(QStringLiteral("ALTER TABLE %1_HIDDEN RENAME TO %1").arg(table));
    connection.commit();
}
