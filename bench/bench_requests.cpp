// The request list, the patient lookup by number and the patient list of the blood bank on
// a database of a large hospital's years: 300 000 admissions, 200 000 blood-group records and
// 400 000 transfusion requests with six lab results each, and 100 000 approved blood-group
// samples of the lab. Each must answer well within 100 ms.
#include "bloodbank/patients/PatientRecord.h"
#include "bloodbank/requests/TransfusionRequest.h"
#include "bench/BenchDatabase.h"

#include <QDate>

namespace {

// Rows are tied together by arithmetic on i: admission i belongs to patient 1000000 + i. The
// benchmarks compute their keys by the same formulas, so a change here must be carried over to
// them.
struct Fixture {
    BenchDatabase database{QStringLiteral("His_DB"), false};
    db::Connection& conn = database.conn;
    Fixture() {
        // Admissions and records over ten years; requests spread over the same days.
        conn.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
            "INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, MRN000, XM0000, XB0000, CSRQ00, DQBQ00, RYCWH0) "
            "SELECT i, 1000000 + i, LPAD(CAST(i AS VARCHAR(20)), 8, '0'), 'BL' || i, '患者' || i, '男', '19700101', 201, '1' FROM n"));
        // Only the first 200,000 admissions get a record, so a patient with a higher number is
        // found without one. The keys repeat the formulas used for the admissions: 42 gives
        // patient 1000042 and number '00000042'.
        conn.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
            "INSERT INTO XK_BRXX00 (BRID00, MZZYBZ, ZYH000, XM0000, ZDXX00, FDXX00, RHXX00, JYYGBH, JYBGRQ) "
            "SELECT 1000000 + i, '住院', LPAD(CAST(i AS VARCHAR(20)), 8, '0'), '患者' || i, 'A', 'A', '阳性', 1001, "
            "TO_CHAR(TO_DATE('20160101', 'YYYYMMDD') + MOD(i, 3650), 'YYYYMMDD') FROM n"));
        // LPAD cuts a longer text down to the width, so '100000' would become '10000' and clash
        // with another request; the CASE leaves six digits as they are, while 42 becomes '00042'.
        // Each of 200,000 admissions gets two requests. The dates rise with i, about 110 requests
        // a day, and end on 20251229. Rows with i % 4 = 3 go in as '2' and are moved on below.
        conn.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400000) "
            "INSERT INTO XK_SXSQ00 (SQDH00, MZZYBZ, ZYID00, BRID00, SQZT00, LRRQ00, SQRQ00, SXSL00) "
            "SELECT CASE WHEN i >= 100000 THEN CAST(i AS VARCHAR(20)) ELSE LPAD(CAST(i AS VARCHAR(20)), 5, '0') END, '住院', 1 + i % 200000, 1000001 + i % 200000, CASE WHEN i % 4 = 3 THEN '2' ELSE CAST(i % 4 AS TEXT) END, "
            "TO_CHAR(TO_DATE('20160101', 'YYYYMMDD') + (i * 3650 / 400000), 'YYYYMMDD'), "
            "TO_CHAR(TO_DATE('20160101', 'YYYYMMDD') + (i * 3650 / 400000), 'YYYYMMDD'), 2 FROM n"));
        // Every fourth request was issued (without bags): issued through the road, as a request
        // reaches "3" only from "2".
        conn.exec(QStringLiteral("UPDATE XK_SXSQ00 SET SQZT00 = '3' WHERE SQZT00 = '2' AND MOD(CAST(SQDH00 AS INTEGER), 4) = 3"));
        // The pre-transfusion report 60 with six items, its results for every request.
        conn.exec(QStringLiteral(
            "WITH RECURSIVE k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k WHERE j < 5) "
            "INSERT INTO XK_JYBGXM (JYXMID, BGDJID, JYXMBH, JYXMMC, JGLX00, BGXMID) "
            "SELECT 1 + j, 60, 'X' || j, '项目' || j, '1', 5001 + j FROM k"));
        // The cross join gives six results for each request, 2,400,000 rows. The number and
        // admission expressions must stay the same as in the request insert, and 5001 + j must
        // meet the report items, or the results would belong to nothing.
        conn.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400000), "
            "k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k WHERE j < 5) "
            "INSERT INTO XK_SQDJG0 (SQDH00, ZYID00, BGXMID, JYJG00) "
            "SELECT CASE WHEN i >= 100000 THEN CAST(i AS VARCHAR(20)) ELSE LPAD(CAST(i AS VARCHAR(20)), 5, '0') END, 1 + i % 200000, 5001 + j, '阴性' FROM n, k"));
        // The lab's blood-group items and an approved sample with three results per admission.
        conn.exec(QStringLiteral("INSERT INTO JY_BGXMZD (BGXMID, BGXMMC, ZWMC00, BZBM00, JGLX00) VALUES "
                                 "(101, 'ABO血型', 'ABO血型', 'ABO', 'L'), (102, 'Rh(D)', 'Rh(D)血型', 'Rh(D)', 'L'), "
                                 "(103, '抗体筛查', '不规则抗体筛查', 'KTSC', 'L')"));
        // Sample numbers repeat after 10,000: samples 1 and 10001 are both 'DI0001', so only
        // JYYWID tells them apart.
        conn.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
            "INSERT INTO JY_YW0000 (JYYWID, BRID00, ZYGHID, MZZYBZ, YBH000, YQDH00, PYRQ00, JGZT00) "
            "SELECT i, 1000000 + i, i, '1', 'DI' || LPAD(CAST(MOD(i, 10000) AS VARCHAR(20)), 4, '0'), 'DI', '20251231', '6' FROM n"));
        // JGID00 stays unique because the three values of j span less than 10: sample 1 gets 111
        // to 113, sample 2 gets 121 to 123.
        conn.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000), "
            "k(j) AS (SELECT 101 UNION ALL SELECT j + 1 FROM k WHERE j < 103) "
            "INSERT INTO JY_JYJG00 (JGID00, JYYWID, YBH000, PYRQ00, BGXMID, JYJG00) "
            "SELECT i * 10 + j, i, 'DI' || LPAD(CAST(MOD(i, 10000) AS VARCHAR(20)), 4, '0'), '20251231', j, "
            "CASE j WHEN 101 THEN 'A型' WHEN 102 THEN '阳性' ELSE '阴性' END FROM n, k"));
        // Comes last, when all tables are filled, so that it sees their final sizes.
        database.analyze();
    }
};

