// The write-off windows on a large hospital's data: 1,000,000 charged items of 50,000
// patients over a year, 50,000 of them written off. A patient's candidate list of the usual
// period, a day's list of the whole department and a patient's confirmation list must each
// answer within 100 ms.
#include "bench/BenchDatabase.h"
#include "bloodbank/writeoff/WriteOff.h"

namespace {

// Both counts are pasted into the SQL below, and their ratio sets the density: 1,000,000 / 50,000
// gives 20 items for each value of i % PATIENTS. Changing either one shifts which items and dates
// the patients picked by the benchmarks have.
constexpr int kItems = 1000000;
constexpr int kPatients = 50000;

// Row number i decides the whole chain of test data: i = 20 gives item 1000020, fee row 5000020,
// patient 100020, department 101 and the reversal 6000020. The inserts depend on their order, as
// the fee rows and the reversals are both selected from the items already stored.
struct Fixture : BenchDatabase {
    Fixture() : BenchDatabase(QStringLiteral("bench_writeoff"), false) {
        conn.exec(QStringLiteral(
            "INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMJC, ZLXMMC, XMFL00, DW0000, DJ0000) VALUES (6002, '交叉配血', '交叉配血试验', 'JY', '次', 30)"));
        conn.exec(QStringLiteral(
            "INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, XB0000) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < PATIENTS) "
            "SELECT 900000 + i, 100000 + i, 'Z' || (100000 + i), '病人' || i, '男' FROM n")
                      .replace(QStringLiteral("PATIENTS"), QString::number(kPatients)));
        // every item charged, with its unsettled fee row
        conn.exec(QStringLiteral(
            "INSERT INTO YJ_YW0000 (YJDJH0, ZLXMID, BRID00, ZYGHID, MZZYBZ, ZYHGHH, SL0000, DW0000, DJ0000, JE0000, XMZT00, "
            "SFBZ00, SFDJH0, KDKSBH, YJKSBH, KDRQ00, KDSJ00, ZXRQ00, ZXSL00) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ITEMS) "
            "SELECT 1000000 + i, 6002, 100000 + i % PATIENTS, 900000 + i % PATIENTS, '1', 'Z' || (100000 + i % PATIENTS), "
            "1, '次', 30, 30, CASE i % 4 WHEN 0 THEN '2' WHEN 1 THEN '3' WHEN 2 THEN '4' ELSE '0' END, '1', 5000000 + i, "
            "200 + i % 20, CASE WHEN i % 10 = 0 THEN 101 ELSE 102 + i % 5 END, "
            "TO_CHAR(TO_DATE('20260101', 'YYYYMMDD') + i % 365, 'YYYYMMDD'), '10:00:00', "
            "TO_CHAR(TO_DATE('20260101', 'YYYYMMDD') + i % 365, 'YYYYMMDD'), 1 FROM n")
                      .replace(QStringLiteral("ITEMS"), QString::number(kItems))
                      .replace(QStringLiteral("PATIENTS"), QString::number(kPatients)));
        // Has to run before the reversals go in: it copies every row then in YJ_YW0000, so
        // reversals, whose SFDJH0 is 0, would get fee rows as well.
        conn.exec(QStringLiteral("INSERT INTO ZY_BRFY00 (DJH000, ZYID00, BRID00, YJDJH0, ZLXMID, SL0000, JE0000, JZDH00) "
                                 "SELECT SFDJH0, ZYGHID, BRID00, YJDJH0, ZLXMID, 1, 30, 0 FROM YJ_YW0000"));
        // every twentieth item written off, awaiting confirmation
        conn.exec(QStringLiteral(
            "INSERT INTO YJ_YW0000 (YJDJH0, ZLXMID, BRID00, ZYGHID, MZZYBZ, ZYHGHH, SL0000, DJ0000, XMZT00, SFBZ00, SFDJH0, "
            "CXDJH0, KDKSBH, YJKSBH, KDRQ00) SELECT YJDJH0 + 5000000, ZLXMID, BRID00, ZYGHID, MZZYBZ, ZYHGHH, -1, DJ0000, "
            "XMZT00, '0', 0, YJDJH0, 101, YJKSBH, KDRQ00 FROM YJ_YW0000 WHERE YJDJH0 % 20 = 0"));
        analyze();
    }
};

// The benchmark library may call a benchmark function several times while it settles the iteration
// count; the static is loaded on the first call and shared afterwards. Callers fetch it ahead of
// their timed loop, which keeps the loading out of the figures.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_WriteOffCandidates(benchmark::State& state) {
    Fixture& f = fixture();
    writeoff::ItemQuery q;
    q.deptId = 101;
    if (state.range(0) == 0) { // one patient, thirty days
        // Patient 100010 owns items i = 10, 50010, 100010 and so on. Six of them, 450010 to
        // 700010, fall in November, and i % 10 = 0 puts them in department 101.
        q.fromYmd = QStringLiteral("20261101");
        q.toYmd = QStringLiteral("20261130");
        q.typedNumber = QStringLiteral("Z100010");
        q.patientId = 100010;
    } else { // the whole department, one day
        q.fromYmd = q.toYmd = QStringLiteral("20261115");
    }
    q.writtenOff = state.range(1) == 1;
    // Built once outside the loop, so the time covers running the query and fetching its rows.
    const writeoff::Select s = writeoff::ItemsSelect(q);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.conn.rows(s.sql, s.params).size());
}
BENCHMARK(BM_WriteOffCandidates)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

// One iteration runs both selects, so the reported time is their sum. Patient 100020 has i % 20 =
// 0 throughout, hence twenty reversals, each with 101 in both KDKSBH and YJKSBH.
void BM_ConfirmationList(benchmark::State& state) {
    Fixture& f = fixture();
    const writeoff::Select s = writeoff::CorrectionsSelect(true, 100020, 102);
    const writeoff::Select all = writeoff::CorrectionsSelect(true, 100020, 101);
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.conn.rows(s.sql, s.params).size());
        benchmark::DoNotOptimize(f.conn.rows(all.sql, all.params).size());
    }
}
BENCHMARK(BM_ConfirmationList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
