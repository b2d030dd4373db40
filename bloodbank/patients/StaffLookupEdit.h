#pragma once

#include "controls/SkinInputEdit.h"

// The staff lookup of the blood-bank windows: active staff of bm_ygbm00 by name, badge number,
// pinyin or wubi initials; the employee number rides along hidden as the fifth value of
// ResultList.
class TStaffLookupEdit : public TSkinInputEdit {
    Q_OBJECT
public:
    explicit TStaffLookupEdit(QWidget* parent = nullptr);
    // The employee number of the row the user chose; empty when none was chosen.
    QString chosenId() const { return ResultList.value(4); }
    // Presets the chosen row as a lookup would have left it: name and employee number.
    void presetChoice(const QString& name, const QString& id);
    // Shows a name without a chosen row.
    void setEditText(const QString& name);
    QString currentText() const { return text(); }
    void clearEntry();
};

// The disease lookup of XT_ICD900 by name, code, pinyin or wubi initials.
void SetUpDiseaseLookup(TSkinInputEdit& edit);
