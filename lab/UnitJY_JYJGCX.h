#pragma once

#include "lab/LabResultQuery.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace db {
class Connection;
}

// "检验结果查询": the lab-result query of the lab-result library. Approved and printed samples
// of patients found by inpatient or outpatient number, name and sample dates (first opened on
// the login department's patients); the chosen sample's results with units, reference ranges
// and marks; its report printed as the lab prints it.
class TFrmJY_JYJGCX : public QDialog {
    Q_OBJECT
public:
    TFrmJY_JYJGCX(db::Connection& connection, QWidget* parent = nullptr);

    // Searches with the window's conditions; false when nothing was found (the lists are empty).
    bool Search();
    void btnQueryClick();
    void btnPrintClick();
    // The department of the first search; 0: any (the user's own searches look at every one).
    void setDepartment(qint64 deptId) { m_deptId = deptId; }
    labquery::Criteria criteria() const;

    QLineEdit* edtZYHGHH;
    QComboBox* cmbBRLB;
    QLineEdit* edtBRXM;
    QDateEdit* dtpKSRQ;
    QDateEdit* dtpJSRQ;
    QPushButton* btnQuery;
    QPushButton* btnPrint;
    QPushButton* btnExit;
    QTableView* grdSamples;
    QTableView* grdResults;
    QStandardItemModel* samples;
    QStandardItemModel* results;

private:
    void showResults();
    QString currentValue(int column) const;

    db::Connection& m_connection;
    qint64 m_deptId = 0;
};

// The query of the lab-result library: the first search with the conditions (number, name,
// first and last sample date "YYYYMMDD") in the department; false without a window when it
// finds nothing, else true when the window closes.
bool RunLabResultQuery(WId owner, db::Connection& connection, const QStringList& conditions, const QString& deptId);
