-- Demo laboratory: blood-group and blood-chemistry instruments, report items with reference
-- and critical ranges, calculated items with formulas, phrases, and samples of today in every
-- state with their results (dates are written as @T today and @Y yesterday, then set).

INSERT INTO BM_JYZYZB (ZYZBID, ZYZBMC, SYBZ00, XJBZ00) VALUES
    (1, '输血科实验室', 'Y', 'N'),
    (2, '生化室', 'Y', 'N'),
    (3, '微生物室', 'Y', 'Y');

INSERT INTO BM_BBZD00 (BBID00, BBMC00, PYSM00, WBSM00) VALUES
    (1, '全血', 'QX', 'WT'),
    (2, '血清', 'XQ', 'TI'),
    (3, '血浆', 'XJ', 'TI'),
    (4, '尿液', 'NY', 'NI');

INSERT INTO JY_JYYQZD (YQDH00, YQJC00, YQMC00, YQSM00, YXBZ00, ZYZBID, BBID00, FROMYQ, PYSM00, WBSM00) VALUES
    ('LX', '血型仪', '全自动血型分析仪', '血型', 'Y', 1, 1, NULL, 'XXY', 'TGW'),
    ('LD', '微柱卡', '微柱凝胶血型卡', '血型', 'Y', 1, 1, NULL, 'WZK', 'TSH'),
    ('SH', '生化仪', '全自动生化分析仪', '生化', 'Y', 2, 2, NULL, 'SHY', 'TWW');

INSERT INTO JY_BGXMZD (BGXMID, BGXMMC, ZWMC00, BZBM00, JGLX00, DW0000, DYSX00, JD0000, XTZY00, YQDH00,
                       CKXX00, CKSX00, CKFW00, JJZXX0, JJZSX0, CKZBL0, QSZ000, PYSM00, WBSM00) VALUES
    (101, 'ABO血型',     'ABO血型',     'ABO',   'L', NULL,     1,  '0', NULL, 'LX', NULL, NULL, NULL, NULL, NULL, 'Y', NULL, 'ABOXX', 'ABOTG'),
    (102, 'Rh(D)',       'Rh(D)血型',   'Rh(D)', 'L', NULL,     2,  '0', NULL, 'LX', NULL, NULL, '阴性', NULL, NULL, 'Y', '阴性', 'RHD', 'RHD'),
    (103, '抗体筛查',    '不规则抗体筛查', 'KTSC', 'L', NULL,   3,  '0', NULL, 'LX', NULL, NULL, '阴性', NULL, NULL, 'Y', '阴性', 'KTSC', 'RWRS'),
    (104, '血红蛋白',    '血红蛋白',    'HGB',   'N', 'g/L',    4,  '0', NULL, 'LX', '115', '150', '115-150', '60', '200', 'N', NULL, 'XHDB', 'TXNA'),
    (105, '红细胞压积',  '红细胞压积',  'HCT',   'N', '%',      5,  '1', NULL, 'LX', '35', '45', '35-45', '20', '60', 'N', NULL, 'HXBYJ', 'XTQD'),
    (106, '总胆红素',    '总胆红素',    'TBIL',  'N', 'umol/L', 6,  '1', NULL, 'LX', '3.4', '17.1', '3.4-17.1', NULL, '300', 'N', NULL, 'ZDHS', 'UEXG'),
    (107, '直接胆红素',  '直接胆红素',  'DBIL',  'N', 'umol/L', 7,  '1', NULL, 'LX', '0', '6.8', '0-6.8', NULL, NULL, 'N', NULL, 'ZJDHS', 'FREX'),
    (108, '间接胆红素',  '间接胆红素',  'IBIL',  'C', 'umol/L', 8,  '1', NULL, 'LX', '1.7', '10.2', '1.7-10.2', NULL, NULL, 'N', NULL, 'JJDHS', 'URE'),
    (109, '谷丙转氨酶',  '丙氨酸氨基转移酶', 'ALT', 'N', 'U/L', 9, '0', NULL, 'LX', '0', '40', '0-40', NULL, '1000', 'N', NULL, 'GBZAM', 'WGL'),
    (110, '谷草转氨酶',  '天门冬氨酸氨基转移酶', 'AST', 'N', 'U/L', 10, '0', NULL, 'LX', '0', '40', '0-40', NULL, '1000', 'N', NULL, 'GCZAM', 'WAL'),
    (111, '谷草/谷丙',   '谷草/谷丙比值', 'AST/ALT', 'C', NULL,  11, '2', NULL, 'LX', '0.8', '1.5', '0.8-1.5', NULL, NULL, 'N', NULL, 'GCGB', 'WAW'),
    (112, '血浆输注量',  '血浆输注量',  'XJSZL', 'N', 'ml',     12, '0', NULL, 'LX', NULL, NULL, NULL, NULL, NULL, 'Y', NULL, 'XJSZL', 'TIL'),
    (113, '尿红细胞',    '尿沉渣红细胞', 'URBC', 'N', '个/ul',  13, '0', 'J0', 'LX', '0', '25', '0-25', NULL, NULL, 'N', NULL, 'NHXB', 'NXT'),
    (114, '检验说明',    '检验说明',    'JYSM',  'S', NULL,     14, '0', NULL, 'LX', NULL, NULL, NULL, NULL, NULL, 'Y', NULL, 'JYSM', 'SYY'),
    (201, '抗A',         '抗A',         'ANTIA', 'L', NULL,     1,  '0', NULL, 'LD', NULL, NULL, NULL, NULL, NULL, 'Y', '阴性(-)', 'KA', 'RA'),
    (202, '抗B',         '抗B',         'ANTIB', 'L', NULL,     2,  '0', NULL, 'LD', NULL, NULL, NULL, NULL, NULL, 'Y', '阴性(-)', 'KB', 'RB'),
    (203, '抗D',         '抗D',         'ANTID', 'L', NULL,     3,  '0', NULL, 'LD', NULL, NULL, NULL, NULL, NULL, 'Y', '阴性(-)', 'KD', 'RD'),
    (204, '对照',        '对照',        'CTL',   'L', NULL,     4,  '0', NULL, 'LD', NULL, NULL, NULL, NULL, NULL, 'Y', '阴性(-)', 'DZ', 'CJ'),
    (205, 'A1细胞',      'A1细胞',      'A1C',   'L', NULL,     5,  '0', NULL, 'LD', NULL, NULL, NULL, NULL, NULL, 'Y', '阴性(-)', 'AXB', 'AXT'),
    (206, 'B细胞',       'B细胞',       'BC',    'L', NULL,     6,  '0', NULL, 'LD', NULL, NULL, NULL, NULL, NULL, 'Y', '阴性(-)', 'BXB', 'BXT');

