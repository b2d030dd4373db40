// The workstation's entry: the one place that knows every module.
#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/MessageService.h"
#include "app/PublicVars.h"
#include "app/Startup.h"
#include "app/Tfrmhzyl_yhcswh.h"
#include "app/UnitMain.h"
#include "app/WindowRegistry.h"
#include "app/WindowTabBar.h"

#include <QApplication>

namespace {

// Until the login window stands, start-up opens the database (creating the demo database on
// first start) and says so.
void PlaceholderLogin() {
    frmDB->OpenBootstrap();
    ShowInfo(QStringLiteral("数据库已就绪：%1\n登录窗口尚未安装，程序将退出。")
                 .arg(frmDB->Database1.settings().database));
}

// The window classes that the main window opens by name.
void RegisterModuleWindows() {
    RegisterFormClass<Tfrmhzyl_yhcswh>(QStringLiteral("Tfrmhzyl_yhcswh"));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("xkworkstation"));
    InitApplication();
    Startup().runLogin = PlaceholderLogin;
    Startup().fillPublicModuleVars = FillPublicModuleVars;
    Startup().createMainWindow = [] { return static_cast<QMainWindow*>(new TfrmMain); };
    Startup().createWindowTabBar = [](QMainWindow* w) { CreateWindowTabBar(static_cast<TfrmMain*>(w)); };
    RegisterModuleWindows();
    return RunApplication();
}
