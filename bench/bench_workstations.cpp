// Many workstations on one database: N workstations, each a process of its own with its own
// connection, walk the road at once: a stock-in of a bag of their own, the cross-match of a
// request with that bag and two bags that a neighbouring workstation cross-matches as well,
// the issue of the request and its charge. Reported per operation: the median and the 95th
// percentile of its times, with the counts of successes, refusals (the database's reason, as
// a bag that another workstation issued first), transactions the server broke off and ran
// again, conflicts left after the retry, and other failures. Goal with 20 workstations on the
// server: no conflict, no failure but refusals, every 95th percentile under 100 ms.
//
//   bench_workstations                      20 workstations (XK_BENCH_WORKSTATIONS for another
//                                           count, XK_BENCH_ROUNDS for the rounds of each)
//   bench_workstations --workstation=K      one workstation (started by the benchmark itself)
#include "app/MessageService.h"
#include "bench/BenchDatabase.h"
#include "bloodbank/crossmatch/CrossMatchData.h"
#include "bloodbank/crossmatch/IssueService.h"
#include "bloodbank/crossmatch/MatchGrid.h"
#include "bloodbank/stock/StockInRules.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr char kDriverVariable[] = "XK_BENCH_ROAD_DRIVER";
constexpr char kDatabaseVariable[] = "XK_BENCH_ROAD_DATABASE";
constexpr char kWorkstationsVariable[] = "XK_BENCH_ROAD_WORKSTATIONS";
const QString kRequestTemplate = QStringLiteral("00003");
const QStringList kOperations = {QStringLiteral("stock_in"), QStringLiteral("cross_match"), QStringLiteral("issue"),
                                 QStringLiteral("charge")};

