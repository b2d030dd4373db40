-- Demo cards in every state, the card types of the readers, the password validity, a user
-- whose password is due for a change, and notices for this and another system.

INSERT INTO IC_KLDM00 (KLDH00, KLMC00, KLLB00, KHQZBH, SYBZ00) VALUES
    ('SLE4442', '院内就诊卡',     '0', NULL, '1'),
    ('M1-YKT',  '院内一卡通',     '0', NULL, '2'),
    ('YB-CPUK', '社保CPU卡',      '1', 'YB', '3'),
    ('YB-TPYB', '城镇职工医保卡', '1', 'YB', '4'),
    ('YB-OLD',  '旧版医保卡',     '1', 'YB', '0'),
    ('CK',      '磁条就诊卡',     '0', NULL, '5');

INSERT INTO IC_YYID00 (YYID00, YYMC00) VALUES
    ('450002', '滨江市妇幼保健院');

-- Card numbers: a digit, the hospital's code and a serial; the inner number repeats the code.
-- Staff cards carry the card password "1234" (王建华's card has none).
INSERT INTO IC_YHXX00 (ICKH00, ICKNBH, YGBH00, BRID00, KMH000, ZT0000, ICKMM0) VALUES
    ('1450001000101', '9450001A00101', 1001, NULL, NULL, '1', ENCRYPT('')),
    ('1450001000102', '9450001A00102', 1002, NULL, NULL, '1', ENCRYPT('1234')),
    ('1450001000103', '9450001A00103', 1003, NULL, NULL, '2', ENCRYPT('1234')),
    ('1450001000104', '9450001A00104', 1004, NULL, NULL, '1', ENCRYPT('1234')),
    ('1450001000201', '9450001A00201', 2001, NULL, NULL, '3', ENCRYPT('1234')),
    ('1450001000202', '9450001A00202', 2002, NULL, NULL, '4', ENCRYPT('1234')),
    ('1450001010001', '9450001B10001', NULL, 10001, '6201001000010001', '1', NULL),
    ('1450001010002', '9450001B10002', NULL, 10002, '6201001000010002', '1', NULL),
    ('1450001010003', '9450001B10003', NULL, 10003, '6201001000010003', '2', NULL),
    ('1450001010004', '9450001B10004', NULL, 10004, '6201001000010004', '3', NULL),
    ('1450001010005', '9450001B10005', NULL, 10005, '6201001000010005', '4', NULL),
    ('1450001019999', '9450001B19999', NULL, NULL, NULL, '0', NULL),
    ('1450002030001', '9450002C30001', NULL, 10006, '6201002000030001', '1', NULL),
    ('62010010000100070', '62010010000100070', NULL, 10007, '6201001000010007', '1', NULL);

-- A password stays valid for 90 days. The demo staff changed theirs today; 刘芳 (XK04) last
-- confirmed hers half a year ago, so her next login asks her to change it.
INSERT INTO XT_XTCS00 (NAME00, VALUE0, BZ0000) VALUES
    ('DLXTMMXQ', '90', '登录密码有效天数(0不检查)'),
    ('XT_SGLRKH', 'N', '磁卡是否允许手工录入卡号(Y/N)');
UPDATE BM_YGBM00 SET MMQRRQ = TO_CHAR(SYSDATE, 'YYYYMMDD') WHERE YGBH00 <> 1004;
UPDATE BM_YGBM00 SET MMQRRQ = TO_CHAR(SYSDATE - 180, 'YYYYMMDD') WHERE YGBH00 = 1004;

INSERT INTO XT_XTTSXX (XH0000, XTDM00, YXQ000, TITLE0, XXNR00, FOOTER, FBRQ00) VALUES
    (1, '-1', TO_CHAR(SYSDATE + 30, 'YYYYMMDD'), '系统维护通知',
        '本周六22:00至次日02:00进行数据库维护，期间各工作站暂停使用，请提前保存工作。',
        '信息科', TO_CHAR(SYSDATE, 'YYYYMMDD')),
    (2, 'O', TO_CHAR(SYSDATE + 14, 'YYYYMMDD'), '输血科：新版输血申请单启用',
        '自下周一起临床输血申请一律使用新版申请单，血型复核结果须在发血前录入。',
        '输血科', TO_CHAR(SYSDATE, 'YYYYMMDD')),
    (3, 'O', TO_CHAR(SYSDATE, 'YYYYMMDD'), '今日血液库存提示',
        'O型RhD阳性悬浮红细胞库存偏紧，非急诊用血请与输血科联系。',
        '输血科', TO_CHAR(SYSDATE, 'YYYYMMDD')),
    (4, 'O', TO_CHAR(SYSDATE - 10, 'YYYYMMDD'), '血液冷链设备检修（已结束）',
        '储血冰箱2号已完成检修，恢复正常使用。',
        '设备科', TO_CHAR(SYSDATE - 20, 'YYYYMMDD')),
    (5, 'J', TO_CHAR(SYSDATE + 30, 'YYYYMMDD'), '检验科：生化仪校准',
        '生化分析仪每日校准时间调整为07:30。',
        '检验科', TO_CHAR(SYSDATE, 'YYYYMMDD'));
