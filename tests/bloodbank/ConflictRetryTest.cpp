// A transaction that the server breaks off to settle a deadlock with another workstation runs
// again once from its first statement; a second conflict is reported in Chinese with nothing
// written. Deadlocks are the server's: these tests run there only. The server's decision is
// forced by a trigger of the test that raises the deadlock's error a number of times.
#include "bloodbank/crossmatch/CrossMatchData.h"
#include "bloodbank/crossmatch/IssueService.h"
#include "bloodbank/crossmatch/MatchGrid.h"
#include "bloodbank/stock/UnitXK_XYRK00.h"
#include "app/SessionParameters.h"
#include "controls/ExpandComboBox.h"
#include "platform/db/ServerClock.h"
#include "platform/db/Transaction.h"
#include "tests/support/DbFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

const QString kConflictPrefix = QStringLiteral("与其他工作站同时修改相同的数据发生冲突");
const QString kAfterRetry = QStringLiteral("与其他工作站同时修改相同的数据发生冲突，重试一次后仍未成功");

class ConflictRetryTest : public DbTest {
protected:
    void SetUp() override {
        if (!onServer())
            GTEST_SKIP() << "deadlocks are settled by the server";
        DbTest::SetUp();
        db::ServerClock::setFixed(QDateTime(Today(), QTime(10, 20, 30)));
        for (const char* bag : {"T001", "T002"})
            conn().exec(QStringLiteral("INSERT INTO XK_XYRK00 (RKDH00, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, RKSL00, "
                                       "RKDW00, XKBMBH, DJ0000, JE0000, RKRQ00, RKZT00, CKZT00, YXRQ00) VALUES (:NO, '悬浮红细胞', "
                                       "'O', '阳性', '献血者', :NO, :CX, 2, 'U', 101, 220, 440, :RK, '1', '0', :YX)"),
                        {{"NO", bag}, {"CX", Day(-16)}, {"RK", Day(-15)}, {"YX", Day(13)}});
        conn().exec("UPDATE XK_SXSQ00 SET SQZT00 = '0', SXSL00 = 4, SXDW00 = 'U' WHERE SQDH00 = '00003'");
        conn().commit();
        RecordingMessageService::global().clear();
    }

    // The server breaks off the first `times` row changes of the event on the table (where the
    // condition holds) as it does the victim of a deadlock. A sequence counts them: a rollback
    // does not undo it.
    void forceConflicts(const QString& table, const QString& event, int times, const QString& condition = {}) {
        static int made = 0;
        const QString name = QStringLiteral("TEST_CONFLICT_%1").arg(++made);
        for (const QString& sql :
             {QStringLiteral("CREATE SEQUENCE %1").arg(name),
              QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $xk$ BEGIN "
                             "IF pg_catalog.nextval('%1') <= %2 THEN "
                             "RAISE EXCEPTION 'deadlock detected' USING ERRCODE = 'deadlock_detected'; END IF; "
                             "RETURN NEW; END $xk$")
                  .arg(name)
                  .arg(times),
              QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW %4EXECUTE FUNCTION %1()")
                  .arg(name, event, table, condition.isEmpty() ? QString() : QStringLiteral("WHEN (%1) ").arg(condition))}) {
            QSqlQuery q(conn().database());
            ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        }
    }

    void crossMatch(const QStringList& bags) {
        TMatchGridModel grid;
        grid.load(conn(), "00003");
        DbBagPickLookups lookups(conn());
        MatchRequest r;
        r.SQDH00 = "00003";
        for (const QString& bag : bags) {
            MatchRow row = FillNewMatchRow(
                r, StockBagFromValues(conn().rows("SELECT * FROM VW_XK_XYKC00 WHERE XDBH00 = :B", {{"B", bag}}).value(0)), true,
                {}, lookups);
            row.JCPXZT = "1";
            row.FFID00 = 30;
            row.ZCJG00 = row.CCJG00 = QStringLiteral("阴性");
            grid.appendRow(row);
        }
        grid.save(conn(), "00003", {Day(0), "10:15:00", 1001, QStringLiteral("李秀英")});
    }
    IssueInput issueInput() {
        IssueInput input = ReadIssueInput(conn(), "00003");
        input.userId = 1001;
        input.collector = QStringLiteral("陈护士");
        input.deptId = 101;
        return input;
    }
    QVariant value(const QString& sql) { return conn().scalar(sql); }
    int requests() { return value("SELECT COUNT(*) FROM XK_SXSQ00").toInt(); }
};

