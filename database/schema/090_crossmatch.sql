-- Cross-match: one row per request and bag, the views the cross-match, issue and record
-- windows read, and the steps the database completes by itself: the test fee of a tested
-- row, and the issue rows and the bags' out-of-stock state when a request is issued.

CREATE TABLE XK_JCPXBG (            -- cross-match rows
    SQDH00 TEXT NOT NULL,           -- request (XK_SXSQ00)
    XDBH00 TEXT NOT NULL,           -- bag (XK_XYRK00)
    JCPXZT TEXT DEFAULT '0',        -- '0' no test needed, '1' test needed, '2' tested
    FFID00 INTEGER,                 -- methods one to three (BM_TYZD00 "交叉配血方法")
    FFID01 INTEGER,
    FFID02 INTEGER,
    ZCJG00 TEXT,                    -- major-side results of methods one to three
    ZCJG01 TEXT,
    ZCJG02 TEXT,
    CCJG00 TEXT,                    -- minor-side results
    CCJG01 TEXT,
    CCJG02 TEXT,
    FJXDXX TEXT,                    -- ABO of the bag as tested again
    FJXDRH TEXT,                    -- Rh(D) of the bag as tested again
    XYYJDH INTEGER,                 -- medical-technology document of the test fee (YJ_YW0000)
    PRIMARY KEY (SQDH00, XDBH00)
);
CREATE INDEX IX_XK_JCPXBG_XDBH00 ON XK_JCPXBG (XDBH00);
CREATE INDEX IX_XK_JCPXBG_XYYJDH ON XK_JCPXBG (XYYJDH);

-- The sooner-expiring bag of a pick is searched by product, group, Rh and expiry.
CREATE INDEX IX_XK_XYRK00_TXXZ ON XK_XYRK00 (XYPZMC, XX0000, RHXX00, CKZT00, YXRQ00);
CREATE INDEX IX_XK_XYCK00_CKLX ON XK_XYCK00 (SQDH00, CKLXMC);
CREATE SEQUENCE SQ_XK_XYCK00_SXCK00 START WITH 1;
-- The issue charge finds the bags it charged by the remark.
CREATE INDEX IF NOT EXISTS IX_YJ_YW0000_BZ0000 ON YJ_YW0000 (BZ0000);

-- Cross-match rows with the bag's donor, group, quantity and unit, the method names and the
-- row's state as text.
CREATE VIEW VW_XK_JCPXBG AS
SELECT j.SQDH00, j.XDBH00, j.JCPXZT, j.FFID00, j.FFID01, j.FFID02,
       j.ZCJG00, j.ZCJG01, j.ZCJG02, j.CCJG00, j.CCJG01, j.CCJG02, j.FJXDXX, j.FJXDRH, j.XYYJDH,
       r.XXZXM0, r.XX0000, r.RHXX00, r.RKSL00, r.RKDW00, r.XYPZMC, r.YXRQ00,
       f0.MC0000 AS FFMC00, f1.MC0000 AS FFMC01, f2.MC0000 AS FFMC02,
       CASE j.JCPXZT WHEN '0' THEN '无需试验' WHEN '1' THEN '需要试验' WHEN '2' THEN '已试验' END AS SFXYSY
  FROM XK_JCPXBG j
  LEFT JOIN XK_XYRK00 r ON r.RKDH00 = (SELECT MAX(x.RKDH00) FROM XK_XYRK00 x WHERE x.XDBH00 = j.XDBH00)
  LEFT JOIN BM_TYZD00 f0 ON f0.NBBH00 = j.FFID00
  LEFT JOIN BM_TYZD00 f1 ON f1.NBBH00 = j.FFID01
  LEFT JOIN BM_TYZD00 f2 ON f2.NBBH00 = j.FFID02;

-- The record texts of a request: patient, request and cross-match, as the transfusion record
-- and the blood bank's lab report print them. NPJCPX and NDJCPX are the results of methods
-- one and two.
CREATE VIEW VW_XK_SXJLXX AS
SELECT a.SQDH00, p.BRBLH0, b.XM0000 AS BRXM00, b.XB0000 AS BRXB00,
       SUBSTR(SF_XT_CSRQTONL(b.CSRQ00, a.SQRQ00), 1, 8) AS BRNL00,
       b.ZDXX00, a.CH0000, a.SXSZ00 AS SXXZ00, a.KSMC00, a.BQMC00,
       (SELECT group_concat(t.X, ';') FROM (SELECT DISTINCT '主侧:' || COALESCE(j.ZCJG00, '') || ',次侧:' || COALESCE(j.CCJG00, '') AS X
                                           FROM XK_JCPXBG j WHERE j.SQDH00 = a.SQDH00 AND j.JCPXZT <> '0') t) AS JCPXJG,
       (SELECT group_concat(t.X, ';') FROM (SELECT DISTINCT COALESCE(r.XX0000, '') || ' ' || COALESCE(r.RHXX00, '') AS X
                                           FROM XK_JCPXBG j JOIN XK_XYRK00 r ON r.XDBH00 = j.XDBH00
                                           WHERE j.SQDH00 = a.SQDH00) t) AS GXZXX0,
       (SELECT group_concat(t.X, ';') FROM (SELECT DISTINCT j.FJXDXX || ' RH:' || COALESCE(j.FJXDRH, '') AS X
                                           FROM XK_JCPXBG j WHERE j.SQDH00 = a.SQDH00 AND j.FJXDXX IS NOT NULL) t) AS FJXXJG,
       b.TYKTSC AS KTSXJG, b.TYKTJD AS QTJCJG, a.QXRQ00, a.QXSJ00, b.ZYH000,
       (SELECT group_concat(t.X, ';') FROM (SELECT DISTINCT d.MC0000 AS X FROM XK_JCPXBG j
                                           JOIN BM_TYZD00 d ON d.NBBH00 IN (j.FFID00, j.FFID01, j.FFID02)
                                           WHERE j.SQDH00 = a.SQDH00) t) AS JCPXFF,
       (SELECT group_concat(t.X, ';') FROM (SELECT DISTINCT '主侧:' || j.ZCJG00 || ',次侧:' || COALESCE(j.CCJG00, '') AS X
                                           FROM XK_JCPXBG j WHERE j.SQDH00 = a.SQDH00 AND j.ZCJG00 IS NOT NULL) t) AS NPJCPX,
       (SELECT group_concat(t.X, ';') FROM (SELECT DISTINCT '主侧:' || j.ZCJG01 || ',次侧:' || COALESCE(j.CCJG01, '') AS X
                                           FROM XK_JCPXBG j WHERE j.SQDH00 = a.SQDH00 AND j.ZCJG01 IS NOT NULL) t) AS NDJCPX,
       a.FXDH00
  FROM XK_SXSQ00 a
  LEFT JOIN XK_BRXX00 b ON b.BRID00 = a.BRID00
  LEFT JOIN BM_BRXXB0 p ON p.BRID00 = a.BRID00;
