// The blood stock of a large hospital: 200,000 bags in stock. The stock grid's first screen
// (the bags in stock by expiry, with and without the product and group filters, opened in the
// cross-match window's grid) must come within 100 ms; a stock-in save (new number, insert,
// commit) within 50 ms.
#include "bench/BenchDatabase.h"
#include "bloodbank/crossmatch/CrossMatchData.h"
#include "bloodbank/crossmatch/QueryGridModel.h"
#include "bloodbank/stock/StockInRules.h"

#include <QSqlQuery>

namespace {

constexpr int kBags = 200000;
constexpr int kScreenRows = 40;

struct Fixture : BenchDatabase {
    Fixture() : BenchDatabase(QStringLiteral("bench_stock"), true) {
        conn.exec(QStringLiteral(
            "INSERT INTO XK_XYRK00 (RKDH00, XYLYMC, XYLYDW, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, RKSL00, RKDW00, "
            "XKBMBH, DJ0000, JE0000, LRYGBH, LRRQ00, RKRQ00, RKZT00, CKZT00, YXRQ00) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < BAGS) "
            "SELECT 'B' || LPAD(CAST(i AS VARCHAR(20)), 11, '0'), '血站送血', '血站', "
            "CASE i % 3 WHEN 0 THEN '悬浮红细胞' WHEN 1 THEN '新鲜冰冻血浆' ELSE '机采血小板' END, "
            "CASE i % 4 WHEN 0 THEN 'A' WHEN 1 THEN 'B' WHEN 2 THEN 'O' ELSE 'AB' END, "
            "CASE WHEN i % 50 = 0 THEN '阴性' ELSE '阳性' END, '献血者', 'X' || LPAD(CAST(i AS VARCHAR(20)), 11, '0'), "
            "TO_CHAR(TO_DATE('20260101', 'YYYYMMDD') + MOD(i, 300), 'YYYYMMDD'), 2, 'U', 101, 220, 440, 1001, "
            "TO_CHAR(TO_DATE('20260101', 'YYYYMMDD') + MOD(i, 300), 'YYYYMMDD'), "
            "TO_CHAR(TO_DATE('20260101', 'YYYYMMDD') + MOD(i, 300), 'YYYYMMDD'), '1', "
            "CASE WHEN i % 5 = 0 THEN '1' ELSE '0' END, "
            "TO_CHAR(TO_DATE('20260101', 'YYYYMMDD') + MOD(i, 300) + 35, 'YYYYMMDD') FROM n")
                      .replace(QStringLiteral("BAGS"), QString::number(kBags * 5 / 4))); // a fifth has left the stock
        analyze();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The cross-match window's stock grid opened on a filter: its first page, read whole.
int gridFirstScreen(db::Connection& c, const StockFilter& filter) {
    db::Params p;
    const QString sql = StockSelect(filter, p);
    TQueryGridModel grid;
    grid.openPaged(c, sql, p, StockOrderKey());
    benchmark::DoNotOptimize(grid.data(grid.index(kScreenRows - 1, 0), Qt::DisplayRole));
    return grid.rowCount();
}

void BM_StockViewFirstScreen(benchmark::State& state) {
    Fixture& f = fixture();
    const StockFilter all; // nothing chosen: every bag in stock
    for (auto _ : state)
        benchmark::DoNotOptimize(gridFirstScreen(f.conn, all));
}
BENCHMARK(BM_StockViewFirstScreen)->Unit(benchmark::kMillisecond);

// The grid scrolled to its end once: the next page after the first.
void BM_StockViewNextPage(benchmark::State& state) {
    Fixture& f = fixture();
    db::Params p;
    const QString sql = StockSelect(StockFilter{}, p);
    for (auto _ : state) {
        state.PauseTiming();
        TQueryGridModel grid;
        grid.openPaged(f.conn, sql, p, StockOrderKey());
        state.ResumeTiming();
        grid.fetchMore({});
        benchmark::DoNotOptimize(grid.rowCount());
    }
}
BENCHMARK(BM_StockViewNextPage)->Unit(benchmark::kMillisecond);

void BM_StockViewFilteredFirstScreen(benchmark::State& state) {
    Fixture& f = fixture();
    StockFilter filter;
    filter.product = QStringLiteral("机采血小板");
    filter.group = QStringLiteral("AB");
    filter.rh = QStringLiteral("阴性");
    for (auto _ : state)
        benchmark::DoNotOptimize(gridFirstScreen(f.conn, filter));
}
BENCHMARK(BM_StockViewFilteredFirstScreen)->Unit(benchmark::kMillisecond);

void BM_StockViewByBagNumber(benchmark::State& state) {
    Fixture& f = fixture();
    int i = 1;
    for (auto _ : state) {
        StockFilter filter;
        filter.bagNo = QStringLiteral("X%1").arg(i, 11, 10, QLatin1Char('0'));
        benchmark::DoNotOptimize(gridFirstScreen(f.conn, filter));
        i = i % kBags + 7;
    }
}
BENCHMARK(BM_StockViewByBagNumber)->Unit(benchmark::kMillisecond);

void BM_StockInSave(benchmark::State& state) {
    Fixture& f = fixture();
    stockin::Bag b;
    b.source = QStringLiteral("血站送血");
    b.sourceUnit = QStringLiteral("血站");
    b.product = QStringLiteral("悬浮红细胞");
    b.abo = QStringLiteral("O");
    b.rh = QStringLiteral("阳性");
    b.collected = QStringLiteral("20261217");
    b.expiry = QStringLiteral("20270121");
    b.quantity = QStringLiteral("2");
    b.price = QStringLiteral("220");
    b.amount = QStringLiteral("440");
    static int i = 0; // the benchmark runs this body more than once: every bag number is new
    for (auto _ : state) {
        b.bagNo = QStringLiteral("BENCH%1").arg(++i);
        const QString number = stockin::NewStockInNumber(f.conn);
        stockin::InsertBag(f.conn, number, b, 101, 1001);
        f.conn.commit();
    }
}
BENCHMARK(BM_StockInSave)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
