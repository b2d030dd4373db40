// A public-module library for the tests: it records every call of dll_public as one line of
// what it was given and what it could reach through it (the application's name, whether the
// named connection is open, the screen's name). Built a second time without the entry, and a
// third time needing a variable that no library defines.
#include <QApplication>
#include <QScreen>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <string>

namespace {
std::string& calls() {
    static std::string text;
    return text;
}
} // namespace

extern "C" {

#ifndef XK_WITHOUT_ENTRY
__attribute__((visibility("default"))) int dll_public(const char* moduleName, const char* userName,
                                                      const char* badgeNo, std::int32_t userId,
                                                      const char* hospitalName, const char* deptName,
                                                      std::int32_t deptId, const char* connectionName,
                                                      void* application, void* screen) {
    auto* app = static_cast<QApplication*>(application);
    auto* s = static_cast<QScreen*>(screen);
    const QString name = QString::fromUtf8(connectionName);
    const bool open = QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).isOpen();
    const QStringList fields{QString::fromUtf8(moduleName), QString::fromUtf8(userName), QString::fromUtf8(badgeNo),
                             QString::number(userId), QString::fromUtf8(hospitalName), QString::fromUtf8(deptName),
                             QString::number(deptId), name, open ? QStringLiteral("open") : QStringLiteral("closed"),
                             app == qApp ? QStringLiteral("qApp") : QStringLiteral("other"),
                             s && s == QApplication::primaryScreen() ? QStringLiteral("screen") : QStringLiteral("none")};
    calls() += fields.join(QLatin1Char('|')).toStdString() + "\n";
    return 1;
}
#endif

__attribute__((visibility("default"))) const char* xk_recorded_calls() { return calls().c_str(); }

#ifdef XK_UNRESOLVED
// A variable that no library defines: the loader refuses the library.
extern int xk_nowhere_defined;
__attribute__((visibility("default"))) int xk_reads_nowhere() { return xk_nowhere_defined; }
#endif
}
