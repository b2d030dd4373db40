/*
 * Drives the blood bank's database with changes it must refuse, and with the few it must accept,
 * and compares snapshots to prove that a refusal left the data alone. The fixture stocks bags
 * around today's date and makes request 00003 ready for issue, while the demo's request 00001
 * serves as the already issued one. Tables of cases pair a service call with an SQL statement, and
 * two parameterised tests run them through either path, looking for the bag or request and the
 * reason in the error text. Preparation is committed before the change under test, so that a
 * rollback removes that change alone. The later tests cover single rules: stock-in numbers,
 * write-offs, clocks, blood groups and views.
 */
#include "bloodbank/crossmatch/CrossMatchData.h"
#include "bloodbank/crossmatch/IssueService.h"
#include "bloodbank/crossmatch/MatchGrid.h"
#include "bloodbank/records/TransfusionRecord.h"
#include "bloodbank/requests/TransfusionRequest.h"
#include "bloodbank/stock/StockInRules.h"
#include "platform/db/ServerClock.h"
#include "tests/support/DbFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <functional>

// The road's rules as the database holds them: whatever path writes, a bad issue, a change of
// an issued request or of a matched bag is refused with its reason and changes nothing.

namespace {

RecordingMessageService& Msg() { return RecordingMessageService::global(); }

// Request 00003 of 王小明 (group O, Rh(D) 阳性) with bags of our own, their expiries counted
// from the server's day (the database's rules read the server's own clock); the program's
// clock stands on that day.
class RoadDb : public DbTest {
protected:
    // The base fixture goes first because the rest needs its connection and demo rows: request
    // 00003 is updated here, not inserted. The clock is fixed before a test runs, and the final
    // commit keeps these rows through the rollbacks that the tests make.
    void SetUp() override {
        DbTest::SetUp();
        db::ServerClock::setFixed(QDateTime(Today(), QTime(10, 20, 30)));
        // The expiries sit on both sides of the limit: G2 at 0 expires today and can still be
        // issued, X1 at -1 expired yesterday and cannot. A1 and W1 are red cells of group A
        // against a patient of group O, and P1 is group A plasma, which the issue cases expect to
        // pass.
        const struct {
            const char *bag, *product, *group, *rh;
            int expiry; // days from today
        } bags[] = {
            {"G1", "悬浮红细胞", "O", "阳性", 13}, {"G2", "悬浮红细胞", "O", "阳性", 0},   {"X1", "悬浮红细胞", "O", "阳性", -1},
            {"A1", "悬浮红细胞", "A", "阳性", 13}, {"W1", "洗涤红细胞", "A", "阳性", 1}, {"P1", "新鲜冰冻血浆", "A", "阳性", 378},
        };
        // RKDH00 and XDBH00 both take :NO, so a bag's stock-in number equals its bag number. Tests
        // rely on this when they hand "G1" to calls that want the stock-in number.
        for (const auto& b : bags)
            conn().exec(QStringLiteral("INSERT INTO XK_XYRK00 (RKDH00, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, RKSL00, "
                                       "RKDW00, XKBMBH, DJ0000, JE0000, RKRQ00, RKZT00, CKZT00, YXRQ00) VALUES (:NO, :P, :G, "
                                       ":RH, '献血者', :NO, :CX, 1, 'U', 101, 220, 220, :RK, '1', '0', :YX)"),
                        {{"NO", b.bag}, {"P", QString::fromUtf8(b.product)}, {"G", b.group}, {"RH", QString::fromUtf8(b.rh)},
                         {"CX", Day(-16)}, {"RK", Day(-15)}, {"YX", Day(b.expiry)}});
        // State '2' is the one an issue may start from: the cases that set '0' or '4' instead are
        // refused for the state.
        conn().exec("UPDATE XK_SXSQ00 SET SQZT00 = '2', SXSL00 = 2, SXDW00 = 'U' WHERE SQDH00 = '00003'");
        conn().commit();
    }

    // A cross-match row of request 00003, as any path may write it.
    void Match(const QString& bag, const QString& state, const QString& major1, const QString& major2 = {}) {
        // The minor side is always written as negative, so that only the major side can cause a
        // refusal. The second method's id is written only with a second result: an empty major2
        // leaves FFID01 null, "阳性" gives method 31 with that result.
        conn().exec(QStringLiteral("INSERT INTO XK_JCPXBG (SQDH00, XDBH00, JCPXZT, FFID00, ZCJG00, CCJG00, FFID01, ZCJG01) "
                                   "VALUES ('00003', :B, :S, 30, :Z0, '阴性', :F1, :Z1)"),
                    {{"B", bag},
                     {"S", state},
                     {"Z0", db::textOrNull(major1)},
                     {"F1", major2.isEmpty() ? QVariant() : QVariant(31)},
                     {"Z1", db::textOrNull(major2)}});
        // Committed at once, so that the rollback after a refused change does not take the
        // cross-match row with it.
        conn().commit();
    }

