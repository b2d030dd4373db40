-- The blood bank's own lab orders: its current departments, the blood-group items arranged on
-- the lab's blood-group analyser, the parameters of the lab-request page, and orders of today
-- in each state: confirmed, charged, executed with a signed-in specimen.
UPDATE ZY_BRXXB0 SET DQKS00 = DQBQ00;

INSERT INTO JY_ZLBGDY (ZLXMID, BGXMID, YQDH00) VALUES
    (6001, 101, 'LX'), (6001, 102, 'LX'), (6003, 103, 'LX');

INSERT INTO XT_XTCS00 (NAME00, VALUE0, BZ0000) VALUES
    ('XK_YJDZXBZ', '1', '检验申请是否在血库执行(1/0)'),
    ('XK_SFMRTXM00', 'Y', '新检验申请默认使用上一条码(Y/N)'),
    ('JY_TXMLENGTH', '10', '检验条码长度');

INSERT INTO YJ_YW0000 (YJDJH0, ZLXMID, BRID00, ZYGHID, MZZYBZ, SL0000, DW0000, DJ0000, JE0000, XMZT00, SFBZ00, KDYS00,
                       KDKSBH, YJKSBH, KDRQ00, KDSJ00, LRY000, CZY000, ZXRQ00, ZXSJ00, ZXR000, ZXKS00, ZXSL00) VALUES
    (410001, 6001, 10002, 900002, '1', 1, '次', 25.00, 0, '1', '0', 1001, 203, 101,
        TO_CHAR(SYSDATE, 'YYYYMMDD'), '08:40:00', 1001, 1001, NULL, NULL, NULL, NULL, NULL),
    (410002, 6003, 10002, 900002, '1', 1, '次', 40.00, 0, '1', '0', 1001, 203, 101,
        TO_CHAR(SYSDATE, 'YYYYMMDD'), '08:41:00', 1001, 1001, NULL, NULL, NULL, NULL, NULL),
    (410003, 6001, 10006, 900006, '1', 1, '次', 25.00, 25.00, '2', '1', 1002, 205, 101,
        TO_CHAR(SYSDATE, 'YYYYMMDD'), '09:15:00', 1002, 1002, NULL, NULL, NULL, NULL, NULL),
    (410004, 6001, 10005, 900005, '1', 1, '次', 25.00, 25.00, '3', '1', 1001, 206, 101,
        TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '15:20:00', 1001, 1001, TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '15:32:06', 1001, 101, 1),
    (410005, 6003, 10009, 700009, '0', 1, '次', 40.00, 0, '0', '0', 3005, 207, 101,
        TO_CHAR(SYSDATE, 'YYYYMMDD'), '10:12:00', 3005, 3005, NULL, NULL, NULL, NULL, NULL);

-- The executed order's specimen: collected and signed in, waiting for the analyser.
INSERT INTO JY_YW0000 (JYYWID, YJDJH0, ZLXMID, BRID00, ZYGHID, ZYHGHH, MZZYBZ, BRXM00, SQRQ00, SQSJ00, SQKS00, SQYS00,
                       TXM000, SGCJQZ, JGZT00, SFBZ00, YXBZ00, BBCYRQ, BBCYSJ, BBCJR0, BBSDRQ, BBSDSJ, BBSDR0) VALUES
    (650001, 410004, 6001, 10005, 900005, '260005', '1', '钱志刚', TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '15:32:06', 206, 1001,
        '1812160001', '18', '2', '2', 'N', TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '15:32:06', 1001,
        TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '15:32:06', 1001);
