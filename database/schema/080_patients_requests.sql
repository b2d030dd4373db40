-- Patients of the blood bank: admissions and outpatient registrations of the hospital system,
-- ward diagnoses, medical-technology orders and lab samples, the blood bank's patient
-- blood-group records and the clinical transfusion requests, with the views the blood-bank
-- windows read them through.

CREATE TABLE ZY_BRXXB0 (            -- admissions
    ZYID00 INTEGER PRIMARY KEY,     -- admission id
    BRID00 INTEGER NOT NULL,        -- patient id
    ZYH000 TEXT NOT NULL,           -- inpatient number
    MRN000 TEXT,                    -- medical-record number
    XM0000 TEXT NOT NULL,
    XB0000 TEXT,
    CSRQ00 TEXT,                    -- birth date YYYYMMDD
    RYKS00 INTEGER,                 -- admitting department
    DQBQ00 INTEGER,                 -- current ward (BM_BMBM00)
    RYCWH0 TEXT,                    -- bed
    RYRQ00 TEXT,                    -- admission date YYYYMMDD
    CYRQ00 TEXT,                    -- discharge date, empty while in hospital
    FBMC00 TEXT,                    -- fee class
    YBLB00 TEXT,                    -- insurance kind
    ZYE000 REAL DEFAULT 0,          -- balance
    YKZYE0 REAL DEFAULT 0           -- balance available
);
CREATE INDEX IX_ZY_BRXXB0_ZYH000 ON ZY_BRXXB0 (ZYH000);
CREATE INDEX IX_ZY_BRXXB0_BRID00 ON ZY_BRXXB0 (BRID00);
CREATE SEQUENCE SQ_ZY_BRXXB0_ZYID00 START WITH 900000;

CREATE TABLE SF_BRXXB0 (            -- outpatient registrations
    GHID00 INTEGER PRIMARY KEY,     -- registration id
    BRID00 INTEGER NOT NULL,
    GHH000 TEXT NOT NULL,           -- registration number
    XM0000 TEXT NOT NULL,
    XB0000 TEXT,
    CSRQ00 TEXT,
    GHKS00 INTEGER,                 -- department (BM_BMBM00)
    GHYS00 INTEGER,                 -- doctor
    GHRQ00 TEXT,                    -- registration date YYYYMMDD
    GHSJ00 TEXT,
    FBMC00 TEXT,
    YBLB00 TEXT,
    MZYE00 REAL DEFAULT 0,          -- outpatient balance
    THBZ00 TEXT DEFAULT '0'         -- '1' withdrawn
);
CREATE INDEX IX_SF_BRXXB0_GHH000 ON SF_BRXXB0 (GHH000);
CREATE INDEX IX_SF_BRXXB0_BRID00 ON SF_BRXXB0 (BRID00);
CREATE SEQUENCE SQ_SF_BRXXB0_GHID00 START WITH 700000;

-- Registrations that still count (not withdrawn).
CREATE VIEW VW_YS_YXGH00 AS
SELECT GHID00, GHH000, BRID00, XM0000, XB0000, CSRQ00, GHKS00, GHYS00, GHRQ00, GHSJ00
  FROM SF_BRXXB0
 WHERE COALESCE(THBZ00, '0') <> '1';

CREATE TABLE BQ_BRZDXX (            -- diagnoses of an admission
    ZYID00 INTEGER NOT NULL,
    XH0000 INTEGER DEFAULT 1,       -- order, 1 = main diagnosis
    ZDID00 TEXT,
    ZDMC00 TEXT,
    ZDLX00 TEXT
);
CREATE INDEX IX_BQ_BRZDXX_ZYID00 ON BQ_BRZDXX (ZYID00, XH0000);

CREATE TABLE IF NOT EXISTS XT_ICD900 ( -- diseases
    ICD900 TEXT PRIMARY KEY,
    JBMC00 TEXT NOT NULL,
    PYSM00 TEXT,
    WBSM00 TEXT
);

