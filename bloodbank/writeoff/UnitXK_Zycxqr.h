#pragma once

#include "app/TfrmOperateModel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TExpandComboBox;
class TRowsTableModel;
class TUserMaskEdit;

// "住院医技项目冲销确认": the write-off documents of the blood bank awaiting confirmation for an
// inpatient whose written-off charge is still unsettled, with each document's charge lines;
// the confirmation, audited, corrects the patient's charges through the billing side's
// procedure, which commits its own work.
class TfrmXK_Zycxqr : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmXK_Zycxqr(QWidget* parent = nullptr);

    void UMEdtZYHGHHChange();
    void UMEdtZYHGHHKeyDown();
    void srcGetYJYW00DataChange();
    void TBtnArrangeClick();
    void BtnReadCardClick();

    void ClearPatient();
    void LookupPatient();
    void QueryItems();
    void ResetForm();
    // False (after the error box) when an outpatient card holder was not found by card.
    bool CheckCardRequired();
    // The audit and the confirmation of the current document; a database error propagates.
    void ConfirmCorrection();

    bool Outpatient() const { return m_outpatient; }
    double VisitId() const { return m_visitId; }
    double PatientId() const { return m_patientId; }
    bool CardMark() const { return m_cardMark; }
    int CurrentRow() const;

    QPushButton *TBtnArrange, *BtnReadCard, *TlBtnRefresh, *TlBtnYcx, *TlBtnCX, *TBtnHelp, *TBtnExit;
    TUserMaskEdit* UMEdtZYHGHH;
    QLabel *LblZYHGHH, *LblKH;
    QLineEdit *EdtXM, *EdtXB, *EdtNL, *EdtCH, *EdtKB, *EdtFB;
    TExpandComboBox* CmbZH;
    QComboBox* CmbBRLB; // the patient class, hidden
    QLineEdit* EdtKH;
    QTableView *DBGrid5, *DBGrid3;
    TRowsTableModel *QryGetYJYW00, *QryGetYJYWMX;

protected:
    TfrmXK_Zycxqr(QWidget* parent, bool outpatient);
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormActivate() override;

private:
    void build();
    void FillFromCard(qint64 patientId, bool feeClassFromInsurance);
    void SetClass(const QString& text);
    bool m_outpatient = false;
    double m_visitId = 0;
    double m_patientId = 0;
    QString m_number;
    bool m_cardMark = false;
};
