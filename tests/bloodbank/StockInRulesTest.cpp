/*
 * Checks the stock-in rules at two levels: first as functions on plain values (expiry, price,
 * amount, the order of the bag checks, initials), then through the database fixture, where bags
 * are written and read back and the demo data is counted. The value tests share one valid bag that
 * is copied and then spoiled. The database tests work on the fixture's connection: some fix the
 * server clock so that dates and numbers can be foretold, and changes meant to be temporary are
 * rolled back. Dates travel as yyyyMMdd text, so comparing them as text also compares them in
 * time.
 */
#include "app/Decimal.h"
#include "bloodbank/stock/StockInRules.h"
#include "platform/db/ServerClock.h"
#include "platform/text/Initials.h"
#include "tests/support/DbFixture.h"

#include <gtest/gtest.h>

using namespace stockin;

namespace {

// One row of the expiry table. Both dates are yyyyMMdd text, so a failing comparison prints a
// readable date.
struct ExpiryCase {
    const char* collected;
    int shelfLife;
    const char* unit;
    const char* expected;
};

// Days are counted on from the collection date: 35 days from 1 December are 30 to reach the 31st
// and 5 more, giving 5 January. Years keep the month and day, except where that day does not exist
// in the target year.
TEST(StockInRules, ExpiryFromCollectionDateAndShelfLife) {
    const ExpiryCase cases[] = {
        {"20261201", 35, "天", "20270105"},
        {"20261201", 1, "天", "20261202"}, // one day is one day on, not the previous date
        {"20261231", 1, "天", "20270101"},
        {"20261201", 1, "年", "20271201"},
        {"20261201", 4, "年", "20301201"},
        {"20261201", 2, "月", "20281201"},  // any unit but "天" counts years
        {"20240229", 1, "年", "20250228"},  // no 29 February: the last day of February
        {"20240229", 4, "年", "20280229"},
    };
    for (const auto& c : cases) {
        const QDate from = QDate::fromString(c.collected, "yyyyMMdd");
        EXPECT_EQ(ExpiryDate(from, c.shelfLife, QString::fromUtf8(c.unit)).toString("yyyyMMdd"), c.expected)
            << c.collected << " " << c.shelfLife << " " << c.unit;
    }
}

TEST(StockInRules, PriceByRh) {
    ProductData p;
    p.price = "220";
    p.negativePrice = "440";
    // Only the exact text "阴性" selects the negative price here. An Rh left empty gets the ordinary
    // price, the same as "阳性".
    EXPECT_EQ(PriceForRh(p, "阴性"), "440");
    EXPECT_EQ(PriceForRh(p, "阳性"), "220");
    EXPECT_EQ(PriceForRh(p, ""), "220");
}

// The products must be exact and carry no trailing zeros: 2 x 150.5 gives "301", not "301.0". In
// binary floating point 3 x 0.1 would come out as 0.30000000000000004. An empty or blank operand
// counts as zero, so an unfinished entry yields "0" rather than an error.
TEST(StockInRules, AmountInDecimal) {
    const struct {
        const char* qty;
        const char* price;
        const char* amount;
    } cases[] = {
        {"3", "0.1", "0.3"}, {"2", "150.5", "301"}, {"200", "1.2", "240"}, {"1.5", "280", "420"},
        {"", "220", "0"},    {"2", "  ", "0"},      {"0.1", "0.2", "0.02"}, {"10", "0.07", "0.7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Amount(c.qty, c.price), c.amount) << c.qty << " x " << c.price;
}

TEST(StockInRules, DecimalSumsAndRounding) {
    // A new Decimal starts at zero. Ten additions of 0.1 must give exactly 1, where doubles would
    // stop at 0.9999999999999999.
    Decimal sum;
    for (int i = 0; i < 10; ++i)
        sum = *sum.plus(*Decimal::parse("0.1"));
    EXPECT_EQ(sum.toString(), "1");
    // Halves round away from zero, so 1.005 becomes 1.01 and -2.5 becomes -3. As a double, 1.005
    // lies slightly below the half and would round down to 1.00.
    EXPECT_EQ(Decimal::parse("1.005")->toFixed(2), "1.01");
    EXPECT_EQ(Decimal::parse("-2.5")->toFixed(0), "-3");
    EXPECT_EQ(Decimal::fromVariant(QVariant(0.3))->toString(), "0.3");
    EXPECT_FALSE(Decimal::parse("12a").has_value());
}

TEST(StockInRules, CollectionDateAfterTodayBecomesToday) {
    const QDate today(2026, 12, 17);
    EXPECT_EQ(ClampCollectionDate(QDate(2026, 12, 20), today), today);
    EXPECT_EQ(ClampCollectionDate(QDate(2026, 12, 1), today), QDate(2026, 12, 1));
}

// A bag that passes the checks, with an amount that agrees with its quantity and price (2 x 220 =
// 440). Tests alter their own copy, so a refusal can come only from what they changed.
Bag goodBag() {
    Bag b;
    b.source = "血站送血";
    b.sourceUnit = "血站";
    b.product = "悬浮红细胞";
    b.bagNo = "450026009999";
    b.collected = "20261201";
    b.expiry = "20270105";
    b.quantity = "2";
    b.price = "220";
    b.amount = "440";
    return b;
}

// The rows before the last spoil two fields at once, and the expected answer names the one checked
// first; that is how the order is pinned down. The first row, for example, breaks both expiry and
// source and must report the expiry. Moving a check inside CheckBag makes a row fail even though
// each check still works.
TEST(StockInRules, ChecksInTheirOrder) {
    struct Case {
        std::function<void(Bag&)> spoil;
        Field field;
        const char* message;
    };
    const Case cases[] = {
        {[](Bag& b) { b.expiry = b.collected; b.source.clear(); }, Field::Expiry, "有效日期不正确!"},
        {[](Bag& b) { b.source = "  "; b.bagNo.clear(); }, Field::Source, "血液来源不能为空!"},
        {[](Bag& b) { b.sourceUnit.clear(); b.bagNo.clear(); }, Field::SourceUnit, "来源单位不能为空!"},
        {[](Bag& b) { b.bagNo.clear(); b.quantity.clear(); }, Field::BagNo, "血袋编号不能为空!"},
        {[](Bag& b) { b.quantity.clear(); b.price.clear(); }, Field::Quantity, "入库数量不能为空!"},
        {[](Bag& b) { b.price.clear(); b.amount.clear(); }, Field::Price, "单价不能为空!"},
        {[](Bag& b) { b.amount.clear(); }, Field::Amount, "金额不能为空!"},
    };
    for (const auto& c : cases) {
        Bag b = goodBag();
        c.spoil(b);
        const CheckResult r = CheckBag(b);
        EXPECT_EQ(r.field, c.field);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    }
    // CheckBag can change the bag it is given, so a bag from an ordinary source must also be shown
    // to keep its price.
    Bag ok = goodBag();
    EXPECT_TRUE(CheckBag(ok).ok());
    EXPECT_EQ(ok.price, "220");
}

// For this source the check itself sets price and amount to "0", so a caller must store the bag
// after checking it, not a copy taken before. The blanks around the source show that it is
// compared trimmed.
TEST(StockInRules, AutologousBloodIsFree) {
    Bag b = goodBag();
    b.source = " 自身贮血 ";
    ASSERT_TRUE(CheckBag(b).ok());
    EXPECT_EQ(b.price, "0");
    EXPECT_EQ(b.amount, "0");
}

TEST(Initials, PinyinAndWubiOfBloodBankNames) {
    EXPECT_EQ(text::pinyinInitials("悬浮红细胞"), "XFHXB");
    EXPECT_EQ(text::pinyinInitials("新鲜冰冻血浆"), "XXBDXJ");
    // Latin letters are raised to capitals and digits are kept, while brackets and spaces drop
    // out: "Rh(D)血型 2" becomes "RHDXX2".
    EXPECT_EQ(text::pinyinInitials("Rh(D)血型 2"), "RHDXX2");
    EXPECT_EQ(text::wubiInitials("悬浮红细胞"), "EIXXE");
    EXPECT_EQ(text::wubiInitials("新鲜冰冻血浆"), "UQUUTU");
    EXPECT_EQ(text::pinyinInitials(""), "");
}

class StockInDbTest : public DbTest {};

// The lookup edits lower-case what is typed: the code views' initials must match it.
TEST_F(StockInDbTest, CodeViewsAreFoundByTypedInitials) {
    // The leading % lets the typed letters match from the middle of the initials, past the "1号" in
    // front of the name.
    const auto places = conn().rows("select CFWZMC from VW_XK_CFWZBM where PYSM00 like :BM0000 order by CFWZBH", {{"BM0000", "%cxbx%"}});
    ASSERT_EQ(places.size(), 2);
    EXPECT_EQ(places[0]["CFWZMC"].toString(), QStringLiteral("1号储血冰箱"));
    // Rows whose initials differ from their own lower-case form are counted; a single one could be
    // missed by a case-sensitive like.
    EXPECT_EQ(conn().scalar("select count(*) from BM_TYZD00 where PYSM00 <> lower(PYSM00) or WBSM00 <> lower(WBSM00)").toInt(), 0);
}

TEST_F(StockInDbTest, DatabaseFunctionsGiveInitialsAndNewNumbers) {
    db::ServerClock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    const auto r = conn().rows("select SF_YJ_GETPYSM(:N) PYSM00, SF_YJ_GETWBSM(:N) WBSM00 from DUAL", {{"N", "冷沉淀"}});
    EXPECT_EQ(r[0]["PYSM00"].toString(), "lcd");
    EXPECT_EQ(r[0]["WBSM00"].toString(), "uii");
    // The clock stands still, so two numbers drawn in a row share the date part 261217 and must
    // differ in what follows. The later one must also sort higher as text, because the newest bag
    // is found by ordering on this number.
    const QString a = NewStockInNumber(conn());
    const QString b = NewStockInNumber(conn());
    EXPECT_EQ(a.size(), 12);
    EXPECT_TRUE(a.startsWith("261217"));
    EXPECT_NE(a, b);
    EXPECT_GT(b, a);
    // Demo numbers lie below the sequence's start, so no new number meets one.
    EXPECT_EQ(conn().scalar("select count(*) from XK_XYRK00 where RKDH00 in (:A, :B)", {{"A", a}, {"B", b}}).toInt(), 0);
}

TEST_F(StockInDbTest, ProductDataFromTheDemoProducts) {
    const ProductData washed = LoadProductData(conn(), "3");
    ASSERT_TRUE(washed.found);
    EXPECT_EQ(washed.shelfLife, 1);
    EXPECT_EQ(washed.shelfUnit, "天");
    const ProductData plasma = LoadProductData(conn(), "4");
    EXPECT_EQ(plasma.price, "1.2");
    EXPECT_EQ(plasma.negativePrice, "2.4");
    EXPECT_EQ(plasma.unit, "ml");
    EXPECT_FALSE(LoadProductData(conn(), "999").found);
}

TEST_F(StockInDbTest, InsertUpdateDeleteAndOutState) {
    // With the clock fixed, the entry date and time are known in advance; they are stored in two
    // separate text columns.
    db::ServerClock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(10, 5, 6)));
    Bag b = goodBag();
    b.quantity = "3";
    b.price = "0.1";
    b.amount = Amount(b.quantity, b.price);
    const QString no = NewStockInNumber(conn());
    InsertBag(conn(), no, b, 101, 1001);
    conn().commit();
    auto row = LoadBag(conn(), no);
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["RKZT00"].toString(), "1");
    EXPECT_EQ((*row)["CKZT00"].toString(), "0");
    EXPECT_EQ((*row)["LRRQ00"].toString(), "20261217");
    EXPECT_EQ((*row)["RKSJ00"].toString(), "10:05:06");
    EXPECT_EQ(Decimal::fromVariant((*row)["JE0000"])->toString(), "0.3");
    EXPECT_FALSE(IsBagOut(conn(), no));
    b.donor = "林晓燕";
    // The result is the number of rows changed. Zero for an unknown number is how a caller learns
    // that nothing was saved.
    EXPECT_EQ(UpdateBag(conn(), no, b), 1);
    EXPECT_EQ(UpdateBag(conn(), "000000000000", b), 0);
    conn().commit();
    EXPECT_EQ(LoadBag(conn(), no)->value("XXZXM0").toString(), "林晓燕");
    // Marking the bag as out shows that IsBagOut reads this column. DeleteBag still removes the
    // row afterwards, so the ban on deleting such a bag has to be enforced by its caller.
    conn().exec("update XK_XYRK00 set CKZT00 = '1' where RKDH00 = :N", {{"N", no}});
    EXPECT_TRUE(IsBagOut(conn(), no));
    DeleteBag(conn(), no);
    EXPECT_FALSE(LoadBag(conn(), no));
}

