#include "app/CardReading.h"
#include "app/Globals.h"
#include "app/PublicVars.h"
#include "app/Session.h"
#include "app/UnitLogout.h"
#include "app/UnitXT_Message.h"
#include "tests/support/CardDeviceDouble.h"
#include "tests/support/DbFixture.h"
#include "tests/support/HiddenTable.h"
#include "tests/support/RecordingMessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the event loop until the condition holds or the time is up.
template <class F> bool waitFor(F condition, int ms = 2000) {
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so one that comes true during the last pass still
    // counts. It is evaluated repeatedly and once more for the result, so it must have no side
    // effects.
    while (!condition() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// The globals and the static retry delay outlive a test, so SetUp assigns the ones the tests
// depend on instead of relying on what an earlier test left.
class LogoutTest : public DbTest {
protected:
    void SetUp() override {
        // The database has to be ready first: CheckWorkstation and WriteLoginRecord below work on
        // it.
        DbTest::SetUp();
        IniOTHER_XZDLBM.clear();
        IniOTHER_DeptOnly = QStringLiteral("0");
        IniOTHER_CKTCXG = QStringLiteral("0");
        IniOTHER_IPDZ = QStringLiteral("127.0.0.1"); // registered as workstation "01"
        TfrmLogout::setRetryDelayMs(0);
        // 李秀英 works in 血库 with her login record open.
        LoginUserId = 1002;
        LoginUserName = QStringLiteral("李秀英");
        LoginBadgeNo = QStringLiteral("XK02");
        LoginDeptName = QStringLiteral("血库");
        LoginDeptId = 101;
        LoginMode.clear();
        ComputerName = QStringLiteral("XK-WS01");
        // A fatal failure here skips the test body, so no test runs without its workstation.
        // TearDown still runs.
        ASSERT_TRUE(CheckWorkstation());
        WriteLoginRecord();
        LoggedIn = true;
        // Cleared last, so that shown() holds only what the test itself causes.
        RecordingMessageService::global().clear();
    }
    void TearDown() override {
        // The window goes before the database fixture is torn down, so none of its timers can run
        // against a closed fixture.
        m_window.reset();
        TfrmLogout::setRetryDelayMs(5000);
        LoginMode.clear();
        DbTest::TearDown();
    }
    QStringList shown() const { return RecordingMessageService::global().texts(); }
    // Converts the first value of the query to a number, so it serves for an id as well as for a
    // count.
    int count(const QString& sql) { return conn().scalar(sql).toInt(); }
    // A login record counts as open while its TCRQ00 is null.
    int openRecords() { return count(QStringLiteral("select count(*) from XT_XTRZ00 where TCRQ00 is null")); }
    // Follows the workstation that SetUp registers: "1" while a session is open, "0" once the
    // program has ended.
    QString workstationState() {
        return conn().scalar(QStringLiteral("select ZT0000 from XT_SQIPDZ where JQBH00 = '01'")).toString();
    }

    // The reference stays valid until the next open() or m_window.reset(). Events are processed
    // once so that work queued by showing the window is done before the test looks at it.
    TfrmLogout& open(int mode) {
        m_window = std::make_unique<TfrmLogout>(mode);
        m_window->show();
        QCoreApplication::processEvents();
        return *m_window;
    }
    // Return and the click together make one try: five calls leave attempts() at 5.
    void tryPassword(TfrmLogout& w, const QString& password) {
        w.edtPasswd->clear();
        QTest::keyClicks(w.edtPasswd, password);
        QTest::keyClick(w.edtPasswd, Qt::Key_Return);
        QTest::mouseClick(w.btnOK, Qt::LeftButton);
    }

    // Runs LogoutOrLock, unlocking with the right password and closing the messages that
    // follow; the modal windows met, in order.
    QStringList runLogoutOrLock(int mode) {
        QStringList met;
        QTimer driver;
        // LogoutOrLock does not return while a window is up, so this timer acts from inside the
        // event loop that the window runs.
        QObject::connect(&driver, &QTimer::timeout, [&met] {
            QWidget* modal = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && (qobject_cast<TfrmLogout*>(w) || qobject_cast<TFrmXT_Message*>(w)))
                    modal = w;
            // A window stays visible over several ticks; comparing with the last name recorded
            // makes sure it is handled once. For the same reason a refused password would not be
            // entered again.
            if (!modal || (!met.isEmpty() && met.last() == modal->objectName()))
                return;
            if (auto* w = qobject_cast<TfrmLogout*>(modal)) {
                // Returning without recording the name leaves the window to a later tick.
                if (w->cmbDept->count() == 0) // not yet shown
                    return;
                met << w->objectName();
                w->edtPasswd->setText(QStringLiteral("1234"));
                w->btnOK->click();
            } else if (auto* m = qobject_cast<TFrmXT_Message*>(modal)) {
                met << m->objectName();
                m->close();
            }
        });
        driver.start(10);
        const bool loggedIn = LogoutOrLock(mode);
        driver.stop();
        // The return value must agree with the global that the rest of the program reads.
        EXPECT_EQ(loggedIn, LoggedIn);
        return met;
    }

    // Card login on one reader that takes the employees' cards.
    void useCardLogin() {
        // Card login is set in two places, the program's row in the database and LoginMode. The
        // row is committed so that it does not remain pending when the window does its own
        // database work.
        conn().exec(QStringLiteral("update XT_YYXT00 set DLFS00 = '1' where XTDM00 = 'O'"));
        conn().commit();
        LoginMode = QStringLiteral("IC");
        IniICK_COM = QStringLiteral("1;");
        IniICK_ICKJ = QStringLiteral("MW-RD-LF;");
        IniICK_YGKL = QStringLiteral("SLE4442");
        IniICK_YGKL2.clear();
        IniICK_BRKL = QStringLiteral("SLE4442;");
        // Comes after the reader settings above, which describe the reader to prepare.
        PrepareCardReaders();
    }

    std::unique_ptr<TfrmLogout> m_window;
};

TEST_F(LogoutTest, OnlyTheLockedUsersPasswordUnlocksAndNothingElseClosesTheLock) {
    TfrmLogout& w = open(0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("该系统被李秀英锁定"));
    EXPECT_EQ(w.btnOK->text(), QStringLiteral("解锁(&Y)"));
    EXPECT_EQ(w.edtUser->text(), QStringLiteral("XK02"));
    EXPECT_TRUE(w.edtUser->isReadOnly());
    EXPECT_FALSE(w.cmbDept->isEnabled());
    EXPECT_EQ(w.cmbDept->currentText(), QStringLiteral("血库"));
    EXPECT_FALSE(w.btnExit->isEnabled());
    EXPECT_FALSE(LoggedIn);

    // Three ways out are tried: Escape, closing the window, and the exit handler. The handler is
    // called directly because a click on the disabled button would do nothing.
    QTest::keyClick(&w, Qt::Key_Escape);
    w.close();
    w.btnExitClick();
    EXPECT_TRUE(w.isVisible());

    tryPassword(w, QStringLiteral("4321"));
    EXPECT_EQ(shown(), QStringList{"密码错误!"});
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(LoginPassword.isEmpty()); // no typed password is kept after its check

    tryPassword(w, QStringLiteral("1234"));
    EXPECT_TRUE(LoggedIn);
    EXPECT_FALSE(w.isVisible());
    // Unlocking resumes the same session, so user and department are unchanged.
    EXPECT_EQ(LoginUserId, 1002);
    EXPECT_EQ(LoginDeptId, 101);
    EXPECT_TRUE(LoginPassword.isEmpty());
}

TEST_F(LogoutTest, AfterTheThirdWrongPasswordEachTryWaitsButTheWindowStays) {
    // Long enough to observe the waiting state, yet far below the 2000 ms that waitFor allows. The
    // hint rounds these 150 ms up to 1 second.
    TfrmLogout::setRetryDelayMs(150);
    TfrmLogout& w = open(0);
    for (int i = 0; i < 3; ++i)
        tryPassword(w, QStringLiteral("0000"));
    // The first two failures name the password; from the third on the text changes.
    EXPECT_EQ(shown(), QStringList({"密码错误!", "密码错误!", "登录不成功,再试一试!"}));

    // The fourth try is not checked at once.
    tryPassword(w, QStringLiteral("0000"));
    EXPECT_TRUE(w.waitingToCheck());
    EXPECT_FALSE(w.btnOK->isEnabled());
    // Still three messages, so the fourth password has not been judged yet.
    EXPECT_EQ(shown().size(), 3);
    EXPECT_EQ(w.lblHint->text(), QStringLiteral("请稍候(1秒)")); // the seconds left, rounded up
    EXPECT_TRUE(waitFor([this] { return shown().size() == 4; }));
    EXPECT_EQ(w.lblHint->text(), QStringLiteral("请输入有效的用户名与口令"));
    EXPECT_EQ(shown().last(), QStringLiteral("登录不成功,再试一试!"));
    EXPECT_TRUE(w.isVisible());

    // A right password afterwards still unlocks, after the same wait.
    tryPassword(w, QStringLiteral("1234"));
    EXPECT_FALSE(LoggedIn);
    EXPECT_TRUE(waitFor([] { return LoggedIn; }));
    EXPECT_FALSE(w.isVisible());
    // Three tries at once, one delayed failure and the delayed success: the successful try is
    // counted too.
    EXPECT_EQ(w.attempts(), 5);
}

TEST_F(LogoutTest, ASwitchHandsTheSessionToTheNextUserWithOneOpenLoginRecord) {
    TfrmLogout& w = open(1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("注销"));
    EXPECT_FALSE(w.edtUser->isReadOnly());
    EXPECT_TRUE(w.cmbDept->isEnabled());

    w.edtUser->clear();
    // Typed in lower case; the session ends up with the badge number JY01. Return makes the window
    // read this user's departments.
    QTest::keyClicks(w.edtUser, QStringLiteral("jy01"));
    QTest::keyClick(w.edtUser, Qt::Key_Return);
    EXPECT_EQ(w.cmbDept->count(), 1);
    EXPECT_EQ(w.cmbDept->itemText(0), QStringLiteral("检验科"));
    EXPECT_EQ(w.cmbDept->currentIndex(), -1); // 血库 is not among 杨丽's departments
    tryPassword(w, QStringLiteral("1234"));
    EXPECT_EQ(shown(), QStringList{" 请选择正确的部门！"});
    // A missing department is refused before the password is checked, so it does not bring the
    // retry delay any closer.
    EXPECT_EQ(w.attempts(), 0);

    w.cmbDept->setCurrentIndex(0);
    // The password typed before the refusal is still in its field, so choosing the department and
    // clicking is enough.
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    ASSERT_TRUE(LoggedIn);
    EXPECT_EQ(LoginUserId, 2001);
    EXPECT_EQ(LoginUserName, QStringLiteral("杨丽"));
    EXPECT_EQ(LoginBadgeNo, QStringLiteral("JY01"));
    EXPECT_EQ(LoginDeptName, QStringLiteral("检验科"));
    EXPECT_EQ(LoginDeptId, 102);
    EXPECT_EQ(PublicVars.UserName, QStringLiteral("杨丽"));
    EXPECT_EQ(openRecords(), 1);
    // Reads the employee id of the open record, which is a single row as the line above has
    // checked. The record of 李秀英 was therefore closed and one for 杨丽 opened.
    EXPECT_EQ(count(QStringLiteral("select YGBH00 from XT_XTRZ00 where TCRQ00 is null")), 2001);
    EXPECT_EQ(workstationState(), QStringLiteral("1"));
}

TEST_F(LogoutTest, LogoutOrLockLeavesExactlyOneOpenRecordAndTheWorkstationInUse) {
    // Without system messages no message window follows the unlock, so the lock window is the only
    // one met.
    conn().exec(QStringLiteral("delete from XT_XTTSXX"));
    conn().commit();
    const QStringList windows = runLogoutOrLock(0);
    EXPECT_EQ(windows, QStringList{"frmLogout"});
    EXPECT_TRUE(LoggedIn);
    EXPECT_EQ(openRecords(), 1);
    // The record from SetUp, now closed, plus the new one opened after the unlock.
    EXPECT_EQ(count(QStringLiteral("select count(*) from XT_XTRZ00")), 2);
    EXPECT_EQ(workstationState(), QStringLiteral("1"));
}

TEST_F(LogoutTest, TheCurrentSystemMessagesFollowAnUnlock) {
    // Here the system messages are left in place, so their window opens after the lock window.
    EXPECT_EQ(runLogoutOrLock(0), QStringList({"frmLogout", "FrmXT_Message"}));
    EXPECT_TRUE(LoggedIn);
}

TEST_F(LogoutTest, TheSuperUserIsRefusedAsAtLogin) {
    TfrmLogout& w = open(1);
    w.edtUser->clear();
    QTest::keyClicks(w.edtUser, QStringLiteral("super"));
    QTest::keyClick(w.edtUser, Qt::Key_Return);
    // With no department to choose, the try would end at the department message and never reach
    // the refusal tested here.
    ASSERT_GT(w.cmbDept->count(), 0);
    w.cmbDept->setCurrentIndex(0);
    tryPassword(w, QStringLiteral("1234"));
    EXPECT_EQ(shown(), QStringList{"该系统不能以\"超级用户\"的身份登录！"});
    EXPECT_FALSE(LoggedIn);
    EXPECT_TRUE(w.isVisible());
    // A refused login leaves the previous user in the globals.
    EXPECT_EQ(LoginUserId, 1002);
}

TEST_F(LogoutTest, AfterACardLoginOnlyAValidCardsPasswordUnlocks) {
    LoginMode = QStringLiteral("IC");
    // 张伟's card is suspended: his password does not unlock.
    LoginUserId = 1003;
    LoginUserName = QStringLiteral("张伟");
    LoginBadgeNo = QStringLiteral("XK03");
    TfrmLogout& w = open(0);
    EXPECT_TRUE(w.edtUser->isReadOnly());
    EXPECT_TRUE(w.btnOK->isEnabled());
    tryPassword(w, QStringLiteral("1234"));
    EXPECT_EQ(shown(), QStringList{"此卡为暂停使用卡"});
    EXPECT_FALSE(LoggedIn);
    m_window.reset();

    // 李秀英's valid card: its own password unlocks, not the login password.
    RecordingMessageService::global().clear();
    // The card now has 8642 while the login password stays 1234, so the two tries below show which
    // one is compared.
    conn().exec(QStringLiteral("update IC_YHXX00 set ICKMM0 = ENCRYPT('8642') where YGBH00 = 1002"));
    conn().commit();
    LoginUserId = 1002;
    LoginUserName = QStringLiteral("李秀英");
    LoginBadgeNo = QStringLiteral("XK02");
    TfrmLogout& v = open(0);
    tryPassword(v, QStringLiteral("1234"));
    EXPECT_EQ(shown(), QStringList{"密码错误!"});
    tryPassword(v, QStringLiteral("8642"));
    EXPECT_TRUE(LoggedIn);
}

TEST_F(LogoutTest, ACardWithoutPasswordSwitchesUserWithoutAKey) {
    useCardLogin();
    CardDeviceDouble device;
    TfrmLogout& w = open(1);
    EXPECT_TRUE(w.edtUser->text().isEmpty());
    // The timer's handler is called directly, so the test does not depend on the polling interval.
    w.TimerCheckICTimer(); // no card yet
    EXPECT_FALSE(LoggedIn);
    EXPECT_TRUE(shown().isEmpty());
    device.load(QStringLiteral("1450001000101"), QStringLiteral("9450001A00101"));
    w.TimerCheckICTimer();
    EXPECT_TRUE(LoggedIn);
    EXPECT_EQ(LoginUserId, 1001);
    EXPECT_EQ(LoginBadgeNo, QStringLiteral("XK01"));
    EXPECT_EQ(openRecords(), 1);
}

TEST_F(LogoutTest, ARefusedVersionEndsTheProgramAndClosesTheRecord) {
    conn().exec(QStringLiteral("update XT_YYXT00 set BBXH00 = 101 where XTDM00 = 'O'"));
    conn().commit();
    // Called without the timer that operates windows: the refusal comes before any lock window
    // opens, so nothing blocks.
    EXPECT_FALSE(LogoutOrLock(0));
    EXPECT_EQ(shown(), QStringList{"该软件版本太低，已不能使用.请更换新版本."});
    EXPECT_FALSE(LoggedIn);
    // Ending the program closes the record from SetUp without opening another, unlike an unlock,
    // and frees the workstation.
    EXPECT_EQ(openRecords(), 0);
    EXPECT_EQ(workstationState(), QStringLiteral("0"));
}

TEST_F(LogoutTest, ALockWhoseVersionCannotBeReadStillLocksSaysSoOnceAndUnlocksLater) {
    HideTable(conn(), QStringLiteral("XT_YYXT00"));
    // Work left pending on the connection is rolled back before the failure is told.
    conn().exec(QStringLiteral("insert into XT_XTLJ00 (IP0000) values ('pending')"));
    TfrmLogout& w = open(0);
    ASSERT_TRUE(waitFor([] { return !RecordingMessageService::global().shown.isEmpty(); }));
    // One more pass gives a second message the chance to appear, so the count of one below means
    // something.
    QCoreApplication::processEvents();
    const auto& shownNow = RecordingMessageService::global().shown;
    ASSERT_EQ(shownNow.size(), 1) << shown().join(" | ").toStdString();
    EXPECT_EQ(shownNow[0].text, QStringLiteral("数据库操作失败"));
    EXPECT_TRUE(shownNow[0].details.contains(QStringLiteral("XT_YYXT00"), Qt::CaseInsensitive)) << shownNow[0].details.toStdString();
    // No transaction is left open and the pending row is gone, which shows a rollback and not a
    // commit.
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(count(QStringLiteral("select count(*) from XT_XTLJ00 where IP0000 = 'pending'")), 0);
    // The window locks all the same.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("该系统被李秀英锁定"));
    // With the database back the departments are read at the unlock.
    ShowTable(conn(), QStringLiteral("XT_YYXT00"));
    RecordingMessageService::global().clear();
    tryPassword(w, QStringLiteral("1234"));
    EXPECT_TRUE(shown().isEmpty()) << shown().join(" | ").toStdString();
    EXPECT_TRUE(LoggedIn);
}

TEST_F(LogoutTest, ACardPollThatFailsSaysSoOnceAndThePollingGoesOn) {
    useCardLogin();
    CardDeviceDouble device;
    TfrmLogout& w = open(1);
    // Hidden only after the window is open, so the failure arises in the polling and not while
    // opening.
    HideTable(conn(), QStringLiteral("IC_KLDM00"));
    // At 5 ms the 300 ms below leave room for dozens of failing polls, which together may produce
    // a single message.
    w.TimerCheckIC->setInterval(5);
    w.TimerCheckIC->start();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(RecordingMessageService::global().shown.size(), 1) << shown().join(" | ").toStdString();
    EXPECT_EQ(RecordingMessageService::global().shown[0].text, QStringLiteral("数据库操作失败"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.TimerCheckIC->isActive());
    EXPECT_FALSE(LoggedIn);
    // The reader is still polled: once the card types can be read, a card logs in.
    ShowTable(conn(), QStringLiteral("IC_KLDM00"));
    // The card is presented only after the table is back, and this time the running timer finds it
    // without a direct call.
    device.load(QStringLiteral("1450001000101"), QStringLiteral("9450001A00101"));
    EXPECT_TRUE(waitFor([] { return LoggedIn; }));
    EXPECT_EQ(LoginUserId, 1001);
}

} // namespace
