/*
 * Checks the text that BuildLookupSQL makes for a staff search. Each row of the table gives a
 * search field, a match mode, a database kind and typed text, and the single parameterised test
 * compares the statement, the bound pattern and the row limit with the values in that row.
 * Separate tests cover what a table row does not show: the optional columns, the body without a
 * row limit, and the small helpers for patterns, digits and field names. Statements are compared
 * as exact strings, so spacing and letter case in the expected text matter.
 */
#include "controls/LookupTypes.h"
#include "tests/controls/StaffLookupForm.h"

#include <gtest/gtest.h>
#include <ostream>

#include "tests/support/CaseNames.h"

namespace {

const QString kSelect = QStringLiteral("select ZWXM00,YGBH00,XKH000,WBSM00,PYSM00 from bm_ygbm00");

// One call and its expected result. Fields from field to ordering are passed in; sql, pattern and
// limit are what must come back. A limit of 0 goes with a statement that has no row limit in it,
// as the dvOther rows show.
struct Case {
    const char* name;
    TSRMValue field;
    TPPFXValue ppfx;
    TDBTValue db;
    const char* orderField;
    const char* typed;
    LookupOrdering ordering;
    QString sql;
    const char* pattern;
    int limit;
};

// A failing case names what it is about and what was typed.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name << ", typed \"" << c.typed << "\""; }

class BuildLookupSQLTable : public ::testing::TestWithParam<Case> {};

TEST_P(BuildLookupSQLTable, BuildsStatementAndPattern)
{
    const Case& c = GetParam();
    // The C strings are read as UTF-8 because a row may hold Chinese text, such as 王建, which must
    // be split by character and not by byte.
    const LookupStatement st = BuildLookupSQL(StaffQueryOption(), c.field, c.ppfx, c.db, QString::fromUtf8(c.orderField),
                                              QString::fromUtf8(c.typed), c.ordering);
    EXPECT_EQ(st.sql, c.sql) << c.name;
    EXPECT_EQ(st.pattern, QString::fromUtf8(c.pattern)) << c.name;
    EXPECT_EQ(st.limit, c.limit) << c.name;
}

// Both columns share the one parameter :BM0000, so a single pattern serves them. The space at the
// end is part of the expected text: Skinned rows add " Order By" after it and so have two spaces,
// while one Plain row joins "order by" straight on.
const QString kWhereDigits = QStringLiteral(" where (pysm00 Like :BM0000 or ygbh00 Like :BM0000) and( ygbh00<>0 ) ");
const QString kWherePy = QStringLiteral(" where (LOWER(pysm00) Like :BM0000) and( ygbh00<>0 ) ");

// Oracle numbers rows before it sorts them, so a sorted statement is wrapped and Rownum<=30 stands
// outside. Only the Plain row with neither an order field nor sort columns puts the limit into the
// condition. The match mode shapes the pattern: "wj" becomes "wj%" with pvXHPP, "%w%j%" with
// pvWQPP, and "w" becomes "%w%" with pvQHPP.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildLookupSQLTable,
    ::testing::Values(
        Case{"digits on pinyin add the code column, Oracle wrap", svPYM, pvXHPP, dvOracle, "", "12",
             LookupOrdering::Skinned,
             "Select * from (" + kSelect + kWhereDigits + " Order By ygbh00,pysm00) where Rownum<=30", "12%", 30},
        Case{"empty text counts as digits and lists the first rows", svPYM, pvXHPP, dvOracle, "", "",
             LookupOrdering::Skinned,
             "Select * from (" + kSelect + kWhereDigits + " Order By ygbh00,pysm00) where Rownum<=30", "%", 30},
        Case{"letters are lower-cased and trimmed", svPYM, pvQHPP, dvOracle, "", " WJh ", LookupOrdering::Skinned,
             "Select * from (" + kSelect + kWherePy + " Order By pysm00) where Rownum<=30", "%wjh%", 30},
        Case{"every character in order", svMC, pvWQPP, dvOther, "", "王建", LookupOrdering::Skinned,
             kSelect + " where (zwxm00 Like :BM0000) and( ygbh00<>0 )  Order By zwxm00", "%王%建%", 0},
        Case{"all columns share one pattern, ordered by pinyin", svALL, pvXHPP, dvOracle, "", "wj",
             LookupOrdering::Skinned,
             "Select * from (" + kSelect +
                 " where (LOWER(ygbh00) like :BM0000 or LOWER(pysm00) like :BM0000 or LOWER(wbsm00) like :BM0000 ) "
                 "and( ygbh00<>0 )  "
                 "Order By pysm00) where Rownum<=30",
             "wj%", 30},
        Case{"code search with digits does not repeat the code column", svBM, pvXHPP, dvOracle, "", "10",
             LookupOrdering::Skinned,
             "Select * from (" + kSelect + " where (ygbh00 Like :BM0000) and( ygbh00<>0 )  Order By ygbh00) where Rownum<=30",
             "10%", 30},
        Case{"Top clause", svWBM, pvXHPP, dvSQL, "", "gv", LookupOrdering::Skinned,
             "select Top 30 ZWXM00,YGBH00,XKH000,WBSM00,PYSM00 from bm_ygbm00 where (LOWER(wbsm00) Like :BM0000) and( ygbh00<>0 )  "
             "Order By wbsm00",
             "gv%", 30},
        Case{"order field first", svPYM, pvXHPP, dvOracle, "XKH000", "1", LookupOrdering::Skinned,
             "Select * from (" + kSelect + kWhereDigits + " Order By XKH000,ygbh00,pysm00) where Rownum<=30", "1%", 30},
        Case{"plain: order field without 向后", svPYM, pvQHPP, dvOracle, "XKH000", "w", LookupOrdering::Plain,
             "Select * from (" + kSelect + kWherePy + "order by XKH000) where Rownum<=30", "%w%", 30},
        Case{"plain: order field with 向后", svPYM, pvXHPP, dvOracle, "XKH000", "12", LookupOrdering::Plain,
             "Select * from (" + kSelect + kWhereDigits + " order by XKH000,ygbh00,pysm00) where Rownum<=30", "12%", 30},
        Case{"plain: no order field, 向后", svPYM, pvXHPP, dvOracle, "", "12", LookupOrdering::Plain,
             "Select * from (" + kSelect + kWhereDigits + " order by ygbh00,pysm00) where Rownum<=30", "12%", 30},
        Case{"plain: no order field, 前后: row limit in the condition", svPYM, pvQHPP, dvOracle, "", "w",
             LookupOrdering::Plain, kSelect + kWherePy + " and Rownum<=30", "%w%", 30},
        Case{"plain: no order field, 完全, other database", svPYM, pvWQPP, dvOther, "", "wj", LookupOrdering::Plain,
             kSelect + kWherePy, "%w%j%", 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return CaseName(info.param.name); });

TEST(BuildLookupSQL, TypedTextReachesOnlyThePattern)
{
    // The text holds a quote and a condition of its own. It must come back whole between the two
    // percent signs of the pattern, while the statement keeps just the parameter name.
    const QString typed = QStringLiteral("x') or 1=1 --");
    const LookupStatement st = BuildLookupSQL(StaffQueryOption(), svMC, pvQHPP, dvOracle, {}, typed, LookupOrdering::Skinned);
    EXPECT_FALSE(st.sql.contains(QStringLiteral("1=1")));
    EXPECT_EQ(st.pattern, QStringLiteral("%x') or 1=1 --%"));
}

TEST(BuildLookupSQL, MemoAndColourColumnsFollowTheFields)
{
    TQueryOption q = StaffQueryOption();
    q.MemoFieldName = QStringLiteral("ZC0000");
    q.ColorFieldName = QStringLiteral("CZBZ00");
    LookupStatement st = BuildLookupSQL(q, svPYM, pvXHPP, dvOther, {}, QStringLiteral("w"), LookupOrdering::Skinned);
    // The match runs on to " from", so a memo column added while DisplayMemo is unset would fail
    // it.
    EXPECT_TRUE(st.sql.startsWith(QStringLiteral("select ZWXM00,YGBH00,XKH000,WBSM00,PYSM00,CZBZ00 from"))) << st.sql.toStdString();
    q.DisplayMemo = true;
    // With DisplayMemo set, the memo column comes after the listed fields and before the colour
    // column.
    st = BuildLookupSQL(q, svPYM, pvXHPP, dvOther, {}, QStringLiteral("w"), LookupOrdering::Skinned);
    EXPECT_TRUE(st.sql.startsWith(QStringLiteral("select ZWXM00,YGBH00,XKH000,WBSM00,PYSM00,ZC0000,CZBZ00 from")));
    // dvOther adds no row limit, so the body and the full statement are the same text.
    EXPECT_EQ(st.body, st.sql);
}

TEST(BuildLookupSQL, BodyCarriesNoRowLimit)
{
    const LookupStatement st =
        BuildLookupSQL(StaffQueryOption(), svPYM, pvXHPP, dvOracle, {}, QStringLiteral("w"), LookupOrdering::Skinned);
    // The body is the inner select of the Oracle wrap, with its sorting kept. For dvSQL below, it
    // is the same text without "Top 30".
    EXPECT_EQ(st.body, kSelect + kWherePy + " Order By pysm00");
    const LookupStatement top =
        BuildLookupSQL(StaffQueryOption(), svPYM, pvXHPP, dvSQL, {}, QStringLiteral("w"), LookupOrdering::Skinned);
    EXPECT_EQ(top.body, kSelect + kWherePy + " Order By pysm00");
}

TEST(LookupHelpers, PatternsDigitsAndFieldNames)
{
    EXPECT_EQ(MakeEveryCharPattern(QStringLiteral("abc")), QStringLiteral("%a%b%c%"));
    EXPECT_EQ(MakeEveryCharPattern(QString()), QStringLiteral("%"));
    // The first character lies outside the 16-bit range and takes two QString units. A percent
    // sign between the two would break it, so the split has to go by whole characters.
    EXPECT_EQ(MakeEveryCharPattern(QString::fromUtf8("𠀀x")), QString::fromUtf8("%𠀀%x%"));
    // Empty text counts as digits, which is why the empty row in the table expects the condition
    // with the code column.
    EXPECT_TRUE(IsAllDigits(QString()));
    EXPECT_TRUE(IsAllDigits(QStringLiteral("0123")));
    EXPECT_FALSE(IsAllDigits(QStringLiteral("12a")));
    EXPECT_EQ(FieldAfterDot(QStringLiteral("a.ygbh00")), QStringLiteral("ygbh00"));
    // The cut is at the first dot, so later dots stay in the name.
    EXPECT_EQ(FieldAfterDot(QStringLiteral("a.b.c")), QStringLiteral("b.c"));
    EXPECT_EQ(FieldAfterDot(QStringLiteral("ygbh00")), QStringLiteral("ygbh00"));
}

} // namespace