    // What an issue changes: the request's state and issue number, its issue rows, the stock
    // state of every bag.
    QString Road() {
        // Builds one text out of the rows, so that a before and after comparison is a single
        // string equality whose failure shows the differing line. The queries are ordered by key,
        // since without that the same data could give different texts.
        QStringList s;
        for (const QVariantMap& r : conn().rows("SELECT SQDH00, SQZT00, FXDH00, QXRQ00, SXCF00, SXSL00, BRID00 FROM XK_SXSQ00 ORDER BY SQDH00"))
            s << QStringList{r.value("SQDH00").toString(), r.value("SQZT00").toString(), r.value("FXDH00").toString(),
                             r.value("QXRQ00").toString(), r.value("SXCF00").toString(), r.value("SXSL00").toString(),
                             r.value("BRID00").toString()}
                     .join(',');
        for (const QVariantMap& r : conn().rows("SELECT RKDH00, XDBH00, XYPZMC, XX0000, RHXX00, YXRQ00, CKZT00 FROM XK_XYRK00 ORDER BY RKDH00"))
            s << QStringList{r.value("RKDH00").toString(), r.value("XDBH00").toString(), r.value("XYPZMC").toString(),
                             r.value("XX0000").toString(), r.value("RHXX00").toString(), r.value("YXRQ00").toString(),
                             r.value("CKZT00").toString()}
                     .join(',');
        // Only the number of issue rows goes in, not their contents. A test whose change could
        // alter an issue row in place, or touch cross-match rows, has to check that separately.
        s << conn().scalar("SELECT COUNT(*) FROM XK_XYCK00").toString();
        return s.join('\n');
    }

    // Reads the request as it stands in the database and adds what the user would enter, so it
    // must be called after the test's cross-match rows are written.
    IssueInput IssueByTheUser() {
        IssueInput input = ReadIssueInput(conn(), "00003");
        input.userId = 1001;
        input.collector = QStringLiteral("陈护士");
        input.requestUnit = QStringLiteral("U");
        return input;
    }
};

enum class Path { Service, Sql };

// GoogleTest finds this overload through the parameter's namespace and uses it to describe the
// value in failure output, in place of raw bytes.
void PrintTo(Path p, std::ostream* os) { *os << (p == Path::Service ? "through the service" : "through SQL"); }

// One or two cross-match rows, the state of the request, and the expected refusal. An unused
// second row is written as {}, which leaves its bag null, and the test skips it. The names field
// is read as Latin-1 and so must stay ASCII, while the reason is read as UTF-8.
struct IssueCase {
    const char* name;
    const char* requestState;
    struct Row {
        const char* bag;
        const char* state;
        const char* major1;
        const char* major2;
    } rows[2];
    // the refusal names these (bag or request, and the reason); none: the issue goes through
    const char* names;
    const char* reason;
};

void PrintTo(const IssueCase& c, std::ostream* os) { *os << c.name; }

// The row states, as the case names use them, are '2' tested, '1' test needed and '0' no test
// needed. A missing major side is refused for '2' and '1' but accepted for '0'. A positive second
// method is refused even when the first was negative, and one expired bag refuses the whole issue
// although G1 beside it is good. The last three cases must go through, which guards against rules
// that refuse too much.
const IssueCase kIssueCases[] = {
    {"ExpiredBag", "2", {{"X1", "2", "阴性", ""}, {}}, "X1", "已过期"},
    {"ExpiredBagBesideAGoodOne", "2", {{"G1", "2", "阴性", ""}, {"X1", "0", "", ""}}, "X1", "已过期"},
    {"RedCellsOfAnotherGroup", "2", {{"A1", "2", "阴性", ""}, {}}, "A1", "配血规则"},
    {"WashedRedCellsOfAnotherGroup", "2", {{"W1", "2", "阴性", ""}, {}}, "W1", "配血规则"},
    {"PositiveMajorSideOfMethodOne", "2", {{"G1", "2", "阳性", ""}, {}}, "G1", "主侧结果为阳性"},
    {"PositiveMajorSideOfMethodTwo", "2", {{"G1", "2", "阴性", "阳性"}, {}}, "G1", "主侧结果为阳性"},
    {"WeaklyPositiveMajorSide", "2", {{"G1", "2", "弱阳性", ""}, {}}, "G1", "主侧结果为弱阳性"},
    {"TestedWithoutMajorSide", "2", {{"G1", "2", "", ""}, {}}, "G1", "没有主侧结果"},
    {"TestNeededWithoutMajorSide", "2", {{"G1", "1", "", ""}, {}}, "G1", "没有主侧结果"},
    {"RequestStillRequested", "0", {{"G1", "2", "阴性", ""}, {}}, "00003", "不在配血完成状态"},
    {"RequestVoid", "4", {{"G1", "2", "阴性", ""}, {}}, "00003", "不在配血完成状态"},
    {"GoodTestedBagAndOneExpiringToday", "2", {{"G1", "2", "阴性", ""}, {"G2", "0", "", ""}}, nullptr, nullptr},
    {"PlasmaOfAnotherGroupWithoutTest", "2", {{"P1", "0", "", ""}, {}}, nullptr, nullptr},
    {"TestNeededWithAResult", "2", {{"G1", "1", "阴性", ""}, {}}, nullptr, nullptr},
};

class BadIssues : public RoadDb, public ::testing::WithParamInterface<std::tuple<IssueCase, Path>> {};

// Writes the case's rows and request state, takes the snapshot, then tries the issue through one
// path. A refusal must name both the subject and the reason and leave the snapshot equal; a good
// issue must end in state '3' with one issue row for each bag.
TEST_P(BadIssues, EachBadIssueIsRefusedWithItsReasonAndTheGoodOnesGoThrough) {
    const auto& [c, path] = GetParam();
    for (const IssueCase::Row& r : c.rows)
        if (r.bag)
            Match(QString::fromLatin1(r.bag), QString::fromLatin1(r.state), QString::fromUtf8(r.major1), QString::fromUtf8(r.major2));
    // The state is set and committed before the snapshot, so the snapshot holds exactly what a
    // rollback returns to.
    conn().exec("UPDATE XK_SXSQ00 SET SQZT00 = :S WHERE SQDH00 = '00003'", {{"S", c.requestState}});
    conn().commit();
    const QString before = Road();

    QString error;
    try {
        if (path == Path::Service) {
            IssueInDatabase(conn(), IssueByTheUser(), false);
        } else {
            // By SQL an issue is nothing but this change of state. The good cases still expect
            // rows in XK_XYCK00 afterwards, so the database itself has to write them in answer to
            // this update.
            conn().exec("UPDATE XK_SXSQ00 SET SQZT00 = '3', FXRBH0 = 1001 WHERE SQDH00 = '00003'");
            conn().commit();
        }
    } catch (const db::DbError& e) {
        // A failed statement can leave its transaction open, and the snapshot below must not read
        // half-done work.
        conn().rollback();
        error = e.message();
    }
    // On the service path nothing in this test commits after success, so this also proves that
    // IssueInDatabase closes its own transaction.
    EXPECT_FALSE(conn().inTransaction());
    if (!c.names) {
        EXPECT_EQ(error, "");
        EXPECT_EQ(conn().scalar("SELECT SQZT00 FROM XK_SXSQ00 WHERE SQDH00 = '00003'").toString(), "3");
        // Counts the rows in use: 2 for the good bag beside the one expiring today, 1 for the
        // other two cases that go through.
        int bags = 0;
        for (const IssueCase::Row& r : c.rows)
            bags += r.bag ? 1 : 0;
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XK_XYCK00 WHERE SQDH00 = '00003'").toInt(), bags);
        return;
    }
    // An error for the wrong reason fails too: a message that names X1 but does not say it has
    // expired is not the expected refusal.
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.names)) && error.contains(QString::fromUtf8(c.reason)))
        << error.toStdString();
    EXPECT_EQ(Road(), before);
}

