/*
 * Exercises issuing blood bags for reasons other than a transfusion: the checks, the save, the
 * window's add mode, its lists, and closing it through the main window. stockBag creates a stock
 * row in state "0"; pending or AddStockRow turns it into a row held in memory; saving writes an
 * XK_XYCK00 row and sets the stock row to state "1" with the issue type. Tests that call
 * IssuePendingRows directly end the transaction themselves, while the window does so in its own
 * save. The connection, the server clock, the message answers, the form registry and the main
 * window's hooks are shared state, so the order of set-up and reset matters.
 */
#include "app/HeldEditsModel.h"
#include "bloodbank/crossmatch/QueryGridModel.h"
#include "bloodbank/stock/OtherIssue.h"
#include "bloodbank/stock/UnitXK_XYCK00.h"
#include "app/UnitMain.h"
#include "app/WindowRegistry.h"
#include "platform/db/ServerClock.h"
#include "tests/bloodbank/BloodBankWindowFixture.h"
#include "tests/bloodbank/IssuedRequest.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace otherissue;

namespace {

class OtherIssueTest : public BloodBankWindowTest {
protected:
    void SetUp() override {
        BloodBankWindowTest::SetUp();
        // A fixed time lets the tests compare the issue's date and time exactly, here 10:15:30 on
        // the fixture's day.
        db::ServerClock::setFixed(QDateTime(Today(), QTime(10, 15, 30)));
    }
    void TearDown() override {
        // The fixed time belongs to the process, so it must not carry over into later tests.
        db::ServerClock::setFixed({});
        BloodBankWindowTest::TearDown();
    }
    // A bag in stock of the department, under its own stock-in number, good for three weeks.
    void stockBag(const QString& stockNo, const QString& bag, const QString& product = QStringLiteral("悬浮红细胞")) {
        // CKZT00 '0' means in stock, and 101 is the department the windows here are opened for.
        // The amount fits the price: 2 units at 220 make 440.
        conn().exec("INSERT INTO XK_XYRK00 (RKDH00, XYLYMC, XYLYDW, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, RKSL00, "
                    "RKDW00, XKBMBH, DJ0000, JE0000, RKZT00, CKZT00, YXRQ00) VALUES (:N, '血站送血', '血站', :P, 'O', '阳性', "
                    "'陈晓东', :B, :CX, 2, 'U', 101, 220, 440, '1', '0', :YX)",
                    {{"N", stockNo}, {"B", bag}, {"P", product}, {"CX", Day(-16)}, {"YX", Day(19)}});
        conn().commit();
    }
    // State and type in one string: "0/" is a bag still in stock without a type, "1/报废出库" one
    // issued as scrapped. COALESCE is needed because joining a NULL type would make the whole
    // result NULL.
    QString stockState(const QString& stockNo) {
        return conn().scalar("SELECT CKZT00 || '/' || COALESCE(CKLXMC, '') FROM XK_XYRK00 WHERE RKDH00 = :N", {{"N", stockNo}}).toString();
    }
    int issueRows(const QString& bag) {
        return conn().scalar("SELECT COUNT(*) FROM XK_XYCK00 WHERE XDBH00 = :B", {{"B", bag}}).toInt();
    }
    // Builds the row for department 101 and user 1001 from the stock as it is now. The map is a
    // copy, so a later change to the stock row doesn't show in it; the tests on lost bags depend
    // on that.
    QVariantMap pending(const QString& stockNo, const QString& type) {
        QVariantMap r = PendingRowFromStock(conn(), stockNo, 101, 1001);
        r.insert("CKLXMC", type);
        return r;
    }
    // The returned pointer owns the window. A test that gets it closed must release the pointer,
    // or the window would be deleted twice.
    std::unique_ptr<TfrmXK_XYCK00> open() {
        auto w = std::make_unique<TfrmXK_XYCK00>();
        w->DeptId = 101;
        w->UserId = 1001;
        w->show();
        return w;
    }
    // The stock-list row of a stock-in number, or -1.
    static int stockRow(TfrmXK_XYCK00& w, const QString& stockNo) {
        // Loads the remaining rows first, so that -1 means the bag is absent and not just not
        // fetched yet.
        w.QryKC->fetchAll();
        return w.QryKC->locate("RKDH00", stockNo);
    }
};

TEST_F(OtherIssueTest, SavingThreePendingRowsIssuesThemAtOneTimeAndTakesEachBagOutWithItsType) {
    stockBag("T1", "B-001");
    stockBag("T2", "B-002");
    stockBag("T3", "B-003");
    // One time is passed for all three rows, so they can't differ by the moment each is written.
    const QStringList numbers = IssuePendingRows(conn(), {pending("T1", "报废出库"), pending("T2", "过期出库"), pending("T3", "退回血站")},
                                                 db::ServerClock::now());
    conn().commit();
    ASSERT_EQ(numbers.size(), 3);
    const auto rows = conn().rows("SELECT XDBH00, CKLXMC, SQDH00, CKZT00, CKRQ00, CKSJ00, CKSL00 FROM XK_XYCK00 "
                                  "WHERE XDBH00 LIKE 'B-00%' ORDER BY XDBH00");
    ASSERT_EQ(rows.size(), 3);
    for (const auto& r : rows) {
        // "-1" stands in the request number of an issue that belongs to no transfusion request.
        EXPECT_EQ(r["SQDH00"].toString(), "-1");
        EXPECT_EQ(r["CKZT00"].toString(), "1");
        EXPECT_EQ(r["CKRQ00"].toString(), Day(0));
        EXPECT_EQ(r["CKSJ00"].toString(), "10:15:30");
        // The quantity comes from the stock row, where stockBag put 2.
        EXPECT_EQ(r["CKSL00"].toInt(), 2);
    }
    EXPECT_EQ(stockState("T1"), "1/报废出库");
    EXPECT_EQ(stockState("T2"), "1/过期出库");
    EXPECT_EQ(stockState("T3"), "1/退回血站");
}

TEST_F(OtherIssueTest, OnlyTheStockInRowTheBagWasAddedFromLeavesTheStock) {
    // The bag came in once, was returned, and came in again under the same number.
    stockBag("T1", "B-SAME");
    // Both stock rows carry B-SAME, so a match by bag number alone would also overwrite the type
    // of T1.
    conn().exec("UPDATE XK_XYRK00 SET CKZT00 = '1', CKLXMC = '退回出库' WHERE RKDH00 = 'T1'");
    conn().commit();
    stockBag("T2", "B-SAME");
    IssuePendingRows(conn(), {pending("T2", "报废出库")}, db::ServerClock::now());
    conn().commit();
    EXPECT_EQ(stockState("T1"), "1/退回出库");
    EXPECT_EQ(stockState("T2"), "1/报废出库");
}

TEST_F(OtherIssueTest, ABagThatLeftTheStockMeanwhileRefusesTheWholeSave) {
    stockBag("T1", "B-001");
    stockBag("T2", "B-002");
    // Built while both bags are still in stock, so the save below works with an outdated row for
    // T2.
    const QList<QVariantMap> rows = {pending("T1", "报废出库"), pending("T2", "报废出库")};
    // another workstation issues the second bag first
    conn().exec("UPDATE XK_XYRK00 SET CKZT00 = '1', CKLXMC = '输血出库' WHERE RKDH00 = 'T2'");
    conn().commit();
    EXPECT_THROW(IssuePendingRows(conn(), rows, db::ServerClock::now()), db::DbError);
    // The exception doesn't undo what was already written for T1; the caller's rollback does, and
    // the checks below rely on it.
    conn().rollback();
    EXPECT_EQ(issueRows("B-001"), 0);
    EXPECT_EQ(stockState("T1"), "0/");
}

TEST_F(OtherIssueTest, TheDatabaseRefusesAnOtherIssueOfABagNotInStock) {
    // The insert below goes round IssuePendingRows, so only a rule in the database itself can
    // refuse it.
    stockBag("T1", "B-001");
    conn().exec("UPDATE XK_XYRK00 SET CKZT00 = '1', CKLXMC = '报废出库' WHERE RKDH00 = 'T1'");
    conn().commit();
    // a second path that writes the issue row itself
    EXPECT_THROW(conn().exec("INSERT INTO XK_XYCK00 (CKDH00, SQDH00, CKLXMC, XDBH00, CKZT00) "
                             "VALUES ('X1', '-1', '过期出库', 'B-001', '1')"),
                 db::DbError);
    conn().rollback();
    EXPECT_EQ(issueRows("B-001"), 0);
}

TEST_F(OtherIssueTest, ChecksStopAtTheFirstRowWithoutATypeOrWithATransfusionTypeWithoutAValidRequest) {
    stockBag("T1", "B-001");
    const QVariantMap ok = pending("T1", "报废出库");
    QVariantMap noType = ok;
    // A type of blanks counts as no type.
    noType["CKLXMC"] = "  ";
    QVariantMap transfusionNoRequest = ok;
    transfusionNoRequest["CKLXMC"] = kTransfusionIssue;
    QVariantMap transfusionUnknown = transfusionNoRequest;
    // A request number is present here but matches no request, which gives another message than a
    // missing one.
    transfusionUnknown["SQDH00"] = "999999";
    // row is the index of the first faulty row, or -1 if all pass; clear tells whether the request
    // field is to be emptied.
    struct Case {
        QList<QVariantMap> rows;
        int row;
        QString message;
        bool clear;
    };
    // In the second case both rows are faulty and row 0 is reported, so the rows are checked in
    // order. Only the missing request asks for clearing; an unknown number stays for correction.
    const QList<Case> cases = {
        {{ok, noType}, 1, "出库类型不能为空!", false},
        {{transfusionNoRequest, noType}, 0, "输血单号不能为空!", true},
        {{ok, transfusionUnknown}, 1, "输血单号不存在!", false},
        {{ok, ok}, -1, "", false},
    };
    for (const Case& c : cases) {
        const CheckResult r = CheckPendingRows(conn(), c.rows);
        EXPECT_EQ(r.row, c.row) << c.message.toStdString();
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.clearRequest, c.clear);
    }
}

