-- Four months of blood use: 360 bags stocked in and issued to the wards' patients, two or three
-- a day up to today, over six departments and six products (whole blood without the
-- component flag), each through the road: stocked in, requested, cross-matched and issued, the
-- database writing the issue rows; and a bag discarded or expired every ninth day, issued by
-- hand. The bags have left the stock, so the stock lists are unchanged. A bag is issued within
-- its expiry on the day the history is written.

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 360),
p(k, mc, dw, sl, dj) AS (VALUES
    (0, '悬浮红细胞',         'U',      2,   220),
    (1, '去白细胞悬浮红细胞', 'U',      2,   260),
    (2, '新鲜冰冻血浆',       'ml',   200,   1.2),
    (3, '机采血小板',         '治疗量', 1,  1100),
    (4, '冷沉淀',             'U',     10,    90),
    (5, '全血',               'ml',   400,   0.9)),
w(k, ks, brid) AS (VALUES
    (0, '心血管内科', 10001), (1, '普通外科', 10002), (2, '骨科', 10003), (3, '妇产科', 10004),
    (4, '重症医学科', 10005), (5, '血液内科', 10006)),
b AS (
    SELECT n.i, n.i / 3 AS ago, p.mc, p.dw, p.sl, p.dj, w.ks, w.brid, x.ZDXX00 AS xx, x.RHXX00 AS rh, x.MZZYBZ AS mzzy,
           CAST(10000 + n.i AS TEXT) AS no
      FROM n JOIN p ON p.k = n.i % 6 JOIN w ON w.k = (n.i / 6) % 6 JOIN XK_BRXX00 x ON x.BRID00 = w.brid)
INSERT INTO XK_XYRK00 (RKDH00, XYLYMC, XYLYDW, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, RKSL00, RKDW00,
                       XKBMBH, CXZXM0, DJ0000, JE0000, LRYGBH, LRRQ00, LRSJ00, RKYGBH, RKRQ00, RKSJ00, RKZT00,
                       CKZT00, CKLXMC, CFWZ00, YXRQ00, BZ0000)
SELECT SUBSTR(TO_CHAR(SYSDATE - b.ago - 3, 'YYYYMMDD'), 3) || '9' || b.no, '血站送血', '滨江市中心血站', b.mc, b.xx, b.rh,
       CASE b.i % 5 WHEN 0 THEN '杜志明' WHEN 1 THEN '蒋丽华' WHEN 2 THEN '潘建军' WHEN 3 THEN '曹雪梅' ELSE '彭海波' END,
       '45002700' || SUBSTR(b.no, 2), TO_CHAR(SYSDATE - b.ago - 5, 'YYYYMMDD'), b.sl, b.dw, 101, 'XXXX', b.dj,
       b.sl * b.dj, 1001 + b.i % 3, TO_CHAR(SYSDATE - b.ago - 3, 'YYYYMMDD'), '09:30:00', 1001 + b.i % 3,
       TO_CHAR(SYSDATE - b.ago - 3, 'YYYYMMDD'), '09:30:00', '1', '0', NULL,
       CASE WHEN b.mc IN ('新鲜冰冻血浆', '冷沉淀') THEN '血浆速冻冰箱' WHEN b.mc = '机采血小板' THEN '血小板振荡箱'
            ELSE '1号储血冰箱' END,
       CASE WHEN b.ago <= 30 THEN TO_CHAR(SYSDATE - b.ago + 30, 'YYYYMMDD') ELSE TO_CHAR(SYSDATE + b.i % 7, 'YYYYMMDD') END, NULL
  FROM b;

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 360),
w(k, ks, brid, ch) AS (VALUES
    (0, '心血管内科', 10001, '12'), (1, '普通外科', 10002, '05'), (2, '骨科', 10003, '21'), (3, '妇产科', 10004, '08'),
    (4, '重症医学科', 10005, '03'), (5, '血液内科', 10006, '15')),
b AS (
    SELECT n.i, n.i / 3 AS ago, w.ks, w.brid, w.ch, x.MZZYBZ AS mzzy, r.XYPZMC, r.RKSL00, r.RKDW00,
           CAST(10000 + n.i AS TEXT) AS no
      FROM n JOIN w ON w.k = (n.i / 6) % 6 JOIN XK_BRXX00 x ON x.BRID00 = w.brid
      JOIN XK_XYRK00 r ON r.XDBH00 = '45002700' || SUBSTR(CAST(10000 + n.i AS TEXT), 2))
INSERT INTO XK_SXSQ00 (SQDH00, XKBMBH, MZZYBZ, ZYID00, BRID00, KSMC00, CH0000, BQMC00, LRRXM0, LRRQ00, LRSJ00, SQZT00,
                       SFJWSX, LCZDMC, SXSZ00, SXCF00, SXSL00, SXDW00, CXRXM0, CYRQ00, SQRQ00, SQSJ00, JSRQ00, JSSJ00,
                       PXBGRQ, PXBGSJ, PXYGBH, PXFHXM, QXRQ00, QXSJ00, QXRXM0, FXRBH0, FXDH00)
