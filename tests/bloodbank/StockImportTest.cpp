/*
 * Checks the three ways a delivery of blood bags enters the stock, chosen by the parameter
 * XK_RKDDRGE: "0" reads a sheet through a column map, "1" a delivery list of fixed layout, "2" a
 * dBASE file. The rule tests call the conversions directly. The fixture tests write files into a
 * temporary folder, run the stock-in window's import or call its functions, and then read the
 * tables. A mapped sheet is imported from its own window; the other two are shown in a review
 * window first. After a refusal the tests look for leftover rows and an open transaction.
 */
#include "app/Globals.h"
#include "bloodbank/patients/RowsTableModel.h"
#include "bloodbank/stock/StockImport.h"
#include "bloodbank/stock/UnitXK_RKINPUT.h"
#include "bloodbank/stock/UnitXK_RKImport.h"
#include "bloodbank/stock/UnitXK_XYRK00.h"
#include "controls/ExpandComboBox.h"
#include "platform/db/ServerClock.h"
#include "platform/text/Gbk.h"
#include "tests/bloodbank/BloodBankWindowFixture.h"
#include "tests/bloodbank/XlsTestFile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <shapefil.h>
#include <xlsxwriter.h>

using namespace stockimport;
using xlstest::Cell;

namespace {

TEST(StockImportRulesTest, DatesOfTheThreeFormatsBecomeYearMonthDay) {
    // The converters share one signature, so a function pointer lets one table cover them.
    struct Case {
        QString (*convert)(const QString&);
        QString text;
        QString expected;
    };
    // Single-digit months and days are padded, so "2026.1.5" gives "20260105". A text that is no
    // date gives an empty string and no error. DateByPosition needs the year in front:
    // "12/01/2026" gives nothing.
    const QList<Case> cases = {
        {GetDate, "2026-12-1 10:00:00", "20261201"},
        {GetDate, "2026-3-5 8:30:00", "20260305"},
        {GetDate, "2026-03-15", "20260315"}, // a date without a time
        {GetDate, "2026-02-30 10:00:00", ""}, // no such day
        {GetDate, "合  计", ""},
        {GetDate_DBF, "2026.12.01", "20261201"},
        {GetDate_DBF, "2026.1.5", "20260105"},
        {GetDate_DBF, "", ""},
        {DateByPosition, "2026/12/01", "20261201"},
        {DateByPosition, "2026-12-01 00:00:00", "20261201"},
        {DateByPosition, "12/01/2026", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.convert(c.text), c.expected) << c.text.toStdString();
}

TEST(StockImportRulesTest, TheMapTakesColumnsConstantsAndEmptyValues) {
    // A value starting with "空-" is a constant, taken from the text after the dash; "NULL" stands
    // for no value; any other value is the heading of a sheet column.
    const ColumnMap map = ColumnMapFromText(
        "[XYRKGS]\nXYLYMC=空-血站送血\nXYLYDW=空-血站\nXYPZMC=品种\nXDBH00=血袋号\nRKSL00=数量\nDJ0000=NULL\n"
        "XX0000=血型\nCXRQ00=采血日期\n");
    const QStringList headings = {"血袋号", "品种", "血型", "数量", "采血日期"};
    const QStringList row = {" 4500001 ", "悬浮红细胞", "A", "2", "2026-12-01"};
    EXPECT_EQ(GetMappedValue(map, "XYLYDW", headings, row), "血站");
    // The cell holds " 4500001 "; the blanks around it are cut off.
    EXPECT_EQ(GetMappedValue(map, "XDBH00", headings, row), "4500001");
    EXPECT_EQ(GetMappedValue(map, "DJ0000", headings, row), "0");  // "NULL" price
    EXPECT_EQ(GetMappedValue(map, "JE0000", headings, row), "0");  // a missing key reads "NULL"
    // This key is missing from the map too, but unlike the price and the amount it gives an empty
    // text and not "0".
    EXPECT_EQ(GetMappedValue(map, "XXZXM0", headings, row), "");
    EXPECT_EQ(MissingMapColumn(map, headings), "");
    // Three mapped columns are missing here, and one is named. It is 血型 although 数量 stands earlier
    // in the map, so the check does not follow the order of the map's text.
    EXPECT_EQ(MissingMapColumn(map, {"血袋号", "品种"}), "血型");
    // A constant needs no sheet, so empty headings and an empty row are enough. The 40 characters
    // come back cut to 30.
    EXPECT_EQ(GetMappedValue(ColumnMapFromText("[XYRKGS]\nXYLYDW=空-" + QString(40, 'x')), "XYLYDW", {}, {}).size(), 30);
}

TEST(StockImportRulesTest, TheDeliveryListSkipsEmptyTotalAndSignatureRows) {
    EXPECT_TRUE(IsSkippedDeliveryRow("  "));
    // The total row is known by its exact text with two blanks inside; without them, as two lines
    // below, the row counts as a bag.
    EXPECT_TRUE(IsSkippedDeliveryRow("合  计"));
    EXPECT_TRUE(IsSkippedDeliveryRow("发血人：张三"));
    EXPECT_FALSE(IsSkippedDeliveryRow("合计"));
    EXPECT_FALSE(IsSkippedDeliveryRow("4500260001"));
}

// Points the program's folder at a temporary one and puts a fixed answer in place of the file
// dialog, so an import runs with nobody at the screen.
class StockImportTest : public BloodBankWindowTest {
protected:
    void SetUp() override {
        BloodBankWindowTest::SetUp();
        db::ServerClock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
        m_exePath = ExePath;
        // path() and ExePath name the same folder, so the map that writeMap() puts there is the
        // one the import finds.
        ExePath = m_dir.path() + "/";
        ParamXK_XYRKSFDR = "Y";
        ParamXK_SFXSCXR0 = "Y";
        m_chooser = ImportFileChooser();
    }
    void TearDown() override {
        // The chooser, ExePath and the fixed clock belong to the whole process; left as they are,
        // they would carry over into the tests that follow.
        ImportFileChooser() = m_chooser;
        ExePath = m_exePath;
        db::ServerClock::setFixed({});
        BloodBankWindowTest::TearDown();
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    void chooseFile(const QString& file) {
        // The file name is captured by value because the chooser runs later, when the import asks
        // for a file. The three arguments it is called with are ignored.
        ImportFileChooser() = [file](QWidget*, const QString&, const QString&) { return file; };
    }
    void writeMap(const QString& text) {
        QFile f(path("xyrkinput.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The map file is GBK text, so the Chinese headings are converted before the write. The
        // file is closed when f goes out of scope, before any import reads it.
        f.write(text::toGbk(text));
    }
    // Runs the import of the stock-in window; the modal window that opens is handled by act.
    template <class Dialog> void runImport(std::function<void(Dialog*)> act) {
        TfrmXK_XYRK00 w;
        w.DeptId = 101;
        w.UserId = 1001;
        bool seen = false;
        // The timer is set before the click because TBtnInputClick() does not return while its
        // modal window is open; the timer fires inside that window's own event loop.
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                seen = true;
                act(d);
                // act may have closed the window already. If it is still open it is rejected here,
                // as otherwise the click would not return and the test would hang.
                if (d->isVisible())
                    d->reject();
            }
        });
        w.TBtnInputClick();
        // seen stays false when no window or one of another type came up; the messages shown
        // meanwhile usually tell why.
        EXPECT_TRUE(seen) << messages().texts().join(QLatin1Char('|')).toStdString();
    }
    void runImportExpectingNoWindow() {
        TfrmXK_XYRK00 w;
        w.DeptId = 101;
        w.UserId = 1001;
        QTimer::singleShot(0, [] {
            // A window that opens against expectation is reported and closed, so the test fails
            // instead of waiting for a user.
            if (QWidget* d = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a window opened";
                static_cast<QDialog*>(d)->reject();
            }
        });
        w.TBtnInputClick();
        // No window ran an event loop: the check runs now, not in a later import's window.
        QCoreApplication::processEvents();
    }
    // where is pasted into the statement, so it has to be a complete SQL condition. The count runs
    // on the fixture's connection and would include rows that connection has not committed; that
    // is why many tests ask inTransaction() as well.
    int count(const QString& table, const QString& where = "1 = 1") {
        return conn().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where).toInt();
    }
    QVariantMap bag(const QString& table, const QString& bagNo) {
        const auto rows = conn().rows("SELECT * FROM " + table + " WHERE XDBH00 = :B", {{"B", bagNo}});
        // An unknown bag number gives an empty map, whose fields read as null, "" or 0. A check
        // for null or 0 therefore says something only next to a check of a filled field.
        return rows.value(0);
    }
    // A delivery list: ten heading rows and the column titles, then the bags from row 12.
    QList<QList<Cell>> deliveryList(const QList<QList<Cell>>& bags) {
        QList<QList<Cell>> rows;
        rows << QList<Cell>{xlstest::text("滨江市中心血站发血单")};
        // Nine empty rows follow the title in row 1, which puts the column titles in row 11.
        for (int i = 2; i <= 10; ++i)
            rows << QList<Cell>{};
        rows << QList<Cell>{xlstest::text("血袋编号"), {}, xlstest::text("血液品种"), {}, xlstest::text("血型"), xlstest::text("RH"),
                            xlstest::text("数量"), xlstest::text("单位"), xlstest::text("献血者"), xlstest::text("采血日期"),
                            xlstest::text("有效日期"), xlstest::text("献血流水号")};
        rows << bags;
        return rows;
    }
    // The import goes by column position, so the order of the cells matters; the second and fourth
    // columns are fillers. The serial number is "XL" plus the bag number, so a test can tell whose
    // it is: D-001 carries "XLD-001".
    static QList<Cell> deliveryBag(const QString& bagNo, const QString& product, const QString& rh, double quantity,
                                   const Cell& collected, const Cell& expiry) {
        return {xlstest::text(bagNo), xlstest::text("x"), xlstest::text(product), {}, xlstest::text("O"), xlstest::text(rh),
                xlstest::number(quantity), xlstest::text("U"), xlstest::text("刘海峰"), collected, expiry,
                xlstest::text("XL" + bagNo)};
    }

    // Holds the sheets, the map file and the folder the import makes. It is deleted with the
    // fixture object, so every test starts with an empty one.
    QTemporaryDir m_dir;
    QString m_exePath;
    FileChooser m_chooser;
};

TEST_F(StockImportTest, AMappedSheetReachesTheStockWithConstantsEmptyPricesAndDatesAndSaysSoAfterTheCommit) {
    // "0" selects the import through the column map.
    setParam("XK_RKDDRGE", "0");
    writeMap("[XYRKGS]\nXYLYMC=空-血站送血\nXYLYDW=空-血站\nXYPZMC=品种\nXX0000=血型\nRHXX00=RH\nXXZXM0=献血者\n"
             "XDBH00=血袋号\nCXRQ00=采血日期\nRKSL00=数量\nRKDW00=单位\nCXZXM0=NULL\nDJ0000=NULL\nJE0000=金额\n"
             "YXRQ00=有效日期\nCFWZ00=NULL\nBZ0000=NULL\n");
    ASSERT_TRUE(xlstest::write(path("送血单.xls"),
        {{xlstest::text("血袋号"), xlstest::text("品种"), xlstest::text("血型"), xlstest::text("RH"), xlstest::text("献血者"),
          xlstest::text("采血日期"), xlstest::text("有效日期"), xlstest::text("数量"), xlstest::text("单位"), xlstest::text("金额")},
         {xlstest::text("M-001"), xlstest::text("悬浮红细胞"), xlstest::text("A"), xlstest::text("阳性"), xlstest::text("周敏"),
          xlstest::text("2026/12/01"), xlstest::date(QDate(2027, 1, 5)), xlstest::number(2), xlstest::text("U"), xlstest::number(440)},
         {xlstest::text("M-002"), xlstest::text("新鲜冰冻血浆"), xlstest::text("B"), xlstest::text("阴性"), xlstest::text("吴刚"),
          xlstest::text("2026-12-02"), xlstest::text("2027-12-02"), xlstest::number(200), xlstest::text("ml"), xlstest::number(480)},
         {}}, QStringLiteral("送血单")));
    chooseFile(path("送血单.xls"));
    runImport<TFrmXK_RKINPUT>([&](TFrmXK_RKINPUT* d) {
        // The empty last row is counted here, although just two bags reach the stock.
        EXPECT_EQ(d->LblCount->text(), "共3条记录");
        // The same number as the keys in the map above, not the ten headings of the sheet.
        EXPECT_EQ(d->ExpandComfield->count(), 16);
        EXPECT_TRUE(d->BtnImportClick());
    });
    // The success message together with a closed transaction shows that the rows were committed
    // and not merely inserted.
    EXPECT_EQ(messages().last(), "导入成功！");
    EXPECT_FALSE(conn().inTransaction());
    const QVariantMap b = bag("XK_XYRK00", "M-001");
    EXPECT_EQ(b["XYLYDW"].toString(), "血站");
    EXPECT_EQ(b["XYLYMC"].toString(), "血站送血");
    // The two dates come in different forms, a text with slashes and a real date cell, and both
    // end as eight digits.
    EXPECT_EQ(b["CXRQ00"].toString(), "20261201");
    EXPECT_EQ(b["YXRQ00"].toString(), "20270105");
    // The map gives the price as NULL, which is stored as 0. The amount is the sheet's own 440 and
    // is not worked out from price and quantity.
    EXPECT_EQ(b["DJ0000"].toInt(), 0);
    EXPECT_EQ(b["JE0000"].toInt(), 440);
    EXPECT_EQ(b["CKZT00"].toString(), "0");
    // The department that runImport() set on the stock-in window.
    EXPECT_EQ(b["XKBMBH"].toInt(), 101);
    // A NULL in the map leaves this field null in the table, unlike the price, which becomes 0.
    EXPECT_TRUE(b["CFWZ00"].isNull());
    EXPECT_EQ(bag("XK_XYRK00", "M-002")["RHXX00"].toString(), "阴性");
    EXPECT_EQ(count("XK_XYRK00", "XDBH00 LIKE 'M-%'"), 2); // the empty row is no bag
    // The sheet was chosen in the "OperRecord" folder, which the import made.
    EXPECT_TRUE(QDir(path("OperRecord")).exists());
}

TEST_F(StockImportTest, AMapNamingAColumnTheSheetLacksIsRefusedAndABadDateStopsTheWholeImport) {
    setParam("XK_RKDDRGE", "0");
    // The map asks for a column 品名 while the sheet calls it 品种.
    writeMap("[XYRKGS]\nXYPZMC=品名\nXDBH00=血袋号\n");
    ASSERT_TRUE(xlstest::write(path("a.xls"), {{xlstest::text("血袋号"), xlstest::text("品种")},
                                               {xlstest::text("M-001"), xlstest::text("悬浮红细胞")}}, QStringLiteral("A")));
    chooseFile(path("a.xls"));
    // The import window still opens; the columns are compared when its import button is used.
    runImport<TFrmXK_RKINPUT>([&](TFrmXK_RKINPUT* d) { EXPECT_FALSE(d->BtnImportClick()); });
    ASSERT_FALSE(messages().shown.isEmpty());
    EXPECT_EQ(messages().shown.last().text, "配置文件的列名与提供的Excel文件的列明不一致,请核对!");
    EXPECT_EQ(messages().shown.last().details, "列名为\"品名\"的列Excel文件中不存在!");
    EXPECT_EQ(count("XK_XYRK00", "XDBH00 = 'M-001'"), 0);

    // Now the columns match, but the second row has month 13. Both date fields read the same
    // column. The chooser still returns a.xls, which is written anew below.
    writeMap("[XYRKGS]\nXDBH00=血袋号\nCXRQ00=日期\nYXRQ00=日期\nRKSL00=数量\n");
    ASSERT_TRUE(xlstest::write(path("a.xls"), {{xlstest::text("血袋号"), xlstest::text("日期"), xlstest::text("数量")},
                                               {xlstest::text("M-001"), xlstest::text("2026-12-01"), xlstest::number(1)},
                                               {xlstest::text("M-002"), xlstest::text("2026-13-01"), xlstest::number(1)}}, QStringLiteral("a")));
    runImport<TFrmXK_RKINPUT>([&](TFrmXK_RKINPUT* d) { EXPECT_FALSE(d->BtnImportClick()); });
    EXPECT_EQ(messages().shown.last().caption, "错误");
    EXPECT_EQ(count("XK_XYRK00", "XDBH00 LIKE 'M-%'"), 0); // the first row went with the rollback
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(StockImportTest, MissingMapFileAndUnreadableSheetSaySo) {
    setParam("XK_RKDDRGE", "0");
    chooseFile(path("none.xls"));
    // Neither the sheet nor the map exists, and the message is about the map: it is looked for
    // before the sheet is read.
    runImportExpectingNoWindow();
    EXPECT_EQ(messages().last(), "请提供导入配置文件!");
    // An empty section is enough to get past the map check, so the next import reaches the
    // unreadable sheet.
    writeMap("[XYRKGS]\n");
    QFile junk(path("junk.xls"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook");
    // Closing writes the buffered text to disk before the import opens the file.
    junk.close();
    chooseFile(path("junk.xls"));
    runImportExpectingNoWindow();
    EXPECT_TRUE(messages().last().contains("junk.xls")) << messages().last().toStdString();
}

TEST_F(StockImportTest, AMappedImportReadsTheSheetNamedLikeTheFile) {
    setParam("XK_RKDDRGE", "0");
    writeMap("[XYRKGS]\nXDBH00=血袋号\nCXRQ00=日期\nYXRQ00=日期\nRKSL00=数量\n");
    const QList<QList<Cell>> rows = {{xlstest::text("血袋号"), xlstest::text("日期"), xlstest::text("数量")},
                                     {xlstest::text("N-001"), xlstest::text("2026-12-01"), xlstest::number(1)}};
    // A workbook of other sheets only: the import says which sheet it looked for.
    ASSERT_TRUE(xlstest::write(path("十二月送血.xls"), rows, QStringLiteral("Sheet1")));
    chooseFile(path("十二月送血.xls"));
    runImportExpectingNoWindow();
    EXPECT_TRUE(messages().last().contains(QStringLiteral("工作簿中没有名为\"十二月送血\"的工作表"))) << messages().last().toStdString();
    EXPECT_EQ(count("XK_XYRK00", "XDBH00 = 'N-001'"), 0);

    // An .xlsx workbook whose named sheet is its second one.
    const QByteArray file = QFile::encodeName(path("十二月送血.xlsx"));
    lxw_workbook* wb = workbook_new(file.constData());
    lxw_worksheet* notes = workbook_add_worksheet(wb, "说明");
    // The first sheet has the bag heading and a value under it, so reading the wrong sheet would
    // show as a bag "不是血袋" in the count at the end.
    worksheet_write_string(notes, 0, 0, "血袋号", nullptr);
    worksheet_write_string(notes, 1, 0, "不是血袋", nullptr);
    lxw_worksheet* list = workbook_add_worksheet(wb, "十二月送血");
    worksheet_write_string(list, 0, 0, "血袋号", nullptr);
    worksheet_write_string(list, 0, 1, "日期", nullptr);
    worksheet_write_string(list, 0, 2, "数量", nullptr);
    worksheet_write_string(list, 1, 0, "N-002", nullptr);
    worksheet_write_string(list, 1, 1, "2026-12-01", nullptr);
    worksheet_write_number(list, 1, 2, 1, nullptr);
    // The workbook is written to disk at this point; the sheet pointers must not be used
    // afterwards.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    chooseFile(path("十二月送血.xlsx"));
    runImport<TFrmXK_RKINPUT>([&](TFrmXK_RKINPUT* d) {
        EXPECT_EQ(d->LblCount->text(), "共1条记录");
        EXPECT_TRUE(d->BtnImportClick());
    });
    EXPECT_EQ(count("XK_XYRK00", "XDBH00 = 'N-002'"), 1);
    EXPECT_EQ(count("XK_XYRK00", "XDBH00 = '不是血袋'"), 0);
}

TEST_F(StockImportTest, ADeliveryListIsReviewedAndImportedWithPricesByRh) {
    // "1" selects the delivery list, which needs no map file.
    setParam("XK_RKDDRGE", "1");
    ASSERT_TRUE(xlstest::write(path("发血单.xls"), deliveryList({
        deliveryBag("D-001", "悬浮红细胞", "+", 2, xlstest::text("2026-12-1 10:05:00"), xlstest::text("2027-1-5 10:05:00")),
        deliveryBag("D-002", "悬浮红细胞", "-", 1.5, xlstest::dateTime(QDate(2026, 12, 2), 8, 0), xlstest::date(QDate(2027, 1, 6))),
        {xlstest::text("合  计"), {}, {}, {}, {}, {}, xlstest::number(3.5)},
        {},
        {xlstest::text("发血人：陈国华")},
    })));
    chooseFile(path("发血单.xls"));
    const int before = count("XK_XYRK00");
    runImport<TfrmXK_RKImport>([&](TfrmXK_RKImport* d) {
        // Five rows follow the titles; the total, the empty row and the signature are left out.
        EXPECT_EQ(d->QryTemp->rowCount(), 2);
        EXPECT_TRUE(d->BtnImportClick());
    });
    EXPECT_EQ(messages().last(), "导入成功！");
    EXPECT_EQ(count("XK_XYRK00"), before + 2);
    const QVariantMap pos = bag("XK_XYRK00", "D-001");
    EXPECT_EQ(pos["RHXX00"].toString(), "阳性");
    // The sheet has no prices. The price depends on the RH sign and the amount is price times
    // quantity: 220 x 2 = 440 for this bag, 440 x 1.5 = 660 for the RH-negative D-002.
    EXPECT_EQ(pos["DJ0000"].toInt(), 220);
    EXPECT_EQ(pos["JE0000"].toInt(), 440);
    EXPECT_EQ(pos["CXRQ00"].toString(), "20261201");
    EXPECT_EQ(pos["YXRQ00"].toString(), "20270105");
    // The serial number of the delivery list ends up in BZ0000.
    EXPECT_EQ(pos["BZ0000"].toString(), "XLD-001");
    EXPECT_EQ(pos["CXZXM0"].toString(), "XXXX");
    EXPECT_EQ(pos["XYLYMC"].toString(), "血站送血");
    const QVariantMap neg = bag("XK_XYRK00", "D-002");
    EXPECT_EQ(neg["RHXX00"].toString(), "阴性");
    EXPECT_EQ(neg["DJ0000"].toInt(), 440);
    EXPECT_EQ(neg["JE0000"].toInt(), 660);
    // D-002 has real date cells, and the collection cell carries 08:00 as well; the time is
    // dropped.
    EXPECT_EQ(neg["CXRQ00"].toString(), "20261202");
    EXPECT_EQ(neg["YXRQ00"].toString(), "20270106");
}

TEST_F(StockImportTest, ACancelledOrClosedReviewLeavesTheStockAndDeletesItsHoldingRows) {
    setParam("XK_RKDDRGE", "1");
    ASSERT_TRUE(xlstest::write(path("发血单.xls"), deliveryList({
        deliveryBag("D-001", "悬浮红细胞", "+", 2, xlstest::text("2026-12-1 10:05:00"), xlstest::text("2027-1-5 10:05:00"))})));
    chooseFile(path("发血单.xls"));
    const int before = count("XK_XYRK00");
    runImport<TfrmXK_RKImport>([&](TfrmXK_RKImport* d) {
        EXPECT_EQ(d->QryTemp->rowCount(), 1);
        // Leaving by the cancel button and, in the second run, by closing the window must have the
        // same effect.
        d->BtnCancelClick();
    });
    EXPECT_EQ(count("XK_XYRK00"), before);
    EXPECT_EQ(count("XK_XYRK00_TEMP"), 0);
    // The zero above would also show for a deletion not yet committed; with no transaction open it
    // is final.
    EXPECT_FALSE(conn().inTransaction());
    runImport<TfrmXK_RKImport>([&](TfrmXK_RKImport* d) { d->close(); });
    EXPECT_EQ(count("XK_XYRK00"), before);
    EXPECT_EQ(count("XK_XYRK00_TEMP"), 0);
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(StockImportTest, AnUnknownProductStopsTheImportAndLeavesTheHoldingTableAsItWas) {
    setParam("XK_RKDDRGE", "1");
    // A row held without a session key, as if left from before. It is committed first, so that a
    // rollback of the import cannot remove it.
    conn().exec("INSERT INTO XK_XYRK00_TEMP (RKDH00, XDBH00) VALUES ('OLD1', 'OLD-BAG')");
    conn().commit();
    ASSERT_TRUE(xlstest::write(path("发血单.xls"), deliveryList({
        deliveryBag("D-001", "悬浮红细胞", "+", 2, xlstest::text("2026-12-1 10:05:00"), xlstest::text("2027-1-5 10:05:00")),
        deliveryBag("D-002", "辐照红细胞", "+", 2, xlstest::text("2026-12-1 10:05:00"), xlstest::text("2027-1-5 10:05:00"))})));
    chooseFile(path("发血单.xls"));
    runImportExpectingNoWindow();
    EXPECT_EQ(messages().last(), "血液品种:辐照红细胞不存在，请重新维护");
    // The one row is the old one: D-001 is not kept either, although its product is known.
    EXPECT_EQ(count("XK_XYRK00_TEMP"), 1);
    EXPECT_EQ(count("XK_XYRK00_TEMP", "RKDH00 = 'OLD1'"), 1);
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(StockImportTest, ADeliveryListSavedAsXlsxWithDateCellsIsRead) {
    setParam("XK_RKDDRGE", "1");
    const QByteArray file = QFile::encodeName(path("发血单.xlsx"));
    lxw_workbook* wb = workbook_new(file.constData());
    // The delivery list is the sheet the workbook was saved showing, after a sheet of notes.
    lxw_worksheet* notes = workbook_add_worksheet(wb, "说明");
    // Row index 11 is sheet row 12, where the first bag is expected. Reading the notes by mistake
    // would find a bag of an unknown product and stop the import.
    worksheet_write_string(notes, 11, 0, "N-999", nullptr);
    worksheet_write_string(notes, 11, 2, "不存在的品种", nullptr);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "发血单");
    worksheet_activate(ws);
    lxw_format* dateFormat = workbook_add_format(wb);
    // A date in an .xlsx file is stored as a number; the cell's number format is what marks it as
    // a date.
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    worksheet_write_string(ws, 0, 0, "滨江市中心血站发血单", nullptr);
    worksheet_write_string(ws, 11, 0, "X-001", nullptr);
    worksheet_write_string(ws, 11, 2, "机采血小板", nullptr);
    worksheet_write_string(ws, 11, 4, "AB", nullptr);
    worksheet_write_string(ws, 11, 5, "+", nullptr);
    worksheet_write_number(ws, 11, 6, 1, nullptr);
    worksheet_write_string(ws, 11, 7, "治疗量", nullptr);
    worksheet_write_string(ws, 11, 8, "孙丽", nullptr);
    // The members are year, month, day, hour, minute and second, with months counted from 1.
    lxw_datetime collected = {2026, 12, 3, 0, 0, 0};
    lxw_datetime expiry = {2026, 12, 8, 0, 0, 0};
    worksheet_write_datetime(ws, 11, 9, &collected, dateFormat);
    worksheet_write_datetime(ws, 11, 10, &expiry, dateFormat);
    worksheet_write_string(ws, 12, 0, "合  计", nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    chooseFile(path("发血单.xlsx"));
    runImport<TfrmXK_RKImport>([&](TfrmXK_RKImport* d) { EXPECT_TRUE(d->BtnImportClick()); });
    const QVariantMap b = bag("XK_XYRK00", "X-001");
    EXPECT_EQ(b["CXRQ00"].toString(), "20261203");
    EXPECT_EQ(b["YXRQ00"].toString(), "20261208");
    EXPECT_EQ(b["DJ0000"].toInt(), 1100);
}

TEST_F(StockImportTest, AnXlsDeliveryListIsReadFromTheSheetTheWorkbookWasSavedShowing) {
    setParam("XK_RKDDRGE", "1");
    const QList<QList<Cell>> notes = {{xlstest::text("说明：第二张工作表是发血单")}};
    // The last argument is the index of the sheet saved as the active one, counted from 0, so 1 is
    // the delivery list behind the notes.
    ASSERT_TRUE(xlstest::write(path("发血单.xls"),
                               {{QStringLiteral("说明"), notes},
                                {QStringLiteral("发血单"), deliveryList({deliveryBag("A-001", "悬浮红细胞", "+", 2,
                                                                                 xlstest::text("2026-12-1 10:05:00"),
                                                                                 xlstest::text("2027-1-5 10:05:00"))})}},
                               1));
    // The reader of the active sheet is checked on its own first, so a failure there is not
    // mistaken for one of the import.
    const sheet::XlsActiveSheet active = sheet::ReadXlsActiveSheet(path("发血单.xls"));
    EXPECT_TRUE(active.found);
    EXPECT_EQ(active.name, QStringLiteral("发血单"));
    chooseFile(path("发血单.xls"));
    runImport<TfrmXK_RKImport>([&](TfrmXK_RKImport* d) {
        EXPECT_EQ(d->QryTemp->rowCount(), 1);
        EXPECT_TRUE(d->BtnImportClick());
    });
    EXPECT_EQ(messages().last(), "导入成功！");
    EXPECT_EQ(count("XK_XYRK00", "XDBH00 = 'A-001'"), 1);
}

TEST_F(StockImportTest, AFileWithoutBagsNeverSaysTheImportSucceeded) {
    setParam("XK_RKDDRGE", "1");
    ASSERT_TRUE(xlstest::write(path("发血单.xls"), deliveryList({{xlstest::text("合  计")}})));
    chooseFile(path("发血单.xls"));
    // The delivery list is refused before its review window opens. The mapped sheet below gets its
    // window, and the refusal comes on the import button.
    runImportExpectingNoWindow();
    EXPECT_EQ(messages().last(), "文件中没有可导入的血袋！");
    EXPECT_FALSE(messages().texts().contains("导入成功！"));
    EXPECT_FALSE(conn().inTransaction());

    setParam("XK_RKDDRGE", "0");
    writeMap("[XYRKGS]\nXDBH00=血袋号\nCXRQ00=日期\nYXRQ00=日期\nRKSL00=数量\n");
    // A heading and one empty row: the sheet is readable but holds no bag.
    ASSERT_TRUE(xlstest::write(path("a.xls"), {{xlstest::text("血袋号"), xlstest::text("日期"), xlstest::text("数量")}, {}},
                               QStringLiteral("a")));
    chooseFile(path("a.xls"));
    runImport<TFrmXK_RKINPUT>([&](TFrmXK_RKINPUT* d) { EXPECT_FALSE(d->BtnImportClick()); });
    EXPECT_EQ(messages().last(), "文件中没有可导入的血袋！");
    EXPECT_FALSE(messages().texts().contains("导入成功！"));
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(StockImportTest, ABagNumberInStockOrListedTwiceIsRefusedByRowBeforeAnythingIsStockedIn) {
    struct Case {
        const char* first;
        const char* second;
        QString message; // formats "1" (sheet row) and "0" (sheet row after the heading)
        QString mappedMessage;
    };
    // The delivery list has its bags from row 12, so the second one is in row 13; the mapped sheet
    // has one heading row, so it is in row 3. The first case uses a number that is already in
    // stock, the second repeats a number with blanks around it, which are cut off before the
    // comparison.
    const QList<Case> cases = {
        {"R-001", "450026000001", "第13行的血袋编号\"450026000001\"已在库存中，不能重复入库，导入已停止!",
         "第3行的血袋编号\"450026000001\"已在库存中，不能重复入库，导入已停止!"},
        {"R-001", " R-001 ", "第13行的血袋编号\"R-001\"与第12行重复，不能重复入库，导入已停止!",
         "第3行的血袋编号\"R-001\"与第2行重复，不能重复入库，导入已停止!"},
    };
    // Written once for both cases; the delivery list does not need it.
    writeMap("[XYRKGS]\nXDBH00=血袋号\nCXRQ00=日期\nYXRQ00=日期\nRKSL00=数量\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        // Counted anew for each case. The first bag of the list would be acceptable by itself, yet
        // the count must stay the same: one refused bag refuses the list.
        const int before = count("XK_XYRK00");
        setParam("XK_RKDDRGE", "1");
        const Cell collected = xlstest::text("2026-12-1 10:05:00"), expiry = xlstest::text("2027-1-5 10:05:00");
        ASSERT_TRUE(xlstest::write(path("发血单.xls"), deliveryList({deliveryBag(c.first, "悬浮红细胞", "+", 2, collected, expiry),
                                                                     deliveryBag(c.second, "悬浮红细胞", "+", 2, collected, expiry)})));
        chooseFile(path("发血单.xls"));
        runImportExpectingNoWindow();
        ASSERT_FALSE(messages().shown.isEmpty());
        EXPECT_EQ(messages().shown.last().text, c.message);
        EXPECT_EQ(count("XK_XYRK00"), before);
        EXPECT_EQ(count("XK_XYRK00_TEMP"), 0);
        EXPECT_FALSE(conn().inTransaction());

        setParam("XK_RKDDRGE", "0");
        ASSERT_TRUE(xlstest::write(path("a.xls"), {{xlstest::text("血袋号"), xlstest::text("日期"), xlstest::text("数量")},
                                                   {xlstest::text(c.first), xlstest::text("2026-12-01"), xlstest::number(1)},
                                                   {xlstest::text(c.second), xlstest::text("2026-12-01"), xlstest::number(1)}},
                                   QStringLiteral("a")));
        chooseFile(path("a.xls"));
        runImport<TFrmXK_RKINPUT>([&](TFrmXK_RKINPUT* d) { EXPECT_FALSE(d->BtnImportClick()); });
        EXPECT_EQ(messages().shown.last().text, c.mappedMessage);
        EXPECT_EQ(count("XK_XYRK00"), before);
        EXPECT_FALSE(conn().inTransaction());
    }
}

TEST_F(StockImportTest, TwoWorkstationsImportingAtOnceEachStockInOnlyTheirOwnList) {
    const Cell collected = xlstest::text("2026-12-1 10:05:00"), expiry = xlstest::text("2027-1-5 10:05:00");
    sheet::ImportTable first, second;
    ASSERT_TRUE(xlstest::write(path("1.xls"), deliveryList({deliveryBag("W1-001", "悬浮红细胞", "+", 2, collected, expiry),
                                                           deliveryBag("W1-002", "悬浮红细胞", "+", 2, collected, expiry)})));
    ASSERT_TRUE(xlstest::write(path("2.xls"), deliveryList({deliveryBag("W2-001", "悬浮红细胞", "-", 1, collected, expiry)})));
    QString error;
    ASSERT_TRUE(sheet::ReadXls(path("1.xls"), &first, &error));
    ASSERT_TRUE(sheet::ReadXls(path("2.xls"), &second, &error));
    // A second connection has a database session of its own and so plays the other workstation,
    // with its own holding key.
    db::Connection other(QStringLiteral("workstation2"));
    other.open(settings());
    EXPECT_NE(HoldingKey(conn()), HoldingKey(other));
    // Both read their list; the first one's review is still open when the second one reads.
    EXPECT_EQ(FillFromDeliveryList(conn(), first, 101, 1001).rows, 2);
    // Committed so that the other session could see these rows; the counts below then prove that
    // the key keeps the lists apart.
    conn().commit();
    EXPECT_EQ(FillFromDeliveryList(other, second, 101, 1002).rows, 1);
    other.commit();
    EXPECT_EQ(HoldingRows(conn()).size(), 2);
    EXPECT_EQ(HoldingRows(other).size(), 1);
    // Copying also clears the copied rows from the holding table, which the last count of this
    // part relies on.
    EXPECT_EQ(CopyHoldingRows(conn()), 2);
    conn().commit();
    // The second one cancels: its bag never reaches the stock, and nobody else stocks it in later.
    DiscardHoldingRows(other);
    // Without this commit the first connection would still count the discarded row.
    other.commit();
    EXPECT_EQ(count("XK_XYRK00", "XDBH00 LIKE 'W1-%'"), 2);
    EXPECT_EQ(count("XK_XYRK00", "XDBH00 LIKE 'W2-%'"), 0);
    EXPECT_EQ(count("XK_XYRK00_TEMP"), 0);

    // A bag the other workstation stocks in while the review is open is refused on "导入".
    ASSERT_TRUE(xlstest::write(path("3.xls"), deliveryList({deliveryBag("W3-001", "悬浮红细胞", "+", 2, collected, expiry)})));
    sheet::ImportTable third;
    ASSERT_TRUE(sheet::ReadXls(path("3.xls"), &third, &error));
    EXPECT_EQ(FillFromDeliveryList(conn(), third, 101, 1001).rows, 1);
    conn().commit();
    // Both workstations can hold the same bag, because it is not in stock when either of them
    // reads the list.
    EXPECT_EQ(FillFromDeliveryList(other, third, 101, 1002).rows, 1);
    EXPECT_EQ(CopyHoldingRows(other), 1);
    // The bag must be committed before the first connection copies, or that session would not see
    // it in stock.
    other.commit();
    try {
        CopyHoldingRows(conn());
        ADD_FAILURE() << "the bag was stocked in twice";
    } catch (const ImportError& e) {
        // The row in this message is the place among the held rows: the bag was in row 12 of the
        // sheet but is row 1 here.
        EXPECT_EQ(e.message(), "第1行的血袋编号\"W3-001\"已在库存中，不能重复入库，导入已停止!");
    }
    conn().rollback();
    EXPECT_EQ(count("XK_XYRK00", "XDBH00 = 'W3-001'"), 1);
    other.close();
}

class DbfImportTest : public StockImportTest {
protected:
    // A record needs eight texts: five text fields, the quantity, and the two dates as yyyymmdd.
    void writeDbf(const QString& file, const QList<QStringList>& records) {
        DBFHandle h = DBFCreateEx(QFile::encodeName(file).constData(), "LDID/77");
        ASSERT_NE(h, nullptr);
        // The writes below address fields by index, so the order in which fields are added here
        // fixes what 0 to 7 mean.
        for (const char* f : {"CODE", "ELEMENT", "BTYPE", "RHO", "NAME"})
            DBFAddField(h, f, FTString, 20, 0);
        DBFAddField(h, "BNUM", FTDouble, 8, 2);
        DBFAddNativeFieldType(h, "GET_DATE", 'D', 8, 0);
        DBFAddNativeFieldType(h, "END_DATE", 'D', 8, 0);
        for (int r = 0; r < records.size(); ++r) {
            for (int f = 0; f < 5; ++f)
                DBFWriteStringAttribute(h, r, f, text::toGbk(records[r][f]).constData());
            DBFWriteDoubleAttribute(h, r, 5, records[r][5].toDouble());
            QByteArray collected = records[r][6].toLatin1(), expiry = records[r][7].toLatin1();
            // The date text is put into the record as it stands, without conversion, so it must
            // already be eight digits.
            DBFWriteAttributeDirectly(h, r, 6, collected.data());
            DBFWriteAttributeDirectly(h, r, 7, expiry.data());
        }
        // Closing completes the file; the import must not open it earlier.
        DBFClose(h);
    }
};

TEST_F(DbfImportTest, ADbaseFileIsReadWithGbkTextsRhSignsAndTheProductsUnit) {
    writeDbf(path("XYRK.DBF"), {{"F-001", "新鲜冰冻血浆", "A", "-", "郭晓梅", "200", "20261201", "20271201"},
                                {"F-002", "悬浮红细胞", "B", "阳性", "冯建国", "2", "20261203", "20270107"},
                                {"F-003", "悬浮红细胞", "O", "?", "蒋伟", "1", "20261203", "20270107"}});
    // The dBASE writer names the file "XYRK.dbf"; the parameter's "XYRK.DBF" finds it all the same.
    ASSERT_FALSE(QFileInfo::exists(path("XYRK.DBF")));
    setParam("XK_RKDDRGE", "2");
    // The path comes from a parameter, so no file chooser is set.
    setParam("XK_XYRKDRLJ", path("XYRK.DBF"));
    runImport<TfrmXK_RKImport>([&](TfrmXK_RKImport* d) {
        EXPECT_EQ(d->QryTemp->rowCount(), 3);
        EXPECT_TRUE(d->BtnImportClick());
    });
    const QVariantMap neg = bag("XK_XYRK00", "F-001");
    EXPECT_EQ(neg["XYPZMC"].toString(), "新鲜冰冻血浆");
    EXPECT_EQ(neg["XXZXM0"].toString(), "郭晓梅");
    EXPECT_EQ(neg["RHXX00"].toString(), "阴性");
    // The quantity is 200 and the unit price 2.4, which makes 480. The file has no unit field;
    // "ml" belongs to the product.
    EXPECT_DOUBLE_EQ(neg["DJ0000"].toDouble(), 2.4);
    EXPECT_DOUBLE_EQ(neg["JE0000"].toDouble(), 480);
    EXPECT_EQ(neg["RKDW00"].toString(), "ml");
    EXPECT_EQ(neg["CXRQ00"].toString(), "20261201");
    EXPECT_TRUE(neg["BZ0000"].isNull());
    EXPECT_EQ(bag("XK_XYRK00", "F-002")["RHXX00"].toString(), "阳性");
    // An RH text that is neither a known sign nor a known word is stored as null. The bag is still
    // stocked in, at 220, the price the delivery list test finds for the RH-positive bag of this
    // product.
    const QVariantMap none = bag("XK_XYRK00", "F-003");
    EXPECT_TRUE(none["RHXX00"].isNull());
    EXPECT_EQ(none["DJ0000"].toInt(), 220);
}

TEST_F(DbfImportTest, AMissingOrNonDbaseFileIsRefusedByName) {
    setParam("XK_RKDDRGE", "2");
    setParam("XK_XYRKDRLJ", path("none.dbf"));
    runImportExpectingNoWindow();
    EXPECT_EQ(messages().last(), "文件" + path("none.dbf") + "不存在，请确认！");
    QFile other(path("list.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // The file is empty but exists, so the second refusal is about its kind and not about a
    // missing file.
    other.close();
    setParam("XK_XYRKDRLJ", path("list.txt"));
    runImportExpectingNoWindow();
    EXPECT_EQ(messages().last(), "文件" + path("list.txt") + "不是DBF文件，请确认！");
}

} // namespace
