// xk-createdb: creates the hospital database's schema (and the demo data on request) on an
// empty PostgreSQL database, from the same versioned scripts the workstation carries; run again
// on a database it made, it applies the scripts that later versions added.
//
//   xk-createdb [--demo | --schema-only] [--user NAME] [--admin BADGE]
//               [--password-file F] [--admin-password-file F] SERVER
//
// SERVER is "host:port/database", "host/database" (a host may be a socket folder) or
// "service=NAME". A password is never an argument: the server's own ways give the one it logs
// in with (PGPASSWORD, ~/.pgpass, the service file). Without --demo a new database gets the
// rows a site needs to start (the system's row, the main account, the hospital, a department
// and an administrator): the main account is the --user account and its password, stored
// enciphered with the CipherKey of the site.ini beside the tool (or XK_SITE_INI), comes from
// --password-file or PGPASSWORD; the administrator's first password from
// --admin-password-file or XK_ADMIN_PASSWORD. With --demo a new database gets the demo
// hospital instead, and the main account's password, taken as without --demo, replaces the
// demo's own in its XT_DBMS00 row, so that the workstations log in with the role's password;
// the demo's logins keep theirs. --schema-only makes the schema alone.
#include "app/SiteSettings.h"
#include "app/SiteSetup.h"
#include "database/DatabaseLibrary.h"
#include "platform/db/Connection.h"
#include "platform/db/Schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>

namespace {
// A password from the first line of a file, or from the environment variable.
QString passwordFrom(const QString& file, const char* variable) {
    if (!file.isEmpty()) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(("cannot read " + file).toStdString());
        return QString::fromUtf8(f.readLine()).trimmed();
    }
    return qEnvironmentVariable(variable);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    RegisterDatabaseLibrary();
    QStringList args = QCoreApplication::arguments().mid(1);
    bool demo = false;
    bool schemaOnly = false;
    QString admin = QStringLiteral("ADMIN"), passwordFile, adminPasswordFile;
    QString user = qEnvironmentVariable("PGUSER");
    QString server;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--demo"))
            demo = true;
        else if (args[i] == QLatin1String("--schema-only"))
            schemaOnly = true;
        else if (args[i] == QLatin1String("--admin") && i + 1 < args.size())
            admin = args[++i];
        else if (args[i] == QLatin1String("--password-file") && i + 1 < args.size())
            passwordFile = args[++i];
        else if (args[i] == QLatin1String("--admin-password-file") && i + 1 < args.size())
            adminPasswordFile = args[++i];
        else if (args[i] == QLatin1String("--user") && i + 1 < args.size())
            user = args[++i];
        else if (!args[i].startsWith(QLatin1String("--")) && server.isEmpty())
            server = args[i];
        else
            server.clear(), i = int(args.size());
    }
    if (server.isEmpty()) {
        std::fprintf(stderr, "usage: xk-createdb [--demo | --schema-only] [--user NAME] [--admin BADGE] "
                             "[--password-file F] [--admin-password-file F] host:port/database | service=NAME\n");
        return 2;
    }
    try {
        // the demo's passwords are enciphered with the site's key
        SiteSettings::get();
        SiteSetup setup;
        if (!schemaOnly) {
            // the workstations read the main account's password from XT_DBMS00, the demo's too
            setup.mainAccount = user.isEmpty() ? SiteSettings::get().defaultUserName : user;
            setup.mainPassword = passwordFrom(passwordFile, "PGPASSWORD");
            if (setup.mainPassword.isEmpty()) {
                std::fprintf(stderr, "the main account's password (--password-file or PGPASSWORD) is needed\n");
                return 2;
            }
        }
        if (!demo && !schemaOnly) {
            setup.adminBadge = admin;
            setup.adminPassword = passwordFrom(adminPasswordFile, "XK_ADMIN_PASSWORD");
            if (setup.adminPassword.isEmpty()) {
                std::fprintf(stderr, "the administrator's first password (--admin-password-file or XK_ADMIN_PASSWORD) "
                                     "is needed\n");
                return 2;
            }
        }
        db::Connection c(QStringLiteral("create"));
        db::ConnectionSettings s;
        s.driver = QStringLiteral("QPSQL");
        s.database = server;
        s.user = user;
        c.open(s);
        const auto result = db::Schema::ensure(c, demo);
        if (result.created && demo && !schemaOnly) {
            SetDemoMainPassword(c, setup.mainPassword);
        } else if (result.created && !schemaOnly) {
            CreateSiteRows(c, setup);
            std::printf("site rows made: administrator %s\n", qPrintable(setup.adminBadge.toUpper()));
        }
        std::printf("%s: %lld scripts applied%s\n", qPrintable(c.serverLabel()), qlonglong(result.applied.size()),
                    result.created ? (demo ? ", new database with the demo data" : ", new database") : "");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
