/*
 * Runs the program's start-up in a temporary folder with a Login.INI of the test's own, first
 * ReadLoginIni alone and then RunApplication as a whole. Startup() holds the replaceable steps,
 * and the tests put lambdas there that record what ran or stand for the user. RunApplication
 * returns 0 when a copy is refused, the login is cancelled or the loop ends, and 1 when starting
 * fails. Because ExePath, the current folder, the instance key and the steps are global, the
 * fixture sets them before each test. The splash and program-face tests at the end work without
 * it.
 */
#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/LoginIni.h"
#include "app/Startup.h"
#include "app/UnitSplash.h"
#include "platform/instance/SingleInstance.h"
#include "tests/support/RecordingMessageService.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QIcon>
#include <QPushButton>
#include <QEventLoop>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Opening for writing empties the file, so a second call replaces the first text, and the QFile
// closes when it goes out of scope, before anyone reads. A failed ASSERT leaves only this helper,
// not the test that called it.
void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_savedExe = ExePath;
        ExePath = m_dir.path() + QLatin1Char('/');
        m_savedCwd = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        // The process number keeps test runs that happen at the same time from taking each other
        // for a second copy.
        SingleInstanceKey = QStringLiteral("xk-startup-test-") + QString::number(QCoreApplication::applicationPid());
        Startup() = StartupSteps{};
    }
    void TearDown() override {
        // The steps hold lambdas that capture a finished test's locals by reference, so they are
        // dropped before anything could call them.
        Startup() = StartupSteps{};
        // RunApplication leaves the data module behind when it returns, as the second-copy test
        // relies on, so it is deleted here.
        delete frmDB;
        ExePath = m_savedExe;
        // Leaves the temporary folder before m_dir removes it; some platforms refuse to delete the
        // current folder.
        QDir::setCurrent(m_savedCwd);
    }
    QTemporaryDir m_dir;
    QString m_savedExe, m_savedCwd;
};

} // namespace

TEST_F(StartupTest, ReadLoginIniDefaultsAndDerivedValues) {
    // Section and key names match in either case. COMIN is given for ICK alone, yet the YBJK and
    // TLJK values follow it.
    writeFile(m_dir.filePath(QStringLiteral("Login.INI")), "[ICK]\nCOMIN=1\nCOM=\n[other]\nsfdxtyx=y\n");
    ReadLoginIni();
    EXPECT_EQ(IniYBJK_COMIN, "1");
    EXPECT_EQ(IniTLJK_COMIN, "1");
    // A key that is present but empty is not a missing key: COM= gives just the closing semicolon,
    // while without the file the default "1;" applies.
    EXPECT_EQ(IniICK_COM, ";");
    EXPECT_EQ(IniICK_ICKJ, "MW-RD-LF;");
    EXPECT_EQ(IniICK_BRKL, "SLE4442;");
    EXPECT_EQ(IniYBJK_EXE, "YYSFJK.EXE");
    // The value keeps its case, which matters because a small "y" does not allow a second copy.
    EXPECT_EQ(IniOTHER_SFDXTYX, "y");
    EXPECT_EQ(IniOTHER_CSBB, "N");

    QFile::remove(m_dir.filePath(QStringLiteral("Login.INI")));
    ReadLoginIni();
    EXPECT_EQ(IniICK_COMIN, "0");
    EXPECT_EQ(IniYBJK_COMIN, "0");
    EXPECT_EQ(IniICK_COM, "1;");
    EXPECT_EQ(IniVoiceShow, "N");
    EXPECT_FALSE(DBServerName.isEmpty()); // the site's default database
}

TEST_F(StartupTest, TestBuildMarkerIsWrittenOnceThenCountsAsNotATestBuild) {
    writeFile(m_dir.filePath(QStringLiteral("Login.INI")), "[OTHER]\nCSBB=Y\n");
    ReadLoginIni();
    EXPECT_EQ(IniOTHER_CSBB, "Y");
    QFile marker(m_dir.filePath(QStringLiteral("csbb.ini")));
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    EXPECT_EQ(marker.readAll().count('\n'), 2);
    // Login.INI still says CSBB=Y; only the csbb.ini written by the first reading turns the answer
    // to "N".
    ReadLoginIni();
    EXPECT_EQ(IniOTHER_CSBB, "N");
}

