// The server goes away under the open windows (maintenance, a failover) and comes back: the
// action during which it went fails once and says so, the next action connects again.
#include "app/Globals.h"
#include "app/SessionParameters.h"
#include "app/UnitLogin.h"
#include "bloodbank/stock/UnitXK_XYRK00.h"
#include "controls/ExpandComboBox.h"
#include "platform/db/DbFailure.h"
#include "platform/db/Reconnection.h"
#include "platform/db/Schema.h"
#include "platform/db/ServerClock.h"
#include "tests/support/DbFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs scripts/pg-cluster.sh with a command on the cluster folder.
bool cluster(const QString& command, const QString& folder) {
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral(XK_SOURCE_DIR "/scripts/pg-cluster.sh"), command, folder});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pg-cluster.sh " << command.toStdString() << ": " << p.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// A server of the test's own with the demo database: the shared test cluster serves other tests
// while this one is shut down and started again.
class ServerRestart : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("XK_TEST_PG"))
            GTEST_SKIP() << "the server's own restart";
        ASSERT_TRUE(m_tmp.isValid());
        // the server's account must reach its folder
        QFile::setPermissions(m_tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        m_folder = m_tmp.filePath(QStringLiteral("pg"));
        ASSERT_TRUE(cluster(QStringLiteral("start"), m_folder));
        QFile portFile(m_folder + QStringLiteral("/port"));
        ASSERT_TRUE(portFile.open(QIODevice::ReadOnly));
        const QString port = QString::fromLatin1(portFile.readAll()).trimmed();
        {
            QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("restart_admin"));
            admin.setHostName(m_folder);
            admin.setPort(port.toInt());
            admin.setDatabaseName(QStringLiteral("postgres"));
            admin.setUserName(QStringLiteral("postgres"));
            ASSERT_TRUE(admin.open()) << admin.lastError().text().toStdString();
            QSqlQuery q(admin);
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE DATABASE xk_restart"))) << q.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("restart_admin"));
        DBDriverName = QStringLiteral("QPSQL");
        DBServerName = m_folder + QLatin1Char(':') + port + QStringLiteral("/xk_restart");
        DBUserName = QStringLiteral("postgres");
        DBPassword.clear();
        m_dm = std::make_unique<TfrmDB>();
        m_dm->DBHIS.open(TfrmDB::SettingsFor(DBUserName, DBPassword));
        db::Schema::ensure(m_dm->DBHIS, true);
        db::ServerClock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
        ParamXK_SFXSCXR0 = "Y";
        ParamXK_XYRKSFDR = "N";
        ParamXK_CXRQMRTQTS = 0;
        ParamXK_RKSFMRXYPZ = "N";
        messages().clear();
    }
    void TearDown() override {
        db::SetIdleCheckAfter(5000);
        db::ServerClock::setFixed({});
        m_window.reset();
        m_dm.reset();
        if (!m_folder.isEmpty())
            cluster(QStringLiteral("stop"), m_folder);
    }
    db::Connection& conn() { return m_dm->DBHIS; }
    RecordingMessageService& messages() { return RecordingMessageService::global(); }
    int count(const QString& sql, const db::Params& params = {}) { return conn().scalar(sql, params).toInt(); }
    // The server shut down and started again: the workstation's session is gone.
    void restart() {
        ASSERT_TRUE(cluster(QStringLiteral("down"), m_folder));
        ASSERT_TRUE(cluster(QStringLiteral("up"), m_folder));
    }

    // The stock-in window in add mode with a bag typed in.
    TfrmXK_XYRK00& typeBag(const QString& bagNo) {
        m_window = std::make_unique<TfrmXK_XYRK00>();
        m_window->DeptId = 101;
        m_window->UserId = 1001;
        m_window->show();
        m_window->TBtnAddClick();
        m_window->ECmbXYLY->setCurrentIndex(m_window->ECmbXYLY->findText(QStringLiteral("血站送血")));
        m_window->EdtXDBH->setText(bagNo);
        m_window->EdtRKSL->setText(QStringLiteral("1"));
        return *m_window;
    }
    int bags(const QString& bagNo) { return count(QStringLiteral("select count(*) from XK_XYRK00 where XDBH00 = :B"), {{"B", bagNo}}); }

    std::unique_ptr<TfrmDB> m_dm;
    std::unique_ptr<TfrmXK_XYRK00> m_window;
    QTemporaryDir m_tmp;
    QString m_folder;
};

