/*
 * Covers a transfusion request from numbering and entry through listing, receipt and deletion,
 * together with its blood-typing order and the text of its lab results. For an add,
 * CheckNewRequest judges the input and InsertRequest then draws the number and writes the row;
 * UpdateRequest changes it later. Typing builds two procedure calls, and ExecuteTypingOrder passes
 * the document number from the first to the second. No function here commits, so the caller owns
 * the transaction.
 */
#include "bloodbank/requests/TransfusionRequest.h"

#include "app/Helpers.h"

namespace {

// A missing column and a database null both come back as an empty string, so the callers need no
// null test. Trimming also drops the padding of fixed-width columns.
QString str(const QVariantMap& r, const char* key) {
    const QVariant v = r.value(QLatin1String(key));
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Blank text becomes null instead of 0, which keeps "not given" apart from a real number. A value
// of 0 counts as given and stays 0.
QVariant numberOrNull(const QVariant& v) {
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return {};
    return QVariant(v.toLongLong());
}

} // namespace

// For example, 42 becomes "00042".
QString FormatRequestNumber(qint64 sequenceValue) { return PadLeft(QString::number(sequenceValue), 5, QLatin1Char('0')); }

QString NextRequestNumber(db::Connection& c) {
    return FormatRequestNumber(c.scalar(QStringLiteral("SELECT SQ_XK_SXSQ00_SQDH00.NextVal FROM DUAL")).toLongLong());
}

// Insert and delete both go through this function, so a blank parameter means state "0" in each of
// them.
QString InitialRequestState(const QString& paramValue) {
    const QString v = paramValue.trimmed();
    return v.isEmpty() ? QStringLiteral("0") : v;
}

// The codes run against the usual sense of a flag: "0" stands for yes and "1" for no, so never
// test them as a boolean. Any other text gives an empty code, which is stored as not stated.
QString PreviousTransfusionCode(const QString& itemText) {
    const QString t = itemText.trimmed();
    if (t == QStringLiteral("有"))
        return QStringLiteral("0");
    if (t == QStringLiteral("无"))
        return QStringLiteral("1");
    return {};
}

// The inverse of PreviousTransfusionCode; an unknown code shows as empty text.
QString PreviousTransfusionText(const QString& code) {
    const QString c = code.trimmed();
    if (c == QLatin1String("0"))
        return QStringLiteral("有");
    if (c == QLatin1String("1"))
        return QStringLiteral("无");
    return {};
}

// Values travel as named parameters and only the conditions are added to the text, so the SQL and
// params must be passed on together. params must not be null once a state is chosen, because it is
// written to here.
QString RequestListSql(const RequestListFilter& f, db::Params* params) {
    // The condition that is always true lets each later filter start with AND, whether or not
    // another came before it.
    QString sql = QStringLiteral("SELECT * FROM VW_XK_SXSQ00 WHERE 1 = 1");
    sql += ListFilterCondition(f, {QStringLiteral("MZZYBZ"), QStringLiteral("ZYH000"), QStringLiteral("XM0000"), QStringLiteral("LRRQ00")},
                               params);
    // Tests the flag and not the value, so a chosen item with an empty value still filters.
    if (f.stateChosen) {
        sql += QStringLiteral(" AND SQZT00 = :SQZT00");
        params->insert(QStringLiteral("SQZT00"), f.stateValue);
    }
    // Numbers of five and six characters: newest number first, by its value.
    sql += QStringLiteral(" ORDER BY TO_NUMBER(SQDH00) DESC, SQDH00 DESC");
    // Sorting by text alone would put "99999" above "100000". TO_NUMBER corrects that but needs
    // every listed number to be numeric; the second key settles equal values such as "00042" and
    // "42".
    return sql;
}

bool CanDeleteRequest(const QString& state, const QString& initialStateParam) {
    return state.trimmed() == InitialRequestState(initialStateParam);
}

// The state is tested again inside the statement, so a request that has moved on since the list
// was loaded is left alone and the result is false. The number alone would delete it whatever its
// state.
bool DeleteRequest(db::Connection& c, const QString& sqdh, const QString& initialStateParam) {
    const QSqlQuery q = c.exec(QStringLiteral("DELETE FROM XK_SXSQ00 WHERE SQDH00 = :SQDH00 AND (SQZT00 = '4' OR SQZT00 = :SQZT00)"),
                               {{QStringLiteral("SQDH00"), sqdh}, {QStringLiteral("SQZT00"), InitialRequestState(initialStateParam)}});
    return q.numRowsAffected() > 0;
}

// The test for an unset date is part of the update, so of two windows receiving the same request
// just one changes it and gets true. Null, empty and all-blank dates all count as unset: TRIM
// leaves nothing, LENGTH then gives null and COALESCE turns that into 0. A false result also
// covers an unknown number.
bool ReceiveRequest(db::Connection& c, const QString& sqdh, const QString& date, const QString& time) {
    const QSqlQuery q = c.exec(QStringLiteral("UPDATE XK_SXSQ00 SET JSRQ00 = :JSRQ00, JSSJ00 = :JSSJ00 WHERE SQDH00 = :SQDH00 "
                                              "AND COALESCE(LENGTH(TRIM(JSRQ00)), 0) = 0"),
                               {{QStringLiteral("JSRQ00"), date}, {QStringLiteral("JSSJ00"), time}, {QStringLiteral("SQDH00"), sqdh}});
    return q.numRowsAffected() > 0;
}

// Only builds the call; nothing reaches the database until it is executed. PYJDJH0 is an output
// that starts at 0 and later holds the document number ExecuteTypingOrder reads. The request
// number goes in as PBZ0000, and FindExecutedTypingOrder looks orders up by the request number in
// BZ0000.
db::ProcCall TypingOrderCall(const TypingRequest& r, qint64 itemId, const BloodBankContext& ctx, const QString& executingDeptParam) {
    const QString dept = executingDeptParam.trimmed();
    // An empty parameter or "0" means the user's own department performs the test; "12" would send
    // the order to department 12.
    const qint64 executingDept = (dept.isEmpty() || dept == QLatin1String("0")) ? ctx.deptId : dept.toLongLong();
    // An outpatient's request carries its registration: the order goes to the outpatient side.
    const QString patientClass = r.patientClass.trimmed() == QStringLiteral("门诊") ? QStringLiteral("0") : QStringLiteral("1");
    // Arguments without a value are passed as typed nulls, so each parameter is still present and
    // has a known type. PCOMMIT is "N" to leave the commit with the caller.
    db::ProcCall call(QStringLiteral("SP_XK_JYSQWH"));
    call.out(QStringLiteral("PYJDJH0"), 0)
        .in(QStringLiteral("PDTZYJD"), 0)
        .in(QStringLiteral("PZLXMID"), itemId)
        .in(QStringLiteral("PGHID00"), r.visitId)
        .in(QStringLiteral("PZDID00"), QVariant(QMetaType(QMetaType::QString)))
        .in(QStringLiteral("PZDMC00"), QVariant(QMetaType(QMetaType::QString)))
        .in(QStringLiteral("PZXMID0"), QVariant(QMetaType(QMetaType::QString)))
        .in(QStringLiteral("PMZZYBZ"), patientClass)
        .in(QStringLiteral("PTZBZ00"), QStringLiteral("N"))
        .in(QStringLiteral("PJZBZ00"), QStringLiteral("N"))
        .in(QStringLiteral("PKDYS00"), ctx.userId)
        .in(QStringLiteral("PKDKSBH"), ctx.deptId)
        .in(QStringLiteral("PYJKSBH"), executingDept)
        .in(QStringLiteral("PSL0000"), 1)
        .in(QStringLiteral("PBZ0000"), r.sqdh)
        .in(QStringLiteral("POPFLAG"), 2)
        .in(QStringLiteral("PCZY000"), ctx.userId)
        .in(QStringLiteral("PBBID00"), QVariant(QMetaType(QMetaType::QString)))
        .out(QStringLiteral("PZXJG00"))
        .out(QStringLiteral("PZXBZ00"))
        .in(QStringLiteral("PBH0000"), QVariant(QMetaType(QMetaType::QString)))
        .in(QStringLiteral("PCOMMIT"), QStringLiteral("N"));
    return call;
}

// documentNo must come from an executed order call. The item is a typed null here, so the document
// number is what identifies the order, and PCOMMIT is again "N".
db::ProcCall TypingExecutionCall(qint64 documentNo, const BloodBankContext& ctx) {
    db::ProcCall call(QStringLiteral("SP_YJ_YWZX00"));
    call.in(QStringLiteral("PYJDJH0"), documentNo)
        .in(QStringLiteral("PZLXMID"), QVariant(QMetaType(QMetaType::LongLong)))
        .in(QStringLiteral("PZXSL00"), 1)
        .in(QStringLiteral("PZXMBZ"), 0)
        .in(QStringLiteral("PXKH000"), ctx.badgeNo)
        .in(QStringLiteral("PZXKS00"), ctx.deptId)
        .in(QStringLiteral("PCOMMIT"), QStringLiteral("N"));
    return call;
}

// Only orders in state "3" count, and patient, request number and item must all match. The item
// table is joined from the left, so an order whose item is no longer listed is still found, with
// an empty name.
ExecutedOrder FindExecutedTypingOrder(db::Connection& c, const TypingRequest& r, qint64 itemId) {
    // The limit is applied to the ordered query, so the one row kept is the one with the highest
    // document number.
    const auto rows = c.rows(c.limitRows(QStringLiteral("SELECT b.ZLXMJC, a.ZXRQ00 FROM YJ_YW0000 a LEFT JOIN BM_ZLZD00 b "
                                                        "ON b.ZLXMID = a.ZLXMID WHERE a.XMZT00 = '3' AND a.BRID00 = :BRID00 "
                                                        "AND a.BZ0000 = :BZ0000 AND a.ZLXMID = :ZLXMID ORDER BY a.YJDJH0 DESC"),
                                         1),
                             {{QStringLiteral("BRID00"), r.brid}, {QStringLiteral("BZ0000"), r.sqdh}, {QStringLiteral("ZLXMID"), itemId}});
    if (rows.isEmpty())
        return {};
    return {true, str(rows.first(), "ZLXMJC"), str(rows.first(), "ZXRQ00")};
}

// An unknown item gives an empty name, not an error.
QString ItemShortName(db::Connection& c, qint64 itemId) {
    const QVariant v = c.scalar(QStringLiteral("SELECT ZLXMJC FROM BM_ZLZD00 WHERE ZLXMID = :ZLXMID"), {{QStringLiteral("ZLXMID"), itemId}});
    return v.isNull() ? QString() : v.toString().trimmed();
}

qint64 ExecuteTypingOrder(db::Connection& c, const TypingRequest& r, qint64 itemId, const BloodBankContext& ctx,
                          const QString& executingDeptParam) {
    db::ProcCall order = TypingOrderCall(r, itemId, ctx, executingDeptParam);
    order.execute(c);
    // The output can be read only after execute, and the second call cannot be built before it, so
    // these steps must keep their order.
    const qint64 doc = order.value(QStringLiteral("PYJDJH0")).toLongLong();
    db::ProcCall exec = TypingExecutionCall(doc, ctx);
    exec.execute(c);
    return doc;
}

// Admission and request are matched in the join, so every item of the report definition gives a
// row even when it has no result. Moving those tests to the WHERE clause would drop the unanswered
// items.
QList<QVariantMap> RequestLabResults(db::Connection& c, qint64 reportId, const QVariant& zyid, const QString& sqdh) {
    return c.rows(QStringLiteral("SELECT B.JYXMMC, B.JYXMBH, A.JYJG00, A.ZYID00, B.BGXMID FROM XK_JYBGXM B "
                                 "LEFT JOIN XK_SQDJG0 A ON A.BGXMID = B.BGXMID AND A.ZYID00 = :ZYID00 AND A.SQDH00 = :SQDH00 "
                                 "WHERE B.BGDJID = :BGDJID ORDER BY B.JYXMBH"),
                  {{QStringLiteral("BGDJID"), reportId}, {QStringLiteral("ZYID00"), zyid}, {QStringLiteral("SQDH00"), sqdh}});
}

// Each item takes a label padded to 10 and a result padded to 14, so a pair fills 48 characters
// when the texts fit. The columns line up only in a fixed-width font.
QString LabResultPanelText(const QList<QVariantMap>& rows) {
    QString out;
    for (int i = 0; i < rows.size(); i += 2) {
        QString line = PadLeft(str(rows[i], "JYXMMC") + QStringLiteral(" :"), 10, QLatin1Char(' ')) +
                       PadRight(str(rows[i], "JYJG00"), 14, QLatin1Char(' '));
        // With an odd number of rows the last line holds a single item: three rows give two lines,
        // and this test keeps the second from reading past the end.
        if (i + 1 < rows.size())
            line += PadLeft(str(rows[i + 1], "JYXMMC") + QStringLiteral(": "), 10, QLatin1Char(' ')) +
                    PadRight(str(rows[i + 1], "JYJG00"), 14, QLatin1Char(' '));
        out += line + QStringLiteral("\n\n");
    }
    return out;
}

// Here the name is padded before the colon is added, so the colons line up: 10 for the name, 2 for
// the separator and 50 for the result make 62 characters an item.
QString LabResultFormText(const QList<QVariantMap>& rows) {
    QString out;
    for (int i = 0; i < rows.size(); i += 2) {
        QString line;
        // The upper bound is the smaller of i + 2 and the row count, which ends the last line
        // after one item when the count is odd.
        for (int k = i; k < qMin(i + 2, int(rows.size())); ++k)
            line += PadLeft(str(rows[k], "JYXMMC"), 10, QLatin1Char(' ')) + QStringLiteral(": ") +
                    PadRight(str(rows[k], "JYJG00"), 50, QLatin1Char(' '));
        out += line + QLatin1Char('\n');
    }
    return out;
}

// Callers should test passed() and not the message, since a refusal for the patient has an empty
// message.
RequestCheck CheckNewRequest(const RequestInput& in, const QString& number, const QString& doctorText, bool doctorChosen) {
    if (in.quantity.trimmed().isEmpty())
        return {RequestCheck::Field::Quantity, QStringLiteral("预定输血量不能为空")};
    // Typed text is not enough: the doctor must also have been chosen, because the request stores
    // the doctor's id.
    if (!doctorChosen || doctorText.trimmed().isEmpty())
        return {RequestCheck::Field::Doctor, QStringLiteral("申请医师不能为空")};
    // Without a number, a visit or a patient there is no request to save, so this case is refused
    // without a warning.
    if (number.trimmed().isEmpty() || in.visitId.toString().trimmed().isEmpty() || in.brid.toString().trimmed().isEmpty())
        return {RequestCheck::Field::Patient, {}};
    return {};
}

// The caller must use the returned number; it is drawn here and may differ from one shown while
// the form was being filled in.
QString InsertRequest(db::Connection& c, const RequestInput& in, const BloodBankContext& ctx, const QString& initialState,
                      const QString& entryDate, const QString& entryTime) {
    const QString sqdh = NextRequestNumber(c);
    QString bed = in.bed;
    // An outpatient has no bed, so a blank one is stored as "0"; a bed that was typed is kept, and
    // for other patients a blank stays null.
    if (in.patientClass == QStringLiteral("门诊") && bed.trimmed().isEmpty())
        bed = QStringLiteral("0");
    // Blank ids and texts are stored as null. The quantity is read with a decimal point whatever
    // the system's locale, so "1.5" gives 1.5.
    c.exec(QStringLiteral("INSERT INTO XK_SXSQ00 (XKBMBH, SQDH00, MZZYBZ, ZYID00, BRID00, KSMC00, CH0000, YZMXID, LRRXM0, LRRQ00, "
                          "LRSJ00, SQZT00, SFJWSX, LCZDMC, SXSZ00, SXCF00, SXSL00, SXDW00, CXRXM0, CYRQ00, SQYSBH, SHYSXM, "
                          "SQRQ00, SQSJ00, YJSXRQ, YJSRSJ) VALUES (:XKBMBH, :SQDH00, :MZZYBZ, :ZYID00, :BRID00, :KSMC00, "
                          ":CH0000, :YZMXID, :LRRXM0, :LRRQ00, :LRSJ00, :SQZT00, :SFJWSX, :LCZDMC, :SXSZ00, :SXCF00, :SXSL00, "
                          ":SXDW00, :CXRXM0, :CYRQ00, :SQYSBH, :SHYSXM, :SQRQ00, :SQSJ00, :YJSXRQ, :YJSRSJ)"),
           {{QStringLiteral("XKBMBH"), ctx.deptId},
            {QStringLiteral("SQDH00"), sqdh},
            {QStringLiteral("MZZYBZ"), in.patientClass},
            {QStringLiteral("ZYID00"), numberOrNull(in.visitId)},
            {QStringLiteral("BRID00"), numberOrNull(in.brid)},
            {QStringLiteral("KSMC00"), db::textOrNull(in.dept)},
            {QStringLiteral("CH0000"), db::textOrNull(bed)},
            {QStringLiteral("YZMXID"), numberOrNull(in.orderLineId)},
            {QStringLiteral("LRRXM0"), db::textOrNull(ctx.userName)},
            {QStringLiteral("LRRQ00"), entryDate},
            {QStringLiteral("LRSJ00"), entryTime},
            {QStringLiteral("SQZT00"), InitialRequestState(initialState)},
            {QStringLiteral("SFJWSX"), db::textOrNull(in.previousTransfusion)},
            {QStringLiteral("LCZDMC"), db::textOrNull(in.diagnosis.trimmed())},
            {QStringLiteral("SXSZ00"), db::textOrNull(in.nature)},
            {QStringLiteral("SXCF00"), db::textOrNull(in.component)},
            {QStringLiteral("SXSL00"), in.quantity.trimmed().toDouble()},
            {QStringLiteral("SXDW00"), db::textOrNull(in.unit.trimmed())},
            {QStringLiteral("CXRXM0"), db::textOrNull(in.sampleTaker)},
            {QStringLiteral("CYRQ00"), db::textOrNull(in.samplingDate)},
            {QStringLiteral("SQYSBH"), numberOrNull(in.applyingDoctorId)},
            {QStringLiteral("SHYSXM"), db::textOrNull(in.approvingDoctor.trimmed())},
            {QStringLiteral("SQRQ00"), db::textOrNull(in.requestDate)},
            {QStringLiteral("SQSJ00"), db::textOrNull(in.requestTime)},
            {QStringLiteral("YJSXRQ"), db::textOrNull(in.plannedDate)},
            {QStringLiteral("YJSRSJ"), db::textOrNull(in.plannedTime)}});
    return sqdh;
}

// Changes the medical details and the dates only. Number, patient, visit, department, bed, state
// and entry stamp keep their stored values, even if the input carries others.
void UpdateRequest(db::Connection& c, const QString& sqdh, const RequestInput& in) {
    const bool doctorPicked = !numberOrNull(in.applyingDoctorId).isNull();
    db::Params p{{QStringLiteral("SQDH00"), sqdh},
                 {QStringLiteral("SFJWSX"), db::textOrNull(in.previousTransfusion)},
                 {QStringLiteral("LCZDMC"), db::textOrNull(in.diagnosis)},
                 {QStringLiteral("SXSZ00"), db::textOrNull(in.nature)},
                 {QStringLiteral("SXCF00"), db::textOrNull(in.component)},
                 {QStringLiteral("SXSL00"), in.quantity.trimmed().toDouble()},
                 {QStringLiteral("SXDW00"), db::textOrNull(in.unit)},
                 {QStringLiteral("CXRXM0"), db::textOrNull(in.sampleTaker)},
                 {QStringLiteral("CYRQ00"), db::textOrNull(in.samplingDate)},
                 {QStringLiteral("SHYSXM"), db::textOrNull(in.approvingDoctor)},
                 {QStringLiteral("SQRQ00"), db::textOrNull(in.requestDate)},
                 {QStringLiteral("SQSJ00"), db::textOrNull(in.requestTime)},
                 {QStringLiteral("YJSXRQ"), db::textOrNull(in.plannedDate)},
                 {QStringLiteral("YJSRSJ"), db::textOrNull(in.plannedTime)}};
    QString sql = QStringLiteral("UPDATE XK_SXSQ00 SET SFJWSX = :SFJWSX, LCZDMC = :LCZDMC, SXSZ00 = :SXSZ00, SXCF00 = :SXCF00, "
                                 "SXSL00 = :SXSL00, SXDW00 = :SXDW00, CXRXM0 = :CXRXM0, CYRQ00 = :CYRQ00, SHYSXM = :SHYSXM, "
                                 "SQRQ00 = :SQRQ00, SQSJ00 = :SQSJ00, YJSXRQ = :YJSXRQ, YJSRSJ = :YJSRSJ");
    // The column and its parameter are added together or not at all. Binding a null instead would
    // erase the stored doctor whenever an edit leaves the choice untouched.
    if (doctorPicked) {
        sql += QStringLiteral(", SQYSBH = :SQYSBH");
        p.insert(QStringLiteral("SQYSBH"), numberOrNull(in.applyingDoctorId));
    }
    sql += QStringLiteral(" WHERE SQDH00 = :SQDH00");
    c.exec(sql, p);
}

// The diagnosis with the lowest XH0000 counts as the first.
QString AdmissionDiagnosis(db::Connection& c, const QVariant& zyid) {
    // A request without an admission returns here, before a blank id could be turned into 0 and
    // looked up.
    if (zyid.isNull() || zyid.toString().trimmed().isEmpty())
        return {};
    const auto rows = c.rows(QStringLiteral("SELECT ZDMC00 FROM BQ_BRZDXX WHERE ZYID00 = :ZYID00 ORDER BY XH0000"),
                             {{QStringLiteral("ZYID00"), zyid.toLongLong()}});
    return rows.isEmpty() ? QString() : str(rows.first(), "ZDMC00");
}
