#pragma once

#include <QDialog>
#include <QString>

class TPatientListPanel;

// The picker's answer: the chosen patient's inpatient (or registration) number, empty when
// nothing was chosen, and the patient class ("住院"/"门诊").
extern QString PickedInpatientNo;
extern QString PickedPatientClass;

// The patient picker of the cross-match ("1") and issue ("2") windows.
class TFrmXK_BRXXCX : public QDialog {
    Q_OBJECT
public:
    explicit TFrmXK_BRXXCX(QWidget* parent = nullptr);

    void SetQueryType(const QString& type);
    TPatientListPanel* list;

    void DBGridEhChryDblClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};
