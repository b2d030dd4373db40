// The transfusion record window on the demo's requests.
#include "bloodbank/crossmatch/QueryGridModel.h"
#include "bloodbank/records/UnitXK_SXJL00.h"
#include "controls/FormKey.h"
#include "controls/Skindisplayinput.h"
#include "platform/db/ServerClock.h"
#include "tests/bloodbank/BloodBankWindowFixture.h"
#include "tests/bloodbank/GridFilterAnswer.h"
#include "tests/support/ForcedFailure.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QTimeEdit>

namespace {

class TransfusionRecordWindow : public BloodBankWindowTest {
protected:
    void SetUp() override {
        BloodBankWindowTest::SetUp();
        db::ServerClock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 0, 0)));
    }
    RecordingMessageService& Msg() { return RecordingMessageService::global(); }
};

} // namespace

// A save the database refuses keeps what the user typed; the next save writes it.
TEST_F(TransfusionRecordWindow, FailedSaveKeepsWhatWasTyped) {
    TFrmXK_SXJL00 w;
    w.show();
    w.sEDTSXDH->setText(QStringLiteral("00001"));
    w.CheckRequestNumber();
    ASSERT_EQ(w.edtXM->text(), QStringLiteral("张建国"));
    w.edtSXZ->setText(QStringLiteral("周护士"));
    w.memSXGC->setPlainText(QStringLiteral("顺利，无不良反应"));
    ForcedFailure refusal = ForceFailure(conn(), "XK_SXSQ00", "UPDATE", "磁盘已满");

    Msg().clear();
    Msg().answer({true});
    EXPECT_FALSE(w.Save());
    EXPECT_EQ(Msg().last(), QStringLiteral("输血记录保存失败！"));
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(w.sEDTSXDH->text(), QStringLiteral("00001"));
    EXPECT_EQ(w.edtSXZ->text(), QStringLiteral("周护士"));
    EXPECT_EQ(w.memSXGC->toPlainText(), QStringLiteral("顺利，无不良反应"));

    refusal.lift();
    Msg().answer({true});
    EXPECT_TRUE(w.Save());
    EXPECT_EQ(conn().scalar("SELECT SXGC00 FROM XK_SXSQ00 WHERE SQDH00 = '00001'").toString(), QStringLiteral("顺利，无不良反应"));
    EXPECT_TRUE(w.memSXGC->toPlainText().isEmpty()); // a saved record leaves the form for the next
}

namespace {

void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

class TransfusionRecordOnTheList : public BloodBankWindowTest {
protected:
    void SetUp() override {
        BloodBankWindowTest::SetUp();
        w = std::make_unique<TFrmXK_SXJL00>();
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        // The demo issued 00001 two days ago.
        w->edtQSRQ->setDate(w->edtJZRQ->date().addDays(-3));
        w->QueryIssuedRequests();
        const int row = w->QueryList->locate(QStringLiteral("SQDH00"), QStringLiteral("00001"));
        ASSERT_GE(row, 0);
        w->DBGridList->setCurrentIndex(w->DBGridList->model()->index(row, 0));
        ASSERT_EQ(w->sEDTSXDH->text(), QStringLiteral("00001"));
    }
    void TearDown() override {
        w.reset();
        BloodBankWindowTest::TearDown();
    }
    std::unique_ptr<TFrmXK_SXJL00> w;
};

} // namespace

TEST_F(TransfusionRecordOnTheList, AStaffNameChosenInTheLookupGoesIntoItsEdit) {
    w->edtSXZ->setFocus();
    QTest::keyClick(w->edtSXZ, Qt::Key_Space);
    Settle();
    ASSERT_TRUE(w->SInpStaff->isVisible());
    ASSERT_TRUE(w->SInpStaff->hasFocus());
    QTest::keyClicks(w->SInpStaff, QStringLiteral("w"));
    Settle();
    TLookupPopup* popup = w->SInpStaff->DisplayForm();
    ASSERT_TRUE(popup->isVisible());
    // The popup taking the keyboard is no leaving: the lookup stays for the choice.
    EXPECT_TRUE(w->SInpStaff->isVisible());
    QTest::keyClick(popup->EditInput, Qt::Key_Down);
    QTest::keyClick(popup->EditInput, Qt::Key_Return);
    Settle();
    EXPECT_EQ(w->edtSXZ->text(), QStringLiteral("王建华"));
    EXPECT_FALSE(w->SInpStaff->isVisible());
    EXPECT_TRUE(w->edtSXZ->hasFocus());

    // Saved with the record.
    messages().answer({true});
    EXPECT_TRUE(w->Save());
    EXPECT_EQ(conn().scalar("SELECT SXRXM0 FROM XK_SXSQ00 WHERE SQDH00 = '00001'").toString(), QStringLiteral("王建华"));
    EXPECT_EQ(messages().last(), QStringLiteral("输血记录保存成功!"));
}

// The window fills the screen: the lookup of a name edit at its right edge opens on the
// screen, whole.
TEST_F(TransfusionRecordOnTheList, TheStaffLookupAtTheRightEdgeStaysOnTheScreen) {
    const QRect screen = w->screen()->geometry();
    w->setGeometry(screen);
    Settle();
    for (QLineEdit* edit : {w->edtSXZ, w->edtHS1}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Space);
        Settle();
        QTest::keyClicks(w->SInpStaff, QStringLiteral("w"));
        Settle();
        TLookupPopup* popup = w->SInpStaff->DisplayForm();
        ASSERT_TRUE(popup->isVisible());
        EXPECT_GT(edit->mapToGlobal(QPoint(edit->width(), 0)).x() + popup->width(), screen.right());
        EXPECT_TRUE(screen.contains(popup->frameGeometry())) << popup->frameGeometry().x() << "," << popup->frameGeometry().y()
                                                              << " " << popup->frameGeometry().width() << "x"
                                                              << popup->frameGeometry().height();
        QTest::keyClick(popup->EditInput, Qt::Key_Escape);
        Settle();
    }
}