TEST_F(ServerRestart, TheSaveAfterARestartFailsOnceNamingTheServerAndTheNextOneIsSaved) {
    const int connections = count(QStringLiteral("select count(*) from XT_XTLJ00"));
    TfrmXK_XYRK00& w = typeBag(QStringLiteral("RESTART0001"));
    restart();
    w.TBtnSaveClick();
    ASSERT_EQ(messages().shown.size(), 1) << messages().texts().join(" | ").toStdString();
    const auto& failed = messages().shown.first();
    // the loss in its own words; the server's text is the detail
    EXPECT_EQ(failed.text, QStringLiteral("与数据库服务器 %1 的连接已断开，本次操作未完成").arg(conn().serverLabel()));
    EXPECT_TRUE(failed.details.contains(QStringLiteral("terminating connection"))) << failed.details.toStdString();
    EXPECT_FALSE(failed.text.contains(QStringLiteral("His_DB")));
    EXPECT_EQ(w.State(), 1); // the typed bag stays for the next try
    EXPECT_EQ(bags(QStringLiteral("RESTART0001")), 0);

    // The next action connects again, under the same account, and records the new session.
    messages().clear();
    w.TBtnSaveClick();
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("保存成功！")});
    EXPECT_EQ(bags(QStringLiteral("RESTART0001")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from XT_XTLJ00")), connections + 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from XT_XTLJ00 where SID000 = userenv('SID')")), 1);
}

TEST_F(ServerRestart, WorkPendingWhenTheServerWentIsNeitherReplayedNorHalfWritten) {
    const QString first = conn().scalar(QStringLiteral("select min(RKDH00) from XK_XYRK00")).toString();
    const QString last = conn().scalar(QStringLiteral("select max(RKDH00) from XK_XYRK00")).toString();
    conn().exec(QStringLiteral("update XK_XYRK00 set BZ0000 = 'half' where RKDH00 = :N"), {{"N", first}});
    restart();
    try {
        conn().exec(QStringLiteral("update XK_XYRK00 set BZ0000 = 'half' where RKDH00 = :N"), {{"N", last}});
        FAIL() << "went on after the server was gone";
    } catch (const db::DbFailure& e) {
        EXPECT_EQ(e.kind(), db::DbFailure::Kind::ConnectionLost);
        EXPECT_TRUE(e.message().contains(QStringLiteral("未提交的修改已撤销"))) << e.message().toStdString();
    }
    // A step of the same action that went on regardless writes nothing on a new session.
    EXPECT_THROW(conn().exec(QStringLiteral("update XK_XYRK00 set BZ0000 = 'half' where RKDH00 = :N"), {{"N", last}}),
                 db::DbError);
    EXPECT_THROW(conn().commit(), db::DbError);
    conn().rollback();
    EXPECT_EQ(count(QStringLiteral("select count(*) from XK_XYRK00 where BZ0000 = 'half'")), 0);
}

TEST_F(ServerRestart, WhileTheServerIsDownEveryActionAndTheLoginSaySoInChinese) {
    TfrmXK_XYRK00& w = typeBag(QStringLiteral("RESTART0002"));
    ASSERT_TRUE(cluster(QStringLiteral("down"), m_folder));
    w.TBtnSaveClick();
    w.TBtnSaveClick();
    ASSERT_EQ(messages().shown.size(), 2);
    EXPECT_TRUE(messages().shown[0].text.contains(QStringLiteral("连接已断开，本次操作未完成")));
    EXPECT_TRUE(messages().shown[1].text.startsWith(
        QStringLiteral("无法连接数据库服务器 %1（服务器未启动或网络不通），本次操作未完成").arg(conn().serverLabel())))
        << messages().shown[1].text.toStdString();

    messages().clear();
    {
        TfrmLogin login;
        login.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(messages().shown.size(), 1);
        EXPECT_TRUE(messages().last().startsWith(QStringLiteral("第一次连接数据库失败！\n无法连接数据库服务器"))) << messages().last().toStdString();
        EXPECT_TRUE(messages().last().contains(QStringLiteral("（服务器未启动或网络不通）"))) << messages().last().toStdString();
        EXPECT_TRUE(login.programEnded());
    }

    ASSERT_TRUE(cluster(QStringLiteral("up"), m_folder));
    messages().clear();
    w.TBtnSaveClick();
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("保存成功！")});
    EXPECT_EQ(bags(QStringLiteral("RESTART0002")), 1);
}

