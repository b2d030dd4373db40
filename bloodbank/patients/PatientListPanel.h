#pragma once

#include "bloodbank/patients/ListGrid.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QTableView;
class QToolButton;
class TRowsTableModel;

// The patient list that the patient window and the patient picker share: tool bar, filter bar
// and the grid of blood-group records.
class TPatientListPanel : public QWidget, public TListGridOwner {
    Q_OBJECT
public:
    explicit TPatientListPanel(QWidget* parent = nullptr);

    QToolButton* TBtnQuery;
    QToolButton* TBtnAdd;
    QToolButton* TBtnDelete;
    QToolButton* TBtnEdit;
    QToolButton* TBtnOption;
    QToolButton* TBtnFilter;
    QToolButton* TBtnRefresh;
    QToolButton* TBtnPrint;
    QToolButton* TBtnExit;
    QRadioButton* RadLB;
    QComboBox* CobMZ;
    QRadioButton* RadZYH;
    QLineEdit* edtzyh000;
    QRadioButton* RadXM;
    QLineEdit* edtxm0000;
    QRadioButton* RadJYBGRQ;
    QDateEdit* edFromDate;
    QDateEdit* edToDate;
    QTableView* DBGridEhChry;

    // The picker's query type ("1" cross-match, "2" issue); empty for the list window.
    QString queryType;

    void QueryPatients();
    void SetButtonState(const QString& action);
    TRowsTableModel* patients() const { return m_patients; }

private:
    TRowsTableModel* m_patients;
};
