#include "bloodbank/writeoff/WriteOff.h"

#include "platform/db/Procedures.h"

namespace writeoff {

namespace {

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// The lookup procedure only reads: a transaction its call opened is closed again, so that it
// never counts as work waiting for a commit.
void runLookup(db::Connection& c, db::ProcCall& call) {
    const bool open = c.inTransaction();
    try {
        call.execute(c);
    } catch (...) {
        if (!open)
            c.rollback();
        throw;
    }
    if (!open)
        c.rollback();
}

const QString kItemColumns = QStringLiteral(
    "brid00, yjdjh0, yjfzh0, zyhghh, brxm00, yexm00, zlxmjc, xb0000, xmzt00, csrq00, lrxm00, kdsj00, zje000, mzzybz, "
    "kdysxm, kdksmc, kdrq00, jzbz00, bwmc00, bz0000, zdmc00, sl0000, zxsl00, cxdjh0, cxsl00, zlxmid, sfdjh0");

} // namespace

bool IsVersion31(const QString& systemVersion) { return systemVersion.contains(QStringLiteral("3.1")); }

Select ItemsSelect(const ItemQuery& q) {
    Select s;
    QString from = q.fromYmd;
    QString to = q.toYmd;
    if (to < from)
        std::swap(from, to);
    const QString view = q.bagView ? QStringLiteral("vw_XK_yw0000_kcx") : QStringLiteral("vw_yj_yw0000_kcx");
    s.sql = QStringLiteral("SELECT %1%2 FROM %3 a WHERE a.%4 BETWEEN :FROM AND :TO")
                .arg(kItemColumns, q.bagView && q.readBag ? QStringLiteral(", xdbh00") : QString(), view,
                     q.byExecutionDate ? QStringLiteral("zxrq00") : QStringLiteral("kdrq00"));
    s.params.insert(QStringLiteral("FROM"), from);
    s.params.insert(QStringLiteral("TO"), to);
    const QString number = q.typedNumber.trimmed();
    if ((!number.isEmpty() && number != QLatin1String("0")) || q.patientId > 0) {
        s.sql += QStringLiteral(" AND a.brid00 = :BRID00");
        s.params.insert(QStringLiteral("BRID00"), static_cast<qint64>(q.patientId));
    }
    if (q.writtenOff) {
        s.sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM yj_yw0000 w WHERE w.yjdjh0 = a.cxdjh0 AND w.zyhghh = a.zyhghh)");
    } else {
        s.sql += QStringLiteral(" AND ((a.YJKSBH = :DEPT AND a.xmzt00 IN ('3', '4')) OR (a.KDKSBH = :DEPT AND a.xmzt00 = '2'))"
                                " AND a.SL0000 > a.CXSL00 AND a.SL0000 > 0");
        s.params.insert(QStringLiteral("DEPT"), q.deptId);
    }
    s.sql += QStringLiteral(" ORDER BY a.yjdjh0");
    return s;
}

double ProposedQuantity(double quantity, double writtenOff, double executed) {
    return std::max(0.0, quantity - writtenOff - executed);
}

PatientInfo LookupPatientByNumber(db::Connection& c, const QString& number, bool inpatient, bool version31) {
    // The two declarations of the procedure, in their orders; the first three in and out.
    const QStringList order31 = {"PBRID00", "PMZZYBZ", "PZYHGHH", "PZYGHID", "PXM0000", "PXB0000", "PCH0000", "PYBLB00",
                                 "PFBBH00", "PFBMC00", "PYBBRLB", "PYBMC00", "PKSMC00", "PCSRQ00", "PMZYE00", "PZYYE00",
                                 "PBRNL00"};
    const QStringList order = {"PBRID00", "PMZZYBZ", "PZYHGHH", "PZYGHID", "PXM0000", "PXB0000", "PCH0000", "PYBLB00",
                               "PFBMC00", "PYBBRLB", "PKSMC00", "PCSRQ00", "PMZYE00", "PZYYE00", "PFBBH00", "PYBMC00",
                               "PBRNL00"};
    db::ProcCall call(QStringLiteral("SP_YJ_GETBRXX"));
    for (const QString& name : version31 ? order31 : order) {
        if (name == QLatin1String("PBRID00"))
            call.out(name, QVariant()); // cleared
        else if (name == QLatin1String("PMZZYBZ"))
            call.out(name, inpatient ? QStringLiteral("1") : QStringLiteral("0"));
        else if (name == QLatin1String("PZYHGHH"))
            call.out(name, number);
        else
            call.out(name);
    }
    runLookup(c, call);
    PatientInfo p;
    p.visitId = call.value(QStringLiteral("PZYGHID")).toDouble();
    p.patientId = call.value(QStringLiteral("PBRID00")).toDouble();
    p.number = text(call.value(QStringLiteral("PZYHGHH")));
    p.name = text(call.value(QStringLiteral("PXM0000")));
    p.sex = text(call.value(QStringLiteral("PXB0000")));
    p.bed = text(call.value(QStringLiteral("PCH0000")));
    p.department = text(call.value(QStringLiteral("PKSMC00")));
    p.account = text(call.value(QStringLiteral("PZYYE00")));
    p.ageOrBirth = text(call.value(version31 ? QStringLiteral("PBRNL00") : QStringLiteral("PCSRQ00")));
    p.feeClass = text(call.value(version31 ? QStringLiteral("PYBMC00") : QStringLiteral("PFBMC00")));
    return p;
}

