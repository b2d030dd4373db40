/*
 * Checks the sheet model by sending it through real xlsx files and through the page renderer. A
 * sheet is filled, saved, looked at as raw XML by way of zipEntry and then loaded into a second
 * Sheet, so a mistake that writer and reader share can still show up in the XML. Later tests need
 * no file: RenderSheet turns rows, widths and paper into pages, and FormatNumber gives the text of
 * a number. Rows and columns count from 1.
 */
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetPrint.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unzip.h>

using namespace sheet;

namespace {
// Gives the unpacked bytes of one member of the archive. An archive that can't be opened and a
// member that isn't there both give an empty array, so a contains() check on the result simply
// fails.
QByteArray zipEntry(const QString& path, const char* name)
{
    QByteArray out;
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return out;
    if (unzLocateFile(zip, name, 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buf[4096];
        int n = 0;
        // The count is 0 at the end of the member and negative on an error; both end the loop.
        while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0)
            out.append(buf, n);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return out;
}
} // namespace

TEST(Sheet, SavesXlsxAndReadsItBack)
{
    Sheet s;
    s.setText(1, 1, QStringLiteral("血液库存统计"));
    // A range reads top row, left column, bottom row, right column: {1, 1, 1, 3} is row 1 across
    // columns 1 to 3, the A1:C1 looked for in the XML below.
    s.merge({1, 1, 1, 3});
    s.formatRange({1, 1, 1, 3}, [](CellFormat& f) { f.bold = true; f.fontSize = 16; f.hAlign = HAlign::Center; });
    s.setText(2, 1, QStringLiteral("血袋号"));
    s.setText(2, 2, QStringLiteral("数量"));
    // The leading zeros would be lost if this cell went out as a number.
    s.setText(3, 1, QStringLiteral("0012345"));
    s.setNumber(3, 2, 1234.5);
    s.formatRange({3, 2, 3, 2}, [](CellFormat& f) { f.numberFormat = NumberFormat::Thousands; f.hAlign = HAlign::Right; });
    s.setOutline({2, 1, 3, 3}, 1);
    s.setInnerLines({2, 1, 3, 3}, 1);
    s.setColWidth(1, 1, 80 * 38);
    s.setColWidth(3, 3, 0);
    s.setRowHeight(1, 600);
    s.frozenRows = 2;
    s.showGridLines = false;
    s.pageBreaks = {2};

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("库存.xlsx"));
    QString error;
    ASSERT_TRUE(s.saveXlsx(path, &error)) << error.toStdString();
    const QByteArray strings = zipEntry(path, "xl/sharedStrings.xml");
    EXPECT_TRUE(strings.contains(QStringLiteral("血液库存统计").toUtf8()));
    const QByteArray sheetXml = zipEntry(path, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheetXml.contains("<mergeCell ref=\"A1:C1\"/>"));
    EXPECT_TRUE(sheetXml.contains("ySplit=\"2\""));

    Sheet back;
    ASSERT_TRUE(back.loadXlsx(path, &error)) << error.toStdString();
    EXPECT_EQ(back.text(1, 1), QStringLiteral("血液库存统计"));
    EXPECT_EQ(back.text(3, 1), QStringLiteral("0012345"));
    EXPECT_EQ(back.value(3, 2).toDouble(), 1234.5);
    // text() applies the cell's number format, while value() gives the bare 1234.5.
    EXPECT_EQ(back.text(3, 2), QStringLiteral("1,234.50"));
    EXPECT_EQ(back.merges().size(), 1);
    EXPECT_TRUE(back.format(1, 1).bold);
    EXPECT_EQ(back.format(1, 1).fontSize, 16);
    EXPECT_EQ(back.format(1, 1).hAlign, HAlign::Center);
    EXPECT_EQ(back.format(2, 1).left, 1);
    EXPECT_EQ(back.format(3, 2).bottom, 1);
    EXPECT_NEAR(back.colWidth(1), 80 * 38, 38); // whole pixels of the saved width
    // A zero width has to come back as exactly 0, without the rounding allowance of the line
    // above.
    EXPECT_EQ(back.colWidth(3), 0);
    EXPECT_EQ(back.rowHeight(1), 600);
    EXPECT_EQ(back.frozenRows, 2);
    EXPECT_FALSE(back.showGridLines);
    EXPECT_EQ(back.pageBreaks, QList<int>{2});
    EXPECT_EQ(RenderSheet(back).pageCount(), 2); // the break starts a new page
}

