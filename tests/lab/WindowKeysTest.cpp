// The lab-result window's keys as a keyboard user meets them: Left and Right go to the grids
// from wherever the focus is, Tab leaves the matching grid, Enter presses the panels' buttons
// and Ctrl+Tab turns the pages of the list's page control.
#include "controls/StandardKeys.h"
#include "lab/LabPanels.h"
#include "lab/ResultGridModel.h"
#include "tests/lab/LabWindowFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace lab;

namespace {

class LabWindowKeys : public LabWindow {
protected:
    // The base set-up runs first, so the window and database exist before the standard keys are
    // installed. The helpers below send keys to whatever has the focus at that moment, never to a
    // widget named in advance, so a test also fails when the focus went astray.
    void SetUp() override {
        LabWindow::SetUp();
        InstallStandardKeys(); // as the program's start-up does
    }
    // Leaves the window active and shown. Without an active window QApplication::focusWidget() is
    // null, and press() and type() would stop at their first assertion.
    void openActive() {
        open();
        QApplication::setActiveWindow(w);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        settle();
    }
    // Handling one event often posts others: a key closes an editor, which moves the focus, which
    // repaints. Several rounds let such chains run out, and the fixed count means a repeating
    // timer cannot keep the test here for ever.
    static void settle() {
        for (int i = 0; i < 6; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    static QWidget* focused() { return QApplication::focusWidget(); }
    // Serves as the text of failed focus checks. It gives an empty name when nothing has the
    // focus, so that the failure message itself cannot dereference null.
    static std::string focusedName() { return focused() ? focused()->objectName().toStdString() : std::string(); }
    // Presses a key on the focused widget.
    static void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        ASSERT_TRUE(focused());
        QTest::keyClick(focused(), Qt::Key(key), mods);
        settle();
    }
    // The focus is looked up again for each character because the first one opens the cell editor,
    // which takes the focus. Of "30.5" the grid gets the 3 and the editor the rest. Only Latin-1
    // text can be typed this way, since toLatin1() gives 0 for other characters.
    static void type(const QString& text) {
        for (QChar c : text) {
            ASSERT_TRUE(focused());
            QTest::keyClick(focused(), c.toLatin1());
        }
        settle();
    }
    // Opens the editor of 总胆红素's result cell of LX0001 by typing into it.
    int typeIntoResultCell(const QString& text) {
        const int row = rowOf(106);
        EXPECT_GE(row, 0);
        QTableView* grid = w->resultGrid();
        grid->setFocus();
        // The cell must be current before the typing starts, because the grid opens its editor on
        // the current cell.
        grid->setCurrentIndex(w->results()->index(row, TResultGridModel::ColResult));
        settle();
        type(text);
        // An editor is a focused child of the grid. The two checks belong together: the first
        // gives the clearer message, and isAncestorOf() is false both for the grid itself and for
        // null.
        EXPECT_NE(focused(), grid) << "no cell editor is open";
        EXPECT_TRUE(grid->isAncestorOf(focused()));
        return row;
    }
    // Reads the table and not the grid's model, which lets the tests tell a saved result from one
    // only typed. The row is looked up under today's date, written like 20090305, so the sample
    // must be dated today.
    QString stored(int item) {
        return conn()
            .scalar(QStringLiteral("SELECT JYJG00 FROM JY_JYJG00_TEMP WHERE YBH000 = 'LX0001' AND BGXMID = :I AND PYRQ00 = :P"),
                    {{QStringLiteral("I"), item},
                     {QStringLiteral("P"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))}})
            .toString();
    }
};

} // namespace

TEST_F(LabWindowKeys, RightFromAnOpenResultEditorGoesToTheListAndTheTextIsSavedWhenTheRowIsLeft) {
    openActive();
    ASSERT_EQ(w->CurrentYBH000, QStringLiteral("LX0001"));
    const QString before = stored(106);
    const int row = typeIntoResultCell(QStringLiteral("30.5"));
    press(Qt::Key_Right);
    EXPECT_EQ(focused(), w->listGrid()) << focusedName();
    EXPECT_EQ(w->CurrentYBH000, QStringLiteral("LX0001")); // the list did not move
    EXPECT_EQ(w->results()->row(row).cell, QStringLiteral("30.5"));
    EXPECT_EQ(stored(106), before); // not saved until the row is left
    // Coming back must land on the row that was left. On another row the Down key below would not
    // be leaving the edited one.
    press(Qt::Key_Left);
    EXPECT_EQ(focused(), w->resultGrid()) << focusedName();
    EXPECT_EQ(w->resultGrid()->currentIndex().row(), row);
    // Moving to another row is what saves the text. The trip to the list and back changed only the
    // focus.
    press(Qt::Key_Down);
    EXPECT_EQ(stored(106), QStringLiteral("30.5"));
}

