/*
 * Lists the bags in stock, turns chosen ones into pending rows and issues them. StockListSelect
 * finds candidates, PendingRowFromStock builds a row from one stock-in row, CheckPendingRows vets
 * the rows and IssuePendingRows writes them. IssuePendingRows does not repeat those checks, so a
 * caller runs them first, and it must hold a transaction it can roll back, because a bag refused
 * halfway leaves the earlier ones already written. The state columns CKZT00 and RKZT00 of
 * XK_XYRK00 decide whether a bag can still go. No state is kept between calls except in the
 * database.
 */
#include "bloodbank/stock/OtherIssue.h"

#include "platform/db/ServerClock.h"

#include <algorithm>
#include <numeric>

namespace otherissue {

namespace {

// The columns stand in the order of IssueColumns, so a change in one list needs the same change in
// the other. An issue row carries no stock-in number, hence the literal under the name RKDH00. The
// trailing blank lets the callers append their where clause directly.
const QString kIssueSelect = QStringLiteral(
    "select CKDH00, CKLXMC, SQDH00, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, CKSL00, CKDW00, DJ0000, JE0000, "
    "YXRQ00, CKYY00, BZ0000, '' RKDH00, XKBMBH, LRYGBH, LRRQ00, LRSJ00 from XK_XYCK00 ");

} // namespace

QString StockListSelect(const StockFilter& f, db::Params& p) {
    QString sql = QStringLiteral(
        "select a.RKDH00, a.XYPZMC, a.XX0000, a.RHXX00, a.XDBH00, a.XXZXM0, a.CXRQ00, a.DJ0000, a.JE0000, a.YXRQ00, a.BZ0000 "
        "from VW_XK_XYKC00 a where a.XKBMBH = :XKBMBH and a.XYPZMC like :XYPZMC "
        "and not exists (select 1 from XK_XYCK00 b where b.XDBH00 = a.XDBH00 and b.CKZT00 = '0')");
    p.insert(QStringLiteral("XKBMBH"), f.deptId);
    // The wildcard goes behind the trimmed name, so "AB " searches for "AB%", and an empty product
    // leaves just "%".
    p.insert(QStringLiteral("XYPZMC"), f.product.trimmed() + QLatin1Char('%'));
    if (!f.abo.trimmed().isEmpty()) {
        sql += QStringLiteral(" and a.XX0000 = :XX0000");
        p.insert(QStringLiteral("XX0000"), f.abo.trimmed());
    }
    if (!f.rh.trimmed().isEmpty()) {
        sql += QStringLiteral(" and a.RHXX00 = :RHXX00");
        p.insert(QStringLiteral("RHXX00"), f.rh.trimmed());
    }
    // Bags already held as pending rows are still in stock in the database, so without this they
    // would be offered again. Each number gets its own placeholder: two pending bags give "not in
    // (:P0, :P1)". An empty list must add nothing, since "not in ()" is not valid SQL.
    if (!f.pendingStockNos.isEmpty()) {
        QStringList names;
        for (int i = 0; i < f.pendingStockNos.size(); ++i) {
            names << QStringLiteral(":P%1").arg(i);
            p.insert(QStringLiteral("P%1").arg(i), f.pendingStockNos[i]);
        }
        sql += QStringLiteral(" and a.RKDH00 not in (%1)").arg(names.join(QStringLiteral(", ")));
    }
    return sql;
}

// Many bags may share an expiry date; the stock-in number settles their order, without which a bag
// could appear on two pages or on none.
QStringList StockListOrderKey() { return {QStringLiteral("YXRQ00"), QStringLiteral("RKDH00")}; }

QStringList OutflowTypes(db::Connection& c) {
    QStringList types;
    for (const auto& r : c.rows(QStringLiteral("select CKLXMC from VW_XK_CKLXBM"))) {
        const QString t = r.value(QStringLiteral("CKLXMC")).toString();
        if (t != kTransfusionIssue)
            types << t;
    }
    return types;
}

const QStringList& IssueColumns() {
    static const QStringList columns = {
        QStringLiteral("CKDH00"), QStringLiteral("CKLXMC"), QStringLiteral("SQDH00"), QStringLiteral("XYPZMC"),
        QStringLiteral("XX0000"), QStringLiteral("RHXX00"), QStringLiteral("XXZXM0"), QStringLiteral("XDBH00"),
        QStringLiteral("CXRQ00"), QStringLiteral("CKSL00"), QStringLiteral("CKDW00"), QStringLiteral("DJ0000"),
        QStringLiteral("JE0000"), QStringLiteral("YXRQ00"), QStringLiteral("CKYY00"), QStringLiteral("BZ0000"),
        QStringLiteral("RKDH00"), QStringLiteral("XKBMBH"), QStringLiteral("LRYGBH"), QStringLiteral("LRRQ00"),
        QStringLiteral("LRSJ00")};
    return columns;
}

// Reads the bag afresh instead of taking values from the grid, with the same state conditions that
// IssuePendingRows applies later. Nothing is reserved here, so the bag can still go elsewhere
// before the save.
QVariantMap PendingRowFromStock(db::Connection& c, const QString& stockNo, qint64 deptId, qint64 userId) {
    const auto rows = c.rows(QStringLiteral(
        "select RKDH00, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, RKSL00, RKDW00, DJ0000, JE0000, YXRQ00 "
        "from XK_XYRK00 where RKDH00 = :RKDH00 and CKZT00 = '0' and RKZT00 = '1'"),
        {{QStringLiteral("RKDH00"), stockNo}});
    if (rows.isEmpty())
        return {};
    const QVariantMap& r = rows.first();
    const QDateTime now = db::ServerClock::now();
    // The copy keeps the stock-in names, including RKSL00 and RKDW00; the inserts below add what
    // IssueColumns expects beyond them.
    QVariantMap row = r;
    row.insert(QStringLiteral("CKDH00"), QString());
    row.insert(QStringLiteral("CKLXMC"), QStringLiteral("  ")); // no type chosen yet
    row.insert(QStringLiteral("SQDH00"), kNoRequest);
    // An issue takes the whole bag, so the quantity and unit issued are those stocked in.
    row.insert(QStringLiteral("CKSL00"), r.value(QStringLiteral("RKSL00")));
    row.insert(QStringLiteral("CKDW00"), r.value(QStringLiteral("RKDW00")));
    row.insert(QStringLiteral("CKYY00"), QString());
    row.insert(QStringLiteral("BZ0000"), QString());
    row.insert(QStringLiteral("XKBMBH"), deptId);
    row.insert(QStringLiteral("LRYGBH"), userId);
    row.insert(QStringLiteral("LRRQ00"), now.toString(QStringLiteral("yyyyMMdd")));
    row.insert(QStringLiteral("LRSJ00"), now.toString(QStringLiteral("HH:mm:ss")));
    return row;
}

// Stops at the first offending row and names the cell to correct. Types are compared after
// trimming, so the two blanks that PendingRowFromStock sets count as no type.
CheckResult CheckPendingRows(db::Connection& c, const QList<QVariantMap>& rows) {
    for (int i = 0; i < rows.size(); ++i) {
        const QString type = rows[i].value(QStringLiteral("CKLXMC")).toString().trimmed();
        if (type.isEmpty())
            return {i, QStringLiteral("CKLXMC"), QStringLiteral("出库类型不能为空!")};
        // Only a transfusion issue needs a request; other types pass with the "-1" they started
        // with.
        if (type != kTransfusionIssue)
            continue;
        const QString request = rows[i].value(QStringLiteral("SQDH00")).toString().trimmed();
        // The "-1" is still the default of a new row, so the user has entered nothing yet; the
        // last field asks the caller to clear it for typing.
        if (request == kNoRequest)
            return {i, QStringLiteral("SQDH00"), QStringLiteral("输血单号不能为空!"), true};
        const int found = c.scalar(QStringLiteral("select count(*) from XK_SXSQ00 where SQDH00 = :SQDH00"),
                                   {{QStringLiteral("SQDH00"), request}}).toInt();
        if (found == 0)
            return {i, QStringLiteral("SQDH00"), QStringLiteral("输血单号不存在!")};
    }
    return {};
}

// Each bag takes an insert and an update, and both must hit exactly one row. A stock-in number
// listed twice is refused too: its second insert finds CKZT00 already '1'.
QStringList IssuePendingRows(db::Connection& c, const QList<QVariantMap>& rows, const QDateTime& now) {
    const QString date = now.toString(QStringLiteral("yyyyMMdd"));
    const QString time = now.toString(QStringLiteral("HH:mm:ss"));
    // The bags are taken in bag-number order, the order in which every path locks stock rows,
    // so that two workstations taking overlapping bags wait for each other instead of
    // deadlocking; the numbers come back in the rows' order.
    QList<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts positions, not rows, so each number can go back to its own row. With bags "B7" and
    // "B3" in rows 0 and 1 the order is 1, 0: "B3" is issued first and its number lands in
    // numbers[1].
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return rows[a].value(QStringLiteral("XDBH00")).toString() < rows[b].value(QStringLiteral("XDBH00")).toString();
    });
    QStringList numbers(rows.size());
    for (const int i : order) {
        const QVariantMap& r = rows[i];
        const QString stockNo = r.value(QStringLiteral("RKDH00")).toString();
        const QString bag = r.value(QStringLiteral("XDBH00")).toString();
        const QString type = r.value(QStringLiteral("CKLXMC")).toString().trimmed();
        const QString number = c.scalar(QStringLiteral("select SF_XK_GETLSH('XKCKDH') from DUAL")).toString();
        // The bag's values come from its stock-in row as it stands now; a bag that has left
        // the stock meanwhile (issued elsewhere) inserts nothing and refuses the whole save.
        QSqlQuery ins = c.exec(QStringLiteral(
            "insert into XK_XYCK00 (CKDH00, SQDH00, XKBMBH, CKLXMC, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, "
            "CKSL00, CKDW00, DJ0000, JE0000, LRYGBH, LRRQ00, LRSJ00, CKZT00, CKRQ00, CKSJ00, YXRQ00, CKYY00, BZ0000) "
            "select :CKDH00, :SQDH00, :XKBMBH, :CKLXMC, r.XYPZMC, r.XX0000, r.RHXX00, r.XXZXM0, r.XDBH00, r.CXRQ00, "
            "r.RKSL00, r.RKDW00, r.DJ0000, r.JE0000, :LRYGBH, :LRRQ00, :LRSJ00, '1', :CKRQ00, :CKSJ00, r.YXRQ00, "
            ":CKYY00, :BZ0000 from XK_XYRK00 r where r.RKDH00 = :RKDH00 and r.CKZT00 = '0' and r.RKZT00 = '1'"),
            {{QStringLiteral("CKDH00"), number},
             {QStringLiteral("SQDH00"), r.value(QStringLiteral("SQDH00")).toString().trimmed()},
             {QStringLiteral("XKBMBH"), r.value(QStringLiteral("XKBMBH"))},
             {QStringLiteral("CKLXMC"), type},
             {QStringLiteral("LRYGBH"), r.value(QStringLiteral("LRYGBH"))},
             {QStringLiteral("LRRQ00"), r.value(QStringLiteral("LRRQ00"))},
             {QStringLiteral("LRSJ00"), r.value(QStringLiteral("LRSJ00"))},
             {QStringLiteral("CKRQ00"), date},
             {QStringLiteral("CKSJ00"), time},
             {QStringLiteral("CKYY00"), db::textOrNull(r.value(QStringLiteral("CKYY00")).toString())},
             {QStringLiteral("BZ0000"), db::textOrNull(r.value(QStringLiteral("BZ0000")).toString())},
             {QStringLiteral("RKDH00"), stockNo}});
        // The insert has to come before the update below, because its select looks for CKZT00 =
        // '0', which the update changes.
        if (ins.numRowsAffected() != 1)
            throw db::DbError(QStringLiteral("血袋%1已不在库存中，不能出库!").arg(bag));
        // The bag leaves the stock by the stock-in row it was added from, with its own type.
        QSqlQuery upd = c.exec(QStringLiteral(
            "update XK_XYRK00 set CKZT00 = '1', CKLXMC = :CKLXMC where RKDH00 = :RKDH00 and CKZT00 = '0' and RKZT00 = '1'"),
            {{QStringLiteral("CKLXMC"), type}, {QStringLiteral("RKDH00"), stockNo}});
        // Another session may take the bag between the two statements; the update then matches no
        // row, and the throw keeps the bag from being issued twice, provided the caller rolls
        // back.
        if (upd.numRowsAffected() != 1)
            throw db::DbError(QStringLiteral("血袋%1已不在库存中，不能出库!").arg(bag));
        numbers[i] = number;
    }
    return numbers;
}

// Both ends of the period are included. Comparing text works because CKRQ00 is written as
// yyyyMMdd, where text order is date order.
Select IssuedRowsSelect(const QString& fromYmd, const QString& toYmd) {
    return {kIssueSelect + QStringLiteral("where CKRQ00 >= :KSRQ and CKRQ00 <= :JSRQ and CKZT00 = '1' order by CKRQ00, CKSJ00, CKDH00"),
            {{QStringLiteral("KSRQ"), fromYmd}, {QStringLiteral("JSRQ"), toYmd}}};
}

// Unlike the period's select this one sets no condition on CKZT00, so it finds the row in whatever
// state it is.
Select IssueRowSelect(const QString& issueNo) {
    return {kIssueSelect + QStringLiteral("where CKDH00 = :CKDH00"), {{QStringLiteral("CKDH00"), issueNo}}};
}

} // namespace otherissue
