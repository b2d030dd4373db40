-- The stock grid's filters of product, group and Rh(D) over the bags in stock (the server's
-- twin of this index serves their prefixes).
CREATE INDEX IF NOT EXISTS IX_XK_XYRK00_KCLIKE ON XK_XYRK00 (XYPZMC, XX0000, RHXX00) WHERE CKZT00 = '0' AND RKZT00 = '1';
