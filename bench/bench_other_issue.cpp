// The other issue and the stock-in import on a large hospital's data: the stock list over
// 200,000 bags in stock must show its first screen within 100 ms; a delivery list of 500 bags
// must reach the review (read, priced, held) within 2 s.
#include "bench/BenchDatabase.h"
#include "bloodbank/crossmatch/QueryGridModel.h"
#include "bloodbank/stock/OtherIssue.h"
#include "bloodbank/stock/StockImport.h"

#include <QSqlQuery>

namespace {

// Bags that remain in stock, not rows loaded: the fixture inserts 200,000 * 5 / 4 = 250,000 and
// then takes out a fifth, 50,000.
constexpr int kBags = 200000;
// Rows are counted from 0, so the last row of the screen is read at index 39.
constexpr int kScreenRows = 40;

struct Fixture : BenchDatabase {
    Fixture() : BenchDatabase(QStringLiteral("bench_other_issue"), true) {
        // BAGS is a placeholder replaced by the row count before the statement runs. Each column
        // follows from i, so the data are the same on each run: bag 150 is red cells (150 % 3 =
        // 0), group O (150 % 4 = 2), negative (150 % 50 = 0), collected on 20260531 and expiring
        // 35 days later on 20260705. printf and strftime tie the statement to SQLite.
        conn.exec(QStringLiteral(
            "INSERT INTO XK_XYRK00 (RKDH00, XYLYMC, XYLYDW, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, RKSL00, RKDW00, "
            "XKBMBH, DJ0000, JE0000, LRYGBH, LRRQ00, RKRQ00, RKZT00, CKZT00, YXRQ00) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < BAGS) "
            "SELECT 'B' || printf('%011d', i), '血站送血', '血站', "
            "CASE i % 3 WHEN 0 THEN '悬浮红细胞' WHEN 1 THEN '新鲜冰冻血浆' ELSE '机采血小板' END, "
            "CASE i % 4 WHEN 0 THEN 'A' WHEN 1 THEN 'B' WHEN 2 THEN 'O' ELSE 'AB' END, "
            "CASE WHEN i % 50 = 0 THEN '阴性' ELSE '阳性' END, '献血者', 'X' || printf('%011d', i), "
            "strftime('%Y%m%d', date('2026-01-01', '+' || (i % 300) || ' days')), 2, 'U', 101, 220, 440, 1001, "
            "strftime('%Y%m%d', date('2026-01-01', '+' || (i % 300) || ' days')), "
            "strftime('%Y%m%d', date('2026-01-01', '+' || (i % 300) || ' days')), '1', "
            "'0', "
            "strftime('%Y%m%d', date('2026-01-01', '+' || (i % 300 + 35) || ' days')) FROM n")
                      .replace(QStringLiteral("BAGS"), QString::number(kBags * 5 / 4)));
        // a fifth of the bags has left the stock, with its issue rows
        conn.exec(QStringLiteral("INSERT INTO XK_XYCK00 (CKDH00, SQDH00, CKLXMC, XDBH00, CKZT00, CKRQ00) "
                                 "SELECT 'C' || RKDH00, '-1', '报废出库', XDBH00, '1', RKRQ00 FROM XK_XYRK00 "
                                 "WHERE CAST(SUBSTR(RKDH00, 2) AS INTEGER) % 5 = 0"));
        // Uses the same condition as the issue rows above, and the two must change together, or
        // bags would be marked as gone without an issue row. SUBSTR drops the leading B:
        // 'B00000000005' becomes 5, which is divisible by 5.
        conn.exec(QStringLiteral("UPDATE XK_XYRK00 SET CKZT00 = '1', CKLXMC = '报废出库' "
                                 "WHERE CAST(SUBSTR(RKDH00, 2) AS INTEGER) % 5 = 0"));
        // The load is committed first, then the statistics are taken from the final state, with
        // the issued bags already marked.
        conn.commit();
        conn.exec(QStringLiteral("ANALYZE"));
        conn.commit();
    }
};

// Built on the first call and shared by both benchmarks, so the load of 250,000 rows happens once
// and outside the timed loops.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_OtherIssueStockListFirstScreen(benchmark::State& state) {
    Fixture& f = fixture();
    otherissue::StockFilter filter;
    filter.deptId = 101;
    // Arg(0) asks by department alone; Arg(1) adds conditions on product, group and rhesus factor,
    // which changes the statement that is built.
    if (state.range(0) == 1) {
        filter.product = QStringLiteral("机采");
        filter.abo = QStringLiteral("AB");
        filter.rh = QStringLiteral("阴性");
    }
    db::Params p;
    // StockListSelect also fills p with the values to bind, so the two belong together. Both are
    // made once, before the loop: the time covers opening and reading, not building the text.
    const QString sql = otherissue::StockListSelect(filter, p);
    for (auto _ : state) {
        // A new grid for each pass, so that no rows read by the pass before can shorten this one.
        TQueryGridModel grid; // the window's stock grid: its first page
        grid.openPaged(f.conn, sql, p, otherissue::StockListOrderKey());
        benchmark::DoNotOptimize(grid.data(grid.index(kScreenRows - 1, 0), Qt::DisplayRole));
    }
}
BENCHMARK(BM_OtherIssueStockListFirstScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DeliveryListOf500BagsToReview(benchmark::State& state) {
    Fixture& f = fixture();
    sheet::ImportTable table;
    // Fills the rows above the first data row with empty ones. Counting starts at 1, so a first
    // row of 3 would give two of them.
    for (int r = 1; r < stockimport::kDeliveryFirstRow; ++r)
        table.rows << QStringList{};
    // Bag numbers D0 to D499 are all different. The empty entries hold their columns' places,
    // since cells are found by position. Every twentieth bag is negative, 25 in all.
    for (int i = 0; i < 500; ++i)
        table.rows << QStringList{QStringLiteral("D%1").arg(i), {}, QStringLiteral("悬浮红细胞"), {}, QStringLiteral("O"),
                                  i % 20 ? QStringLiteral("+") : QStringLiteral("-"), QStringLiteral("2"), QStringLiteral("U"),
                                  QStringLiteral("献血者"), QStringLiteral("2026-12-1 10:00:00"), QStringLiteral("2027-1-5 10:00:00"),
                                  QStringLiteral("XL%1").arg(i)};
    for (auto _ : state) {
        const auto r = stockimport::FillFromDeliveryList(f.conn, table, 101, 1001);
        // The commit and the reading back of the held rows belong to the measured time, as the
        // goal runs until the review has its bags.
        f.conn.commit();
        benchmark::DoNotOptimize(f.conn.rows(QStringLiteral("SELECT * FROM XK_XYRK00_temp")).size());
        benchmark::DoNotOptimize(r.rows);
    }
}
BENCHMARK(BM_DeliveryListOf500BagsToReview)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
