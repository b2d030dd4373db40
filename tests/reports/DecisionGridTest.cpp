/*
 * Follows one set of rows through three stages: BuildCrossTab sums them into text cells, a
 * TDecisionGrid offers the cells through its Qt model, and TfrmPrintGrid lays them out on a sheet.
 * The first three tests share the same five rows, so a total can be traced from one stage to the
 * next. Each stage counts from a different origin (cells from row -1, the model from 0, the sheet
 * from 1), which explains the shifted indices. Cells hold the plain text Sum for totals; the model
 * and the sheet show the Chinese names. The last test covers a cross-tab without rows.
 */
#include "controls/DecisionGrid.h"
#include "reports/UnitPrintGrid.h"
#include "tests/support/RecordingMessageService.h"

#include <gtest/gtest.h>

namespace {

QVariantMap use(const QString& dept, const QString& kind, const QString& product, double units)
{
    return {{"KSMC00", dept}, {"LB0000", kind}, {"XYPZMC", product}, {"SL0000", units}};
}

// Two departments' use by kind (outer) and product (inner).
DecisionCells twoLevelUse()
{
    CrossTabLayout layout;
    layout.rowField = "KSMC00";
    layout.rowCaption = QStringLiteral("科室");
    layout.columnFields = {"LB0000", "XYPZMC"};
    layout.valueField = "SL0000";
    layout.valueCaption = QStringLiteral("用血量(u)");
    // The first two rows agree in department, kind and product, so they must fall into one cell: 2
    // + 1.5 = 3.5. 外科 comes first here but second in the result, which shows that the order comes
    // from the texts and not from the input.
    return BuildCrossTab({use(QStringLiteral("外科"), QStringLiteral("成分血"), QStringLiteral("悬浮红细胞"), 2),
                          use(QStringLiteral("外科"), QStringLiteral("成分血"), QStringLiteral("悬浮红细胞"), 1.5),
                          use(QStringLiteral("外科"), QStringLiteral("成分血"), QStringLiteral("新鲜冰冻血浆"), 4),
                          use(QStringLiteral("内科"), QStringLiteral("成分血"), QStringLiteral("悬浮红细胞"), 1),
                          use(QStringLiteral("内科"), QStringLiteral("非成分血"), QStringLiteral("全血"), 2)},
                         layout);
}

} // namespace

TEST(DecisionGrid, CrossTabSumsEachCellWithGroupTotalsAndGrandTotals)
{
    const DecisionCells c = twoLevelUse();
    // Columns (in the order of the texts): 成分血 {悬浮红细胞, 新鲜冰冻血浆, Sum}, 非成分血 {全血, Sum}, Sum.
    EXPECT_EQ(c.FixedRows, 2);
    // One label column, three columns for 成分血, two for 非成分血 and the grand total: 1 + 3 + 2 + 1 =
    // 7.
    EXPECT_EQ(c.ColCount, 7);
    EXPECT_EQ(c.RowCount, 4); // 内科, 外科, the total row, and index 0
    // Row -1 holds the outer titles and row 0 the inner ones. A group's title stands only in its
    // first column; the empty texts after it are what the printing later merges.
    const QStringList outer = {c.Cell(-1, 1), c.Cell(-1, 2), c.Cell(-1, 3), c.Cell(-1, 4), c.Cell(-1, 5), c.Cell(-1, 6)};
    EXPECT_EQ(outer, QStringList({"成分血", "", "", "非成分血", "", "Sum"}));
    const QStringList inner = {c.Cell(0, 0), c.Cell(0, 1), c.Cell(0, 2), c.Cell(0, 3), c.Cell(0, 4), c.Cell(0, 5), c.Cell(0, 6)};
    EXPECT_EQ(inner, QStringList({"科室", "悬浮红细胞", "新鲜冰冻血浆", "Sum", "全血", "Sum", ""}));
    EXPECT_EQ(c.Cell(-1, 0), QStringLiteral("用血量(u)"));
    // 外科: 3.5 u of red cells, 4 u of plasma, no whole blood, 7.5 u in all.
    EXPECT_EQ(c.Cell(2, 0), QStringLiteral("外科"));
    EXPECT_EQ(c.Cell(2, 1), "3.5");
    EXPECT_EQ(c.Cell(2, 2), "4");
    EXPECT_EQ(c.Cell(2, 3), "7.5");
    // A combination without rows stays empty and is not shown as 0.
    EXPECT_EQ(c.Cell(2, 4), "");
    EXPECT_EQ(c.Cell(2, 6), "7.5");
    EXPECT_EQ(c.Cell(3, 0), "Sum");
    // Red cells of both departments: 3.5 + 1 = 4.5. The grand total below is 7.5 for 外科 plus 3 for
    // 内科.
    EXPECT_EQ(c.Cell(3, 1), "4.5");
    EXPECT_EQ(c.Cell(3, 5), "2");
    EXPECT_EQ(c.Cell(3, 6), "10.5");
}

