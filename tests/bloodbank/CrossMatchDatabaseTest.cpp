#include "app/Session.h"
#include "app/SessionParameters.h"
#include "bloodbank/crossmatch/CrossMatchData.h"
#include "bloodbank/crossmatch/IssueService.h"
#include "bloodbank/crossmatch/MatchGrid.h"
#include "bloodbank/crossmatch/QueryGridModel.h"
#include "bloodbank/patients/ListGrid.h"
#include "bloodbank/patients/RowsTableModel.h"
#include "bloodbank/writeoff/UnitXK_Xmcx.h"
#include "bloodbank/writeoff/UnitXK_xmcx_cxsl.h"
#include "bloodbank/writeoff/WriteOff.h"
#include "controls/ControlMessages.h"
#include "controls/DbGridEhFilter.h"
#include "controls/UserMaskEdit.h"
#include "platform/db/ServerClock.h"
#include "tests/support/DbFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <QTableView>
#include <algorithm>
#include <thread>

namespace {

RecordingMessageService& Msg() { return RecordingMessageService::global(); }

// The write-off window's login while it lives: 王建华 of the blood bank, the quantity version.
struct WriteOffWindowLogin {
    WriteOffWindowLogin() {
        LoginUserId = 1001;
        LoginUserName = QStringLiteral("王建华");
        LoginDeptId = 101;
        InitSessionParameters();
        SystemVersion = QStringLiteral("3.1");
    }
    ~WriteOffWindowLogin() {
        LoginUserId = 0;
        LoginUserName.clear();
        LoginDeptId = 0;
        ResetSessionParameters();
    }
};

// A cross-match and issue database with a few bags of our own, in stock and good.
class CrossMatchDb : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The program's clock stands on the server's day; the bags' expiries count from it.
        db::ServerClock::setFixed(QDateTime(Today(), QTime(10, 20, 30)));
        const struct {
            const char *bag, *product, *group, *rh;
            int expiry; // days from today
        } bags[] = {
            {"T001", "悬浮红细胞", "O", "阳性", 13}, {"T002", "悬浮红细胞", "O", "阳性", 3}, {"T003", "悬浮红细胞", "O", "阳性", 0},
            {"T004", "悬浮红细胞", "O", "阳性", -1}, {"T005", "洗涤红细胞", "O", "阳性", 8}, {"T006", "悬浮红细胞", "O", "阴性", 1},
        };
        for (const auto& b : bags)
            conn().exec(QStringLiteral("INSERT INTO XK_XYRK00 (RKDH00, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, RKSL00, "
                                       "RKDW00, XKBMBH, DJ0000, JE0000, RKRQ00, RKZT00, CKZT00, YXRQ00) VALUES (:NO, :P, :G, "
                                       ":RH, '献血者', :NO, :CX, 2, 'U', 101, 220, 440, :RK, '1', '0', :YX)"),
                        {{"NO", b.bag}, {"P", QString::fromUtf8(b.product)}, {"G", b.group}, {"RH", QString::fromUtf8(b.rh)},
                         {"CX", Day(-16)}, {"RK", Day(-15)}, {"YX", Day(b.expiry)}});
        // Request 00003 (patient 10003, group O, two units of red cells) waits for its cross-match.
        conn().exec("UPDATE XK_SXSQ00 SET SQZT00 = '0', SXSL00 = 4, SXDW00 = 'U' WHERE SQDH00 = '00003'");
        conn().commit();
    }

    MatchRow Row(const QString& request, const QString& bag, const QString& state) {
        StockBag b = StockBagFromValues(conn().rows("SELECT * FROM VW_XK_XYKC00 WHERE XDBH00 = :B", {{"B", bag}}).value(0));
        MatchRequest r;
        r.SQDH00 = request;
        DbBagPickLookups lookups(conn());
        MatchRow row = FillNewMatchRow(r, b, state != "0", {}, lookups);
        row.JCPXZT = state;
        row.FFID00 = 30;
        row.ZCJG00 = QStringLiteral("阴性");
        row.CCJG00 = QStringLiteral("阴性");
        return row;
    }

    // Saves as the cross-match window does: the request's saved rows in the match grid, the
    // new rows appended.
    void Save(const QString& request, const QList<MatchRow>& rows) {
        TMatchGridModel grid;
        grid.load(conn(), request);
        for (const MatchRow& r : rows)
            grid.appendRow(r);
        grid.save(conn(), request, Signoff());
    }
    static CrossMatchSignoff Signoff() { return {Day(0), "10:15:00", 1001, QStringLiteral(" 李秀英 ")}; }

    // The issue of a request by 王建华 of the blood bank, collected by 陈护士.
    IssueInput IssueByTheUser(const QString& request) {
        IssueInput input = ReadIssueInput(conn(), request);
        input.userId = 1001;
        input.collector = QStringLiteral("陈护士");
        input.badgeNo = Value("SELECT XKH000 FROM BM_YGBM00 WHERE YGBH00 = 1001").toString();
        input.deptId = 101;
        return input;
    }

    QVariant Value(const QString& sql, const db::Params& p = {}) { return conn().scalar(sql, p); }
};

} // namespace

