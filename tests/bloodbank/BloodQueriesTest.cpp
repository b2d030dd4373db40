/*
 * Checks the selects of the blood-bank queries (stock, expiry, stock-in, issue and use by
 * department) and the windows that show and print them. bag() and used() write the rows, mostly
 * dated 2030 and in two products of the tests' own, so that the demo's bags stay out of the
 * results. A select is tested by filling a filter, running it through Rows() and comparing one
 * column. A window is tested by setting its edits, calling BtnQueryClick and reading the grid, and
 * its printout is caught by a hook set before the print button is pressed. The last test turns to
 * the demo's rows and the windows' default dates.
 */
#include "bloodbank/crossmatch/QueryGridModel.h"
#include "bloodbank/queries/BloodQueries.h"
#include "bloodbank/queries/MovementQuery.h"
#include "bloodbank/queries/UnitXK_LCYXCX.h"
#include "bloodbank/queries/UnitXK_XYKCCX.h"
#include "bloodbank/queries/UnitXK_XYXQGL.h"
#include "controls/DecisionGrid.h"
#include "controls/ExpandComboBox.h"
#include "platform/db/ServerClock.h"
#include "platform/sheet/Sheet.h"
#include "reports/UnitPrintGrid.h"
#include "tests/bloodbank/BloodBankWindowFixture.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bloodquery;

