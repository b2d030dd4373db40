/*
 * Gives each test a database of its own: a copy of a prepared SQLite file or, when XK_TEST_PG is
 * set, a clone of a template on the PostgreSQL cluster. SetUp makes the database, points the
 * program's global connection settings at it and only then opens the data module. TearDown lets
 * the data module go before it drops the database. Statements about whole databases go through one
 * named connection to "postgres", kept for the life of the process.
 */
#include "tests/support/DbFixture.h"

#include "app/Globals.h"
#include "platform/db/Schema.h"
#include "platform/db/ServerClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
QTemporaryDir& templateDir() {
    static QTemporaryDir dir;
    return dir;
}

// The cluster's maintenance database, through which each test's database is made from the
// template that the test run created ("xk_demo" or "xk_empty") and dropped again.
QSqlDatabase adminDatabase() {
    const QString name = QStringLiteral("xk_test_admin");
    // Qt keeps the connection under its name after the first call, so later calls find it instead
    // of adding a second one.
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    const QString server = TestServer();
    // "/tmp/pg:5433" gives host "/tmp/pg" and port 5433; PostgreSQL's client takes a host that
    // begins with a slash as the folder of a Unix socket.
    d.setHostName(server.section(QLatin1Char(':'), 0, 0));
    d.setPort(server.section(QLatin1Char(':'), 1).toInt());
    d.setDatabaseName(QStringLiteral("postgres"));
    d.setUserName(QStringLiteral("postgres"));
    if (!d.open())
        ADD_FAILURE() << "test cluster: " << d.lastError().text().toStdString();
    return d;
}

void admin(const QString& sql) {
    QSqlQuery q(adminDatabase());
    if (!q.exec(sql))
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
}
} // namespace

QString TestServer() {
    const QString folder = qEnvironmentVariable("XK_TEST_PG");
    if (folder.isEmpty())
        return {};
    QFile f(folder + QStringLiteral("/port"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return folder + QLatin1Char(':') + QString::fromLatin1(f.readAll()).trimmed();
}

bool DbTest::onServer() { return !qEnvironmentVariableIsEmpty("XK_TEST_PG"); }

QString PreparedDatabaseFile(bool withDemo) {
    const QString path = templateDir().filePath(withDemo ? QStringLiteral("demo.db") : QStringLiteral("empty.db"));
    // A file that exists counts as finished, so the schema is built once per variant and process.
    if (QFile::exists(path))
        return path;
    db::Connection c(QStringLiteral("template"));
    db::ConnectionSettings s;
    s.database = path;
    c.open(s);
    db::Schema::ensure(c, withDemo);
    // SetUp copies the main file alone, so whatever still stood in the write-ahead log would be
    // missing from every copy.
    c.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    c.close();
    return path;
}

db::ConnectionSettings DbTest::settings() const {
    db::ConnectionSettings s;
    if (onServer()) {
        s.driver = QStringLiteral("QPSQL");
        s.user = QStringLiteral("postgres");
    }
    s.database = m_path;
    return s;
}

bool DbTest::waitForBlockedSession(int timeoutMs) {
    QElapsedTimer t;
    t.start();
    // Asks every 10 ms; a query that fails counts as "nobody blocked yet" and is repeated until
    // the time is up.
    while (t.elapsed() < timeoutMs) {
        QSqlQuery q(adminDatabase());
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = :D AND wait_event_type = 'Lock'"));
        q.bindValue(QStringLiteral(":D"), m_serverDatabase);
        if (q.exec() && q.next() && q.value(0).toInt() > 0)
            return true;
        QThread::msleep(10);
    }
    return false;
}

void DbTest::SetUp() {
    if (onServer()) {
        const QString server = TestServer();
        if (server.isEmpty())
            FAIL() << "the test run's PostgreSQL cluster is not running (pg_cluster_setup failed)";
        static int counter = 0;
        // Process 4711 names its databases xkt_4711_1, xkt_4711_2 and so on, which keeps test
        // processes on one cluster apart. The DROP clears a leftover from an earlier process with
        // the same number.
        m_serverDatabase = QStringLiteral("xkt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        admin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_serverDatabase));
        admin(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY")
                  .arg(m_serverDatabase, withDemoData() ? QStringLiteral("xk_demo") : QStringLiteral("xk_empty")));
        m_path = server + QLatin1Char('/') + m_serverDatabase;
        DBDriverName = QStringLiteral("QPSQL");
    } else {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("his.db"));
        ASSERT_TRUE(QFile::copy(PreparedDatabaseFile(withDemoData()), m_path));
        // The copy takes over the template's permissions, and the test has to write to it.
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        DBDriverName = QStringLiteral("QSQLITE");
    }
    DBServerName = m_path;
    // The account the test's connection logs in with, as a login leaves it for the connections
    // the program opens later (the report connection).
    DBUserName = settings().user;
    DBPassword.clear();
    m_dm = std::make_unique<TfrmDB>();
    m_dm->DBHIS.open(settings());
}

void DbTest::TearDown() {
    db::ServerClock::setFixed({});
    // The data module goes before its database does. FORCE ends sessions still connected, such as
    // extra ones opened from settings(). With SQLite the name is empty and the file goes with
    // m_dir.
    m_dm.reset();
    if (!m_serverDatabase.isEmpty())
        admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase));
}
