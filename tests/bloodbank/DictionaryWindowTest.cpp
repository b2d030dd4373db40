/*
 * Drives the dictionary maintenance and query windows through their widgets and click handlers,
 * then checks the result in the edit model, the recorded messages and the database. Choosing a
 * type or report in a combo box fills the model; add or edit opens it for changes, values go in
 * through setData, and save writes them to the tables. Message boxes go to one global recorder, so
 * an answer to a question must be queued before the click that asks it. The grid shows its own
 * model on top of HeldEditsModel: columns line up, but row numbers agree only while no filter is
 * set.
 */
#include "app/GridDelegates.h"
#include "app/HeldEditsModel.h"
#include "bloodbank/dictionaries/UnitXK_JYBGXMWH.h"
#include "bloodbank/dictionaries/UnitXK_TYZDCX.h"
#include "bloodbank/dictionaries/UnitXK_TYZDWH.h"
#include "controls/ControlMessages.h"
#include "controls/DbGridEhFilter.h"
#include "controls/DbGridEhFilterDlg.h"
#include "controls/ExpandComboBox.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ForcedFailure.h"
#include "tests/support/RecordingMessageService.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

class DictionaryWindowTest : public DbTest {
protected:
    RecordingMessageService& messages() { return RecordingMessageService::global(); }
    std::unique_ptr<TFrmXK_TYZDWH> openType(const QString& type) {
        auto w = std::make_unique<TFrmXK_TYZDWH>();
        // The unique_ptr owns the window, so closing it must not delete it too.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        // Selecting the type is what loads its rows; the tests read the model straight afterwards
        // without a refresh.
        w->SCmbBoxZDLX->setCurrentIndex(w->SCmbBoxZDLX->findText(type));
        return w;
    }
    // Returns the first row whose column holds exactly this text, or -1. The row belongs to
    // HeldEditsModel, so it fits the grid only while the grid is unfiltered.
    int rowOf(HeldEditsModel* m, const QString& column, const QString& value) {
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->value(r, column).toString() == value)
                return r;
        return -1;
    }
};

TEST_F(DictionaryWindowTest, AddsARowWithInitialsAndSavesIt) {
    auto w = openType("血液库存单位");
    HeldEditsModel* m = w->Model();
    EXPECT_EQ(w->Mode(), "BROWSE");
    // The footer of the code column counts rows: four to begin with, and five in the model at the
    // end of this test.
    EXPECT_EQ(w->Footer()->footerText(m->columnIndex("BH0000")), "4");
    EXPECT_FALSE(w->grab().isNull()); // the footer paints under the grid's columns
    w->BtnAddClick();
    const int row = m->rowCount() - 1;
    // A new row arrives with the chosen type and the valid flag already filled in; the test sets
    // neither.
    EXPECT_EQ(m->value(row, "ZDMC00").toString(), "血液库存单位");
    EXPECT_EQ(m->value(row, "YXBZ00").toString(), "1");
    m->setData(m->index(row, m->columnIndex("BH0000")), "05");
    m->setData(m->index(row, m->columnIndex("MC0000")), "全血单位");
    // Setting MC0000 also fills both initials columns. PYSM00 takes the first letter of each
    // syllable: quan xue dan wei gives qxdw.
    EXPECT_EQ(m->value(row, "PYSM00").toString(), "qxdw");
    EXPECT_EQ(m->value(row, "WBSM00").toString(), "wtuw");
    ASSERT_TRUE(w->BtnSaveClick());
    EXPECT_EQ(w->Mode(), "BROWSE");
    auto saved = conn().rows("select * from BM_TYZD00 where ZDMC00 = '血液库存单位' and BH0000 = '05'");
    ASSERT_EQ(saved.size(), 1);
    // Nobody typed NBBH00, so saving must have supplied it. Only the lower bound is checked, as
    // the exact number depends on what was drawn before.
    EXPECT_GE(saved[0]["NBBH00"].toInt(), 1000);
    EXPECT_EQ(saved[0]["XTBZ00"].toString(), "0");
    EXPECT_EQ(m->rowCount(), 5);
}

