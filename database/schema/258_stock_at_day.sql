-- The stock as at a past day takes the bags issued since that day from the issue rows of the
-- days after it; each is matched to its stock-in row here, with the stock-in day it is checked
-- against, instead of reading every bag stocked in up to that day.
CREATE INDEX IF NOT EXISTS IX_XK_XYRK00_CKXD ON XK_XYRK00 (XDBH00, RKRQ00, RKDH00) WHERE CKZT00 = '1';