QString IssueRowsOfDocumentCondition() {
    return QStringLiteral("EXISTS (SELECT 1 FROM XK_JCPXBG j WHERE j.XYYJDH = :YJDJH0 AND j.XDBH00 = XK_XYCK00.XDBH00 "
                          "AND j.SQDH00 = XK_XYCK00.SQDH00)");
}

void FileWriteOff(db::Connection& c, qint64 document, bool version31, double quantity, bool directRefund, qint64 userId,
                  qint64 deptId, const std::optional<OrderRow>& row) {
    if (version31) {
        db::ProcCall call(QStringLiteral("SP_YJ_YWCX00"));
        call.in(QStringLiteral("PYJDJH0"), static_cast<double>(document))
            .in(QStringLiteral("PCZY000"), userId)
            .in(QStringLiteral("PCZYKS0"), deptId)
            .in(QStringLiteral("PSFZJTF"), directRefund ? QStringLiteral("Y") : QStringLiteral("N"))
            .in(QStringLiteral("PCXSL00"), quantity);
        if (row)
            call.in(QStringLiteral("PZLXMID"), row->item).in(QStringLiteral("PSFDJH0"), row->feeDocument);
        call.execute(c);
    } else {
        db::ProcCall call(QStringLiteral("SP_YJ_YWCX"));
        call.in(QStringLiteral("PYJDJH0"), static_cast<double>(document))
            .in(QStringLiteral("PCZY000"), userId)
            .in(QStringLiteral("PCZYKS0"), deptId)
            .in(QStringLiteral("PSFCXSQ"), QVariant());
        call.execute(c);
    }
    c.exec(QStringLiteral("UPDATE XK_XYCK00 SET CKZT00 = '0' WHERE CKZT00 = '1' AND ") + IssueRowsOfDocumentCondition(),
           {{QStringLiteral("YJDJH0"), document}});
}

void WithdrawWriteOff(db::Connection& c, qint64 document, bool version31, qint64 userId, qint64 deptId,
                      const std::optional<OrderRow>& row) {
    db::ProcCall call(version31 ? QStringLiteral("SP_YJ_CXCX00_BFCX00") : QStringLiteral("SP_YJ_CXCX00"));
    call.in(QStringLiteral("PYJDJH0"), QString::number(document))
        .in(QStringLiteral("PCZY000"), userId)
        .in(QStringLiteral("PCZYKS0"), deptId);
    if (version31 && row)
        call.in(QStringLiteral("PZLXMID"), row->item).in(QStringLiteral("PSFDJH0"), row->feeDocument);
    call.execute(c);
    // Another write-off of the document still reverses its bags.
    const db::Params p{{QStringLiteral("YJDJH0"), document}};
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM YJ_YW0000 WHERE CXDJH0 = :YJDJH0"), p).toInt() > 0)
        return;
    c.exec(QStringLiteral("UPDATE XK_XYCK00 SET CKZT00 = '1' WHERE CKZT00 = '0' AND ") + IssueRowsOfDocumentCondition(), p);
}

