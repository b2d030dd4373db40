#pragma once

// What the benchmarks share: a database of their own in a temporary folder, with the schema
// (and the demo data when asked), and the main that runs them inside a Qt application.
#include "app/SiteSettings.h"
#include "modules/Modules.h"
#include "platform/db/Connection.h"
#include "platform/db/Schema.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// The engine: the embedded SQLite file, or a new database of the PostgreSQL cluster that
// XK_BENCH_PG names ("folder:port"; scripts/bench.sh starts one and runs every benchmark on both).
struct BenchDatabase {
    QTemporaryDir dir;
    db::Connection conn;
    db::ConnectionSettings settings; // what conn opened, for another process to open it too
    BenchDatabase(const QString& connectionName, bool withDemoData) : conn(connectionName) {
        db::ConnectionSettings& s = settings;
        const QString server = qEnvironmentVariable("XK_BENCH_PG");
        if (server.isEmpty()) {
            s.database = dir.filePath(QStringLiteral("bench.db"));
        } else {
            const QString name = QStringLiteral("bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(connectionName.toLower());
            {
                db::Connection admin(QStringLiteral("bench_admin"));
                db::ConnectionSettings a;
                a.driver = QStringLiteral("QPSQL");
                a.user = QStringLiteral("postgres");
                a.database = server + QStringLiteral("/postgres");
                admin.open(a);
                QSqlQuery q(admin.database());
                q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
                if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(name)))
                    throw db::DbError(q.lastError().text());
            }
            s.driver = QStringLiteral("QPSQL");
            s.user = QStringLiteral("postgres");
            s.database = server + QLatin1Char('/') + name;
        }
        conn.open(s);
        // The demo's passwords are stored enciphered with the site's key: reading the site
        // settings also links in the key's source.
        SiteSettings::get();
        db::Schema::ensure(conn, withDemoData);
    }
    bool onServer() const { return !conn.isEmbedded(); }
    // Runs a bulk load with the user triggers of the tables off (on the embedded database they
    // are dropped and made again); they are back before anything is measured.
    template <class Load> void withoutTriggers(const QStringList& tables, Load load) {
        QList<QVariantMap> triggers;
        if (onServer()) {
            for (const QString& table : tables)
                conn.exec(QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER USER").arg(table));
        } else {
            triggers = conn.rows(QStringLiteral("SELECT NAME, SQL FROM SQLITE_MASTER WHERE TYPE = 'trigger' AND TBL_NAME IN ('%1')")
                                     .arg(tables.join(QStringLiteral("', '"))));
            for (const auto& t : triggers)
                conn.exec(QStringLiteral("DROP TRIGGER %1").arg(t.value(QStringLiteral("NAME")).toString()));
        }
        load();
        for (const auto& t : triggers)
            conn.exec(t.value(QStringLiteral("SQL")).toString());
        if (onServer())
            for (const QString& table : tables)
                conn.exec(QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER USER").arg(table));
    }
    // Refreshes the planner's statistics after a fixture loaded its rows; on the server also
    // the visibility of the new rows, which its background vacuum keeps on a live database
    // and without which no index answers a query alone.
    void analyze() {
        conn.commit();
        if (onServer()) {
            QSqlQuery q(conn.database());
            q.exec(QStringLiteral("VACUUM ANALYZE"));
        } else {
            conn.exec(QStringLiteral("ANALYZE"));
            conn.commit();
        }
    }
};

template <class Application> int RunBenchmarksIn(int argc, char** argv) {
    Application app(argc, argv);
    RegisterLibraries();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

inline int RunBenchmarks(int argc, char** argv) { return RunBenchmarksIn<QCoreApplication>(argc, argv); }

// Benchmarks that build windows run them on the offscreen platform unless another is set.
inline int RunWidgetBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return RunBenchmarksIn<QApplication>(argc, argv);
}
