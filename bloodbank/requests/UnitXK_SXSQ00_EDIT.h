#pragma once

#include "bloodbank/patients/PatientOrderDialog.h"

#include <QString>
#include <QVariant>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimeEdit;
class QToolButton;
class TExpandComboBox;
class TSkinInputEdit;
class TRowsTableModel;
class TStaffLookupEdit;

// The patient chosen for a new request, between the lookup and the save.
extern QVariant RequestAdmissionId;
extern QVariant RequestPatientId;
extern QVariant RequestOrderLineId;

// The transfusion request dialog: a new request for a recorded patient found by number, ward
// order or card, or a correction of an existing request.
class TFrmXK_SXSQ00_EDIT : public TPatientOrderDialog {
    Q_OBJECT
public:
    explicit TFrmXK_SXSQ00_EDIT(QWidget* parent = nullptr);

    void SetSQDH00(const QString& sqdh);

    QLineEdit* zyh000;
    QToolButton* BtnICKRead;
    QLabel* xm0000;
    QLabel* xb0000;
    QLabel* csrq00;
    QLabel* ksmc00;
    QLabel* ch0000;
    QLabel* zdxx00;
    QLabel* fdxx00;
    QLabel* rhxx00;
    QLabel* TYKTSC;
    QLabel* TYKTJD;
    TExpandComboBox* SFJWSX;
    TSkinInputEdit* LCZDMC;
    TExpandComboBox* cbbSXXZ00;
    TExpandComboBox* cbbSXCF00;
    QLineEdit* SXSL00;
    TExpandComboBox* SXDW00;
    TStaffLookupEdit* CXRXM0;
    TStaffLookupEdit* SQYSMC;
    TStaffLookupEdit* SHYSXM;
    QDateEdit* CYRQ00;
    QDateEdit* SQRQ00;
    QDateEdit* YJSXRQ;
    QTimeEdit* SQSJ00;
    QTimeEdit* YJSXSJ;
    QPushButton* BtnQuery;
    QTableView* DBGridEh1;
    QPushButton* BtnSave;
    QPushButton* BtnExit;

    void FormShow() override;
    void BtnQueryClick();
    void DBGridEh1DblClick();
    void LookupPatientByNumber() override;
    void BtnICKReadClick();
    void BtnSaveClick();
    void ClearDialog();
private:
    void fillCodeCombos();
    void loadRequest();
    void showRecord(qint64 brid, bool keepNumber);
    void clearPatientIds();

    QString m_sqdh;
    bool m_lastOutpatient = false;
};
