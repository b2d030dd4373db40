-- Lab samples that the blood bank (101) requested for its patients in the last days, approved
-- and one of them printed, so that 检验结果查询 from the blood bank finds them on its default
-- last 30 days: 王小明's blood group and antibody screen before his operation (three days ago,
-- printed) and 李桂兰's blood count (two days ago, approved, her haemoglobin low).
INSERT INTO JY_YW0000 (YBLX00, JYYWID, ZLXMID, TXM000, SGCJQZ, YBH000, YQDH00, PYRQ00, PYSJ00, JGZT00, BGR000,
                       BBID00, BBSM00, YXBZ00, MZZYBZ, SFTJ00, SFBZ00, BBCYRQ, BBSDRQ, BRID00, ZYGHID, ZYHGHH, BRXM00,
                       FBBH00, SQRQ00, SQKS00, SQYS00, CH0000, ZDMC00, DYBZ00) VALUES
    ('1', 600201, 5001, '180000000201', '18', 'LX0201', 'LX', TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), '08:20:00', '4', 2001,
     1, '合格', 'N', '1', 'N', '2', TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), 10003, 900003,
     '260003', '王小明', 1, TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), 101, 1001, '21', '股骨颈骨折', '输血前检查!'),
    ('1', 600202, 5002, '180000000201', '18', 'LX0201', 'LX', TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), '08:20:00', '4', 2001,
     1, '合格', 'N', '1', 'N', '2', TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), 10003, 900003,
     '260003', '王小明', 1, TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), 101, 1001, '21', '股骨颈骨折', '输血前检查!'),
    ('1', 600203, 5003, '180000000202', '18', 'LX0202', 'LX', TO_CHAR(SYSDATE - 2, 'YYYYMMDD'), '08:40:00', '4', 2001,
     1, '合格', 'N', '1', 'N', '2', TO_CHAR(SYSDATE - 2, 'YYYYMMDD'), TO_CHAR(SYSDATE - 2, 'YYYYMMDD'), 10002, 900002,
     '260002', '李桂兰', 2, TO_CHAR(SYSDATE - 2, 'YYYYMMDD'), 101, 1002, '05', '结肠恶性肿瘤', NULL);
INSERT INTO JY_YWMX00 (JYYWID, ZLXMID) SELECT JYYWID, ZLXMID FROM JY_YW0000 WHERE JYYWID BETWEEN 600201 AND 600203;

INSERT INTO JY_JYJG00_TEMP (JYYWID, YBH000, PYRQ00, TXM000, ZLXMID, BGXMID, JYJG00, YSJYJG, JGDW00, YQDH00,
                            BGRQ00, BGSJ00, CZR000, FSBZ00, SFDY00, SECTOR, CUPNUM) VALUES
    (600201, 'LX0201', TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), '180000000201', 5001, 101, 'O型', 'O型', NULL, 'LX',
     TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), '09:30:00', 2001, 'N', 'Y', '2', '1'),
    (600201, 'LX0201', TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), '180000000201', 5001, 102, '阳性', '阳性', NULL, 'LX',
     TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), '09:30:00', 2001, 'N', 'Y', '2', '1'),
    (600202, 'LX0201', TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), '180000000201', 5002, 103, '阴性', '阴性', NULL, 'LX',
     TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), '09:30:00', 2001, 'N', 'Y', '2', '1'),
    (600203, 'LX0202', TO_CHAR(SYSDATE - 2, 'YYYYMMDD'), '180000000202', 5003, 104, '82', '82', 'g/L', 'LX',
     TO_CHAR(SYSDATE - 2, 'YYYYMMDD'), '09:50:00', 2001, 'N', 'Y', '2', '2'),
    (600203, 'LX0202', TO_CHAR(SYSDATE - 2, 'YYYYMMDD'), '180000000202', 5003, 105, '26.5', '26.5', '%', 'LX',
     TO_CHAR(SYSDATE - 2, 'YYYYMMDD'), '09:50:00', 2001, 'N', 'Y', '2', '2');

-- Approval (the database moves the results) and printing.
UPDATE JY_YW0000 SET JGZT00 = '6', BGJYR0 = 2002, CBGRQ0 = PYRQ00, CBGSJ0 = '10:10:00' WHERE JYYWID BETWEEN 600201 AND 600203;
UPDATE JY_YW0000 SET JGZT00 = '8' WHERE JYYWID IN (600201, 600202);
