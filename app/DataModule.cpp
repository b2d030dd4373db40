/*
 * Opens, configures and closes the program's database connections and runs small lookups on the
 * main one. The constructor publishes the module through frmDB; the free functions reach the main
 * connection through HisDB(), so the module must exist and OpenMain must have run before they can
 * work. Most lookups borrow qryGeneral or qryCmd, copy the value out and release the query before
 * they return or throw. The report connection is opened separately, and its failure stays in the
 * log.
 */
#include "app/DataModule.h"

#include "app/Globals.h"
#include "app/Session.h"
#include "app/SiteSettings.h"
#include "platform/db/Reconnection.h"
#include "platform/db/Schema.h"
#include "platform/db/ServerClock.h"

#include <QLoggingCategory>
#include <QRegularExpression>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace {
// A shared query's statement is released as soon as its value is read: an open read holds an
// old view of the database, hides what other workstations commit and blocks this connection's
// next write.
void Release(QSqlQuery& query) {
    // finish() ends the read, and assigning an empty query then drops the last hold on the result,
    // so the shared query is inactive between lookups.
    query.finish();
    query = QSqlQuery();
}
} // namespace

TfrmDB* frmDB = nullptr;
bool ReportConnectionOpen = false;

TfrmDB::TfrmDB(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("frmDB"));
    frmDB = this;
    // A main connection opened again after its server was lost is a new server session: it is
    // recorded as the login records its connection.
    db::SetReopenedHook(DBHIS, [] { RegisterConnection(); });
}

// The shared queries are emptied first because their results belong to the main connection's
// driver and must not outlive an open connection.
TfrmDB::~TfrmDB() {
    qryGeneral = QSqlQuery();
    qryCmd = QSqlQuery();
    ReportConnection.close();
    DBHIS.close();
    Database1.close();
    // The pointer is cleared only while it still names this object, so a module created later
    // stays published.
    if (frmDB == this)
        frmDB = nullptr;
}

db::ConnectionSettings TfrmDB::SettingsFor(const QString& user, const QString& password) {
    db::ConnectionSettings s;
    // A driver or server name that was read at start-up wins; an empty one falls back to the
    // site's default.
    s.driver = DBDriverName.isEmpty() ? SiteSettings::get().defaultDriver : DBDriverName;
    const QString server = DBServerName.isEmpty() ? SiteSettings::get().defaultServerName : DBServerName;
    // The match is on the start of the name in any case, so "qsqlite" counts as embedded too. An
    // embedded server name is turned into a file path, any other is passed on as it is.
    const bool embedded = s.driver.startsWith(QLatin1String("QSQLITE"), Qt::CaseInsensitive);
    s.database = embedded ? EmbeddedDatabasePath(server) : server;
    if (embedded)
        ProtectEmbeddedDatabaseFile(s.database);
    s.user = user;
    s.password = password;
    return s;
}

void TfrmDB::OpenBootstrap() {
    const SiteSettings& site = SiteSettings::get();
    Database1.open(SettingsFor(site.bootstrapUser, site.bootstrapPassword));
    if (Database1.isEmbedded())
        db::Schema::ensure(Database1);
}

void TfrmDB::OpenMain(const QString& user, const QString& password) {
    DBHIS.open(SettingsFor(user, password));
    if (DBHIS.isEmbedded())
        db::Schema::ensure(DBHIS);
}

db::Connection& HisDB() {
    if (!frmDB)
        throw db::DbError(QStringLiteral("数据模块尚未创建"));
    return frmDB->DBHIS;
}

// The whole trimmed text is compared, so " commit " ends the transaction, while "commit;" would be
// sent as an ordinary statement. The shared query is released before the transaction ends, so no
// read is left open across it.
void ExecGeneralSQL(const QString& sql, const db::Params& params) {
    db::Connection& c = HisDB();
    const QString word = sql.trimmed();
    if (word.compare(QLatin1String("Commit"), Qt::CaseInsensitive) == 0) {
        Release(frmDB->qryGeneral);
        c.commit();
        return;
    }
    if (word.compare(QLatin1String("RollBack"), Qt::CaseInsensitive) == 0) {
        Release(frmDB->qryGeneral);
        c.rollback();
        return;
    }
    frmDB->qryGeneral = c.exec(sql, params);
    // The result is gone on return, so rows of a select cannot be fetched after this call.
    Release(frmDB->qryGeneral);
}