// Fourteen cases by two paths give 28 tests. The name is built from the case and the path, as in
// ExpiredBagThroughSql, so case names must be unique within the table and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Road, BadIssues, ::testing::Combine(::testing::ValuesIn(kIssueCases), ::testing::Values(Path::Service, Path::Sql)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Path::Service ? "ThroughTheService" : "ThroughSql");
                         });

// Changes after the match or the issue: each case tries the program's own service and the
// same change in SQL.
struct ChangeCase {
    const char* name;
    // Null when the case has no service call; the service run of such a case is then skipped and
    // only its SQL is tried.
    std::function<void(db::Connection&)> service;
    const char* sql;
    // Unlike in IssueCase, this is read as UTF-8, since some cases expect a Chinese phrase here
    // instead of a number.
    const char* names;
    const char* reason;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

// Copies the stored row into the form that UpdateBag takes, so that a case can alter one field and
// send the others back unchanged. The result of LoadBag is dereferenced unchecked, so the number
// must belong to an existing row.
stockin::Bag StockInBagOf(db::Connection& c, const QString& number) {
    const QVariantMap r = *stockin::LoadBag(c, number);
    stockin::Bag b;
    const auto t = [&](const char* k) { return r.value(QString::fromLatin1(k)).toString(); };
    b.source = t("XYLYMC");
    b.sourceUnit = t("XYLYDW");
    b.product = t("XYPZMC");
    b.abo = t("XX0000");
    b.rh = t("RHXX00");
    b.donor = t("XXZXM0");
    b.bagNo = t("XDBH00");
    b.collected = t("CXRQ00");
    b.quantity = t("RKSL00");
    b.unit = t("RKDW00");
    b.price = t("DJ0000");
    b.amount = t("JE0000");
    b.expiry = t("YXRQ00");
    return b;
}

// The same idea for a request: a refusal can then only be due to the field the case alters. If no
// row matches, value(0) gives an empty map and each field comes out as an empty string.
RequestInput RequestInputOf(db::Connection& c, const QString& sqdh) {
    const QVariantMap r = c.rows("SELECT * FROM XK_SXSQ00 WHERE SQDH00 = :S", {{"S", sqdh}}).value(0);
    RequestInput in;
    const auto t = [&](const char* k) { return r.value(QString::fromLatin1(k)).toString(); };
    in.previousTransfusion = t("SFJWSX");
    in.diagnosis = t("LCZDMC");
    in.nature = t("SXSZ00");
    in.component = t("SXCF00");
    in.quantity = t("SXSL00");
    in.unit = t("SXDW00");
    in.sampleTaker = t("CXRXM0");
    in.samplingDate = t("CYRQ00");
    in.approvingDoctor = t("SHYSXM");
    in.requestDate = t("SQRQ00");
    in.requestTime = t("SQSJ00");
    in.plannedDate = t("YJSXRQ");
    in.plannedTime = t("YJSRSJ");
    return in;
}

// The cases on G1 depend on the cross-match that LateChanges writes first; without it G1 would be
// an ordinary bag, open to correction. Each SQL statement attempts the same kind of change as its
// service call, and both must give the same subject and reason.
const ChangeCase kChangeCases[] = {
    // G1 is cross-matched to 00003; the demo's request 00001 was issued with its bag.
    {"MatchedBagsGroup",
     [](db::Connection& c) {
         stockin::Bag b = StockInBagOf(c, "G1");
         b.abo = QStringLiteral("A");
         stockin::UpdateBag(c, "G1", b);
     },
     "UPDATE XK_XYRK00 SET XX0000 = 'A' WHERE XDBH00 = 'G1'", "G1", "不能修改"},
    {"MatchedBagsExpiry",
     [](db::Connection& c) {
         stockin::Bag b = StockInBagOf(c, "G1");
         b.expiry = QStringLiteral("20270101");
         stockin::UpdateBag(c, "G1", b);
     },
     "UPDATE XK_XYRK00 SET YXRQ00 = '20270101' WHERE XDBH00 = 'G1'", "G1", "不能修改"},
    {"MatchedBagsNumber",
     [](db::Connection& c) {
         stockin::Bag b = StockInBagOf(c, "G1");
         b.bagNo = QStringLiteral("G9");
         stockin::UpdateBag(c, "G1", b);
     },
     "UPDATE XK_XYRK00 SET XDBH00 = 'G9' WHERE XDBH00 = 'G1'", "G1", "不能修改"},
    {"MatchedBagsProductAndRh",
     [](db::Connection& c) {
         // The service call changes product and Rh together, while the SQL below changes the Rh
         // alone; either must be refused.
         stockin::Bag b = StockInBagOf(c, "G1");
         b.product = QStringLiteral("全血");
         b.rh = QStringLiteral("阴性");
         stockin::UpdateBag(c, "G1", b);
     },
     "UPDATE XK_XYRK00 SET RHXX00 = '阴性' WHERE XDBH00 = 'G1'", "G1", "不能修改"},
    {"MatchedBagsStockInRow", [](db::Connection& c) { stockin::DeleteBag(c, "G1"); },
     "DELETE FROM XK_XYRK00 WHERE XDBH00 = 'G1'", "G1", "不能删除"},
    {"IssuedBagsStockInRow",
     [](db::Connection& c) {
         // DeleteBag takes the stock-in number, and for the demo's bag that need not equal the bag
         // number, so it is looked up from the issue row.
         stockin::DeleteBag(c, c.scalar("SELECT RKDH00 FROM XK_XYRK00 WHERE XDBH00 IN (SELECT XDBH00 FROM XK_XYCK00 WHERE SQDH00 = '00001')").toString());
     },
     "DELETE FROM XK_XYRK00 WHERE XDBH00 IN (SELECT XDBH00 FROM XK_XYCK00 WHERE SQDH00 = '00001')", "已配血或已发血", "不能删除"},
    {"IssuedRequest", [](db::Connection& c) { DeleteTransfusionRequest(c, "00001"); },
     "DELETE FROM XK_SXSQ00 WHERE SQDH00 = '00001'", "00001", "不能删除"},
    {"IssuedRequestsComponent",
     [](db::Connection& c) {
         RequestInput in = RequestInputOf(c, "00001");
         in.component = QStringLiteral("血浆");
         UpdateRequest(c, "00001", in);
     },
     "UPDATE XK_SXSQ00 SET SXCF00 = '血浆' WHERE SQDH00 = '00001'", "00001", "已发血"},
    {"IssuedRequestsQuantity",
     [](db::Connection& c) {
         RequestInput in = RequestInputOf(c, "00001");
         in.quantity = QStringLiteral("4");
         UpdateRequest(c, "00001", in);
     },
     "UPDATE XK_SXSQ00 SET SXSL00 = 4 WHERE SQDH00 = '00001'", "00001", "已发血"},
    {"IssuedRequestsPatient", nullptr, "UPDATE XK_SXSQ00 SET BRID00 = 10002, ZYID00 = 900002 WHERE SQDH00 = '00001'", "00001",
     "已发血"},
};

class LateChanges : public RoadDb, public ::testing::WithParamInterface<std::tuple<ChangeCase, Path>> {};

// Attempts a change to a matched bag or an issued request and expects an error with subject and
// reason. Both the Road and the Trace tables run through this body.
TEST_P(LateChanges, RefusedWithItsReasonAndNothingChanged) {
    const auto& [c, path] = GetParam();
    if (path == Path::Service && !c.service)
        GTEST_SKIP() << "no window changes a request's patient";
    // Written for each case, even those about request 00001, so that the starting point is the
    // same throughout.
    Match("G1", "2", "阴性");
    const QString before = Road();
    // These two counts cover what the snapshot leaves out: an issue row reversed to '0' keeps the
    // number of issue rows but lowers this count, and a deleted or added cross-match row shows
    // only in the second one.
    const QString issued = conn().scalar("SELECT COUNT(*) FROM XK_XYCK00 WHERE CKZT00 = '1'").toString();
    const int matches = conn().scalar("SELECT COUNT(*) FROM XK_JCPXBG").toInt();
    QString error;
    try {
        if (path == Path::Service)
            c.service(conn());
        else
            conn().exec(QString::fromUtf8(c.sql));
        // The commit stands inside the try block, so a refusal raised there would be caught as
        // well. If the change is accepted, it is stored, the error stays empty and the check on
        // its text fails.
        conn().commit();
    } catch (const db::DbError& e) {
        conn().rollback();
        error = e.message();
    }
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.names)) && error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    EXPECT_EQ(Road(), before);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XK_XYCK00 WHERE CKZT00 = '1'").toString(), issued);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XK_JCPXBG").toInt(), matches);
}

