-- The stock as at a past day, added up: the bags gone out since, stocked in by then, are read
-- with what the summary adds up from this index alone, not from each bag's row. It takes the
-- place of the narrower index by stock-in date of the bags gone out.
DROP INDEX IF EXISTS IX_XK_XYRK00_CKRQ;
CREATE INDEX IF NOT EXISTS IX_XK_XYRK00_CKRQKC ON XK_XYRK00 (RKRQ00, XDBH00, RKDH00, XYPZMC, XX0000, RKDW00, RKSL00)
    WHERE CKZT00 = '1';
