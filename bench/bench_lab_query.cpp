// The lab-result query on a year of a large laboratory: 600 approved samples a day of ten
// results each (over two million result rows) for 20,000 patients in thirty departments. A
// patient's samples over the year, found by number, with the results of every one of them,
// must stay within 100 ms.
#include "bench/BenchDatabase.h"
#include "lab/LabResultQuery.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

constexpr int kDays = 365;
constexpr int kSamplesPerDay = 600;
constexpr int kResults = 10;
constexpr int kPatients = 20000;
const QDate kToday(2031, 6, 30);

struct Fixture {
    BenchDatabase database{QStringLiteral("bench"), false};
    db::Connection& conn = database.conn;
    Fixture() {
        conn.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
            "INSERT INTO JY_BGXMZD (BGXMID, BGXMMC, BZBM00, JGLX00, DW0000, DYSX00, JD0000, YQDH00, CKXX00, CKSX00, CKFW00) "
            "SELECT 3000 + i, '项目' || i, 'X' || i, 'N', 'g/L', i, '2', 'BX', '10', '20', '10-20' FROM n"));
        conn.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
            "INSERT INTO BM_BMBM00 (BMBH00, BMMC00) SELECT 8000 + i, '科室' || i FROM n"));
        // Bulk loading without the result flag triggers.
        database.withoutTriggers({QStringLiteral("JY_JYJG00")}, [this] { load(); });
        database.analyze();
    }
    void load() {
        for (int day = 0; day < kDays; ++day) {
            const db::Params p{{QStringLiteral("D"), kToday.addDays(-day).toString(QStringLiteral("yyyyMMdd"))},
                               {QStringLiteral("DAY"), day},
                               {QStringLiteral("N"), kSamplesPerDay}};
            conn.exec(QStringLiteral(
                          "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < :N) "
                          "INSERT INTO JY_YW0000 (JYYWID, ZLXMID, YBH000, YQDH00, PYRQ00, JGZT00, MZZYBZ, BRID00, ZYHGHH, "
                          "BRXM00, SQKS00, CBGRQ0) SELECT 1000000 + :DAY * 1000 + i, 9001, "
                          "'BX' || LPAD(CAST(i AS VARCHAR(20)), 4, '0'), 'BX', :D, CASE WHEN i % 3 = 0 THEN '8' ELSE '6' END, "
                          "'1', 100000 + (:DAY * 600 + i) % 20000, 'Z' || ((:DAY * 600 + i) % 20000), "
                          "'病人' || ((:DAY * 600 + i) % 20000), 8001 + i % 30, :D FROM s"),
                      p);
            conn.exec(QStringLiteral(
                          "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < :N), "
                          "k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM k WHERE j < 10) "
                          "INSERT INTO JY_JYJG00 (JGID00, JYYWID, YBH000, PYRQ00, ZLXMID, BGXMID, JYJG00, JGDW00, YQDH00, "
                          "SFDY00, CKXX00, CKSX00, CKFW00, JGZCBZ) "
                          "SELECT (1000000 + :DAY * 1000 + i) * 100 + j, 1000000 + :DAY * 1000 + i, "
                          "'BX' || LPAD(CAST(i AS VARCHAR(20)), 4, '0'), :D, 9001, 3000 + j, CAST(5 + (i * j) % 20 AS TEXT), "
                          "'g/L', 'BX', 'Y', '10', '20', '10-20', CASE WHEN (i * j) % 20 < 5 THEN '↓' WHEN (i * j) % 20 > 15 "
                          "THEN '↑' END FROM s, k"),
                      p);
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// A patient's approved and printed samples over the past year, found by number, and the
// results of each, as the query window shows them one after the other.
void BM_PatientResultsOfAYear(benchmark::State& state) {
    Fixture& f = fixture();
    int i = 0;
    for (auto _ : state) {
        labquery::Criteria c;
        c.number = QStringLiteral("Z%1").arg((i++ * 7919) % kPatients);
        c.from = kToday.addDays(-kDays + 1);
        c.to = kToday;
        const QList<QVariantMap> samples = labquery::FindSamples(f.conn, c);
        int results = 0;
        for (const QVariantMap& s : samples)
            results += int(labquery::SampleResults(f.conn, s.value(QStringLiteral("PYRQ00")).toString(),
                                                   s.value(QStringLiteral("YBH000")).toString())
                               .size());
        if (samples.isEmpty() || results != samples.size() * kResults)
            state.SkipWithError("a patient without a year of results");
        benchmark::DoNotOptimize(results);
    }
}
BENCHMARK(BM_PatientResultsOfAYear)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