INSERT INTO JY_GSJSZD (BGXMID, JSGS00, XMID01, XMID02, XMID03, XMID04, XMID05) VALUES
    (108, '[106]-[107]', 106, 107, 0, 0, 0),
    (111, '[110]/[109]', 110, 109, 0, 0, 0);

INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMMC, ZLXMJC, PYSM00, WBSM00) VALUES
    (5001, 'ABO及Rh(D)血型鉴定', '血型鉴定', 'XXJD', 'TGJ'),
    (5002, '输血前不规则抗体筛查', '抗体筛查', 'KTSC', 'RWRS'),
    (5003, '血红蛋白及压积', '血常规', 'XCG', 'TIF'),
    (5004, '肝功能（胆红素及转氨酶）', '肝功能', 'GGN', 'ECC'),
    (5005, '微柱凝胶血型检测', '微柱血型', 'WZXX', 'TSTG'),
    (5006, '尿沉渣镜检', '尿沉渣', 'NCZ', 'NII');

INSERT INTO JY_ZLBGDY (ZLXMID, BGXMID, YQDH00) VALUES
    (5001, 101, 'LX'), (5001, 102, 'LX'),
    (5002, 103, 'LX'),
    (5003, 104, 'LX'), (5003, 105, 'LX'),
    (5004, 106, 'LX'), (5004, 107, 'LX'), (5004, 108, 'LX'), (5004, 109, 'LX'), (5004, 110, 'LX'), (5004, 111, 'LX'),
    (5006, 113, 'LX'), (5006, 114, 'LX'), (5003, 112, 'LX'),
    (5005, 201, 'LD'), (5005, 202, 'LD'), (5005, 203, 'LD'), (5005, 204, 'LD'), (5005, 205, 'LD'), (5005, 206, 'LD');

