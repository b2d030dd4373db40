/*
 * Fills print windows from small Qt tables and checks the sheet behind them: where titles, rows,
 * sums and footer land, what saving and reading back keep, how a template is taken in, and what
 * the format commands change. Grid supplies the model and view, fill hands the view and the texts
 * to a window and runs FillSheet, and the tests then read Book and the row numbers the window
 * worked out. Errors come back as messages in the global RecordingMessageService, so a check on
 * the last message must directly follow the call that raised it. The last test alone uses the
 * database fixture.
 */
#include "reports/UnitPrintGrid.h"

#include "app/DataModule.h"
#include "platform/sheet/SheetPrint.h"
#include "platform/sheet/SheetView.h"
#include "tests/support/DbFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using sheet::HAlign;

namespace {

// The view keeps a plain pointer to the model. Members are destroyed in reverse order, so
// declaring the model first lets the view go before it.
struct Grid {
    QStandardItemModel model;
    QTableView view;
    explicit Grid(int rows, const QStringList& titles = {QStringLiteral("血袋号"), QStringLiteral("品种"), QStringLiteral("内码"), QStringLiteral("数量")})
    {
        model.setColumnCount(titles.size());
        model.setHorizontalHeaderLabels(titles);
        for (int r = 0; r < rows; ++r) {
            QList<QStandardItem*> row;
            // The blanks around the number are there to be trimmed: row 0 gives " 01000000 " here
            // and "01000000" in the sheet.
            row << new QStandardItem(QStringLiteral(" 0100%1 ").arg(r, 4, 10, QLatin1Char('0')))
                << new QStandardItem(QStringLiteral("悬浮红细胞"))
                << new QStandardItem(QStringLiteral("X%1").arg(r))
                << new QStandardItem(QString::number(1.5 + r));
            // With fewer than four titles the surplus items are deleted before the row is handed
            // over; appendRow would otherwise widen the model again to fit them. Items that do go
            // in belong to the model.
            while (row.size() > titles.size())
                delete row.takeLast();
            model.appendRow(row);
        }
        // The header has no sections until a model is set, so widths and the hidden flag given
        // earlier would be ignored.
        view.setModel(&model);
        for (int c = 0; c < titles.size(); ++c)
            view.setColumnWidth(c, 80);
        // A grid of one or two titles has no third column to hide, so it stays fully visible.
        if (titles.size() > 2)
            view.setColumnHidden(2, true);
    }
};

// Stores the address of the view, so the Grid must outlive every use the window makes of it.
// FooterSums is left untouched, which lets a test set the sums before calling this.
void fill(TfrmPrintGrid& w, Grid& g, const QString& title, const QString& sub, const QString& footer)
{
    w.GridData.Grid = &g.view;
    w.GridData.Title = title;
    w.GridData.SubTitle = sub;
    w.GridData.Footer = footer;
    w.FillSheet();
}

} // namespace

TEST(PrintGrid, TitleSubTitleColumnTitlesAndRowsTakeTheirRows)
{
    Grid g(3);
    TfrmPrintGrid w;
    fill(w, g, QStringLiteral("库存查询"), QStringLiteral("日期：2026.12.17"), QString());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("库存查询"));
    EXPECT_EQ(w.Book.text(1, 1), QStringLiteral("库存查询"));
    EXPECT_EQ(w.Book.text(2, 1), QStringLiteral("日期：2026.12.17"));
    // Title and subtitle take rows 1 and 2, so the column titles move to row 3 and the data starts
    // in row 4.
    EXPECT_EQ(w.Book.text(3, 1), QStringLiteral("血袋号"));
    EXPECT_EQ(w.Book.text(4, 1), QStringLiteral("01000000")); // trimmed
    EXPECT_EQ(w.Book.text(4, 4), QStringLiteral("1.5"));
    EXPECT_EQ(w.Book.format(4, 4).hAlign, HAlign::Right);  // numbers to the right
    EXPECT_EQ(w.Book.format(4, 2).hAlign, HAlign::Left);
    EXPECT_TRUE(w.Book.format(3, 1).bold);
    EXPECT_TRUE(w.Book.format(1, 1).bold);
    EXPECT_EQ(w.Book.format(1, 1).fontSize, 16);
    EXPECT_EQ(w.Book.rowHeight(1), 600);
    EXPECT_EQ(w.Book.rowHeight(3), 500);
    EXPECT_EQ(w.Book.frozenRows, 3);
    // The hidden column keeps its place with no width and no text.
    EXPECT_EQ(w.Book.colWidth(3), 0);
    EXPECT_EQ(w.Book.text(4, 3), QString());
    EXPECT_EQ(w.Book.colWidth(1), 80 * 38);
    // A pixel counts as 38 sheet units, so each visible column is 80 * 38 = 3040 wide. The hidden
    // one adds nothing, and three columns give 9120.
    EXPECT_EQ(w.ShownWidth, 3 * 80 * 38);
    // Rows 4..6, the reserved footer row 7, the closing row 8.
    EXPECT_EQ(w.EndRow, 8);
    EXPECT_EQ(w.Book.rowHeight(8), 2);
    EXPECT_EQ(w.Book.rowHeight(5), 300);
    // Row 6 is the last of the three data rows (4 + 3 - 1); its lower line closes the table.
    EXPECT_EQ(w.Book.format(6, 2).bottom, 1);
    EXPECT_EQ(w.Book.format(3, 1).left, 1);
    // The view's model counts the closing row too, so it agrees with EndRow and not with the last
    // row of text.
    EXPECT_EQ(w.F1Book1->model()->rowCount(), 8);
}

