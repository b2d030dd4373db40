-- Demo patients of the blood bank: inpatients and outpatients, some with a blood-group record
-- and some without, ward transfusion orders, and transfusion requests in every state from
-- patients of every ABO and Rh(D) group. Dates follow the day the demo database is made.

INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, MRN000, XM0000, XB0000, CSRQ00, RYKS00, DQBQ00, RYCWH0, RYRQ00, FBMC00, YBLB00, ZYE000, YKZYE0) VALUES
    (900001, 10001, '260001', 'BL0010001', '张建国', '男', '19580312', 201, 201, '12', TO_CHAR(SYSDATE - 6, 'YYYYMMDD'), '医保', '职工医保', 5320.50, 4800.00),
    (900002, 10002, '260002', 'BL0010002', '李桂兰', '女', '19640721', 203, 203, '05', TO_CHAR(SYSDATE - 4, 'YYYYMMDD'), '医保', '居民医保', 2210.00, 2000.00),
    (900003, 10003, '260003', 'BL0010003', '王小明', '男', '19900105', 204, 204, '21', TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), '自费', NULL, 8000.00, 8000.00),
    (900004, 10004, '260004', 'BL0010004', '赵淑芬', '女', '19731130', 205, 205, '08', TO_CHAR(SYSDATE - 2, 'YYYYMMDD'), '医保', '职工医保', 1500.00, 1200.00),
    (900005, 10005, '260005', 'BL0010005', '钱志刚', '男', '19820818', 206, 206, '03', TO_CHAR(SYSDATE - 2, 'YYYYMMDD'), '自费', NULL, 12000.00, 11000.00),
    (900006, 10006, '260006', 'BL0010006', '孙美玲', '女', '19951203', 205, 205, '15', TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '医保', '居民医保', 3000.00, 3000.00),
    (900007, 10007, '260007', 'BL0010007', '周德华', '男', '19490627', 208, 208, '09', TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '医保', '职工医保', 6400.00, 6000.00),
    (900008, 10008, '260008', 'BL0010008', '吴晓燕', '女', '19870414', 203, 203, '17', TO_CHAR(SYSDATE, 'YYYYMMDD'), '自费', NULL, 2000.00, 2000.00);

INSERT INTO SF_BRXXB0 (GHID00, BRID00, GHH000, XM0000, XB0000, CSRQ00, GHKS00, GHYS00, GHRQ00, GHSJ00, FBMC00, MZYE00, THBZ00) VALUES
    (700003, 10003, '610003', '王小明', '男', '19900105', 204, 3003, TO_CHAR(SYSDATE - 5, 'YYYYMMDD'), '09:10:00', '自费', 0, '0'),
    (700009, 10009, '610009', '郑海涛', '男', '19771009', 207, 3005, TO_CHAR(SYSDATE, 'YYYYMMDD'), '08:20:00', '医保', 300.00, '0'),
    (700010, 10010, '610010', '冯丽娟', '女', '20010227', 205, 3004, TO_CHAR(SYSDATE, 'YYYYMMDD'), '08:45:00', '自费', 0, '0'),
    (700011, 10011, '610011', '陈国强', '男', '19660515', 208, 3001, TO_CHAR(SYSDATE, 'YYYYMMDD'), '09:05:00', '医保', 150.00, '0'),
    (700012, 10012, '610012', '褚秀珍', '女', '19520919', 207, 3005, TO_CHAR(SYSDATE, 'YYYYMMDD'), '09:30:00', '医保', 80.00, '0'),
    (700099, 10011, '610099', '陈国强', '男', '19660515', 208, 3001, TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '10:00:00', '医保', 0, '1');

INSERT INTO BQ_BRZDXX (ZYID00, XH0000, ZDID00, ZDMC00, ZDLX00) VALUES
    (900001, 1, 'K92.2', '上消化道出血', '1'),
    (900002, 1, 'C18.9', '结肠恶性肿瘤', '1'),
    (900003, 1, 'S72.0', '股骨颈骨折', '1'),
    (900004, 1, 'O72.1', '产后出血', '1'),
    (900005, 1, 'T07', '多发性创伤', '1'),
    (900006, 1, 'O00.9', '异位妊娠', '1'),
    (900007, 1, 'D61.9', '再生障碍性贫血', '1'),
    (900008, 1, 'K80.2', '胆囊结石', '1');

