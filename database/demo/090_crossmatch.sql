-- Demo cross-matches: request 00002 (B) and the outpatient's 00008 (AB) are cross-matched and
-- wait for the issue; 00001 (A) was issued two days ago with its issue row. The parameters
-- of the cross-match and issue at the demo site.

INSERT OR IGNORE INTO XT_XTCS00 (NAME00, VALUE0, BZ0000) VALUES
    ('XK_JCPXZLXM', '6002', '交叉配血试验的诊疗项目ID'),
    ('XK_SFZJZXXM', 'Y', '发血后是否执行发血收费(Y/N)'),
    ('XK_SFDYJCPXBGD', 'Y', '发血后是否提示打印交叉配血报告单(Y/N)'),
    ('XK_SFDYBLFYHBD', 'Y', '发血后是否提示打印输血不良反应回报单(Y/N)'),
    ('XK_SXJLDGSLB', '0', '输血记录单格式(0输血记录单,其他为输血科检验报告单)'),
    ('XK_JCPXFF1MC', '盐水法', '交叉配血默认方法一'),
    ('XK_JCPXFF1ZG', '阴性', '方法一主侧默认结果'),
    ('XK_JCPXFF1CG', '阴性', '方法一次侧默认结果');

INSERT INTO XK_JCPXBG (SQDH00, XDBH00, JCPXZT, FFID00, ZCJG00, CCJG00, FFID01, ZCJG01, CCJG01)
SELECT '00002', XDBH00, '2', 30, '阴性', '阴性', 31, '阴性', '阴性' FROM VW_XK_XYKC00
 WHERE XYPZMC = '悬浮红细胞' AND XX0000 = 'B' AND RHXX00 = '阳性' AND YXRQ00 >= strftime('%Y%m%d', 'now', 'localtime', '+3 days')
 ORDER BY YXRQ00, XDBH00 LIMIT 2;

INSERT INTO XK_JCPXBG (SQDH00, XDBH00, JCPXZT, FFID00, ZCJG00, CCJG00)
SELECT '00008', XDBH00, '2', 30, '阴性', '阴性' FROM VW_XK_XYKC00
 WHERE XYPZMC = '悬浮红细胞' AND XX0000 = 'AB' AND YXRQ00 >= strftime('%Y%m%d', 'now', 'localtime', '+3 days')
 ORDER BY YXRQ00, XDBH00 LIMIT 1;

INSERT INTO XK_JCPXBG (SQDH00, XDBH00, JCPXZT, FFID00, ZCJG00, CCJG00)
SELECT '00001', XDBH00, '2', 30, '阴性', '阴性' FROM VW_XK_XYKC00
 WHERE XYPZMC = '悬浮红细胞' AND XX0000 = 'A' AND RHXX00 = '阳性' AND YXRQ00 >= strftime('%Y%m%d', 'now', 'localtime', '+3 days')
 ORDER BY YXRQ00 DESC, XDBH00 LIMIT 1;

UPDATE XK_SXSQ00 SET PXBGRQ = strftime('%Y%m%d', 'now', 'localtime', '-1 days'), PXBGSJ = '09:20:00', PXYGBH = 1001, PXFHXM = '李秀英'
 WHERE SQDH00 IN ('00002', '00008');
UPDATE XK_SXSQ00 SET PXBGRQ = strftime('%Y%m%d', 'now', 'localtime', '-3 days'), PXBGSJ = '15:10:00', PXYGBH = 1001, PXFHXM = '李秀英',
       QXRQ00 = strftime('%Y%m%d', 'now', 'localtime', '-2 days'), QXSJ00 = '08:30:00', QXRXM0 = '陈护士', FXRBH0 = 1001,
       FXDH00 = '1'
 WHERE SQDH00 = '00001';
UPDATE XT_SEQUENCE SET LAST_VALUE = 1 WHERE SEQ_NAME = 'SQ_XK_SXSQ00_FXDH00' AND LAST_VALUE < 1;

-- The issue of 00001, as the database wrote it.
INSERT INTO XK_XYCK00 (CKDH00, SQDH00, XKBMBH, CKLXMC, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, CKSL00, CKDW00,
                       DJ0000, JE0000, LRYGBH, LRRQ00, LRSJ00, CKYGBH, CKZT00, CKRQ00, CKSJ00, YXRQ00)
SELECT 'SX' || printf('%010d', NEXTVAL('SQ_XK_XYCK00_SXCK00')), j.SQDH00, r.XKBMBH, '输血出库', r.XYPZMC, r.XX0000, r.RHXX00,
       r.XXZXM0, r.XDBH00, r.CXRQ00, r.RKSL00, r.RKDW00, r.DJ0000, r.JE0000, 1001,
       strftime('%Y%m%d', 'now', 'localtime', '-2 days'), '08:30:00', 1001, '1',
       strftime('%Y%m%d', 'now', 'localtime', '-2 days'), '08:30:00', r.YXRQ00
  FROM XK_JCPXBG j JOIN XK_XYRK00 r ON r.XDBH00 = j.XDBH00
 WHERE j.SQDH00 = '00001';
UPDATE XK_XYRK00 SET CKZT00 = '1', CKLXMC = '输血出库'
 WHERE XDBH00 IN (SELECT XDBH00 FROM XK_JCPXBG WHERE SQDH00 = '00001');
