/*
 * Turns a row of the result query into a t_JYJGRecord of plain strings and decides whether a typed
 * result counts as a number. Both functions depend only on their argument.
 */
#include "lab/LabTypes.h"

#include <QRegularExpression>

namespace lab {

t_JYJGRecord t_JYJGRecord::fromRow(const QVariantMap& row) {
    // A column that is missing or NULL becomes an empty string, so a misspelt column name shows up
    // only as an empty field. Spare1 and Spare2 are not filled.
    auto v = [&row](const char* name) { return row.value(QString::fromLatin1(name)).toString(); };
    t_JYJGRecord r;
    r.JGID00 = v("JGID00");
    r.JYYWID = v("JYYWID");
    r.YBH000 = v("YBH000");
    r.PYRQ00 = v("PYRQ00");
    r.ZLXMID = v("ZLXMID");
    r.DYSX00 = v("DYSX00");
    r.BGXMID = v("BGXMID");
    r.BGXMMC = v("BGXMMC");
    r.YSJYJG = v("YSJYJG");
    r.JYJG00 = v("JYJG00");
    r.JGDW00 = v("JGDW00");
    r.JGZCBZ = v("JGZCBZ");
    r.YQDH00 = v("YQDH00");
    r.CKSX00 = v("CKSX00");
    r.CKXX00 = v("CKXX00");
    r.CKFW00 = v("CKFW00");
    r.JGLX00 = v("JGLX00");
    r.CKZNL0 = v("CKZNL0");
    r.CKZXB0 = v("CKZXB0");
    r.CKZBB0 = v("CKZBB0");
    r.CKZBL0 = v("CKZBL0");
    r.JD0000 = v("JD0000");
    r.XTZY00 = v("XTZY00");
    r.JJZSX0 = v("JJZSX0");
    r.JJZXX0 = v("JJZXX0");
    r.SECTOR = v("SECTOR");
    r.CUPNUM = v("CUPNUM");
    r.YQJCRQ = v("YQJCRQ");
    r.OD0000 = v("OD0000");
    r.BGRQ00 = v("BGRQ00");
    r.BGSJ00 = v("BGSJ00");
    return r;
}

bool IsNumericResult(const QString& text) {
    // Accepts "5.", ".5" and "<-0.5"; rejects "+5", "1e3", "< 5" and empty text. Being static, the
    // pattern is built once and reused.
    static const QRegularExpression number(QStringLiteral("^[<>]?-?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return number.match(text.trimmed()).hasMatch();
}

} // namespace lab