namespace {

// Bags of 2030, apart from the demo's, in products of their own: 测试血浆 (two of its millilitres
// make a unit, component blood) and 测试全血 (not component blood).
class BloodQueriesTest : public BloodBankWindowTest {
protected:
    void SetUp() override {
        BloodBankWindowTest::SetUp();
        // The dictionary row and the factor row of a product share the number 9101 or 9102.
        conn().exec("INSERT INTO BM_TYZD00 (NBBH00, ZDMC00, BH0000, MC0000, YXBZ00) VALUES "
                    "(9101, '血液品种', '9101', '测试血浆', '1'), (9102, '血液品种', '9102', '测试全血', '1')");
        // DWXS00 is the quantity that makes one unit, so 4 of 测试血浆 count as 2 units and 4 of 测试全血
        // as 4. CFXYBZ 0 puts a product under 成分血 and 1 under 非成分血.
        conn().exec("INSERT INTO BM_XYXX00 (NBBH00, DJ0000, DWXS00, CFXYBZ) VALUES (9101, 1, 2, 0), (9102, 1, 1, 1)");
        conn().commit();
    }
    void TearDown() override {
        db::ServerClock::setFixed({});
        // The hooks capture locals of their test by reference, so one left in place would reach
        // into a finished test.
        SetPrintGridHook(nullptr);
        BloodBankWindowTest::TearDown();
    }
    // A bag stocked in on a day; `outOn` issues it on that day with the outflow type: a
    // transfusion issue through the road, to the request "R" + the bag's number of the first
    // demo patient of the bag's group, in the department `dept`; another outflow as the other
    // issue writes it.
    void bag(const QString& no, const QString& product, const QString& group, double qty, const QString& inOn,
             const QString& expires, const QString& outOn = {}, const QString& type = {}, const QString& source = "血站送血",
             const QString& dept = {}) {
        // Each bag starts in stock, with no outflow type, even when it is issued further down. The
        // one number serves as stock-in number and bag number alike, and at a price of 1 the
        // amount equals the quantity.
        conn().exec("INSERT INTO XK_XYRK00 (RKDH00, XYLYMC, XYLYDW, XYPZMC, XX0000, RHXX00, XDBH00, RKSL00, RKDW00, XKBMBH, "
                    "DJ0000, JE0000, LRYGBH, RKRQ00, RKZT00, CKZT00, CKLXMC, YXRQ00) VALUES (:N, :S, '血站', :P, :G, '阳性', :N, "
                    ":Q, 'U', 101, 1, :Q, 1001, :D, '1', '0', NULL, :E)",
                    {{"N", no}, {"S", source}, {"P", product}, {"G", group}, {"Q", qty}, {"D", inOn}, {"E", expires}});
        if (type == "输血出库") {
            // MIN picks a single patient of the blood group, so one call makes one request.
            conn().exec("INSERT INTO XK_SXSQ00 (SQDH00, KSMC00, BRID00, SQZT00, MZZYBZ) SELECT 'R' || :N, :K, MIN(BRID00), '2', "
                        "'住院' FROM XK_BRXX00 WHERE ZDXX00 = :G",
                        {{"N", no}, {"K", db::textOrNull(dept)}, {"G", group}});
            // Ties the bag to its request; this has to exist before the request is marked as
            // issued, or there would be no bag to issue.
            conn().exec("INSERT INTO XK_JCPXBG (SQDH00, XDBH00, JCPXZT) VALUES ('R' || :N, :N, '0')", {{"N", no}});
            // Nothing in this branch writes an issue row or changes the bag's stock state, so both
            // have to follow in the database from this change of the request to '3'.
            conn().exec("UPDATE XK_SXSQ00 SET SQZT00 = '3', QXRQ00 = :D, QXSJ00 = '09:00:00', FXRBH0 = 1001 WHERE SQDH00 = 'R' || :N",
                        {{"N", no}, {"D", outOn}});
        } else if (!outOn.isEmpty()) {
            // An outflow without a request carries '-1' as its request number.
            conn().exec("INSERT INTO XK_XYCK00 (CKDH00, SQDH00, XKBMBH, CKLXMC, XYPZMC, XX0000, XDBH00, CKSL00, CKDW00, CKZT00, "
                        "CKRQ00) VALUES ('C' || :N, '-1', 101, :T, :P, :G, :N, :Q, 'U', '1', :D)",
                        {{"N", no}, {"T", type}, {"P", product}, {"G", group}, {"Q", qty}, {"D", outOn}});
            // the bag leaves the stock after its issue row is written, as the windows do it
            conn().exec("UPDATE XK_XYRK00 SET CKZT00 = '1', CKLXMC = :T WHERE RKDH00 = :N", {{"N", no}, {"T", type}});
        }
        conn().commit();
    }
    // A bag issued to a patient of the department, collected on the day.
    void used(const QString& no, const QString& dept, const QString& product, double qty, const QString& day) {
        // Group, stock-in day and expiry day are the same for each used bag, because the queries
        // on use go by the day of issue.
        bag(no, product, "A", qty, "20300101", "20300301", day, "输血出库", "血站送血", dept);
    }
    // A field that a row does not have gives an empty text and no error, so a misspelt name shows
    // up as blanks in the comparison.
    static QStringList column(const QList<QVariantMap>& rows, const QString& field) {
        QStringList out;
        for (const QVariantMap& r : rows)
            out << r.value(field).toString();
        return out;
    }
    // Keeps the order of the select, so a test that compares the list unsorted checks the order
    // too.
    QStringList stockBags(const StockFilter& f) { return column(Rows(conn(), StockDetailSelect(f)), "XDBH00"); }
};

TEST_F(BloodQueriesTest, StockOfAPeriodFollowsTheStateProductAndGroupFilters) {
    bag("K1", "测试血浆", "A", 2, "20300103", "20300201");
    bag("K2", "测试血浆", "B", 2, "20300104", "20300201", "20300105", "报废出库");
    bag("K3", "测试血浆", "A", 4, "20300105", "20300201", "20300106", "输血出库");
    bag("K4", "测试全血", "A", 1, "20300110", "20300201");
    struct Case {
        QString state, product, group, from, to;
        QStringList bags;
    };
    // An empty field does not filter. 现有库存 takes the bags still in stock, 出库 the issued ones of
    // whatever type, and another text is taken as the outflow type itself. The blanks around " A "
    // are ignored. The period is that of the stock-in, so K3, issued on the 6th, is still found
    // between the 4th and the 5th.
    const Case cases[] = {
        {"", "测试血浆", "", "20300101", "20300131", {"K1", "K2", "K3"}},
        {"现有库存", "测试血浆", "", "20300101", "20300131", {"K1"}},
        {"出库", "测试血浆", "", "20300101", "20300131", {"K2", "K3"}},
        {"报废出库", "", "", "20300101", "20300131", {"K2"}},
        {"", "测试血浆", " A ", "20300101", "20300131", {"K1", "K3"}},
        {"", "", "", "20300104", "20300105", {"K2", "K3"}}, // both ends included
        {"", "x' OR '1'='1", "", "20300101", "20300131", {}},  // a value is a value, never SQL
    };
    for (const Case& c : cases) {
        StockFilter f;
        f.fromYmd = c.from;
        f.toYmd = c.to;
        f.product = c.product;
        f.group = c.group;
        f.state = c.state;
        EXPECT_EQ(stockBags(f), c.bags) << c.state.toStdString() << "/" << c.product.toStdString();
    }
    StockFilter f;
    f.fromYmd = "20300101";
    f.toYmd = "20300131";
    f.product = "测试血浆";
    const auto summary = Rows(conn(), StockSummarySelect(f));
    // One row for each blood group. Group A adds K1 and K3, 2 + 4 = 6, although K3 has been
    // issued, since no state was asked for.
    ASSERT_EQ(summary.size(), 2);
    EXPECT_EQ(summary[0]["XX0000"].toString(), "A");
    EXPECT_EQ(summary[0]["RKSL00"].toDouble(), 6);
}

TEST_F(BloodQueriesTest, StateComboOffersTheOutflowTypesUnlessTheParameterSaysOtherwise) {
    {
        // The state list is filled when the window is made, so the parameter's two settings need
        // two windows, and the inner block ends the first one before the parameter changes.
        TFrmXK_XYKCCX w; // XK_KCCXZTSZ "N", the default
        const TSkinExpandComboBox* c = w.SkinExpandCBXYZT;
        EXPECT_EQ(c->currentIndex(), -1);
        EXPECT_EQ(c->itemText(0), QString());
        EXPECT_GE(c->findText(QStringLiteral("报废出库")), 1);
        // The two general states stand after the outflow types, so they are counted from the end
        // of the list however many types there are.
        EXPECT_EQ(c->itemText(c->count() - 2), QStringLiteral("现有库存"));
        EXPECT_EQ(c->itemText(c->count() - 1), QStringLiteral("出库"));
    }
    // Loads the session's parameters again, which has to happen before the next window is made.
    setParam("XK_KCCXZTSZ", "Y");
    TFrmXK_XYKCCX w;
    EXPECT_EQ(w.SkinExpandCBXYZT->count(), 2);
    EXPECT_EQ(w.SkinExpandCBXYZT->currentIndex(), 0);
    EXPECT_EQ(w.SkinExpandCBXYZT->itemText(1), QStringLiteral("现有库存"));
    // The first query lists in-stock and issued bags alike.
    bag("Y1", "测试血浆", "A", 2, "20300103", "20300201");
    bag("Y2", "测试血浆", "A", 2, "20300103", "20300201", "20300104", "报废出库");
    w.edFromDate->setDate(QDate(2030, 1, 1));
    w.edToDate->setDate(QDate(2030, 1, 31));
    // The first entry stands for no state, so the bag in stock and the discarded one are both
    // listed.
    w.BtnQueryClick();
    EXPECT_EQ(w.DBGridEh1->rowCount(), 2);
}

TEST_F(BloodQueriesTest, StockAtADayHoldsTheBagsStockedByThenAndNotIssuedByThen) {
    bag("D1", "测试血浆", "O", 2, "20300303", "20300401", "20300310", "输血出库");
    bag("D2", "测试血浆", "O", 2, "20300301", "20300401");
    struct Case {
        QString day;
        QStringList bags;
    };
    // D1 came in on the 3rd and was issued on the 10th, so it counts from the 3rd through the 9th.
    // The day of stock-in is included, the day of issue is not.
    for (const Case& c : {Case{"20300302", {"D2"}}, Case{"20300305", {"D1", "D2"}}, Case{"20300309", {"D1", "D2"}},
                          Case{"20300310", {"D2"}}}) {
        StockFilter f;
        f.byStockDate = true;
        f.stockYmd = c.day;
        f.product = "测试血浆";
        f.state = "出库"; // not used as at a day
        QStringList bags = stockBags(f);
        // Only which bags are in stock matters here, not their order.
        bags.sort();
        EXPECT_EQ(bags, c.bags) << c.day.toStdString();
    }
}

TEST_F(BloodQueriesTest, StockAtADayIsAddedUpByProductGroupAndUnitFromTheBagsInStockThen) {
    bag("S1", "测试血浆", "O", 2, "20300303", "20300401", "20300310", "输血出库");
    bag("S2", "测试血浆", "O", 3, "20300301", "20300401");
    bag("S3", "测试血浆", "A", 4, "20300302", "20300401", "20300304", "报废出库");
    bag("S4", "测试全血", "O", 1, "20300306", "20300401");
    struct Case {
        QString day, product, group;
        QStringList sums; // product|group|unit=quantity, of this test's products, in the summary's order
    };
    // On the 2nd there are S2 with 3 and S3 with 4. By the 5th S3 is gone and S1 has come, so
    // group O holds 2 + 3 = 5. S4 joins on the 6th. On the 10th S1 is issued and group O falls
    // back to 3.
    const Case cases[] = {
        {"20300302", "", "", {"测试血浆|A|U=4", "测试血浆|O|U=3"}},
        {"20300305", "", "", {"测试血浆|O|U=5"}},
        {"20300306", "", "", {"测试全血|O|U=1", "测试血浆|O|U=5"}},
        {"20300310", "", "", {"测试全血|O|U=1", "测试血浆|O|U=3"}},
        {"20300306", "测试全血", "", {"测试全血|O|U=1"}},
        {"20300302", "测试血浆", "A", {"测试血浆|A|U=4"}},
    };
    for (const Case& c : cases) {
        StockFilter f;
        f.byStockDate = true;
        f.stockYmd = c.day;
        f.product = c.product;
        f.group = c.group;
        QStringList sums;
        // Stock at a day has no earliest stock-in date, so the demo's bags still in stock count as
        // well; the prefix leaves only this test's products.
        for (const QVariantMap& r : Rows(conn(), StockSummarySelect(f)))
            if (r["XYPZMC"].toString().startsWith("测试"))
                sums << r["XYPZMC"].toString() + "|" + r["XX0000"].toString() + "|" + r["RKDW00"].toString() + "=" +
                            QString::number(r["RKSL00"].toDouble());
        EXPECT_EQ(sums, c.sums) << c.day.toStdString() << " " << c.product.toStdString();
    }
}

TEST_F(BloodQueriesTest, UseByDepartmentListsEachDepartmentsProductsInOrderAndTheCrossTabTheirUnits) {
    used("Y1", "外科甲", "测试血浆", 2, "20300601");
    used("Y2", "外科甲", "测试血浆", 4, "20300615");
    used("Y3", "外科甲", "测试全血", 1, "20300601");
    used("Y4", "内科乙", "测试全血", 3, "20300630");
    used("Y5", "内科乙", "测试血浆", 2, "20300602");
    used("Y6", "外科甲", "测试血浆", 8, "20300701"); // outside the range
    // Texts are taken as they are and everything else as a number, so 3 and 3.0 give the same text
    // whichever numeric type the database returns.
    auto texts = [](const QList<QVariantMap>& rows, const QStringList& fields) {
        QStringList out;
        for (const QVariantMap& r : rows) {
            QStringList t;
            for (const QString& f : fields)
                t << (r[f].typeId() == QMetaType::QString ? r[f].toString() : QString::number(r[f].toDouble()));
            out << t.join('|');
        }
        return out;
    };
    // Both ends of the range count: Y1 and Y3 lie on its first day and Y4 on its last, while Y6, a
    // day later, stays out.
    const UseFilter june{"20300601", "20300630", "", ""};
    // These are quantities as issued, not units: 外科甲 has 2 + 4 = 6 of 测试血浆 in one row.
    EXPECT_EQ(texts(Rows(conn(), UseByDepartmentSelect(june)), {"KSMC00", "XYPZMC", "CKSL00", "CKDW00"}),
              QStringList({"内科乙|测试全血|3|U", "内科乙|测试血浆|2|U", "外科甲|测试全血|1|U", "外科甲|测试血浆|6|U"}));
    EXPECT_EQ(texts(Rows(conn(), UseByDepartmentSelect({"20300601", "20300630", "外科甲", ""})), {"KSMC00", "XYPZMC", "CKSL00"}),
              QStringList({"外科甲|测试全血|1", "外科甲|测试血浆|6"}));
    // the cross-tab's rows, in whatever order: units by the product's factor
    QStringList units = texts(Rows(conn(), UseUnitsByProductSelect(june)), {"KSMC00", "LBMC00", "XYPZMC", "SL0000"});
    units.sort();
    // Here the factor applies: 外科甲's 6 of 测试血浆 become 3 units and 内科乙's 2 become 1, while the
    // whole blood stays at 1 and 3.
    EXPECT_EQ(units, QStringList({"内科乙|成分血|测试血浆|1", "内科乙|非成分血|测试全血|3", "外科甲|成分血|测试血浆|3",
                                  "外科甲|非成分血|测试全血|1"}));
}

TEST_F(BloodQueriesTest, StockPrintStatesTheDatesThatSelectedItsRows) {
    StockFilter f;
    f.fromYmd = "20300101";
    f.toYmd = "20300131";
    f.stockYmd = "20300305";
    EXPECT_EQ(StockSubTitle(f, "测试血浆", "A"), QStringLiteral("起始日期:20300101--20300131  用血单位:测试血浆  血型:A"));
    // As at a day the print still states the stock-in range.
    f.byStockDate = true;
    EXPECT_EQ(StockSubTitle(f, "测试血浆", ""), QStringLiteral("起始日期:20300101--20300131  用血单位:测试血浆  血型:"));

    // The window prints the dates of its last query, not what was typed since.
    bag("P1", "测试血浆", "A", 2, "20300303", "20300401");
    TFrmXK_XYKCCX w;
    // P1 came in on 3 March, outside the February range set below, so the one row found proves
    // that the stock day selected it.
    w.RbKCRQ->setChecked(true);
    w.edFromDate->setDate(QDate(2030, 2, 1));
    w.edToDate->setDate(QDate(2030, 2, 28));
    w.edKCDate->setDate(QDate(2030, 3, 5));
    choose(w.CmbXylx, "测试血浆");
    w.BtnQueryClick();
    ASSERT_EQ(w.DBGridEh1->rowCount(), 1);
    // From here on the inputs differ from those of the query; the print has to keep to the
    // February dates that were set when the button was pressed.
    w.RbRKRQ->setChecked(true);
    w.edFromDate->setDate(QDate(2030, 1, 1));
    w.edKCDate->setDate(QDate(2030, 3, 9));
    QString printed;
    // The second line of the printed book carries the dates.
    SetPrintGridHook([&](TfrmPrintGrid& p) { printed = p.Book.text(2, 1); });
    w.BtnPrintClick();
    EXPECT_TRUE(printed.startsWith(QStringLiteral("起始日期:20300201--20300228  "))) << printed.toStdString();
}

// The stock list saved as a workbook: the numbers of the bags and of the stock-ins and the
// dates are text fields, kept as texts with every digit whatever they look like (12 and 16
// digits, a leading zero); the quantities and their sum stay numbers.
TEST_F(BloodQueriesTest, TheSavedStockListKeepsTextFieldsTextsAndQuantitiesNumbers) {
    const QStringList bags = {"0731026000124", "731026000123", "7310260001234567"};
    // The three stock-in days rise in the order of the list, so the saved rows can be compared
    // with it from top to bottom.
    bag(bags[0], "测试血浆", "A", 3, "20300303", "20300401");
    bag(bags[1], "测试血浆", "A", 2, "20300304", "20300401");
    bag(bags[2], "测试血浆", "A", 1.5, "20300305", "20300401");
    TFrmXK_XYKCCX w;
    w.edFromDate->setDate(QDate(2030, 3, 1));
    w.edToDate->setDate(QDate(2030, 3, 31));
    choose(w.CmbXylx, "测试血浆");
    w.BtnQueryClick();
    ASSERT_EQ(w.DBGridEh1->rowCount(), 3);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("库存.xlsx"));
    bool saved = false;
    int titleRow = 0;
    SetPrintGridHook([&](TfrmPrintGrid& p) {
        // The row of the column titles is taken from the print form, so the checks below do not
        // depend on how many heading lines stand above it.
        titleRow = p.TitleRow;
        saved = p.SaveToFile(path);
    });
    w.BtnPrintClick();
    ASSERT_TRUE(saved);
    sheet::Sheet back;
    QString error;
    ASSERT_TRUE(back.loadXlsx(path, &error)) << error.toStdString();
    // Columns are looked up by their title, so the test does not depend on their order in the
    // grid.
    QHash<QString, int> col;
    for (int c = 1; c <= back.maxCol(); ++c)
        col.insert(back.text(titleRow, c), c);
    // An unknown title would give column 0 further down, so the four that are needed are checked
    // first.
    for (const char* title : {"血袋号", "入库单号", "入库日期", "血量"})
        ASSERT_TRUE(col.contains(QString::fromUtf8(title))) << title;
    QStringList savedBags;
    for (int i = 0; i < 3; ++i) {
        const int r = titleRow + 1 + i;
        SCOPED_TRACE(r);
        for (const char* field : {"血袋号", "入库单号", "入库日期"})
            EXPECT_EQ(back.value(r, col.value(QString::fromUtf8(field))).typeId(), QMetaType::QString) << field;
        savedBags << back.value(r, col.value(QStringLiteral("血袋号"))).toString();
        EXPECT_EQ(back.value(r, col.value(QStringLiteral("入库单号"))).toString(), savedBags.last());
        EXPECT_EQ(back.value(r, col.value(QStringLiteral("入库日期"))).toString(), QStringLiteral("2030030%1").arg(3 + i));
        EXPECT_EQ(back.value(r, col.value(QStringLiteral("血量"))).typeId(), QMetaType::Double);
    }
    EXPECT_EQ(savedBags, bags);
    // The sum stands right below the three bags: 3 + 2 + 1.5 = 6.5.
    const QVariant sum = back.value(titleRow + 4, col.value(QStringLiteral("血量")));
    EXPECT_EQ(sum.typeId(), QMetaType::Double);
    EXPECT_EQ(sum.toDouble(), 6.5);
}

