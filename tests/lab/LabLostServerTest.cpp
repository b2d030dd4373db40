// The lab window loses its server (the session ended under it): the action says so once, in the
// loss's own words, whether the window tells the failure in a box of its own or leaves it to the
// program's last-resort handler; the server's text is the detail. Only a server can be lost.
#include "lab/LabTypes.h"
#include "tests/lab/LabWindowFixture.h"
#include "tests/support/RecordingMessageService.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <functional>
#include <gtest/gtest.h>

using namespace lab;

namespace {

class LabLostServer : public LabWindow {
protected:
    // The server ends the window's session, as a restart or a failover does.
    void endTheSession() {
        const qint64 pid = conn().scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
        db::Connection admin(QStringLiteral("session_killer"));
        admin.open(settings());
        admin.scalar(QStringLiteral("select pg_terminate_backend(:P)"), {{QStringLiteral("P"), pid}});
        admin.close();
    }
    // Runs a step as an action of the user's, delivered by the event loop.
    void act(const std::function<void()>& step) {
        QMetaObject::invokeMethod(w, step, Qt::QueuedConnection);
        QCoreApplication::processEvents();
    }
};

TEST_F(LabLostServer, EachActionSaysTheLossOnceInItsOwnWords) {
    if (!onServer())
        GTEST_SKIP() << "only a server's connection can be lost";
    open();
    ASSERT_GE(w->listRowCount(), 2);
    const QString lost = QStringLiteral("与数据库服务器 %1 的连接已断开，本次操作未完成").arg(conn().serverLabel());
    const struct {
        const char* action;
        std::function<void()> step;
    } actions[] = {
        // the window tells a failed step under its own caption
        {"another sample in the list", [this] { w->moveListTo(1); }},
        // a failure the window leaves to the program's last-resort handler
        {"another view of the list", [this] { w->setViewMode(ModeAll); }},
    };
    for (const auto& a : actions) {
        auto& messages = RecordingMessageService::global();
        messages.clear();
        endTheSession();
        act(a.step);
        ASSERT_EQ(messages.shown.size(), 1) << a.action << ": " << messages.texts().join(" | ").toStdString();
        EXPECT_EQ(messages.shown[0].kind, RecordingMessageService::Shown::Dialog) << a.action;
        EXPECT_EQ(messages.shown[0].text, lost) << a.action;
        EXPECT_TRUE(messages.shown[0].details.contains(QStringLiteral("terminating connection")))
            << a.action << ": " << messages.shown[0].details.toStdString();
        // the next action is served on a new session
        messages.clear();
        act([this] { w->setViewMode(ModePending); });
        EXPECT_TRUE(messages.shown.isEmpty()) << a.action << ": " << messages.texts().join(" | ").toStdString();
    }
}

} // namespace
