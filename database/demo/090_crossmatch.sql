-- Demo cross-matches: request 00002 (B) and the outpatient's 00008 (AB) are cross-matched and
-- wait for the issue; 00001 (A) was issued two days ago. The parameters
-- of the cross-match and issue at the demo site.

INSERT INTO XT_XTCS00 (NAME00, VALUE0, BZ0000) VALUES
    ('XK_JCPXZLXM', '6002', '交叉配血试验的诊疗项目ID'),
    ('XK_SFZJZXXM', 'Y', '发血后是否执行发血收费(Y/N)'),
    ('XK_SFDYJCPXBGD', 'Y', '发血后是否提示打印交叉配血报告单(Y/N)'),
    ('XK_SFDYBLFYHBD', 'Y', '发血后是否提示打印输血不良反应回报单(Y/N)'),
    ('XK_SXJLDGSLB', '0', '输血记录单格式(0输血记录单,其他为输血科检验报告单)'),
    ('XK_JCPXFF1MC', '盐水法', '交叉配血默认方法一'),
    ('XK_JCPXFF1ZG', '阴性', '方法一主侧默认结果'),
    ('XK_JCPXFF1CG', '阴性', '方法一次侧默认结果') ON CONFLICT DO NOTHING;

INSERT INTO XK_JCPXBG (SQDH00, XDBH00, JCPXZT, FFID00, ZCJG00, CCJG00, FFID01, ZCJG01, CCJG01)
SELECT '00002', XDBH00, '2', 30, '阴性', '阴性', 31, '阴性', '阴性' FROM VW_XK_XYKC00
 WHERE XYPZMC = '悬浮红细胞' AND XX0000 = 'B' AND RHXX00 = '阳性' AND YXRQ00 >= TO_CHAR(SYSDATE + 3, 'YYYYMMDD')
 ORDER BY YXRQ00, XDBH00 LIMIT 2;

INSERT INTO XK_JCPXBG (SQDH00, XDBH00, JCPXZT, FFID00, ZCJG00, CCJG00)
SELECT '00008', XDBH00, '2', 30, '阴性', '阴性' FROM VW_XK_XYKC00
 WHERE XYPZMC = '悬浮红细胞' AND XX0000 = 'AB' AND YXRQ00 >= TO_CHAR(SYSDATE + 3, 'YYYYMMDD')
 ORDER BY YXRQ00, XDBH00 LIMIT 1;

INSERT INTO XK_JCPXBG (SQDH00, XDBH00, JCPXZT, FFID00, ZCJG00, CCJG00)
SELECT '00001', XDBH00, '2', 30, '阴性', '阴性' FROM VW_XK_XYKC00
 WHERE XYPZMC = '悬浮红细胞' AND XX0000 = 'A' AND RHXX00 = '阳性' AND YXRQ00 >= TO_CHAR(SYSDATE + 3, 'YYYYMMDD')
 ORDER BY YXRQ00 DESC, XDBH00 LIMIT 1;

UPDATE XK_SXSQ00 SET PXBGRQ = TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), PXBGSJ = '09:20:00', PXYGBH = 1001, PXFHXM = '李秀英'
 WHERE SQDH00 IN ('00002', '00008');
-- 00001 is issued: the database writes its issue row and takes its bag out of the stock.
UPDATE XK_SXSQ00 SET PXBGRQ = TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), PXBGSJ = '15:10:00', PXYGBH = 1001, PXFHXM = '李秀英'
 WHERE SQDH00 = '00001';
UPDATE XK_SXSQ00 SET SQZT00 = '3', QXRQ00 = TO_CHAR(SYSDATE - 2, 'YYYYMMDD'), QXSJ00 = '08:30:00', QXRXM0 = '陈护士',
       FXRBH0 = 1001, FXDH00 = '1'
 WHERE SQDH00 = '00001';
