#include "controls/ControlMessages.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcControlMessages, "xk.controls")

namespace {
ControlMessageHook& hookSlot()
{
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

#include <QDialog>

namespace {
ControlDialogRunner& runnerSlot()
{
    static ControlDialogRunner runner;
    return runner;
}
} // namespace

ControlDialogRunner SetControlDialogRunner(ControlDialogRunner runner)
{
    ControlDialogRunner previous = std::move(runnerSlot());
    runnerSlot() = std::move(runner);
    return previous;
}

int RunControlDialog(QDialog& dialog)
{
    if (runnerSlot())
        return runnerSlot()(dialog);
    return dialog.exec();
}