TEST(DecisionGrid, TotalsAreNamedGrandInTheLastRowOrColumnAndSubElsewhere)
{
    struct Case {
        QString text;
        bool lastRow, lastCol;
        QString shown;
    };
    // Either flag alone is enough for the grand name. The last case has both flags set and still
    // keeps its text, since only Sum is renamed.
    const Case cases[] = {{"Sum", true, false, "合计"}, {"Sum", false, true, "合计"}, {"Sum", false, false, "小计"},
                          {"外科", true, true, "外科"}};
    for (const Case& k : cases)
        EXPECT_EQ(DecisionCaption(k.text, k.lastRow, k.lastCol), k.shown) << k.text.toStdString();

    TDecisionGrid grid;
    grid.setCells(twoLevelUse());
    const QAbstractItemModel* m = grid.model();
    // Two title rows, two departments and the total row. A model row is the cell row plus 1, so
    // model row 4 is cell row 3.
    EXPECT_EQ(m->rowCount(), 5);
    EXPECT_EQ(m->columnCount(), 7);
    EXPECT_EQ(m->index(1, 3).data().toString(), QStringLiteral("小计"));
    EXPECT_EQ(m->index(0, 6).data().toString(), QStringLiteral("合计"));
    EXPECT_EQ(m->index(4, 0).data().toString(), QStringLiteral("合计"));
    EXPECT_EQ(grid.columnSpan(0, 1), 3); // 成分血 over its two products and their total
}

TEST(DecisionGrid, PrintingLaysTheCellsOutFromRowThreeWithMergedOuterTitles)
{
    TDecisionGrid grid;
    grid.setDefaultColWidth(70);
    grid.setCells(twoLevelUse());
    TfrmPrintGrid w;
    w.GridData.Grid = &grid;
    w.GridData.Title = QStringLiteral("临床科室用血情况统计表");
    w.GridData.SubTitle = QStringLiteral("查询时间:20261101--20261130");
    w.GridData.Footer = QStringLiteral("制表人: 王建华");
    w.FillSheet();

    EXPECT_EQ(w.ColumnCount, 7);
    // Sheet columns count from 1, and a grid width of 70 becomes 1400 there, a factor of 20.
    EXPECT_EQ(w.Book.colWidth(1), 70 * 20);
    EXPECT_EQ(w.Book.colWidth(7), 70 * 20);
    EXPECT_EQ(w.Book.text(1, 1), QStringLiteral("临床科室用血情况统计表"));
    // Row 3: the outer titles, each merged over the empty cells to its right, in bold.
    EXPECT_EQ(w.Book.text(3, 1), QStringLiteral("用血量(u)"));
    EXPECT_EQ(w.Book.text(3, 2), QStringLiteral("成分血"));
    EXPECT_EQ(w.Book.text(3, 5), QStringLiteral("非成分血"));
    EXPECT_EQ(w.Book.text(3, 7), QStringLiteral("合计"));
    // The merge is found from its right end, column 4, as well as from its first cell. The
    // assertion must stop the test on null because the next line dereferences the result.
    ASSERT_NE(w.Book.mergeAt(3, 4), nullptr);
    EXPECT_EQ(*w.Book.mergeAt(3, 4), (sheet::Range{3, 2, 3, 4}));
    EXPECT_EQ(*w.Book.mergeAt(3, 6), (sheet::Range{3, 5, 3, 6}));
    // A title with no empty cell to its right is left unmerged.
    EXPECT_EQ(w.Book.mergeAt(3, 1), nullptr);
    EXPECT_TRUE(w.Book.format(3, 2).bold);
    EXPECT_TRUE(w.Book.format(3, 7).bold);
    EXPECT_FALSE(w.Book.format(4, 2).bold);
    // Row 4: the inner titles, totals named; then the departments and the total row.
    EXPECT_EQ(w.Book.text(4, 1), QStringLiteral("科室"));
    EXPECT_EQ(w.Book.text(4, 4), QStringLiteral("小计"));
    EXPECT_EQ(w.Book.text(4, 6), QStringLiteral("小计"));
    // A sheet row is the cell row plus 4: 外科 moves from cell row 2 to sheet row 6, and the total
    // row from 3 to 7.
    EXPECT_EQ(w.Book.text(6, 1), QStringLiteral("外科"));
    EXPECT_EQ(w.Book.text(6, 7), QStringLiteral("7.5"));
    EXPECT_EQ(w.Book.text(7, 1), QStringLiteral("合计"));
    EXPECT_EQ(w.Book.text(7, 7), QStringLiteral("10.5"));
    EXPECT_EQ(w.Book.format(7, 7).hAlign, sheet::HAlign::Left);
    // The footer text follows the total row; the table's lines close on the total row.
    EXPECT_EQ(w.Book.text(8, 1), QStringLiteral("制表人: 王建华"));
    // EndRow is the row after the footer in row 8.
    EXPECT_EQ(w.EndRow, 9);
    EXPECT_EQ(w.Book.format(7, 7).bottom, 1);
    EXPECT_EQ(w.Book.format(7, 7).right, 1);
    EXPECT_EQ(w.Book.format(3, 1).left, 1);
    EXPECT_EQ(w.Book.format(8, 1).bottom, 0);
    // The first cell: a line along its top only.
    const sheet::CellFormat first = w.Book.format(1, 1);
    EXPECT_EQ(first.left + first.right + first.bottom, 0);
    EXPECT_EQ(first.top, 1);
}

TEST(DecisionGrid, AnEmptyCrossTabPrintsNoRowsAndSaysSo)
{
    // The recorder is shared by the whole test program, so it is emptied first; otherwise last()
    // could return a message of an earlier test.
    RecordingMessageService::global().clear();
    TDecisionGrid grid;
    grid.setCells(BuildCrossTab({}, CrossTabLayout{"KSMC00", QStringLiteral("科室"), {"XYPZMC"}, "SL0000", QString()}));
    EXPECT_TRUE(grid.isEmpty());
    TfrmPrintGrid w;
    w.GridData.Grid = &grid;
    w.GridData.Title = QStringLiteral("t");
    w.FillSheet();
    EXPECT_EQ(RecordingMessageService::global().last(), QStringLiteral("没有您要的统计结果！"));
}
