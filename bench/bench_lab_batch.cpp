// Batch entry and batch modification on a large laboratory: twenty days of 600 samples with
// thirty results each (360,000 working rows), and a batch over 500 samples of today. Each
// batch, one transaction, must stay within a second.
#include "bench/BenchDatabase.h"
#include "lab/BatchResults.h"

#include <QStringList>

namespace {

// Fills a laboratory database once, then times batch entry, batch modification and the sample list
// on its last day. The shared fixture loads items, samples and results with the triggers out of
// the way, restores them, and prepares the sample numbers used by the ticked variants. The four
// batch benchmarks each write to an item of their own, 5001 to 5004, so none changes the values
// another starts from. Each reports an error unless the batch succeeds with exactly one row per
// chosen sample.
constexpr int kDays = 20;
constexpr int kSamples = 600;
constexpr int kItems = 30;
// Must not exceed kSamples. The range benchmarks spell out the last sample as BX0500, so a change
// here has to be made there too.
constexpr int kBatch = 500;
// Must differ from the other generated dates, which run from 20310601 to 20310619.
const QString kToday = QStringLiteral("20310630");

struct Fixture {
    BenchDatabase db{QStringLiteral("bench_batch"), false};
    QStringList batch;
    Fixture() {
        auto& c = db.conn;
        // The working rows are loaded without their triggers, which are put back after.
        QList<QVariantMap> triggers;
        if (db.onServer()) {
            c.exec(QStringLiteral("ALTER TABLE JY_JYJG00_TEMP DISABLE TRIGGER USER"));
        } else {
            // SQLite cannot disable a trigger, only drop it, so the name and creation statement
            // are read first. After the drop this list is the only copy.
            triggers = c.rows(QStringLiteral(
                "SELECT NAME, SQL FROM SQLITE_MASTER WHERE TYPE = 'trigger' AND TBL_NAME = 'JY_JYJG00_TEMP'"));
            for (const auto& t : triggers)
                c.exec(QStringLiteral("DROP TRIGGER %1").arg(t.value(QStringLiteral("NAME")).toString()));
        }
        c.exec(QStringLiteral("INSERT INTO JY_JYYQZD (YQDH00, YQJC00, YQSM00, YXBZ00) VALUES ('BX', '大生化', '血型', 'Y')"));
        c.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
                              "INSERT INTO JY_BGXMZD (BGXMID, BGXMMC, JGLX00, YQDH00, CKXX00, CKSX00) "
                              "SELECT 5000 + i, '项目' || i, 'N', 'BX', '10', '20' FROM n"));
        for (int day = 0; day < kDays; ++day) {
            // Day 0 becomes 20310601 and day 18 becomes 20310619; day 19, the last, takes kToday
            // instead.
            const QString date = day == kDays - 1 ? kToday : QStringLiteral("203106%1").arg(day + 1, 2, 10, QLatin1Char('0'));
            const db::Params p{{QStringLiteral("D"), date}, {QStringLiteral("DAY"), day}, {QStringLiteral("N"), kSamples}};
            // Sample numbers restart at BX0001 each day, so a sample is identified by number and
            // date together. The ids stay unique because days are 10,000 apart: day 19, sample 600
            // gives 2190600.
            c.exec(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < :N) "
                                  "INSERT INTO JY_YW0000 (JYYWID, ZLXMID, YBH000, YQDH00, PYRQ00, JGZT00, BRXM00) "
                                  "SELECT 2000000 + :DAY * 10000 + i, 9001, 'BX' || LPAD(CAST(i AS VARCHAR(20)), 4, '0'), 'BX', :D, '4', "
                                  "'患者' || i FROM s"),
                   p);
            // The cross join of s and k gives 600 × 30 = 18,000 rows a day. The id expression must
            // match the one in the insert above, or results lose their sample. Values fall between
            // 10 and 22: sample 7, item 5 gives 10 + 35 % 13 = 19.
            c.exec(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < :N), "
                                  "k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM k WHERE j < 30) "
                                  "INSERT INTO JY_JYJG00_TEMP (JYYWID, YBH000, PYRQ00, BGXMID, JYJG00, YQDH00, SFDY00) "
                                  "SELECT 2000000 + :DAY * 10000 + i, 'BX' || LPAD(CAST(i AS VARCHAR(20)), 4, '0'), :D, 5000 + j, "
                                  "CAST(10 + (i * j) % 13 AS TEXT), 'BX', 'Y' FROM s, k"),
                   p);
        }
        // Does nothing on the server, where the list stayed empty. It has to follow the load and
        // precede the benchmarks, so that the batches are timed with the triggers working.
        for (const auto& t : triggers)
            c.exec(t.value(QStringLiteral("SQL")).toString());
        if (db.onServer())
            c.exec(QStringLiteral("ALTER TABLE JY_JYJG00_TEMP ENABLE TRIGGER USER"));
        db.analyze();
        // Padding to four digits matches the LPAD in the load, so 7 becomes BX0007 in both.
        for (int i = 1; i <= kBatch; ++i)
            batch << QStringLiteral("BX%1").arg(i, 4, 10, QLatin1Char('0'));
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_BatchEntryTicked(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // Every pass enters the same 15, so from the second pass on the value is already stored,
        // and 500 rows are still expected.
        const lab::BatchOutcome out = lab::BatchEntryBySamples(f.db.conn, kToday, QStringLiteral("5001"), f.batch, QStringLiteral("15"));
        if (!out.ok || out.rows != kBatch)
            state.SkipWithError("batch entry failed");
    }
}
BENCHMARK(BM_BatchEntryTicked)->Unit(benchmark::kMillisecond);

