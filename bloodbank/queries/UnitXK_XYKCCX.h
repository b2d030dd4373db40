#pragma once

#include "bloodbank/queries/BloodQueries.h"
#include "bloodbank/queries/QueryWindowParts.h"

#include <QWidget>
#include <memory>

class QDateEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TExpandComboBox;
class TSkinExpandComboBox;

// "血液库存查询": the stock-in rows of a period, or the stock as it stood at the end of a day,
// in detail or summed by product and group, filtered by product, group and state.
class TFrmXK_XYKCCX : public QWidget {
    Q_OBJECT
public:
    explicit TFrmXK_XYKCCX(QWidget* parent = nullptr);
    ~TFrmXK_XYKCCX() override;

    // The stock-in columns of the detail grid (the expiry list shows the same).
    static const querywindow::Columns& DetailColumns();

    bloodquery::StockFilter Filter() const;
    void BtnQueryClick();
    void BtnPrintClick();
    // The print's title and sub-title of the rows shown.
    QString PrintSubTitle() const;

    QPushButton *BtnQuery, *BtnFilter, *BtnRefresh, *BtnOption, *BtnPrint, *BtnExit;
    QRadioButton *RbRKRQ, *RbKCRQ;
    QDateEdit *edFromDate, *edToDate, *edKCDate;
    TExpandComboBox *CmbXylx, *CmbXX;
    TSkinExpandComboBox* SkinExpandCBXYZT;
    QTabWidget* PageControl1;
    std::unique_ptr<querywindow::QueryGrid> DBGridEh1, DBGridEh3;
    std::unique_ptr<querywindow::DetailTools> Tools;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
    // The filter of the rows on screen, for their print.
    bloodquery::StockFilter m_queried;
};
