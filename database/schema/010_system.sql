-- System tables of the hospital database that the workstation's core reads and writes:
-- parameters, accounts, installed systems, the hospital, logs, workstations, error reports,
-- staff, departments, patients, service windows and cards.

CREATE TABLE XT_XTCS00 (            -- system parameters
    NAME00 TEXT PRIMARY KEY,        -- key
    VALUE0 TEXT,                    -- value
    BZ0000 TEXT                     -- description
);

CREATE TABLE XT_DBMS00 (            -- database accounts
    SJKYH0 TEXT NOT NULL,           -- database user
    SJKMM0 TEXT,                    -- its password, enciphered
    SYZT00 TEXT NOT NULL DEFAULT '1'-- '1' in use
);
CREATE INDEX IX_XT_DBMS00_USER ON XT_DBMS00 (SJKYH0);

CREATE TABLE XT_YYXT00 (            -- installed systems
    XTDM00 TEXT PRIMARY KEY,        -- system code
    XTMC00 TEXT,                    -- system name
    XTBB00 TEXT,                    -- version text
    BBXH00 INTEGER DEFAULT 0,       -- version number
    BMXZ00 TEXT,                    -- department kinds allowed at login, one character each
    DLFS00 TEXT                     -- login mode, '1' = card
);

CREATE TABLE XT_YYXX00 (            -- the hospital
    YYID00 TEXT PRIMARY KEY,
    YYQC00 TEXT,                    -- full name
    YYJC00 TEXT,                    -- short name
    FLAG00 TEXT                     -- '1' this hospital, '0' another of the group
);

CREATE TABLE XT_XTRZ00 (            -- login log
    LSH000 INTEGER PRIMARY KEY,     -- number, SQ_XT_XTRZ00_LSH000
    YGBH00 INTEGER,
    DLJSJ0 TEXT,                    -- computer
    XTDM00 TEXT,
    JCID00 TEXT,                    -- database session id
    BZ0000 TEXT,                    -- remark
    DLKS00 INTEGER,                 -- department
    DLRQ00 TEXT DEFAULT (strftime('%Y%m%d', 'now', 'localtime')),
    DLSJ00 TEXT DEFAULT (strftime('%H:%M:%S', 'now', 'localtime')),
    TCRQ00 TEXT,                    -- logout date YYYYMMDD
    TCSJ00 TEXT                     -- logout time HH24:MI:SS
);
CREATE INDEX IX_XT_XTRZ00_YGBH00 ON XT_XTRZ00 (YGBH00);
CREATE SEQUENCE SQ_XT_XTRZ00_LSH000 START WITH 1;

CREATE TABLE XT_XTLJ00 (            -- connection log
    IP0000 TEXT,
    XTDM00 TEXT,
    PROGRAM TEXT,
    SID000 TEXT,
    serial TEXT,
    LJSJ00 TEXT DEFAULT (strftime('%Y%m%d %H:%M:%S', 'now', 'localtime'))
);

CREATE TABLE XT_SQIPDZ (            -- registered workstations
    IP0000 TEXT PRIMARY KEY,
    JQBH00 TEXT,                    -- workstation number
    ZT0000 TEXT DEFAULT '0'         -- '1' in use, '0' free
);

CREATE TABLE XT_ERROR0 (            -- error reports
    E_ID00 INTEGER PRIMARY KEY,     -- SQ_XT_ERROR0_E_ID00
    E_YGBH INTEGER,
    E_NAME TEXT,
    E_JSJ0 TEXT,
    E_XTDM TEXT,
    E_MSG0 TEXT,
    E_RQSJ TEXT DEFAULT (strftime('%Y%m%d %H:%M:%S', 'now', 'localtime'))
);
CREATE SEQUENCE SQ_XT_ERROR0_E_ID00 START WITH 1;

CREATE TABLE BM_BMBM00 (            -- departments
    BMBH00 INTEGER PRIMARY KEY,
    BMMC00 TEXT NOT NULL,
    FLAG00 TEXT DEFAULT '1',        -- '1' in use
    BMXZ00 TEXT,                    -- kind
    BH0000 TEXT,                    -- sort key
    PYSM00 TEXT,
    WBSM00 TEXT
);
CREATE INDEX IX_BM_BMBM00_BH0000 ON BM_BMBM00 (BH0000);
CREATE INDEX IX_BM_BMBM00_PYSM00 ON BM_BMBM00 (PYSM00);

CREATE TABLE BM_YGBM00 (            -- staff
    YGBH00 INTEGER PRIMARY KEY,     -- employee number
    XKH000 TEXT,                    -- badge number
    ZWXM00 TEXT NOT NULL,           -- name
    BMBH00 INTEGER,                 -- department
    DLMM00 TEXT,                    -- login password, enciphered
    MMQRRQ TEXT,                    -- date of the last password confirmation
    CZBZ00 TEXT DEFAULT '1',        -- '1' active
    PYSM00 TEXT,                    -- pinyin initials
    WBSM00 TEXT,                    -- wubi initials
    ZC0000 TEXT                     -- title
);
CREATE INDEX IX_BM_YGBM00_XKH000 ON BM_YGBM00 (XKH000);
CREATE INDEX IX_BM_YGBM00_UXKH000 ON BM_YGBM00 (UPPER(XKH000));
CREATE INDEX IX_BM_YGBM00_PYSM00 ON BM_YGBM00 (PYSM00);
CREATE INDEX IX_BM_YGBM00_BMBH00 ON BM_YGBM00 (BMBH00);

CREATE TABLE BM_BRXXB0 (            -- patients
    BRID00 INTEGER PRIMARY KEY,     -- patient id
    BRBLH0 TEXT,                    -- medical-record number
    XM0000 TEXT NOT NULL,           -- name
    XB0000 TEXT,                    -- sex
    CSRQ00 TEXT,                    -- birth date YYYYMMDD
    SFZH00 TEXT,                    -- identity card number
    LXDH00 TEXT,                    -- phone
    JTDZ00 TEXT,                    -- address
    PYSM00 TEXT,
    WBSM00 TEXT
);
CREATE INDEX IX_BM_BRXXB0_BRBLH0 ON BM_BRXXB0 (BRBLH0);
CREATE INDEX IX_BM_BRXXB0_XM0000 ON BM_BRXXB0 (XM0000);
CREATE SEQUENCE SQ_BM_BRXXB0_BRID00 START WITH 100000;

CREATE TABLE BM_CKBM00 (            -- service windows
    CKBH00 TEXT PRIMARY KEY,
    CKMC00 TEXT,
    BMBH00 INTEGER,
    FLAG00 TEXT,
    JQBH00 TEXT,                    -- workstation
    ZT0000 TEXT                     -- '0' taken, '2' released
);

CREATE TABLE IC_YHXX00 (            -- card holders
    ICKH00 TEXT,                    -- card number
    ICKNBH TEXT,                    -- inner number
    YGBH00 INTEGER,                 -- employee of an employee's card
    BRID00 INTEGER,                 -- patient of a patient's card
    KMH000 TEXT,                    -- account number
    ZT0000 TEXT DEFAULT '1',        -- '0' blank, '1' valid, '2' suspended, '3' cancelled, '4' invalid
    ICKMM0 TEXT                     -- card password, enciphered
);
CREATE INDEX IX_IC_YHXX00_ICKH00 ON IC_YHXX00 (ICKH00);
CREATE INDEX IX_IC_YHXX00_YGBH00 ON IC_YHXX00 (YGBH00);
CREATE INDEX IX_IC_YHXX00_BRID00 ON IC_YHXX00 (BRID00);
