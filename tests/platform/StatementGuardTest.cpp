/*
 * Checks the guard that runs stored SQL for reading only, and the scratch work that lets changes
 * be tried and taken back. RunStoredSelect() returns column names and rows, or throws a DbError
 * before a writing statement has changed anything. Both work on a connection that may already hold
 * uncommitted changes, which they must neither commit nor lose. The tests therefore watch two
 * things, the number of rows in a small table and whether a transaction is open.
 */
#include "platform/db/StatementGuard.h"
#include "tests/support/DbFixture.h"

using db::DbError;

class StatementGuardTest : public DbTest {
protected:
    bool withDemoData() const override { return false; }
    void SetUp() override {
        DbTest::SetUp();
        conn().exec("CREATE TABLE T_GUARD (ID INTEGER, MC VARCHAR(20))");
        conn().exec("INSERT INTO T_GUARD (ID, MC) VALUES (1, '红细胞悬液')");
        conn().exec("INSERT INTO T_GUARD (ID, MC) VALUES (2, '新鲜冰冻血浆')");
        // Each test has to start with two committed rows and no open transaction, since the checks
        // of inTransaction() and the rollbacks count on it.
        conn().commit();
    }
    int rowCount() { return conn().scalar("SELECT COUNT(*) FROM T_GUARD").toInt(); }
    // Gives the message of the DbError, or an empty text when the statement ran, so an empty
    // result means it was not refused.
    QString refusal(const QString& sql, const db::Params& params = {}) {
        try {
            db::RunStoredSelect(conn(), sql, params);
        } catch (const DbError& e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(StatementGuardTest, ASelectReturnsItsRowsWithBoundValues) {
    const db::StoredResult result =
        db::RunStoredSelect(conn(), "select id, mc from T_GUARD where id >= :minid order by id", {{"MINID", 1}});
    // Column names come back in upper case though the query wrote them in lower case, and the
    // value named MINID fills :minid.
    EXPECT_EQ(result.columns, (QStringList{"ID", "MC"}));
    ASSERT_EQ(result.rows.size(), 2);
    EXPECT_EQ(result.rows[1][1].toString(), QString("新鲜冰冻血浆"));
    // A common-table select and a placeholder-like text inside a literal are reads too.
    EXPECT_EQ(db::RunStoredSelect(conn(), "WITH x AS (SELECT ':notaparam' AS T FROM DUAL) SELECT T FROM x")
                  .rows.value(0)
                  .value(0)
                  .toString(),
              QString(":notaparam"));
}

TEST_F(StatementGuardTest, AStatementThatCouldWriteIsRefusedBeforeItChangesAnything) {
    // Looking at the first word is not enough. Among these are a DELETE behind a WITH, a second
    // statement after a semicolon, a comment containing "select", and a SELECT that draws from a
    // sequence and so changes it.
    const char* statements[] = {
        "INSERT INTO T_GUARD (ID, MC) VALUES (3, 'x')",
        "update T_GUARD set MC = 'x'",
        "DELETE FROM T_GUARD",
        "WITH d AS (SELECT 1 AS ID FROM DUAL) DELETE FROM T_GUARD WHERE ID IN (SELECT ID FROM d)",
        "select * from T_GUARD; delete from T_GUARD",
        "select SQ_XT_XTRZ00_LSH000.NextVal from dual",
        "COMMIT",
        "BEGIN",
        "SAVEPOINT a",
        "PRAGMA foreign_keys = OFF",
        "ATTACH DATABASE ':memory:' AS other",
        "DROP TABLE T_GUARD",
        "CREATE TABLE T_OTHER (ID INTEGER)",
        "/* select */ delete from T_GUARD",
    };
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        EXPECT_TRUE(refusal(sql).startsWith("语句会修改数据，已拒绝执行：")) << refusal(sql).toStdString();
        EXPECT_EQ(rowCount(), 2);
    }
    // BEGIN and SAVEPOINT were among the statements, so this shows that neither got through to
    // open a transaction.
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(StatementGuardTest, PendingWorkIsSeenAndNeitherCommittedNorRolledBack) {
    conn().exec("INSERT INTO T_GUARD (ID, MC) VALUES (3, '机采血小板')");
    ASSERT_TRUE(conn().inTransaction());
    // The count is 3 because the query runs on the same connection and sees its uncommitted row.
    EXPECT_EQ(db::RunStoredSelect(conn(), "SELECT COUNT(*) FROM T_GUARD").rows[0][0].toInt(), 3);
    EXPECT_FALSE(refusal("COMMIT").isEmpty());
    EXPECT_TRUE(conn().inTransaction());
    conn().rollback();
    EXPECT_EQ(rowCount(), 2);
}

TEST_F(StatementGuardTest, APlaceholderWithoutValueIsRefusedByName) {
    // The value for :ID is found under "id", so only :MC is reported.
    EXPECT_EQ(refusal("select * from T_GUARD where id = :ID and mc = :MC", {{"id", 1}}), QString("参数 :MC 没有值"));
    EXPECT_EQ(db::UnboundPlaceholders("select :A, ':B', :c from dual", {{"C", 1}}), QStringList{":A"});
}

TEST_F(StatementGuardTest, AFailingSelectGivesTheDatabaseMessage) {
    const QString message = refusal("select NOSUCHCOLUMN from T_GUARD");
    EXPECT_TRUE(message.contains("NOSUCHCOLUMN", Qt::CaseInsensitive)) << message.toStdString();
}

TEST_F(StatementGuardTest, ScratchWorkIsUndoneAndLeavesThePendingWorkPending) {
    {
        // Without pending work: a transaction of its own, rolled back whole.
        db::ScratchWork scratch(conn());
        // Inside the block the deletion is real and visible to queries. Leaving the block takes it
        // back without a call to undo().
        conn().exec("DELETE FROM T_GUARD");
        EXPECT_EQ(rowCount(), 0);
    }
    EXPECT_EQ(rowCount(), 2);
    EXPECT_FALSE(conn().inTransaction());

    conn().exec("INSERT INTO T_GUARD (ID, MC) VALUES (3, '冷沉淀')");
    {
        db::ScratchWork scratch(conn());
        conn().exec("DELETE FROM T_GUARD WHERE ID = 1");
        EXPECT_EQ(rowCount(), 2);
        // Only the work since scratch was made is undone: three rows, two after the deletion,
        // three again. The destructor runs after this and must not roll back the pending row as
        // well.
        scratch.undo();
    }
    EXPECT_TRUE(conn().inTransaction());
    EXPECT_EQ(rowCount(), 3);
    conn().commit();
    EXPECT_EQ(rowCount(), 3);
}
