// Bad files of each reader: refused with a message that says why, or read within bounds.
#include "platform/ini/IniFile.h"
#include "platform/reportengine/Report.h"
#include "platform/sheet/Sheet.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// XK_FUZZ_CORPUS has to be a string literal macro, since it is joined to the pattern at compile
// time.
QString Kept(const char* kind, const char* name) {
    return QStringLiteral(XK_FUZZ_CORPUS "/%1/%2").arg(QLatin1String(kind), QLatin1String(name));
}

// A file that cannot be opened gives empty bytes, which shows up below as a wrong row count
// instead of an error here.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(BadFiles, WorkbooksBeyondTheFormatsBoundsOrTooLargeUnpackedAreRefused) {
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"cell-at-row-2147483647.xlsx", "单元格超出工作表范围（1048576 行，16384 列）"},
        {"column-letters-overflow.xlsx", "单元格超出工作表范围"},
        {"merge-reversed-and-beyond.xlsx", "单元格超出工作表范围"},
        {"zip-bomb-120mb.xlsx", "文件解压后超过 100 MB，不予读取"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        sheet::Sheet s;
        // A text set beforehand shows whether a refused load left the sheet untouched or already
        // half replaced.
        s.setText(1, 1, QStringLiteral("原有"));
        QString error;
        EXPECT_FALSE(s.loadXlsx(Kept("sheet", c.file), &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
        EXPECT_EQ(s.text(1, 1), QStringLiteral("原有")); // the sheet shown stays
    }
}

TEST(BadFiles, AMergeOverTheWholeSheetReachesNoFurtherThanItsCells) {
    sheet::Sheet s;
    QString error;
    ASSERT_TRUE(s.loadXlsx(Kept("sheet", "merge-over-the-whole-sheet.xlsx"), &error)) << error.toStdString();
    // The size comes from the cells, not from the merge. With one cell at row 1, column 1, the
    // merge shrinks to that single cell and so is dropped.
    EXPECT_EQ(s.maxRow(), 1);
    EXPECT_EQ(s.maxCol(), 1);
    EXPECT_TRUE(s.merges().isEmpty());
    EXPECT_EQ(s.text(1, 1), "x");
}

TEST(BadFiles, HugeSizesInAWorkbookAreHeldToTheFormatsLimits) {
    sheet::Sheet s;
    QString error;
    ASSERT_TRUE(s.loadXlsx(Kept("sheet", "huge-sizes.xlsx"), &error)) << error.toStdString();
    // Heights count in twentieths of a point and stop at 409 points, giving 8180. Widths count in
    // 1/256 of a character and stop at 255 characters, giving 65280.
    EXPECT_EQ(s.rowHeight(1), 409 * 20);
    EXPECT_EQ(s.rowHeight(2), 0);
    EXPECT_EQ(s.colWidth(1), 255 * 256);
    EXPECT_EQ(s.colWidth(16384), 255 * 256);
    EXPECT_LE(s.frozenRows, s.maxRow());
    EXPECT_TRUE(s.pageBreaks.isEmpty());
}

TEST(BadFiles, AReportsDeclaredRowCountIsCapped) {
    rep::Report r(QStringLiteral("rows"));
    r.loadFromData(Bytes(Kept("report", "declared-row-count-huge.fr3")));
    const rep::Document doc = r.prepare();
    // The rows may spread over several pages, so the printed texts are counted across all of them;
    // the cap shows as 1000.
    int rows = 0;
    for (const auto& page : doc.pages)
        rows += int(page.texts().count(QStringLiteral("x")));
    EXPECT_EQ(rows, 1000);
}

TEST(BadFiles, LoginIniIsReadInGbkUtf8AndUtf16) {
    // Four encodings of the same entries. The Chinese value proves the decoding, and the mixed
    // case of the names shows that case does not matter in the lookup.
    for (const char* file : {"login-gbk.ini", "login-utf8-bom.ini", "login-utf16le-bom.ini", "login-utf16be-bom.ini"}) {
        SCOPED_TRACE(file);
        const ini::IniFile f(Kept("ini", file));
        ASSERT_TRUE(f.exists());
        EXPECT_EQ(f.readString(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME")), QStringLiteral("医院库.db"));
        EXPECT_EQ(f.readString(QStringLiteral("main"), QStringLiteral("username")), QStringLiteral("HIS"));
        EXPECT_EQ(f.readString(QStringLiteral("OTHER"), QStringLiteral("XZDLBM")), QStringLiteral("101"));
    }
}
