/*
 * Drives the login window through its widgets, with simulated keys and clicks, against a copy of
 * the demo database. Showing the window connects, checks the version and may already end the
 * program; then come the badge number, which fills the department list, the password and the
 * confirmation. The results are read from the session globals, the log and workstation tables, the
 * recorded messages and the window's own state. Changes that the first showing depends on, such as
 * the version or the login mode, have to be made before open(). Tests with more than one scenario
 * call restart() in between.
 */
#include "app/Globals.h"
#include "app/Session.h"
#include "app/UnitLogin.h"
#include "platform/cipher/Cipher.h"
#include "tests/support/CardDeviceDouble.h"
#include "tests/support/DbFixture.h"
#include "tests/support/DemoSettings.h"
#include "tests/support/RecordingMessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Keeps the one login window of a test and a temporary current directory, and adds the steps that
// the tests share: restart, open, login and small database changes.
class LoginTest : public DbTest {
protected:
    // The database comes first, then the move to an empty directory, because umy.ini is read and
    // the error logs are written in the current one. The demo settings come before the single
    // change to IniOTHER_KPKH, whose outer spaces check the trimming.
    void SetUp() override {
        DbTest::SetUp();
        ASSERT_TRUE(m_cwd.isValid());
        m_savedCwd = QDir::currentPath();
        QDir::setCurrent(m_cwd.path());
        UseDemoLoginSettings();
        IniOTHER_KPKH = QStringLiteral(" 卡片01 ");
    }
    // The window goes first, while its database and settings still exist. The old directory is
    // restored so that the temporary one is not in use when it is deleted. Last, the SQLite file
    // is removed with its -wal and -shm companions; a write-ahead log left behind could be taken
    // for part of the next copy.
    void TearDown() override {
        m_login.reset();
        QDir::setCurrent(m_savedCwd);
        DbTest::TearDown();
        // A test that starts over gets a fresh copy of the demo database.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(databasePath() + QLatin1String(suffix));
    }

    // Starts over on a fresh copy of the demo database with nothing shown.
    void restart() {
        // m_cwd is a member and stays the same over a restart, so files written there earlier
        // remain.
        TearDown();
        SetUp();
        RecordingMessageService::global().clear();
    }
    // The login window on screen with its connection work done.
    TfrmLogin& open() {
        // Pending events are run before returning, so work queued while the window is shown gets
        // done before the test goes on. The reference is good until the next open() or restart().
        m_login = std::make_unique<TfrmLogin>();
        m_login->show();
        QCoreApplication::processEvents();
        return *m_login;
    }
    // Types as a user does: the badge number and Enter, the password and Enter, Enter in the
    // department list.
    void login(const QString& user, const QString& password) {
        TfrmLogin& w = *m_login;
        // Clearing first makes repeated calls possible, as in the test of three attempts. The keys
        // are sent on even after a refusal, so a message at one step does not stop the later ones.
        w.edtUser->clear();
        QTest::keyClicks(w.edtUser, user);
        QTest::keyClick(w.edtUser, Qt::Key_Return);
        w.edtPasswd->clear();
        QTest::keyClicks(w.edtPasswd, password);
        QTest::keyClick(w.edtPasswd, Qt::Key_Return);
        QTest::keyClick(w.cmbDept, Qt::Key_Return);
    }
    void setParameterSQIPDZ(const QString& value) {
        // Committed at once, so that a rollback during the login cannot undo it.
        conn().exec(QStringLiteral("update XT_XTCS00 set VALUE0 = :V where NAME00 = 'XT_SQIPDZ'"),
                    {{QStringLiteral("V"), value}});
        conn().commit();
    }
    // The default of 100 is the limit that still runs, so a call without a number tests the
    // version text alone.
    void setVersion(const QString& version, int number = 100) {
        conn().exec(QStringLiteral("update XT_YYXT00 set XTBB00 = :V, BBXH00 = :N where XTDM00 = 'O'"),
                    {{QStringLiteral("V"), version}, {QStringLiteral("N"), number}});
        conn().commit();
    }
    int count(const QString& sql) { return conn().scalar(sql).toInt(); }
    QStringList shown() const { return RecordingMessageService::global().texts(); }

    std::unique_ptr<TfrmLogin> m_login;
    QTemporaryDir m_cwd;
    QString m_savedCwd;
};

} // namespace