TEST_F(OtherIssueTest, TheOutflowTypesOfTheDropDownLackTheTransfusionIssue) {
    const QStringList types = OutflowTypes(conn());
    // The drop-down doesn't offer this type, yet CheckPendingRows handles rows that carry it.
    EXPECT_FALSE(types.contains(kTransfusionIssue));
    EXPECT_TRUE(types.contains("报废出库"));
}

TEST_F(OtherIssueTest, AnAddedBagLeavesTheStockListAndTheSaveIssuesItAfterAnotherWindowsRollback) {
    stockBag("T1", "B-001");
    auto w = open();
    // Switches the window from browsing, state 0, to adding, state 1; stock rows are added in that
    // state.
    w->TBtnAddClick();
    ASSERT_EQ(w->State(), 1);
    const int row = stockRow(*w, "T1");
    ASSERT_GE(row, 0);
    w->AddStockRow(row);
    ASSERT_EQ(w->QryCK->rowCount(), 1);
    // The bag is gone from the list although its stock row is unchanged in the database until the
    // save.
    EXPECT_LT(stockRow(*w, "T1"), 0);
    // The pending row is held by the window, not written into the shared transaction.
    EXPECT_EQ(issueRows("B-001"), 0);
    conn().rollback(); // another window's rollback
    // An added row has no type yet, and a save without one is refused.
    w->QryCK->setValue(0, "CKLXMC", "过期出库");
    w->QryCK->setValue(0, "CKYY00", "超过有效期");
    ASSERT_TRUE(w->TBtnSaveClick());
    EXPECT_EQ(messages().last(), "保存成功！");
    EXPECT_EQ(w->State(), 0);
    EXPECT_EQ(stockState("T1"), "1/过期出库");
    EXPECT_EQ(conn().scalar("SELECT CKYY00 FROM XK_XYCK00 WHERE XDBH00 = 'B-001'").toString(), "超过有效期");
    // The save has ended its own transaction, so nothing stays open on the shared connection.
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(OtherIssueTest, ASaveWithoutATypeIsRefusedAndKeepsThePendingRows) {
    stockBag("T1", "B-001");
    auto w = open();
    w->TBtnAddClick();
    w->AddStockRow(stockRow(*w, "T1"));
    EXPECT_FALSE(w->TBtnSaveClick());
    EXPECT_EQ(messages().last(), "出库类型不能为空!");
    EXPECT_EQ(w->State(), 1);
    // The refusal keeps the row and the add mode, so the user can fill in the type and save again.
    EXPECT_EQ(w->QryCK->rowCount(), 1);
    EXPECT_EQ(issueRows("B-001"), 0);
}

TEST_F(OtherIssueTest, AFailedSaveRollsBackAndKeepsTheWindowInAddMode) {
    stockBag("T1", "B-001");
    stockBag("T2", "B-002");
    auto w = open();
    w->TBtnAddClick();
    w->AddStockRow(stockRow(*w, "T1"));
    w->AddStockRow(stockRow(*w, "T2"));
    w->QryCK->setValue(0, "CKLXMC", "报废出库");
    w->QryCK->setValue(1, "CKLXMC", "报废出库");
    // T2 leaves the stock after it was added to the window. T1 is the first pending row, so its
    // issue must not survive the failure on T2.
    conn().exec("UPDATE XK_XYRK00 SET CKZT00 = '1' WHERE RKDH00 = 'T2'");
    conn().commit();
    EXPECT_FALSE(w->TBtnSaveClick());
    // The failure is reported in an error message and doesn't come out of TBtnSaveClick as an
    // exception.
    EXPECT_EQ(messages().shown.last().caption, "错误");
    EXPECT_EQ(w->State(), 1);
    EXPECT_EQ(w->QryCK->rowCount(), 2);
    EXPECT_EQ(issueRows("B-001"), 0);
    EXPECT_EQ(stockState("T1"), "0/");
}

TEST_F(OtherIssueTest, CancelAndClosingInAddModeLeaveNoRowAndTouchNoReversedTransfusionIssue) {
    stockBag("T1", "B-001");
    stockBag("T2", "B-002");
    // a reversed transfusion issue: state "0", type "输血出库"
    const QString reversed = IssueBagThroughTheRoad(conn(), "00003", "B-002");
    ReverseIssueByWriteOff(conn(), "00003", "B-002");
    // Counted after the reversal, so the total includes the reversed row. A cancel that cleared
    // every row in state "0" would delete it and change the count.
    const int before = conn().scalar("SELECT COUNT(*) FROM XK_XYCK00").toInt();
    auto w = open();
    w->TBtnAddClick();
    EXPECT_LT(stockRow(*w, "T2"), 0); // its bag has an issue row in state "0"
    w->AddStockRow(stockRow(*w, "T1"));
    w->TBtnCancelClick();
    EXPECT_EQ(w->State(), 0);
    EXPECT_EQ(w->QryCK->rowCount(), 0);
    w->TBtnAddClick();
    w->AddStockRow(stockRow(*w, "T1"));
    // Answers are queued ahead, since close() asks its question before it returns.
    messages().answer({true});
    if (w->close())
        w.release(); // the window frees itself once closed
    else
        ADD_FAILURE() << "the window stayed open";
    EXPECT_EQ(messages().last(), "还未保存,您真的要退出吗？");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XK_XYCK00").toInt(), before);
    EXPECT_EQ(conn().scalar("SELECT CKZT00 FROM XK_XYCK00 WHERE CKDH00 = :N", {{"N", reversed}}).toString(), "0");
    EXPECT_EQ(stockState("T1"), "0/");
}

TEST_F(OtherIssueTest, ClosingInAddModeAndAnsweringNoKeepsTheWindow) {
    stockBag("T1", "B-001");
    auto w = open();
    w->TBtnAddClick();
    w->AddStockRow(stockRow(*w, "T1"));
    // "No" makes the window refuse the close, so close() returns false and the pointer still owns
    // the window.
    messages().answer({false});
    EXPECT_FALSE(w->close());
    EXPECT_EQ(w->QryCK->rowCount(), 1);
}

TEST_F(OtherIssueTest, TheStockListFiltersByProductPrefixGroupAndDepartment) {
    stockBag("T1", "B-001", "机采血小板");
    stockBag("T2", "B-002", "悬浮红细胞");
    // T2 now misses the filter twice, by product and by department.
    conn().exec("UPDATE XK_XYRK00 SET XKBMBH = 999 WHERE RKDH00 = 'T2'");
    conn().commit();
    otherissue::StockFilter f;
    f.deptId = 101;
    // Only the beginning of the product name: 机采 has to find 机采血小板.
    f.product = "机采";
    f.abo = "O";
    db::Params p;
    QStringList found;
    for (const QVariantMap& r : conn().rows(StockListSelect(f, p), p))
        found << r.value("RKDH00").toString();
    EXPECT_TRUE(found.contains("T1"));
    EXPECT_FALSE(found.contains("T2"));
    // The list may also hold bags of the fixture's own data, so each row found is checked for its
    // product.
    for (const QString& n : found)
        EXPECT_EQ(conn().scalar("SELECT XYPZMC FROM XK_XYRK00 WHERE RKDH00 = :N", {{"N", n}}).toString(), "机采血小板");
}

TEST_F(OtherIssueTest, TheBrowseListOfAPeriodShowsTransfusionAndOtherIssues) {
    stockBag("T1", "B-101");
    stockBag("T2", "B-102");
    stockBag("T3", "B-103");
    const QString transfusion = IssueBagThroughTheRoad(conn(), "00003", "B-101", Day(0), "08:00:00");
    // QT1 and QT0 agree in type, date and time and differ in state, so it is the state "0" that
    // keeps QT0 out of the list.
    conn().exec("INSERT INTO XK_XYCK00 (CKDH00, SQDH00, CKLXMC, XDBH00, CKZT00, CKRQ00, CKSJ00) VALUES "
                "('QT1', '-1', '报废出库', 'B-102', '1', :D, '09:00:00'), "
                "('QT0', '-1', '报废出库', 'B-103', '0', :D, '09:00:00')",
                {{"D", Day(0)}});
    conn().commit();
    auto w = open();
    w->TBtnRefreshClick();
    QStringList numbers;
    for (int r = 0; r < w->QryCK->rowCount(); ++r)
        numbers << w->QryCK->value(r, "CKDH00").toString();
    EXPECT_TRUE(numbers.contains(transfusion));
    EXPECT_TRUE(numbers.contains("QT1"));
    EXPECT_FALSE(numbers.contains("QT0"));
    // A stock-in number that doesn't exist gives a message on refresh.
    w->EdtRKDH->setText("NOPE");
    w->TBtnRefreshClick();
    EXPECT_EQ(messages().last(), "该入库单不存在！");
}

} // namespace

