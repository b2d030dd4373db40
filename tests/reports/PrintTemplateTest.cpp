// Print templates: loading the template tables, the values and expressions their texts show,
// the statements run with the parameters bound, and the pages laid out from them.
#include "app/Decimal.h"
#include "app/Globals.h"
#include "app/Session.h"
#include "platform/db/ServerClock.h"
#include "reports/PrintTemplate.h"
#include "reports/TemplatePages.h"
#include "tests/support/DbFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <cmath>

namespace {

// Answers the parameter dialog: each parameter's value and display text by name.
struct ParamAnswers {
    // A parameter missing from this map keeps whatever value the template gave it.
    QMap<QString, QString> values;
    QString otherSql;
    // Set to false to act as a user who cancels the dialog.
    bool ok = true;
    QString askedName;
    // Names in the order they were offered, added to on every call, so a second load in the same
    // test lengthens the list.
    QStringList asked;
};

// Gives each test a scripted parameter dialog, an empty message list and a stopped clock. The
// helpers write template 90 into the template tables row by row, and a test then loads and renders
// it as the program would.
class PrintTemplateTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        RecordingMessageService::global().clear();
        // The callback holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is gone. Answers are looked up at call time, which lets a test change them
        // between two loads.
        TPrintTemplate::SetParamsAsker([this](const QString& name, QList<TSqlParamList>& params, QString* other,
                                              const QList<QVariantMap>&) {
            answers.askedName = name;
            for (TSqlParamList& p : params) {
                answers.asked << p.Param.Name;
                if (answers.values.contains(p.Param.Name))
                    p.Param.DisplayText = p.Param.Value = answers.values.value(p.Param.Name);
            }
            *other = answers.otherSql;
            return answers.ok;
        });
        // Month, day, hour and minute have one digit each, so a missing leading zero in a
        // formatted date or time is noticed.
        db::ServerClock::setFixed(QDateTime(QDate(2026, 3, 9), QTime(8, 5, 30)));
    }
    void TearDown() override {
        TPrintTemplate::SetParamsAsker(nullptr);
        db::ServerClock::setFixed({});
        DbTest::TearDown();
    }
    void exec(const QString& sql) { conn().exec(sql); }

    // A template of id 90 with one grid over the given statement and columns.
    void gridTemplate(const QString& gridSql, int model = 0, const QString& masterSql = QString()) {
        // The sheet is 210 by 297, while elements are placed in tenths of that unit, so the page
        // measures 2100 by 2970 in their terms. The 2 by 2 cells matter only when a test passes
        // model 1.
        conn().exec(QStringLiteral("INSERT INTO T_CTLTEMP (F_SYSID, F_TEMPID, F_TEMPTYPE, F_NAMECN, F_SQL, F_WIDTH, F_HEIGHT, "
                                   "F_ORIENTATION, F_DATASRC, F_MODEL, F_MODELCOLCOUNT, F_MODELROWCOUNT, F_MENUSHOW) "
                                   "VALUES ('O', 90, 1, '测试模板', :SQL, 210, 297, 0, 0, :MODEL, 2, 2, 1)"),
                    {{QStringLiteral("SQL"), db::textOrNull(masterSql)}, {QStringLiteral("MODEL"), model}});
        // An empty statement leaves the grid out altogether, giving a form of labels only.
        // Otherwise the box starts at 100, 300 and is 1000 wide and 600 high, with a header level
        // of 60 and rows of 50. K is stored as the master field of every grid made here, so
        // whether a test's statements return a K decides how its rows are matched.
        if (!gridSql.isEmpty())
            conn().exec(QStringLiteral("INSERT INTO T_CTLGRID (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMEEG, F_SQL, F_MASTERFIELD, "
                                       "F_FIXROWS, F_FIXHEIGHT, F_DETAILHEIGHT, F_LEFT, F_TOP, F_WIDTH, F_HEIGHT, F_VISUAL, "
                                       "F_PRINTHEADER, F_PRINTDETAIL, F_PRINTVLINE, F_PRINTHLINE) "
                                       "VALUES ('O', 90, 1, 'grd', :SQL, 'K', 1, 60, 50, 100, 300, 1000, 600, '1', '1', '1', '1', '1')"),
                        {{QStringLiteral("SQL"), gridSql}});
    }
    // The column hangs on the grid with sequence 1, so gridTemplate must have been given a
    // statement. In the tests below a page type of 2 yields page and grand totals and 1 a grand
    // total; data type 2 sums the field. The data name can hold both total captions, parted by a
    // bar.
    void column(int id, const QString& caption, const QString& field, int width = 200, int pageType = 0,
                int dataType = 0, const QString& dataName = {}, bool fixed = false) {
        conn().exec(QStringLiteral("INSERT INTO T_CTLGRIDCOL (F_SYSID, F_TEMPID, F_SEQUENCE, F_COLID, F_COLCAPTION, F_COLFIELD, "
                                   "F_COLWIDTH, F_COLPAGETYPE, F_COLDATATYPE, F_COLDATANAME, F_COLVISUAL, F_COLPRINT, F_COLFIXED) "
                                   "VALUES ('O', 90, 1, :ID, :CAP, :FIELD, :W, :PT, :DT, :DN, '1', '1', :FX)"),
                    {{QStringLiteral("ID"), id}, {QStringLiteral("CAP"), caption}, {QStringLiteral("FIELD"), field},
                     {QStringLiteral("W"), width}, {QStringLiteral("PT"), QString::number(pageType)},
                     {QStringLiteral("DT"), QString::number(dataType)}, {QStringLiteral("DN"), db::textOrNull(dataName)},
                     {QStringLiteral("FX"), fixed ? QStringLiteral("1") : QStringLiteral("0")}});
    }
    // The element appears on the page as the stored name with "Design" added: sequence 1 is found
    // as lbl1Design. The default top of 100 places it above the grid, which starts at 300.
    void label(int seq, const QString& caption, const QString& field, int top = 100) {
        conn().exec(QStringLiteral("INSERT INTO T_CTLLABEL (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMEEG, F_CAPTION, F_FIELD, F_PRINT, "
                                   "F_LEFT, F_TOP, F_WIDTH, F_HEIGHT, F_VISUAL) VALUES ('O', 90, :SEQ, :NAME, :CAP, :FIELD, '1', "
                                   "100, :TOP, 600, 50, '1')"),
                    {{QStringLiteral("SEQ"), seq}, {QStringLiteral("NAME"), QStringLiteral("lbl%1").arg(seq)},
                     {QStringLiteral("CAP"), caption}, {QStringLiteral("FIELD"), db::textOrNull(field)},
                     {QStringLiteral("TOP"), top}});
    }
    // Sequence and id are separate arguments because the rule for repeated names depends on both.
    void param(int seq, int id, const QString& name, int valueType = 0, int editType = 0) {
        conn().exec(QStringLiteral("INSERT INTO T_SQLPARAMS (F_SYSID, F_TEMPID, F_SEQUENCE, F_PARAMID, F_PARAMNAME, F_VALUETYPE, "
                                   "F_EDITTYPE) VALUES ('O', 90, :SEQ, :ID, :NAME, :VT, :ET)"),
                    {{QStringLiteral("SEQ"), seq}, {QStringLiteral("ID"), id}, {QStringLiteral("NAME"), name},
                     {QStringLiteral("VT"), valueType}, {QStringLiteral("ET"), editType}});
    }
    rep::Document render(TPrintTemplate& t, bool exporting = false, sheet::Sheet* out = nullptr) {
        rep::Document doc;
        // The pages object works on the template passed in, and its sheet is filled while
        // rendering, so the copy can be taken only after RenderAll.
        TemplatePages pages(t, exporting);
        pages.RenderAll(doc);
        if (out)
            *out = pages.Sheet();
        return doc;
    }

    ParamAnswers answers;
};

