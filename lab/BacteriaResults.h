#pragma once

#include "lab/SampleApproval.h"
#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// The bacteria and antibiotic results of a bacteriology sample, their interpretation from the
// zone-diameter breakpoints, the comments on the sample and its approval. Every value is bound;
// each change is one transaction, committed before it reports success and rolled back whole
// before its error is handed back.
namespace lab {

// Whether the instrument belongs to a bacteria group (a group whose name holds "细菌").
bool IsBacteriaInstrument(db::Connection& c, const QString& instrument);

// The state JGZT00 of a sample (empty when there is none), and whether its bacteria and
// antibiotic results may change: only while arranged ("4") or matched ("5").
QString SampleStateOf(db::Connection& c, const QString& pyrq, const QString& ybh);
bool BacteriaEditable(const QString& state);

// The bacteria recorded for a sample: JYYWID, YBH000, PYRQ00, XJID00, XJMS00, XJJG00, BGDH00,
// ZWMC00 (the bacteria's name), in the order the bacteria were first recorded.
QList<QVariantMap> BacteriaList(db::Connection& c, const QString& pyrq, const QString& ybh);
// The antibiotic results of a bacteria of a sample in the antibiotics' order: XH (row number),
// ZWMC00, MCSX00, YMJG00, YMJGKB, YMSM00, JGBZ00, BGJGID, KSSID0, XJJG00.
QList<QVariantMap> AntibioticResults(db::Connection& c, const QString& pyrq, const QString& ybh, const QString& xjid);
// The antibiotics of a group not yet recorded for the bacteria of the sample (all of the group
// when no bacteria is given): KSSID0, ZWMC00, YWMC00, MCSX00, DW0000, XY0000 ('N').
QList<QVariantMap> CandidateAntibiotics(db::Connection& c, const QString& group, const QString& pyrq,
                                        const QString& ybh, const QString& xjid);

// A bacteria's genus and names, for the lookups that show it.
struct BacteriaNames {
    QString genusId, genusName, bacteriaName;
};
BacteriaNames NamesOfBacteria(db::Connection& c, const QString& xjid);

// Where a new row of the sample goes.
struct BacteriaTarget {
    QString pyrq, ybh, xjid;
    QString group;   // antibiotic group the rows are added under (empty: none)
    QString time;    // result time "HH:MM:SS"
};
// Records the bacteria without antibiotic when the sample has no row of it. Commits.
bool EnsureBacteriaRow(db::Connection& c, const BacteriaTarget& t, QString* error);
// Records each antibiotic the bacteria does not have yet (the bacteria too when it had no row),
// copying the bacteria's result text, remark and report number; all or none. Commits.
bool AddAntibiotics(db::Connection& c, const BacteriaTarget& t, const QStringList& antibiotics, QString* error);
// Removes the antibiotic's row of the bacteria (an unticked candidate). Commits.
bool RemoveAntibiotic(db::Connection& c, const QString& pyrq, const QString& ybh, const QString& xjid,
                      const QString& kssid, QString* error);

// The bacteria's columns that the bacteria list edits.
enum class BacteriaField { Result, Remark, ReportNumber };
bool UpdateBacteriaField(db::Connection& c, BacteriaField field, const QString& pyrq, const QString& ybh,
                         const QString& xjid, const QString& value, QString* error);
// Another bacteria for every row of the bacteria of the sample. Commits.
bool ReplaceBacteria(db::Connection& c, const QString& pyrq, const QString& ybh, const QString& xjid,
                     const QString& newXjid, QString* error);

// The antibiotic result's columns that the antibiotic grid edits.
enum class AntibioticField { Mic, ZoneDiameter, Sensitivity, Remark };
bool UpdateAntibioticField(db::Connection& c, AntibioticField field, const QString& bgjgid, const QString& value,
                           QString* error);

// The breakpoints of a bacteria and an antibiotic (the first row), none when not kept.
struct Breakpoints {
    QVariant lower, upper;   // XX0000, SX0000
};
std::optional<Breakpoints> BreakpointsOf(db::Connection& c, const QString& xjid, const QString& kssid);

// The sensitivity category of a zone diameter: "R" at or below the lower breakpoint, "I" between
// the two, "S" at or above a non-zero upper breakpoint. Empty (not interpreted) when there are
// no breakpoints or the diameter or the breakpoint it needs is not a number.
QString SensitivityCategory(const QString& diameter, const std::optional<Breakpoints>& breakpoints);

// A changed zone diameter saved with the category it gives, in one transaction.
struct ZoneOutcome {
    bool ok = false;
    QString category;          // what the sensitivity became
    bool interpreted = false;  // false: no breakpoints, or no number to compare
    bool noBreakpoints = false;
    QString failure;           // the caption of the failure: "更新MIC结果失败！" or "更新敏感度失败！"
    QString error;
};
ZoneOutcome ApplyZoneDiameter(db::Connection& c, const QString& bgjgid, const QString& xjid, const QString& kssid,
                              const QString& diameter);

// Deletes the antibiotic's row, or, when it is the bacteria's only row, keeps the row as the
// bacteria's with antibiotic '0' and its MIC, zone and category emptied. Commits.
bool DeleteAntibioticResult(db::Connection& c, const QString& pyrq, const QString& ybh, const QString& xjid,
                            const QString& kssid, QString* error);
// Deletes every row of the bacteria of the sample. Commits.
bool DeleteBacteriaResult(db::Connection& c, const QString& pyrq, const QString& ybh, const QString& xjid,
                          QString* error);

// The comments on a sample.
struct BacteriaComments {
    QString clinical, expert, remark;   // LCPY00, ZJPY00, BZ0000
};
std::optional<BacteriaComments> LoadBacteriaComments(db::Connection& c, const QString& pyrq, const QString& ybh);
// The specimen comment BBBZ00 of a patient's sample of a day (by inpatient or registration
// number); empty when none has one.
QString SpecimenCommentOfPatient(db::Connection& c, const QString& pyrq, const QString& patientNo);
// Updates the sample's comments (trimmed), or inserts them when it has none. Commits.
bool SaveBacteriaCommentsInDb(db::Connection& c, const QString& pyrq, const QString& ybh, const BacteriaComments& comments,
                              QString* error);
// The expert comment text of a code; none when the code has no text.
std::optional<QString> ExpertCommentText(db::Connection& c, const QString& code);
// The bacteria result texts offered by the result menu, by name.
QStringList BacteriaResultTexts(db::Connection& c);

// Approves a bacteriology sample: state "6" with the header's values, and the approver on its
// bacteria rows. Commits.
bool ApproveBacteriaInDb(db::Connection& c, const ApprovalInput& in, QString* error);

} // namespace lab
