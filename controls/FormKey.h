#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Keyboard navigation between a form's fields: Enter moves to the next control, Down and Up
// to the next and previous one. It watches the form's keys before the focused control sees
// them and lets them go on, so the form's and the controls' own key handling keep working.
// A form has at most one; constructing a second throws std::logic_error
// "TFormKey can have only one instance per form".
class TFormKey : public QObject {
    Q_OBJECT
public:
    enum TMoveOption { moEnter = 1, moUpDn = 2 };
    Q_DECLARE_FLAGS(TMoveOptions, TMoveOption)

    explicit TFormKey(QWidget* form);
    ~TFormKey() override;

    bool Active = false;
    TMoveOptions Options = TMoveOptions(moEnter | moUpDn);
    bool EditNoBeep = true; // an Enter typed in an edit gives no character (single-line edits never take one)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QWidget* checkedForm(QWidget* form);
    QPointer<QWidget> m_form;
    bool m_activeWasEdit = false;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TFormKey::TMoveOptions)

// A button's Alt+letter (its "&S" caption, or its shortcut) clicks it at once, while the key is
// still down, with the fields as they stand: left to the toolkit, the click would come a moment
// later, after the key-ups, which a lookup field takes to open its popup and empty itself.
// A letter that the main menu or another window shares goes to the active (child) window's
// button when that window has exactly one button with it.
// Installed once at start-up.
void InstallImmediateButtonShortcuts();