TEST_F(PrintTemplateTest, TheStockSheetLoadsWithEveryKindOfElement) {
    answers.values = {{QStringLiteral("品种"), QStringLiteral("全部")}, {QStringLiteral("血型"), QStringLiteral("全部")},
                      {QStringLiteral("失效日期起"), QStringLiteral("20000101")}, {QStringLiteral("制表人"), QStringLiteral("朱琳")}};
    TPrintTemplate t;
    // The failure text is streamed into the assertion, as a refused load explains itself only in
    // LastError.
    ASSERT_TRUE(t.Load({}, QStringLiteral("O"), 1)) << t.LastError.toStdString();
    EXPECT_EQ(answers.askedName, QStringLiteral("血液库存表"));
    EXPECT_EQ(t.Labels.size(), 8);
    EXPECT_EQ(t.Labels.first().Name, QStringLiteral("lblTitleDesign"));
    EXPECT_EQ(t.Lines.size(), 1);
    EXPECT_EQ(t.Edits.size(), 1);
    EXPECT_EQ(t.Dates.size(), 1);
    ASSERT_EQ(t.Grids.size(), 1);
    const TxxGrid& g = t.Grids.first();
    ASSERT_EQ(g.Columns.size(), 9);
    // One-level captions span both header levels.
    EXPECT_EQ(g.Columns[4].Heads.size(), 2);
    // A caption of one level is repeated on the second level, so both entries of Heads read the
    // same.
    EXPECT_EQ(g.Columns[4].Heads[1].Caption, QStringLiteral("数量"));
    EXPECT_EQ(g.Columns[1].Heads[0].Caption, QStringLiteral("血液信息"));
    EXPECT_EQ(g.Columns[0].PageTotal.Text, QStringLiteral("本页小计"));
    EXPECT_EQ(g.Columns[0].GrandTotal.Text, QStringLiteral("总计"));
    EXPECT_TRUE(g.HasPageTotal);
    EXPECT_TRUE(g.HasGrandTotal);
    // (2400 - 2 × 60) / 55 rows, less the page-total row.
    EXPECT_EQ(t.RowsPerPage, 40);
    // The system-named parameter takes the system value.
    LoginUserName = QStringLiteral("王建华");
    EXPECT_TRUE(t.GridData.Open) << RecordingMessageService::global().last().toStdString();
    EXPECT_GT(t.GridData.Rows.size(), 100);
    EXPECT_EQ(t.SqlList.size(), 2);
}

TEST_F(PrintTemplateTest, AMissingTemplateSaysWhyItCannotBeLoaded) {
    TPrintTemplate t;
    EXPECT_FALSE(t.Load({}, QStringLiteral("O"), 777));
    // The reason names the id that was asked for.
    EXPECT_TRUE(t.LastError.contains(QStringLiteral("777")));
}

TEST_F(PrintTemplateTest, CancellingTheParametersStopsTheLoad) {
    answers.ok = false;
    TPrintTemplate t;
    EXPECT_FALSE(t.Load({}, QStringLiteral("O"), 1));
    // An empty LastError beside a false result is how a caller tells a cancelled dialog from a
    // failed load.
    EXPECT_TRUE(t.LastError.isEmpty());
    EXPECT_FALSE(t.GridData.Open);
}

TEST_F(PrintTemplateTest, ANameWhoseLeastSequenceAndLeastIdLieOnTwoRowsIsNotAsked) {
    gridTemplate({});
    // For 甲 the least sequence, 1, is on the row with id 5, while the least id, 1, is on the row
    // with sequence 2. No row has both, so the name drops out. For 乙 the row 3, 3 has both and is
    // asked once, although the name is stored twice.
    param(1, 5, QStringLiteral("甲"));
    param(2, 1, QStringLiteral("甲"));
    param(3, 3, QStringLiteral("乙"));
    param(4, 4, QStringLiteral("乙"));
    TPrintTemplate t;
    ASSERT_TRUE(t.Load({}, QStringLiteral("O"), 90));
    EXPECT_EQ(answers.asked, QStringList{QStringLiteral("乙")});
}

TEST_F(PrintTemplateTest, ParameterValuesReachTheStatementsBound) {
    gridTemplate(QStringLiteral("SELECT XDBH00 AS K, RKSL00 FROM XK_XYRK00 WHERE XYPZMC = :品种 AND RKSL00 >= :数量"));
    column(0, QStringLiteral("血袋"), QStringLiteral("K"));
    param(1, 1, QStringLiteral("品种"));
    param(2, 2, QStringLiteral("数量"), 1, 1);
    // A quote in a value stays a value.
    answers.values = {{QStringLiteral("品种"), QStringLiteral("冷沉淀' OR '1'='1")}, {QStringLiteral("数量"), QStringLiteral("1")}};
    TPrintTemplate t;
    ASSERT_TRUE(t.Load({}, QStringLiteral("O"), 90)) << t.LastError.toStdString();
    ASSERT_TRUE(t.GridData.Open) << RecordingMessageService::global().last().toStdString();
    // Open with no rows means the statement ran and found nothing, which differs from a statement
    // that failed.
    EXPECT_EQ(t.GridData.Rows.size(), 0);

    answers.values[QStringLiteral("品种")] = QStringLiteral("冷沉淀");
    answers.values[QStringLiteral("数量")] = QStringLiteral("10");
    TPrintTemplate again;
    ASSERT_TRUE(again.Load({}, QStringLiteral("O"), 90));
    // The expected count comes from the same condition written with literals.
    const int expected = conn().scalar(QStringLiteral("SELECT COUNT(*) FROM XK_XYRK00 WHERE XYPZMC = '冷沉淀' AND RKSL00 >= 10")).toInt();
    // Without this check the comparison below would also hold if both sides found nothing.
    EXPECT_GT(expected, 0);
    EXPECT_EQ(again.GridData.Rows.size(), expected);
}

