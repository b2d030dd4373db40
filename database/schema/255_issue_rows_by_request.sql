-- The clinical-use statistics read the issued rows of the requests taken in a period: each
-- request's issued rows, with what the statistics add up, found in a narrow index of the issued
-- rows alone, so that the server looks each request's rows up rather than reading every issue row.
CREATE INDEX IF NOT EXISTS IX_XK_XYCK00_SQYX ON XK_XYCK00 (SQDH00, XYPZMC, CKDW00, CKSL00) WHERE CKZT00 = '1';
