#pragma once

#include <QString>

namespace text {

// The first letters of a text as the lookup edits search them: every Chinese character gives
// the first letter of its pinyin (from the GB2312 order of the common characters) or of its
// wubi code (from a table of our own); ASCII letters and digits are kept, upper-cased; other
// characters, and Chinese characters the table does not know, give nothing.
QString pinyinInitials(const QString& s);
QString wubiInitials(const QString& s);

// The first pinyin letter of one character; a null QChar when it has none.
QChar pinyinInitial(QChar c);
QChar wubiInitial(QChar c);

} // namespace text