TEST_F(PrintTemplateTest, APlaceholderWithoutAValueIsRefusedByName) {
    gridTemplate(QStringLiteral("SELECT XDBH00 AS K FROM XK_XYRK00 WHERE XYPZMC = :品种"));
    column(0, QStringLiteral("血袋"), QStringLiteral("K"));
    // No parameter row is stored for this template, so nothing can supply the placeholder's value.
    // The load itself still succeeds; only the grid's data stays closed.
    TPrintTemplate t;
    ASSERT_TRUE(t.Load({}, QStringLiteral("O"), 90));
    EXPECT_FALSE(t.GridData.Open);
    EXPECT_TRUE(RecordingMessageService::global().last().contains(QStringLiteral(":品种")));
}

TEST_F(PrintTemplateTest, AStoredStatementThatWouldChangeDataIsRefusedAndPendingWorkStays) {
    const int before = conn().scalar(QStringLiteral("SELECT COUNT(*) FROM XK_XYRK00")).toInt();
    gridTemplate(QStringLiteral("DELETE FROM XK_XYRK00"));
    // Commits the template rows first, so that the update below is the only work pending when the
    // template is loaded.
    conn().commit();
    // The user's pending change, not yet committed.
    conn().exec(QStringLiteral("UPDATE XK_XYRK00 SET BZ0000 = '待提交' WHERE RKDH00 = (SELECT MIN(RKDH00) FROM XK_XYRK00)"));
    TPrintTemplate t;
    ASSERT_TRUE(t.Load({}, QStringLiteral("O"), 90));
    EXPECT_FALSE(t.GridData.Open);
    EXPECT_TRUE(RecordingMessageService::global().last().contains(QStringLiteral("修改数据")));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM XK_XYRK00")).toInt(), before);
    // A transaction still open shows that the refusal neither committed nor rolled back the user's
    // work; the marked row below shows that its content is still there.
    EXPECT_TRUE(conn().inTransaction());
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM XK_XYRK00 WHERE BZ0000 = '待提交'")).toInt(), 1);
}