TEST_F(CrossMatchDb, LookupsOfTheBagRules) {
    DbBagPickLookups lookups(conn());
    EXPECT_EQ(lookups.RuleOf(QStringLiteral("悬浮红细胞"))->SFTXPX, "1");
    EXPECT_EQ(lookups.RuleOf(QStringLiteral("新鲜冰冻血浆"))->SFJCPX, "0");
    EXPECT_FALSE(lookups.RuleOf(QStringLiteral("不存在的品种")).has_value());
    EXPECT_EQ(lookups.MethodNumber(QStringLiteral("盐水法")).toInt(), 30);
    EXPECT_EQ(lookups.MethodNumber(QStringLiteral("无此方法")).toInt(), 0);

    // T001 expires in 13 days; T002 sooner, T003 today, T004 yesterday (not offered). The
    // demo's own bags of that kind are out of the way.
    conn().exec("UPDATE XK_XYRK00 SET CKZT00 = '1' WHERE XDBH00 NOT LIKE 'T%' AND XX0000 = 'O'");
    StockBag t001 = StockBagFromValues(conn().rows("SELECT * FROM VW_XK_XYKC00 WHERE XDBH00 = 'T001'").value(0));
    EXPECT_EQ(t001.YXRQ01, Today().addDays(13).toString(Qt::ISODate));
    EXPECT_EQ(lookups.SoonerExpiringBag(t001, Day(0)), "T003");
    EXPECT_EQ(lookups.SoonerExpiringBag(t001, Day(1)), "T002");
    // A bag held by a cross-match row is not offered.
    Save("00003", {Row("00003", "T003", "0"), Row("00003", "T002", "0")});
    EXPECT_EQ(lookups.SoonerExpiringBag(t001, Day(0)), "");

    EXPECT_EQ(lookups.BagUsedBy("T001"), "");
    EXPECT_EQ(lookups.BagUsedBy("T003"), QStringLiteral("王小明(260003)"));
}

TEST_F(CrossMatchDb, SaveWritesRowsTestsThemAndChargesTheTest) {
    const int fees = Value("SELECT COUNT(*) FROM YJ_YW0000").toInt();
    Save("00003", {Row("00003", "T001", "1"), Row("00003", "T002", "0")});

    const QList<MatchRow> rows = ReadMatchRows(conn(), "00003");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].XDBH00, "T001");
    EXPECT_EQ(rows[0].JCPXZT, "2");
    EXPECT_EQ(rows[0].SFXYSY, QStringLiteral("已试验"));
    EXPECT_EQ(rows[1].JCPXZT, "0");
    EXPECT_EQ(rows[1].SFXYSY, QStringLiteral("无需试验"));
    EXPECT_EQ(rows[0].RKSL00, 2);
    EXPECT_EQ(Value("SELECT FFMC00 FROM VW_XK_JCPXBG WHERE XDBH00 = 'T001'").toString(), QStringLiteral("盐水法"));

    const QVariantMap req = conn().rows("SELECT * FROM XK_SXSQ00 WHERE SQDH00 = '00003'").value(0);
    EXPECT_EQ(req.value("SQZT00").toString(), "2");
    EXPECT_EQ(req.value("PXBGRQ").toString(), Day(0));
    EXPECT_EQ(req.value("PXBGSJ").toString(), "10:15:00");
    EXPECT_EQ(req.value("PXYGBH").toInt(), 1001);
    EXPECT_EQ(req.value("PXFHXM").toString(), QStringLiteral("李秀英"));

    // The tested row alone is charged, with the test item, and keeps its document.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM YJ_YW0000").toInt(), fees + 1);
    const QVariant doc = Value("SELECT XYYJDH FROM XK_JCPXBG WHERE XDBH00 = 'T001'");
    ASSERT_FALSE(doc.isNull());
    EXPECT_EQ(Value("SELECT ZLXMID FROM YJ_YW0000 WHERE YJDJH0 = :D", {{"D", doc}}).toInt(), 6002);
    EXPECT_EQ(Value("SELECT BRID00 FROM YJ_YW0000 WHERE YJDJH0 = :D", {{"D", doc}}).toInt(), 10003);
    EXPECT_TRUE(Value("SELECT XYYJDH FROM XK_JCPXBG WHERE XDBH00 = 'T002'").isNull());

    // A row edited to tested later is charged once; removing a row deletes it.
    TMatchGridModel grid;
    grid.load(conn(), "00003");
    ASSERT_EQ(grid.rows().size(), 2);
    grid.setValue(1, "JCPXZT", "1");
    grid.setValue(1, "FFID00", 30);
    grid.setValue(1, "ZCJG00", QStringLiteral("阴性"));
    grid.setValue(1, "CCJG00", QStringLiteral("阴性"));
    grid.deleteRow(0);
    grid.save(conn(), "00003", Signoff());
    EXPECT_EQ(grid.rows()[0].JCPXZT, "2");
    EXPECT_FALSE(grid.hasChanges());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM YJ_YW0000").toInt(), fees + 2);
    EXPECT_EQ(ReadMatchRows(conn(), "00003").size(), 1);
    EXPECT_EQ(ReadMatchRows(conn(), "00003")[0].JCPXZT, "2");
}

TEST_F(CrossMatchDb, FailedSaveRollsBackAndRefusesAnIssuedRequest) {
    // The second row collides with the first's key: nothing of the save stays.
    EXPECT_THROW(Save("00003", {Row("00003", "T001", "1"), Row("00003", "T001", "0")}), db::DbError);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM XK_JCPXBG WHERE SQDH00 = '00003'").toInt(), 0);
    EXPECT_EQ(Value("SELECT SQZT00 FROM XK_SXSQ00 WHERE SQDH00 = '00003'").toString(), "0");
    EXPECT_FALSE(conn().inTransaction());

    // An issued request is not put back to "2".
    try {
        Save("00001", {Row("00001", "T002", "0")});
        FAIL() << "saved an issued request";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("已发血"))) << e.message().toStdString();
    }
    EXPECT_EQ(Value("SELECT SQZT00 FROM XK_SXSQ00 WHERE SQDH00 = '00001'").toString(), "3");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM XK_JCPXBG WHERE XDBH00 = 'T002'").toInt(), 0);
}

