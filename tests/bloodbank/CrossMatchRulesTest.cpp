/*
 * Checks the rules that decide whether a stock bag may be taken for a transfusion request, what a
 * newly added match row is filled with, and what the check before saving demands. The ABO rules
 * are read from a prepared database once for the suite and installed globally; after that the
 * tests run on in-memory bags, requests and rows, with FakeLookups standing in for the database
 * lookups. Questions and refusals go to one shared recording message service, so an answer has to
 * be queued before the call that asks for it. The test of the real question boxes takes that
 * service out for its own duration.
 */
#include "bloodbank/crossmatch/CrossMatchData.h"
#include "app/MessageService.h"
#include "bloodbank/crossmatch/CrossMatchRules.h"
#include "tests/support/DbFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The ABO rule these tests go by is the one the schema installs.
class CrossMatchRules : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The rules are handed to the global setter
    // before the connection closes, so the tests themselves need no open database.
    static void SetUpTestSuite() {
        db::Connection c(QStringLiteral("group rules"));
        db::ConnectionSettings s;
        s.database = PreparedDatabaseFile(false);
        c.open(s);
        SetBloodGroupRules(ReadBloodGroupRules(c));
        c.close();
    }
};

// Answers the bag lookups from plain fields. Left at its defaults it reports no product rule, no
// sooner bag, no other user of the bag and method number 0, so a test sets just the answer it is
// about.
class FakeLookups : public BagPickLookups {
public:
    QHash<QString, CrossMatchProductRule> rules;
    QString sooner;
    QString usedBy;
    QHash<QString, int> methods;
    bool methodFails = false;
    // Keeps the date text the rules passed in, so a test can check its format as well as the
    // outcome.
    QString soonerAskedFor;

    std::optional<CrossMatchProductRule> RuleOf(const QString& productName) override {
        // An absent product has to come back as nullopt; value() alone would return a
        // default-built rule, which is a different case from having no rule.
        if (!rules.contains(productName))
            return std::nullopt;
        return rules.value(productName);
    }
    QString SoonerExpiringBag(const StockBag&, const QString& today) override {
        soonerAskedFor = today;
        return sooner;
    }
    QString BagUsedBy(const QString&) override { return usedBy; }
    QVariant MethodNumber(const QString& name) override {
        if (methodFails)
            throw std::runtime_error("lookup failed");
        return methods.value(name, 0);
    }
};

// The rules get the current day as an argument, so results don't drift with the clock. The default
// expiry in Bag(), 2026-12-30, lies 13 days after it.
const QDate kToday(2026, 12, 17);

// The defaults describe a bag that passes for the default Request(): same group, same component,
// not expired. A test changes one property to bring one rule into play.
StockBag Bag(const QString& no, const QString& group = "A", const QString& expiry = "2026-12-30") {
    StockBag b;
    b.XDBH00 = no;
    b.XYPZMC = QStringLiteral("悬浮红细胞");
    b.XX0000 = group;
    b.RHXX00 = QStringLiteral("阳性");
    b.RKSL00 = 200;
    b.RKDW00 = QStringLiteral("ml");
    b.XXZXM0 = QStringLiteral("献血者") + no;
    b.YXRQ01 = expiry;
    // The same expiry date without dashes: "2026-12-30" becomes "20261230". remove() edits in
    // place, hence the copy of the const argument.
    b.YXRQ00 = QString(expiry).remove('-');
    return b;
}

// The default quantity of 400 equals two bags of 200. RHXX00 stays empty, which keeps the Rh
// question out of tests that are not about it.
MatchRequest Request(const QString& group = "A", double quantity = 400) {
    MatchRequest r;
    r.SQDH00 = QStringLiteral("00012");
    r.XX0000 = group;
    r.SXCF00 = QStringLiteral("悬浮红细胞");
    r.SXDW00 = QStringLiteral("ml");
    r.SXSL00 = quantity;
    return r;
}

RecordingMessageService& Msg() { return RecordingMessageService::global(); }

} // namespace