INSERT INTO XT_ICD900 (ICD900, JBMC00, PYSM00, WBSM00) VALUES
    ('K92.2', '上消化道出血', 'SXHDCX', 'HIIUBT'),
    ('C18.9', '结肠恶性肿瘤', 'JCEXZL', 'XEGBEQ'),
    ('S72.0', '股骨颈骨折', 'GGJGZ', 'EMCMR'),
    ('O72.1', '产后出血', 'CHCX', 'URBT'),
    ('T07', '多发性创伤', 'DFXCS', 'QNNWW'),
    ('D61.9', '再生障碍性贫血', 'ZSZAXPX', 'GTDGNWT'),
    ('D64.9', '贫血', 'PX', 'WT'),
    ('K80.2', '胆囊结石', 'DNJS', 'EGXD') ON CONFLICT DO NOTHING;

INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMJC, ZLXMMC, XMFL00, DW0000, DJ0000, ZXKS00, PYSM00, WBSM00, FLAG00) VALUES
    (6001, '血型鉴定', 'ABO血型鉴定+RhD血型鉴定', 'JY', '次', 25.00, 101, 'XXJD', 'TGKJ', '1'),
    (6002, '交叉配血', '交叉配血试验', 'JY', '次', 30.00, 101, 'JCPX', 'UEST', '1'),
    (6003, '抗体筛查', '不规则抗体筛查', 'JY', '次', 40.00, 101, 'KTSC', 'RWTS', '1'),
    -- the blood products' charges, each named after the product it charges
    (7001, '悬浮红细胞', '悬浮红细胞', 'SX', 'U', 0, 101, 'XFHXB', 'EIXXE', '1'),
    (7002, '新鲜冰冻血浆', '新鲜冰冻血浆', 'SX', 'ml', 0, 101, 'XXBDXJ', 'UQUUTI', '1'),
    (7003, '机采血小板', '机采血小板', 'SX', '治疗量', 0, 101, 'JCXXB', 'SETIS', '1'),
    (7004, '去白细胞悬浮红细胞', '去白细胞悬浮红细胞', 'SX', 'U', 0, 101, 'QBXBXFHXB', 'FRXETIXXE', '1'),
    (7005, '洗涤红细胞', '洗涤红细胞', 'SX', 'U', 0, 101, 'XDHXB', 'IIXXE', '1'),
    (7006, '普通冰冻血浆', '普通冰冻血浆', 'SX', 'ml', 0, 101, 'PTBDXJ', 'UCUUTI', '1'),
    (7007, '病毒灭活血浆', '病毒灭活血浆', 'SX', 'ml', 0, 101, 'BDMHXJ', 'UGGITI', '1'),
    (7008, '冷沉淀', '冷沉淀', 'SX', 'U', 0, 101, 'LCD', 'UII', '1'),
    (7009, '全血', '全血', 'SX', 'ml', 0, 101, 'QX', 'WT', '1') ON CONFLICT DO NOTHING;

