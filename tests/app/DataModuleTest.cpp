/*
 * Tests the shared database routines against the demo database, from single values, server dates
 * and sequences to plain statements. They work on the main connection, where a change stays
 * pending until a commit or rollback, given as text to ExecGeneralSQL or called on conn(). Further
 * tests cover what the connection promises about transactions and failed statements, then the
 * permissions of the embedded database file and the notice about the cipher key. Some of them set
 * globals that outlast a test, such as DBServerName or the login, and put these back at their end.
 */
#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/Session.h"
#include "app/SiteSettings.h"
#include "app/Startup.h"
#include "platform/db/DbFailure.h"
#include "platform/db/ServerClock.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ForcedFailure.h"
#include "tests/support/RecordingMessageService.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

class DataModuleTest : public DbTest {};

TEST_F(DataModuleTest, QueryFirstValueAnswersZeroWithoutRowAndMinusOneOnError) {
    EXPECT_EQ(QueryFirstValue(QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = 1001")), QStringLiteral("王建华"));
    EXPECT_EQ(QueryFirstValue(QStringLiteral("SELECT COUNT(*) FROM BM_YGBM00 WHERE YGBH00 = -5")), "0");
    // No row gives the text 0, the same as a real count of 0, so a caller cannot tell the two
    // apart. A failed statement gives -1 and does not throw.
    EXPECT_EQ(QueryFirstValue(QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = -5")), "0");
    EXPECT_EQ(QueryFirstValue(QStringLiteral("SELEC nonsense")), "-1");
}

TEST_F(DataModuleTest, ServerDateTexts) {
    db::ServerClock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(14, 30, 5)));
    // A blank format stands for the default with dots. Other formats use the database's own
    // letters, where HH24 is the hour from 0 to 23.
    EXPECT_EQ(GetServerDateText(QStringLiteral("   ")), "2026.12.17");
    EXPECT_EQ(GetServerDateText(QStringLiteral("YYYYMMDD")), "20261217");
    EXPECT_EQ(GetServerDateText(QStringLiteral("HH24:MI:SS")), "14:30:05");
    EXPECT_EQ(GetServerDateTime(), QDateTime(QDate(2026, 12, 17), QTime(14, 30, 5)));
    EXPECT_EQ(TextToDateByServer(QStringLiteral("20090305")), QDate(2009, 3, 5));
    EXPECT_TRUE(TextToDateByServer(QString()).isNull());
}

TEST_F(DataModuleTest, SequencesAndLookups) {
    const qint64 a = GetSequenceNextVal(QStringLiteral("  SQ_XT_ERROR0_E_ID00 "));
    // Blanks around the name are cut, so both calls draw from one sequence and the second number
    // is exactly one higher.
    EXPECT_EQ(GetSequenceNextVal(QStringLiteral("SQ_XT_ERROR0_E_ID00")), a + 1);
    EXPECT_THROW(GetSequenceNextVal(QStringLiteral("SQ_X from dual; drop table BM_YGBM00")), db::DbError);
    EXPECT_EQ(GetEmployeeName(1002), QStringLiteral("李秀英"));
    // Nothing found is an empty text for a name and 0 for a patient id; neither throws.
    EXPECT_EQ(GetEmployeeName(424242), "");
    EXPECT_EQ(GetPatientIdByRecordNo(QStringLiteral("BL0010003")), 10003);
    EXPECT_EQ(GetPatientIdByRecordNo(QStringLiteral("NOPE")), 0);
}

TEST_F(DataModuleTest, CommitAndRollbackTextsEndTheSharedTransaction) {
    ExecGeneralSQL(QStringLiteral("UPDATE BM_YGBM00 SET ZC0000 = 'A' WHERE YGBH00 = 1001"));
    ExecGeneralSQL(QStringLiteral("RollBack"));
    EXPECT_NE(QueryFirstValue(QStringLiteral("SELECT ZC0000 FROM BM_YGBM00 WHERE YGBH00 = 1001")), "A");
    ExecGeneralSQL(QStringLiteral("UPDATE BM_YGBM00 SET ZC0000 = :ZC WHERE YGBH00 = 1001"), {{"ZC", "B"}});
    ExecGeneralSQL(QStringLiteral("  Commit "));
    // Nothing may be pending any more at this point. Reading B afterwards proves that the commit
    // text took effect, in mixed case and with blanks around it.
    ExecGeneralSQL(QStringLiteral("Rollback"));
    EXPECT_EQ(QueryFirstValue(QStringLiteral("SELECT ZC0000 FROM BM_YGBM00 WHERE YGBH00 = 1001")), "B");
    EXPECT_THROW(ExecGeneralSQL(QStringLiteral("UPDATE NO_TABLE SET A = 1")), db::DbError);
}

TEST_F(DataModuleTest, TheBootstrapConnectionSeesWhatTheMainOneCommitted) {
    db::Connection* found = db::Connection::find(QStringLiteral("HIS_DB"));
    ASSERT_EQ(found, &conn());
    m_dm->OpenBootstrap();
    ExecGeneralSQL(QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES ('T1', 'V')"));
    // Database1 is a connection of its own, so the row still pending on the main one is invisible
    // to it: 0 before the commit, 1 after.
    EXPECT_EQ(m_dm->Database1.scalar(QStringLiteral("SELECT COUNT(*) FROM XT_XTCS00 WHERE NAME00 = 'T1'")).toInt(), 0);
    ExecGeneralSQL(QStringLiteral("Commit"));
    EXPECT_EQ(m_dm->Database1.scalar(QStringLiteral("SELECT COUNT(*) FROM XT_XTCS00 WHERE NAME00 = 'T1'")).toInt(), 1);
}

// Every shared routine releases its statement once it has read its value: an open read would
// hold the connection on an old view of the database and refuse its next write.
TEST_F(DataModuleTest, SharedRoutinesLeaveNoReadOpen) {
    struct Routine {
        const char* name;
        std::function<void()> call;
    };
    // The first query leaves rows unread, because only one value of the ordered list is taken, and
    // the second fails midway. Both ways out have to release the statement just as a completed
    // read does.
    const Routine routines[] = {
        {"QueryFirstValue", [] { QueryFirstValue(QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 ORDER BY YGBH00")); }},
        {"QueryFirstValue failing", [] { QueryFirstValue(QStringLiteral("SELECT 1/0, NO_COLUMN FROM BM_YGBM00")); }},
        {"GetServerDateText", [] { GetServerDateText(QStringLiteral("YYYYMMDD")); }},
        {"GetServerDateTime", [] { GetServerDateTime(); }},
        {"TextToDateByServer", [] { TextToDateByServer(QStringLiteral("20261217")); }},
        {"GetSequenceNextVal", [] { GetSequenceNextVal(QStringLiteral("SQ_XT_ERROR0_E_ID00")); }},
        {"GetEmployeeName", [] { GetEmployeeName(1001); }},
        {"GetPatientIdByRecordNo", [] { GetPatientIdByRecordNo(QStringLiteral("BL0010003")); }},
        {"ExecGeneralSQL select", [] { ExecGeneralSQL(QStringLiteral("SELECT * FROM BM_YGBM00")); }},
    };
    for (const Routine& r : routines) {
        SCOPED_TRACE(r.name);
        r.call();
        EXPECT_EQ(conn().busyStatements(), QStringList());
    }
    // Drawing the sequence number in the loop began a write transaction, which is given up here.
    ExecGeneralSQL(QStringLiteral("RollBack"));
}

// A select that draws a number writes: it runs inside a write transaction begun at once.
TEST_F(DataModuleTest, ASelectThatDrawsANumberBeginsAWriteTransaction) {
    ASSERT_FALSE(conn().inTransaction());
    // A plain count is the counterpart: it must leave no transaction open.
    conn().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_YGBM00"));
    EXPECT_FALSE(conn().inTransaction());
    conn().scalar(QStringLiteral("select SF_XK_GETLSH('XKRKDH') from DUAL"));
    EXPECT_TRUE(conn().inTransaction());
    // Without this rollback the next check would pass on the transaction that the first number had
    // opened.
    conn().rollback();
    conn().scalar(QStringLiteral("Select SQ_XT_ERROR0_E_ID00.NextVal Val from Dual"));
    EXPECT_TRUE(conn().inTransaction());
    conn().rollback();
}

// A statement that fails inside the shared transaction undoes itself alone: the work before it
// stays pending and the transaction goes on; the server keeps nothing of the failed statement.
TEST_F(DataModuleTest, AFailedStatementUndoesItselfAloneAndLeavesNothingBehind) {
    // Has the database refuse updates of this one row with the given text; other rows of the table
    // can still be changed.
    ForceFailure(conn(), QStringLiteral("XT_XTCS00"), QStringLiteral("UPDATE"), QStringLiteral("参数已锁定"),
                 QStringLiteral("OLD.NAME00 = 'XT_SGLRKH'"));
    // Counts the statements the server still holds prepared for this session. The embedded
    // database has no such view, so both counts are 0 there and only the server run tests this
    // point.
    const auto preparedOnServer = [this] {
        return onServer() ? conn().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")).toInt() : 0;
    };
    const int before = preparedOnServer();
    conn().exec(QStringLiteral("update XT_XTCS00 set VALUE0 = 'Y' where NAME00 = 'XT_SQIPDZ'"));
    // PostgreSQL blocks a transaction after an error until a rollback, to a savepoint or of the
    // whole. Three refusals in a row show that each is undone by itself and that no prepared
    // statements pile up.
    for (int i = 0; i < 3; ++i) {
        try {
            conn().exec(QStringLiteral("update XT_XTCS00 set VALUE0 = 'Y' where NAME00 = 'XT_SGLRKH'"));
            ADD_FAILURE() << "the refused change went through";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("参数已锁定"));
        }
    }
    EXPECT_TRUE(conn().inTransaction());
    EXPECT_EQ(preparedOnServer(), before);
    conn().commit();
    // Y shows that the change made before the refusals was committed, N that the refused one left
    // nothing.
    EXPECT_EQ(conn().scalar(QStringLiteral("select VALUE0 from XT_XTCS00 where NAME00 = 'XT_SQIPDZ'")).toString(), "Y");
    EXPECT_EQ(conn().scalar(QStringLiteral("select VALUE0 from XT_XTCS00 where NAME00 = 'XT_SGLRKH'")).toString(), "N");
}

// A refused key or a missing value reaches the user in Chinese, naming the table, the column and
// the value, with the database's own text as the detail.
TEST_F(DataModuleTest, KeyRefusalsAreSaidInChineseNamingTheValueWithTheDatabasesTextAsDetail) {
    struct Case {
        const char* name;
        QString sql;
        db::Params params;
        db::DbFailure::Kind kind;
        QString table, column, value, summary;
    };
    // A key already taken is refused on insert and on update alike, with the same summary. In the
    // last case G is a null value typed as string, so NULL is bound; there is no value to name,
    // and the field stays empty.
    const QList<Case> cases = {
        {"a key taken", QStringLiteral("insert into XT_XTCS00 (NAME00, VALUE0) values (:NAME, 'N')"),
         {{"NAME", "XT_SQIPDZ"}}, db::DbFailure::Kind::Duplicate, "XT_XTCS00", "NAME00", "XT_SQIPDZ",
         QStringLiteral("数据重复：XT_XTCS00.NAME00 为“XT_SQIPDZ”的记录已存在，未能保存")},
        {"a key changed into one taken", QStringLiteral("update XT_XTCS00 set NAME00 = :NAME where NAME00 = 'XT_SGLRKH'"),
         {{"NAME", "XT_SQIPDZ"}}, db::DbFailure::Kind::Duplicate, "XT_XTCS00", "NAME00", "XT_SQIPDZ",
         QStringLiteral("数据重复：XT_XTCS00.NAME00 为“XT_SQIPDZ”的记录已存在，未能保存")},
        {"a value missing", QStringLiteral("insert into XT_YHZB00 (YGBH00, ZBDM00) values (:U, :G)"),
         {{"U", 1001}, {"G", QVariant(QMetaType(QMetaType::QString))}}, db::DbFailure::Kind::Missing, "XT_YHZB00", "ZBDM00",
         QString(), QStringLiteral("XT_YHZB00.ZBDM00 不能为空，未能保存")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            conn().exec(c.sql, c.params);
            FAIL() << "the database took it";
        } catch (const db::DbFailure& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.table(), c.table);
            EXPECT_EQ(e.column(), c.column);
            EXPECT_EQ(e.value(), c.value);
            EXPECT_EQ(e.summary(), c.summary);
            // The detail keeps the database's wording, which differs: SQLite says that a
            // constraint failed, PostgreSQL that the row violates one.
            EXPECT_TRUE(e.detail().contains(conn().isEmbedded() ? "constraint failed" : "violates")) << e.detail().toStdString();
            EXPECT_EQ(e.message(), e.summary() + QStringLiteral(": ") + e.detail());
        }
        // Ends the transaction of the refused statement, so that the next case starts from the
        // same data.
        conn().rollback();
    }
}

// The embedded database file is the user's alone, however it was left.
TEST_F(DataModuleTest, TheEmbeddedDatabaseFileIsReadableByTheUserAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.db"));
    QFile f(path);
    // The file is made beforehand and then opened to group and others, which shows that
    // SettingsFor also narrows a file it did not create.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path, everyone));
    // SQLite keeps its write-ahead log under this name beside the database. It holds the same kind
    // of data, so it must be narrowed too.
    ASSERT_TRUE(QFile::copy(path, path + QStringLiteral("-wal")));
    ASSERT_TRUE(QFile::setPermissions(path + QStringLiteral("-wal"), everyone));
    DBDriverName = QStringLiteral("QSQLITE");
    DBServerName = path;
    // SettingsFor does more than return settings: it also sets the permissions on disk, so this
    // call has to come before the checks.
    EXPECT_EQ(TfrmDB::SettingsFor(QStringLiteral("HIS"), QString()).database, path);
    for (const QString& file : {path, path + QStringLiteral("-wal")})
        EXPECT_EQ((QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)).toInt(),
                  0) << file.toStdString();
    // A new file is made before the database opens it, already the user's alone.
    const QString fresh = dir.filePath(QStringLiteral("new.db"));
    DBServerName = fresh;
    TfrmDB::SettingsFor(QStringLiteral("HIS"), QString());
    ASSERT_TRUE(QFile::exists(fresh));
    EXPECT_EQ((QFile::permissions(fresh) & (QFile::ReadGroup | QFile::ReadOther)).toInt(), 0);
    // Back to the fixture's database, since the temporary folder is deleted when this test ends.
    DBServerName = databasePath();
}

// Without a cipher key in the site settings, an administrator is told once that the built-in
// key is in use; other users are not.
TEST_F(DataModuleTest, TheBuiltInCipherKeyIsToldOnceToAnAdministrator) {
    QTemporaryDir dir;
    QFile site(dir.filePath(QStringLiteral("site.ini")));
    ASSERT_TRUE(site.open(QIODevice::WriteOnly));
    // A hospital id but no key: this is the state that defaultCipherKey reports.
    site.write("[Site]\nHospitalId=450001\n");
    site.close();
    qputenv("XK_SITE_INI", site.fileName().toLocal8Bit());
    SiteSettings::reload();
    EXPECT_TRUE(SiteSettings::get().defaultCipherKey);
    auto& rec = RecordingMessageService::global();
    rec.clear();
    LoggedIn = true;
    LoginUserId = 1001; // 王建华, of the blood bank's group
    // The silent call for an ordinary user must not use up the single notice; the administrator's
    // call after it still has to show it.
    ShowDefaultCipherKeyNoticeToAdministrator();
    EXPECT_TRUE(rec.shown.isEmpty());
    LoginUserId = 9001; // the system administrator
    ShowDefaultCipherKeyNoticeToAdministrator();
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].text.contains(QStringLiteral("默认密钥"))) << rec.shown[0].text.toStdString();
    ShowDefaultCipherKeyNoticeToAdministrator();
    EXPECT_EQ(rec.shown.size(), 1);
    LoggedIn = false;
    LoginUserId = 0;
    // The variable goes before the reload, or the settings would be read from the temporary file
    // again.
    qunsetenv("XK_SITE_INI");
    SiteSettings::reload();
    rec.clear();
}
