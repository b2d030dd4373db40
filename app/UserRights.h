#pragma once

#include <QList>
#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QMenuBar;
class QToolBar;
class QPixmap;

namespace db {
class Connection;
}

// True when the per-user filter of rights is on for the user: "XT_SFSZGLYQX" starts with "Y"
// and the user belongs to a filter group of the system.
bool UserRightsFilterOn(db::Connection& c, qint64 userId, const QString& systemCode);
// The internal names (MKNBMC, trimmed) of the modules of a system that the user may use.
QStringList UserModuleNames(db::Connection& c, qint64 userId, const QString& systemCode, bool filterOn);
// The name of an action as the rights compare it: cut before its first "(", or else before
// its first "&".
QString RightsActionName(const QString& name);

// Disables the menu items left without enabled content and shows exactly the enabled items of
// the first three levels and the enabled tool-bar buttons. Items that are not in `actions`
// (the rights' actions) start enabled, so that the hiding follows the current user.
void HideEmptyMenus(QMenuBar* bar, const QList<QAction*>& actions, QToolBar* toolBar);

// What the rights and menus work on: the main window's menu bar, tool bar, the rights' actions
// and its background.
struct MainWindowMenus {
    QMenuBar* menuBar = nullptr;
    QToolBar* toolBar = nullptr;
    QList<QAction*> actions;
    std::function<void(const QPixmap&)> setBackgroundPicture;
};

// The user's rights on the main window: the background picture, the actions of the user's
// modules, the print-template entries, the hiding of empty menus, and the integrated-report,
// message and public-module entries. Runs at the first showing and after every user switch.
void ApplyUserRightsAndMenus(const MainWindowMenus& main);
