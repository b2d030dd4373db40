#pragma once

#include <QDateTime>
#include <QString>

namespace db {

// Oracle's date format models (YYYY, MM, DD, HH24, MI, SS ...) as the statements of this
// program use them with To_Char and To_Date.
QString formatOracleDate(const QDateTime& dt, const QString& format);
// Reads a text by a format model; an invalid QDateTime when the text does not fit.
QDateTime parseOracleDate(const QString& text, const QString& format);
// To_Char of a number with a numeric model ("990.00", "FM9999.99"); an empty model gives the
// shortest text of the number.
QString formatOracleNumber(double value, const QString& format);
// The shortest text of a number, integers without a decimal point.
QString numberText(double value);

} // namespace db