// Values and expressions over one row: NAME '张三  ', A 10, B 3, Z 0, T 'x', E ''.
TEST_F(PrintTemplateTest, ExpressionsComputeInDecimal) {
    // Nothing is loaded from the tables here: the template supplies only the extra values, and the
    // row is built by hand.
    TPrintTemplate t;
    t.ExtraValues = {QStringLiteral("附加一  "), QStringLiteral("附加二")};
    TemplateData d;
    d.Open = true;
    d.Columns = {QStringLiteral("NAME"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Z"), QStringLiteral("T"),
                 QStringLiteral("P"), QStringLiteral("Q")};
    d.Rows << QVariantList{QStringLiteral("张三  "), 10, 3, 0, QStringLiteral("x"), 0.1, 0.2};
    // A name that is missing or not a number counts as 0 when adding or subtracting and as 1 when
    // multiplying or dividing: nothing-B is 0 - 3, nothing/B is 1 / 3 = 0.33, and A/T is 10 / 1.
    // Division by a real zero gives an empty text. P+Q must be exactly 0.3, which binary floating
    // point would miss. A bare number picks an extra value, counted from 1, and trailing blanks
    // are dropped.
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"A+B", "13"},          {"A+nothing", "10"},     {"nothing-B", "-3"},    {"A-B-B", "4"},
        {"A*B", "30"},          {"nothing*other", "1"},  {"A/B", "3.33"},        {"A/Z", ""},
        {"A/T", "10"},          {"nothing/B", "0.33"},   {"P+Q", "0.3"},         {"NAME||先生", "张三先生"},
        {"NAME", "张三"},       {"2", "附加二"},          {"abc", ""},            {"T+A", "10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.CalcExpression(d, QString::fromUtf8(c.expression)), QString::fromUtf8(c.expected)) << c.expression;
}

TEST_F(PrintTemplateTest, SystemValuesAnswerByPrefixAndName) {
    TPrintTemplate t;
    LoginUserName = QStringLiteral("王建华");
    LoginDeptName = QStringLiteral("血库");
    LoginDeptId = 101;
    TSqlParamList p;
    p.Param.Name = QStringLiteral("品种");
    // A CS_ name shows the parameter's display text; Value is left unset here, so it cannot be the
    // source.
    p.Param.DisplayText = QStringLiteral("冷沉淀");
    t.Params << p;
    t.ExtraValues = {QStringLiteral("第一  ")};
    // The prefix decides where the value comes from: XT_ the system, CS_ the parameters, DY_ the
    // extra values counted from 1. Prefix and name match in either case. Whatever is unknown, out
    // of range or not a number gives an empty text and no error.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"XT_", ""},          {"XT_XYZ", ""},           {"xt_day", "2026年03月09日"}, {"XT_DATE", "2026.03.09"},
        {"XT_TIME", "08:05:30"}, {"XT_NOW", "2026年03月09日 08:05:30"}, {"XT_YGMC", "王建华"}, {"xt_ygxm", "王建华"},
        {"XT_BMMC", "血库"},  {"XT_BMBM", "101"},       {"cs_品种", "冷沉淀"},  {"CS_血型", ""},
        {"DY_1", "第一"},     {"DY_2", ""},             {"DY_x", ""},           {"AB_DAY", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.SystemValue(QString::fromUtf8(c.name)), QString::fromUtf8(c.expected)) << c.name;
    // Reading the page number also advances it, so the same call gives a different answer each
    // time and must be made once per page.
    EXPECT_EQ(t.SystemValue(QStringLiteral("XT_PAGE")), QStringLiteral("第1页"));
    EXPECT_EQ(t.SystemValue(QStringLiteral("XT_PAGE")), QStringLiteral("第2页"));
}

TEST_F(PrintTemplateTest, TotalPagesNeverDividesByAnEstimateBelowOne) {
    TPrintTemplate t;
    t.GridData.Open = true;
    for (int i = 0; i < 45; ++i)
        t.GridData.Rows << QVariantList{i};
    t.RowsPerPage = 20;
    // 45 rows at 20 a page fill two pages and start a third.
    EXPECT_EQ(t.SystemValue(QStringLiteral("XT_TOTALPAGE")), QStringLiteral("共3页"));
    // An estimate of 0 would divide by zero and -3 would give a negative page count; both must
    // give an empty text.
    for (int estimate : {0, -3}) {
        t.RowsPerPage = estimate;
        EXPECT_EQ(t.SystemValue(QStringLiteral("XT_TOTALPAGE")), QString());
    }
}

TEST_F(PrintTemplateTest, ALabelShowsItsMasterColumnEvenWhenEmpty) {
    TPrintTemplate t;
    t.Master.Open = true;
    t.Master.Columns = {QStringLiteral("KSMC00")};
    // The column exists but is empty. It still wins over the caption, which appears only when the
    // master has no such column.
    t.Master.Rows << QVariantList{QString()};
    TxxLabel l;
    l.Caption = QStringLiteral("（无）");
    l.Field = QStringLiteral("KSMC00");
    EXPECT_EQ(t.LabelValue(l), QString());
    l.Field = QStringLiteral("OTHER");
    EXPECT_EQ(t.LabelValue(l), QStringLiteral("（无）"));
}

TEST_F(PrintTemplateTest, TotalExpressionsWorkOnTheColumnsTotals) {
    TxxGrid g;
    TxxGridCol a, b, c;
    a.Field = QStringLiteral("A");
    a.DataType = 2;
    // The totals are set by hand in PageTotal, the set that the last argument false selects below.
    // Z is a counting column, so its count is used and not a sum.
    a.PageTotal.Sum = *Decimal::parse(QStringLiteral("10.005"));
    b.Field = QStringLiteral("B");
    b.DataType = 2;
    b.PageTotal.Sum = *Decimal::parse(QStringLiteral("3"));
    c.Field = QStringLiteral("Z");
    c.DataType = 1;
    c.GrandTotal.Count = 0;
    g.Columns = {a, b, c};
    // 10.005 + 3 is 13.005, which rounds to 13.00 and is shown without the trailing zeros.
    EXPECT_EQ(CalcTotalExpression(g, QStringLiteral("A+B"), false), QStringLiteral("13"));
    // 10.005 / 3 is exactly 3.335, halfway between two values; the even neighbour is 3.34. Field
    // names match in either case.
    EXPECT_EQ(CalcTotalExpression(g, QStringLiteral("a/b"), false), QStringLiteral("3.34"));
    EXPECT_EQ(CalcTotalExpression(g, QStringLiteral("A/Z"), false), QString());
    EXPECT_EQ(CalcTotalExpression(g, QStringLiteral("B||袋"), false), QStringLiteral("3袋"));
    EXPECT_EQ(CalcTotalExpression(g, QStringLiteral("X"), false), QString());
    // Rounding to two decimals takes halves to the even neighbour.
    g.Columns[0].PageTotal.Sum = *Decimal::parse(QStringLiteral("0.125"));
    // A zero in B leaves A's value as the whole result, so the checks below see the rounding
    // alone.
    g.Columns[1].PageTotal.Sum = Decimal();
    EXPECT_EQ(CalcTotalExpression(g, QStringLiteral("A+B"), false), QStringLiteral("0.12"));
    g.Columns[0].PageTotal.Sum = *Decimal::parse(QStringLiteral("-0.135"));
    // -0.135 is again a half, and its even neighbour is -0.14, so here the rounding goes away from
    // zero.
    EXPECT_EQ(CalcTotalExpression(g, QStringLiteral("A-B"), false), QStringLiteral("-0.14"));
}

TEST_F(PrintTemplateTest, PageRangesAreReadClampedAndRefusedWhenReversed) {
    // The document has nine pages. An empty text means all of them, and a single number means that
    // page alone. Bounds outside 1 to 9 are pulled in, so 5-99 ends at 9, 0-2 starts at 1 and 20
    // becomes page 9, while a text that is no number gives page 1. Only a reversed range is
    // refused.
    const struct {
        const char* text;
        bool ok;
        int from, to;
    } cases[] = {
        {"", true, 1, 9}, {"3-5", true, 3, 5}, {"4", true, 4, 4}, {"abc", true, 1, 1},
        {"5-99", true, 5, 9}, {"0-2", true, 1, 2}, {"7-2", false, 0, 0}, {"20", true, 9, 9},
    };
    for (const auto& c : cases) {
        int from = 0, to = 0;
        QString message;
        EXPECT_EQ(ParsePageRange(QString::fromUtf8(c.text), 9, &from, &to, &message), c.ok) << c.text;
        // On refusal the two bounds are not looked at; the message is what counts.
        if (c.ok) {
            EXPECT_EQ(from, c.from) << c.text;
            EXPECT_EQ(to, c.to) << c.text;
        } else {
            EXPECT_FALSE(message.isEmpty());
        }
    }
}

TEST_F(PrintTemplateTest, EveryMasterRowGetsItsPageWithoutAGrid) {
    gridTemplate({}, 0, QStringLiteral("SELECT BMMC00 FROM BM_BMBM00 WHERE BMBH00 IN (101, 102, 201) ORDER BY BMBH00"));
    label(1, QStringLiteral("科室"), QStringLiteral("BMMC00"));
    TPrintTemplate t;
    ASSERT_TRUE(t.Load({}, QStringLiteral("O"), 90));
    const rep::Document doc = render(t);
    // Three master rows and no grid give three pages, in the order the master statement returns
    // them.
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(doc.pages[0].findByName(QStringLiteral("lbl1Design"))->text, QStringLiteral("血库"));
    EXPECT_EQ(doc.pages[2].findByName(QStringLiteral("lbl1Design"))->text, QStringLiteral("心血管内科"));
}

TEST_F(PrintTemplateTest, AnEmptyGridGivesAPageThatSaysSo) {
    // The condition is never true, so the statement runs and opens with no rows.
    gridTemplate(QStringLiteral("SELECT XDBH00 AS K FROM XK_XYRK00 WHERE 1 = 0"));
    column(0, QStringLiteral("血袋"), QStringLiteral("K"));
    label(1, QStringLiteral("标题"), {});
    TPrintTemplate t;
    ASSERT_TRUE(t.Load({}, QStringLiteral("O"), 90));
    const rep::Document doc = render(t);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.pages[0].findText(QStringLiteral("无数据")));
    // The labels are still drawn on the page that reports no data.
    EXPECT_TRUE(doc.pages[0].findText(QStringLiteral("标题")));
}

