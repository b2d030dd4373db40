// The standard controls' own keys in the blood-bank windows: Tab leaves a read-only list to the
// window's buttons, and every date field of every module window takes a typed date.
#include "app/UnitMain.h"
#include "app/WindowRegistry.h"
#include "bloodbank/patients/LabRequestPage.h"
#include "bloodbank/patients/RowsTableModel.h"
#include "bloodbank/patients/UnitXK_BRJBXX_EDIT_NP.h"
#include "bloodbank/queries/UnitXK_LCYXCX.h"
#include "bloodbank/stock/StockImport.h"
#include "bloodbank/stock/UnitXK_RKImport.h"
#include "bloodbank/stock/UnitXK_XYRK00.h"
#include "controls/DateTimeEdits.h"
#include "controls/StandardKeys.h"
#include "modules/Modules.h"
#include "tests/bloodbank/BloodBankWindowFixture.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

// A key press goes to the application's focus widget, so a test must bring its window up with
// activate() before it uses press() or tabWalk().
class StandardKeysWindows : public BloodBankWindowTest {
protected:
    void SetUp() override {
        BloodBankWindowTest::SetUp();
        // As the program's start-up does.
        InstallStandardKeys();
        InstallDateTimeEditing();
    }
    // Handling one event can post another, such as a repaint or a deferred call, so one round may
    // leave work behind. The fixed count of six rounds ends even if a window keeps posting events.
    static void settle() {
        for (int i = 0; i < 6; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    static QWidget* focused() { return QApplication::focusWidget(); }
    // A null widget gives "none", so a failure message can still be built when nothing has the
    // focus.
    static std::string nameOf(const QWidget* w) {
        return w ? (w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName().toStdString()) : "none";
    }
    // The key goes to whichever widget has the focus at that moment, so a row of presses follows
    // the focus from control to control. A failed ASSERT leaves this helper alone; the calling
    // test goes on.
    static void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        ASSERT_TRUE(focused());
        QTest::keyClick(focused(), Qt::Key(key), mods);
        settle();
    }
    // QApplication::focusWidget() is null while no window of the program is active, so the window
    // is activated and exposed before any key is sent. Going through window() lets a caller pass a
    // child widget as well.
    static void activate(QWidget* w) {
        w->show();
        QApplication::setActiveWindow(w->window());
        w->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w->window()));
        settle();
    }
    // Presses Tab from the focus up to `limit` times; the controls the focus went to, in order.
    static QList<QWidget*> tabWalk(int limit) {
        // The starting control is in the list only if Tab comes back to it. If the focus is lost,
        // the null that was just added becomes the last entry and the loop ends.
        QList<QWidget*> seen;
        for (int i = 0; i < limit && focused(); ++i) {
            QTest::keyClick(focused(), Qt::Key_Tab);
            settle();
            seen << focused();
        }
        return seen;
    }
};

} // namespace

TEST_F(StandardKeysWindows, TabLeavesTheImportReviewGridToItsButtons) {
    // The rows held for this workstation's session, as a delivery list leaves them for review.
    const QString session = stockimport::HoldingKey(conn());
    for (const char* bag : {"BAG-1", "BAG-2"})
        conn().exec("INSERT INTO XK_XYRK00_TEMP (RKDH00, XDBH00, LJBS00) VALUES (:R, :B, :S)",
                    {{"R", QStringLiteral("R-") + bag}, {"B", QString::fromLatin1(bag)}, {"S", session}});
    conn().commit();
    TfrmXK_RKImport review;
    activate(&review);
    ASSERT_EQ(review.QryTemp->rowCount(), 2);
    // From the last cell, where Tab went back to the first.
    review.DBGridEh1->setFocus();
    // The grid holds two rows, so row index 1 with the last column is its last cell.
    review.DBGridEh1->setCurrentIndex(review.QryTemp->index(1, review.QryTemp->columnCount() - 1));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), review.BtnImport) << nameOf(focused());
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), review.BtnCancel) << nameOf(focused());
    // The focus stands on BtnCancel here: the first Shift+Tab goes back to BtnImport, the second
    // to the grid.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), review.DBGridEh1) << nameOf(focused());
    review.reject();
}

TEST_F(StandardKeysWindows, TabLeavesTheLabRequestListToTheBarcodeAndExecute) {
    setParam("XK_SFZJCJHQS", "Y");
    setParam("XK_YJDZXBZ", "1");
    TFrmXK_BRJBXX_EDIT_NP window;
    activate(&window);
    TLabRequestPage* page = window.TabSheet2;
    // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the page's
    // grandparent. With another layout the cast gives null and no page is switched.
    if (auto* pages = qobject_cast<QTabWidget*>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr))
        pages->setCurrentWidget(page);
    settle();
    page->EdtZYH000->setText(QStringLiteral("260002"));
    page->FindPatient();
    ASSERT_GT(page->requests()->rowCount(), 0);
    // Tab passes over hidden controls, so a hidden barcode field or button is reported here and
    // not as a fault of the tab order.
    ASSERT_TRUE(page->EdtTXM->isVisible());
    ASSERT_TRUE(page->BtnExecute->isVisible());
    page->DBGridEhJYSQ->setFocus();
    page->DBGridEhJYSQ->setCurrentIndex(page->requests()->index(0, 0));
    // Forty presses are an upper bound for reaching both controls. Their order is left open; just
    // the first stop is fixed, which must not be the list itself.
    const QList<QWidget*> seen = tabWalk(40);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_NE(seen.first(), page->DBGridEhJYSQ);
    EXPECT_TRUE(seen.contains(page->EdtTXM));
    EXPECT_TRUE(seen.contains(page->BtnExecute));
}

