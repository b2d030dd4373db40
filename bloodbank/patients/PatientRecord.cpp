/*
 * Holds the SQL and the rules behind blood-group records: loading, checking and saving rows of
 * XK_BRXX00, finding patients by number or card, interpreting laboratory results and building the
 * list queries. The functions share no state; those that query work on the connection they are
 * given and catch no database error, so it reaches the caller. InsertPatientRecord and
 * UpdatePatientRecord check nothing themselves, so CheckBloodTypeInput has to run before them.
 * PatientListSql only builds text and parameters and leaves running the query to its caller.
 */
#include "bloodbank/patients/PatientRecord.h"

#include <QRegularExpression>

namespace {

// Turns a missing column, a NULL and a blank value alike into an empty string, so callers need
// only one emptiness test. Trimming also removes the padding of fixed-width columns, which would
// upset comparisons such as the tester check.
QString str(const QVariantMap& r, const char* key) {
    const QVariant v = r.value(QLatin1String(key));
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Eight digits with the year first, so that text order is also date order: "20240131" sorts before
// "20240201".
QString dayText(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

} // namespace

// Gives nullopt when the patient has no record. The left join keeps a record whose tester is NULL
// or not in the staff table; testerName is then empty.
std::optional<PatientRecord> LoadPatientRecord(db::Connection& c, qint64 brid) {
    const auto rows = c.rows(QStringLiteral("SELECT a.*, b.ZWXM00 FROM XK_BRXX00 a LEFT JOIN BM_YGBM00 b ON a.JYYGBH = b.YGBH00 "
                                            "WHERE a.BRID00 = :BRID00"),
                             {{QStringLiteral("BRID00"), brid}});
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantMap& r = rows.first();
    PatientRecord p;
    p.brid = r.value("BRID00").toLongLong();
    p.mrn = str(r, "MRN000");
    p.patientClass = str(r, "MZZYBZ");
    p.number = str(r, "ZYH000");
    p.name = str(r, "XM0000");
    p.sex = str(r, "XB0000");
    p.birthDate = str(r, "CSRQ00");
    p.forwardGroup = str(r, "ZDXX00");
    p.reverseGroup = str(r, "FDXX00");
    p.rhGroup = str(r, "RHXX00");
    p.antibodyScreen = str(r, "TYKTSC");
    p.antibodyIdentification = str(r, "TYKTJD");
    // Keeps "no tester" as a null value; a plain toLongLong() would turn NULL into 0, which
    // recordParams would then write back as a staff number.
    p.testerId = r.value("JYYGBH").isNull() ? QVariant() : QVariant(r.value("JYYGBH").toLongLong());
    p.testerName = str(r, "ZWXM00");
    p.recheckerName = str(r, "FJRXM0");
    p.reportDate = str(r, "JYBGRQ");
    p.reportTime = str(r, "JYBGSJ");
    return p;
}

bool HasPatientRecord(db::Connection& c, qint64 brid) {
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM XK_BRXX00 WHERE BRID00 = :BRID00"), {{QStringLiteral("BRID00"), brid}})
               .toInt() > 0;
}

// Looks in the registration table for outpatients and in the admission table otherwise. A number
// can belong to several visits; sorting by the visit id downwards and taking one row picks the
// visit with the highest id. A blank number returns without a query.
std::optional<FoundPatient> FindPatientByNumber(db::Connection& c, bool outpatient, const QString& number) {
    const QString n = number.trimmed();
    if (n.isEmpty())
        return std::nullopt;
    // Both statements give their columns the same aliases, so one block below reads either result.
    // The outpatient one selects NULL for the record number and the bed, which str() turns into
    // empty text.
    const QString sql =
        outpatient ? QStringLiteral("SELECT a.GHID00 AS VISIT, a.BRID00, a.GHH000 AS NO, NULL AS MRN000, a.XM0000, a.XB0000, "
                                    "a.CSRQ00, b.BMMC00, NULL AS CH0000 FROM SF_BRXXB0 a LEFT JOIN BM_BMBM00 b ON a.GHKS00 = b.BMBH00 "
                                    "WHERE a.GHH000 = :NO ORDER BY a.GHID00 DESC")
                   : QStringLiteral("SELECT a.ZYID00 AS VISIT, a.BRID00, a.ZYH000 AS NO, a.MRN000, a.XM0000, a.XB0000, "
                                    "a.CSRQ00, b.BMMC00, a.RYCWH0 AS CH0000 FROM ZY_BRXXB0 a "
                                    "LEFT JOIN BM_BMBM00 b ON a.DQBQ00 = b.BMBH00 WHERE a.ZYH000 = :NO ORDER BY a.ZYID00 DESC");
    const auto rows = c.rows(c.limitRows(sql, 1), {{QStringLiteral("NO"), n}});
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantMap& r = rows.first();
    FoundPatient p;
    p.brid = r.value("BRID00").toLongLong();
    p.visitId = r.value("VISIT").toLongLong();
    p.number = str(r, "NO");
    p.mrn = str(r, "MRN000");
    p.name = str(r, "XM0000");
    p.sex = str(r, "XB0000");
    p.birthDate = str(r, "CSRQ00");
    p.deptName = str(r, "BMMC00");
    p.bed = str(r, "CH0000");
    return p;
}

bool IsRegistrationValid(db::Connection& c, const QString& number) {
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM VW_YS_YXGH00 WHERE GHH000 = :GHH000"),
                    {{QStringLiteral("GHH000"), number.trimmed()}})
               .toInt() > 0;
}

// Joins a report's date and time texts: "20240105" with "08:30:00" gives 5 January 2024, 08:30.
// Characters after the eighth of the date are ignored, and a bad date gives an invalid QDateTime
// whatever the time is.
QDateTime ReportDateTime(const QString& yyyymmdd, const QString& hhmmss) {
    const QDate d = QDate::fromString(yyyymmdd.trimmed().left(8), QStringLiteral("yyyyMMdd"));
    if (!d.isValid())
        return {};
    QTime t = QTime::fromString(hhmmss.trimmed(), QStringLiteral("HH:mm:ss"));
    // The second pattern accepts parts without a leading zero, such as "8:5:3". Both patterns need
    // the colons, so "083000" matches neither.
    if (!t.isValid())
        t = QTime::fromString(hhmmss.trimmed(), QStringLiteral("H:m:s"));
    // An unreadable or empty time becomes midnight, so the date is still kept.
    return QDateTime(d, t.isValid() ? t : QTime(0, 0));
}

// Returns the first failure with its field and message, or a default result when every check
// passes. The texts are checked first, so the database is queried only for complete input and only
// when onlyTesterMayChange is "Y".
BloodGroupCheck CheckBloodTypeInput(db::Connection& c, const BloodGroupInput& in, const BloodGroupCheckParams& params,
                                    qint64 brid, qint64 loginUserId) {
    if (in.forwardGroup.trimmed().isEmpty())
        return {BloodGroupField::Forward, QStringLiteral("正定型血型不能为空！")};
    if (in.reverseGroup.trimmed().isEmpty())
        return {BloodGroupField::Reverse, QStringLiteral("反定型血型不能为空！")};
    if (in.rhGroup.trimmed().isEmpty())
        return {BloodGroupField::Rh, QStringLiteral("RH血型不能为空！")};
    if (in.testerName.trimmed().isEmpty())
        return {BloodGroupField::Tester, QStringLiteral("检验者不能为空！")};
    // An empty rechecker is refused only when the parameter is exactly "N"; any other value, an
    // empty one included, lets it pass.
    if (in.recheckerName.trimmed().isEmpty() && params.recheckerMayBeEmpty == QLatin1String("N"))
        return {BloodGroupField::Rechecker, QStringLiteral("复检者不能为空！")};
    if (params.onlyTesterMayChange == QLatin1String("Y")) {
        const auto rows = c.rows(QStringLiteral("SELECT a.JYYGBH, b.ZWXM00 FROM XK_BRXX00 a LEFT JOIN BM_YGBM00 b "
                                                "ON a.JYYGBH = b.YGBH00 WHERE a.BRID00 = :BRID00"),
                                 {{QStringLiteral("BRID00"), brid}});
        // A patient without a record, or with a record naming no tester, may be changed by any
        // user. Otherwise the ids are compared as decimal text, so a recorded 1024 matches login
        // id 1024.
        if (!rows.isEmpty()) {
            const QString recorded = str(rows.first(), "JYYGBH");
            if (!recorded.isEmpty() && recorded != QString::number(loginUserId))
                return {BloodGroupField::Tester,
                        QStringLiteral("该病人的血型信息由") + str(rows.first(), "ZWXM00") + QStringLiteral("填写，不允许修改！")};
        }
    }
    return {};
}

namespace {
// Binds one value per column under the column's own name, for the INSERT and the UPDATE alike, so
// a new column has to be added here and in both statements. testerName is left out because it
// belongs to the staff table and is only joined in on loading.
db::Params recordParams(const PatientRecord& r) {
    return {{QStringLiteral("BRID00"), r.brid},
            {QStringLiteral("MRN000"), db::textOrNull(r.mrn)},
            {QStringLiteral("MZZYBZ"), db::textOrNull(r.patientClass)},
            {QStringLiteral("ZYH000"), db::textOrNull(r.number)},
            {QStringLiteral("XM0000"), db::textOrNull(r.name)},
            {QStringLiteral("XB0000"), db::textOrNull(r.sex)},
            {QStringLiteral("CSRQ00"), db::textOrNull(r.birthDate)},
            {QStringLiteral("ZDXX00"), db::textOrNull(r.forwardGroup)},
            {QStringLiteral("FDXX00"), db::textOrNull(r.reverseGroup)},
            {QStringLiteral("RHXX00"), db::textOrNull(r.rhGroup)},
            {QStringLiteral("TYKTSC"), db::textOrNull(r.antibodyScreen)},
            {QStringLiteral("TYKTJD"), db::textOrNull(r.antibodyIdentification)},
            {QStringLiteral("JYYGBH"), r.testerId.isNull() || r.testerId.toString().trimmed().isEmpty()
                                           ? QVariant()
                                           : QVariant(r.testerId.toLongLong())},
            {QStringLiteral("FJRXM0"), db::textOrNull(r.recheckerName)},
            {QStringLiteral("JYBGRQ"), db::textOrNull(r.reportDate)},
            {QStringLiteral("JYBGSJ"), db::textOrNull(r.reportTime)}};
}
} // namespace

void InsertPatientRecord(db::Connection& c, const PatientRecord& r) {
    c.exec(QStringLiteral("INSERT INTO XK_BRXX00 (BRID00, MRN000, MZZYBZ, ZYH000, XM0000, XB0000, CSRQ00, ZDXX00, FDXX00, "
                          "RHXX00, TYKTSC, TYKTJD, JYYGBH, FJRXM0, JYBGRQ, JYBGSJ) VALUES (:BRID00, :MRN000, :MZZYBZ, :ZYH000, "
                          ":XM0000, :XB0000, :CSRQ00, :ZDXX00, :FDXX00, :RHXX00, :TYKTSC, :TYKTJD, :JYYGBH, :FJRXM0, "
                          ":JYBGRQ, :JYBGSJ)"),
           recordParams(r));
}

// Overwrites every column but the key, so the record passed in must be complete: a field left
// empty replaces what was stored. Where no row has this BRID00, the statement matches nothing.
void UpdatePatientRecord(db::Connection& c, const PatientRecord& r) {
    c.exec(QStringLiteral("UPDATE XK_BRXX00 SET MRN000 = :MRN000, MZZYBZ = :MZZYBZ, ZYH000 = :ZYH000, XM0000 = :XM0000, "
                          "XB0000 = :XB0000, CSRQ00 = :CSRQ00, ZDXX00 = :ZDXX00, FDXX00 = :FDXX00, RHXX00 = :RHXX00, "
                          "TYKTSC = :TYKTSC, TYKTJD = :TYKTJD, JYYGBH = :JYYGBH, FJRXM0 = :FJRXM0, JYBGRQ = :JYBGRQ, "
                          "JYBGSJ = :JYBGSJ WHERE BRID00 = :BRID00"),
           recordParams(r));
}

// Derives the forward, reverse and Rh groups from rows holding an item name and a result. An item
// "ABO" with result "A" sets forward and reverse to "A" and leaves Rh alone. When several rows
// match the same group, the last one wins.
LabGroups GroupsFromLabResults(const QList<QVariantMap>& rows) {
    LabGroups g;
    for (const QVariantMap& r : rows) {
        const QString item = r.value("ZWMC00").toString();
        const QString result = r.value("JYJG00").toString();
        // Each test stands on its own: an item named for both groups fills all three.
        if (item.contains(QLatin1String("ABO"))) {
            g.forward = result;
            g.reverse = result;
        }
        // Looks for a capital R anywhere in the item name; the match is case-sensitive.
        if (item.contains(QLatin1Char('R')))
            g.rh = result;
    }
    // Applied after the loop, so a group gets the pending text both when no row named it and when
    // its last result was empty.
    const QString pending = QString::fromUtf8(kPendingLabText);
    if (g.forward.isEmpty())
        g.forward = pending;
    if (g.reverse.isEmpty())
        g.reverse = pending;
    if (g.rh.isEmpty())
        g.rh = pending;
    return g;
}

QList<QVariantMap> AdmissionBloodGroupResults(db::Connection& c, qint64 zyid) {
    return c.rows(QStringLiteral("SELECT ZWMC00, JYJG00 FROM VW_XK_LISJG00 WHERE MZZYBZ = '1' AND ZYGHID = :ZYGHID "
                                 "AND ZWMC00 LIKE '%血型%'"),
                  {{QStringLiteral("ZYGHID"), zyid}});
}

QList<QVariantMap> PatientLabResults(db::Connection& c, qint64 brid, const QString& itemCode) {
    return c.rows(QStringLiteral("SELECT jyjg00, BGJYJG FROM vw_jy_jyjg00 WHERE BRID00 = :BRID00 AND bzbm00 = :BZBM00"),
                  {{QStringLiteral("BRID00"), brid}, {QStringLiteral("BZBM00"), itemCode}});
}

// Finds which of the given group names a result states, at its start or directly after a comma.
// The position matters: "AB型" contains "B型", but neither at the start nor after a comma, so "B"
// does not match it. The order of groupNames decides when several would match.
QString AboGroupInResult(const QString& result, const QStringList& groupNames) {
    for (const QString& name : groupNames) {
        // An empty name would reduce the search text to the bare suffix and could end the loop
        // before a real name was tried.
        if (name.isEmpty())
            continue;
        const QString typed = name + QStringLiteral("型");
        if (result.startsWith(typed) || result.contains(QLatin1Char(',') + typed))
            return name;
    }
    return {};
}

// Counts requests in any state but '4'. In SQL a NULL state compared with '4' is neither true nor
// false and would drop out, so COALESCE replaces it with a blank and the request counts as live.
bool PatientHasLiveRequests(db::Connection& c, qint64 brid) {
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM XK_SXSQ00 WHERE BRID00 = :BRID00 AND COALESCE(SQZT00, ' ') <> '4'"),
                    {{QStringLiteral("BRID00"), brid}})
               .toInt() > 0;
}