TEST_F(PrintTemplateTest, RowsFillPagesWithPageAndGrandTotals) {
    exec(QStringLiteral("CREATE TABLE TT (K TEXT, N NUMERIC)"));
    // 25 rows at ten a page make pages of 10, 10 and 5. The numbers are padded to two digits so
    // that ordering them as text equals ordering them as numbers.
    for (int i = 1; i <= 25; ++i)
        conn().exec(QStringLiteral("INSERT INTO TT VALUES (:K, :N)"),
                    {{QStringLiteral("K"), QStringLiteral("袋%1").arg(i, 2, 10, QLatin1Char('0'))}, {QStringLiteral("N"), i}});
    // Box 600 high, header 60, rows 50: ten rows and the page-total row on a page.
    gridTemplate(QStringLiteral("SELECT K, N FROM TT ORDER BY K"));
    // The bar parts the caption of the page total from that of the grand total.
    column(0, QStringLiteral("编号"), QStringLiteral("K"), 300, 2, 0, QStringLiteral("小计|合计"));
    column(1, QStringLiteral("数量"), QStringLiteral("N"), 200, 2, 2);
    TPrintTemplate t;
    ASSERT_TRUE(t.Load({}, QStringLiteral("O"), 90));
    sheet::Sheet exported;
    const rep::Document doc = render(t, true, &exported);
    ASSERT_EQ(doc.pageCount(), 3);
    const QStringList first = doc.pages[0].texts();
    EXPECT_TRUE(first.contains(QStringLiteral("袋01")));
    EXPECT_TRUE(first.contains(QStringLiteral("袋10")));
    EXPECT_FALSE(first.contains(QStringLiteral("袋11")));
    // The total's value is drawn right after its caption, so it is found one place further on in
    // the list of texts.
    const int subtotal = int(first.indexOf(QStringLiteral("小计")));
    ASSERT_GE(subtotal, 0);
    EXPECT_EQ(first.at(subtotal + 1), QStringLiteral("55")); // 1 + ... + 10
    const QStringList last = doc.pages[2].texts();
    // 1 + ... + 25 = 25 * 26 / 2 = 325. The grand total belongs on the last page only.
    EXPECT_EQ(last.at(last.indexOf(QStringLiteral("合计")) + 1), QStringLiteral("325"));
    EXPECT_FALSE(doc.pages[0].texts().contains(QStringLiteral("合计")));
    // The sheet: the header row, the rows, the totals, a page break after each page.
    EXPECT_EQ(exported.text(1, 1), QStringLiteral("编号"));
    EXPECT_EQ(exported.text(2, 1), QStringLiteral("袋01"));
    // One header row and ten data rows put the first page total in row 12.
    EXPECT_EQ(exported.text(12, 1), QStringLiteral("小计"));
    EXPECT_EQ(exported.pageBreaks.size(), 3);
    // A title above the grid spans the grid's columns.
    label(1, QStringLiteral("库存"), {});
    TPrintTemplate titled;
    ASSERT_TRUE(titled.Load({}, QStringLiteral("O"), 90));
    render(titled, true, &exported);
    EXPECT_EQ(exported.text(1, 1), QStringLiteral(" 库存"));
    ASSERT_TRUE(exported.mergeAt(1, 2));
    // The range covers row 1 from column 1 to column 2, the whole width of the two-column grid.
    EXPECT_EQ(*exported.mergeAt(1, 2), (sheet::Range{1, 1, 1, 2}));
}

// A template exported to a workbook: a text field stays a text whatever it looks like (bag
// numbers of 12 and 16 digits, a number with a leading zero, a date as digits); a number field
// and its total stay numbers.
TEST_F(PrintTemplateTest, TheExportKeepsTextFieldsTextsAndNumberFieldsNumbers) {
    exec(QStringLiteral("CREATE TABLE TX (XDBH00 TEXT, RKDH00 TEXT, RKRQ00 TEXT, RKSL00 NUMERIC)"));
    // The first bag number is the beginning of the second, so it sorts first and the array's order
    // matches the order of the rows read back.
    const struct {
        const char *bag, *number, *day;
        double quantity;
    } rows[] = {{"450026000123", "0001234", "20260309", 2}, {"4500260001234567", "0001235", "20260310", 1.5}};
    for (const auto& r : rows)
        conn().exec(QStringLiteral("INSERT INTO TX VALUES (:B, :N, :D, :Q)"),
                    {{QStringLiteral("B"), QString::fromLatin1(r.bag)}, {QStringLiteral("N"), QString::fromLatin1(r.number)},
                     {QStringLiteral("D"), QString::fromLatin1(r.day)}, {QStringLiteral("Q"), r.quantity}});
    gridTemplate(QStringLiteral("SELECT XDBH00, RKDH00, RKRQ00, RKSL00 FROM TX ORDER BY XDBH00"));
    column(0, QStringLiteral("血袋编号"), QStringLiteral("XDBH00"), 300);
    column(1, QStringLiteral("入库单号"), QStringLiteral("RKDH00"));
    column(2, QStringLiteral("入库日期"), QStringLiteral("RKRQ00"));
    column(3, QStringLiteral("数量"), QStringLiteral("RKSL00"), 200, 1, 2);
    TPrintTemplate t;
    ASSERT_TRUE(t.Load({}, QStringLiteral("O"), 90));
    sheet::Sheet exported;
    render(t, true, &exported);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("导出.xlsx"));
    QString error;
    ASSERT_TRUE(exported.saveXlsx(path, &error)) << error.toStdString();
    // The check is made on a sheet read from the file, since a type could be right in memory and
    // still be lost in saving.
    sheet::Sheet back;
    ASSERT_TRUE(back.loadXlsx(path, &error)) << error.toStdString();
    ASSERT_EQ(back.text(1, 1), QStringLiteral("血袋编号"));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Row 1 holds the captions, so entry i stands in row 2 + i.
        const int r = 2 + i;
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(back.value(r, c).typeId(), QMetaType::QString) << c;
        EXPECT_EQ(back.value(r, 1).toString(), QString::fromLatin1(rows[i].bag));
        EXPECT_EQ(back.value(r, 2).toString(), QString::fromLatin1(rows[i].number));
        EXPECT_EQ(back.value(r, 3).toString(), QString::fromLatin1(rows[i].day));
        EXPECT_EQ(back.value(r, 4).typeId(), QMetaType::Double);
        EXPECT_EQ(back.value(r, 4).toDouble(), rows[i].quantity);
    }
    // The grand total of the quantities, after the rows.
    bool total = false;
    // The total is searched for from the first row after the data, not expected in a fixed one. 2
    // + 1.5 = 3.5 is exact in binary, so comparing doubles directly is sound.
    for (int r = 4; r <= back.maxRow(); ++r)
        if (back.value(r, 4).typeId() == QMetaType::Double && back.value(r, 4).toDouble() == 3.5)
            total = true;
    EXPECT_TRUE(total);
}

