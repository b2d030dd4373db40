-- Demo microbiology: the transfusion laboratory's blood-culture instrument "XB" in a bacteria
-- group, bacteria with their genera, antibiotic groups with their antibiotics and genera,
-- zone-diameter breakpoints, bacteria result texts, expert comments, and blood-culture samples
-- of today arranged (two bacteria with antibiotics and comments), matched (nothing recorded
-- yet), approved and printed. Dates follow the demo's lab samples of today.

INSERT INTO BM_JYZYZB (ZYZBID, ZYZBMC, SYBZ00, XJBZ00) VALUES
    (4, '细菌室', 'Y', 'Y');

INSERT INTO JY_JYYQZD (YQDH00, YQJC00, YQMC00, YQSM00, YXBZ00, ZYZBID, BBID00, FROMYQ, PYSM00, WBSM00) VALUES
    ('XB', '血培养仪', '全自动血培养及药敏分析仪', '血型', 'Y', 4, 1, NULL, 'XPYY', 'TFSW');

INSERT INTO JY_BGXMZD (BGXMID, BGXMMC, ZWMC00, BZBM00, JGLX00, DW0000, DYSX00, JD0000, XTZY00, YQDH00,
                       CKXX00, CKSX00, CKFW00, JJZXX0, JJZSX0, CKZBL0, QSZ000, PYSM00, WBSM00) VALUES
    (401, '血培养', '血培养及鉴定', 'BC', 'S', NULL, 1, '0', NULL, 'XB', NULL, NULL, NULL, NULL, NULL, 'Y', NULL, 'XPY', 'TFS');

INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMMC, ZLXMJC, PYSM00, WBSM00) VALUES
    (5101, '血培养及药敏试验', '血培养', 'XPY', 'TFS');
INSERT INTO JY_ZLBGDY (ZLXMID, BGXMID, YQDH00) VALUES (5101, 401, 'XB');

INSERT INTO JY_XJZD00 (XJID00, ZWMC00, YWMC00, PYSM00, WBSM00) VALUES
    (1, '大肠埃希菌', 'Escherichia coli', 'DCAXJ', 'DEBQA'),
    (2, '肺炎克雷伯菌', 'Klebsiella pneumoniae', 'FYKLBJ', 'EOFBWA'),
    (3, '金黄色葡萄球菌', 'Staphylococcus aureus', 'JHSPTQJ', 'QAQAAG'),
    (4, '表皮葡萄球菌', 'Staphylococcus epidermidis', 'BPPTQJ', 'GHAAGA'),
    (5, '铜绿假单胞菌', 'Pseudomonas aeruginosa', 'TLJDBJ', 'QXWUEA'),
    (6, '粪肠球菌', 'Enterococcus faecalis', 'FCQJ', 'OEGA');

INSERT INTO JY_JSZD00 (JSID00, JSMC00, PYSM00, WBSM00) VALUES
    (1, '埃希菌属', 'AXJS', 'FQAN'),
    (2, '克雷伯菌属', 'KLBJS', 'DRWAN'),
    (3, '葡萄球菌属', 'PTQJS', 'AAGAN'),
    (4, '假单胞菌属', 'JDBJS', 'WUEAN'),
    (5, '肠球菌属', 'CQJS', 'EGAN');

INSERT INTO JY_XJJSDY (XJID00, JSID00) VALUES (1, 1), (2, 2), (3, 3), (4, 3), (5, 4), (6, 5);

INSERT INTO JY_XJKSFZ (XJKSID, FZMC00, PYSM00, WBSM00) VALUES
    (1, '肠杆菌科药敏组', 'CGJKYMZ', 'ESAT'),
    (2, '葡萄球菌药敏组', 'PTQJYMZ', 'AAGA'),
    (3, '非发酵菌药敏组', 'FFJJYMZ', 'DNIA'),
    (4, '肠球菌药敏组', 'CQJYMZ', 'EGAA');

INSERT INTO JY_JSFZ00 (JSID00, XJKSID) VALUES (1, 1), (2, 1), (3, 2), (4, 3), (5, 4);

