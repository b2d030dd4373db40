#include "controls/FormKey.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMetaObject>
#include <stdexcept>

QWidget* TFormKey::checkedForm(QWidget* form)
{
    if (form && form->findChild<TFormKey*>(QString(), Qt::FindDirectChildrenOnly))
        throw std::logic_error("TFormKey can have only one instance per form");
    return form;
}

TFormKey::TFormKey(QWidget* form) : QObject(checkedForm(form)), m_form(form)
{
    qApp->installEventFilter(this);
}

TFormKey::~TFormKey()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool TFormKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !Active || !m_form)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Once per key: when it reaches the focused control of this form.
    if (!w || w != QApplication::focusWidget() || !(w == m_form || m_form->isAncestorOf(w)))
        return false;
    auto* e = static_cast<QKeyEvent*>(event);
    m_activeWasEdit = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w);
    const int key = e->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    bool next = false, previous = false;
    if (Options & moEnter && enter)
        next = true;
    if (Options & moUpDn && key == Qt::Key_Down)
        next = true;
    if (Options & moUpDn && key == Qt::Key_Up)
        previous = true;
    if (next || previous) {
        // The focus moves after the control has seen the key, as a posted dialog move does.
        QPointer<QWidget> form = m_form;
        QMetaObject::invokeMethod(
            this,
            [form, next] {
                if (form && QApplication::focusWidget()) {
                    QWidget* f = QApplication::focusWidget();
                    QWidget* target = next ? f->nextInFocusChain() : f->previousInFocusChain();
                    while (target && target != f &&
                           (!(target->focusPolicy() & Qt::TabFocus) || !target->isEnabled() || !target->isVisible() ||
                            !form->isAncestorOf(target)))
                        target = next ? target->nextInFocusChain() : target->previousInFocusChain();
                    if (target && target != f)
                        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                }
            },
            Qt::QueuedConnection);
    }
    // An Enter typed in a single-line edit gives no character here (nor a beep): EditNoBeep
    // holds by itself.
    return false;
}

namespace {

// The form that has the user's attention: the active child window of a frame of child windows,
// or else the window of the focus.
QWidget* activeForm()
{
    QWidget* focus = QApplication::focusWidget();
    QWidget* window = focus ? focus->window() : QApplication::activeWindow();
    for (QWidget* w = focus; w && w != window; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    if (window)
        if (auto* area = window->findChild<QMdiArea*>())
            if (QMdiSubWindow* sub = area->activeSubWindow())
                return sub;
    return window;
}

// The child window (of a frame of child windows) that holds the widget; nullptr outside one.
QMdiSubWindow* childWindowOf(QWidget* w)
{
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    return nullptr;
}

// The shown, enabled buttons of the form that the key presses: its caption's Alt letter or its
// own shortcut.
QList<QAbstractButton*> formButtons(QWidget* form, const QKeySequence& key)
{
    QList<QAbstractButton*> found;
    if (!form)
        return found;
    // A frame's own buttons, not those of the child windows inside it.
    QMdiSubWindow* child = qobject_cast<QMdiSubWindow*>(form);
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled() || childWindowOf(b) != child)
            continue;
        if (QKeySequence::mnemonic(b->text()) == key || (!b->shortcut().isEmpty() && b->shortcut() == key))
            found << b;
    }
    return found;
}

// Opens the main menu's item of that Alt letter, when the menu bar of the window has one shown.
bool openMenuOf(QWidget* window, const QKeySequence& key)
{
    auto* bar = window ? window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!bar || !bar->isVisible())
        return false;
    for (QAction* a : bar->actions())
        if (a->isVisible() && a->isEnabled() && QKeySequence::mnemonic(a->text()) == key) {
            bar->setActiveAction(a);
            return true;
        }
    return false;
}

// An Alt+letter (or digit) that no button or menu took: a field must not type its letter.
bool isStrayAltLetter(QObject* watched, const QKeyEvent* e)
{
    const Qt::KeyboardModifiers m = e->modifiers();
    if (!(m & Qt::AltModifier) || (m & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    const int key = e->key();
    if (!((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)))
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w != QApplication::focusWidget())
        return false;
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractItemView*>(w) || qobject_cast<QAbstractScrollArea*>(w);
}

class ImmediateButtonShortcuts : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            return isStrayAltLetter(watched, static_cast<QKeyEvent*>(event));
        if (event->type() != QEvent::Shortcut)
            return false;
        auto* shortcut = static_cast<QShortcutEvent*>(event);
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button && !shortcut->isAmbiguous())
            return false; // a menu's, an action's or a label's own key
        // The active window's buttons of that key win over the main menu (even a hidden item
        // of it) and over the other windows.
        QWidget* form = activeForm();
        const QList<QAbstractButton*> mine = formButtons(form, shortcut->key());
        if (mine.size() == 1) {
            mine.first()->click();
            return true;
        }
        if (mine.size() > 1) {
            // Two buttons of the window with one letter: the letter moves the focus from one to
            // the next, pressing neither; Enter or Space presses the focused one.
            const int at = mine.indexOf(qobject_cast<QAbstractButton*>(QApplication::focusWidget()));
            mine.at((at + 1) % mine.size())->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        // A button of a child window that is not the active one: its letter is not the active
        // window's; it opens the main menu's item of that letter, if any.
        if (button && childWindowOf(button) && childWindowOf(button) != form) {
            openMenuOf(button->window(), shortcut->key());
            return true;
        }
        if (shortcut->isAmbiguous() || !button || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
};

} // namespace

void InstallImmediateButtonShortcuts()
{
    static ImmediateButtonShortcuts* filter = nullptr;
    if (!filter && qApp) {
        filter = new ImmediateButtonShortcuts(qApp);
        qApp->installEventFilter(filter);
    }
}
