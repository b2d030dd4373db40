#pragma once

#include <QString>

class QAction;

// The login values handed to the public-module library and the integrated report browser.
struct Tallvar {
    QString UserName;
    QString BadgeNo;
    qint32 UserId = 0;
    QString HospitalName;
    QString DeptName;
    qint32 DeptId = 0;
};
extern Tallvar PublicVars;

// Copies the session's six login values into PublicVars (after login and after a user switch).
void FillPublicModuleVars();
// A public module's menu item: calls the public-module library with the item's component name
// (the module's internal name) and PublicVars.
void PublicModuleMenuClick(QAction* item);
