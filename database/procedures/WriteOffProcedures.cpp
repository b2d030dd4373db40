// Procedures of the hospital database on the road of a write-off: filing a write-off request
// for a charged medical-technology document (whole, or a quantity), withdrawing it, and the
// billing side's confirmation, which books the correction of the patient's charge.
//
// A write-off document is a document of its own in YJ_YW0000: one row per item written off,
// with the negative quantity, CXDJH0 the document it writes off and SFDJH0 0 until the
// correction is booked (then the correction's fee document).
#include "database/procedures/ProcedureLibrary.h"
#include "platform/db/Procedures.h"

#include <QHash>

#include <algorithm>

namespace {

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// A document number given as a number or as its text; 0 when it is none.
qint64 documentNumber(const QVariant& v) {
    bool ok = false;
    const double d = text(v).toDouble(&ok);
    return ok ? static_cast<qint64>(d) : 0;
}

// The order rows of a charged document that may still be written off, with what is left of
// each. A row is known by its item and its fee document: two rows of one item (two bags of one
// product charged at one issue) are written off each on its own.
QList<QVariantMap> chargedItems(db::Connection& c, qint64 doc) {
    return c.rows(QStringLiteral(
                      "SELECT y.ZLXMID, COALESCE(y.SFDJH0, 0) AS SFDJH0, y.BRID00, y.ZYGHID, y.MZZYBZ, y.SL0000, y.DW0000, "
                      "y.DJ0000, y.XMZT00, y.KDYS00, y.YJKSBH, y.ZDMC00, y.BZ0000, "
                      "COALESCE(y.ZYHGHH, (SELECT z.ZYH000 FROM ZY_BRXXB0 z WHERE y.MZZYBZ = '1' AND z.ZYID00 = y.ZYGHID), "
                      "(SELECT g.GHH000 FROM SF_BRXXB0 g WHERE y.MZZYBZ = '0' AND g.GHID00 = y.ZYGHID)) AS ZYHGHH, "
                      "y.SL0000 - COALESCE((SELECT SUM(0 - w.SL0000) FROM YJ_YW0000 w "
                      "WHERE w.CXDJH0 = y.YJDJH0 AND w.ZLXMID = y.ZLXMID AND COALESCE(w.YSFDJH, 0) = COALESCE(y.SFDJH0, 0)), 0) "
                      "AS SYSL00 FROM YJ_YW0000 y WHERE y.YJDJH0 = :YJDJH0 AND y.CXDJH0 IS NULL ORDER BY y.ZLXMID, 2"),
                  {{QStringLiteral("YJDJH0"), doc}});
}

// Books the correction of a write-off document: a negative fee row of the patient's class for
// each of its rows, tied to the fee document of the order row it corrects; the write-off
// document becomes charged with that fee document.
void bookCorrection(db::Connection& c, qint64 writeOff, qint64 operatorId, qint64 deptId, const QString& auditor,
                    const QString& reason) {
    const auto items = c.rows(QStringLiteral(
                                  "SELECT w.ZLXMID, w.BRID00, w.ZYGHID, w.MZZYBZ, w.SL0000, w.DJ0000, d.ZLXMMC, "
                                  "w.YSFDJH AS YDJH00 FROM YJ_YW0000 w JOIN BM_ZLZD00 d ON d.ZLXMID = w.ZLXMID "
                                  "WHERE w.YJDJH0 = :W ORDER BY w.ZLXMID, w.YSFDJH"),
                              {{QStringLiteral("W"), writeOff}});
    const qint64 fee = c.scalar(QStringLiteral("SELECT SQ_BRFY00_DJH000.NextVal FROM DUAL")).toLongLong();
    for (const QVariantMap& r : items) {
        const bool inpatient = r.value("MZZYBZ").toString() == QLatin1String("1");
        const double amount = r.value("SL0000").toDouble() * r.value("DJ0000").toDouble();
        c.exec(QStringLiteral("INSERT INTO %1 (DJH000, %2, BRID00, YJDJH0, ZLXMID, XMMC00, DJ0000, SL0000, JE0000, ZFJE00, "
                              "KSBH00, CZY000, FYRQ00, FYSJ00, JZDH00, CXBZ00, YDJH00, SHRXM0, SHRYY0) VALUES (:DJH000, "
                              ":VISIT, :BRID00, :YJDJH0, :ZLXMID, :XMMC00, :DJ0000, :SL0000, :JE0000, :JE0000, :KSBH00, "
                              ":CZY000, TO_CHAR(SYSDATE, 'YYYYMMDD'), TO_CHAR(SYSDATE, 'HH24:MI:SS'), 0, '1', :YDJH00, "
                              ":SHRXM0, :SHRYY0)")
                   .arg(inpatient ? QStringLiteral("ZY_BRFY00") : QStringLiteral("SF_BRFY00"),
                        inpatient ? QStringLiteral("ZYID00") : QStringLiteral("GHID00")),
               {{QStringLiteral("DJH000"), fee},
                {QStringLiteral("VISIT"), r.value("ZYGHID")},
                {QStringLiteral("BRID00"), r.value("BRID00")},
                {QStringLiteral("YJDJH0"), writeOff},
                {QStringLiteral("ZLXMID"), r.value("ZLXMID")},
                {QStringLiteral("XMMC00"), r.value("ZLXMMC")},
                {QStringLiteral("DJ0000"), r.value("DJ0000")},
                {QStringLiteral("SL0000"), r.value("SL0000")},
                {QStringLiteral("JE0000"), amount},
                {QStringLiteral("KSBH00"), deptId},
                {QStringLiteral("CZY000"), operatorId},
                {QStringLiteral("YDJH00"), r.value("YDJH00")},
                {QStringLiteral("SHRXM0"), db::textOrNull(auditor)},
                {QStringLiteral("SHRYY0"), db::textOrNull(reason)}});
    }
    c.exec(QStringLiteral("UPDATE YJ_YW0000 SET SFDJH0 = :FEE, SFBZ00 = '1', SHRXM0 = :SHRXM0, SHRYY0 = :SHRYY0 "
                          "WHERE YJDJH0 = :W"),
           {{QStringLiteral("FEE"), fee},
            {QStringLiteral("SHRXM0"), db::textOrNull(auditor)},
            {QStringLiteral("SHRYY0"), db::textOrNull(reason)},
            {QStringLiteral("W"), writeOff}});
}

// SP_YJ_YWCX (whole document) and SP_YJ_YWCX00 (a quantity, PCXSL00): files a write-off
// request for the charged document PYJDJH0. Only charged items (priced and charged, executed,
// reported) may be written off, never more than is left of them. PSFZJTF "Y" books the
// correction at once. SP_YJ_YWCX00 may name one order row of the document by its item
// (PZLXMID) and its fee document (PSFDJH0); then the quantity is taken from that row alone,
// else from each item's rows in turn.
void fileWriteOff(db::Connection& c, db::ProcCall& call, bool byQuantity) {
    const qint64 doc = documentNumber(call.value(QStringLiteral("PYJDJH0")));
    auto items = chargedItems(c, doc);
    if (doc == 0 || items.isEmpty())
        throw db::DbError(QStringLiteral("ORA-20101: 医技单据%1不存在").arg(text(call.value(QStringLiteral("PYJDJH0")))));
    const QString rowItem = byQuantity ? text(call.value(QStringLiteral("PZLXMID"))) : QString();
    if (!rowItem.isEmpty()) {
        const qint64 item = documentNumber(rowItem);
        const qint64 fee = documentNumber(call.value(QStringLiteral("PSFDJH0")));
        items.removeIf([&](const QVariantMap& r) {
            return r.value("ZLXMID").toLongLong() != item || r.value("SFDJH0").toLongLong() != fee;
        });
        if (items.isEmpty())
            throw db::DbError(QStringLiteral("ORA-20106: 医技单据%1中没有所选的项目(项目%2，收费单据%3)").arg(doc).arg(item).arg(fee));
    }
    for (const QVariantMap& r : items) {
        const QString state = r.value("XMZT00").toString();
        if (state != QLatin1String("2") && state != QLatin1String("3") && state != QLatin1String("4"))
            throw db::DbError(QStringLiteral("ORA-20102: 医技单据%1的项目未收费或已疑退，不能冲销").arg(doc));
    }
    double quantity = 0;
    if (byQuantity) {
        bool ok = false;
        quantity = text(call.value(QStringLiteral("PCXSL00"))).toDouble(&ok);
        if (!ok || quantity <= 0)
            throw db::DbError(QStringLiteral("ORA-20103: 冲销数量必须大于0"));
        // the quantity of each item, taken from its rows in turn
        QHash<qint64, double> left;
        for (const QVariantMap& r : items)
            left[r.value("ZLXMID").toLongLong()] += r.value("SYSL00").toDouble();
        for (auto it = left.cbegin(); it != left.cend(); ++it)
            if (quantity > it.value() + 1e-9)
                throw db::DbError(QStringLiteral("ORA-20104: 冲销数量%1超过可冲销数量%2").arg(quantity).arg(it.value()));
    } else if (std::all_of(items.begin(), items.end(), [](const QVariantMap& r) { return r.value("SYSL00").toDouble() <= 0; })) {
        throw db::DbError(QStringLiteral("ORA-20105: 医技单据%1已全部冲销").arg(doc));
    }
    const QVariant operatorId = call.value(QStringLiteral("PCZY000"));
    const QVariant deptId = call.value(QStringLiteral("PCZYKS0"));
    const qint64 writeOff = c.scalar(QStringLiteral("SELECT SQ_YJ_YW0000_YJDJH0.NextVal FROM DUAL")).toLongLong();
    QHash<qint64, double> wanted;
    for (const QVariantMap& r : items) {
        const qint64 item = r.value("ZLXMID").toLongLong();
        if (!wanted.contains(item))
            wanted.insert(item, byQuantity ? quantity : -1);
        const double rest = r.value("SYSL00").toDouble();
        const double q = byQuantity ? std::min(wanted[item], rest) : rest;
        if (byQuantity)
            wanted[item] -= std::max(q, 0.0);
        if (q <= 1e-9)
            continue;
        c.exec(QStringLiteral("UPDATE YJ_YW0000 SET ZYHGHH = :ZYHGHH WHERE YJDJH0 = :YJDJH0 AND ZLXMID = :ZLXMID "
                              "AND COALESCE(SFDJH0, 0) = :SFDJH0 AND CXDJH0 IS NULL AND ZYHGHH IS NULL"),
               {{QStringLiteral("ZYHGHH"), r.value("ZYHGHH")},
                {QStringLiteral("YJDJH0"), doc},
                {QStringLiteral("ZLXMID"), r.value("ZLXMID")},
                {QStringLiteral("SFDJH0"), r.value("SFDJH0")}});
        c.exec(QStringLiteral(
                   "INSERT INTO YJ_YW0000 (YJDJH0, ZLXMID, BRID00, ZYGHID, MZZYBZ, ZYHGHH, SL0000, DW0000, DJ0000, JE0000, "
                   "XMZT00, SFBZ00, SFDJH0, CXDJH0, YSFDJH, KDYS00, KDKSBH, YJKSBH, KDRQ00, KDSJ00, LRY000, CZY000, ZXSL00, "
                   "ZDMC00, BZ0000) VALUES (:W, :ZLXMID, :BRID00, :ZYGHID, :MZZYBZ, :ZYHGHH, :SL0000, :DW0000, :DJ0000, "
                   ":JE0000, :XMZT00, '0', 0, :CXDJH0, :YSFDJH, :KDYS00, :KDKSBH, :YJKSBH, TO_CHAR(SYSDATE, 'YYYYMMDD'), "
                   "TO_CHAR(SYSDATE, 'HH24:MI:SS'), :CZY000, :CZY000, 0, :ZDMC00, :BZ0000)"),
               {{QStringLiteral("W"), writeOff},
                {QStringLiteral("ZLXMID"), r.value("ZLXMID")},
                {QStringLiteral("BRID00"), r.value("BRID00")},
                {QStringLiteral("ZYGHID"), r.value("ZYGHID")},
                {QStringLiteral("MZZYBZ"), r.value("MZZYBZ")},
                {QStringLiteral("ZYHGHH"), r.value("ZYHGHH")},
                {QStringLiteral("SL0000"), -q},
                {QStringLiteral("DW0000"), r.value("DW0000")},
                {QStringLiteral("DJ0000"), r.value("DJ0000")},
                {QStringLiteral("JE0000"), -q * r.value("DJ0000").toDouble()},
                {QStringLiteral("XMZT00"), r.value("XMZT00")},
                {QStringLiteral("CXDJH0"), doc},
                {QStringLiteral("YSFDJH"), r.value("SFDJH0").toLongLong() == 0 ? QVariant() : r.value("SFDJH0")},
                {QStringLiteral("KDYS00"), r.value("KDYS00")},
                {QStringLiteral("KDKSBH"), deptId.isNull() ? QVariant() : QVariant(deptId.toLongLong())},
                {QStringLiteral("YJKSBH"), r.value("YJKSBH")},
                {QStringLiteral("CZY000"), operatorId.isNull() ? QVariant() : QVariant(operatorId.toLongLong())},
                {QStringLiteral("ZDMC00"), r.value("ZDMC00")},
                {QStringLiteral("BZ0000"), r.value("BZ0000")}});
    }
    if (byQuantity && text(call.value(QStringLiteral("PSFZJTF"))).toUpper() == QLatin1String("Y"))
        bookCorrection(c, writeOff, operatorId.toLongLong(), deptId.toLongLong(), QString(), QStringLiteral("直接退费"));
}

const db::ProcedureDefinition fileWhole(QStringLiteral("SP_YJ_YWCX"),
                                       [](db::Connection& c, db::ProcCall& call) { fileWriteOff(c, call, false); });
const db::ProcedureDefinition fileQuantity(QStringLiteral("SP_YJ_YWCX00"),
                                          [](db::Connection& c, db::ProcCall& call) { fileWriteOff(c, call, true); });

// SP_YJ_CXCX00 (every request) and SP_YJ_CXCX00_BFCX00 (the newest quantity request):
// withdraws the write-off requests of document PYJDJH0 that are not yet confirmed.
// SP_YJ_CXCX00_BFCX00 may name one order row by its item (PZLXMID) and its fee document
// (PSFDJH0): then the newest request that writes off that row is withdrawn.
void withdrawWriteOff(db::Connection& c, db::ProcCall& call, bool newestOnly) {
    const qint64 doc = documentNumber(call.value(QStringLiteral("PYJDJH0")));
    const db::Params p{{QStringLiteral("YJDJH0"), doc}};
    QString sql = QStringLiteral("SELECT DISTINCT YJDJH0 FROM YJ_YW0000 WHERE CXDJH0 = :YJDJH0 AND COALESCE(SFDJH0, 0) = 0");
    db::Params rowParams = p;
    if (newestOnly && !text(call.value(QStringLiteral("PZLXMID"))).isEmpty()) {
        sql += QStringLiteral(" AND ZLXMID = :ZLXMID AND COALESCE(YSFDJH, 0) = :YSFDJH");
        rowParams.insert(QStringLiteral("ZLXMID"), documentNumber(call.value(QStringLiteral("PZLXMID"))));
        rowParams.insert(QStringLiteral("YSFDJH"), documentNumber(call.value(QStringLiteral("PSFDJH0"))));
    }
    const auto pending = c.rows(sql + QStringLiteral(" ORDER BY YJDJH0 DESC"), rowParams);
    if (pending.isEmpty()) {
        const bool confirmed =
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM YJ_YW0000 WHERE CXDJH0 = :YJDJH0"), p).toInt() > 0;
        throw db::DbError(confirmed ? QStringLiteral("ORA-20111: 医技单据%1的冲销申请已确认，不能撤消").arg(doc)
                                    : QStringLiteral("ORA-20112: 医技单据%1没有冲销申请").arg(doc));
    }
    for (const QVariantMap& r : pending) {
        c.exec(QStringLiteral("DELETE FROM YJ_YW0000 WHERE YJDJH0 = :W AND CXDJH0 = :YJDJH0 AND COALESCE(SFDJH0, 0) = 0"),
               {{QStringLiteral("W"), r.value("YJDJH0")}, {QStringLiteral("YJDJH0"), doc}});
        if (newestOnly)
            break;
    }
}

const db::ProcedureDefinition withdrawAll(QStringLiteral("SP_YJ_CXCX00"),
                                         [](db::Connection& c, db::ProcCall& call) { withdrawWriteOff(c, call, false); });
const db::ProcedureDefinition withdrawQuantity(QStringLiteral("SP_YJ_CXCX00_BFCX00"),
                                              [](db::Connection& c, db::ProcCall& call) { withdrawWriteOff(c, call, true); });

// SP_ZY_YJGZ00_YJD000 (inpatient: the write-off document AD_YJDJH0 of AD_CXDJH0) and
// SP_SF_YJGZ00_YJD000 (outpatient: every unconfirmed write-off document of AD_CXDJH0): books
// the corrections and commits. A refusal writes nothing and comes back in AS_YHMSG0.
void confirmWriteOff(db::Connection& c, db::ProcCall& call, bool inpatient) {
    const auto refuse = [&](const QString& message) {
        call.setValue(QStringLiteral("AS_YHMSG0"), message);
        call.setValue(QStringLiteral("AS_SYSMSG"), QStringLiteral("%1: 冲销单据%2, 被冲单据%3")
                                                       .arg(call.name(), text(call.value(QStringLiteral("AD_YJDJH0"))),
                                                            text(call.value(QStringLiteral("AD_CXDJH0")))));
    };
    call.setValue(QStringLiteral("AS_YHMSG0"), QString());
    call.setValue(QStringLiteral("AS_SYSMSG"), QString());
    const qint64 original = documentNumber(call.value(QStringLiteral("AD_CXDJH0")));
    const QString auditor = text(call.value(QStringLiteral("AS_SHRXM0")));
    const QString reason = text(call.value(QStringLiteral("AS_SHRYY0")));
    if (auditor.isEmpty())
        return refuse(QStringLiteral("审核人不能为空"));
    QString sql = QStringLiteral("SELECT DISTINCT YJDJH0 FROM YJ_YW0000 WHERE CXDJH0 = :CXDJH0 AND MZZYBZ = :MZZYBZ");
    db::Params p{{QStringLiteral("CXDJH0"), original}, {QStringLiteral("MZZYBZ"), inpatient ? "1" : "0"}};
    if (inpatient) {
        sql += QStringLiteral(" AND YJDJH0 = :YJDJH0");
        p.insert(QStringLiteral("YJDJH0"), documentNumber(call.value(QStringLiteral("AD_YJDJH0"))));
    }
    const auto all = c.rows(sql, p);
    if (all.isEmpty())
        return refuse(QStringLiteral("冲销单据不存在"));
    const auto pending = c.rows(sql + QStringLiteral(" AND COALESCE(SFDJH0, 0) = 0 ORDER BY YJDJH0"), p);
    if (pending.isEmpty())
        return refuse(QStringLiteral("该冲销单据已确认，不能重复确认"));
    const QString fees = inpatient ? QStringLiteral("ZY_BRFY00") : QStringLiteral("SF_BRFY00");
    const auto charges = c.rows(QStringLiteral("SELECT f.JZDH00 FROM %1 f JOIN YJ_YW0000 y ON f.DJH000 = y.SFDJH0 "
                                               "WHERE y.YJDJH0 = :CXDJH0 AND y.CXDJH0 IS NULL")
                                    .arg(fees),
                                {{QStringLiteral("CXDJH0"), original}});
    if (charges.isEmpty())
        return refuse(QStringLiteral("被冲销的项目没有收费记录，不能冲销"));
    for (const QVariantMap& f : charges)
        if (f.value("JZDH00").toLongLong() != 0)
            return refuse(QStringLiteral("被冲销的费用已结算，不能冲销"));
    for (const QVariantMap& w : pending)
        bookCorrection(c, w.value("YJDJH0").toLongLong(), call.value(QStringLiteral("AD_CZY000")).toLongLong(),
                       call.value(QStringLiteral("AD_CZYKS0")).toLongLong(), auditor, reason);
    c.commit();
}

const db::ProcedureDefinition confirmInpatient(QStringLiteral("SP_ZY_YJGZ00_YJD000"),
                                              [](db::Connection& c, db::ProcCall& call) { confirmWriteOff(c, call, true); });
const db::ProcedureDefinition confirmOutpatient(QStringLiteral("SP_SF_YJGZ00_YJD000"),
                                               [](db::Connection& c, db::ProcCall& call) { confirmWriteOff(c, call, false); });

} // namespace

void RegisterWriteOffProcedures() {
    db::ProcedureRegistry::add(fileWhole);
    db::ProcedureRegistry::add(fileQuantity);
    db::ProcedureRegistry::add(withdrawAll);
    db::ProcedureRegistry::add(withdrawQuantity);
    db::ProcedureRegistry::add(confirmInpatient);
    db::ProcedureRegistry::add(confirmOutpatient);
}
