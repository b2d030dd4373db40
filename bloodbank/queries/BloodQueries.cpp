#include "bloodbank/queries/BloodQueries.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

namespace bloodquery {

namespace {

// The stock-in rows as they stood at the end of a day: stocked in by then, and still in stock
// or issued after it. The two parts are read apart so that each finds its rows by an index of
// its own: the bags in stock by the stock-in date; the bags out of stock by the bag numbers of
// the issue rows of the days after it (the embedded database looks each of those up among the
// bags stocked in by the day; the server hashes them), so that a day close to today reads a
// few thousand issue rows, not every bag stocked in before it. Each part reads the columns its
// query asks for alone, so that the summary adds up what its indexes hold.
QString stockAtDay(const QString& columns) {
    return QStringLiteral("(SELECT %1 FROM XK_XYRK00 WHERE RKRQ00 <= :KCRQ00 AND CKZT00 = '0' "
                          "UNION ALL "
                          "SELECT %1 FROM XK_XYRK00 o WHERE o.RKRQ00 <= :KCRQ00 AND o.CKZT00 = '1' "
                          "AND o.XDBH00 IN (SELECT c.XDBH00 FROM XK_XYCK00 c WHERE c.CKRQ00 > :KCRQ00))")
        .arg(columns);
}

// The rows of the stock query and the conditions of its filter, on the stock-in rows r; as at a
// day, r has the stock-in columns named (those the filter reads among them).
QString stockSource(const StockFilter& f, const QString& columns, db::Params& p, QStringList& where) {
    const QString product = f.product.trimmed();
    const QString group = f.group.trimmed();
    QString from;
    if (f.byStockDate) {
        from = stockAtDay(columns) + QStringLiteral(" r");
        p.insert(QStringLiteral("KCRQ00"), f.stockYmd);
    } else {
        from = QStringLiteral("XK_XYRK00 r");
        where << QStringLiteral("r.RKRQ00 BETWEEN :KSRQ00 AND :JSRQ00");
        p.insert(QStringLiteral("KSRQ00"), f.fromYmd);
        p.insert(QStringLiteral("JSRQ00"), f.toYmd);
        const QString state = f.state.trimmed();
        if (state == QStringLiteral("出库")) {
            where << QStringLiteral("r.CKZT00 = '1'");
        } else if (state == QStringLiteral("现有库存")) {
            where << QStringLiteral("r.RKZT00 = '1' AND r.CKZT00 = '0'");
        } else if (!state.isEmpty()) {
            where << QStringLiteral("r.CKLXMC = :CKLXMC");
            p.insert(QStringLiteral("CKLXMC"), state);
        }
    }
    if (!product.isEmpty()) {
        where << QStringLiteral("r.XYPZMC = :XYPZMC");
        p.insert(QStringLiteral("XYPZMC"), product);
    }
    if (!group.isEmpty()) {
        where << QStringLiteral("r.XX0000 = :XX0000");
        p.insert(QStringLiteral("XX0000"), group);
    }
    return from;
}

QString whereText(const QStringList& where) {
    return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
}

// A prefix match that takes the value as it stands (no wildcard of the value counts).
QString prefixCondition(const QString& column) {
    return QStringLiteral("SUBSTR(%1, 1, LENGTH(:PREFIX)) = :PREFIX").arg(column);
}

Select periodSelect(const QString& select, const QString& dateColumn, const QString& prefixColumn,
                    const QStringList& extra, const QString& tail, const PeriodFilter& f) {
    Select s;
    QStringList where = {dateColumn + QStringLiteral(" BETWEEN :KSRQ00 AND :JSRQ00")};
    where += extra;
    s.params.insert(QStringLiteral("KSRQ00"), f.fromYmd);
    s.params.insert(QStringLiteral("JSRQ00"), f.toYmd);
    const QString prefix = f.prefix.trimmed();
    if (!prefix.isEmpty()) {
        where << prefixCondition(prefixColumn);
        s.params.insert(QStringLiteral("PREFIX"), prefix);
    }
    s.sql = select + whereText(where) + tail;
    return s;
}

// The conditions common to the clinical-use statistics, on the issue row c and request s.
QString useWhere(const UseFilter& f, db::Params& p) {
    QStringList where = {QStringLiteral("s.QXRQ00 BETWEEN :KSRQ00 AND :JSRQ00"), QStringLiteral("c.CKZT00 = '1'")};
    p.insert(QStringLiteral("KSRQ00"), f.fromYmd);
    p.insert(QStringLiteral("JSRQ00"), f.toYmd);
    if (!f.department.trimmed().isEmpty()) {
        where << QStringLiteral("s.KSMC00 = :KSMC00");
        p.insert(QStringLiteral("KSMC00"), f.department.trimmed());
    }
    if (!f.bag.trimmed().isEmpty()) {
        where << QStringLiteral("c.XDBH00 = :XDBH00");
        p.insert(QStringLiteral("XDBH00"), f.bag.trimmed());
    }
    return whereText(where);
}

// A quantity t.CKSL00 of a product in units "u": by its unit factor, or as it stands without one.
const QString kUnits = QStringLiteral(
    "CASE WHEN p.DWXS00 IS NULL OR p.DWXS00 = 0 THEN t.CKSL00 ELSE t.CKSL00 * 1.0 / p.DWXS00 END");

// The issued quantity of each department and product of the transfusion issues (the
// quantities are summed before they are converted, each product having one factor).
QString useByProduct(const UseFilter& f, db::Params& p) {
    return QStringLiteral("(SELECT s.KSMC00, c.XYPZMC, SUM(c.CKSL00) AS CKSL00 FROM XK_XYCK00 c "
                          "JOIN XK_SXSQ00 s ON s.SQDH00 = c.SQDH00 ") +
           useWhere(f, p) + QStringLiteral(" AND c.CKLXMC = '输血出库' GROUP BY s.KSMC00, c.XYPZMC) t "
                                           "LEFT JOIN VW_XYPZBM p ON p.PZMC00 = t.XYPZMC");
}

} // namespace

Select StockDetailSelect(const StockFilter& f) {
    Select s;
    QStringList where;
    const QString from = stockSource(f,
                                     QStringLiteral("RKDH00, XYLYMC, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, RKSL00, "
                                                    "RKDW00, CXZXM0, YXRQ00, JE0000, RKRQ00, RKSJ00, BZ0000, LRYGBH"),
                                     s.params, where);
    // the columns of the detail grid: a stock as at a day may run to tens of thousands of rows
    s.sql = QStringLiteral("SELECT r.RKDH00, r.XYLYMC, r.XYPZMC, r.XX0000, r.RHXX00, r.XXZXM0, r.XDBH00, r.CXRQ00, "
                           "r.RKSL00, r.RKDW00, r.CXZXM0, r.YXRQ00, r.JE0000, r.RKRQ00, r.RKSJ00, r.BZ0000, "
                           "y.ZWXM00 AS RKYGXM FROM ") + from +
            QStringLiteral(" LEFT JOIN BM_YGBM00 y ON y.YGBH00 = r.LRYGBH") + whereText(where) +
            QStringLiteral(" ORDER BY r.RKRQ00, r.RKDH00");
    return s;
}

Select StockSummarySelect(const StockFilter& f) {
    Select s;
    QStringList where;
    const QString from = stockSource(f, QStringLiteral("XYPZMC, XX0000, RKSL00, RKDW00"), s.params, where);
    s.sql = QStringLiteral("SELECT r.XYPZMC, r.XX0000, SUM(r.RKSL00) AS RKSL00, r.RKDW00 FROM ") + from + whereText(where) +
            QStringLiteral(" GROUP BY r.XYPZMC, r.XX0000, r.RKDW00 ORDER BY r.XYPZMC, r.XX0000, r.RKDW00");
    return s;
}

QString StockSubTitle(const StockFilter& f, const QString& productText, const QString& groupText) {
    // The print states the stock-in range in either mode: as at a day, the range fields of the
    // query are what the print has always shown.
    const QString dates = QStringLiteral("起始日期:") + f.fromYmd + QStringLiteral("--") + f.toYmd;
    return dates + QStringLiteral("  用血单位:") + productText + QStringLiteral("  血型:") + groupText;
}

Select ExpirySelect(const ExpiryFilter& f) {
    Select s;
    QStringList where = {QStringLiteral("r.RKZT00 = '1'"), QStringLiteral("r.CKZT00 = '0'"),
                         QStringLiteral("r.YXRQ00 <= :JZRQ00")};
    s.params.insert(QStringLiteral("JZRQ00"), f.cutOffYmd);
    if (!f.showExpired) {
        where << QStringLiteral("r.YXRQ00 >= :JTRQ00");
        s.params.insert(QStringLiteral("JTRQ00"), f.todayYmd);
    }
    if (f.byStockIn) {
        where << QStringLiteral("r.RKRQ00 BETWEEN :KSRQ00 AND :JSRQ00");
        s.params.insert(QStringLiteral("KSRQ00"), f.fromYmd);
        s.params.insert(QStringLiteral("JSRQ00"), f.toYmd);
    }
    s.sql = QStringLiteral("SELECT r.* FROM XK_XYRK00 r") + whereText(where) + QStringLiteral(" ORDER BY r.YXRQ00, r.RKDH00");
    return s;
}

QDate ExpiryCutOff(const QDate& today, int warningDays) {
    return today.addDays(qMax(0, warningDays));
}

Select StockInDetailSelect(const PeriodFilter& f) {
    return periodSelect(QStringLiteral("SELECT r.*, '合格' AS RKBZ00, y.ZWXM00 AS LRYGXM FROM XK_XYRK00 r "
                                       "LEFT JOIN BM_YGBM00 y ON y.YGBH00 = r.LRYGBH"),
                        QStringLiteral("r.RKRQ00"), QStringLiteral("r.XYLYMC"), {}, QStringLiteral(" ORDER BY r.RKRQ00, r.RKDH00"), f);
}

Select StockInStatisticSelect(const PeriodFilter& f) {
    return periodSelect(QStringLiteral("SELECT r.XYPZMC, SUM(r.RKSL00) AS RKSL00, r.RKDW00 FROM XK_XYRK00 r"),
                        QStringLiteral("r.RKRQ00"), QStringLiteral("r.XYLYMC"), {QStringLiteral("r.RKZT00 = '1'")},
                        QStringLiteral(" GROUP BY r.XYPZMC, r.RKDW00 ORDER BY r.XYPZMC, r.RKDW00"), f);
}

Select StockInSummarySelect(const PeriodFilter& f) {
    return periodSelect(QStringLiteral("SELECT r.XYPZMC, r.XX0000, SUM(r.RKSL00) AS RKSL00, r.RKDW00 FROM XK_XYRK00 r"),
                        QStringLiteral("r.RKRQ00"), QStringLiteral("r.XYLYMC"), {QStringLiteral("r.RKZT00 = '1'")},
                        QStringLiteral(" GROUP BY r.XYPZMC, r.XX0000, r.RKDW00 ORDER BY r.XYPZMC, r.XX0000, r.RKDW00"), f);
}

Select IssueDetailSelect(const PeriodFilter& f) {
    return periodSelect(QStringLiteral("SELECT v.*, ' ' AS HLYX00 FROM VW_XK_XYCKCX v"), QStringLiteral("v.CKRQ00"),
                        QStringLiteral("v.CKLXMC"), {QStringLiteral("v.CKZT00 = '1'")},
                        QStringLiteral(" ORDER BY v.CKRQ00, v.CKDH00"), f);
}

Select IssueStatisticSelect(const PeriodFilter& f) {
    return periodSelect(QStringLiteral("SELECT c.XYPZMC, SUM(c.CKSL00) AS CKSL00, c.CKDW00 FROM XK_XYCK00 c"),
                        QStringLiteral("c.CKRQ00"), QStringLiteral("c.CKLXMC"), {QStringLiteral("c.CKZT00 = '1'")},
                        QStringLiteral(" GROUP BY c.XYPZMC, c.CKDW00 ORDER BY c.XYPZMC, c.CKDW00"), f);
}

Select IssueSummarySelect(const PeriodFilter& f) {
    return periodSelect(QStringLiteral("SELECT c.XYPZMC, c.XX0000, SUM(c.CKSL00) AS CKSL00, c.CKDW00 FROM XK_XYCK00 c"),
                        QStringLiteral("c.CKRQ00"), QStringLiteral("c.CKLXMC"), {QStringLiteral("c.CKZT00 = '1'")},
                        QStringLiteral(" GROUP BY c.XYPZMC, c.XX0000, c.CKDW00 ORDER BY c.XYPZMC, c.XX0000, c.CKDW00"), f);
}

Select UseDetailSelect(const UseFilter& f) {
    Select s;
    QStringList where = {QStringLiteral("v.QXRQ00 BETWEEN :KSRQ00 AND :JSRQ00"), QStringLiteral("v.CKZT00 = '1'")};
    s.params.insert(QStringLiteral("KSRQ00"), f.fromYmd);
    s.params.insert(QStringLiteral("JSRQ00"), f.toYmd);
    if (!f.department.trimmed().isEmpty()) {
        where << QStringLiteral("v.KSMC00 = :KSMC00");
        s.params.insert(QStringLiteral("KSMC00"), f.department.trimmed());
    }
    if (!f.bag.trimmed().isEmpty()) {
        where << QStringLiteral("v.XDBH00 = :XDBH00");
        s.params.insert(QStringLiteral("XDBH00"), f.bag.trimmed());
    }
    s.sql = QStringLiteral("SELECT v.* FROM vw_xk_lcyxcx v") + whereText(where) + QStringLiteral(" ORDER BY v.CKDH00, v.SQDH00");
    return s;
}

Select UseByDepartmentSelect(const UseFilter& f) {
    Select s;
    // Every issue row of a request whose patient is known; the issuing user (BM_YGBM00 by its
    // key FXRBH0) can neither add nor remove a row and is not read.
    s.sql = QStringLiteral("SELECT s.KSMC00, c.XYPZMC, SUM(c.CKSL00) AS CKSL00, c.CKDW00 FROM XK_XYCK00 c "
                           "JOIN XK_SXSQ00 s ON s.SQDH00 = c.SQDH00 "
                           "JOIN XK_BRXX00 b ON b.BRID00 = s.BRID00") +
            useWhere(f, s.params) +
            QStringLiteral(" GROUP BY s.KSMC00, c.XYPZMC, c.CKDW00 ORDER BY s.KSMC00, c.XYPZMC, c.CKDW00");
    return s;
}

Select UseUnitsByProductSelect(const UseFilter& f) {
    Select s;
    s.sql = QStringLiteral("SELECT t.KSMC00, CASE WHEN p.CFXYBZ = 0 THEN '成分血' ELSE '非成分血' END AS LBMC00, t.XYPZMC, ") +
            kUnits + QStringLiteral(" AS SL0000 FROM ") + useByProduct(f, s.params);
    return s;
}

QString ShareText(double part, double total) {
    if (total == 0)
        return QStringLiteral("0%");
    return QString::number(part / total * 100, 'g', 15) + QLatin1Char('%');
}

QList<QVariantMap> ComponentShareRows(db::Connection& c, const UseFilter& f) {
    Select s;
    s.sql = QStringLiteral("SELECT t.KSMC00, SUM(") + kUnits + QStringLiteral(") AS ZCKSL0, "
            "SUM(CASE WHEN p.CFXYBZ = 0 THEN ") + kUnits + QStringLiteral(" ELSE 0 END) AS CFYXSL FROM ") +
            useByProduct(f, s.params) + QStringLiteral(" GROUP BY t.KSMC00 ORDER BY t.KSMC00");
    QList<QVariantMap> rows = Rows(c, s);
    for (QVariantMap& r : rows)
        r.insert(QStringLiteral("CFYXL0"), ShareText(r.value(QStringLiteral("CFYXSL")).toDouble(),
                                                     r.value(QStringLiteral("ZCKSL0")).toDouble()));
    return rows;
}

QList<QVariantMap> Rows(db::Connection& c, const Select& s) {
    return c.rows(s.sql, s.params);
}

} // namespace bloodquery