// Ten cases by two paths give 20 tests, of which one, the patient's change through the service, is
// skipped.
INSTANTIATE_TEST_SUITE_P(Road, LateChanges, ::testing::Combine(::testing::ValuesIn(kChangeCases), ::testing::Values(Path::Service, Path::Sql)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Path::Service ? "ThroughTheService" : "ThroughSql");
                         });

// The bag's trace to its patient: the demo's request 00001 was issued with one bag; G1 is
// cross-matched to 00003. Each way a bag could reach a second patient, or its trace be lost,
// is refused with its reason, through the program's own service where one does it, and in SQL.
stockin::Bag NewBagNumbered(const QString& bagNo) {
    // Fills in only what a stock-in needs here, with an expiry 20 days ahead so that the bag
    // number is the one thing to object to.
    stockin::Bag b;
    b.product = QStringLiteral("悬浮红细胞");
    b.abo = QStringLiteral("O");
    b.rh = QStringLiteral("阳性");
    b.bagNo = bagNo;
    b.quantity = QStringLiteral("1");
    b.unit = QStringLiteral("U");
    b.expiry = QDate::currentDate().addDays(20).toString(QStringLiteral("yyyyMMdd"));
    return b;
}

// Uses the same structure and test as the table above. The subject expected is often the request
// and not the bag, because the message has to say where the bag went. Most cases have no service
// call and run in SQL alone.
const ChangeCase kTraceCases[] = {
    {"IssuedBagStockedInAgain",
     [](db::Connection& c) {
         // The stock-in number is new, as is 'N1' in the SQL, so no duplicate key gets in the way
         // and the refusal must come from the bag number.
         stockin::InsertBag(c, stockin::NewStockInNumber(c), NewBagNumbered(c.scalar("SELECT XDBH00 FROM XK_XYCK00 WHERE SQDH00 = '00001'").toString()),
                            101, 1001);
     },
     "INSERT INTO XK_XYRK00 (RKDH00, XDBH00, XYPZMC, RKZT00, CKZT00) SELECT 'N1', XDBH00, XYPZMC, '1', '0' FROM XK_XYCK00 "
     "WHERE SQDH00 = '00001'",
     "申请单00001", "已发给病人"},
    {"IssuedBagBackInStock", nullptr, "UPDATE XK_XYRK00 SET CKZT00 = '0' WHERE XDBH00 IN (SELECT XDBH00 FROM XK_XYCK00 WHERE SQDH00 = '00001')",
     "已出库", "不能退回库存"},
    {"IssueRowWrittenByHand", nullptr,
     "INSERT INTO XK_XYCK00 (CKDH00, SQDH00, CKLXMC, XDBH00, CKZT00) VALUES ('SXHAND', '00003', '输血出库', 'G1', '1')", "G1",
     "只能由申请单00003的发血写入"},
    {"IssueRowWithoutRequest", nullptr,
     "INSERT INTO XK_XYCK00 (CKDH00, SQDH00, CKLXMC, XDBH00, CKZT00) VALUES ('SXHAND', '-1', '输血出库', 'B-101', '1')", "B-101",
     "只能由申请单-1的发血写入"},
    {"IssueRowDeleted", nullptr, "DELETE FROM XK_XYCK00 WHERE SQDH00 = '00001'", "申请单00001", "不能删除"},
    {"IssueRowMovedToAnotherBag", nullptr, "UPDATE XK_XYCK00 SET XDBH00 = 'G1' WHERE SQDH00 = '00001'", "申请单00001", "不能修改血袋"},
    {"IssueRowMovedToAnotherRequest", nullptr, "UPDATE XK_XYCK00 SET SQDH00 = '00003' WHERE SQDH00 = '00001'", "申请单00001",
     "不能修改血袋"},
    {"IssueRowReversedWithoutWriteOff", nullptr, "UPDATE XK_XYCK00 SET CKZT00 = '0' WHERE SQDH00 = '00001'", "申请单00001",
     "没有冲销申请"},
    {"IssuedRequestsCrossMatchDeleted",
     [](db::Connection& c) {
         // Goes the way of the cross-match grid: row 0 exists only after the load, and the
         // deletion is written with the save, which is where the refusal is expected.
         TMatchGridModel grid;
         grid.load(c, QStringLiteral("00001"));
         grid.deleteRow(0);
         grid.save(c, QStringLiteral("00001"), {"20261217", "10:15:00", 1001, QStringLiteral("李秀英")});
     },
     "DELETE FROM XK_JCPXBG WHERE SQDH00 = '00001'", "申请单00001", "已发血"},
    {"IssuedRequestsCrossMatchAdded", nullptr, "INSERT INTO XK_JCPXBG (SQDH00, XDBH00, JCPXZT) VALUES ('00001', 'G2', '0')",
     "G2", "不能增加配血记录"},
    {"IssuedRequestsCrossMatchChanged", nullptr, "UPDATE XK_JCPXBG SET ZCJG00 = '阳性' WHERE SQDH00 = '00001'", "申请单00001",
     "不能修改配血记录"},
    {"RequestWrittenIssued", nullptr,
     "INSERT INTO XK_SXSQ00 (SQDH00, XKBMBH, BRID00, SQZT00) VALUES ('00099', 101, 10003, '3')", "申请单00099", "不能直接登记为发血状态"},
    {"IssuedRequestBackToMatched", nullptr, "UPDATE XK_SXSQ00 SET SQZT00 = '2' WHERE SQDH00 = '00001'", "申请单00001", "不能退回2状态"},
    {"IssuedRequestBackToRequested", nullptr, "UPDATE XK_SXSQ00 SET SQZT00 = '0' WHERE SQDH00 = '00001'", "申请单00001", "不能退回0状态"},
};