int EnvInt(const char* name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

int Workstations() { return EnvInt("XK_BENCH_WORKSTATIONS", 20); }
int Rounds() { return EnvInt("XK_BENCH_ROUNDS", 20); }
// Each shared bag of a round is cross-matched by two workstations.
int SharedBags(int workstations) { return std::max(2, workstations / 2); }

QString OwnBag(int workstation, int round) { return QStringLiteral("WS%1-%2").arg(workstation, 3, 10, QLatin1Char('0')).arg(round, 4, 10, QLatin1Char('0')); }
QString SharedBag(int round, int k) { return QStringLiteral("SH%1-%2").arg(round, 4, 10, QLatin1Char('0')).arg(k, 3, 10, QLatin1Char('0')); }
QString Request(int workstation, int round) { return QStringLiteral("R%1%2").arg(workstation, 3, 10, QLatin1Char('0')).arg(round, 4, 10, QLatin1Char('0')); }

// No box ever waits for an answer: questions are answered Yes, except the offer of a bag that
// expires sooner.
class QuietMessages : public MessageService {
public:
    void showBox(const QString&, const QString&, Icon) override {}
    bool askYesNo(const QString& text, const QString&) override { return !text.startsWith(QStringLiteral("有血袋")); }
    void showMessageDialog(const QString&, const QString&, const QString&) override {}
};

stockin::Bag RedCells(const QString& bagNo) {
    stockin::Bag b;
    b.source = QStringLiteral("血站送血");
    b.sourceUnit = QStringLiteral("血站");
    b.product = QStringLiteral("悬浮红细胞");
    b.abo = QStringLiteral("O");
    b.rh = QStringLiteral("阳性");
    b.donor = QStringLiteral("献血者");
    b.bagNo = bagNo;
    b.collected = QStringLiteral("20261201");
    b.expiry = QStringLiteral("20991231");
    b.quantity = QStringLiteral("2");
    b.unit = QStringLiteral("U");
    b.price = QStringLiteral("220");
    b.amount = QStringLiteral("440");
    return b;
}

// ---- one workstation ----------------------------------------------------------------------

enum class Outcome { Ok, Refused, Conflict, LockTimeout, Failed };

const char* OutcomeName(Outcome o) {
    switch (o) {
    case Outcome::Ok: return "ok";
    case Outcome::Refused: return "refused";
    case Outcome::Conflict: return "conflict";
    case Outcome::LockTimeout: return "lock_timeout";
    case Outcome::Failed: return "failed";
    }
    return "failed";
}

// A refusal says its reason in the user's words; the database's own English text, or no
// text, is a failure.
Outcome Classify(const std::exception& e) {
    if (dynamic_cast<const db::TransactionConflict*>(&e))
        return Outcome::Conflict;
    const QString text = QString::fromUtf8(e.what());
    if (text == db::lockTimeoutMessage())
        return Outcome::LockTimeout;
    static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    return dynamic_cast<const db::DbError*>(&e) && chinese.match(text).hasMatch() ? Outcome::Refused : Outcome::Failed;
}

class Workstation {
public:
    Workstation(int number, db::Connection& c) : m_number(number), m_c(c) {}

    void round(int r) {
        const QString own = OwnBag(m_number, r);
        if (!timed("stock_in", [&] { stockIn(own); }))
            return;
        const int shared = SharedBags(EnvInt(kWorkstationsVariable, 1));
        const QStringList bags = {own, SharedBag(r, m_number % shared), SharedBag(r, (m_number + 1) % shared)};
        const QString request = Request(m_number, r);
        bool matched = false;
        if (!timed("cross_match", [&] { matched = crossMatch(request, bags); }) || !matched)
            return;
        IssueRun run;
        if (!timed("issue", [&] { run = issue(request); }) || run.outcome != IssueRun::Issued)
            return;
        timed("charge", [&] { ChargeIssue(m_c, request, QStringLiteral("XK01"), 101); });
    }

private:
    // The window's save: the bag number checked, then the stock-in as one transaction.
    void stockIn(const QString& bagNo) {
        if (!stockin::BagNumberRefusal(m_c, bagNo).isEmpty())
            throw db::DbError(QStringLiteral("血袋编号\"%1\"已在库存中，不能重复入库!").arg(bagNo));
        db::RunTransaction(m_c, [&] { stockin::InsertBag(m_c, stockin::NewStockInNumber(m_c), RedCells(bagNo), 101, 1001); });
    }

    // The bags still in stock picked onto the request (a bag another workstation issued
    // cannot be scanned any more), each tested compatible, then the save.
    bool crossMatch(const QString& request, const QStringList& bags) {
        TMatchGridModel grid;
        grid.load(m_c, request);
        DbBagPickLookups lookups(m_c);
        MatchRequest r;
        r.SQDH00 = request;
        int rows = 0;
        for (const QString& bag : bags) {
            const QList<QVariantMap> stock =
                m_c.rows(QStringLiteral("SELECT * FROM VW_XK_XYKC00 WHERE XDBH00 = :B"), {{QStringLiteral("B"), bag}});
            if (stock.isEmpty())
                continue;
            MatchRow row = FillNewMatchRow(r, StockBagFromValues(stock[0]), true, {}, lookups);
            row.JCPXZT = QStringLiteral("1");
            row.FFID00 = 30;
            row.ZCJG00 = row.CCJG00 = QStringLiteral("阴性");
            grid.appendRow(row);
            ++rows;
        }
        if (rows == 0)
            return false;
        grid.save(m_c, request, {QStringLiteral("20261217"), QStringLiteral("10:00:00"), 1001, QStringLiteral("李秀英")});
        return true;
    }

    // What the issue button does after its questions: the expiry check, then the issue.
    IssueRun issue(const QString& request) {
        IssueInput input = ReadIssueInput(m_c, request);
        input.userId = 1001;
        input.collector = QStringLiteral("陈护士");
        input.badgeNo = QStringLiteral("XK01");
        input.deptId = 101;
        const QStringList expired = ExpiredBagsAtIssue(m_c, request);
        if (!expired.isEmpty())
            throw db::DbError(QStringLiteral("血袋%1在配血后已过期，不能发血!").arg(expired.join(QLatin1Char(','))));
        return IssueInDatabase(m_c, input, false);
    }

    // Runs one operation and reports its time and outcome on a line of its own.
    template <class Body> bool timed(const char* op, Body&& body) {
        QElapsedTimer t;
        t.start();
        Outcome outcome = Outcome::Ok;
        QString message;
        try {
            body();
        } catch (const std::exception& e) {
            outcome = Classify(e);
            message = QString::fromUtf8(e.what()).simplified();
            try {
                m_c.rollback();
            } catch (const std::exception&) {
            }
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        std::cout << "@@ " << op << '\t' << ms << '\t' << OutcomeName(outcome) << '\t' << message.toStdString() << std::endl;
        return outcome == Outcome::Ok;
    }

    int m_number;
    db::Connection& m_c;
};

int RunWorkstation(int number) {
    QuietMessages messages;
    SetMessageService(&messages);
    db::Connection c(QStringLiteral("His_DB"));
    db::ConnectionSettings s;
    s.driver = qEnvironmentVariable(kDriverVariable);
    s.database = qEnvironmentVariable(kDatabaseVariable);
    if (s.driver.startsWith(QLatin1String("QPSQL")))
        s.user = QStringLiteral("postgres");
    try {
        c.open(s);
    } catch (const std::exception& e) {
        std::cerr << "workstation " << number << ": " << e.what() << std::endl;
        return 1;
    }
    Workstation w(number, c);
    // Every workstation starts when all are connected.
    std::cout << "@@ ready" << std::endl;
    std::string line;
    if (!std::getline(std::cin, line) || line != "go")
        return 1;
    const int rounds = Rounds();
    for (int r = 0; r < rounds; ++r)
        w.round(r);
    std::cout << "@@ retries\t" << db::TransactionRetries() << std::endl;
    return 0;
}

// ---- the load ------------------------------------------------------------------------------

struct OperationTimes {
    QList<double> ms;
    std::map<std::string, int> outcomes;
};

struct Road {
    std::map<QString, OperationTimes> operations;
    int retries = 0;
    QStringList samples; // the first messages of operations not done: refusals, conflicts, failures
    QString error;
};

// The requests of every workstation and the shared bags of every round, in stock.
void PrepareRoad(BenchDatabase& database, int workstations, int rounds) {
    db::Connection& c = database.conn;
    const int shared = SharedBags(workstations);
    for (int r = 0; r < rounds; ++r)
        for (int k = 0; k < shared; ++k)
            stockin::InsertBag(c, QStringLiteral("SHRK%1-%2").arg(r).arg(k), RedCells(SharedBag(r, k)), 101, 1001);
    for (int w = 0; w < workstations; ++w)
        for (int r = 0; r < rounds; ++r)
            c.exec(QStringLiteral("INSERT INTO XK_SXSQ00 (xkbmbh, zyid00, brid00, ksmc00, ch0000, lrrxm0, lrrq00, lrsj00, "
                                  "yzmxid, sxdw00, sqysbh, sqrq00, sqsj00, cyrq00, BQMC00, LCZDMC, SXSZ00, SXCF00, mzzybz, "
                                  "sqdh00, sqzt00, sxsl00) SELECT xkbmbh, zyid00, brid00, ksmc00, ch0000, lrrxm0, lrrq00, "
                                  "lrsj00, yzmxid, 'U', sqysbh, sqrq00, sqsj00, cyrq00, BQMC00, LCZDMC, SXSZ00, '悬浮红细胞', "
                                  "mzzybz, :NEW, '0', 6 FROM XK_SXSQ00 WHERE sqdh00 = :TEMPLATE"),
                   {{QStringLiteral("NEW"), Request(w, r)}, {QStringLiteral("TEMPLATE"), kRequestTemplate}});
    database.analyze();
}

Road RunRoad(int workstations, int rounds) {
    Road road;
    QuietMessages messages;
    SetMessageService(&messages);
    BenchDatabase database(QStringLiteral("road"), true);
    PrepareRoad(database, workstations, rounds);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kDriverVariable), database.conn.settings().driver);
    env.insert(QString::fromLatin1(kDatabaseVariable), database.conn.settings().database);
    env.insert(QString::fromLatin1(kWorkstationsVariable), QString::number(workstations));
    env.insert(QStringLiteral("XK_BENCH_ROUNDS"), QString::number(rounds));
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int w = 0; w < workstations; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--workstation=%1").arg(w)});
        processes.push_back(std::move(p));
    }
    std::vector<QByteArray> pending(processes.size());
    // The first line of each is "ready"; then all start together.
    for (std::size_t i = 0; i < processes.size(); ++i) {
        QProcess& p = *processes[i];
        while (!p.canReadLine() && p.waitForReadyRead(60000)) {
        }
        const QByteArray line = p.readLine().trimmed();
        if (line != "@@ ready") {
            road.error = QStringLiteral("workstation %1 did not start: %2").arg(i).arg(QString::fromUtf8(line));
            for (auto& q : processes)
                q->kill();
            return road;
        }
    }
    for (auto& p : processes)
        p->write("go\n");
    for (std::size_t i = 0; i < processes.size(); ++i) {
        QProcess& p = *processes[i];
        p.closeWriteChannel();
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            road.error = QStringLiteral("workstation %1 ended with %2").arg(i).arg(p.exitCode());
        for (const QByteArray& raw : p.readAllStandardOutput().split('\n')) {
            if (!raw.startsWith("@@ "))
                continue;
            const QStringList f = QString::fromUtf8(raw.mid(3)).split(QLatin1Char('\t'));
            if (f.value(0) == QLatin1String("retries")) {
                road.retries += f.value(1).toInt();
                continue;
            }
            if (f.size() < 3)
                continue;
            OperationTimes& op = road.operations[f[0]];
            op.ms << f[1].toDouble();
            ++op.outcomes[f[2].toStdString()];
            if (f[2] != QLatin1String("ok") && road.samples.size() < 5)
                road.samples << f[0] + QStringLiteral(": ") + f.value(3);
        }
    }
    return road;
}

