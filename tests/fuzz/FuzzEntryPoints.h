#pragma once

#include <QByteArray>

// The file readers, each given the bytes of a file of its kind as the program reads one. None
// may crash, hang or take memory without bound whatever the bytes; a bad file is answered with
// a message. The libFuzzer targets and the test of the kept inputs call these.
namespace fuzz {

// "Login.INI" and "site.ini": decoded and read by the profile rules.
void ReadIni(const QByteArray& bytes);
// A report definition: read, then laid out (when a GUI application runs, for the fonts).
void ReadReportDefinition(const QByteArray& bytes);
// An .xlsx workbook: read from a file, then saved again and laid out for printing.
void ReadSheet(const QByteArray& bytes);

} // namespace fuzz
