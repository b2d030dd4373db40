// Approval (one sample, a range, approve-and-print), critical values, revocation with the
// password, and the lab report printed through the lab-result library, on the demo laboratory.
#include "app/Session.h"
#include "lab/LabPanels.h"
#include "lab/SampleApproval.h"
#include "lab/UnitJY_JJZTS.h"
#include "lab/UnitJY_Password.h"
#include "lab/UnitJY_jyjgcl_NEW.h"
#include "platform/labresult/LabReport.h"
#include "platform/reportengine/Output.h"
#include "tests/lab/LabWindowFixture.h"
#include "tests/support/ForcedFailure.h"
#include "tests/support/RecordingMessageService.h"

#include <QDate>
#include <functional>
#include <utility>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace lab;

namespace {

// PYRQ00 is compared with text of this form, for example 20260315 for 15 March 2026.
QString today() {
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

// Runs the tests as user 2001 and collects critical value dialogs and printed documents in lists
// instead of showing or printing them. Login, hooks and throttle are shared by the whole process,
// so whatever SetUp or a test changes there has to be put back in TearDown.
class Approval : public LabWindow {
protected:
    void SetUp() override {
        LabWindow::SetUp();
        m_user = LoginUserId;
        m_code = LoginCode;
        LoginUserId = 2001;
        LoginCode = QStringLiteral("JY01");
        // Failures left by an earlier test would delay the first password, so the count starts at
        // zero. The wait of 30 ms keeps the throttled tests short.
        PasswordThrottle::instance().reset();
        PasswordThrottle::instance().setDelayMs(30);
        SetCriticalDialogHook([this](TfrmJY_JJZTS& d) { critical << d.texts(); });
        rep::SetPrintHook([this](const rep::Document& doc, int, int, QString* error) {
            // The document is added before the name is built, so the first one is exported as
            // lab1.pdf. The result of the export is handed back as the result of the print.
            printed << doc;
            return rep::ExportPdf(doc, tmp.filePath(QStringLiteral("lab%1.pdf").arg(printed.size())), error);
        });
    }
    void TearDown() override {
        // The critical value and print hooks capture this fixture and must not outlive it. The
        // password hook is cleared here too, although only answerPassword sets it.
        SetCriticalDialogHook(nullptr);
        SetPasswordDialogHook(nullptr);
        rep::SetPrintHook(nullptr);
        PasswordThrottle::instance().reset();
        PasswordThrottle::instance().setDelayMs(3000);
        LoginUserId = m_user;
        LoginCode = m_code;
        LabWindow::TearDown();
    }
    // Of the states met below, 0 is requested, 2 signed in, 4 waiting for approval, 6 approved, 8
    // printed and 9 printed again.
    QString state(int id) {
        return conn().scalar(QStringLiteral("SELECT JGZT00 FROM JY_YW0000 WHERE JYYWID = :ID"), {{QStringLiteral("ID"), id}}).toString();
    }
    // Counts the sample's rows of today. The table name and the extra condition become part of the
    // statement itself, while the sample number and the date are passed as parameters.
    int rows(const char* table, const QString& ybh, const QString& where = QStringLiteral("1 = 1")) {
        return conn()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE YBH000 = :Y AND PYRQ00 = :P AND %2").arg(QLatin1String(table), where),
                    {{QStringLiteral("Y"), ybh}, {QStringLiteral("P"), today()}})
            .toInt();
    }
    // The password dialog answered with a password and a reason.
    void answerPassword(const QString& password, const QString& reason = QStringLiteral("结果录入错误")) {
        // Both texts are captured by value, because the hook runs when the dialog opens, long
        // after this function has returned.
        SetPasswordDialogHook([password, reason](TFrmJY_Password& d) {
            d.Edit_YY->setText(reason);
            d.Edit_password->setText(password);
            d.Button_OK->click();
            // If the throttle holds the try back, 80 ms outlast the 30 ms from SetUp, so the
            // password has been checked before the hook returns.
            QTest::qWait(PasswordThrottle::instance().delayMs() > 0 ? 80 : 0);
        });
    }
    RecordingMessageService& messages() { return RecordingMessageService::global(); }

    QTemporaryDir tmp;
    QList<QStringList> critical;
    QList<rep::Document> printed;
    qint64 m_user = 0;
    QString m_code;
};

} // namespace

