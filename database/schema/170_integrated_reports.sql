-- The integrated reports: report definitions kept in the database with the statement that
-- feeds each one, its parameters and their editors, and its optional pre-processing procedure.
-- The report browser only reads these tables; who may see a report is its module row
-- "0@" + report id of system '0' in XT_XTMK00 and the grants of XT_ZBQX00.

-- Databases made before these tables had their columns hold an empty stand-in of the two
-- report tables: it gives way to the real ones.
DROP TABLE IF EXISTS BB_FR3BB0;
DROP TABLE IF EXISTS BB_MBLX00;

CREATE TABLE BB_MBLX00 (              -- report types, the top nodes of the report tree
    MBLX00 INTEGER NOT NULL PRIMARY KEY, -- type
    MBMC00 VARCHAR(60),                  -- type name
    MBBH00 INTEGER                       -- order of the types
);

CREATE TABLE BB_FR3BB0 (              -- one row per report
    BBID00 INTEGER NOT NULL PRIMARY KEY, -- report id
    BBBH00 INTEGER,                      -- order within its type
    BBNAME VARCHAR(100),                 -- report name
    MBLX00 INTEGER,                      -- report type (BB_MBLX00)
    ZT0000 VARCHAR(1) DEFAULT '0',       -- '0' offered
    SQLLX0 INTEGER DEFAULT 0,            -- 0 the statement of BB_SQL000; else a registered procedure
    YCLPRO VARCHAR(60),                  -- pre-processing procedure (kind 0), empty: none
    bbdata BLOB                          -- the report definition (".fr3")
);
CREATE INDEX IX_BB_FR3BB0_MBLX00 ON BB_FR3BB0 (MBLX00, BBBH00);

CREATE TABLE BB_CSMX00 (              -- the parameters of a report
    BBID00 INTEGER NOT NULL,
    WBXH00 INTEGER,                      -- order of the editors
    XH0000 INTEGER NOT NULL,             -- number within the report, names its editor "param" + number
    CSMC00 VARCHAR(40),                  -- ":" + name in the statement, procedure parameter, title column
    CSWBMC VARCHAR(40),                  -- caption left of the editor
    CSBJLX INTEGER,                      -- editor: 1, 2 text, 3 date, 4 list, 5 lookup
    CSZLX0 INTEGER,                      -- value: 1 text, 2 number, 3 date
    CSZSQL VARCHAR(2000),                -- list or lookup statement; the login value's name
    SFXTCS VARCHAR(1) DEFAULT '0',       -- '0' asked, '1' login value, '2' pre-processing output
    NAME00 VARCHAR(60)                   -- report kind other than 0: the procedure's name
);
CREATE INDEX IX_BB_CSMX00_BBID00 ON BB_CSMX00 (BBID00, WBXH00, XH0000);

CREATE TABLE BB_SQL000 (              -- the statement of a report, in pieces
    BBID00 INTEGER NOT NULL,
    XH0000 INTEGER NOT NULL,
    SQL000 VARCHAR(4000)
);
CREATE INDEX IX_BB_SQL000_BBID00 ON BB_SQL000 (BBID00, XH0000);

CREATE TABLE BB_YCLPCS (              -- the parameters of a report's pre-processing procedure
    BBID00 INTEGER NOT NULL,
    XH0000 INTEGER NOT NULL,
    CSMC00 VARCHAR(40),                  -- procedure parameter
    CSLX00 VARCHAR(10),                  -- 'CHAR' text, 'NUMBER' number
    OUTBZ0 VARCHAR(10),                  -- 'IN' input, else the output
    CSZ000 VARCHAR(200)                  -- a constant, or ":" + a report parameter's name
);
CREATE INDEX IX_BB_YCLPCS_BBID00 ON BB_YCLPCS (BBID00, XH0000);

-- The working rows of the expiry-warning report's pre-processing procedure, one batch per run.
CREATE TABLE BB_XQYJ00 (
    PCH000 INTEGER NOT NULL,             -- batch of the run
    XDBH00 VARCHAR(20),                  -- bag number
    XYPZMC VARCHAR(60),
    XX0000 VARCHAR(4),
    RHXX00 VARCHAR(4),
    RKSL00 NUMERIC,
    RKDW00 VARCHAR(10),
    YXRQ00 VARCHAR(8),
    SYTS00 INTEGER,                      -- days left
    CZY000 VARCHAR(20)                   -- who ran the report
);
CREATE INDEX IX_BB_XQYJ00_PCH000 ON BB_XQYJ00 (PCH000);
CREATE SEQUENCE SQ_BB_XQYJ00_PCH000 START WITH 1;
