// The workstation's entry: the one place that knows every module.
#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/MessageService.h"
#include "app/Startup.h"

#include <QApplication>

namespace {

// Until the login window stands, start-up opens the database (creating the demo database on
// first start) and says so.
void PlaceholderLogin() {
    frmDB->OpenBootstrap();
    ShowInfo(QStringLiteral("数据库已就绪：%1\n登录窗口尚未安装，程序将退出。")
                 .arg(frmDB->Database1.settings().database));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("xkworkstation"));
    InitApplication();
    Startup().runLogin = PlaceholderLogin;
    return RunApplication();
}