TEST_F(CrossMatchRules, BloodGroupByRule) {
    struct Case {
        const char* rule; // nullptr: the product has no rule
        const char* patient;
        const char* bag;
        bool ok;
    };
    // The order of the pair matters: patient A with bag AB passes while patient AB with bag A does
    // not. Code "1" takes equal groups alone, "0" lets differing groups through, and a blank code
    // refuses A with O just as a missing rule does.
    const Case cases[] = {
        {nullptr, "A", "A", true},   {nullptr, "A", "AB", true},  {nullptr, "A", "O", false},
        {nullptr, "A", "B", false},  {nullptr, "O", "B", true},   {nullptr, "O", "AB", true},
        {nullptr, "B", "AB", true},  {nullptr, "B", "A", false},  {nullptr, "AB", "AB", true},
        {nullptr, "AB", "A", false}, {nullptr, "", "A", false},   {nullptr, "未知", "O", false},
        {"2", "A", "AB", true},      {"2", "A", "O", false},      {"1", "A", "A", true},
        {"1", "A", "AB", false},     {"1", "O", "A", false},      {"0", "A", "O", true},
        {"0", "AB", "B", true},      {"", "A", "O", false},
    };
    for (const Case& c : cases) {
        std::optional<CrossMatchProductRule> rule;
        // A null pointer leaves the optional empty, while "" builds a rule whose group code is
        // blank; both cases are in the table. The first field, "1", is the test flag and the
        // second the group code.
        if (c.rule)
            rule = CrossMatchProductRule{QStringLiteral("1"), QString::fromUtf8(c.rule)};
        EXPECT_EQ(IsBloodGroupCompatible(QString::fromUtf8(c.patient), QString::fromUtf8(c.bag), rule), c.ok)
            << "rule " << (c.rule ? c.rule : "none") << " patient " << c.patient << " bag " << c.bag;
    }
}

TEST_F(CrossMatchRules, ProductNeedsTestUnlessRuleSaysZero) {
    EXPECT_TRUE(ProductNeedsTest(std::nullopt));
    EXPECT_TRUE(ProductNeedsTest(CrossMatchProductRule{"1", ""}));
    EXPECT_TRUE(ProductNeedsTest(CrossMatchProductRule{"", ""}));
    // The flag is trimmed before it is compared, so " 0 " still switches the test off. A missing
    // rule or a blank flag leaves the test required.
    EXPECT_FALSE(ProductNeedsTest(CrossMatchProductRule{" 0 ", ""}));
}

// A bag is usable through its expiry date: with today at 2026-12-17, a bag expiring on the 17th is
// appended and one expiring on the 16th is refused.
TEST_F(CrossMatchRules, ExpiryTodayPassesYesterdayIsRefused) {
    FakeLookups lookups;
    BagPick today = TakeSelectedBag(Request(), Bag("B1", "A", "2026-12-17"), {}, {}, lookups, kToday);
    EXPECT_EQ(today.outcome, BagPick::Appended);
    EXPECT_TRUE(Msg().shown.isEmpty());

    BagPick yesterday = TakeSelectedBag(Request(), Bag("B2", "A", "2026-12-16"), {}, {}, lookups, kToday);
    EXPECT_EQ(yesterday.outcome, BagPick::Refused);
    EXPECT_EQ(Msg().last(), QStringLiteral("此血袋已经过期!"));
    EXPECT_FALSE(yesterday.enterEdit);
}

TEST_F(CrossMatchRules, WrongGroupIsRefused) {
    FakeLookups lookups;
    BagPick pick = TakeSelectedBag(Request("A"), Bag("B1", "O"), {}, {}, lookups, kToday);
    EXPECT_EQ(pick.outcome, BagPick::Refused);
    EXPECT_EQ(Msg().texts(), QStringList{QStringLiteral("血袋的血型不对!")});
    // The key matches the XYPZMC that Bag() sets. Group code "0" lifts the group check for this
    // product, so the same O bag is now appended for patient A.
    lookups.rules.insert(QStringLiteral("悬浮红细胞"), {"1", "0"});
    EXPECT_EQ(TakeSelectedBag(Request("A"), Bag("B1", "O"), {}, {}, lookups, kToday).outcome, BagPick::Appended);
}

