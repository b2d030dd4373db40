#pragma once

#include <functional>

// What the main window calls on in other parts of the program. main.cpp fills them; an empty
// one does nothing (WriteLogoutRecord is the login's, the switch and lock are the session's,
// the template preview is the printing's).
struct MainWindowHooks {
    std::function<void()> writeLogoutRecord;
    // Runs just before the logout record at exit (clears hand-over values of the modules).
    std::function<void()> beforeExit;
    // 0 locks the screen, 1 switches user; true when a (new) user is logged in afterwards.
    std::function<bool(int mode)> logoutOrLock;
    std::function<void()> showChangePasswordDialog;
    std::function<void()> showAboutDialog;
    std::function<void(int templateId)> showTemplatePreview;
    std::function<void()> showMessageQuery;
};
MainWindowHooks& MainHooks();
