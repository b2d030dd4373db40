-- Demo charges for the write-off windows. 李桂兰 (260002) has blood-bank items in every state:
-- applied, priced, charged (ordered by the blood bank), executed, reported and suspected
-- refunded, one written off in part and confirmed, one with a write-off request awaiting
-- confirmation and one whose charge was settled before its write-off could be confirmed.
-- The outpatient 郑海涛 (610009, holds a card) and 陈国强 (610011, no card) each have an
-- executed charge and a write-off request awaiting confirmation.

-- The blood bank's own charges.
INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMJC, ZLXMMC, XMFL00, DW0000, DJ0000, ZXKS00, PYSM00, WBSM00, FLAG00) VALUES
    (6101, '输血治疗', '输血治疗费', 'ZL', '次', 20.00, 101, 'SXZL', 'LTIU', '1'),
    (6102, '血液储存', '血液储存费', 'ZL', '次', 15.00, 101, 'XYCC', 'TIWW', '1');

INSERT INTO YJ_YW0000 (YJDJH0, ZLXMID, BRID00, ZYGHID, MZZYBZ, SL0000, DW0000, DJ0000, JE0000, XMZT00, SFBZ00, KDYS00,
                       KDKSBH, YJKSBH, KDRQ00, KDSJ00, LRY000, CZY000, ZXRQ00, ZXSJ00, ZXSL00, ZDMC00, BZ0000) VALUES
    (430001, 6101, 10002, 900002, '1', 1, '次', 20.00, 20.00, '3', '1', 3003, 203, 101, TO_CHAR(SYSDATE - 2, 'YYYYMMDD'),
     '09:15:00', 1002, 1002, TO_CHAR(SYSDATE - 2, 'YYYYMMDD'), '10:20:00', 1, '子宫肌瘤', NULL),
    (430002, 6102, 10002, 900002, '1', 3, '次', 15.00, 45.00, '4', '1', 3003, 203, 101, TO_CHAR(SYSDATE - 2, 'YYYYMMDD'),
     '09:15:00', 1002, 1002, TO_CHAR(SYSDATE - 2, 'YYYYMMDD'), '11:00:00', 1, '子宫肌瘤', NULL),
    (430003, 6102, 10002, 900002, '1', 1, '次', 15.00, 0, '0', '0', 3003, 203, 101, TO_CHAR(SYSDATE - 1, 'YYYYMMDD'),
     '08:40:00', 1002, 1002, NULL, NULL, 0, '子宫肌瘤', NULL),
    (430004, 6101, 10002, 900002, '1', 1, '次', 20.00, 0, '1', '0', 3003, 203, 101, TO_CHAR(SYSDATE - 1, 'YYYYMMDD'),
     '08:45:00', 1002, 1002, NULL, NULL, 0, '子宫肌瘤', NULL),
    (430005, 6102, 10002, 900002, '1', 2, '次', 15.00, 30.00, '2', '1', 1001, 101, 101, TO_CHAR(SYSDATE - 1, 'YYYYMMDD'),
     '14:30:00', 1001, 1001, NULL, NULL, 0, '子宫肌瘤', '血库复查'),
    (430006, 6101, 10002, 900002, '1', 1, '次', 20.00, 20.00, '5', '1', 3003, 203, 101, TO_CHAR(SYSDATE - 3, 'YYYYMMDD'),
     '16:00:00', 1002, 1002, TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), '16:30:00', 1, '子宫肌瘤', NULL),
    (430007, 6102, 10002, 900002, '1', 2, '次', 15.00, 30.00, '3', '1', 3003, 203, 101, TO_CHAR(SYSDATE - 3, 'YYYYMMDD'),
     '10:00:00', 1003, 1003, TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), '10:40:00', 2, '子宫肌瘤', NULL),
    (430008, 6101, 10002, 900002, '1', 1, '次', 20.00, 20.00, '3', '1', 3003, 203, 101, TO_CHAR(SYSDATE - 1, 'YYYYMMDD'),
     '11:10:00', 1003, 1003, TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '11:30:00', 1, '子宫肌瘤', NULL),
    (430009, 6101, 10002, 900002, '1', 1, '次', 20.00, 20.00, '3', '1', 3003, 203, 101, TO_CHAR(SYSDATE - 4, 'YYYYMMDD'),
     '15:00:00', 1003, 1003, TO_CHAR(SYSDATE - 4, 'YYYYMMDD'), '15:20:00', 1, '子宫肌瘤', NULL),
    (440001, 6101, 10009, 700009, '0', 1, '次', 20.00, 20.00, '3', '1', 3005, 207, 101, TO_CHAR(SYSDATE - 1, 'YYYYMMDD'),
     '10:15:00', 1002, 1002, TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '10:50:00', 1, '贫血', NULL),
    (440002, 6102, 10009, 700009, '0', 1, '次', 15.00, 15.00, '3', '1', 3005, 207, 101, TO_CHAR(SYSDATE - 1, 'YYYYMMDD'),
     '10:15:00', 1002, 1002, TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '10:55:00', 1, '贫血', NULL),
    (440003, 6101, 10011, 700011, '0', 1, '次', 20.00, 20.00, '3', '1', 3001, 208, 101, TO_CHAR(SYSDATE - 1, 'YYYYMMDD'),
     '10:25:00', 1003, 1003, TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '11:05:00', 1, '消化道出血', NULL);