TEST_F(Approval, CriticalValuesAreListedAndMakeTheSampleUrgent) {
    // Cleared first, so that the Y read after the approval can only have been written by it.
    conn().exec("UPDATE JY_YW0000 SET YXBZ00 = 'N' WHERE JYYWID = 600003");
    conn().commit();
    open();
    w->JumpToSample(QStringLiteral("2")); // HGB 58 and HCT 18.5, both below their critical limits
    ASSERT_EQ(w->CurrentYBH000, QStringLiteral("LX0002"));
    w->TBtnConfirmClick();
    EXPECT_EQ(state(600003), QStringLiteral("6"));
    // Approval moves the results: both rows appear in JY_JYJG00 and none stay in JY_JYJG00_TEMP.
    EXPECT_EQ(rows("JY_JYJG00", "LX0002"), 2);
    EXPECT_EQ(rows("JY_JYJG00_TEMP", "LX0002"), 0);
    EXPECT_EQ(conn().scalar("SELECT YXBZ00 FROM JY_YW0000 WHERE JYYWID = 600003").toString(), QStringLiteral("Y"));
    EXPECT_EQ(conn().scalar("SELECT BGJYR0 FROM JY_YW0000 WHERE JYYWID = 600003").toInt(), 2001);
    ASSERT_EQ(critical.size(), 1);
    // A Chinese character counts as two places, and the name column is 20 wide: 血红蛋白 takes 8 and
    // gets 12 blanks, 红细胞压积 takes 10 and gets 10.
    const QStringList expected{QStringLiteral("超生命警戒值"),
                               QStringLiteral("项目                       结果           警戒值"),
                               QStringLiteral("血红蛋白            ") + QStringLiteral("    58       ↓     60"),
                               QStringLiteral("红细胞压积          ") + QStringLiteral("    18.5     ↓     20")};
    EXPECT_EQ(critical.first(), expected);
    EXPECT_FALSE(w->listValue(0, QStringLiteral("YBH000")) == QStringLiteral("LX0002")); // the list moved on
    EXPECT_EQ(CriticalValueLine(QStringLiteral("钾"), QStringLiteral("7.2"), QStringLiteral("↑"), QStringLiteral("6.5")),
              QStringLiteral("钾                      7.2      ↑     6.5"));
}

TEST_F(Approval, EmptyItemsAskFirstAndAreDroppedFromTheApprovedResults) {
    conn().exec("UPDATE JY_JYJG00_TEMP SET JYJG00 = NULL WHERE YBH000 = 'LX0005' AND BGXMID = 109");
    conn().commit();
    open();
    w->JumpToSample(QStringLiteral("5"));
    ASSERT_EQ(w->CurrentYBH000, QStringLiteral("LX0005"));
    // Answering No must leave the sample waiting; the same click with Yes then approves it.
    messages().answer({false});
    w->TBtnConfirmClick();
    EXPECT_EQ(messages().last(), QStringLiteral("尚有项目没结果,是否审核？"));
    EXPECT_EQ(state(600007), QStringLiteral("4"));
    w->JumpToSample(QStringLiteral("5"));
    messages().answer({true});
    w->TBtnConfirmClick();
    EXPECT_EQ(state(600007), QStringLiteral("6"));
    // 109 has no result and 111 (AST/ALT) cannot be computed without it.
    EXPECT_EQ(rows("JY_JYJG00", "LX0005", "BGXMID IN (109, 111)"), 0);
    // LX0005 has six results when nothing is blank, so leaving out 109 and 111 makes four.
    EXPECT_EQ(rows("JY_JYJG00", "LX0005"), 4);
    EXPECT_TRUE(critical.isEmpty());
}

