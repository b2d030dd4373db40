/*
 * Drives the stock-in window and the price window as a user would, by setting fields, choosing
 * entries, pressing keys and calling the click handlers, then compares the messages shown, the
 * window's state and the stored rows. Dialogs go to a recording message service, so an answer must
 * be queued before the action that asks. State 0 is browsing, 1 adding and 2 editing; a refused
 * save has to leave the state as it was and no transaction open. The race tests add a second
 * connection in another thread and use atomic flags to fix the order of check, insert and commit.
 */
#include "app/Decimal.h"
#include "bloodbank/stock/UnitXK_JGWH00.h"
#include "bloodbank/stock/UnitXK_XYRK00.h"
#include "app/HeldEditsModel.h"
#include "app/SessionParameters.h"
#include "controls/ExpandComboBox.h"
#include "controls/SkinInputEdit.h"
#include "platform/db/ServerClock.h"
#include "tests/support/DbFixture.h"
#include "tests/support/DeliveredBag.h"
#include "tests/support/ForcedFailure.h"
#include "tests/support/RecordingMessageService.h"
#include "bloodbank/stock/StockInRules.h"
#include "platform/db/DbFailure.h"
#include "platform/db/Transaction.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Base for the stock-in window tests. It gives them a known date and known parameters, and opens
// the window for a chosen user.
class StockInWindowTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db::ServerClock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
        // These parameters are globals that some tests change, so they are set again before each
        // test; otherwise a result would depend on which test ran earlier.
        ParamXK_SFXSCXR0 = "Y";
        ParamXK_XYRKSFDR = "N";
        ParamXK_CXRQMRTQTS = 0;
        ParamXK_RKSFMRXYPZ = "N";
    }
    // The department and user are filled in before show(), so that they are in place for whatever
    // the window loads when it appears. The caller owns the window, which closes with the pointer.
    std::unique_ptr<TfrmXK_XYRK00> open(qint64 user = 1001) {
        auto w = std::make_unique<TfrmXK_XYRK00>();
        w->DeptId = 101;
        w->UserId = user;
        w->show();
        return w;
    }
    // A text that is not in the list gives index -1 and so leaves nothing selected; a misspelt
    // entry shows up later as a failed check, not here.
    void choose(TSkinExpandComboBox* combo, const QString& text) { combo->setCurrentIndex(combo->findText(text)); }
    RecordingMessageService& messages() { return RecordingMessageService::global(); }
    // Counts over the test's own connection, so uncommitted rows of that connection are included.
    // That is why tests of a refused save also look at inTransaction().
    int bagCount() { return conn().scalar("select count(*) from XK_XYRK00").toInt(); }
};

TEST_F(StockInWindowTest, OpensWithTheFirstProductPricedAndItsExpiry) {
    auto w = open();
    EXPECT_EQ(w->State(), 0);
    EXPECT_TRUE(w->TBtnAdd->isVisibleTo(w.get()));
    EXPECT_FALSE(w->EdtXDBH->isEnabled());
    EXPECT_EQ(w->ECmbXYPZ->currentText(), "悬浮红细胞");
    EXPECT_EQ(w->ECmbXYRH->currentIndex(), 0);
    EXPECT_EQ(w->EdtDJ->text(), "220");
    EXPECT_EQ(w->DateCXRQ->date(), QDate(2026, 12, 17));
    // 14 days reach 31 December and the other 21 lead to 21 January.
    EXPECT_EQ(w->DateYXRQ->date(), QDate(2027, 1, 21)); // 35 days
    EXPECT_EQ(w->ECmbRKDW->currentText(), "U");
}

TEST_F(StockInWindowTest, WithoutTheRightAddIsHidden) {
    // Only adding depends on the module right; the edit and delete buttons stay visible for the
    // same user.
    auto w = open(2001); // the laboratory's group lacks "O60"
    EXPECT_FALSE(w->TBtnAdd->isVisibleTo(w.get()));
    EXPECT_TRUE(w->TBtnEdit->isVisibleTo(w.get()));
    EXPECT_TRUE(w->TBtnDelete->isVisibleTo(w.get()));
}

