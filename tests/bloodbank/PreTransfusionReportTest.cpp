/*
 * Runs the pre-transfusion report window against the fixture's database and checks what it shows,
 * stores, refuses and prints. A test picks a request by admission and then one of its report
 * types, fills in the fields, calls the button handler directly and reads the tables back through
 * the shared connection. A saved report is one head row in XK_JYJG00 plus one row per item in
 * XK_JYJGMX, tied together by JGBGDH. The failure test breaks the second table to show that both
 * are written in one transaction.
 */
#include "bloodbank/patients/BloodBankContext.h"
#include "bloodbank/patients/RowsTableModel.h"
#include "bloodbank/requests/PreTransfusionReport.h"
#include "bloodbank/requests/UnitXK_SXJY00.h"
#include "controls/ExpandComboBox.h"
#include "controls/SkinInputEdit.h"
#include "tests/bloodbank/BloodBankWindowFixture.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

class PreTransfusionReportTest : public BloodBankWindowTest {
protected:
    // The report of a type for the request of an admission, made current.
    static void choose(TFrmXK_SXJY00& w, const char* admission, const char* reportType) {
        // The request comes first, because the report type is then searched among the reports of
        // the request made current. A failed ASSERT ends this helper alone: the calling test runs
        // on with whatever row was current before.
        const int request = w.requests()->locate("ZYID00", admission);
        ASSERT_GE(request, 0) << admission;
        w.setCurrentRow(request);
        const int report = w.reports()->locate("BGDJID", reportType);
        ASSERT_GE(report, 0) << reportType;
        w.setCurrentReportRow(report);
    }
    static void typeResult(TFrmXK_SXJY00& w, const char* item, const QString& result) {
        // The edit goes through the model's setData, as a cell editor's would. Column 4 holds the
        // result that a save writes to JG0000.
        const int row = w.items()->locate("JYXMBH", item);
        ASSERT_GE(row, 0) << item;
        w.items()->setData(w.items()->index(row, 4), result, Qt::EditRole);
    }
    // Sorted by item code, so that callers can rely on positions: ABO is the first of the three
    // items of type 61.
    QList<QVariantMap> results(const QString& reportNo) {
        return conn().rows("SELECT JYXMBH, JG0000 FROM XK_JYJGMX WHERE JGBGDH = :N ORDER BY JYXMBH", {{"N", reportNo}});
    }
};

// Admission 900003 has no stored head yet, so its report of type 61 starts with FLAG00 "0" and
// turns to "1" once saved. One result is typed and two are left empty, to show that the save
// writes rows for those too.
TEST_F(PreTransfusionReportTest, NewReportGetsANineDigitNumberAndARowForEveryItem) {
    TFrmXK_SXJY00 w;
    w.show();
    choose(w, "900003", "61");
    const int report = w.currentReportRow();
    EXPECT_EQ(w.reports()->text(report, "FLAG00"), QStringLiteral("0"));
    EXPECT_EQ(w.PanelTitle->text(), QStringLiteral("血型鉴定"));
    EXPECT_EQ(w.EdtXM0000->text(), QStringLiteral("王小明"));
    EXPECT_EQ(w.EdtBGR->text(), QStringLiteral("王建华"));
    EXPECT_EQ(w.items()->rowCount(), 3);
    typeResult(w, "ABO", "O");
    // A save is refused without a doctor, so one is entered. The diagnosis needs no typing here:
    // the window has already filled it, and it is checked in the stored head below.
    w.IEdtSJYS->setText(QStringLiteral("徐明"));
    w.ECmbBBMC->setCurrentIndex(w.ECmbBBMC->findText(QStringLiteral("全血")));
    w.TBtnSaveClick();
    EXPECT_FALSE(conn().inTransaction());
    const auto heads = conn().rows("SELECT * FROM XK_JYJG00 WHERE ZYID00 = 900003");
    ASSERT_EQ(heads.size(), 1);
    const QString number = heads[0].value("JGBGDH").toString();
    // The number is text padded with zeros to nine digits, like the existing 000000002, so its
    // size and leading zeros count.
    EXPECT_EQ(number.size(), 9);
    EXPECT_TRUE(number.startsWith("000"));
    EXPECT_EQ(heads[0].value("BGDJID").toInt(), 61);
    EXPECT_EQ(heads[0].value("BGDJMC").toString(), QStringLiteral("血型鉴定"));
    EXPECT_EQ(heads[0].value("LNZDMC").toString(), QStringLiteral("股骨颈骨折"));
    EXPECT_EQ(heads[0].value("BBMC00").toString(), QStringLiteral("全血"));
    EXPECT_EQ(heads[0].value("BGYGBH").toLongLong(), 1001);
    EXPECT_EQ(heads[0].value("JYBMBH").toLongLong(), 101);
    EXPECT_TRUE(heads[0].value("BGRQ00").isNull()); // the report date shown is never stored here
    const auto rows = results(number);
    ASSERT_EQ(rows.size(), 3); // also the items left empty
    EXPECT_EQ(rows[0].value("JYXMBH").toString(), QStringLiteral("ABO"));
    EXPECT_EQ(rows[0].value("JG0000").toString(), QStringLiteral("O"));
    EXPECT_TRUE(rows[1].value("JG0000").isNull());
    EXPECT_EQ(w.reports()->text(w.currentReportRow(), "FLAG00"), QStringLiteral("1"));
}

