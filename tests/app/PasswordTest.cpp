/*
 * Checks password changes at three levels: the pure rule PasswordExpired, the function
 * ChangeStaffPassword, and the two dialogs driven through their widgets. The fixture logs in staff
 * member 1002, whose login password and confirmation date are then read back from BM_YGBM00 and
 * whose card passwords come from IC_YHXX00. The global LoginMode decides which of the two the menu
 * dialog changes, and PasswordDialogResult tells whether the expiry dialog ended with a change.
 * Messages are collected by a recording service, which one test replaces with a version that also
 * notes the transaction state.
 */
#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/PasswordChange.h"
#include "app/Session.h"
#include "app/UnitChangePasswd.h"
#include "app/UnitConfirmpasswd.h"
#include "platform/cipher/Cipher.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ForcedFailure.h"
#include "tests/support/RecordingMessageService.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Records, with every box, whether the main connection still held an open transaction.
class TransactionWatchingService : public RecordingMessageService {
public:
    // The connection is asked at the moment the box would appear. A true entry would mean that the
    // user reads the box while the transaction, with its row locks, is still open.
    void showBox(const QString& text, const QString& caption, Icon icon) override {
        openWhenShown << HisDB().inTransaction();
        RecordingMessageService::showBox(text, caption, icon);
    }
    // Overridden as well because a failed change is reported through this dialog, recorded with
    // kind Dialog; watching showBox alone would miss it.
    void showMessageDialog(const QString& caption, const QString& summary, const QString& details) override {
        openWhenShown << HisDB().inTransaction();
        RecordingMessageService::showMessageDialog(caption, summary, details);
    }
    // One entry per watched call, oldest first.
    QList<bool> openWhenShown;
};

class PasswordTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The same staff number is written into the SQL of setLastChange and of the checks, so the
        // three have to stay in step.
        LoginUserId = 1002;
        // Cleared so that the menu dialog works on the login password; the card test sets it to
        // "IC".
        LoginMode.clear();
        RecordingMessageService::global().clear();
    }
    void TearDown() override {
        // A test may have installed a service that lives on its own stack. That object is gone
        // once the body returns, so the global recorder has to be put back before anything else
        // shows a message.
        RecordingMessageService::installGlobal();
        LoginMode.clear();
        DbTest::TearDown();
    }
    QStringList shown() const { return RecordingMessageService::global().texts(); }
    QString value(const QString& sql) { return conn().scalar(sql).toString(); }
    // The day comes from the database clock, the same sysdate that setLastChange counts back from.
    QString today() { return value(QStringLiteral("select To_Char(sysdate, 'YYYYMMDD') from dual")); }
    void setLastChange(int daysAgo) {
        conn().exec(QStringLiteral("update BM_YGBM00 set MMQRRQ = To_Char(sysdate - %1, 'YYYYMMDD') where YGBH00 = 1002")
                        .arg(daysAgo));
        // Committed so that the code under test does not start inside a transaction left open by
        // the setup.
        conn().commit();
    }
    // Runs the expiry check; true when it offered the change dialog (which is then left).
    bool expiryDialogOffered() {
        bool offered = false;
        QTimer driver;
        // CheckPasswordExpiry blocks while its dialog is open, so the dialog has to be closed from
        // within its event loop. The timer ticks there every 10 ms and clicks Button2 on the
        // visible dialog; without it the call would not return. If no dialog opens, offered stays
        // false.
        QObject::connect(&driver, &QTimer::timeout, [&offered] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<TFrmConfirmpasswd*>(w);
                if (d && d->isVisible()) {
                    offered = true;
                    d->Button2->click();
                }
            }
        });
        driver.start(10);
        CheckPasswordExpiry();
        driver.stop();
        return offered;
    }
};