TEST_F(StockInWindowTest, ParametersHideTheCollectorAndProposeTheNewestProduct) {
    ParamXK_SFXSCXR0 = "N";
    ParamXK_RKSFMRXYPZ = "Y";
    // The proposed collection date is moved back by this many days: 17 December less 2 gives the
    // 15th checked below.
    ParamXK_CXRQMRTQTS = 2;
    auto w = open();
    EXPECT_FALSE(w->IEdtCXR->isVisibleTo(w.get()));
    EXPECT_FALSE(w->IEdtCFWZ->isVisibleTo(w.get()));
    EXPECT_FALSE(w->TBtnImport->isVisibleTo(w.get()));
    EXPECT_EQ(w->DateCXRQ->date(), QDate(2026, 12, 15));
    // Stock-in numbers begin with the date, so the highest one belongs to the newest bag. It is
    // read before Add is clicked, as that click fills in the proposal.
    const auto newest = conn().rows("select XYPZMC, XX0000 from XK_XYRK00 order by RKDH00 desc").value(0);
    w->TBtnAddClick();
    EXPECT_EQ(w->ECmbXYPZ->currentText(), newest["XYPZMC"].toString());
    EXPECT_EQ(w->ECmbXYMC->currentText(), newest["XX0000"].toString());
    EXPECT_EQ(w->ECmbXYRH->currentText(), "阳性");
    EXPECT_EQ(w->EdtXYLYMC->text(), "血站");
    // With the collector hidden, Enter in the remark asks to save.
    RecordingMessageService::global().answer({false});
    // The key event is sent straight to the remark field, so the test does not depend on which
    // widget has the focus. The "no" queued above answers the question, and nothing is saved.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w->EdtBZ, &enter);
    EXPECT_EQ(RecordingMessageService::global().last(), "是否保存？");
}

TEST_F(StockInWindowTest, PriceFollowsRhAndExpiryFollowsTheProduct) {
    auto w = open();
    w->TBtnAddClick();
    // The price is replaced as soon as the Rh entry changes, and returning to the empty entry
    // brings back the ordinary price. No save or reload is needed in between.
    choose(w->ECmbXYRH, "阴性");
    EXPECT_EQ(w->EdtDJ->text(), "440");
    choose(w->ECmbXYRH, "");
    EXPECT_EQ(w->EdtDJ->text(), "220");
    choose(w->ECmbXYPZ, "洗涤红细胞"); // one day's shelf life
    EXPECT_EQ(w->DateYXRQ->date(), QDate(2026, 12, 18));
    choose(w->ECmbXYPZ, "新鲜冰冻血浆"); // one year, unit ml
    EXPECT_EQ(w->DateYXRQ->date(), QDate(2027, 12, 17));
    EXPECT_EQ(w->ECmbRKDW->currentText(), "ml");
    EXPECT_EQ(w->EdtDJ->text(), "1.2");
    // A collection date after today becomes today when the date edit is left.
    w->DateCXRQ->setDate(QDate(2026, 12, 30));
    // Setting the date in code does not emit this signal, so the test emits it to stand for
    // leaving the field. The clamp to today hangs on it.
    emit w->DateCXRQ->editingFinished();
    EXPECT_EQ(w->DateCXRQ->date(), QDate(2026, 12, 17));
}

// The amount follows every change of quantity or price at once. A cleared quantity gives "0", not
// an empty or stale amount.
TEST_F(StockInWindowTest, AmountIsDecimal) {
    auto w = open();
    w->TBtnAddClick();
    w->EdtRKSL->setText("3");
    w->EdtDJ->setText("0.1");
    EXPECT_EQ(w->EdtJE->text(), "0.3");
    w->EdtRKSL->setText("2");
    w->EdtDJ->setText("150.5");
    EXPECT_EQ(w->EdtJE->text(), "301");
    w->EdtRKSL->clear();
    EXPECT_EQ(w->EdtJE->text(), "0");
}

