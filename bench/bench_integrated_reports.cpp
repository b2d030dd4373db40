// The integrated reports on a large site: the report tree with 500 granted reports, and a stored
// statement report of 10,000 bags run, bound and laid out into its pages.
#include "bench/BenchDatabase.h"
#include "platform/reportengine/FirstPage.h"
#include "platform/reportengine/Report.h"
#include "reports/IntegratedReports.h"

#include <QDate>

namespace {

BenchDatabase& Database() {
    static BenchDatabase* b = [] {
        auto* d = new BenchDatabase(QStringLiteral("His_DB"), true);
        db::Connection& c = d->conn;
        c.begin();
        // 500 reports in 25 types, each granted to the managers through its module row.
        for (int t = 10; t < 35; ++t)
            c.exec(QStringLiteral("INSERT INTO BB_MBLX00 (MBLX00, MBMC00, MBBH00) VALUES (:T, :N, :T)"),
                   {{QStringLiteral("T"), t}, {QStringLiteral("N"), QStringLiteral("报表类型%1").arg(t)}});
        for (int i = 100; i < 600; ++i) {
            c.exec(QStringLiteral("INSERT INTO BB_FR3BB0 (BBID00, BBBH00, BBNAME, MBLX00, ZT0000, SQLLX0) "
                                  "VALUES (:I, :I, :N, :T, '0', 0)"),
                   {{QStringLiteral("I"), i}, {QStringLiteral("N"), QStringLiteral("统计报表%1").arg(i)},
                    {QStringLiteral("T"), 10 + i % 25}});
            c.exec(QStringLiteral("INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKWBMC, BZ0000) VALUES ('0', :M, :N, '1')"),
                   {{QStringLiteral("M"), QStringLiteral("0@%1").arg(i)}, {QStringLiteral("N"), QStringLiteral("统计报表%1").arg(i)}});
            c.exec(QStringLiteral("INSERT INTO XT_ZBQX00 (XTDM00, ZBDM00, MKDM00) VALUES ('0', 'XK_GLY', :M)"),
                   {{QStringLiteral("M"), QStringLiteral("0@%1").arg(i)}});
        }
        // 10,000 further bags stocked in during 2025.
        c.exec(QStringLiteral(
            "INSERT INTO XK_XYRK00 (RKDH00, XYLYDW, XYPZMC, XX0000, RHXX00, XDBH00, RKSL00, RKDW00, XKBMBH, RKRQ00, "
            "YXRQ00, RKZT00, CKZT00) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
            "SELECT 'B' || LPAD(CAST(i AS VARCHAR(20)), 8, '0'), '滨江市中心血站', '悬浮红细胞', 'O', '阳性', "
            "'5500' || LPAD(CAST(i AS VARCHAR(20)), 8, '0'), 2, 'U', "
            "101, '2025' || LPAD(CAST(1 + MOD(i, 12) AS VARCHAR(20)), 2, '0') || '15', '20251231', '1', '0' FROM n"));
        c.commit();
        d->analyze();
        return d;
    }();
    return *b;
}

void BM_ReportTreeOf500Reports(benchmark::State& state) {
    db::Connection& c = Database().conn;
    for (auto _ : state) {
        const auto rows = ireport::ReadReportTree(c, 1001);
        if (rows.size() < 500)
            state.SkipWithError("reports missing");
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_ReportTreeOf500Reports)->Unit(benchmark::kMillisecond);

// The stored stock-in list of a year with its parameters filled in.
ireport::ReportInfo StockInListOfAYear(db::Connection& c) {
    ireport::ReportInfo info;
    ireport::LoadReportInfo(c, 1, &info);
    c.exec(QStringLiteral("UPDATE BB_SQL000 SET SQL000 = 'and A.XYPZMC like :XYPZBM' WHERE BBID00 = 1 AND XH0000 = 4"));
    c.commit();
    for (auto& p : info.params) {
        if (p.name == QLatin1String("KSRQ00"))
            p.value = QStringLiteral("20250101");
        else if (p.name == QLatin1String("JSRQ00"))
            p.value = QStringLiteral("20251231");
        else if (p.name == QLatin1String("XYPZBM"))
            p.value = QStringLiteral("%");
    }
    return info;
}

// The stock-in list of a year: 10,000 rows read through the statement guard and laid out, every
// page (arg 0) or the first page that the preview shows while the rest is laid out (arg 1).
void BM_StatementReportOf10000Rows(benchmark::State& state) {
    db::Connection& c = Database().conn;
    ireport::ReportInfo info = StockInListOfAYear(c);
    const bool firstPage = state.range(0) == 1;
    for (auto _ : state) {
        const ireport::RunResult r = ireport::RunReport(c, info, 0, {});
        if (r.main.rowCount() < 10000)
            state.SkipWithError("rows missing");
        rep::Report report(QStringLiteral("frxReport1"));
        report.loadFromData(info.definition);
        report.bindDataSet(r.main);
        report.bindDataSet(r.title);
        const rep::Document doc = firstPage ? rep::PrepareFirstPage(report) : report.prepare();
        benchmark::DoNotOptimize(doc.pageCount());
    }
}
BENCHMARK(BM_StatementReportOf10000Rows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