// A second prefix is needed because Road is already taken for LateChanges. Fourteen cases by two
// paths give 28 tests, 12 of them skipped for want of a service call.
INSTANTIATE_TEST_SUITE_P(Trace, LateChanges, ::testing::Combine(::testing::ValuesIn(kTraceCases), ::testing::Values(Path::Service, Path::Sql)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Path::Service ? "ThroughTheService" : "ThroughSql");
                         });

// The stock-in window and the import ask one rule: a bag number in stock, issued or
// cross-matched is refused with the reason; one that went back to the blood station may
// come in again, and the row being edited keeps its own number.
TEST_F(RoadDb, TheStockInsBagNumberRuleNamesTheBagAndWhy) {
    // Asks for the refusal text of a bag in each situation and compares the whole text; an empty
    // string means the number may be used. It then shows that the database agrees, once by
    // refusing an insert and once by accepting one.
    Match("G1", "2", "阴性");
    const QString issued = conn().scalar("SELECT XDBH00 FROM XK_XYCK00 WHERE SQDH00 = '00001'").toString();
    // RET-1 is put into stock and then sent back in a second statement, which leaves a used row
    // whose reason for leaving is the return to the blood station.
    conn().exec("INSERT INTO XK_XYRK00 (RKDH00, XDBH00, RKZT00, CKZT00) VALUES ('R1', 'RET-1', '1', '0')");
    conn().exec("UPDATE XK_XYRK00 SET CKZT00 = '1', CKLXMC = '退回血站' WHERE RKDH00 = 'R1'");
    conn().commit();
    EXPECT_EQ(stockin::BagNumberRefusal(conn(), "A1"), QStringLiteral("血袋编号\"A1\"已在库存中，不能重复入库!"));
    // The leading space checks that the number is trimmed before the comparison; the message shows
    // it without the space.
    EXPECT_EQ(stockin::BagNumberRefusal(conn(), " " + issued),
              QStringLiteral("血袋编号\"%1\"已发给病人(申请单00001)，不能重复入库!").arg(issued));
    // X1 is taken out of stock first, so that the cross-match is left as the reason to be named
    // and not its presence in stock, as for A1.
    conn().exec("UPDATE XK_XYRK00 SET CKZT00 = '1' WHERE RKDH00 = 'X1'");
    conn().exec("INSERT INTO XK_JCPXBG (SQDH00, XDBH00, JCPXZT) VALUES ('00003', 'X1', '0')");
    conn().commit();
    EXPECT_EQ(stockin::BagNumberRefusal(conn(), "X1"), QStringLiteral("血袋编号\"X1\"已配血(申请单00003)，不能重复入库!"));
    try {
        stockin::InsertBag(conn(), stockin::NewStockInNumber(conn()), NewBagNumbered("X1"), 101, 1001);
        // Records the failure without leaving the test, so that the rollback below still runs.
        ADD_FAILURE() << "a cross-matched bag number came into the stock again";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("血袋编号\"X1\"已配血(申请单00003)"))) << e.message().toStdString();
    }
    conn().rollback();
    EXPECT_EQ(stockin::BagNumberRefusal(conn(), "RET-1"), QString());
    // The third argument is the stock-in number of the row being edited. G1 is both in stock and
    // cross-matched, yet it is no duplicate of itself.
    EXPECT_EQ(stockin::BagNumberRefusal(conn(), "G1", "G1"), QString());
    // and the database takes the returned bag in again
    stockin::InsertBag(conn(), stockin::NewStockInNumber(conn()), NewBagNumbered("RET-1"), 101, 1001);
    conn().commit();
    // The row of the returned bag stays as history, and the new stock-in adds a second row with
    // the same bag number.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XK_XYRK00 WHERE XDBH00 = 'RET-1'").toInt(), 2);
}

