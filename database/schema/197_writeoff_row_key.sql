-- Write-off candidates carry their order row's key within the document, the item (zlxmid) and
-- its fee document (sfdjh0, 0 when uncharged), so that the row a user picks is the row a
-- write-off by quantity takes, even where one document holds two rows of one item.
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
       y.ZXRQ00 AS zxrq00, y.YJKSBH AS yjksbh, y.KDKSBH AS kdksbh,
       y.ZLXMID AS zlxmid, COALESCE(y.SFDJH0, 0) AS sfdjh0
  FROM YJ_YW0000 y
  JOIN BM_ZLZD00 d ON d.ZLXMID = y.ZLXMID
  LEFT JOIN ZY_BRXXB0 z ON y.MZZYBZ = '1' AND z.ZYID00 = y.ZYGHID
  LEFT JOIN SF_BRXXB0 g ON y.MZZYBZ = '0' AND g.GHID00 = y.ZYGHID
  LEFT JOIN BM_YGBM00 lr ON lr.YGBH00 = COALESCE(y.LRY000, y.CZY000)
  LEFT JOIN BM_YGBM00 ys ON ys.YGBH00 = y.KDYS00
  LEFT JOIN BM_BMBM00 ks ON ks.BMBH00 = y.KDKSBH
 WHERE COALESCE(y.CXDJH0, 0) = 0 AND y.XMZT00 <> '9';

-- The blood bank's candidates name the bag of every charge that has one: a cross-match test's
-- charge the bag of its cross-match row, an issue's charge the bag it charged, which the
-- issue's charge writes into its remark as "发血:" request ":" bag.
CREATE VIEW vw_XK_yw0000_kcx AS
SELECT v.*,
       COALESCE((SELECT MIN(j.XDBH00) FROM XK_JCPXBG j WHERE j.XYYJDH = v.yjdjh0),
                CASE WHEN v.bz0000 LIKE '发血:%:%' THEN SUBSTR(v.bz0000, 4 + INSTR(SUBSTR(v.bz0000, 4), ':')) END) AS xdbh00
  FROM vw_yj_yw0000_kcx v;
