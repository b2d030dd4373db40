// Two workstations on one embedded database file: this test program runs a second copy of
// itself as the other workstation (the test "OtherWorkstation.AnswersTheTwoWorkstationTest", which
// does nothing unless started so) and drives it line by line through its standard input.
#include "app/DataModule.h"
#include "bloodbank/crossmatch/CrossMatchData.h"
#include "bloodbank/crossmatch/IssueService.h"
#include "bloodbank/crossmatch/MatchGrid.h"
#include "bloodbank/crossmatch/QueryGridModel.h"
#include "bloodbank/stock/StockInRules.h"
#include "platform/db/Dialect.h"
#include "tests/support/DbFixture.h"
#include "tests/support/DeliveredBag.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

namespace {

using namespace stockin;

constexpr char kDatabaseVariable[] = "XK_OTHER_WORKSTATION_DB";
// The other workstation's answers begin with this mark; the test program's own output does not.
constexpr char kMark[] = "@@ ";

// One save as a window makes it: its statements, the commit; on an error everything is rolled
// back and the message is what the user would see.
QString Save(db::Connection& c, const std::function<void()>& body) {
    try {
        body();
        c.commit();
        return {};
    } catch (const std::exception& e) {
        try {
            c.rollback();
        } catch (const std::exception&) {
        }
        return QString::fromUtf8(e.what());
    }
}

QString StockIn(db::Connection& c, const QString& bagNo) {
    return Save(c, [&] {
        const QString number = NewStockInNumber(c);
        InsertBag(c, number, DeliveredBag(bagNo, 2), 101, 1001);
        QThread::msleep(5); // a save that takes its time holds the other workstation back
    });
}

QString CrossMatch(db::Connection& c, const QString& request, const QStringList& bags) {
    try {
        TMatchGridModel grid;
        grid.load(c, request);
        DbBagPickLookups lookups(c);
        MatchRequest r;
        r.SQDH00 = request;
        for (const QString& bag : bags) {
            const StockBag b =
                StockBagFromValues(c.rows(QStringLiteral("SELECT * FROM VW_XK_XYKC00 WHERE XDBH00 = :B"), {{"B", bag}}).value(0));
            MatchRow row = FillNewMatchRow(r, b, true, {}, lookups);
            row.JCPXZT = QStringLiteral("1");
            row.FFID00 = 30;
            row.ZCJG00 = QStringLiteral("阴性");
            row.CCJG00 = QStringLiteral("阴性");
            grid.appendRow(row);
        }
        grid.save(c, request, {QStringLiteral("20261217"), QStringLiteral("10:15:00"), 1001, QStringLiteral("李秀英")});
        return {};
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

QString Issue(db::Connection& c, const QString& request) {
    try {
        IssueInput input = ReadIssueInput(c, request);
        input.userId = 1002;
        input.collector = QStringLiteral("陈护士");
        input.deptId = 101;
        const IssueRun run = IssueInDatabase(c, input, false);
        return run.outcome == IssueRun::Issued ? QString() : QStringLiteral("没有发血");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

// The other workstation: a process of its own with its own connection to the file.
class OtherWorkstationProcess {
public:
    explicit OtherWorkstationProcess(const QString& databasePath) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kDatabaseVariable), databasePath);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=OtherWorkstation.AnswersTheTwoWorkstationTest")});
        m_started = m_process.waitForStarted(10000) && reply() == QLatin1String("ready");
    }
    ~OtherWorkstationProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            send(QStringLiteral("quit"));
            if (!m_process.waitForFinished(10000))
                m_process.kill();
        }
    }
    bool started() const { return m_started; }
    void send(const QString& line) {
        m_process.write((line + QLatin1Char('\n')).toUtf8());
        m_process.waitForBytesWritten(5000);
    }
    // The next line the other workstation answers; empty when it does not answer in time.
    QString reply(int timeoutMs = 60000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine());
                if (line.startsWith(QLatin1String(kMark)))
                    return line.mid(int(qstrlen(kMark))).trimmed();
            }
            if (m_process.state() == QProcess::NotRunning)
                break;
            m_process.waitForReadyRead(100);
        }
        return {};
    }

