#pragma once

#include "platform/db/Connection.h"

#include <QString>

// Makes every read of a table fail, as a read fails when the database cannot answer it: the
// table goes under another name (committed at once) until ShowTable brings it back.
void HideTable(db::Connection& connection, const QString& table);
void ShowTable(db::Connection& connection, const QString& table);