TEST_F(BloodQueriesTest, ExpiryListShowsTheBagsThatExpireByTheCutOffAndTodayWithNoWarningDays) {
    bag("E1", "测试血浆", "A", 2, "20300101", "20300104");                           // expired yesterday
    bag("E2", "测试血浆", "A", 2, "20300101", "20300105");                           // expires today
    bag("E3", "测试血浆", "A", 2, "20300101", "20300108");                           // in three days
    bag("E4", "测试血浆", "A", 2, "20300101", "20300109");                           // in four days
    bag("E5", "测试血浆", "A", 2, "20300101", "20300105", "20300104", "报废出库"); // out of stock
    const QDate today(2030, 1, 5);
    // The cut-off is today plus the warning days, so no warning days means today itself.
    EXPECT_EQ(ExpiryCutOff(today, 0), today);
    EXPECT_EQ(ExpiryCutOff(today, 3), QDate(2030, 1, 8));
    struct Case {
        int days;
        bool expired;
        QStringList bags;
    };
    // With 0 days only E2 is listed. With 3 days the cut-off is the 8th, which takes in E3 but not
    // E4, a day later. E1 appears only when expired bags are asked for, and E5 not at all, because
    // it has left the stock although it expires today.
    for (const Case& c : {Case{0, false, {"E2"}}, Case{3, false, {"E2", "E3"}}, Case{3, true, {"E1", "E2", "E3"}}}) {
        ExpiryFilter f;
        f.cutOffYmd = ExpiryCutOff(today, c.days).toString("yyyyMMdd");
        f.todayYmd = "20300105";
        f.showExpired = c.expired;
        f.byStockIn = true; // the demo's bags were stocked in before
        f.fromYmd = "20300101";
        f.toYmd = "20300101";
        EXPECT_EQ(column(Rows(conn(), ExpirySelect(f)), "XDBH00"), c.bags) << c.days << c.expired;
    }
}