TEST_F(CrossMatchDb, IssueSetsStateNumbersServerClockAndTakesTheBagsOut) {
    Save("00003", {Row("00003", "T001", "1"), Row("00003", "T002", "1")});
    IssueInput input = ReadIssueInput(conn(), "00003");
    input.collector = QStringLiteral(" 陈护士 ");
    input.userId = 1002;
    const qint64 fx = Value("SELECT LAST_VALUE FROM XT_SEQUENCE WHERE SEQ_NAME = 'SQ_XK_SXSQ00_FXDH00'").toLongLong();

    IssueRun run = IssueInDatabase(conn(), input, true);
    EXPECT_EQ(run.outcome, IssueRun::Issued);
    EXPECT_EQ(run.issueNo, QString::number(fx + 1));
    EXPECT_TRUE(run.remainderNo.isEmpty()); // 4 of 4 issued
    EXPECT_FALSE(conn().inTransaction());

    const QVariantMap req = conn().rows("SELECT * FROM XK_SXSQ00 WHERE SQDH00 = '00003'").value(0);
    EXPECT_EQ(req.value("SQZT00").toString(), "3");
    EXPECT_EQ(req.value("QXRQ00").toString(), Day(0));
    EXPECT_EQ(req.value("QXSJ00").toString(), "10:20:30");
    EXPECT_EQ(req.value("QXRXM0").toString(), QStringLiteral("陈护士"));
    EXPECT_EQ(req.value("FXRBH0").toInt(), 1002);
    EXPECT_EQ(req.value("FXDH00").toString(), run.issueNo);

    const QList<QVariantMap> out = conn().rows("SELECT * FROM XK_XYCK00 WHERE SQDH00 = '00003' ORDER BY XDBH00");
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0].value("CKLXMC").toString(), QStringLiteral("输血出库"));
    EXPECT_EQ(out[0].value("XDBH00").toString(), "T001");
    EXPECT_EQ(out[0].value("CKRQ00").toString(), Day(0));
    EXPECT_EQ(out[0].value("CKSL00").toDouble(), 2);
    EXPECT_EQ(out[0].value("CKZT00").toString(), "1");
    EXPECT_EQ(out[0].value("CKYGBH").toInt(), 1002);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM XK_XYRK00 WHERE XDBH00 IN ('T001', 'T002') AND CKZT00 = '1'").toInt(), 2);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM VW_XK_XYKC00 WHERE XDBH00 IN ('T001', 'T002')").toInt(), 0);

    // Issued once: the request is no longer cross-matched.
    EXPECT_THROW(IssueInDatabase(conn(), input, false), db::DbError);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM XK_XYCK00 WHERE SQDH00 = '00003'").toInt(), 2);
}

TEST_F(CrossMatchDb, ABagMatchedToTwoRequestsLeavesOnce) {
    Save("00003", {Row("00003", "T001", "1")});
    conn().exec("UPDATE XK_SXSQ00 SET SQZT00 = '0' WHERE SQDH00 = '00010'");
    conn().commit();
    Save("00010", {Row("00010", "T001", "1"), Row("00010", "T002", "1")});
    IssueInput first = ReadIssueInput(conn(), "00003");
    first.userId = 1001;
    IssueInDatabase(conn(), first, false);

    IssueInput second = ReadIssueInput(conn(), "00010");
    second.userId = 1001;
    try {
        IssueInDatabase(conn(), second, false);
        FAIL() << "the bag left twice";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("血袋T001已出库，不能再次发血!"))) << e.message().toStdString();
    }
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(Value("SELECT SQZT00 FROM XK_SXSQ00 WHERE SQDH00 = '00010'").toString(), "2");
    EXPECT_TRUE(Value("SELECT FXDH00 FROM XK_SXSQ00 WHERE SQDH00 = '00010'").isNull());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM XK_XYCK00 WHERE SQDH00 = '00010'").toInt(), 0);
    EXPECT_EQ(Value("SELECT CKZT00 FROM XK_XYRK00 WHERE XDBH00 = 'T002'").toString(), "0");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM XK_XYCK00 WHERE XDBH00 = 'T001'").toInt(), 1);

    // Through the window's road the refusal is an issue failure with the reason.
    Msg().clear();
    second.collector = QStringLiteral("王");
    second.requestUnit = "U";
    IssueRun run = RunIssue(conn(), second, {}, {});
    EXPECT_EQ(run.outcome, IssueRun::Failed);
    ASSERT_EQ(Msg().shown.size(), 1);
    EXPECT_EQ(Msg().shown[0].caption, QStringLiteral("发血失败!"));
    EXPECT_TRUE(Msg().shown[0].text.contains("T001"));
}

TEST_F(CrossMatchDb, RemainderRequestForWhatWasNotIssued) {
    Save("00003", {Row("00003", "T001", "1")}); // 2 of 4
    const qint64 sq = Value("SELECT LAST_VALUE FROM XT_SEQUENCE WHERE SEQ_NAME = 'SQ_XK_SXSQ00_SQDH00'").toLongLong();
    IssueInput input = ReadIssueInput(conn(), "00003");
    input.userId = 1001;
    IssueRun run = IssueInDatabase(conn(), input, true);
    EXPECT_EQ(run.remainderNo, QString::number(sq + 1).rightJustified(6, '0'));
    EXPECT_EQ(run.remainderNo.size(), 6);
    const QVariantMap rest = conn().rows("SELECT * FROM XK_SXSQ00 WHERE SQDH00 = :S", {{"S", run.remainderNo}}).value(0);
    EXPECT_EQ(rest.value("SQZT00").toString(), "0");
    EXPECT_EQ(rest.value("SXSL00").toDouble(), 2);
    EXPECT_EQ(rest.value("BRID00").toInt(), 10003);
    EXPECT_EQ(rest.value("SXCF00").toString(), QStringLiteral("悬浮红细胞"));
    EXPECT_EQ(rest.value("SXDW00").toString(), "U");
    EXPECT_TRUE(rest.value("QXRQ00").isNull());
    EXPECT_TRUE(rest.value("PXBGRQ").isNull());
    EXPECT_TRUE(rest.value("FXDH00").isNull());
}