// The password is due once the last change lies the given number of days back. With 90 days and
// today 2026-12-17, a change on 2026-09-18 is due and one on 2026-09-19 is not. Zero days switches
// the rule off, even for a date in 2020, while an empty date counts as due. Passing today in keeps
// the result independent of the clock.
TEST(PasswordExpiryRule, APasswordIsDueOnTheDayItsValidityRunsOut) {
    const QDate today(2026, 12, 17);
    struct Case {
        int days;
        QString lastChange;
        bool expired;
    };
    const QList<Case> cases = {
        {0, QString(), false},
        {0, QStringLiteral("20200101"), false},
        {90, QString(), true},
        {90, today.addDays(-89).toString(QStringLiteral("yyyyMMdd")), false},
        {90, today.addDays(-90).toString(QStringLiteral("yyyyMMdd")), true},
        {90, today.addDays(-91).toString(QStringLiteral("yyyyMMdd")), true},
        {90, today.toString(QStringLiteral("yyyyMMdd")), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasswordExpired(c.days, c.lastChange, today), c.expired) << c.days << " " << c.lastChange.toStdString();
    EXPECT_THROW(PasswordExpired(90, QStringLiteral("2026.1.1"), today), std::invalid_argument);
}

TEST_F(PasswordTest, TheExpiryCheckOffersTheChangeOnlyForAnOldOrUnknownDate) {
    // 89 and 90 days lie on either side of the limit, so this relies on DLXTMMXQ being 90 in the
    // test data.
    setLastChange(89);
    EXPECT_FALSE(expiryDialogOffered());
    setLastChange(90);
    EXPECT_TRUE(expiryDialogOffered());
    EXPECT_FALSE(PasswordDialogResult); // left without a change
    // A NULL date reaches the rule as an unknown one and is treated as due.
    conn().exec(QStringLiteral("update BM_YGBM00 set MMQRRQ = NULL where YGBH00 = 1002"));
    conn().commit();
    EXPECT_TRUE(expiryDialogOffered());
    // Without the parameter (or with 0) nothing is checked.
    conn().exec(QStringLiteral("update XT_XTCS00 set VALUE0 = '0' where NAME00 = 'DLXTMMXQ'"));
    conn().commit();
    EXPECT_FALSE(expiryDialogOffered());
    // A missing row has to behave like the value 0 tested just before.
    conn().exec(QStringLiteral("delete from XT_XTCS00 where NAME00 = 'DLXTMMXQ'"));
    conn().commit();
    EXPECT_FALSE(expiryDialogOffered());
}

TEST_F(PasswordTest, ABadExpiryParameterOrDateIsNamedWithItsValueInChinese) {
    conn().exec(QStringLiteral("update XT_XTCS00 set VALUE0 = '九十' where NAME00 = 'DLXTMMXQ'"));
    conn().commit();
    try {
        // No timer is running here to close a dialog, so the check has to throw before it opens
        // one.
        CheckPasswordExpiry();
        // FAIL() records the failure and returns from the test without throwing, so the catch
        // block does not swallow it.
        FAIL() << "a parameter that is no number was taken";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("系统参数 DLXTMMXQ（登录密码有效天数）的值“九十”不是有效的整数"));
    }
    try {
        PasswordExpired(90, QStringLiteral("2026.1.1"), QDate(2026, 12, 17));
        FAIL() << "a date that is none was taken";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("密码确认日期 MMQRRQ 的值“2026.1.1”不是有效的日期（应为 YYYYMMDD）"));
    }
}

TEST_F(PasswordTest, TheDemoUserWithAnOldPasswordIsAskedToChangeIt) {
    // setLastChange touches only 1002, so the old date of this user comes from the test data
    // itself.
    LoginUserId = 1004; // 刘芳
    EXPECT_TRUE(expiryDialogOffered());
}

