#pragma once

#include <QString>

// What the patient and request windows need of the login and of the system parameters, in
// one place: the logged-in user, the department and the hospital, and the parameters by key.
struct BloodBankContext {
    qint64 userId = 0;       // LoginUserId
    QString userName;        // LoginUserName
    QString badgeNo;         // LoginBadgeNo
    qint64 deptId = 0;       // LoginDeptId
    QString hospitalName;    // HospitalName
};

// The context of the running session, from the login's values.
BloodBankContext CurrentBloodBankContext();

// A system parameter as the session loaded it after login (its built-in default when the
// database has no row); the given default for a key the session does not know.
QString BloodBankParam(const QString& key, const QString& defaultValue);

// The workstation's instrument code: "YQDH" of section "YQSZ" of "LOGIN.INI" in the
// program's folder, upper-cased, "DI" by default.
QString WorkstationInstrumentCode();

// Services of other parts of the program that these windows call. Each has a default: the
// program's own service where it exists, or a message that the service is missing; tests and
// main.cpp may replace them.
#include <QList>
#include <QMap>
#include <QVariantMap>
#include <functional>

// Reads a patient's card ("1" mode of the card routine): true with the card's patient id,
// false when the read failed (the card routine has shown its message).
using PatientCardReadFn = std::function<bool(qint64* patientId)>;
PatientCardReadFn& PatientCardReader();

// Opens a module window by its form name (the main window's ShowFormByName).
using OpenFormFn = std::function<void(const QString& formName)>;
OpenFormFn& OpenFormByName();

// A report definition of the blood bank: the file in the working folder, else the one shipped
// with the program; empty when there is neither.
QString BloodBankReportFile(const QString& fileName);

// Shows a report definition file in the preview with one data set and memo texts.
struct BloodBankReportJob {
    QString definitionFile;        // the ".fr3" file
    QString dataSetName;           // the name the definition binds the rows under
    QList<QVariantMap> rows;
    QMap<QString, QString> memos;  // text objects set by name
};
using ReportPreviewFn = std::function<void(const BloodBankReportJob& job)>;
ReportPreviewFn& BloodBankReportPreview();

// Prints a grid with a title (grid printing).
class QTableView;
using GridPrintFn = std::function<void(QTableView* grid, const QString& title)>;
GridPrintFn& BloodBankGridPrint();
