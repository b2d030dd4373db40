#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

// The lab orders of a patient as the blood bank places them: the order list of the patient
// record dialog and of the lab-request window, the lab-order procedure's calls, the specimen
// barcode and the execution that charges the order and, in the barcode flow, marks the
// specimen collected and signed in. The two windows differ only where LabRequestWindow says.
enum class LabRequestWindow {
    RecordDialog,  // the page of the patient record dialog; SP_YS_JYSQWH
    RequestWindow  // the lab-request window found by inpatient number; SP_XK_JYSQWH
};

// The executing department of the listed and the new orders: the parameter "XK_BXSQDFWKS"
// (or "XK_BXSQDKDKS" for the record dialog's item lookup), "0" or empty meaning the login's.
qint64 DepartmentOfParam(const QString& param, qint64 loginDeptId);

// What the order list is read by.
struct LabRequestFilter {
    qint64 executingDept = 0;
    QDate from, to;              // order dates, both included
    // Record dialog: the admission and its class as the request list hands it over.
    qint64 admissionId = 0;
    QString patientClass;        // "住院"/"门诊" ("1" before any hand-over: nothing matches)
    // Lab-request window: the inpatient number (trimmed, optional) and executed or not.
    QString inpatientNo;
    bool executed = false;
};
// The statement of the order list (every value bound) and its values.
QString LabRequestListSql(LabRequestWindow window, const LabRequestFilter& f, db::Params* params);

// An order may be deleted or executed while its state (compared as a number) is below 2.
bool LabOrderOpen(const QString& state);

// One call of the lab-order procedure with every named parameter the procedure declares.
struct LabOrderArgs {
    int opFlag = 2;              // 2 add, 3 delete
    qint64 document = 0;         // 0 for a new order
    qint64 itemId = 0;
    qint64 admissionId = 0;
    QString patientClass;        // "0" outpatient, "1" inpatient
    qint64 orderingDept = 0;
    qint64 executingDept = 0;
    qint64 userId = 0;
};
db::ProcCall LabOrderCall(LabRequestWindow window, const LabOrderArgs& a);

// The barcode length that "JY_TXMLENGTH" asks for: the largest numeric value of the key's rows,
// 0 when there is none.
int RequiredBarcodeLength(db::Connection& c);
// A typed barcode is taken when its trimmed text has exactly the required length.
bool BarcodeFits(const QString& text, int requiredLength);
// The message of a barcode of the wrong length.
QString BarcodeFormatMessage(const QString& text);

// The barcode a new order of the patient takes by default ("XK_SFMRTXM00"): the barcode of the
// last listed order of the same patient that has one, else that of the order that was current
// before the add when it is the same patient's. Another patient's barcode is never given.
QString DefaultBarcode(const QList<QVariantMap>& rows, const QVariantMap& previous, const QString& patientId);

// The patient of an inpatient number with the name of the current department (DQKSMC); empty
// when there is none.
QVariantMap InpatientByNumber(db::Connection& c, const QString& inpatientNo);
QVariantMap InpatientOfPatient(db::Connection& c, qint64 brid);

// Executing an order.
struct LabExecution {
    qint64 document = 0;
    double quantity = 1;
    QString barcode;             // the row's barcode (barcode flow)
    bool barcodeFlow = false;    // "XK_SFZJCJHQS" is not "N"
    QString badgeNo;             // executing user
    qint64 userId = 0;
    qint64 deptId = 0;
};
enum class LabExecutionOutcome {
    Executed,     // committed ("执行成功!")
    Charged,      // "此单已经收费!", nothing done
    NoBarcode,    // "此单未输入条码!", nothing done
    NoSample,     // rolled back: the document has no sample the specimen could be signed in on ("执行出错!")
};
// The collection prefix: QZ0000 of the collection dictionary's row in use, "NO" without one.
QString CollectionPrefix(db::Connection& c);
// Executes the order through SP_YJ_YWZX00. Without the barcode flow the procedure commits as
// it chooses and nothing else is done. In the barcode flow the window commits: the specimen's
// sample rows of the document get the barcode and the collection (the request window: only
// while the first sample row is still requested) and are signed in, then "Commit". A database
// error propagates after the rollback.
LabExecutionOutcome ExecuteLabOrder(db::Connection& c, LabRequestWindow window, const QString& state, const LabExecution& e);
