#include "app/PublicVars.h"

#include "app/DataModule.h"
#include "app/Globals.h"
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
    publicmodule::Library().dll_public(item->objectName(), PublicVars.UserName, PublicVars.BadgeNo, PublicVars.UserId,
                                       PublicVars.HospitalName, PublicVars.DeptName, PublicVars.DeptId,
                                       frmDB ? &frmDB->DBHIS : nullptr, qApp, QApplication::primaryScreen());
}
