/*
 * Configures lookup inputs over the staff and disease tables: which columns the result list shows
 * and which fields typed text is matched against. For staff, the chosen row lives in ResultList,
 * and the preset and clear methods keep that list in step with the text.
 */
#include "bloodbank/patients/StaffLookupEdit.h"

TStaffLookupEdit::TStaffLookupEdit(QWidget* parent) : TSkinInputEdit(parent) {
    TQueryOption& q = QueryOption;
    q.TableName = QStringLiteral("bm_ygbm00");
    q.addField(QStringLiteral("ZWXM00"), QStringLiteral("姓名"), 80, true);
    q.addField(QStringLiteral("XKH000"), QStringLiteral("胸卡号"), 60, true);
    q.addField(QStringLiteral("PYSM00"), QStringLiteral("拼音编码"), 80, true);
    q.addField(QStringLiteral("WBSM00"), QStringLiteral("五笔编码"), 80, true);
    // This must stay the fifth field added: chosenId reads the number at index 4 of ResultList.
    q.addField(QStringLiteral("YGBH00"), QStringLiteral("编号"), 60, false);
    q.FilterStr = QStringLiteral("CZBZ00<>'2'");
    q.InputFieldBM = QStringLiteral("xkh000");
    q.InputFieldMC = QStringLiteral("zwxm00");
    q.InputFieldPYM = QStringLiteral("pysm00");
    q.InputFieldWBM = QStringLiteral("wbsm00");
    InputFieldIndex = svPYM;
    DispWinWidth = 360;
}

void TStaffLookupEdit::presetChoice(const QString& name, const QString& id) {
    setText(name);
    // Four empty places stand for the fields before the number, which puts it at index 4.
    ResultList = QStringList{QString(), QString(), QString(), QString(), id};
}

void TStaffLookupEdit::setEditText(const QString& name) {
    setText(name);
    // With the list empty chosenId returns an empty string, so a name set this way carries no
    // employee number.
    ResultList.clear();
}

void TStaffLookupEdit::clearEntry() {
    clear();
    ResultList.clear();
}

void SetUpDiseaseLookup(TSkinInputEdit& edit) {
    TQueryOption& q = edit.QueryOption;
    q.TableName = QStringLiteral("XT_ICD900");
    q.addField(QStringLiteral("JBMC00"), QStringLiteral("疾病名称"), 180, true);
    q.addField(QStringLiteral("ICD900"), QStringLiteral("ICD9码"), 70, true);
    q.addField(QStringLiteral("PYSM00"), QStringLiteral("拼音码"), 70, true);
    q.addField(QStringLiteral("WBSM00"), QStringLiteral("五笔码"), 70, true);
    q.InputFieldBM = QStringLiteral("icd900");
    q.InputFieldMC = QStringLiteral("jbmc00");
    q.InputFieldPYM = QStringLiteral("pysm00");
    q.InputFieldWBM = QStringLiteral("wbsm00");
    edit.InputFieldIndex = svPYM;
    edit.DispWinWidth = 420;
}
