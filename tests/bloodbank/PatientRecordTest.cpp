/*
 * Covers the functions behind the patient record: the blood group checks, the reading of lab
 * results, patient lookup, storing and loading, and the queries for the patient list and the ward
 * orders. Helpers such as GroupsFromLabResults() and AboGroupInResult() get literal values, while
 * the others run on the fixture's connection against its seeded patients. A PatientRecord goes
 * through InsertPatientRecord(), LoadPatientRecord() and UpdatePatientRecord() in turn. Test data
 * changed by a plain UPDATE reaches the functions without a commit because they share that
 * connection.
 */
#include "bloodbank/patients/PatientRecord.h"
#include "tests/bloodbank/ListColumn.h"
#include "tests/support/DbFixture.h"

class PatientRecordTest : public DbTest {};

TEST_F(PatientRecordTest, BloodGroupChecksRunInTheirOrder) {
    struct Case {
        BloodGroupInput in;
        BloodGroupCheckParams params;
        BloodGroupField field;
        const char* message;
    };
    const BloodGroupCheckParams strict;
    BloodGroupCheckParams recheckOptional;
    recheckOptional.recheckerMayBeEmpty = QStringLiteral("Y");
    // Rows with several blank fields show the order of the checks: with both groups filled but Rh,
    // tester and rechecker blank, it is Rh that gets named. In the second row a single space
    // counts as an empty forward group although the rest is filled. The same input without a
    // rechecker fails under strict and passes under recheckOptional.
    const Case cases[] = {
        {{"", "", "", "", ""}, strict, BloodGroupField::Forward, "正定型血型不能为空！"},
        {{" ", "A", "阳性", "王建华", "李秀英"}, strict, BloodGroupField::Forward, "正定型血型不能为空！"},
        {{"A", "", "", "", ""}, strict, BloodGroupField::Reverse, "反定型血型不能为空！"},
        {{"A", "A", "", "", ""}, strict, BloodGroupField::Rh, "RH血型不能为空！"},
        {{"A", "A", "阳性", "", ""}, strict, BloodGroupField::Tester, "检验者不能为空！"},
        {{"A", "A", "阳性", "王建华", ""}, strict, BloodGroupField::Rechecker, "复检者不能为空！"},
        {{"A", "A", "阳性", "王建华", ""}, recheckOptional, BloodGroupField::None, ""},
        {{"A", "A", "阳性", "王建华", "李秀英"}, strict, BloodGroupField::None, ""},
    };
    for (const Case& c : cases) {
        const BloodGroupCheck r = CheckBloodTypeInput(conn(), c.in, c.params, 10001, 1001);
        EXPECT_EQ(r.field, c.field) << c.message;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    }
}

TEST_F(PatientRecordTest, OnlyTheRecordedTesterMayChangeWhenTheSiteSaysSo) {
    BloodGroupCheckParams p;
    p.onlyTesterMayChange = QStringLiteral("Y");
    // The input itself is complete, so a refusal can come from the tester rule alone.
    const BloodGroupInput ok{"A", "A", "阳性", "王建华", "李秀英"};
    // 10001 was typed by 1001 (王建华): another user is refused with the tester's name.
    const BloodGroupCheck refused = CheckBloodTypeInput(conn(), ok, p, 10001, 1002);
    EXPECT_EQ(refused.field, BloodGroupField::Tester);
    EXPECT_EQ(refused.message, QStringLiteral("该病人的血型信息由王建华填写，不允许修改！"));
    EXPECT_TRUE(CheckBloodTypeInput(conn(), ok, p, 10001, 1001).passed());
    // 10004 has no tester: anybody may change it.
    EXPECT_TRUE(CheckBloodTypeInput(conn(), ok, p, 10004, 1002).passed());
    // Without the parameter nobody is refused.
    EXPECT_TRUE(CheckBloodTypeInput(conn(), ok, BloodGroupCheckParams{}, 10001, 1002).passed());
}