TEST_F(StockInWindowTest, AddsChangesAndDeletesABag) {
    auto w = open();
    const int before = bagCount();
    w->TBtnAddClick();
    choose(w->ECmbXYLY, "血站送血");
    w->EdtXDBH->setText("4500TEST0001");
    choose(w->ECmbXYMC, "O");
    choose(w->ECmbXYRH, "阴性");
    w->EdtXXZ->setText("测试献血者");
    w->EdtRKSL->setText("2");
    w->TBtnSaveClick();
    EXPECT_EQ(messages().last(), "保存成功！");
    EXPECT_EQ(w->State(), 0);
    ASSERT_EQ(bagCount(), before + 1);
    // The window keeps the new bag's number after the save, which lets the edit and delete steps
    // below work on the same row.
    const QString number = w->EdtRKDH->text();
    auto row = conn().rows("select * from XK_XYRK00 where RKDH00 = :N", {{"N", number}}).value(0);
    EXPECT_EQ(row["XDBH00"].toString(), "4500TEST0001");
    EXPECT_EQ(row["RHXX00"].toString(), "阴性");
    EXPECT_EQ(row["XX0000"].toString(), "O");
    EXPECT_EQ(row["XKBMBH"].toInt(), 101);
    EXPECT_EQ(row["LRYGBH"].toInt(), 1001);
    // Collected on 17 December with 35 days of shelf life. The amount below is 2 x 440, since the
    // Rh entry chosen was the negative one.
    EXPECT_EQ(row["YXRQ00"].toString(), "20270121");
    EXPECT_EQ(Decimal::fromVariant(row["JE0000"])->toString(), "880");

    // Change: the stored row comes back into the fields, the change is written by number.
    messages().clear();
    // The click loads the row by the number in the window. Finding the donor and the price of 440
    // again shows that the stored values came back, not the product's ordinary price.
    w->TBtnEditClick();
    EXPECT_EQ(w->State(), 2);
    EXPECT_EQ(w->EdtXXZ->text(), "测试献血者");
    EXPECT_EQ(w->EdtDJ->text(), "440");
    w->EdtXXZ->setText("改后献血者");
    w->TBtnSaveClick();
    EXPECT_EQ(messages().last(), "保存成功！");
    EXPECT_EQ(conn().scalar("select XXZXM0 from XK_XYRK00 where RKDH00 = :N", {{"N", number}}).toString(), "改后献血者");

    // Delete after the question.
    messages().answer({true});
    // The "yes" must already be queued, because the question is asked inside this call. Afterwards
    // the number field is empty, so a second click has no deleted bag to refer to.
    w->TBtnDeleteClick();
    EXPECT_EQ(messages().last(), "删除成功！");
    EXPECT_EQ(bagCount(), before);
    EXPECT_TRUE(w->EdtRKDH->text().isEmpty());
}

TEST_F(StockInWindowTest, ABagThatIsOutIsNeitherChangedNorDeleted) {
    // The lowest number among the bags marked as out; the check below stops the test if the demo
    // data has none.
    const QString out = conn().rows("select min(RKDH00) RKDH00 from XK_XYRK00 where CKZT00 = '1'").value(0).value("RKDH00").toString();
    ASSERT_FALSE(out.isEmpty());
    auto w = open();
    w->EdtRKDH->setText(out);
    w->TBtnEditClick();
    EXPECT_EQ(messages().last(), "此入库单已经出库不能修改！");
    EXPECT_EQ(w->State(), 0);
    // No answer is queued: the refusal is the last message shown, and the row count below confirms
    // that the bag is still there.
    w->TBtnDeleteClick();
    EXPECT_EQ(messages().last(), "此入库单已经出库不能删除！");
    EXPECT_EQ(conn().scalar("select count(*) from XK_XYRK00 where RKDH00 = :N", {{"N", out}}).toInt(), 1);
}

TEST_F(StockInWindowTest, ChecksStopTheSaveBeforeAnythingIsWritten) {
    auto w = open();
    const int before = bagCount();
    w->TBtnAddClick();
    // An expiry equal to the collection date is refused. Choosing another product afterwards
    // recalculates the expiry, so the second save gets past that check and stops at the empty bag
    // number.
    w->DateYXRQ->setDate(w->DateCXRQ->date());
    w->TBtnSaveClick();
    EXPECT_EQ(messages().last(), "有效日期不正确!");
    choose(w->ECmbXYPZ, "全血");
    w->TBtnSaveClick();
    EXPECT_EQ(messages().last(), "血袋编号不能为空!");
    EXPECT_EQ(w->State(), 1);
    EXPECT_EQ(bagCount(), before);
}

TEST_F(StockInWindowTest, AutologousBloodIsSavedFree) {
    auto w = open();
    w->TBtnAddClick();
    choose(w->ECmbXYLY, "自身贮血");
    w->EdtXDBH->setText("AUTO0001");
    w->EdtRKSL->setText("1");
    w->TBtnSaveClick();
    ASSERT_EQ(messages().last(), "保存成功！");
    // The window saved with no price entered by the test; both columns must hold zero because the
    // check frees this source of charge.
    auto row = conn().rows("select DJ0000, JE0000 from XK_XYRK00 where XDBH00 = 'AUTO0001'").value(0);
    EXPECT_EQ(row["DJ0000"].toDouble(), 0);
    EXPECT_EQ(row["JE0000"].toDouble(), 0);
}

