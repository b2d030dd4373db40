#pragma once

#include "controls/DbGridEhFilter.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The condition dialog "查询条件": a text to look for in a text column, or a range of numbers
// or dates. OK writes the bounds into the request; Cancel, and closing the window any other
// way, write "giveupFlag".
class FilterConditionDialog : public QDialog {
    Q_OBJECT
public:
    FilterConditionDialog(FilterRequest& request, bool enterInTextConfirms, QWidget* parent);

    QStackedWidget* panels = nullptr;
    QWidget* PnlString = nullptr;
    QWidget* PnlNotString = nullptr;
    QLabel* Lblstring = nullptr;
    QLabel* LblNotString = nullptr;
    QLineEdit* EdtString = nullptr;
    QLineEdit* EdtNotString1 = nullptr; // 自:
    QLineEdit* EdtNotString2 = nullptr; // 止:
    QDateEdit* DtPck1 = nullptr;
    QDateEdit* DtPck2 = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;

    void confirm(); // 确定(&Q)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    FilterRequest& m_request;
    bool m_enterInTextConfirms;
    bool m_done = false;
};

// The condition dialog of the list grids' filter.
class TFrmLookFor_GridEh : public FilterConditionDialog {
    Q_OBJECT
public:
    TFrmLookFor_GridEh(FilterRequest& request, QWidget* parent = nullptr);
};