TEST_F(DictionaryWindowTest, AnOpenCellEditorIsPostedBySave) {
    auto w = openType("存放位置");
    HeldEditsModel* m = w->Model();
    w->BtnEditClick();
    // A view accepts only indexes of its own model, so the index comes from the grid while the
    // column number comes from HeldEditsModel.
    const QModelIndex cell = w->Grid()->model()->index(0, m->columnIndex("BZ0000"));
    w->Grid()->setCurrentIndex(cell);
    w->Grid()->edit(cell);
    // An open editor is a child of the viewport; finding exactly one line edit proves that editing
    // really began.
    auto editors = w->Grid()->viewport()->findChildren<QLineEdit*>();
    ASSERT_EQ(editors.size(), 1);
    // The text now exists only in the editor: no Enter and no focus change commits it. Save has to
    // post it before it collects the changed rows, or the old value would stay in the table.
    editors[0]->setText("靠门");
    ASSERT_TRUE(w->BtnSaveClick());
    EXPECT_EQ(conn().scalar("select BZ0000 from BM_TYZD00 where ZDMC00 = '存放位置' and BH0000 = '01'").toString(), "靠门");
}

TEST_F(DictionaryWindowTest, ChecksCodeThenNameInRowOrder) {
    auto w = openType("存放位置");
    HeldEditsModel* m = w->Model();
    w->BtnAddClick();
    int row = m->rowCount() - 1;
    // Only the name is given, so the row counts as filled in and its empty code is refused.
    m->setData(m->index(row, m->columnIndex("MC0000")), "3号储血冰箱");
    EXPECT_FALSE(w->BtnSaveClick());
    EXPECT_EQ(messages().last(), "编号不能为空!");
    // A refused save also moves the grid to the offending row, so the user lands where the
    // correction is needed.
    EXPECT_EQ(w->Grid()->currentIndex().row(), row);
    m->setData(m->index(row, m->columnIndex("BH0000")), "05");
    // The new row is now complete and row 0 has lost its name, so the next refusal must name the
    // other field and jump back to row 0.
    m->setData(m->index(0, m->columnIndex("MC0000")), "");
    EXPECT_FALSE(w->BtnSaveClick());
    EXPECT_EQ(messages().last(), "项目名称不能为空!");
    EXPECT_EQ(w->Grid()->currentIndex().row(), 0);
    // The mode survives both refusals, which keeps the pending row open for correction.
    EXPECT_EQ(w->Mode(), "Add");
}

TEST_F(DictionaryWindowTest, EnterAtTheEndAppendsARowThatSaveDrops) {
    auto w = openType("来源单位");
    HeldEditsModel* m = w->Model();
    const int rows = m->rowCount();
    w->BtnEditClick();
    QTableView* g = w->Grid();
    // YXBZ00 in the last row is the cell from which Enter goes on to a new row instead of a next
    // cell.
    g->setCurrentIndex(g->model()->index(rows - 1, m->columnIndex("YXBZ00")));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the row count can be checked at once.
    QCoreApplication::sendEvent(g, &enter);
    EXPECT_EQ(m->rowCount(), rows + 1);
    EXPECT_EQ(g->currentIndex().row(), rows);
    // The appended row was never filled in, so save discards it rather than refusing it for a
    // missing code. A row with only a name, as in the test above, is refused instead.
    ASSERT_TRUE(w->BtnSaveClick());
    EXPECT_EQ(m->rowCount(), rows);
}

