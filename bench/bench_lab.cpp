// The lab-result workstation on a large laboratory: a million result rows (a thousand
// approved samples of forty results a day for three weeks, and 2,000 samples of today waiting
// for approval). Moving to another sample (procedure, header, 40 results, calculated items)
// must stay within 50 ms; the list of today's 2,000 samples within 100 ms.
#include "bench/BenchDatabase.h"
#include "controls/LookupQuery.h"
#include "controls/SkinInputEdit.h"
#include "lab/LabSampleService.h"
#include "lab/ResultGridModel.h"
#include "lab/ResultImages.h"
#include "lab/SampleApproval.h"
#include "lab/SampleHeader.h"
#include "platform/db/Connection.h"
#include "platform/db/Schema.h"
#include "platform/db/ServerClock.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kItems = 40;
constexpr int kPastDays = 23;
constexpr int kPastSamples = 1000;
constexpr int kTodaySamples = 2000;
const QDate kToday(2031, 6, 30);

struct Fixture {
    BenchDatabase database{QStringLiteral("bench"), true};
    db::Connection& conn = database.conn;
    Fixture() {
        db::ServerClock::setFixed(QDateTime(kToday, QTime(10, 0)));
        // Bulk loading without the flag triggers; they are put back before measuring.
        database.withoutTriggers({QStringLiteral("JY_JYJG00"), QStringLiteral("JY_JYJG00_TEMP")}, [this] { load(); });
        // The hospital's diagnoses: some thirty thousand, pinyin and wubi codes in lower case.
        conn.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
            "INSERT INTO XT_ICD900 (ICD900, JBMC00, PYSM00, WBSM00) SELECT 'X' || i, '诊断' || i, "
"SUBSTR('abcdefghijklmnopqrstuvwxyz', 1 + MOD(i, 26), 1) || SUBSTR('abcdefghijklmnopqrstuvwxyz', 1 + MOD(i / 26, 26), 1) || SUBSTR('abcdefghijklmnopqrstuvwxyz', 1 + MOD(i / 676, 26), 1) || i, "
            "SUBSTR('abcdefghijklmnopqrstuvwxyz', 1 + MOD(i / 7, 26), 1) || SUBSTR('abcdefghijklmnopqrstuvwxyz', 1 + MOD(i, 26), 1) || i FROM n"));
        // Eight instrument pictures of the first sample of today (the demo's drawn histogram).
        conn.exec(QStringLiteral("INSERT INTO JY_JYJG00_TEMP (JYYWID, YBH000, PYRQ00, BGXMID, SFDY00, PHOTO1) "
                                 "SELECT 0, 'BX0001', :D, 999992 + n.i, 'Y', p.PHOTO1 FROM "
                                 "(SELECT 0 AS i UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 "
                                 "UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7) n, "
                                 "(SELECT PHOTO1 FROM JY_JYJG00_TEMP WHERE YBH000 = 'XE0001' AND BGXMID = 999996) p"),
                  {{QStringLiteral("D"), kToday.toString(QStringLiteral("yyyyMMdd"))}});
        database.analyze();
    }
    // Forty items and the requests and results of every day, today's waiting for approval.
    void load() {
        // Request ids above those of the demo data. Forty numeric items on the instrument, the
        // last one calculated from the first two.
        conn.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
            "INSERT INTO JY_BGXMZD (BGXMID, BGXMMC, BZBM00, JGLX00, DW0000, DYSX00, JD0000, YQDH00, CKXX00, CKSX00, CKFW00) "
            "SELECT 3000 + i, '项目' || i, 'X' || i, CASE WHEN i = 40 THEN 'C' ELSE 'N' END, 'g/L', i, '2', 'BX', '10', '20', "
            "'10-20' FROM n"));
        conn.exec(QStringLiteral("INSERT INTO JY_GSJSZD (BGXMID, JSGS00, XMID01, XMID02) VALUES (3040, '[3001]/[3002]*100', 3001, 3002)"));
        conn.exec(QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMMC, ZLXMJC) VALUES (9001, '大生化', '大生化')"));
        conn.exec(QStringLiteral("INSERT INTO JY_JYYQZD (YQDH00, YQJC00, YQSM00, YXBZ00, BBID00) VALUES ('BX', '大生化', '血型', 'Y', 2)"));
        for (int day = 0; day <= kPastDays; ++day) {
            const bool today = day == kPastDays;
            const QString date = kToday.addDays(day - kPastDays).toString(QStringLiteral("yyyyMMdd"));
            const int samples = today ? kTodaySamples : kPastSamples;
            const db::Params p{{QStringLiteral("D"), date}, {QStringLiteral("DAY"), day}, {QStringLiteral("N"), samples},
                               {QStringLiteral("ST"), today ? QStringLiteral("4") : QStringLiteral("6")}};
            conn.exec(QStringLiteral(
                          "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < :N) "
                          "INSERT INTO JY_YW0000 (JYYWID, ZLXMID, YBH000, YQDH00, PYRQ00, JGZT00, MZZYBZ, SFTJ00, YBLX00, BRID00, "
                          "ZYHGHH, BBID00) SELECT 1000000 + :DAY * 10000 + i, 9001, 'BX' || LPAD(CAST(i AS VARCHAR(20)), 4, '0'), 'BX', :D, :ST, "
                          "CASE WHEN i % 2 = 0 THEN '1' ELSE '0' END, 'N', '1', 100000 + (:DAY * 10000 + i) % 20000, 'Z' || i, 2 FROM s"),
                      p);
            conn.exec(QStringLiteral(
                          "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < :N), "
                          "k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM k WHERE j < 39) "
                          "INSERT INTO %1 (JGID00, JYYWID, YBH000, PYRQ00, ZLXMID, BGXMID, JYJG00, JGDW00, YQDH00, BGRQ00, "
                          "BGSJ00, SFDY00, CKXX00, CKSX00, CKFW00, SECTOR, CUPNUM) "
                          "SELECT (1000000 + :DAY * 10000 + i) * 100 + j, 1000000 + :DAY * 10000 + i, 'BX' || LPAD(CAST(i AS VARCHAR(20)), 4, '0'), :D, 9001, "
                          "3000 + j, CAST(10 + (i * j) % 13 AS TEXT), 'g/L', 'BX', :D, '09:00:00', 'Y', '10', '20', '10-20', "
                          "'1', CAST(i % 60 AS TEXT) FROM s, k")
                          .arg(today ? QStringLiteral("JY_JYJG00_TEMP") : QStringLiteral("JY_JYJG00")),
                      p);
        }
    }
    QString today() const { return kToday.toString(QStringLiteral("yyyyMMdd")); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// What the window does on moving to a sample: the calculated items' procedure, the header, the
// results with their request items, and the calculated items recomputed. Gives the header.
QVariantMap MoveToSample(Fixture& f, lab::TResultGridModel& model, int sample) {
    const QString ybh = QStringLiteral("BX%1").arg(sample, 4, 10, QLatin1Char('0'));
    lab::InsertCalculatedItems(f.conn, ybh, f.today(), nullptr);
    QVariantMap header = lab::LoadSampleHeaderRow(f.conn, ybh, f.today());
    model.LoadSampleResults(ybh, f.today());
    model.RequestItemNames();
    model.RecalcFormulaItems({});
    return header;
}

void BM_MoveToSample(benchmark::State& state) {
    Fixture& f = fixture();
    lab::TResultGridModel model(f.conn);
    model.setMode(lab::ModePending);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MoveToSample(f, model, 1 + (i++ * 37) % kTodaySamples));
        if (model.rowCount() != kItems)
            state.SkipWithError("a sample without its forty results");
    }
}
BENCHMARK(BM_MoveToSample)->Unit(benchmark::kMillisecond);