// A text typed into the sheet that reads as a number is saved as a number; a text put in as a
// text stays one whatever it looks like.
TEST(Sheet, TypedTextsThatReadAsNumbersAreSavedAsNumbersAndOtherTextsStayTexts)
{
    // Each text goes in twice, typed in column 1 and as plain text in column 2. `number` says how
    // column 1 must come back; `value` counts only when that is true.
    struct Case {
        const char* text;
        bool number;
        double value;
    } cases[] = {
        {"400", true, 400},
        {"12.50", true, 12.5},
        {"-3", true, -3},
        {"0.5", true, 0.5},
        {"0201", false, 0},                // a code keeps its leading zero
        {"4500260000012345678", false, 0}, // more digits than a number keeps
        {"1e5", false, 0},
        {" 7", false, 0},
        {"血袋", false, 0},
    };
    Sheet s;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        s.setTyped(i + 1, 1, QString::fromUtf8(cases[i].text));
        s.setText(i + 1, 2, QString::fromUtf8(cases[i].text));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("数字.xlsx"));
    QString error;
    ASSERT_TRUE(s.saveXlsx(path, &error)) << error.toStdString();
    Sheet back;
    ASSERT_TRUE(back.loadXlsx(path, &error)) << error.toStdString();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QVariant v = back.value(i + 1, 1);
        EXPECT_EQ(v.typeId() == QMetaType::Double, cases[i].number) << cases[i].text;
        // The numbers in the table are exact in binary, so plain equality is enough.
        if (cases[i].number)
            EXPECT_EQ(v.toDouble(), cases[i].value) << cases[i].text;
        else
            EXPECT_EQ(v.toString(), QString::fromUtf8(cases[i].text));
        const QVariant t = back.value(i + 1, 2);
        EXPECT_EQ(t.typeId(), QMetaType::QString) << cases[i].text;
        EXPECT_EQ(t.toString(), QString::fromUtf8(cases[i].text));
    }
    // "12.50" keeps its two decimals on show.
    EXPECT_TRUE(zipEntry(path, "xl/styles.xml").contains("formatCode=\"0.00\""));
}

// The save fails because the folder doesn't exist, the load because the file is no zip archive.
// The load is called on the sheet that already holds a text, to show that the old content
// survives.
TEST(Sheet, FailedSaveAndOpenSaySo)
{
    Sheet s;
    s.setText(1, 1, QStringLiteral("x"));
    QString error;
    EXPECT_FALSE(s.saveXlsx(QStringLiteral("/nonexistent/dir/a.xlsx"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent/dir/a.xlsx")));
    QTemporaryDir dir;
    const QString bogus = dir.filePath(QStringLiteral("bogus.xlsx"));
    QFile f(bogus);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    EXPECT_FALSE(s.loadXlsx(bogus, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(s.text(1, 1), QStringLiteral("x")); // a failed open keeps the sheet
}

TEST(Sheet, PagesFollowRowsAndColumns)
{
    Sheet s;
    for (int r = 1; r <= 200; ++r) {
        s.setText(r, 1, QStringLiteral("行%1").arg(r));
        s.setRowHeight(r, 300);
    }
    s.setColWidth(1, 1, 100 * 38);
    const rep::Document doc = RenderSheet(s);
    ASSERT_GT(doc.pageCount(), 1);
    EXPECT_FALSE(doc.pages[0].landscape());
    EXPECT_EQ(doc.pages[0].texts().first(), QStringLiteral("行1"));
    int count = 0;
    for (const rep::Page& p : doc.pages)
        count += p.texts().size();
    // One text was put in each row, so a row dropped at a page break or drawn on two pages would
    // change the sum.
    EXPECT_EQ(count, 200);
    // Wide sheets turn the paper.
    s.setColWidth(2, 2, 1000 * 38);
    s.setText(1, 2, QStringLiteral("宽"));
    EXPECT_TRUE(RenderSheet(s).pages[0].landscape());
    EXPECT_EQ(RenderSheet(s, {}, 1).pageCount(), 1);
    // A paper chosen in the print setup stays as it is; the columns shrink to fit it.
    const rep::Document chosen = RenderSheet(s, {}, 0, QSizeF(210, 297));
    EXPECT_FALSE(chosen.pages[0].landscape());
    // An empty page would let the loop below pass without checking anything.
    ASSERT_FALSE(chosen.pages[0].items.isEmpty());
    for (const rep::PageItem& item : chosen.pages[0].items)
        EXPECT_LE(item.box.right(), 2000.5);
}

// Percent multiplies by 100 first, so 0.125 gives 12.50%, and the minus sign goes in front of the
// currency sign.
TEST(Sheet, NumberFormats)
{
    EXPECT_EQ(FormatNumber(1234.5, NumberFormat::General), "1234.5");
    EXPECT_EQ(FormatNumber(1234.5, NumberFormat::Thousands), "1,234.50");
    EXPECT_EQ(FormatNumber(0.125, NumberFormat::Percent), "12.50%");
    EXPECT_EQ(FormatNumber(-3, NumberFormat::Currency), QStringLiteral("-¥3.00"));
}