// Starts from the stored report 000000002 with two changed results. The save must reuse that
// number and head row and write back the results nobody touched as well.
TEST_F(PreTransfusionReportTest, SavingAnExistingReportReplacesItsResults) {
    TFrmXK_SXJY00 w;
    w.show();
    choose(w, "900002", "60");
    // The head lacks the patient: the request's patient shows.
    EXPECT_EQ(w.EdtXM0000->text(), QStringLiteral("李桂兰"));
    EXPECT_EQ(w.EdtCH0000->text(), QStringLiteral("05"));
    EXPECT_EQ(w.IEdtSJYS->text(), QStringLiteral("徐明"));
    EXPECT_EQ(w.EdtBGR->text(), QStringLiteral("李秀英"));
    typeResult(w, "HIV", QStringLiteral("阴性"));
    typeResult(w, "HB", "92");
    w.TBtnSaveClick();
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XK_JYJG00 WHERE ZYID00 = 900002").toInt(), 1);
    const auto head = conn().rows("SELECT * FROM XK_JYJG00 WHERE JGBGDH = '000000002'").value(0);
    EXPECT_EQ(head.value("BGDJID").toInt(), 60);
    EXPECT_EQ(head.value("ZYID00").toLongLong(), 900002);
    EXPECT_EQ(head.value("BGYGBH").toLongLong(), 1001); // the user who saved last
    QMap<QString, QString> byItem;
    for (const auto& r : results("000000002"))
        byItem.insert(r.value("JYXMBH").toString(), r.value("JG0000").toString());
    // Six item codes remain after two were typed. ALT still has its 32, so the rows written come
    // from the whole grid and not just from the edited cells.
    EXPECT_EQ(byItem.size(), 6);
    EXPECT_EQ(byItem.value("HIV"), QStringLiteral("阴性"));
    EXPECT_EQ(byItem.value("HB"), QStringLiteral("92"));
    EXPECT_EQ(byItem.value("ALT"), QStringLiteral("32"));
}

TEST_F(PreTransfusionReportTest, ReportHeadShowsItsOwnPatientWhenItHasOne) {
    TFrmXK_SXJY00 w;
    w.show();
    choose(w, "900005", "61");
    EXPECT_EQ(w.EdtNL0000->text(), QStringLiteral("44岁"));
    EXPECT_EQ(w.IEdtLCZD->text(), QStringLiteral("多发性创伤"));
    EXPECT_EQ(w.ECmbBBMC->currentText(), QStringLiteral("全血"));
    // Expected relative to today, so the stored sample date has to move with the day of the run.
    EXPECT_EQ(w.DtpSJRQ->date(), QDate::currentDate().addDays(-1));
    EXPECT_EQ(w.items()->text(w.items()->locate("JYXMBH", "RHD"), "JG0000"), QStringLiteral("阳性"));
}

TEST_F(PreTransfusionReportTest, SaveRefusesAMissingDiagnosisOrDoctor) {
    TFrmXK_SXJY00 w;
    w.show();
    choose(w, "900003", "61");
    w.IEdtLCZD->clear();
    w.TBtnSaveClick();
    EXPECT_EQ(messages().last(), QStringLiteral("临床诊断不能为空"));
    // The diagnosis is put back so that the next refusal can come from the doctor alone. Two
    // blanks count as no doctor.
    w.IEdtLCZD->setText(QStringLiteral("股骨颈骨折"));
    w.IEdtSJYS->setText(QStringLiteral("  "));
    w.TBtnSaveClick();
    EXPECT_EQ(messages().last(), QStringLiteral("送检医生不能为空"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XK_JYJG00 WHERE ZYID00 = 900003").toInt(), 0);
    EXPECT_FALSE(conn().inTransaction());
}

namespace {
// Records whether the shared transaction was still open when the error dialog came up.
class TransactionProbe : public RecordingMessageService {
public:
    explicit TransactionProbe(db::Connection& c) : m_c(c) {}
    void showMessageDialog(const QString& caption, const QString& summary, const QString& details) override {
        openAtDialog = m_c.inTransaction();
        RecordingMessageService::showMessageDialog(caption, summary, details);
    }
    // Starts as true, so that the test fails if no dialog ever comes up to set it.
    bool openAtDialog = true;

private:
    db::Connection& m_c;
};
} // namespace

TEST_F(PreTransfusionReportTest, FailedSaveIsRolledBackBeforeItsError) {
    TFrmXK_SXJY00 w;
    w.show();
    choose(w, "900003", "61");
    w.IEdtSJYS->setText(QStringLiteral("徐明"));
    conn().exec("DROP TABLE XK_JYJGMX"); // the results cannot be written
    // Committed before the save, so that the dropped table is not part of the transaction the save
    // rolls back.
    conn().commit();
    TransactionProbe probe(conn());
    SetMessageService(&probe);
    w.TBtnSaveClick();
    // The probe lives on this test's stack, so the fixture's recorder is put back before the probe
    // goes away.
    SetMessageService(&messages());
    ASSERT_EQ(probe.shown.size(), 1);
    EXPECT_EQ(probe.shown[0].caption, QStringLiteral("错误"));
    EXPECT_FALSE(probe.openAtDialog);
    // The head must be gone as well: a head without its results would look like a finished report.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XK_JYJG00 WHERE ZYID00 = 900003").toInt(), 0);
}

TEST_F(PreTransfusionReportTest, PrintsTheItemsUnderTheReportsTitle) {
    TFrmXK_SXJY00 w;
    w.show();
    choose(w, "900005", "61");
    QString printedTitle;
    QTableView* printedGrid = nullptr;
    // The print function is a global that can be replaced. It is kept and put back, because the
    // replacement refers to local variables of this test.
    const GridPrintFn saved = BloodBankGridPrint();
    BloodBankGridPrint() = [&](QTableView* grid, const QString& title) {
        printedGrid = grid;
        printedTitle = title;
    };
    w.TBtnPrintClick();
    BloodBankGridPrint() = saved;
    EXPECT_EQ(printedGrid, w.DBGridEhJYBGXM);
    EXPECT_EQ(printedTitle, QStringLiteral("血型鉴定"));
}
