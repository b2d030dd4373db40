#pragma once

#include <QString>
#include <functional>

// The controls show their few messages through a hook that the application installs (its
// message service); without one the message is only logged. The controls never include the
// application's headers.
using ControlMessageHook = std::function<void(const QString& text, const QString& caption)>;

// Installs the hook (an empty function removes it); returns the previous one.
ControlMessageHook SetControlMessageHook(ControlMessageHook hook);
// Shows a message through the hook, or logs it when there is none.
void ShowControlMessage(const QString& text, const QString& caption = QString());
