-- Indexes that cover what the query windows read, so that each reads only its own rows.

-- The stock as at a past day: the bags still in stock that were stocked in by then, in the
-- order the grid lists them, with what the summary adds up.
CREATE INDEX IF NOT EXISTS IX_XK_XYRK00_ZKRQ ON XK_XYRK00 (RKRQ00, RKDH00, XYPZMC, XX0000, RKDW00, RKSL00) WHERE CKZT00 = '0';
-- ... and the bags gone out since, stocked in by then: found by bag number from their issue rows.
CREATE INDEX IF NOT EXISTS IX_XK_XYRK00_CKRQ ON XK_XYRK00 (RKRQ00, XDBH00, RKDH00) WHERE CKZT00 = '1';

-- The issue list reads each issue row's request by its number: the request's columns that the
-- list shows are in the index, which it reads instead of the whole request table.
CREATE INDEX IF NOT EXISTS IX_XK_SXSQ00_CKCX ON XK_SXSQ00 (SQDH00, FXDH00, KSMC00, QXRXM0, BRID00, FXRBH0);