SELECT '9' || b.no, 101, b.mzzy,
       900000 + b.brid - 10000, b.brid, b.ks, b.ch, b.ks, '王建华',
       TO_CHAR(SYSDATE - b.ago, 'YYYYMMDD'), '08:00:00', '2', '1',
       CASE b.i % 4 WHEN 0 THEN '贫血' WHEN 1 THEN '术中失血' WHEN 2 THEN '血小板减少' ELSE '凝血功能障碍' END,
       CASE WHEN b.i % 5 = 0 THEN '急诊' ELSE '常规' END, b.XYPZMC, b.RKSL00, b.RKDW00, '陈护士',
       TO_CHAR(SYSDATE - b.ago, 'YYYYMMDD'), TO_CHAR(SYSDATE - b.ago, 'YYYYMMDD'), '08:00:00',
       TO_CHAR(SYSDATE - b.ago, 'YYYYMMDD'), '08:30:00', TO_CHAR(SYSDATE - b.ago, 'YYYYMMDD'), '09:10:00',
       1001, '李秀英', TO_CHAR(SYSDATE - b.ago, 'YYYYMMDD'), CASE b.i % 3 WHEN 0 THEN '09:40:00' WHEN 1 THEN '14:20:00' ELSE '20:05:00' END,
       CASE b.i % 3 WHEN 0 THEN '陈护士' WHEN 1 THEN '刘护士' ELSE '黄护士' END, 1001 + b.i % 3, '9' || b.no
  FROM b;

-- Each request is cross-matched with its bag (no test needed) and issued.
INSERT INTO XK_JCPXBG (SQDH00, XDBH00, JCPXZT)
SELECT '9' || SUBSTR(r.RKDH00, 8), r.XDBH00, '0' FROM XK_XYRK00 r WHERE r.XDBH00 LIKE '45002700%';
UPDATE XK_SXSQ00 SET SQZT00 = '3' WHERE SQDH00 LIKE '9%' AND SQZT00 = '2';

-- Every ninth day a bag is discarded or expires: stocked in, then issued by hand the next day.
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 13)
INSERT INTO XK_XYRK00 (RKDH00, XYLYMC, XYLYDW, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, RKSL00, RKDW00,
                       XKBMBH, CXZXM0, DJ0000, JE0000, LRYGBH, LRRQ00, LRSJ00, RKYGBH, RKRQ00, RKSJ00, RKZT00,
                       CKZT00, CFWZ00, YXRQ00)
SELECT SUBSTR(TO_CHAR(SYSDATE - n.i * 9 - 4, 'YYYYMMDD'), 3) || '800' || SUBSTR('000' || CAST(n.i AS TEXT), LENGTH('000' || CAST(n.i AS TEXT)) - 2),
       '血站送血', '滨江市中心血站', CASE WHEN n.i % 2 = 0 THEN '悬浮红细胞' ELSE '机采血小板' END,
       CASE n.i % 4 WHEN 0 THEN 'A' WHEN 1 THEN 'B' WHEN 2 THEN 'O' ELSE 'AB' END, '阳性', '任国华',
       '45002800' || SUBSTR('000' || CAST(n.i AS TEXT), LENGTH('000' || CAST(n.i AS TEXT)) - 2),
       TO_CHAR(SYSDATE - n.i * 9 - 6, 'YYYYMMDD'), CASE WHEN n.i % 2 = 0 THEN 2 ELSE 1 END,
       CASE WHEN n.i % 2 = 0 THEN 'U' ELSE '治疗量' END, 101, 'XXXX', CASE WHEN n.i % 2 = 0 THEN 220 ELSE 1100 END,
       CASE WHEN n.i % 2 = 0 THEN 440 ELSE 1100 END, 1002, TO_CHAR(SYSDATE - n.i * 9 - 4, 'YYYYMMDD'), '09:30:00', 1002,
       TO_CHAR(SYSDATE - n.i * 9 - 4, 'YYYYMMDD'), '09:30:00', '1', '0', '1号储血冰箱',
       TO_CHAR(SYSDATE - n.i * 9 - 1, 'YYYYMMDD')
  FROM n;
INSERT INTO XK_XYCK00 (CKDH00, SQDH00, XKBMBH, CKLXMC, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, CKSL00, CKDW00,
                       DJ0000, JE0000, LRYGBH, LRRQ00, LRSJ00, CKYGBH, CKZT00, CKRQ00, CKSJ00, YXRQ00, CKYY00)
SELECT 'QT' || r.RKDH00, '-1', r.XKBMBH,
       CASE WHEN CAST(SUBSTR(r.RKDH00, 10) AS INTEGER) % 3 = 0 THEN '报废出库' ELSE '过期出库' END,
       r.XYPZMC, r.XX0000, r.RHXX00, r.XXZXM0, r.XDBH00, r.CXRQ00, r.RKSL00, r.RKDW00, r.DJ0000, r.JE0000, 1002,
       r.YXRQ00, '08:00:00', 1002, '1', r.YXRQ00, '08:00:00', r.YXRQ00,
       CASE WHEN CAST(SUBSTR(r.RKDH00, 10) AS INTEGER) % 3 = 0 THEN '血袋破损' ELSE '超过有效期' END
  FROM XK_XYRK00 r WHERE r.XDBH00 LIKE '45002800%';
UPDATE XK_XYRK00 SET CKZT00 = '1',
       CKLXMC = (SELECT c.CKLXMC FROM XK_XYCK00 c WHERE c.CKDH00 = 'QT' || XK_XYRK00.RKDH00)
 WHERE XDBH00 LIKE '45002800%';