QString PatientListSql(const PatientListFilter& f, db::Params* params) {
    // The always-true condition lets each later part be appended with a leading AND, whether or
    // not another came before it.
    QString sql = QStringLiteral("SELECT a.*, b.ZWXM00 FROM XK_BRXX00 a LEFT JOIN BM_YGBM00 b ON a.JYYGBH = b.YGBH00 WHERE 1 = 1");
    const QString criterion = ListFilterCondition(
        f, {QStringLiteral("a.MZZYBZ"), QStringLiteral("a.ZYH000"), QStringLiteral("a.XM0000"), QStringLiteral("a.JYBGRQ")}, params);
    sql += criterion;
    // The picker's type counts unless the class was chosen.
    const bool byClass = f.radio == ListFilter::Radio::Class && !criterion.isEmpty();
    // A chosen class sets the picker's type aside: with type "2" and a class selected, patients of
    // that class appear even without a request in state '2'. If the class radio is set but yields
    // no condition, the type still applies.
    if (!byClass && f.queryType == QLatin1String("1")) {
        // The states are compared as numbers from the lowest state up to but not including 3, so a
        // lowest state of "1" admits 1 and 2.
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM XK_SXSQ00 q WHERE q.BRID00 = a.BRID00 "
                              "AND TO_NUMBER(q.SQZT00) >= TO_NUMBER(:LOWSTATE) AND TO_NUMBER(q.SQZT00) < 3)");
        // Added only in this branch, since only this condition names :LOWSTATE. A blank setting
        // becomes "0"; Oracle treats an empty string as NULL, and the comparison would then match
        // no request.
        params->insert(QStringLiteral("LOWSTATE"), f.crossMatchLowestState.trimmed().isEmpty() ? QStringLiteral("0")
                                                                                              : f.crossMatchLowestState.trimmed());
    } else if (!byClass && f.queryType == QLatin1String("2")) {
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM XK_SXSQ00 q WHERE q.BRID00 = a.BRID00 AND q.SQZT00 = '2')");
    }
    sql += QStringLiteral(" ORDER BY a.ZYH000 DESC");
    return sql;
}

