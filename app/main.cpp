// The workstation's entry: the one place that knows every module.
#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/MessageService.h"
#include "app/Session.h"
#include "app/Startup.h"
#include "app/UnitLogin.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

namespace {

// Until the main window stands, a successful login reaches a plain window under the title.
QMainWindow* PlaceholderMainWindow() {
    auto* w = new QMainWindow;
    w->setObjectName(QStringLiteral("frmMain"));
    w->setWindowTitle(AppTitle());
    auto* label = new QLabel(QStringLiteral("%1 — %2（%3）").arg(AppTitle(), LoginUserName, LoginDeptName), w);
    label->setAlignment(Qt::AlignCenter);
    w->setCentralWidget(label);
    w->resize(800, 600);
    return w;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("xkworkstation"));
    InitApplication();
    Startup().runLogin = RunLoginWindow;
    Startup().createMainWindow = PlaceholderMainWindow;
    return RunApplication();
}
