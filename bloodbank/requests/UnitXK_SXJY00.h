#pragma once

#include "bloodbank/patients/ListGrid.h"

#include <QWidget>

class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class TExpandComboBox;
class TRowsTableModel;
class TSkinInputEdit;

// "输血检验": the pre-transfusion lab reports of the open transfusion requests. The requests
// above; for the chosen request every report type with the admission's report; the chosen
// report's head and its item results, typed and saved together.
class TFrmXK_SXJY00 : public QWidget, public TListGridOwner {
    Q_OBJECT
public:
    explicit TFrmXK_SXJY00(QWidget* parent = nullptr);

    QToolButton* TBtnQuery;
    QToolButton* TBtnSave;
    QToolButton* TBtnDelete;
    QToolButton* TBtnEdit;
    QToolButton* TBtnOption;
    QToolButton* TBtnFilter;
    QToolButton* TBtnRefresh;
    QToolButton* TBtnPrint;
    QToolButton* TBtnExit;
    QTableView* DBGridEhSXSQ;
    QTableView* DBGridEhSXJY;
    QTableView* DBGridEhJYBGXM;
    QLabel* PanelTitle;
    QLabel* LblZYH000;
    QLineEdit* EdtXM0000;
    QLineEdit* EdtXB0000;
    QLineEdit* EdtNL0000;
    QLineEdit* EdtKSMC00;
    QLineEdit* EdtCH0000;
    QLineEdit* EdtZYH000;
    TSkinInputEdit* IEdtLCZD;
    TExpandComboBox* ECmbBBMC;
    QDateEdit* DtpSJRQ;
    TSkinInputEdit* IEdtSJYS;
    QDateEdit* DtpBGRQ;
    QLineEdit* EdtBGR;

    TRowsTableModel* requests() const { return m_requests; }
    TRowsTableModel* reports() const { return m_reports; }
    TRowsTableModel* items() const { return m_items; }
    int currentReportRow() const;
    void setCurrentReportRow(int row);

    void FormShow();
    void RefreshRequests();
    void OpenReports();
    void TBtnSaveClick();
    void TBtnRefreshClick();
    void TBtnPrintClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reportAfterScroll();
    void openItems();

    TRowsTableModel* m_requests;
    TRowsTableModel* m_reports;
    TRowsTableModel* m_items;
    bool m_shown = false;
};