INSERT INTO JY_KSSZD0 (KSSID0, ZWMC00, YWMC00, MCSX00, XH0000, DW0000, PYSM00, WBSM00) VALUES
    (1,  '氨苄西林', 'Ampicillin', 'AMP', 1, 'ug/ml', 'ABXL', 'RASS'),
    (2,  '哌拉西林/他唑巴坦', 'Piperacillin/Tazobactam', 'TZP', 2, 'ug/ml', 'PLXLTZBT', 'KRSS'),
    (3,  '头孢唑林', 'Cefazolin', 'CZO', 3, 'ug/ml', 'TBZL', 'UQKS'),
    (4,  '头孢曲松', 'Ceftriaxone', 'CRO', 4, 'ug/ml', 'TBQS', 'UQMS'),
    (5,  '头孢他啶', 'Ceftazidime', 'CAZ', 5, 'ug/ml', 'TBTD', 'UQWJ'),
    (6,  '亚胺培南', 'Imipenem', 'IPM', 6, 'ug/ml', 'YAPN', 'GEFF'),
    (7,  '阿米卡星', 'Amikacin', 'AMK', 7, 'ug/ml', 'AMKX', 'BOHJ'),
    (8,  '庆大霉素', 'Gentamicin', 'GEN', 8, 'ug/ml', 'QDMS', 'YDFG'),
    (9,  '环丙沙星', 'Ciprofloxacin', 'CIP', 9, 'ug/ml', 'HBSX', 'GGIJ'),
    (10, '复方新诺明', 'Trimethoprim/Sulfamethoxazole', 'SXT', 10, 'ug/ml', 'FFXNM', 'TYUYJ'),
    (11, '青霉素', 'Penicillin', 'PEN', 11, 'ug/ml', 'QMS', 'GFG'),
    (12, '苯唑西林', 'Oxacillin', 'OXA', 12, 'ug/ml', 'BZXL', 'AKSS'),
    (13, '红霉素', 'Erythromycin', 'ERY', 13, 'ug/ml', 'HMS', 'XFG'),
    (14, '克林霉素', 'Clindamycin', 'CLI', 14, 'ug/ml', 'KLMS', 'DSFG'),
    (15, '万古霉素', 'Vancomycin', 'VAN', 15, 'ug/ml', 'WGMS', 'DDFG'),
    (16, '利奈唑胺', 'Linezolid', 'LZD', 16, 'ug/ml', 'LNZA', 'TDKE');

INSERT INTO JY_KSSFZ0 (XJKSID, KSSID0) VALUES
    (1, 1), (1, 2), (1, 3), (1, 4), (1, 5), (1, 6), (1, 7), (1, 8), (1, 9), (1, 10),
    (2, 11), (2, 12), (2, 13), (2, 14), (2, 8), (2, 9), (2, 10), (2, 15), (2, 16),
    (3, 2), (3, 5), (3, 6), (3, 7), (3, 8), (3, 9),
    (4, 1), (4, 11), (4, 15), (4, 16);

-- Zone diameters in mm: at or below the lower breakpoint resistant, at or above the upper
-- sensitive. Vancomycin and linezolid have none here: their zones are not interpreted.
INSERT INTO JY_YMJGDY (XJID00, KSSID0, XX0000, SX0000) VALUES
    (1, 1, 13, 17), (1, 2, 20, 25), (1, 3, 19, 23), (1, 4, 19, 23), (1, 5, 17, 21), (1, 6, 19, 23),
    (1, 7, 14, 17), (1, 8, 12, 15), (1, 9, 21, 26), (1, 10, 10, 16),
    (2, 1, 13, 17), (2, 2, 20, 25), (2, 3, 19, 23), (2, 4, 19, 23), (2, 5, 17, 21), (2, 6, 19, 23),
    (2, 7, 14, 17), (2, 8, 12, 15), (2, 9, 21, 26), (2, 10, 10, 16),
    (3, 11, 28, 29), (3, 12, 21, 22), (3, 13, 13, 23), (3, 14, 14, 21), (3, 8, 12, 15), (3, 9, 15, 21), (3, 10, 10, 16),
    (4, 11, 28, 29), (4, 12, 24, 25), (4, 13, 13, 23), (4, 14, 14, 21), (4, 8, 12, 15), (4, 9, 15, 21), (4, 10, 10, 16),
    (5, 2, 14, 21), (5, 5, 14, 18), (5, 6, 15, 19), (5, 7, 14, 17), (5, 8, 12, 15), (5, 9, 18, 25),
    (6, 1, 16, 17), (6, 11, 14, 15);

INSERT INTO JY_XJZJPY (INFORNO, ZJPYNR) VALUES
    ('001', '该菌株产超广谱β-内酰胺酶(ESBLs)，对青霉素类、头孢菌素类及氨曲南临床治疗无效。'),
    ('002', '耐甲氧西林金黄色葡萄球菌(MRSA)：对所有β-内酰胺类抗生素耐药，建议选用万古霉素或利奈唑胺。'),
    ('003', '血培养阳性，建议根据药敏结果选用抗生素，并于治疗后复查血培养。');

