/*
 * Drives two grid filters, the Eh one and the plain one, through the condition dialog they open.
 * Execute works on the column of the grid's current cell, and a confirmed condition goes into a
 * list shared by the filters of that kind, GridFilterList::eh or GridFilterList::plain. The grid
 * then shows its rows through a proxy model, so results are read from grid->model() and not from
 * the model first given to it. A test therefore selects a cell, sets up the script that plays the
 * user, calls Execute and looks at the remaining rows.
 */
#include "controls/ControlMessages.h"
#include "controls/DbGridEhFilter.h"
#include "controls/DbGridEhFilterDlg.h"
#include "controls/DbGridFilter.h"
#include "tests/controls/ControlsTestUtil.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A window with a grid over rows of every kind: name (text), qty (int), price (float),
// day (date), at (date-time), tm (time of day), ok (Boolean).
struct GridWindow {
    // Owns the grid and the model, so destroying the window ends all three; one test relies on
    // that to see the window's conditions go.
    QWidget window;
    QTableView* grid = new QTableView(&window);
    QStandardItemModel* model = new QStandardItemModel(&window);
    GridWindow()
    {
        window.setObjectName(QStringLiteral("frmTest"));
        model->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("单价"),
                                          QStringLiteral("日期"), QStringLiteral("时间"), QStringLiteral("时刻"),
                                          QStringLiteral("有效")});
        // Field names are kept apart from the titles because both reach the user: prompts and the
        // filter text use the title, the bad-number message uses the field name, such as PRICE.
        const char* fields[] = {"NAME", "QTY", "PRICE", "DAY", "AT", "TM", "OK"};
        for (int c = 0; c < 7; ++c)
            model->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(fields[c]), FieldNameRole);
        // The values sit on the edges the tests need: three names hold "ab" in different cases and
        // the fourth does not, and the days and times fall just before, on and just after 12-10
        // and 12-11.
        addRow(QStringLiteral("xAby"), 10, 1.5, QDate(2026, 12, 1), QDateTime(QDate(2026, 12, 10), QTime(15, 0)));
        addRow(QStringLiteral("AB"), 50, 20.0, QDate(2026, 12, 10), QDateTime(QDate(2026, 12, 11), QTime(0, 0)));
        addRow(QStringLiteral(" ab "), 100, 300.25, QDate(2026, 12, 11), QDateTime(QDate(2026, 12, 9), QTime(8, 0)));
        addRow(QStringLiteral("cd"), 75, 2.0, QDate(2026, 11, 30), QDateTime(QDate(2026, 12, 10), QTime(0, 0)));
        grid->setModel(model);
    }
    void addRow(const QString& name, int qty, double price, const QDate& day, const QDateTime& at)
    {
        QList<QStandardItem*> items;
        for (const QVariant& v : {QVariant(name), QVariant(qty), QVariant(price), QVariant(day), QVariant(at),
                                  QVariant(QTime(15, 0)), QVariant(true)}) {
            auto* item = new QStandardItem;
            // Stores the variant as it is, so a quantity stays an int and a day stays a QDate. The
            // dialog offers text, number or date input depending on the column's type.
            item->setData(v, Qt::EditRole);
            items << item;
        }
        model->appendRow(items);
    }
    // Goes through the grid's present model, so once a filter is on, the row counts among the rows
    // still visible.
    void select(int row, int column) { grid->setCurrentIndex(grid->model()->index(row, column)); }
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, 0).data().toString();
        return out;
    }
};

using FilterScript = DialogScript<FilterConditionDialog>;

class GridFilterTest : public ::testing::Test {
protected:
    // The lists are reached through static functions and outlive a test; conditions left in them
    // would carry over into the next one.
    void TearDown() override { GridFilterList::eh().entries.clear(); GridFilterList::plain().entries.clear(); }
};

