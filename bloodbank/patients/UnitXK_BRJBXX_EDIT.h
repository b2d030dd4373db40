#pragma once

#include "bloodbank/patients/PatientOrderDialog.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTimeEdit;
class QToolButton;
class QWidget;
class TExpandComboBox;
class TLabRequestPage;
class TRowsTableModel;
class TStaffLookupEdit;

// Hand-over values of the patient blood-group record dialog.
extern QString CurrentBRID;    // patient on the page
extern qint64 CurrentZYID;     // admission whose lab requests and results the dialog uses
extern QString CurrentSQDH;    // transfusion request the dialog was opened for
extern QString CurrentMZZYBZ;  // patient class, "1" at first, then "住院"/"门诊"
extern QString CurrentJYYGBH;  // tester's employee number

// The patient's blood-group record: found from ward orders, a typed number or a card, added
// one patient after another, or changed and printed.
class TFrmXK_BRJBXX_EDIT : public TPatientOrderDialog {
    Q_OBJECT
public:
    explicit TFrmXK_BRJBXX_EDIT(QWidget* parent = nullptr);

    void SetBRID00(const QString& brid);

    // Components, by their names.
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2; // the lab requests of the patient
    TLabRequestPage* LabRequests; // the page's content
    QPushButton* bsSkinButton8;
    QTableView* DBGridEhChry;
    QLineEdit* edtzyh000;
    QToolButton* SpeedButton1;
    QLineEdit* edtmrn000;
    QLineEdit* edtxm0000;
    QLineEdit* edtcsrq00;
    QComboBox* cbbxb0000;
    TExpandComboBox* cbbzdxx00;
    TExpandComboBox* cbbfdxx00;
    TExpandComboBox* cbbrhxx00;
    QComboBox* cbbtyktsc;
    QLineEdit* edttyktjd;
    TStaffLookupEdit* IEdtJYZ;
    TStaffLookupEdit* IEdtFJZ;
    QDateEdit* dtpJYBGRQ;
    QTimeEdit* dtpJYBGSJ;
    QPushButton* btnbc0000;
    QPushButton* bsSkinButton1;
    QPushButton* bsSkinPrint;

    // Handlers.
    void FormShow() override;
    void bsSkinButton8Click();
    void DBGridEhChryDblClick();
    void LookupPatientByNumber() override;
    void SpeedButton1Click();
    void btnbc0000Click();
    void bsSkinPrintClick();
    void ClearPatient();
    void LoadPatient(const QString& brid);

protected:
    void done(int result) override;

private:
    bool CheckRegistration();
    // The record's fields as shown, and whether they differ from what is stored.
    QStringList recordFields() const;
    bool hasUnsavedRecord() const;
    void fillGroupCombos();
    void selectText(QComboBox* combo, const QString& text);
    void prefillFromLab();
    void showPatient(const QString& number, const QString& mrn, const QString& name, const QString& birth, const QString& sex);

    QString m_brid00;
    QStringList m_savedFields; // the record's fields as last loaded or saved
    QString m_instrument = QStringLiteral("DI");
    QString m_outpatientNumberValid = QStringLiteral("N");
};
