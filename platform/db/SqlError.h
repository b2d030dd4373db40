#pragma once

#include <QString>

class QSqlError;

namespace db {

// The text of a failed statement to show a user: the database's own message, without the
// driver's English prefix ("Unable to fetch row"); the driver's text only when the database
// said nothing.
QString SqlErrorText(const QSqlError& error);

} // namespace db
