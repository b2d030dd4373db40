// The lab-result query: approved and printed samples found by department, number, name and
// date, a sample's results with their marks, and the window the lab-result library opens.
#include "controls/ControlMessages.h"
#include "lab/LabResultQuery.h"
#include "lab/UnitJY_JYJGCX.h"
#include "platform/db/ServerClock.h"
#include "platform/labresult/LabReport.h"
#include "platform/labresult/LabResultLibrary.h"
#include "tests/support/DbFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

using labquery::Criteria;

namespace {

class LabResultQueryTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        today = db::ServerClock::now().date();
        // 郑海涛's outpatient sample of three days ago, requested by 急诊科 (207): a high, a low
        // and a critical result, and one without a range of its own.
        const QString date = ymd(3);
        conn().exec(QStringLiteral("INSERT INTO JY_YW0000 (JYYWID, ZLXMID, BRID00, ZYHGHH, MZZYBZ, SQKS00, YBH000, "
                                   "YQDH00, PYRQ00, JGZT00, CBGRQ0) VALUES (690001, 5003, 10009, '610009', '0', 207, "
                                   "'LX0090', 'LX', :D, '6', :D)"),
                    {{QStringLiteral("D"), date}});
        int id = 690100;
        for (const auto& [item, value] : {std::pair{104, "182"}, std::pair{105, "21.5"}, std::pair{106, "3.2"}})
            conn().exec(QStringLiteral("INSERT INTO JY_JYJG00 (JGID00, JYYWID, YBH000, PYRQ00, BGXMID, JYJG00, YQDH00, "
                                       "SFDY00) VALUES (:ID, 690001, 'LX0090', :D, :ITEM, :V, 'LX', 'Y')"),
                        {{QStringLiteral("ID"), id++}, {QStringLiteral("D"), date}, {QStringLiteral("ITEM"), item},
                         {QStringLiteral("V"), QString::fromLatin1(value)}});
        conn().exec(QStringLiteral("UPDATE JY_JYJG00 SET JGZCBZ = '↑', SFCJJZ = 'Y', CKFW00 = NULL, CKXX00 = '130', "
                                   "CKSX00 = '175', JGDW00 = 'g/L' WHERE JGID00 = 690100"));
        conn().exec(QStringLiteral("UPDATE JY_JYJG00 SET JGZCBZ = '↓', SFCJJZ = NULL, CKFW00 = '35-50', "
                                   "JGDW00 = '%' WHERE JGID00 = 690101"));
        conn().exec(QStringLiteral("UPDATE JY_JYJG00 SET JGZCBZ = NULL, SFCJJZ = NULL, CKFW00 = NULL, CKXX00 = NULL, "
                                   "CKSX00 = NULL, JGDW00 = NULL WHERE JGID00 = 690102"));
        conn().commit();
        RecordingMessageService::global().clear();
    }
    QString ymd(int daysAgo) const { return today.addDays(-daysAgo).toString(QStringLiteral("yyyyMMdd")); }
    Criteria within(int fromDaysAgo, int toDaysAgo = 0) const {
        Criteria c;
        c.from = today.addDays(-fromDaysAgo);
        c.to = today.addDays(-toDaysAgo);
        return c;
    }
    QStringList samplesOf(const Criteria& c) {
        QStringList out;
        for (const QVariantMap& r : labquery::FindSamples(conn(), c))
            out << r.value(QStringLiteral("PYRQ00")).toString() + QLatin1Char('/') + r.value(QStringLiteral("YBH000")).toString();
        return out;
    }
    QDate today;
};

} // namespace

TEST_F(LabResultQueryTest, SamplesAreFoundByDepartmentNumberNameAndDate) {
    Criteria dept = within(7);
    dept.deptId = 207;
    EXPECT_EQ(samplesOf(dept), QStringList{ymd(3) + "/LX0090"});
    const QVariantMap row = labquery::FindSamples(conn(), dept).value(0);
    EXPECT_EQ(row.value(QStringLiteral("BRXM00")).toString(), QStringLiteral("郑海涛"));
    EXPECT_EQ(row.value(QStringLiteral("SQKSMC")).toString(), QStringLiteral("急诊科"));
    EXPECT_EQ(row.value(QStringLiteral("MZZYBZ")).toString(), QStringLiteral("0"));

    struct Case {
        const char* number;
        const char* patientClass;
        const char* name;
        int from, to;
        QStringList samples;
    };
    const Case cases[] = {
        {"610009", "", "", 7, 0, {ymd(3) + "/LX0090"}},
        {"610009", "1", "", 7, 0, {}},             // not an inpatient
        {"", "", "郑", 7, 0, {ymd(3) + "/LX0090"}}, // the beginning of the name
        {"610009", "", "", 2, 0, {}},              // before the dates
        {"Z2026003", "1", "", 1, 0, {ymd(0) + "/LX0003"}},
        {"Z2026004", "", "", 1, 0, {ymd(0) + "/LX0004", ymd(0) + "/XB0003"}}, // printed, and a bacteria sample
        {"Z2026002", "", "", 1, 0, {}},                   // not approved yet
    };
    for (const Case& c : cases) {
        Criteria q = within(c.from, c.to);
        q.number = QString::fromUtf8(c.number);
        q.patientClass = QString::fromUtf8(c.patientClass);
        q.name = QString::fromUtf8(c.name);
        EXPECT_EQ(samplesOf(q), c.samples) << c.number << c.name << c.from;
    }
}