TEST_F(PrintTemplateTest, AWideGridIsSplitIntoSlicesWithItsFixedColumnOnEach) {
    exec(QStringLiteral("CREATE TABLE TW (K TEXT, A TEXT, B TEXT, C TEXT)"));
    exec(QStringLiteral("INSERT INTO TW VALUES ('甲', 'a1', 'b1', 'c1'), ('乙', 'a2', 'b2', 'c2')"));
    gridTemplate(QStringLiteral("SELECT K, A, B, C FROM TW ORDER BY K DESC"));
    // The fixed column takes 300 of the grid's 1000 units. 300 + 350 + 350 fills the first slice
    // exactly; the last column, 400 wide, moves to a second slice of 300 + 400.
    column(0, QStringLiteral("姓名"), QStringLiteral("K"), 300, 0, 0, {}, true);
    column(1, QStringLiteral("甲列"), QStringLiteral("A"), 350);
    column(2, QStringLiteral("乙列"), QStringLiteral("B"), 350);
    column(3, QStringLiteral("丙列"), QStringLiteral("C"), 400);
    TPrintTemplate t;
    ASSERT_TRUE(t.Load({}, QStringLiteral("O"), 90));
    const rep::Document doc = render(t);
    ASSERT_EQ(doc.pageCount(), 2);
    const QStringList first = doc.pages[0].texts();
    const QStringList second = doc.pages[1].texts();
    EXPECT_TRUE(first.contains(QStringLiteral("甲列")) && first.contains(QStringLiteral("乙列")));
    EXPECT_FALSE(first.contains(QStringLiteral("丙列")));
    EXPECT_TRUE(second.contains(QStringLiteral("丙列")) && second.contains(QStringLiteral("姓名")));
    // The second slice shows the same rows again: the fixed name beside the cell that did not fit.
    EXPECT_TRUE(second.contains(QStringLiteral("乙")) && second.contains(QStringLiteral("c2")));
}

// The texts of a grid column's body on a page, top to bottom: its body cells start 1 right of
// its header cell.
QStringList columnTexts(const rep::Page& page, const QString& caption) {
    // A caption not on this page gives an empty list, so the callers' size checks fail instead of
    // reading a wrong column.
    const rep::PageItem* header = page.findText(caption);
    if (!header)
        return {};
    // Holds pointers into the page, which must stay alive and unchanged until the texts have been
    // copied out.
    QList<const rep::PageItem*> items;
    // The header cell itself is left out, as its left edge lies 1 away from the one looked for.
    // The small tolerance absorbs rounding in the coordinates.
    for (const rep::PageItem& item : page.items)
        if (item.kind == rep::PageItem::Kind::Text && std::abs(item.box.left() - (header->box.left() + 1)) < 0.01)
            items << &item;
    // Items at the same height keep the order in which they were drawn.
    std::stable_sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->box.top() < b->box.top(); });
    QStringList texts;
    for (const rep::PageItem* item : items)
        texts << item->text;
    return texts;
}

TEST_F(PrintTemplateTest, TheWideDemoTemplatesSlicesDrawTheSameRowsAndTotalEveryRowOnce) {
    TPrintTemplate t;
    ASSERT_TRUE(t.Load({}, QStringLiteral("O"), 4));
    const rep::Document doc = render(t);
    // Must select the same rows as the grid of template 4, because the printed bags, counts and
    // sums are all compared with what this condition finds.
    const QString where = QStringLiteral(" FROM XK_XYRK00 WHERE CKZT00 = '0' AND RKZT00 = '1' AND XX0000 = 'AB'");
    QStringList bags;
    for (const QVariantMap& r : conn().rows(QStringLiteral("SELECT XDBH00") + where + QStringLiteral(" ORDER BY XDBH00")))
        bags << r.value(QStringLiteral("XDBH00")).toString();
    const Decimal quantity = *Decimal::fromVariant(conn().scalar(QStringLiteral("SELECT SUM(RKSL00)") + where));
    const Decimal amount = *Decimal::fromVariant(conn().scalar(QStringLiteral("SELECT SUM(JE0000)") + where));
    ASSERT_GT(bags.size(), 40);
    // The grid needs two slices, so pages come in pairs. At least four pages means the rows run
    // over more than one pair, which gives the page totals something to differ from the grand
    // totals.
    ASSERT_EQ(doc.pageCount() % 2, 0);
    ASSERT_GE(doc.pageCount(), 4);
    // A text that is no number counts as zero, and an addition that fails leaves the sum as it
    // was.
    const auto sum = [](const QStringList& texts) {
        Decimal total;
        for (const QString& t : texts)
            total = total.plus(Decimal::parse(t).value_or(Decimal())).value_or(total);
        return total;
    };
    // Reads the printed text as a decimal first, so both sides are compared in the same notation.
    // A text that cannot be read never matches.
    const auto same = [](const QString& a, const Decimal& b) {
        const auto v = Decimal::parse(a);
        return v && v->toString() == b.toString();
    };
    QStringList printed;
    // Pages p and p + 1 are the left and right slice of the same rows.
    for (int p = 0; p < doc.pageCount(); p += 2) {
        SCOPED_TRACE(p);
        const rep::Page& left = doc.pages[p];
        const rep::Page& right = doc.pages[p + 1];
        EXPECT_TRUE(left.findText(QStringLiteral("品种")) && !left.findText(QStringLiteral("存放位置")));
        EXPECT_TRUE(right.findText(QStringLiteral("存放位置")) && !right.findText(QStringLiteral("品种")));
        // The bag number: the rows of the page, then the page count (and on the last page the grand count).
        const bool last = p + 2 == doc.pageCount();
        const QStringList leftBags = columnTexts(left, QStringLiteral("血袋编号"));
        const QStringList rightBags = columnTexts(right, QStringLiteral("血袋编号"));
        // The bag number is the fixed column, so both slices must repeat it row for row, totals
        // included.
        ASSERT_EQ(leftBags, rightBags);
        const int totals = last ? 2 : 1; // the page count, the grand count
        // Ensures at least one data row on each page and keeps the positions used below within the
        // list.
        ASSERT_GT(leftBags.size(), totals);
        const QStringList rows = leftBags.mid(0, leftBags.size() - totals);
        printed << rows;
        // Directly after the rows comes the page count: with 30 rows on a page, the text at
        // position 30 reads 30.
        EXPECT_EQ(leftBags.at(rows.size()), QString::number(rows.size()));
        const QStringList quantities = columnTexts(left, QStringLiteral("数量"));
        const QStringList amounts = columnTexts(right, QStringLiteral("金额"));
        ASSERT_EQ(quantities.size(), rows.size() + totals);
        ASSERT_EQ(amounts.size(), rows.size() + totals);
        EXPECT_TRUE(same(quantities.at(rows.size()), sum(quantities.mid(0, rows.size()))));
        EXPECT_TRUE(same(amounts.at(rows.size()), sum(amounts.mid(0, rows.size()))));
        if (last) {
            EXPECT_EQ(leftBags.last(), QString::number(bags.size()));
            EXPECT_TRUE(same(quantities.last(), quantity)) << quantities.last().toStdString();
            EXPECT_TRUE(same(amounts.last(), amount)) << amounts.last().toStdString();
        }
    }
    // The bags of all page pairs put end to end equal the query's ordered list, so no row is lost,
    // repeated or moved at a page break.
    EXPECT_EQ(printed, bags);
}