namespace {

ConfirmPatient runConfirmLookup(db::Connection& c, const QVariant& number, const QVariant& kind, const QVariant& patientId) {
    db::ProcCall call(QStringLiteral("SP_YJ_GETBRXX"));
    call.out(QStringLiteral("PZYHGHH"), number).out(QStringLiteral("PMZZYBZ"), kind).out(QStringLiteral("PBRID00"), patientId);
    for (const char* name : {"PZYGHID", "PXM0000", "PXB0000", "PBRNL00", "PCH0000", "PKSMC00", "PYBMC00", "PFBMC00",
                             "PMZYE00", "PZYYE00"})
        call.out(QLatin1String(name));
    runLookup(c, call);
    ConfirmPatient p;
    p.visitId = call.value(QStringLiteral("PZYGHID")).toDouble();
    p.patientId = call.value(QStringLiteral("PBRID00")).toDouble();
    p.number = text(call.value(QStringLiteral("PZYHGHH")));
    p.name = text(call.value(QStringLiteral("PXM0000")));
    p.sex = text(call.value(QStringLiteral("PXB0000")));
    p.age = text(call.value(QStringLiteral("PBRNL00")));
    p.bed = text(call.value(QStringLiteral("PCH0000")));
    p.department = text(call.value(QStringLiteral("PKSMC00")));
    p.insuranceName = text(call.value(QStringLiteral("PYBMC00")));
    p.feeClassName = text(call.value(QStringLiteral("PFBMC00")));
    p.kind = text(call.value(QStringLiteral("PMZZYBZ")));
    p.outpatientBalance = text(call.value(QStringLiteral("PMZYE00")));
    p.inpatientBalance = text(call.value(QStringLiteral("PZYYE00")));
    return p;
}

} // namespace

ConfirmPatient LookupConfirmPatient(db::Connection& c, const QString& number, bool inpatient) {
    return runConfirmLookup(c, number, inpatient ? QStringLiteral("1") : QStringLiteral("0"), QVariant());
}

ConfirmPatient LookupConfirmPatientById(db::Connection& c, qint64 patientId) {
    return runConfirmLookup(c, QVariant(), QVariant(), patientId);
}

Select CorrectionsSelect(bool inpatient, double patientId, qint64 deptId) {
    Select s;
    if (inpatient)
        s.sql = QStringLiteral(
            "SELECT A.* FROM VW_ZY_YJYW00 A WHERE A.brid00 = :BRID00 AND A.CXDJH0 IN (SELECT Y.YJDJH0 FROM YJ_YW0000 Y "
            "WHERE Y.ZYGHID = A.ZYID00 AND Y.SFDJH0 IN (SELECT F.DJH000 FROM ZY_BRFY00 F WHERE F.ZYID00 = A.ZYID00 "
            "AND F.JZDH00 = 0)) AND A.SFDJH0 = 0 AND A.YJKSBH = :DEPT ORDER BY A.KDRQ00 DESC");
    else
        s.sql = QStringLiteral(
            "SELECT D.* FROM VW_SF_YJYW00 D WHERE D.brid00 = :BRID00 AND D.CXDJH0 IN (SELECT Y.YJDJH0 FROM YJ_YW0000 Y "
            "WHERE Y.SFDJH0 IN (SELECT F.DJH000 FROM SF_BRFY00 F WHERE F.JZDH00 = 0) AND Y.ZYHGHH = D.GHH000) "
            "AND D.SFDJH0 = 0 AND D.YJKSBH = :DEPT");
    s.params.insert(QStringLiteral("BRID00"), static_cast<qint64>(patientId));
    s.params.insert(QStringLiteral("DEPT"), deptId);
    return s;
}

Select ChargeLinesSelect(qint64 document) {
    return {QStringLiteral("SELECT YJDJH0, SFXMMC, XMDJ00, XMSL00, AMOUNT, ZFJE00, JZJE00, GFJE00, CXBZ00 FROM VW_SF_YJYWMX "
                           "WHERE YJDJH0 = :lvYJDJH0"),
            {{QStringLiteral("lvYJDJH0"), document}}};
}

ConfirmResult ConfirmCorrection(db::Connection& c, bool inpatient, qint64 document, qint64 writtenOffDocument,
                                qint64 userId, const QString& userName, qint64 deptId, const QString& auditor,
                                const QString& reason) {
    db::ProcCall call(inpatient ? QStringLiteral("SP_ZY_YJGZ00_YJD000") : QStringLiteral("SP_SF_YJGZ00_YJD000"));
    if (inpatient)
        call.in(QStringLiteral("AD_YJDJH0"), static_cast<double>(document));
    call.in(QStringLiteral("AD_CXDJH0"), static_cast<double>(writtenOffDocument))
        .in(QStringLiteral("AD_CZY000"), userId)
        .in(QStringLiteral("AS_CZYXM0"), userName)
        .in(QStringLiteral("AD_CZYKS0"), deptId)
        .in(QStringLiteral("AS_SHRXM0"), auditor)
        .in(QStringLiteral("AS_SHRYY0"), reason)
        .out(QStringLiteral("AS_YHMSG0"))
        .out(QStringLiteral("AS_SYSMSG"));
    call.execute(c);
    return {text(call.value(QStringLiteral("AS_YHMSG0"))), text(call.value(QStringLiteral("AS_SYSMSG")))};
}

} // namespace writeoff
