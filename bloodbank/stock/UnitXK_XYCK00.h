#pragma once

#include "app/TfrmOperateModel.h"
#include "platform/db/Connection.h"

#include <QVariantMap>

class HeldEditsModel;
class PickListDelegate;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TQueryGridModel;
class TSkinExpandComboBox;

// "血液出库": bags of the department's stock leave it for outflows other than transfusion
// (discarded, expired, returned). Lists the issued rows of a period; in add mode a double-click
// on a bag of the stock list adds it to the pending rows, which the save issues together.
class TfrmXK_XYCK00 : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmXK_XYCK00(QWidget* parent = nullptr);

    // Who issues: the login department and user (the session's when the window is made).
    qint64 DeptId = 0;
    qint64 UserId = 0;

    // 0 browsing, 1 add mode.
    int State() const { return m_state; }
    void FormShow() override;
    void SetControlState(int state);
    void RKDRefresh();
    void CKDRefresh(const QString& number);
    bool CheckInvalidData();

    void TBtnAddClick();
    // Adds the bag of a stock-list row to the pending rows.
    void AddStockRow(int row);
    void TBtnDeleteClick();
    // True when the pending rows were issued.
    bool TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnRefreshClick();

    // The pending rows held by the window (each with the stock-in number it came from).
    QList<QVariantMap> PendingRows() const;

    QPushButton *TBtnAdd, *TBtnEdit, *TBtnInsert, *TBtnDelete, *TBtnSave, *TBtnCancel, *TBtnRefresh, *TBtnExit;
    QLabel* LblTitle;
    QWidget *PanelBrowse, *PanelStock;
    QDateEdit *StartDate, *EndDate;
    QLineEdit* EdtRKDH;
    TSkinExpandComboBox *ECmbCKLX, *ECmbXXMC, *ECmbRH;
    QTableView *DBGridEh1, *DBGridEh2;
    HeldEditsModel* QryCK;
    TQueryGridModel* QryKC;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowIssueRows(const QString& select, const db::Params& params);
    void ShowColumns();
    void EditCell(int row, const QString& column, bool open);
    void SetStatusHint(const QString& text);

    int m_state = 0;
    bool m_filling = false;
    PickListDelegate* m_types = nullptr;
};
