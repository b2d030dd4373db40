#include "app/WorkstationApplication.h"

#include "app/DataModule.h"
#include "app/ErrorBoxAction.h"
#include "app/MessageService.h"
#include "platform/db/DbError.h"
#include "platform/db/DbFailure.h"
#include "platform/db/Reconnection.h"

#include <QLoggingCategory>
#include <optional>

Q_LOGGING_CATEGORY(lcUncaught, "xk.uncaught")

namespace {
bool g_reporting = false;

bool startsAction(const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::Timer:
    case QEvent::MetaCall:
        return event->spontaneous() || event->type() == QEvent::Timer || event->type() == QEvent::MetaCall;
    default:
        return false;
    }
}
} // namespace

WorkstationApplication::WorkstationApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool WorkstationApplication::notify(QObject* receiver, QEvent* event) {
    // Outside every event's delivery no handler is at work: the user's last action has ended.
    if (m_depth == 0)
        db::ActionEnded();
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(m_depth);
    // A key, a click, a timer's turn or a deferred call is an action of its own: it says at most
    // one error (the events it causes belong to it).
    std::optional<ErrorBoxAction> action;
    if (m_depth == 1 || startsAction(event))
        action.emplace();
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ReportUnhandledError(e);
    }
    return false;
}

void ReportUnhandledError(const std::exception& error) {
    const bool fromDatabase = dynamic_cast<const db::DbError*>(&error) != nullptr;
    const QString text = QString::fromUtf8(error.what());
    qCCritical(lcUncaught).noquote() << "an action failed without a handler of its own:" << text;
    if (frmDB) {
        try {
            frmDB->DBHIS.rollback();
        } catch (const std::exception& e) {
            qCWarning(lcUncaught).noquote() << "rollback after the failure failed:" << e.what();
        }
    }
    // One box for one failure: what fails while it is shown (a timer's next turn) is logged.
    if (g_reporting)
        return;
    g_reporting = true;
    try {
        // The server lost or out of reach says so itself; other failures of the database are
        // told as such, with their text as the detail.
        const auto* failure = dynamic_cast<const db::DbFailure*>(&error);
        if (failure && (failure->kind() == db::DbFailure::Kind::ConnectionLost ||
                        failure->kind() == db::DbFailure::Kind::Unreachable))
            ShowMessageDialog(QStringLiteral("错误"), failure->summary(), failure->detail());
        else
            ShowMessageDialog(QStringLiteral("错误"),
                              fromDatabase ? QStringLiteral("数据库操作失败") : QStringLiteral("操作失败"),
                              text);
    } catch (...) {
        g_reporting = false;
        throw;
    }
    g_reporting = false;
}

bool RunRepeatingStep(bool& failing, const std::function<void()>& step) {
    try {
        step();
        failing = false;
        return true;
    } catch (const std::exception& e) {
        if (!failing)
            ReportUnhandledError(e);
        else
            qCWarning(lcUncaught).noquote() << "the same step failed again:" << e.what();
        failing = true;
        return false;
    }
}