TEST_F(DictionaryWindowTest, SystemRowsAreReadOnlyInEditAndCannotBeDeleted) {
    auto w = openType("出库类型");
    HeldEditsModel* m = w->Model();
    const int sys = rowOf(m, "MC0000", "输血出库");
    const int other = rowOf(m, "MC0000", "报废出库");
    w->BtnEditClick();
    // The lock is per row: in the same edit mode the system row is closed while an ordinary row of
    // the same type stays editable.
    EXPECT_FALSE(m->flags(m->index(sys, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(other, m->columnIndex("MC0000"))) & Qt::ItemIsEditable);
    w->BtnCancelClick();
    w->Grid()->setCurrentIndex(w->Grid()->model()->index(sys, 0));
    // No answer is queued, because the click should end in a refusal and not in a question.
    w->BtnDeleteClick();
    EXPECT_EQ(messages().last(), "系统字典不能删除！");
    EXPECT_EQ(conn().scalar("select count(*) from BM_TYZD00 where MC0000 = '输血出库'").toInt(), 1);
    // Even written past the window, the database refuses.
    EXPECT_THROW(conn().exec("delete from BM_TYZD00 where MC0000 = '输血出库'"), db::DbError);
    // Ends the transaction the refused statement may have left open on the connection.
    conn().rollback();
}

TEST_F(DictionaryWindowTest, DeleteInBrowseIsAppliedAtOnce) {
    auto w = openType("存放位置");
    HeldEditsModel* m = w->Model();
    const int row = rowOf(m, "MC0000", "血小板振荡箱");
    w->Grid()->setCurrentIndex(w->Grid()->model()->index(row, 0));
    // Queues a yes for the confirmation that delete asks.
    messages().answer({true});
    w->BtnDeleteClick();
    EXPECT_EQ(conn().scalar("select count(*) from BM_TYZD00 where MC0000 = '血小板振荡箱'").toInt(), 0);
    // Save was never clicked, so the missing row together with no open transaction shows that
    // delete committed by itself.
    EXPECT_FALSE(conn().inTransaction());
}

// The filter shows only some rows: the window still works on the row the user sees, refresh
// first only clears the filter, and a row being added is never hidden.
TEST_F(DictionaryWindowTest, FilteredGridKeepsToTheRowsTheUserSees) {
    auto w = openType("存放位置");
    HeldEditsModel* m = w->Model();
    QTableView* g = w->Grid();
    const int freezer = rowOf(m, "MC0000", "血浆速冻冰箱");
    // Both searches in this test start from a cell in MC0000, and the texts typed are parts of
    // names in that column.
    g->setCurrentIndex(g->model()->index(freezer, m->columnIndex("MC0000")));
    // Stands in for running the dialog: it types the condition, presses OK and hands back the
    // dialog's result, so no user is needed. Other kinds of dialog pass through untouched. The
    // earlier runner is kept and put back right after the click.
    const ControlDialogRunner previous = SetControlDialogRunner([](QDialog& d) {
        if (auto* f = dynamic_cast<FilterConditionDialog*>(&d)) {
            f->EdtString->setText(QStringLiteral("振荡"));
            f->BtnOK->click();
        }
        return d.result();
    });
    w->BtnSearch->click();
    SetControlDialogRunner(previous);
    ASSERT_EQ(g->model()->rowCount(), 1);
    EXPECT_FALSE(w->DbGridEhFilter1->GetFilterText().isEmpty());
    // Row 0 of the filtered grid need not be row 0 of the model. Delete must map it back, or it
    // would remove a row the user cannot see.
    g->setCurrentIndex(g->model()->index(0, 0));
    messages().answer({true});
    w->BtnDeleteClick();
    EXPECT_EQ(conn().scalar("select count(*) from BM_TYZD00 where MC0000 = '血小板振荡箱'").toInt(), 0);
    // Four rows less the one deleted; the rows hidden by the filter are still there.
    EXPECT_EQ(conn().scalar("select count(*) from BM_TYZD00 where ZDMC00 = '存放位置'").toInt(), 3);

    w->BtnRefreshClick(); // clears the filter only
    EXPECT_TRUE(w->DbGridEhFilter1->GetFilterText().isEmpty());
    EXPECT_EQ(g->model()->rowCount(), 3);

    SetControlDialogRunner([](QDialog& d) {
        if (auto* f = dynamic_cast<FilterConditionDialog*>(&d)) {
            f->EdtString->setText(QStringLiteral("储血"));
            f->BtnOK->click();
        }
        return d.result();
    });
    g->setCurrentIndex(g->model()->index(0, m->columnIndex("MC0000")));
    w->BtnSearchClick();
    SetControlDialogRunner(previous);
    // Two of the three remaining names contain the text.
    EXPECT_EQ(g->model()->rowCount(), 2);
    w->BtnAddClick();
    // Three stored rows plus the new one: adding lifts the filter, otherwise the grid would show
    // at most three. The new row is last, at index 3.
    EXPECT_EQ(g->model()->rowCount(), 4);
    EXPECT_EQ(g->currentIndex().row(), 3);
    w->BtnCancelClick();
}

TEST_F(DictionaryWindowTest, AFailedSaveRollsBackFirstAndASecondSaveWritesOnce) {
    // The database refuses only the insert of the row named 坏, so the row before it is written
    // first and there is something to roll back.
    ForceFailure(conn(), "BM_TYZD00", "INSERT", "refused", "NEW.MC0000 = '坏'");
    auto w = openType("输血性质");
    HeldEditsModel* m = w->Model();
    w->BtnAddClick();
    int a = m->rowCount() - 1;
    m->setData(m->index(a, m->columnIndex("BH0000")), "04");
    m->setData(m->index(a, m->columnIndex("MC0000")), "择期");
    int b = m->appendRow();
    m->setData(m->index(b, m->columnIndex("BH0000")), "05");
    m->setData(m->index(b, m->columnIndex("MC0000")), "坏");
    EXPECT_FALSE(w->BtnSaveClick());
    EXPECT_EQ(messages().shown.last().kind, RecordingMessageService::Shown::Dialog);
    EXPECT_EQ(messages().shown.last().caption, "出错");
    EXPECT_FALSE(conn().inTransaction());
    // Still the three original rows: the insert of 择期 that had succeeded was undone with the
    // failed one.
    EXPECT_EQ(conn().scalar("select count(*) from BM_TYZD00 where ZDMC00 = '输血性质'").toInt(), 3);
    EXPECT_EQ(w->Mode(), "Add");
    // Both rows are still pending after the failure. Renaming this one takes it out of the forced
    // failure's condition.
    m->setData(m->index(b, m->columnIndex("MC0000")), "好");
    ASSERT_TRUE(w->BtnSaveClick());
    // Exactly one: the second save must write the first row again, since it was rolled back, but
    // not twice. With both new rows the type goes from 3 to 5.
    EXPECT_EQ(conn().scalar("select count(*) from BM_TYZD00 where ZDMC00 = '输血性质' and MC0000 = '择期'").toInt(), 1);
    EXPECT_EQ(conn().scalar("select count(*) from BM_TYZD00 where ZDMC00 = '输血性质'").toInt(), 5);
}

TEST_F(DictionaryWindowTest, InvalidRowsAreRed) {
    auto w = openType("血液品种");
    HeldEditsModel* m = w->Model();
    const int row = rowOf(m, "MC0000", "浓缩血小板");
    EXPECT_EQ(m->data(m->index(row, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // A valid row returns no colour at all, which leaves the view to its default text colour.
    EXPECT_FALSE(m->data(m->index(0, 1), Qt::ForegroundRole).isValid());
}

TEST_F(DictionaryWindowTest, ReportItemsNeedAResultType) {
    TFrmXK_JYBGXMWH w;
    // The window lives on the stack, so deletion on close would free memory that was never
    // allocated with new.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    HeldEditsModel* m = w.Model();
    EXPECT_EQ(w.SEcmbJYBGD->currentIndex(), 0);
    EXPECT_GT(m->rowCount(), 0); // the first report's items load at once
    w.SEcmbJYBGD->setCurrentIndex(w.SEcmbJYBGD->findText("输血前检查"));
    EXPECT_EQ(m->rowCount(), 6);
    w.BtnAddClick();
    const int row = m->rowCount() - 1;
    // The new row takes its report id from the report selected in the combo box.
    EXPECT_EQ(m->value(row, "BGDJID").toString(), "60");
    m->setData(m->index(row, m->columnIndex("JYXMBH")), "PLT");
    m->setData(m->index(row, m->columnIndex("JYXMMC")), "血小板计数");
    EXPECT_FALSE(w.BtnSaveClick());
    EXPECT_EQ(messages().last(), "结果类型不能为空!");
    EXPECT_EQ(w.Grid()->currentIndex().column(), m->columnIndex("JGLX00"));
    m->setData(m->index(row, m->columnIndex("JGLX00")), "0");
    // The model keeps the code "0"; the column's delegate turns it into the word the user sees.
    auto* pick = qobject_cast<PickListDelegate*>(w.Grid()->itemDelegateForColumn(m->columnIndex("JGLX00")));
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->displayText("0", QLocale()), "数值型");
    ASSERT_TRUE(w.BtnSaveClick());
    EXPECT_EQ(conn().scalar("select JYXMMC from XK_JYBGXM where JYXMBH = 'PLT'").toString(), "血小板计数");
}

// The key of an item is drawn before its insert: the row just saved is the row changed and
// deleted next, without a reload.
TEST_F(DictionaryWindowTest, AReportItemJustAddedIsChangedAndDeletedAtOnce) {
    TFrmXK_JYBGXMWH w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    HeldEditsModel* m = w.Model();
    w.SEcmbJYBGD->setCurrentIndex(w.SEcmbJYBGD->findText("输血前检查"));
    w.BtnAddClick();
    const int row = m->rowCount() - 1;
    m->setData(m->index(row, m->columnIndex("JYXMBH")), "PLT");
    m->setData(m->index(row, m->columnIndex("JYXMMC")), "血小板计数");
    m->setData(m->index(row, m->columnIndex("JGLX00")), "0");
    ASSERT_TRUE(w.BtnSaveClick());
    const QVariant id = conn().scalar("select JYXMID from XK_JYBGXM where JYXMBH = 'PLT'");
    ASSERT_FALSE(id.isNull());
    // The model must hold the same key as the table, because the following update and delete have
    // to find the stored row by it.
    EXPECT_EQ(m->value(row, "JYXMID").toLongLong(), id.toLongLong());

    w.BtnEditClick();
    m->setData(m->index(row, m->columnIndex("JYXMMC")), "血小板");
    ASSERT_TRUE(w.BtnSaveClick()) << messages().texts().join(" | ").toStdString();
    EXPECT_EQ(conn().scalar("select JYXMMC from XK_JYBGXM where JYXMBH = 'PLT'").toString(), "血小板");

    w.Grid()->setCurrentIndex(w.Grid()->model()->index(row, m->columnIndex("JYXMMC")));
    messages().answer({true});
    w.BtnDeleteClick();
    EXPECT_EQ(conn().scalar("select count(*) from XK_JYBGXM where JYXMBH = 'PLT'").toInt(), 0);
    // Back to the six items the report had before the add.
    EXPECT_EQ(m->rowCount(), 6);
}

// A reload leaves the first row current, so that delete finds a row to delete.
TEST_F(DictionaryWindowTest, AfterRefreshTheFirstRowIsCurrent) {
    auto w = openType("存放位置");
    w->BtnRefresh->click();
    EXPECT_EQ(w->Grid()->currentIndex().row(), 0);
    // Answering no keeps the row; the test only needs to see that the question was reached.
    messages().answer({false});
    w->BtnDelete->click();
    EXPECT_FALSE(messages().texts().contains("无记录可删除！")) << messages().texts().join(" | ").toStdString();
    EXPECT_EQ(messages().last(), "真得要删除记录吗?");
}

TEST_F(DictionaryWindowTest, QueryWindowListsOneTypeWithItsValidityWord) {
    TFrmXK_TYZDCX w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    w.SCmbBoxZDLX->setCurrentIndex(w.SCmbBoxZDLX->findText("血液品种"));
    HeldEditsModel* m = w.QueryTYZDCX;
    EXPECT_EQ(m->rowCount(), 10);
    EXPECT_EQ(w.Footer->footerText(m->columnIndex("BH0000")), "10");
    EXPECT_EQ(w.Footer->footerText(m->columnIndex("ZDMC00")), "合计");
    int invalid = -1;
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->value(r, "MC0000").toString() == "浓缩血小板")
            invalid = r;
    // The table stores the flag as a code; the query adds YXBZMC with its word.
    EXPECT_EQ(m->value(invalid, "YXBZMC").toString(), "无效");
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
}

} // namespace
