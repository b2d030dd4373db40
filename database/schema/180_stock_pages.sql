-- The stock grids read the bags in stock a page at a time, by expiry and then stock-in number
-- (unique, so that a page continues exactly after the last one): one index gives that order.
DROP INDEX IF EXISTS IX_XK_XYRK00_KC;
CREATE INDEX IF NOT EXISTS IX_XK_XYRK00_KCPX ON XK_XYRK00 (CKZT00, RKZT00, YXRQ00, RKDH00);
