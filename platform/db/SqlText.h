#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace db {

// Walks a statement's text, calling back for every identifier outside string literals,
// quoted names and comments. The callback returns the replacement for the identifier and may
// consume text after it by advancing *end.
using IdentifierRewriter = std::function<QString(const QString& text, int start, int* end)>;
QString rewriteIdentifiers(const QString& sql, const IdentifierRewriter& rewrite);

// True when the statement changes data or schema (it is not a select).
bool isChangeStatement(const QString& sql);

} // namespace db