INSERT INTO JY_LBJGMB (BGXMID, XH0000, MC0000, PYSM00, WBSM00) VALUES
    (101, 1, 'A型', 'AX', 'AG'), (101, 2, 'B型', 'BX', 'BG'), (101, 3, 'O型', 'OX', 'OG'), (101, 4, 'AB型', 'ABX', 'ABG'),
    (102, 1, '阳性', 'YX', 'BW'), (102, 2, '阴性', 'YX', 'BW'),
    (103, 1, '阴性', 'YX', 'BW'), (103, 2, '阳性', 'YX', 'BW');

INSERT INTO JY_DYFZB0 (ID0000, MC0000, LB0000, BGXMID, XH0000, PYSM00, WBSM00) VALUES
    (1, '阴性(-)', '1', 0, 1, 'YX', 'BW'),
    (2, '阳性(+)', '1', 0, 2, 'YX', 'BW'),
    (3, '弱阳性', '1', 0, 3, 'RYX', 'XBW'),
    (11, '标本已复检', '2', 0, 1, 'BBYFJ', 'SSNT'),
    (12, '建议复查', '2', 0, 2, 'JYFC', 'VYTS'),
    (13, '标本溶血', '2', 0, 3, 'BBRX', 'SSIT'),
    (14, '输血前检查', '2', 0, 4, 'SXQJC', 'LTUS');

INSERT INTO JY_BBBZZD (BBID00, XH0000, BBBZ00, PYSM00, WBSM00) VALUES
    (1, 1, '标本合格', 'BBHG', 'SSWS'),
    (1, 2, '标本凝集', 'BBNJ', 'SSUW'),
    (1, 3, '标本量不足', 'BBLBZ', 'SSJG'),
    (2, 1, '标本溶血', 'BBRX', 'SSIT'),
    (2, 2, '标本脂血', 'BBZX', 'SSET');

INSERT INTO JY_SGCJZD (QZ0000, DQZY00) VALUES ('18', 'Y');

INSERT INTO XT_ZD0000 (ZDBM00, DM0000, VALUE0, YXBZ00) VALUES
    ('BBZT00', '1', '合格', '1'),
    ('BBZT00', '2', '溶血', '1'),
    ('BBZT00', '3', '脂血', '1'),
    ('BBZT00', '4', '量不足', '1');

INSERT INTO BM_BRFBB0 (FBBH00, FBMC00) VALUES
    (1, '自费'), (2, '城镇职工医保'), (3, '新农合') ON CONFLICT DO NOTHING;

