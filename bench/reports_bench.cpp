// Grid printing of a large grid and rendering of a one-page document.
#include "bench/BenchDatabase.h"
#include "platform/reportengine/Report.h"
#include "platform/sheet/SheetPrint.h"
#include "reports/UnitPrintGrid.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <benchmark/benchmark.h>

namespace {

// A 5,000-row grid is laid out on the sheet and its first page drawn.
void BM_PrintGrid5000Rows(benchmark::State& state)
{
    QStandardItemModel model(5000, 8);
    for (int r = 0; r < 5000; ++r)
        for (int c = 0; c < 8; ++c)
            model.setItem(r, c, new QStandardItem(c == 7 ? QString::number(r * 1.5) : QStringLiteral("血袋%1-%2").arg(r).arg(c)));
    QTableView view;
    view.setModel(&model);
    for (auto _ : state) {
        TfrmPrintGrid w;
        w.GridData.Grid = &view;
        w.GridData.Title = QStringLiteral("血液库存");
        w.GridData.SubTitle = QStringLiteral("统计日期：2026.12.17");
        w.GridData.Footer = QStringLiteral("制表人: 王建华");
        w.FillSheet();
        const rep::Document first = sheet::RenderSheet(w.Book, w.GridData.Title, 1);
        benchmark::DoNotOptimize(first.pageCount());
    }
}
BENCHMARK(BM_PrintGrid5000Rows)->Unit(benchmark::kMillisecond);

// The transfusion record's layout with its memos set, laid out on one page.
void BM_RenderOnePageDocument(benchmark::State& state)
{
    rep::Report report(QStringLiteral("frxReport1"));
    report.loadFromData(rep::BuiltInLayout(QStringLiteral("frxReport1")));
    for (int i = 15; i <= 31; ++i)
        rep::SetReportMemo(report, QStringLiteral("Memo%1").arg(i), QStringLiteral("示例文字%1").arg(i));
    for (auto _ : state) {
        const rep::Document doc = report.prepare();
        benchmark::DoNotOptimize(doc.pageCount());
    }
}
BENCHMARK(BM_RenderOnePageDocument)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
