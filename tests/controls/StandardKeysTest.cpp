// The standard controls' own keys, in every window: Tab out of a read-only grid, Enter on a
// focused button, Ctrl+Tab between pages, a date field's calendar and typed dates.
#include "controls/DateTimeEdits.h"
#include "controls/StandardKeys.h"
#include "tests/controls/ControlsTestUtil.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

QWidget* focused() { return QApplication::focusWidget(); }

// Presses a key on the focused widget and lets the posted work run.
void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // A failed assertion here returns from press alone. The calling test goes on, so its own
    // checks still have to catch the missing focus.
    ASSERT_TRUE(focused());
    QTest::keyClick(focused(), Qt::Key(key), mods);
    Settle();
}

// A form of an edit, a grid of 3 × 3 cells and two buttons, in that tab order.
struct GridForm {
    // The form comes first because the initialisers below take its address. It owns the widgets
    // and the model and deletes them when it goes.
    QWidget form;
    // Qt's default tab order follows the order of creation, which here is the order of these
    // members. Moving one changes where Tab and Backtab lead.
    QLineEdit* before = new QLineEdit(&form);
    QTableView* grid = new QTableView(&form);
    QStandardItemModel* model = new QStandardItemModel(3, 3, &form);
    QPushButton* ok = new QPushButton(QStringLiteral("导入"), &form);
    QPushButton* cancel = new QPushButton(QStringLiteral("取消"), &form);
    GridForm() {
        auto* v = new QVBoxLayout(&form);
        for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(grid), static_cast<QWidget*>(ok),
                           static_cast<QWidget*>(cancel)})
            v->addWidget(w);
        grid->setModel(model);
        grid->setCurrentIndex(model->index(0, 0));
        // This runs again for each GridForm, so repeated calls must not add up, for example by
        // making one Enter press a button twice.
        InstallStandardKeys();
    }
};

} // namespace

TEST(StandardKeysTest, TabLeavesAReadOnlyGridAndStaysInAnEditableOne) {
    // A grid can be read-only in two ways: the view has no edit triggers, or its items are not
    // editable. The first and third rows keep editable items and the second keeps the triggers, so
    // each way is tried alone.
    struct Case {
        const char* why;
        bool noEditTriggers;
        bool editableCells;
        int key;
        Qt::KeyboardModifiers mods;
        const char* expected; // "grid" or the control the focus goes to
    } cases[] = {
        {"no key or click opens an editor", true, true, Qt::Key_Tab, Qt::NoModifier, "ok"},
        {"no cell can be edited", false, false, Qt::Key_Tab, Qt::NoModifier, "ok"},
        {"back to the control before", true, true, Qt::Key_Backtab, Qt::ShiftModifier, "before"},
        {"an editable grid keeps Tab between its cells", false, true, Qt::Key_Tab, Qt::NoModifier, "grid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GridForm f;
        if (c.noEditTriggers)
            f.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) {
                auto* item = new QStandardItem(QStringLiteral("%1").arg(r * 3 + col));
                // The flag has to be set on real items, since the model reports a cell without an
                // item as editable.
                item->setEditable(c.editableCells);
                f.model->setItem(r, col, item);
            }
        // Starting in column 0 gives the last row of the table a known result: one Tab inside the
        // grid must end in column 1.
        f.grid->setCurrentIndex(f.model->index(0, 0));
        ASSERT_TRUE(ShowActive(f.form));
        f.grid->setFocus();
        press(c.key, c.mods);
        // The QByteArray makes this a comparison of text; == on two C strings would compare
        // addresses.
        const QWidget* expected = QByteArray(c.expected) == "ok"       ? static_cast<QWidget*>(f.ok)
                                  : QByteArray(c.expected) == "before" ? static_cast<QWidget*>(f.before)
                                                                        : static_cast<QWidget*>(f.grid);
        EXPECT_EQ(focused(), expected) << (focused() ? focused()->metaObject()->className() : "none");
        if (expected == f.grid)
            EXPECT_EQ(f.grid->currentIndex().column(), 1);
        // The grid keeps its own Tab for the next time it can be edited.
        EXPECT_TRUE(f.grid->tabKeyNavigation());
    }
}

