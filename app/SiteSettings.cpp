/*
 * Reads the site's settings once from an ini file, keeps them for the whole run, and prepares the
 * place of the embedded database file. The first call of SiteSettings::get loads the file and
 * later calls return the same object until reload reads it again. The password cipher is wired to
 * these settings during static initialisation but asks for the key through a function, so the file
 * is not read at that point.
 */
#include "app/SiteSettings.h"

#include "app/Globals.h"
#include "app/MessageService.h"
#include "app/Session.h"
#include "platform/cipher/Cipher.h"
#include "platform/ini/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <optional>

#ifndef XK_DEFAULT_SERVERNAME
// The guards let a build supply its own values; each must expand to a quoted string literal,
// because QStringLiteral is applied to it.
#define XK_DEFAULT_SERVERNAME "his_demo.db"
#endif
#ifndef XK_DEFAULT_USERNAME
#define XK_DEFAULT_USERNAME "HIS"
#endif
#ifndef XK_DEFAULT_BOOTSTRAP_USER
#define XK_DEFAULT_BOOTSTRAP_USER "LOGIN"
#endif
#ifndef XK_DEFAULT_BOOTSTRAP_PASSWORD
#define XK_DEFAULT_BOOTSTRAP_PASSWORD "LOGIN"
#endif
#ifndef XK_DEFAULT_CIPHER_KEY
#define XK_DEFAULT_CIPHER_KEY "HIS-XK-2009"
#endif

Q_LOGGING_CATEGORY(lcSite, "xk.site")

namespace {
std::optional<SiteSettings> g_settings;

// The cipher of the passwords takes its key from these settings.
const bool g_cipherKeyInstalled = (cipher::setKeySource([] { return SiteSettings::get().cipherKey; }), true);

SiteSettings load() {
    // The environment variable wins over the search in the program's folder, and its path is used
    // as given.
    QString path = qEnvironmentVariable("XK_SITE_INI");
    if (path.isEmpty()) {
        // ExePath may still be empty when the settings are first needed; applicationDirPath then
        // stands in, which requires the QCoreApplication object to exist.
        const QString folder = ExePath.isEmpty() ? QCoreApplication::applicationDirPath() : ExePath;
        path = ini::findFileIgnoringCase(folder, QStringLiteral("site.ini"));
    }
    const ini::IniFile file(path);
    const QString s = QStringLiteral("Site");
    SiteSettings out;
    out.defaultServerName = file.readString(s, QStringLiteral("ServerName"), QStringLiteral(XK_DEFAULT_SERVERNAME));
    out.defaultUserName = file.readString(s, QStringLiteral("UserName"), QStringLiteral(XK_DEFAULT_USERNAME));
    out.defaultDriver = file.readString(s, QStringLiteral("Driver"), QStringLiteral("QSQLITE"));
    out.bootstrapUser = file.readString(s, QStringLiteral("BootstrapUser"), QStringLiteral(XK_DEFAULT_BOOTSTRAP_USER));
    out.bootstrapPassword =
        file.readString(s, QStringLiteral("BootstrapPassword"), QStringLiteral(XK_DEFAULT_BOOTSTRAP_PASSWORD));
    out.cipherKey = file.readString(s, QStringLiteral("CipherKey"));
    // A key of blanks alone counts as missing, but a given key is kept untrimmed, blanks included.
    out.defaultCipherKey = out.cipherKey.trimmed().isEmpty();
    if (out.defaultCipherKey)
        out.cipherKey = QStringLiteral(XK_DEFAULT_CIPHER_KEY);
    out.adminGroup = file.readString(s, QStringLiteral("AdminGroup"), QStringLiteral("XTGL"));
    out.hospitalName = file.readString(s, QStringLiteral("HospitalName"), QStringLiteral("人民医院"));
    out.hospitalId = file.readString(s, QStringLiteral("HospitalId"), QStringLiteral("000000"));
    out.hospitalShortName = file.readString(s, QStringLiteral("HospitalShortName"), QStringLiteral("医院"));
    out.localFolder = file.readString(s, QStringLiteral("LocalFolder"), QString());
    return out;
}
} // namespace

const SiteSettings& SiteSettings::get() {
    if (!g_settings)
        g_settings = load();
    return *g_settings;
}

// Assigns into the existing object, so references from get() stay valid but show the new values.
void SiteSettings::reload() { g_settings = load(); }

// An absolute path returns at once and its folder is left alone. A relative name such as
// "his_demo.db" is joined to the user's data folder, which is created if needed.
QString EmbeddedDatabasePath(const QString& serverName) {
    if (QDir::isAbsolutePath(serverName))
        return serverName;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share/xkworkstation");
    QDir().mkpath(folder);
    // The folder of the database: the user's alone.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QDir(folder).filePath(serverName);
}

void ProtectEmbeddedDatabaseFile(const QString& path) {
    constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    if (!QFileInfo::exists(path)) {
        // Created empty with the user's rights alone; the database sees an empty file as a new
        // database and gives its journal files the same rights.
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.close();
        else
            return;
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString file = path + QLatin1String(suffix);
        if (!QFileInfo::exists(file))
            continue;
        // Qt reports the current user's rights a second time as ReadUser and WriteUser, so these
        // are masked out too. Mode 0644 leaves the group and other read bits and is reset to 0600;
        // mode 0600 leaves 0 and is not touched.
        const QFile::Permissions others = QFile::permissions(file) & ~(ownerOnly | QFile::ReadUser | QFile::WriteUser);
        if (others.toInt() != 0)
            QFile::setPermissions(file, ownerOnly);
    }
}

QString DefaultCipherKeyNoticeText() {
    return QStringLiteral("站点设置（site.ini 的 [Site] CipherKey）没有给出密码密钥，"
                          "程序正在使用内置的默认密钥；请系统管理员设置本院自己的密钥。");
}

void LogDefaultCipherKeyNotice() {
    // Goes through get(), so this call loads the settings if nothing has yet.
    if (SiteSettings::get().defaultCipherKey)
        qCWarning(lcSite).noquote() << DefaultCipherKeyNoticeText();
}

