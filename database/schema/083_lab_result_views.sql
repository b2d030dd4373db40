-- The lab system's approved results as the blood bank reads them: one row per result of an
-- approved sample, with the admission or registration it was requested for and the item's
-- names. The patient dialog takes the blood groups of an admission from it ("ZWMC00" holds
-- the item's Chinese name, e.g. "ABO血型", "Rh(D)血型"). The lab's own result view
-- (VW_JY_JYJG00) serves the look-ups by patient and item code.

DROP VIEW IF EXISTS VW_XK_LISJG00;
CREATE VIEW VW_XK_LISJG00 AS
SELECT y.MZZYBZ, y.ZYGHID, y.ZYHGHH, y.BRID00, y.JYYWID, y.ZLXMID, y.YBH000, y.PYRQ00, y.CBGRQ0, y.CBGSJ0,
       j.BGXMID, x.BZBM00, x.BGXMMC, x.ZWMC00, j.JYJG00, j.JGDW00, j.BGRQ00, j.BGSJ00
  FROM JY_JYJG00 j
  JOIN JY_YW0000 y ON y.JYYWID = j.JYYWID
  JOIN JY_BGXMZD x ON x.BGXMID = j.BGXMID
 WHERE j.JYYWID > 0;

-- The dialog reads an admission's results by its id.
CREATE INDEX IF NOT EXISTS IX_JY_YW0000_ZYGHID ON JY_YW0000 (ZYGHID, MZZYBZ);
