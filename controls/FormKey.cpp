#include "controls/FormKey.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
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

// The one shown, enabled button of the active form whose caption's Alt letter is the key;
// nullptr when there is none or more than one.
QAbstractButton* activeFormButton(const QKeySequence& key)
{
    QWidget* form = activeForm();
    if (!form)
        return nullptr;
    QAbstractButton* found = nullptr;
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled() || QKeySequence::mnemonic(b->text()) != key)
            continue;
        if (found)
            return nullptr;
        found = b;
    }
    return found;
}

class ImmediateButtonShortcuts : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        auto* shortcut = static_cast<QShortcutEvent*>(event);
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (shortcut->isAmbiguous()) {
            // A letter that the main menu (even a hidden item of it) or another window shares:
            // the active window's own button wins. Two buttons with one letter in the window
            // keep the toolkit's way: focus, no click.
            button = activeFormButton(shortcut->key());
            if (!button)
                return false;
        }
        if (!button || !button->isEnabled())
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