TEST_F(LabResultQueryTest, ASamplesResultsCarryTheirUnitsRangesAndMarks) {
    const QList<QVariantMap> rows = labquery::SampleResults(conn(), ymd(3), QStringLiteral("LX0090"));
    ASSERT_EQ(rows.size(), 3);
    QStringList shown;
    for (const QVariantMap& r : rows)
        shown << QStringList{r.value("JYJG00").toString(), labquery::ResultMark(r), r.value("JGDW00").toString(),
                             r.value("CKFW").toString()}
                     .join(QLatin1Char('|'));
    EXPECT_EQ(shown.mid(0, 2), QStringList({"182|↑危急|g/L|130-175", "21.5|↓|%|35-50"}));
    // Without a unit of its own the result takes its item's; without limits it shows no range.
    EXPECT_TRUE(shown.at(2).startsWith(QStringLiteral("3.2||"))) << shown.at(2).toStdString();
    EXPECT_TRUE(shown.at(2).endsWith(QLatin1Char('|'))) << shown.at(2).toStdString();
    EXPECT_FALSE(rows.at(0).value("BGXMMC").toString().isEmpty());
}

// The library's query opens the window on the department's samples; a department without any
// finds nothing and opens no window.
TEST_F(LabResultQueryTest, TheLibrarysQueryOpensTheWindowOnlyWhenItFindsSamples) {
    labresult::SetResultQuery(RunLabResultQuery);
    int runs = 0;
    QStringList seen;
    const ControlDialogRunner previous = SetControlDialogRunner([&](QDialog& d) {
        ++runs;
        auto& w = static_cast<TFrmJY_JYJGCX&>(d);
        EXPECT_EQ(w.objectName(), QStringLiteral("FrmJY_JYJGCX"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("检验结果查询"));
        for (int r = 0; r < w.samples->rowCount(); ++r)
            seen << w.samples->item(r, 1)->text() + QLatin1Char('/') + w.samples->item(r, 2)->text();
        // The results of the first sample are shown with their marks.
        if (w.results->rowCount() > 0)
            seen << w.results->item(0, 1)->text() + w.results->item(0, 2)->text();
        // A search of the user's own looks at every department.
        w.edtZYHGHH->setText(QStringLiteral("Z2026003"));
        w.dtpKSRQ->setDate(today.addDays(-1));
        w.btnQueryClick();
        seen << w.samples->item(0, 1)->text() + QLatin1Char('/') + w.samples->item(0, 3)->text();
        w.edtZYHGHH->setText(QStringLiteral("NONE"));
        w.btnQueryClick();
        EXPECT_EQ(RecordingMessageService::global().last(), QStringLiteral("查找不到记录!"));
        return int(QDialog::Accepted);
    });
    const QStringList empties(10, QString());
    EXPECT_FALSE(labresult::Library().QueryJgFromLis(0, &conn(), empties, QStringLiteral("999"), {}, "1", {}, 0));
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(labresult::Library().QueryJgFromLis(0, &conn(), empties, QStringLiteral("207"), {}, "1", {}, 0));
    SetControlDialogRunner(previous);
    labresult::SetResultQuery({});
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, QStringList({"LX0090/郑海涛", "182↑危急", "LX0003/住院"}));
}

// On a fresh demo database the blood bank (XK01's department, 101) opens the query and finds the
// approved samples it requested in the window's default last 30 days: 王小明's and 李桂兰's.
TEST_F(LabResultQueryTest, TheBloodBankFindsItsDemoSamples) {
    labresult::SetResultQuery(RunLabResultQuery);
    QStringList seen;
    const ControlDialogRunner previous = SetControlDialogRunner([&](QDialog& d) {
        auto& w = static_cast<TFrmJY_JYJGCX&>(d);
        for (int r = 0; r < w.samples->rowCount(); ++r)
            seen << w.samples->item(r, 2)->text() + QLatin1Char('/') + w.samples->item(r, 6)->text();
        if (w.results->rowCount() > 0)
            seen << w.results->item(0, 0)->text() + QLatin1Char('=') + w.results->item(0, 1)->text();
        return int(QDialog::Accepted);
    });
    const bool found = labresult::Library().QueryJgFromLis(0, &conn(), QStringList(10, QString()),
                                                           QStringLiteral("101"), {}, "1", {}, 0);
    SetControlDialogRunner(previous);
    labresult::SetResultQuery({});
    EXPECT_TRUE(found);
    // The newest first: 李桂兰's blood count, approved, with its first result; then 王小明's
    // printed sample.
    EXPECT_EQ(seen, QStringList({"李桂兰/已审核", "王小明/已打印", "血红蛋白=82"}));
}