TEST_F(GridFilterTest, TextConditionMatchesAnyCaseInside)
{
    GridWindow w;
    TDbGridEhFilter filter;
    filter.DbGridEh = w.grid;
    w.select(3, 0);
    FilterScript script([](FilterConditionDialog& d) {
        // The box starts with the text of the selected cell, here row 3.
        EXPECT_EQ(d.EdtString->text(), QStringLiteral("cd"));
        EXPECT_EQ(d.Lblstring->text(), QStringLiteral("输入在\"名称\"字段中查找的关键字符:"));
        d.EdtString->setText(QStringLiteral("ab"));
        d.BtnOK->click();
    });
    filter.Execute();
    EXPECT_EQ(w.names(), (QStringList{QStringLiteral("xAby"), QStringLiteral("AB"), QStringLiteral(" ab ")}));
    EXPECT_EQ(filter.GetFilterText(), QStringLiteral("\"名称\"含有\"ab\""));
}

TEST_F(GridFilterTest, EnterInTheTextBoxConfirms)
{
    GridWindow w;
    TDbGridEhFilter filter;
    filter.DbGridEh = w.grid;
    w.select(0, 0);
    FilterScript script([](FilterConditionDialog& d) {
        d.EdtString->setText(QStringLiteral("cd"));
        // No click on OK follows, so the key alone has to accept the dialog. The plain filter's
        // dialog treats Enter differently, as its own test shows.
        QTest::keyClick(d.EdtString, Qt::Key_Return);
    });
    filter.Execute();
    EXPECT_EQ(w.names(), QStringList{QStringLiteral("cd")});
}

// The text condition leaves quantities 10, 50 and 100, and the range 50 to 100 then drops the 10,
// so both ends are inclusive. The row "cd" has 75, inside the range, and is still out because it
// fails the first condition.
TEST_F(GridFilterTest, TwoConditionsBothApplyAndAReversedRangeIsSwapped)
{
    GridWindow w;
    TDbGridEhFilter filter;
    filter.DbGridEh = w.grid;
    w.select(0, 0);
    {
        FilterScript script([](FilterConditionDialog& d) {
            d.EdtString->setText(QStringLiteral("AB"));
            d.BtnOK->click();
        });
        filter.Execute();
    }
    // Row 0 of the filtered rows is still xAby, hence the 10 the dialog starts with.
    w.select(0, 1);
    FilterScript script([](FilterConditionDialog& d) {
        EXPECT_EQ(d.LblNotString->text(), QStringLiteral("请输入您要查找的  数量  范围:"));
        EXPECT_EQ(d.EdtNotString1->text(), QStringLiteral("10"));
        d.EdtNotString1->setText(QStringLiteral("100"));
        d.EdtNotString2->setText(QStringLiteral("50"));
        d.BtnOK->click();
    });
    filter.Execute();
    EXPECT_EQ(w.names(), (QStringList{QStringLiteral("AB"), QStringLiteral(" ab ")}));
    // The limits are stored as text but ordered as numbers: compared as text, "100" would already
    // come before "50" and nothing would be swapped.
    EXPECT_EQ(GridFilterList::eh().entries.last().low, QStringLiteral("50"));
    EXPECT_EQ(GridFilterList::eh().entries.last().high, QStringLiteral("100"));
    EXPECT_EQ(filter.GetFilterText(), QStringLiteral("\"名称\"含有\"AB\" ,\"数量\"介于50和100之间"));

    // One call drops both conditions, and all four rows return.
    filter.ClearFilter();
    EXPECT_EQ(w.grid->model()->rowCount(), 4);
    EXPECT_TRUE(filter.GetFilterText().isEmpty());
}

TEST_F(GridFilterTest, ABadNumberKeepsTheDialogOpenWithAMessage)
{
    GridWindow w;
    TDbGridEhFilter filter;
    filter.DbGridEh = w.grid;
    w.select(0, 2);
    ControlMessageCapture capture;
    const QStringList& messages = capture.messages;
    FilterScript script([](FilterConditionDialog& d) {
        d.EdtNotString1->setText(QStringLiteral("1.5"));
        d.EdtNotString2->setText(QStringLiteral("x"));
        d.BtnOK->click();
        // Rejected is 0, which is also what result() gives before a dialog has finished, so OK has
        // not accepted it.
        EXPECT_EQ(d.result(), QDialog::Rejected); // still open
        // Focus can be expected only of a dialog on screen, so a hidden one passes.
        EXPECT_TRUE(d.EdtNotString1->hasFocus() || !d.isVisible());
        d.EdtNotString2->setText(QStringLiteral("25"));
        // The corrected range 1.5 to 25 keeps the prices 1.5, 20.0 and 2.0 and drops 300.25.
        d.BtnOK->click();
    });
    filter.Execute();
    // Fatal on failure, because the next line reads the first message.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("[1.5] 或 [x]不符合 PRICE 数据类型！"));
    EXPECT_EQ(w.names(), (QStringList{QStringLiteral("xAby"), QStringLiteral("AB"), QStringLiteral("cd")}));
}