TEST_F(CrossMatchRules, RulesRunInTheirOrder) {
    // An expired bag of the wrong group and the wrong component, offered a sooner bag: the
    // first rule that speaks decides.
    FakeLookups lookups;
    lookups.sooner = QStringLiteral("B9");
    CrossMatchSettings s;
    s.offerSoonerBag = true;
    s.checkComponent = true;
    StockBag bad = Bag("B1", "O", "2026-12-01");
    bad.XYPZMC = QStringLiteral("血小板");

    // Yes accepts the sooner bag: the pick ends with B9 proposed, and none of the later rules gets
    // to report on the bad bag.
    Msg().answer({true});
    BagPick pick = TakeSelectedBag(Request("A"), bad, {}, s, lookups, kToday);
    EXPECT_EQ(pick.outcome, BagPick::SoonerBagProposed);
    EXPECT_EQ(pick.proposedBag, "B9");
    EXPECT_EQ(lookups.soonerAskedFor, "20261217");
    EXPECT_EQ(Msg().last(), QStringLiteral("有血袋:B9也可使用，是否继续?"));
    EXPECT_EQ(Msg().shown.last().caption, QStringLiteral("提示"));

    Msg().clear();
    // No lets the remaining rules run. The component check comes next and refuses before expiry or
    // group is mentioned.
    Msg().answer({false});
    pick = TakeSelectedBag(Request("A"), bad, {}, s, lookups, kToday);
    EXPECT_EQ(pick.outcome, BagPick::Refused);
    EXPECT_EQ(pick.focusColumn, "XYPZMC");
    EXPECT_EQ(Msg().last(), QStringLiteral("医嘱的输血成分与该血液品种的输血成分不一致!"));

    Msg().clear();
    // With both optional rules off, expiry speaks first. The single recorded text shows that the
    // wrong group is not reported as well.
    s.offerSoonerBag = false;
    s.checkComponent = false;
    EXPECT_EQ(TakeSelectedBag(Request("A"), bad, {}, s, lookups, kToday).outcome, BagPick::Refused);
    EXPECT_EQ(Msg().texts(), QStringList{QStringLiteral("此血袋已经过期!")});
}

TEST_F(CrossMatchRules, UsedBagAsksAndNoEnds) {
    FakeLookups lookups;
    lookups.usedBy = QStringLiteral("张三(Z0001)");
    Msg().answer({false});
    BagPick pick = TakeSelectedBag(Request(), Bag("B1"), {}, {}, lookups, kToday);
    EXPECT_EQ(pick.outcome, BagPick::Declined);
    EXPECT_EQ(Msg().last(), QStringLiteral("该血袋已被张三(Z0001)使用，是否继续?"));
    // Yes lets the pick carry on to the remaining rules, which this bag passes.
    Msg().answer({true});
    EXPECT_EQ(TakeSelectedBag(Request(), Bag("B1"), {}, {}, lookups, kToday).outcome, BagPick::Appended);
}