TEST_F(StockInWindowTest, EditingAMissingNumberNeverReportsSuccess) {
    auto w = open();
    w->EdtRKDH->setText("999999999999");
    w->TBtnEditClick();
    EXPECT_EQ(messages().last(), "该入库单不存在！");
    // The window enters the editing state even though no row was found. The save that follows
    // therefore has valid fields but no row to update, and it must neither claim success nor leave
    // that state.
    EXPECT_EQ(w->State(), 2);
    choose(w->ECmbXYLY, "血站送血");
    w->EdtXYLYMC->setText("血站");
    w->EdtXDBH->setText("X1");
    w->EdtRKSL->setText("1");
    w->EdtDJ->setText("1");
    messages().clear();
    w->TBtnSaveClick();
    EXPECT_FALSE(messages().texts().contains("保存成功！"));
    EXPECT_EQ(w->State(), 2);
}

TEST_F(StockInWindowTest, ABagNumberAlreadyInStockIsRefused) {
    // Two sample bags: one still in stock, whose number must be refused, and one already issued,
    // whose number may be stocked in again.
    const QString inStock =
        conn().rows("select min(XDBH00) XDBH00 from XK_XYRK00 where CKZT00 = '0'").value(0).value("XDBH00").toString();
    const QString out =
        conn().rows("select min(XDBH00) XDBH00 from XK_XYRK00 where CKZT00 = '1'").value(0).value("XDBH00").toString();
    ASSERT_FALSE(inStock.isEmpty());
    auto w = open();
    const int before = bagCount();
    w->TBtnAddClick();
    choose(w->ECmbXYLY, "血站送血");
    w->EdtXDBH->setText(inStock);
    w->EdtRKSL->setText("1");
    w->TBtnSaveClick();
    EXPECT_EQ(messages().last(), QStringLiteral("血袋编号\"%1\"已在库存中，不能重复入库!").arg(inStock));
    EXPECT_EQ(w->State(), 1);
    EXPECT_EQ(bagCount(), before);
    // The refusal comes before anything is written, so no transaction may be left open on the
    // shared connection.
    EXPECT_FALSE(conn().inTransaction());
    // The database refuses it too, whatever path the row takes.
    EXPECT_THROW(conn().exec("update XK_XYRK00 set XDBH00 = :B where RKDH00 = (select max(RKDH00) from XK_XYRK00 "
                             "where CKZT00 = '0' and XDBH00 <> :B)",
                             {{"B", inStock}}),
                 db::DbError);
    // After a failed statement PostgreSQL accepts nothing more in that transaction until it is
    // rolled back, and the saves below use this connection.
    conn().rollback();
    // A new bag is saved; editing it keeps its own number; a number only issued before is no bar.
    w->EdtXDBH->setText("4500TEST0002");
    // The window is still in the adding state with its source and quantity intact, so replacing
    // the bag number is enough to make the save succeed.
    w->TBtnSaveClick();
    ASSERT_EQ(messages().last(), "保存成功！");
    // The bag is now itself in stock under this number. The duplicate check must leave out the row
    // being edited, or no stocked bag could ever be changed.
    w->TBtnEditClick();
    w->EdtXXZ->setText("改后献血者");
    w->TBtnSaveClick();
    EXPECT_EQ(messages().last(), "保存成功！");
    if (!out.isEmpty()) {
        w->TBtnAddClick();
        choose(w->ECmbXYLY, "血站送血");
        w->EdtXDBH->setText(out);
        w->EdtRKSL->setText("1");
        w->TBtnSaveClick();
        EXPECT_EQ(messages().last(), "保存成功！");
    }
}

