/*
 * Hands the session's login values to the public-module library. FillPublicModuleVars takes a
 * snapshot, so PublicVars keeps the old user's values until it is called again after a login or
 * user switch. A menu click then passes that snapshot on, together with the database connection.
 */
#include "app/PublicVars.h"

#include "app/DataModule.h"
#include "app/Globals.h"
#include "app/MessageService.h"
#include "app/Session.h"
#include "app/SiteSettings.h"
#include "platform/publicmodule/PublicModule.h"

#include <QAction>
#include <QApplication>

Tallvar PublicVars;

void FillPublicModuleVars() {
    PublicVars.UserName = LoginUserName;
    PublicVars.BadgeNo = LoginBadgeNo;
    PublicVars.UserId = qint32(LoginUserId);
    PublicVars.HospitalName = HospitalName;
    PublicVars.DeptName = LoginDeptName;
    PublicVars.DeptId = qint32(LoginDeptId);
}

void PublicModuleMenuClick(QAction* item) {
    if (!item)
        return;
    // The caption without its mnemonic mark, for the messages only; the library gets the object
    // name.
    const QString shown = item->text().remove(QLatin1Char('&'));
    // A library already installed wins; the configured path is read only when there is none.
    publicmodule::PublicModuleLibrary* library = publicmodule::InstalledLibrary();
    if (!library) {
        const QString path = SiteSettings::get().publicModuleLibrary;
        if (path.isEmpty()) {
            // The user is told why nothing opens instead of the item doing nothing.
            ShowInfo(QStringLiteral("公共模块未安装，无法打开\"%1\"。").arg(shown));
            return;
        }
        QString reason;
        library = publicmodule::LoadSharedLibrary(path, &reason);
        if (!library) {
            ShowWarning(QStringLiteral("无法打开\"%1\"：%2").arg(shown, reason));
            return;
        }
    }
    library->dll_public(item->objectName(), PublicVars.UserName, PublicVars.BadgeNo, PublicVars.UserId,
                        PublicVars.HospitalName, PublicVars.DeptName, PublicVars.DeptId,
                        frmDB ? &frmDB->DBHIS : nullptr, qApp, QApplication::primaryScreen());
}
