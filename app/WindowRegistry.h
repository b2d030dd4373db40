#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QMdiArea;
class QWidget;

// The window classes that can be opened by name. RegisterModuleWindows (modules/, the
// composition above every module) registers every module window class here
// ("TfrmXK_JCPX00"); windows are opened by their form name ("frmXK_JCPX00") through
// ShowFormByName, so that the app library never includes a module window's header.
using FormFactory = std::function<QWidget*()>;

// Registers a class under its class name; a second registration of a name replaces the first.
void RegisterFormClass(const QString& className, FormFactory factory);
template <class T>
void RegisterFormClass(const QString& className) {
    RegisterFormClass(className, [] { return static_cast<QWidget*>(new T); });
}
// The registered class names, in the order of registration.
QStringList RegisteredFormClasses();
// True when a class of this name (compared without regard to case) is registered.
bool IsFormClassRegistered(const QString& className);
// A new form of a registered class (compared without regard to case); nullptr when the class
// is unknown or its creation failed.
QWidget* CreateRegisteredForm(const QString& className);
// Forgets every registration (tests).
void ClearFormRegistry();

// Opens the window of a form name inside an MDI area: an open window of that name (compared
// without regard to case) is brought to the front; otherwise the class "T" + name is created and
// shown, as a child window unless it is a dialog or a window of its own. An unknown class, or
// a window that fails while it is created, shows name + "没有注册,请在TfrmMain.FormShow中注册! ".
// Returns the window shown, or nullptr.
QWidget* ShowFormInArea(QMdiArea* area, const QString& name);

// The open window of a form name, among the child windows of the area and the application's
// top-level windows; nullptr when there is none.
QWidget* FindOpenForm(QMdiArea* area, const QString& name);

// The main window's ShowFormByName, for any window of the program.
QWidget* ShowFormByName(const QString& name);