// The issue window's hint in the main window's status bar goes when the window closes.
TEST_F(OtherIssueTest, TheStatusHintGoesWithTheIssueWindow) {
    stockBag("T1", "B-001");
    // The main window creates its forms from this registry; starting empty keeps registrations of
    // other tests out.
    ClearFormRegistry();
    RegisterFormClass<TfrmXK_XYCK00>(QStringLiteral("TfrmXK_XYCK00"));
    MainHooks() = MainWindowHooks();
    // Has to be queued before the main window is shown, because the question comes up while
    // processEvents runs.
    messages().answer({false}); // the expiry question of the first showing
    TfrmMain main;
    main.show();
    QApplication::processEvents();
    // Drops the messages of the start, so that what follows starts from an empty list.
    messages().clear();
    QPointer<TfrmXK_XYCK00> w = qobject_cast<TfrmXK_XYCK00*>(main.ShowFormByName(QStringLiteral("frmXK_XYCK00")));
    ASSERT_TRUE(w);
    QLabel* panel = main.SBarPanels[2];
    w->TBtnAddClick();
    EXPECT_EQ(panel->text(), QStringLiteral("提示:双击入库单进行出库"));
    messages().answer({true});
    // Closes the frame around the window, as its own close button would; the unsaved question gets
    // the "yes" queued above.
    w->parentWidget()->close();
    // Deferred deletion waits for an event loop, and none runs here. Delivering it by hand
    // destroys the window, which the QPointer then shows as null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_TRUE(panel->text().isEmpty()) << panel->text().toStdString();

    w = qobject_cast<TfrmXK_XYCK00*>(main.ShowFormByName(QStringLiteral("frmXK_XYCK00")));
    ASSERT_TRUE(w);
    EXPECT_EQ(panel->text(), QStringLiteral("提示"));
    // The window isn't in add mode this time, so it asks nothing and no answer is queued.
    w->TBtnExit->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel->text().isEmpty()) << panel->text().toStdString();
    messages().clear();
    ClearFormRegistry();
}

