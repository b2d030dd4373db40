#pragma once

#include "bloodbank/patients/ListFilter.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariantMap>
#include <optional>

// The blood bank's patient blood-group record (XK_BRXX00) and the rules around it: finding
// the patient, the checks before a change is saved, saving, the lab prefill and deleting.

struct PatientRecord {
    qint64 brid = 0;
    QString mrn;
    QString patientClass; // "门诊" / "住院"
    QString number;       // inpatient or registration number
    QString name;
    QString sex;
    QString birthDate; // "YYYYMMDD"
    QString forwardGroup;
    QString reverseGroup;
    QString rhGroup;
    QString antibodyScreen;
    QString antibodyIdentification;
    QVariant testerId; // JYYGBH, null when none
    QString testerName;
    QString recheckerName;
    QString reportDate; // "YYYYMMDD"
    QString reportTime; // "HH:MM:SS"
};

// The stored record with the tester's name; nothing when the patient has none.
std::optional<PatientRecord> LoadPatientRecord(db::Connection& c, qint64 brid);
bool HasPatientRecord(db::Connection& c, qint64 brid);

// A patient found by inpatient number (newest admission) or registration number (newest
// registration).
struct FoundPatient {
    qint64 brid = 0;
    qint64 visitId = 0; // admission or registration id
    QString number;
    QString mrn; // inpatients only
    QString name;
    QString sex;
    QString birthDate;
    QString deptName; // ward of the admission, department of the registration
    QString bed;      // inpatients only
};
std::optional<FoundPatient> FindPatientByNumber(db::Connection& c, bool outpatient, const QString& number);
// True when the registration view knows the number.
bool IsRegistrationValid(db::Connection& c, const QString& number);

// The report date and time of a record, read leniently: a date without a time gives the date
// at midnight; no date gives an invalid value.
QDateTime ReportDateTime(const QString& yyyymmdd, const QString& hhmmss);

// The checks before a changed record is saved, in their order.
struct BloodGroupInput {
    QString forwardGroup;
    QString reverseGroup;
    QString rhGroup;
    QString testerName;
    QString recheckerName;
};
struct BloodGroupCheckParams {
    QString recheckerMayBeEmpty = QStringLiteral("N"); // "XK_XXFJZSFKK"
    QString onlyTesterMayChange = QStringLiteral("N"); // "XK_XXSFYXXG"
};
enum class BloodGroupField { None, Forward, Reverse, Rh, Tester, Rechecker };
struct BloodGroupCheck {
    BloodGroupField field = BloodGroupField::None;
    QString message;
    bool passed() const { return field == BloodGroupField::None; }
};
BloodGroupCheck CheckBloodTypeInput(db::Connection& c, const BloodGroupInput& input, const BloodGroupCheckParams& params,
                                    qint64 brid, qint64 loginUserId);

// Writes a record: insert in mode "add", update (all columns but the patient id) in "edit".
// The caller commits or rolls back.
void InsertPatientRecord(db::Connection& c, const PatientRecord& r);
void UpdatePatientRecord(db::Connection& c, const PatientRecord& r);

// The blood groups proposed from the lab results of an admission (rows with ZWMC00 and
// JYJG00, in their order): "ABO" lines give both ABO groups, "R" lines the Rh(D) group; a
// later line overwrites an earlier one; a group without a line is "送检待报".
struct LabGroups {
    QString forward;
    QString reverse;
    QString rh;
};
inline const char* kPendingLabText = "送检待报";
LabGroups GroupsFromLabResults(const QList<QVariantMap>& rows);
// The blood-group lines (ZWMC00, JYJG00) of an inpatient admission's approved lab results.
QList<QVariantMap> AdmissionBloodGroupResults(db::Connection& c, qint64 zyid);
// The approved results (JYJG00, BGJYJG) of a patient for one item code ("ABO", "KTSC", "Rh(D)").
QList<QVariantMap> PatientLabResults(db::Connection& c, qint64 brid, const QString& itemCode);

// The ABO group names whose text appears in a lab result ("A型", or after a comma).
QString AboGroupInResult(const QString& result, const QStringList& groupNames);

// Deleting a record: refused while the patient has a request that is not void ("4").
inline const char* kPatientHasRequests = "该患者存在有效输血申请单，不能删除!";
bool PatientHasLiveRequests(db::Connection& c, qint64 brid);

// The patient list and picker.
// The dates of the filter bar are the report dates.
struct PatientListFilter : ListFilter {
    QString queryType;                        // picker: "1" cross-match, "2" issue
    QString crossMatchLowestState = QStringLiteral("0"); // "XK_SQDKJCPXZT"
};
// The statement and its parameters.
QString PatientListSql(const PatientListFilter& f, db::Params* params);

// Ward transfusion orders between two days (both included), of one ordering ward when given;
// withRecord chooses the patients that have a record (requests) or none (record dialog).
QList<QVariantMap> WardOrders(db::Connection& c, const QDate& from, const QDate& to, const QString& ward, bool withRecord);

// The inpatient or registration number of a card's patient through SP_YJ_GETBRXX, in the
// declaration that the version of the inpatient billing system ("住院收费管理系统") calls for.
// Throws DbError when the procedure fails.
QString PatientNumberOfCard(db::Connection& c, qint64 patientId);