// Another workstation approves the sample while this one's question is open: its approval, its
// urgency and its approver stand, this one says so, writes nothing and prints nothing.
TEST_F(Approval, AnApprovalAnotherWorkstationWonIsSaidAndNeitherWrittenNorPrinted) {
    conn().exec("UPDATE JY_JYJG00_TEMP SET JYJG00 = NULL WHERE YBH000 = 'LX0002' AND BGXMID = 105");
    conn().exec("UPDATE JY_YW0000 SET YXBZ00 = 'N' WHERE JYYWID = 600003");
    conn().commit();
    // The question is answered Yes after the other workstation approved on a connection of its own.
    struct OtherWorkstationFirst : RecordingMessageService {
        std::function<void()> meanwhile;
        bool askYesNo(const QString& text, const QString& caption) override {
            // Runs while the question is open, after this window has taken the sample for a
            // waiting one and before it writes. The exchange empties the function before calling
            // it, so a further question would not approve a second time.
            if (meanwhile)
                std::exchange(meanwhile, nullptr)();
            return RecordingMessageService::askYesNo(text, caption);
        }
    } service;
    // A connection of its own gives the other approval its own transaction, separate from the one
    // this window works in.
    db::Connection other(QStringLiteral("workstation2"));
    other.open(settings());
    service.meanwhile = [&] {
        ApprovalInput in;
        in.ybh = QStringLiteral("LX0002");
        in.pyrq = today();
        // Differs from the 2001 logged in here, so the approver column tells whose approval stood.
        in.userId = 3001;
        QString error;
        EXPECT_EQ(ApproveSampleInDb(other, in, &error), ApprovalWrite::Approved) << error.toStdString();
    };
    service.answer({true});
    SetMessageService(&service);
    open();
    w->JumpToSample(QStringLiteral("2"));
    ASSERT_EQ(w->CurrentYBH000, QStringLiteral("LX0002"));
    w->M_SHDYClick(); // 审核+打印
    // Put back before the local service goes out of scope, since the program would otherwise keep
    // a pointer to a destroyed object.
    SetMessageService(&RecordingMessageService::global());
    other.close();
    EXPECT_EQ(service.texts(), (QStringList{QStringLiteral("尚有项目没结果,是否审核？"), QStringLiteral("该标本已审核")}));
    EXPECT_EQ(state(600003), QStringLiteral("6"));
    EXPECT_EQ(conn().scalar("SELECT BGJYR0 FROM JY_YW0000 WHERE JYYWID = 600003").toInt(), 3001);
    // At least one critical value is left on this sample, so a Y here would mean that this window
    // had still marked it urgent.
    EXPECT_EQ(conn().scalar("SELECT YXBZ00 FROM JY_YW0000 WHERE JYYWID = 600003").toString(), QStringLiteral("N"));
    EXPECT_EQ(rows("JY_JYJG00", "LX0002"), 2); // the other approval kept its blank item
    EXPECT_TRUE(critical.isEmpty());
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_FALSE(w->ApproveThenPrint);
    EXPECT_FALSE(listed().contains(QStringLiteral("LX0002"))); // the list shows it approved
}

TEST_F(Approval, AFailedApprovalRollsBackBeforeItsMessage) {
    open();
    w->JumpToSample(QStringLiteral("8"));
    // Makes the insert of the approved results fail, so that the approval breaks off inside its
    // transaction.
    ForceFailure(conn(), QStringLiteral("JY_JYJG00"), QStringLiteral("INSERT"), QStringLiteral("disk full"));
    w->M_SHDYClick();
    EXPECT_EQ(state(600009), QStringLiteral("4"));
    EXPECT_EQ(rows("JY_JYJG00_TEMP", "LX0008"), 2);
    // Two messages are expected in this order: the failed approval with the database error in its
    // details, then the notice that nothing is printed. Further messages may come before them,
    // hence the count from the end.
    ASSERT_GE(messages().shown.size(), 2);
    EXPECT_EQ(messages().shown[messages().shown.size() - 2].text, QStringLiteral("审核出错"));
    EXPECT_TRUE(messages().shown[messages().shown.size() - 2].details.contains(QStringLiteral("disk full")));
    EXPECT_EQ(messages().last(), QStringLiteral("审核出错，不能自动打印!"));
    // The rollback has to be complete: the state is still 4, both results are still in the waiting
    // table and no transaction is left open.
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_TRUE(printed.isEmpty());
    // The flag has to come down after a failure too, or it would carry over to the next approval.
    EXPECT_FALSE(w->ApproveThenPrint);
}