CREATE TABLE IF NOT EXISTS BM_ZLZD00 ( -- treatment items
    ZLXMID INTEGER PRIMARY KEY,
    ZLXMJC TEXT NOT NULL,           -- short name
    ZLXMMC TEXT,
    XMFL00 TEXT,                    -- kind: 'JY' lab test, 'SX' transfusion, 'ZL' treatment
    DW0000 TEXT,
    DJ0000 REAL DEFAULT 0,          -- price
    ZXKS00 INTEGER,                 -- executing department
    PYSM00 TEXT,
    WBSM00 TEXT,
    FLAG00 TEXT DEFAULT '1'
);

CREATE TABLE YJ_YW0000 (            -- medical-technology orders, one row per item
    YJDJH0 INTEGER NOT NULL,        -- document number
    ZLXMID INTEGER NOT NULL,        -- item
    BRID00 INTEGER,
    ZYGHID INTEGER,                 -- admission id ('1') or registration id ('0')
    MZZYBZ TEXT,                    -- '0' outpatient, '1' inpatient
    YZMXID INTEGER,                 -- ward order line
    SL0000 REAL DEFAULT 1,
    DW0000 TEXT,
    DJ0000 REAL DEFAULT 0,
    JE0000 REAL DEFAULT 0,          -- amount charged
    XMZT00 TEXT DEFAULT '0',        -- '0' ordered, '3' executed, '9' void
    SFBZ00 TEXT DEFAULT '0',        -- '1' charged
    KDYS00 INTEGER,                 -- ordering doctor
    KDKSBH INTEGER,                 -- ordering department or ward
    YJKSBH INTEGER,                 -- executing department
    KDRQ00 TEXT,                    -- order date YYYYMMDD
    KDSJ00 TEXT,
    LRY000 INTEGER,                 -- entering user
    CZY000 INTEGER,                 -- operator
    BZ0000 TEXT,                    -- remark (the transfusion request of a typing order)
    DTZYJD INTEGER,
    ZDID00 TEXT,
    ZDMC00 TEXT,
    ZXMID0 TEXT,
    TZBZ00 TEXT,
    JZBZ00 TEXT,
    BBID00 TEXT,
    ZXRQ00 TEXT,                    -- execution date YYYYMMDD
    ZXSJ00 TEXT,
    ZXR000 INTEGER,                 -- executing user
    ZXKS00 INTEGER,
    ZXSL00 REAL
);
CREATE INDEX IX_YJ_YW0000_YJDJH0 ON YJ_YW0000 (YJDJH0);
CREATE INDEX IX_YJ_YW0000_BRID00 ON YJ_YW0000 (BRID00, ZLXMID, XMZT00);
CREATE INDEX IX_YJ_YW0000_KDRQ00 ON YJ_YW0000 (KDRQ00);
CREATE INDEX IX_YJ_YW0000_YZMXID ON YJ_YW0000 (YZMXID);
CREATE INDEX IX_YJ_YW0000_BZ0000 ON YJ_YW0000 (BZ0000);
CREATE SEQUENCE SQ_YJ_YW0000_YJDJH0 START WITH 500001;
CREATE SEQUENCE SQ_YJ_YW0000_YZMXID START WITH 800001;