-- The write-off documents: 430107 wrote off one of 430007 and is confirmed; 430108, 430109,
-- 440102 and 440103 await confirmation.
INSERT INTO YJ_YW0000 (YJDJH0, ZLXMID, BRID00, ZYGHID, MZZYBZ, ZYHGHH, SL0000, DW0000, DJ0000, JE0000, XMZT00, SFBZ00,
                       SFDJH0, CXDJH0, KDYS00, KDKSBH, YJKSBH, KDRQ00, KDSJ00, LRY000, CZY000, ZXSL00, ZDMC00) VALUES
    (430107, 6102, 10002, 900002, '1', '260002', -1, '次', 15.00, -15.00, '3', '1', 3900001, 430007, 3003, 101, 101,
     TO_CHAR(SYSDATE - 2, 'YYYYMMDD'), '09:00:00', 1001, 1001, 0, '子宫肌瘤'),
    (430108, 6101, 10002, 900002, '1', '260002', -1, '次', 20.00, -20.00, '3', '0', 0, 430008, 3003, 101, 101,
     TO_CHAR(SYSDATE, 'YYYYMMDD'), '08:10:00', 1001, 1001, 0, '子宫肌瘤'),
    (430109, 6101, 10002, 900002, '1', '260002', -1, '次', 20.00, -20.00, '3', '0', 0, 430009, 3003, 101, 101,
     TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '16:00:00', 1001, 1001, 0, '子宫肌瘤'),
    (440102, 6102, 10009, 700009, '0', '610009', -1, '次', 15.00, -15.00, '3', '0', 0, 440002, 3005, 101, 101,
     TO_CHAR(SYSDATE, 'YYYYMMDD'), '08:20:00', 1001, 1001, 0, '贫血'),
    (440103, 6101, 10011, 700011, '0', '610011', -1, '次', 20.00, -20.00, '3', '0', 0, 440003, 3001, 101, 101,
     TO_CHAR(SYSDATE, 'YYYYMMDD'), '08:25:00', 1001, 1001, 0, '消化道出血');

-- Each names the fee document of the order row it writes off.
UPDATE YJ_YW0000 SET YSFDJH = (SELECT o.SFDJH0 FROM YJ_YW0000 o
                                WHERE o.YJDJH0 = YJ_YW0000.CXDJH0 AND o.ZLXMID = YJ_YW0000.ZLXMID AND o.CXDJH0 IS NULL)
 WHERE YJDJH0 IN (430107, 430108, 430109, 440102, 440103);

INSERT INTO ZY_BRFY00 (DJH000, ZYID00, BRID00, YJDJH0, ZLXMID, XMMC00, DJ0000, SL0000, JE0000, ZFJE00, KSBH00, CZY000,
                       FYRQ00, FYSJ00, JZDH00, CXBZ00, YDJH00, SHRXM0, SHRYY0)
SELECT 3900001, 900002, 10002, 430107, 6102, '血液储存费', 15.00, -1, -15.00, -15.00, 101, 1001,
       TO_CHAR(SYSDATE - 2, 'YYYYMMDD'), '09:30:00', 0, '1', f.DJH000, '王建华', '更正'
  FROM ZY_BRFY00 f WHERE f.YJDJH0 = 430007;
UPDATE YJ_YW0000 SET SHRXM0 = '王建华', SHRYY0 = '更正' WHERE YJDJH0 = 430107;

-- 430009 was settled at discharge billing: its write-off can no longer be confirmed.
UPDATE ZY_BRFY00 SET JZDH00 = 8800001 WHERE YJDJH0 = 430009;

INSERT INTO IC_YHXX00 (ICKH00, ICKNBH, YGBH00, BRID00, KMH000, ZT0000, ICKMM0) VALUES
    ('1450001010009', '9450001B10009', NULL, 10009, '6201001000010009', '1', NULL);
