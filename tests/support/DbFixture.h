#pragma once

#include "app/DataModule.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A test on a fresh database with the whole schema (and the demo data unless told
// otherwise), opened as the program opens it: the data module's main connection "His_DB".
// The engine is the embedded SQLite file, or, when the test run started a PostgreSQL cluster
// of its own (XK_TEST_PG names its folder), a database of that cluster made from a template.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // For tests that want an empty database with the schema only.
    virtual bool withDemoData() const { return true; }

    db::Connection& conn() { return frmDB->DBHIS; }
    // The SQLite file; on the server, the server as "SERVERNAME" names it.
    QString databasePath() const { return m_path; }
    // The settings that open one more connection to the test's database (another workstation).
    db::ConnectionSettings settings() const;
    static bool onServer();
    // The day the database's rules take for today: they read the server's own clock (the
    // embedded database the machine's), and the test's server runs on this machine in its zone.
    // Bags, requests and fees that the rules date-check are dated from it, never by calendar.
    static QDate Today() { return QDate::currentDate(); }
    // A day counted from Today() as "YYYYMMDD".
    static QString Day(int fromToday) { return Today().addDays(fromToday).toString(QStringLiteral("yyyyMMdd")); }
    // On the server: waits until another session of the test's database waits for a lock (a
    // workstation blocked by this one); false after the timeout.
    bool waitForBlockedSession(int timeoutMs = 15000);

    std::unique_ptr<TfrmDB> m_dm;

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_serverDatabase;
};

// Creates the schema once per test executable in a template file and copies it, so that each
// test starts from the same database quickly.
QString PreparedDatabaseFile(bool withDemo);

// The test run's PostgreSQL cluster: "folder:port" for SERVERNAME, empty when there is none.
QString TestServer();
