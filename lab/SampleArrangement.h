#pragma once

#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// How samples get their numbers and results: a scanned barcode arranged onto the next number,
// requests without barcode matched to a typed number, results sent from a stray number to
// another, and approved results copied from an earlier sample. Every value is bound; each
// change is one transaction that is rolled back before its error is shown.
namespace lab {

// The instrument code followed by the trimmed number, left-padded with "0" to four characters.
QString SampleNumber(const QString& instrument, const QString& number);

// The request items of an instrument ("0,5001,5002") as the integers they are; anything else
// in the text is dropped, so that the list can be written into a statement.
QString RequestItemList(const QString& instrumentRequestItems);

// --- arrangement ------------------------------------------------------------------------------

struct ArrangeInput {
    QString barcode;         // trimmed
    QString prefix;          // BarcodePrefix
    QString requestItems;    // InstrumentRequestItems
    QString instrument;
    QString listDate;        // "YYYYMMDD"
    QString sampleNumber;    // full, e.g. LX0009
    qint64 userId = 0;
    bool urgent = false;     // "急诊" ticked
    bool bacteriaMode = false;
};

enum class ArrangeOutcome {
    Arranged,
    UnknownBarcode,   // "该条码不存在!"
    NotCollected,     // "标本未采集!"
    NotSignedIn,      // "标本未签收，请签收标本！" (inpatients)
    Returned,         // "标本已退回!"
    AlreadyArranged,  // "标本已排样!"
    Cancelled,        // "标本已撤消!"
    NumberInUse,      // "样本号已在用!"
    NoReportItems,    // "申请项目没有对应检测项目不能排样！..."
    Failed            // a database failure, shown under "出错"
};

// The state check of a scanned barcode: Arranged when it may be arranged. Shows nothing.
ArrangeOutcome CheckBarcodeState(db::Connection& c, const ArrangeInput& in);
// The message of a refused barcode (empty for Arranged and Failed).
QString ArrangeMessage(ArrangeOutcome outcome);

// Checks the barcode's state, then arranges it (ArrangeSample). Every refusal is shown through
// the message service; a failure is rolled back before it is shown.
ArrangeOutcome ArrangeByBarcode(db::Connection& c, const ArrangeInput& in);

// Arranges a barcode whose state allows it: its requests waiting for arrangement take the
// sample number and the list date (state "4"), their report items get their result rows, and
// all of it is committed. False when the number is in use on the date, when the requests yield
// no report item of the instrument (outside the microbiology mode) or on a failure, each said
// through the message service after the rollback; `outcome` tells which.
bool ArrangeSample(db::Connection& c, const ArrangeInput& in, ArrangeOutcome* outcome = nullptr);

// The names of a request item list's lab items, each "   name\n" (for the refusals that list them).
QString RequestItemNamesOfBarcode(db::Connection& c, const QString& barcode, const QString& prefix);
QString RequestItemNamesOfRequest(db::Connection& c, const QString& jyywid);

// --- matching ---------------------------------------------------------------------------------

// The patient's requests that can be matched: states below "3", not charge state "6", with a
// report item of the instrument; "N" ticks, newest request date first.
QList<QVariantMap> MatchingRequests(db::Connection& c, const QString& patientClass, const QString& number,
                                    const QString& instrument);
// A sample number counts as taken when rows of the date are arranged, matched, approved or printed.
bool SampleNumberTaken(db::Connection& c, const QString& sampleNumber, const QString& listDate);
// Whether the request yields a report item of the instrument (or of its substitute).
bool RequestYieldsInstrumentItem(db::Connection& c, const QString& jyywid, const QString& instrument);

// Takes a request back from a match: its sample number, date and state become what they were
// when the matching list was read (a collected or signed-in request keeps that state), and the
// results bound to it become results without request. Commits; false after the rollback.
bool TakeBackRequest(db::Connection& c, const QVariantMap& request, QString* error);

// Matches the ticked requests to the sample number: state "5", the results bound (stored ones
// kept, missing items added with their default), the bacteria results of the number bound to
// the first ticked request and its request item. Commits; false after the rollback.
bool ConfirmMatch(db::Connection& c, const QStringList& jyywids, const QString& sampleNumber, const QString& listDate,
                  const QString& instrument, qint64 userId, QString* error);

// --- send and copy ----------------------------------------------------------------------------

enum class SendOutcome { Sent, SameSample, SourceInUse, Failed };
// Moves the results of a number that no request uses onto another number of the same date.
// Messages and the failure's rollback are handled here.
SendOutcome SendResults(db::Connection& c, const QString& source, const QString& target, const QString& listDate);

enum class CopyOutcome { Copied, NotApproved, Failed };
// Copies the approved results of an approved or printed sample into the current sample:
// items the current sample lacks are added, its empty results are filled.
CopyOutcome CopyApprovedResults(db::Connection& c, const QString& source, const QString& sourceDate,
                                const QString& currentYbh, const QString& currentPyrq);

} // namespace lab
