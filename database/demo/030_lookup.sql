-- The hospital keeps pinyin initials and wubi codes in lower case: lookups lower-case what the
-- user types and compare with LIKE, which tells case apart.
UPDATE BM_YGBM00 SET PYSM00 = LOWER(PYSM00), WBSM00 = LOWER(WBSM00);
UPDATE BM_BMBM00 SET PYSM00 = LOWER(PYSM00), WBSM00 = LOWER(WBSM00);
