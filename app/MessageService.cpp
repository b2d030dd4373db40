#include "app/MessageService.h"
#include "app/DefaultNoQuestion.h"

#include "app/ErrorBoxAction.h"
#include "app/UnitMessage.h"
#include "platform/db/Reconnection.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

Q_LOGGING_CATEGORY(lcMessages, "xk.messages")

namespace {

// Gives the keyboard back to the window and the control that had it before a box was shown.
// Without a window manager nobody else does: when the box's window goes, the keyboard goes to
// the desktop.
class FocusKeeper {
public:
    FocusKeeper() : m_window(QApplication::activeWindow()), m_focus(QApplication::focusWidget()) {
        // A box shown before any window was activated (at start-up) belongs to the main window.
        if (!m_window) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QMainWindow*>(w) && w->isVisible())
                    m_window = w;
        }
    }
    ~FocusKeeper() { handBack(); }
    FocusKeeper(const FocusKeeper&) = delete;
    FocusKeeper& operator=(const FocusKeeper&) = delete;
    QWidget* window() const { return m_window; }

    void handBack() {
        if (!m_window || !m_window->isVisible())
            return;
        m_window->activateWindow();
        if (m_focus && m_focus->isVisible() && m_focus->isEnabled() && m_focus->window() == m_window)
            m_focus->setFocus(Qt::ActiveWindowFocusReason);
    }

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
};

// The Qt message boxes and the error dialog TfrmMessage.
class QtMessageService : public MessageService {
public:
    void showBox(const QString& text, const QString& caption, Icon icon) override {
        FocusKeeper keeper;
        QMessageBox box(toQt(icon), caption, text, QMessageBox::Ok, keeper.window());
        box.exec();
    }
    bool askYesNo(const QString& text, const QString& caption) override { return ask(text, caption, true); }
    void showMessageDialog(const QString& caption, const QString& summary, const QString& details) override {
        FocusKeeper keeper;
        TfrmMessage dialog(caption, summary, details, keeper.window());
        dialog.exec();
    }

    static bool ask(const QString& text, const QString& caption, bool yesIsDefault) {
        FocusKeeper keeper;
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, keeper.window());
        QPushButton* yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        box.setDefaultButton(yesIsDefault ? yes : no);
        box.exec();
        return box.clickedButton() == yes;
    }

private:
    static QMessageBox::Icon toQt(Icon icon) {
        switch (icon) {
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Warning:
            return QMessageBox::Warning;
        case Icon::Error:
            return QMessageBox::Critical;
        case Icon::Question:
            return QMessageBox::Question;
        default:
            return QMessageBox::NoIcon;
        }
    }
};

// Activates the window below a modal window that has just been hidden.
class ModalKeyboardReturn : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Hide || !watched->isWidgetType())
            return false;
        auto* closed = static_cast<QWidget*>(watched);
        if (!closed->isWindow() || closed->windowModality() == Qt::NonModal)
            return false;
        QWidget* below = QApplication::activeModalWidget();
        if (!below && closed->parentWidget())
            below = closed->parentWidget()->window();
        if (!below) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QMainWindow*>(w) && w->isVisible())
                    below = w;
        }
        if (below && below != closed && below->isVisible())
            below->activateWindow();
        return false;
    }
};

QtMessageService g_qtService;
MessageService* g_service = nullptr;

bool g_actionActive = false;
bool g_actionErrorShown = false;

// Whether an error box may be shown now; false (and the text logged) when the action in
// progress said its error already.
bool takeErrorBox(const QString& text) {
    if (!g_actionActive)
        return true;
    if (g_actionErrorShown) {
        qCWarning(lcMessages).noquote() << "a further error of the same action, not shown:" << text;
        return false;
    }
    g_actionErrorShown = true;
    return true;
}

} // namespace

MessageService& Messages() { return g_service ? *g_service : g_qtService; }
void SetMessageService(MessageService* service) { g_service = service; }

QString AppTitle() { return QStringLiteral("临床输血管理系统"); }

bool AskYesNo(const QString& text, const QString& caption) { return Messages().askYesNo(text, caption); }
// A test's own service answers the question as it answers any other.
bool AskYesNoDefaultNo(const QString& text, const QString& caption) {
    if (dynamic_cast<QtMessageService*>(&Messages()))
        return QtMessageService::ask(text, caption, false);
    return Messages().askYesNo(text, caption);
}
void ShowTypedMessage(const QString& text, int kind) {
    // A box that tells the loss of the database server says it as the error dialog says it.
    if (kind == 0 || kind == 1) {
        if (const auto lost = db::ConnectionFailureIn(text)) {
            ShowMessageDialog(AppTitle(), lost->summary, lost->detail);
            return;
        }
    }
    const MessageService::Icon icon = kind == 0   ? MessageService::Icon::Warning
                                      : kind == 1 ? MessageService::Icon::Error
                                      : kind == 2 ? MessageService::Icon::Information
                                                  : MessageService::Icon::None;
    Messages().showBox(text, AppTitle(), icon);
}
void ShowWarning(const QString& text) { ShowTypedMessage(text, 0); }
void ShowError(const QString& text) { ShowTypedMessage(text, 1); }
void ShowInfo(const QString& text) { ShowTypedMessage(text, 2); }
void ShowPlainMessage(const QString& text) { ShowTypedMessage(text, -1); }
void ShowMessageDialog(const QString& caption, const QString& summary, const QString& details) {
    if (!takeErrorBox(summary + QLatin1Char(' ') + details))
        return;
    // The loss of the database server is said in its own words ("与数据库服务器 … 的连接已断开，
    // 本次操作未完成"), whatever words the failed step wrapped it in; the server's text is the detail.
    if (const auto lost = db::ConnectionFailureIn(summary + QLatin1Char('\n') + details)) {
        Messages().showMessageDialog(caption, lost->summary, lost->detail);
        return;
    }
    Messages().showMessageDialog(caption, summary, details);
}

ErrorBoxAction::ErrorBoxAction() : m_savedActive(g_actionActive), m_savedShown(g_actionErrorShown) {
    g_actionActive = true;
    g_actionErrorShown = false;
}

ErrorBoxAction::~ErrorBoxAction() {
    g_actionActive = m_savedActive;
    g_actionErrorShown = m_savedShown;
}

bool ErrorBoxAction::errorShown() { return g_actionActive && g_actionErrorShown; }

void InstallModalKeyboardReturn() {
    static ModalKeyboardReturn* filter = nullptr;
    if (!filter && qApp) {
        filter = new ModalKeyboardReturn(qApp);
        qApp->installEventFilter(filter);
    }
}
