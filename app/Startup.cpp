/*
 * Brings the program up in two stages that must run in this order. InitApplication needs a live
 * QApplication and sets the formats, SystemCode, ExePath and the instance key; RunApplication then
 * reads these while it goes from the update check through splash, settings, instance check and
 * login to the message loop. The work of other parts is reached through the StartupSteps object,
 * which has to be filled before RunApplication starts. LoggedIn carries the result of the login
 * step to the steps after it.
 */
#include "app/Startup.h"

#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/LoginIni.h"
#include "app/MessageService.h"
#include "app/Session.h"
#include "app/SiteSettings.h"
#include "app/UnitSplash.h"
#include "platform/instance/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include "controls/DateTimeEdits.h"
#include "controls/FormKey.h"
#include "controls/StandardKeys.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QPointer>
#include <memory>

Q_LOGGING_CATEGORY(lcStartup, "xk.startup")

QString ShortDateFormat;
QString LongDateFormat;
QChar DateSeparator;
QChar TimeSeparator;
QString ShortTimeFormat;
QString SingleInstanceKey;

// The object is made at the first call, so filling it does not depend on the order in which global
// objects are constructed.
StartupSteps& Startup() {
    static StartupSteps steps;
    return steps;
}

namespace {
void setFormats() {
    ShortDateFormat = QStringLiteral("yyyy.MM.dd");
    LongDateFormat = QStringLiteral("yyyy.MM.dd");
    DateSeparator = QLatin1Char('.');
    TimeSeparator = QLatin1Char(':');
    ShortTimeFormat = QStringLiteral("HH:mm:ss");
}
} // namespace

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 64, 256})
        icon.addFile(QStringLiteral(":/icons/xkworkstation-%1.png").arg(size), QSize(size, size));
    return icon;
}

bool InstallChineseTranslations() {
    // Qt's own texts (standard buttons, file and print dialogs) in Chinese, from the toolkit's
    // translations installed with it.
    static QTranslator* translator = nullptr;
    // The pointer is set only after a successful load: later calls then return at once, while a
    // failed call is tried again.
    if (translator)
        return true;
    auto* t = new QTranslator(qApp);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Qt builds the name from these pieces, here qtbase_zh_CN, and falls back to shorter ones such
    // as qtbase_zh.
    if (!t->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        qCWarning(lcStartup).noquote() << "Qt's Chinese translations are not installed in" << folder;
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    translator = t;
    return true;
}

void InitApplication() {
    // The title is set by each window: the main window's own title names the program once.
    QApplication::setWindowIcon(ProgramIcon());
    // The result is ignored because a missing translation only leaves Qt's own texts untranslated.
    InstallChineseTranslations();
    setFormats();
    SystemCode = QStringLiteral("O");
    ExePath = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    if (!ExePath.endsWith(QDir::separator()))
        ExePath += QDir::separator();
    if (SingleInstanceKey.isEmpty())
        SingleInstanceKey = AppTitle();
    InstallModalKeyboardReturn();
    InstallImmediateButtonShortcuts();
    InstallDateTimeEditing();
    InstallStandardKeys();
}

int RunApplication() {
    StartupSteps& steps = Startup();
    // Returning here comes before the splash, the settings and the instance key, so nothing has to
    // be undone.
    if (steps.checkForUpdate && steps.checkForUpdate(SystemCode, true))
        return 0;

    // These live outside the try block so that the code after it can clean up on success and on
    // failure alike. The QPointer becomes null if the main window frees itself.
    std::unique_ptr<TfrmSplash> splash;
    std::unique_ptr<instance::SingleInstance> single;
    QPointer<QMainWindow> mainWindow;
    int code = 0;
    try {
        setFormats();
        splash = std::make_unique<TfrmSplash>();
        ReadLoginIni();
        LogDefaultCipherKeyNotice();
        if (!frmDB)
            new TfrmDB(qApp);
        splash->SetTitles(AppTitle());
        splash->show();
        splash->repaint();
        // The message loop is not running yet, so pending events are handled here to let the
        // splash appear.
        QCoreApplication::processEvents();

        single = std::make_unique<instance::SingleInstance>(SingleInstanceKey);
        // tryAcquire stands first and so runs even when the setting is "Y"; with "Y" a failed
        // attempt does not stop this copy.
        if (!single->tryAcquire() && IniOTHER_SFDXTYX != QLatin1String("Y")) {
            Messages().showBox(QStringLiteral("应用程序正在运行!"), QStringLiteral("注意"),
                               MessageService::Icon::Information);
            single->raiseRunningCopy();
            single.reset();
            return 0;
        }

        // Stays false when the login step is empty or is cancelled; no main window is made then,
        // and the function returns 0.
        LoggedIn = false;
        if (steps.runLogin)
            steps.runLogin();

        if (LoggedIn) {
            if (steps.checkPasswordExpiry)
                steps.checkPasswordExpiry();
            if (steps.showSystemMessages)
                steps.showSystemMessages(SystemCode);
            ShowDefaultCipherKeyNoticeToAdministrator();
            if (steps.fillPublicModuleVars)
                steps.fillPublicModuleVars();
            splash->hide();
            if (steps.createMainWindow)
                mainWindow = steps.createMainWindow();
            if (mainWindow && steps.createWindowTabBar)
                steps.createWindowTabBar(mainWindow);
        }
        splash->hide();
        splash.reset();

        if (mainWindow) {
            // The main window is the connection's context, so the connection ends with the window.
            QObject::connect(single.get(), &instance::SingleInstance::raiseRequested, mainWindow, [mainWindow] {
                if (mainWindow->isMinimized())
                    mainWindow->showNormal();
                mainWindow->raise();
                mainWindow->activateWindow();
            });
            mainWindow->show();
            code = QApplication::exec();
        }
    } catch (const std::exception& e) {
        // The splash goes first so that it cannot cover the error message.
        splash.reset();
        qCCritical(lcStartup).noquote() << "start-up failed:" << e.what();
        ShowMessageDialog(QStringLiteral("错误"), QStringLiteral("初始化失败！") + QString::fromUtf8(e.what()));
        code = 1;
    }
    // The key is given up before the main window is destroyed, so a new copy need not wait for
    // that.
    if (single)
        single->release();
    delete mainWindow.data();
    return code;
}

void ShowDefaultCipherKeyNoticeToAdministrator() {
    static bool shown = false;
    if (shown || !SiteSettings::get().defaultCipherKey || !LoggedIn || !frmDB)
        return;
    try {
        const QVariant n = HisDB().scalar(
            QStringLiteral("select COUNT(*) from VW_XT_YHZB00 where YGBH00 = :YGBH00 and ZBDM00 = :ZBDM00"),
            {{QStringLiteral("YGBH00"), LoginUserId}, {QStringLiteral("ZBDM00"), SiteSettings::get().adminGroup}});
        // The flag stays unset for other users, so a later call for an administrator can still
        // show the notice.
        if (n.toLongLong() <= 0)
            return;
    } catch (const std::exception& e) {
        // A failed query is only logged; thrown further, it would end the start-up in
        // RunApplication.
        qWarning().noquote() << "administrators' group:" << e.what();
        return;
    }
    shown = true;
    ShowWarning(DefaultCipherKeyNoticeText());
}
