-- The laboratory tables of the hospital database that the lab-result workstation works on:
-- instruments, groups, report and request items, specimens, phrases, the sample table, the two
-- result tables, their views, and the database's own duties: the flags of every result written
-- and the move of a sample's results into JY_JYJG00 when it is approved.

CREATE TABLE BM_JYZYZB (            -- laboratory groups
    ZYZBID INTEGER PRIMARY KEY,
    ZYZBMC TEXT NOT NULL,
    SYBZ00 TEXT DEFAULT 'Y',        -- 'Y' in use
    XJBZ00 TEXT DEFAULT 'N'         -- 'Y' bacteria group
);

CREATE TABLE BM_BBZD00 (            -- specimen types
    BBID00 INTEGER PRIMARY KEY,
    BBMC00 TEXT NOT NULL,
    PYSM00 TEXT,
    WBSM00 TEXT
);

CREATE TABLE JY_JYYQZD (            -- instruments
    YQDH00 TEXT PRIMARY KEY,        -- two-character code
    YQJC00 TEXT,                    -- short name
    YQMC00 TEXT,                    -- name
    YQSM00 TEXT,                    -- kind
    YXBZ00 TEXT DEFAULT 'Y',        -- 'Y' valid
    ZYZBID INTEGER,                 -- group (BM_JYZYZB)
    BBID00 INTEGER,                 -- default specimen
    FROMYQ TEXT,                    -- substitute instrument
    PYSM00 TEXT,
    WBSM00 TEXT
);

CREATE TABLE JY_BGXMZD (            -- report items, with their reference and critical ranges
    BGXMID INTEGER PRIMARY KEY,
    BGXMMC TEXT NOT NULL,           -- name
    ZWMC00 TEXT,                    -- Chinese name
    BZBM00 TEXT,                    -- code
    JGLX00 TEXT DEFAULT 'N',        -- result kind: N numeric, L list, C calculated, S/T text
    DW0000 TEXT,                    -- unit
    DYSX00 INTEGER DEFAULT 0,       -- display order
    JD0000 TEXT DEFAULT '2',        -- decimal places
    XTZY00 TEXT,                    -- item group ('J0' urine sediment)
    YQDH00 TEXT,                    -- instrument
    CKXX00 TEXT,                    -- reference lower limit
    CKSX00 TEXT,                    -- reference upper limit
    CKFW00 TEXT,                    -- reference range text
    JJZXX0 TEXT,                    -- critical lower limit
    JJZSX0 TEXT,                    -- critical upper limit
    CKZNL0 TEXT DEFAULT 'N',        -- reference by age
    CKZXB0 TEXT DEFAULT 'N',        -- reference by sex
    CKZBB0 TEXT DEFAULT 'N',        -- reference by specimen
    CKZBL0 TEXT DEFAULT 'N',        -- 'Y' no reference range
    QSZ000 TEXT,                    -- default result
    PYSM00 TEXT,
    WBSM00 TEXT
);
CREATE INDEX IX_JY_BGXMZD_YQDH00 ON JY_BGXMZD (YQDH00);

CREATE TABLE JY_GSJSZD (            -- formulas of calculated items
    BGXMID INTEGER PRIMARY KEY,     -- the calculated item
    JSGS00 TEXT,                    -- formula, items as [id]
    XMID01 INTEGER, XMID02 INTEGER, XMID03 INTEGER, XMID04 INTEGER, XMID05 INTEGER
);

CREATE TABLE IF NOT EXISTS BM_ZLZD00 (            -- requested lab items
    ZLXMID INTEGER PRIMARY KEY,
    ZLXMMC TEXT NOT NULL,
    ZLXMJC TEXT,                    -- short name
    PYSM00 TEXT,
    WBSM00 TEXT
);

CREATE TABLE JY_ZLBGDY (            -- request item to report item, per instrument
    ZLXMID INTEGER NOT NULL,
    BGXMID INTEGER NOT NULL,
    YQDH00 TEXT NOT NULL
);
CREATE INDEX IX_JY_ZLBGDY_YQDH00 ON JY_ZLBGDY (YQDH00, ZLXMID);
CREATE INDEX IX_JY_ZLBGDY_ZLXMID ON JY_ZLBGDY (ZLXMID);

