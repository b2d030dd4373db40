// The data layer against a bare QSqlQuery on the same embedded database: a statement through
// db::Connection (translation cache, named binding, transaction bookkeeping) should cost no
// more than a tenth over the bare query.
#include "bench/BenchDatabase.h"

#include <QSqlQuery>

namespace {

// Loads one table of 10,000 rows and times single statements, first on a raw QSqlQuery and then
// through the connection. The benchmarks share one fixture, fetched ahead of each timed loop so
// that loading is not measured. The update benchmark rolls its changes back, which leaves the
// loaded rows for whatever runs next.
struct Fixture {
    BenchDatabase database{QStringLiteral("bench"), false};
    // Refers into the member above, so it must stay declared after it: members are initialised in
    // declaration order.
    db::Connection& conn = database.conn;
    Fixture() {
        conn.exec(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT, CODE TEXT)"));
        // IDs run from 0 to 9999, the same range as id++ % 10000 in the benchmarks, so each lookup
        // hits one row.
        for (int i = 0; i < 10000; ++i)
            conn.exec(QStringLiteral("INSERT INTO T VALUES (:ID, :NAME, :CODE)"),
                      {{"ID", i}, {"NAME", QStringLiteral("name %1").arg(i)}, {"CODE", QString::number(i % 97)}});
        // Keeps the rows out of reach of the rollback in BM_DataLayerUpdate.
        conn.commit();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

const QString kSelect = QStringLiteral("SELECT NAME, CODE FROM T WHERE ID = :ID");

void BM_BareQuery(benchmark::State& state) {
    Fixture& f = fixture();
    int id = 0;
    for (auto _ : state) {
        // Created and prepared anew on each pass, so preparation counts towards the baseline.
        QSqlQuery q(f.conn.database());
        q.prepare(kSelect);
        q.bindValue(QStringLiteral(":ID"), id++ % 10000);
        q.exec();
        q.next();
        benchmark::DoNotOptimize(q.value(0));
    }
}
BENCHMARK(BM_BareQuery);

void BM_DataLayerQuery(benchmark::State& state) {
    Fixture& f = fixture();
    int id = 0;
    for (auto _ : state) {
        QSqlQuery q = f.conn.exec(kSelect, {{QStringLiteral("ID"), id++ % 10000}});
        q.next();
        benchmark::DoNotOptimize(q.value(0));
    }
}
BENCHMARK(BM_DataLayerQuery);

void BM_DataLayerSysdate(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.conn.scalar(QStringLiteral("SELECT To_Char(sysdate, 'YYYYMMDD') FROM DUAL")));
}
BENCHMARK(BM_DataLayerSysdate);

void BM_DataLayerUpdate(benchmark::State& state) {
    Fixture& f = fixture();
    int id = 0;
    for (auto _ : state)
        f.conn.exec(QStringLiteral("UPDATE T SET CODE = :CODE WHERE ID = :ID"), {{"CODE", "x"}, {"ID", id++ % 10000}});
    // Runs after the timed loop, so undoing the updates is not measured.
    f.conn.rollback();
}
BENCHMARK(BM_DataLayerUpdate);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