TEST_F(StockInDbTest, DemoStockHasEveryGroupAndExpiriesNearAndPast) {
    // The real date is used here, not the fixed server clock, because the demo expiries are judged
    // against the day the test runs. Both ends of the near range count: today and the third day
    // from now.
    const QString today = QDate::currentDate().toString("yyyyMMdd");
    const QString in3 = QDate::currentDate().addDays(3).toString("yyyyMMdd");
    for (const char* g : {"A", "B", "O", "AB"}) {
        EXPECT_GT(conn().scalar("select count(*) from VW_XK_XYKC00 where XX0000 = :G and RHXX00 = '阴性'", {{"G", g}}).toInt(), 0) << g;
    }
    EXPECT_GT(conn().scalar("select count(*) from VW_XK_XYKC00").toInt(), 300);
    EXPECT_GT(conn().scalar("select count(*) from VW_XK_XYKC00 where YXRQ00 < :T", {{"T", today}}).toInt(), 0);
    EXPECT_GT(conn().scalar("select count(*) from VW_XK_XYKC00 where YXRQ00 >= :T and YXRQ00 <= :E", {{"T", today}, {"E", in3}}).toInt(), 0);
    EXPECT_GT(conn().scalar("select count(*) from XK_XYRK00 a join XK_XYCK00 b on b.XDBH00 = a.XDBH00 where a.CKZT00 = '1'").toInt(), 0);
    // The view gives the expiry twice, as stored and with dashes: 20261220 must appear as
    // 2026-12-20.
    const auto first = conn().rows(conn().limitRows("select YXRQ00, YXRQ01 from VW_XK_XYKC00 order by YXRQ00", 1));
    ASSERT_EQ(first.size(), 1);
    const QString ymd = first[0]["YXRQ00"].toString();
    EXPECT_EQ(first[0]["YXRQ01"].toString(), ymd.left(4) + "-" + ymd.mid(4, 2) + "-" + ymd.mid(6, 2));
}

