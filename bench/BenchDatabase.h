#pragma once

// What the benchmarks share: a database of their own in a temporary folder, with the schema
// (and the demo data when asked), and the main that runs them inside a Qt application.
#include "platform/db/Connection.h"
#include "platform/db/Schema.h"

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
        db::Schema::ensure(conn, withDemoData);
    }
};

inline int RunBenchmarks(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
