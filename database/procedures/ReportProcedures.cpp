// Procedures of the hospital database that the integrated reports call: the blood stock summary
// that returns the report's rows, and the expiry warning's pre-processing, which writes one
// batch of working rows and gives back its batch number.
#include "database/procedures/ProcedureLibrary.h"
#include "platform/db/Procedures.h"
#include "platform/db/ServerClock.h"

#include <QDate>
#include <QDateTime>

namespace {

QDate dateParam(const db::ProcCall& call, const QString& name) {
    const QVariant v = call.value(name);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    throw db::DbError(QStringLiteral("ORA-06550: 参数 %1 应为日期").arg(name));
}

// SP_BB_XYKCHZ(XX0000, TJRQ00, YGBH00): the bags in stock that are still valid on the date, one
// row per product, ABO and Rh(D) group ("%" takes every ABO group).
const db::ProcedureDefinition stockSummary(QStringLiteral("SP_BB_XYKCHZ"), [](db::Connection& c, db::ProcCall& call) {
    const QDate day = dateParam(call, QStringLiteral("TJRQ00"));
    QString group = call.value(QStringLiteral("XX0000")).toString().trimmed();
    if (group.isEmpty())
        group = QStringLiteral("%");
    const db::StoredResult rows = db::RunStoredSelect(
        c,
        QStringLiteral("SELECT XYPZMC, XX0000, RHXX00, COUNT(*) AS DS0000, SUM(RKSL00) AS ZSL000, MAX(RKDW00) AS RKDW00, "
                       "MIN(YXRQ00) AS ZJYXRQ FROM XK_XYRK00 "
                       "WHERE CKZT00 = '0' AND RKZT00 = '1' AND XX0000 LIKE :XX0000 AND YXRQ00 >= :TJRQ00 "
                       "GROUP BY XYPZMC, XX0000, RHXX00 ORDER BY XYPZMC, XX0000, RHXX00"),
        {{QStringLiteral("XX0000"), group}, {QStringLiteral("TJRQ00"), day.toString(QStringLiteral("yyyyMMdd"))}});
    call.setResult(rows);
});

// SP_BB_XQYJ(TS0000, CZY000, BMBH00, PCH000 out): writes the department's bags in stock that
// expire within TS0000 days (or have expired) under a new batch number, and gives that number.
const db::ProcedureDefinition expiryWarning(QStringLiteral("SP_BB_XQYJ"), [](db::Connection& c, db::ProcCall& call) {
    bool ok = false;
    const QVariant daysValue = call.value(QStringLiteral("TS0000"));
    const int days = daysValue.toString().trimmed().toInt(&ok);
    if (!ok || days < 0 || days > 3650)
        throw db::DbError(QStringLiteral("ORA-20101: 预警天数必须是 0 到 3650 之间的整数"));
    const QDate today = db::ServerClock::now().date();
    const QString last = today.addDays(days).toString(QStringLiteral("yyyyMMdd"));
    const qint64 batch = c.scalar(QStringLiteral("SELECT SQ_BB_XQYJ00_PCH000.NextVal FROM DUAL")).toLongLong();
    const QList<QVariantMap> bags =
        c.rows(QStringLiteral("SELECT XDBH00, XYPZMC, XX0000, RHXX00, RKSL00, RKDW00, YXRQ00 FROM XK_XYRK00 "
                              "WHERE CKZT00 = '0' AND RKZT00 = '1' AND XKBMBH = :BMBH00 AND YXRQ00 <= :YXRQ00"),
               {{QStringLiteral("BMBH00"), call.value(QStringLiteral("BMBH00"))}, {QStringLiteral("YXRQ00"), last}});
    for (const QVariantMap& bag : bags) {
        const QDate expiry = QDate::fromString(bag.value(QStringLiteral("YXRQ00")).toString(), QStringLiteral("yyyyMMdd"));
        c.exec(QStringLiteral("INSERT INTO BB_XQYJ00 (PCH000, XDBH00, XYPZMC, XX0000, RHXX00, RKSL00, RKDW00, YXRQ00, "
                              "SYTS00, CZY000) VALUES (:PCH000, :XDBH00, :XYPZMC, :XX0000, :RHXX00, :RKSL00, :RKDW00, "
                              ":YXRQ00, :SYTS00, :CZY000)"),
               {{QStringLiteral("PCH000"), batch},
                {QStringLiteral("XDBH00"), bag.value(QStringLiteral("XDBH00"))},
                {QStringLiteral("XYPZMC"), bag.value(QStringLiteral("XYPZMC"))},
                {QStringLiteral("XX0000"), bag.value(QStringLiteral("XX0000"))},
                {QStringLiteral("RHXX00"), bag.value(QStringLiteral("RHXX00"))},
                {QStringLiteral("RKSL00"), bag.value(QStringLiteral("RKSL00"))},
                {QStringLiteral("RKDW00"), bag.value(QStringLiteral("RKDW00"))},
                {QStringLiteral("YXRQ00"), bag.value(QStringLiteral("YXRQ00"))},
                {QStringLiteral("SYTS00"), expiry.isValid() ? QVariant(today.daysTo(expiry)) : QVariant()},
                {QStringLiteral("CZY000"), call.value(QStringLiteral("CZY000"))}});
    }
    call.setValue(QStringLiteral("PCH000"), batch);
});

} // namespace

void RegisterReportProcedures() {
    db::ProcedureRegistry::add(stockSummary);
    db::ProcedureRegistry::add(expiryWarning);
}