-- Lab requests and samples, shared with the laboratory system.
CREATE TABLE IF NOT EXISTS JY_YW0000 (
    JYYWID INTEGER PRIMARY KEY,
    YJDJH0 INTEGER,
    ZLXMID INTEGER,
    BRID00 INTEGER,
    ZYGHID INTEGER,                 -- admission or registration id
    ZYHGHH TEXT,                    -- inpatient or registration number
    MZZYBZ TEXT,                    -- '0' outpatient, '1' inpatient
    BRXM00 TEXT,
    SQRQ00 TEXT,
    SQSJ00 TEXT,
    SQKS00 INTEGER,
    SQYS00 INTEGER,
    TXM000 TEXT,
    SGCJQZ TEXT,
    YBH000 TEXT,
    YQDH00 TEXT,
    YBLX00 TEXT,
    PYRQ00 TEXT,
    PYSJ00 TEXT,
    JGZT00 TEXT DEFAULT '0',
    BGR000 INTEGER,
    BGJYR0 INTEGER,
    CBGRQ0 TEXT,
    CBGSJ0 TEXT,
    BBID00 TEXT,
    BBSM00 TEXT,
    BBBZ00 TEXT,
    DYBZ00 TEXT,
    YXBZ00 TEXT,
    CXSHYY TEXT,
    CZY000 INTEGER,
    SFTJ00 TEXT,
    SFBZ00 TEXT,
    BBCYRQ TEXT,
    BBCYSJ TEXT,
    BBCJR0 INTEGER,
    BBCJL0 TEXT,
    CJBZ00 TEXT,
    BBSDRQ TEXT,
    BBSDSJ TEXT,
    BBSDR0 INTEGER
);
CREATE INDEX IF NOT EXISTS IX_JY_YW0000_BRID00 ON JY_YW0000 (BRID00, JYYWID);
CREATE INDEX IF NOT EXISTS IX_JY_YW0000_YJDJH0 ON JY_YW0000 (YJDJH0);
CREATE SEQUENCE SQ_JY_YW0000_JYYWID START WITH 1;

-- The blood bank's patient blood-group records, one per patient.
CREATE TABLE XK_BRXX00 (
    BRID00 INTEGER PRIMARY KEY,     -- patient id
    MRN000 TEXT,                    -- medical-record number, '0' for an outpatient without one
    MZZYBZ TEXT,                    -- '门诊' / '住院'
    ZYH000 TEXT,                    -- inpatient or registration number
    XM0000 TEXT,
    XB0000 TEXT,
    CSRQ00 TEXT,                    -- birth date YYYYMMDD
    ZDXX00 TEXT,                    -- ABO by forward typing
    FDXX00 TEXT,                    -- ABO by reverse typing
    RHXX00 TEXT,                    -- Rh(D)
    TYKTSC TEXT,                    -- antibody screen '阴性' / '阳性'
    TYKTJD TEXT,                    -- antibody identification
    JYYGBH INTEGER,                 -- tester (BM_YGBM00)
    FJRXM0 TEXT,                    -- re-checker's name
    JYBGRQ TEXT,                    -- report date YYYYMMDD
    JYBGSJ TEXT                     -- report time HH:MM:SS
);
CREATE INDEX IX_XK_BRXX00_ZYH000 ON XK_BRXX00 (ZYH000);
CREATE INDEX IX_XK_BRXX00_XM0000 ON XK_BRXX00 (XM0000);
CREATE INDEX IX_XK_BRXX00_JYBGRQ ON XK_BRXX00 (JYBGRQ);

