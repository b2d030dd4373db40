#pragma once

#include <functional>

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

} // namespace db
