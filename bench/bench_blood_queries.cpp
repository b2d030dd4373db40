// Two years of a large hospital's blood bank: 200,000 bags stocked in, 180,000 of them issued
// (most to patients of thirty departments, the rest discarded). Each query of the stock, expiry,
// stock-in, issue and clinical-use windows must answer within 100 ms, read whole as the grid
// reads it. Each is run for a while before it is timed: a workstation in use finds its
// connection's page cache (and the server its buffers) holding what the last queries read.
#include "bench/BenchDatabase.h"
#include "bloodbank/queries/BloodQueries.h"

#include <QFile>
#include <QSqlQuery>

using namespace bloodquery;

namespace {

constexpr int kBags = 200000;

struct Fixture : BenchDatabase {
    Fixture() : BenchDatabase(QStringLiteral("bench_blood_queries"), true) {
        const QString bags = QString::number(kBags);
        // Bag i is stocked in on day i * 730 / BAGS of 2025-2026; nine in ten leave the stock
        // three days later, one in twenty of those discarded, the others issued through the road
        // to a patient of their group (cross-matched, then the request issued; the database
        // writes the issue rows). An issued bag was good on the day it is issued here, so its
        // expiry is that of a bag issued today.
        conn.exec(QStringLiteral(
            "INSERT INTO XK_XYRK00 (RKDH00, XYLYMC, XYLYDW, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, RKSL00, RKDW00, "
            "XKBMBH, DJ0000, JE0000, LRYGBH, LRRQ00, RKRQ00, RKZT00, CKZT00, BZ0000, YXRQ00) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < BAGS), "
            "d(i, day) AS (SELECT i, TO_DATE('20250101', 'YYYYMMDD') + i * 730 / BAGS FROM n) "
            "SELECT 'R' || LPAD(CAST(i AS VARCHAR(20)), 11, '0'), CASE i % 3 WHEN 0 THEN '自体采血' ELSE '血站送血' END, '血站', "
            "CASE i % 6 WHEN 0 THEN '悬浮红细胞' WHEN 1 THEN '去白细胞悬浮红细胞' WHEN 2 THEN '新鲜冰冻血浆' "
            "WHEN 3 THEN '机采血小板' WHEN 4 THEN '冷沉淀' ELSE '全血' END, "
            "CASE i % 4 WHEN 0 THEN 'A' WHEN 1 THEN 'B' WHEN 2 THEN 'O' ELSE 'AB' END, '阳性', '献血者', "
            "'X' || LPAD(CAST(i AS VARCHAR(20)), 11, '0'), TO_CHAR(day - 2, 'YYYYMMDD'), 2, 'U', 101, 220, 440, 1001, "
            "TO_CHAR(day, 'YYYYMMDD'), TO_CHAR(day, 'YYYYMMDD'), '1', '0', "
            "CASE WHEN i % 10 = 0 THEN NULL WHEN i % 20 = 1 THEN '报废出库' ELSE '输血出库' END, "
            "CASE WHEN i % 10 = 0 OR i % 20 = 1 THEN TO_CHAR(day + 33, 'YYYYMMDD') ELSE TO_CHAR(SYSDATE + 33, 'YYYYMMDD') END "
            "FROM d")
                      .replace(QStringLiteral("BAGS"), bags));
        analyze(); // the stock-out rules look each bag up
        // the discarded bags, as the other issue writes them
        conn.exec(QStringLiteral(
            "INSERT INTO XK_XYCK00 (CKDH00, SQDH00, XKBMBH, CKLXMC, XYPZMC, XX0000, RHXX00, XDBH00, CKSL00, CKDW00, DJ0000, "
            "JE0000, CKZT00, CKRQ00, YXRQ00) "
            "SELECT 'C' || SUBSTR(RKDH00, 2), '-1', 101, BZ0000, XYPZMC, XX0000, RHXX00, XDBH00, RKSL00, RKDW00, DJ0000, JE0000, "
            "'1', TO_CHAR(TO_DATE(RKRQ00, 'YYYYMMDD') + 3, 'YYYYMMDD'), YXRQ00 FROM XK_XYRK00 "
            "WHERE BZ0000 = '报废出库' AND RKDH00 LIKE 'R%'"));
        conn.exec(QStringLiteral("UPDATE XK_XYRK00 SET CKZT00 = '1', CKLXMC = BZ0000 WHERE BZ0000 = '报废出库' AND RKDH00 LIKE 'R%'"));
        // 5000 patients, each of the group of the bags issued to them
        conn.exec(QStringLiteral(
            "INSERT INTO XK_BRXX00 (BRID00, MZZYBZ, ZYH000, XM0000, XB0000, ZDXX00, RHXX00) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
            "SELECT 500000 + i, '住院', 'B' || i, '病人' || i, '男', "
            "CASE (i - 1) % 4 WHEN 0 THEN 'A' WHEN 1 THEN 'B' WHEN 2 THEN 'O' ELSE 'AB' END, '阳性' FROM n"));
        conn.exec(QStringLiteral(
            "INSERT INTO XK_SXSQ00 (SQDH00, XKBMBH, MZZYBZ, BRID00, KSMC00, SQZT00, QXRQ00, FXRBH0) "
            "SELECT 'Q' || SUBSTR(RKDH00, 2), 101, '住院', 500001 + CAST(SUBSTR(RKDH00, 2) AS INTEGER) % 5000, "
            "'科室' || (CAST(SUBSTR(RKDH00, 2) AS INTEGER) % 30), '2', TO_CHAR(TO_DATE(RKRQ00, 'YYYYMMDD') + 3, 'YYYYMMDD'), 1001 "
            "FROM XK_XYRK00 WHERE BZ0000 = '输血出库' AND RKDH00 LIKE 'R%'"));
        conn.exec(QStringLiteral("INSERT INTO XK_JCPXBG (SQDH00, XDBH00, JCPXZT) SELECT 'Q' || SUBSTR(RKDH00, 2), XDBH00, '0' "
                                 "FROM XK_XYRK00 WHERE BZ0000 = '输血出库' AND RKDH00 LIKE 'R%'"));
        analyze();
        conn.exec(QStringLiteral("UPDATE XK_SXSQ00 SET SQZT00 = '3' WHERE SQDH00 LIKE 'Q%' AND SQZT00 = '2'"));
        conn.exec(QStringLiteral("UPDATE XK_XYRK00 SET BZ0000 = NULL WHERE RKDH00 LIKE 'R%' AND BZ0000 IS NOT NULL"));
        analyze();
        // XK_BENCH_KEEP names a file that receives a copy of the database, to read its plans.
        if (qEnvironmentVariableIsSet("XK_BENCH_KEEP")) {
            conn.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")); // the copy holds every change
            QFile::copy(dir.filePath(QStringLiteral("bench.db")), qEnvironmentVariable("XK_BENCH_KEEP"));
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Reads every row, as the query grids do.
int readAll(db::Connection& c, const Select& s) {
    QSqlQuery q = c.exec(s.sql, s.params);
    int n = 0;
    while (q.next()) {
        benchmark::DoNotOptimize(q.value(0));
        ++n;
    }
    return n;
}

void run(benchmark::State& state, const Select& s) {
    Fixture& f = fixture();
    int rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = readAll(f.conn, s));
    state.counters["rows"] = rows;
}

StockFilter stockRange(const QString& from, const QString& to) {
    StockFilter f;
    f.fromYmd = from;
    f.toYmd = to;
    return f;
}

StockFilter stockAt(const QString& day) {
    StockFilter f;
    f.byStockDate = true;
    f.stockYmd = day;
    return f;
}

const UseFilter kUseMonth{"20261101", "20261130", "", ""};
const UseFilter kUseYear{"20260101", "20261231", "", ""};
const PeriodFilter kMonth{"20261101", "20261130", ""};

constexpr double kWarmUpSeconds = 0.3;

} // namespace

// A query read whole, in milliseconds, timed after its warm-up; registered as "run/NAME".
#define QUERY_BENCHMARK(name, ...) \
    BENCHMARK_CAPTURE(run, name, __VA_ARGS__)->Unit(benchmark::kMillisecond)->MinWarmUpTime(kWarmUpSeconds)

QUERY_BENCHMARK(StockDetailDay, StockDetailSelect(stockRange("20261215", "20261215")));
QUERY_BENCHMARK(StockDetailMonth, StockDetailSelect(stockRange("20261101", "20261130")));
QUERY_BENCHMARK(StockSummaryYear, StockSummarySelect(stockRange("20260101", "20261231")));
QUERY_BENCHMARK(StockAtRecentDay, StockDetailSelect(stockAt("20261201")));
QUERY_BENCHMARK(StockAtDayAYearBack, StockDetailSelect(stockAt("20251201")));
QUERY_BENCHMARK(StockAtDaySummary, StockSummarySelect(stockAt("20260601")));
QUERY_BENCHMARK(ExpiryWithinAWeek, ExpirySelect({"20261224", "20261217", false, false, "", ""}));
QUERY_BENCHMARK(StockInDetailMonth, StockInDetailSelect(kMonth));
QUERY_BENCHMARK(StockInStatisticMonth, StockInStatisticSelect(kMonth));
QUERY_BENCHMARK(StockInSummaryYear, StockInSummarySelect({"20260101", "20261231", "血站"}));
QUERY_BENCHMARK(IssueDetailMonth, IssueDetailSelect(kMonth));
QUERY_BENCHMARK(IssueStatisticYear, IssueStatisticSelect({"20260101", "20261231", ""}));
QUERY_BENCHMARK(UseDetailMonth, UseDetailSelect(kUseMonth));
QUERY_BENCHMARK(UseDetailBag, UseDetailSelect({"20250101", "20261231", "", "X00000123457"}));
QUERY_BENCHMARK(UseByDepartmentMonth, UseByDepartmentSelect(kUseMonth));
QUERY_BENCHMARK(UseByDepartmentYear, UseByDepartmentSelect(kUseYear));
QUERY_BENCHMARK(UseCrossTabYear, UseUnitsByProductSelect(kUseYear));
QUERY_BENCHMARK(UseOneDepartmentYear, UseByDepartmentSelect({"20260101", "20261231", "科室7", ""}));

void ComponentShareYear(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(ComponentShareRows(f.conn, kUseYear));
}
BENCHMARK(ComponentShareYear)->Unit(benchmark::kMillisecond)->MinWarmUpTime(kWarmUpSeconds);

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
