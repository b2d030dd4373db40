/*
 * Holds the tables and rules behind the sample header's lookups and keyboard order, without
 * touching the window. One static definition per lookup drives the rest: SetUpHeaderLookup turns
 * it into the query of a lookup edit, and the choice and preset functions use its codeLine to find
 * the code in a ResultList. Adding or moving a column in a definition therefore also means
 * checking its codeLine. NextHeaderField stands apart as a pure function of the field, key
 * direction, mode, lock and patient class.
 */
#include "lab/SampleHeader.h"

#include "controls/SkinInputEdit.h"

namespace lab {

namespace {

struct LookupColumn {
    const char* expression;
    const char* title; // UTF-8
    int width;
    bool shown;
};

struct LookupDefinition {
    const char* table;
    LookupColumn columns[5];
    // A definition may fill fewer than the five slots; the rest hold null pointers, and this count
    // keeps the set-up loop away from them.
    int columnCount;
    const char *code, *name, *pinyin, *wubi; // the searched columns
    // Counts from 0 and includes columns that are not shown: the doctor's 2 is YGBH00, a hidden
    // column.
    int codeLine;                             // the line of ResultList the header keeps
    int width;                                // the popup's width
};

const LookupDefinition& definitionOf(HeaderLookup which) {
    static const LookupDefinition department{
        "BM_BMBM00",
        {{"BMMC00", "名称", 120, true}, {"BMBH00", "编号", 60, true}, {"PYSM00", "拼音码", 70, true},
         {"WBSM00", "五笔码", 70, true}},
        4, "BMBH00", "BMMC00", "PYSM00", "WBSM00", 1, 360};
    static const LookupDefinition doctor{
        "BM_YGBM00",
        {{"ZWXM00", "姓名", 80, true}, {"XKH000", "胸卡号", 60, true}, {"YGBH00", "员工编号", 60, false},
         {"WBSM00", "五笔码", 70, true}, {"PYSM00", "拼音码", 70, true}},
        5, "YGBH00", "ZWXM00", "PYSM00", "WBSM00", 2, 320};
    static const LookupDefinition diagnosis{
        "vw_xt_icd900",
        {{"JBMC00", "诊断名称", 180, true}, {"ICD900", "编码", 70, true}, {"WBSM00", "五笔码", 70, true},
         {"PYSM00", "拼音码", 70, true}},
        4, "ICD900", "JBMC00", "PYSM00", "WBSM00", 1, 420};
    // With codeLine 0 the comment text is its own code, so a choice returns the same text as name
    // and code.
    static const LookupDefinition comment{
        "JY_BBBZZD",
        {{"BBBZ00", "标本评语", 180, true}, {"BBID00", "标本ID", 50, false}, {"PYSM00", "拼音码", 70, true},
         {"WBSM00", "五笔码", 70, true}},
        4, "BBID00", "BBBZ00", "PYSM00", "WBSM00", 0, 360};
    switch (which) {
    case HeaderLookup::Department: return department;
    case HeaderLookup::Doctor: return doctor;
    case HeaderLookup::Diagnosis: return diagnosis;
    case HeaderLookup::SpecimenComment: break;
    }
    return comment;
}

} // namespace

void SetUpHeaderLookup(TLookupEdit& edit, HeaderLookup which) {
    const LookupDefinition& d = definitionOf(which);
    TQueryOption& q = edit.QueryOption;
    // Starts from a default option, so that nothing of an earlier set-up stays in the edit.
    q = TQueryOption{};
    q.RecordNumber = 30;
    q.TableName = QString::fromLatin1(d.table);
    for (int i = 0; i < d.columnCount; ++i) {
        const LookupColumn& c = d.columns[i];
        q.addField(QString::fromLatin1(c.expression), QString::fromUtf8(c.title), c.width, c.shown);
    }
    q.InputFieldBM = QString::fromLatin1(d.code);
    q.InputFieldMC = QString::fromLatin1(d.name);
    q.InputFieldPYM = QString::fromLatin1(d.pinyin);
    q.InputFieldWBM = QString::fromLatin1(d.wubi);
    edit.InputFieldIndex = svPYM;
    edit.DispWinWidth = d.width;
}

int HeaderLookupCodeLine(HeaderLookup which) {
    return definitionOf(which).codeLine;
}

HeaderLookupChoice TakeHeaderLookupChoice(HeaderLookup which, const QStringList& resultList, const QString& text) {
    HeaderLookupChoice choice;
    // A row left in the list does not count once the text has been emptied: deleting the text is
    // how a user withdraws a choice.
    if (resultList.isEmpty() || text.trimmed().isEmpty())
        return choice;
    choice.chosen = true;
    choice.name = which == HeaderLookup::Diagnosis ? resultList.first().trimmed() : resultList.first();
    // A list too short for the code line gives an empty code instead of failing.
    choice.code = resultList.value(HeaderLookupCodeLine(which)).trimmed();
    return choice;
}

QStringList PresetHeaderLookup(HeaderLookup which, const QString& name, const QString& code) {
    // The list gets one empty line per column, so the code's index exists: a doctor "A" with code
    // "12" becomes "A", "", "12", "", "".
    QStringList lines(qMax(definitionOf(which).columnCount, 1));
    lines[0] = name;
    lines[HeaderLookupCodeLine(which)] = code;
    return lines;
}

// The order is not symmetric, so Up cannot be derived from Enter: the sample number goes to the
// patient class either way.
HeaderField NextHeaderField(HeaderField from, bool forward, int mode, bool unlocked, bool inpatient) {
    using F = HeaderField;
    switch (from) {
    case F::SampleNumber: return F::PatientClass;
    case F::PatientClass: return forward ? F::Number : F::None;
    case F::SpecimenType:
        if (!forward)
            return F::SampleNumber;
        if (mode != 0)
            return F::Comment;
        // In the matching mode the patient fields are part of the order only while unlocked;
        // locked, Enter ends at the panel.
        return unlocked ? F::Name : F::Panel;
    case F::Name: return forward ? F::Sex : F::SpecimenType;
    case F::Sex: return forward ? F::Age : F::Name;
    case F::Age: return forward ? F::AgeUnit : F::Sex;
    case F::AgeUnit: return forward ? F::Department : F::Age;
    case F::Department:
        if (!forward)
            return F::AgeUnit;
        // Only inpatients have a bed stop; Up from the doctor skips it in the same way.
        return inpatient ? F::Bed : F::Doctor;
    case F::Bed: return forward ? F::Doctor : F::Department;
    case F::Doctor:
        if (forward)
            return F::Remark;
        return inpatient ? F::Bed : F::Department;
    case F::Remark: return forward ? F::Diagnosis : F::Doctor;
    case F::Diagnosis: return forward ? F::Panel : F::Remark;
    case F::None:
    case F::Number:
    case F::Comment:
    case F::Panel: break;
    }
    return F::None;
}

} // namespace lab