TEST_F(PatientRecordTest, ReportDateWithoutTimeLoadsAsMidnight) {
    EXPECT_EQ(ReportDateTime("20261201", "08:05:03"), QDateTime(QDate(2026, 12, 1), QTime(8, 5, 3)));
    EXPECT_EQ(ReportDateTime("20261201", ""), QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
    // A time that cannot be parsed is treated like a missing one. A missing date gives no valid
    // result, even with a good time.
    EXPECT_EQ(ReportDateTime("20261201", "bad"), QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
    EXPECT_FALSE(ReportDateTime("", "08:00:00").isValid());
}

TEST_F(PatientRecordTest, LabPrefillWithoutRhLineOffersPending) {
    // One ABO line fills both the forward and the reverse group. A group that no line speaks for
    // gets the pending text.
    const QList<QVariantMap> rows = {
        {{"ZWMC00", "ABO血型"}, {"JYJG00", "A"}},
    };
    const LabGroups g = GroupsFromLabResults(rows);
    EXPECT_EQ(g.forward, QStringLiteral("A"));
    EXPECT_EQ(g.reverse, QStringLiteral("A"));
    EXPECT_EQ(g.rh, QStringLiteral("送检待报"));
    // Rows are taken in order and a later one overwrites: the recheck's O replaces the first A,
    // while the Rh line keeps its own value.
    const QList<QVariantMap> later = {
        {{"ZWMC00", "ABO血型"}, {"JYJG00", "A"}},
        {{"ZWMC00", "Rh(D)血型"}, {"JYJG00", "阳性"}},
        {{"ZWMC00", "ABO血型复查"}, {"JYJG00", "O"}},
    };
    const LabGroups g2 = GroupsFromLabResults(later);
    EXPECT_EQ(g2.forward, QStringLiteral("O"));
    EXPECT_EQ(g2.rh, QStringLiteral("阳性"));
    EXPECT_EQ(GroupsFromLabResults({}).forward, QStringLiteral("送检待报"));
    const LabGroups both = GroupsFromLabResults({{{"ZWMC00", "ABO及RhD血型"}, {"JYJG00", "B"}}});
    EXPECT_EQ(both.forward, QStringLiteral("B"));
    EXPECT_EQ(both.rh, QStringLiteral("B"));
}

TEST_F(PatientRecordTest, AboGroupFoundAtStartOrAfterComma) {
    const QStringList names{"A", "B", "O", "AB"};
    EXPECT_EQ(AboGroupInResult("O型", names), QStringLiteral("O"));
    // A stands before AB in the list and is also a prefix of it, yet the result must be AB; taking
    // the first name that fits would give A.
    EXPECT_EQ(AboGroupInResult("正定型,AB型", names), QStringLiteral("AB"));
    EXPECT_EQ(AboGroupInResult("未检出", names), QString());
}

TEST_F(PatientRecordTest, FindsPatientsByNumberNewestVisitFirst) {
    // The flag chooses the kind of number: false looks among admissions, true among registrations,
    // so 610009 is found with true and not with false. Blanks around the number are ignored, and
    // an empty number finds nobody.
    const auto in = FindPatientByNumber(conn(), false, " 260003 ");
    ASSERT_TRUE(in);
    EXPECT_EQ(in->brid, 10003);
    EXPECT_EQ(in->visitId, 900003);
    EXPECT_EQ(in->mrn, QStringLiteral("BL0010003"));
    EXPECT_EQ(in->deptName, QStringLiteral("骨科"));
    EXPECT_EQ(in->bed, QStringLiteral("21"));
    const auto out = FindPatientByNumber(conn(), true, "610009");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->visitId, 700009);
    EXPECT_TRUE(out->mrn.isEmpty());
    EXPECT_EQ(out->deptName, QStringLiteral("急诊科"));
    EXPECT_FALSE(FindPatientByNumber(conn(), false, "610009"));
    EXPECT_FALSE(FindPatientByNumber(conn(), false, ""));
    EXPECT_TRUE(IsRegistrationValid(conn(), "610011"));
    EXPECT_FALSE(IsRegistrationValid(conn(), "610099")); // withdrawn
    EXPECT_FALSE(IsRegistrationValid(conn(), "999"));
}

TEST_F(PatientRecordTest, InsertAndUpdateKeepClassAndMrn) {
    PatientRecord r;
    r.brid = 10011;
    // The text 0 is stored as it is; loading must not turn it into an empty number.
    r.mrn = QStringLiteral("0");
    r.patientClass = QStringLiteral("门诊");
    r.number = QStringLiteral("610011");
    r.name = QStringLiteral("陈国强");
    r.forwardGroup = QStringLiteral("O");
    r.reverseGroup = QStringLiteral("O");
    r.rhGroup = QStringLiteral("阳性");
    r.testerId = 1001;
    r.reportDate = QStringLiteral("20261217");
    InsertPatientRecord(conn(), r);
    auto loaded = LoadPatientRecord(conn(), 10011);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->mrn, QStringLiteral("0"));
    EXPECT_EQ(loaded->patientClass, QStringLiteral("门诊"));
    EXPECT_EQ(loaded->testerName, QStringLiteral("王建华"));
    EXPECT_TRUE(loaded->reportTime.isEmpty());
    loaded->rhGroup = QStringLiteral("阴性");
    // An invalid QVariant clears the tester in the database, while the class goes back as it was
    // loaded and must still be 门诊 afterwards.
    loaded->testerId = QVariant();
    UpdatePatientRecord(conn(), *loaded);
    const auto again = LoadPatientRecord(conn(), 10011);
    EXPECT_EQ(again->rhGroup, QStringLiteral("阴性"));
    EXPECT_TRUE(again->testerId.isNull());
    EXPECT_EQ(again->patientClass, QStringLiteral("门诊"));
    EXPECT_FALSE(LoadPatientRecord(conn(), 10012));
}