CREATE TABLE JY_DYFZB0 (            -- phrases: remarks (LB0000 '2') and general results (BGXMID 0)
    ID0000 INTEGER PRIMARY KEY,
    MC0000 TEXT NOT NULL,
    LB0000 TEXT,
    BGXMID INTEGER DEFAULT 0,
    XH0000 INTEGER DEFAULT 0,
    PYSM00 TEXT,
    WBSM00 TEXT
);

CREATE TABLE JY_LBJGMB (            -- result phrases of list items
    BGXMID INTEGER NOT NULL,
    XH0000 INTEGER DEFAULT 0,
    MC0000 TEXT NOT NULL,
    PYSM00 TEXT,
    WBSM00 TEXT
);
CREATE INDEX IX_JY_LBJGMB_BGXMID ON JY_LBJGMB (BGXMID, XH0000);

CREATE TABLE JY_BBBZZD (            -- specimen comments
    BBID00 INTEGER,
    XH0000 INTEGER,
    BBBZ00 TEXT NOT NULL,
    PYSM00 TEXT,
    WBSM00 TEXT
);
CREATE INDEX IX_JY_BBBZZD_BBID00 ON JY_BBBZZD (BBID00);

CREATE TABLE IF NOT EXISTS JY_SGCJZD (  -- collection dictionary
    QZ0000 TEXT,                    -- barcode prefix
    DQZY00 TEXT DEFAULT 'N'         -- 'Y' the one in use
);

CREATE TABLE IF NOT EXISTS XT_ZD0000 (  -- code lists
    ZDBM00 TEXT NOT NULL,           -- list
    DM0000 TEXT NOT NULL,           -- code
    VALUE0 TEXT,                    -- text
    YXBZ00 TEXT DEFAULT '1'
);

