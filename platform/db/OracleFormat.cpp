/*
 * Writes dates and numbers as text by Oracle format models and reads dates back, without asking a
 * database. Both date functions walk the model from left to right and find its elements through
 * the same table, so a new element needs a branch in each of them. Nothing here throws: a date
 * text that does not fit gives an invalid QDateTime, a number too large for its model a row of
 * "#".
 */
#include "platform/db/OracleFormat.h"

#include <QLocale>
#include <cmath>

namespace db {

namespace {

struct Token {
    // The length of the name, not the width, advances the position in the model: HH24 is four
    // characters but two digits.
    const char* name;
    int width; // digits read by the parser; 0 for literals
};

// Longest names first, so that "HH24" wins over "HH" and "YYYY" over "YY".
const Token kTokens[] = {{"YYYY", 4}, {"HH24", 2}, {"HH12", 2}, {"YYY", 3}, {"YY", 2}, {"MM", 2},
                         {"DD", 2},   {"HH", 2},   {"MI", 2},   {"SS", 2},   {"D", 1}};

const Token* tokenAt(const QString& fmt, int pos) {
    // The first match wins, so the order of the table matters. Near the end mid() returns a
    // shorter text that simply fails to match, so no bounds check is needed.
    for (const auto& t : kTokens) {
        const int n = int(strlen(t.name));
        if (fmt.mid(pos, n).compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

} // namespace

QString formatOracleDate(const QDateTime& dt, const QString& format) {
    QString out;
    const QDate d = dt.date();
    const QTime t = dt.time();
    for (int i = 0; i < format.size();) {
        if (format[i] == QLatin1Char('"')) {
            // Quoted text is copied before any lookup, so a D inside it is not taken for the
            // weekday. Without a closing quote the rest of the model is literal.
            const int end = format.indexOf(QLatin1Char('"'), i + 1);
            const int stop = end < 0 ? int(format.size()) : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // FM prints nothing. Were it not skipped here, "FMMM" would come out as F, the month and
        // M.
        if (format.mid(i, 2).compare(QLatin1String("FM"), Qt::CaseInsensitive) == 0) {
            i += 2;
            continue;
        }
        const Token* tok = tokenAt(format, i);
        if (!tok) {
            out += format[i++];
            continue;
        }
        const QString name = QLatin1String(tok->name);
        // HH and HH12 wrap the hour to 1 to 12: 0 gives 12, 13 gives 01. D shifts Qt's Monday = 1
        // to Oracle's Sunday = 1, so Saturday is 6 % 7 + 1 = 7.
        if (name == QLatin1String("YYYY"))
            out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
        else if (name == QLatin1String("YYY"))
            out += QStringLiteral("%1").arg(d.year() % 1000, 3, 10, QLatin1Char('0'));
        else if (name == QLatin1String("YY"))
            out += two(d.year() % 100);
        else if (name == QLatin1String("MM"))
            out += two(d.month());
        else if (name == QLatin1String("DD"))
            out += two(d.day());
        else if (name == QLatin1String("HH24"))
            out += two(t.hour());
        else if (name == QLatin1String("HH12") || name == QLatin1String("HH"))
            out += two(t.hour() % 12 == 0 ? 12 : t.hour() % 12);
        else if (name == QLatin1String("MI"))
            out += two(t.minute());
        else if (name == QLatin1String("SS"))
            out += two(t.second());
        else if (name == QLatin1String("D"))
            out += QString::number(d.dayOfWeek() % 7 + 1); // Sunday is 1
        i += int(name.size());
    }
    return out;
}

QDateTime parseOracleDate(const QString& text, const QString& format) {
    // Fields the model does not name keep these values: "2024-03" read by "YYYY-MM" is March 1 at
    // midnight.
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int pos = 0;
    // Takes at most width digits but is content with fewer, so "2024-3-5" fits "YYYY-MM-DD"; it
    // fails only when there is no digit at all.
    auto readNumber = [&](int width, int* value) {
        int n = 0;
        int v = 0;
        while (n < width && pos < text.size() && text[pos].isDigit()) {
            v = v * 10 + text[pos].digitValue();
            ++pos;
            ++n;
        }
        if (n == 0)
            return false;
        *value = v;
        return true;
    };
    for (int i = 0; i < format.size();) {
        if (format.mid(i, 2).compare(QLatin1String("FM"), Qt::CaseInsensitive) == 0) {
            i += 2;
            continue;
        }
        const Token* tok = tokenAt(format, i);
        if (!tok) {
            // a separator in the model matches any one non-digit in the text
            if (pos < text.size() && !text[pos].isDigit())
                ++pos;
            // The model moves on even if the text had no separator, so "20240305" also fits
            // "YYYY-MM-DD".
            ++i;
            continue;
        }
        const QString name = QLatin1String(tok->name);
        int* target = nullptr;
        if (name.startsWith(QLatin1Char('Y')))
            target = &year;
        else if (name == QLatin1String("MM"))
            target = &month;
        else if (name == QLatin1String("DD"))
            target = &day;
        else if (name.startsWith(QLatin1String("HH")))
            target = &hour;
        else if (name == QLatin1String("MI"))
            target = &minute;
        else if (name == QLatin1String("SS"))
            target = &second;
        // D has no target: its digit is read to keep the position right, then dropped.
        int dummy = 0;
        if (!readNumber(tok->width, target ? target : &dummy))
            return {};
        if (name == QLatin1String("YY"))
            year += 2000;
        i += int(name.size());
    }
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
    // Apart from trailing blanks the whole text must be used up: "2024-03-05 10:00" does not fit
    // "YYYY-MM-DD".
    if (pos != text.size())
        return {};
    const QDate d(year, month, day);
    const QTime t(hour, minute, second);
    // Ranges are checked only here, so month 13, February 30 or hour 24 fail at this point.
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t);
}

QString numberText(double value) {
    // Whole numbers below 1e15 go through qint64, which never prints an exponent; for the others
    // 15 digits hide binary noise, so 0.1 + 0.2 gives 0.3.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString formatOracleNumber(double value, const QString& format) {
    if (format.trimmed().isEmpty())
        return numberText(value);
    // FM comes off first because the digit positions below are counted from the length of what
    // remains.
    QString f = format.trimmed();
    const bool fm = f.startsWith(QLatin1String("FM"), Qt::CaseInsensitive);
    if (fm)
        f = f.mid(2);
    const int dot = int(f.indexOf(QLatin1Char('.')));
    const int decimals = dot < 0 ? 0 : int(f.size()) - dot - 1;
    const int intDigits = dot < 0 ? int(f.size()) : dot;
    // "0" positions before the point are always printed; "9" only when needed
    const int firstZero = int(f.indexOf(QLatin1Char('0')));
    // For "990.00" this is 3 - 2 = 1 digit; for "999.00" it is 0, as the first zero stands after
    // the point.
    const int minInt = (firstZero >= 0 && (dot < 0 || firstZero < dot)) ? intDigits - firstZero : 0;
    // Rounds without the sign, which is put back after the zero padding, so -5 in "000" becomes
    // "-005".
    QString s = QString::number(std::fabs(value), 'f', decimals);
    QString intPart = dot < 0 ? s : s.section(QLatin1Char('.'), 0, 0);
    QString fracPart = dot < 0 ? QString() : s.section(QLatin1Char('.'), 1, 1);
    // A lone zero before the point is dropped unless the model asks for it: 0.5 gives ".50" in
    // "999.99" but "0.50" in "990.99".
    if (intPart == QLatin1String("0") && minInt == 0 && decimals > 0)
        intPart.clear();
    while (intPart.size() < minInt)
        intPart.prepend(QLatin1Char('0'));
    // The check follows the rounding, so 999.996 in "990.00" has become 1000.00 and overflows.
    if (intPart.size() > intDigits)
        return QString(intDigits + decimals + 2, QLatin1Char('#'));
    QString out = (value < 0 ? QStringLiteral("-") : QString()) + intPart;
    if (decimals > 0)
        out += QLatin1Char('.') + fracPart;
    // The extra place is for the sign: 5.5 in "990.00" is padded to 3 + 3 + 1 = 7 characters.
    if (!fm)
        out = out.rightJustified(intDigits + (decimals > 0 ? decimals + 1 : 0) + 1, QLatin1Char(' '));
    return out;
}

} // namespace db