TEST_F(TransfusionRecordOnTheList, FilterNarrowsTheListAndRefreshClearsItFirst) {
    // Another issued request in the list.
    conn().exec("UPDATE XK_SXSQ00 SET SQZT00 = '3', QXRQ00 = TO_CHAR(sysdate, 'YYYYMMDD'), FXDH00 = '7' WHERE SQDH00 = '00002'");
    conn().commit();
    w->QueryIssuedRequests();
    QAbstractItemModel* shown = w->DBGridList->model();
    // Every request issued in the list's days: 00001, 00002 and those of the demo's history.
    const int issued = conn().scalar("SELECT COUNT(*) FROM XK_SXSQ00 WHERE SQZT00 = '3' AND QXRQ00 BETWEEN :A AND :B",
                                     {{"A", w->edtQSRQ->date().toString("yyyyMMdd")}, {"B", w->edtJZRQ->date().toString("yyyyMMdd")}})
                           .toInt();
    ASSERT_GE(issued, 2);
    ASSERT_EQ(shown->rowCount(), issued);
    const int row = w->QueryList->locate(QStringLiteral("SQDH00"), QStringLiteral("00002"));
    w->DBGridList->setCurrentIndex(shown->index(row, w->QueryList->columnOf(QStringLiteral("SQDH00"))));
    GridFilterAnswer answer(QStringLiteral("00002"));
    w->TBtnFilter->click();
    ASSERT_EQ(shown->rowCount(), 1);
    // The row shown is the one loaded.
    w->DBGridList->setCurrentIndex(shown->index(0, 0));
    EXPECT_EQ(w->sEDTSXDH->text(), QStringLiteral("00002"));
    // "刷新(&R)" clears the filter first, and queries again the next time.
    w->TBtnRefresh->click();
    EXPECT_EQ(shown->rowCount(), issued);
    EXPECT_TRUE(w->ListGridFilter->GetFilterText().isEmpty());
}

// Enter walks the record in its order, from 检验者 to the course memo, where it starts a new
// line; the record's time and its recorder follow one another. Digits typed after the Enter in
// 收血者 go to the receipt date, not into the name.
TEST_F(TransfusionRecordOnTheList, EnterWalksTheRecordInItsOrder) {
    const QList<QList<QWidget*>> orders{{w->edtJYZ, w->edtPXZ, w->edtFJZ, w->dtFXRQ, w->tmFXSJ, w->edtFXZ, w->edtQXZ,
                                         w->edtSXZ, w->dtSXRQ, w->tmSXSJ, w->edtHD1, w->edtHD2, w->edtHS1, w->edtHS2,
                                         w->dtKSRQ, w->tmKSSJ, w->dtJSRQ, w->tmJSSJ, w->memSXGC},
                                        {w->dtJLRQ, w->tmJLSJ, w->edtJLZ}};
    const auto holds = [](QWidget* w) {
        QWidget* f = QApplication::focusWidget();
        return f == w || w->isAncestorOf(f);
    };
    for (const QList<QWidget*>& order : orders) {
        order.first()->setFocus();
        Settle();
        for (int i = 1; i < order.size(); ++i) {
            SCOPED_TRACE(order.at(i - 1)->objectName().toStdString());
            ASSERT_TRUE(holds(order.at(i - 1)));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            Settle();
            EXPECT_TRUE(holds(order.at(i))) << "focus in "
                                            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
        }
    }
    // Enter in the memo is a new line.
    w->memSXGC->setFocus();
    w->memSXGC->setPlainText(QStringLiteral("顺利"));
    w->memSXGC->moveCursor(QTextCursor::End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(w->memSXGC->hasFocus());
    EXPECT_EQ(w->memSXGC->toPlainText(), QStringLiteral("顺利\n"));

    const QString receiver = w->edtSXZ->text();
    w->edtSXZ->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Settle();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2026"));
    EXPECT_EQ(w->edtSXZ->text(), receiver);
    EXPECT_TRUE(holds(w->dtSXRQ));
}

// "查询(&Q)" and "退出(&Q)" share a letter: Alt+Q moves the focus from one to the other and
// presses neither; Space presses the focused one.
TEST_F(TransfusionRecordOnTheList, AltQMovesBetweenQueryAndExitWithoutPressingEither) {
    InstallImmediateButtonShortcuts();
    conn().exec("UPDATE XK_SXSQ00 SET SQZT00 = '3', QXRQ00 = TO_CHAR(sysdate, 'YYYYMMDD'), FXDH00 = '7' WHERE SQDH00 = '00002'");
    conn().commit();
    const int listed = w->QueryList->rowCount();
    w->edtzyh000->setFocus();
    for (QPushButton* expected : {w->TBtnQuery, w->TBtnExit, w->TBtnQuery, w->TBtnExit}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::AltModifier);
        Settle();
        EXPECT_EQ(QApplication::focusWidget(), expected);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->QueryList->rowCount(), listed); // not queried again
    }
    EXPECT_TRUE(w->edtzyh000->text().isEmpty());
    // Space on 退出 closes the window.
    QPointer<QWidget> open(w.get());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    Settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(open);
    if (!open)
        (void)w.release();
}