// The load runs once, on the first call, and its cost falls before that benchmark's timed loop.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// The range holds the newest 110 requests, numbers 399891 to 400000; 28 of them have the state "0"
// asked for here.
void BM_RequestListOfThreeDays(benchmark::State& state) {
    Fixture& f = fixture();
    RequestListFilter filter;
    filter.from = QDate(2025, 12, 28);
    filter.to = QDate(2025, 12, 31);
    filter.stateChosen = true;
    filter.stateValue = QStringLiteral("0");
    for (auto _ : state) {
        // The parameters are new in each pass because RequestListSql fills them. Building the
        // statement is therefore measured too, as it is part of each search.
        db::Params p;
        const auto rows = f.conn.rows(RequestListSql(filter, &p), p);
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_RequestListOfThreeDays)->Unit(benchmark::kMillisecond);

void BM_RequestListByNumber(benchmark::State& state) {
    Fixture& f = fixture();
    RequestListFilter filter;
    filter.radio = RequestListFilter::Radio::Number;
    // Written with eight digits, as the fixture stores inpatient numbers. Admission 123456 has the
    // requests 123455 and 323455, as each is placed on admission 1 + i % 200000.
    filter.number = QStringLiteral("00123456");
    for (auto _ : state) {
        db::Params p;
        benchmark::DoNotOptimize(f.conn.rows(RequestListSql(filter, &p), p).size());
    }
}
BENCHMARK(BM_RequestListByNumber)->Unit(benchmark::kMillisecond);

void BM_PatientByInpatientNumber(benchmark::State& state) {
    Fixture& f = fixture();
    int i = 0;
    for (auto _ : state) {
        // The step of 7919 makes successive lookups fall far apart (1, 7920, 15839), so that a
        // pass doesn't profit from its neighbour's pages. The number is padded to eight digits to
        // equal the stored text.
        const auto p = FindPatientByNumber(f.conn, false, QStringLiteral("%1").arg(1 + (i++ * 7919) % 300000, 8, 10, QLatin1Char('0')));
        benchmark::DoNotOptimize(p.has_value());
        // About a third of the lookups find an admission above 200,000, which has no record, so
        // both answers are timed. The 0 stands in when no patient was found.
        benchmark::DoNotOptimize(HasPatientRecord(f.conn, p ? p->brid : 0));
    }
}
BENCHMARK(BM_PatientByInpatientNumber)->Unit(benchmark::kMillisecond);

// The statement is built and run in each pass, and its rows are fetched in full before they are
// counted.
void BM_PatientListOfTwoReportDays(benchmark::State& state) {
    Fixture& f = fixture();
    PatientListFilter filter;
    filter.radio = PatientListFilter::Radio::Dates;
    filter.from = QDate(2025, 12, 30);
    filter.to = QDate(2025, 12, 31);
    for (auto _ : state) {
        db::Params p;
        benchmark::DoNotOptimize(f.conn.rows(PatientListSql(filter, &p), p).size());
    }
}
BENCHMARK(BM_PatientListOfTwoReportDays)->Unit(benchmark::kMillisecond);

void BM_CrossMatchPickerByName(benchmark::State& state) {
    Fixture& f = fixture();
    PatientListFilter filter;
    filter.radio = PatientListFilter::Radio::Name;
    // The whole name of patient 4711 and also the beginning of 47110 to 47119, so an exact match
    // and a prefix match give different numbers of rows.
    filter.name = QStringLiteral("患者4711");
    filter.queryType = QStringLiteral("1");
    for (auto _ : state) {
        db::Params p;
        benchmark::DoNotOptimize(f.conn.rows(PatientListSql(filter, &p), p).size());
    }
}
BENCHMARK(BM_CrossMatchPickerByName)->Unit(benchmark::kMillisecond);

// Moving in the request list: the lab-result panel of the new row.
void BM_RequestLabResultPanel(benchmark::State& state) {
    Fixture& f = fixture();
    int i = 0;
    for (auto _ : state) {
        const int n = 1 + (i++ * 7919) % 400000;
        // Repeats the fixture's formulas: request 7920 is stored as '07920' on admission 7921. The
        // width of 5 only pads, so '123456' keeps its six digits. Report 60 is the one the fixture
        // created.
        const auto rows = RequestLabResults(f.conn, 60, 1 + n % 200000, QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')));
        // Turning the rows into the panel's text is timed together with the query.
        benchmark::DoNotOptimize(LabResultPanelText(rows).size());
    }
}
BENCHMARK(BM_RequestLabResultPanel)->Unit(benchmark::kMillisecond);

// Opening a record without a report: the blood groups of the admission and of the patient.
void BM_RecordLabPrefill(benchmark::State& state) {
    Fixture& f = fixture();
    int i = 0;
    for (auto _ : state) {
        // Stays within 100,000, because only those admissions have a lab sample; beyond them the
        // queries would find nothing.
        const int n = 1 + (i++ * 7919) % 100000;
        benchmark::DoNotOptimize(GroupsFromLabResults(AdmissionBloodGroupResults(f.conn, n)).rh.size());
        // The codes are the BZBM00 values of the three lab items. They are asked for one at a
        // time, by patient, after the query by admission, and one pass measures them all together.
        for (const char* code : {"ABO", "KTSC", "Rh(D)"})
            benchmark::DoNotOptimize(PatientLabResults(f.conn, 1000000 + n, QLatin1String(code)).size());
    }
}
BENCHMARK(BM_RecordLabPrefill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
