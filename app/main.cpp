// The workstation's entry: the start-up steps of the program, with every module's windows
// (modules/).
#include "app/AutoUpdate.h"
#include "app/CardReading.h"
#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/InterfaceFiles.h"
#include "app/MessageService.h"
#include "app/PublicVars.h"
#include "app/Session.h"
#include "app/Startup.h"
#include "app/TFrmQueryModel2.h"
#include "app/UnitAbout.h"
#include "app/UnitChangePasswd.h"
#include "app/UnitConfirmpasswd.h"
#include "app/UnitLogin.h"
#include "app/UnitLogout.h"
#include "app/UnitMain.h"
#include "app/UnitXT_Message.h"
#include "app/WindowRegistry.h"
#include "app/WindowTabBar.h"
#include "app/WorkstationApplication.h"
#include "controls/ControlMessages.h"
#include "modules/Modules.h"
#include "controls/DBgridEhAgentUnit.h"
#include "controls/DbGridEhFilter.h"
#include "reports/ReportPreview.h"
#include "reports/UnitTpl_Preview.h"
#include "reports/UnitPrintGrid.h"
#include "reports/QueryGridTools.h"

#include <QApplication>
#include <QMainWindow>

// Wires the modules together before anything runs: each hook assigned here is a function that the
// start-up, card reading or main window code can call without including the module behind it. The
// assignments only store functions, so they have to stand before RunApplication.
int main(int argc, char* argv[]) {
    // Constructed first and on the stack, so it outlives everything RunApplication does; its
    // notify catches standard exceptions thrown while an event is delivered, but not those thrown
    // by the set-up calls below.
    WorkstationApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("xkworkstation"));
    RegisterLibraries();
    InitApplication();
    // The flag becomes a number for CheckForUpdate: atStart true passes 1, false passes 0.
    Startup().checkForUpdate = [](const QString& systemCode, bool atStart) {
        return CheckForUpdate(systemCode, atStart ? 1 : 0);
    };
    Startup().runLogin = RunLoginWindow;
    SessionVoiceShowRequest = [](const QString& act, const QString& text) { SendVoiceShowRequest(act, text); };
    Startup().checkPasswordExpiry = CheckPasswordExpiry;
    Startup().showSystemMessages = ShowSystemMessages;
    // Card reading reaches the insurance interface programs through their exchange files.
    CardInterfaces().detectInterfacePrograms = DetectInterfacePrograms;
    CardInterfaces().exchange = ExchangeInterfaceFiles;
    // Reads the variable at each call, so a later change is seen; only an exact "Y" counts, while
    // "y" or an empty text gives false.
    CardInterfaces().insuranceIfRunning = [] { return InsuranceIfRunning == QLatin1String("Y"); };
    Startup().fillPublicModuleVars = FillPublicModuleVars;
    Startup().createMainWindow = [] { return static_cast<QMainWindow*>(new TfrmMain); };
    // The cast is unchecked: w must be the TfrmMain that createMainWindow made.
    Startup().createWindowTabBar = [](QMainWindow* w) { CreateWindowTabBar(static_cast<TfrmMain*>(w)); };
    MainHooks().writeLogoutRecord = WriteLogoutRecord;
    MainHooks().showAboutDialog = ShowAboutDialog;
    MainHooks().logoutOrLock = LogoutOrLock;
    MainHooks().showChangePasswordDialog = ShowChangePasswordDialog;
    MainHooks().showMessageQuery = MessageQueryMenuClick;
    MainHooks().showTemplatePreview = [](int templateId) { ShowTemplatePreview(templateId); };
    SetControlMessageHook([](const QString& text, const QString& caption) {
        // An empty caption is replaced by the application title, looked up when the message is
        // shown.
        Messages().showBox(text, caption.isEmpty() ? AppTitle() : caption, MessageService::Icon::Warning);
    });
    InstallQueryGridTools();
    RegisterModuleWindows();
    return RunApplication();
}
