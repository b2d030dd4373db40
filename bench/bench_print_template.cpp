// A print template over 5,000 grid rows in its preview window: the template loaded, its
// statement run and its first page shown (the rest is laid out while the window waits); and,
// beside it, every page laid out before the preview shows any.
#include "bench/BenchDatabase.h"
#include "platform/reportengine/PreviewWidget.h"
#include "reports/PrintTemplate.h"
#include "reports/UnitTpl_Preview.h"

#include <QToolButton>
#include <benchmark/benchmark.h>

namespace {

// Shared body of both benchmarks, which differ only in how much is laid out before the preview is
// read. The tables are built anew on each call, before timing begins.
void run(benchmark::State& state, bool wholeLayout) {
    // Declared before the window, so the window is destroyed first and the database outlives it.
    BenchDatabase bench(QStringLiteral("His_DB"), false);
    db::Connection& c = bench.conn;
    c.exec(QStringLiteral("CREATE TABLE BENCH_BAGS (XDBH00 TEXT, XYPZMC TEXT, XX0000 TEXT, RKSL00 NUMERIC, YXRQ00 TEXT, JE0000 NUMERIC)"));
    // The numbers run from XD100001 to XD105000. Starting above 100000 keeps them equally long, so
    // the grid's ORDER BY on this text column gives numeric order.
    c.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                          "INSERT INTO BENCH_BAGS SELECT 'XD' || (100000 + i), CASE i % 3 WHEN 0 THEN '悬浮红细胞' "
                          "WHEN 1 THEN '新鲜冰冻血浆' ELSE '机采血小板' END, CASE i % 4 WHEN 0 THEN 'A' WHEN 1 THEN 'B' "
                          "WHEN 2 THEN 'O' ELSE 'AB' END, 1 + i % 3, '2027' || (1001 + i % 300), (i % 50) * 12.5 FROM n"));
    // 'O' and 95 are the template's key: the label, grid and column rows below repeat them, and
    // Load asks for the same pair. A change in one place must be made in all.
    c.exec(QStringLiteral("INSERT INTO T_CTLTEMP (F_SYSID, F_TEMPID, F_TEMPTYPE, F_NAMECN, F_WIDTH, F_HEIGHT, F_DATASRC, F_MODEL, F_MENUSHOW) "
                          "VALUES ('O', 95, 1, '库存', 210, 297, 0, 0, 1)"));
    c.exec(QStringLiteral("INSERT INTO T_CTLLABEL (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMEEG, F_CAPTION, F_FIELD, F_LEFT, F_TOP, "
                          "F_WIDTH, F_HEIGHT) VALUES ('O', 95, 1, 'lblTitle', '血液库存表', NULL, 700, 100, 700, 90), "
                          "('O', 95, 2, 'lblPage', '', 'XT_PAGE', 900, 2780, 300, 50)"));
    // The statement is stored as data and reads BENCH_BAGS, so the table must exist before the
    // template is run. The columns below refer to this grid by its sequence 1.
    c.exec(QStringLiteral("INSERT INTO T_CTLGRID (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMEEG, F_SQL, F_FIXROWS, F_FIXHEIGHT, "
                          "F_DETAILHEIGHT, F_LEFT, F_TOP, F_WIDTH, F_HEIGHT) VALUES ('O', 95, 1, 'grd', "
                          "'SELECT * FROM BENCH_BAGS ORDER BY XDBH00', 2, 60, 50, 150, 300, 1800, 2400)"));
    // Each F_COLFIELD names a column of BENCH_BAGS. The widths add up to 300 + 400 + 200 + 200 +
    // 300 + 300 = 1700, within the grid's 1800.
    c.exec(QStringLiteral("INSERT INTO T_CTLGRIDCOL (F_SYSID, F_TEMPID, F_SEQUENCE, F_COLID, F_COLCAPTION, F_COLFIELD, F_COLWIDTH, "
                          "F_COLPAGETYPE, F_COLDATATYPE, F_COLDATANAME) VALUES "
                          "('O', 95, 1, 0, '血袋编号', 'XDBH00', 300, '2', '0', '小计|合计'), "
                          "('O', 95, 1, 1, '血液|品种', 'XYPZMC', 400, '2', '1', NULL), "
                          "('O', 95, 1, 2, '血液|血型', 'XX0000', 200, '0', '0', NULL), "
                          "('O', 95, 1, 3, '数量', 'RKSL00', 200, '2', '2', NULL), "
                          "('O', 95, 1, 4, '失效日期', 'YXRQ00', 300, '0', '0', NULL), "
                          "('O', 95, 1, 5, '金额', 'JE0000', 300, '2', '2', NULL)"));
    // One window serves all iterations; each loads the template into it again, and that load is
    // part of the measured time.
    TFrm_Tpl_Preview window;
    window.resize(1000, 800);
    // the template offers its export: the export sheet is filled as the pages are laid out
    window.TlBtnExport->setProperty("xkShown", true);
    for (auto _ : state) {
        if (!window.Template().Load({}, QStringLiteral("O"), 95)) {
            state.SkipWithError("template not loaded");
            // SkipWithError only records the failure; the break is what leaves the loop, before
            // anything is laid out without a template.
            break;
        }
        // ShowFirstPage returns with later pages still to be laid out, while RenderAllPages has
        // them done before the preview is read.
        if (wholeLayout)
            window.RenderAllPages();
        else
            window.ShowFirstPage();
        benchmark::DoNotOptimize(window.Preview->currentPage());
        state.PauseTiming();
        // Completes what ShowFirstPage left, outside the measured time. It must come before
        // pageCount, which would otherwise miss pages, and it leaves no pending layout for the
        // next Load.
        window.FinishLayout();
        state.counters["pages"] = window.Document().pageCount();
        state.ResumeTiming();
    }
}

void BM_TemplateOf5000RowsToFirstPage(benchmark::State& state) { run(state, false); }
void BM_TemplateOf5000RowsWholeLayout(benchmark::State& state) { run(state, true); }
// A fixed count keeps the library from calling the function repeatedly to find one, which would
// rebuild the tables each time.
BENCHMARK(BM_TemplateOf5000RowsToFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TemplateOf5000RowsWholeLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