TEST_F(StockInWindowTest, AFailedInsertRollsBackBeforeTheErrorAndKeepsTheState) {
    // The insert is made to fail for the bag number "BAD" alone, so the same window can succeed
    // afterwards with another number.
    ForceFailure(conn(), "XK_XYRK00", "INSERT", "refused", "NEW.XDBH00 = 'BAD'");
    auto w = open();
    const int before = bagCount();
    w->TBtnAddClick();
    choose(w->ECmbXYLY, "血站送血");
    w->EdtXDBH->setText("BAD");
    w->EdtRKSL->setText("1");
    w->TBtnSaveClick();
    ASSERT_FALSE(messages().shown.isEmpty());
    EXPECT_EQ(messages().shown.last().kind, RecordingMessageService::Shown::Dialog);
    EXPECT_EQ(messages().shown.last().caption, "错误");
    // The transaction has to be finished by the time the error is shown, since an open one would
    // hold its locks for as long as the dialog waits for the user.
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(w->State(), 1);
    // Only the bag number is changed before the second attempt. Its success shows that the failure
    // left both the window and the connection usable.
    w->EdtXDBH->setText("GOOD");
    w->TBtnSaveClick();
    EXPECT_EQ(messages().last(), "保存成功！");
    EXPECT_EQ(bagCount(), before + 1);
}

TEST_F(StockInWindowTest, ABagStockedInElsewhereSinceTheCheckIsRefusedInTheWindowsOwnWords) {
    // Another workstation stocks the same bag in between this one's check and its insert.
    if (conn().isEmbedded()) {
        // The trigger fires inside the window's insert, which is after its duplicate check, and
        // puts the rival row in first. The condition on RKDH00 keeps the rival's own insert from
        // setting it off again.
        conn().exec("CREATE TRIGGER TR_TEST_RACE BEFORE INSERT ON XK_XYRK00 "
                    "WHEN NEW.XDBH00 = 'RACE0001' AND NEW.RKDH00 <> 'RACE' "
                    "BEGIN INSERT INTO XK_XYRK00 (RKDH00, XDBH00, CKZT00) VALUES ('RACE', 'RACE0001', '0'); END");
    } else {
        // PostgreSQL needs the trigger body as a separate function. The condition and the rival
        // row are the same as in the embedded form.
        conn().exec("CREATE FUNCTION TR_TEST_RACE() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                    "IF NEW.XDBH00 = 'RACE0001' AND NEW.RKDH00 <> 'RACE' THEN "
                    "INSERT INTO XK_XYRK00 (RKDH00, XDBH00, CKZT00) VALUES ('RACE', 'RACE0001', '0'); END IF; "
                    "RETURN NEW; END $$");
        conn().exec("CREATE TRIGGER TR_TEST_RACE BEFORE INSERT ON XK_XYRK00 FOR EACH ROW EXECUTE FUNCTION TR_TEST_RACE()");
    }
    // The trigger must be committed first: left in an open transaction, it would vanish when the
    // refused save rolls back.
    conn().commit();
    auto w = open();
    const int before = bagCount();
    w->TBtnAddClick();
    choose(w->ECmbXYLY, "血站送血");
    w->EdtXDBH->setText("RACE0001");
    w->EdtRKSL->setText("1");
    messages().clear();
    w->TBtnSaveClick();
    // Exactly one message: the refusal must not be followed by a second, general error or by a
    // success report.
    ASSERT_EQ(messages().shown.size(), 1) << messages().texts().join(" | ").toStdString();
    EXPECT_EQ(messages().shown[0].kind, RecordingMessageService::Shown::Dialog);
    EXPECT_EQ(messages().shown[0].text, QStringLiteral("血袋编号\"RACE0001\"已在库存中，不能重复入库!"));
    EXPECT_EQ(w->State(), 1);
    // The rival row was inserted within the window's own transaction, so the rollback removes it
    // as well and the count is unchanged.
    EXPECT_EQ(bagCount(), before);
    EXPECT_FALSE(conn().inTransaction());
}

// Two workstations stock in one bag number at the same moment: the first has inserted it and not
// committed yet; the second's check passes (the first's row is not committed), and its insert
// waits on the first. The first commits; the second is refused by the database's unique key on
// the bags in stock, in the stock-in's own words: no table, column, constraint or server text in
// the message, which keeps the database's text as its detail.
class StockInRaceTest : public StockInWindowTest {
protected:
    // Until the other workstation waits for this one's lock: on the server its session shows
    // it; the embedded database's busy wait shows nowhere, so the other is given the time to
    // reach it (the outcome is the same if it has not: its insert finds the bag committed).
    bool otherWaits(const std::atomic<bool>& started) {
        // The flag is raised after the other side's duplicate check, so the commit that follows
        // cannot come early enough for that check to see the bag.
        while (!started)
            QThread::msleep(5);
        if (onServer())
            return waitForBlockedSession();
        QThread::msleep(300);
        return true;
    }
    static void expectTheRulesWords(const QString& summary, const QString& detail, const QString& bagNo) {
        // The summary must be word for word the refusal of the ordinary check, so the user reads
        // the same sentence whether the check or the database caught the bag. The loop below also
        // looks for internal names, in case the sentence itself ever came to contain one.
        EXPECT_EQ(summary, stockin::InStockRefusal(bagNo));
        for (const char* internal : {"XK_XYRK00", "XDBH00", "ux_", "UX_", "duplicate", "UNIQUE"})
            EXPECT_FALSE(summary.contains(QLatin1String(internal))) << summary.toStdString();
        // the server refuses the second row by its unique key and says so in its detail; the
        // embedded database's trigger, which holds the same rule, refuses it in the rule's words
        if (onServer())
            EXPECT_TRUE(detail.contains(QStringLiteral("duplicate key"))) << detail.toStdString();
    }
};

