-- Microbiology: the bacteria, genus, antibiotic and antibiotic-group dictionaries, the
-- breakpoints of each bacteria and antibiotic, the expert comment texts, the bacteria and
-- antibiotic results of a sample and the comments on a whole sample.

CREATE TABLE JY_XJZD00 (            -- bacteria
    XJID00 INTEGER PRIMARY KEY,
    ZWMC00 TEXT NOT NULL,           -- Chinese name
    YWMC00 TEXT,                    -- Latin name
    PYSM00 TEXT,
    WBSM00 TEXT
);
CREATE INDEX IX_JY_XJZD00_PYSM00 ON JY_XJZD00 (PYSM00);

CREATE TABLE JY_JSZD00 (            -- genera
    JSID00 INTEGER PRIMARY KEY,
    JSMC00 TEXT NOT NULL,
    PYSM00 TEXT,
    WBSM00 TEXT
);

CREATE TABLE JY_XJJSDY (            -- bacteria of a genus
    XJID00 INTEGER NOT NULL,
    JSID00 INTEGER NOT NULL
);
CREATE INDEX IX_JY_XJJSDY_XJID00 ON JY_XJJSDY (XJID00);
CREATE INDEX IX_JY_XJJSDY_JSID00 ON JY_XJJSDY (JSID00);

CREATE TABLE JY_XJKSFZ (            -- antibiotic groups
    XJKSID INTEGER PRIMARY KEY,
    FZMC00 TEXT NOT NULL,
    PYSM00 TEXT,
    WBSM00 TEXT
);

CREATE TABLE JY_JSFZ00 (            -- genera of an antibiotic group
    JSID00 INTEGER NOT NULL,
    XJKSID INTEGER NOT NULL
);
CREATE INDEX IX_JY_JSFZ00_XJKSID ON JY_JSFZ00 (XJKSID, JSID00);

CREATE TABLE JY_KSSZD0 (            -- antibiotics
    KSSID0 INTEGER PRIMARY KEY,
    ZWMC00 TEXT NOT NULL,           -- Chinese name
    YWMC00 TEXT,                    -- English name
    MCSX00 TEXT,                    -- abbreviation
    XH0000 INTEGER DEFAULT 0,       -- order
    DW0000 TEXT,                    -- unit of the MIC
    PYSM00 TEXT,
    WBSM00 TEXT
);

CREATE TABLE JY_KSSFZ0 (            -- antibiotics of a group
    XJKSID INTEGER NOT NULL,
    KSSID0 INTEGER NOT NULL
);
CREATE INDEX IX_JY_KSSFZ0_XJKSID ON JY_KSSFZ0 (XJKSID, KSSID0);

CREATE TABLE JY_YMJGDY (            -- zone-diameter breakpoints of a bacteria and an antibiotic
    XJID00 INTEGER NOT NULL,
    KSSID0 INTEGER NOT NULL,
    XX0000 NUMERIC,                 -- at or below: resistant
    SX0000 NUMERIC                  -- at or above: sensitive (0: no upper breakpoint)
);
CREATE INDEX IX_JY_YMJGDY_XJID00 ON JY_YMJGDY (XJID00, KSSID0);

CREATE TABLE JY_XJZJPY (            -- expert comment texts
    INFORNO TEXT PRIMARY KEY,
    ZJPYNR TEXT
);

CREATE TABLE JY_XJBGJG (            -- bacteria and antibiotic results of a sample
    BGJGID INTEGER PRIMARY KEY,     -- SEQ_JY_XJBGJG_BGJGID
    JYYWID INTEGER,                 -- sample (first JY_YW0000 row of the number and date)
    ZLXMID INTEGER,                 -- the same value as JYYWID
    PYRQ00 TEXT NOT NULL,           -- sample date YYYYMMDD
    BGRQ00 TEXT,                    -- result date
    BGSJ00 TEXT,                    -- result time HH:MM:SS
    YBH000 TEXT NOT NULL,           -- sample number
    XJID00 INTEGER NOT NULL,        -- bacteria
    KSSID0 INTEGER,                 -- antibiotic; NULL for a bacteria row without antibiotic, 0 after its last one went
    XJKSID INTEGER,                 -- antibiotic group the row was added under
    XJJG00 TEXT,                    -- bacteria result text
    XJMS00 TEXT,                    -- bacteria remark
    BGDH00 TEXT,                    -- report number
    YMJG00 TEXT,                    -- MIC
    YMJGKB TEXT,                    -- KB zone diameter
    YMSM00 TEXT,                    -- sensitivity: R, I or S
    JGBZ00 TEXT,                    -- antibiotic remark
    SHR000 INTEGER                  -- approver
);
CREATE INDEX IX_JY_XJBGJG_SAMPLE ON JY_XJBGJG (PYRQ00, YBH000, XJID00, KSSID0);
CREATE SEQUENCE SEQ_JY_XJBGJG_BGJGID START WITH 1000;

CREATE TABLE JY_XJJGPY (            -- comments on a bacteriology sample
    PYRQ00 TEXT NOT NULL,
    YBH000 TEXT NOT NULL,
    LCPY00 TEXT,                    -- clinical comment
    ZJPY00 TEXT,                    -- expert comment
    BZ0000 TEXT                     -- remark
);
CREATE UNIQUE INDEX IX_JY_XJJGPY_SAMPLE ON JY_XJJGPY (PYRQ00, YBH000);

-- Whether a report item is in use: the batch dialogs offer only items in use on the instrument.
ALTER TABLE JY_BGXMZD ADD COLUMN SYBZ00 TEXT DEFAULT 'Y';
