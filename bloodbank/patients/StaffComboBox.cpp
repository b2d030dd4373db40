/*
 * Offers staff names in an editable combo and tracks the employee number behind a picked one. fill
 * stores the number as item data, picking an entry copies it, and typing drops it, so a number
 * never stays with text the user has since retyped.
 */
#include "bloodbank/patients/StaffComboBox.h"

#include "app/DataModule.h"

#include <QCompleter>
#include <QLineEdit>

TStaffComboBox::TStaffComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    completer()->setFilterMode(Qt::MatchContains);
    completer()->setCompletionMode(QCompleter::PopupCompletion);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) { m_chosenId = itemData(i).toString(); });
    // textEdited comes from typing only, so setEditText in presetChoice does not wipe the number.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_chosenId.clear(); });
}

void TStaffComboBox::fill() {
    // clear() also empties the edit line, so its text is saved and put back.
    const QString keep = currentText();
    clear();
    try {
        for (const auto& r : HisDB().rows(QStringLiteral("SELECT ZWXM00, XKH000, YGBH00 FROM BM_YGBM00 WHERE CZBZ00 <> '2' ORDER BY XKH000")))
            addItem(r.value("ZWXM00").toString(), r.value("YGBH00").toString());
    } catch (const db::DbError&) {
    }
    setCurrentIndex(-1);
    setEditText(keep);
}

void TStaffComboBox::presetChoice(const QString& name, const QString& id) {
    setEditText(name);
    m_chosenId = id;
}

void TStaffComboBox::clearEntry() {
    setCurrentIndex(-1);
    setEditText(QString());
    m_chosenId.clear();
}
