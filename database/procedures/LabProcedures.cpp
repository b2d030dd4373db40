// Procedure and function bodies of the laboratory tables for the embedded database.
#include "database/procedures/ProcedureLibrary.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedures.h"
#include "platform/db/ServerClock.h"

#include <QDate>

namespace {

// A birth date "YYYYMMDD" as an age with its unit: whole years ("35岁"), or months under a
// year ("3月"), or days under a month ("12天"), counted to the server's date.
QVariant birthDateToAge(db::Connection&, const QVariantList& a) {
    const QString text = a.value(0).toString().trimmed();
    const QDate birth = QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd"));
    if (!birth.isValid())
        return {};
    const QDate today = db::ServerClock::now().date();
    if (birth > today)
        return QStringLiteral("0天");
    int years = today.year() - birth.year();
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day()))
        --years;
    if (years >= 1)
        return QStringLiteral("%1岁").arg(years);
    int months = (today.year() - birth.year()) * 12 + today.month() - birth.month();
    if (today.day() < birth.day())
        --months;
    if (months >= 1)
        return QStringLiteral("%1月").arg(months);
    return QStringLiteral("%1天").arg(birth.daysTo(today));
}

const db::SqlFunctionDefinition ageFunction(QStringLiteral("SF_JY_CSRQTONL"), 1, birthDateToAge);


// Adds to a sample the calculated items whose first factor it has, one row per item, bound to
// the factor's request; items the sample already has (working or approved) are left alone.
void insertCalculatedItems(db::Connection& c, db::ProcCall& call) {
    const db::Params p{{QStringLiteral("PYRQ"), call.value(QStringLiteral("P_PYRQ00")).toString()},
                       {QStringLiteral("YBH"), call.value(QStringLiteral("P_YBH000")).toString()}};
    c.exec(QStringLiteral(
               "INSERT INTO JY_JYJG00_TEMP (JYYWID, YBH000, PYRQ00, TXM000, ZLXMID, BGXMID, JGDW00, YQDH00, "
               "FSBZ00, SFDY00, SECTOR, CUPNUM) "
               "SELECT MIN(f.JYYWID), MIN(f.YBH000), MIN(f.PYRQ00), MIN(f.TXM000), MIN(f.ZLXMID), g.BGXMID, MIN(x.DW0000), "
               "MIN(f.YQDH00), 'Y', MIN(f.SFDY00), MIN(f.SECTOR), MIN(f.CUPNUM) "
               "FROM JY_GSJSZD g "
               "JOIN JY_BGXMZD x ON x.BGXMID = g.BGXMID "
               "JOIN JY_JYJG00_TEMP f ON f.PYRQ00 = :PYRQ AND f.YBH000 = :YBH AND f.BGXMID = g.XMID01 "
               "WHERE x.JGLX00 = 'C' "
               "AND NOT EXISTS (SELECT 1 FROM JY_JYJG00_TEMP t WHERE t.PYRQ00 = :PYRQ AND t.YBH000 = :YBH "
               "AND t.BGXMID = g.BGXMID) "
               "AND NOT EXISTS (SELECT 1 FROM JY_JYJG00 j WHERE j.PYRQ00 = :PYRQ AND j.YBH000 = :YBH "
               "AND j.BGXMID = g.BGXMID) "
               "GROUP BY g.BGXMID"),
           p);
}

const db::ProcedureDefinition calcItems(QStringLiteral("SP_JY_INSERT_CALITEM"), insertCalculatedItems);

} // namespace

void RegisterLabProcedures() {
    db::SqlFunctionRegistry::add(ageFunction);
    db::ProcedureRegistry::add(calcItems);
}
