#pragma once

#include "platform/db/Connection.h"

#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The rules and statements of the other issue: bags of the department's stock leave it as
// discarded, expired or returned blood. The window holds its pending rows until the save,
// which issues them and marks their bags out of stock in one transaction.
namespace otherissue {

// The outflow type that only the transfusion issue writes.
inline const QString kTransfusionIssue = QStringLiteral("输血出库");
// The request number of an issue made by hand.
inline const QString kNoRequest = QStringLiteral("-1");

// The stock list's filter: product name prefix, ABO group and Rh(D) (empty matches all), the
// department, and the stock-in numbers the window already holds as pending rows.
struct StockFilter {
    QString product;
    QString abo;
    QString rh;
    qint64 deptId = 0;
    QStringList pendingStockNos;
};
// The bags of the stock view that the filter lets through and that no issue row in state "0"
// holds (without ORDER BY), and their order: by expiry, then stock-in number (unique), as the
// stock grid reads them a page at a time.
QString StockListSelect(const StockFilter& filter, db::Params& params);
QStringList StockListOrderKey();

// The outflow types of the drop-down: every type but the transfusion issue.
QStringList OutflowTypes(db::Connection& c);

// The columns of the issue list, upper-case, in their order; RKDH00 (hidden) carries the
// stock-in number a pending row was added from.
const QStringList& IssueColumns();

// A pending row made from the stock-in row of that number; nullopt-like empty map when the
// bag is no longer in the stock. LRRQ00/LRSJ00 from the server clock.
QVariantMap PendingRowFromStock(db::Connection& c, const QString& stockNo, qint64 deptId, qint64 userId);

// The first pending row that may not be saved, in the order of the checks.
struct CheckResult {
    int row = -1;          // -1: every row may be saved
    QString column;        // the column to focus
    QString message;
    bool clearRequest = false; // the row's request number becomes two blanks
    bool ok() const { return row < 0; }
};
CheckResult CheckPendingRows(db::Connection& c, const QList<QVariantMap>& rows);

// Issues the pending rows on the connection (within the caller's transaction): each gets an
// issue number, state "1" and the one issue date and time; each bag's stock-in row (by its
// stock-in number) leaves the stock with that row's outflow type. Throws db::DbError when a
// bag is no longer in stock; returns the issue numbers.
QStringList IssuePendingRows(db::Connection& c, const QList<QVariantMap>& rows, const QDateTime& now);

// The issue rows of a period (state "1", every type and department), or of one issue number.
struct Select {
    QString sql;
    db::Params params;
};
Select IssuedRowsSelect(const QString& fromYmd, const QString& toYmd);
Select IssueRowSelect(const QString& issueNo);

} // namespace otherissue
