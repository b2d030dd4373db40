// The cross-match road on a large stock: picking a bag with every rule on (the sooner-expiring
// search included) must answer within 50 ms with 200,000 bags in stock; saving a cross-match of
// four bags and issuing it, each within 100 ms.
#include "app/MessageService.h"
#include "bloodbank/crossmatch/CrossMatchData.h"
#include "bloodbank/crossmatch/IssueService.h"
#include "bloodbank/crossmatch/MatchGrid.h"
#include "bench/BenchDatabase.h"

#include <stdexcept>

namespace {

// Questions answered Yes (the used-bag question) or No (the sooner-bag offer).
class QuietMessages : public MessageService {
public:
    void showBox(const QString&, const QString&, Icon) override {}
    bool askYesNo(const QString& text, const QString&) override { return !text.startsWith(QStringLiteral("有血袋")); }
    void showMessageDialog(const QString&, const QString&, const QString&) override {}
};

constexpr int kBags = 200000;

struct Fixture {
    BenchDatabase database{QStringLiteral("bench"), true};
    db::Connection& conn = database.conn;
    QuietMessages messages;
    int nextBag = 0;
    Fixture() {
        SetMessageService(&messages);
        // A large hospital's stock: every product, group and Rh, expiring over a year, and a
        // tenth of the bags held by cross-match rows of old requests.
        conn.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO XK_XYRK00 (RKDH00, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, RKSL00, RKDW00, XKBMBH, "
            "DJ0000, JE0000, RKRQ00, RKZT00, CKZT00, YXRQ00) "
            "SELECT 'B' || LPAD(CAST(i AS VARCHAR(20)), 8, '0'), CASE i % 3 WHEN 0 THEN '悬浮红细胞' WHEN 1 THEN '新鲜冰冻血浆' ELSE '机采血小板' END, "
            "CASE i % 4 WHEN 0 THEN 'A' WHEN 1 THEN 'B' WHEN 2 THEN 'O' ELSE 'AB' END, "
            "CASE WHEN i % 50 = 0 THEN '阴性' ELSE '阳性' END, '献血者', 'B' || LPAD(CAST(i AS VARCHAR(20)), 8, '0'), '20261201', 2, 'U', 101, "
            "220, 440, '20261202', '1', '0', TO_CHAR(SYSDATE + MOD(i, 365), 'YYYYMMDD') FROM n")
                      .arg(kBags));
        conn.exec(QStringLiteral("INSERT INTO XK_JCPXBG (SQDH00, XDBH00, JCPXZT) "
                                 "SELECT 'OLD' || MOD(CAST(SUBSTR(XDBH00, 2) AS INTEGER), 500), XDBH00, '0' FROM XK_XYRK00 "
                                 "WHERE RKDH00 LIKE 'B%' AND MOD(CAST(SUBSTR(XDBH00, 2) AS INTEGER), 10) = 0"));
        database.analyze();
    }

    // A bag of red cells, group O, in stock, held by no row, that expires late: the sooner
    // search has thousands of candidates.
    StockBag freshBag() {
        for (;;) {
            const int i = 12 * (nextBag++) + 6; // i % 3 == 0 and i % 4 == 2
            if (i > kBags)
                throw std::runtime_error("out of bags");
            const QString no = QStringLiteral("B%1").arg(i, 8, 10, QLatin1Char('0'));
            const QList<QVariantMap> rows = conn.rows(
                QStringLiteral("SELECT * FROM VW_XK_XYKC00 WHERE XDBH00 = :B AND XYPZMC = '悬浮红细胞' AND XX0000 = 'O' "
                               "AND NOT EXISTS (SELECT 1 FROM XK_JCPXBG j WHERE j.XDBH00 = VW_XK_XYKC00.XDBH00)"),
                {{QStringLiteral("B"), no}});
            if (!rows.isEmpty())
                return StockBagFromValues(rows[0]);
        }
    }

    // A new request of 王小明 like the demo's 00003, awaiting its cross-match: an issued request
    // keeps its rows for good.
    void resetRequest() {
        request = QStringLiteral("B%1").arg(++requests, 5, 10, QLatin1Char('0'));
        conn.exec(QStringLiteral("INSERT INTO XK_SXSQ00 (SQDH00, XKBMBH, MZZYBZ, ZYID00, BRID00, KSMC00, CH0000, SXCF00, SXSL00, "
                                 "SXDW00, SQZT00) SELECT :N, XKBMBH, MZZYBZ, ZYID00, BRID00, KSMC00, CH0000, SXCF00, 8, 'U', '0' "
                                 "FROM XK_SXSQ00 WHERE SQDH00 = '00003'"),
                  {{QStringLiteral("N"), request}});
        conn.commit();
    }
    QString request = QStringLiteral("00003");
    int requests = 0;

    QList<MatchRow> fourRows() {
        MatchRequest matched;
        matched.SQDH00 = request;
        DbBagPickLookups lookups(conn);
        QList<MatchRow> rows;
        for (int k = 0; k < 4; ++k) {
            MatchRow r = FillNewMatchRow(matched, freshBag(), true, {}, lookups);
            r.JCPXZT = QStringLiteral("1");
            r.FFID00 = 30;
            r.ZCJG00 = r.CCJG00 = QStringLiteral("阴性");
            rows << r;
        }
        return rows;
    }

    void save(const QList<MatchRow>& rows) {
        TMatchGridModel grid;
        grid.load(conn, request);
        for (const MatchRow& r : rows)
            grid.appendRow(r);
        grid.save(conn, request,
                  {QStringLiteral("20261217"), QStringLiteral("10:00:00"), 1001, QStringLiteral("李秀英")});
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_TakeSelectedBag(benchmark::State& state) {
    Fixture& f = fixture();
    MatchRequest request;
    request.SQDH00 = QStringLiteral("00003");
    request.XX0000 = QStringLiteral("O");
    request.SXCF00 = QStringLiteral("悬浮红细胞");
    CrossMatchSettings settings;
    settings.offerSoonerBag = true;
    settings.checkComponent = true;
    settings.method1Name = QStringLiteral("盐水法");
    DbBagPickLookups lookups(f.conn);
    const StockBag bag = f.freshBag();
    for (auto _ : state) {
        BagPick pick = TakeSelectedBag(request, bag, {}, settings, lookups, QDate::currentDate());
        benchmark::DoNotOptimize(pick.outcome);
    }
}
BENCHMARK(BM_TakeSelectedBag)->Unit(benchmark::kMillisecond);

void BM_SaveCrossMatchOfFourBags(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.resetRequest();
        const QList<MatchRow> rows = f.fourRows();
        state.ResumeTiming();
        f.save(rows);
    }
}
BENCHMARK(BM_SaveCrossMatchOfFourBags)->Unit(benchmark::kMillisecond);

void BM_IssueOfFourBags(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.resetRequest();
        f.save(f.fourRows());
        IssueInput input = ReadIssueInput(f.conn, f.request);
        input.userId = 1001;
        input.collector = QStringLiteral("陈护士");
        state.ResumeTiming();
        IssueRun run = IssueInDatabase(f.conn, input, true);
        ChargeIssue(f.conn, input.requestNo, QStringLiteral("XK01"), 101);
        benchmark::DoNotOptimize(run.issueNo);
    }
}
BENCHMARK(BM_IssueOfFourBags)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
