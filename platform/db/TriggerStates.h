#pragma once

#include <QString>
#include <QStringList>

namespace db {

class Connection;

// Names of the triggers matching a LIKE pattern ("TR_XK_%") that exist but are switched off;
// the embedded database has no such state and reports none.
QStringList DisabledTriggers(Connection& connection, const QString& likePattern);

} // namespace db
