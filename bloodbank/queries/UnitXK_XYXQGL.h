#pragma once

#include "app/TFrmQueryModel.h"
#include "bloodbank/queries/BloodQueries.h"
#include "bloodbank/queries/QueryWindowParts.h"

#include <memory>

class QCheckBox;
class QDateEdit;
class QPushButton;

// "血液效期管理": the bags in stock that expire up to a cut-off date, optionally with those
// already expired and only those stocked in within a range.
class TFrmXK_XYXQGL : public TFrmQueryModel {
    Q_OBJECT
public:
    explicit TFrmXK_XYXQGL(QWidget* parent = nullptr);
    ~TFrmXK_XYXQGL() override;

    bloodquery::ExpiryFilter Filter() const;
    void BtnQueryClick();
    void BtnPrintClick();
    QString PrintSubTitle() const;

    QPushButton *BtnQuery, *BtnFilter, *BtnRefresh, *BtnOption, *BtnPrint, *BtnExit;
    QCheckBox *chkRKRQ, *chkShowExpired;
    QDateEdit *edFromDate, *edToDate, *edDateXYXQ;
    std::unique_ptr<querywindow::QueryGrid> DBGridEh1;
    std::unique_ptr<querywindow::DetailTools> Tools;

protected:
    void FormShow() override;

private:
    bool m_opened = false;
};
