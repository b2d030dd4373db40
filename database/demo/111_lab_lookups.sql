-- The hospital keeps pinyin initials and wubi codes in lower case (lookups lower-case what the
-- user types and compare with LIKE, which tells case apart): the diagnoses and specimen comments
-- that the sample header looks up and the instruments that the list page looks up.
UPDATE XT_ICD900 SET PYSM00 = LOWER(PYSM00), WBSM00 = LOWER(WBSM00);
UPDATE JY_BBBZZD SET PYSM00 = LOWER(PYSM00), WBSM00 = LOWER(WBSM00);
UPDATE JY_JYYQZD SET PYSM00 = LOWER(PYSM00), WBSM00 = LOWER(WBSM00);
