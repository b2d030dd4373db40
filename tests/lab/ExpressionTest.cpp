/*
 * Tests the formula evaluator without a database. A table of formulas, with the item values they
 * need, runs through EvaluateExpression and is compared on both the number and the message. The
 * separate tests take the postfix form, the check of a formula, the lookup of an item's value and
 * the reading of numbers under another locale on their own.
 */
#include "lab/UnitExpression.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

#include "tests/support/CaseNames.h"

using namespace lab;

namespace {

struct Case {
    const char* formula;
    // Pairs of item id and value, the id before "|" and the pairs joined by "*": "101|3.2*102|8"
    // gives [101] = 3.2 and [102] = 8.
    const char* values;
    double expected;
    const char* message; // the text to show, "" for none
};

// Equal operators must work from left to right: 8/2/2 is 4/2 = 2, not 8, and 3.2/8*100 is 0.4*100
// = 40. When an item is listed twice the later value counts, so [101] gives 2. An item missing
// from the list makes the formula impossible to compute but yields no message.
const Case kCases[] = {
    {"[101]*2", "101|3.5", 7.0, ""},
    {"2+3*4", "", 14.0, ""},
    {"(2+3)*4", "", 20.0, ""},
    {"8/2/2", "", 2.0, ""},
    {"7-2-1", "", 4.0, ""},
    {"2.05", "", 2.05, ""},
    {"[101]/[102]*100", "101|3.2*102|8", 40.0, ""},
    {"([101]+[102])/[103]", "101|1*102|2*103|0", kCannotCompute, "除零错误!"},
    {"[101]", "101|1*101|2", 2.0, ""},
    {"[101]+[104]", "101|1*102|2", kCannotCompute, ""},
    {"[1] + [2]", "1|1.5*2|2.25", 3.75, ""},
    {"[1]-[2]", "1|-1*2|-3", 2.0, ""},
    {"10(2)", "", kCannotCompute, "在  0  和   (  之间缺少运算符号"},
    {"3[5]", "", kCannotCompute, "在  3  和   [  之间缺少运算符号"},
    {"(1)2", "", kCannotCompute, "在  )  和   2  之间缺少运算符号"},
    {"(1)(2)", "", kCannotCompute, "在  )  和   (  之间缺少运算符号"},
    {"[1][2]", "1|1*2|2", kCannotCompute, "在  ]  和   [  之间缺少运算符号"},
    {"()", "", kCannotCompute, "在  (  和   )  之间缺少运算元素和符号"},
    {"1+*2", "", kCannotCompute, "在  +  和   *  之间运算符号或者与右括弧重复"},
    {"(1+)", "", kCannotCompute, "在  +  和   )  之间运算符号或者与右括弧重复"},
    {"(*2)", "", kCannotCompute, "在  (  和   *  之间左括弧与符号重复"},
    {"2+", "", kCannotCompute, "在  +  后缺少运算数字"},
    {"(2+3", "", kCannotCompute, "左右括弧数量不匹配"},
    {")2(", "", kCannotCompute, "右括弧先于左括弧出现"},
    {"5", "", kCannotCompute, "表达式长度不够"},
    {"", "", kCannotCompute, "表达式长度不够"},
    // Accepted by the check but not reducible to one value: never a crash.
    {"-5", "", kCannotCompute, ""},
    {"+[1]", "1|2", kCannotCompute, ""},
    {"1 2", "", kCannotCompute, ""},
    {"[1] [2]", "1|1*2|2", kCannotCompute, ""},
    {"1+ ", "", kCannotCompute, ""},
    {"1.2.3+1", "", kCannotCompute, ""},
    {"[]+1", "", kCannotCompute, ""},
};

// A failing case names its formula and values.
void PrintTo(const Case& c, std::ostream* os) { *os << "formula \"" << c.formula << "\" values \"" << c.values << "\""; }

class ExpressionTable : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(ExpressionTable, GivesValueAndMessage) {
    const Case& c = GetParam();
    // Starts as a text that no case expects, so the cases with an empty message also prove that
    // the evaluator overwrites what the caller passed in.
    QString message = QStringLiteral("unset");
    const double v = EvaluateExpression(QString::fromUtf8(c.formula), QString::fromUtf8(c.values), &message);
    EXPECT_NEAR(v, c.expected, 1e-9) << c.formula;
    EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.formula;
}

// Each case is named after its formula ("(2+3)*4" -> "Open2Plus3CloseTimes4") and its
// position (formulas repeat).
INSTANTIATE_TEST_SUITE_P(Formulas, ExpressionTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique, hence words for the signs and the
                             // index at the end.
                             return CaseName(info.param.formula, {{'+', "Plus"},
                                                                  {'-', "Minus"},
                                                                  {'*', "Times"},
                                                                  {'/', "Over"},
                                                                  {'(', "Open"},
                                                                  {')', "Close"},
                                                                  {'[', "Item"},
                                                                  {'.', "Point"},
                                                                  {' ', "Space"}}) +
                                    "_" + std::to_string(info.index);
                         });

TEST(Expression, PostfixForm) {
    // Each operand is closed by "#", operators stand bare, and one more "#" ends the whole. A "#"
    // already at the end of the input is not doubled, as the third formula shows.
    EXPECT_EQ(InfixToPostfix(QStringLiteral("([101]+[102])*2")), QStringLiteral("[101]#[102]#+2#*#"));
    EXPECT_EQ(InfixToPostfix(QStringLiteral("8/2/2")), QStringLiteral("8#2#/2#/#"));
    EXPECT_EQ(InfixToPostfix(QStringLiteral("1 + 2*3#")), QStringLiteral("1#2#3#*+#"));
}

TEST(Expression, FractionWithLeadingZeroIsExact) {
    EXPECT_EQ(EvaluateExpression(QStringLiteral("2.05"), {}), 2.05);
}

TEST(Expression, ReadsNumbersInTheCLocaleWhateverTheSystems) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_DOUBLE_EQ(EvaluateExpression(QStringLiteral("[1]*2.5"), QStringLiteral("1|1.5")), 3.75);
    // German writes 1,5 for one and a half, yet the comma must be refused even while German is the
    // default locale.
    EXPECT_THROW(EvaluateExpression(QStringLiteral("[1]*2"), QStringLiteral("1|1,5")), ExpressionConversionError);
    QLocale::setDefault(saved);
}

TEST(Expression, LookupOfAMissingItemAndABrokenList) {
    EXPECT_EQ(LookupItemValue(7, {}), kItemNotInList);
    EXPECT_EQ(LookupItemValue(7, QStringLiteral("1|2*7|3.5*7|4")), 4.0);
    // The id here is not a number, and the lookup throws although this pair is not the one sought.
    EXPECT_THROW(LookupItemValue(7, QStringLiteral("x|2")), ExpressionConversionError);
    EXPECT_THROW(LookupItemValue(7, QStringLiteral("7|阴性")), ExpressionConversionError);
}

TEST(Expression, CheckPassesAWellFormedFormulaWithoutMessage) {
    QString message = QStringLiteral("x");
    EXPECT_TRUE(CheckExpression(QStringLiteral("([1]+2.5)/[3]"), &message));
    EXPECT_TRUE(message.isEmpty());
}
