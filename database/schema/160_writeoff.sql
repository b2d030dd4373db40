-- Write-off of charged medical-technology items: the patients' fee rows of the billing side
-- (inpatient and outpatient), the columns of the orders that tie a write-off document to the
-- document it writes off and an order to its fee row, and the views the write-off and
-- confirmation windows read.

ALTER TABLE YJ_YW0000 ADD COLUMN ZYHGHH TEXT;       -- inpatient or registration number
ALTER TABLE YJ_YW0000 ADD COLUMN SFDJH0 INTEGER;    -- fee document (ZY_BRFY00/SF_BRFY00.DJH000), 0 or empty = not charged
ALTER TABLE YJ_YW0000 ADD COLUMN CXDJH0 INTEGER;    -- on a write-off document: the document it writes off
ALTER TABLE YJ_YW0000 ADD COLUMN SHRXM0 TEXT;       -- auditor of a confirmed write-off
ALTER TABLE YJ_YW0000 ADD COLUMN SHRYY0 TEXT;       -- reason given at the confirmation
CREATE INDEX IX_YJ_YW0000_CXDJH0 ON YJ_YW0000 (CXDJH0, ZLXMID);
CREATE INDEX IX_YJ_YW0000_ZXRQ00 ON YJ_YW0000 (ZXRQ00);
CREATE INDEX IX_YJ_YW0000_SFDJH0 ON YJ_YW0000 (SFDJH0);

CREATE TABLE ZY_BRFY00 (            -- inpatient fee rows
    DJH000 INTEGER NOT NULL,        -- fee document number
    ZYID00 INTEGER NOT NULL,        -- admission
    BRID00 INTEGER,
    YJDJH0 INTEGER,                 -- medical-technology document charged or corrected
    ZLXMID INTEGER,
    XMMC00 TEXT,                    -- item name
    DJ0000 NUMERIC DEFAULT 0,
    SL0000 NUMERIC DEFAULT 0,       -- negative on a correction
    JE0000 NUMERIC DEFAULT 0,
    ZFJE00 NUMERIC DEFAULT 0,       -- paid in cash
    JZJE00 NUMERIC DEFAULT 0,       -- charged to an account
    GFJE00 NUMERIC DEFAULT 0,       -- paid otherwise
    KSBH00 INTEGER,                 -- charging department
    CZY000 INTEGER,                 -- operator
    FYRQ00 TEXT,                    -- date YYYYMMDD
    FYSJ00 TEXT,
    JZDH00 INTEGER DEFAULT 0,       -- settlement, 0 = unsettled
    CXBZ00 TEXT DEFAULT '0',        -- '1' a correction of a written-off charge
    YDJH00 INTEGER,                 -- on a correction: the fee document it corrects
    SHRXM0 TEXT,                    -- auditor of a correction
    SHRYY0 TEXT                     -- its reason
);
CREATE INDEX IX_ZY_BRFY00_DJH000 ON ZY_BRFY00 (DJH000);
CREATE INDEX IX_ZY_BRFY00_ZYID00 ON ZY_BRFY00 (ZYID00, JZDH00);
CREATE INDEX IX_ZY_BRFY00_YJDJH0 ON ZY_BRFY00 (YJDJH0);

CREATE TABLE SF_BRFY00 (            -- outpatient fee rows
    DJH000 INTEGER NOT NULL,
    GHID00 INTEGER NOT NULL,        -- registration
    BRID00 INTEGER,
    YJDJH0 INTEGER,
    ZLXMID INTEGER,
    XMMC00 TEXT,
    DJ0000 NUMERIC DEFAULT 0,
    SL0000 NUMERIC DEFAULT 0,
    JE0000 NUMERIC DEFAULT 0,
    ZFJE00 NUMERIC DEFAULT 0,
    JZJE00 NUMERIC DEFAULT 0,
    GFJE00 NUMERIC DEFAULT 0,
    KSBH00 INTEGER,
    CZY000 INTEGER,
    FYRQ00 TEXT,
    FYSJ00 TEXT,
    JZDH00 INTEGER DEFAULT 0,
    CXBZ00 TEXT DEFAULT '0',
    YDJH00 INTEGER,
    SHRXM0 TEXT,
    SHRYY0 TEXT
);
CREATE INDEX IX_SF_BRFY00_DJH000 ON SF_BRFY00 (DJH000);
CREATE INDEX IX_SF_BRFY00_GHID00 ON SF_BRFY00 (GHID00, JZDH00);
CREATE INDEX IX_SF_BRFY00_YJDJH0 ON SF_BRFY00 (YJDJH0);
CREATE SEQUENCE SQ_BRFY00_DJH000 START WITH 3000001;

