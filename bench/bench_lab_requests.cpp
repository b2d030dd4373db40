// The lab-request lists and the pre-transfusion reports on a database of a large hospital's
// years: 300 000 admissions, 600 000 lab orders of the blood bank with a sample each, and a
// report of every type for 200 000 admissions. Each must answer well within 100 ms.
#include "bloodbank/patients/LabRequests.h"
#include "bloodbank/requests/PreTransfusionReport.h"
#include "bench/BenchDatabase.h"

#include <QDate>

namespace {

struct Fixture {
    BenchDatabase database{QStringLiteral("His_DB"), false};
    db::Connection& conn = database.conn;
    Fixture() {
        conn.exec(QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMJC, XMFL00, DW0000, DJ0000, ZXKS00) VALUES "
                                 "(6001, '血型鉴定', 'JY', '次', 25, 101), (6003, '抗体筛查', 'JY', '次', 40, 101)"));
        conn.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
            "INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, MRN000, XM0000, XB0000, CSRQ00, DQBQ00, DQKS00, RYCWH0) "
            "SELECT i, 1000000 + i, LPAD(CAST(i AS VARCHAR(20)), 8, '0'), 'BL' || i, '患者' || i, '男', '19700101', 201, 201, '1' FROM n"));
        // Two orders a day per 160 admissions over ten years, for two executing departments.
        conn.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600000) "
            "INSERT INTO YJ_YW0000 (YJDJH0, ZLXMID, BRID00, ZYGHID, MZZYBZ, SL0000, DJ0000, XMZT00, KDKSBH, YJKSBH, KDRQ00, KDSJ00) "
            "SELECT i, CASE i % 2 WHEN 0 THEN 6001 ELSE 6003 END, 1000001 + i % 300000, 1 + i % 300000, '1', 1, 25, "
            "CASE i % 3 WHEN 0 THEN '3' ELSE '1' END, 201, 101 + i % 2, "
            "TO_CHAR(TO_DATE('20160101', 'YYYYMMDD') + CAST(i AS BIGINT) * 3650 / 600000, 'YYYYMMDD'), '08:00:00' FROM n"));
        conn.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600000) "
            "INSERT INTO JY_YW0000 (JYYWID, YJDJH0, ZLXMID, BRID00, ZYGHID, MZZYBZ, TXM000, JGZT00) "
            "SELECT i, i, 6001, 1000001 + i % 300000, 1 + i % 300000, '1', '18' || LPAD(CAST(i AS VARCHAR(20)), 8, '0'), '2' FROM n"));
        conn.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000), "
            "k(j) AS (SELECT 60 UNION ALL SELECT j + 1 FROM k WHERE j < 62) "
            "INSERT INTO XK_JYJG00 (JGBGDH, BGDJID, ZYID00) SELECT LPAD(CAST(i * 3 + j - 60 AS VARCHAR(20)), 9, '0'), j, i FROM n, k"));
        conn.exec(QStringLiteral("INSERT INTO BM_TYZD00 (NBBH00, ZDMC00, BH0000, MC0000, XSXH00, YXBZ00, XTBZ00) VALUES "
                                 "(60, '输血报告单', '01', '输血前检查', 1, '1', '0'), (61, '输血报告单', '02', '血型鉴定', 2, '1', '0'), "
                                 "(62, '输血报告单', '03', '抗体筛查', 3, '1', '0')"));
        database.analyze();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The lab-request window's week of open orders of the department.
void BM_LabRequestWindowWeek(benchmark::State& state) {
    Fixture& f = fixture();
    LabRequestFilter filter;
    filter.executingDept = 101;
    filter.from = QDate(2025, 12, 25);
    filter.to = QDate(2025, 12, 31);
    for (auto _ : state) {
        db::Params p;
        benchmark::DoNotOptimize(f.conn.rows(LabRequestListSql(LabRequestWindow::RequestWindow, filter, &p), p).size());
    }
}
BENCHMARK(BM_LabRequestWindowWeek)->Unit(benchmark::kMillisecond);

// The record dialog's orders of one admission today.
void BM_RecordDialogOrders(benchmark::State& state) {
    Fixture& f = fixture();
    LabRequestFilter filter;
    filter.executingDept = 101;
    filter.from = QDate(2016, 1, 1);
    filter.to = QDate(2025, 12, 31);
    filter.patientClass = QStringLiteral("住院");
    int i = 0;
    for (auto _ : state) {
        filter.admissionId = 1 + (i++ * 7919) % 300000;
        db::Params p;
        benchmark::DoNotOptimize(f.conn.rows(LabRequestListSql(LabRequestWindow::RecordDialog, filter, &p), p).size());
    }
}
BENCHMARK(BM_RecordDialogOrders)->Unit(benchmark::kMillisecond);

// Moving in the report window's requests: the report types with the admission's reports.
void BM_ReportsOfAdmission(benchmark::State& state) {
    Fixture& f = fixture();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReportsOfAdmission(f.conn, 1 + (i++ * 7919) % 200000).size());
}
BENCHMARK(BM_ReportsOfAdmission)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