private:
    QProcess m_process;
    bool m_started = false;
};

class TwoWorkstations : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Request 00003 is this workstation's, 00010 the other's; each has bags of its own.
        for (const char* bag : {"A001", "A002", "B001", "B002"})
            ASSERT_TRUE(StockIn(conn(), QString::fromLatin1(bag)).isEmpty());
        conn().exec("UPDATE XK_SXSQ00 SET SQZT00 = '0', SXSL00 = 4, SXDW00 = 'U' WHERE SQDH00 IN ('00003', '00010')");
        conn().commit();
    }
    int Count(const QString& sql) { return QueryFirstValue(sql).toInt(); }
};

// Every save's answer, "ok" or its message.
QString Answer(const QString& message) { return message.isEmpty() ? QStringLiteral("ok") : message; }

} // namespace

TEST_F(TwoWorkstations, SavesFromBothSucceedOrFailWithTheirMessageAndEachSeesTheOthersCommits) {
    OtherWorkstationProcess other(databasePath());
    ASSERT_TRUE(other.started());

    // Stock-in saves from both at once: each waits for the other's lock and succeeds.
    constexpr int kSaves = 20;
    other.send(QStringLiteral("stockin %1").arg(kSaves));
    QStringList mine;
    for (int i = 0; i < kSaves; ++i)
        mine << Answer(StockIn(conn(), QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'))));
    const QStringList theirs = other.reply().split(QLatin1Char('|'));
    EXPECT_EQ(mine, QStringList(kSaves, QStringLiteral("ok")));
    EXPECT_EQ(theirs, QStringList(kSaves, QStringLiteral("ok")));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM XK_XYRK00 WHERE XDBH00 LIKE 'P%' OR XDBH00 LIKE 'Q%'"), 2 * kSaves);
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT RKDH00) FROM XK_XYRK00 WHERE XDBH00 LIKE 'P%' OR XDBH00 LIKE 'Q%'"), 2 * kSaves);

    // Cross-matches of the two requests at once.
    other.send(QStringLiteral("match 00010 B001 B002"));
    EXPECT_EQ(Answer(CrossMatch(conn(), QStringLiteral("00003"), {QStringLiteral("A001"), QStringLiteral("A002")})), "ok");
    EXPECT_EQ(other.reply(), "ok");

    // This workstation has read the stock (the shared query of the data module) before the other
    // issues its bags; its next read shows them gone, and its next save is not refused.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM VW_XK_XYKC00 WHERE XDBH00 = 'B001'"), 1);
    EXPECT_FALSE(GetServerDateText(QStringLiteral("YYYYMMDD")).isEmpty());
    EXPECT_FALSE(GetEmployeeName(1001).isEmpty());
    other.send(QStringLiteral("issue 00010"));
    EXPECT_EQ(other.reply(), "ok");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM VW_XK_XYKC00 WHERE XDBH00 = 'B001'"), 0);
    EXPECT_EQ(Count("SELECT SQZT00 FROM XK_SXSQ00 WHERE SQDH00 = '00010'"), 3);
    EXPECT_EQ(Answer(Issue(conn(), QStringLiteral("00003"))), "ok");

    // The other workstation sees this one's issue and both bags of it out of stock.
    other.send(QStringLiteral("count SELECT COUNT(*) FROM VW_XK_XYKC00 WHERE XDBH00 IN ('A001', 'A002', 'B001', 'B002')"));
    EXPECT_EQ(other.reply(), "0");

    // A lock held longer than a save waits: the save fails with the message that names the
    // lock and leaves nothing behind; the workstation holding the lock loses nothing.
    other.send(QStringLiteral("hold 1500"));
    ASSERT_EQ(other.reply(), "held");
    db::Connection impatient(QStringLiteral("impatient"));
    db::ConnectionSettings s;
    s.database = databasePath();
    s.options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=200");
    impatient.open(s);
    const QString refused = StockIn(impatient, QStringLiteral("R001"));
    EXPECT_EQ(refused, db::lockTimeoutMessage());
    EXPECT_FALSE(impatient.inTransaction());
    impatient.close();
    // The main connection waits up to its busy timeout, longer than the lock is held.
    EXPECT_EQ(Answer(StockIn(conn(), QStringLiteral("R002"))), "ok");
    EXPECT_EQ(other.reply(), "released");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM XK_XYRK00 WHERE XDBH00 IN ('R001', 'R002', 'HOLD')"), 1);
}

// A grid reads its rows whole and releases its statement: the connection keeps no old view
// between the user's actions.
TEST_F(TwoWorkstations, AGridReadsItsRowsWholeAndKeepsNoReadOpen) {
    TQueryGridModel grid;
    grid.setColumns({{QStringLiteral("XDBH00"), QStringLiteral("血袋编号")}, {QStringLiteral("XX0000"), QStringLiteral("血型")}});
    grid.open(conn().exec(QStringLiteral("SELECT * FROM VW_XK_XYKC00 ORDER BY XDBH00")));
    EXPECT_EQ(grid.rowCount(), Count("SELECT COUNT(*) FROM VW_XK_XYKC00"));
    EXPECT_GT(grid.rowCount(), 4);
    EXPECT_EQ(conn().busyStatements(), QStringList());
    const int a001 = grid.locate(QStringLiteral("XDBH00"), QStringLiteral("A001"));
    ASSERT_GE(a001, 0);
    EXPECT_EQ(grid.text(a001, QStringLiteral("xx0000")), "O");
    EXPECT_EQ(grid.data(grid.index(a001, 0), Qt::DisplayRole).toString(), "A001");
    EXPECT_EQ(grid.rowValues(a001).value(QStringLiteral("RHXX00")).toString(), QStringLiteral("阳性"));
}

// The other workstation's side: runs only when the test above starts this program for it.
TEST(OtherWorkstation, AnswersTheTwoWorkstationTest) {
    const QString path = qEnvironmentVariable(kDatabaseVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "started by the two-workstation test only";
    TfrmDB dm;
    db::ConnectionSettings s;
    s.database = path;
    dm.DBHIS.open(s);
    db::Connection& c = dm.DBHIS;
    auto say = [](const QString& line) { std::cout << kMark << line.toStdString() << std::endl; };
    say(QStringLiteral("ready"));
    std::string input;
    while (std::getline(std::cin, input)) {
        const QString line = QString::fromStdString(input).trimmed();
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        if (command == QLatin1String("quit"))
            break;
        if (command == QLatin1String("stockin")) {
            QStringList answers;
            for (int i = 0; i < rest.toInt(); ++i)
                answers << Answer(StockIn(c, QStringLiteral("Q%1").arg(i, 3, 10, QLatin1Char('0'))));
            say(answers.join(QLatin1Char('|')));
        } else if (command == QLatin1String("match")) {
            const QStringList words = rest.split(QLatin1Char(' '));
            say(Answer(CrossMatch(c, words.value(0), words.mid(1))));
        } else if (command == QLatin1String("issue")) {
            say(Answer(Issue(c, rest)));
        } else if (command == QLatin1String("count")) {
            say(QueryFirstValue(rest));
        } else if (command == QLatin1String("hold")) {
            const QString message = Save(c, [&] {
                InsertBag(c, QStringLiteral("HOLD"), DeliveredBag(QStringLiteral("HOLD"), 2), 101, 1001);
                say(QStringLiteral("held"));
                QThread::msleep(rest.toUInt());
                throw db::DbError(QStringLiteral("released"));
            });
            say(message);
        }
    }
}
