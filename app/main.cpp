// The workstation's entry: the one place that knows every module.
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
#include "app/Tfrmhzyl_yhcswh.h"
#include "app/UnitAbout.h"
#include "app/UnitChangePasswd.h"
#include "app/UnitConfirmpasswd.h"
#include "app/UnitLogin.h"
#include "app/UnitLogout.h"
#include "app/UnitMain.h"
#include "app/UnitXT_Message.h"
#include "app/WindowRegistry.h"
#include "app/WindowTabBar.h"
#include "lab/UnitJY_jyjgcl_NEW.h"
#include "bloodbank/dictionaries/UnitXK_JYBGXMWH.h"
#include "bloodbank/dictionaries/UnitXK_TYZDCX.h"
#include "bloodbank/dictionaries/UnitXK_TYZDWH.h"
#include "bloodbank/stock/UnitXK_JGWH00.h"
#include "bloodbank/crossmatch/UnitXK_FX0000.h"
#include "bloodbank/crossmatch/UnitXK_JCPX00.h"
#include "bloodbank/patients/UnitXK_BRJBXX.h"
#include "bloodbank/patients/UnitXK_BRJBXX_EDIT_NP.h"
#include "bloodbank/printing/UnitXK_print.h"
#include "bloodbank/records/UnitXK_SXJL00.h"
#include "bloodbank/requests/UnitXK_SXJY00.h"
#include "reports/TFRMBB_FORM.h"
#include "bloodbank/requests/UnitXK_SXSQ00.h"
#include "bloodbank/stock/UnitXK_XYCK00.h"
#include "bloodbank/stock/UnitXK_XYRK00.h"
#include "bloodbank/records/UnitXK_HLYXDJ.h"
#include "bloodbank/queries/MovementQuery.h"
#include "bloodbank/queries/UnitXK_LCYXCX.h"
#include "bloodbank/queries/UnitXK_XYKCCX.h"
#include "bloodbank/queries/UnitXK_XYXQGL.h"
#include "bloodbank/records/UnitYJ_ZYBLCX.h"
#include "bloodbank/writeoff/UnitXK_BRFYCX.h"
#include "bloodbank/writeoff/UnitXK_Mzcxqr.h"
#include "bloodbank/writeoff/UnitXK_Xmcx.h"
#include "bloodbank/writeoff/UnitXK_Zycxqr.h"
#include "controls/ControlMessages.h"
#include "controls/DBgridEhAgentUnit.h"
#include "controls/DbGridEhFilter.h"
#include "platform/labresult/LabReport.h"
#include "reports/ReportPreview.h"
#include "reports/UnitTpl_Preview.h"
#include "reports/UnitPrintGrid.h"
#include "reports/QueryGridTools.h"

#include <QApplication>
#include <QMainWindow>

