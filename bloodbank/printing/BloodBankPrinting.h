#pragma once

#include <QString>

namespace rep {
class Report;
}

// The documents of a transfusion request: the transfusion record (or the blood bank's lab
// report), the cross-match report and the adverse-reaction sheet. Print flag 1 prints at once
// without a dialog, 0 previews.

// Kind "0" prints the transfusion record, any other kind the blood bank's lab report.
void PrintTransfusionRecord(const QString& requestNo, int printFlag, const QString& kind);
void PrintAdverseReactionReport(const QString& requestNo, int printFlag);
// Mode "1" previews, anything else prints at once. Errors are shown here, never raised.
void PrintCrossMatchReport(const QString& requestNo, const QString& mode, const QString& unused);

// Sets every memo of the report with exactly that name; an unknown name changes nothing.
void SetReportMemo(rep::Report& report, const QString& componentName, const QString& text);

// The request number that the print-choice dialog prints; set by the transfusion record.
extern QString PrintRequestNo;

// The texts of the documents, read from the database (for the routines and their tests).
struct TransfusionRecordTexts {
    QString donors, bags, quantities; // joined with "/"
    QString collected;                // "2026年12月17日  10:20:30时"
};
TransfusionRecordTexts ReadTransfusionRecordTexts(const QString& requestNo);
