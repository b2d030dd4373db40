#pragma once

#include <QString>

// Every message box and question of the program goes through one service, so that tests can
// install a double that records what was shown and answers questions from a script.
class MessageService {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    virtual ~MessageService() = default;
    // An OK box with a caption, an icon and a text.
    virtual void showBox(const QString& text, const QString& caption, Icon icon) = 0;
    // A Yes/No question; true on Yes.
    virtual bool askYesNo(const QString& text, const QString& caption) = 0;
    // The error dialog with a summary and the details.
    virtual void showMessageDialog(const QString& caption, const QString& summary, const QString& details) = 0;
};

// The service in force; the Qt one unless a test installed another.
MessageService& Messages();
// Installs a service (not owned); nullptr returns to the Qt one.
void SetMessageService(MessageService* service);

// The application title, caption of the notices.
QString AppTitle();

bool AskYesNo(const QString& text, const QString& caption);
// An OK box under the application title: kind 0 warning, 1 error, 2 information, any other no icon.
void ShowTypedMessage(const QString& text, int kind);
void ShowWarning(const QString& text);
void ShowError(const QString& text);
void ShowInfo(const QString& text);
// A plain box under the application title, without an icon.
void ShowPlainMessage(const QString& text);
// The error dialog: caption (empty: the application title), the message (its summary is shown)
// and the details.
void ShowMessageDialog(const QString& caption, const QString& summary, const QString& details = {});

// Without a window manager nobody gives the keyboard back when a modal window closes: this
// makes the window below it (the next modal window, else the closed one's parent window, else
// the main window) take the keyboard again. Installed once at start-up.
void InstallModalKeyboardReturn();
