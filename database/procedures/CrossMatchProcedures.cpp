// Procedures and functions of the hospital database on the road of a cross-matched request:
// the charge of an issue, and the refusal that the issue trigger raises with its reason.
#include "database/procedures/ProcedureLibrary.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedures.h"

namespace {

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// SF_XK_RAISE(message): fails the statement that evaluates it with that message; the
// triggers use it to refuse a change with a reason that names the row.
const db::SqlFunctionDefinition raiseFunction(QStringLiteral("SF_XK_RAISE"), 1,
                                             [](db::Connection&, const QVariantList& a) -> QVariant {
                                                 throw db::DbError(text(a.value(0)));
                                             });

// SP_XK_YWZX00(PSQDH00, PYGXKH0, PBMBH00): charges the blood issued on a request: one
// executed and charged medical-technology item per issued bag, under one document, priced
// as the bag was stocked in. A bag charged before is not charged again. The caller commits.
void chargeIssue(db::Connection& c, db::ProcCall& call) {
    const QString request = text(call.value(QStringLiteral("PSQDH00")));
    const QString badge = text(call.value(QStringLiteral("PYGXKH0")));
    const QVariant dept = call.value(QStringLiteral("PBMBH00"));
    const QList<QVariantMap> req = c.rows(
        QStringLiteral("SELECT BRID00, ZYID00, MZZYBZ, SQZT00 FROM XK_SXSQ00 WHERE SQDH00 = :SQDH00"), {{QStringLiteral("SQDH00"), request}});
    if (req.isEmpty())
        throw db::DbError(QStringLiteral("ORA-20030: 申请单%1不存在").arg(request));
    if (req[0].value(QStringLiteral("SQZT00")).toString() != QLatin1String("3"))
        throw db::DbError(QStringLiteral("ORA-20031: 申请单%1尚未发血，不能计费").arg(request));
    const QVariant executor =
        c.scalar(QStringLiteral("SELECT YGBH00 FROM BM_YGBM00 WHERE UPPER(XKH000) = UPPER(:XKH000)"), {{QStringLiteral("XKH000"), badge}});
    if (!executor.isValid() || executor.isNull())
        throw db::DbError(QStringLiteral("ORA-20032: 执行人胸卡号%1无效").arg(badge));

    const QList<QVariantMap> bags = c.rows(
        QStringLiteral("SELECT k.XDBH00, k.XYPZMC, k.CKSL00, k.CKDW00, k.DJ0000, k.JE0000 FROM XK_XYCK00 k "
                       "WHERE k.SQDH00 = :SQDH00 AND k.CKLXMC = '输血出库' AND k.CKZT00 = '1' "
                       "AND NOT EXISTS (SELECT 1 FROM YJ_YW0000 y WHERE y.BZ0000 = '发血:' || k.SQDH00 || ':' || k.XDBH00) "
                       "ORDER BY k.XDBH00"),
        {{QStringLiteral("SQDH00"), request}});
    if (bags.isEmpty())
        return;
    const QVariant document = c.scalar(QStringLiteral("SELECT SQ_YJ_YW0000_YJDJH0.NextVal FROM DUAL"));
    const QString date = c.scalar(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'YYYYMMDD') FROM DUAL")).toString();
    const QString time = c.scalar(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'HH24:MI:SS') FROM DUAL")).toString();
    const QString kind = req[0].value(QStringLiteral("MZZYBZ")).toString() == QStringLiteral("门诊") ? QStringLiteral("0") : QStringLiteral("1");
    for (const QVariantMap& bag : bags) {
        const QString product = bag.value(QStringLiteral("XYPZMC")).toString();
        const QVariant item = c.scalar(
            c.limitRows(QStringLiteral("SELECT ZLXMID FROM BM_ZLZD00 WHERE XMFL00 = 'SX' AND FLAG00 = '1' "
                                       "AND (ZLXMJC = :P OR ZLXMMC = :P) ORDER BY ZLXMID"),
                        1),
            {{QStringLiteral("P"), product}});
        if (!item.isValid() || item.isNull())
            throw db::DbError(QStringLiteral("ORA-20033: 血液品种%1没有对应的收费项目").arg(product));
        c.exec(QStringLiteral("INSERT INTO YJ_YW0000 (YJDJH0, ZLXMID, BRID00, ZYGHID, MZZYBZ, SL0000, DW0000, DJ0000, JE0000, "
                              "XMZT00, SFBZ00, KDKSBH, YJKSBH, KDRQ00, KDSJ00, LRY000, CZY000, BZ0000, ZXRQ00, ZXSJ00, ZXR000, "
                              "ZXKS00, ZXSL00) VALUES (:YJDJH0, :ZLXMID, :BRID00, :ZYGHID, :MZZYBZ, :SL, :DW, :DJ, :JE, '3', '1', "
                              ":KS, :KS, :RQ, :SJ, :YG, :YG, :BZ, :RQ, :SJ, :YG, :KS, :SL)"),
               {{QStringLiteral("YJDJH0"), document},
                {QStringLiteral("ZLXMID"), item},
                {QStringLiteral("BRID00"), req[0].value(QStringLiteral("BRID00"))},
                {QStringLiteral("ZYGHID"), req[0].value(QStringLiteral("ZYID00"))},
                {QStringLiteral("MZZYBZ"), kind},
                {QStringLiteral("SL"), bag.value(QStringLiteral("CKSL00"))},
                {QStringLiteral("DW"), bag.value(QStringLiteral("CKDW00"))},
                {QStringLiteral("DJ"), bag.value(QStringLiteral("DJ0000"))},
                {QStringLiteral("JE"), bag.value(QStringLiteral("JE0000"))},
                {QStringLiteral("KS"), dept},
                {QStringLiteral("RQ"), date},
                {QStringLiteral("SJ"), time},
                {QStringLiteral("YG"), executor},
                {QStringLiteral("BZ"), QStringLiteral("发血:") + request + QLatin1Char(':') + bag.value(QStringLiteral("XDBH00")).toString()}});
    }
}

const db::ProcedureDefinition chargeProc(QStringLiteral("SP_XK_YWZX00"), chargeIssue);

} // namespace

void RegisterCrossMatchProcedures() {
    db::SqlFunctionRegistry::add(raiseFunction);
    db::ProcedureRegistry::add(chargeProc);
}
