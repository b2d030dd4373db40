#pragma once

#include "app/DataModule.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A test on a fresh embedded database with the whole schema (and the demo data unless told
// otherwise), opened as the program opens it: the data module's main connection "His_DB".
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // For tests that want an empty database with the schema only.
    virtual bool withDemoData() const { return true; }

    db::Connection& conn() { return frmDB->DBHIS; }
    QString databasePath() const { return m_path; }

    std::unique_ptr<TfrmDB> m_dm;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// Creates the schema once per test executable in a template file and copies it, so that each
// test starts from the same database quickly.
QString PreparedDatabaseFile(bool withDemo);
