#include "platform/publicmodule/PublicModule.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPublicModule, "xk.publicmodule")

namespace publicmodule {

namespace {
PublicModuleLibrary g_default;
PublicModuleLibrary* g_installed = nullptr;
} // namespace

// The default library has no modules of its own.
int PublicModuleLibrary::dll_public(const QString& moduleName, const QString&, const QString& badgeNo, qint32 userId,
                                    const QString&, const QString&, qint32 deptId, db::Connection*, QApplication*,
                                    QScreen*) {
    qCInfo(lcPublicModule).noquote() << "public module" << moduleName << "for" << badgeNo << userId << "department"
                                     << deptId << ": no public-module library installed";
    return 0;
}

PublicModuleLibrary& Library() { return g_installed ? *g_installed : g_default; }
void SetLibrary(PublicModuleLibrary* library) { g_installed = library; }
bool IsInstalled() { return g_installed != nullptr; }

} // namespace publicmodule
