// A hospital's server set up as the README's server section says, word for word: its commands
// run on a throwaway cluster of the test's own (only the server's socket folder and port put in
// for "dbhost" and 5432), the cluster then asks the two accounts for their passwords, and a
// workstation logs in through its Login.INI and site.ini.
#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/LoginIni.h"
#include "app/UnitLogin.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/SiteFile.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QString output;
};

Outcome runBash(const QString& script, const QString& folder, const QStringList& arguments = {}) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), QStringList{QStringLiteral("-euo"), QStringLiteral("pipefail"), QStringLiteral("-c"), script,
                                                QStringLiteral("bash")} + arguments);
    Outcome r;
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromUtf8(p.readAll());
    return r;
}

Outcome cluster(const QString& command, const QString& folder) {
    return runBash(QStringLiteral("bash \"$1\" \"$2\" \"$3\""), QDir::tempPath(),
                   {QStringLiteral(XK_SOURCE_DIR "/scripts/pg-cluster.sh"), command, folder});
}

// The shell blocks of the README's section on the server database, in order.
QStringList serverSectionCommands() {
    QFile f(QStringLiteral(XK_SOURCE_DIR "/README.md"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("## The hospital's server database"));
    if (start < 0)
        return {};
    qsizetype end = text.indexOf(QStringLiteral("\n## "), start + 3);
    const QString section = text.mid(start, end < 0 ? -1 : end - start);
    QStringList blocks;
    static const QRegularExpression block(QStringLiteral("```sh\\n(.*?)```"), QRegularExpression::DotMatchesEverythingOption);
    for (auto it = block.globalMatch(section); it.hasNext();)
        blocks << it.next().captured(1);
    return blocks;
}

// A block with the test's server in place of the README's: its socket folder for the host
// (psql without a host option reaches the machine's own socket folder) and its port.
QString onTestServer(QString commands, const QString& folder, const QString& port) {
    commands.replace(QStringLiteral("-h dbhost -p 5432"), QStringLiteral("-p 5432"));
    commands.replace(QStringLiteral("dbhost:5432"), folder + QLatin1Char(':') + port);
    commands.replace(QStringLiteral("-p 5432"), QStringLiteral("-h %1 -p %2").arg(folder, port));
    if (geteuid() != 0) // the test's cluster runs as the user running the tests
        commands.replace(QStringLiteral("runuser -u postgres -- "), QStringLiteral("env PGUSER=postgres "));
    return commands;
}

struct Variant {
    const char* name;
    bool demo;
    QString badge, password;
};

void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

class ServerSetup : public ::testing::TestWithParam<Variant> {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("XK_TEST_PG"))
            GTEST_SKIP() << "a server set up from the README";
        ASSERT_TRUE(m_tmp.isValid());
        // the server's account must reach its folder
        QFile::setPermissions(m_tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        m_folder = m_tmp.filePath(QStringLiteral("pg"));
        const Outcome started = cluster(QStringLiteral("start"), m_folder);
        ASSERT_EQ(started.exitCode, 0) << started.output.toStdString();
        m_port = started.output.trimmed();
        RecordingMessageService::global().clear();
    }
    void TearDown() override {
        m_login.reset();
        m_dm.reset();
        if (!m_folder.isEmpty())
            cluster(QStringLiteral("stop"), m_folder);
    }

    QTemporaryDir m_tmp;
    QString m_folder, m_port;
    std::unique_ptr<TfrmDB> m_dm;
    std::unique_ptr<TfrmLogin> m_login;
};