namespace {

// A date field that a user can type into: shown, enabled, not read-only, with a date.
bool typedInto(const QDateTimeEdit* d) {
    // A field that shows nothing but a time has no bit in the date mask and is passed over.
    return d->isVisible() && d->isEnabled() && !d->isReadOnly() &&
           (d->displayedSections() & QDateTimeEdit::DateSections_Mask);
}

// Types 2026-01-01 into the field by each of the two ways; the failures, named.
QStringList typeTheDate(QDateTimeEdit* field) {
    QStringList failed;
    for (const char* how : {"click, Home", "Ctrl+A"}) {
        // Each round starts from a date that differs in month and day, so the second way cannot
        // pass on what the first one typed.
        field->setDate(QDate(2026, 12, 18));
        field->setFocus();
        QCoreApplication::processEvents();
        // Without the focus the digits would land in some other control, so the second way is not
        // tried either.
        if (QApplication::focusWidget() != field) {
            failed << QStringLiteral("takes no focus");
            return failed;
        }
        auto* text = field->findChild<QLineEdit*>();
        if (QByteArray(how) == "Ctrl+A") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        } else {
            // The click may put the cursor into any section of the date; Home then takes it to the
            // front, where the year is expected.
            QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->width() / 2, text->height() / 2));
            QCoreApplication::processEvents();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        }
        // The digits come without separators, so the field itself must move on from 2026 to 01 and
        // to 01.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("20260101"));
        QCoreApplication::processEvents();
        if (field->date() != QDate(2026, 1, 1))
            failed << QStringLiteral("%1: %2").arg(QString::fromLatin1(how), field->date().toString(Qt::ISODate));
    }
    return failed;
}

} // namespace

TEST_F(StandardKeysWindows, EveryDateFieldOfEveryWindowTakesATypedDate) {
    // Clearing first keeps the loop below to the windows that RegisterModuleWindows() adds,
    // whatever was registered earlier in the process.
    ClearFormRegistry();
    RegisterModuleWindows();
    messages().answer({false, false, false, false});
    auto main = std::make_unique<TfrmMain>();
    main->resize(1400, 900);
    activate(main.get());
    int fields = 0;
    auto check = [&](const QString& cls, QWidget* form) {
        for (QDateTimeEdit* d : form->findChildren<QDateTimeEdit*>()) {
            // Fields on a tab page that is not showing are invisible, so they are neither typed
            // into nor counted.
            if (!typedInto(d))
                continue;
            ++fields;
            for (const QString& f : typeTheDate(d))
                ADD_FAILURE() << cls.toStdString() << " " << nameOf(d) << " (" << d->displayFormat().toStdString()
                              << "): " << f.toStdString();
        }
    };
    for (const QString& cls : RegisteredFormClasses()) {
        // the stock-in dialog is run modally by its own action: below, shown as it stands
        if (cls.compare(QLatin1String("TfrmXK_XYRK00"), Qt::CaseInsensitive) == 0)
            continue;
        // ShowFormByName() is given the class name without its leading T, as "frmMain" for
        // "TfrmMain". The QPointer turns null if the window deletes itself while events are
        // settled, so the test below covers that case as well as a window that did not open.
        QPointer<QWidget> w = main->ShowFormByName(cls.mid(1));
        settle();
        if (!w)
            continue;
        QApplication::setActiveWindow(w->window());
        check(cls, w);
        // A form in the MDI area sits inside a subwindow, and that frame is what has to be closed;
        // a free-standing form is closed directly.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            sub->close();
        else
            w->close();
        settle();
    }
    main->CloseAllChildren();
    TfrmXK_XYRK00 stockIn;
    stockIn.DeptId = 101;
    stockIn.UserId = 1001;
    activate(&stockIn);
    check(QStringLiteral("TfrmXK_XYRK00"), &stockIn);
    // Without this bound the test would pass even if no window opened and no field was tried.
    EXPECT_GT(fields, 20);
}

TEST_F(StandardKeysWindows, TheClinicalUseQueryTakesTheTypedDates) {
    TFrmXK_LCYXCX w;
    activate(&w);
    // The casts give both members one pointer type, which the braced list needs.
    for (QDateTimeEdit* field : {static_cast<QDateTimeEdit*>(w.SFromDateEdt), static_cast<QDateTimeEdit*>(w.SToDateEdt)})
        EXPECT_TRUE(typeTheDate(field).isEmpty()) << nameOf(field);
    // The typed date must reach the query's filter as eight digits, not just show in the field.
    EXPECT_EQ(w.Filter().fromYmd, QStringLiteral("20260101"));
    EXPECT_EQ(w.Filter().toYmd, QStringLiteral("20260101"));
}