TEST_F(LabWindowKeys, LeftFromAnOpenResultEditorGoesToTheResultGridWithTheTextInItsCell) {
    openActive();
    const int row = typeIntoResultCell(QStringLiteral("12"));
    // In an ordinary line editor Left would just move the cursor within "12". Here it has to close
    // the editor, hand its text to the cell and stay on the same row.
    press(Qt::Key_Left);
    EXPECT_EQ(focused(), w->resultGrid()) << focusedName();
    EXPECT_EQ(w->results()->row(row).cell, QStringLiteral("12"));
    EXPECT_EQ(w->resultGrid()->currentIndex().row(), row);
}

TEST_F(LabWindowKeys, ArrowsOnTheModeButtonsGoToTheGridsAndKeepTheMode) {
    openActive();
    ASSERT_EQ(w->viewMode(), ModePending);
    QRadioButton* pending = nullptr;
    // The button is found by its caption with the spaces taken out, so a caption spaced out for
    // looks still matches.
    for (QRadioButton* b : w->findChildren<QRadioButton*>())
        if (b->text().remove(u' ') == QStringLiteral("待审核"))
            pending = b;
    ASSERT_TRUE(pending);
    pending->setFocus();
    // Qt's own handling of arrows in a group of radio buttons checks the neighbouring button,
    // which would change the mode. That is why the mode is checked after each arrow as well as the
    // focus.
    press(Qt::Key_Right);
    EXPECT_EQ(focused(), w->listGrid()) << focusedName();
    EXPECT_EQ(w->viewMode(), ModePending);
    pending->setFocus();
    press(Qt::Key_Left);
    EXPECT_EQ(focused(), w->resultGrid()) << focusedName();
    EXPECT_EQ(w->viewMode(), ModePending);
    EXPECT_TRUE(pending->isChecked());
}

TEST_F(LabWindowKeys, TabLeavesTheMatchingGridToItsButtonsAndEnterCancels) {
    openActive();
    w->setViewMode(ModeMatch);
    TMatchingPanel* panel = w->matchingPanel();
    w->findChild<QLineEdit*>(QStringLiteral("EditZyh"))->setText(QStringLiteral("T0000077"));
    w->findChild<QComboBox*>(QStringLiteral("CmbYbh"))->setEditText(QStringLiteral("12"));
    // Matching starts from the two fields filled above, so they have to be set first.
    w->StartMatching();
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(panel->HasTickedRequests()); // the charged request is ticked on opening
    panel->DBGridEh3->setFocus();
    // A QTableView normally keeps Tab to itself and steps from cell to cell, which would trap a
    // keyboard user in the grid.
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), panel->TBtnAccess) << focusedName();
    press(Qt::Key_Tab);
    // An assertion that ends the test, because Enter is pressed next and would otherwise set off
    // whichever button has the focus.
    ASSERT_EQ(focused(), panel->TBtnCancel) << focusedName();
    press(Qt::Key_Return);
    EXPECT_FALSE(panel->isVisible());
    // The request still has no sample number, so Enter closed the panel without recording a match.
    EXPECT_TRUE(conn().rows(QStringLiteral("SELECT YBH000 FROM JY_YW0000 WHERE JYYWID = 600030")).value(0).value("YBH000").isNull());
}

TEST_F(LabWindowKeys, EnterOnAPanelsFocusedButtonPressesIt) {
    openActive();
    w->setViewMode(ModeMatch);
    w->M_SENDClick();
    TSendPanel* send = w->sendPanel();
    ASSERT_TRUE(send->isVisible());
    send->Button4->setFocus();
    // A push button answers to Space by itself, but to Enter only when it is a default or
    // auto-default button. Pressing with Enter therefore has to be checked on its own.
    press(Qt::Key_Return);
    EXPECT_FALSE(send->isVisible());

    w->setViewMode(ModePending);
    w->M_COPYClick();
    TCopyPanel* copy = w->copyPanel();
    ASSERT_TRUE(copy->isVisible());
    copy->TBtnCopy->setFocus();
    press(Qt::Key_Return); // no number typed: the copy says so
    EXPECT_EQ(RecordingMessageService::global().last(), QStringLiteral("样本号不能为空！"));
    // The refused copy leaves the panel open, so the focus is moved on to the button that closes
    // it.
    copy->Button2->setFocus();
    press(Qt::Key_Return);
    EXPECT_FALSE(copy->isVisible());
}

TEST_F(LabWindowKeys, CtrlTabAndCtrlPageKeysTurnTheListsPages) {
    openActive();
    auto* pages = w->findChild<QTabWidget*>(QStringLiteral("PC"));
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->currentIndex(), 0);
    // The keys have to work from inside a page, not just from the tab bar. Turning the page can
    // hide the grid, and the later keys then go to whatever widget took the focus.
    w->listGrid()->setFocus();
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("图像"));
    press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pages->currentIndex(), 0);
    press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("图像"));
    press(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(pages->currentIndex(), 0);
}