TEST_F(CrossMatchDb, RunIssueChargesSaysSuccessAndOffersTheDocuments) {
    Save("00003", {Row("00003", "T001", "1"), Row("00003", "T002", "1")});
    IssueInput input = IssueByTheUser("00003");
    IssueSettings s;
    s.charge = true;
    s.askCrossMatchReport = true;
    QStringList printed;
    IssueDocuments docs;
    docs.transfusionRecord = [&](const QString& no, int flag, const QString& kind) { printed << QString("record %1 %2 %3").arg(no).arg(flag).arg(kind); };
    docs.crossMatchReport = [&](const QString& no, const QString& mode, const QString&) { printed << "cross " + no + " " + mode; };
    docs.adverseReactionReport = [&](const QString& no, int flag) { printed << QString("adverse %1 %2").arg(no).arg(flag); };
    Msg().answer({true, true, true});
    IssueRun run = RunIssue(conn(), input, s, docs);
    EXPECT_EQ(run.outcome, IssueRun::Issued);
    EXPECT_TRUE(run.charged);
    EXPECT_EQ(Msg().texts(), (QStringList{QStringLiteral("发血成功"), QStringLiteral("是否打印输血记录单?"),
                                          QStringLiteral("交叉配血报告单?"), QStringLiteral("输血不良反应回报单?")}));
    EXPECT_EQ(printed, (QStringList{"record 00003 1 0", "cross 00003 1", "adverse 00003 1"}));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM YJ_YW0000 WHERE BZ0000 LIKE '发血:00003:%' AND SFBZ00 = '1'").toInt(), 2);
    EXPECT_DOUBLE_EQ(Value("SELECT SUM(JE0000) FROM YJ_YW0000 WHERE BZ0000 LIKE '发血:00003:%'").toDouble(), 880);
}

