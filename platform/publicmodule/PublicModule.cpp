/*
 * Loads shared libraries that export dll_public and presents each one as a PublicModuleLibrary.
 * LoadSharedLibrary resolves the entry, wraps it in an adapter and keeps both under the path until
 * the process ends; calls to the adapter then pass the texts on as UTF-8. The installed library is
 * a separate pointer that is only stored and handed back here, and loading does not consult it.
 * Neither the cache nor the pointer is locked.
 */
#include "platform/publicmodule/PublicModule.h"

#include "platform/db/Connection.h"

#include <QFile>
#include <QLibrary>
#include <QLoggingCategory>
#include <dlfcn.h>
#include <map>
#include <memory>

Q_LOGGING_CATEGORY(lcPublicModule, "xk.publicmodule")

namespace publicmodule {

namespace {

PublicModuleLibrary* g_installed = nullptr;

// A shared library's dll_public, called with the values in UTF-8.
class SharedLibraryModules : public PublicModuleLibrary {
public:
    explicit SharedLibraryModules(DllPublicEntry entry) : m_entry(entry) {}
    int dll_public(const QString& moduleName, const QString& userName, const QString& badgeNo, qint32 userId,
                   const QString& hospitalName, const QString& deptName, qint32 deptId, db::Connection* connection,
                   QApplication* application, QScreen* screen) override {
        // These arrays own the texts whose pointers the entry receives, so the pointers die when
        // this method returns. Without a connection the entry gets an empty name, not a null
        // pointer.
        const QByteArray module = moduleName.toUtf8(), user = userName.toUtf8(), badge = badgeNo.toUtf8(),
                         hospital = hospitalName.toUtf8(), dept = deptName.toUtf8(),
                         connectionName = connection ? connection->name().toUtf8() : QByteArray();
        qCInfo(lcPublicModule).noquote() << "public module" << moduleName << "for" << badgeNo;
        return m_entry(module.constData(), user.constData(), badge.constData(), userId, hospital.constData(),
                       dept.constData(), deptId, connectionName.constData(), application, screen);
    }

private:
    DllPublicEntry m_entry;
};

// The adapter holds an address inside the library, so the two are kept together and the library
// must stay loaded while the adapter is in use.
struct Loaded {
    std::unique_ptr<QLibrary> library;
    std::unique_ptr<SharedLibraryModules> modules;
};

// Entries are not removed, and the adapters live on the heap, so a pointer handed out stays valid
// when further libraries are loaded.
std::map<QString, Loaded>& loaded() {
    static std::map<QString, Loaded> libraries;
    return libraries;
}

} // namespace

// The base library has no modules of its own.
int PublicModuleLibrary::dll_public(const QString& moduleName, const QString&, const QString& badgeNo, qint32 userId,
                                    const QString&, const QString&, qint32 deptId, db::Connection*, QApplication*,
                                    QScreen*) {
    qCInfo(lcPublicModule).noquote() << "public module" << moduleName << "for" << badgeNo << userId << "department"
                                     << deptId << ": no public-module library";
    return 0;
}

namespace {

// Why the system's loader does not load the file, in its own words ("…: cannot open shared
// object file: No such file or directory", "…: undefined symbol: …"), asked again as the
// library loader asks it; `fallback` when it gives none.
QString loaderReason(const QString& path, const QString& fallback) {
    const QByteArray file = QFile::encodeName(path);
    // Clears an error left by earlier calls, so that the text read below belongs to this attempt.
    dlerror();
    // If the file loads this time the loader has no reason to give; the handle is closed to drop
    // the extra reference.
    if (void* handle = dlopen(file.constData(), RTLD_LAZY | RTLD_LOCAL)) {
        dlclose(handle);
        return fallback;
    }
    const char* why = dlerror();
    // The message is copied at once, since its buffer belongs to the loader and a later call may
    // overwrite it.
    return why && *why ? QString::fromLocal8Bit(why) : fallback;
}

} // namespace

PublicModuleLibrary* LoadSharedLibrary(const QString& path, QString* reason) {
    auto& libraries = loaded();
    // The path is compared as written, so two spellings of one file make two entries. A failed
    // load is not remembered and is tried again at the next call.
    if (auto it = libraries.find(path); it != libraries.end())
        return it->second.modules.get();
    auto library = std::make_unique<QLibrary>(path);
    if (!library->load()) {
        if (reason)
            *reason = QStringLiteral("公共模块库\"%1\"无法加载：%2").arg(path, loaderReason(path, library->errorString()));
        return nullptr;
    }
    const auto entry = reinterpret_cast<DllPublicEntry>(library->resolve("dll_public"));
    if (!entry) {
        if (reason)
            *reason = QStringLiteral("公共模块库\"%1\"中没有函数 dll_public").arg(path);
        library->unload();
        return nullptr;
    }
    // The entry is made only after loading and resolving have both succeeded, so a path found in
    // the map has a usable adapter.
    Loaded& l = libraries[path];
    l.library = std::move(library);
    l.modules = std::make_unique<SharedLibraryModules>(entry);
    return l.modules.get();
}

void SetLibrary(PublicModuleLibrary* library) { g_installed = library; }
PublicModuleLibrary* InstalledLibrary() { return g_installed; }

} // namespace publicmodule