void BM_MoveToSampleWithCompareValues(benchmark::State& state) {
    Fixture& f = fixture();
    lab::TResultGridModel model(f.conn);
    model.setMode(lab::ModePending);
    int i = 0;
    for (auto _ : state) {
        const QVariantMap header = MoveToSample(f, model, 1 + (i++ * 53) % kTodaySamples);
        model.LoadCompareValues(header.value(QStringLiteral("BRID00")).toLongLong(), f.today());
    }
}
BENCHMARK(BM_MoveToSampleWithCompareValues)->Unit(benchmark::kMillisecond);

void BM_SaveResultCell(benchmark::State& state) {
    Fixture& f = fixture();
    lab::TResultGridModel model(f.conn);
    model.setMode(lab::ModePending);
    model.LoadSampleResults(QStringLiteral("BX0007"), f.today());
    int v = 0;
    for (auto _ : state) {
        model.setCellText(0, QString::number(10 + v++ % 9));
        model.RowLeft(0);
    }
}
BENCHMARK(BM_SaveResultCell)->Unit(benchmark::kMillisecond);

void BM_SampleList(benchmark::State& state) {
    Fixture& f = fixture();
    const int mode = int(state.range(0));
    const QString date = mode == lab::ModeApproved ? kToday.addDays(-1).toString(QStringLiteral("yyyyMMdd")) : f.today();
    const auto q = lab::BuildSampleListQuery(mode, QStringLiteral("A"), QStringLiteral("BX"), date);
    for (auto _ : state) {
        const auto rows = f.conn.rows(q.sql, q.params);
        if (rows.size() < kPastSamples)
            state.SkipWithError("the list is short");
    }
}
BENCHMARK(BM_SampleList)->Arg(lab::ModePending)->Arg(lab::ModeApproved)->Arg(lab::ModeAll)->Unit(benchmark::kMillisecond);

