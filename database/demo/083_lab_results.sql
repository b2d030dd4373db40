-- Demo lab results for the blood bank.
-- 赵淑芬 (10004, admission 900004) has a blood-group record without a report yet; her approved
-- blood-group sample DI0001 carries the ABO, Rh(D) and antibody-screen results (report items of
-- the laboratory: 101 ABO血型, 102 Rh(D)血型, 103 不规则抗体筛查), so that her record, opened
-- with "备血" from her request 00004, takes the groups from the lab.
INSERT INTO JY_JYJG00 (JGID00, JYYWID, YBH000, PYRQ00, ZLXMID, BGXMID, JYJG00, YSJYJG, YQDH00, BGRQ00, BGSJ00, CZR000, FSBZ00, SFDY00)
SELECT NEXTVAL('SEQ_JY_JYJG00_JGID00'), y.JYYWID, y.YBH000, y.PYRQ00, y.ZLXMID, r.BGXMID, r.JYJG00, r.JYJG00, y.YQDH00,
       y.CBGRQ0, '16:20:00', 2001, 'N', 'Y'
  FROM JY_YW0000 y
  JOIN (SELECT 101 AS BGXMID, 'AB型' AS JYJG00 UNION ALL
        SELECT 102, '阳性' UNION ALL
        SELECT 103, '阴性') r ON 1 = 1
 WHERE y.JYYWID = 1;

-- The blood groups of the record follow the lab where its report is still missing.
INSERT INTO XT_XTCS00 (NAME00, VALUE0, BZ0000) VALUES
    ('XK_SFZDJYJG', 'Y', '血型是否自动取检验结果(Y/N)') ON CONFLICT DO NOTHING;

-- The pre-transfusion tests (report 60) of some requests in state 0; 00004 has only part of
-- them, so the rest of its lines stay empty.
INSERT INTO XK_SQDJG0 (SQDH00, ZYID00, BGXMID, JYJG00, JYRQ00, JYSJ00)
SELECT q.SQDH00, q.ZYID00, r.BGXMID, r.JYJG00, q.LRRQ00, '11:30:00'
  FROM XK_SXSQ00 q
  JOIN (SELECT 5001 AS BGXMID, '25' AS JYJG00 UNION ALL
        SELECT 5002, '阴性' UNION ALL
        SELECT 5003, '阴性' UNION ALL
        SELECT 5004, '阴性' UNION ALL
        SELECT 5005, '阴性' UNION ALL
        SELECT 5006, '86') r ON 1 = 1
 WHERE q.SQDH00 IN ('00003', '00006', '000011');
INSERT INTO XK_SQDJG0 (SQDH00, ZYID00, BGXMID, JYJG00, JYRQ00, JYSJ00)
SELECT q.SQDH00, q.ZYID00, r.BGXMID, r.JYJG00, q.LRRQ00, '16:00:00'
  FROM XK_SXSQ00 q
  JOIN (SELECT 5001 AS BGXMID, '18' AS JYJG00 UNION ALL
        SELECT 5004, '阴性' UNION ALL
        SELECT 5006, '72') r ON 1 = 1
 WHERE q.SQDH00 = '00004';

-- The request list shows the results of report 60 beside the request.
UPDATE XT_XTCS00 SET VALUE0 = '60' WHERE NAME00 = 'XK_SXSQBGDJ';

-- The demo site prints the blood-group result ("打印(&P)" shown; a saved change shows the report).
UPDATE XT_XTCS00 SET VALUE0 = '1' WHERE NAME00 = 'XK_XXJDPRINT';