// Two bags of one product charged at one issue: one order row each under one document, each
// with a fee document of its own holding exactly one fee row of its amount, each listed for a
// write-off with its bag; writing off one of them and confirming it corrects that row alone.
TEST_F(CrossMatchDb, EachChargedBagHasItsOwnFeeRowAndOneOfTwoIsWrittenOffAlone) {
    Save("00003", {Row("00003", "T001", "1"), Row("00003", "T002", "1")});
    IssueInput input = IssueByTheUser("00003");
    ASSERT_EQ(IssueInDatabase(conn(), input, false).outcome, IssueRun::Issued);
    ChargeIssue(conn(), "00003", input.badgeNo, 101);
    const QList<QVariantMap> orders = conn().rows(
        "SELECT YJDJH0, SFDJH0, SL0000 * DJ0000 AS AMOUNT, BZ0000 FROM YJ_YW0000 WHERE BZ0000 LIKE '发血:00003:%' ORDER BY BZ0000");
    ASSERT_EQ(orders.size(), 2);
    const qint64 doc = orders[0].value("YJDJH0").toLongLong();
    EXPECT_EQ(orders[1].value("YJDJH0").toLongLong(), doc);
    EXPECT_NE(orders[0].value("SFDJH0").toLongLong(), orders[1].value("SFDJH0").toLongLong());
    for (const QVariantMap& o : orders) {
        const auto fees = conn().rows("SELECT JE0000 FROM ZY_BRFY00 WHERE DJH000 = :D", {{"D", o.value("SFDJH0")}});
        ASSERT_EQ(fees.size(), 1) << o.value("BZ0000").toString().toStdString();
        EXPECT_DOUBLE_EQ(fees[0].value("JE0000").toDouble(), o.value("AMOUNT").toDouble());
    }
    // no fee row that no order row holds
    EXPECT_EQ(Value("SELECT COUNT(*) FROM ZY_BRFY00 f WHERE f.YJDJH0 = :D AND NOT EXISTS "
                    "(SELECT 1 FROM YJ_YW0000 y WHERE y.SFDJH0 = f.DJH000)",
                    {{"D", doc}})
                  .toInt(),
              0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM ZY_BRFY00 WHERE YJDJH0 = :D", {{"D", doc}}).toInt(), 2);

    // the write-off window's list names each row's bag
    writeoff::ItemQuery q;
    q.fromYmd = q.toYmd = Day(0);
    q.patientId = 10003;
    q.deptId = 101;
    const writeoff::Select list = writeoff::ItemsSelect(q);
    QStringList bags;
    for (const QVariantMap& r : conn().rows(list.sql, list.params))
        if (r.value("YJDJH0").toLongLong() == doc)
            bags << r.value("XDBH00").toString();
    bags.sort();
    EXPECT_EQ(bags, (QStringList{"T001", "T002"}));

    // the write-off window writes off the quantity (2 U) of the row chosen and withdraws the
    // request of the row chosen, though the first bag's row comes first in its document and
    // the newest request is the other bag's
    {
        WriteOffWindowLogin login;
        TfrmXK_Xmcx w;
        w.show();
        const auto list = [&](bool writtenOff) {
            w.TlBtnYcx->setChecked(writtenOff);
            w.TlBtnYcxClick();
        };
        const auto choose = [&](const QString& bag) {
            for (int r = 0; r < w.QryYw->rowCount(); ++r)
                if (w.QryYw->value(r, "YJDJH0").toLongLong() == doc && w.QryYw->text(r, "XDBH00") == bag)
                    return w.listGrid->setCurrentRow(r), true;
            return false;
        };
        const auto bagsWrittenOff = [&] {
            list(true);
            QStringList bags;
            for (int r = 0; r < w.QryYw->rowCount(); ++r)
                if (w.QryYw->value(r, "YJDJH0").toLongLong() == doc)
                    bags << w.QryYw->text(r, "XDBH00");
            bags.sort();
            return bags;
        };
        const ControlDialogRunner before = SetControlDialogRunner([](QDialog& d) {
            static_cast<TfrmXK_XMCX_cxsl&>(d).UserMaskEdit1->setText("2");
            return int(QDialog::Accepted);
        });
        for (const QString bag : {"T002", "T001"}) {
            list(false);
            ASSERT_TRUE(choose(bag));
            w.TBtnArrangeClick();
            EXPECT_EQ(Msg().texts().value(Msg().texts().size() - 1), QStringLiteral("申请冲销完毕"));
            if (bag == "T002")
                EXPECT_EQ(bagsWrittenOff(), QStringList{"T002"});
        }
        SetControlDialogRunner(before);
        EXPECT_EQ(bagsWrittenOff(), (QStringList{"T001", "T002"}));
        ASSERT_TRUE(choose("T002"));
        Msg().answer({true});
        w.TlBtnCXClick();
        EXPECT_EQ(Msg().texts().value(Msg().texts().size() - 1), QStringLiteral("撤消冲销申请完成！"));
        EXPECT_EQ(bagsWrittenOff(), QStringList{"T001"});
    }
    const QList<QVariantMap> left = conn().rows(
        "SELECT sl0000, cxsl00 FROM vw_yj_yw0000_kcx WHERE yjdjh0 = :D ORDER BY bz0000", {{"D", doc}});
    ASSERT_EQ(left.size(), 2);
    EXPECT_DOUBLE_EQ(left[0].value("CXSL00").toDouble(), 2);
    EXPECT_DOUBLE_EQ(left[1].value("CXSL00").toDouble(), 0);
    const qint64 writeOff = Value("SELECT MAX(YJDJH0) FROM YJ_YW0000 WHERE CXDJH0 = :D", {{"D", doc}}).toLongLong();
    const writeoff::ConfirmResult r =
        writeoff::ConfirmCorrection(conn(), true, writeOff, doc, 1001, QStringLiteral("王建华"), 101, QStringLiteral("王建华"),
                                    QStringLiteral("更正"));
    EXPECT_TRUE(r.ok()) << r.userMessage.toStdString();
    const auto corrections = conn().rows("SELECT YDJH00, JE0000 FROM ZY_BRFY00 WHERE CXBZ00 = '1' AND YJDJH0 = :W", {{"W", writeOff}});
    ASSERT_EQ(corrections.size(), 1);
    EXPECT_EQ(corrections[0].value("YDJH00").toLongLong(), orders[0].value("SFDJH0").toLongLong());
    EXPECT_DOUBLE_EQ(corrections[0].value("JE0000").toDouble(), -orders[0].value("AMOUNT").toDouble());
    // the second bag may still be written off, the first not again: the whole document's
    // write-off takes what is left, the second bag's row, and its confirmation corrects that row
    EXPECT_THROW(writeoff::FileWriteOff(conn(), doc, true, 3, false, 1001, 101), db::DbError);
    conn().rollback();
    // a row the document does not hold is refused, not taken for another
    const qint64 item = Value("SELECT MIN(ZLXMID) FROM YJ_YW0000 WHERE YJDJH0 = :D", {{"D", doc}}).toLongLong();
    EXPECT_THROW(writeoff::FileWriteOff(conn(), doc, true, 1, false, 1001, 101, writeoff::OrderRow{item, 1}), db::DbError);
    conn().rollback();
    writeoff::FileWriteOff(conn(), doc, false, -1, false, 1001, 101);
    conn().commit();
    const qint64 rest = Value("SELECT MAX(YJDJH0) FROM YJ_YW0000 WHERE CXDJH0 = :D", {{"D", doc}}).toLongLong();
    ASSERT_NE(rest, writeOff);
    EXPECT_TRUE(writeoff::ConfirmCorrection(conn(), true, rest, doc, 1001, QStringLiteral("王建华"), 101,
                                            QStringLiteral("王建华"), QStringLiteral("更正"))
                    .ok());
    const auto second = conn().rows("SELECT YDJH00, JE0000 FROM ZY_BRFY00 WHERE CXBZ00 = '1' AND YJDJH0 = :W", {{"W", rest}});
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second[0].value("YDJH00").toLongLong(), orders[1].value("SFDJH0").toLongLong());
    EXPECT_DOUBLE_EQ(second[0].value("JE0000").toDouble(), -orders[1].value("AMOUNT").toDouble());
    // every fee row of the charge is now corrected once
    EXPECT_DOUBLE_EQ(Value("SELECT SUM(f.JE0000) FROM ZY_BRFY00 f WHERE f.YJDJH0 IN (SELECT YJDJH0 FROM YJ_YW0000 "
                           "WHERE YJDJH0 = :D OR CXDJH0 = :D2)",
                           {{"D", doc}, {"D2", doc}})
                         .toDouble(),
                     0);
}

