#pragma once

#include "bloodbank/patients/LabRequests.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TListGrid;
class TRowsTableModel;
class TSkinInputEdit;

// The lab-request page "检验申请单信息": the patient's lab orders, the item lookup that adds an
// order, deleting an order not yet charged, the specimen's barcode and "执行". It lives in the
// patient record dialog and, with the patient found by inpatient number, in the lab-request
// window; LabRequestWindow says which.
class TLabRequestPage : public QWidget {
    Q_OBJECT
public:
    explicit TLabRequestPage(LabRequestWindow window, QWidget* parent = nullptr);

    LabRequestWindow window() const { return m_window; }

    // The record dialog's patient: the handed-over admission, its class as handed over
    // ("住院"/"门诊") and whether the outpatient radio is chosen.
    std::function<qint64()> admissionId;
    std::function<QString()> patientClass;
    std::function<bool()> outpatientChosen;

    QDateEdit* edFromDate;
    QDateEdit* edToDate;
    TSkinInputEdit* IEdtZLXM;   // "增加项目："
    QLabel* LblTXM;
    QLineEdit* EdtTXM;          // "条形码："
    QPushButton* BtnQuery;
    QPushButton* BtnFilter;     // lab-request window only
    QPushButton* BtnAdd;
    QPushButton* BtnDelete;
    QPushButton* BtnCancel;
    QPushButton* BtnExecute;
    QPushButton* BtnExit;
    QTableView* DBGridEhJYSQ;
    // Lab-request window only.
    QLineEdit* EdtZYH000;
    QCheckBox* ChkYZX;          // "已执行"
    QLineEdit* EdtXM0000;
    QLineEdit* EdtXB0000;
    QLineEdit* EdtCSRQ00;
    QLineEdit* EdtKSMC00;

    TRowsTableModel* requests() const { return m_requests; }
    TListGrid* listGrid() const { return m_list; }
    // The model row of the current order, -1 without one.
    int currentRow() const;
    void setCurrentRow(int row);
    bool gridEditable() const { return m_gridEditable; }
    // The patient the lab-request window shows (its ZY_BRXXB0 row), empty without one.
    const QVariantMap& patient() const { return m_patient; }

    // Set-up when shown: the dates, the item lookup's condition and the parameters' controls.
    void PageShow();
    void SetRequestButtons(const QString& state);
    void QueryLabRequests();
    void FindPatient();                  // "查询(&Q)", Enter in the number, "已执行"
    void BtnAddClick();
    // The item chosen in the lookup becomes an order (when the focus leaves the lookup).
    void AddChosenItem();
    void BtnDeleteClick();
    void EdtTXMEnter();
    void BtnExecuteClick();

signals:
    void exitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void afterScroll();
    void showPatient(const QVariantMap& p);
    qint64 executingDept() const;
    // "ADD" and "EDIT" let the barcode column be typed into, "BROWSE" makes the grid read-only.
    void setGridEditable(bool editable);
    // A barcode typed into the grid: empty, or of the required length (else the format message).
    bool acceptTypedBarcode(const QString& text);

    LabRequestWindow m_window;
    TRowsTableModel* m_requests;
    TListGrid* m_list;
    QVariantMap m_patient;
    bool m_gridEditable = false;
};
