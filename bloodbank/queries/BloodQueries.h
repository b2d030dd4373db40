#pragma once

#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// The statements of the blood bank's query windows: the stock and its expiry, the stock-ins and
// issues of a period, and the clinical use of blood. Every filter value is a bound parameter;
// dates are "YYYYMMDD" texts in every branch.
namespace bloodquery {

struct Select {
    QString sql;
    db::Params params;
};

// The stock query: stock-in rows of a period, or the stock as it stood at the end of a day.
struct StockFilter {
    bool byStockDate = false; // "库存日期": the stock as at stockYmd
    QString fromYmd, toYmd;   // "入库日期": the stock-in range, both included
    QString stockYmd;
    QString product; // XYPZMC, empty for all
    QString group;   // XX0000, empty for all
    // "出库", "现有库存" or an outflow type; empty for all (not used as at a day).
    QString state;
};
// Every column of the stock-in row and RKYGXM, the name of the user who entered it.
Select StockDetailSelect(const StockFilter& f);
// XYPZMC, XX0000, the sum of RKSL00 and RKDW00, by product, group and unit.
Select StockSummarySelect(const StockFilter& f);
// The print's sub-title: the stock-in range of the query (as at a day too), the product and the group.
QString StockSubTitle(const StockFilter& f, const QString& productText, const QString& groupText);

// The expiry list: bags in stock that expire up to the cut-off date and, unless the expired
// ones are asked for, not before today; optionally stocked in within a range.
struct ExpiryFilter {
    QString cutOffYmd;
    QString todayYmd;
    bool showExpired = false;
    bool byStockIn = false;
    QString fromYmd, toYmd;
};
Select ExpirySelect(const ExpiryFilter& f);
// The cut-off date the expiry window opens with: today + the warning days, today itself with
// none (the bags that expire today).
QDate ExpiryCutOff(const QDate& today, int warningDays);

// The stock-in query's three tabs: the source is a prefix of XYLYMC, empty for all.
struct PeriodFilter {
    QString fromYmd, toYmd;
    QString prefix; // source (stock-in) or outflow type (issue)
};
Select StockInDetailSelect(const PeriodFilter& f);
Select StockInStatisticSelect(const PeriodFilter& f);
Select StockInSummarySelect(const PeriodFilter& f);
// The issue query's three tabs: the prefix is of the outflow type CKLXMC.
Select IssueDetailSelect(const PeriodFilter& f);
Select IssueStatisticSelect(const PeriodFilter& f);
Select IssueSummarySelect(const PeriodFilter& f);

// The clinical use of blood: transfusion issue rows (state "1") whose request's collection
// date is in the range, of one department and one bag when given.
struct UseFilter {
    QString fromYmd, toYmd;
    QString department; // KSMC00, empty for all
    QString bag;        // XDBH00, empty for all
};
Select UseDetailSelect(const UseFilter& f);
// KSMC00, XYPZMC, the sum of CKSL00, CKDW00.
Select UseByDepartmentSelect(const UseFilter& f);
// The department's transfusion issues by product in units "u" (CKSL00 / DWXS00), with LBMC00
// "成分血" for products with the component flag, "非成分血" for the others: the cross-tab's rows.
Select UseUnitsByProductSelect(const UseFilter& f);
// The component share by department: KSMC00, ZCKSL0 (units "u"), CFYXSL (units of component
// blood) and CFYXL0, the share as text followed by "%" (not rounded). A product without a unit
// factor (none or 0) counts its quantity as units; a department whose total is 0 shows "0%".
QList<QVariantMap> ComponentShareRows(db::Connection& c, const UseFilter& f);
// The share's text: 100 × part / total, not rounded, followed by "%".
QString ShareText(double part, double total);

// Runs a select and returns its rows.
QList<QVariantMap> Rows(db::Connection& c, const Select& s);

} // namespace bloodquery
