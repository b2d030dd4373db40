#pragma once

#include <QLineEdit>
#include <QVariantMap>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

// The patient bar of the cross-match and issue windows: the inpatient or outpatient number,
// the class, the picker button and the patient's particulars.
class TPatientBar : public QWidget {
    Q_OBJECT
public:
    explicit TPatientBar(QWidget* parent = nullptr);

    QLineEdit* sEdtZYH;
    QComboBox* CobMZ;  // empty, "住院", "门诊"
    QPushButton* bsCX; // the picker
    QLabel* LabZYH;

    // The patient of VW_BM_XKBRXX_mzzy with the typed number (and the chosen class); an empty
    // map when there is none.
    QVariantMap ReadPatient() const;
    void ShowPatient(const QVariantMap& patient);
    void ClearPatient();
    // The class combo to "住院" or "门诊"; other values leave it.
    void SetPatientClass(const QString& patientClass);

private:
    QLineEdit* m_name;
    QLineEdit* m_sex;
    QLineEdit* m_age;
    QLineEdit* m_abo;
    QLineEdit* m_reverse;
    QLineEdit* m_rh;
};
