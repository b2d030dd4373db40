#pragma once

#include <QString>
#include <cstdint>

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

// The entry of a public-module library on this platform, a shared library exporting, with C
// linkage:
//   int dll_public(const char* module_name, const char* user_name, const char* badge_no,
//                  int32_t user_id, const char* hospital_name, const char* dept_name,
//                  int32_t dept_id, const char* connection_name, void* application, void* screen);
// Texts are UTF-8, zero-terminated, valid during the call. In place of the database component
// the library gets the name of the main connection among Qt's SQL connections
// (QSqlDatabase::database(connection_name), in the program's own transaction); `application`
// is the QApplication and `screen` the primary QScreen of the program, which a Qt library in the
// same process may use. The answer is not used.
extern "C" {
using DllPublicEntry = int (*)(const char*, const char*, const char*, std::int32_t, const char*, const char*,
                               std::int32_t, const char*, void*, void*);
}

// The library a site names, loaded once: the same path answers the library already loaded.
// nullptr with the reason, in the user's words, when it does not load (公共模块库"…"无法加载：
// and the loader's own reason) or has no entry (公共模块库"…"中没有函数 dll_public).
PublicModuleLibrary* LoadSharedLibrary(const QString& path, QString* reason);

// A library installed in place of the site's (tests); nullptr returns to the site's.
void SetLibrary(PublicModuleLibrary* library);
PublicModuleLibrary* InstalledLibrary();

} // namespace publicmodule
