/*
 * Holds one hook for the whole process, which both functions reach through hookSlot().
 */
#include "controls/ControlMessages.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcControlMessages, "xk.controls")

namespace {
ControlMessageHook& hookSlot()
{
    // Built on first use, so installing a hook works even during another file's static
    // initialisation.
    static ControlMessageHook hook;
    return hook;
}
} // namespace

ControlMessageHook SetControlMessageHook(ControlMessageHook hook)
{
    ControlMessageHook previous = std::move(hookSlot());
    hookSlot() = std::move(hook);
    return previous;
}

void ShowControlMessage(const QString& text, const QString& caption)
{
    if (hookSlot())
        hookSlot()(text, caption);
    else
        qCWarning(lcControlMessages).noquote() << text;
}
