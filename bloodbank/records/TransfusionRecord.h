#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QVariantMap>

// The transfusion record of an issued request: who collected, received, checked and
// transfused the blood, and how the transfusion went. It lives in the request row.

// The state gate of a request number: an empty message lets the record be loaded.
struct RecordGate {
    bool found = false;
    QString message; // "提示" box text when the record cannot be worked on
};
RecordGate CheckRecordRequest(db::Connection& c, const QString& requestNo);

// The record of a request with the patient's particulars and the staff names; the receipt,
// start, end and record dates are the server's date when empty. Empty without a request.
QVariantMap ReadTransfusionRecord(db::Connection& c, const QString& requestNo);

// What the user typed; dates as the date edits show them ("YYYY-MM-DD"), names as typed.
struct TransfusionRecordInput {
    QString requestNo;
    QString collector;          // 取血者  -> QXRXM0
    QString issuer;             // 发血者 (name) -> FXRBH0 by name
    QString issueDate, issueTime;
    QString receiver;           // 收血者  -> SXRXM0
    QString receiptDate, receiptTime;
    QString checker1, checker2; // 核对 -> HDRXM0, HDRXM1
    QString nurse1, nurse2;     // 护士 (names) -> SXHS00, SXHS01 by name
    QString startDate, startTime;
    QString endDate, endTime;
    QString course;             // SXGC00
    QString recordDate, recordTime, recorder;
};

// The staff number of a name (BM_YGBM00.ZWXM00, trimmed); empty when none.
QVariant StaffNumberByName(db::Connection& c, const QString& name);

// What is wrong with the record's times, empty when nothing: a transfusion cannot end before
// it started, nor before the blood was issued ("发血时间"). Times that are not given are not
// compared.
QString CheckRecordTimes(const TransfusionRecordInput& input);

// Writes the record into the request row and commits; rolls back and propagates on an error.
void SaveTransfusionRecord(db::Connection& c, const TransfusionRecordInput& input);

// Deletes the request row and commits; rolls back and propagates on an error.
void DeleteTransfusionRequest(db::Connection& c, const QString& requestNo);