-- Clinical transfusion requests.
CREATE TABLE XK_SXSQ00 (
    SQDH00 TEXT PRIMARY KEY,        -- request number
    XKBMBH INTEGER,                 -- blood-bank department that took the request
    MZZYBZ TEXT,                    -- '住院' / '门诊'
    ZYID00 INTEGER,                 -- admission id, or registration id of an outpatient
    BRID00 INTEGER,
    KSMC00 TEXT,                    -- department or ward
    CH0000 TEXT,                    -- bed, '0' for an outpatient
    BQMC00 TEXT,                    -- ward
    YZMXID INTEGER,                 -- ward order line
    LRRXM0 TEXT,
    LRRQ00 TEXT,
    LRSJ00 TEXT,
    SQZT00 TEXT DEFAULT '0',        -- '0'/'1' requested, '2' cross-matched, '3' issued, '4' void
    SFJWSX TEXT,                    -- previous transfusions: '0' 有, '1' 无
    LCZDMC TEXT,
    SXSZ00 TEXT,                    -- nature
    SXCF00 TEXT,                    -- component
    SXSL00 REAL,
    SXDW00 TEXT,
    CXRXM0 TEXT,                    -- sample taker
    CYRQ00 TEXT,                    -- sampling date
    SQYSBH INTEGER,                 -- applying doctor
    SHYSXM TEXT,                    -- approving doctor
    SQRQ00 TEXT,
    SQSJ00 TEXT,
    YJSXRQ TEXT,                    -- planned transfusion date
    YJSRSJ TEXT,                    -- planned transfusion time
    JSRQ00 TEXT,                    -- received by the blood bank
    JSSJ00 TEXT,
    PXBGRQ TEXT,                    -- cross-match report
    PXBGSJ TEXT,
    PXYGBH INTEGER,
    PXFHXM TEXT,
    QXRQ00 TEXT,                    -- blood collected
    QXSJ00 TEXT,
    QXRXM0 TEXT,
    FXRBH0 INTEGER,
    FXDH00 TEXT,                    -- issue number
    SXRXM0 TEXT,                    -- transfusion record
    SXRQ00 TEXT,
    SXSJ00 TEXT,
    SXKSRQ TEXT,
    SXKSSJ TEXT,
    SXJSRQ TEXT,
    SXJSSJ TEXT,
    SXGC00 TEXT,
    HDRXM0 TEXT,
    HDRXM1 TEXT,
    SXHS00 INTEGER,
    SXHS01 INTEGER,
    JLRQ00 TEXT,
    JLSJ00 TEXT,
    JLRXM0 TEXT,
    SXMD00 TEXT,                    -- purpose, from the ward's request
    CHYS00 TEXT,                    -- pregnancies
    SCS000 TEXT,                    -- births
    SXZSD0 TEXT                     -- indication
);
CREATE INDEX IX_XK_SXSQ00_BRID00 ON XK_SXSQ00 (BRID00, SQZT00);
CREATE INDEX IX_XK_SXSQ00_LRRQ00 ON XK_SXSQ00 (LRRQ00);
CREATE INDEX IX_XK_SXSQ00_SQZT00 ON XK_SXSQ00 (SQZT00);
CREATE INDEX IX_XK_SXSQ00_ZYID00 ON XK_SXSQ00 (ZYID00);
CREATE SEQUENCE SQ_XK_SXSQ00_SQDH00 START WITH 1;
CREATE SEQUENCE SQ_XK_SXSQ00_FXDH00 START WITH 1;

-- Patients with a blood-group record, with the age, for the cross-match and issue windows.
CREATE VIEW VW_BM_XKBRXX_mzzy AS
SELECT b.BRID00, b.MZZYBZ, b.ZYH000, b.MRN000, b.XM0000, b.XB0000, b.CSRQ00,
       SF_XT_CSRQTONL(b.CSRQ00, TO_CHAR(SYSDATE, 'YYYYMMDD')) AS NL0000,
       b.ZDXX00, b.FDXX00, b.RHXX00, b.TYKTSC, b.TYKTJD
  FROM XK_BRXX00 b;

-- Ward transfusion orders: orders of transfusion items from the wards and clinics.
CREATE VIEW vw_xk_brsxsq AS
SELECT y.YZMXID, y.YJDJH0, y.BRID00, y.ZYGHID AS ZYID00, '住院' AS MZZYBZ,
       z.ZYH000, z.MRN000, z.XM0000, z.XB0000, z.CSRQ00, z.RYCWH0 AS CH0000,
       y.KDKSBH AS KDBQ00, k.BMMC00 AS KDBQMC, y.ZLXMID, d.ZLXMJC, y.SL0000,
       COALESCE(y.DW0000, d.DW0000) AS DW0000, y.KDYS00, s.ZWXM00 AS KDYSXM,
       y.KDRQ00, y.KDSJ00, l.ZWXM00 AS LRXM00, y.XMZT00,
       CASE y.XMZT00 WHEN '3' THEN '已执行' WHEN '9' THEN '作废' ELSE '未执行' END AS XMZTMC
  FROM YJ_YW0000 y
  JOIN BM_ZLZD00 d ON d.ZLXMID = y.ZLXMID AND d.XMFL00 = 'SX'
  JOIN ZY_BRXXB0 z ON z.ZYID00 = y.ZYGHID
  LEFT JOIN BM_BMBM00 k ON k.BMBH00 = y.KDKSBH
  LEFT JOIN BM_YGBM00 s ON s.YGBH00 = y.KDYS00
  LEFT JOIN BM_YGBM00 l ON l.YGBH00 = y.LRY000
 WHERE y.MZZYBZ = '1'