-- Bacteria result texts belong to no report item: the result grid's general phrases leave them out.
INSERT INTO JY_DYFZB0 (ID0000, MC0000, LB0000, BGXMID, XH0000, PYSM00, WBSM00) VALUES
    (21, '培养48小时有细菌生长', '3', NULL, 1, 'PY48XSYXJSZ', 'UYWB'),
    (22, '培养5天无细菌生长', '3', NULL, 2, 'PY5TWXJSZ', 'UYGF'),
    (23, '少量生长', '3', NULL, 3, 'SLSZ', 'IJTT'),
    (24, '中量生长', '3', NULL, 4, 'ZLSZ', 'KJTT'),
    (25, '大量生长', '3', NULL, 5, 'DLSZ', 'DJTT');

-- Blood-culture samples of today: XB0001 arranged with two bacteria, XB0002 matched with
-- nothing recorded, XB0003 approved, XB0004 printed.
INSERT INTO JY_YW0000 (YBLX00, JYYWID, ZLXMID, TXM000, SGCJQZ, YBH000, YQDH00, PYRQ00, PYSJ00, JGZT00, BGR000,
                       BBID00, BBSM00, YXBZ00, MZZYBZ, SFTJ00, SFBZ00, BBCYRQ, BBSDRQ, BRID00, ZYHGHH,
                       FBBH00, SQRQ00, SQKS00, SQYS00, CH0000, ZDMC00, DYBZ00) VALUES
    ('1', 600101, 5101, '180000000101', '18', 'XB0001', 'XB', '@T', '07:40:00', '4', 2001, 1, '合格', 'Y', '1', 'N', '2', '@T', '@T', 10006, 'Z2026006', 2, '@T', 206, 3005, '5', '感染性休克', NULL),
    ('1', 600102, 5101, NULL, NULL, 'XB0002', 'XB', '@T', '07:50:00', '5', 2001, 1, '合格', 'N', '1', 'N', '2', '@T', '@T', 10011, 'Z2026011', 2, '@T', 203, 3003, '+3', '术后发热', NULL),
    ('1', 600103, 5101, '180000000103', '18', 'XB0003', 'XB', '@T', '07:55:00', '4', 2001, 1, '合格', 'N', '1', 'N', '2', '@T', '@T', 10004, 'Z2026004', 3, '@T', 205, 3004, '21', '产后感染', NULL),
    ('1', 600104, 5101, '180000000104', '18', 'XB0004', 'XB', '@T', '08:00:00', '4', 2001, 1, '合格', 'N', '1', 'N', '2', '@T', '@T', 10012, 'Z2026012', 2, '@T', 204, 3003, '7', '肺部感染', NULL);
INSERT INTO JY_YWMX00 (JYYWID, ZLXMID) SELECT JYYWID, ZLXMID FROM JY_YW0000 WHERE JYYWID BETWEEN 600101 AND 600104;

INSERT INTO JY_JYJG00_TEMP (JYYWID, YBH000, PYRQ00, TXM000, ZLXMID, BGXMID, JYJG00, YSJYJG, JGDW00, YQDH00,
                            BGRQ00, BGSJ00, CZR000, FSBZ00, SFDY00, SECTOR, CUPNUM) VALUES
    (600101, 'XB0001', '@T', '180000000101', 5101, 401, '阳性，见药敏报告', '阳性', NULL, 'XB', '@T', '07:40:00', 2001, 'N', 'Y', '1', '1'),
    (600102, 'XB0002', '@T', NULL, 5101, 401, '培养中', '培养中', NULL, 'XB', '@T', '07:50:00', 2001, 'N', 'Y', '1', '2'),
    (600103, 'XB0003', '@T', '180000000103', 5101, 401, '阳性，见药敏报告', '阳性', NULL, 'XB', '@T', '07:55:00', 2001, 'N', 'Y', '1', '3'),
    (600104, 'XB0004', '@T', '180000000104', 5101, 401, '阳性，见药敏报告', '阳性', NULL, 'XB', '@T', '08:00:00', 2001, 'N', 'Y', '1', '4');

