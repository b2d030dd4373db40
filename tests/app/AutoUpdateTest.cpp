/*
 * Checks the update routines on real files in a temporary folder that holds a program folder and a
 * share. The fixture points the global ExePath at the program folder, so the settings, the local
 * copy of the list and the updater are looked for there. A test writes the settings with
 * configure, the share's list with list and the updater script with installUpdater before it calls
 * CheckForUpdate. Results are read from the return value, the recorded messages, the files left
 * behind and the arguments the script wrote down.
 */
#include "app/AutoUpdate.h"
#include "app/Globals.h"
#include "platform/ini/IniFile.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/SiteFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Missing parent folders are made first, so a nested path such as x/y/b.dll can be given. A failed
// ASSERT_TRUE leaves only this helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& time = {}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // The bytes must be written out before the time is set; a later write, at the latest on
    // closing, would move the modification time to now again.
    f.flush();
    if (time.isValid())
        ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
}

// A program folder and an update share side by side; the updater is a script that records its
// arguments.
class AutoUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // ExePath is global, so the old value is kept for TearDown; later tests would otherwise
        // look into a folder that is already deleted.
        m_savedExe = ExePath;
        ExePath = program(QString());
        QDir().mkpath(ExePath);
        QDir().mkpath(share(QString()));
        m_old = QDateTime::currentDateTime().addDays(-2);
        m_new = QDateTime::currentDateTime().addDays(-1);
    }
    void TearDown() override { ExePath = m_savedExe; }

    // An empty name gives the folder itself with its closing slash, the form ExePath is given in
    // SetUp.
    QString program(const QString& name) const { return m_dir.filePath(QStringLiteral("prog/")) + name; }
    QString share(const QString& name) const { return m_dir.filePath(QStringLiteral("share/")) + name; }

    // serverText goes in unchanged, so a test can pass a bare path, a path followed by
    // @user/password, or nothing for a server that is not set.
    void configure(const QByteArray& serverText, const char* mode = "1") {
        writeFile(program(QStringLiteral("AutoUpdate.ini")),
                  "[Option]\r\nAutoUpdateMode=" + QByteArray(mode) + "\r\nDefaultServer=main\r\n[ServerList]\r\nmain=" +
                      serverText + "\r\n");
    }
    // The id O leads to the section XKGL, which takes the caller's entries; public/gbk.dll is
    // listed in every case. Several entries are passed as one text joined by line ends.
    void list(const QByteArray& entries) {
        writeFile(share(QStringLiteral("UpdateFileList.ini")),
                  "[ExeIDList]\r\nO=XKGL\r\n[XKGL]\r\n" + entries + "\r\n[PublicFile]\r\nf1=public/gbk.dll\r\n", m_new);
    }
    // The script finds its own folder through $0, so updater-args.txt lands beside it whatever the
    // working directory is.
    void installUpdater() {
        writeFile(program(QStringLiteral("LFAutoUpdate.exe")),
                  "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/updater-args.txt\"\n");
        // A newly written file has no execute permission, and without it the script could not be
        // started.
        QFile::setPermissions(program(QStringLiteral("LFAutoUpdate.exe")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The script is a process of its own and may still be running when CheckForUpdate returns, so
    // its file is awaited for up to 200 x 10 ms = 2 seconds. If none appears the answer is empty
    // and the caller's comparison fails.
    QString updaterArgs() const {
        const QString path = program(QStringLiteral("updater-args.txt"));
        for (int i = 0; i < 200 && !QFile::exists(path); ++i)
            QThread::msleep(10);
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }

    QTemporaryDir m_dir;
    QString m_savedExe;
    QDateTime m_old, m_new;
};

} // namespace

// Only the last dot ends the base name, so xk.gl.bin gives xk.gl, and a name without a dot gives
// an empty text, not the whole name. AddBackslash trims blanks and adds a forward slash only where
// none is there.
TEST(UpdatePaths, BaseNameAndBackslash) {
    EXPECT_EQ(ExtractBaseName(QStringLiteral("C:\\HIS\\XKGL.exe")), "XKGL");
    EXPECT_EQ(ExtractBaseName(QStringLiteral("/opt/his/xk.gl.bin")), "xk.gl");
    EXPECT_EQ(ExtractBaseName(QStringLiteral("D:XKGL.EXE")), "XKGL");
    EXPECT_EQ(ExtractBaseName(QStringLiteral("/opt/his/xkworkstation")), "");
    EXPECT_EQ(AddBackslash(QStringLiteral(" /mnt/update ")), "/mnt/update/");
    EXPECT_EQ(AddBackslash(QStringLiteral("/mnt/update/")), "/mnt/update/");
}

TEST_F(AutoUpdateTest, SwitchedOffOrWithoutServerTouchesNothing) {
    EXPECT_FALSE(CheckForUpdate(QStringLiteral("O"), 1)); // no AutoUpdate.ini
    configure(share(QString()).toUtf8(), "0");
    EXPECT_FALSE(CheckForUpdate(QStringLiteral("O"), 1));
    // The mode is back to its default of 1 here, so the empty server alone is the reason for this
    // refusal.
    configure("");
    EXPECT_FALSE(CheckForUpdate(QStringLiteral("O"), 1));
    EXPECT_TRUE(RecordingMessageService::global().shown.isEmpty());
    EXPECT_FALSE(QFile::exists(program(QStringLiteral("UpdateFileList.ini"))));
}

TEST_F(AutoUpdateTest, ServerTextGivesPathUserAndPasswordAndNeverShowsThem) {
    // server is input and output: the path with the access data goes in, the path alone comes
    // back. The first slash after the @ parts user and password, so his/secret/pw gives his and
    // secret/pw.
    QString server = share(QString()) + QStringLiteral("@his/secret/pw"), user, password;
    ASSERT_TRUE(ConnectUpdateShare(nullptr, server, user, password));
    EXPECT_EQ(server, share(QString()));
    EXPECT_EQ(user, "his");
    EXPECT_EQ(password, "secret/pw");

    server = m_dir.filePath(QStringLiteral("missing")) + QStringLiteral("@his/secret");
    EXPECT_FALSE(ConnectUpdateShare(nullptr, server, user, password));
    const QString shown = RecordingMessageService::global().last();
    EXPECT_TRUE(shown.startsWith(m_dir.filePath(QStringLiteral("missing")) + QStringLiteral("无法连接")));
    EXPECT_FALSE(shown.contains(QStringLiteral("secret")));
    EXPECT_EQ(RecordingMessageService::global().shown.last().caption, "错误提示");
}

TEST_F(AutoUpdateTest, MissingListOnTheShareIsAnError) {
    // The share folder exists since SetUp, so it is the absent UpdateFileList.ini that makes this
    // check fail.
    configure(share(QString()).toUtf8());
    EXPECT_FALSE(CheckForUpdate(QStringLiteral("O"), 1));
    EXPECT_TRUE(RecordingMessageService::global().last().startsWith(QStringLiteral("服务器连接失败，无法完成")));
}

TEST_F(AutoUpdateTest, CopyKeepsTheSourcesTimeSoTheNextCheckFindsNoChange) {
    writeFile(share(QStringLiteral("a/b.dll")), "new", m_new);
    EXPECT_TRUE(CopyFileIfChanged(share(QStringLiteral("a/b.dll")), program(QStringLiteral("x/y/b.dll"))));
    EXPECT_EQ(QFileInfo(program(QStringLiteral("x/y/b.dll"))).lastModified().toSecsSinceEpoch(),
              m_new.toSecsSinceEpoch());
    // Same time: nothing is copied over a local change.
    writeFile(program(QStringLiteral("x/y/b.dll")), "local", m_new);
    // The answer is true although nothing is copied: it says that the target is up to date, not
    // that a copy was made. A source that does not exist gives false.
    EXPECT_TRUE(CopyFileIfChanged(share(QStringLiteral("a/b.dll")), program(QStringLiteral("x/y/b.dll"))));
    QFile f(program(QStringLiteral("x/y/b.dll")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "local");
    EXPECT_FALSE(CopyFileIfChanged(share(QStringLiteral("none.dll")), program(QStringLiteral("none.dll"))));
}

TEST_F(AutoUpdateTest, UnchangedFilesStartNothing) {
    configure(share(QString()).toUtf8());
    list("f1=XKGL.exe");
    installUpdater();
    // Both listed files need equal times on the two sides, since a difference in either one would
    // start the updater.
    for (const char* f : {"XKGL.exe", "public/gbk.dll"}) {
        writeFile(share(QString::fromLatin1(f)), "same", m_old);
        writeFile(program(QString::fromLatin1(f)), "same", m_old);
    }
    EXPECT_FALSE(CheckForUpdate(QStringLiteral("O"), 1));
    // The list is fetched even when nothing has changed, so its presence proves that the check got
    // as far as the share.
    EXPECT_TRUE(QFile::exists(program(QStringLiteral("UpdateFileList.ini"))));
    EXPECT_TRUE(RecordingMessageService::global().shown.isEmpty());
    EXPECT_FALSE(QFile::exists(program(QStringLiteral("updater-args.txt"))));
}

TEST_F(AutoUpdateTest, ChangedPublicFileStartsTheUpdaterAndRecordsTheProgram) {
    configure(share(QString()).toUtf8() + "@his/pw");
    list("f1=XKGL.exe");
    installUpdater();
    writeFile(share(QStringLiteral("XKGL.exe")), "same", m_old);
    writeFile(program(QStringLiteral("XKGL.exe")), "same", m_old);
    writeFile(share(QStringLiteral("public/gbk.dll")), "newer", m_new); // missing locally
    EXPECT_TRUE(CheckForUpdate(QStringLiteral("O"), 1));
    EXPECT_EQ(updaterArgs(), "O a");
    const ini::IniFile config(program(QStringLiteral("AutoUpdate.ini")));
    EXPECT_FALSE(config.readString(QStringLiteral("Option"), QStringLiteral("ExeName")).isEmpty());
    // Writing ExeName must leave the rest of the settings alone, here the server text with its
    // user part.
    EXPECT_EQ(config.readString(QStringLiteral("ServerList"), QStringLiteral("main")), share(QString()) + "@his/pw");
}

// With a local folder for the neighbours' files, the program's name still goes into the
// program folder's settings, beside the server list the updater reads.
TEST_F(AutoUpdateTest, TheProgramsNameGoesBesideTheSettingsItWasStartedFrom) {
    const QString local = m_dir.filePath(QStringLiteral("local"));
    QDir().mkpath(local);
    const SiteFile site("[Site]\r\nLocalFolder=" + local.toUtf8() + "\r\n");
    configure(share(QString()).toUtf8());
    list("f1=XKGL.exe");
    installUpdater();
    writeFile(share(QStringLiteral("XKGL.exe")), "newer", m_new);
    EXPECT_TRUE(CheckForUpdate(QStringLiteral("O"), 1));
    EXPECT_EQ(updaterArgs(), "O a");
    const ini::IniFile config(program(QStringLiteral("AutoUpdate.ini")));
    EXPECT_FALSE(config.readString(QStringLiteral("Option"), QStringLiteral("ExeName")).isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(local).filePath(QStringLiteral("AutoUpdate.ini"))));
}

// installUpdater is not called, so the change is found but cannot be fetched. The false answer
// goes with a message that names the full path of the absent updater.
TEST_F(AutoUpdateTest, MissingUpdaterIsAnErrorAndTheProgramGoesOn) {
    configure(share(QString()).toUtf8());
    list("f1=XKGL.exe");
    writeFile(share(QStringLiteral("XKGL.exe")), "newer", m_new);
    EXPECT_FALSE(CheckForUpdate(QStringLiteral("O"), 1));
    EXPECT_EQ(RecordingMessageService::global().shown.last().caption, "错误更新");
    EXPECT_EQ(RecordingMessageService::global().last(),
              QStringLiteral("更新文件：") + program(QStringLiteral("LFAutoUpdate.exe")) + QStringLiteral("不存在！！！"));
}

TEST_F(AutoUpdateTest, ListedPathsThatLeaveTheFolderAreRefused) {
    QDir().mkpath(m_dir.filePath(QStringLiteral("outside")));
    // By its name the link lies inside the program folder, but it leads out. A check of the text
    // alone would accept link/a.dll, so the path has to be resolved on disk.
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("outside")), program(QStringLiteral("link"))));
    struct Case {
        const char* path;
        bool inside;
    };
    const Case cases[] = {
        {"XKGL.exe", true},        {"sub\\dir\\a.dll", true},   {"../outside/a.dll", false},
        {"sub/../../a.dll", false}, {"/etc/passwd", false},      {"C:\\Windows\\a.dll", false},
        {"link/a.dll", false},     {"", false},
    };
    // An empty answer means refused. Backslashes count as separators, and sub/../../a.dll is
    // refused because it goes one level down and two up.
    for (const Case& c : cases)
        EXPECT_EQ(PathInsideFolder(program(QString()), QString::fromLatin1(c.path)).isEmpty(), !c.inside) << c.path;

    // One bad entry stops the whole update: XKGL.exe is newer on the share and would start the
    // updater by itself, yet f2 keeps it from running.
    configure(share(QString()).toUtf8());
    list("f1=XKGL.exe\r\nf2=..\\..\\etc\\cron.d\\job");
    installUpdater();
    writeFile(share(QStringLiteral("XKGL.exe")), "newer", m_new);
    EXPECT_FALSE(CheckForUpdate(QStringLiteral("O"), 1));
    EXPECT_TRUE(RecordingMessageService::global().last().contains(QStringLiteral("..\\..\\etc\\cron.d\\job")));
    EXPECT_FALSE(QFile::exists(program(QStringLiteral("updater-args.txt"))));
}
