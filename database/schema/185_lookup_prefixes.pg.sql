-- The lookups search the staff by the first letters of their pinyin and wubi codes
-- (LIKE 'text%'). The server uses an ordinary index for a prefix only under the C collation,
-- and would rather walk it in order hoping for an early match: under any other collation these
-- two indexes are kept in the pattern order, which serves the prefixes (and equality).
DROP INDEX IF EXISTS IX_BM_YGBM00_PYSM00;
CREATE INDEX IX_BM_YGBM00_PYSM00 ON BM_YGBM00 (PYSM00 text_pattern_ops);
DROP INDEX IF EXISTS IX_BM_YGBM00_WBSM00;
CREATE INDEX IX_BM_YGBM00_WBSM00 ON BM_YGBM00 (WBSM00 text_pattern_ops);