TEST_F(StartupTest, ASecondCopyIsRefusedBeforeTheLoginUnlessAllowed) {
    // Holds the key for the whole test, so each RunApplication below meets a copy that is already
    // running.
    instance::SingleInstance running(SingleInstanceKey);
    ASSERT_TRUE(running.tryAcquire());
    bool raised = false;
    QObject::connect(&running, &instance::SingleInstance::raiseRequested, [&] { raised = true; });
    bool loginShown = false;
    Startup().runLogin = [&] { loginShown = true; };

    // Only a capital "Y" lets a second copy in, so "y" is refused just like "N".
    for (const char* value : {"N", "y"}) {
        // Cleared in each round, so that exactly one message is counted per refused start.
        RecordingMessageService::global().clear();
        writeFile(m_dir.filePath(QStringLiteral("Login.INI")), QByteArray("[OTHER]\nSFDXTYX=") + value + "\n");
        EXPECT_EQ(RunApplication(), 0);
        EXPECT_FALSE(loginShown) << value;
        ASSERT_EQ(RecordingMessageService::global().shown.size(), 1);
        EXPECT_EQ(RecordingMessageService::global().shown[0].text, QStringLiteral("应用程序正在运行!"));
        EXPECT_EQ(RecordingMessageService::global().shown[0].caption, QStringLiteral("注意"));
        // the database was never opened
        ASSERT_NE(frmDB, nullptr);
        EXPECT_FALSE(frmDB->DBHIS.isOpen());
        EXPECT_FALSE(frmDB->Database1.isOpen());
    }
    // The request to come forward arrives through the event loop, so the test turns it up to 20
    // times, for at most about a second, and stops once the request is there.
    for (int i = 0; i < 20 && !raised; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(raised);

    writeFile(m_dir.filePath(QStringLiteral("Login.INI")), "[OTHER]\nSFDXTYX=Y\n");
    EXPECT_EQ(RunApplication(), 0);
    EXPECT_TRUE(loginShown);
}

TEST_F(StartupTest, CancelledLoginEndsWithoutAMainWindow) {
    bool mainCreated = false;
    // LoggedIn is how the login step reports its result; left false, the start ends quietly with
    // code 0.
    Startup().runLogin = [] { LoggedIn = false; };
    Startup().createMainWindow = [&]() -> QMainWindow* {
        mainCreated = true;
        return nullptr;
    };
    EXPECT_EQ(RunApplication(), 0);
    EXPECT_FALSE(mainCreated);
    EXPECT_TRUE(RecordingMessageService::global().shown.isEmpty());
}

TEST_F(StartupTest, AFailureDuringStartUpShowsInitialisationFailed) {
    // YB96 has to be a whole number, so "abc" makes the start fail. The one dialog must carry both
    // the general text and the cause.
    writeFile(m_dir.filePath(QStringLiteral("Login.INI")), "[ICK]\nYB96=abc\n");
    EXPECT_EQ(RunApplication(), 1);
    ASSERT_EQ(RecordingMessageService::global().shown.size(), 1);
    const auto& shown = RecordingMessageService::global().shown[0];
    EXPECT_EQ(shown.kind, RecordingMessageService::Shown::Dialog);
    EXPECT_EQ(shown.caption, QStringLiteral("错误"));
    EXPECT_TRUE(shown.text.startsWith(QStringLiteral("初始化失败！"))) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(QStringLiteral("'abc' 不是有效的整数"))) << shown.text.toStdString();
}

TEST_F(StartupTest, ALoginRunsTheLaterStepsInOrderAndTheLoop) {
    QStringList order;
    Startup().runLogin = [&] {
        order << "login";
        // Without this flag the later steps would be skipped, as in the cancelled login.
        LoggedIn = true;
    };
    Startup().checkPasswordExpiry = [&] { order << "password"; };
    Startup().showSystemMessages = [&](const QString& code) { order << "messages:" + code; };
    Startup().fillPublicModuleVars = [&] { order << "public"; };
    Startup().createMainWindow = [&]() -> QMainWindow* {
        order << "main";
        auto* w = new QMainWindow;
        // The timer fires only once the event loop runs, so it proves that the loop was entered,
        // and its quit() lets RunApplication return.
        QTimer::singleShot(0, w, [w] { w->close(); QCoreApplication::quit(); });
        return w;
    };
    Startup().createWindowTabBar = [&](QMainWindow*) { order << "tabs"; };
    EXPECT_EQ(RunApplication(), 0);
    EXPECT_EQ(order, (QStringList{"login", "password", "messages:O", "public", "main", "tabs"}));
}

TEST(Splash, StatusColourCyclesBlueTealRedAndRestartsOnShow) {
    TfrmSplash splash;
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("欢迎"));
    EXPECT_EQ(splash.size(), QSize(452, 301));
    EXPECT_EQ(splash.Timer1->interval(), 500);
    splash.show();
    EXPECT_EQ(splash.statusColor(), QColor(Qt::blue));
    // Calls the timer's handler directly instead of waiting 500 ms for each colour.
    splash.Timer1Timer();
    EXPECT_EQ(splash.statusColor(), QColor(0, 128, 128));
    splash.Timer1Timer();
    EXPECT_EQ(splash.statusColor(), QColor(Qt::red));
    splash.hide();
    // No tick lies between red and this showing, so the blue comes from the restart and not from
    // the cycle.
    splash.show();
    EXPECT_EQ(splash.statusColor(), QColor(Qt::blue));
}

TEST(ProgramFace, StandardButtonsSpeakChineseAndTheProgramHasItsOwnIcon) {
    // Comes before the button box, whose standard buttons take their texts when they are made.
    ASSERT_TRUE(InstallChineseTranslations());
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));

    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 32, 256})
        EXPECT_FALSE(icon.pixmap(size, size).isNull()) << size;
    // Counts the pictures the icon really holds; pixmap() does not tell, since it can scale one
    // down to the size asked for.
    EXPECT_EQ(icon.availableSizes().size(), 4);
}
