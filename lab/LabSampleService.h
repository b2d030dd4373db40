#pragma once

#include "platform/db/Connection.h"

#include <QPair>
#include <QString>
#include <QStringList>

// Statements of the lab-result workstation that do not belong to the result grid: the sample
// list by mode and category, the next sample number, the header writers, added and deleted
// result items and the position patterns.
namespace lab {

// "所有", "门诊", "住院", "体检" as the letters "A", "M", "Z", "T".
QString CategoryLetter(const QString& category);

// The sample list QueryLb of an instrument and a day ("YYYYMMDD") in a view mode and a
// category letter, sorted by a list column (YBH000 by default). Every value is bound.
struct SampleListQuery {
    QString sql;
    db::Params params;
};
SampleListQuery BuildSampleListQuery(int mode, const QString& categoryLetter, const QString& instrument,
                                     const QString& listDate, const QString& orderBy = QStringLiteral("YBH000"),
                                     bool descending = false);

// The next free sample number of an instrument today (1 for the first sample of the day).
int NextSampleNumber(db::Connection& c, const QString& instrument);
// As the number edit shows it: four digits with leading zeros.
QString NextSampleNumberText(db::Connection& c, const QString& instrument);

// The columns of JY_YW0000 that the header writes to its sample.
enum class HeaderColumn { SpecimenType, SpecimenCondition, SpecimenComment, Remark };
// Writes one header column to every request row of the sample and commits at once. A
// failure rolls back before it is shown under the window's caption; false then.
bool WriteSampleHeader(db::Connection& c, HeaderColumn column, const QVariant& value, const QString& ybh,
                       const QString& pyrq, bool showErrors = true);

// The urine-sediment factor: 4.0 times the terms of staining, centrifugation, dilution,
// urine volume and small grids counted.
double SedimentFactor(const QString& dilution = QStringLiteral("不稀释"), const QString& volume = QStringLiteral("5ml"),
                      const QString& grids = QStringLiteral("1小格"));

// The candidate items of "增加": the instrument's (and its substitute's) report items that the
// sample does not show yet. The statement with its bound instrument.
SampleListQuery AddableItemsQuery(const QString& instrument, const QString& resultItemList);
struct NewResultItem {
    QString ZLXMID, BGXMID, QSZ000, DW0000;
};
// Inserts the chosen items into the sample (skipping those it has) and commits; a failure
// rolls back and shows "新增项目出错". Returns how many rows were added, -1 on failure.
int AddResultItems(db::Connection& c, const QList<NewResultItem>& items, const QString& ybh, const QString& pyrq,
                   const QString& barcode, const QString& instrument);
// Deletes one item's working row of the sample, or (itemId empty) every working row of the
// sample; commits. A failure rolls back and is shown under the window's caption.
bool DeleteResultRows(db::Connection& c, const QString& ybh, const QString& pyrq, const QString& itemId = {});

// The six values of a position pattern "+,-,+,-,+,-(1.3.5)": "阳性(+)" or "阴性(-)"; a pattern
// shorter than eleven characters gives only the positions it has.
QStringList PatternValues(const QString& pattern);
// Writes the values to the sample's first result rows in display order (itemIds) and commits
// once; rows after the values are left unchanged.
bool ApplyPositionPattern(db::Connection& c, const QString& pattern, const QString& ybh, const QString& pyrq,
                          const QStringList& itemIds);

} // namespace lab

namespace lab {

// The header row of a sample (VW_JY_YW0000, sample kind "1"); empty when there is none.
QVariantMap LoadSampleHeaderRow(db::Connection& c, const QString& ybh, const QString& pyrq);

// Runs SP_JY_INSERT_CALITEM for a sample and commits. A failure rolls back and hands back its
// message (the caller decides what to show); true on success.
bool InsertCalculatedItems(db::Connection& c, const QString& ybh, const QString& pyrq, QString* error);

} // namespace lab

namespace lab {

// The samples (YBH000, PYRQ00) of a patient's number in a class ("0" outpatient, "1" inpatient).
QList<QVariantMap> PatientSamples(db::Connection& c, const QString& patientClass, const QString& number);

// A patient looked up by number in the hospital's patient tables: the registrations of
// outpatients or the admissions of inpatients, with the patient, the age text and the fee
// class of the admission or registration (BRID00, BRXM00, BRXB00, NL0000, FBMC00, CH0000); empty
// when there is none.
QVariantMap LookUpPatient(db::Connection& c, const QString& patientClass, const QString& number);

// An age text "35岁" as its number and the index of its unit among "岁", "月", "天" and the
// empty fourth unit (the number is empty then).
QPair<QString, int> SplitAgeText(const QString& age);

} // namespace lab

namespace lab {

// The search panel: states, numbers and names of the instrument's samples of a day whose
// patient name contains the name and/or whose number is the number (each only when given).
QList<QVariantMap> SearchSamples(db::Connection& c, const QString& instrument, const QString& listDate,
                                 const QString& name, const QString& number);
// The view mode a sample state is listed in: "4"/"5" waiting, "6" approved, "8" printed; -1 otherwise.
int ModeOfState(const QString& state);

} // namespace lab
