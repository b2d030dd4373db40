-- Other issue and stock-in import: the holding table of an imported delivery list, and the
-- indexes the other-issue, rational-use and import windows search by.

CREATE TABLE XK_XYRK00_TEMP (       -- an imported delivery list awaiting review; columns of XK_XYRK00
    RKDH00 TEXT PRIMARY KEY,
    XYLYMC TEXT,
    XYLYDW TEXT,
    XYPZMC TEXT,
    XX0000 TEXT,
    RHXX00 TEXT,
    XXZXM0 TEXT,
    XDBH00 TEXT,
    CXRQ00 TEXT,
    RKSL00 NUMERIC,
    RKDW00 TEXT,
    XKBMBH INTEGER,
    CXZXM0 TEXT,
    DJ0000 NUMERIC,
    JE0000 NUMERIC,
    LRYGBH INTEGER,
    LRRQ00 TEXT,
    LRSJ00 TEXT,
    RKYGBH INTEGER,
    RKRQ00 TEXT,
    RKSJ00 TEXT,
    RKZT00 TEXT DEFAULT '1',
    CKZT00 TEXT DEFAULT '0',
    CKLXMC TEXT,
    CFWZ00 TEXT,
    YXRQ00 TEXT,
    BZ0000 TEXT
);

-- The other issue's stock list: the department's bags in stock, by product, group and Rh(D).
CREATE INDEX IX_XK_XYRK00_BMKC ON XK_XYRK00 (XKBMBH, CKZT00, RKZT00, XYPZMC, XX0000, RHXX00);
-- Pending issue rows of a bag; the rational-use list of a period by type and state.
CREATE INDEX IX_XK_XYCK00_XDBHZT ON XK_XYCK00 (XDBH00, CKZT00);
CREATE INDEX IX_XK_XYCK00_CKLXRQ ON XK_XYCK00 (CKLXMC, CKZT00, CKRQ00);
-- The import's price look-up: the product dictionary by type and name.
CREATE INDEX IF NOT EXISTS IX_BM_TYZD00_ZDMCMC ON BM_TYZD00 (ZDMC00, MC0000);