TEST_F(CrossMatchDb, AfterTheCommitAFailingChargeOrPrintIsReportedAsItself) {
    // The charge item of washed red cells is withdrawn: the charge fails.
    conn().exec("UPDATE BM_ZLZD00 SET FLAG00 = '0' WHERE XMFL00 = 'SX' AND ZLXMJC = '洗涤红细胞'");
    conn().commit();
    Save("00003", {Row("00003", "T005", "1")});
    IssueInput input = IssueByTheUser("00003");
    IssueSettings s;
    s.charge = true;
    s.askAdverseReport = false;
    IssueDocuments docs;
    docs.transfusionRecord = [](const QString&, int, const QString&) { throw db::DbError("打印机未就绪"); };
    Msg().answer({false, true}); // no second charge; print the record
    Msg().answer({true}); // the document question
    IssueRun run = RunIssue(conn(), input, s, docs);
    EXPECT_EQ(run.outcome, IssueRun::Issued);
    EXPECT_FALSE(run.charged);
    EXPECT_EQ(Value("SELECT SQZT00 FROM XK_SXSQ00 WHERE SQDH00 = '00003'").toString(), "3");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM XK_XYCK00 WHERE SQDH00 = '00003'").toInt(), 1);
    EXPECT_FALSE(conn().inTransaction());
    for (const auto& shown : Msg().shown)
        EXPECT_NE(shown.caption, QStringLiteral("发血失败!")) << shown.text.toStdString();
    QStringList captions;
    for (const auto& shown : Msg().shown)
        captions << (shown.kind == RecordingMessageService::Shown::Dialog ? shown.caption : shown.text);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("计费失败"), QStringLiteral("发血已完成，计费未成功，是否重新计费?"),
                                     QStringLiteral("发血成功"), QStringLiteral("是否打印输血记录单?"), QStringLiteral("打印失败")}));
}

TEST_F(CrossMatchDb, IssueChecksCollectorAndUnits) {
    Save("00003", {Row("00003", "T001", "1")});
    IssueInput input = ReadIssueInput(conn(), "00003");
    input.userId = 1001;
    IssueSettings s;
    s.askAdverseReport = false;
    EXPECT_EQ(RunIssue(conn(), input, s, {}).outcome, IssueRun::CollectorMissing);
    EXPECT_EQ(Msg().last(), QStringLiteral("取血人不能为空!"));

    input.requestUnit = "ml";
    s.collectorMayBeEmpty = "Y";
    Msg().answer({false});
    EXPECT_EQ(RunIssue(conn(), input, s, {}).outcome, IssueRun::Declined);
    EXPECT_EQ(Msg().last(), QStringLiteral("发血单位和申请单位不一致，是否继续?"));
    EXPECT_EQ(Value("SELECT SQZT00 FROM XK_SXSQ00 WHERE SQDH00 = '00003'").toString(), "2");

    // Without a collector the parameter lets it go; the collector stays empty.
    Msg().answer({true, false});
    EXPECT_EQ(RunIssue(conn(), input, s, {}).outcome, IssueRun::Issued);
    EXPECT_TRUE(Value("SELECT QXRXM0 FROM XK_SXSQ00 WHERE SQDH00 = '00003'").isNull());
}

TEST_F(CrossMatchDb, DemoCrossMatchesAreReadyAndCharged) {
    EXPECT_EQ(Value("SELECT COUNT(*) FROM VW_XK_JCPXBG WHERE SQDH00 = '00002' AND SFXYSY = '已试验'").toInt(), 2);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM XK_JCPXBG WHERE SQDH00 = '00002' AND XYYJDH IS NOT NULL").toInt(), 2);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM XK_XYCK00 WHERE SQDH00 = '00001' AND CKLXMC = '输血出库'").toInt(), 1);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM VW_XK_JCPXBG j JOIN VW_XK_XYKC00 k ON k.XDBH00 = j.XDBH00 WHERE j.SQDH00 = '00002'").toInt(), 2);
    const QVariantMap rec = conn().rows("SELECT * FROM VW_XK_SXJLXX WHERE SQDH00 = '00001'").value(0);
    EXPECT_EQ(rec.value("BRXM00").toString(), QStringLiteral("张建国"));
    EXPECT_EQ(rec.value("BRBLH0").toString(), "BL0010001");
    EXPECT_EQ(rec.value("JCPXFF").toString(), QStringLiteral("盐水法"));
    EXPECT_EQ(rec.value("FXDH00").toString(), "1");
    EXPECT_FALSE(rec.value("BRNL00").toString().isEmpty());
}

// Each blood product of the demo is charged under an item named after it, as the issue finds
// the item by the product's name, so that a bag's fee row shows its own product.
TEST_F(CrossMatchDb, TheDemosChargeItemsAreNamedAfterTheProductsTheyCharge) {
    const QList<QVariantMap> products =
        conn().rows("SELECT MC0000 FROM BM_TYZD00 WHERE ZDMC00 = '血液品种' AND YXBZ00 = '1' ORDER BY NBBH00");
    ASSERT_GE(products.size(), 9);
    for (const QVariantMap& p : products) {
        const QString product = p.value("MC0000").toString();
        SCOPED_TRACE(product.toStdString());
        const QList<QVariantMap> items = conn().rows(
            "SELECT ZLXMJC, ZLXMMC FROM BM_ZLZD00 WHERE ZLXMID = (SELECT MIN(ZLXMID) FROM BM_ZLZD00 WHERE XMFL00 = 'SX' "
            "AND FLAG00 = '1' AND (ZLXMJC = :P OR ZLXMMC = :P))",
            {{"P", product}});
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0].value("ZLXMJC").toString(), product);
        EXPECT_EQ(items[0].value("ZLXMMC").toString(), product);
    }
}

