#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// The rules and statements of the write-off of charged medical-technology items and of its
// confirmation. The billing version decides the procedures: a version that contains "3.1"
// writes off and withdraws by quantity.
namespace writeoff {

bool IsVersion31(const QString& systemVersion);

// A statement with its bound values.
struct Select {
    QString sql;
    db::Params params;
};

// The write-off candidates or the written-off items of a period, for the write-off window
// (bagView: the blood bank's view with the bag number) or the fee query.
struct ItemQuery {
    QString fromYmd;           // the two dates in any order, "yyyyMMdd"
    QString toYmd;
    bool byExecutionDate = false; // "执行日期", else "开单日期"
    QString typedNumber;       // the number typed; "" or "0" means none
    double patientId = -1;     // -1 none
    bool writtenOff = false;   // "已冲销" pressed
    qint64 deptId = 0;         // the login department
    bool bagView = true;       // vw_XK_yw0000_kcx, else vw_yj_yw0000_kcx
    bool readBag = true;       // xdbh00 is read (the blood bank's view only)
};
Select ItemsSelect(const ItemQuery& q);

// The quantity the quantity dialog proposes: what is neither written off nor executed, at
// least 0.
double ProposedQuantity(double quantity, double writtenOff, double executed);

// The patient of a typed number through SP_YJ_GETBRXX, with the particulars each version
// gives.
struct PatientInfo {
    double visitId = -1;
    double patientId = -1;
    QString number;
    QString name;
    QString sex;
    QString bed;
    QString department;
    QString account;      // PZYYE00
    QString ageOrBirth;   // PCSRQ00 (without "3.1") or PBRNL00 (with it)
    QString feeClass;     // PFBMC00 (without "3.1") or PYBMC00 (with it)
};
// Throws db::DbError when the number cannot be resolved.
PatientInfo LookupPatientByNumber(db::Connection& c, const QString& number, bool inpatient, bool version31);

// One order row of a document, as the candidates list it: its item and its fee document (0
// when uncharged). Two rows of one item under one document (two bags of one product charged
// at one issue) differ by their fee documents.
struct OrderRow {
    qint64 item = 0;
    qint64 feeDocument = 0;
};

// Files the write-off request of a charged document and marks the issue rows of the bags it
// cross-matched as reversed ("0"), in the caller's transaction. quantity < 0: the whole
// document (the version without "3.1"). With the version "3.1" the quantity is taken from the
// order row given, else from each item's rows in turn. Throws db::DbError.
void FileWriteOff(db::Connection& c, qint64 document, bool version31, double quantity, bool directRefund,
                  qint64 userId, qint64 deptId, const std::optional<OrderRow>& row = std::nullopt);
// Withdraws the write-off request of a document (with the version "3.1" the newest, of the
// order row given if any) and, when no write-off of it is left, marks the issue rows that the
// filing reversed as issued again ("1"), in the caller's transaction.
void WithdrawWriteOff(db::Connection& c, qint64 document, bool version31, qint64 userId, qint64 deptId,
                      const std::optional<OrderRow>& row = std::nullopt);

// The issue rows of the bags whose cross-match the document charged: the transfusion issue
// of the same request and bag.
QString IssueRowsOfDocumentCondition();

// The patient of the confirmation windows through SP_YJ_GETBRXX: by number with the class, or
// by the patient id of a card (class and number cleared).
struct ConfirmPatient {
    double visitId = 0;
    double patientId = 0;
    QString number;
    QString name;
    QString sex;
    QString age;
    QString bed;
    QString department;
    QString insuranceName; // PYBMC00
    QString feeClassName;  // PFBMC00
    QString kind;          // PMZZYBZ: "0" outpatient, "1" inpatient
    QString outpatientBalance;
    QString inpatientBalance;
};
ConfirmPatient LookupConfirmPatient(db::Connection& c, const QString& number, bool inpatient);
ConfirmPatient LookupConfirmPatientById(db::Connection& c, qint64 patientId);

// The write-off documents awaiting confirmation for a patient in the login department whose
// written-off charge is unsettled; inpatient newest first.
Select CorrectionsSelect(bool inpatient, double patientId, qint64 deptId);
// The charge lines of a document.
Select ChargeLinesSelect(qint64 document);

// The outcome of a confirmation: the procedure's message for the user (empty = success) and
// its technical message.
struct ConfirmResult {
    QString userMessage;
    QString systemMessage;
    bool ok() const { return userMessage.trimmed().isEmpty(); }
};
// Runs the confirmation procedure of the class, which commits its own work. Throws db::DbError.
ConfirmResult ConfirmCorrection(db::Connection& c, bool inpatient, qint64 document, qint64 writtenOffDocument,
                                qint64 userId, const QString& userName, qint64 deptId, const QString& auditor,
                                const QString& reason);

} // namespace writeoff