// The server restarted while the workstation lay idle (the night's maintenance): the first read
// of the next action finds the session gone before it runs, connects again and is served.
TEST_F(ServerRestart, AReadAfterTheServerRestartedWhileIdleIsServed) {
    db::SetIdleCheckAfter(0); // however short the idle time, the check is made
    const int connections = count(QStringLiteral("select count(*) from XT_XTLJ00"));
    const int bagsInStock = count(QStringLiteral("select count(*) from XK_XYRK00 where CKZT00 = '0'"));
    restart();
    db::ActionEnded(); // the user's next action
    EXPECT_EQ(count(QStringLiteral("select count(*) from XK_XYRK00 where CKZT00 = '0'")), bagsInStock);
    EXPECT_TRUE(messages().shown.isEmpty()) << messages().texts().join(" | ").toStdString();
    // a session of its own, recorded as the workstation's
    EXPECT_EQ(count(QStringLiteral("select count(*) from XT_XTLJ00")), connections + 1);

    // Through a window: a save after the idle restart is saved at once.
    TfrmXK_XYRK00& w = typeBag(QStringLiteral("RESTART0003"));
    restart();
    db::ActionEnded();
    w.TBtnSaveClick();
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("保存成功！")});
    EXPECT_EQ(bags(QStringLiteral("RESTART0003")), 1);
}

// The server goes in the middle of a save (its session ends while the bag's row is being
// written), after the idle check passed: the save fails once, says so in the loss's own words,
// writes nothing and is not run again; the next save is saved.
TEST_F(ServerRestart, AWriteWhoseServerGoesInTheMiddleFailsOnceAndWritesNothing) {
    db::SetIdleCheckAfter(0);
    conn().exec(QStringLiteral("CREATE FUNCTION TR_TEST_GONE() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                               "IF NEW.XDBH00 = 'GONE0001' THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; "
                               "RETURN NEW; END $$"));
    conn().exec(QStringLiteral("CREATE TRIGGER TR_TEST_GONE BEFORE INSERT ON XK_XYRK00 FOR EACH ROW EXECUTE FUNCTION TR_TEST_GONE()"));
    conn().commit();
    const int rows = count(QStringLiteral("select count(*) from XK_XYRK00"));
    TfrmXK_XYRK00& w = typeBag(QStringLiteral("GONE0001"));
    db::ActionEnded();
    w.TBtnSaveClick();
    ASSERT_EQ(messages().shown.size(), 1) << messages().texts().join(" | ").toStdString();
    EXPECT_EQ(messages().shown[0].text,
              QStringLiteral("与数据库服务器 %1 的连接已断开，本次操作未完成，未提交的修改已撤销").arg(conn().serverLabel()));
    EXPECT_FALSE(messages().shown[0].details.isEmpty());
    EXPECT_EQ(w.State(), 1);

    db::ActionEnded();
    EXPECT_EQ(count(QStringLiteral("select count(*) from XK_XYRK00")), rows);
    conn().exec(QStringLiteral("DROP TRIGGER TR_TEST_GONE ON XK_XYRK00"));
    conn().commit();
    messages().clear();
    db::ActionEnded();
    w.TBtnSaveClick();
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("保存成功！")});
    EXPECT_EQ(bags(QStringLiteral("GONE0001")), 1);
}

} // namespace
