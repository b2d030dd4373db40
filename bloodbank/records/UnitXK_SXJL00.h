/*
 * Declares the record window: a list of requests beside the edits of one record. Callers create it
 * on the heap and show it; the first showing fills dates and list.
 */
#pragma once

#include <QWidget>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimeEdit;
class GridFilterProxy;
class TDbGridEhFilter;
class TQueryGridModel;
class TSkinInputEdit;
struct TransfusionRecordInput;

// "输血记录单": the record of an issued request: who collected, received, checked and
// transfused the blood, and how it went.
class TFrmXK_SXJL00 : public QWidget {
    Q_OBJECT
public:
    explicit TFrmXK_SXJL00(QWidget* parent = nullptr);

    void QueryIssuedRequests();
    void CheckRequestNumber();
    void LoadRecord();
    void ClearRecord();
    // Call before reading the name edits, or a name still in the lookup is missed.
    void FlushStaffEdits();
    // True only when the record was written; false also when the user declined.
    bool Save();
    bool Delete();
    void Print();
    TransfusionRecordInput Typed() const;

    QDateEdit* edtQSRQ;
    QDateEdit* edtJZRQ;
    QLineEdit* edtzyh000;
    QLineEdit* edtxm0000;
    QTableView* DBGridList;
    TQueryGridModel* QueryList;
    // Translates grid rows into QueryList rows; needed whenever a filter may hide rows.
    GridFilterProxy* ListFilterProxy;
    TDbGridEhFilter* ListGridFilter;
    QLineEdit* sEDTSXDH;
    QLineEdit* sEDTFXDH;
    QLabel* LabTitle;
    // Patient fields.
    QLineEdit *edtXM, *edtXB, *edtNL, *edtKS, *edtCH, *edtSXXZ, *edtRH, *edtABO, *edtKTSC, *edtZYH;
    // Staff names.
    QLineEdit *edtJYZ, *edtPXZ, *edtFJZ, *edtFXZ, *edtQXZ, *edtSXZ, *edtHS1, *edtHS2, *edtHD1, *edtHD2, *edtJLZ;
    QDateEdit *dtFXRQ, *dtSXRQ, *dtKSRQ, *dtJSRQ, *dtJLRQ;
    QTimeEdit *tmFXSJ, *tmSXSJ, *tmKSSJ, *tmJSSJ, *tmJLSJ;
    QPlainTextEdit* memSXGC;
    QLineEdit* edtSXMC;
    QLineEdit* edtSXL;
    TSkinInputEdit* SInpStaff;
    QPushButton *TBtnQuery, *TBtnSave, *TBtnDelete, *TBtnFilter, *TBtnRefresh, *TBtnPrint, *TBtnExit;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ListRowChanged();
    QList<QLineEdit*> nameEdits() const;
    QList<QList<QWidget*>> enterOrders() const;
    // The edit the open lookup writes to; null while the lookup is closed.
    QLineEdit* m_staffTarget = nullptr;
    // Keeps showEvent from repeating its set-up.
    bool m_shown = false;
};
