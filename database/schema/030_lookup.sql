-- Lookups of the code-lookup edits search the pinyin initials, wubi code, code and name of a
-- dictionary by a LIKE prefix and order by the searched column: one index per searched column
-- lets a prefix be found and ordered without reading the table.
CREATE INDEX IF NOT EXISTS IX_BM_YGBM00_WBSM00 ON BM_YGBM00 (WBSM00);
CREATE INDEX IF NOT EXISTS IX_BM_YGBM00_ZWXM00 ON BM_YGBM00 (ZWXM00);
CREATE INDEX IF NOT EXISTS IX_BM_BMBM00_WBSM00 ON BM_BMBM00 (WBSM00);
