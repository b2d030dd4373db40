-- Indexes of the issued rows alone (CKZT00 = '1'), narrow enough that the server reads them
-- instead of the issue table.

-- The clinical-use statistics read the issued rows of the requests taken in a period: each
-- request's rows, with what the statistics add up, are looked up here rather than found by
-- reading every issue row.
CREATE INDEX IF NOT EXISTS IX_XK_XYCK00_SQYX ON XK_XYCK00 (SQDH00, XYPZMC, CKDW00, CKSL00) WHERE CKZT00 = '1';
-- The issue statistics and summary of a period add up the issued rows of its days.
CREATE INDEX IF NOT EXISTS IX_XK_XYCK00_RQYX ON XK_XYCK00 (CKRQ00, XYPZMC, XX0000, CKDW00, CKSL00) WHERE CKZT00 = '1';
