#include "tests/support/DbFixture.h"

#include "app/Globals.h"
#include "platform/db/Schema.h"
#include "platform/db/ServerClock.h"

#include <QDir>
#include <QFile>

namespace {
QTemporaryDir& templateDir() {
    static QTemporaryDir dir;
    return dir;
}
} // namespace

QString PreparedDatabaseFile(bool withDemo) {
    const QString path = templateDir().filePath(withDemo ? QStringLiteral("demo.db") : QStringLiteral("empty.db"));
    if (QFile::exists(path))
        return path;
    db::Connection c(QStringLiteral("template"));
    db::ConnectionSettings s;
    s.database = path;
    c.open(s);
    db::Schema::ensure(c, withDemo);
    c.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    c.close();
    return path;
}

void DbTest::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("his.db"));
    ASSERT_TRUE(QFile::copy(PreparedDatabaseFile(withDemoData()), m_path));
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    DBDriverName = QStringLiteral("QSQLITE");
    DBServerName = m_path;
    m_dm = std::make_unique<TfrmDB>();
    db::ConnectionSettings s;
    s.database = m_path;
    m_dm->DBHIS.open(s);
}

void DbTest::TearDown() {
    db::ServerClock::setFixed({});
    m_dm.reset();
}