// A write-off of the cross-match's charge reverses the issued bag and its withdrawal issues it
// again; nothing else moves the issue row's state.
TEST_F(RoadDb, OnlyAWriteOffReversesAnIssuedBag) {
    // Finds the charge document of the issued request's cross-match. The insert below copies from
    // that document's row, so a null here would insert nothing and the test would prove nothing;
    // hence the assertion.
    const QVariant doc = conn().scalar("SELECT j.XYYJDH FROM XK_JCPXBG j WHERE j.SQDH00 = '00001'");
    ASSERT_FALSE(doc.isNull());
    // The write-off is a charge row with quantity -1 whose CXDJH0 points to the original document.
    // Only with it in place can the issue row go to '0', as the trace case without a write-off
    // shows.
    conn().exec("INSERT INTO YJ_YW0000 (YJDJH0, ZLXMID, CXDJH0, SL0000, SFBZ00, SFDJH0) SELECT 990001, ZLXMID, YJDJH0, -1, '0', 0 "
                "FROM YJ_YW0000 WHERE YJDJH0 = :D",
                {{"D", doc}});
    conn().exec("UPDATE XK_XYCK00 SET CKZT00 = '0' WHERE SQDH00 = '00001'");
    conn().commit();
    // While the write-off stands the bag cannot be issued again. The rollback clears just this
    // attempt, since the reversal was committed before it.
    EXPECT_THROW(conn().exec("UPDATE XK_XYCK00 SET CKZT00 = '1' WHERE SQDH00 = '00001'"), db::DbError);
    conn().rollback();
    // Withdraws the write-off, after which the very update that failed above is accepted.
    conn().exec("DELETE FROM YJ_YW0000 WHERE YJDJH0 = 990001");
    conn().exec("UPDATE XK_XYCK00 SET CKZT00 = '1' WHERE SQDH00 = '00001'");
    conn().commit();
    EXPECT_EQ(conn().scalar("SELECT CKZT00 FROM XK_XYCK00 WHERE SQDH00 = '00001'").toString(), "1");
}

