// xk-createdb: creates the hospital database's schema (and the demo data on request) on an
// empty PostgreSQL database, from the same versioned scripts the workstation carries; run again
// on a database it made, it applies the scripts that later versions added.
//
//   xk-createdb [--demo] [--user NAME] SERVER
//
// SERVER is "host:port/database", "host/database" (a host may be a socket folder) or
// "service=NAME". The password is never an argument: the server's own ways give it
// (PGPASSWORD, ~/.pgpass, the service file).
#include "app/SiteSettings.h"
#include "database/DatabaseLibrary.h"
#include "platform/db/Connection.h"
#include "platform/db/Schema.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    RegisterDatabaseLibrary();
    QStringList args = QCoreApplication::arguments().mid(1);
    bool demo = false;
    QString user = qEnvironmentVariable("PGUSER");
    QString server;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--demo"))
            demo = true;
        else if (args[i] == QLatin1String("--user") && i + 1 < args.size())
            user = args[++i];
        else if (!args[i].startsWith(QLatin1String("--")) && server.isEmpty())
            server = args[i];
        else
            server.clear(), i = int(args.size());
    }
    if (server.isEmpty()) {
        std::fprintf(stderr, "usage: xk-createdb [--demo] [--user NAME] host:port/database | service=NAME\n");
        return 2;
    }
    try {
        // the demo's passwords are enciphered with the site's key
        SiteSettings::get();
        db::Connection c(QStringLiteral("create"));
        db::ConnectionSettings s;
        s.driver = QStringLiteral("QPSQL");
        s.database = server;
        s.user = user;
        c.open(s);
        const auto result = db::Schema::ensure(c, demo);
        std::printf("%s: %lld scripts applied%s\n", qPrintable(c.serverLabel()), qlonglong(result.applied.size()),
                    result.created ? (demo ? ", new database with the demo data" : ", new database") : "");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
