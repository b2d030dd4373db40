#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace db {

class Connection;

// A connection to a server that went away is opened again, with the same settings, by the
// first statement of the next action; the action during which it went fails once and is never
// replayed.

// Called each time the connection opened again after it lost its server (the session on the
// server is a new one), before the statement that reopened it runs.
void SetReopenedHook(Connection& connection, std::function<void()> hook);

// A user action ends (no handler is at work): a connection that lost its server in the middle
// of a transaction takes statements again, on a new session. Until then, or until the caller
// rolls back, every statement of that action fails as the lost one did, so that nothing after
// the loss is written alone.
void ActionEnded();

// A connection to a server that has lain idle for longer than this when an action begins asks
// its server first, with one trivial statement, whether its session is still there (a server
// restarted overnight took it away): a lost session is opened again before the action's first
// statement, which then runs once, on the new session. Five seconds unless set.
void SetIdleCheckAfter(int milliseconds);

// The loss of a connection's server (or its failure to reach it again) as it was last told: the
// user's words ("与数据库服务器 … 的连接已断开，本次操作未完成") and the server's own text.
struct ConnectionFailure {
    QString summary;
    QString detail;
};
// The last connection failure of this action when a message text holds its words, so that a
// window that wraps the error in words of its own still says the failure in the failure's own.
std::optional<ConnectionFailure> ConnectionFailureIn(const QString& text);

} // namespace db