TEST(StandardKeysTest, EnterPressesTheFocusedButtonOnce) {
    GridForm f;
    int oks = 0, cancels = 0;
    QObject::connect(f.ok, &QPushButton::clicked, [&] { ++oks; });
    QObject::connect(f.cancel, &QPushButton::clicked, [&] { ++cancels; });
    ASSERT_TRUE(ShowActive(f.form));
    f.cancel->setFocus();
    // Return is the key of the main keyboard, and Enter, sent below with the keypad modifier, is
    // that of the number pad. Both must press the focused button, and each exactly once.
    press(Qt::Key_Return);
    EXPECT_EQ(cancels, 1);
    f.ok->setFocus();
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(cancels, 1);
    // Enter in an edit presses no button.
    f.before->setFocus();
    press(Qt::Key_Return);
    // One press of each button makes 2, so the sum shows that Enter in the edit added none.
    EXPECT_EQ(oks + cancels, 2);
}

TEST(StandardKeysTest, EnterTakenByTheButtonsOwnHandlerPressesItNoMore) {
    GridForm f;
    int clicks = 0, handled = 0;
    QObject::connect(f.ok, &QPushButton::clicked, [&] { ++clicks; });
    // Stands for a handler that a window puts on its own button. Returning true ends the delivery
    // of the key, so the button must not be clicked as well. The counter pointer is used unchecked
    // and therefore has to be set before the filter is installed.
    struct OwnEnter : QObject {
        int* handled;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return) {
                ++*handled;
                return true;
            }
            return false;
        }
    } own;
    own.handled = &handled;
    f.ok->installEventFilter(&own);
    ASSERT_TRUE(ShowActive(f.form));
    f.ok->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(clicks, 0);
}

TEST(StandardKeysTest, CtrlTabAndCtrlPageKeysMoveBetweenPages) {
    InstallStandardKeys();
    QWidget form;
    auto* v = new QVBoxLayout(&form);
    auto* pages = new QTabWidget(&form);
    v->addWidget(pages);
    QList<QTableView*> grids;
    for (const char* title : {"列表", "图像", "比较", "细菌抗生素"}) {
        auto* grid = new QTableView;
        // The grid is the model's parent, so the model goes with it; addTab in turn hands the grid
        // to the page control.
        grid->setModel(new QStandardItemModel(2, 2, grid));
        grids << grid;
        pages->addTab(grid, QString::fromUtf8(title));
    }
    pages->setTabVisible(2, false); // a page whose tab is hidden is passed over
    ASSERT_TRUE(ShowActive(form));
    grids[0]->setFocus();
    // Each step starts from the page the last one left: 0, 1, then 3 past the hidden page 2, round
    // to 0, back round to 3, then 1 and 0. Going back is tried both as Backtab and as Tab with
    // Shift, since either can arrive for the same keys.
    struct Step {
        int key;
        Qt::KeyboardModifiers mods;
        int page;
    } steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 1},
        {Qt::Key_PageDown, Qt::ControlModifier, 3},
        {Qt::Key_Tab, Qt::ControlModifier, 0},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 3},
        {Qt::Key_PageUp, Qt::ControlModifier, 1},
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 0},
    };
    for (const Step& s : steps) {
        press(s.key, s.mods);
        EXPECT_EQ(pages->currentIndex(), s.page);
        // The focus stays in the page control, so that the next key turns the page again.
        ASSERT_TRUE(focused());
        EXPECT_TRUE(pages->isAncestorOf(focused()));
    }
}

