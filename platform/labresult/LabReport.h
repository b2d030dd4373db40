#pragma once

#include "platform/reportengine/Document.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace db {
class Connection;
}

// The lab report of the default lab-result library: one page per sample with the patient, the
// results with their flags, units and reference ranges, the approver and the report time,
// laid out by the definition "检验报告单.fr3".
namespace labresult {

// The report's definition file among the shipped report definitions.
QString LabReportDefinition();

// The samples of a day in the range and category (see PrintResult) in the state ("6" approved;
// "8" printed, which takes "8" and "9"), in sample-number order.
QStringList SamplesToPrint(db::Connection& c, const QString& date, const QString& first, const QString& last,
                           const QString& category, const QString& state);

// The reports of the samples as one document (empty when there is none). Throws rep::ReportError
// when the definition cannot be read.
rep::Document LabReportDocument(db::Connection& c, const QString& date, const QStringList& samples);

// The report lines of a bacteriology sample: each bacteria with its result text and remark,
// then its antibiotics with MIC and zone diameter, category ("R", "I", "S"), unit and remark.
// Empty for a sample without bacteria results.
QList<QVariantMap> BacteriaReportRows(db::Connection& c, const QString& date, const QString& ybh);

// Marks the printed samples: "6" becomes "8", "8" becomes "9". Commits.
void MarkSamplesPrinted(db::Connection& c, const QString& date, const QStringList& samples);

// Where a rendered report goes: true when it was printed. The default prints on the default
// printer; where the machine has no printer it is shown in a preview installed by the
// program (SetReportPreview), from which it can be printed or saved as PDF, and counts as not
// printed.
using ReportPreview = std::function<void(const rep::Document& doc)>;
void SetReportPreview(ReportPreview preview);
bool OutputLabReport(const rep::Document& doc, QString* error);

} // namespace labresult
