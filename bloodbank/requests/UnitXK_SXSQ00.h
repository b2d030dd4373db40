/*
 * Declares the window that lists transfusion requests and carries out the steps on them. The
 * filter fields, buttons and grid are public, and so are the click handlers, so other code can
 * read a filter or start a step directly. The rows sit in one model, which requests() hands out,
 * while afterScroll and relocate stay private to the window.
 */
#pragma once

#include "bloodbank/patients/ListGrid.h"

#include <QWidget>

// Forward declarations are enough for the pointers below; code that reaches into one of these
// widgets has to include its header itself.
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;
class QWidget;
class TExpandComboBox;
class TRowsTableModel;

// The blood bank's desk of transfusion requests: the list with its filters, and every step
// on a request from entry to the hand-over to the cross-match.
class TFrmXK_SXSQ00 : public QWidget, public TListGridOwner {
    Q_OBJECT
public:
    explicit TFrmXK_SXSQ00(QWidget* parent = nullptr);
    ~TFrmXK_SXSQ00() override;

    // Filter panel.
    QRadioButton* rbZYH000;
    QLineEdit* edtZYH000;
    QRadioButton* rbXM0000;
    QLineEdit* edtXM0000;
    QRadioButton* rbLRRQ00;
    QDateEdit* edFromDate;
    QDateEdit* edToDate;
    QRadioButton* RadLB;
    QComboBox* CobMZZY;
    TExpandComboBox* cbbsqzt00;
    // Tool bar.
    QToolButton* TBtnQuery;
    QToolButton* TBtnAdd;
    QToolButton* TBtnDelete;
    QToolButton* TBtnEdit;
    QToolButton* TBtnBX;
    QToolButton* TBtnJCPX;
    QToolButton* TBtnJS;
    QToolButton* TBtnOption;
    QToolButton* TBtnFilter;
    QToolButton* TBtnRefresh;
    QToolButton* TBtnPrint;
    QToolButton* TBtnSQDYL;
    QToolButton* TBtnZXBX;
    QToolButton* TBtnExit;
    QTableView* DBGridEh1;
    QPlainTextEdit* MemoJYJG;
    QLabel* LblJYBGSJ;
    QWidget* PanelJYJG;

    void FormShow();
    void QueryRequests();
    void TBtnAddClick();
    void TBtnEditClick();
    void TBtnDeleteClick();
    void TBtnJSClick();
    void TBtnZXBXClick();
    void TBtnBXClick();
    void TBtnJCPXClick();
    void TBtnSQDYLClick();
    void TBtnPrintClick();
    void TBtnRefreshClick();
    void TBtnOptionClick();
    void TBtnFilterClick();

    // Gives out the window's own model and not a copy, so a change made through the pointer is a
    // change to this list.
    TRowsTableModel* requests() const { return m_requests; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void afterScroll();
    void relocate(const QString& sqdh);

    TRowsTableModel* m_requests;
    QList<QPair<QString, QLabel*>> m_patientLabels;
    QString m_instrument;
    bool m_shown = false;
};
