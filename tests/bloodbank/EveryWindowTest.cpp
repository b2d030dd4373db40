// Every module window opens from the main window on the demo database as the blood bank's
// technician opens it, without an error: on the embedded database and on the server alike.
#include "modules/Modules.h"
#include "app/Session.h"
#include "app/SessionParameters.h"
#include "app/UnitMain.h"
#include "app/WindowRegistry.h"
#include "controls/FormKey.h"
#include "controls/SkinInputEdit.h"
#include "tests/support/DbFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

namespace {

RecordingMessageService& Msg() { return RecordingMessageService::global(); }

class EveryWindow : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetSessionParameters();
        ClearFormRegistry();
        RegisterModuleWindows();
        LoginUserId = 1001;
        LoginDeptId = 101;
        LoginUserName = QStringLiteral("王建华");
        LoginBadgeNo = QStringLiteral("XK01");
    }
    void TearDown() override {
        ClearFormRegistry();
        LoginUserId = 0;
        LoginDeptId = 0;
        DbTest::TearDown();
    }
};

// A shown, enabled control that takes the focus.
bool focusable(const QWidget* w) {
    return w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

// The kinds of control a window's focus can be in, each with the first of its kind.
QList<QPair<const char*, QWidget*>> controlKinds(QWidget* form) {
    const QList<QPair<const char*, std::function<bool(QWidget*)>>> kinds{
        {"edit",
         [](QWidget* w) {
             auto* e = qobject_cast<QLineEdit*>(w);
             return e && !qobject_cast<TLookupEdit*>(w) && !e->isReadOnly() &&
                    !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) && !qobject_cast<QComboBox*>(w->parentWidget());
         }},
        {"read-only edit",
         [](QWidget* w) {
             auto* e = qobject_cast<QLineEdit*>(w);
             return e && e->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(w->parentWidget());
         }},
        {"lookup", [](QWidget* w) { return qobject_cast<TLookupEdit*>(w) != nullptr; }},
        {"date field", [](QWidget* w) { return qobject_cast<QDateTimeEdit*>(w) != nullptr; }},
        {"other spin box",
         [](QWidget* w) { return qobject_cast<QAbstractSpinBox*>(w) && !qobject_cast<QDateTimeEdit*>(w); }},
        {"list", [](QWidget* w) { return qobject_cast<QComboBox*>(w) != nullptr; }},
        {"grid", [](QWidget* w) { return qobject_cast<QAbstractItemView*>(w) != nullptr; }},
        {"memo", [](QWidget* w) { return qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w); }},
        {"radio button", [](QWidget* w) { return qobject_cast<QRadioButton*>(w) != nullptr; }},
        {"check box", [](QWidget* w) { return qobject_cast<QCheckBox*>(w) != nullptr; }},
    };
    QList<QPair<const char*, QWidget*>> found;
    const QList<QWidget*> all = form->findChildren<QWidget*>();
    for (const auto& kind : kinds)
        for (QWidget* w : all)
            if (focusable(w) && kind.second(w)) {
                found << qMakePair(kind.first, w);
                break;
            }
    return found;
}

// What the fields of a window hold and where the grids stand.
std::string fieldsOf(QWidget* form) {
    QStringList texts;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            texts << e->objectName() + QLatin1Char('=') + e->text();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            texts << c->objectName() + QLatin1Char('=') + c->currentText();
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            texts << m->objectName() + QLatin1Char('=') + m->toPlainText();
        else if (auto* t = qobject_cast<QTextEdit*>(w))
            texts << t->objectName() + QLatin1Char('=') + t->toPlainText();
        else if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->isVisible())
            texts << v->objectName() + QStringLiteral("@%1,%2").arg(v->currentIndex().row()).arg(v->currentIndex().column());
    }
    return texts.join(QLatin1Char(' ')).toStdString();
}

// The Alt letter of a button's caption ("查询(&Q)" gives Q); Qt::Key_unknown when it has none.
// A tool-bar button's caption is its action's.
Qt::Key altLetter(const QAbstractButton* b) {
    QString caption = b->text();
    if (auto* t = qobject_cast<const QToolButton*>(b); t && t->defaultAction())
        caption = t->defaultAction()->text();
    const QKeySequence k = QKeySequence::mnemonic(caption);
    if (k.isEmpty())
        return Qt::Key_unknown;
    return Qt::Key(k[0].key());
}

void closePopups() {
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QApplication::processEvents();
}

} // namespace

