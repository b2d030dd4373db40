#pragma once

#include <QPointer>
#include <QWidget>

class QMdiSubWindow;

// The root of most windows: gives every window the user's lookup preferences when it opens.
//
// A window has two steps of its own. FormShow is its opening: it runs once each time the
// window opens (shown after it was created, closed or hidden), never when a child window of
// the main window is restored after minimising or comes back into view when the user switches
// between maximised children; a derived window overrides it and calls this one first.
// FormActivate runs when the user comes back to the child window from another child window
// of the main window (the opening runs FormShow instead; a window that wants its activation
// step at opening too calls it at the end of its FormShow). Switching to another program and
// back activates no child.
class TfrmRootModel : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRootModel(QWidget* parent = nullptr);

    // Puts the user's lookup preferences into every lookup edit of the form, the last one
    // first; an edit that refuses them is skipped.
    static void ApplyLookupSettingsToForm(QWidget* form);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    virtual void FormShow();
    virtual void FormActivate() {}

private:
    void FrameActivated();
    bool m_opened = false;
    QPointer<QMdiSubWindow> m_frame;
};
