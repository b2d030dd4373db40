/*
 * Runs the record functions straight against the fixture's database, without a window. The gate,
 * load, save and delete tests work on requests in XK_SXSQ00, picked by SQDH00, and share one
 * connection and a fixed server clock. Save and delete must also leave no transaction open on that
 * connection. The time check needs neither database nor clock, so it is a plain TEST that passes
 * in a filled input struct and compares the returned text.
 */
#include "bloodbank/records/TransfusionRecord.h"
#include "platform/db/ServerClock.h"
#include "tests/support/DbFixture.h"

class TransfusionRecordTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Makes "today" 20261217 for every test of this fixture; the load test compares SXRQ00
        // with that literal and would fail on any other day.
        db::ServerClock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 0, 0)));
    }
};

TEST_F(TransfusionRecordTest, StateGate) {
    struct Case {
        const char* state;
        const char* message;
    };
    // An empty message lets the request through: states 1 and 3 pass, while 0, 2 and 4 each have
    // their own refusal.
    const Case cases[] = {
        {"0", "该输血单号还在申请当中,不能进行输血操作"},
        {"1", ""},
        {"2", "该输血单号还在配血中,不能进行输血操作"},
        {"3", ""},
        {"4", "该输血单号已作废,不能进行输血操作"},
    };
    for (const Case& c : cases) {
        // One request is moved through all the states. The gate reads on the same connection, so
        // it sees each update without a commit.
        conn().exec("UPDATE XK_SXSQ00 SET SQZT00 = :S WHERE SQDH00 = '00003'", {{"S", c.state}});
        const RecordGate gate = CheckRecordRequest(conn(), "00003");
        EXPECT_TRUE(gate.found);
        EXPECT_EQ(gate.message, QString::fromUtf8(c.message)) << c.state;
    }
    // An unknown number brings a message too, so found is what tells it from a refused state.
    const RecordGate none = CheckRecordRequest(conn(), "99999");
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.message, QStringLiteral("没有你要的输血单号,请重新输入"));
}

TEST_F(TransfusionRecordTest, LoadFillsTodayAndSaveStoresTheRecord) {
    const QVariantMap rec = ReadTransfusionRecord(conn(), "00001");
    EXPECT_EQ(rec.value("SXRQ00").toString(), "20261217"); // no receipt yet: today, by the server
    EXPECT_EQ(rec.value("XM0000").toString(), QStringLiteral("张建国"));
    EXPECT_EQ(rec.value("FXRXM0").toString(), QStringLiteral("王建华"));
    EXPECT_EQ(rec.value("BRBLH0").toString(), "BL0010001");

    TransfusionRecordInput in;
    in.requestNo = "00001";
    // The surrounding spaces are deliberate: QXRXM0 must come back without them.
    in.collector = QStringLiteral(" 陈护士 ");
    in.issuer = QStringLiteral("李秀英");
    in.issueDate = "2026-12-15";
    in.issueTime = "08:30:00";
    in.receiver = QStringLiteral("周护士");
    in.receiptDate = "2026-12-17";
    in.receiptTime = "08:40:00";
    in.nurse1 = QStringLiteral("王建华");
    in.nurse2 = QStringLiteral("无此人");
    in.startDate = "2026-12-17";
    in.startTime = "09:00:00";
    in.endDate = "2026-12-17";
    in.endTime = "11:00:00";
    in.course = QStringLiteral("顺利，无不良反应");
    in.recordDate = "2026-12-17";
    in.recordTime = "11:10:00";
    in.recorder = QStringLiteral("周护士");
    SaveTransfusionRecord(conn(), in);
    const QVariantMap row = conn().rows("SELECT * FROM XK_SXSQ00 WHERE SQDH00 = '00001'").value(0);
    EXPECT_EQ(row.value("QXRXM0").toString(), QStringLiteral("陈护士"));
    // The issuer and the nurses are stored as staff numbers, 李秀英 as 1002 and 王建华 as 1001, whereas
    // the collector stays a name.
    EXPECT_EQ(row.value("FXRBH0").toInt(), 1002);
    // Dates lose their dashes on the way in: 2026-12-15 is stored as 20261215.
    EXPECT_EQ(row.value("QXRQ00").toString(), "20261215");
    EXPECT_EQ(row.value("SXRQ00").toString(), "20261217");
    EXPECT_EQ(row.value("SXHS00").toInt(), 1001);
    EXPECT_TRUE(row.value("SXHS01").isNull()); // a name without a staff row
    EXPECT_EQ(row.value("JLRQ00").toString(), "20261217");
    EXPECT_EQ(row.value("SXGC00").toString(), QStringLiteral("顺利，无不良反应"));
    EXPECT_EQ(row.value("SQZT00").toString(), "3"); // the save never changes the state
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(TransfusionRecordTest, DeleteRemovesTheRequest) {
    DeleteTransfusionRequest(conn(), "00003");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XK_SXSQ00 WHERE SQDH00 = '00003'").toInt(), 0);
    EXPECT_FALSE(conn().inTransaction());
}

TEST(TransfusionRecordTimes, AnEndBeforeTheStartOrTheIssueIsRefused) {
    struct Case {
        const char* name;
        const char *issue, *start, *end;
        const char* fault;
    };
    // An empty fault means accepted. An end equal to the start passes, one second earlier does
    // not. 23:00:00 on the day before is later by the clock than 09:00:00, so comparing times
    // without dates would miss it. In "ends before the issue" the end follows the start, leaving
    // only the 10:00 issue to refuse it.
    const Case cases[] = {
        {"in order", "2026-12-17 08:30:00", "2026-12-17 09:00:00", "2026-12-17 11:00:00", ""},
        {"ends as it starts", "2026-12-17 08:30:00", "2026-12-17 09:00:00", "2026-12-17 09:00:00", ""},
        {"ends before it starts", "2026-12-17 08:30:00", "2026-12-17 09:00:00", "2026-12-17 08:59:59",
         "输血结束时间不能早于输血开始时间!"},
        {"ends the day before", "2026-12-16 08:30:00", "2026-12-17 09:00:00", "2026-12-16 23:00:00",
         "输血结束时间不能早于输血开始时间!"},
        {"ends before the issue", "2026-12-17 10:00:00", "2026-12-17 08:00:00", "2026-12-17 09:00:00",
         "输血结束时间不能早于发血时间!"},
        {"no issue time", " ", "2026-12-17 08:00:00", "2026-12-17 09:00:00", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A lone space splits into two empty strings, so "no issue time" leaves both issue fields
        // empty and expects no fault.
        const auto split = [](const char* moment) { return QString::fromUtf8(moment).split(u' '); };
        TransfusionRecordInput in;
        in.issueDate = split(c.issue).value(0);
        in.issueTime = split(c.issue).value(1);
        in.startDate = split(c.start).value(0);
        in.startTime = split(c.start).value(1);
        in.endDate = split(c.end).value(0);
        in.endTime = split(c.end).value(1);
        EXPECT_EQ(CheckRecordTimes(in), QString::fromUtf8(c.fault));
    }
}