// On the server the rules read the server's own clock: a session that moves its day back does
// not issue a bag that expired yesterday.
TEST_F(RoadDb, ASessionsClockDoesNotMoveTheServersDay) {
    // Where the database reads the program's clock, moving that clock would really move the day,
    // and the refusal could not be expected.
    if (!onServer())
        GTEST_SKIP() << "the embedded database's clock is the program's";
    Match("X1", "0", "");
    // By this clock X1, which expired yesterday, is good for two more days: its expiry is today -
    // 1 and the session stands at today - 3. The issue is therefore refused only if the server's
    // own day decides. State '0' needs no result, which leaves the expiry as the only ground.
    db::ServerClock::setFixed(QDateTime(Today().addDays(-3), QTime(9, 0)));
    const QString before = Road();
    EXPECT_THROW(conn().exec("UPDATE XK_SXSQ00 SET SQZT00 = '3', FXRBH0 = 1001 WHERE SQDH00 = '00003'"), db::DbError);
    conn().rollback();
    EXPECT_EQ(Road(), before);
}

// SQLite: INSERT OR REPLACE would change a used bag's stock row or an issued request without
// their UPDATE and DELETE rules; it is refused.
TEST_F(RoadDb, ReplacingAnIssuedRequestOrAUsedBagIsRefused) {
    if (onServer())
        GTEST_SKIP() << "the server has no INSERT OR REPLACE";
    const QString before = Road();
    // SQLite carries out a REPLACE by deleting the conflicting row and inserting the new one, and
    // by default delete triggers do not fire for that deletion. The three statements try this on
    // the issued request, on the stock row of its bag and on its issue row.
    for (const char* sql : {"INSERT OR REPLACE INTO XK_SXSQ00 (SQDH00, SQZT00) VALUES ('00001', '0')",
                            "INSERT OR REPLACE INTO XK_XYRK00 (RKDH00, XDBH00, CKZT00) SELECT RKDH00, XDBH00, '0' FROM XK_XYRK00 "
                            "WHERE XDBH00 IN (SELECT XDBH00 FROM XK_XYCK00 WHERE SQDH00 = '00001')",
                            "INSERT OR REPLACE INTO XK_XYCK00 (CKDH00, SQDH00, CKLXMC, XDBH00, CKZT00) SELECT CKDH00, '00003', '报废出库', "
                            "XDBH00, '1' FROM XK_XYCK00 WHERE SQDH00 = '00001'"}) {
        EXPECT_THROW(conn().exec(QString::fromUtf8(sql)), db::DbError) << sql;
        // Rolls back inside the loop, so that each statement starts from the same data and no open
        // transaction carries over.
        conn().rollback();
    }
    EXPECT_EQ(Road(), before);
    // The third statement would move the issue row to another request and kind without changing
    // the number of rows, which the snapshot cannot show.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XK_XYCK00 WHERE SQDH00 = '00001' AND CKLXMC = '输血出库'").toInt(), 1);
}

// The counterpart of the refusals: a bag without cross-match or issue can still have its group
// corrected, and an issued request still takes a new diagnosis when its other fields are sent back
// as stored.
TEST_F(RoadDb, ABagNeitherMatchedNorIssuedIsStillCorrectedAndAnIssuedRequestsRecordIsWritten) {
    stockin::Bag b = StockInBagOf(conn(), "A1");
    b.abo = QStringLiteral("B");
    // One row changed; the second argument is the stock-in number, here equal to the bag number.
    EXPECT_EQ(stockin::UpdateBag(conn(), "A1", b), 1);
    conn().commit();
    EXPECT_EQ(conn().scalar("SELECT XX0000 FROM XK_XYRK00 WHERE XDBH00 = 'A1'").toString(), "B");
    // the request's own texts may still be corrected, its component and quantity as they were
    RequestInput in = RequestInputOf(conn(), "00001");
    in.diagnosis = QStringLiteral("上消化道出血 失血性贫血");
    UpdateRequest(conn(), "00001", in);
    conn().commit();
    EXPECT_EQ(conn().scalar("SELECT LCZDMC FROM XK_SXSQ00 WHERE SQDH00 = '00001'").toString(), in.diagnosis);
}

// Runs the issue as the window does, through RunIssue, which reports the expiry as an outcome and
// a message where the tests above catch an exception.
TEST_F(RoadDb, TheIssueSaysWhichBagExpiredSinceTheCrossMatch) {
    Match("G2", "2", "阴性");
    Match("G1", "2", "阴性");
    // Moves to five past midnight of the next day, after the cross-matches were written. G2, good
    // until today, has now expired, while G1 has 12 days left, so the one message must name G2
    // alone.
    db::ServerClock::setFixed(QDateTime(Today().addDays(1), QTime(0, 5)));
    const QString before = Road();
    IssueRun run = RunIssue(conn(), IssueByTheUser(), {}, {});
    EXPECT_EQ(run.outcome, IssueRun::Expired);
    EXPECT_EQ(Msg().texts(), QStringList{QStringLiteral("血袋G2(%1)在配血后已过期，不能发血!").arg(Today().toString(Qt::ISODate))});
    EXPECT_EQ(Road(), before);
    EXPECT_FALSE(conn().inTransaction());
}

