#pragma once

#include "app/TfrmOperateModel.h"
#include "bloodbank/queries/BloodQueries.h"
#include "bloodbank/queries/QueryWindowParts.h"

#include <memory>

class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class TExpandComboBox;

// The two windows that list the movements of a period, the stock-ins and the issues: a detail
// tab, a statistic by product and a summary by product and group, filtered by a date range and
// by the prefix of one value (the source or the outflow type).
class TMovementQueryForm : public TfrmOperateModel {
    Q_OBJECT
public:
    ~TMovementQueryForm() override;

    enum Tab { DetailTab = 0, StatisticTab = 1, SummaryTab = 2 };
    bloodquery::PeriodFilter Filter() const;
    void BtnQueryClick();
    void BtnPrintClick();
    // The grid, title, sub-title and footer that "打印(&P)" prints on the current tab; no grid
    // when the tab prints nothing.
    struct PrintJob {
        const querywindow::QueryGrid* grid = nullptr;
        QString title, subTitle, footer;
    };
    PrintJob PrintJobOfTab() const;
    querywindow::QueryGrid* Grid(Tab tab) const;

    QPushButton *BtnQuery, *BtnFilter, *BtnOption, *BtnPrint, *BtnExit;
    QDateEdit *StartDate, *EndDate;
    TExpandComboBox* Combo;
    QTabWidget* PageControl1;
    std::unique_ptr<querywindow::QueryGrid> Detail, Statistic, Summary;
    std::unique_ptr<querywindow::DetailTools> Tools;

protected:
    struct Design {
        const char* formName;
        QString caption;
        QString queryCaption;
        const char* comboName;
        QString comboLabel;
        QString comboSelect;
        const char* detailGrid;
        querywindow::Columns detailColumns;
        QString statisticQuantity; // the column of the quantity in the statistics
        QString statisticUnit;
    };
    TMovementQueryForm(const Design& design, QWidget* parent);
    void FormShow() override;
    virtual bloodquery::Select SelectOf(Tab tab, const bloodquery::PeriodFilter& f) const = 0;
    virtual PrintJob PrintJobOf(Tab tab) const = 0;
    // Whether the filter and column chooser work on a tab.
    virtual bool ToolsOn(Tab tab) const = 0;
    QString PeriodText() const;

    bloodquery::PeriodFilter m_queried;
    QWidget* m_filterBar = nullptr;

private:
    bool m_opened = false;
};

// "血液入库查询": the stock-in rows of a period, the out-of-stock ones in red.
class TfrmXK_XYRKCX : public TMovementQueryForm {
    Q_OBJECT
public:
    explicit TfrmXK_XYRKCX(QWidget* parent = nullptr);
    TExpandComboBox* ECmbXYLY;
    QLabel* LblNote;

protected:
    bloodquery::Select SelectOf(Tab tab, const bloodquery::PeriodFilter& f) const override;
    PrintJob PrintJobOf(Tab tab) const override;
    bool ToolsOn(Tab tab) const override { return tab == DetailTab; }
};

// "血液出库查询": the issue rows of a period, of every outflow type or one.
class TfrmXK_XYCKCX : public TMovementQueryForm {
    Q_OBJECT
public:
    explicit TfrmXK_XYCKCX(QWidget* parent = nullptr);
    TExpandComboBox* ECmbCKLX;

protected:
    bloodquery::Select SelectOf(Tab tab, const bloodquery::PeriodFilter& f) const override;
    PrintJob PrintJobOf(Tab tab) const override;
    bool ToolsOn(Tab tab) const override { return tab != StatisticTab; }
};
