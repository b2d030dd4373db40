#pragma once

#include <QString>
#include <QStringList>

namespace db {

class Connection;

// Names of the triggers matching a LIKE pattern ("TR_XK_%") that exist but are switched off;
// the embedded database has no such state and reports none.
// The triggers of a LIKE pattern ("TR_XK_%") that the database's own scripts for an engine
// ("sqlite", "pg") leave in place, upper-case, in the order they are created.
QStringList ScriptTriggers(const QString& likePattern, const QString& engineSuffix);
QStringList DisabledTriggers(Connection& connection, const QString& likePattern);

} // namespace db
