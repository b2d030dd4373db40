#pragma once

#include "app/TfrmOperateModel.h"
#include "bloodbank/writeoff/WriteOff.h"

#include <functional>

namespace db {
class Connection;
}

class GridFooterStrip;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class TListGrid;
class TRowsTableModel;

// "医技项目冲销": a patient's charged medical-technology items of a period that the blood bank
// may write off; files a write-off request for the current item (whole, or a quantity with the
// billing version "3.1"), and lists the written-off items, whose request it can withdraw.
// Filing reverses the issue of the bags the item cross-matched; withdrawing restores it.
class TfrmXK_Xmcx : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmXK_Xmcx(QWidget* parent = nullptr);

    void btnQueryClick();
    void TBtnArrangeClick();
    void TlBtnYcxClick();
    void TlBtnCXClick();
    void BtnFilterClick();
    void TlBtnRefreshClick();
    void UMEdtZYHGHHChange();

    void ClearPatient();
    void LookupPatient();
    void QueryItems();
    void ResetForm();

    // The visit and patient ids of the patient found (-1: none).
    double VisitId() const { return m_visitId; }
    double PatientId() const { return m_patientId; }

    QPushButton *btnQuery, *TBtnArrange, *TlBtnYcx, *TlBtnCX, *BtnFilter, *TlBtnRefresh, *TBtnHelp, *TBtnExit;
    QLineEdit* UMEdtZYHGHH;
    QRadioButton *RdBtnZY, *RdBtnMZ, *RdBtnZXRQ, *RdBtnKDRQ;
    QDateEdit *DTPFrom, *DTPEnd;
    QLineEdit *EdtXM, *EdtXB, *EdtFB, *EdtKB, *EdtNL, *EdtCH, *EdtZH;
    QLabel* LblNL;
    QTableView* DBGridEhYw;
    TRowsTableModel* QryYw;
    TListGrid* listGrid;
    GridFooterStrip* Footer;

protected:
    // The fee query twin: lists only, from the view of the billing version, without bags.
    TfrmXK_Xmcx(QWidget* parent, bool feeQuery);
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    // Runs a step and commits it; a database error rolls it back and is shown. True on commit.
    bool CommitOrReport(const std::function<void(db::Connection&)>& work);
    // Reloads the list and makes current the row after the document (by number), else the last.
    void ReloadAfter(qint64 document);
    // The key of the list's order row: its item and its fee document.
    writeoff::OrderRow CurrentOrderRow(int row) const;

    bool m_feeQuery = false;
    double m_visitId = -1;
    double m_patientId = -1;
    QString m_number;
};
