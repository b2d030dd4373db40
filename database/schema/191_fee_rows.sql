-- The charge is kept per order row: an order row's fee document (SFDJH0) is that of exactly
-- one fee row, of the row's amount, and a write-off row names the fee document of the order
-- row it writes off (YSFDJH), so that two rows of one item under one document (two bags of
-- one product charged at one issue) are charged, written off and corrected each on its own.
-- A database made before gets the fee document of the order row each of its write-off rows
-- writes off.

ALTER TABLE YJ_YW0000 ADD COLUMN YSFDJH INTEGER;    -- on a write-off row: the fee document of the order row it writes off
UPDATE YJ_YW0000 SET YSFDJH = (SELECT MIN(o.SFDJH0) FROM YJ_YW0000 o
                                WHERE o.YJDJH0 = YJ_YW0000.CXDJH0 AND o.ZLXMID = YJ_YW0000.ZLXMID AND o.CXDJH0 IS NULL)
 WHERE CXDJH0 IS NOT NULL;
CREATE INDEX IX_YJ_YW0000_CXSFDJ ON YJ_YW0000 (CXDJH0, ZLXMID, YSFDJH);

-- Write-off candidates, one per order row, with what was written off of that row.
DROP VIEW vw_XK_yw0000_kcx;
DROP VIEW vw_yj_yw0000_kcx;
CREATE VIEW vw_yj_yw0000_kcx AS
SELECT y.BRID00 AS brid00, y.YJDJH0 AS yjdjh0, y.YJDJH0 AS yjfzh0,
       COALESCE(y.ZYHGHH, z.ZYH000, g.GHH000) AS zyhghh,
       COALESCE(z.XM0000, g.XM0000) AS brxm00, CAST(NULL AS TEXT) AS yexm00, d.ZLXMJC AS zlxmjc,
       COALESCE(z.XB0000, g.XB0000) AS xb0000, y.XMZT00 AS xmzt00, COALESCE(z.CSRQ00, g.CSRQ00) AS csrq00,
       lr.ZWXM00 AS lrxm00, y.KDSJ00 AS kdsj00, y.SL0000 * y.DJ0000 AS zje000, y.MZZYBZ AS mzzybz,
       ys.ZWXM00 AS kdysxm, ks.BMMC00 AS kdksmc, y.KDRQ00 AS kdrq00, y.JZBZ00 AS jzbz00, CAST(NULL AS TEXT) AS bwmc00,
       y.BZ0000 AS bz0000, y.ZDMC00 AS zdmc00, y.SL0000 AS sl0000, COALESCE(y.ZXSL00, 0) AS zxsl00,
       (SELECT MAX(w.YJDJH0) FROM YJ_YW0000 w WHERE w.CXDJH0 = y.YJDJH0 AND w.ZLXMID = y.ZLXMID
                                          AND COALESCE(w.YSFDJH, 0) = COALESCE(y.SFDJH0, 0)) AS cxdjh0,
       COALESCE((SELECT SUM(0 - w.SL0000) FROM YJ_YW0000 w WHERE w.CXDJH0 = y.YJDJH0 AND w.ZLXMID = y.ZLXMID
                                                     AND COALESCE(w.YSFDJH, 0) = COALESCE(y.SFDJH0, 0)), 0) AS cxsl00,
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