// Lists orders dated from one day to the other, both included, newest first; withRecord chooses
// between patients who have a blood-group record and those who have none. If from lies after to,
// BETWEEN matches nothing.
QList<QVariantMap> WardOrders(db::Connection& c, const QDate& from, const QDate& to, const QString& ward, bool withRecord) {
    QString sql = QStringLiteral("SELECT * FROM vw_xk_brsxsq a WHERE ") +
                  (withRecord ? QStringLiteral("EXISTS") : QStringLiteral("NOT EXISTS")) +
                  QStringLiteral(" (SELECT 1 FROM XK_BRXX00 b WHERE b.BRID00 = a.BRID00) AND a.KDRQ00 BETWEEN :FROMDATE AND :TODATE");
    db::Params p{{QStringLiteral("FROMDATE"), dayText(from)}, {QStringLiteral("TODATE"), dayText(to)}};
    // A blank ward means all wards. The trim serves only this test; the name is bound exactly as
    // passed in and has to equal KDBQMC.
    if (!ward.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND a.KDBQMC = :KDBQMC");
        p.insert(QStringLiteral("KDBQMC"), ward);
    }
    sql += QStringLiteral(" ORDER BY a.KDRQ00 DESC");
    return c.rows(sql, p);
}

#include "platform/db/Procedures.h"

