-- Demo code lists of the blood bank, its products with prices, shelf lives and cross-match
-- rules, and the items of its lab reports.

INSERT INTO BM_TYZD00 (NBBH00, ZDMC00, LBBZ00, BH0000, MC0000, PYSM00, WBSM00, XSXH00, BZ0000, YXBZ00, XTBZ00) VALUES
    -- blood products; each has its product data below, coded by its transfusion component's
    -- code followed by its own number
    (1,  '血液品种', NULL, '0101', '悬浮红细胞',         'XFHXB',   'EIXXE',  1, NULL, '1', '1'),
    (2,  '血液品种', NULL, '0102', '去白细胞悬浮红细胞', 'QBXBXFHXB', 'FRXETIXXE', 2, NULL, '1', '0'),
    (3,  '血液品种', NULL, '0103', '洗涤红细胞',         'XDHXB',   'IIXXE',  3, '制备后24小时内输注', '1', '0'),
    (4,  '血液品种', NULL, '0201', '新鲜冰冻血浆',       'XXBDXJ',  'UQUUTI', 4, NULL, '1', '1'),
    (5,  '血液品种', NULL, '0202', '普通冰冻血浆',       'PTBDXJ',  'UCUUTI', 5, NULL, '1', '0'),
    (6,  '血液品种', NULL, '0203', '病毒灭活血浆',       'BDMHXJ',  'UGGITI', 6, NULL, '1', '0'),
    (7,  '血液品种', NULL, '0401', '冷沉淀',             'LCD',     'UII',    7, NULL, '1', '0'),
    (8,  '血液品种', NULL, '0301', '机采血小板',         'JCXXB',   'SETIS',  8, NULL, '1', '1'),
    (9,  '血液品种', NULL, '0501', '全血',               'QX',      'WT',     9, NULL, '1', '0'),
    (10, '血液品种', NULL, '0302', '浓缩血小板',         'NSXXB',   'IXTIS', 10, '已停用', '0', '0'),
    -- stock units
    (20, '血液库存单位', NULL, '01', 'U',      'U',   'U',   1, '单位', '1', '1'),
    (21, '血液库存单位', NULL, '02', 'ml',     'ML',  'ML',  2, '毫升', '1', '1'),
    (22, '血液库存单位', NULL, '03', '治疗量', 'ZLL', 'IUJ', 3, NULL,   '1', '0'),
    (23, '血液库存单位', NULL, '04', '袋',     'D',   'W',   4, NULL,   '1', '0'),
    -- cross-match methods and results
    (30, '交叉配血方法', NULL, '01', '盐水法',       'YSF',   'FII',  1, NULL, '1', '0'),
    (31, '交叉配血方法', NULL, '02', '聚凝胺法',     'JNAF',  'BUEI', 2, NULL, '1', '0'),
    (32, '交叉配血方法', NULL, '03', '抗人球蛋白法', 'KRQDBF', 'RWGNRI', 3, NULL, '1', '0'),
    (33, '交叉配血方法', NULL, '04', '微柱凝胶法',   'WZNJF', 'TSUEI', 4, NULL, '1', '0'),
    (40, '交叉配血试验结果', NULL, '01', '阴性',   'YX',  'BN',  1, '无凝集无溶血', '1', '1'),
    (41, '交叉配血试验结果', NULL, '02', '阳性',   'YX',  'BN',  2, NULL, '1', '1'),
    (42, '交叉配血试验结果', NULL, '03', '弱阳性', 'RYX', 'XBN', 3, NULL, '1', '0'),
    -- transfusion components (a product belongs to the first whose name occurs in its name)
    (50, '输血成分', NULL, '01', '红细胞', 'HXB', 'XXE', 1, NULL, '1', '0'),
    (51, '输血成分', NULL, '02', '血浆',   'XJ',  'TI',  2, NULL, '1', '0'),
    (52, '输血成分', NULL, '03', '血小板', 'XXB', 'TIS', 3, NULL, '1', '0'),
    (53, '输血成分', NULL, '04', '冷沉淀', 'LCD', 'UII', 4, NULL, '1', '0'),
    (54, '输血成分', NULL, '05', '全血',   'QX',  'WT',  5, NULL, '1', '0'),
    -- lab report types of the blood bank
    (60, '输血报告单', NULL, '01', '输血前检查',   'SXQJC', 'LTUSS', 1, NULL, '1', '0'),
    (61, '输血报告单', NULL, '02', '血型鉴定',     'XXJD',  'TGJP',  2, NULL, '1', '0'),
    (62, '输血报告单', NULL, '03', '不规则抗体筛查', 'BGZKTSC', 'GFMRWTS', 3, NULL, '1', '0'),
    -- ABO and Rh(D) groups
    (70, 'ABO血型', NULL, '01', 'A',  'A',  'A',  1, NULL, '1', '1'),
    (71, 'ABO血型', NULL, '02', 'B',  'B',  'B',  2, NULL, '1', '1'),
    (72, 'ABO血型', NULL, '03', 'O',  'O',  'O',  3, NULL, '1', '1'),
    (73, 'ABO血型', NULL, '04', 'AB', 'AB', 'AB', 4, NULL, '1', '1'),
    (75, 'RH血型', NULL, '01', '阳性', 'YX', 'BN', 1, NULL, '1', '1'),
    (76, 'RH血型', NULL, '02', '阴性', 'YX', 'BN', 2, NULL, '1', '1'),
    -- sources, supplying units, storage places
    (80, '血液来源', NULL, '01', '血站送血', 'XZSX', 'TUUT', 1, NULL, '1', '1'),
    (81, '血液来源', NULL, '02', '自身贮血', 'ZSZX', 'TTMT', 2, NULL, '1', '1'),
    (82, '血液来源', NULL, '03', '调拨入库', 'DBRK', 'YRTY', 3, NULL, '1', '0'),
    (85, '来源单位', NULL, '01', '血站',           'XZ',     'TU',     1, NULL, '1', '0'),
    (86, '来源单位', NULL, '02', '滨江市中心血站', 'BJSZXXZ', 'IIYKTTU', 2, NULL, '1', '0'),
    (87, '来源单位', NULL, '03', '滨江一院输血科', 'BJYYSXK', 'IIGBLTT', 3, NULL, '1', '0'),
    (90, '存放位置', NULL, '01', '1号储血冰箱',   'HCXBX',  'KWTUT',  1, NULL, '1', '0'),
    (91, '存放位置', NULL, '02', '2号储血冰箱',   'HCXBX',  'KWTUT',  2, NULL, '1', '0'),
    (92, '存放位置', NULL, '03', '血浆速冻冰箱', 'XJSDBX', 'TIGUUT', 3, NULL, '1', '0'),
    (93, '存放位置', NULL, '04', '血小板振荡箱', 'XXBZDX', 'TISRIT', 4, NULL, '1', '0'),
    -- outflow types ("输血出库" is the database's transfusion issue)
    (95, '出库类型', NULL, '01', '输血出库', 'SXCK', 'LTBY', 1, NULL, '1', '1'),
    (96, '出库类型', NULL, '02', '报废出库', 'BFCK', 'RIBY', 2, NULL, '1', '0'),
    (97, '出库类型', NULL, '03', '过期出库', 'GQCK', 'FABY', 3, NULL, '1', '0'),
    (98, '出库类型', NULL, '04', '退回血站', 'THXZ', 'VLTU', 4, NULL, '1', '0'),
    -- transfusion kinds
    (100, '输血性质', NULL, '01', '常规', 'CG', 'IF', 1, NULL, '1', '0'),
    (101, '输血性质', NULL, '02', '急诊', 'JZ', 'QY', 2, NULL, '1', '0'),
    (102, '输血性质', NULL, '03', '手术备血', 'SSBX', 'RSTT', 3, NULL, '1', '0');

-- Product data: price, Rh-negative price, shelf life, units. Washed red cells keep one day.
INSERT INTO BM_XYXX00 (NBBH00, DJ0000, YXDJ00, YXQ000, XQDW00, JLDW00, DWXS00, CFXYBZ, SFDWXS, SFKXS0) VALUES
    (1,  220,  440,  35, '天', 'U',      1,   0, 1, NULL),
    (2,  260,  520,  35, '天', 'U',      1,   0, 1, NULL),
    (3,  280,  560,   1, '天', 'U',      1,   0, 1, NULL),
    (4,  1.2,  2.4,   1, '年', 'ml',   100,   0, 1, NULL),
    (5,  0.8,  1.6,   4, '年', 'ml',   100,   0, 1, NULL),
    (6,  1.5,  3.0,   1, '年', 'ml',   100,   0, 1, NULL),
    (7,  90,   180,   1, '年', 'U',      1,   0, 1, NULL),
    (8,  1100, 2200,  5, '天', '治疗量', 1,   0, 1, NULL),
    (9,  0.9,  1.8,  35, '天', 'ml',   200,   1, 1, NULL),
    (10, 80,   160,   5, '天', 'U',      1,   0, 1, NULL);

-- Cross-match rules: red cells (washed ones too) and whole blood are tested and need the same
-- ABO group; plasma and cryoprecipitate go by the plasma rule without a test; platelets by the
-- same group.
INSERT INTO XK_JCPXGZ (XYPZID, XYPZMC, SFJCPX, SFTXPX, BZ0000) VALUES
    (1, '悬浮红细胞',         '1', '1', NULL),
    (2, '去白细胞悬浮红细胞', '1', '1', NULL),
    (3, '洗涤红细胞',         '1', '1', NULL),
    (4, '新鲜冰冻血浆',       '0', '2', NULL),
    (5, '普通冰冻血浆',       '0', '2', NULL),
    (6, '病毒灭活血浆',       '0', '2', NULL),
    (7, '冷沉淀',             '0', '2', NULL),
    (8, '机采血小板',         '0', '1', NULL),
    (9, '全血',               '1', '1', NULL);

-- Items of the lab reports.
INSERT INTO XK_JYBGXM (JYXMID, BGDJID, JYXMBH, JYXMMC, PYSM00, WBSM00, XSXH00, DW0000, CKZXX0, CKZSX0, JGLX00, BZ0000, YXBZ00, BGXMID) VALUES
    (1,  60, 'ALT',   '丙氨酸氨基转移酶', 'BASAJZYM', 'GRHRATRI', 1, 'U/L', '0',  '40', '0', NULL, '1', 5001),
    (2,  60, 'HBSAG', '乙肝表面抗原',     'YGBMKY',  'NETDRD',   2, NULL,  NULL, NULL, '1', NULL, '1', 5002),
    (3,  60, 'HCV',   '丙肝抗体',         'BGKT',    'GERW',     3, NULL,  NULL, NULL, '1', NULL, '1', 5003),
    (4,  60, 'HIV',   '艾滋病抗体',       'AZBKT',   'AIURW',    4, NULL,  NULL, NULL, '1', NULL, '1', 5004),
    (5,  60, 'TP',    '梅毒抗体',         'MDKT',    'SGRW',     5, NULL,  NULL, NULL, '1', NULL, '1', 5005),
    (6,  60, 'HB',    '血红蛋白',         'XHDB',    'TXNR',     6, 'g/L', '110', '160', '0', NULL, '1', 5006),
    (7,  61, 'ABO',   'ABO正定型',        'ABOZDX',  'ABOGPG',   1, NULL,  NULL, NULL, '1', NULL, '1', 5101),
    (8,  61, 'ABOF',  'ABO反定型',        'ABOFDX',  'ABORPG',   2, NULL,  NULL, NULL, '1', NULL, '1', 5102),
    (9,  61, 'RHD',   'Rh(D)血型',        'RHDXX',   'RHDTG',    3, NULL,  NULL, NULL, '1', NULL, '1', 5103),
    (10, 62, 'IAS',   '不规则抗体筛查',   'BGZKTSC', 'GFMRWTS',  1, NULL,  NULL, NULL, '1', NULL, '1', 5201);

-- The initials of the demo rows as the database computes them.
UPDATE BM_TYZD00 SET PYSM00 = SF_YJ_GETPYSM(MC0000), WBSM00 = SF_YJ_GETWBSM(MC0000);
UPDATE XK_JYBGXM SET PYSM00 = SF_YJ_GETPYSM(JYXMMC), WBSM00 = SF_YJ_GETWBSM(JYXMMC);
