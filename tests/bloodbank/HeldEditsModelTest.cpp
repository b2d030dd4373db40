#include "app/HeldEditsModel.h"
#include "tests/support/DbFixture.h"

#include <gtest/gtest.h>

namespace {

// Held edits over a small table of our own: key ID, a required name.
class HeldEditsModelTest : public DbTest {
protected:
    bool withDemoData() const override { return false; }
    void SetUp() override {
        DbTest::SetUp();
        conn().exec("CREATE TABLE T_HELD (ID INTEGER PRIMARY KEY, NAME TEXT NOT NULL, NOTE TEXT)");
        conn().exec("INSERT INTO T_HELD (ID, NAME, NOTE) VALUES (1, 'a', 'x'), (2, 'b', NULL), (3, 'c', 'z')");
        conn().commit();
        HeldEditsModel::Table t;
        t.name = "T_HELD";
        t.keyColumns = {"ID"};
        model.setTable(t);
        reload();
    }
    void reload() { model.load(conn(), "select ID, NAME, NOTE from T_HELD order by ID"); }
    // Applies in one transaction as a window does: rolled back on failure before it returns.
    bool save() {
        const bool ok = model.applyAndCommit(conn(), &lastError);
        EXPECT_FALSE(conn().inTransaction());
        return ok;
    }
    QString lastError;
    QStringList tableRows() {
        QStringList out;
        for (const auto& r : conn().rows("select ID, NAME, NOTE from T_HELD order by ID"))
            out << QString("%1:%2:%3").arg(r["ID"].toString(), r["NAME"].toString(), r["NOTE"].toString());
        return out;
    }
    HeldEditsModel model;
};

TEST_F(HeldEditsModelTest, AppliesInsertsUpdatesByOldKeyAndDeletesByOldKey) {
    // The key itself changes: the update must find the row by its old key.
    model.setValue(0, "ID", 10);
    model.setValue(0, "NAME", "a2");
    model.deleteRow(1); // row with ID 2
    const int row = model.appendRow();
    model.setValue(row, "ID", 4);
    model.setValue(row, "NAME", "d");
    EXPECT_TRUE(model.hasChanges());
    EXPECT_EQ(model.rowState(0), HeldEditsModel::RowState::Modified);
    ASSERT_TRUE(save());
    EXPECT_EQ(tableRows(), QStringList({"3:c:z", "4:d:", "10:a2:x"}));
    EXPECT_FALSE(model.hasChanges());
    // Accepted: the current values are now the original ones, a second save writes nothing.
    EXPECT_EQ(model.originalValue(0, "ID").toInt(), 10);
    ASSERT_TRUE(save());
    EXPECT_EQ(tableRows().size(), 3);
}

TEST_F(HeldEditsModelTest, AFailedApplyRollsBackWholeAndKeepsTheHeldEdits) {
    int row = model.appendRow();
    model.setValue(row, "ID", 5);
    model.setValue(row, "NAME", "e");
    model.setValue(1, "NAME", "b2");
    row = model.appendRow();
    model.setValue(row, "ID", 6); // NAME missing: the insert fails after the others went through
    EXPECT_FALSE(save());
    EXPECT_FALSE(lastError.isEmpty());
    EXPECT_EQ(tableRows(), QStringList({"1:a:x", "2:b:", "3:c:z"}));
    EXPECT_TRUE(model.hasChanges());
    // The user corrects the row and saves again: every edit is written once.
    model.setValue(row, "NAME", "f");
    ASSERT_TRUE(save());
    EXPECT_EQ(tableRows(), QStringList({"1:a:x", "2:b2:", "3:c:z", "5:e:", "6:f:"}));
}

TEST_F(HeldEditsModelTest, CancelRestoresTheLoadedRows) {
    model.setValue(0, "NAME", "changed");
    model.deleteRow(2);
    model.appendRow();
    model.cancelChanges();
    EXPECT_FALSE(model.hasChanges());
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.value(0, "NAME").toString(), "a");
    EXPECT_EQ(model.value(2, "ID").toInt(), 3);
}

TEST_F(HeldEditsModelTest, ARowChangedByAnotherUserFailsTheApply) {
    conn().exec("DELETE FROM T_HELD WHERE ID = 1");
    conn().commit();
    model.setValue(0, "NAME", "lost");
    EXPECT_FALSE(save());
    EXPECT_TRUE(model.hasChanges());
}

TEST_F(HeldEditsModelTest, SettingAValueBackMakesTheRowUnchanged) {
    model.setValue(0, "NOTE", "y");
    EXPECT_TRUE(model.hasChanges());
    model.setValue(0, "NOTE", "x");
    EXPECT_FALSE(model.hasChanges());
}

TEST_F(HeldEditsModelTest, ReadOnlyGridAndRowRuleRefuseEdits) {
    model.setRowEditable([this](int row) { return model.value(row, "ID").toInt() != 2; });
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(1, 1), "no"));
    model.setReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(HeldEditsModelTest, InsertExpressionsAndOwnStatements) {
    conn().exec("INSERT INTO XT_SEQUENCE (SEQ_NAME, LAST_VALUE, INCREMENT_BY) VALUES ('SQ_T_HELD', 99, 1)");
    conn().commit();
    HeldEditsModel::Table t = model.table();
    t.insertExpressions.insert("ID", "SQ_T_HELD.NEXTVAL");
    model.setTable(t);
    EXPECT_EQ(model.insertStatement(), "INSERT INTO T_HELD (ID, NAME, NOTE) VALUES (SQ_T_HELD.NEXTVAL, :NAME, :NOTE)");
    EXPECT_EQ(model.updateStatement(), "UPDATE T_HELD SET ID = :ID, NAME = :NAME, NOTE = :NOTE WHERE ID = :OLD_ID");
    EXPECT_EQ(model.deleteStatement(), "DELETE FROM T_HELD WHERE ID = :OLD_ID");
    const int row = model.appendRow();
    model.setValue(row, "NAME", "seq");
    ASSERT_TRUE(save());
    EXPECT_EQ(tableRows().last(), "100:seq:");
    // The row keeps the key it was written with: a change finds it.
    EXPECT_EQ(model.value(row, "ID").toInt(), 100);
    model.setValue(row, "NAME", "seq2");
    ASSERT_TRUE(save());
    EXPECT_EQ(tableRows().last(), "100:seq2:");
}

} // namespace