TEST_F(CrossMatchRules, TestNeedingBagFillsDefaultsAndTwiceEditsItsRow) {
    FakeLookups lookups;
    lookups.methods.insert(QStringLiteral("盐水法"), 3);
    lookups.methods.insert(QStringLiteral("凝聚胺法"), 5);
    CrossMatchSettings s;
    s.recheck = QStringLiteral("Y");
    s.defaultRecheckFromBag = true;
    // The spaces are deliberate: the lookup table holds the name without them, so getting number 3
    // below proves the name is trimmed first.
    s.method1Name = QStringLiteral(" 盐水法 ");
    s.method2Name = QStringLiteral("凝聚胺法");
    s.method1Major = QStringLiteral("阴性");
    s.method1Minor = QStringLiteral("阴性");

    // The bag's group AB differs from the patient's A, so "AB" in the re-check field can only have
    // come from the bag.
    BagPick pick = TakeSelectedBag(Request(), Bag("B1", "AB"), {}, s, lookups, kToday);
    ASSERT_EQ(pick.outcome, BagPick::Appended);
    EXPECT_TRUE(pick.enterEdit);
    const MatchRow& r = pick.newRow;
    EXPECT_EQ(r.SQDH00, "00012");
    EXPECT_EQ(r.XDBH00, "B1");
    EXPECT_EQ(r.JCPXZT, "1");
    EXPECT_EQ(r.SFXYSY, QStringLiteral("需要试验"));
    EXPECT_EQ(r.FJXDXX, "AB");
    EXPECT_EQ(r.FJXDRH, QStringLiteral("阳性"));
    EXPECT_EQ(r.FFID00.toInt(), 3);
    EXPECT_EQ(r.FFID01.toInt(), 5);
    EXPECT_EQ(r.ZCJG00, QStringLiteral("阴性"));
    EXPECT_EQ(r.CCJG00, QStringLiteral("阴性"));
    // No default result is set for the second method, so its major side stays empty although the
    // method itself is filled in.
    EXPECT_TRUE(r.ZCJG01.isEmpty());
    EXPECT_EQ(pick.focusColumn, "FJXDXX");

    // With the row already in the list, picking the same bag leads back to that row instead of
    // adding another. The focus column follows how far the methods are chosen: both give ZCJG01,
    // the first alone ZCJG00, neither FJXDXX.
    QList<MatchRow> rows{r};
    BagPick again = TakeSelectedBag(Request(), Bag("B1", "AB"), rows, s, lookups, kToday);
    EXPECT_EQ(again.outcome, BagPick::EditExisting);
    EXPECT_EQ(again.row, 0);
    EXPECT_EQ(again.focusColumn, "ZCJG01"); // both methods chosen
    rows[0].FFID01 = QVariant();
    EXPECT_EQ(TakeSelectedBag(Request(), Bag("B1", "AB"), rows, s, lookups, kToday).focusColumn, "ZCJG00");
    // FFID01 is still null from the step above, so now neither method is chosen.
    rows[0].FFID00 = QVariant();
    EXPECT_EQ(TakeSelectedBag(Request(), Bag("B1", "AB"), rows, s, lookups, kToday).focusColumn, "FJXDXX");
    EXPECT_TRUE(Msg().shown.isEmpty());
}

// Copying the bag's group into the re-check fields takes both the copy setting and recheck "Y";
// with "X" the copy setting alone does nothing.
TEST_F(CrossMatchRules, DefaultRecheckOnlyWhenRecheckIsRequired) {
    FakeLookups lookups;
    CrossMatchSettings s;
    s.recheck = QStringLiteral("X"); // columns shown, not required
    s.defaultRecheckFromBag = true;
    MatchRow r = FillNewMatchRow(Request(), Bag("B1"), true, s, lookups);
    EXPECT_TRUE(r.FJXDXX.isEmpty());
    // No method name is configured, so the field stays null. The fake would have answered 0, so a
    // null shows that no lookup result was stored.
    EXPECT_TRUE(r.FFID00.isNull());
}

// The exception from the lookup doesn't escape FillNewMatchRow: it turns into a message, and the
// row is still returned with a null method number.
TEST_F(CrossMatchRules, FailingMethodLookupSaysSoAndLeavesTheMethodEmpty) {
    FakeLookups lookups;
    lookups.methodFails = true;
    CrossMatchSettings s;
    s.method1Name = QStringLiteral("盐水法");
    MatchRow r = FillNewMatchRow(Request(), Bag("B1"), true, s, lookups);
    EXPECT_TRUE(r.FFID00.isNull());
    EXPECT_EQ(Msg().last(), QStringLiteral("有问题"));
    Msg().clear();
    lookups.methodFails = false;
    EXPECT_EQ(FillNewMatchRow(Request(), Bag("B1"), true, s, lookups).FFID00.toInt(), 0); // unknown name
}

