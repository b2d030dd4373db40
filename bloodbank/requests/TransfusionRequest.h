#pragma once

#include "bloodbank/patients/BloodBankContext.h"
#include "bloodbank/patients/ListFilter.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

// Transfusion requests (XK_SXSQ00): numbering, the initial state, the list's filters, delete
// and receive, the blood-group typing order, and the lab-result lines of a request.

// A new request's number: the sequence value padded on the left with "0" to five characters.
QString FormatRequestNumber(qint64 sequenceValue);
QString NextRequestNumber(db::Connection& c);
// The state a new request starts in: the parameter "XK_SQDKJCPXZT", "0" when not set.
QString InitialRequestState(const QString& paramValue);

// Previous transfusions (SFJWSX): "0" is "有", "1" is "无", empty not stated. Every window
// and document uses these two functions.
QString PreviousTransfusionCode(const QString& itemText);
QString PreviousTransfusionText(const QString& code);

// The filter bar of the request list (its dates are the entry dates), with the request state.
struct RequestListFilter : ListFilter {
    RequestListFilter() { radio = Radio::Dates; }
    bool stateChosen = false; // the state combo shows an item
    QString stateValue;
};
QString RequestListSql(const RequestListFilter& f, db::Params* params);

// Delete: only in the initial state (the parameter) or "4"; returns whether a row went.
bool CanDeleteRequest(const QString& state, const QString& initialStateParam);
bool DeleteRequest(db::Connection& c, const QString& sqdh, const QString& initialStateParam);
// Receive: sets the receipt date and time only the first time. Returns whether it changed.
bool ReceiveRequest(db::Connection& c, const QString& sqdh, const QString& date, const QString& time);

// The blood-group typing order for a request: the lab-order call and the execution call.
struct TypingRequest {
    QString sqdh;
    QString patientClass; // "住院" / "门诊"
    qint64 visitId = 0;   // admission or registration id (ZYID00)
    qint64 brid = 0;
};
db::ProcCall TypingOrderCall(const TypingRequest& r, qint64 itemId, const BloodBankContext& ctx, const QString& executingDeptParam);
db::ProcCall TypingExecutionCall(qint64 documentNo, const BloodBankContext& ctx);
// The last executed order of the item for this request (newest document first), if any.
struct ExecutedOrder {
    bool found = false;
    QString itemName;
    QString executedOn;
};
ExecutedOrder FindExecutedTypingOrder(db::Connection& c, const TypingRequest& r, qint64 itemId);
QString ItemShortName(db::Connection& c, qint64 itemId);
// Runs both calls; the caller commits, or rolls back on an error. Returns the document number.
qint64 ExecuteTypingOrder(db::Connection& c, const TypingRequest& r, qint64 itemId, const BloodBankContext& ctx,
                          const QString& executingDeptParam);

// The lab results of a request for a report definition, in item order (names, results).
QList<QVariantMap> RequestLabResults(db::Connection& c, qint64 reportId, const QVariant& zyid, const QString& sqdh);
// The result panel: two items to a line, each line followed by an empty line.
QString LabResultPanelText(const QList<QVariantMap>& rows);
// The request form's memo: two items to a line, results padded to 50.
QString LabResultFormText(const QList<QVariantMap>& rows);

// Adding and changing a request.
struct RequestInput {
    QString patientClass; // "住院" / "门诊"
    QVariant visitId;     // RequestAdmissionId
    QVariant brid;        // RequestPatientId
    QString dept;
    QString bed;
    QVariant orderLineId; // RequestOrderLineId
    QString previousTransfusion; // code "0"/"1" or empty
    QString diagnosis;
    QString nature;
    QString component;
    QString quantity;
    QString unit;
    QString sampleTaker;
    QString samplingDate;
    QVariant applyingDoctorId; // null keeps the stored doctor in an edit
    QString approvingDoctor;
    QString requestDate;
    QString requestTime;
    QString plannedDate;
    QString plannedTime;
};
// The checks before an add, in their order: an empty text means the request may be saved
// (or, with silent set, nothing is to be saved and nothing shown).
struct RequestCheck {
    enum class Field { None, Quantity, Doctor, Patient };
    Field field = Field::None;
    QString message;
    bool passed() const { return field == Field::None; }
};
RequestCheck CheckNewRequest(const RequestInput& in, const QString& number, const QString& doctorText, bool doctorChosen);
// Inserts a new request with a number drawn from the sequence; returns the number.
QString InsertRequest(db::Connection& c, const RequestInput& in, const BloodBankContext& ctx, const QString& initialState,
                      const QString& entryDate, const QString& entryTime);
void UpdateRequest(db::Connection& c, const QString& sqdh, const RequestInput& in);
// The first diagnosis of an admission; empty when there is none.
QString AdmissionDiagnosis(db::Connection& c, const QVariant& zyid);
