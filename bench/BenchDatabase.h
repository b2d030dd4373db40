#pragma once

// What the benchmarks share: a database of their own in a temporary folder, with the schema
// (and the demo data when asked), and the main that runs them inside a Qt application.
#include "app/SiteSettings.h"
#include "platform/db/Connection.h"
#include "platform/db/Schema.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

struct BenchDatabase {
    QTemporaryDir dir;
    db::Connection conn;
    BenchDatabase(const QString& connectionName, bool withDemoData) : conn(connectionName) {
        db::ConnectionSettings s;
        s.database = dir.filePath(QStringLiteral("bench.db"));
        conn.open(s);
        // The demo's passwords are stored enciphered with the site's key: reading the site
        // settings also links in the key's source.
        SiteSettings::get();
        db::Schema::ensure(conn, withDemoData);
    }
};

template <class Application> int RunBenchmarksIn(int argc, char** argv) {
    Application app(argc, argv);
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