TEST_F(CrossMatchRules, NoTestAnswerAddsPlainRowAndRefusesItsDuplicate) {
    FakeLookups lookups;
    CrossMatchSettings s;
    s.askForTest = true;
    s.method1Name = QStringLiteral("盐水法");
    s.method1Major = QStringLiteral("阴性");
    Msg().answer({false});
    BagPick pick = TakeSelectedBag(Request(), Bag("B1"), {}, s, lookups, kToday);
    ASSERT_EQ(pick.outcome, BagPick::Appended);
    EXPECT_EQ(Msg().last(), QStringLiteral("是否需要交叉配血试验?"));
    EXPECT_EQ(pick.newRow.JCPXZT, "0");
    EXPECT_EQ(pick.newRow.SFXYSY, QStringLiteral("无需试验"));
    // The method name and result are configured, yet a row without a test takes neither of them.
    EXPECT_TRUE(pick.newRow.FFID00.isNull());
    EXPECT_TRUE(pick.newRow.ZCJG00.isEmpty());
    EXPECT_TRUE(pick.focusStock);

    // The test question comes up again before the duplicate is noticed, so it needs a second
    // answer. Unlike a bag with a test, which reopens its row, a repeated bag without one is
    // refused.
    Msg().answer({false});
    BagPick twice = TakeSelectedBag(Request(), Bag("B1"), {pick.newRow}, s, lookups, kToday);
    EXPECT_EQ(twice.outcome, BagPick::Refused);
    EXPECT_EQ(Msg().last(), QStringLiteral("不能选择重复的无需交叉配血的血袋!"));
}

TEST_F(CrossMatchRules, ProductWithoutTestAddsNoTestRow) {
    FakeLookups lookups;
    // The first "0" makes the row a no-test row without any question; the second lets the O bag
    // pass for patient A.
    lookups.rules.insert(QStringLiteral("悬浮红细胞"), {"0", "0"});
    BagPick pick = TakeSelectedBag(Request(), Bag("B1", "O"), {}, {}, lookups, kToday);
    EXPECT_EQ(pick.outcome, BagPick::Appended);
    EXPECT_EQ(pick.newRow.JCPXZT, "0");
}

namespace {
// Builds a row that passes the save check even where re-check is required: first method, both its
// results and the re-checked group are all present. The second method is left unset, which the
// check accepts.
MatchRow Row(const QString& bag, double quantity, const QString& state = "2") {
    MatchRow r;
    r.SQDH00 = QStringLiteral("00012");
    r.XDBH00 = bag;
    r.XX0000 = QStringLiteral("A");
    r.RKSL00 = quantity;
    r.JCPXZT = state;
    r.FFID00 = 3;
    r.ZCJG00 = QStringLiteral("阴性");
    r.CCJG00 = QStringLiteral("阴性");
    r.FJXDXX = QStringLiteral("A");
    r.FJXDRH = QStringLiteral("阳性");
    return r;
}
} // namespace

// The bag quantities are summed and compared with the request: 200 + 200 matches 400 silently,
// while 200 alone asks. No stops the check and Yes lets it pass.
TEST_F(CrossMatchRules, CheckQuantityQuestion) {
    QList<MatchRow> rows{Row("B1", 200), Row("B2", 200)};
    EXPECT_TRUE(CheckMatchRows(rows, Request("A", 400), {}).ok);
    EXPECT_TRUE(Msg().shown.isEmpty());

    QList<MatchRow> one{Row("B1", 200)};
    Msg().answer({false});
    MatchCheck no = CheckMatchRows(one, Request("A", 400), {});
    EXPECT_FALSE(no.ok);
    EXPECT_EQ(Msg().texts(), QStringList{QStringLiteral("发血数量和申请数量不一致，是否保存?")});
    Msg().answer({true});
    EXPECT_TRUE(CheckMatchRows(one, Request("A", 400), {}).ok);
    MatchRequest noQuantity = Request();
    noQuantity.SXSL00 = QVariant();
    Msg().answer({true});
    EXPECT_TRUE(CheckMatchRows(one, noQuantity, {}).ok); // no requested quantity counts as different
    // The log was not cleared in between, so it holds the questions from the No, the Yes and the
    // request without a quantity.
    EXPECT_EQ(Msg().shown.size(), 3);
}