TEST_F(PasswordTest, TheExpiryDialogChangesThePasswordAndItsDate) {
    setLastChange(200);
    // Shown without exec(), so the test keeps control and can type into the fields directly.
    TFrmConfirmpasswd d;
    d.show();
    EXPECT_FALSE(d.PageControl1->isTabVisible(0));
    QTest::keyClicks(d.edtOldPasswd, QStringLiteral("1234"));
    QTest::keyClick(d.edtOldPasswd, Qt::Key_Return);
    // Typing goes to whichever field has the focus, which proves that Return moves from the old
    // password to the new one and on to its repetition. The two text checks below would fail if
    // the focus had stayed behind.
    QTest::keyClicks(d.focusWidget(), QStringLiteral("Xk2026!"));
    QTest::keyClick(d.focusWidget(), Qt::Key_Return);
    QTest::keyClicks(d.focusWidget(), QStringLiteral("Xk2026!"));
    EXPECT_EQ(d.edtNewPasswd->text(), QStringLiteral("Xk2026!"));
    EXPECT_EQ(d.edtAgainPasswd->text(), QStringLiteral("Xk2026!"));
    d.Button1->click();
    EXPECT_EQ(shown(), QStringList{"密码修改成功！"});
    EXPECT_TRUE(PasswordDialogResult);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(value(QStringLiteral("select DLMM00 from BM_YGBM00 where YGBH00 = 1002")), Encrypt(QStringLiteral("Xk2026!")));
    EXPECT_EQ(value(QStringLiteral("select MMQRRQ from BM_YGBM00 where YGBH00 = 1002")), today());
    // The date was 200 days old before; now that it is today, the check no longer offers the
    // dialog.
    EXPECT_FALSE(expiryDialogOffered());
}

TEST_F(PasswordTest, AWrongOldPasswordAnEmptyOrMismatchedNewOneChangeNothing) {
    struct Case {
        PasswordTarget target;
        const char* oldPw;
        const char* newPw;
        const char* again;
        PasswordChangeOutcome::Kind kind;
    };
    // The blank rows differ in length ("  " and " ") and still give EmptyNewPassword, not
    // Mismatch. Card rows test only the old password and the repetition, because an empty card
    // password is allowed.
    const Case cases[] = {
        {PasswordTarget::Login, "4321", "5678", "5678", PasswordChangeOutcome::WrongOldPassword},
        {PasswordTarget::Login, "1234", "5678", "5679", PasswordChangeOutcome::Mismatch},
        {PasswordTarget::Login, "1234", "", "", PasswordChangeOutcome::EmptyNewPassword},
        {PasswordTarget::Login, "1234", "  ", " ", PasswordChangeOutcome::EmptyNewPassword},
        {PasswordTarget::Card, "4321", "5678", "5678", PasswordChangeOutcome::WrongOldPassword},
        {PasswordTarget::Card, "1234", "5678", "8765", PasswordChangeOutcome::Mismatch},
    };
    // Password and date are joined into one string, so a single comparison notices a change to
    // either.
    const QString before = value(QStringLiteral("select DLMM00 || MMQRRQ from BM_YGBM00 where YGBH00 = 1002"));
    const QString cardBefore = value(QStringLiteral("select ICKMM0 from IC_YHXX00 where YGBH00 = 1002"));
    for (const Case& c : cases) {
        const PasswordChangeOutcome out =
            ChangeStaffPassword(c.target, 1002, QString::fromLatin1(c.oldPw), QString::fromLatin1(c.newPw),
                                QString::fromLatin1(c.again));
        EXPECT_EQ(out.kind, c.kind) << c.oldPw << "/" << c.newPw << "/" << c.again;
    }
    EXPECT_EQ(value(QStringLiteral("select DLMM00 || MMQRRQ from BM_YGBM00 where YGBH00 = 1002")), before);
    EXPECT_EQ(value(QStringLiteral("select ICKMM0 from IC_YHXX00 where YGBH00 = 1002")), cardBefore);
    // A refused change must not leave a transaction open behind it.
    EXPECT_FALSE(HisDB().inTransaction());
}