// HisDB() is called inside the try, so a missing data module also answers "-1". A row whose first
// column is NULL gives an empty text, not "0".
QString QueryFirstValue(const QString& sql, const db::Params& params) {
    try {
        db::Connection& c = HisDB();
        frmDB->qryGeneral = c.exec(sql, params);
        const QString value = frmDB->qryGeneral.next() ? frmDB->qryGeneral.value(0).toString() : QStringLiteral("0");
        Release(frmDB->qryGeneral);
        return value;
    } catch (const std::exception& e) {
        if (frmDB)
            Release(frmDB->qryGeneral);
        // The caller sees only "-1"; the reason goes to the log.
        qCWarning(lcDb).noquote() << "QueryFirstValue:" << e.what();
        return QStringLiteral("-1");
    }
}

QString GetServerDateText(const QString& format) {
    const QString f = format.trimmed().isEmpty() ? QStringLiteral("YYYY.MM.DD") : format;
    db::Connection& c = HisDB();
    frmDB->qryGeneral =
        c.exec(QStringLiteral("SELECT To_Char(SYSDATE, :FMT) OraSysDate FROM DUAL"), {{QStringLiteral("FMT"), f}});
    const bool found = frmDB->qryGeneral.next();
    const QString value = found ? frmDB->qryGeneral.value(0).toString() : QString();
    // Released before the check, so the throw below leaves no open read behind.
    Release(frmDB->qryGeneral);
    if (!found)
        throw db::DbError(QStringLiteral("无法读取服务器时间"));
    return value;
}

QDateTime GetServerDateTime(QObject* owner) {
    Q_UNUSED(owner);
    // scalar() leaves qryGeneral and qryCmd alone, so a result held there survives this call.
    const QVariant v = HisDB().scalar(QStringLiteral("select sysdate from dual"));
    const QDateTime dt = db::toDateTime(v);
    if (!dt.isValid())
        throw db::DbError(QStringLiteral("无法读取服务器时间"));
    return dt;
}

// Uses qryCmd, which leaves a result in qryGeneral untouched.
QDate TextToDateByServer(const QString& text) {
    db::Connection& c = HisDB();
    frmDB->qryCmd = c.exec(QStringLiteral("SELECT To_Date(:D, 'yyyymmdd') FROM DUAL"),
                           {{QStringLiteral("D"), db::textOrNull(text)}});
    QDate d;
    if (frmDB->qryCmd.next())
        d = db::toDateTime(frmDB->qryCmd.value(0)).date();
    Release(frmDB->qryCmd);
    return d;
}

qint64 GetSequenceNextVal(const QString& sequenceName) {
    const QString name = sequenceName.trimmed();
    // A sequence name cannot be bound as a parameter and is put into the statement text, so only a
    // plain identifier with an optional owner passes: "HIS.SEQ_A" does, "1A" and "A B" do not.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)?$"));
    if (!valid.match(name).hasMatch())
        throw db::DbError(QStringLiteral("无效的序列名 %1").arg(name));
    db::Connection& c = HisDB();
    frmDB->qryGeneral = c.exec(QStringLiteral("Select %1.NextVal Val from Dual").arg(name));
    const bool found = frmDB->qryGeneral.next();
    const qint64 value = found ? qRound64(frmDB->qryGeneral.value(0).toDouble()) : 0;
    Release(frmDB->qryGeneral);
    if (!found)
        throw db::DbError(QStringLiteral("序列 %1 没有返回值").arg(name));
    return value;
}

// An unknown number gives an empty name, the same answer as a row without a name.
QString GetEmployeeName(qint64 employeeNo) {
    db::Connection& c = HisDB();
    frmDB->qryCmd = c.exec(QStringLiteral("select zwxm00 from bm_ygbm00 where ygbh00=:ygbh00"),
                           {{QStringLiteral("ygbh00"), employeeNo}});
    const QString name = frmDB->qryCmd.next() ? frmDB->qryCmd.value(0).toString() : QString();
    Release(frmDB->qryCmd);
    return name;
}

// Answers 0 when no patient has this record number.
qint64 GetPatientIdByRecordNo(const QString& recordNo) {
    db::Connection& c = HisDB();
    frmDB->qryGeneral = c.exec(QStringLiteral("select BRID00 from BM_BRXXB0 where BRBLH0 = :BRBLH0"),
                               {{QStringLiteral("BRBLH0"), recordNo}});
    const qint64 id = frmDB->qryGeneral.next() ? frmDB->qryGeneral.value(0).toLongLong() : 0;
    Release(frmDB->qryGeneral);
    return id;
}

void OpenReportConnection() {
    // Cleared first, so a failed second attempt does not keep the true of an earlier one.
    // DBUserName and DBPassword must be set by then.
    ReportConnectionOpen = false;
    if (!frmDB)
        return;
    try {
        frmDB->ReportConnection.open(TfrmDB::SettingsFor(DBUserName, DBPassword));
        ReportConnectionOpen = true;
    } catch (const std::exception& e) {
        qCWarning(lcDb).noquote() << "report connection:" << e.what();
    }
}