TEST_F(GridFilterTest, AnIntegerRangeRefusesDecimals)
{
    GridWindow w;
    TDbGridEhFilter filter;
    filter.DbGridEh = w.grid;
    w.select(0, 1);
    ControlMessageCapture capture;
    const QStringList& messages = capture.messages;
    FilterScript script([](FilterConditionDialog& d) {
        // The same 1.5 is accepted for the float column; here the quantity is an int, so it is
        // refused.
        d.EdtNotString1->setText(QStringLiteral("1.5"));
        d.EdtNotString2->setText(QStringLiteral("9"));
        d.BtnOK->click();
        // The refused OK left the dialog open, so the script has to close it, and Cancel adds no
        // condition.
        d.BtnCancel->click();
    });
    filter.Execute();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(GridFilterList::eh().entries.isEmpty());
    EXPECT_EQ(w.grid->model()->rowCount(), 4);
}

TEST_F(GridFilterTest, DateRangeCountsTheWholeLastDayForValuesWithATime)
{
    GridWindow w;
    TDbGridEhFilter filter;
    filter.DbGridEh = w.grid;
    w.select(1, 4);
    FilterScript script([](FilterConditionDialog& d) {
        // The picker starts at the day of the selected cell, 12-11 00:00, with the time dropped.
        EXPECT_EQ(d.DtPck1->date(), QDate(2026, 12, 11));
        EXPECT_FALSE(d.EdtNotString1->isVisibleTo(&d));
        d.DtPck1->setDate(QDate(2026, 12, 10));
        d.DtPck2->setDate(QDate(2026, 12, 1)); // earlier: swapped
        d.BtnOK->click();
    });
    filter.Execute();
    // 12-10 15:00 passes (last day counts whole), 12-11 00:00 does not, 12-09 08:00 passes, 12-10 00:00 passes.
    EXPECT_EQ(w.names(), (QStringList{QStringLiteral("xAby"), QStringLiteral(" ab "), QStringLiteral("cd")}));
    EXPECT_EQ(filter.GetFilterText(), QStringLiteral("\"时间\"介于2026-12-01和2026-12-10之间"));

    // Without this the date-time condition would stay on and apply together with the next one.
    filter.ClearFilter();
    w.select(0, 3);
    FilterScript days([](FilterConditionDialog& d) {
        d.DtPck1->setDate(QDate(2026, 12, 1));
        d.DtPck2->setDate(QDate(2026, 12, 10));
        d.BtnOK->click();
    });
    filter.Execute();
    EXPECT_EQ(w.names(), (QStringList{QStringLiteral("xAby"), QStringLiteral("AB")})); // 12-11 is the day after
}

// A time of day has no date for the pickers to start from, so they take today and the day thirty
// days earlier. Cancel then leaves all four rows.
TEST_F(GridFilterTest, ATimeOfDayAloneStartsThePickersAtTheLastThirtyDays)
{
    GridWindow w;
    TDbGridEhFilter filter;
    filter.DbGridEh = w.grid;
    w.select(0, 5);
    FilterScript script([](FilterConditionDialog& d) {
        EXPECT_EQ(d.DtPck1->date(), QDate::currentDate().addDays(-30));
        EXPECT_EQ(d.DtPck2->date(), QDate::currentDate());
        d.BtnCancel->click();
    });
    EXPECT_NO_THROW(filter.Execute());
    EXPECT_EQ(script.shown, 1);
    EXPECT_EQ(w.grid->model()->rowCount(), 4);

    // The plain filter does not filter a time of day at all.
    TDbGridFilter plain;
    plain.Dbgrid = w.grid;
    plain.Execute();
    // The count stands at 1 from the Eh filter, so the plain Execute opened no dialog.
    EXPECT_EQ(script.shown, 1);
}