TEST_P(ServerSetup, TheReadmesCommandsMakeADatabaseAWorkstationLogsInTo) {
    const Variant& v = GetParam();
    const QStringList blocks = serverSectionCommands();
    ASSERT_EQ(blocks.size(), 2) << "the README's server section has a block of the roles and one of xk-createdb";
    // The site's file, beside the tool and the workstations alike.
    SiteFile site("[Site]\nCipherKey=readme-site-key\n");

    // On the server, as the postgres system user: the accounts, the database, the extension.
    const Outcome roles = runBash(onTestServer(blocks[0], m_folder, m_port), m_tmp.path());
    ASSERT_EQ(roles.exitCode, 0) << roles.output.toStdString();

    // The accounts log in with their passwords only, as from the workstations' network; the
    // cluster is restarted.
    {
        QFile hba(m_folder + QStringLiteral("/data/pg_hba.conf"));
        ASSERT_TRUE(hba.open(QIODevice::ReadOnly));
        const QByteArray rules = hba.readAll();
        hba.close();
        ASSERT_TRUE(hba.open(QIODevice::WriteOnly | QIODevice::Truncate));
        hba.write("local hisdb HIS,LOGIN scram-sha-256\n" + rules);
    }
    Outcome restarted = cluster(QStringLiteral("down"), m_folder);
    ASSERT_EQ(restarted.exitCode, 0) << restarted.output.toStdString();
    restarted = cluster(QStringLiteral("up"), m_folder);
    ASSERT_EQ(restarted.exitCode, 0) << restarted.output.toStdString();

    // From the repository's top folder, where the tool was built, as the main account.
    const QString top = m_tmp.filePath(QStringLiteral("repository"));
    ASSERT_TRUE(QDir().mkpath(top + QStringLiteral("/build")));
    ASSERT_TRUE(QFile::link(QStringLiteral(XK_CREATEDB), top + QStringLiteral("/build/xk-createdb")));
    QString commands = onTestServer(blocks[1], m_folder, m_port);
    if (v.demo)
        commands.replace(QStringLiteral("build/xk-createdb "), QStringLiteral("build/xk-createdb --demo "));
    const Outcome made = runBash(commands, top);
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();

    // A workstation with its Login.INI.
    const QString loginIni = m_tmp.filePath(QStringLiteral("Login.INI"));
    {
        QFile f(loginIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[MAIN]\r\nDRIVER=QPSQL\r\nSERVERNAME=%1:%2/hisdb\r\nUSERNAME=HIS\r\n[OTHER]\r\nIPDZ=127.0.0.1\r\n")
                    .arg(m_folder, m_port)
                    .toUtf8());
    }
    const QString savedCwd = QDir::currentPath();
    QDir::setCurrent(m_tmp.path());
    ReadLoginIni(loginIni);
    LoggedIn = false;
    m_dm = std::make_unique<TfrmDB>();
    m_login = std::make_unique<TfrmLogin>();
    m_login->show();
    QCoreApplication::processEvents();
    auto& shown = RecordingMessageService::global();
    EXPECT_TRUE(shown.texts().isEmpty()) << shown.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(DBPassword, QStringLiteral("his-secret")); // the role's password, from XT_DBMS00
    QTest::keyClicks(m_login->edtUser, v.badge);
    QTest::keyClick(m_login->edtUser, Qt::Key_Return);
    QTest::keyClicks(m_login->edtPasswd, v.password);
    QTest::keyClick(m_login->edtPasswd, Qt::Key_Return);
    QTest::keyClick(m_login->cmbDept, Qt::Key_Return);
    EXPECT_TRUE(LoggedIn) << shown.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(LoginBadgeNo, v.badge);
    EXPECT_TRUE(shown.texts().isEmpty()) << shown.texts().join(QStringLiteral(" | ")).toStdString();
    m_login.reset();
    QDir::setCurrent(savedCwd);
}

INSTANTIATE_TEST_SUITE_P(Readme, ServerSetup,
                         ::testing::Values(Variant{"Site", false, QStringLiteral("ADMIN"), QStringLiteral("first-password")},
                                           Variant{"Demo", true, QStringLiteral("XK01"), QStringLiteral("1234")}),
                         [](const ::testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

TEST(ServerSetupTool, TheDemoNeedsTheMainAccountsPasswordAsASiteDoes) {
    // Without a password and without a server to reach: the tool stops before it connects.
    for (const QStringList& demo : {QStringList{}, QStringList{QStringLiteral("--demo")}}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("PGPASSWORD"));
        env.insert(QStringLiteral("XK_ADMIN_PASSWORD"), QStringLiteral("first-password"));
        env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("2"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(XK_CREATEDB), demo + QStringList{QStringLiteral("/nonexistent/socket:1/hisdb")});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 2) << demo.join(' ').toStdString();
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()).trimmed(),
                  QStringLiteral("the main account's password (--password-file or PGPASSWORD) is needed"))
            << demo.join(' ').toStdString();
    }
}

} // namespace