-- Write-off candidates: the charged items (not the write-off documents themselves) with the
-- quantity already written off and the newest write-off document of each.
CREATE VIEW vw_yj_yw0000_kcx AS
SELECT y.BRID00 AS brid00, y.YJDJH0 AS yjdjh0, y.YJDJH0 AS yjfzh0,
       COALESCE(y.ZYHGHH, z.ZYH000, g.GHH000) AS zyhghh,
       COALESCE(z.XM0000, g.XM0000) AS brxm00, CAST(NULL AS TEXT) AS yexm00, d.ZLXMJC AS zlxmjc,
       COALESCE(z.XB0000, g.XB0000) AS xb0000, y.XMZT00 AS xmzt00, COALESCE(z.CSRQ00, g.CSRQ00) AS csrq00,
       lr.ZWXM00 AS lrxm00, y.KDSJ00 AS kdsj00, y.SL0000 * y.DJ0000 AS zje000, y.MZZYBZ AS mzzybz,
       ys.ZWXM00 AS kdysxm, ks.BMMC00 AS kdksmc, y.KDRQ00 AS kdrq00, y.JZBZ00 AS jzbz00, CAST(NULL AS TEXT) AS bwmc00,
       y.BZ0000 AS bz0000, y.ZDMC00 AS zdmc00, y.SL0000 AS sl0000, COALESCE(y.ZXSL00, 0) AS zxsl00,
       (SELECT MAX(w.YJDJH0) FROM YJ_YW0000 w WHERE w.CXDJH0 = y.YJDJH0 AND w.ZLXMID = y.ZLXMID) AS cxdjh0,
       COALESCE((SELECT SUM(0 - w.SL0000) FROM YJ_YW0000 w WHERE w.CXDJH0 = y.YJDJH0 AND w.ZLXMID = y.ZLXMID), 0) AS cxsl00,
       y.ZXRQ00 AS zxrq00, y.YJKSBH AS yjksbh, y.KDKSBH AS kdksbh
  FROM YJ_YW0000 y
  JOIN BM_ZLZD00 d ON d.ZLXMID = y.ZLXMID
  LEFT JOIN ZY_BRXXB0 z ON y.MZZYBZ = '1' AND z.ZYID00 = y.ZYGHID
  LEFT JOIN SF_BRXXB0 g ON y.MZZYBZ = '0' AND g.GHID00 = y.ZYGHID
  LEFT JOIN BM_YGBM00 lr ON lr.YGBH00 = COALESCE(y.LRY000, y.CZY000)
  LEFT JOIN BM_YGBM00 ys ON ys.YGBH00 = y.KDYS00
  LEFT JOIN BM_BMBM00 ks ON ks.BMBH00 = y.KDKSBH
 WHERE COALESCE(y.CXDJH0, 0) = 0 AND y.XMZT00 <> '9';

-- The blood bank's candidates, with the bag whose cross-match the item charged.
CREATE VIEW vw_XK_yw0000_kcx AS
SELECT v.*, (SELECT MIN(j.XDBH00) FROM XK_JCPXBG j WHERE j.XYYJDH = v.yjdjh0) AS xdbh00
  FROM vw_yj_yw0000_kcx v;

-- Medical-technology documents of inpatients and of outpatients (a write-off document has
-- CXDJH0; SFDJH0 0 until its correction is booked).
CREATE VIEW VW_ZY_YJYW00 AS
SELECT y.YJDJH0, y.CXDJH0, y.BRID00 AS brid00, y.ZYGHID AS ZYID00, z.ZYH000, z.XM0000 AS BRXM00, z.XB0000,
       y.KDRQ00, y.KDSJ00, ks.BMMC00 AS KDKSMC, ys.ZWXM00 AS KDYSXM, y.SL0000 * y.DJ0000 AS ZJE000,
       d.ZLXMJC AS zlxmjc, COALESCE(y.SFDJH0, 0) AS SFDJH0, y.YJKSBH, y.ZLXMID
  FROM YJ_YW0000 y
  JOIN ZY_BRXXB0 z ON z.ZYID00 = y.ZYGHID
  JOIN BM_ZLZD00 d ON d.ZLXMID = y.ZLXMID
  LEFT JOIN BM_YGBM00 ys ON ys.YGBH00 = y.KDYS00
  LEFT JOIN BM_BMBM00 ks ON ks.BMBH00 = y.KDKSBH
 WHERE y.MZZYBZ = '1';

CREATE VIEW VW_SF_YJYW00 AS
SELECT y.YJDJH0, y.CXDJH0, y.BRID00 AS brid00, y.ZYGHID AS GHID00, g.GHH000, g.XM0000 AS BRXM00, g.XB0000,
       y.KDRQ00, y.KDSJ00, ks.BMMC00 AS KDKSMC, ys.ZWXM00 AS KDYSXM, y.SL0000 * y.DJ0000 AS ZJE000,
       d.ZLXMJC AS zlxmjc, COALESCE(y.SFDJH0, 0) AS SFDJH0, y.YJKSBH, y.ZLXMID
  FROM YJ_YW0000 y
  JOIN SF_BRXXB0 g ON g.GHID00 = y.ZYGHID
  JOIN BM_ZLZD00 d ON d.ZLXMID = y.ZLXMID
  LEFT JOIN BM_YGBM00 ys ON ys.YGBH00 = y.KDYS00
  LEFT JOIN BM_BMBM00 ks ON ks.BMBH00 = y.KDKSBH
 WHERE y.MZZYBZ = '0';

-- The charge lines of a document.
CREATE VIEW VW_SF_YJYWMX AS
SELECT y.YJDJH0, COALESCE(d.ZLXMMC, d.ZLXMJC) AS SFXMMC, y.DJ0000 AS XMDJ00, y.SL0000 AS XMSL00,
       y.SL0000 * y.DJ0000 AS AMOUNT, y.SL0000 * y.DJ0000 AS ZFJE00, 0 AS JZJE00, 0 AS GFJE00,
       CASE WHEN y.CXDJH0 IS NULL THEN '0' ELSE '1' END AS CXBZ00
  FROM YJ_YW0000 y
  JOIN BM_ZLZD00 d ON d.ZLXMID = y.ZLXMID;