TEST_F(BloodQueriesTest, ExpiryWindowOpensOnTheBagsThatExpireToday) {
    setParam("XK_XYYXQTSTS", "0");
    // The window's day must be 5 January 2030 whether it comes from the clock or from ServerDate,
    // so both are set, and before the window is made.
    db::ServerClock::setFixed(QDateTime(QDate(2030, 1, 5), QTime(9, 0)));
    ServerDate = QDateTime(QDate(2030, 1, 5), QTime(9, 0));
    bag("W1", "测试血浆", "A", 2, "20300101", "20300105");
    bag("W2", "测试血浆", "A", 2, "20300101", "20300104");
    TFrmXK_XYXQGL w;
    // Showing the window already runs its query; no button is pressed here.
    w.show();
    EXPECT_EQ(w.edDateXYXQ->date(), QDate(2030, 1, 5));
    QStringList bags;
    for (int r = 0; r < w.DBGridEh1->queryModel()->rowCount(); ++r)
        bags << w.DBGridEh1->queryModel()->text(r, "XDBH00");
    // W2 expired the day before, so the window leaves expired bags out as it opens.
    EXPECT_EQ(bags, QStringList({"W1"}));
}

TEST_F(BloodQueriesTest, StockInAndIssueQueriesMatchTheSourceAndTypeByPrefix) {
    bag("M1", "测试血浆", "A", 2, "20300201", "20300301", "20300203", "输血出库", "血站送血");
    bag("M2", "测试血浆", "B", 4, "20300202", "20300301", "20300204", "报废出库", "自体采血");
    bag("M3", "测试全血", "B", 1, "20300202", "20300301", {}, {}, "血站送血");
    // The detail list still shows this bag, but the statistics leave it out: 2 + 4 = 6, not 7.
    conn().exec("UPDATE XK_XYRK00 SET RKZT00 = '0' WHERE RKDH00 = 'M3'"); // not yet stocked in
    conn().commit();
    const PeriodFilter all{"20300201", "20300228", ""};
    EXPECT_EQ(column(Rows(conn(), StockInDetailSelect(all)), "XDBH00"), QStringList({"M1", "M2", "M3"}));
    // "血站" finds 血站送血 and leaves out 自体采血.
    EXPECT_EQ(column(Rows(conn(), StockInDetailSelect({"20300201", "20300228", "血站"})), "XDBH00"), QStringList({"M1", "M3"}));
    // A percent sign typed by the user is an ordinary character and must not match every source.
    EXPECT_EQ(column(Rows(conn(), StockInDetailSelect({"20300201", "20300228", "%"})), "XDBH00"), QStringList());
    // The statistics count the stocked-in rows only.
    EXPECT_EQ(column(Rows(conn(), StockInStatisticSelect(all)), "RKSL00"), QStringList({"6"}));
    EXPECT_EQ(Rows(conn(), StockInSummarySelect(all)).size(), 2);

    // M3 was not issued, so it has no row on this side.
    EXPECT_EQ(column(Rows(conn(), IssueDetailSelect(all)), "XDBH00"), QStringList({"M1", "M2"}));
    const auto transfusion = Rows(conn(), IssueDetailSelect({"20300201", "20300228", "输血"}));
    ASSERT_EQ(transfusion.size(), 1);
    EXPECT_EQ(transfusion[0]["XDBH00"].toString(), "M1");
    // The field holds a single blank here, not an empty text.
    EXPECT_EQ(transfusion[0]["HLYX00"].toString(), " ");
    // 报废 is enough to find 报废出库, whose only bag is M2 with 4.
    EXPECT_EQ(column(Rows(conn(), IssueStatisticSelect({"20300201", "20300228", "报废"})), "CKSL00"), QStringList({"4"}));
    EXPECT_EQ(Rows(conn(), IssueSummarySelect(all)).size(), 2);
}

