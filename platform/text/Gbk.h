#pragma once

#include <QByteArray>
#include <QString>

namespace text {

// Text is Unicode inside the program; widths and cuts count as the GBK code page does: one
// byte for ASCII, two for every other character.
int gbkByteLength(const QString& s);
int gbkCharWidth(QChar c);

// Text for and from peers that speak GBK (files, fixed-width records). Characters GBK lacks
// become '?'.
QByteArray toGbk(const QString& s);
QString fromGbk(const QByteArray& bytes);

// A file's text: UTF-16 after its byte-order mark; UTF-8 when the bytes are valid UTF-8 (a BOM
// is dropped); GBK otherwise.
QString decodeUtf8OrGbk(const QByteArray& bytes);

} // namespace text