-- Ward transfusion orders of today: patients with and without a blood-group record.
INSERT INTO YJ_YW0000 (YJDJH0, ZLXMID, BRID00, ZYGHID, MZZYBZ, YZMXID, SL0000, DW0000, XMZT00, SFBZ00, KDYS00, KDKSBH, YJKSBH, KDRQ00, KDSJ00, LRY000) VALUES
    (400001, 7001, 10001, 900001, '1', 800001, 2, 'U', '0', '0', 3001, 201, 101, TO_CHAR(SYSDATE, 'YYYYMMDD'), '08:30:00', 3006),
    (400002, 7001, 10007, 900007, '1', 800002, 4, 'U', '0', '0', 3001, 208, 101, TO_CHAR(SYSDATE, 'YYYYMMDD'), '09:00:00', 3006),
    (400003, 7003, 10007, 900007, '1', 800003, 1, '治疗量', '0', '0', 3001, 208, 101, TO_CHAR(SYSDATE, 'YYYYMMDD'), '09:00:00', 3006),
    (400004, 7002, 10008, 900008, '1', 800004, 400, 'ml', '0', '0', 3003, 203, 101, TO_CHAR(SYSDATE, 'YYYYMMDD'), '09:40:00', 3006),
    (400005, 7001, 10009, 700009, '0', 800005, 2, 'U', '0', '0', 3005, 207, 101, TO_CHAR(SYSDATE, 'YYYYMMDD'), '10:10:00', 3005),
    (400006, 7001, 10011, 700011, '0', 800006, 2, 'U', '0', '0', 3001, 208, 101, TO_CHAR(SYSDATE, 'YYYYMMDD'), '10:20:00', 3001);

-- An approved blood-group sample of the lab for a patient whose record has no report yet.
INSERT INTO JY_YW0000 (JYYWID, YJDJH0, ZLXMID, BRID00, ZYGHID, ZYHGHH, MZZYBZ, BRXM00, SQRQ00, SQSJ00, YBH000, YQDH00, PYRQ00, JGZT00, BGJYR0, CBGRQ0, CBGSJ0, YXBZ00, SFBZ00) VALUES
    (1, 400101, 6001, 10004, 900004, '260004', '1', '赵淑芬', TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '15:00:00', 'DI0001', 'DI', TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '6', 2001, TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '16:32:10', 'N', '2') ON CONFLICT DO NOTHING;

-- Blood-group records: every ABO and Rh(D) group; 10004 has no report yet.
INSERT INTO XK_BRXX00 (BRID00, MRN000, MZZYBZ, ZYH000, XM0000, XB0000, CSRQ00, ZDXX00, FDXX00, RHXX00, TYKTSC, TYKTJD, JYYGBH, FJRXM0, JYBGRQ, JYBGSJ) VALUES
    (10001, 'BL0010001', '住院', '260001', '张建国', '男', '19580312', 'A',  'A',  '阳性', '阴性', NULL, 1001, '李秀英', TO_CHAR(SYSDATE - 5, 'YYYYMMDD'), '10:12:00'),
    (10002, 'BL0010002', '住院', '260002', '李桂兰', '女', '19640721', 'B',  'B',  '阳性', '阴性', NULL, 1002, '王建华', TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), '14:40:00'),
    (10003, 'BL0010003', '住院', '260003', '王小明', '男', '19900105', 'O',  'O',  '阳性', '阴性', NULL, 1001, '张伟',   TO_CHAR(SYSDATE - 2, 'YYYYMMDD'), '09:05:30'),
    (10004, 'BL0010004', '住院', '260004', '赵淑芬', '女', '19731130', 'AB', 'AB', '阳性', '阴性', NULL, NULL, NULL,   NULL, NULL),
    (10005, 'BL0010005', '住院', '260005', '钱志刚', '男', '19820818', 'A',  'A',  '阴性', '阴性', NULL, 1003, '王建华', TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '11:20:00'),
    (10006, 'BL0010006', '住院', '260006', '孙美玲', '女', '19951203', 'O',  'O',  '阴性', '阳性', '抗-E', 1004, '王建华', TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '16:02:45'),
    (10009, '0',         '门诊', '610009', '郑海涛', '男', '19771009', 'B',  'B',  '阴性', '阴性', NULL, 1001, '李秀英', TO_CHAR(SYSDATE, 'YYYYMMDD'), '08:50:00'),
    (10010, '0',         '门诊', '610010', '冯丽娟', '女', '20010227', 'AB', 'AB', '阴性', '阴性', NULL, 1002, '张伟',   TO_CHAR(SYSDATE, 'YYYYMMDD'), '09:15:00');