INSERT INTO JY_XJBGJG (BGJGID, JYYWID, ZLXMID, PYRQ00, BGRQ00, BGSJ00, YBH000, XJID00, KSSID0, XJKSID, XJJG00, XJMS00, BGDH00,
                       YMJG00, YMJGKB, YMSM00, JGBZ00, SHR000) VALUES
    (1,  600101, 600101, '@T', '@T', '09:20:00', 'XB0001', 1, 1,  1, '培养48小时有细菌生长', '需氧瓶阳性', '1', '>=32', '6',  'R', NULL, NULL),
    (2,  600101, 600101, '@T', '@T', '09:20:00', 'XB0001', 1, 4,  1, '培养48小时有细菌生长', '需氧瓶阳性', '1', '>=64', '10', 'R', 'ESBL阳性', NULL),
    (3,  600101, 600101, '@T', '@T', '09:20:00', 'XB0001', 1, 6,  1, '培养48小时有细菌生长', '需氧瓶阳性', '1', '<=1',  '27', 'S', NULL, NULL),
    (4,  600101, 600101, '@T', '@T', '09:20:00', 'XB0001', 1, 7,  1, '培养48小时有细菌生长', '需氧瓶阳性', '1', '<=2',  '16', 'I', NULL, NULL),
    (5,  600101, 600101, '@T', '@T', '09:20:00', 'XB0001', 1, 9,  1, '培养48小时有细菌生长', '需氧瓶阳性', '1', NULL,   NULL, NULL, NULL, NULL),
    (6,  600101, 600101, '@T', '@T', '09:25:00', 'XB0001', 3, 11, 2, '少量生长', '厌氧瓶阳性', '1', '>=0.5', '12', 'R', NULL, NULL),
    (7,  600101, 600101, '@T', '@T', '09:25:00', 'XB0001', 3, 12, 2, '少量生长', '厌氧瓶阳性', '1', '>=4',   '18', 'R', 'MRSA', NULL),
    (8,  600101, 600101, '@T', '@T', '09:25:00', 'XB0001', 3, 15, 2, '少量生长', '厌氧瓶阳性', '1', '1',     '17', NULL, NULL, NULL),
    (9,  600103, 600103, '@T', '@T', '09:30:00', 'XB0003', 5, 5,  3, '培养48小时有细菌生长', NULL, '2', '4', '20', 'S', NULL, NULL),
    (10, 600103, 600103, '@T', '@T', '09:30:00', 'XB0003', 5, 6,  3, '培养48小时有细菌生长', NULL, '2', '8', '16', 'I', NULL, NULL),
    (11, 600104, 600104, '@T', '@T', '09:35:00', 'XB0004', 2, 4,  1, '中量生长', NULL, '3', '<=1', '26', 'S', NULL, NULL),
    (12, 600104, 600104, '@T', '@T', '09:35:00', 'XB0004', 2, 6,  1, '中量生长', NULL, '3', '<=1', '25', 'S', NULL, NULL);

INSERT INTO JY_XJJGPY (PYRQ00, YBH000, LCPY00, ZJPY00, BZ0000) VALUES
    ('@T', 'XB0001', '患者寒战高热，双瓶血培养阳性。', '该菌株产超广谱β-内酰胺酶(ESBLs)，对青霉素类、头孢菌素类及氨曲南临床治疗无效。', NULL),
    ('@T', 'XB0003', NULL, '血培养阳性，建议根据药敏结果选用抗生素，并于治疗后复查血培养。', NULL);

-- Today as the other lab samples of today carry it.
UPDATE JY_YW0000 SET PYRQ00 = (SELECT t.PYRQ00 FROM JY_YW0000 t WHERE t.JYYWID = 600001) WHERE PYRQ00 = '@T';
UPDATE JY_YW0000 SET BBCYRQ = (SELECT t.PYRQ00 FROM JY_YW0000 t WHERE t.JYYWID = 600001) WHERE BBCYRQ = '@T';
UPDATE JY_YW0000 SET BBSDRQ = (SELECT t.PYRQ00 FROM JY_YW0000 t WHERE t.JYYWID = 600001) WHERE BBSDRQ = '@T';
UPDATE JY_YW0000 SET SQRQ00 = (SELECT t.PYRQ00 FROM JY_YW0000 t WHERE t.JYYWID = 600001) WHERE SQRQ00 = '@T';
UPDATE JY_JYJG00_TEMP SET PYRQ00 = (SELECT t.PYRQ00 FROM JY_YW0000 t WHERE t.JYYWID = 600001) WHERE PYRQ00 = '@T';
UPDATE JY_JYJG00_TEMP SET BGRQ00 = (SELECT t.PYRQ00 FROM JY_YW0000 t WHERE t.JYYWID = 600001) WHERE BGRQ00 = '@T';
UPDATE JY_XJBGJG SET PYRQ00 = (SELECT t.PYRQ00 FROM JY_YW0000 t WHERE t.JYYWID = 600001) WHERE PYRQ00 = '@T';
UPDATE JY_XJBGJG SET BGRQ00 = PYRQ00 WHERE BGRQ00 = '@T';
UPDATE JY_XJJGPY SET PYRQ00 = (SELECT t.PYRQ00 FROM JY_YW0000 t WHERE t.JYYWID = 600001) WHERE PYRQ00 = '@T';

-- Approval (the database moves the results) and printing.
UPDATE JY_YW0000 SET JGZT00 = '6', BGJYR0 = 2002, CBGRQ0 = PYRQ00, CBGSJ0 = '10:40:00' WHERE JYYWID IN (600103, 600104);
UPDATE JY_XJBGJG SET SHR000 = 2002 WHERE YBH000 IN ('XB0003', 'XB0004');
UPDATE JY_YW0000 SET JGZT00 = '8' WHERE JYYWID = 600104;