TEST_F(GridFilterTest, DatesStoredAsTextFilterAsDatesWhenTheModelSaysSo)
{
    GridWindow w;
    auto* rows = new QStandardItemModel(&w.window);
    rows->setHorizontalHeaderLabels({QStringLiteral("入库日期")});
    rows->setHeaderData(0, Qt::Horizontal, QStringLiteral("RKRQ00"), FieldNameRole);
    // The cells hold strings such as "20261201". The type given in the header makes the filter
    // read them as dates, so the dialog offers date pickers instead of the text box.
    rows->setHeaderData(0, Qt::Horizontal, int(QMetaType::QDate), FieldTypeRole);
    for (const char* d : {"20261130", "20261201", "20261215"})
        rows->appendRow(new QStandardItem(QString::fromLatin1(d)));
    w.grid->setModel(rows);
    TDbGridEhFilter filter;
    filter.DbGridEh = w.grid;
    w.select(1, 0);
    FilterScript script([](FilterConditionDialog& d) {
        EXPECT_EQ(d.DtPck1->date(), QDate(2026, 12, 1));
        // The first picker keeps 12-01 from the selected cell, so the range is 12-01 to 12-31 and
        // only 20261130 falls out.
        d.DtPck2->setDate(QDate(2026, 12, 31));
        d.BtnOK->click();
    });
    filter.Execute();
    EXPECT_EQ(w.names(), (QStringList{QStringLiteral("20261201"), QStringLiteral("20261215")}));
}

TEST_F(GridFilterTest, BooleanColumnsAreNotFiltered)
{
    GridWindow w;
    TDbGridEhFilter filter;
    filter.DbGridEh = w.grid;
    w.select(0, 6);
    // Would confirm a dialog if one came up; the count of 0 shows that Execute returned without
    // opening any.
    FilterScript script([](FilterConditionDialog& d) { d.BtnOK->click(); });
    filter.Execute();
    EXPECT_EQ(script.shown, 0);
}

