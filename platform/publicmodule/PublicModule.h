#pragma once

#include <QString>

class QApplication;
class QScreen;

namespace db {
class Connection;
}

namespace publicmodule {

// The hospital system's public-module library: one entry that opens a public module by its
// name with the login values. Its windows are its own; the program relies only on the call
// returning.
class PublicModuleLibrary {
public:
    virtual ~PublicModuleLibrary() = default;
    virtual int dll_public(const QString& moduleName, const QString& userName, const QString& badgeNo, qint32 userId,
                           const QString& hospitalName, const QString& deptName, qint32 deptId,
                           db::Connection* connection, QApplication* application, QScreen* screen);
};

PublicModuleLibrary& Library();
// Installs a library (not owned); nullptr returns to the default one.
void SetLibrary(PublicModuleLibrary* library);
// Whether a public-module library is installed (the default one opens nothing).
bool IsInstalled();

} // namespace publicmodule