TEST_F(StockInRaceTest, TheSecondWorkstationsSaveIsRefusedInTheStockInsWords) {
    const QString bagNo = QStringLiteral("RACE1001");
    const int before = bagCount();
    // this workstation (the first) holds its insert
    stockin::InsertBag(conn(), stockin::NewStockInNumber(conn()), DeliveredBag(bagNo, 1), 101, 1001);
    // The whole test rests on this insert being uncommitted. Were it already committed, the second
    // workstation's check would find the bag and the insert would never be contested.
    ASSERT_TRUE(conn().inTransaction());
    std::atomic<bool> started{false};
    // Starts as a text, not empty, because an empty result means "no objection"; a check that
    // never ran must not look like one that passed.
    QString checked = QStringLiteral("not run"), summary, detail;
    // The second workstation has its own connection, opened and closed within this thread. Its
    // results go into the strings above, which the main thread reads only after join().
    std::thread second([&] {
        db::Connection other(QStringLiteral("workstation2"));
        other.open(settings());
        checked = stockin::BagNumberRefusal(other, bagNo);
        started = true;
        try {
            // The duplicate check has already passed, so the refusal can come only from the
            // insert, which waits for the first workstation to commit.
            db::RunTransaction(other, [&] {
                stockin::InsertBag(other, stockin::NewStockInNumber(other), DeliveredBag(bagNo, 1), 101, 1002);
            });
        } catch (const db::DbFailure& e) {
            // Handlers are tried from top to bottom, and this one carries both summary and detail.
            // The other leaves the detail empty.
            summary = e.summary();
            detail = e.detail();
        } catch (const db::DbError& e) {
            summary = e.message();
        }
        EXPECT_FALSE(other.inTransaction());
        other.close();
    });
    // The wait must come before the commit. Committing first would release the lock with nobody
    // waiting for it, and the contested insert would not be exercised.
    const bool waited = otherWaits(started);
    conn().commit();
    second.join();
    EXPECT_TRUE(waited);
    EXPECT_TRUE(checked.isEmpty()) << checked.toStdString();
    expectTheRulesWords(summary, detail, bagNo);
    // Two attempts, one bag: the first workstation's row stays and the refused one leaves nothing
    // behind.
    EXPECT_EQ(bagCount(), before + 1);
}

TEST_F(StockInRaceTest, TheStockInWindowOfTheSecondWorkstationSaysTheStockInsWords) {
    const QString bagNo = QStringLiteral("RACE1002");
    const int before = bagCount();
    auto w = open();
    w->TBtnAddClick();
    choose(w->ECmbXYLY, "血站送血");
    w->EdtXDBH->setText(bagNo);
    w->EdtRKSL->setText("1");
    // the first workstation inserts the bag and holds its transaction until this one waits
    std::atomic<bool> held{false}, started{false};
    // The roles are reversed here: the window is the second workstation and must stay in the main
    // thread, so the first one, which holds the bag, runs in this thread.
    std::thread first([&] {
        db::Connection other(QStringLiteral("workstation2"));
        other.open(settings());
        stockin::InsertBag(other, stockin::NewStockInNumber(other), DeliveredBag(bagNo, 1), 101, 1002);
        held = true;
        while (!started)
            QThread::msleep(5);
        if (other.isEmbedded()) {
            QThread::msleep(300);
        } else {
            // Polls until a session of this database waits for a lock, at most 1500 times 10 ms,
            // or about 15 seconds. After that it commits anyway, so a window that never blocks
            // makes the test go on instead of hanging.
            for (int i = 0; i < 1500; ++i) {
                if (other.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                                "AND wait_event_type = 'Lock'"))
                        .toInt() > 0)
                    break;
                QThread::msleep(10);
            }
        }
        other.commit();
        other.close();
    });
    // The save may start only once the rival row is inserted; earlier, the window could win the
    // race and be the one that is saved.
    while (!held)
        QThread::msleep(5);
    messages().clear();
    // Must be set before the click. The save blocks until the other thread commits, and that
    // thread waits for this flag, so setting it afterwards would leave both waiting for each
    // other.
    started = true;
    w->TBtnSaveClick();
    first.join();
    ASSERT_EQ(messages().shown.size(), 1) << messages().texts().join(" | ").toStdString();
    EXPECT_EQ(messages().shown[0].kind, RecordingMessageService::Shown::Dialog);
    expectTheRulesWords(messages().shown[0].text, messages().shown[0].details, bagNo);
    EXPECT_EQ(w->State(), 1);
    // The one new row is the other workstation's; the window's own insert was refused.
    EXPECT_EQ(bagCount(), before + 1);
    EXPECT_FALSE(conn().inTransaction());
}

