// A site's new database without the demo: the rows that xk-createdb makes let its administrator
// log in, on either engine.
#include "app/Globals.h"
#include "app/Session.h"
#include "app/SiteSetup.h"
#include "app/UnitLogin.h"

#include "tests/support/DbFixture.h"
#include "tests/support/DemoSettings.h"
#include "tests/support/RecordingMessageService.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SiteSetupTest : public DbTest {
protected:
    bool withDemoData() const override { return false; }
};

} // namespace

TEST_F(SiteSetupTest, TheAdministratorOfANewSiteLogsIn) {
    QTemporaryDir cwd;
    const QString savedCwd = QDir::currentPath();
    QDir::setCurrent(cwd.path());
    SiteSetup setup;
    setup.mainAccount = QStringLiteral("HIS"); // the main account the login window looks up
    setup.mainPassword = QStringLiteral("main-secret");
    setup.adminBadge = QStringLiteral("admin");
    setup.adminPassword = QStringLiteral("first-secret");
    CreateSiteRows(conn(), setup);
    EXPECT_FALSE(conn().inTransaction());

    // a second run finds the system's row and changes nothing
    EXPECT_THROW(CreateSiteRows(conn(), setup), std::exception);
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from BM_YGBM00")).toInt(), 1);

    UseDemoLoginSettings(); // Login.INI's defaults: the card type SLE4442, every department
    auto login = std::make_unique<TfrmLogin>();
    login->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(LoginSystemVersion, QString::fromLatin1(kProgramVersion));
    EXPECT_EQ(DBPassword, QStringLiteral("main-secret")); // deciphered from XT_DBMS00
    QTest::keyClicks(login->edtUser, QStringLiteral("ADMIN"));
    QTest::keyClick(login->edtUser, Qt::Key_Return);
    QTest::keyClicks(login->edtPasswd, QStringLiteral("first-secret"));
    QTest::keyClick(login->edtPasswd, Qt::Key_Return);
    QTest::keyClick(login->cmbDept, Qt::Key_Return);
    EXPECT_TRUE(LoggedIn) << RecordingMessageService::global().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(LoginBadgeNo, QStringLiteral("ADMIN"));
    EXPECT_EQ(LoginDeptName, QStringLiteral("血库"));
    EXPECT_TRUE(RecordingMessageService::global().texts().isEmpty())
        << RecordingMessageService::global().texts().join(QLatin1Char('|')).toStdString();
    // the administrator may use every module of the workstation: 系统维护 and its user rights among them
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from XT_XTMK00 m where m.XTDM00 = 'O' and not exists "
                                           "(select 1 from XT_ZBQX00 q where q.XTDM00 = m.XTDM00 and q.MKDM00 = m.MKDM00)"))
                  .toInt(),
              0);
    EXPECT_GT(conn().scalar(QStringLiteral("select count(*) from XT_ZBQX00 where MKDM00 = 'O50'")).toInt(), 0);
    login.reset();
    QDir::setCurrent(savedCwd);
}