void BM_BatchEntryRange(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // Both ends have to be included for the count to reach 500.
        const lab::BatchOutcome out = lab::BatchEntryByRange(f.db.conn, kToday, QStringLiteral("5002"), QStringLiteral("BX0001"),
                                                             QStringLiteral("BX0500"), QStringLiteral("15"));
        if (!out.ok || out.rows != kBatch)
            state.SkipWithError("range entry failed");
    }
}
BENCHMARK(BM_BatchEntryRange)->Unit(benchmark::kMillisecond);

void BM_BatchModifyTicked(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // The entry benchmarks leave item 5003 alone, so the first pass starts from the loaded
        // values whichever benchmarks are selected.
        const lab::BatchOutcome out = lab::BatchModifyBySamples(f.db.conn, kToday, QStringLiteral("5003"), f.batch,
                                                                QStringLiteral("1"), QStringLiteral("+0"));
        if (!out.ok || out.rows != kBatch)
            state.SkipWithError("batch modification failed");
    }
}
BENCHMARK(BM_BatchModifyTicked)->Unit(benchmark::kMillisecond);

void BM_BatchModifyRange(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // Names the same 500 samples as f.batch, so this differs from the ticked variant in how
        // samples are chosen and in the item.
        const lab::BatchOutcome out = lab::BatchModifyByRange(f.db.conn, kToday, QStringLiteral("5004"), QStringLiteral("BX0001"),
                                                              QStringLiteral("BX0500"), QStringLiteral("1"), QStringLiteral("+0"));
        if (!out.ok || out.rows != kBatch)
            state.SkipWithError("range modification failed");
    }
}
BENCHMARK(BM_BatchModifyRange)->Unit(benchmark::kMillisecond);

void BM_BatchSampleList(benchmark::State& state) {
    Fixture& f = fixture();
    // The day was loaded with 600 samples for this instrument, 100 more than a batch covers.
    for (auto _ : state)
        benchmark::DoNotOptimize(lab::BatchSampleList(f.db.conn, kToday, QStringLiteral("BX")));
}
BENCHMARK(BM_BatchSampleList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