TEST_F(BloodQueriesTest, IssueQueryPrintsTheSummaryOnItsSummaryTabAndStockInPrintsNoEmptyList) {
    bag("N1", "测试血浆", "A", 2, "20300201", "20300301", "20300203", "报废出库");
    TfrmXK_XYCKCX issue;
    issue.StartDate->setDate(QDate(2030, 2, 1));
    issue.EndDate->setDate(QDate(2030, 2, 28));
    issue.PageControl1->setCurrentIndex(TMovementQueryForm::SummaryTab);
    issue.BtnQueryClick();
    // The print job follows the tab in front: its grid, its title and a second line with the dates
    // and the type, which stays empty as none was chosen.
    const auto job = issue.PrintJobOfTab();
    EXPECT_EQ(job.grid, issue.Summary.get());
    EXPECT_EQ(job.title, QStringLiteral("血液出库汇总统计"));
    EXPECT_EQ(job.subTitle, QStringLiteral("统计时间:20300201--20300228  出库类型:"));
    EXPECT_TRUE(issue.BtnFilter->isEnabled()); // the summary tab keeps the detail's tools
    issue.PageControl1->setCurrentIndex(TMovementQueryForm::StatisticTab);
    EXPECT_FALSE(issue.BtnFilter->isEnabled());

    TfrmXK_XYRKCX stockIn;
    stockIn.StartDate->setDate(QDate(2031, 1, 1));
    stockIn.EndDate->setDate(QDate(2031, 1, 1));
    stockIn.BtnQueryClick();
    // No grid in the job means there is nothing to print; the query for this day in 2031 finds no
    // row.
    EXPECT_EQ(stockIn.PrintJobOfTab().grid, nullptr);
    stockIn.StartDate->setDate(QDate(2030, 2, 1));
    stockIn.EndDate->setDate(QDate(2030, 2, 28));
    stockIn.BtnQueryClick();
    // N1 is listed by its stock-in on 1 February even though it has been issued since.
    ASSERT_EQ(stockIn.Detail->rowCount(), 1);
    // Out of stock: drawn in red.
    EXPECT_EQ(stockIn.Detail->view()->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
}

TEST_F(BloodQueriesTest, ComponentShareCountsUnitsByFactorAndNamesTheRate) {
    used("U1", "外科甲", "测试血浆", 2, "20300601");
    used("U2", "外科甲", "测试血浆", 4, "20300602");
    used("U3", "内科乙", "测试全血", 1, "20300601");
    used("U4", "内科丙", "测试血浆", 2, "20300601");
    used("U5", "内科丙", "测试全血", 1, "20300601");
    used("U6", "外科甲", "测试血浆", 8, "20300701"); // outside the range
    const UseFilter f{"20300601", "20300630", "", ""};
    const auto rows = ComponentShareRows(conn(), f);
    ASSERT_EQ(rows.size(), 3);
    // Keyed by department, so the checks do not rely on the order of the rows.
    QMap<QString, QVariantMap> by;
    for (const auto& r : rows)
        by[r["KSMC00"].toString()] = r;
    EXPECT_DOUBLE_EQ(by["外科甲"]["ZCKSL0"].toDouble(), 3); // 2 and 4 ml at 2 a unit
    EXPECT_EQ(by["外科甲"]["CFYXL0"].toString(), "100%");
    EXPECT_EQ(by["内科乙"]["CFYXL0"].toString(), "0%");
    // 内科丙 has 2 of 测试血浆, which make 1 unit, and 1 unit of whole blood, so the share of component
    // blood is 1 of 2, or 50%.
    EXPECT_DOUBLE_EQ(by["内科丙"]["CFYXSL"].toDouble(), 1);
    EXPECT_EQ(by["内科丙"]["CFYXL0"].toString(), "50%");
    // The rate keeps 15 significant digits and is not rounded to a few places.
    EXPECT_EQ(ShareText(1, 3), QStringLiteral("33.3333333333333%"));
    // A department without units has nothing to divide by, and its rate is given as 0%.
    EXPECT_EQ(ShareText(0, 0), QStringLiteral("0%"));

    // A bag number narrows the three tabs to that bag.
    const UseFilter one{"20300601", "20300630", "", "U2"};
    EXPECT_EQ(column(Rows(conn(), UseDetailSelect(one)), "XDBH00"), QStringList({"U2"}));
    EXPECT_EQ(column(Rows(conn(), UseByDepartmentSelect(one)), "CKSL00"), QStringList({"4"}));
    EXPECT_EQ(column(ComponentShareRows(conn(), one), "ZCKSL0"), QStringList({"2"}));
    // A department narrows them too.
    EXPECT_EQ(Rows(conn(), UseDetailSelect({"20300601", "20300630", "内科丙", ""})).size(), 2);
}

TEST_F(BloodQueriesTest, UseWindowPrintsTheDepartmentTabsGridAndShowsTheCrossTabBesideIt) {
    used("V1", "外科甲", "测试血浆", 2, "20300601");
    used("V2", "外科甲", "测试全血", 1, "20300601");
    used("V3", "内科乙", "测试血浆", 4, "20300602");
    TFrmXK_LCYXCX w;
    w.SFromDateEdt->setDate(QDate(2030, 6, 1));
    w.SToDateEdt->setDate(QDate(2030, 6, 30));
    w.PageControl1->setCurrentIndex(TFrmXK_LCYXCX::DepartmentTab);
    // Follows from the choice of the tab alone, before a query has run.
    EXPECT_FALSE(w.BtnFilter->isEnabled());
    w.BtnQueryClick();
    EXPECT_EQ(w.DBGridEh2->rowCount(), 3);
    const DecisionCells& c = w.DecisionGrid1->cells();
    // Row -1 of the cross-tab is its header row.
    EXPECT_EQ(c.Cell(-1, 1), QStringLiteral("成分血"));
    // The last row and the last column hold the totals, so this corner is the total of all
    // departments and products.
    EXPECT_EQ(c.Cell(c.RowCount - 1, c.ColCount - 1), "4"); // 1 + 2 + 1 units
    QString title, total;
    QStringList cells;
    // The hook stays set for both prints of this test and overwrites what the first one left.
    SetPrintGridHook([&](TfrmPrintGrid& p) {
        title = p.Book.text(1, 1);
        // The line with the totals stands two rows above the last row of the book.
        total = p.Book.text(p.EndRow - 2, 1);
        cells.clear();
        for (int r = 1; r <= p.EndRow; ++r)
            for (int col = 1; col <= 8; ++col)
                cells << p.Book.text(r, col);
    });
    w.BtnPrintClick();
    EXPECT_EQ(title, QStringLiteral("临床科室用血情况统计表"));
    EXPECT_EQ(total, QStringLiteral("合计"));
    // The grid of the tab, headers and departments whole; not the cross-tab.
    EXPECT_TRUE(cells.contains(QStringLiteral("血液名称"))) << cells.join('|').toStdString();
    EXPECT_TRUE(cells.contains(QStringLiteral("用血单位")));
    // Two products give the department two rows, and its name is printed in each of them, not once
    // for both.
    EXPECT_EQ(cells.count(QStringLiteral("外科甲")), 2);
    EXPECT_TRUE(cells.contains(QStringLiteral("内科乙")));
    // This heading belongs to the cross-tab alone, so finding it would mean the wrong grid was
    // printed.
    EXPECT_FALSE(cells.contains(QStringLiteral("成分血")));

    w.PageControl1->setCurrentIndex(TFrmXK_LCYXCX::ComponentTab);
    w.BtnQueryClick();
    w.BtnPrintClick();
    EXPECT_EQ(title, QStringLiteral("临床科室成分用血情况统计表"));
}

TEST_F(BloodQueriesTest, TheComponentRateIsShownWholeWithItsPercentSign) {
    used("W1", "外科甲", "测试血浆", 2, "20300601");
    used("W2", "外科甲", "测试全血", 1, "20300601");
    used("W3", "外科甲", "测试全血", 1, "20300601");
    TFrmXK_LCYXCX w;
    w.SFromDateEdt->setDate(QDate(2030, 6, 1));
    w.SToDateEdt->setDate(QDate(2030, 6, 30));
    w.PageControl1->setCurrentIndex(TFrmXK_LCYXCX::ComponentTab);
    w.BtnQueryClick();
    ASSERT_EQ(w.DBGridEh3->rowCount(), 1);
    QTableView* view = w.DBGridEh3->view();
    const int col = w.DBGridEh3->column("CFYXL0");
    const QString rate = view->model()->index(0, col).data().toString();
    // 2 of 测试血浆 make 1 unit beside 2 units of whole blood, so the share is 1 of 3, the longest
    // text the rate can need.
    EXPECT_EQ(rate, QStringLiteral("33.3333333333333%"));
    // A narrower column would cut the text off and hide the percent sign; the 6 pixels leave room
    // beside the text.
    EXPECT_GE(view->columnWidth(col), view->fontMetrics().horizontalAdvance(rate) + 6);
}

TEST_F(BloodQueriesTest, TheDemoShowsEachQueryWindowSomethingOnItsDefaultDates) {
    TFrmXK_LCYXCX use;
    // This window and the stock window need the button pressed, while the other three fill their
    // grids as they are shown.
    use.BtnQueryClick();
    EXPECT_GT(use.DBGridEh1->rowCount(), 0);
    TfrmXK_XYCKCX issue;
    issue.show();
    EXPECT_GT(issue.Detail->rowCount(), 0);
    TfrmXK_XYRKCX stockIn;
    stockIn.show();
    EXPECT_GT(stockIn.Detail->rowCount(), 0);
    TFrmXK_XYKCCX stock;
    stock.BtnQueryClick();
    EXPECT_GT(stock.DBGridEh1->rowCount(), 0);
    TFrmXK_XYXQGL expiry;
    expiry.show();
    EXPECT_GT(expiry.DBGridEh1->rowCount(), 0);
    // Months of history: the use of the last 120 days covers the six departments of the demo's issues.
    const UseFilter months{QDate::currentDate().addDays(-120).toString("yyyyMMdd"), QDate::currentDate().toString("yyyyMMdd"), "", ""};
    EXPECT_GE(ComponentShareRows(conn(), months).size(), 6);
}

} // namespace