TEST_F(LoginTest, DemoUserLogsInAndTheSessionAndRecordsAreWritten) {
    // Counted before the window opens, since the demo data may hold rows already; the opening
    // alone adds one, before a login.
    const int connections = count(QStringLiteral("select count(*) from XT_XTLJ00"));
    TfrmLogin& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("系统身份验证"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from XT_XTLJ00")), connections + 1);
    EXPECT_EQ(LoginSystemVersion, QStringLiteral("03.01.00127"));
    EXPECT_FALSE(DBInstanceName.isEmpty());
    EXPECT_EQ(DBPassword, QStringLiteral("his")); // deciphered from XT_DBMS00

    // Typed in small letters, the badge number still ends up as XK01 in the session.
    login(QStringLiteral("xk01"), QStringLiteral("1234"));
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(LoggedIn);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(LoginUserId, 1001);
    EXPECT_EQ(LoginUserName, QStringLiteral("王建华"));
    EXPECT_EQ(LoginBadgeNo, QStringLiteral("XK01"));
    EXPECT_EQ(LoginCode, QStringLiteral("XK01"));
    EXPECT_TRUE(LoginPassword.isEmpty()); // not kept once the login is over
    EXPECT_EQ(LoginDeptName, QStringLiteral("血库"));
    EXPECT_EQ(LoginDeptId, 101);
    EXPECT_EQ(HospitalName, QStringLiteral("滨江市第一人民医院"));
    EXPECT_EQ(HospitalId, QStringLiteral("450001"));
    EXPECT_EQ(LocalIP, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(WorkstationNo, QStringLiteral("01"));

    const auto rec = conn().rows(QStringLiteral("select * from XT_XTRZ00"));
    ASSERT_EQ(rec.size(), 1);
    EXPECT_EQ(rec[0].value("LSH000").toLongLong(), LoginLogNo);
    EXPECT_EQ(rec[0].value("YGBH00").toInt(), 1001);
    EXPECT_EQ(rec[0].value("DLJSJ0").toString(), ComputerName);
    EXPECT_EQ(rec[0].value("XTDM00").toString(), QStringLiteral("O"));
    EXPECT_EQ(rec[0].value("JCID00").toString(), OracleSessionId);
    EXPECT_FALSE(OracleSessionId.isEmpty());
    EXPECT_EQ(rec[0].value("BZ0000").toString(), QStringLiteral("卡片01"));
    EXPECT_EQ(rec[0].value("DLKS00").toInt(), 101);
    // 1 marks the workstation as in use; the logout below sets it back to 0.
    EXPECT_EQ(conn().scalar(QStringLiteral("select ZT0000 from XT_SQIPDZ where JQBH00 = '01'")).toString(), "1");
    EXPECT_FALSE(conn().inTransaction());

    // The logout record of this login frees the workstation.
    WriteLogoutRecord();
    EXPECT_EQ(count(QStringLiteral("select count(*) from XT_XTRZ00 where TCRQ00 is not null and TCSJ00 is not null")), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("select ZT0000 from XT_SQIPDZ where JQBH00 = '01'")).toString(), "0");
    EXPECT_EQ(ServiceWindowState, QStringLiteral("3"));
}

TEST_F(LoginTest, RefusalsTable) {
    // The attempts show how far a refusal got: a missing department, group right or user name
    // costs none, while a wrong password, the super user and a refused workstation cost one.
    struct Row {
        const char* name;
        // Runs after restart() and before open(), so the window meets the changed data from its
        // first showing. An empty function means the plain demo database.
        std::function<void()> prepare;
        QString user, password;
        QStringList messages;
        int attempts;
    };
    const QList<Row> rows = {
        {"wrong password", {}, "XK02", "9999", {"密码错误!"}, 1},
        {"SUPER is no member of a group", {}, "SUPER", "1234", {"该员工无权操作该系统！"}, 0},
        {"super passes the right check but is refused", {}, "super", "1234",
         {"该系统不能以\"超级用户\"的身份登录！"}, 1},
        {"a clinician has no department here", {}, "NK01", "1234", {" 请选择正确的部门！"}, 0},
        {"a clinician with a department but no group right",
         [this] {
             // The row above stops NK01 for want of a department. Granting one in XT_YHBMQX leads
             // on to the next check, and the message changes to that of the group right.
             conn().exec(QStringLiteral("insert into XT_YHBMQX (XTDM00, BMBH00, YGBH00) values ('O', 101, 3001)"));
             conn().commit();
         },
         "NK01", "1234", {"该员工无权操作该系统！"}, 0},
        {"no right in the department the site allows",
         [] { IniOTHER_DeptOnly = QStringLiteral("101"); }, "JY01", "1234", {" 请选择正确的部门！"}, 0},
        {"an inactive staff member has no department", {}, "XK05", "1234", {" 请选择正确的部门！"}, 0},
        {"unregistered workstation with the check on",
         [this] {
             // Both lines are needed: the parameter turns the check on, and the address is one
             // that is not registered.
             setParameterSQIPDZ(QStringLiteral("Y"));
             IniOTHER_IPDZ = QStringLiteral("10.9.9.9");
         },
         "XK01", "1234", {"本机10.9.9.9无权在该部门操作该系统！"}, 1},
        {"registered addresses unreadable with the check on",
         [this] {
             setParameterSQIPDZ(QStringLiteral("Y"));
             // With the table renamed the address query fails. The login has to be refused then,
             // not let through as if the check were off.
             conn().exec(QStringLiteral("alter table XT_SQIPDZ rename to XT_SQIPDZ_OLD"));
             conn().commit();
         },
         "XK01", "1234", {}, 1},
        {"empty user", {}, "", "1234", {"请输入用户名（胸卡号）！"}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        restart();
        if (r.prepare)
            r.prepare();
        TfrmLogin& w = open();
        login(r.user, r.password);
        if (QString::fromLatin1(r.name).startsWith(QLatin1String("registered addresses"))) {
            ASSERT_EQ(shown().size(), 1);
            EXPECT_TRUE(shown()[0].startsWith(QStringLiteral("无法读取工作站登记，不能登录："))) << shown()[0].toStdString();
        } else {
            EXPECT_EQ(shown(), r.messages);
        }
        // A refusal leaves the window open for another try and writes no login record.
        EXPECT_FALSE(LoggedIn);
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.programEnded());
        EXPECT_EQ(w.attempts(), r.attempts);
        EXPECT_EQ(count(QStringLiteral("select count(*) from XT_XTRZ00")), 0);
    }
}

TEST_F(LoginTest, ThirdFailedAttemptEndsTheProgram) {
    TfrmLogin& w = open();
    login(QStringLiteral("XK01"), QStringLiteral("1"));
    login(QStringLiteral("XK01"), QStringLiteral("2"));
    EXPECT_TRUE(w.isVisible());
    login(QStringLiteral("XK01"), QStringLiteral("3"));
    // The third failure shows the closing message in place of a third 密码错误!.
    EXPECT_EQ(shown(), (QStringList{"密码错误!", "密码错误!", "三次登录不成功,退出系统!"}));
    EXPECT_TRUE(w.programEnded());
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(LoggedIn);

    // "super" has a staff row here; without one, the third unknown user ends it the same way.
    restart();
    conn().exec(QStringLiteral("delete from BM_YGBM00 where XKH000 = 'SUPER'"));
    conn().commit();
    TfrmLogin& w2 = open();
    for (int i = 0; i < 3; ++i)
        login(QStringLiteral("super"), QStringLiteral("x"));
    // Here the closing message comes before the third 无此用户, not in its place, so four texts are
    // recorded.
    EXPECT_EQ(shown(), (QStringList{"      无此用户      ", "      无此用户      ", "三次登录不成功,退出系统!",
                                    "      无此用户      "}));
    EXPECT_TRUE(w2.programEnded());
}

TEST_F(LoginTest, UnregisteredWorkstationWithTheCheckOffLogsInAsWorkstationZero) {
    setParameterSQIPDZ(QStringLiteral("N"));
    // The same address is refused when the check is on; now the login passes and the workstation
    // number is 0.
    IniOTHER_IPDZ = QStringLiteral("10.9.9.9");
    IniOTHER_KPKH.clear();
    open();
    login(QStringLiteral("JY02"), QStringLiteral("1234"));
    EXPECT_TRUE(LoggedIn);
    EXPECT_EQ(WorkstationNo, QStringLiteral("0"));
    EXPECT_EQ(LoginDeptName, QStringLiteral("检验科"));
    EXPECT_TRUE(conn().scalar(QStringLiteral("select BZ0000 from XT_XTRZ00")).toString().isEmpty());
}

TEST_F(LoginTest, VersionCheck) {
    // A different version: the message, its log file, and the end.
    setVersion(QStringLiteral("03.01.00100"));
    TfrmLogin& w = open();
    // No key is sent: the version is compared while the window is first shown, 03.01.00100 in the
    // database against 03.01.00127 in the program.
    EXPECT_TRUE(w.programEnded());
    ASSERT_EQ(RecordingMessageService::global().shown.size(), 1);
    const auto& box = RecordingMessageService::global().shown[0];
    EXPECT_EQ(box.caption, QStringLiteral("警告"));
    EXPECT_EQ(box.icon, MessageService::Icon::Error);
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("该软件版本和数据库不一致，请找系统管理员解决。\n数据库版本号:03.01.00100\n")));
    const QStringList logs = QDir(m_cwd.path()).entryList({QStringLiteral("error*.log")});
    ASSERT_EQ(logs.size(), 1);
    // The name holds the time of writing, so only its length is compared: error, 14 digits and
    // .log make 23 characters.
    EXPECT_EQ(logs[0].size(), QStringLiteral("error20261217120000.log").size());
    QFile log(QDir(m_cwd.path()).filePath(logs[0]));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_EQ(text.count("\r\n"), 6);
    EXPECT_TRUE(text.contains("03.01.00127"));

    // "3.1版": an uncontrolled version that may go on.
    restart();
    setVersion(QStringLiteral("3.1版"));
    TfrmLogin& z = open();
    EXPECT_FALSE(z.programEnded());
    EXPECT_EQ(IniOTHER_CSBB, QStringLiteral("Z"));
    EXPECT_TRUE(shown().isEmpty());

    // A test build ("Y") is not checked; an equal version turns it into "N".
    restart();
    setVersion(QStringLiteral("9.9"));
    // Version 9.9 would otherwise end the program, but Y skips the comparison, and the mark stays
    // as it was.
    IniOTHER_CSBB = QStringLiteral("Y");
    EXPECT_FALSE(open().programEnded());
    EXPECT_EQ(IniOTHER_CSBB, QStringLiteral("Y"));
    restart();
    // This time the database keeps its own version, which equals the program's, and the mark
    // changes.
    IniOTHER_CSBB = QStringLiteral("Y");
    EXPECT_FALSE(open().programEnded());
    EXPECT_EQ(IniOTHER_CSBB, QStringLiteral("N"));

    // A version number above 100 is too old to run.
    restart();
    // The version text matches, so the number 101 alone stops the program.
    setVersion(QStringLiteral("03.01.00127"), 101);
    EXPECT_TRUE(open().programEnded());
    EXPECT_EQ(shown(), QStringList{"该软件版本太低，已不能使用。请更换新版本。"});
}

