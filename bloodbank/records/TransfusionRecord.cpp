/*
 * Loads, checks and saves the transfusion record kept in a row of XK_SXSQ00. Each function takes
 * the connection or the typed input it needs and holds no state between calls. CheckRecordRequest,
 * ReadTransfusionRecord, CheckRecordTimes and SaveTransfusionRecord do not call one another, so
 * the caller sets their order: the gate before loading, the time check before saving. Save and
 * delete each end the transaction on the connection themselves.
 */
#include "bloodbank/records/TransfusionRecord.h"

#include <QDateTime>

namespace {

// Keeps the digits and cuts them to eight: "2024-03-05" gives "20240305", and a time after the
// date falls away. Empty text stays empty.
QString DateText(const QString& edit) {
    QString digits;
    for (const QChar ch : edit)
        if (ch.isDigit())
            digits += ch;
    return digits.left(8);
}

} // namespace

// A refused request still has found set to true, so the message decides whether work may go on,
// not found. States "0", "2" and "4" are refused; any other value leaves the message empty and
// passes.
RecordGate CheckRecordRequest(db::Connection& c, const QString& requestNo) {
    RecordGate gate;
    const QList<QVariantMap> rows =
        c.rows(QStringLiteral("SELECT SQZT00 FROM XK_SXSQ00 WHERE SQDH00 = :SQDH00"), {{QStringLiteral("SQDH00"), requestNo}});
    if (rows.isEmpty()) {
        gate.message = QStringLiteral("没有你要的输血单号,请重新输入");
        return gate;
    }
    gate.found = true;
    const QString state = rows[0].value(QStringLiteral("SQZT00")).toString();
    if (state == QLatin1String("0"))
        gate.message = QStringLiteral("该输血单号还在申请当中,不能进行输血操作");
    else if (state == QLatin1String("2"))
        gate.message = QStringLiteral("该输血单号还在配血中,不能进行输血操作");
    else if (state == QLatin1String("4"))
        gate.message = QStringLiteral("该输血单号已作废,不能进行输血操作");
    return gate;
}

QVariantMap ReadTransfusionRecord(db::Connection& c, const QString& requestNo) {
    // A piece of SQL, not a value: arg puts it into all four NVL calls, so the default date comes
    // from the database clock. The times have no such default and stay null.
    const QString today = QStringLiteral("TO_CHAR(sysdate, 'YYYYMMDD')");
    // The left join and the sub-selects keep the request's row when the patient or a staff number
    // is not found; the fields concerned are then null. value(0) on an empty result gives an empty
    // map instead of failing.
    return c.rows(QStringLiteral(
                      "SELECT b.ZYH000, a.QXRQ00, a.QXSJ00, a.SQDH00, a.QXRXM0, a.SXRXM0, "
                      "NVL(a.SXRQ00, %1) SXRQ00, NVL(a.SXKSRQ, %1) SXKSRQ, NVL(a.SXJSRQ, %1) SXJSRQ, NVL(a.JLRQ00, %1) JLRQ00, "
                      "a.SXSJ00, a.SXKSSJ, a.SXJSSJ, a.SXGC00, a.HDRXM0, a.HDRXM1, a.JLSJ00, a.JLRXM0, b.xm0000, b.xb0000, "
                      "SUBSTR(SF_XT_CSRQTONL(b.CSRQ00, a.SQRQ00), 1, 8) brnl00, a.CH0000, a.LCZDMC, b.RHXX00, b.JYYGBH, b.FJRXM0, "
                      "b.ZDXX00, b.TYKTSC, a.SXSZ00, a.SXHS00, a.SXHS01, a.PXYGBH, a.FXRBH0, a.KSMC00, "
                      "(SELECT p.BRBLH0 FROM BM_BRXXB0 p WHERE p.BRID00 = a.BRID00) BRBLH0, a.SXCF00, a.SXSL00, a.SXDW00, a.FXDH00, "
                      "(SELECT y.ZWXM00 FROM bm_ygbm00 y WHERE y.YGBH00 = a.PXYGBH) PXRXM0, "
                      "(SELECT y.ZWXM00 FROM bm_ygbm00 y WHERE y.YGBH00 = a.FXRBH0) FXRXM0, "
                      "(SELECT y.ZWXM00 FROM bm_ygbm00 y WHERE y.YGBH00 = a.SXHS00) HSXM00, "
                      "(SELECT y.ZWXM00 FROM bm_ygbm00 y WHERE y.YGBH00 = a.SXHS01) HSXM01, "
                      "(SELECT y.ZWXM00 FROM bm_ygbm00 y WHERE y.YGBH00 = b.JYYGBH) JYRXM0 "
                      "FROM XK_SXSQ00 a LEFT JOIN XK_BRXX00 b ON b.brid00 = a.brid00 WHERE a.SQDH00 = :SQDH00")
                      .arg(today),
                  {{QStringLiteral("SQDH00"), requestNo}})
        .value(0);
}

// A blank name is answered without a query. When several staff share a name, the order makes the
// first number win: of "0012" and "0045" it is "0012", at every call.
QVariant StaffNumberByName(db::Connection& c, const QString& name) {
    if (name.trimmed().isEmpty())
        return {};
    const QVariant v = c.scalar(c.limitRows(QStringLiteral("SELECT ygbh00 FROM bm_ygbm00 WHERE ZWXM00 = :ZWXM00 ORDER BY ygbh00"), 1),
                                {{QStringLiteral("ZWXM00"), name.trimmed()}});
    return v.isValid() ? v : QVariant();
}

