#pragma once

#include "platform/db/Connection.h"

#include <QDateTime>
#include <QObject>
#include <QSqlQuery>

// The data module: the program's database connections and its shared queries, created at
// start-up and kept until the process ends.
class TfrmDB : public QObject {
    Q_OBJECT
public:
    explicit TfrmDB(QObject* parent = nullptr);
    ~TfrmDB() override;

    // "His_DB": the main connection, on which every window's statements share one transaction.
    db::Connection DBHIS{QStringLiteral("His_DB")};
    // "Login": the bootstrap connection of the login window.
    db::Connection Database1{QStringLiteral("Login")};
    // The report browser's second connection to the same database.
    db::Connection ReportConnection{QStringLiteral("Report")};

    // The shared queries: each routine that uses one replaces its result, so a caller reads
    // the result before calling the next routine on the same query.
    QSqlQuery qryGeneral;
    QSqlQuery qryCmd;

    // The settings of a connection to the database named by "Login.INI" under an account.
    static db::ConnectionSettings SettingsFor(const QString& user, const QString& password);
    // Opens the bootstrap connection with the site's bootstrap account; the embedded database
    // is created or upgraded here.
    void OpenBootstrap();
    // Opens the main connection under the main account.
    void OpenMain(const QString& user, const QString& password);
};

extern TfrmDB* frmDB;

// The main connection; throws when there is no data module.
db::Connection& HisDB();

// Runs one statement on the main connection; "Commit" and "RollBack" (any case) end the
// shared transaction. Errors propagate.
void ExecGeneralSQL(const QString& sql, const db::Params& params = {});
// The first column of the first row as text; "0" without a row, "-1" on an error (logged,
// not shown).
QString QueryFirstValue(const QString& sql, const db::Params& params = {});
// The server's date and time in an Oracle format; blanks give "YYYY.MM.DD".
QString GetServerDateText(const QString& format);
QDateTime GetServerDateTime(QObject* owner = nullptr);
// The server's reading of a "YYYYMMDD" text; an empty text gives a null date.
QDate TextToDateByServer(const QString& text);
qint64 GetSequenceNextVal(const QString& sequenceName);
QString GetEmployeeName(qint64 employeeNo);
qint64 GetPatientIdByRecordNo(const QString& recordNo);
// Opens the report browser's connection; ReportConnectionOpen tells whether it worked.
void OpenReportConnection();
extern bool ReportConnectionOpen;
