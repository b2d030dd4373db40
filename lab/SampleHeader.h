#pragma once

#include <QString>
#include <QStringList>

class TLookupEdit;

// The sample header's code lookups and its keyboard order, apart from the window that shows
// them: what each lookup queries, what a choice gives its field, and where Enter and Up go.
namespace lab {

// The hidden code-lookup edits laid over a header field while the user types into it.
enum class HeaderLookup {
    Department,      // IpEdit_BM over "科    室": BM_BMBM00, the department code kept
    Doctor,          // IpEdit_sqys over "申请医生": BM_YGBM00, the staff number kept
    Diagnosis,       // IpEdit_lczd over "临床诊断": vw_xt_icd900, the diagnosis code kept
    SpecimenComment, // IedtBBPY over "标本评语": JY_BBBZZD
};

// Sets up a lookup edit of the header: its table, columns and searched columns, 30 rows,
// pinyin initials searched first.
void SetUpHeaderLookup(TLookupEdit& edit, HeaderLookup which);

// The line of ResultList that holds the code the header keeps (department code, staff number,
// diagnosis code); the name is always line 0.
int HeaderLookupCodeLine(HeaderLookup which);

// What leaving a lookup gives its field: with a chosen row and a non-empty text the row's name
// (a diagnosis trimmed) and its code; otherwise nothing is chosen and field and code are emptied.
struct HeaderLookupChoice {
    bool chosen = false;
    QString name;
    QString code;
};
HeaderLookupChoice TakeHeaderLookupChoice(HeaderLookup which, const QStringList& resultList, const QString& text);

// A ResultList as a choice of that name and code would have left it.
QStringList PresetHeaderLookup(HeaderLookup which, const QString& name, const QString& code);

// The header's fields in their keyboard order; Panel is the header panel itself, where the
// order ends.
enum class HeaderField {
    None,
    SampleNumber,
    PatientClass,
    Number,
    SpecimenType,
    Comment,
    Name,
    Sex,
    Age,
    AgeUnit,
    Department,
    Bed,
    Doctor,
    Remark,
    Diagnosis,
    Panel,
};

// Where Enter (forward) or Up (backward) moves from a field, in a view mode (0 for the
// matching mode), with the header unlocked or not, for an inpatient or an outpatient. None:
// the key is the field's own.
HeaderField NextHeaderField(HeaderField from, bool forward, int mode, bool unlocked, bool inpatient);

} // namespace lab
