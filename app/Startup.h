#pragma once

#include <QString>
#include <functional>

class QIcon;
class QMainWindow;

// The program's formats.
extern QString ShortDateFormat; // "yyyy.MM.dd" as Qt writes "YYYY.MM.DD"
extern QString LongDateFormat;
extern QChar DateSeparator;
extern QChar TimeSeparator;
extern QString ShortTimeFormat; // "HH:mm:ss" as Qt writes "HH24:MI:SS"

// The steps of start-up that other parts of the program provide. main.cpp fills them; a step
// left empty is skipped.
struct StartupSteps {
    // True when the updater was started and the program must end.
    std::function<bool(const QString& systemCode, bool atStart)> checkForUpdate;
    // The modal login window; sets LoggedIn on success.
    std::function<void()> runLogin;
    std::function<void()> checkPasswordExpiry;
    std::function<void(const QString& systemCode)> showSystemMessages;
    std::function<void()> fillPublicModuleVars;
    std::function<QMainWindow*()> createMainWindow;
    std::function<void(QMainWindow*)> createWindowTabBar;
};
StartupSteps& Startup();

// The key of the single running copy; the application title unless a test changes it.
extern QString SingleInstanceKey;

// The program's own icon, for every window.
QIcon ProgramIcon();
// Loads Qt's Chinese translations (standard buttons, file and print dialogs); false, with a
// warning in the log, when they are not installed.
bool InstallChineseTranslations();

void InitApplication();
// The start-up sequence, the message loop and the end; returns the process's exit code.
int RunApplication();

// Shows once per run, to a logged-in member of the administrators' group, that the built-in
// cipher key is in use.
void ShowDefaultCipherKeyNoticeToAdministrator();
