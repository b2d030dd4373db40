#pragma once

#include "lab/BatchResultDialog.h"

class QLineEdit;

// "批量修改": one numeric item's results of the chosen samples recalculated with a ratio and an
// offset.
class TFrmJY_PLXG : public lab::TBatchResultDialog {
    Q_OBJECT
public:
    explicit TFrmJY_PLXG(const QString& instrument, QWidget* parent = nullptr);

    // "修改": the range with "按样本号" ticked, otherwise the ticked samples; one transaction.
    void Button2Click();

    QLineEdit* Edit3;   // "比例系数"
    QLineEdit* Edit4;   // "偏差系数"

protected:
    void itemChosen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