UNION ALL
SELECT y.YZMXID, y.YJDJH0, y.BRID00, y.ZYGHID AS ZYID00, '门诊' AS MZZYBZ,
       g.GHH000 AS ZYH000, '0' AS MRN000, g.XM0000, g.XB0000, g.CSRQ00, '0' AS CH0000,
       y.KDKSBH AS KDBQ00, k.BMMC00 AS KDBQMC, y.ZLXMID, d.ZLXMJC, y.SL0000,
       COALESCE(y.DW0000, d.DW0000) AS DW0000, y.KDYS00, s.ZWXM00 AS KDYSXM,
       y.KDRQ00, y.KDSJ00, l.ZWXM00 AS LRXM00, y.XMZT00,
       CASE y.XMZT00 WHEN '3' THEN '已执行' WHEN '9' THEN '作废' ELSE '未执行' END AS XMZTMC
  FROM YJ_YW0000 y
  JOIN BM_ZLZD00 d ON d.ZLXMID = y.ZLXMID AND d.XMFL00 = 'SX'
  JOIN SF_BRXXB0 g ON g.GHID00 = y.ZYGHID
  LEFT JOIN BM_BMBM00 k ON k.BMBH00 = y.KDKSBH
  LEFT JOIN BM_YGBM00 s ON s.YGBH00 = y.KDYS00
  LEFT JOIN BM_YGBM00 l ON l.YGBH00 = y.LRY000
 WHERE y.MZZYBZ = '0';

-- Requests with the patient's record, the staff names and the decoded texts.
-- SFJWSX: '0' is "有" (previous transfusions), '1' is "无"; every document prints this text.
CREATE VIEW VW_XK_SXSQ00 AS
SELECT s.SQDH00, s.XKBMBH, s.MZZYBZ, s.ZYID00, s.BRID00, s.KSMC00, s.CH0000, s.BQMC00, s.YZMXID,
       s.LRRXM0, s.LRRQ00, s.LRSJ00, s.SQZT00,
       CASE s.SQZT00 WHEN '0' THEN '申请' WHEN '1' THEN '申请' WHEN '2' THEN '配血'
                     WHEN '3' THEN '发血' WHEN '4' THEN '作废' ELSE s.SQZT00 END AS SQZTMC,
       CASE s.SFJWSX WHEN '0' THEN '有' WHEN '1' THEN '无' ELSE NULL END AS SFJWSX,
       s.LCZDMC, s.SXSZ00, s.SXCF00, s.SXSL00, s.SXDW00, s.CXRXM0, s.CYRQ00, s.SQYSBH,
       q.ZWXM00 AS SQYSXM, s.SHYSXM, s.SQRQ00, s.SQSJ00,
       COALESCE(s.SQRQ00, '') || ' ' || COALESCE(s.SQSJ00, '') AS SQRQSJ,
       s.YJSXRQ, s.YJSRSJ,
       COALESCE(s.YJSXRQ, '') || ' ' || COALESCE(s.YJSRSJ, '') AS YJSRRQ,
       COALESCE(s.LRRQ00, '') || ' ' || COALESCE(s.LRSJ00, '') AS LRRQSJ,
       s.JSRQ00, s.JSSJ00, s.PXBGRQ, s.PXBGSJ, s.PXYGBH, s.PXFHXM, s.QXRQ00, s.QXSJ00, s.QXRXM0,
       s.FXRBH0, s.FXDH00, s.SXRXM0, s.SXRQ00, s.SXSJ00, s.SXKSRQ, s.SXKSSJ, s.SXJSRQ, s.SXJSSJ,
       s.SXGC00, s.HDRXM0, s.HDRXM1, s.SXHS00, s.SXHS01, s.JLRQ00, s.JLSJ00, s.JLRXM0,
       s.SXMD00, s.CHYS00, s.SCS000, s.SXZSD0,
       b.ZYH000, b.XM0000, b.XM0000 AS BRXM00, b.XB0000, b.CSRQ00, b.MRN000,
       SF_XT_CSRQTONL(b.CSRQ00, s.SQRQ00) AS NL0000,
       b.ZDXX00 AS XX0000, b.ZDXX00, b.FDXX00, b.RHXX00, b.TYKTSC, b.TYKTJD,
       b.JYYGBH, t.ZWXM00 AS JYYGXM, b.FJRXM0,
       COALESCE(b.JYBGRQ, '') || ' ' || COALESCE(b.JYBGSJ, '') AS JYRQSJ,
       z.ZYE000, z.YKZYE0,
       o.ZLXMJC || ' ' || COALESCE(CAST(y.SL0000 AS TEXT), '') || COALESCE(y.DW0000, '') AS YZXX00
  FROM XK_SXSQ00 s
  LEFT JOIN XK_BRXX00 b ON b.BRID00 = s.BRID00
  LEFT JOIN BM_YGBM00 q ON q.YGBH00 = s.SQYSBH
  LEFT JOIN BM_YGBM00 t ON t.YGBH00 = b.JYYGBH
  LEFT JOIN ZY_BRXXB0 z ON z.ZYID00 = s.ZYID00 AND s.MZZYBZ = '住院'
  LEFT JOIN YJ_YW0000 y ON y.YZMXID = s.YZMXID
  LEFT JOIN BM_ZLZD00 o ON o.ZLXMID = y.ZLXMID;