// Checks that the delete has already rolled back when its exception arrives, since a dialog shown
// at that point would otherwise hold the transaction open while the user reads it.
TEST_F(RoadDb, DeletingAnIssuedRecordSaysItFailedWithTheReason) {
    // the record window's delete: the error dialog after the rollback
    bool inTransactionWhenShown = true;
    try {
        DeleteTransfusionRequest(conn(), "00001");
        FAIL() << "an issued request was deleted";
    } catch (const db::DbError& e) {
        // Read before the test makes any rollback of its own, so a false value can only come from
        // the call itself.
        inTransactionWhenShown = conn().inTransaction();
        EXPECT_TRUE(e.message().contains(QStringLiteral("申请单00001已有发血记录，不能删除!"))) << e.message().toStdString();
    }
    EXPECT_FALSE(inTransactionWhenShown);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XK_SXSQ00 WHERE SQDH00 = '00001'").toInt(), 1);
}

// The blood group rule exists twice, as a function used when picking a bag and as a view used by
// the issue. This compares their answers, so that a bag offered by the pick is not refused later
// for its group.
TEST_F(RoadDb, ThePicksGroupRuleIsTheDatabasesTable) {
    DbBagPickLookups lookups(conn());
    EXPECT_FALSE(BloodGroupRules().isEmpty());
    // the pick and the issue read the same rule: the view the issue checks agrees with the
    // function on a bag of every product and group of the demo stock for every group of patient
    Match("G1", "0", "");
    // MIN picks one bag to stand for each pair of product and group, and each is tried against
    // four patient groups.
    for (const QVariantMap& bag :
         conn().rows("SELECT MIN(XDBH00) AS XDBH00, XYPZMC, XX0000 FROM VW_XK_XYKC00 GROUP BY XYPZMC, XX0000")) {
        for (const char* patient : {"A", "B", "O", "AB"}) {
            // Points the one cross-match row at the bag in hand and gives the patient the group in
            // hand, so the view can be read for that pair. None of this is committed; the rollback
            // after the loop restores the row and the patient.
            conn().exec("UPDATE XK_JCPXBG SET XDBH00 = :B WHERE SQDH00 = '00003'", {{"B", bag.value("XDBH00")}});
            conn().exec("UPDATE XK_BRXX00 SET ZDXX00 = :G WHERE BRID00 = 10003", {{"G", patient}});
            // The view answers '1' for a compatible pair, and anything else counts as a refusal to
            // be matched by a false from the function.
            const bool database = conn().scalar("SELECT XXXRBZ FROM VW_XK_JCPXXR WHERE SQDH00 = '00003'").toString() == "1";
            const bool pick = IsBloodGroupCompatible(patient, bag.value("XX0000").toString(), lookups.RuleOf(bag.value("XYPZMC").toString()));
            EXPECT_EQ(database, pick) << bag.value("XDBH00").toString().toStdString() << " for " << patient;
        }
    }
    conn().rollback();
    // every red-cell product of the demo goes by the same group
    for (const char* product : {"悬浮红细胞", "去白细胞悬浮红细胞", "洗涤红细胞"})
        EXPECT_EQ(lookups.RuleOf(QString::fromUtf8(product))->SFTXPX, "1") << product;
}

} // namespace

namespace {

// The lookup must also find a holder who is an outpatient and return the patient's name with a
// number in brackets.
TEST_F(RoadDb, ABagHeldByAnOutpatientsRequestIsSeenAsUsed) {
    // the demo's outpatient request 00008 holds a cross-matched bag
    const QString bag = conn().scalar("SELECT XDBH00 FROM XK_JCPXBG WHERE SQDH00 = '00008'").toString();
    // Stops here if the demo has no such cross-match, since looking up an empty bag number would
    // say nothing about the rule.
    ASSERT_FALSE(bag.isEmpty());
    DbBagPickLookups lookups(conn());
    EXPECT_EQ(lookups.BagUsedBy(bag), QStringLiteral("冯丽娟(610010)"));
}

} // namespace

// The request list gives the issue and cross-match windows the cross-match's date and time,
// the cross-matcher's name and the sampling date.
TEST_F(RoadDb, TheRequestListNamesTheCrossMatchAndTheSampling) {
    // The date and time are stored in two columns and the view joins them with a space, '20261217'
    // and '10:15:30' becoming "20261217 10:15:30". The cross-matcher is stored as the number 1002
    // and comes back as a name.
    conn().exec("UPDATE XK_SXSQ00 SET PXBGRQ = '20261217', PXBGSJ = '10:15:30', PXYGBH = 1002, CYRQ00 = '20261216' "
                "WHERE SQDH00 = '00003'");
    conn().commit();
    const auto rows = conn().rows("SELECT PXRQSJ, PXRXM0, CYRQSJ FROM VW_XK_SXSQ00 WHERE SQDH00 = '00003'");
    // Ends the test unless there is exactly one row, since rows[0] would be out of range on an
    // empty result.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["PXRQSJ"].toString(), "20261217 10:15:30");
    EXPECT_EQ(rows[0]["PXRXM0"].toString(), QStringLiteral("李秀英"));
    EXPECT_EQ(rows[0]["CYRQSJ"].toString(), "20261216");
}