TEST_F(PatientRecordTest, DeleteRefusedWhileARequestIsNotVoid) {
    EXPECT_TRUE(PatientHasLiveRequests(conn(), 10003)); // state 0
    // State 4 is the void one. The update is not committed, but the check reads through the same
    // connection and sees it.
    conn().exec("UPDATE XK_SXSQ00 SET SQZT00 = '4' WHERE BRID00 = 10003");
    EXPECT_FALSE(PatientHasLiveRequests(conn(), 10003));
    EXPECT_FALSE(PatientHasLiveRequests(conn(), 10012)); // no request at all
}

namespace {
// Runs the list query with a filter and returns the patient numbers in query order, which the
// comparisons below depend on.
QStringList numbers(db::Connection& c, const PatientListFilter& f) { return ListColumn(c, &PatientListSql, f, "ZYH000"); }
} // namespace

TEST_F(PatientRecordTest, PatientListFiltersAndPickerTypes) {
    PatientListFilter all;
    const QStringList every = numbers(conn(), all);
    EXPECT_EQ(every.size(), 8);
    EXPECT_EQ(every.first(), QStringLiteral("610010")); // newest number first
    PatientListFilter byClass;
    byClass.radio = PatientListFilter::Radio::Class;
    byClass.patientClass = QStringLiteral("住院");
    byClass.queryType = QStringLiteral("2"); // the class filter wins over the picker's type
    EXPECT_EQ(numbers(conn(), byClass).size(), 6);
    PatientListFilter issue;
    issue.queryType = QStringLiteral("2");
    EXPECT_EQ(numbers(conn(), issue), (QStringList{"610010", "260002"}));
    // Type 1 leaves out 260001. Setting the lowest cross-match state to 1 then shortens the seven
    // numbers to three.
    PatientListFilter cross;
    cross.queryType = QStringLiteral("1");
    EXPECT_EQ(numbers(conn(), cross), (QStringList{"610010", "610009", "260006", "260005", "260004", "260003", "260002"}));
    cross.crossMatchLowestState = QStringLiteral("1");
    EXPECT_EQ(numbers(conn(), cross), (QStringList{"610010", "260005", "260002"}));
    PatientListFilter byName;
    byName.radio = PatientListFilter::Radio::Name;
    byName.name = QStringLiteral(" 孙美玲 ");
    EXPECT_EQ(numbers(conn(), byName), QStringList{"260006"});
    byName.name.clear(); // a selected radio with an empty input adds nothing
    EXPECT_EQ(numbers(conn(), byName).size(), 8);
    PatientListFilter byNumber;
    byNumber.radio = PatientListFilter::Radio::Number;
    byNumber.number = QStringLiteral("260001");
    EXPECT_EQ(numbers(conn(), byNumber), QStringList{"260001"});
    PatientListFilter byDate;
    byDate.radio = PatientListFilter::Radio::Dates;
    // The range follows the clock, so the rows it finds have to be seeded relative to the day of
    // the run.
    byDate.from = QDate::currentDate().addDays(-1);
    byDate.to = QDate::currentDate();
    EXPECT_EQ(numbers(conn(), byDate), (QStringList{"610010", "610009", "260006", "260005"}));
}

TEST_F(PatientRecordTest, WardOrdersSplitByRecord) {
    const QDate today = QDate::currentDate();
    QStringList without;
    // An empty department name sets no limit. The result holds orders rather than patients, which
    // is why 260007 appears twice.
    for (const auto& r : WardOrders(conn(), today, today, {}, false))
        without << r.value("ZYH000").toString();
    // Sorted here so that the comparison does not depend on the order of the query.
    without.sort();
    EXPECT_EQ(without, (QStringList{"260007", "260007", "260008", "610011"}));
    // The flag true asks for patients who have a record; with the department 心血管内科 one order of
    // today is left.
    const auto with = WardOrders(conn(), today, today, QStringLiteral("心血管内科"), true);
    ASSERT_EQ(with.size(), 1);
    EXPECT_EQ(with.first().value("XM0000").toString(), QStringLiteral("张建国"));
    EXPECT_EQ(with.first().value("KDYSXM").toString(), QStringLiteral("周磊"));
    EXPECT_EQ(with.first().value("CH0000").toString(), QStringLiteral("12"));
    EXPECT_TRUE(WardOrders(conn(), today.addDays(-3), today.addDays(-1), {}, true).isEmpty());
}