const Road& TheRoad() {
    static const Road road = RunRoad(Workstations(), Rounds());
    return road;
}

double Percentile(QList<double> values, double p) {
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype i = std::min<qsizetype>(values.size() - 1, qsizetype(p * double(values.size() - 1) + 0.5));
    return values[i];
}

// One reported figure: the operation's median or 95th percentile as the benchmark's time, with
// the operation's counts beside the median.
void BM_Road(benchmark::State& state, const QString& op, double p) {
    const Road& road = TheRoad();
    if (!road.error.isEmpty()) {
        state.SkipWithError(road.error.toStdString().c_str());
        return;
    }
    const auto found = road.operations.find(op);
    const QList<double> ms = found == road.operations.end() ? QList<double>() : found->second.ms;
    for (auto _ : state)
        state.SetIterationTime(Percentile(ms, p) / 1000.0);
    if (p == 0.5) {
        state.counters["count"] = double(ms.size());
        for (const char* outcome : {"ok", "refused", "conflict", "lock_timeout", "failed"})
            state.counters[outcome] = found == road.operations.end() ? 0 : found->second.outcomes.count(outcome) ? found->second.outcomes.at(outcome) : 0;
        if (op == kOperations.first())
            state.counters["retried"] = road.retries;
    }
    static bool told = false;
    if (!told) {
        told = true;
        for (const QString& s : road.samples)
            std::cerr << "not done: " << s.toStdString() << std::endl;
    }
}

void RegisterRoad() {
    const int n = Workstations();
    for (const QString& op : kOperations)
        for (const auto& [label, p] : {std::pair<const char*, double>{"p50", 0.5}, {"p95", 0.95}}) {
            const std::string name = QStringLiteral("Road%1/%2/%3").arg(n).arg(op, QLatin1String(label)).toStdString();
            benchmark::RegisterBenchmark(name.c_str(), [op, p = p](benchmark::State& s) { BM_Road(s, op, p); })
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--workstation="))) {
            QCoreApplication app(argc, argv);
            RegisterLibraries(); // the procedures and functions the road calls on the embedded database
            return RunWorkstation(arg.section(QLatin1Char('='), 1).toInt());
        }
    }
    RegisterRoad();
    return RunBenchmarks(argc, argv);
}
