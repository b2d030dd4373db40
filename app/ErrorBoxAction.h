#pragma once

// One user action (a key or a click, a timer's turn, a deferred call) shows at most one error
// dialog (ShowMessageDialog, which tells a failure with its details): later ones of the same
// action go to the log only, so that one failure is said once. The error boxes of refusals
// (ShowError) are the window's own texts and are all shown. The application opens an
// action for each such event it delivers (app/WorkstationApplication.h); outside any action
// every error box is shown.
class ErrorBoxAction {
public:
    ErrorBoxAction();
    ~ErrorBoxAction();
    ErrorBoxAction(const ErrorBoxAction&) = delete;
    ErrorBoxAction& operator=(const ErrorBoxAction&) = delete;
    // Whether the action in progress has shown its error box already.
    static bool errorShown();

private:
    bool m_savedActive;
    bool m_savedShown;
};
