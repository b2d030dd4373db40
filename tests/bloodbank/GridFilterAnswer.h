#pragma once

#include "controls/ControlMessages.h"
#include "controls/DbGridEhFilter.h"
#include "controls/DbGridEhFilterDlg.h"

#include <QLineEdit>
#include <QPushButton>

// While alive, the grid filter's condition dialog is answered with a text and OK; the
// conditions are dropped at the end.
class GridFilterAnswer {
public:
    explicit GridFilterAnswer(const QString& text) {
        m_previous = SetControlDialogRunner([this, text](QDialog& d) {
            ++shown;
            if (auto* condition = dynamic_cast<FilterConditionDialog*>(&d)) {
                condition->EdtString->setText(text);
                condition->BtnOK->click();
            }
            return d.result();
        });
    }
    ~GridFilterAnswer() {
        SetControlDialogRunner(m_previous);
        GridFilterList::eh().entries.clear();
    }
    GridFilterAnswer(const GridFilterAnswer&) = delete;
    GridFilterAnswer& operator=(const GridFilterAnswer&) = delete;
    int shown = 0;

private:
    ControlDialogRunner m_previous;
};