TEST_F(LoginTest, SystemWithoutARowEndsWithTheVersionMessage) {
    // The missing row gives an empty version, which counts as a different one and not as nothing
    // to check.
    conn().exec(QStringLiteral("delete from XT_YYXT00 where XTDM00 = 'O'"));
    conn().commit();
    EXPECT_TRUE(open().programEnded());
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0].contains(QStringLiteral("数据库版本号:\n")));
}

TEST_F(LoginTest, RememberedUserIsOfferedAndRemoved) {
    QFile f(QDir(m_cwd.path()).filePath(QStringLiteral("umy.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("JY03\r\n" + Encrypt(QStringLiteral("1234")).toLatin1() + "\r\n");
    // Closing writes the buffered lines to disk; the window reads the file next.
    f.close();
    TfrmLogin& w = open();
    EXPECT_EQ(w.edtUser->text(), QStringLiteral("JY03"));
    EXPECT_EQ(w.edtPasswd->text(), QStringLiteral("1234"));
    QTest::keyClick(w.edtUser, Qt::Key_Return);
    QTest::keyClick(w.edtPasswd, Qt::Key_Return);
    QTest::keyClick(w.cmbDept, Qt::Key_Return);
    EXPECT_TRUE(LoggedIn);
    EXPECT_FALSE(f.exists());
}

// The department list is filled when the badge field is left. A user who then types another
// badge number and confirms without leaving the field is checked against the rights of the
// number in the field, not of the one the list was filled for.
TEST_F(LoginTest, DepartmentIsCheckedForTheBadgeNumberInTheFieldHoweverConfirmed) {
    struct Way {
        const char* name;
        std::function<void(TfrmLogin&)> confirm;
        // A click takes the focus out of the badge field first, which fills the list anew
        // for XK01 and selects its first entry.
        bool leavesTheField;
    };
    const QList<Way> ways{
        {"Alt+Y in the badge field",
         [](TfrmLogin& w) {
             QTest::keyClick(w.edtUser, Qt::Key_Y, Qt::AltModifier);
             // The button clicks itself a moment after its shortcut.
             QTest::qWaitFor([&w] { return !w.isVisible() || !RecordingMessageService::global().shown.isEmpty(); }, 2000);
         },
         false},
        {"a click on the button", [](TfrmLogin& w) { QTest::mouseClick(w.btnOK, Qt::LeftButton); }, true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // 血库 is allowed to both users, 检验科 only to ADMIN of the two, so the pair tells a check for
        // XK01 from one against the old list.
        for (const bool sharedDepartment : {false, true}) {
            SCOPED_TRACE(sharedDepartment ? "血库 chosen" : "检验科 chosen");
            restart();
            TfrmLogin& w = open();
            // The button's shortcut answers in the active window.
            QApplication::setActiveWindow(&w);
            w.activateWindow();
            QTest::qWaitForWindowActive(&w);
            // ADMIN may work in three departments, 检验科 among them; XK01 in 血库 alone.
            QTest::keyClicks(w.edtUser, QStringLiteral("admin"));
            QTest::keyClick(w.edtUser, Qt::Key_Return);
            ASSERT_EQ(w.deptIds(), (QStringList{"101", "102", "301"}));
            w.cmbDept->setCurrentIndex(sharedDepartment ? 0 : 1);
            QTest::keyClicks(w.edtPasswd, QStringLiteral("1234"));
            // The new number replaces the old one without the field being left, so the list is
            // still ADMIN's while the text says XK01.
            w.edtUser->setFocus();
            w.edtUser->selectAll();
            QTest::keyClicks(w.edtUser, QStringLiteral("XK01"));
            ASSERT_EQ(w.edtUser->text(), QStringLiteral("XK01"));
            way.confirm(w);
            // The refused case is 检验科 confirmed by the shortcut. With 血库 the old choice is valid
            // for XK01 too, and a click has already filled the list anew and chosen 101.
            if (sharedDepartment || way.leavesTheField) {
                EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('|')).toStdString();
                EXPECT_TRUE(LoggedIn);
                EXPECT_EQ(LoginUserId, 1001);
                EXPECT_EQ(LoginDeptId, 101);
                EXPECT_EQ(count(QStringLiteral("select count(*) from XT_XTRZ00 where DLKS00 = 101")), 1);
            } else {
                EXPECT_EQ(shown(), QStringList{QStringLiteral(" 请选择正确的部门！")});
                EXPECT_FALSE(LoggedIn);
                EXPECT_TRUE(w.isVisible());
                EXPECT_EQ(w.attempts(), 0);
                EXPECT_EQ(count(QStringLiteral("select count(*) from XT_XTRZ00")), 0);
                // The list now holds what XK01 may choose.
                EXPECT_EQ(w.deptIds(), QStringList{"101"});
            }
        }
    }
}

// A login window destroyed while shown, with a badge number in its field that has the focus.
TEST_F(LoginTest, WindowDestroyedWhileShownWithATypedBadgeNumber) {
    TfrmLogin& w = open();
    w.activateWindow();
    w.edtUser->setFocus();
    QTest::keyClicks(w.edtUser, QStringLiteral("xk01"));
    // Destroying a focused field can send a focus-out, and leaving the badge field is what fills
    // the department list. On a window being destroyed this must not lead to a lookup or a
    // message.
    m_login.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(LoginTest, KeysOfTheFieldsAndTheWaysOut) {
    TfrmLogin& w = open();
    // Space, hyphen and apostrophe are dropped from a typed badge number. The password field drops
    // space, both kinds of quote and the backslash but keeps ~.
    QTest::keyClicks(w.edtUser, QStringLiteral("X K-0'1"));
    EXPECT_EQ(w.edtUser->text(), QStringLiteral("XK01"));
    QTest::keyClicks(w.edtPasswd, QStringLiteral("a b\"c'd\\e~"));
    EXPECT_EQ(w.edtPasswd->text(), QStringLiteral("abcde~"));

    // The departments of ADMIN, in their order.
    w.edtUser->clear();
    QTest::keyClicks(w.edtUser, QStringLiteral("admin"));
    QTest::keyClick(w.edtUser, Qt::Key_Return);
    EXPECT_EQ(w.deptIds(), (QStringList{"101", "102", "301"}));
    EXPECT_EQ(w.cmbDept->currentText(), QStringLiteral("血库"));
    // The setting narrows the three departments to 102, with its spaces trimmed. edtUserExit is
    // called directly to fill the list again.
    IniOTHER_XZDLBM = QStringLiteral(" 102 ");
    w.edtUserExit();
    EXPECT_EQ(w.deptIds(), QStringList{"102"});

    auto& rec = RecordingMessageService::global();
    // The answer is set before the key press because the question is asked and answered inside it.
    // Escape and the button ask with different texts, and a no leaves the window open.
    rec.answer({false});
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(rec.shown.last().text, QStringLiteral("真得要退出该系统吗?"));
    EXPECT_EQ(rec.shown.last().caption, QStringLiteral("退出系统"));
    EXPECT_TRUE(w.isVisible());
    rec.answer({false});
    QTest::mouseClick(w.btnExit, Qt::LeftButton);
    EXPECT_EQ(rec.shown.last().text, QStringLiteral("    要退出该系统吗?   "));
    EXPECT_EQ(rec.shown.last().caption, QStringLiteral("确认"));
    EXPECT_TRUE(w.isVisible());
    rec.answer({true});
    QTest::mouseClick(w.btnExit, Qt::LeftButton);
    EXPECT_TRUE(w.programEnded());
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(LoggedIn);
}

TEST_F(LoginTest, CardLogin) {
    // The demo cards: 王建华 (XK01) holds a valid card without password, 李秀英 (XK02) one with
    // the card password "1234", 张伟 (XK03) a suspended one.
    conn().exec(QStringLiteral("update XT_YYXT00 set DLFS00 = '1' where XTDM00 = 'O'"));
    // The card password is made different from the login password 1234, so the later refusal shows
    // which of them is compared.
    conn().exec(QStringLiteral("update IC_YHXX00 set ICKMM0 = :PW where YGBH00 = 1002"),
                {{QStringLiteral("PW"), Encrypt(QStringLiteral("4321"))}});
    conn().commit();
    HospitalId.clear(); // read with the first login
    // Has to exist before open(), which reads the card once while showing the window.
    CardDeviceDouble reader;

    // No card yet: the default answer, the window waits with OK disabled and shows nothing.
    TfrmLogin& w = open();
    EXPECT_EQ(LoginMode, QStringLiteral("IC"));
    EXPECT_TRUE(w.edtUser->isReadOnly());
    EXPECT_FALSE(w.btnOK->isEnabled());
    EXPECT_EQ(reader.reads, 1);
    EXPECT_TRUE(shown().isEmpty());

    // A card without password in a one-department list logs in by itself.
    reader.load(QStringLiteral("1450001000101"), QStringLiteral("9450001A00101"));
    // Triggers the next reading directly. One department and no card password leave nothing to
    // enter, so the login completes inside this call.
    w.ReadLoginCard();
    EXPECT_TRUE(LoggedIn);
    EXPECT_EQ(LoginBadgeNo, QStringLiteral("XK01"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from XT_XTRZ00")), 1);

    // A card with a password waits for it; the card's password is compared.
    restart();
    // The restart brought a fresh database, so the card mode and the card password are set again.
    conn().exec(QStringLiteral("update XT_YYXT00 set DLFS00 = '1' where XTDM00 = 'O'"));
    conn().exec(QStringLiteral("update IC_YHXX00 set ICKMM0 = :PW where YGBH00 = 1002"),
                {{QStringLiteral("PW"), Encrypt(QStringLiteral("4321"))}});
    conn().commit();
    // This time the card is in the reader before the window opens, and the first reading finds it.
    reader.load(QStringLiteral("1450001000102"), QStringLiteral("9450001A00102"));
    TfrmLogin& c = open();
    EXPECT_FALSE(LoggedIn);
    EXPECT_EQ(c.edtUser->text(), QStringLiteral("XK02"));
    EXPECT_TRUE(c.btnOK->isEnabled());
    QTest::keyClicks(c.edtPasswd, QStringLiteral("1234")); // the login password is not the card's
    QTest::keyClick(c.edtPasswd, Qt::Key_Return);
    QTest::keyClick(c.cmbDept, Qt::Key_Return);
    EXPECT_EQ(shown(), QStringList{"密码错误!"});
    c.edtPasswd->clear();
    QTest::keyClicks(c.edtPasswd, QStringLiteral("4321"));
    QTest::mouseClick(c.btnOK, Qt::LeftButton);
    EXPECT_TRUE(LoggedIn);

    // A card whose employee has no active staff row.
    restart();
    conn().exec(QStringLiteral("update XT_YYXT00 set DLFS00 = '1' where XTDM00 = 'O'"));
    // Makes the staff row inactive; the row still exists, yet the message says that the number
    // does not.
    conn().exec(QStringLiteral("update BM_YGBM00 set CZBZ00 = '0' where YGBH00 = 1004"));
    conn().commit();
    reader.load(QStringLiteral("1450001000104"), QStringLiteral("9450001A00104"));
    TfrmLogin& n = open();
    EXPECT_EQ(shown(), QStringList{"该员工编号不存在！请输入正确的胸卡号以及密码"});
    EXPECT_FALSE(n.programEnded());

    // A suspended card logs nobody in and says why.
    restart();
    conn().exec(QStringLiteral("update XT_YYXT00 set DLFS00 = '1' where XTDM00 = 'O'"));
    conn().commit();
    reader.load(QStringLiteral("1450001000103"), QStringLiteral("9450001A00103"));
    TfrmLogin& s = open();
    EXPECT_EQ(shown(), QStringList{"此卡为暂停使用卡"});
    EXPECT_FALSE(LoggedIn);
    EXPECT_FALSE(s.btnOK->isEnabled());
}

TEST_F(LoginTest, ConnectionFailuresEndTheProgramWithTheirMessage) {
    struct Row {
        const char* name;
        std::function<void()> prepare;
        QString messageStart;
        QString mentions; // what the user is told beyond the first line: which file, and why
    };
    const QList<Row> rows = {
        {"no database", [] { DBServerName = QStringLiteral("/nonexistent-folder/his.db"); }, "第一次连接数据库失败！",
         "/nonexistent-folder/his.db: 文件夹 /nonexistent-folder 不存在"},
        {"no account table",
         [this] {
             conn().exec(QStringLiteral("drop table XT_DBMS00"));
             conn().commit();
         },
         "    无法打开表XT_DBMS00!    ", "XT_DBMS00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        restart();
        r.prepare();
        TfrmLogin& w = open();
        ASSERT_EQ(shown().size(), 1);
        EXPECT_TRUE(shown()[0].startsWith(r.messageStart)) << shown()[0].toStdString();
        EXPECT_TRUE(shown()[0].contains(r.mentions)) << shown()[0].toStdString();
        // The English wording of the database driver must not reach the user.
        EXPECT_FALSE(shown()[0].contains(QStringLiteral("Unable to"))) << shown()[0].toStdString();
        EXPECT_TRUE(w.programEnded());
        // A failure already told by a message is not kept, so nothing is thrown here.
        EXPECT_NO_THROW(w.rethrowFailure());
    }
}

TEST_F(LoginTest, AnUnhandledFailureOfTheFirstShowingReachesTheStartUp) {
    // The view is needed during the first showing, and its failure has no message of its own.
    // Since an exception must not pass through Qt's event loop, the window keeps it, ends, and
    // hands it over in rethrowFailure().
    conn().exec(QStringLiteral("drop view V$INSTANCE"));
    conn().commit();
    TfrmLogin& w = open();
    EXPECT_TRUE(w.programEnded());
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_THROW(w.rethrowFailure(), db::DbError);
}

TEST_F(LoginTest, RecordRoutinesRollBackWithoutAMessage) {
    conn().exec(QStringLiteral("drop table XT_XTRZ00"));
    conn().exec(QStringLiteral("drop table XT_XTLJ00"));
    conn().commit();
    LoginUserId = 1001;
    // The two missing tables make these calls fail. They have to swallow the error and end their
    // transaction, as one left open would take in the statements that follow.
    WriteLoginRecord();
    RegisterConnection();
    WriteLogoutRecord();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(conn().inTransaction());
    // The workstation is still freed although the login record could not be written.
    conn().exec(QStringLiteral("update XT_SQIPDZ set ZT0000 = '1' where JQBH00 = '01'"));
    conn().commit();
    WorkstationNo = QStringLiteral("01");
    WriteLogoutRecord();
    EXPECT_EQ(conn().scalar(QStringLiteral("select ZT0000 from XT_SQIPDZ where JQBH00 = '01'")).toString(), "0");
}