-- Requests and samples. States: 4 arranged, 5 matched, 6 approved, 8/9 printed, 2 received.
INSERT INTO JY_YW0000 (YBLX00, JYYWID, ZLXMID, TXM000, SGCJQZ, YBH000, YQDH00, PYRQ00, PYSJ00, JGZT00, BGR000,
                       BBID00, BBSM00, YXBZ00, MZZYBZ, SFTJ00, SFBZ00, BBCYRQ, BBSDRQ, BRID00, ZYHGHH,
                       FBBH00, SQRQ00, SQKS00, SQYS00, CH0000, ZDMC00, DYBZ00) VALUES
    ('1', 600001, 5001, '180000000001', '18', 'LX0001', 'LX', '@T', '08:10:00', '4', 2001, 1, '合格', 'N', '1', 'N', '2', '@T', '@T', 10001, 'Z2026001', 2, '@T', 203, 3003, '12', '胆囊结石', '输血前检查!'),
    ('1', 600002, 5004, '180000000001', '18', 'LX0001', 'LX', '@T', '08:10:00', '4', 2001, 1, '合格', 'N', '1', 'N', '2', '@T', '@T', 10001, 'Z2026001', 2, '@T', 203, 3003, '12', '胆囊结石', '输血前检查!'),
    ('1', 600003, 5003, '180000000002', '18', 'LX0002', 'LX', '@T', '08:15:00', '5', 2001, 1, NULL, 'Y', '0', 'N', '2', '@T', '@T', 10002, 'M0000345', 1, '@T', 207, 3005, NULL, '贫血', NULL),
    ('1', 600004, 5001, '180000000003', '18', 'LX0003', 'LX', '@T', '08:20:00', '4', 2001, 1, '合格', 'N', '1', 'N', '2', '@T', '@T', 10003, 'Z2026003', 2, '@T', 204, 3003, '3', '股骨骨折', NULL),
    ('1', 600005, 5002, '180000000003', '18', 'LX0003', 'LX', '@T', '08:20:00', '4', 2001, 1, '合格', 'N', '1', 'N', '2', '@T', '@T', 10003, 'Z2026003', 2, '@T', 204, 3003, '3', '股骨骨折', NULL),
    ('1', 600006, 5003, '180000000004', '18', 'LX0004', 'LX', '@T', '08:25:00', '4', 2001, 1, '合格', 'N', '1', 'N', '2', '@T', '@T', 10004, 'Z2026004', 3, '@T', 205, 3004, '21', '产后出血', NULL),
    ('1', 600007, 5004, '180000000005', '18', 'LX0005', 'LX', '@T', '08:30:00', '4', 2001, 2, '合格', 'N', '0', 'Y', '2', '@T', '@T', 10005, 'T0000077', 1, '@T', 302, NULL, NULL, '健康体检', NULL),
    ('1', 600008, 5003, '180000000006', '18', 'LX0006', 'LX', '@T', '08:35:00', '4', 2001, 1, '合格', 'N', '1', 'N', '2', '@T', '@T', 10006, 'Z2026006', 2, '@T', 206, 3005, '5', '感染性休克', NULL),
    ('1', 600009, 5006, '180000000007', '18', 'LX0008', 'LX', '@T', '08:40:00', '4', 2001, 4, '合格', 'N', '0', 'N', '2', '@T', '@T', 10007, 'M0000412', 1, '@T', 201, 3001, NULL, '泌尿系感染', NULL),
    ('1', 600010, 5005, '180000000008', '18', 'LD0001', 'LD', '@T', '08:45:00', '4', 2001, 1, '合格', 'N', '1', 'N', '2', '@T', '@T', 10008, 'Z2026008', 2, '@T', 208, 3001, '8', '再生障碍性贫血', NULL),
    ('1', 600011, 5001, '180000000009', '18', NULL, NULL, NULL, NULL, '2', NULL, 1, NULL, 'N', '1', 'N', '2', '@T', '@T', 10009, 'Z2026009', 2, '@T', 201, 3001, '18', '冠心病', NULL),
    ('1', 600012, 5003, '180000000010', '18', NULL, NULL, NULL, NULL, '2', NULL, 1, NULL, 'N', '0', 'N', '2', '@T', '@T', 10010, 'M0000501', 1, '@T', 202, 3002, NULL, '消化道出血', NULL),
    -- yesterday's approved results of the first patient, for the compare column
    ('1', 600020, 5004, '180000000020', '18', 'LX0003', 'LX', '@Y', '09:00:00', '4', 2001, 1, '合格', 'N', '1', 'N', '2', '@Y', '@Y', 10001, 'Z2026001', 2, '@Y', 203, 3003, '12', '胆囊结石', NULL);

INSERT INTO JY_YWMX00 (JYYWID, ZLXMID) SELECT JYYWID, ZLXMID FROM JY_YW0000 WHERE JYYWID >= 600001 AND JYYWID < 700000;