TEST_F(PrintTemplateTest, HeaderCaptionsMergeAcrossAndDown) {
    exec(QStringLiteral("CREATE TABLE TH (K TEXT, A TEXT, B TEXT)"));
    exec(QStringLiteral("INSERT INTO TH VALUES ('1', 'A', 'B')"));
    gridTemplate(QStringLiteral("SELECT K, A, B FROM TH"));
    column(0, QStringLiteral("编号"), QStringLiteral("K"), 200);
    // The bar parts the header levels. Two neighbouring columns with the same first part share one
    // cell above their own captions.
    column(1, QStringLiteral("血型|ABO"), QStringLiteral("A"), 150);
    column(2, QStringLiteral("血型|Rh(D)"), QStringLiteral("B"), 250);
    TPrintTemplate t;
    ASSERT_TRUE(t.Load({}, QStringLiteral("O"), 90));
    const rep::Document doc = render(t);
    ASSERT_EQ(doc.pageCount(), 1);
    const rep::Page& page = doc.pages[0];
    EXPECT_EQ(page.texts().count(QStringLiteral("血型")), 1);
    EXPECT_EQ(page.texts().count(QStringLiteral("编号")), 1);
    const rep::PageItem* merged = page.findText(QStringLiteral("血型"));
    // Grid left 100, first column 200 wide: the cell spans both other columns, inset 4 and 6.
    EXPECT_DOUBLE_EQ(merged->box.left(), 304);
    EXPECT_DOUBLE_EQ(merged->box.width(), 394);
    EXPECT_DOUBLE_EQ(merged->box.height(), 54);
    const rep::PageItem* code = page.findText(QStringLiteral("编号"));
    // A caption without a bar runs down both levels: 2 * 60 - 6 = 114.
    EXPECT_DOUBLE_EQ(code->box.height(), 114); // two levels of 60, inset
}

TEST_F(PrintTemplateTest, ModelOneLaysFormsInCells) {
    exec(QStringLiteral("CREATE TABLE TL (K TEXT)"));
    for (int i = 1; i <= 5; ++i)
        conn().exec(QStringLiteral("INSERT INTO TL VALUES (:K)"), {{QStringLiteral("K"), QStringLiteral("标签%1").arg(i)}});
    gridTemplate(QStringLiteral("SELECT K FROM TL ORDER BY K"), 1);
    // One row per cell: header 60, rows 50, box 110.
    exec(QStringLiteral("UPDATE T_CTLGRID SET F_HEIGHT = 110 WHERE F_TEMPID = 90"));
    column(0, QStringLiteral("标签"), QStringLiteral("K"), 300);
    TPrintTemplate t;
    ASSERT_TRUE(t.Load({}, QStringLiteral("O"), 90));
    const rep::Document doc = render(t);
    // Two by two cells on a page: four labels on the first page, one on the second.
    ASSERT_EQ(doc.pageCount(), 2);
    const rep::PageItem* fourth = doc.pages[0].findText(QStringLiteral("标签4"));
    ASSERT_TRUE(fourth);
    // A cell is half the page each way, 1050 by 1485, so lying beyond both marks places the fourth
    // label in the lower right cell.
    EXPECT_GT(fourth->box.left(), 1050);
    EXPECT_GT(fourth->box.top(), 1485);
    EXPECT_TRUE(doc.pages[1].findText(QStringLiteral("标签5")));
}

TEST_F(PrintTemplateTest, ALongCellTextMakesItsRowGrow) {
    exec(QStringLiteral("CREATE TABLE TG (K TEXT)"));
    exec(QStringLiteral("INSERT INTO TG VALUES ('输血前检查结果正常无异常反应需要继续观察的患者记录')"));
    exec(QStringLiteral("INSERT INTO TG VALUES ('下一行')"));
    // Sorting by length puts the long text first, so the short row below it shows whether the
    // growth pushes later rows down.
    gridTemplate(QStringLiteral("SELECT K FROM TG ORDER BY LENGTH(K) DESC"));
    column(0, QStringLiteral("备注"), QStringLiteral("K"), 200);
    TPrintTemplate t;
    ASSERT_TRUE(t.Load({}, QStringLiteral("O"), 90));
    const rep::Document doc = render(t);
    // Only the beginning of the text is searched for; findText also matches part of an item.
    const rep::PageItem* longText = doc.pages[0].findText(QStringLiteral("输血前"));
    const rep::PageItem* next = doc.pages[0].findText(QStringLiteral("下一行"));
    ASSERT_TRUE(longText && next);
    // 50 is the row height stored for the grid, so anything above it shows that the row grew.
    EXPECT_GT(longText->box.height(), 50);
    // The next row starts exactly where the grown one ends, with no gap and no overlap.
    EXPECT_DOUBLE_EQ(next->box.top(), longText->box.bottom());
}

} // namespace