TEST_F(PasswordTest, TheMenuChangeAfterACardLoginChangesEveryCardButNotTheLoginPassword) {
    // A second card for the same user: the count of 2 below is reached only if the change covers
    // both cards and not just one.
    conn().exec(QStringLiteral("insert into IC_YHXX00 (ICKH00, ICKNBH, YGBH00, ZT0000, ICKMM0) values "
                               "('1450001000112', '9450001A00112', 1002, '3', ENCRYPT('1234'))"));
    conn().commit();
    const QString login = value(QStringLiteral("select DLMM00 || MMQRRQ from BM_YGBM00 where YGBH00 = 1002"));
    // Set before the dialog is built and used, so that the change goes to the cards.
    LoginMode = QStringLiteral("IC");
    TfrmChangePasswd d;
    d.show();
    d.edtOldPasswd->setText(QStringLiteral("1234"));
    // A card password may be empty.
    d.btnYes->click();
    EXPECT_EQ(shown(), QStringList{"密码修改成功！"});
    EXPECT_EQ(value(QStringLiteral("select count(*) from IC_YHXX00 where YGBH00 = 1002 and ICKMM0 = ENCRYPT('')")),
              QStringLiteral("2"));
    // Neither the login password nor its confirmation date may move with a card change.
    EXPECT_EQ(value(QStringLiteral("select DLMM00 || MMQRRQ from BM_YGBM00 where YGBH00 = 1002")), login);
}

TEST_F(PasswordTest, TheMenuChangeOfALoginPasswordAlsoCountsAsConfirmed) {
    // 120 days is past the limit, so the last expiry check can pass only if this dialog renews the
    // date too.
    setLastChange(120);
    TfrmChangePasswd d;
    d.show();
    d.edtOldPasswd->setText(QStringLiteral("1234"));
    d.edtNewPasswd->setText(QStringLiteral("abcd"));
    d.edtAgainPasswd->setText(QStringLiteral("abcd"));
    d.btnYes->click();
    EXPECT_EQ(shown(), QStringList{"密码修改成功！"});
    EXPECT_EQ(value(QStringLiteral("select DLMM00 from BM_YGBM00 where YGBH00 = 1002")), Encrypt(QStringLiteral("abcd")));
    EXPECT_EQ(value(QStringLiteral("select MMQRRQ from BM_YGBM00 where YGBH00 = 1002")), today());
    EXPECT_FALSE(expiryDialogOffered());

    // An empty new password is refused and the dialog keeps what was typed.
    RecordingMessageService::global().clear();
    TfrmChangePasswd e;
    e.show();
    // The old password is now the one set by the first dialog, so the refusal can come only from
    // the empty new one.
    e.edtOldPasswd->setText(QStringLiteral("abcd"));
    e.btnYes->click();
    EXPECT_EQ(shown(), QStringList{"新密码不能为空，修改失败！"});
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(e.edtOldPasswd->text(), QStringLiteral("abcd"));
}

TEST_F(PasswordTest, AFailedChangeIsRolledBackBeforeItsErrorAndSuccessIsSaidAfterTheCommit) {
    TransactionWatchingService watcher;
    SetMessageService(&watcher);
    // The returned object is kept because lift() is needed later to let the update through.
    ForcedFailure refusal = ForceFailure(conn(), QStringLiteral("BM_YGBM00"), QStringLiteral("UPDATE"),
                                         QStringLiteral("staff rows are locked"));
    TfrmChangePasswd d;
    d.show();
    d.edtOldPasswd->setText(QStringLiteral("1234"));
    d.edtNewPasswd->setText(QStringLiteral("abcd"));
    d.edtAgainPasswd->setText(QStringLiteral("abcd"));
    d.btnYes->click();
    ASSERT_EQ(watcher.shown.size(), 1);
    EXPECT_EQ(watcher.shown.first().kind, RecordingMessageService::Shown::Dialog);
    EXPECT_EQ(watcher.shown.first().caption, QStringLiteral("提示"));
    EXPECT_EQ(watcher.shown.first().text, QStringLiteral("修改密码失败！"));
    // One box, shown with no transaction open: the rollback came before the message.
    EXPECT_EQ(watcher.openWhenShown, QList<bool>{false});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(value(QStringLiteral("select DLMM00 from BM_YGBM00 where YGBH00 = 1002")), Encrypt(QStringLiteral("1234")));

    refusal.lift();
    // The same dialog is used again without retyping, so the failed attempt must have left its
    // fields intact.
    d.btnYes->click();
    EXPECT_EQ(watcher.texts().last(), QStringLiteral("密码修改成功！"));
    // False here means that the commit was already done when success was announced.
    EXPECT_EQ(watcher.openWhenShown.last(), false);
}

} // namespace
