// The workstation's entry: the one place that knows every module.
#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/MessageService.h"
#include "app/PublicVars.h"
#include "app/Session.h"
#include "app/Startup.h"
#include "app/TFrmQueryModel2.h"
#include "app/Tfrmhzyl_yhcswh.h"
#include "app/UnitAbout.h"
#include "app/UnitLogin.h"
#include "app/UnitMain.h"
#include "app/WindowRegistry.h"
#include "app/WindowTabBar.h"
#include "reports/UnitPrintGrid.h"

#include <QApplication>
#include <QMainWindow>

namespace {

// The window classes that the main window opens by name.
void RegisterModuleWindows() {
    RegisterFormClass<Tfrmhzyl_yhcswh>(QStringLiteral("Tfrmhzyl_yhcswh"));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("xkworkstation"));
    InitApplication();
    Startup().runLogin = RunLoginWindow;
    Startup().fillPublicModuleVars = FillPublicModuleVars;
    Startup().createMainWindow = [] { return static_cast<QMainWindow*>(new TfrmMain); };
    Startup().createWindowTabBar = [](QMainWindow* w) { CreateWindowTabBar(static_cast<TfrmMain*>(w)); };
    MainHooks().writeLogoutRecord = WriteLogoutRecord;
    MainHooks().showAboutDialog = ShowAboutDialog;
    QueryModelGridHooks().printGrid = [](TFrmQueryModel2* form, QTableView* grid) {
        PrintGrid(grid, form->windowTitle(), QString(), QString());
    };
    RegisterModuleWindows();
    return RunApplication();
}
