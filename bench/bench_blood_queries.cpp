// Two years of a large hospital's blood bank: 200,000 bags stocked in, 180,000 of them issued
// (most to patients of thirty departments, the rest discarded). Each query of the stock, expiry,
// stock-in, issue and clinical-use windows must answer within 100 ms, read whole as the grid
// reads it. Each is run for a while before it is timed: a workstation in use finds its
// connection's page cache (and the server its buffers) holding what the last queries read.
// Beside that figure, each query's first use: its first run in a process of its own that opens
// the database the benchmarks built, as a workstation started in the morning finds it (its
// connection's caches empty; the server's buffers and the operating system's file cache as they
// are). XK_BENCH_FIRST_USE=0 leaves it out.
#include "bench/BenchDatabase.h"
#include "bloodbank/queries/BloodQueries.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSqlQuery>
#include <cstdio>
#include <cstring>
#include <functional>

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

// A query as its window runs it: the rows it reads.
struct Query {
    const char* name;
    std::function<int(db::Connection&)> read;
};

Query grid(const char* name, const Select& s) {
    return {name, [s](db::Connection& c) { return readAll(c, s); }};
}

const QList<Query>& queries() {
    static const QList<Query> all = {
        grid("StockDetailDay", StockDetailSelect(stockRange("20261215", "20261215"))),
        grid("StockDetailMonth", StockDetailSelect(stockRange("20261101", "20261130"))),
        grid("StockSummaryYear", StockSummarySelect(stockRange("20260101", "20261231"))),
        grid("StockAtRecentDay", StockDetailSelect(stockAt("20261201"))),
        grid("StockAtDayAYearBack", StockDetailSelect(stockAt("20251201"))),
        grid("StockAtDaySummary", StockSummarySelect(stockAt("20260601"))),
        grid("ExpiryWithinAWeek", ExpirySelect({"20261224", "20261217", false, false, "", ""})),
        grid("StockInDetailMonth", StockInDetailSelect(kMonth)),
        grid("StockInStatisticMonth", StockInStatisticSelect(kMonth)),
        grid("StockInSummaryYear", StockInSummarySelect({"20260101", "20261231", "血站"})),
        grid("IssueDetailMonth", IssueDetailSelect(kMonth)),
        grid("IssueStatisticYear", IssueStatisticSelect({"20260101", "20261231", ""})),
        grid("UseDetailMonth", UseDetailSelect(kUseMonth)),
        grid("UseDetailBag", UseDetailSelect({"20250101", "20261231", "", "X00000123457"})),
        grid("UseByDepartmentMonth", UseByDepartmentSelect(kUseMonth)),
        grid("UseByDepartmentYear", UseByDepartmentSelect(kUseYear)),
        grid("UseCrossTabYear", UseUnitsByProductSelect(kUseYear)),
        grid("UseOneDepartmentYear", UseByDepartmentSelect({"20260101", "20261231", "科室7", ""})),
        {"ComponentShareYear", [](db::Connection& c) { return int(ComponentShareRows(c, kUseYear).size()); }},
    };
    return all;
}

const Query* findQuery(const QString& name) {
    for (const Query& q : queries())
        if (QLatin1String(q.name) == name)
            return &q;
    return nullptr;
}

// The first use of each query, in milliseconds, each in a process of its own on the database
// just built; -1 where the process failed.
QHash<QString, double> firstUses(const BenchDatabase& bench) {
    QHash<QString, double> ms;
    if (qEnvironmentVariable("XK_BENCH_FIRST_USE") == QLatin1String("0"))
        return ms;
    for (const Query& q : queries()) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--first-use"), QString::fromLatin1(q.name), bench.settings.database});
        bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        const double value = QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble(&ok);
        ms.insert(QString::fromLatin1(q.name), ok ? value : -1);
    }
    return ms;
}

Fixture& fixture() {
    static Fixture f;
    return f;
}

const QHash<QString, double>& firstUse() {
    static const QHash<QString, double> ms = firstUses(fixture());
    return ms;
}

void run(benchmark::State& state, const Query& query) {
    Fixture& f = fixture();
    const auto first = firstUse().constFind(QString::fromLatin1(query.name));
    int rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = query.read(f.conn));
    state.counters["rows"] = rows;
    if (first != firstUse().constEnd())
        state.counters["first_use_ms"] = *first;
}

constexpr double kWarmUpSeconds = 0.3;

// The process of one first use: opens the database, runs the query once and prints its time.
int firstUseProcess(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    RegisterLibraries();
    const Query* query = findQuery(QString::fromLocal8Bit(argv[2]));
    if (!query)
        return 2;
    db::ConnectionSettings s;
    s.database = QString::fromLocal8Bit(argv[3]);
    if (!qEnvironmentVariableIsEmpty("XK_BENCH_PG")) {
        s.driver = QStringLiteral("QPSQL");
        s.user = QStringLiteral("postgres");
    }
    db::Connection c(QStringLiteral("bench_first_use"));
    c.open(s);
    QElapsedTimer clock;
    clock.start();
    query->read(c);
    std::printf("%.3f\n", double(clock.nsecsElapsed()) / 1e6);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--first-use") == 0)
        return firstUseProcess(argc, argv);
    // Each registered as it was: "run/NAME" timed after its warm-up, the component share by its name.
    for (const Query& q : queries()) {
        const std::string name = std::strcmp(q.name, "ComponentShareYear") == 0 ? std::string(q.name)
                                                                                  : std::string("run/") + q.name;
        benchmark::RegisterBenchmark(name.c_str(), [&q](benchmark::State& s) { run(s, q); })
            ->Unit(benchmark::kMillisecond)
            ->MinWarmUpTime(kWarmUpSeconds);
    }
    return RunBenchmarks(argc, argv);
}