-- The blood-group result of a patient, and of a request's patient.
CREATE VIEW VW_XK_SXBGD AS
SELECT b.BRID00, b.MRN000, b.MZZYBZ, b.ZYH000, b.XM0000, b.XB0000, b.CSRQ00,
       SF_XT_CSRQTONL(b.CSRQ00, COALESCE(b.JYBGRQ, TO_CHAR(SYSDATE, 'YYYYMMDD'))) AS NL0000,
       b.ZDXX00, b.FDXX00, b.RHXX00, b.TYKTSC, b.TYKTJD, b.JYYGBH, t.ZWXM00 AS JYYGXM, t.ZWXM00 AS JYRXM0,
       b.FJRXM0, b.JYBGRQ, b.JYBGSJ,
       NULL AS SQDH00, NULL AS KSMC00, NULL AS CH0000, NULL AS LCZDMC
  FROM XK_BRXX00 b
  LEFT JOIN BM_YGBM00 t ON t.YGBH00 = b.JYYGBH;

CREATE VIEW VW_XK_SXJYBGD AS
SELECT b.BRID00, b.MRN000, b.MZZYBZ, b.ZYH000, b.XM0000, b.XB0000, b.CSRQ00,
       SF_XT_CSRQTONL(b.CSRQ00, s.SQRQ00) AS NL0000,
       b.ZDXX00, b.FDXX00, b.RHXX00, b.TYKTSC, b.TYKTJD, b.JYYGBH, t.ZWXM00 AS JYYGXM, t.ZWXM00 AS JYRXM0,
       b.FJRXM0, b.JYBGRQ, b.JYBGSJ,
       s.SQDH00, s.KSMC00, s.CH0000, s.LCZDMC
  FROM XK_SXSQ00 s
  JOIN XK_BRXX00 b ON b.BRID00 = s.BRID00
  LEFT JOIN BM_YGBM00 t ON t.YGBH00 = b.JYYGBH;

-- Lab requests of a patient with the approver's name.
CREATE VIEW IF NOT EXISTS VW_JY_YW0000 AS
SELECT a.*, e.ZWXM00 AS JYRXM0
  FROM JY_YW0000 a
  LEFT JOIN BM_YGBM00 e ON e.YGBH00 = a.BGJYR0;

-- Departments in use for the order lists ('1' in use, '2' cancelled).
ALTER TABLE BM_BMBM00 ADD COLUMN CZBZ00 TEXT DEFAULT '1';
