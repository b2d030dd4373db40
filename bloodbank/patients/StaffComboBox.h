#pragma once

#include <QComboBox>

// A staff chooser over the active staff (BM_YGBM00, CZBZ00 <> '2'): typed names complete
// from the list; choosing an entry remembers its employee number until the text changes.
class TStaffComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TStaffComboBox(QWidget* parent = nullptr);
    void fill();
    // The employee number of the entry the user chose; empty when none was chosen.
    QString chosenId() const { return m_chosenId; }
    // Chooses a staff member by number (as a lookup's result list would be preset).
    void presetChoice(const QString& name, const QString& id);
    void clearEntry();

private:
    QString m_chosenId;
};