-- Transfusion requests in every state (00001 is issued by the cross-match's demo, through the
-- issue). 000011 is a remainder request made at issue.
INSERT INTO XK_SXSQ00 (SQDH00, XKBMBH, MZZYBZ, ZYID00, BRID00, KSMC00, CH0000, BQMC00, YZMXID, LRRXM0, LRRQ00, LRSJ00, SQZT00, SFJWSX, LCZDMC, SXSZ00, SXCF00, SXSL00, SXDW00, CXRXM0, CYRQ00, SQYSBH, SHYSXM, SQRQ00, SQSJ00, YJSXRQ, YJSRSJ, JSRQ00, JSSJ00, SXMD00, CHYS00, SCS000, SXZSD0) VALUES
    ('00001', 101, '住院', 900001, 10001, '心血管内科', '12', '心血管内科', NULL, '王建华', TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), '09:00:00', '2', '1', '上消化道出血', '择期', '悬浮红细胞', 2, 'U', '朱琳', TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), 3001, '周磊', TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), '08:40:00', TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), '14:00:00', TO_CHAR(SYSDATE - 3, 'YYYYMMDD'), '09:05:00', '纠正贫血', NULL, NULL, 'Hb 62g/L'),
    ('00002', 101, '住院', 900002, 10002, '普通外科', '05', '普通外科', NULL, '李秀英', TO_CHAR(SYSDATE - 2, 'YYYYMMDD'), '10:30:00', '2', '0', '结肠恶性肿瘤', '备血', '悬浮红细胞', 4, 'U', '朱琳', TO_CHAR(SYSDATE - 2, 'YYYYMMDD'), 3003, '徐明', TO_CHAR(SYSDATE - 2, 'YYYYMMDD'), '10:00:00', TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '08:00:00', TO_CHAR(SYSDATE - 2, 'YYYYMMDD'), '10:40:00', '术中备血', '2', '1', '手术备血'),
    ('00003', 101, '住院', 900003, 10003, '骨科', '21', '骨科', NULL, '王建华', TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '11:00:00', '0', '1', '股骨颈骨折', '备血', '悬浮红细胞', 2, 'U', '朱琳', TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), 3003, '徐明', TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '10:30:00', TO_CHAR(SYSDATE, 'YYYYMMDD'), '09:00:00', NULL, NULL, '术中备血', NULL, NULL, '手术备血'),
    ('00004', 101, '住院', 900004, 10004, '妇产科', '08', '妇产科', NULL, '张伟', TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '15:20:00', '0', '0', '产后出血', '急诊', '悬浮红细胞', 4, 'U', '朱琳', TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), 3004, '孙燕', TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '15:00:00', TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '16:00:00', NULL, NULL, '补充血容量', '3', '2', '失血 1500ml'),
    ('00005', 101, '住院', 900005, 10005, '重症医学科', '03', '重症医学科', NULL, '王建华', TO_CHAR(SYSDATE, 'YYYYMMDD'), '08:10:00', '1', '1', '多发性创伤', '急诊', '新鲜冰冻血浆', 600, 'ml', '朱琳', TO_CHAR(SYSDATE, 'YYYYMMDD'), 3005, '马超', TO_CHAR(SYSDATE, 'YYYYMMDD'), '07:50:00', TO_CHAR(SYSDATE, 'YYYYMMDD'), '10:00:00', NULL, NULL, '纠正凝血', NULL, NULL, 'PT 延长'),
    ('00006', 101, '住院', 900006, 10006, '妇产科', '15', '妇产科', NULL, '李秀英', TO_CHAR(SYSDATE, 'YYYYMMDD'), '09:20:00', '0', '0', '异位妊娠', '急诊', '悬浮红细胞', 2, 'U', '朱琳', TO_CHAR(SYSDATE, 'YYYYMMDD'), 3004, '孙燕', TO_CHAR(SYSDATE, 'YYYYMMDD'), '09:00:00', TO_CHAR(SYSDATE, 'YYYYMMDD'), '11:00:00', NULL, NULL, '补充血容量', '1', '0', 'Hb 70g/L'),
    ('00007', 101, '门诊', 700009, 10009, '急诊科', '0', NULL, 800005, '王建华', TO_CHAR(SYSDATE, 'YYYYMMDD'), '10:30:00', '0', '1', '贫血', '择期', '悬浮红细胞', 2, 'U', '马超', TO_CHAR(SYSDATE, 'YYYYMMDD'), 3005, '马超', TO_CHAR(SYSDATE, 'YYYYMMDD'), '10:15:00', TO_CHAR(SYSDATE, 'YYYYMMDD'), '15:00:00', NULL, NULL, '纠正贫血', NULL, NULL, 'Hb 58g/L'),
    ('00008', 101, '门诊', 700010, 10010, '妇产科', '0', NULL, NULL, '张伟', TO_CHAR(SYSDATE, 'YYYYMMDD'), '09:40:00', '2', '1', '贫血', '择期', '悬浮红细胞', 1, 'U', '孙燕', TO_CHAR(SYSDATE, 'YYYYMMDD'), 3004, '孙燕', TO_CHAR(SYSDATE, 'YYYYMMDD'), '09:30:00', TO_CHAR(SYSDATE, 'YYYYMMDD'), '14:00:00', TO_CHAR(SYSDATE, 'YYYYMMDD'), '09:45:00', '纠正贫血', '0', '0', 'Hb 65g/L'),
    ('00009', 101, '住院', 900001, 10001, '心血管内科', '12', '心血管内科', NULL, '王建华', TO_CHAR(SYSDATE - 5, 'YYYYMMDD'), '16:00:00', '4', '1', '上消化道出血', '择期', '新鲜冰冻血浆', 400, 'ml', '朱琳', TO_CHAR(SYSDATE - 5, 'YYYYMMDD'), 3001, '周磊', TO_CHAR(SYSDATE - 5, 'YYYYMMDD'), '15:40:00', NULL, NULL, NULL, NULL, '纠正凝血', NULL, NULL, NULL),
    ('00010', 101, '住院', 900003, 10003, '骨科', '21', '骨科', NULL, '张伟', TO_CHAR(SYSDATE, 'YYYYMMDD'), '10:00:00', '0', '1', '股骨颈骨折', '择期', '单采血小板', 1, '治疗量', '朱琳', TO_CHAR(SYSDATE, 'YYYYMMDD'), 3003, '徐明', TO_CHAR(SYSDATE, 'YYYYMMDD'), '09:45:00', NULL, NULL, TO_CHAR(SYSDATE, 'YYYYMMDD'), '10:05:00', '预防出血', NULL, NULL, 'PLT 30'),
    ('000011', 101, '住院', 900002, 10002, '普通外科', '05', '普通外科', NULL, '王建华', TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '09:00:00', '0', '0', '结肠恶性肿瘤', '备血', '悬浮红细胞', 2, 'U', '朱琳', TO_CHAR(SYSDATE - 2, 'YYYYMMDD'), 3003, '徐明', TO_CHAR(SYSDATE - 2, 'YYYYMMDD'), '10:00:00', NULL, NULL, NULL, NULL, '术中备血', '2', '1', '手术备血');

-- Parameters of the patient and request windows at the demo site.
INSERT INTO XT_XTCS00 (NAME00, VALUE0, BZ0000) VALUES
    ('XK_XXJDZLXM', '6001', '血型鉴定的诊疗项目ID'),
    ('XK_SQDKJCPXZT', '0', '申请单可交叉配血的最低状态(0/1)'),
    ('XK_SFXSBXAN', '1', '输血申请是否显示备血按钮(0不显示)'),
    ('XK_SFXSZXBXGN', 'Y', '输血申请是否显示执行备血功能(Y/N)'),
    ('XK_SXSQSFZJJSGN', 'Y', '输血申请是否增加接收功能(Y/N)'),
    ('XK_XXJDPRINT', '0', '血型鉴定修改后是否打印(1打印)'),
    ('XK_XXFJZSFKK', 'N', '复检者是否可空(Y/N)') ON CONFLICT DO NOTHING;
