-- The stock grid's filters are prefixes (LIKE 'text%') of product, group and Rh(D). The server
-- uses an ordinary index for a prefix only under the C collation; this one serves them under any.
CREATE INDEX IF NOT EXISTS IX_XK_XYRK00_KCLIKE ON XK_XYRK00 (XYPZMC text_pattern_ops, XX0000 text_pattern_ops, RHXX00 text_pattern_ops)
    WHERE CKZT00 = '0' AND RKZT00 = '1';