INSERT INTO JY_JYJG00_TEMP (JYYWID, YBH000, PYRQ00, TXM000, ZLXMID, BGXMID, JYJG00, YSJYJG, JGDW00, YQDH00,
                            BGRQ00, BGSJ00, CZR000, FSBZ00, SFDY00, SECTOR, CUPNUM) VALUES
    (600001, 'LX0001', '@T', '180000000001', 5001, 101, 'A型', 'A型', NULL, 'LX', '@T', '09:01:00', 2001, 'N', 'Y', '1', '1'),
    (600001, 'LX0001', '@T', '180000000001', 5001, 102, '阳性', '阳性', NULL, 'LX', '@T', '09:01:00', 2001, 'N', 'Y', '1', '1'),
    (600002, 'LX0001', '@T', '180000000001', 5004, 106, '25.6', '25.6', 'umol/L', 'LX', '@T', '09:01:00', 2001, 'N', 'Y', '1', '1'),
    (600002, 'LX0001', '@T', '180000000001', 5004, 107, '8.2', '8.2', 'umol/L', 'LX', '@T', '09:01:00', 2001, 'N', 'Y', '1', '1'),
    (600002, 'LX0001', '@T', '180000000001', 5004, 109, '32', '32', 'U/L', 'LX', '@T', '09:01:00', 2001, 'N', 'Y', '1', '1'),
    (600002, 'LX0001', '@T', '180000000001', 5004, 110, '48', '48', 'U/L', 'LX', '@T', '09:01:00', 2001, 'N', 'Y', '1', '1'),
    (600003, 'LX0002', '@T', '180000000002', 5003, 104, '58', '58', 'g/L', 'LX', '@T', '09:05:00', 2001, 'N', 'Y', '1', '2'),
    (600003, 'LX0002', '@T', '180000000002', 5003, 105, '18.5', '18.5', '%', 'LX', '@T', '09:05:00', 2001, 'N', 'Y', '1', '2'),
    (600004, 'LX0003', '@T', '180000000003', 5001, 101, 'O型', 'O型', NULL, 'LX', '@T', '09:10:00', 2001, 'N', 'Y', '1', '3'),
    (600004, 'LX0003', '@T', '180000000003', 5001, 102, '阳性', '阳性', NULL, 'LX', '@T', '09:10:00', 2001, 'N', 'Y', '1', '3'),
    (600005, 'LX0003', '@T', '180000000003', 5002, 103, '阴性', '阴性', NULL, 'LX', '@T', '09:10:00', 2001, 'N', 'Y', '1', '3'),
    (600006, 'LX0004', '@T', '180000000004', 5003, 104, '96', '96', 'g/L', 'LX', '@T', '09:12:00', 2001, 'N', 'Y', '1', '4'),
    (600006, 'LX0004', '@T', '180000000004', 5003, 105, '29.1', '29.1', '%', 'LX', '@T', '09:12:00', 2001, 'N', 'Y', '1', '4'),
    (600007, 'LX0005', '@T', '180000000005', 5004, 106, '12.0', '12.0', 'umol/L', 'LX', '@T', '09:15:00', 2001, 'N', 'Y', '1', '5'),
    (600007, 'LX0005', '@T', '180000000005', 5004, 107, '3.1', '3.1', 'umol/L', 'LX', '@T', '09:15:00', 2001, 'N', 'Y', '1', '5'),
    (600007, 'LX0005', '@T', '180000000005', 5004, 109, '21', '21', 'U/L', 'LX', '@T', '09:15:00', 2001, 'N', 'Y', '1', '5'),
    (600007, 'LX0005', '@T', '180000000005', 5004, 110, '19', '19', 'U/L', 'LX', '@T', '09:15:00', 2001, 'N', 'Y', '1', '5'),
    (600008, 'LX0006', '@T', '180000000006', 5003, 104, '132', '132', 'g/L', 'LX', '@T', '09:18:00', 2001, 'N', 'Y', '1', '6'),
    (600008, 'LX0006', '@T', '180000000006', 5003, 105, '40.2', '40.2', '%', 'LX', '@T', '09:18:00', 2001, 'N', 'Y', '1', '6'),
    (600009, 'LX0008', '@T', '180000000007', 5006, 113, '12', '3', '个/ul', 'LX', '@T', '09:20:00', 2001, 'N', 'Y', '1', '8'),
    (600009, 'LX0008', '@T', '180000000007', 5006, 114, '镜下见少量白细胞', NULL, NULL, 'LX', '@T', '09:20:00', 2001, 'N', 'Y', '1', '8'),
    (600010, 'LD0001', '@T', '180000000008', 5005, 201, '阴性(-)', NULL, NULL, 'LD', '@T', '09:25:00', 2001, 'N', 'Y', '2', '1'),
    (600010, 'LD0001', '@T', '180000000008', 5005, 202, '阴性(-)', NULL, NULL, 'LD', '@T', '09:25:00', 2001, 'N', 'Y', '2', '1'),
    (600010, 'LD0001', '@T', '180000000008', 5005, 203, '阴性(-)', NULL, NULL, 'LD', '@T', '09:25:00', 2001, 'N', 'Y', '2', '1'),
    (600010, 'LD0001', '@T', '180000000008', 5005, 204, '阴性(-)', NULL, NULL, 'LD', '@T', '09:25:00', 2001, 'N', 'Y', '2', '1'),
    (600010, 'LD0001', '@T', '180000000008', 5005, 205, '阴性(-)', NULL, NULL, 'LD', '@T', '09:25:00', 2001, 'N', 'Y', '2', '1'),
    (600010, 'LD0001', '@T', '180000000008', 5005, 206, '阴性(-)', NULL, NULL, 'LD', '@T', '09:25:00', 2001, 'N', 'Y', '2', '1'),
    -- instrument results that no request owns yet (the "对 应" list)
    (0, 'LX0007', '@T', NULL, NULL, 104, '121', '121', 'g/L', 'LX', '@T', '09:30:00', NULL, 'N', 'N', '2', '3'),
    (0, 'LX0007', '@T', NULL, NULL, 105, '37.4', '37.4', '%', 'LX', '@T', '09:30:00', NULL, 'N', 'N', '2', '3'),
    (0, 'LX0009', '@T', NULL, NULL, 101, 'B型', 'B型', NULL, 'LX', '@T', '09:32:00', NULL, 'N', 'N', '2', '4'),
    (0, 'LX0009', '@T', NULL, NULL, 102, '阳性', '阳性', NULL, 'LX', '@T', '09:32:00', NULL, 'N', 'N', '2', '4'),
    -- yesterday
    (600020, 'LX0003', '@Y', '180000000020', 5004, 106, '20.4', '20.4', 'umol/L', 'LX', '@Y', '10:00:00', 2001, 'N', 'Y', '3', '1'),
    (600020, 'LX0003', '@Y', '180000000020', 5004, 107, '6.1', '6.1', 'umol/L', 'LX', '@Y', '10:00:00', 2001, 'N', 'Y', '3', '1'),
    (600020, 'LX0003', '@Y', '180000000020', 5004, 109, '40', '40', 'U/L', 'LX', '@Y', '10:00:00', 2001, 'N', 'Y', '3', '1'),
    (600020, 'LX0003', '@Y', '180000000020', 5004, 110, '44', '44', 'U/L', 'LX', '@Y', '10:00:00', 2001, 'N', 'Y', '3', '1');