namespace {
// A date "YYYY-MM-DD" (or "YYYYMMDD") and a time "HH:MM:SS" as one moment; invalid when either
// is missing or not a date or time.
QDateTime Moment(const QString& date, const QString& time) {
    // Both parts must parse. "09:05" has no seconds, so it gives an invalid moment and
    // CheckRecordTimes leaves it out of the comparison.
    const QDate d = QDate::fromString(DateText(date), QStringLiteral("yyyyMMdd"));
    const QTime t = QTime::fromString(time.trimmed(), QStringLiteral("HH:mm:ss"));
    return d.isValid() && t.isValid() ? QDateTime(d, t) : QDateTime();
}
} // namespace

// Date and time are compared as one moment, so a transfusion from 23:30:00 to 00:15:00 of the next
// day passes. Equal moments pass too. Without a valid end there is nothing to compare; when both
// rules are broken, the start is the one reported.
QString CheckRecordTimes(const TransfusionRecordInput& in) {
    const QDateTime end = Moment(in.endDate, in.endTime);
    if (!end.isValid())
        return {};
    const QDateTime start = Moment(in.startDate, in.startTime);
    if (start.isValid() && end < start)
        return QStringLiteral("输血结束时间不能早于输血开始时间!");
    const QDateTime issued = Moment(in.issueDate, in.issueTime);
    if (issued.isValid() && end < issued)
        return QStringLiteral("输血结束时间不能早于发血时间!");
    return {};
}

// Overwrites all the record's columns at once, so the caller must fill the whole input: a field
// left empty replaces what was stored. Commit and rollback act on the whole connection, so other
// pending work on it is committed or lost as well.
void SaveTransfusionRecord(db::Connection& c, const TransfusionRecordInput& in) {
    try {
        // Trimmed first, so that a field of blanks is treated like an empty one.
        const auto t = [](const QString& s) { return db::textOrNull(s.trimmed()); };
        // The staff names are looked up while the parameters are built, before the update runs; a
        // failing lookup therefore ends in the same rollback.
        c.exec(QStringLiteral(
                   "UPDATE XK_SXSQ00 SET QXRXM0 = :AS_QXRXM0, FXRBH0 = :AS_FXRBH0, QXRQ00 = :AS_QXRQ00, QXSJ00 = :AS_QXSJ00, "
                   "SXRXM0 = :AS_SXRXM0, SXRQ00 = :AS_SXRQ00, SXSJ00 = :AS_SXSJ00, HDRXM0 = :AS_HDRXM0, HDRXM1 = :AS_HDRXM1, "
                   "SXHS00 = :AS_SXHS00, SXHS01 = :AS_SXHS01, SXKSRQ = :AS_SXKSRQ, SXJSRQ = :AS_SXJSRQ, SXGC00 = :AS_SXGC00, "
                   "JLRQ00 = :AS_JLRQ00, JLSJ00 = :AS_JLSJ00, JLRXM0 = :AS_JLRXM0, SXKSSJ = :AS_SXKSSJ, SXJSSJ = :AS_SXJSSJ "
                   "WHERE SQDH00 = :SQDH00"),
               {{QStringLiteral("AS_QXRXM0"), t(in.collector)},
                {QStringLiteral("AS_FXRBH0"), StaffNumberByName(c, in.issuer)},
                {QStringLiteral("AS_QXRQ00"), t(DateText(in.issueDate))},
                {QStringLiteral("AS_QXSJ00"), t(in.issueTime)},
                {QStringLiteral("AS_SXRXM0"), t(in.receiver)},
                {QStringLiteral("AS_SXRQ00"), t(DateText(in.receiptDate))},
                {QStringLiteral("AS_SXSJ00"), t(in.receiptTime)},
                {QStringLiteral("AS_HDRXM0"), t(in.checker1)},
                {QStringLiteral("AS_HDRXM1"), t(in.checker2)},
                {QStringLiteral("AS_SXHS00"), StaffNumberByName(c, in.nurse1)},
                {QStringLiteral("AS_SXHS01"), StaffNumberByName(c, in.nurse2)},
                {QStringLiteral("AS_SXKSRQ"), t(DateText(in.startDate))},
                {QStringLiteral("AS_SXJSRQ"), t(DateText(in.endDate))},
                {QStringLiteral("AS_SXGC00"), t(in.course)},
                {QStringLiteral("AS_JLRQ00"), t(DateText(in.recordDate))},
                {QStringLiteral("AS_JLSJ00"), t(in.recordTime)},
                {QStringLiteral("AS_JLRXM0"), t(in.recorder)},
                {QStringLiteral("AS_SXKSSJ"), t(in.startTime)},
                {QStringLiteral("AS_SXJSSJ"), t(in.endTime)},
                {QStringLiteral("SQDH00"), in.requestNo}});
        // Inside the try, so that a failing commit is rolled back too.
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
}

// The record has no row of its own, so this removes the request together with it. The state is not
// looked at here; that is up to the caller.
void DeleteTransfusionRequest(db::Connection& c, const QString& requestNo) {
    try {
        c.exec(QStringLiteral("DELETE FROM XK_SXSQ00 WHERE SQDH00 = :SQDH00"), {{QStringLiteral("SQDH00"), requestNo}});
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
}
