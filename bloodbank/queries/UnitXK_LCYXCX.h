#pragma once

#include "bloodbank/queries/BloodQueries.h"
#include "bloodbank/queries/QueryWindowParts.h"

#include <QWidget>
#include <memory>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TDecisionGrid;
class TSkinExpandComboBox;

// "临床用血情况表": the blood given to patients in a period: every transfusion issue in detail,
// the quantities by department and product (with their cross-tab in units), and the share of
// component blood by department.
class TFrmXK_LCYXCX : public QWidget {
    Q_OBJECT
public:
    explicit TFrmXK_LCYXCX(QWidget* parent = nullptr);
    ~TFrmXK_LCYXCX() override;

    enum Tab { DetailTab = 0, DepartmentTab = 1, ComponentTab = 2 };
    bloodquery::UseFilter Filter() const;
    void BtnQueryClick();
    void BtnPrintClick();
    QString PrintSubTitle() const;
    // The grid that "打印(&P)" prints on the current tab, with its title.
    QTableView* PrintedGrid(QString* title) const;

    QPushButton *BtnQuery, *BtnFilter, *BtnRefresh, *BtnOption, *BtnPrint, *BtnExit;
    QDateEdit *SFromDateEdt, *SToDateEdt;
    TSkinExpandComboBox* SkinExpandCBYXDW;
    QLineEdit* bsSkinEdtXDH;
    QTabWidget* PageControl1;
    std::unique_ptr<querywindow::QueryGrid> DBGridEh1, DBGridEh2, DBGridEh3;
    TDecisionGrid* DecisionGrid1;
    std::unique_ptr<querywindow::DetailTools> Tools;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
    bloodquery::UseFilter m_queried;
};