TEST_F(CrossMatchRules, CheckRemovesEmptyRowsAndNamesTheMissingStep) {
    struct Case {
        // A plain function pointer is enough because the lambdas capture nothing. Each one blanks
        // a single field of an otherwise complete row.
        void (*spoil)(MatchRow&);
        const char* message;
        const char* column;
    };
    const Case cases[] = {
        {[](MatchRow& r) { r.FJXDRH.clear(); }, "复检血袋血型不能为空!", "FJXDXX"},
        {[](MatchRow& r) { r.FFID00 = QVariant(); }, "第一个交叉配血方法的名称不能为空!", "FFID00"},
        {[](MatchRow& r) { r.ZCJG00 = " "; }, "第一个主侧交叉配血试验结果不能为空!", "ZCJG00"},
        {[](MatchRow& r) { r.CCJG00.clear(); }, "第一个次侧交叉配血试验结果不能为空!", "CCJG00"},
    };
    CrossMatchSettings s;
    s.recheck = QStringLiteral("Y");
    for (const Case& c : cases) {
        Msg().clear();
        MatchRow empty = Row("B0", 100);
        // A row without a blood group counts as empty. The check takes it out of the caller's
        // list, which is why the lists are named variables and not temporaries.
        empty.XX0000.clear();
        QList<MatchRow> rows{empty, Row("B1", 200), Row("B2", 200)};
        // The spoiled row sits at index 2 here, but the check reports row 1, its position once the
        // empty row in front is gone. A caller has to apply the index to the shortened list.
        c.spoil(rows[2]);
        MatchCheck check = CheckMatchRows(rows, Request("A", 400), s);
        EXPECT_FALSE(check.ok) << c.message;
        EXPECT_EQ(rows.size(), 2);
        EXPECT_EQ(check.row, 1);
        EXPECT_EQ(check.column, c.column);
        EXPECT_EQ(Msg().texts(), QStringList{QString::fromUtf8(c.message)});
    }
    // A row without a test needs no method; re-check is not required unless "Y".
    QList<MatchRow> rows{Row("B1", 200, "0"), Row("B2", 200)};
    rows[0].FFID00 = QVariant();
    rows[0].ZCJG00.clear();
    rows[0].FJXDXX.clear();
    Msg().clear();
    EXPECT_TRUE(CheckMatchRows(rows, Request("A", 400), {}).ok);
}

TEST_F(CrossMatchRules, AnRhNegativePatientIsAskedBeforeABagNotRecordedNegative) {
    struct Case {
        const char* patient;
        const char* bag;
        const char* asked; // nullptr: no question
    };
    // The patient has to be recorded as negative for the question to appear. A blank bag value
    // then counts as not negative and is shown as 未知, while a blank patient value asks nothing.
    const Case cases[] = {
        {"阴性", "阳性", "病人的RH(D)血型为阴性，血袋B1的RH(D)血型为阳性，是否继续?"},
        {"阴性", "", "病人的RH(D)血型为阴性，血袋B1的RH(D)血型为未知，是否继续?"},
        {"阴性", "阴性", nullptr},
        {"阳性", "阴性", nullptr},
        {"", "阳性", nullptr},
    };
    for (const Case& c : cases) {
        // Both answers are tried for each pair. Where nothing is asked, the outcome must be
        // Appended whichever answer was queued.
        for (const bool yes : {false, true}) {
            FakeLookups lookups;
            MatchRequest r = Request("A");
            r.RHXX00 = QString::fromUtf8(c.patient);
            StockBag b = Bag("B1", "A");
            b.RHXX00 = QString::fromUtf8(c.bag);
            Msg().clear();
            Msg().answer({yes});
            const BagPick pick = TakeSelectedBag(r, b, {}, {}, lookups, kToday);
            if (!c.asked) {
                EXPECT_TRUE(Msg().shown.isEmpty()) << c.patient << c.bag;
                EXPECT_EQ(pick.outcome, BagPick::Appended);
                continue;
            }
            EXPECT_EQ(Msg().texts(), QStringList{QString::fromUtf8(c.asked)});
            EXPECT_EQ(Msg().shown.value(0).caption, QStringLiteral("提示"));
            EXPECT_EQ(pick.outcome, yes ? BagPick::Appended : BagPick::Declined) << c.bag << yes;
        }
    }
}

