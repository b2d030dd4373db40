#pragma once

#include "bloodbank/stock/StockInRules.h"

#include <QDialog>
#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TSkinExpandComboBox;
class TSkinInputEdit;

// "血液入库": records, changes and deletes one blood bag at a time. A modal dialog created,
// shown and freed by the main window's action.
class TfrmXK_XYRK00 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmXK_XYRK00(QWidget* parent = nullptr);

    // Who stocks the bags: the login department and user (the session's when the window is
    // made).
    qint64 DeptId = 0;
    qint64 UserId = 0;

    // 0 browsing, 1 adding, 2 editing.
    int State() const { return m_state; }

    void FormShow();
    void SetControlState(int state);
    void RKDRefresh(const QString& number);
    void RKDini();
    bool CheckInvalidData();
    void RKMRXYPZ();

    void TBtnAddClick();
    void TBtnEditClick();
    void TBtnDeleteClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    // "导入": the import of a delivery list in the format of the parameter XK_RKDDRGE.
    void TBtnInputClick();

    QLineEdit *EdtRKDH, *EdtXDBH, *EdtXXZ, *EdtRKSL, *EdtDJ, *EdtJE, *EdtBZ;
    TSkinInputEdit *EdtXYLYMC, *IEdtCXR, *IEdtCFWZ;
    TSkinExpandComboBox *ECmbXYLY, *ECmbXYPZ, *ECmbXYMC, *ECmbXYRH, *ECmbRKDW;
    QDateEdit *DateCXRQ, *DateYXRQ;
    QPushButton *TBtnImport, *TBtnAdd, *TBtnEdit, *TBtnDelete, *TBtnSave, *TBtnCancel, *TBtnExit;
    QLabel *LblCXR, *LblCFWZ;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ECmbXYPZChange();
    void ECmbXYRHChange();
    void DateCXRQExit();
    void ApplyProduct(bool price, bool expiry, bool unit);
    void LookupEditExit(TSkinInputEdit* edit);
    void UpdateAmount();
    void FocusField(stockin::Field field);
    void AskAndSave();
    stockin::Bag BagFromFields() const;
    QDate Today() const;
    void ImportMapped();
    void ImportDeliveryList();
    void ImportDbf();
    // Fills the holding table by one of the reviewed formats and shows the review.
    void FillAndReview(const std::function<int(db::Connection&, QString* missingProduct)>& fill);

    int m_state = 0;
    bool m_shown = false;
    bool m_filling = false;
    stockin::ProductData m_product;
};
