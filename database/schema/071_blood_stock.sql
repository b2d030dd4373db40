-- Blood stock: one stock-in row per bag, one issue row per issued bag, and the stock view
-- that the cross-match, the other issue and the stock queries read.

CREATE TABLE XK_XYRK00 (            -- blood stock-in, one row per bag
    RKDH00 TEXT PRIMARY KEY,        -- stock-in number, SF_XK_GETLSH('XKRKDH')
    XYLYMC TEXT,                    -- source
    XYLYDW TEXT,                    -- source unit
    XYPZMC TEXT,                    -- product name
    XX0000 TEXT,                    -- ABO group
    RHXX00 TEXT,                    -- Rh(D) "阳性"/"阴性"
    XXZXM0 TEXT,                    -- donor
    XDBH00 TEXT,                    -- bag number
    CXRQ00 TEXT,                    -- collection date YYYYMMDD
    RKSL00 NUMERIC,                 -- quantity
    RKDW00 TEXT,                    -- stock unit
    XKBMBH INTEGER,                 -- blood-bank department
    CXZXM0 TEXT,                    -- collector
    DJ0000 NUMERIC,                 -- unit price
    JE0000 NUMERIC,                 -- amount
    LRYGBH INTEGER,                 -- entered by
    LRRQ00 TEXT,
    LRSJ00 TEXT,
    RKYGBH INTEGER,
    RKRQ00 TEXT,                    -- stock-in date YYYYMMDD
    RKSJ00 TEXT,
    RKZT00 TEXT DEFAULT '1',        -- '1' stocked
    CKZT00 TEXT DEFAULT '0',        -- '0' in stock, '1' out
    CKLXMC TEXT,                    -- outflow type
    CFWZ00 TEXT,                    -- storage place
    YXRQ00 TEXT,                    -- expiry date YYYYMMDD
    BZ0000 TEXT
);
-- The stock view lists bags in stock by expiry; the other windows find a bag by its number,
-- list stock-in rows of a period and filter by product.
CREATE INDEX IX_XK_XYRK00_KC ON XK_XYRK00 (CKZT00, RKZT00, YXRQ00);
CREATE INDEX IX_XK_XYRK00_XDBH00 ON XK_XYRK00 (XDBH00);
CREATE INDEX IX_XK_XYRK00_RKRQ00 ON XK_XYRK00 (RKRQ00);
CREATE INDEX IX_XK_XYRK00_XYPZMC ON XK_XYRK00 (XYPZMC, XX0000, RHXX00);
CREATE SEQUENCE SQ_XK_XYRK00_RKDH00 START WITH 1;

CREATE TABLE XK_XYCK00 (            -- blood issue, one row per issued bag
    CKDH00 TEXT PRIMARY KEY,        -- issue number, SF_XK_GETLSH('XKCKDH')
    SQDH00 TEXT,                    -- transfusion request; '-1' for other outflows
    XKBMBH INTEGER,
    CKLXMC TEXT,                    -- outflow type
    XYPZMC TEXT,
    XX0000 TEXT,
    RHXX00 TEXT,
    XXZXM0 TEXT,
    XDBH00 TEXT,
    CXRQ00 TEXT,
    CKSL00 NUMERIC,
    CKDW00 TEXT,
    DJ0000 NUMERIC,
    JE0000 NUMERIC,
    LRYGBH INTEGER,
    LRRQ00 TEXT,
    LRSJ00 TEXT,
    CKYGBH INTEGER,
    CKZT00 TEXT DEFAULT '0',        -- '0' pending or reversed, '1' issued
    CKRQ00 TEXT,
    CKSJ00 TEXT,
    YXRQ00 TEXT,
    CKYY00 TEXT,                    -- reason
    BZ0000 TEXT,
    SFHLYX TEXT                     -- rational-use mark
);
CREATE INDEX IX_XK_XYCK00_XDBH00 ON XK_XYCK00 (XDBH00);
CREATE INDEX IX_XK_XYCK00_SQDH00 ON XK_XYCK00 (SQDH00);
CREATE INDEX IX_XK_XYCK00_CKRQ00 ON XK_XYCK00 (CKRQ00, CKZT00);
CREATE SEQUENCE SQ_XK_XYCK00_CKDH00 START WITH 1;

-- Bags in stock, with the dates also as "YYYY-MM-DD".
CREATE VIEW VW_XK_XYKC00 AS
    SELECT a.*,
           SUBSTR(a.RKRQ00, 1, 4) || '-' || SUBSTR(a.RKRQ00, 5, 2) || '-' || SUBSTR(a.RKRQ00, 7, 2) RKRQ01,
           SUBSTR(a.CXRQ00, 1, 4) || '-' || SUBSTR(a.CXRQ00, 5, 2) || '-' || SUBSTR(a.CXRQ00, 7, 2) CXRQ01,
           SUBSTR(a.YXRQ00, 1, 4) || '-' || SUBSTR(a.YXRQ00, 5, 2) || '-' || SUBSTR(a.YXRQ00, 7, 2) YXRQ01
    FROM XK_XYRK00 a
    WHERE a.CKZT00 = '0' AND a.RKZT00 = '1';