// The stock grid reads the stock a page at a time. Bags with the same expiry and bags without
// one are kept in the engine's order; a bag that leaves the stock or comes in while the grid
// is open is neither repeated nor does it push another bag out of the list.
TEST_F(CrossMatchDb, TheStockGridReadsPagesInExpiryOrderWithoutRepeatsOrGaps) {
    const auto addBag = [this](const QString& no, const QVariant& expiry) {
        conn().exec(QStringLiteral("INSERT INTO XK_XYRK00 (RKDH00, XYPZMC, XX0000, RHXX00, XDBH00, RKSL00, RKDW00, XKBMBH, "
                                   "RKRQ00, RKZT00, CKZT00, YXRQ00) VALUES (:NO, '悬浮红细胞', 'O', '阳性', :NO, 2, 'U', 101, "
                                   ":RK, '1', '0', :YX)"),
                    {{"NO", no}, {"RK", Day(-15)}, {"YX", expiry}});
    };
    for (const char* no : {"TS3", "TS1", "TS2"})
        addBag(QString::fromLatin1(no), Day(3)); // same expiry as T002
    for (const char* no : {"TN2", "TN1"})
        addBag(QString::fromLatin1(no), QVariant(QMetaType(QMetaType::QString))); // no expiry
    conn().commit();

    db::Params p;
    const QString select = StockSelect(StockFilter{}, p);
    QStringList expected, undated;
    for (const QVariantMap& r : conn().rows(select + QStringLiteral(" ORDER BY YXRQ00, RKDH00"), p)) {
        expected << r.value(QStringLiteral("RKDH00")).toString();
        if (r.value(QStringLiteral("YXRQ00")).isNull())
            undated << expected.last();
    }
    ASSERT_GT(expected.size(), 10);
    const auto stockNos = [](const TQueryGridModel& g) {
        QStringList nos;
        for (int i = 0; i < g.rowCount(); ++i)
            nos << g.text(i, QStringLiteral("RKDH00"));
        return nos;
    };

    TQueryGridModel grid;
    grid.setColumns({{QStringLiteral("XDBH00"), QStringLiteral("血袋号")}});
    grid.openPaged(conn(), select, p, StockOrderKey(), 3, 2);
    EXPECT_EQ(stockNos(grid), expected.mid(0, 3));
    EXPECT_TRUE(grid.canFetchMore());
    EXPECT_EQ(conn().busyStatements(), QStringList()); // no read left open between pages
    while (grid.canFetchMore())
        grid.fetchMore();
    EXPECT_EQ(stockNos(grid), expected);

    // Meanwhile a read bag and an unread bag leave the stock, and a bag comes in after the
    // rows read: the next pages continue after the last row read.
    grid.openPaged(conn(), select, p, StockOrderKey(), 4, 2);
    const QString readBag = expected[1], unreadBag = expected[6];
    for (const QString& no : {readBag, unreadBag})
        conn().exec(QStringLiteral("UPDATE XK_XYRK00 SET CKZT00 = '1' WHERE RKDH00 = :NO"), {{"NO", no}});
    addBag(QStringLiteral("TLATE"), QStringLiteral("20991231"));
    conn().commit();
    grid.fetchMore();
    EXPECT_EQ(grid.rowCount(), 6);
    grid.fetchAll();
    EXPECT_FALSE(grid.canFetchMore());
    QStringList now = expected;
    now.removeAll(unreadBag);
    // the latest expiry: the last of the dated bags, before or after the undated ones as the engine sorts
    now.insert(conn().dialect().nullsSortFirst() ? now.size() : now.indexOf(undated.first()), QStringLiteral("TLATE"));
    EXPECT_EQ(stockNos(grid), now);
    EXPECT_EQ(stockNos(grid).count(readBag), 1);
}

// The grid filter works on every row of the stock, not only the pages read so far.
TEST_F(CrossMatchDb, TheStockGridFilterReadsTheRestFirst) {
    db::Params p;
    const QString select = StockSelect(StockFilter{}, p);
    const int inStock = conn().scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) S").arg(select), p).toInt();
    QTableView view;
    TQueryGridModel grid;
    grid.setColumns({{QStringLiteral("XDBH00"), QStringLiteral("血袋号")}});
    view.setModel(&grid);
    GridFilterProxy* proxy = GridFilterProxy::ensure(&view);
    grid.openPaged(conn(), select, p, StockOrderKey(), 2, 2);
    ASSERT_LT(grid.rowCount(), inStock);
    FilterRequest ours;
    ours.kind = FilterKind::String;
    ours.fieldName = QStringLiteral("XDBH00");
    ours.caption = QStringLiteral("血袋号");
    ours.low = ours.high = QStringLiteral("T00");
    ASSERT_TRUE(AddGridCondition(GridFilterList::plain(), &view, ours));
    EXPECT_EQ(grid.rowCount(), inStock);
    EXPECT_EQ(proxy->rowCount(), 6); // the six bags of the fixture, wherever their page was
    ClearGridConditions(GridFilterList::plain(), &view);
}

// Two workstations on one server database, each in its own transaction.
class ServerWorkstations : public CrossMatchDb {
protected:
    void SetUp() override {
        if (!onServer())
            GTEST_SKIP() << "two workstations share a server database";
        CrossMatchDb::SetUp();
    }

    // Runs work on a connection of its own in another thread, as a second workstation does.
    template <class Work> std::thread OtherWorkstation(Work work) {
        return std::thread([this, work] {
            db::Connection other(QStringLiteral("workstation2"));
            other.open(settings());
            work(other);
            other.close();
        });
    }
};

