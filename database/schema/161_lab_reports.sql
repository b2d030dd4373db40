-- The blood bank's pre-transfusion lab reports: one head per report and admission, one result
-- per report and item of the report type (XK_JYBGXM).
CREATE TABLE XK_JYJG00 (            -- report heads
    JGBGDH VARCHAR(9) PRIMARY KEY,  -- report number: SQ_XK_JYBG00_JGBGDH, zero-padded to 9
    BGDJID INTEGER NOT NULL,        -- report type (VW_XK_BGDJBM)
    BGDJMC TEXT,                    -- report type name
    ZYID00 INTEGER NOT NULL,        -- admission or registration of the transfusion request
    SJRQ00 VARCHAR(8),              -- date sent YYYYMMDD
    LNZDMC TEXT,                    -- clinical diagnosis
    SJYSXM TEXT,                    -- sending doctor
    BBMC00 TEXT,                    -- specimen
    BGYGBH INTEGER,                 -- reporter (BM_YGBM00)
    JYBMBH INTEGER,                 -- reporter's department
    BGRQ00 VARCHAR(8),              -- report date, filled by the database side
    BGSJ00 VARCHAR(8),
    ZYH000 TEXT, XM0000 TEXT, NL0000 TEXT, KSMC00 TEXT, CH0000 TEXT, XB0000 TEXT
);
CREATE INDEX IX_XK_JYJG00_ZYID00 ON XK_JYJG00 (ZYID00, BGDJID);
CREATE SEQUENCE SQ_XK_JYBG00_JGBGDH START WITH 100;

CREATE TABLE XK_JYJGMX (            -- report results
    JGBGDH VARCHAR(9) NOT NULL,     -- the report (XK_JYJG00)
    JYXMBH TEXT NOT NULL,           -- item code (XK_JYBGXM)
    JYXMMC TEXT,
    XSXH00 INTEGER,
    DW0000 TEXT,
    CKZXX0 TEXT,
    CKZSX0 TEXT,
    JGLX00 TEXT,
    ZBBGYY TEXT,
    ZBBDYY TEXT,
    JG0000 TEXT,                    -- the result
    JGGD00 TEXT                     -- normal flag, filled by the database side
);
CREATE INDEX IX_XK_JYJGMX_JGBGDH ON XK_JYJGMX (JGBGDH, JYXMBH);

-- Diagnoses and doctors offered by the report's lookups.
CREATE VIEW vw_ys_cyjbzd AS
SELECT ICD900 AS icd900, JBMC00 AS jbmc00, PYSM00 AS pysm00, WBSM00 AS wbsm00 FROM XT_ICD900;
CREATE VIEW VW_YS_MZCFYS AS
SELECT YGBH00 AS ygbh00, XKH000 AS xkh000, ZWXM00 AS zwxm00, PYSM00 AS pysm00, WBSM00 AS wbsm00, BMBH00 AS bmbh00
  FROM BM_YGBM00 WHERE CZBZ00 = '1';