TEST_F(EveryWindow, OpensFromTheMainWindowWithoutAnError) {
    Msg().answer({false}); // the expiring blood at the first showing is not listed
    auto main = std::make_unique<TfrmMain>();
    main->resize(1400, 900);
    main->show();
    QApplication::processEvents();
    for (const QString& cls : RegisteredFormClasses()) {
        // the stock-in dialog is run modally by its own action
        if (cls.compare(QLatin1String("TfrmXK_XYRK00"), Qt::CaseInsensitive) == 0)
            continue;
        SCOPED_TRACE(cls.toStdString());
        Msg().clear();
        QPointer<QWidget> w = main->ShowFormByName(cls.mid(1));
        QApplication::processEvents();
        EXPECT_TRUE(w) << "not opened";
        for (const RecordingMessageService::Shown& s : Msg().shown)
            ADD_FAILURE() << "shown: " << s.text.toStdString() << " " << s.details.toStdString();
    }
    main->CloseAllChildren();
}

TEST_F(EveryWindow, TheMaximisedWindowsOpenMaximisedWhateverTheOthersAreAndFitTheSmallScreen) {
    Msg().answer({false});
    auto main = std::make_unique<TfrmMain>();
    main->resize(1024, 768);
    main->show();
    QApplication::processEvents();
    // A window of normal size is open and active first.
    ASSERT_TRUE(main->ShowFormByName(QStringLiteral("FrmXK_XYRKCX")));
    QApplication::processEvents();
    ASSERT_FALSE(main->MdiArea->activeSubWindow()->isMaximized());
    main->MdiArea->activeSubWindow()->showNormal();
    const QSize room = main->MdiArea->viewport()->size();
    const QStringList maximised = {"frmXK_SXSQ00",   "frmXK_Xmcx",      "frmXK_BRFYCX",   "frmXK_Zycxqr",
                                   "frmXK_Mzcxqr",   "frmXK_BRJBXX",    "frmXK_JCPX00",   "frmXK_FX0000",
                                   "FrmXK_SXJL00",   "frmXK_HLYXDJ",    "frmXK_TYZDWH",   "FrmXK_TYZDCX",
                                   "frmXK_JGWH00",   "FrmYJ_ZYBLCX",    "frmXK_BRJBXX_EDIT_NP"};
    for (const QString& name : maximised) {
        SCOPED_TRACE(name.toStdString());
        // Each opens after a window of normal size was the active one.
        main->MdiArea->setActiveSubWindow(main->MdiArea->subWindowList().first());
        main->MdiArea->subWindowList().first()->showNormal();
        QWidget* w = main->ShowFormByName(name);
        QApplication::processEvents();
        ASSERT_TRUE(w);
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_TRUE(sub);
        EXPECT_TRUE(sub->isMaximized());
        const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
        EXPECT_LE(least.width(), room.width()) << "wider than the screen";
        EXPECT_LE(least.height(), room.height()) << "taller than the screen";
    }
    // A minimised one comes back maximised and leaves the others maximised.
    QWidget* first = main->ShowFormByName(maximised.first());
    auto* firstSub = qobject_cast<QMdiSubWindow*>(first->parentWidget());
    firstSub->showMinimized();
    main->ShowFormByName(maximised.last());
    QApplication::processEvents();
    main->ShowFormByName(maximised.first());
    QApplication::processEvents();
    EXPECT_TRUE(firstSub->isMaximized());
    for (QMdiSubWindow* sub : main->MdiArea->subWindowList())
        if (sub != main->MdiArea->subWindowList().first())
            EXPECT_TRUE(sub->isMaximized()) << sub->objectName().toStdString();
    main->CloseAllChildren();
}

