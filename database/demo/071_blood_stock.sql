-- Demo stock: 480 bags over every product, ABO group and Rh(D), collected over the last weeks,
-- so that some have expired, some expire within three days and most are good. Every tenth
-- bag has left the stock (discarded), with its issue row.

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 480),
p(k, id, mc, dj, yxdj, yxq, xqdw, dw, sl) AS (VALUES
    (0, 1, '悬浮红细胞',         220,  440,  35, '天', 'U',      2),
    (1, 2, '去白细胞悬浮红细胞', 260,  520,  35, '天', 'U',      2),
    (2, 3, '洗涤红细胞',         280,  560,   1, '天', 'U',      1.5),
    (3, 4, '新鲜冰冻血浆',       1.2,  2.4,   1, '年', 'ml',   200),
    (4, 5, '普通冰冻血浆',       0.8,  1.6,   4, '年', 'ml',   100),
    (5, 6, '病毒灭活血浆',       1.5,  3.0,   1, '年', 'ml',   150),
    (6, 7, '冷沉淀',             90,   180,   1, '年', 'U',     10),
    (7, 8, '机采血小板',         1100, 2200,  5, '天', '治疗量', 1),
    (8, 9, '全血',               0.9,  1.8,  35, '天', 'ml',   400)),
b AS (
    SELECT n.i, p.*,
           CASE (n.i / 9) % 4 WHEN 0 THEN 'A' WHEN 1 THEN 'B' WHEN 2 THEN 'O' ELSE 'AB' END xx,
           CASE WHEN n.i % 17 = 0 THEN '阴性' ELSE '阳性' END rh,
           -- days since collection: within the shelf life and a few days beyond it
           CASE WHEN p.xqdw = '天' THEN (n.i * 7) % (p.yxq + 5) ELSE (n.i * 13) % 200 END ago
    FROM n JOIN p ON p.k = n.i % 9),
c AS (
    SELECT b.*, SYSDATE - b.ago cx FROM b),
d AS (
    SELECT c.*,
           CASE WHEN c.xqdw = '天' THEN c.cx + c.yxq ELSE ADD_MONTHS(c.cx, 12 * c.yxq) END yx,
           c.cx + CASE WHEN c.ago > 0 THEN 1 ELSE 0 END rk
    FROM c)
INSERT INTO XK_XYRK00 (RKDH00, XYLYMC, XYLYDW, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, RKSL00, RKDW00,
                       XKBMBH, CXZXM0, DJ0000, JE0000, LRYGBH, LRRQ00, LRSJ00, RKYGBH, RKRQ00, RKSJ00, RKZT00,
                       CKZT00, CKLXMC, CFWZ00, YXRQ00, BZ0000)
SELECT SUBSTR(TO_CHAR(d.rk, 'YYYYMMDD'), 3) || LPAD(CAST(d.i AS VARCHAR(10)), 6, '0'),
       '血站送血', '滨江市中心血站', d.mc, d.xx, d.rh,
       CASE d.i % 10 WHEN 0 THEN '黄志强' WHEN 1 THEN '林晓燕' WHEN 2 THEN '郑国平' WHEN 3 THEN '何丽娟'
                     WHEN 4 THEN '罗文斌' WHEN 5 THEN '梁海燕' WHEN 6 THEN '宋建军' WHEN 7 THEN '谢美玲'
                     WHEN 8 THEN '韩东'   ELSE '唐秀珍' END,
       '4500' || LPAD(CAST(26000000 + d.i AS VARCHAR(10)), 8, '0'),
       TO_CHAR(d.cx, 'YYYYMMDD'), d.sl, d.dw, 101, 'XXXX', d.dj,
       ROUND(d.sl * d.dj, 2),
       1001 + d.i % 3, TO_CHAR(d.rk, 'YYYYMMDD'), '09:30:00', NULL, TO_CHAR(d.rk, 'YYYYMMDD'), '09:30:00', '1',
       '0',
       NULL,
       CASE WHEN d.mc LIKE '%血浆' OR d.mc = '冷沉淀' THEN '血浆速冻冰箱'
            WHEN d.mc = '机采血小板' THEN '血小板振荡箱'
            ELSE (1 + d.i % 2) || '号储血冰箱' END,
       TO_CHAR(d.yx, 'YYYYMMDD'), NULL
FROM d;

INSERT INTO XK_XYCK00 (CKDH00, SQDH00, XKBMBH, CKLXMC, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, CKSL00, CKDW00,
                       DJ0000, JE0000, LRYGBH, LRRQ00, LRSJ00, CKYGBH, CKZT00, CKRQ00, CKSJ00, YXRQ00, CKYY00, BZ0000)
SELECT RKDH00, '-1', XKBMBH, '报废出库', XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, RKSL00, RKDW00,
       DJ0000, JE0000, 1002, RKRQ00, '15:00:00', 1002, '1', RKRQ00, '15:00:00', YXRQ00, '血袋破损', NULL
FROM XK_XYRK00 WHERE CAST(SUBSTR(RKDH00, 7) AS INTEGER) % 10 = 0;
-- the discarded bags leave the stock after their issue rows are written (a bag leaves once)
UPDATE XK_XYRK00 SET CKZT00 = '1', CKLXMC = '报废出库'
 WHERE RKDH00 IN (SELECT CKDH00 FROM XK_XYCK00 WHERE SQDH00 = '-1');


-- The right to stock bags in ("增加" of the stock-in window): the blood-bank groups have it
-- (the managers have every module).
INSERT INTO XT_ZBQX00 (XTDM00, ZBDM00, MKDM00) VALUES ('O', 'XK_JS', 'O60');
