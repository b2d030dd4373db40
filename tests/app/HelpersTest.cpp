/*
 * Checks the plain text, number and SQL helpers with fixed inputs and exact results, then the
 * routines that fill a combo box from a database table. Widths are counted in GBK bytes, where a
 * Chinese character takes two, so a text's length and its width can differ. The combo tests run on
 * the database fixture, and messages are caught by the recording message service instead of
 * opening a box.
 */
#include "app/Helpers.h"
#include "controls/ExpandComboBox.h"
#include "tests/support/DbFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <gtest/gtest.h>

TEST(Helpers, DatesAndTimes) {
    EXPECT_EQ(DateToText(QDate(2009, 3, 5), false), "20090305");
    EXPECT_EQ(DateToText(QDate(2009, 3, 5), true), "2009.03.05");
    EXPECT_EQ(TimeToText(QTime(8, 5, 3, 999)), "8:5:3");
    EXPECT_EQ(FormatDateText(QStringLiteral("20090305")), "2009.03.05");
    EXPECT_EQ(DateEditToText(QStringLiteral("2009-03-05")), "20090305");
    EXPECT_EQ(DateEditToText(QStringLiteral("2009/03/05")), "20090305");
}

TEST(Helpers, PaddingAndFittingCountGbkBytes) {
    EXPECT_EQ(PadLeft(QStringLiteral("7"), 3, QLatin1Char('0')), "007");
    EXPECT_EQ(PadLeft(QStringLiteral("1234"), 3, QLatin1Char('0')), "1234");
    EXPECT_EQ(PadRight(QStringLiteral("中"), 4, QLatin1Char(' ')), QStringLiteral("中  "));
    // 中文 needs four bytes and the width is three. Cutting by bytes would leave half a character,
    // so 文 goes whole and a space fills the byte left over.
    EXPECT_EQ(FitText(QStringLiteral("中文"), 3, false), QStringLiteral("中 "));
    EXPECT_EQ(FitText(QStringLiteral("abc"), 5, true), "  abc");
    EXPECT_EQ(FitText(QStringLiteral("abc"), 3, true), "abc");
    EXPECT_EQ(FitText(QStringLiteral("a中文"), 4, false), QStringLiteral("a中 "));
    EXPECT_EQ(FitText(QString(), 200, false).size(), 138);
}

TEST(Helpers, PadWithTextReportsATooLongText) {
    EXPECT_EQ(PadWithText(QStringLiteral("ab"), QStringLiteral("*"), 4, 0), "**ab");
    EXPECT_EQ(PadWithText(QStringLiteral("ab"), QStringLiteral("*"), 4, 1), "ab**");
    EXPECT_TRUE(RecordingMessageService::global().shown.isEmpty());
    // Two bytes do not fit in width 1. The text comes back uncut and the message names it.
    EXPECT_EQ(PadWithText(QStringLiteral("ab"), QStringLiteral("*"), 1, 0), "ab");
    EXPECT_EQ(RecordingMessageService::global().last(), "error:abtoo long");
}

TEST(Helpers, DigitAndNumberTexts) {
    EXPECT_FALSE(IsDigitsOnly(QString()));
    EXPECT_TRUE(IsDigitsOnly(QStringLiteral("0123")));
    EXPECT_FALSE(IsDigitsOnly(QStringLiteral("-1")));
    EXPECT_TRUE(IsNumberText(QString()));
    EXPECT_TRUE(IsNumberText(QStringLiteral("-1.5")));
    // The characters are tested, not the grammar: stray minus signs and two dots pass, while the e
    // of 1e5 does not.
    EXPECT_TRUE(IsNumberText(QStringLiteral("1-2..3")));
    EXPECT_FALSE(IsNumberText(QStringLiteral("1e5")));
}

// 1.005 and 2.675 are stored slightly below their decimal text, so rounding the exact binary value
// would give 1 and 2.67. Halves go away from zero, as -2.5 to -3 shows.
TEST(Helpers, RoundHalfUpIsExactOnDecimals) {
    struct Case {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {1.235, 2, 1.24}, {1.234, 2, 1.23},  {-1.236, 2, -1.24},  {0.004, 2, 0},    {2.5, 0, 3},
        {-2.5, 0, -3},    {0.4, 0, 0},       {1.005, 2, 1.01},    {2.675, 2, 2.68}, {123456789.125, 2, 123456789.13},
        {99999999999.5, 0, 100000000000}, {5, -1, 0}, {0, 2, 0}, {0.05, 1, 0.1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RoundHalfUp(c.value, c.decimals), c.expected) << c.value << " @" << c.decimals;
}

TEST(Helpers, GridSortOrderReplacesTheOrderByClause) {
    // True marks a descending column. The result has two spaces before ORDER because the text in
    // front of the cut keeps its own.
    const GridSortMarkers markers{{QStringLiteral("RKRQ00"), true}, {QStringLiteral("XYBH00"), false}};
    EXPECT_EQ(ApplyGridSortOrder(QStringLiteral(" where a=1 ORDER BY B"), markers),
              " where a=1  ORDER BY RKRQ00 Desc,XYBH00");
    EXPECT_EQ(ApplyGridSortOrder(QStringLiteral(" where a=1 ORDER BY B"), {}), " where a=1 ");
    // "ORDER" is searched in capitals only: a small "order by" stays and the clause follows
    EXPECT_EQ(ApplyGridSortOrder(QStringLiteral(" order by b"), {{QStringLiteral("C"), false}}),
              " order by b ORDER BY C");
    // "ORDER" at the very first position is not cut
    EXPECT_EQ(ApplyGridSortOrder(QStringLiteral("ORDERS"), {}), "ORDERS");
}

class ComboFillTest : public DbTest {};

TEST_F(ComboFillTest, FillsNamesWithCodesInResultOrder) {
    TSkinExpandComboBox combo;
    FillSkinComboFromTable(&combo, QStringLiteral("BM_BMBM00"), QStringLiteral("BMBH00 < 103 ORDER BY BMBH00"),
                           QStringLiteral("BMMC00"), QStringLiteral("BMBH00"), 0, true);
    // Codes 101 and 102 match, and the blank first row makes three. Values runs parallel to the
    // items, so index 1 gives both the name 血库 and the code 101.
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), "");
    EXPECT_EQ(combo.itemText(1), QStringLiteral("血库"));
    EXPECT_EQ(combo.Values, (QStringList{QString(), QStringLiteral("101"), QStringLiteral("102")}));
    EXPECT_EQ(combo.currentIndex(), 0);

    TExpandComboBox plain;
    FillExpandComboFromTable(&plain, QStringLiteral("BM_BMBM00"), QStringLiteral("BMBH00 = 101"),
                             QStringLiteral("BMMC00"), QStringLiteral("BMBH00"), -1, true, QStringLiteral("全部"),
                             QStringLiteral("%"));
    EXPECT_EQ(plain.Values, (QStringList{QStringLiteral("%"), QStringLiteral("101")}));
    // With -1 nothing is selected, and the current value is then empty rather than that of the %
    // row.
    EXPECT_EQ(plain.currentIndex(), -1);
    EXPECT_EQ(plain.currentValue(), "");

    // no table: nothing happens
    FillExpandComboFromTable(&plain, QString(), QString(), QStringLiteral("A"), QStringLiteral("B"), 0, false);
    EXPECT_EQ(plain.count(), 2);
}