-- The dates of the demo: today and yesterday as the database was made.
UPDATE JY_YW0000 SET PYRQ00 = TO_CHAR(SYSDATE, 'YYYYMMDD') WHERE PYRQ00 = '@T';
UPDATE JY_YW0000 SET PYRQ00 = TO_CHAR(SYSDATE - 1, 'YYYYMMDD') WHERE PYRQ00 = '@Y';
UPDATE JY_YW0000 SET BBCYRQ = TO_CHAR(SYSDATE, 'YYYYMMDD') WHERE BBCYRQ = '@T';
UPDATE JY_YW0000 SET BBCYRQ = TO_CHAR(SYSDATE - 1, 'YYYYMMDD') WHERE BBCYRQ = '@Y';
UPDATE JY_YW0000 SET BBSDRQ = TO_CHAR(SYSDATE, 'YYYYMMDD') WHERE BBSDRQ = '@T';
UPDATE JY_YW0000 SET BBSDRQ = TO_CHAR(SYSDATE - 1, 'YYYYMMDD') WHERE BBSDRQ = '@Y';
UPDATE JY_YW0000 SET SQRQ00 = TO_CHAR(SYSDATE, 'YYYYMMDD') WHERE SQRQ00 = '@T';
UPDATE JY_YW0000 SET SQRQ00 = TO_CHAR(SYSDATE - 1, 'YYYYMMDD') WHERE SQRQ00 = '@Y';
UPDATE JY_JYJG00_TEMP SET PYRQ00 = TO_CHAR(SYSDATE, 'YYYYMMDD') WHERE PYRQ00 = '@T';
UPDATE JY_JYJG00_TEMP SET PYRQ00 = TO_CHAR(SYSDATE - 1, 'YYYYMMDD') WHERE PYRQ00 = '@Y';
UPDATE JY_JYJG00_TEMP SET BGRQ00 = TO_CHAR(SYSDATE, 'YYYYMMDD') WHERE BGRQ00 = '@T';
UPDATE JY_JYJG00_TEMP SET BGRQ00 = TO_CHAR(SYSDATE - 1, 'YYYYMMDD') WHERE BGRQ00 = '@Y';

-- Approvals (the database moves the results) and printing.
UPDATE JY_YW0000 SET JGZT00 = '6', BGJYR0 = 2002, CBGRQ0 = PYRQ00, CBGSJ0 = '10:30:00'
 WHERE JYYWID IN (600004, 600005, 600006, 600008, 600020);
UPDATE JY_YW0000 SET JGZT00 = '8' WHERE JYYWID = 600006;
UPDATE JY_YW0000 SET JGZT00 = '9' WHERE JYYWID = 600008;
