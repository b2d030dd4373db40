-- The electronic medical record as the hospital's record system keeps it: the record's items
-- and the documents of each stay, stored word-processor files; and the times of admission and
-- discharge the record viewer shows.
ALTER TABLE ZY_BRXXB0 ADD COLUMN RYSJ00 VARCHAR(8);  -- admission time HH24:MI:SS
ALTER TABLE ZY_BRXXB0 ADD COLUMN CYSJ00 VARCHAR(8);  -- discharge time
CREATE INDEX IX_ZY_BRXXB0_XM0000 ON ZY_BRXXB0 (XM0000);
CREATE INDEX IX_ZY_BRXXB0_RYCWH0 ON ZY_BRXXB0 (RYCWH0);

CREATE TABLE ZS_BLZC00 (            -- items of a medical record
    BLXMID INTEGER PRIMARY KEY,
    BLXMMC TEXT NOT NULL,           -- item name
    FZDYMC TEXT,                    -- group
    XSXH00 INTEGER,                 -- display order
    YXBZ00 VARCHAR(1) DEFAULT '1'
);

CREATE TABLE ZS_BLJL00 (            -- documents of a stay
    LSH000 INTEGER NOT NULL,        -- the stay (ZY_BRXXB0.ZYID00)
    BLXMID INTEGER NOT NULL,        -- the item
    XH0000 INTEGER NOT NULL,        -- number within the item
    WJMC00 TEXT,                    -- document name
    CJYSBH INTEGER,                 -- author (BM_YGBM00)
    CJRQ00 VARCHAR(8),              -- written on
    JLNR00 BYTEA,                   -- the document: a word-processor file
    PRIMARY KEY (LSH000, BLXMID, XH0000)
);

CREATE VIEW VW_ZS_BLZC00 AS
SELECT BLXMID, BLXMMC, FZDYMC, XSXH00 FROM ZS_BLZC00 WHERE YXBZ00 = '1';

CREATE VIEW VW_ZS_BLJL00 AS
SELECT d.LSH000, d.BLXMID, d.XH0000, d.WJMC00, d.CJYSBH, e.ZWXM00 AS CJYSMC, d.CJRQ00, d.JLNR00
  FROM ZS_BLJL00 d
  LEFT JOIN BM_YGBM00 e ON e.YGBH00 = d.CJYSBH;
