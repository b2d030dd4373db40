-- Pre-transfusion lab reports of the open requests: 钱志刚's blood-group report with every
-- result and the patient in its head, 李桂兰's pre-transfusion check begun without the patient
-- in its head and with results still missing.
INSERT INTO XK_JYJG00 (JGBGDH, BGDJID, BGDJMC, ZYID00, SJRQ00, LNZDMC, SJYSXM, BBMC00, BGYGBH, JYBMBH, BGRQ00, BGSJ00,
                       ZYH000, XM0000, NL0000, KSMC00, CH0000, XB0000) VALUES
    ('000000001', 61, '血型鉴定', 900005, TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '多发性创伤', '马超', '全血', 1001, 101,
        TO_CHAR(SYSDATE - 1, 'YYYYMMDD'), '16:05:00', '260005', '钱志刚', '44岁', '重症医学科', '03', '男'),
    ('000000002', 60, '输血前检查', 900002, TO_CHAR(SYSDATE, 'YYYYMMDD'), '结肠恶性肿瘤', '徐明', '全血', 1002, 101,
        NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);

INSERT INTO XK_JYJGMX (JGBGDH, JYXMBH, JG0000, JGGD00) VALUES
    ('000000001', 'ABO', 'A', '正常'), ('000000001', 'ABOF', 'A', '正常'), ('000000001', 'RHD', '阳性', '正常'),
    ('000000002', 'ALT', '32', '正常'), ('000000002', 'HBSAG', '阴性', '正常'), ('000000002', 'HCV', '阴性', '正常'),
    ('000000002', 'HIV', NULL, NULL), ('000000002', 'TP', NULL, NULL), ('000000002', 'HB', '86', '偏低');