// The close button does not count as Cancel: it still adds one condition, and only the row with
// the selected quantity, 10, remains. Escape is the way out that adds nothing.
TEST_F(GridFilterTest, ClosingTheDialogByItsCloseButtonFiltersOnTheSelectedCell)
{
    GridWindow w;
    TDbGridEhFilter filter;
    filter.DbGridEh = w.grid;
    w.select(0, 1);
    FilterScript script([](FilterConditionDialog& d) {
        d.EdtNotString1->setText(QStringLiteral("1"));
        d.show();
        d.close();
    });
    filter.Execute();
    ASSERT_EQ(GridFilterList::eh().entries.size(), 1);
    EXPECT_EQ(w.grid->model()->rowCount(), 1);
    EXPECT_EQ(w.names(), QStringList{QStringLiteral("xAby")});
    // Escape is Cancel: nothing more is filtered.
    filter.ClearFilter();
    FilterScript escape([](FilterConditionDialog& d) {
        d.show();
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    w.select(0, 1);
    filter.Execute();
    EXPECT_TRUE(GridFilterList::eh().entries.isEmpty());
    EXPECT_EQ(w.grid->model()->rowCount(), 4);
}

TEST_F(GridFilterTest, EachWindowKeepsItsOwnConditions)
{
    // Held by pointer so that the window can be destroyed in the middle of the test.
    auto first = std::make_unique<GridWindow>();
    GridWindow second;
    TDbGridEhFilter f1, f2;
    f1.DbGridEh = first->grid;
    f2.DbGridEh = second.grid;
    FilterScript script([](FilterConditionDialog& d) {
        d.EdtString->setText(QStringLiteral("cd"));
        d.BtnOK->click();
    });
    first->select(0, 0);
    f1.Execute();
    second.select(0, 0);
    f2.Execute();
    // Both windows have a condition in the same list, and clearing one must leave the other's in
    // place.
    f1.ClearFilter();
    EXPECT_EQ(first->grid->model()->rowCount(), 4);
    EXPECT_EQ(second.names(), QStringList{QStringLiteral("cd")});
    // A window's conditions end with it.
    first->select(0, 0);
    f1.Execute();
    // One entry is the second window's, the other the one just added for the first. Destroying the
    // first window removes its entry without a call to ClearFilter.
    EXPECT_EQ(GridFilterList::eh().entries.size(), 2);
    first.reset();
    EXPECT_EQ(GridFilterList::eh().entries.size(), 1);
    EXPECT_EQ(second.names(), QStringList{QStringLiteral("cd")});
}

TEST_F(GridFilterTest, AGridWhoseRowsLiveElsewhereIsFilteredNotEmptied)
{
    // The rows belong to an object outside the window (a data module).
    QObject dataModule;
    // dataModule is declared before the window and so destroyed after it: the rows outlive the
    // grid that shows them. A condition belongs to the window, but the rows' owner is not inside
    // it, and the filter must still find the condition.
    auto* shared = new QStandardItemModel(&dataModule);
    GridWindow w;
    shared->setHorizontalHeaderLabels({QStringLiteral("名称")});
    for (const char* n : {"ab", "cd"})
        shared->appendRow(new QStandardItem(QString::fromLatin1(n)));
    w.grid->setModel(shared);
    TDbGridEhFilter filter;
    filter.DbGridEh = w.grid;
    w.select(0, 0);
    FilterScript script([](FilterConditionDialog& d) {
        d.EdtString->setText(QStringLiteral("c"));
        d.BtnOK->click();
    });
    filter.Execute();
    EXPECT_EQ(w.names(), QStringList{QStringLiteral("cd")});
}

// The range 0 to 1000 lets all four quantities through, so the later drop to no rows comes from
// the missing column and not from the values. A condition whose column cannot be found lets
// nothing pass.
TEST_F(GridFilterTest, ARemovedColumnFailsEveryRow)
{
    GridWindow w;
    TDbGridEhFilter filter;
    filter.DbGridEh = w.grid;
    w.select(0, 1);
    FilterScript script([](FilterConditionDialog& d) {
        d.EdtNotString1->setText(QStringLiteral("0"));
        d.EdtNotString2->setText(QStringLiteral("1000"));
        d.BtnOK->click();
    });
    filter.Execute();
    EXPECT_EQ(w.grid->model()->rowCount(), 4);
    w.model->removeColumn(1);
    // After Execute the grid's model is the filter proxy, no longer the model the window was built
    // with.
    auto* proxy = qobject_cast<GridFilterProxy*>(w.grid->model());
    ASSERT_NE(proxy, nullptr);
    // Throws away the proxy's stored row mapping, so that each row is tested again without the
    // column.
    proxy->invalidate();
    EXPECT_EQ(w.grid->model()->rowCount(), 0);
}

// In the plain filter's dialog Enter in the text box does not confirm, so OK has to be clicked.
// Its condition goes into the plain list and leaves the Eh list empty.
TEST_F(GridFilterTest, PlainFilterEnterMovesOnAndItsConditionsAreItsOwn)
{
    GridWindow w;
    TDbGridFilter plain;
    plain.Dbgrid = w.grid;
    w.select(0, 0);
    FilterScript script([](FilterConditionDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("FrmLookFor"));
        d.show();
        // Focus works only in the active window, and the Enter key's effect depends on it.
        QApplication::setActiveWindow(&d);
        d.EdtString->setFocus();
        d.EdtString->setText(QStringLiteral("ab"));
        QTest::keyClick(d.EdtString, Qt::Key_Return);
        EXPECT_EQ(d.result(), 0); // not confirmed
        d.BtnOK->click();
    });
    plain.Execute();
    EXPECT_EQ(w.grid->model()->rowCount(), 3);
    EXPECT_EQ(GridFilterList::plain().entries.size(), 1);
    EXPECT_TRUE(GridFilterList::eh().entries.isEmpty());
    plain.ClearFilter();
    EXPECT_EQ(w.grid->model()->rowCount(), 4);
}

TEST_F(GridFilterTest, CancelAndEmptyTextAddNothing)
{
    GridWindow w;
    TDbGridEhFilter filter;
    filter.DbGridEh = w.grid;
    w.select(0, 0);
    {
        FilterScript script([](FilterConditionDialog& d) { d.BtnCancel->click(); });
        filter.Execute();
    }
    {
        FilterScript script([](FilterConditionDialog& d) {
            // An empty key would match each name, so OK with an empty box is treated like no
            // condition at all.
            d.EdtString->clear();
            d.BtnOK->click();
        });
        filter.Execute();
    }
    EXPECT_TRUE(GridFilterList::eh().entries.isEmpty());
    EXPECT_EQ(w.grid->model()->rowCount(), 4);
}

} // namespace