TEST_F(StockInDbTest, ModuleRightThroughTheUsersGroups) {
    EXPECT_TRUE(HasModuleRight(conn(), "O", "O60", 1001));  // blood-bank manager
    EXPECT_TRUE(HasModuleRight(conn(), "O", "O60", 1002));  // blood-bank technician
    EXPECT_FALSE(HasModuleRight(conn(), "O", "O60", 2001)); // laboratory
    // Switching the module off takes the right away even from a user whose group holds it. The
    // change is never committed, and the rollback restores the module.
    conn().exec("update XT_XTMK00 set BZ0000 = '0' where MKDM00 = 'O60'");
    EXPECT_FALSE(HasModuleRight(conn(), "O", "O60", 1001));
    conn().rollback();
}

} // namespace

namespace {
TEST_F(StockInDbTest, EveryDemoBagHasAStockInNumber) {
    // Missing and wrongly sized numbers are ruled out first; the distinct count then falls short
    // if two demo bags share a number.
    EXPECT_EQ(conn().scalar("select count(*) from XK_XYRK00 where RKDH00 is null or length(RKDH00) <> 12").toInt(), 0);
    // 480 bags of the stock, 360 issued to patients and 13 discarded over the months before.
    EXPECT_EQ(conn().scalar("select count(distinct RKDH00) from XK_XYRK00").toInt(), 853);
}
} // namespace