// "注销" closes the module windows as their own exit does: an unsaved issue asks first, and a
// "no" keeps the window, its rows and the user.
TEST_F(OtherIssueTest, SwitchingUserAsksTheUnsavedWindowsQuestion) {
    stockBag("T1", "B-001");
    ClearFormRegistry();
    RegisterFormClass<TfrmXK_XYCK00>(QStringLiteral("TfrmXK_XYCK00"));
    MainHooks() = MainWindowHooks();
    int switches = 0;
    // Counts the calls in place of a real logout. It holds a reference to a local variable, so the
    // hooks are reset before the test ends.
    MainHooks().logoutOrLock = [&switches](int) { ++switches; return true; };
    messages().answer({false});
    TfrmMain main;
    main.show();
    QApplication::processEvents();
    QPointer<TfrmXK_XYCK00> w = qobject_cast<TfrmXK_XYCK00*>(main.ShowFormByName(QStringLiteral("frmXK_XYCK00")));
    ASSERT_TRUE(w);
    w->TBtnAddClick();
    w->AddStockRow(stockRow(*w, "T1"));
    // Leaves only the messages of SwitchUser for the comparison of texts below, which must show
    // exactly one question.
    messages().clear();
    messages().answer({false});
    main.SwitchUser();
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("还未保存,您真的要退出吗？")});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->QryCK->rowCount(), 1);
    // The refused close stops the switch before the logout hook is reached.
    EXPECT_EQ(switches, 0);

    messages().clear();
    messages().answer({true});
    // With "yes" the same question comes once more, the window closes, and the hook runs a single
    // time.
    main.SwitchUser();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("还未保存,您真的要退出吗？")});
    EXPECT_FALSE(w);
    EXPECT_EQ(switches, 1);
    MainHooks() = MainWindowHooks();
    ClearFormRegistry();
}