namespace {

// The window classes that the main window opens by name.
void RegisterModuleWindows() {
    RegisterFormClass<Tfrmhzyl_yhcswh>(QStringLiteral("Tfrmhzyl_yhcswh"));
    RegisterFormClass<TFrmJY_jyjgcl_NEW>(QStringLiteral("TFrmJY_jyjgcl_NEW"));
    RegisterFormClass<TFrmXK_TYZDWH>(QStringLiteral("TFrmXK_TYZDWH"));
    RegisterFormClass<TFrmXK_JYBGXMWH>(QStringLiteral("TFrmXK_JYBGXMWH"));
    RegisterFormClass<TfrmXK_JGWH00>(QStringLiteral("TfrmXK_JGWH00"));
    RegisterFormClass<TFrmXK_TYZDCX>(QStringLiteral("TFrmXK_TYZDCX"));
    // The stock-in dialog is run modally by its action, created through the registry.
    RegisterFormClass<TfrmXK_XYRK00>(QStringLiteral("TfrmXK_XYRK00"));
    RegisterFormClass<TfrmXK_XYCK00>(QStringLiteral("TfrmXK_XYCK00"));
    RegisterFormClass<TfrmXK_HLYXDJ>(QStringLiteral("TfrmXK_HLYXDJ"));
    RegisterFormClass<TFrmXK_XYKCCX>(QStringLiteral("TFrmXK_XYKCCX"));
    RegisterFormClass<TFrmXK_XYXQGL>(QStringLiteral("TFrmXK_XYXQGL"));
    RegisterFormClass<TfrmXK_XYRKCX>(QStringLiteral("TfrmXK_XYRKCX"));
    RegisterFormClass<TfrmXK_XYCKCX>(QStringLiteral("TfrmXK_XYCKCX"));
    RegisterFormClass<TFrmXK_LCYXCX>(QStringLiteral("TFrmXK_LCYXCX"));
    RegisterFormClass<TfrmYJ_ZYBLCX>(QStringLiteral("TfrmYJ_ZYBLCX"));
    RegisterFormClass<TFrmXK_BRJBXX>(QStringLiteral("TFrmXK_BRJBXX"));
    RegisterFormClass<TFrmXK_BRJBXX_EDIT_NP>(QStringLiteral("TFrmXK_BRJBXX_EDIT_NP"));
    RegisterFormClass<TFrmXK_SXSQ00>(QStringLiteral("TFrmXK_SXSQ00"));
    RegisterFormClass<TFrmXK_SXJY00>(QStringLiteral("TFrmXK_SXJY00"));
    RegisterFormClass<TfrmXK_JCPX00>(QStringLiteral("TfrmXK_JCPX00"));
    RegisterFormClass<TfrmXK_FX0000>(QStringLiteral("TfrmXK_FX0000"));
    RegisterFormClass<TFrmXK_SXJL00>(QStringLiteral("TFrmXK_SXJL00"));
    RegisterFormClass<TFrmXK_print>(QStringLiteral("TFrmXK_print"));
    RegisterFormClass<TFRMBB_FORM>(QStringLiteral("TFRMBB_FORM"));
    RegisterFormClass<TfrmXK_Xmcx>(QStringLiteral("TfrmXK_Xmcx"));
    RegisterFormClass<TfrmXK_BRFYCX>(QStringLiteral("TfrmXK_BRFYCX"));
    RegisterFormClass<TfrmXK_Zycxqr>(QStringLiteral("TfrmXK_Zycxqr"));
    RegisterFormClass<TfrmXK_Mzcxqr>(QStringLiteral("TfrmXK_Mzcxqr"));
    // Lab reports go to the preview (print or PDF from there) where the machine has no printer.
    labresult::SetReportPreview([](const rep::Document& doc) { ShowReportPreview(doc); });
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("xkworkstation"));
    InitApplication();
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
    CardInterfaces().insuranceIfRunning = [] { return InsuranceIfRunning == QLatin1String("Y"); };
    Startup().fillPublicModuleVars = FillPublicModuleVars;
    Startup().createMainWindow = [] { return static_cast<QMainWindow*>(new TfrmMain); };
    Startup().createWindowTabBar = [](QMainWindow* w) { CreateWindowTabBar(static_cast<TfrmMain*>(w)); };
    MainHooks().writeLogoutRecord = WriteLogoutRecord;
    MainHooks().showAboutDialog = ShowAboutDialog;
    MainHooks().logoutOrLock = LogoutOrLock;
    MainHooks().showChangePasswordDialog = ShowChangePasswordDialog;
    MainHooks().showMessageQuery = MessageQueryMenuClick;
    MainHooks().showTemplatePreview = [](int templateId) { ShowTemplatePreview(templateId); };
    SetControlMessageHook([](const QString& text, const QString& caption) {
        Messages().showBox(text, caption.isEmpty() ? AppTitle() : caption, MessageService::Icon::Warning);
    });
    InstallQueryGridTools();
    RegisterModuleWindows();
    return RunApplication();
}