// Asks the stored procedure for the number belonging to a card's patient id. The procedure is
// called with one of two parameter lists, chosen by the version text in the system table.
QString PatientNumberOfCard(db::Connection& c, qint64 patientId) {
    const QVariant version = c.scalar(QStringLiteral("SELECT XTBB00 FROM XT_YYXT00 WHERE XTMC00 = '住院收费管理系统'"));
    const QString v = version.isNull() ? QString() : version.toString();
    // A null that still carries the string type, unlike a default QVariant, which has no type at
    // all.
    const QVariant noText{QMetaType(QMetaType::QString)};
    db::ProcCall call(QStringLiteral("SP_YJ_GETBRXX"));
    // The prefix test accepts any text beginning with "03.00", for example "03.00.12". A missing
    // version gives an empty string and so takes the longer list in the else branch. The lists
    // differ in order as well as length: PMZZYBZ is thirteenth of 14 here and second of 17 there.
    if (v.left(5) == QLatin1String("03.00") || v == QStringLiteral("3.0版")) {
        call.out(QStringLiteral("PBRID00"), patientId)
            .out(QStringLiteral("PZYGHID"))
            .out(QStringLiteral("PZYHGHH"), noText)
            .out(QStringLiteral("PXM0000"))
            .out(QStringLiteral("PXB0000"))
            .out(QStringLiteral("PCH0000"))
            .out(QStringLiteral("PYBLB00"))
            .out(QStringLiteral("PKSMC00"))
            .out(QStringLiteral("PCSRQ00"))
            .out(QStringLiteral("PMZYE00"))
            .out(QStringLiteral("PZYYE00"))
            .out(QStringLiteral("PFBMC00"))
            .out(QStringLiteral("PMZZYBZ"), noText)
            .out(QStringLiteral("PYBBRLB"));
    } else {
        call.out(QStringLiteral("PBRID00"), patientId)
            .out(QStringLiteral("PMZZYBZ"), noText)
            .out(QStringLiteral("PZYHGHH"), noText)
            .out(QStringLiteral("PZYGHID"))
            .out(QStringLiteral("PXM0000"))
            .out(QStringLiteral("PXB0000"))
            .out(QStringLiteral("PCH0000"))
            .out(QStringLiteral("PYBLB00"))
            .out(QStringLiteral("PFBBH00"))
            .out(QStringLiteral("PFBMC00"))
            .out(QStringLiteral("PYBBRLB"))
            .out(QStringLiteral("PYBMC00"))
            .out(QStringLiteral("PKSMC00"))
            .out(QStringLiteral("PCSRQ00"))
            .out(QStringLiteral("PMZYE00"))
            .out(QStringLiteral("PZYYE00"))
            .out(QStringLiteral("PBRNL00"));
    }
    // PBRID00 carries the patient id into the call although it is declared as an output. Of the
    // results only PZYHGHH is read, by name, so the same line serves both lists; a NULL there
    // comes back as an empty string.
    call.execute(c);
    return call.value(QStringLiteral("PZYHGHH")).toString().trimmed();
}