// The diagnosis lookup of the sample header while the user types two pinyin initials.
void BM_DiagnosisLookup(benchmark::State& state) {
    Fixture& f = fixture();
    TInputEditBDE edit;
    lab::SetUpHeaderLookup(edit, lab::HeaderLookup::Diagnosis);
    const LookupStatement st = BuildLookupSQL(edit.QueryOption, edit.InputFieldIndex, edit.PPFX, edit.DataBaseType,
                                              edit.OrderField, QStringLiteral("zs"), LookupOrdering::Plain);
    for (auto _ : state) {
        const LookupRows rows = RunLookupStatement(f.conn.name(), st);
        if (!rows.ok || rows.rows.size() != 30)
            state.SkipWithError("the lookup does not fill its thirty rows");
    }
}
BENCHMARK(BM_DiagnosisLookup)->Unit(benchmark::kMillisecond);

// "结果批审" over 200 of today's samples: each shown (its results) and approved, the database
// moving its forty results into the approved table. Within 2 s for the 200.
void BM_ApproveRangeOf200(benchmark::State& state) {
    Fixture& f = fixture();
    lab::TResultGridModel model(f.conn);
    model.setMode(lab::ModePending);
    int first = 1;
    for (auto _ : state) {
        for (int s = first; s < first + 200; ++s) {
            const QString ybh = QStringLiteral("BX%1").arg(s, 4, 10, QLatin1Char('0'));
            model.LoadSampleResults(ybh, f.today());
            lab::ApprovalInput in;
            in.ybh = ybh;
            in.pyrq = f.today();
            in.userId = 1;
            for (const lab::ResultRow& r : model.rows())
                if (r.cell.trimmed().isEmpty())
                    in.blankItems << r.rec.BGXMID;
            QString error;
            if (lab::ApproveSampleInDb(f.conn, in, &error) != lab::ApprovalWrite::Approved)
                state.SkipWithError(error.toStdString().c_str());
            lab::CriticalValueLines(f.conn, ybh, f.today());
        }
        first += 200;
    }
}
BENCHMARK(BM_ApproveRangeOf200)->Iterations(5)->Unit(benchmark::kMillisecond);

// The page "图像" with eight pictures: read, decoded from memory and shown. Within 100 ms.
void BM_ImagePage(benchmark::State& state) {
    Fixture& f = fixture();
    lab::TResultImagePage page;
    page.resize(330, 700);
    for (auto _ : state) {
        page.LoadResultImages(f.conn, QStringLiteral("BX0001"), f.today(), QStringLiteral("BX|大生化"));
        if (page.title(8)->text().isEmpty())
            state.SkipWithError("the pictures are missing");
    }
}
BENCHMARK(BM_ImagePage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