class PriceWindowTest : public DbTest {};

TEST_F(PriceWindowTest, ListsProductsWithDataAndSavesOnlyRealChanges) {
    TfrmXK_JGWH00 w;
    w.show();
    HeldEditsModel* m = w.Qry_xyjg;
    ASSERT_EQ(m->rowCount(), 10); // the invalid product is listed too
    EXPECT_FALSE(w.DBGridEh1->isEnabled());
    // Save in browse state: nothing changed, no success reported.
    EXPECT_FALSE(w.ToolButton2Click());
    EXPECT_FALSE(RecordingMessageService::global().texts().contains("保存成功！"));

    w.ToolButton1Click();
    EXPECT_TRUE(w.DBGridEh1->isEnabled());
    // The product is looked up by name, so the test does not depend on the grid's order. If it is
    // absent, the row stays -1 and the assertion after the loop stops the test.
    int row = -1;
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->value(r, "MC0000").toString() == "洗涤红细胞")
            row = r;
    ASSERT_GE(row, 0);
    EXPECT_TRUE(m->setData(m->index(row, m->columnIndex("YXDJ00")), "600"));
    // Even while editing is on, the product name stays read-only; the price set just above is
    // accepted.
    EXPECT_FALSE(m->flags(m->index(row, m->columnIndex("MC0000"))) & Qt::ItemIsEditable);
    EXPECT_TRUE(w.ToolButton2Click());
    EXPECT_EQ(RecordingMessageService::global().last(), "保存成功！");
    EXPECT_EQ(conn().scalar("select YXDJ00 from BM_XYXX00 where NBBH00 = 3").toInt(), 600);
    EXPECT_FALSE(w.DBGridEh1->isEnabled());
}

TEST_F(PriceWindowTest, KeysTAndNSetTheShelfUnit) {
    TfrmXK_JGWH00 w;
    w.show();
    w.ToolButton1Click();
    HeldEditsModel* m = w.Qry_xyjg;
    const int col = m->columnIndex("XQDW00");
    // The keys act on the current cell's column, so the cell is chosen before the event is sent.
    // On the unit column N writes "年"; further down, T is pressed on the price column and must
    // leave the unit alone.
    w.DBGridEh1->setCurrentIndex(m->index(0, col));
    QKeyEvent n(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, "n");
    QCoreApplication::sendEvent(w.DBGridEh1, &n);
    EXPECT_EQ(m->value(0, "XQDW00").toString(), "年");
    w.DBGridEh1->setCurrentIndex(m->index(0, m->columnIndex("DJ0000")));
    QKeyEvent t(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier, "t");
    QCoreApplication::sendEvent(w.DBGridEh1, &t);
    EXPECT_EQ(m->value(0, "XQDW00").toString(), "年");
}

