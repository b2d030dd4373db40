#pragma once

#include "bloodbank/crossmatch/CrossMatchData.h"
#include "bloodbank/crossmatch/IssueService.h"
#include "bloodbank/crossmatch/MatchGrid.h"

#include <QStringList>
#include <gtest/gtest.h>

// Request 00003 of the demo data (王小明, O, 6 U of 悬浮红细胞, diagnosis "[股骨颈骨折]")
// cross-matched with three O positive bags in date, the first with its group re-checked; the
// bags and their donors in the order of the bag numbers.
struct MatchedRequest {
    QString requestNo = QStringLiteral("00003");
    QStringList bags, donors;
};

inline MatchedRequest CrossMatchRequest00003(db::Connection& c) {
    MatchedRequest m;
    c.exec("UPDATE XK_SXSQ00 SET SQZT00 = '0', SXSL00 = 6, SXDW00 = 'U', LCZDMC = '[股骨颈骨折]' WHERE SQDH00 = '00003'");
    c.commit();
    const QList<QVariantMap> stock = c.rows(
        "SELECT * FROM VW_XK_XYKC00 WHERE XYPZMC = '悬浮红细胞' AND XX0000 = 'O' AND RHXX00 = '阳性' "
        "AND YXRQ00 >= TO_CHAR(sysdate, 'YYYYMMDD') ORDER BY XDBH00 LIMIT 3");
    EXPECT_EQ(stock.size(), 3);
    MatchRequest request;
    request.SQDH00 = m.requestNo;
    DbBagPickLookups lookups(c);
    TMatchGridModel grid;
    grid.load(c, request.SQDH00);
    for (const QVariantMap& s : stock) {
        const StockBag bag = StockBagFromValues(s);
        m.bags << bag.XDBH00;
        m.donors << bag.XXZXM0;
        MatchRow row = FillNewMatchRow(request, bag, true, {}, lookups);
        row.JCPXZT = QStringLiteral("1");
        row.FFID00 = 30;
        row.ZCJG00 = row.CCJG00 = QStringLiteral("阴性");
        if (m.bags.size() == 1) {
            row.FJXDXX = QStringLiteral("O");
            row.FJXDRH = QStringLiteral("阳性");
        }
        grid.appendRow(row);
    }
    grid.save(c, request.SQDH00, {"20261217", "10:15:00", 1001, QStringLiteral("李秀英")});
    return m;
}

// The issue of a matched request by 王建华 to the collector 陈护士, without its messages.
inline IssueInput IssueInputOf(db::Connection& c, const MatchedRequest& m) {
    IssueInput input = ReadIssueInput(c, m.requestNo);
    input.collector = QStringLiteral("陈护士");
    input.userId = 1001;
    input.badgeNo = QStringLiteral("XK01");
    input.deptId = 101;
    return input;
}