// The program's own question boxes: Enter on the questions that would let an unsafe bag
// through answers No; Enter on the test question answers Yes.
TEST_F(CrossMatchRules, AStrayEnterNeitherTakesAnRhPositiveBagForAnRhNegativePatientNorAUsedBag) {
    SetMessageService(nullptr);
    // Puts the recording service back when the test is left by any path, since the other tests
    // read their messages from it.
    struct Restore {
        ~Restore() { SetMessageService(&Msg()); }
    } restore;
    QStringList defaults;
    // TakeSelectedBag blocks while its box is open, so the key press has to be scheduled before
    // the call and arrive through the box's own event loop. Until a message box is up, the
    // function re-arms itself every 10 ms; naming itself is why it is a std::function. Each
    // scheduling answers one box.
    const std::function<void()> pressEnter = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, pressEnter);
            return;
        }
        // The text and default button are noted before Enter is sent, because Enter closes the
        // box.
        defaults << box->text() + QLatin1Char('|') + (box->defaultButton() ? box->defaultButton()->text() : QString());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
    };
    FakeLookups lookups;
    MatchRequest r = Request("A");
    r.RHXX00 = QStringLiteral("阴性");
    QTimer::singleShot(0, pressEnter);
    EXPECT_EQ(TakeSelectedBag(r, Bag("B1", "A"), {}, {}, lookups, kToday).outcome, BagPick::Declined);
    lookups.usedBy = QStringLiteral("张三(Z0001)");
    QTimer::singleShot(0, pressEnter);
    EXPECT_EQ(TakeSelectedBag(Request("A"), Bag("B2", "A"), {}, {}, lookups, kToday).outcome, BagPick::Declined);
    // Without this the used-bag question would open as well, and the single scheduled key press
    // would go to the wrong box.
    lookups.usedBy.clear();
    lookups.methods.insert(QStringLiteral("盐水法"), 3);
    CrossMatchSettings s;
    s.askForTest = true;
    s.method1Name = QStringLiteral("盐水法");
    s.method1Major = QStringLiteral("阴性");
    QTimer::singleShot(0, pressEnter);
    const BagPick tested = TakeSelectedBag(Request("A"), Bag("B3", "A"), {}, s, lookups, kToday);
    EXPECT_EQ(tested.newRow.JCPXZT, "1");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(defaults, (QStringList{QStringLiteral("病人的RH(D)血型为阴性，血袋B1的RH(D)血型为阳性，是否继续?|否(&N)"),
                                     QStringLiteral("该血袋已被张三(Z0001)使用，是否继续?|否(&N)"),
                                     QStringLiteral("是否需要交叉配血试验?|是(&Y)")}));
}

TEST_F(CrossMatchRules, APositiveMajorSideIsWarnedAtSaveAndSavedAsRecorded) {
    MatchRow a;
    a.SQDH00 = QStringLiteral("00012");
    a.XDBH00 = QStringLiteral("B1");
    a.XX0000 = QStringLiteral("A");
    a.JCPXZT = QStringLiteral("1");
    a.FFID00 = 30;
    a.ZCJG00 = QStringLiteral("阴性");
    a.CCJG00 = QStringLiteral("阴性");
    a.RKSL00 = 200;
    MatchRow b = a;
    b.XDBH00 = QStringLiteral("B2");
    b.ZCJG01 = QStringLiteral("阳性");
    MatchRow c = a;
    c.XDBH00 = QStringLiteral("B3");
    // A weak positive with a leading space in the first method's result counts just like the plain
    // positive in B2's second method.
    c.ZCJG00 = QStringLiteral(" 弱阳性");
    // Keeps the sum at 200 + 200 + 0 = 400, equal to the request, so the quantity question stays
    // out of the messages compared below.
    c.RKSL00 = 0;
    QList<MatchRow> rows{a, b, c};
    Msg().clear();
    // The positive results give one warning naming both bags, but the check still passes and no
    // row is removed or changed in number.
    const MatchCheck check = CheckMatchRows(rows, Request("A", 400), {});
    EXPECT_TRUE(check.ok);
    EXPECT_EQ(rows.size(), 3);
    EXPECT_EQ(Msg().texts(), QStringList{QStringLiteral("血袋B2,B3的主侧交叉配血结果为阳性，不能发血!")});
    // An empty result is not positive, and "weak" alone doesn't decide: 弱阴性 stays negative while
    // 弱阳性 above is positive.
    for (const char* negative : {"阴性", "", "弱阴性"})
        EXPECT_FALSE(IsPositiveResult(QString::fromUtf8(negative))) << negative;
}
