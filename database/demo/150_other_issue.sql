-- Other issue, rational-use registration and stock-in import: the import button shows and
-- reads the blood station's delivery list; two bags left the stock this morning as expired and
-- returned; the first transfusion issue is graded rational, the other awaits its grade.

INSERT INTO XT_XTCS00 (NAME00, VALUE0, BZ0000)
SELECT 'XK_XYRKSFDR', 'Y', '血液入库是否显示导入(Y/N)' WHERE NOT EXISTS (SELECT 1 FROM XT_XTCS00 WHERE NAME00 = 'XK_XYRKSFDR');
INSERT INTO XT_XTCS00 (NAME00, VALUE0, BZ0000)
SELECT 'XK_RKDDRGE', '1', '入库导入格式(0列对照表/1血站发血单/2DBF文件)' WHERE NOT EXISTS (SELECT 1 FROM XT_XTCS00 WHERE NAME00 = 'XK_RKDDRGE');

-- Two bags of the stock that expired leave it, issued this morning.
INSERT INTO XK_XYCK00 (CKDH00, SQDH00, XKBMBH, CKLXMC, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, CKSL00, CKDW00,
                       DJ0000, JE0000, LRYGBH, LRRQ00, LRSJ00, CKYGBH, CKZT00, CKRQ00, CKSJ00, YXRQ00, CKYY00, BZ0000)
SELECT 'QT' || r.RKDH00, '-1', r.XKBMBH,
       CASE WHEN r.XYPZMC = '机采血小板' THEN '退回血站' ELSE '过期出库' END,
       r.XYPZMC, r.XX0000, r.RHXX00, r.XXZXM0, r.XDBH00, r.CXRQ00, r.RKSL00, r.RKDW00, r.DJ0000, r.JE0000,
       1002, TO_CHAR(SYSDATE, 'YYYYMMDD'), '08:10:00', NULL, '1', TO_CHAR(SYSDATE, 'YYYYMMDD'), '08:12:00', r.YXRQ00,
       CASE WHEN r.XYPZMC = '机采血小板' THEN '血站召回' ELSE '超过有效期' END, NULL
  FROM XK_XYRK00 r
 WHERE r.RKDH00 IN (SELECT MIN(x.RKDH00) FROM XK_XYRK00 x
                     WHERE x.CKZT00 = '0' AND x.RKZT00 = '1' AND x.YXRQ00 < TO_CHAR(SYSDATE, 'YYYYMMDD')
                       AND x.XYPZMC IN ('悬浮红细胞', '机采血小板')
                     GROUP BY x.XYPZMC);
UPDATE XK_XYRK00 SET CKZT00 = '1',
       CKLXMC = (SELECT c.CKLXMC FROM XK_XYCK00 c WHERE c.CKDH00 = 'QT' || XK_XYRK00.RKDH00)
 WHERE EXISTS (SELECT 1 FROM XK_XYCK00 c WHERE c.CKDH00 = 'QT' || XK_XYRK00.RKDH00);

-- The first transfusion issue of request 00001 is graded rational.
UPDATE XK_XYCK00 SET SFHLYX = '0'
 WHERE CKDH00 = (SELECT MIN(CKDH00) FROM XK_XYCK00 WHERE SQDH00 = '00001' AND CKLXMC = '输血出库');