// In every window, a shown, enabled button's Alt letter presses that button whatever control of
// the window has the focus, and types nothing; two buttons with one letter take the focus in
// turn, pressing neither; the letter of a hidden or disabled button presses nothing and types
// nothing. The windows opened before stay open behind, their buttons with the same letters.
TEST_F(EveryWindow, AnAltLetterPressesItsWindowsButtonFromEveryKindOfControl) {
    Msg().answer({false}); // the expiring blood at the first showing is not listed
    InstallImmediateButtonShortcuts();
    auto main = std::make_unique<TfrmMain>();
    main->resize(1400, 900);
    main->show();
    QApplication::setActiveWindow(main.get());
    QApplication::processEvents();
    // Every press of a letter-bearing button is counted instead of done.
    QHash<QAbstractButton*, int> presses;
    const auto probe = [&presses](QWidget* form) {
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
            if (altLetter(b) == Qt::Key_unknown || presses.contains(b))
                continue;
            QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
            QObject::disconnect(b, &QAbstractButton::toggled, nullptr, nullptr);
            if (auto* t = qobject_cast<QToolButton*>(b); t && t->defaultAction()) {
                QObject::disconnect(t->defaultAction(), &QAction::triggered, nullptr, nullptr);
                QObject::disconnect(t->defaultAction(), &QAction::toggled, nullptr, nullptr);
            }
            if (b->group())
                b->group()->blockSignals(true);
            presses.insert(b, 0);
            QObject::connect(b, &QAbstractButton::clicked, [&presses, b] { ++presses[b]; });
        }
    };
    const auto pressed = [&presses] {
        QStringList names;
        for (auto it = presses.begin(); it != presses.end(); ++it)
            if (it.value())
                names << it.key()->objectName() + QLatin1Char('/') + it.key()->text();
        return names.join(QLatin1Char(' ')).toStdString();
    };
    int checked = 0;
    for (const QString& cls : RegisteredFormClasses()) {
        if (cls.compare(QLatin1String("TfrmXK_XYRK00"), Qt::CaseInsensitive) == 0)
            continue; // run modally by its own action
        SCOPED_TRACE(cls.toStdString());
        Msg().clear();
        QPointer<QWidget> w = main->ShowFormByName(cls.mid(1));
        QApplication::processEvents();
        ASSERT_TRUE(w);
        QWidget* form = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w->window();
        if (form->isWindow())
            QApplication::setActiveWindow(form);
        probe(form);
        QMap<int, QList<QAbstractButton*>> live, dead;
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
            const Qt::Key k = altLetter(b);
            if (k != Qt::Key_unknown)
                (b->isVisible() && b->isEnabled() ? live : dead)[k] << b;
        }
        for (const auto& [kind, control] : controlKinds(form)) {
            SCOPED_TRACE(std::string(kind) + " " + control->objectName().toStdString());
            // The focus in the control, then the Alt key; what the fields hold before it.
            std::string before;
            const auto press = [&](int key) {
                // (A grid's first focus may load its row and move the focus on: once more.)
                for (int i = 0; i < 2; ++i) {
                    control->setFocus(Qt::OtherFocusReason);
                    QApplication::processEvents();
                }
                QWidget* focus = QApplication::focusWidget();
                ASSERT_TRUE(focus == control || control->isAncestorOf(focus));
                before = fieldsOf(form);
                QTest::keyClick(focus, Qt::Key(key), Qt::AltModifier);
                QApplication::processEvents();
                closePopups();
            };
            const auto reset = [&presses] {
                for (auto p = presses.begin(); p != presses.end(); ++p)
                    p.value() = 0;
            };
            for (auto it = live.begin(); it != live.end(); ++it) {
                const QList<QAbstractButton*>& buttons = it.value();
                SCOPED_TRACE(buttons.first()->text().toStdString());
                press(it.key());
                ++checked;
                if (buttons.size() == 1) {
                    EXPECT_EQ(pressed(), (buttons.first()->objectName() + QLatin1Char('/') + buttons.first()->text()).toStdString());
                } else {
                    // Two of one letter: the focus goes to the first, then to the next; none pressed.
                    EXPECT_EQ(pressed(), "");
                    EXPECT_EQ(QApplication::focusWidget(), buttons.first());
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key(it.key()), Qt::AltModifier);
                    EXPECT_EQ(QApplication::focusWidget(), buttons.at(1));
                    EXPECT_EQ(pressed(), "");
                }
                EXPECT_EQ(fieldsOf(form), before) << "a field took the letter";
                reset();
            }
            for (auto it = dead.begin(); it != dead.end(); ++it) {
                if (live.contains(it.key()))
                    continue;
                SCOPED_TRACE(("hidden or disabled " + it.value().first()->text()).toStdString());
                press(it.key());
                EXPECT_EQ(pressed(), "");
                EXPECT_EQ(fieldsOf(form), before) << "a field took the letter";
                reset();
            }
        }
        if (w && w->isWindow())
            w->close(); // a window of its own leaves the frame's windows to the next
    }
    EXPECT_GT(checked, 100);
    main->CloseAllChildren();
}