CREATE TABLE IF NOT EXISTS BM_BRFBB0 (  -- fee classes
    FBBH00 INTEGER PRIMARY KEY,
    FBMC00 TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS ZY_BRXXB0 (  -- admissions
    ZYID00 INTEGER PRIMARY KEY,
    BRID00 INTEGER NOT NULL,
    ZYH000 TEXT NOT NULL,
    XM0000 TEXT NOT NULL,
    XB0000 TEXT,
    CSRQ00 TEXT,
    DQBQ00 INTEGER,
    RYCWH0 TEXT,                    -- bed
    FBMC00 TEXT                     -- fee class
);

CREATE TABLE IF NOT EXISTS SF_BRXXB0 (  -- outpatient registrations
    GHID00 INTEGER PRIMARY KEY,
    BRID00 INTEGER NOT NULL,
    GHH000 TEXT NOT NULL,
    XM0000 TEXT NOT NULL,
    XB0000 TEXT,
    CSRQ00 TEXT,
    GHKS00 INTEGER,
    FBMC00 TEXT                     -- fee class
);

-- The blood-bank patient windows make the same table with the columns they read; the columns
-- only the lab header reads are added after it, whichever script made it.
CREATE TABLE IF NOT EXISTS JY_YW0000 (  -- lab requests and samples, one row per requested item
    JYYWID INTEGER PRIMARY KEY,     -- SQ_JY_YW0000_JYYWID
    YJDJH0 INTEGER,                 -- order document
    ZLXMID INTEGER,                 -- requested lab item
    BRID00 INTEGER,                 -- patient
    ZYGHID INTEGER,                 -- admission or registration id
    ZYHGHH TEXT,                    -- inpatient or registration number
    MZZYBZ TEXT,                    -- '0' outpatient, '1' inpatient
    BRXM00 TEXT,                    -- patient's name as requested
    SQRQ00 TEXT,                    -- request date
    SQSJ00 TEXT,                    -- request time
    SQKS00 INTEGER,                 -- requesting department
    SQYS00 INTEGER,                 -- requesting doctor
    TXM000 TEXT,                    -- barcode
    SGCJQZ TEXT,                    -- barcode prefix of the collection
    YBH000 TEXT,                    -- sample number, e.g. LX0001
    YQDH00 TEXT,                    -- instrument
    YBLX00 TEXT,                    -- sample kind ('1' lab sample)
    PYRQ00 TEXT,                    -- arrangement date YYYYMMDD
    PYSJ00 TEXT,                    -- arrangement time
    JGZT00 TEXT DEFAULT '0',        -- state 0..9
    BGR000 INTEGER,                 -- arranged or matched by
    BGJYR0 INTEGER,                 -- approver
    CBGRQ0 TEXT,                    -- approval date
    CBGSJ0 TEXT,                    -- approval time
    BBID00 TEXT,                    -- specimen type
    BBSM00 TEXT,                    -- specimen condition
    BBBZ00 TEXT,                    -- specimen comment
    DYBZ00 TEXT,                    -- remark
    YXBZ00 TEXT,                    -- urgent 'Y'/'1'
    CXSHYY TEXT,                    -- reason of a revoked approval
    CZY000 INTEGER,                 -- who revoked
    SFTJ00 TEXT,                    -- 'Y' health check
    SFBZ00 TEXT,                    -- charge state
    BBCYRQ TEXT, BBCYSJ TEXT, BBCJR0 INTEGER, BBCJL0 TEXT, CJBZ00 TEXT,
    BBSDRQ TEXT, BBSDSJ TEXT, BBSDR0 INTEGER
);
ALTER TABLE JY_YW0000 ADD COLUMN FBBH00 INTEGER;   -- fee class
ALTER TABLE JY_YW0000 ADD COLUMN YJKSBH INTEGER;   -- executing department
ALTER TABLE JY_YW0000 ADD COLUMN CH0000 TEXT;      -- bed
ALTER TABLE JY_YW0000 ADD COLUMN ZDID00 TEXT;      -- diagnosis code
ALTER TABLE JY_YW0000 ADD COLUMN ZDMC00 TEXT;      -- diagnosis
ALTER TABLE JY_YW0000 ADD COLUMN TYDWMC TEXT;      -- employer of a health check
CREATE INDEX IF NOT EXISTS IX_JY_YW0000_SAMPLE ON JY_YW0000 (PYRQ00, YBH000);
CREATE INDEX IF NOT EXISTS IX_JY_YW0000_YQDH00 ON JY_YW0000 (YQDH00, PYRQ00);
CREATE INDEX IF NOT EXISTS IX_JY_YW0000_ZYHGHH ON JY_YW0000 (ZYHGHH, MZZYBZ);
CREATE INDEX IF NOT EXISTS IX_JY_YW0000_BRID00 ON JY_YW0000 (BRID00, JYYWID);
CREATE INDEX IF NOT EXISTS IX_JY_YW0000_TXM000 ON JY_YW0000 (TXM000);
CREATE INDEX IF NOT EXISTS IX_JY_YW0000_YJDJH0 ON JY_YW0000 (YJDJH0);
CREATE SEQUENCE SQ_JY_YW0000_JYYWID START WITH 700000;

CREATE TABLE JY_YWMX00 (            -- lab items of a request
    JYYWID INTEGER NOT NULL,
    ZLXMID INTEGER NOT NULL
);
CREATE INDEX IX_JY_YWMX00_JYYWID ON JY_YWMX00 (JYYWID);

CREATE TABLE JY_JYJG00_TEMP (       -- results of samples not yet approved
    JGID00 INTEGER PRIMARY KEY,
    JYYWID INTEGER DEFAULT 0,    -- request (JY_YW0000); 0 while no request owns the result
    YBH000 TEXT,                  -- sample number
    PYRQ00 TEXT,                  -- sample date YYYYMMDD
    TXM000 TEXT,                  -- specimen barcode
    ZLXMID INTEGER,               -- requested lab item
    BGXMID INTEGER,               -- report item (JY_BGXMZD)
    JYJG00 TEXT,                  -- result
    YSJYJG TEXT,                  -- first result
    JGDW00 TEXT,                  -- unit
    YQDH00 TEXT,                  -- instrument
    BGRQ00 TEXT,                  -- result date YYYYMMDD
    BGSJ00 TEXT,                  -- result time HH24:MI:SS
    CZR000 INTEGER,               -- user who last changed the result
    FSBZ00 TEXT,                  -- 'Y' row made at the workstation
    SFDY00 TEXT DEFAULT 'N',      -- 'Y' belongs to a request
    CKXX00 TEXT,                  -- reference lower limit
    CKSX00 TEXT,                  -- reference upper limit
    CKFW00 TEXT,                  -- reference range text
    JGZCBZ TEXT,                  -- abnormal flag: '↑' high, '↓' low
    JJZSX0 TEXT,                  -- critical upper limit
    JJZXX0 TEXT,                  -- critical lower limit
    SFCJJZ TEXT,                  -- 'Y' beyond a critical limit
    SECTOR TEXT,                  -- rack
    CUPNUM TEXT,                  -- cup
    OD0000 TEXT,                  -- optical density
    YQJCRQ TEXT,                  -- instrument test date
    PHOTO1 BLOB,                  -- image
    XJJG00 TEXT                   -- bacteria result
);
CREATE INDEX IX_JY_JYJG00_TEMP_SAMPLE ON JY_JYJG00_TEMP (PYRQ00, YBH000, BGXMID);
CREATE INDEX IX_JY_JYJG00_TEMP_JYYWID ON JY_JYJG00_TEMP (JYYWID, SECTOR, CUPNUM);

CREATE TABLE JY_JYJG00 (            -- approved results
    JGID00 INTEGER,
    JYYWID INTEGER DEFAULT 0,    -- request (JY_YW0000); 0 while no request owns the result
    YBH000 TEXT,                  -- sample number
    PYRQ00 TEXT,                  -- sample date YYYYMMDD
    TXM000 TEXT,                  -- specimen barcode
    ZLXMID INTEGER,               -- requested lab item
    BGXMID INTEGER,               -- report item (JY_BGXMZD)
    JYJG00 TEXT,                  -- result
    YSJYJG TEXT,                  -- first result
    JGDW00 TEXT,                  -- unit
    YQDH00 TEXT,                  -- instrument
    BGRQ00 TEXT,                  -- result date YYYYMMDD
    BGSJ00 TEXT,                  -- result time HH24:MI:SS
    CZR000 INTEGER,               -- user who last changed the result
    FSBZ00 TEXT,                  -- 'Y' row made at the workstation
    SFDY00 TEXT DEFAULT 'N',      -- 'Y' belongs to a request
    CKXX00 TEXT,                  -- reference lower limit
    CKSX00 TEXT,                  -- reference upper limit
    CKFW00 TEXT,                  -- reference range text
    JGZCBZ TEXT,                  -- abnormal flag: '↑' high, '↓' low
    JJZSX0 TEXT,                  -- critical upper limit
    JJZXX0 TEXT,                  -- critical lower limit
    SFCJJZ TEXT,                  -- 'Y' beyond a critical limit
    SECTOR TEXT,                  -- rack
    CUPNUM TEXT,                  -- cup
    OD0000 TEXT,                  -- optical density
    YQJCRQ TEXT,                  -- instrument test date
    PHOTO1 BLOB,                  -- image
    XJJG00 TEXT                   -- bacteria result
);
CREATE INDEX IX_JY_JYJG00_SAMPLE ON JY_JYJG00 (PYRQ00, YBH000, BGXMID);
CREATE INDEX IX_JY_JYJG00_JYYWID ON JY_JYJG00 (JYYWID, SECTOR, CUPNUM);
CREATE INDEX IX_JY_JYJG00_JGID00 ON JY_JYJG00 (JGID00);
CREATE SEQUENCE SEQ_JY_JYJG00_JGID00 START WITH 90000000;
