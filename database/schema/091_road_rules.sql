-- The road's safety rules that both engines share: the ABO rule of a product's group rule
-- (SFTXPX of XK_JCPXGZ), read by the cross-match's pick and by the database at issue, and the
-- request view with the component's code, by which the cross-match preselects the product.

-- Which bag groups a patient's group may take under a product's group rule. A row with an
-- empty patient or bag group stands for any group; the rows whose SFTXPX is empty hold for a
-- product whose rule is none of the listed ones, or that has no rule (the plasma rule).
CREATE TABLE XK_XXXRGZ (
    SFTXPX TEXT,                    -- the product's group rule; NULL: any other rule or none
    BRXX00 TEXT,                    -- the patient's ABO group; NULL: any
    XDXX00 TEXT,                    -- the bag's ABO group; NULL: any
    BZ0000 TEXT
);
CREATE INDEX IX_XK_XXXRGZ_SFTXPX ON XK_XXXRGZ (SFTXPX, BRXX00, XDXX00);
INSERT INTO XK_XXXRGZ (SFTXPX, BRXX00, XDXX00, BZ0000) VALUES ('0', NULL, NULL, '任意血型');
INSERT INTO XK_XXXRGZ (SFTXPX, BRXX00, XDXX00, BZ0000) VALUES ('1', 'A', 'A', '同型');
INSERT INTO XK_XXXRGZ (SFTXPX, BRXX00, XDXX00, BZ0000) VALUES ('1', 'B', 'B', '同型');
INSERT INTO XK_XXXRGZ (SFTXPX, BRXX00, XDXX00, BZ0000) VALUES ('1', 'O', 'O', '同型');
INSERT INTO XK_XXXRGZ (SFTXPX, BRXX00, XDXX00, BZ0000) VALUES ('1', 'AB', 'AB', '同型');
INSERT INTO XK_XXXRGZ (SFTXPX, BRXX00, XDXX00, BZ0000) VALUES (NULL, 'O', NULL, '血浆规则');
INSERT INTO XK_XXXRGZ (SFTXPX, BRXX00, XDXX00, BZ0000) VALUES (NULL, 'A', 'A', '血浆规则');
INSERT INTO XK_XXXRGZ (SFTXPX, BRXX00, XDXX00, BZ0000) VALUES (NULL, 'A', 'AB', '血浆规则');
INSERT INTO XK_XXXRGZ (SFTXPX, BRXX00, XDXX00, BZ0000) VALUES (NULL, 'B', 'B', '血浆规则');
INSERT INTO XK_XXXRGZ (SFTXPX, BRXX00, XDXX00, BZ0000) VALUES (NULL, 'B', 'AB', '血浆规则');
INSERT INTO XK_XXXRGZ (SFTXPX, BRXX00, XDXX00, BZ0000) VALUES (NULL, 'AB', 'AB', '血浆规则');

-- The bags of the requests with what the issue checks: the product's group rule (the rule
-- of the lowest product number of that name), the patient's group as the request shows it
-- and whether the ABO rule lets the bag go to the patient.
CREATE VIEW VW_XK_JCPXXR AS
SELECT t.SQDH00, t.XDBH00, t.RKDH00, t.XYPZMC, t.XDXX00, t.BRXX00, t.SFTXPX,
       CASE WHEN EXISTS (SELECT 1 FROM XK_XXXRGZ x
                          WHERE (x.SFTXPX = t.SFTXPX
                                 OR (x.SFTXPX IS NULL AND NOT EXISTS (SELECT 1 FROM XK_XXXRGZ y WHERE y.SFTXPX = t.SFTXPX)))
                            AND (x.BRXX00 IS NULL OR x.BRXX00 = t.BRXX00)
                            AND (x.XDXX00 IS NULL OR x.XDXX00 = t.XDXX00))
            THEN '1' ELSE '0' END AS XXXRBZ
  FROM (SELECT j.SQDH00, j.XDBH00, r.RKDH00, r.XYPZMC, r.XX0000 AS XDXX00, b.ZDXX00 AS BRXX00,
               (SELECT g.SFTXPX FROM XK_JCPXGZ g JOIN VW_XK_XYPZBM p ON p.XYPZID = g.XYPZID
                 WHERE p.XYPZMC = r.XYPZMC ORDER BY g.XYPZID LIMIT 1) AS SFTXPX
          FROM XK_JCPXBG j
          JOIN XK_SXSQ00 s ON s.SQDH00 = j.SQDH00
          JOIN XK_XYRK00 r ON r.XDBH00 = j.XDBH00 AND r.CKZT00 = '0' AND r.RKZT00 = '1'
          LEFT JOIN XK_BRXX00 b ON b.BRID00 = s.BRID00) t;

