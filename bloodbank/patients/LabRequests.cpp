/*
 * Builds the statements and procedure calls behind a patient's lab orders and runs the execution
 * of an order as one unit. A listed row supplies the document number, state and barcode that later
 * steps take as arguments; nothing is kept between calls. The list and order functions only
 * prepare SQL or a call for the caller to run, while ExecuteLabOrder runs its own work and ends
 * the transaction in the barcode flow. LabOrderOpen gates execution, and the helper text() makes
 * database NULL and blank padding compare as plain trimmed text.
 */
#include "bloodbank/patients/LabRequests.h"

#include <algorithm>

namespace {

// Year-first digits of fixed width make text comparison in SQL follow date order: "20240131" sorts
// before "20240201".
QString day(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// The specimen's sample rows that a collection or a sign-in may still change: requested,
// collected or signed in; an arranged, approved or returned sample keeps what it has.
const char* const kOpenSample = "JGZT00 IN ('0', '1', '2')";

} // namespace

// " 12 " gives 12, while "0" or blanks give loginDeptId. Text that is not a number converts to 0
// and does not fall back to the login's department.
qint64 DepartmentOfParam(const QString& param, qint64 loginDeptId) {
    const QString p = param.trimmed();
    return (p.isEmpty() || p == QLatin1String("0")) ? loginDeptId : p.toLongLong();
}

// Each placeholder in the returned text needs its entry in params, so change the two together. The
// record dialog filters by admission and class and ignores inpatientNo and executed; the request
// window does the reverse.
QString LabRequestListSql(LabRequestWindow window, const LabRequestFilter& f, db::Params* params) {
    params->insert(QStringLiteral("YJKSBH"), f.executingDept);
    params->insert(QStringLiteral("KSRQ"), day(f.from));
    params->insert(QStringLiteral("JSRQ"), day(f.to));
    if (window == LabRequestWindow::RecordDialog) {
        params->insert(QStringLiteral("MZZYBZ"), f.patientClass);
        params->insert(QStringLiteral("ZYID00"), f.admissionId);
        // A document can own several JY_YW0000 rows. Taking the barcode from the one with the
        // lowest JYYWID keeps the subquery to a single value and the order to a single line.
        return QStringLiteral(
            "SELECT v.*, (SELECT j.TXM000 FROM JY_YW0000 j WHERE j.YJDJH0 = v.YJDJH0 AND j.JYYWID = "
            "(SELECT MIN(k.JYYWID) FROM JY_YW0000 k WHERE k.YJDJH0 = v.YJDJH0)) AS TXM000 "
            "FROM VW_XK_JYSQDXX_zymz v WHERE v.YJKSBH = :YJKSBH AND v.MZZYBZ = :MZZYBZ AND v.ZYID00 = :ZYID00 "
            "AND v.KDRQ00 >= :KSRQ AND v.KDRQ00 <= :JSRQ ORDER BY v.YJDJH0");
    }
    QString sql = QStringLiteral("SELECT * FROM VW_XK_JYSQDXX_NP WHERE YJKSBH = :YJKSBH AND KDRQ00 >= :KSRQ AND KDRQ00 <= :JSRQ");
    // The value is bound only together with its clause; a blank number leaves both out and lists
    // all patients of the department and dates.
    if (!f.inpatientNo.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ZYH000 = :ZYH000");
        params->insert(QStringLiteral("ZYH000"), f.inpatientNo.trimmed());
    }
    // The flag switches the sort as well as the states: executed orders come latest execution
    // first, the others by document number.
    if (f.executed)
        sql += QStringLiteral(" AND XMZT00 IN ('3') ORDER BY ZXRQ00 DESC, ZXSJ00 DESC");
    else
        sql += QStringLiteral(" AND XMZT00 IN ('1', '2') ORDER BY YJDJH0");
    return sql;
}

// Text that is not a number, including an empty state, counts as open. So "1" and "" are open, "2"
// and "3" are not.
bool LabOrderOpen(const QString& state) {
    bool ok = false;
    const int n = state.trimmed().toInt(&ok);
    return !ok || n < 2;
}

// Only assembles the call; the caller executes it. PYJDJH0 is an output that also carries a
// starting value: 0 for a new order, the existing number for a deletion. PCOMMIT is 'Y' here,
// unlike the barcode flow of ExecuteLabOrder, which passes 'N'.
db::ProcCall LabOrderCall(LabRequestWindow window, const LabOrderArgs& a) {
    // A null that still has the string type, so these parameters are bound as text without a
    // value, not as empty strings.
    const QVariant noText(QMetaType(QMetaType::QString));
    db::ProcCall call(window == LabRequestWindow::RecordDialog ? QStringLiteral("SP_YS_JYSQWH") : QStringLiteral("SP_XK_JYSQWH"));
    call.out(QStringLiteral("PYJDJH0"), a.document)
        .in(QStringLiteral("PDTZYJD"), 0)
        .in(QStringLiteral("PZLXMID"), a.itemId)
        .in(QStringLiteral("PGHID00"), a.admissionId)
        .in(QStringLiteral("PZDID00"), noText)
        .in(QStringLiteral("PZDMC00"), noText)
        .in(QStringLiteral("PZXMID0"), noText)
        .in(QStringLiteral("PMZZYBZ"), a.patientClass)
        .in(QStringLiteral("PTZBZ00"), QStringLiteral("N"))
        .in(QStringLiteral("PJZBZ00"), QStringLiteral("N"))
        .in(QStringLiteral("PKDYS00"), a.userId)
        .in(QStringLiteral("PKDKSBH"), a.orderingDept)
        .in(QStringLiteral("PYJKSBH"), a.executingDept)
        .in(QStringLiteral("PSL0000"), 1)
        .in(QStringLiteral("PBZ0000"), noText)
        .in(QStringLiteral("POPFLAG"), a.opFlag)
        .in(QStringLiteral("PCZY000"), a.userId)
        .in(QStringLiteral("PBBID00"), noText)
        .out(QStringLiteral("PZXJG00"))
        .out(QStringLiteral("PZXBZ00"))
        .in(QStringLiteral("PBH0000"), noText)
        .in(QStringLiteral("PCOMMIT"), QStringLiteral("Y"));
    return call;
}

// Rows whose value does not parse are skipped, so "8", "x" and "12" give 12. Starting from 0 means
// a negative value has no effect.
int RequiredBarcodeLength(db::Connection& c) {
    int length = 0;
    for (const QVariantMap& r : c.rows(QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = 'JY_TXMLENGTH'"))) {
        bool ok = false;
        const int n = text(r.value(QStringLiteral("VALUE0"))).toInt(&ok);
        if (ok)
            length = std::max(length, n);
    }
    return length;
}

// Empty text is refused before the length is compared, so a required length of 0 accepts nothing.
bool BarcodeFits(const QString& text, int requiredLength) {
    const QString t = text.trimmed();
    return !t.isEmpty() && t.size() == requiredLength;
}

QString BarcodeFormatMessage(const QString& text) {
    return QStringLiteral("条码号") + text + QStringLiteral("编码的格式不对!请检查是否输入正确！");
}

QString DefaultBarcode(const QList<QVariantMap>& rows, const QVariantMap& previous, const QString& patientId) {
    const QString patient = patientId.trimmed();
    // Without this return, an empty id would equal the BRID00 of rows that have none, and their
    // barcode would be handed out.
    if (patient.isEmpty())
        return {};
    const auto samePatient = [&](const QVariantMap& r) { return text(r.value(QStringLiteral("BRID00"))) == patient; };
    // Searches from the end and passes over the patient's rows without a barcode. With rows A
    // "100", A "" and B "200", patient A gets "100".
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        if (samePatient(*it) && !text(it->value(QStringLiteral("TXM000"))).isEmpty())
            return text(it->value(QStringLiteral("TXM000")));
    if (samePatient(previous))
        return text(previous.value(QStringLiteral("TXM000")));
    return {};
}

namespace {

// The condition is joined into the SQL as it stands, so pass fixed text with placeholders and put
// the values in p. Among several admissions the highest ZYID00 wins, and the left join keeps a
// patient whose department has no BM_BMBM00 row.
QVariantMap firstInpatient(db::Connection& c, const QString& where, const db::Params& p) {
    const auto rows = c.rows(c.limitRows(QStringLiteral("SELECT z.*, b.BMMC00 AS DQKSMC FROM ZY_BRXXB0 z "
                                                        "LEFT JOIN BM_BMBM00 b ON b.BMBH00 = z.DQKS00 WHERE ") +
                                             where + QStringLiteral(" ORDER BY z.ZYID00 DESC"),
                                         1),
                             p);
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

} // namespace

QVariantMap InpatientByNumber(db::Connection& c, const QString& inpatientNo) {
    return firstInpatient(c, QStringLiteral("z.ZYH000 = :ZYH000"), {{QStringLiteral("ZYH000"), inpatientNo.trimmed()}});
}

QVariantMap InpatientOfPatient(db::Connection& c, qint64 brid) {
    return firstInpatient(c, QStringLiteral("z.BRID00 = :BRID00"), {{QStringLiteral("BRID00"), brid}});
}

QString CollectionPrefix(db::Connection& c) {
    const auto rows = c.rows(c.limitRows(QStringLiteral("SELECT QZ0000 FROM JY_SGCJZD WHERE DQZY00 = 'Y'"), 1));
    // "NO" stands in only for a missing row; a row whose QZ0000 is NULL gives an empty prefix.
    return rows.isEmpty() ? QStringLiteral("NO") : text(rows.first().value(QStringLiteral("QZ0000")));
}

// Both refusals come before any database work. In the barcode flow the charge, the collection and
// the sign-in share one transaction, so each exit after the charge must either commit or roll
// back.
LabExecutionOutcome ExecuteLabOrder(db::Connection& c, LabRequestWindow window, const QString& state, const LabExecution& e) {
    if (!LabOrderOpen(state))
        return LabExecutionOutcome::Charged;
    if (e.barcodeFlow && e.barcode.trimmed().isEmpty())
        return LabExecutionOutcome::NoBarcode;
    db::ProcCall call(QStringLiteral("SP_YJ_YWZX00"));
    call.in(QStringLiteral("PYJDJH0"), e.document)
        .in(QStringLiteral("PZLXMID"), QVariant(QMetaType(QMetaType::LongLong)))
        .in(QStringLiteral("PZXSL00"), e.quantity)
        .in(QStringLiteral("PZXMBZ"), 0)
        .in(QStringLiteral("PXKH000"), e.badgeNo)
        .in(QStringLiteral("PZXKS00"), e.deptId);
    try {
        if (!e.barcodeFlow) {
            call.execute(c);
            return LabExecutionOutcome::Executed;
        }
        const QString prefix = CollectionPrefix(c);
        // Holds the charge open until the samples are updated; with a commit inside the procedure,
        // the rollbacks below could not undo it.
        call.in(QStringLiteral("PCOMMIT"), QStringLiteral("N"));
        call.execute(c);
        const db::Params doc{{QStringLiteral("YJDJH0"), e.document}};
        bool collect = true;
        // The record dialog collects in every case. The request window looks at the sample with
        // the lowest JYYWID: state "0" collects, while any other state keeps the stored barcode
        // and goes straight to the sign-in.
        if (window == LabRequestWindow::RequestWindow) {
            const auto first = c.rows(c.limitRows(QStringLiteral("SELECT JGZT00 FROM JY_YW0000 WHERE YJDJH0 = :YJDJH0 ORDER BY JYYWID"), 1), doc);
            if (first.isEmpty()) {
                // The procedure has already run at this point, so returning without a rollback
                // would leave its charge pending.
                c.rollback();
                return LabExecutionOutcome::NoSample;
            }
            collect = text(first.first().value(QStringLiteral("JGZT00"))) == QLatin1String("0");
        }
        if (collect) {
            // State '1' is still within kOpenSample, which lets the sign-in below find the same
            // rows. Date and time are read from the database clock, as the sign-in's are.
            c.exec(QStringLiteral("UPDATE JY_YW0000 SET TXM000 = :TXM000, JGZT00 = '1', SGCJQZ = :SGCJQZ, BBCYRQ = :BBCYRQ, "
                                  "BBCYSJ = :BBCYSJ, BBCJR0 = :BBCJR0, BBCJL0 = NULL, BBSM00 = NULL, CJBZ00 = NULL, YXBZ00 = :YXBZ00 "
                                  "WHERE YJDJH0 = :YJDJH0 AND ") +
                       QLatin1String(kOpenSample),
                   {{QStringLiteral("TXM000"), e.barcode.trimmed()},
                    {QStringLiteral("SGCJQZ"), prefix.trimmed()},
                    {QStringLiteral("BBCYRQ"), c.scalar(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'YYYYMMDD') FROM DUAL"))},
                    {QStringLiteral("BBCYSJ"), c.scalar(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'HH24:MI:SS') FROM DUAL"))},
                    {QStringLiteral("BBCJR0"), e.userId},
                    {QStringLiteral("YXBZ00"), window == LabRequestWindow::RecordDialog ? QStringLiteral("Y") : QStringLiteral("N")},
                    {QStringLiteral("YJDJH0"), e.document}});
        }
        // Runs whether or not the collection did, and rows already at '2' match again and take the
        // new sign-in time and user.
        const QSqlQuery signIn = c.exec(QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = '2', BBSDRQ = TO_CHAR(SYSDATE, 'YYYYMMDD'), "
                                                       "BBSDSJ = TO_CHAR(SYSDATE, 'HH24:MI:SS'), BBSDR0 = :BBSDR0 "
                                                       "WHERE YJDJH0 = :YJDJH0 AND ") +
                                            QLatin1String(kOpenSample),
                                        {{QStringLiteral("BBSDR0"), e.userId}, {QStringLiteral("YJDJH0"), e.document}});
        // No specimen was signed in: the charge alone must not stay.
        if (signIn.numRowsAffected() <= 0) {
            // Reached, for example, when the only sample is at state '3' and no row matches. Qt's
            // -1 for an unknown row count is treated the same way.
            c.rollback();
            return LabExecutionOutcome::NoSample;
        }
        c.commit();
        return LabExecutionOutcome::Executed;
    } catch (const db::DbError&) {
        // Ends the transaction before the caller sees the error, so the connection carries no
        // half-done execution into its next statement.
        c.rollback();
        throw;
    }
}