// The issue with its remainder request: the remainder request, the issue number and the
// request's state are written again as one; the first try left nothing behind.
TEST_F(ConflictRetryTest, AnIssueBrokenOffOnceIsRunAgainWholeWithItsRemainderRequestAndIssueNumber) {
    crossMatch({"T001"}); // 2 of 4 units
    const int before = requests();
    forceConflicts("XK_SXSQ00", "UPDATE OF SQZT00", 1, "NEW.SQZT00 = '3'");
    const int retries = db::TransactionRetries();
    const IssueRun run = IssueInDatabase(conn(), issueInput(), true);
    EXPECT_EQ(run.outcome, IssueRun::Issued);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(db::TransactionRetries() - retries, 1);
    EXPECT_EQ(value("SELECT SQZT00 || '/' || FXDH00 FROM XK_SXSQ00 WHERE SQDH00 = '00003'").toString(), "3/" + run.issueNo);
    EXPECT_EQ(requests(), before + 1);
    EXPECT_EQ(value(QStringLiteral("SELECT SXSL00 FROM XK_SXSQ00 WHERE SQDH00 = '%1'").arg(run.remainderNo)).toDouble(), 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM XK_XYCK00 WHERE SQDH00 = '00003'").toInt(), 1);
    EXPECT_EQ(value("SELECT CKZT00 FROM XK_XYRK00 WHERE XDBH00 = 'T001'").toString(), "1");
}

// Broken off again on its second run: said in Chinese, nothing of either run stays.
TEST_F(ConflictRetryTest, AnIssueBrokenOffTwiceIsReportedInChineseAndLeavesNothing) {
    crossMatch({"T001"});
    const int before = requests();
    forceConflicts("XK_SXSQ00", "UPDATE OF SQZT00", 2, "NEW.SQZT00 = '3'");
    try {
        IssueInDatabase(conn(), issueInput(), true);
        FAIL() << "issued";
    } catch (const db::TransactionConflict& e) {
        EXPECT_TRUE(e.message().startsWith(kAfterRetry)) << e.message().toStdString();
    }
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(value("SELECT SQZT00 FROM XK_SXSQ00 WHERE SQDH00 = '00003'").toString(), "2");
    EXPECT_EQ(requests(), before);
    EXPECT_EQ(value("SELECT COUNT(*) FROM XK_XYCK00 WHERE SQDH00 = '00003'").toInt(), 0);
    EXPECT_EQ(value("SELECT CKZT00 FROM XK_XYRK00 WHERE XDBH00 = 'T001'").toString(), "0");

    // Through the issue's own handling the user reads it under its caption.
    forceConflicts("XK_SXSQ00", "UPDATE OF SQZT00", 2, "NEW.SQZT00 = '3'");
    RecordingMessageService::global().clear();
    IssueInput input = issueInput();
    input.requestUnit = "U";
    EXPECT_EQ(RunIssue(conn(), input, {}, {}).outcome, IssueRun::Failed);
    ASSERT_EQ(RecordingMessageService::global().shown.size(), 1);
    EXPECT_EQ(RecordingMessageService::global().shown[0].caption, QStringLiteral("发血失败!"));
}

// Work pending before the action cannot be replayed: the action is not run again, and the
// conflict is said in Chinese.
TEST_F(ConflictRetryTest, WithWorkPendingBeforeItTheActionIsNotRunAgain) {
    crossMatch({"T001"});
    forceConflicts("XK_SXSQ00", "UPDATE OF SQZT00", 1, "NEW.SQZT00 = '3'");
    conn().exec("UPDATE XK_XYRK00 SET BZ0000 = '待保存' WHERE XDBH00 = 'T002'");
    const int retries = db::TransactionRetries();
    try {
        IssueInDatabase(conn(), issueInput(), false);
        FAIL() << "issued";
    } catch (const db::TransactionConflict& e) {
        EXPECT_TRUE(e.message().startsWith(kConflictPrefix)) << e.message().toStdString();
        EXPECT_FALSE(e.message().startsWith(kAfterRetry));
    }
    EXPECT_EQ(db::TransactionRetries(), retries);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(value("SELECT SQZT00 FROM XK_SXSQ00 WHERE SQDH00 = '00003'").toString(), "2");
    EXPECT_TRUE(value("SELECT BZ0000 FROM XK_XYRK00 WHERE XDBH00 = 'T002'").isNull());
}

// The cross-match save broken off at its last statement writes its rows once.
TEST_F(ConflictRetryTest, ACrossMatchSaveBrokenOffOnceWritesItsRowsOnce) {
    forceConflicts("XK_SXSQ00", "UPDATE OF SQZT00", 1, "NEW.SQZT00 = '2'");
    const int retries = db::TransactionRetries();
    crossMatch({"T001", "T002"});
    EXPECT_EQ(db::TransactionRetries() - retries, 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM XK_JCPXBG WHERE SQDH00 = '00003'").toInt(), 2);
    EXPECT_EQ(value("SELECT SQZT00 FROM XK_SXSQ00 WHERE SQDH00 = '00003'").toString(), "2");
}

// The stock-in window's save: broken off once it saves with a number of its own; twice, the
// user reads why and nothing is stored.
TEST_F(ConflictRetryTest, TheStockInSaveIsRunAgainOnceThenReportedInChinese) {
    ParamXK_SFXSCXR0 = "Y";
    ParamXK_XYRKSFDR = "N";
    ParamXK_CXRQMRTQTS = 0;
    ParamXK_RKSFMRXYPZ = "N";
    for (int times : {1, 2}) {
        SCOPED_TRACE(times);
        RecordingMessageService::global().clear();
        const QString bag = QStringLiteral("4500RETRY%1").arg(times);
        forceConflicts("XK_XYRK00", "INSERT", times, QStringLiteral("NEW.XDBH00 = '%1'").arg(bag));
        TfrmXK_XYRK00 w;
        w.DeptId = 101;
        w.UserId = 1001;
        w.show();
        w.TBtnAddClick();
        w.ECmbXYLY->setCurrentIndex(w.ECmbXYLY->findText(QStringLiteral("血站送血")));
        w.EdtXDBH->setText(bag);
        w.ECmbXYMC->setCurrentIndex(w.ECmbXYMC->findText("O"));
        w.ECmbXYRH->setCurrentIndex(w.ECmbXYRH->findText(QStringLiteral("阳性")));
        w.EdtXXZ->setText(QStringLiteral("测试献血者"));
        w.EdtRKSL->setText("2");
        w.TBtnSaveClick();
        EXPECT_FALSE(conn().inTransaction());
        const QString stored =
            conn().scalar("SELECT MIN(RKDH00) FROM XK_XYRK00 WHERE XDBH00 = :B", {{"B", bag}}).toString();
        if (times == 1) {
            EXPECT_EQ(RecordingMessageService::global().last(), QStringLiteral("保存成功！"));
            EXPECT_EQ(stored, w.EdtRKDH->text());
            EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XK_XYRK00 WHERE XDBH00 = :B", {{"B", bag}}).toInt(), 1);
        } else {
            EXPECT_TRUE(RecordingMessageService::global().last().startsWith(kAfterRetry))
                << RecordingMessageService::global().last().toStdString();
            EXPECT_TRUE(stored.isEmpty());
            EXPECT_EQ(w.State(), 1); // the typed bag stays for another try
            EXPECT_EQ(w.EdtXDBH->text(), bag);
        }
    }
}

} // namespace