TEST(PrintGrid, WithoutTitlesColumnTitlesStandInRowOne)
{
    Grid g(2);
    TfrmPrintGrid w;
    fill(w, g, QString(), QString(), QString());
    EXPECT_EQ(w.TitleRow, 1);
    EXPECT_EQ(w.FirstDataRow, 2);
    EXPECT_EQ(w.Book.text(1, 2), QStringLiteral("品种"));
    EXPECT_EQ(w.Book.text(2, 2), QStringLiteral("悬浮红细胞"));
    EXPECT_EQ(w.Book.frozenRows, 1);
    // The first cell keeps a line along its top only, title or not.
    const sheet::CellFormat first = w.Book.format(1, 1);
    // One sum covers three sides: it is zero when none of them carries a line.
    EXPECT_EQ(first.left + first.right + first.bottom, 0);
    EXPECT_EQ(first.top, 1);
}

TEST(PrintGrid, SubTitleAndFooterHeightRule)
{
    struct Case {
        int bytes, width, line, expected;
    };
    // At 310 units a byte, a width of 3100 holds 10 bytes a line. 30 bytes fill three lines
    // exactly, yet four are expected: 4 * 400 = 1600, so a full last line still adds one. 9 bytes
    // stay on one line, and an empty text keeps one line even at width 0.
    const Case cases[] = {
        {30, 3100, 400, 1600},     // the documented example
        {30, 3100, 300, 1200},
        {9, 3100, 400, 400},
        {30, 200, 400, 8180},      // narrower than one byte: no division by zero, capped
        {30, 0, 400, 8180},        // all columns hidden
        {0, 0, 300, 300},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextRowHeight(c.bytes, c.width, c.line), c.expected) << c.bytes << " " << c.width;

    Grid g(1, {QStringLiteral("号")});
    g.view.setColumnWidth(0, 5); // 190 units: narrower than 310
    TfrmPrintGrid w;
    fill(w, g, QStringLiteral("标题"), QStringLiteral("子标题"), QStringLiteral("审核人:____"));
    EXPECT_GT(w.Book.rowHeight(2), 0);
    // The footer text sits directly above the closing row, whatever number of rows comes before
    // it.
    EXPECT_EQ(w.Book.text(w.EndRow - 1, 1), QStringLiteral("审核人:____"));
}

TEST(PrintGrid, FooterSumsFollowTheSumList)
{
    Grid g(4);
    TfrmPrintGrid w;
    // Count on the first column, sum on the fourth, a text on the second.
    w.GridData.FooterSums = GridFooter::fromModel(&g.view, {{0, GridFooter::Kind::Count}, {3, GridFooter::Kind::Sum}},
                                                  {{1, QStringLiteral("合计")}});
    fill(w, g, QStringLiteral("t"), QString(), QStringLiteral("制表人: 王建华"));
    // Taken from the window instead of written as a number, so it holds however many rows the
    // titles use; the four data rows are followed by the sums.
    const int footerRow = w.FirstDataRow + 4;
    EXPECT_EQ(w.Book.value(footerRow, 1).toDouble(), 4);
    EXPECT_EQ(w.Book.text(footerRow, 2), QStringLiteral("合计"));
    EXPECT_EQ(w.Book.value(footerRow, 4).toDouble(), 1.5 + 2.5 + 3.5 + 4.5);
    EXPECT_EQ(w.Book.format(footerRow, 1).hAlign, HAlign::Right);
    // With sums present the footer text moves one row further down, below them.
    EXPECT_EQ(w.Book.text(footerRow + 1, 1), QStringLiteral("制表人: 王建华"));

    // The values go to the sum and count columns in the sum list's order.
    TfrmPrintGrid w2;
    w2.GridData.FooterSums.sumListActive = true;
    w2.GridData.FooterSums.columns[0].kind = GridFooter::Kind::Count;
    w2.GridData.FooterSums.columns[3].kind = GridFooter::Kind::Sum;
    // The grid's real count is 4 and its real sum 12. Handing in 7 and 8 shows that the list is
    // printed as given and not worked out again.
    w2.GridData.FooterSums.sumList = {7, 8};
    fill(w2, g, QStringLiteral("t"), QString(), QString());
    EXPECT_EQ(w2.Book.value(footerRow, 1).toDouble(), 7);
    EXPECT_EQ(w2.Book.value(footerRow, 4).toDouble(), 8);
}

