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

// Issues a bag in stock to a request the way the road does: the request cross-matched ("2")
// with the bag (tested, negative, so that its test is charged), then issued ("3") on the day
// and time given (none: the server's), the database writing the issue row. The issue row's
// number.
inline QString IssueBagThroughTheRoad(db::Connection& c, const QString& request, const QString& bag,
                                      const QString& day = {}, const QString& time = {}) {
    c.exec("UPDATE XK_SXSQ00 SET SQZT00 = '2' WHERE SQDH00 = :S", {{"S", request}});
    c.exec("INSERT INTO XK_JCPXBG (SQDH00, XDBH00, JCPXZT, FFID00, ZCJG00, CCJG00) VALUES (:S, :B, '2', 30, '阴性', '阴性')",
           {{"S", request}, {"B", bag}});
    c.exec("UPDATE XK_SXSQ00 SET SQZT00 = '3', FXRBH0 = 1001, QXRQ00 = :D, QXSJ00 = :T WHERE SQDH00 = :S",
           {{"S", request}, {"D", db::textOrNull(day)}, {"T", db::textOrNull(time)}});
    c.commit();
    return c.scalar("SELECT CKDH00 FROM XK_XYCK00 WHERE SQDH00 = :S AND XDBH00 = :B AND CKLXMC = '输血出库'",
                    {{"S", request}, {"B", bag}})
        .toString();
}

// Reverses an issued bag as a filed write-off of its cross-match's charge does: a write-off
// document of that charge, then the issue row's state "0".
inline void ReverseIssueByWriteOff(db::Connection& c, const QString& request, const QString& bag) {
    const QVariant doc = c.scalar("SELECT XYYJDH FROM XK_JCPXBG WHERE SQDH00 = :S AND XDBH00 = :B", {{"S", request}, {"B", bag}});
    EXPECT_FALSE(doc.isNull()) << "the cross-match of " << bag.toStdString() << " charged nothing";
    c.exec("INSERT INTO YJ_YW0000 (YJDJH0, ZLXMID, CXDJH0, SL0000, SFBZ00, SFDJH0, XMZT00) "
           "SELECT SQ_YJ_YW0000_YJDJH0.NextVal, ZLXMID, YJDJH0, -1, '0', 0, XMZT00 FROM YJ_YW0000 WHERE YJDJH0 = :D",
           {{"D", doc}});
    c.exec("UPDATE XK_XYCK00 SET CKZT00 = '0' WHERE SQDH00 = :S AND XDBH00 = :B AND CKLXMC = '输血出库'",
           {{"S", request}, {"B", bag}});
    c.commit();
}