-- Requests, as before, with the code SXCFBH of the transfusion component of the request's
-- component text: the component of that name, else the first whose name the text contains.
DROP VIEW VW_XK_SXSQ00;
CREATE VIEW VW_XK_SXSQ00 AS
SELECT s.SQDH00, s.XKBMBH, s.MZZYBZ, s.ZYID00, s.BRID00, s.KSMC00, s.CH0000, s.BQMC00, s.YZMXID,
       s.LRRXM0, s.LRRQ00, s.LRSJ00, s.SQZT00,
       CASE s.SQZT00 WHEN '0' THEN '申请' WHEN '1' THEN '申请' WHEN '2' THEN '配血'
                     WHEN '3' THEN '发血' WHEN '4' THEN '作废' ELSE s.SQZT00 END AS SQZTMC,
       CASE s.SFJWSX WHEN '0' THEN '有' WHEN '1' THEN '无' ELSE NULL END AS SFJWSX,
       s.LCZDMC, s.SXSZ00, s.SXCF00,
       SUBSTR((SELECT MIN(CASE WHEN c.MC0000 = s.SXCF00 THEN '0' ELSE '1' END || c.BH0000)
                 FROM BM_TYZD00 c WHERE c.ZDMC00 = '输血成分' AND c.YXBZ00 = '1'
                                    AND s.SXCF00 LIKE '%' || c.MC0000 || '%'), 2) AS SXCFBH,
       s.SXSL00, s.SXDW00, s.CXRXM0, s.CYRQ00, s.SQYSBH,
       q.ZWXM00 AS SQYSXM, s.SHYSXM, s.SQRQ00, s.SQSJ00,
       COALESCE(s.SQRQ00, '') || ' ' || COALESCE(s.SQSJ00, '') AS SQRQSJ,
       s.YJSXRQ, s.YJSRSJ,
       COALESCE(s.YJSXRQ, '') || ' ' || COALESCE(s.YJSRSJ, '') AS YJSRRQ,
       COALESCE(s.LRRQ00, '') || ' ' || COALESCE(s.LRSJ00, '') AS LRRQSJ,
       s.JSRQ00, s.JSSJ00, s.PXBGRQ, s.PXBGSJ, s.PXYGBH, s.PXFHXM, s.QXRQ00, s.QXSJ00, s.QXRXM0,
       s.FXRBH0, s.FXDH00, s.SXRXM0, s.SXRQ00, s.SXSJ00, s.SXKSRQ, s.SXKSSJ, s.SXJSRQ, s.SXJSSJ,
       s.SXGC00, s.HDRXM0, s.HDRXM1, s.SXHS00, s.SXHS01, s.JLRQ00, s.JLSJ00, s.JLRXM0,
       s.SXMD00, s.CHYS00, s.SCS000, s.SXZSD0,
       b.ZYH000, b.XM0000, b.XM0000 AS BRXM00, b.XB0000, b.CSRQ00, b.MRN000,
       SF_XT_CSRQTONL(b.CSRQ00, s.SQRQ00) AS NL0000,
       b.ZDXX00 AS XX0000, b.ZDXX00, b.FDXX00, b.RHXX00, b.TYKTSC, b.TYKTJD,
       b.JYYGBH, t.ZWXM00 AS JYYGXM, b.FJRXM0,
       COALESCE(b.JYBGRQ, '') || ' ' || COALESCE(b.JYBGSJ, '') AS JYRQSJ,
       z.ZYE000, z.YKZYE0,
       o.ZLXMJC || ' ' || COALESCE(CAST(y.SL0000 AS TEXT), '') || COALESCE(y.DW0000, '') AS YZXX00
  FROM XK_SXSQ00 s
  LEFT JOIN XK_BRXX00 b ON b.BRID00 = s.BRID00
  LEFT JOIN BM_YGBM00 q ON q.YGBH00 = s.SQYSBH
  LEFT JOIN BM_YGBM00 t ON t.YGBH00 = b.JYYGBH
  LEFT JOIN ZY_BRXXB0 z ON z.ZYID00 = s.ZYID00 AND s.MZZYBZ = '住院'
  LEFT JOIN YJ_YW0000 y ON y.YZMXID = s.YZMXID
  LEFT JOIN BM_ZLZD00 o ON o.ZLXMID = y.ZLXMID;