TEST(StandardKeysTest, CtrlTabTurnsThePagesOfAChildWindowOfAFrame) {
    InstallStandardKeys();
    QMdiArea frame;
    auto* form = new QWidget;
    auto* v = new QVBoxLayout(form);
    auto* pages = new QTabWidget(form);
    v->addWidget(pages);
    auto* grid = new QTableView;
    pages->addTab(grid, QStringLiteral("列表"));
    pages->addTab(new QLineEdit, QStringLiteral("图像"));
    frame.addSubWindow(form);
    // QMdiArea uses Ctrl+Tab itself to change child windows. With a second window present, that
    // change would show in the check of the active window at the end.
    frame.addSubWindow(new QLineEdit)->show();
    frame.resize(800, 600);
    ASSERT_TRUE(ShowActive(frame));
    form->parentWidget()->show();
    // addSubWindow has wrapped the form in a QMdiSubWindow, which is now its parent. It is shown
    // and made active before the grid takes the focus, so that the key starts inside this window.
    frame.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
    Settle();
    grid->setFocus();
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_EQ(frame.activeSubWindow(), form->parentWidget());
}

namespace {

struct DateForm {
    QWidget form;
    QDateEdit* date = new QDateEdit(QDate(2026, 12, 18), &form);
    QLineEdit* after = new QLineEdit(&form);
    DateForm() {
        // Members are initialised before this body runs, so the date field already exists here and
        // the set-up has to reach it all the same.
        InstallDateTimeEditing();
        auto* v = new QVBoxLayout(&form);
        v->addWidget(date);
        v->addWidget(after);
        date->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
        // Without the popup setting, calendarWidget() returns null and the calendar test has
        // nothing to look at.
        date->setCalendarPopup(true);
    }
};

} // namespace

TEST(StandardKeysTest, AltDownAndF4OpenTheCalendarOfADateField) {
    // Down by itself steps a date field, so the check of the date below also catches a key that
    // opened the calendar and changed the value too.
    for (const auto& [key, mods] : {std::pair{Qt::Key_Down, Qt::AltModifier}, std::pair{Qt::Key_F4, Qt::NoModifier}}) {
        SCOPED_TRACE(key == Qt::Key_F4 ? "F4" : "Alt+Down");
        DateForm f;
        ASSERT_TRUE(ShowActive(f.form));
        f.date->setFocus();
        press(key, mods);
        EXPECT_EQ(f.date->date(), QDate(2026, 12, 18)); // the day is not changed
        QCalendarWidget* calendar = f.date->calendarWidget();
        ASSERT_TRUE(calendar);
        // calendarWidget() creates the calendar when asked, so a non-null result does not prove
        // that the key opened it; being visible does.
        EXPECT_TRUE(calendar->isVisible());
        EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 18));
        // The calendar sits in a popup window of its own, which would go on taking keys if it
        // stayed open, so that window is hidden and not just the calendar.
        calendar->window()->hide();
    }
}

TEST(StandardKeysTest, EveryDateFieldTakesDigitsAfterHomeOrCtrlA) {
    for (const char* how : {"Home", "Ctrl+A"}) {
        SCOPED_TRACE(how);
        DateForm f; // no field of its own is set up for typing: start-up does it for all
        ASSERT_TRUE(ShowActive(f.form));
        f.date->setFocus();
        auto* text = f.date->findChild<QLineEdit*>();
        // The click puts the caret in the middle of the text, so Home or Ctrl+A has real work to
        // do before the digits come.
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->width() / 2, text->height() / 2));
        Settle();
        if (QByteArray(how) == "Home")
            press(Qt::Key_Home);
        else
            press(Qt::Key_A, Qt::ControlModifier);
        // The digits are typed without the dots of yyyy.MM.dd, so entry has to pass from year to
        // month to day by itself: 2026, 01, 01. Month and day both differ from the starting 12 and
        // 18, so digits landing in the wrong part show up.
        QTest::keyClicks(focused(), QStringLiteral("20260101"));
        Settle();
        EXPECT_EQ(f.date->date(), QDate(2026, 1, 1));
    }
}