TEST(PrintGrid, EmptyGridSaysSoAndBadGridIsRefused)
{
    Grid g(0);
    TfrmPrintGrid w;
    fill(w, g, QStringLiteral("t"), QString(), QString());
    EXPECT_EQ(RecordingMessageService::global().last(), QStringLiteral("没有您要的统计结果！"));

    // A view without a model differs from a model without rows: the first is refused as a wrong
    // argument, the second is reported as having no results.
    QTableView noModel;
    TfrmPrintGrid w2;
    w2.GridData.Grid = &noModel;
    w2.FillSheet();
    EXPECT_EQ(RecordingMessageService::global().shown.last().caption, QStringLiteral("提示"));
    EXPECT_EQ(RecordingMessageService::global().shown.last().text, QStringLiteral("参数Grid传入有误！或无法识别的Grid"));
}

TEST(PrintGrid, SavingTwiceWritesTheSameRowsAndOpenReadsThemBack)
{
    Grid g(5);
    TfrmPrintGrid w;
    fill(w, g, QStringLiteral("库存"), QString(), QStringLiteral("脚注"));
    QTemporaryDir dir;
    ASSERT_TRUE(w.SaveToFile(dir.filePath(QStringLiteral("a.xlsx"))));
    ASSERT_TRUE(w.SaveToFile(dir.filePath(QStringLiteral("b.xlsx"))));
    sheet::Sheet a, b;
    ASSERT_TRUE(a.loadXlsx(dir.filePath(QStringLiteral("a.xlsx"))));
    ASSERT_TRUE(b.loadXlsx(dir.filePath(QStringLiteral("b.xlsx"))));
    // Saving must leave the window's sheet as it was; a row added or dropped by the first save
    // would show up in the second file.
    EXPECT_EQ(a.maxRow(), b.maxRow());
    EXPECT_EQ(a.maxRow(), w.EndRow - 1); // the closing row is not saved
    EXPECT_EQ(a.text(w.EndRow - 1, 1), QStringLiteral("脚注"));

    TfrmPrintGrid reader;
    ASSERT_TRUE(reader.OpenFile(dir.filePath(QStringLiteral("a.xlsx"))));
    EXPECT_EQ(reader.Book.text(1, 1), QStringLiteral("库存"));
    EXPECT_EQ(reader.F1Book1->model()->rowCount(), a.maxRow());

    // The directory does not exist, so the file cannot be created. Both failures return false and
    // name the path in the message.
    EXPECT_FALSE(w.SaveToFile(QStringLiteral("/nonexistent/x.xlsx")));
    EXPECT_TRUE(RecordingMessageService::global().last().contains(QStringLiteral("/nonexistent/x.xlsx")));
    EXPECT_FALSE(reader.OpenFile(dir.filePath(QStringLiteral("missing.xlsx"))));
    EXPECT_TRUE(RecordingMessageService::global().last().contains(QStringLiteral("missing.xlsx")));
    // When the variable is set, the PDF, workbook and window picture are kept in that directory
    // for looking at; otherwise the PDF goes to the temporary directory and vanishes with it.
    const QString keep = qEnvironmentVariable("XK_REPORT_PDF_DIR");
    ASSERT_TRUE(w.SaveToFile(keep.isEmpty() ? dir.filePath(QStringLiteral("c.pdf")) : keep + QStringLiteral("/grid.pdf")));
    if (!keep.isEmpty()) {
        ASSERT_TRUE(w.SaveToFile(keep + QStringLiteral("/grid.xlsx")));
        w.resize(900, 400);
        w.show();
        w.grab().save(keep + QStringLiteral("/window.png"));
    }
    // The size is checked only where the PDF went to the temporary directory.
    if (keep.isEmpty())
        EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("c.pdf"))).size(), 1000);
}

