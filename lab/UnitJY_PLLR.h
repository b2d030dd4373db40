#pragma once

#include "lab/BatchResultDialog.h"

class QComboBox;

// "批量录入": one item's result written into every chosen sample of a day and an instrument.
class TFrmJY_PLLR : public lab::TBatchResultDialog {
    Q_OBJECT
public:
    explicit TFrmJY_PLLR(const QString& instrument, QWidget* parent = nullptr);

    // "录入": the range with "按样本号" ticked, otherwise the ticked samples; one transaction.
    void Button2Click();

    QComboBox* Edt_jg;

protected:
    void itemChosen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