// Tab from an open cell editor comes onto the shelf-life unit: T and N still set "天" and "年",
// and no other text reaches the column.
TEST_F(PriceWindowTest, TabIntoTheShelfUnitTakesOnlyTAndN) {
    TfrmXK_JGWH00 w;
    w.show();
    // Key clicks below go to the application's focus widget, which exists only while one of its
    // windows is active.
    QApplication::setActiveWindow(&w);
    w.ToolButton1Click();
    HeldEditsModel* m = w.Qry_xyjg;
    int row = -1;
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->value(r, "MC0000").toString() == "洗涤红细胞")
            row = r;
    ASSERT_GE(row, 0);
    // The row's key is kept for the query at the end, so that the stored value is read for the
    // same product that was edited.
    const QVariant nbbh = m->value(row, "NBBH00");
    w.DBGridEh1->setFocus();
    w.DBGridEh1->setCurrentIndex(m->index(row, m->columnIndex("DJ0000")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_5, Qt::NoModifier); // opens the price's editor
    QApplication::processEvents();
    // Typing has to have opened an editor that took the focus. Otherwise Tab would be pressed in
    // the grid itself, and the path from editor to editor would go untested.
    ASSERT_NE(QApplication::focusWidget(), w.DBGridEh1); // in the cell's editor
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(w.DBGridEh1->currentIndex().column(), m->columnIndex("XQDW00"));
    // Sent to whichever widget has the focus after Tab, be it the grid or an editor opened by the
    // move. The unit has to be set either way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N);
    QApplication::processEvents();
    EXPECT_EQ(m->value(row, "XQDW00").toString(), "年");
    // Q followed by Return is an attempt to commit a foreign letter; the unit must still read "年".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(m->value(row, "XQDW00").toString(), "年");
    // Now the column is reached without coming from an editor, and T must work there too. The
    // final query confirms that "天" was stored and not merely displayed.
    w.DBGridEh1->setCurrentIndex(m->index(row, m->columnIndex("XQDW00")));
    w.DBGridEh1->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T);
    EXPECT_EQ(m->value(row, "XQDW00").toString(), "天");
    ASSERT_TRUE(w.ToolButton2Click());
    EXPECT_EQ(conn().scalar("select XQDW00 from BM_XYXX00 where NBBH00 = :N", {{"N", nbbh}}).toString(), "天");
}

} // namespace

namespace {

TEST_F(StockInWindowTest, ACrossMatchedBagKeepsItsIdentityAndItsRow) {
    // A bag of the demo's cross-matched request 00002, still in stock.
    const QVariantMap bag = conn().rows("select r.RKDH00, r.XDBH00, r.RHXX00 from XK_XYRK00 r join XK_JCPXBG j on j.XDBH00 = r.XDBH00 "
                                        "where j.SQDH00 = '00002' and r.CKZT00 = '0' order by r.RKDH00").value(0);
    const QString number = bag.value("RKDH00").toString();
    ASSERT_FALSE(number.isEmpty());
    auto w = open();
    w->EdtRKDH->setText(number);
    w->TBtnEditClick();
    ASSERT_EQ(w->State(), 2);
    // The Rh is switched to the opposite of the stored value, so the save always carries a real
    // change to the bag's identity, whichever bag the query picked.
    choose(w->ECmbXYRH, bag.value("RHXX00").toString() == "阴性" ? "阳性" : "阴性");
    messages().clear();
    w->TBtnSaveClick();
    ASSERT_EQ(messages().shown.size(), 1);
    EXPECT_EQ(messages().shown[0].caption, "错误");
    EXPECT_TRUE(messages().shown[0].text.contains(bag.value("XDBH00").toString() + "已配血或已发血")) << messages().last().toStdString();
    EXPECT_EQ(w->State(), 2);
    EXPECT_FALSE(conn().inTransaction());
    // The stored Rh is read again because the window still shows the changed one; the rollback
    // must have kept the old value in the row.
    EXPECT_EQ(conn().scalar("select RHXX00 from XK_XYRK00 where RKDH00 = :N", {{"N", number}}), bag.value("RHXX00"));

    // Leaves the editing state, then the number is entered again so that the delete refers to the
    // same bag.
    w->TBtnCancelClick();
    w->EdtRKDH->setText(number);
    messages().clear();
    messages().answer({true});
    w->TBtnDeleteClick();
    // The first message is the question, answered with the queued "yes"; the second is the
    // failure. The reason stands in its details, while the text itself stays general.
    ASSERT_EQ(messages().shown.size(), 2);
    EXPECT_EQ(messages().shown[1].text, "删除失败！");
    EXPECT_TRUE(messages().shown[1].details.contains("不能删除入库记录")) << messages().shown[1].details.toStdString();
    EXPECT_EQ(conn().scalar("select count(*) from XK_XYRK00 where RKDH00 = :N", {{"N", number}}).toInt(), 1);
}

} // namespace