TEST(PrintGrid, SavedSheetServesAsTemplate)
{
    QTemporaryDir dir;
    const QString templ = dir.filePath(QStringLiteral("F1Book.xlsx"));
    {
        sheet::Sheet t;
        // Row 20 lies well below anything a one-row grid fills, so the text can only have come
        // from the template.
        t.setText(20, 1, QStringLiteral("模板备注"));
        ASSERT_TRUE(t.saveXlsx(templ));
    }
    // The path is static and so shared by every window, which is why it is emptied again once the
    // broken template has been tried.
    TfrmPrintGrid::SetTemplatePath(templ);
    Grid g(1);
    TfrmPrintGrid w;
    fill(w, g, QStringLiteral("t"), QString(), QString());
    EXPECT_EQ(w.Book.text(20, 1), QStringLiteral("模板备注"));

    QFile bad(templ);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("broken");
    bad.close();
    TfrmPrintGrid w2;
    fill(w2, g, QStringLiteral("t"), QString(), QString());
    TfrmPrintGrid::SetTemplatePath(QString());
    EXPECT_EQ(RecordingMessageService::global().shown.last().text, QStringLiteral("找不到模板！"));
    // A template that cannot be read stops the filling, so the cell stays empty.
    EXPECT_EQ(w2.Book.text(3, 1), QString());
}

TEST(PrintGrid, FormatCommandsActOnTheSelection)
{
    Grid g(3);
    TfrmPrintGrid w;
    fill(w, g, QString(), QString(), QString());
    // The range reads first row, first column, last row, last column: the three data rows of the
    // fourth column, as without titles the data starts in row 2.
    w.F1Book1->select({2, 4, 4, 4});
    w.SetNumberFormat(sheet::NumberFormat::Thousands);
    EXPECT_EQ(w.Book.text(2, 4), QStringLiteral("1.50"));
    w.SetHorizontalAlignment(HAlign::Center, false);
    EXPECT_EQ(w.Book.format(3, 4).hAlign, HAlign::Center);
    EXPECT_EQ(w.Book.format(3, 4).vAlign, sheet::VAlign::Bottom);
    EXPECT_TRUE(w.Book.format(3, 4).wrap);
    w.ClearBorders();
    EXPECT_EQ(w.Book.format(3, 4).left + w.Book.format(3, 4).right + w.Book.format(3, 4).top, 0);
    w.OutlineBorder();
    EXPECT_EQ(w.Book.format(2, 4).top, 1);
    // Row 3 lies inside the selection, so an outline gives it no upper line.
    EXPECT_EQ(w.Book.format(3, 4).top, 0);
    // Inner and outer lines: a double line around, thin lines between.
    w.FillBorders();
    EXPECT_EQ(w.Book.format(2, 4).top, sheet::kDoubleLine);
    EXPECT_EQ(w.Book.format(4, 4).bottom, sheet::kDoubleLine);
    EXPECT_EQ(w.Book.format(3, 4).top, 1);
    w.SetScale(50);
    EXPECT_EQ(w.F1Book1->viewScale(), 50);
}

TEST(PrintGrid, PrintGridHandsTheFilledWindowToTheHook)
{
    Grid g(2);
    QString seen;
    SetPrintGridHook([&](TfrmPrintGrid& w) { seen = w.Book.text(1, 1); });
    PrintGrid(&g.view, QStringLiteral("输血申请"), QString(), QString());
    // The hook refers to the local variable above and must be removed before that goes out of
    // scope.
    SetPrintGridHook(nullptr);
    EXPECT_EQ(seen, QStringLiteral("输血申请"));
}

class PrintGridDbTest : public DbTest {};

TEST_F(PrintGridDbTest, PrintingKeepsAnotherWindowsPendingWork)
{
    // The update stays uncommitted on purpose. Filling a window must neither roll it back nor lose
    // it, and the closing rollback restores the row.
    ExecGeneralSQL(QStringLiteral("UPDATE BM_YGBM00 SET ZC0000 = 'Q' WHERE YGBH00 = 1001"));
    Grid g(2);
    TfrmPrintGrid w;
    fill(w, g, QStringLiteral("t"), QString(), QString());
    EXPECT_EQ(QueryFirstValue(QStringLiteral("SELECT ZC0000 FROM BM_YGBM00 WHERE YGBH00 = 1001")), "Q");
    ExecGeneralSQL(QStringLiteral("RollBack"));
}