TEST_F(ServerWorkstations, IssuingOneBagAtOnceOneWinsTheOtherRollsBackWithTheReason) {
    // Two requests matched to bag T001: a match does not hold the bag, both stand.
    Save("00003", {Row("00003", "T001", "1")});
    conn().exec("UPDATE XK_SXSQ00 SET SQZT00 = '0' WHERE SQDH00 = '00010'");
    conn().commit();
    Save("00010", {Row("00010", "T001", "1"), Row("00010", "T002", "1")});
    EXPECT_EQ(Value("SELECT COUNT(*) FROM XK_JCPXBG WHERE XDBH00 = 'T001'").toInt(), 2);

    // The first workstation issues 00003 and has not committed yet when the second issues 00010.
    conn().exec("UPDATE XK_SXSQ00 SET SQZT00 = '3', FXRBH0 = 1001 WHERE SQDH00 = '00003' AND SQZT00 = '2'");
    ASSERT_TRUE(conn().inTransaction());
    QString refused;
    bool issued = false;
    std::thread second = OtherWorkstation([&](db::Connection& other) {
        IssueInput input = ReadIssueInput(other, "00010");
        input.userId = 1002;
        try {
            IssueInDatabase(other, input, false);
            issued = true;
        } catch (const db::DbError& e) {
            refused = e.message();
        }
        EXPECT_FALSE(other.inTransaction());
    });
    // The second waits on the bag's row; the first commits, and the second then finds it gone.
    const bool blocked = waitForBlockedSession();
    conn().commit();
    second.join();
    EXPECT_TRUE(blocked);
    EXPECT_FALSE(issued);
    EXPECT_TRUE(refused.contains(QStringLiteral("血袋T001已出库，不能再次发血!"))) << refused.toStdString();

    EXPECT_EQ(Value("SELECT COUNT(*) FROM XK_XYCK00 WHERE XDBH00 = 'T001'").toInt(), 1);
    EXPECT_EQ(Value("SELECT SQDH00 FROM XK_XYCK00 WHERE XDBH00 = 'T001'").toString(), "00003");
    EXPECT_EQ(Value("SELECT SQZT00 FROM XK_SXSQ00 WHERE SQDH00 = '00010'").toString(), "2");
    EXPECT_EQ(Value("SELECT CKZT00 FROM XK_XYRK00 WHERE XDBH00 = 'T002'").toString(), "0");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM XK_XYCK00 WHERE SQDH00 = '00010'").toInt(), 0);
}

TEST_F(ServerWorkstations, IssuingOneRequestTwiceAtOnceIssuesItOnce) {
    Save("00003", {Row("00003", "T001", "1"), Row("00003", "T002", "1")});
    conn().exec("UPDATE XK_SXSQ00 SET SQZT00 = '3', FXRBH0 = 1001 WHERE SQDH00 = '00003' AND SQZT00 = '2'");
    QString refused;
    std::thread second = OtherWorkstation([&](db::Connection& other) {
        IssueInput input = ReadIssueInput(other, "00003");
        input.userId = 1002;
        try {
            IssueInDatabase(other, input, false);
        } catch (const db::DbError& e) {
            refused = e.message();
        }
    });
    const bool blocked = waitForBlockedSession();
    conn().commit();
    second.join();
    EXPECT_TRUE(blocked);
    EXPECT_TRUE(refused.contains(QStringLiteral("不在配血完成状态"))) << refused.toStdString();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM XK_XYCK00 WHERE SQDH00 = '00003'").toInt(), 2);
    EXPECT_EQ(Value("SELECT FXRBH0 FROM XK_SXSQ00 WHERE SQDH00 = '00003'").toInt(), 1001);
}

TEST_F(ServerWorkstations, TwoCrossMatchesOfOneBagBothStand) {
    conn().exec("UPDATE XK_SXSQ00 SET SQZT00 = '0' WHERE SQDH00 = '00010'");
    conn().commit();
    // Both windows have the bag T001 in their grid; the second saves first, then the first.
    TMatchGridModel grid;
    grid.load(conn(), "00003");
    grid.appendRow(Row("00003", "T001", "1"));
    const MatchRow other = Row("00010", "T001", "1");
    bool saved = false;
    std::thread second = OtherWorkstation([&](db::Connection& c) {
        TMatchGridModel g;
        g.load(c, "00010");
        g.appendRow(other);
        g.save(c, "00010", Signoff());
        saved = true;
    });
    second.join();
    EXPECT_TRUE(saved);
    grid.save(conn(), "00003", Signoff());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM XK_JCPXBG WHERE XDBH00 = 'T001'").toInt(), 2);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM XK_SXSQ00 WHERE SQDH00 IN ('00003', '00010') AND SQZT00 = '2'").toInt(), 2);
}

TEST_F(ServerWorkstations, AFailedConnectionNamesTheServerAndTheReasonNeverThePassword) {
    db::ConnectionSettings s = settings();
    s.database = s.database.section(QLatin1Char('/'), 0, -2) + QStringLiteral("/no_such_hospital");
    s.password = QStringLiteral("s3cret-pw");
    db::Connection c(QStringLiteral("workstation2"));
    try {
        c.open(s);
        FAIL() << "opened a database that does not exist";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("no_such_hospital"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("does not exist"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("s3cret-pw")));
    }
    EXPECT_FALSE(c.isOpen());
}

TEST_F(ServerWorkstations, ALostConnectionRollsBackWhatWasPendingAndSaysSo) {
    db::Connection other(QStringLiteral("workstation2"));
    other.open(settings());
    other.exec("UPDATE XK_XYRK00 SET CKZT00 = '1' WHERE XDBH00 = 'T001'");
    ASSERT_TRUE(other.inTransaction());
    const QVariant pid = other.scalar("SELECT pg_backend_pid()");
    // The server goes away under the workstation (here: its session is ended).
    conn().scalar("SELECT pg_terminate_backend(:P)", {{"P", pid}});
    conn().commit();
    try {
        other.exec("UPDATE XK_XYRK00 SET CKZT00 = '1' WHERE XDBH00 = 'T002'");
        other.commit();
        FAIL() << "went on as if saved";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("连接已断开"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("未提交的修改已撤销"))) << e.message().toStdString();
    }
    EXPECT_FALSE(other.inTransaction());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM XK_XYRK00 WHERE XDBH00 IN ('T001', 'T002') AND CKZT00 = '0'").toInt(), 2);
}