namespace {

TEST_F(PrintTemplateTest, AGridWithoutAMasterFieldIsDrawnOnceWhateverTheMasterRows) {
    exec(QStringLiteral("CREATE TABLE TM (K TEXT)"));
    exec(QStringLiteral("INSERT INTO TM VALUES ('一'), ('二')"));
    // Renaming K to X leaves the result without the master field stored for the grid. The rows
    // then belong to no particular master row, and the grid must not be repeated for each of the
    // two.
    gridTemplate(QStringLiteral("SELECT K AS X FROM TM"), 0,
                 QStringLiteral("SELECT BMMC00 FROM BM_BMBM00 WHERE BMBH00 IN (101, 102) ORDER BY BMBH00"));
    column(0, QStringLiteral("名称"), QStringLiteral("X"));
    TPrintTemplate t;
    ASSERT_TRUE(t.Load({}, QStringLiteral("O"), 90));
    const rep::Document doc = render(t);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.pages[0].texts().count(QStringLiteral("一")), 1);
}

TEST_F(PrintTemplateTest, EachMasterRowGetsItsOwnGridRows) {
    exec(QStringLiteral("CREATE TABLE TD (K TEXT, V TEXT)"));
    // The two rows of 血库 are separated by the one of 检验科, so the rows have to be picked by value
    // and not by taking a run of neighbours.
    exec(QStringLiteral("INSERT INTO TD VALUES ('血库', '甲'), ('检验科', '乙'), ('血库', '丙')"));
    gridTemplate(QStringLiteral("SELECT K, V FROM TD ORDER BY V"), 0,
                 QStringLiteral("SELECT BMMC00 AS K FROM BM_BMBM00 WHERE BMBH00 IN (101, 102) ORDER BY BMBH00"));
    column(0, QStringLiteral("内容"), QStringLiteral("V"));
    label(1, QStringLiteral("科室"), QStringLiteral("K"));
    TPrintTemplate t;
    ASSERT_TRUE(t.Load({}, QStringLiteral("O"), 90));
    const rep::Document doc = render(t);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.pages[0].findByName(QStringLiteral("lbl1Design"))->text, QStringLiteral("血库"));
    EXPECT_TRUE(doc.pages[0].findText(QStringLiteral("甲")) && doc.pages[0].findText(QStringLiteral("丙")));
    EXPECT_FALSE(doc.pages[0].findText(QStringLiteral("乙")));
    EXPECT_TRUE(doc.pages[1].findText(QStringLiteral("乙")));
}

} // namespace

namespace {

TEST_F(PrintTemplateTest, WithAnIntervalOfFiveALineFollowsEveryFifthRowOnly) {
    exec(QStringLiteral("CREATE TABLE TI (K TEXT)"));
    // Eight rows pass the fifth but not the tenth, so a single line is expected.
    for (int i = 1; i <= 8; ++i)
        conn().exec(QStringLiteral("INSERT INTO TI VALUES (:K)"), {{QStringLiteral("K"), QString::number(i)}});
    gridTemplate(QStringLiteral("SELECT K FROM TI ORDER BY K"));
    exec(QStringLiteral("UPDATE T_CTLGRID SET F_INTERVAL = 5 WHERE F_TEMPID = 90"));
    column(0, QStringLiteral("序号"), QStringLiteral("K"));
    TPrintTemplate t;
    ASSERT_TRUE(t.Load({}, QStringLiteral("O"), 90));
    const rep::Document doc = render(t);
    // Body from 360 (grid top 300, header 60), rows of 50, box end 900.
    QList<double> between;
    // Keeps only horizontal lines strictly inside the body, which leaves out the header's lower
    // edge at 360 and the box's end at 900.
    for (const rep::PageItem& item : doc.pages[0].items)
        if (item.kind == rep::PageItem::Kind::Line && item.line.dy() == 0 && item.line.y1() > 360 && item.line.y1() < 900)
            between << item.line.y1();
    // Five rows below the header: 360 + 5 * 50 = 610.
    EXPECT_EQ(between, QList<double>{610});
}

} // namespace

namespace {

TEST_F(PrintTemplateTest, AFailingMasterStatementIsSaidAndTheFormIsDrawnWithoutIt) {
    gridTemplate({}, 0, QStringLiteral("SELECT NOSUCH FROM NOWHERE"));
    label(1, QStringLiteral("科室"), QStringLiteral("NOSUCH"));
    TPrintTemplate t;
    // A failing master statement is reported but does not fail the load, so the form can still be
    // printed.
    ASSERT_TRUE(t.Load({}, QStringLiteral("O"), 90));
    EXPECT_FALSE(t.Master.Open);
    const auto& shown = RecordingMessageService::global().shown;
    // SetUp emptied the list, so exactly one entry means the error was reported once and nothing
    // else was said.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().text.startsWith(QStringLiteral("无效的SQL语句：SELECT NOSUCH FROM NOWHERE")));
    EXPECT_EQ(shown.first().caption, QStringLiteral("报表"));
    const rep::Document doc = render(t);
    ASSERT_EQ(doc.pageCount(), 1);
    // With no master data the label's column does not exist, and the label falls back to its
    // caption.
    EXPECT_EQ(doc.pages[0].findByName(QStringLiteral("lbl1Design"))->text, QStringLiteral("科室"));
}

} // namespace

// Without the database a template says so as the data layer says it, without the internal
// name of the connection.
TEST(PrintTemplateWithoutDatabase, SaysTheDatabaseIsNotOpen) {
    // States the condition the test rests on: no connection may be registered under this name.
    // That is why the test does not use the database fixture.
    ASSERT_EQ(db::Connection::find(QStringLiteral("His_DB")), nullptr);
    TPrintTemplate t;
    EXPECT_FALSE(t.LoadTables());
    EXPECT_EQ(t.LastError, QStringLiteral("数据库连接未打开"));
    TemplateData data;
    QString error;
    // Reading rows with a null connection must fail with the same wording as loading the tables.
    EXPECT_FALSE(ReadTemplateRows(nullptr, QStringLiteral("SELECT 1 FROM DUAL"), {}, data, &error));
    EXPECT_EQ(error, QStringLiteral("数据库连接未打开"));
}