TEST_F(Approval, ApproveAndPrintPrintsTheReportAndMarksItPrinted) {
    open();
    w->JumpToSample(QStringLiteral("2"));
    w->M_SHDYClick();
    EXPECT_EQ(critical.size(), 1);
    ASSERT_EQ(printed.size(), 1);
    // One click takes the sample from 4 through approval to 8.
    EXPECT_EQ(state(600003), QStringLiteral("8"));
    // Written by the print hook for the first document; a PDF file begins with these five
    // characters.
    QFile pdf(tmp.filePath(QStringLiteral("lab1.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.read(5), QByteArray("%PDF-"));
    const rep::Page& page = printed[0].pages.value(0);
    ASSERT_NE(page.findByName(QStringLiteral("Memo1")), nullptr);
    EXPECT_EQ(page.findByName(QStringLiteral("Memo1"))->text, QStringLiteral("滨江市第一人民医院检验报告单"));
    for (const char* text : {"样本号：LX0002", "血红蛋白", "58", "↓", "g/L", "115-150", "审核者：杨丽", "检验项目：血常规"})
        EXPECT_NE(page.findText(QString::fromUtf8(text)), nullptr) << text;

    // Declining the question of "审核+打印" prints nothing.
    conn().exec("UPDATE JY_JYJG00_TEMP SET JYJG00 = NULL WHERE YBH000 = 'LX0008' AND BGXMID = 113");
    conn().commit();
    w->setViewMode(ModePending);
    w->JumpToSample(QStringLiteral("8"));
    messages().answer({false});
    w->M_SHDYClick();
    EXPECT_EQ(printed.size(), 1);
    EXPECT_EQ(state(600009), QStringLiteral("4"));
    EXPECT_FALSE(w->ApproveThenPrint);

    // A printed sample is printed again from "已打印" and marked as printed again.
    w->setViewMode(ModePrinted);
    w->JumpToSample(QStringLiteral("2"));
    // Printing again raises the state from 8 to 9 instead of leaving it at 8.
    w->TBtnPrintClick();
    EXPECT_EQ(printed.size(), 2);
    EXPECT_EQ(state(600003), QStringLiteral("9"));
}

TEST_F(Approval, RangeApprovalSwapsTheNumbersAndApprovesEachSampleOnce) {
    open();
    w->XJJGSPClick();
    TRangePanel* panel = w->rangePanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(w->RangePanelMode, QStringLiteral("PLSH"));
    // The empty end is refused first. Then 8 to 2 is taken as 2 to 8, which covers LX0002, LX0005
    // and LX0008 but not LX0001.
    panel->Edt_ybhFrom->setText(QStringLiteral("8"));
    panel->Edt_ybhEnd->setText(QString());
    w->SpB_PLDYClick();
    EXPECT_EQ(messages().last(), QStringLiteral("样本号范围不完整"));
    panel->Edt_ybhEnd->setText(QStringLiteral("2"));
    w->SpB_PLDYClick();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(state(600001), QStringLiteral("4")); // LX0001 lies outside
    EXPECT_EQ(state(600003), QStringLiteral("6"));
    EXPECT_EQ(state(600007), QStringLiteral("6"));
    EXPECT_EQ(state(600009), QStringLiteral("6"));
    EXPECT_EQ(critical.size(), 1); // LX0002's
    EXPECT_TRUE(panel->Edt_ybhFrom->text().isEmpty());
    // Six rows are one full set of LX0005's results, which shows that it was approved just once.
    EXPECT_EQ(rows("JY_JYJG00", "LX0005"), 6);
}

// Besides the swap, the table keeps three refusals apart: a missing number, text that is no whole
// number, and 99999999999, which is all digits but too large for a 32-bit int.
TEST(SampleRange, ChecksAndSwapsTheNumbers) {
    struct Case {
        const char* from;
        const char* to;
        bool ok;
        const char* message;
        int first, last;
    } cases[] = {{"12", "5", true, "", 5, 12},
                 {"5", "12", true, "", 5, 12},
                 {"", "5", false, "样本号范围不完整", 0, 0},
                 {"1a", "5", false, "请填写整数样本号", 0, 0},
                 {"99999999999", "5", false, "样本号填写错误", 0, 0}};
    for (const Case& c : cases) {
        const SampleRange r = ParseSampleRange(QString::fromLatin1(c.from), QString::fromLatin1(c.to));
        EXPECT_EQ(r.ok, c.ok) << c.from;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.from;
        // Refused ranges have no numbers worth comparing, so the zeros in their rows are not
        // checked.
        if (r.ok) {
            EXPECT_EQ(r.from, c.first);
            EXPECT_EQ(r.to, c.last);
        }
    }
}

TEST_F(Approval, RangePrintPrintsTheApprovedSamplesOfTheRange) {
    open();
    w->setViewMode(ModeApproved);
    w->TBtnPPrintClick();
    EXPECT_EQ(w->RangePanelMode, QStringLiteral("PLDY"));
    // Given backwards again: 9 to 1 has to work as 1 to 9 for printing as well.
    w->rangePanel()->Edt_ybhFrom->setText(QStringLiteral("9"));
    w->rangePanel()->Edt_ybhEnd->setText(QStringLiteral("1"));
    w->SpB_PLDYClick();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].pageCount(), 1); // LX0003 is the one approved sample
    // Two requests share LX0003 and its single page, so printing it has to mark both of them.
    EXPECT_EQ(state(600004), QStringLiteral("8"));
    EXPECT_EQ(state(600005), QStringLiteral("8"));
}

TEST_F(Approval, RevokingAnArrangedSampleGivesBackItsRequests) {
    open();
    // A barcode sample goes back to signed in; a matched one without barcode and never
    // collected to requested.
    conn().exec("UPDATE JY_YW0000 SET TXM000 = NULL, BBCYRQ = NULL, BBSDRQ = NULL WHERE JYYWID = 600009");
    conn().commit();
    for (const char* number : {"1", "8"}) {
        w->JumpToSample(QString::fromLatin1(number));
        messages().answer({true});
        w->TBtnCanClick();
    }
    // Both requests of LX0001 go back together, and the sample number is taken off the request
    // again.
    EXPECT_EQ(state(600001), QStringLiteral("2"));
    EXPECT_EQ(state(600002), QStringLiteral("2"));
    EXPECT_EQ(state(600009), QStringLiteral("0"));
    EXPECT_TRUE(conn().scalar("SELECT YBH000 FROM JY_YW0000 WHERE JYYWID = 600001").isNull());
    // The same rows are counted with and without the condition, so equal counts mean that every
    // result of LX0001 was detached from its request and kept.
    EXPECT_EQ(rows("JY_JYJG00_TEMP", "LX0001", "JYYWID = 0 AND SFDY00 = 'N'"), rows("JY_JYJG00_TEMP", "LX0001"));
    EXPECT_EQ(messages().shown.first().text, QStringLiteral("确定要将样本号LX0001撤销吗？"));
}

TEST_F(Approval, RevokingAnApprovedSampleNeedsTheUsersPassword) {
    open();
    w->setViewMode(ModeApproved);
    ASSERT_EQ(w->CurrentYBH000, QStringLiteral("LX0003"));
    const int approved = rows("JY_JYJG00", "LX0003");
    // Fixes the count at three, so that the later comparisons cannot pass by matching zero with
    // zero.
    ASSERT_EQ(approved, 3);
    // A wrong password changes nothing and says nothing.
    answerPassword(QStringLiteral("4321"));
    // The question comes before the password dialog, so a Yes has to be ready for the hook to be
    // reached at all.
    messages().answer({true});
    w->TBtnCanClick();
    EXPECT_EQ(state(600004), QStringLiteral("6"));
    EXPECT_EQ(rows("JY_JYJG00", "LX0003"), approved);
    EXPECT_EQ(messages().shown.size(), 1); // the question only
    // The right one takes the sample back to waiting with the reason and the results.
    answerPassword(QStringLiteral("1234"), QStringLiteral("复检"));
    messages().answer({true});
    w->TBtnCanClick();
    EXPECT_EQ(state(600004), QStringLiteral("4"));
    EXPECT_EQ(conn().scalar("SELECT CXSHYY FROM JY_YW0000 WHERE JYYWID = 600004").toString(), QStringLiteral("复检"));
    // The revocation also records the user who made it, here the 2001 set in SetUp.
    EXPECT_EQ(conn().scalar("SELECT CZY000 FROM JY_YW0000 WHERE JYYWID = 600004").toInt(), 2001);
    EXPECT_EQ(rows("JY_JYJG00", "LX0003"), 0);
    // Unlike the results of a sample revoked before approval, these keep a request number above 0
    // and SFDY00 = 'Y'. All three return to the waiting table.
    EXPECT_EQ(rows("JY_JYJG00_TEMP", "LX0003", "SFDY00 = 'Y' AND JYYWID > 0"), approved);
    // Back in "待审核", and not among the stray results of "对 应".
    w->setViewMode(ModePending);
    EXPECT_TRUE(listed().contains(QStringLiteral("LX0003")));
    w->setViewMode(ModeMatch);
    EXPECT_FALSE(listed().contains(QStringLiteral("LX0003")));
}

TEST_F(Approval, PasswordIsComparedEncipheredAndRepeatedFailuresWait) {
    // The login code matches in either case, and blanks around the password do not count.
    EXPECT_TRUE(PasswordMatches(conn(), QStringLiteral("jy01"), QStringLiteral(" 1234 ")));
    EXPECT_FALSE(PasswordMatches(conn(), QStringLiteral("JY01"), QStringLiteral("12345")));
    EXPECT_FALSE(PasswordMatches(conn(), QStringLiteral("NOBODY"), QStringLiteral("1234")));
    conn().exec("UPDATE BM_YGBM00 SET DLMM00 = NULL WHERE XKH000 = 'JY02'");
    conn().commit();
    // A user without a stored password cannot get in with an empty one.
    EXPECT_FALSE(PasswordMatches(conn(), QStringLiteral("JY02"), QString()));

    auto& throttle = PasswordThrottle::instance();
    // Each round opens a new dialog, but the failures add up in the shared throttle. The delay is
    // read before each try, so it is still 0 ahead of the third and starts only after that one has
    // failed.
    for (int i = 0; i < 3; ++i) {
        TFrmJY_Password d(conn(), QStringLiteral("JY01"));
        EXPECT_EQ(throttle.delayMs(), 0);
        d.Edit_password->setText(QStringLiteral("0000"));
        d.Button_OKClick();
        EXPECT_FALSE(d.confirmed());
    }
    TFrmJY_Password d(conn(), QStringLiteral("JY01"));
    EXPECT_GT(throttle.delayMs(), 0);
    d.Edit_password->setText(QStringLiteral("1234"));
    d.Button_OKClick();
    EXPECT_FALSE(d.confirmed());                 // not yet checked
    EXPECT_FALSE(d.Button_OK->isEnabled());      // the try waits
    // Keeps the event loop running until the delayed check has taken place.
    QTRY_VERIFY(d.confirmed());
    // A correct password clears the count, so the next dialog starts without a wait.
    EXPECT_EQ(throttle.failures(), 0);
}

TEST_F(Approval, EnterOnConfirmConfirmsAndAWaitSaysSo) {
    TFrmJY_Password d(conn(), QStringLiteral("JY01"));
    d.show();
    d.Edit_password->setText(QStringLiteral("1234"));
    // The focus is put on the button itself, so that Return is tested there and not in the
    // password edit.
    d.Button_OK->setFocus();
    QTest::keyClick(d.Button_OK, Qt::Key_Return);
    EXPECT_TRUE(d.confirmed());

    auto& throttle = PasswordThrottle::instance();
    // Longer than the 30 ms of the other tests, so that the countdown can be seen. The wait is
    // rounded up to whole seconds: 1500 ms reads 2 秒 first and 1 秒 later.
    throttle.setDelayMs(1500);
    for (int i = 0; i < 3; ++i)
        throttle.recordFailure();
    TFrmJY_Password waiting(conn(), QStringLiteral("JY01"));
    waiting.show();
    waiting.Edit_password->setText(QStringLiteral("1234"));
    waiting.Button_OKClick();
    ASSERT_TRUE(waiting.LblWait->isVisible());
    EXPECT_TRUE(waiting.LblWait->text().contains(QStringLiteral("请稍候")));
    EXPECT_TRUE(waiting.LblWait->text().contains(QStringLiteral("2 秒")));
    QTRY_VERIFY_WITH_TIMEOUT(waiting.LblWait->text().contains(QStringLiteral("1 秒")), 2000);
    // The password entered at the start is checked when the wait ends, without a second click, and
    // the notice disappears.
    QTRY_VERIFY_WITH_TIMEOUT(waiting.confirmed(), 3000);
    EXPECT_FALSE(waiting.LblWait->isVisible());
}
