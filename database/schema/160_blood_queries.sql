-- The stock, stock-in, issue and clinical blood-use queries: the issue list with its request's
-- data, the clinical use of blood by issue row, and the indexes their filters search by.

-- Issue rows with the issue number, department, inpatient number, name, issuer and collector
-- of their transfusion request (none for an issue made by hand).
CREATE VIEW VW_XK_XYCKCX AS
SELECT c.CKDH00, s.FXDH00, c.CKLXMC, c.SQDH00, c.XYPZMC, c.XX0000, c.RHXX00, c.XXZXM0, c.XDBH00, c.CXRQ00,
       c.CKSL00, c.CKDW00, c.DJ0000, c.JE0000, c.YXRQ00, c.CKYY00, c.CKRQ00, c.CKSJ00, s.KSMC00, b.ZYH000,
       b.XM0000, c.BZ0000, f.ZWXM00 AS FXRXM0, s.QXRXM0, c.CKZT00, c.XKBMBH, c.SFHLYX
  FROM XK_XYCK00 c
  LEFT JOIN XK_SXSQ00 s ON s.SQDH00 = c.SQDH00
  LEFT JOIN XK_BRXX00 b ON b.BRID00 = s.BRID00
  LEFT JOIN BM_YGBM00 f ON f.YGBH00 = s.FXRBH0;

-- Blood given to patients: one row per issue row of a transfusion request, with the request's
-- department and collection date, the patient, the issuing user and the patient's bed.
CREATE VIEW vw_xk_lcyxcx AS
SELECT c.CKDH00, c.SQDH00, c.CKRQ00, c.XYPZMC, c.XX0000, c.RHXX00, c.XXZXM0, c.XDBH00, c.CXRQ00, c.CKSL00,
       c.CKDW00, c.DJ0000, c.JE0000, c.YXRQ00, f.ZWXM00, s.KSMC00, b.XM0000, b.MZZYBZ, b.ZYH000, b.XB0000,
       b.CSRQ00, COALESCE(z.RYCWH0, s.CH0000) AS RYCWH0, s.QXRQ00, c.CKZT00, c.CKLXMC
  FROM XK_XYCK00 c
  JOIN XK_SXSQ00 s ON s.SQDH00 = c.SQDH00
  JOIN XK_BRXX00 b ON b.BRID00 = s.BRID00
  LEFT JOIN BM_YGBM00 f ON f.YGBH00 = s.FXRBH0
  LEFT JOIN ZY_BRXXB0 z ON z.ZYID00 = s.ZYID00 AND s.MZZYBZ = '住院';

-- The clinical use counts by the request's collection date, all departments or one; the
-- request's and the issue row's columns that the statistics read are in the indexes.
CREATE INDEX IX_XK_SXSQ00_QXRQ00 ON XK_SXSQ00 (QXRQ00, KSMC00, SQDH00, BRID00, FXRBH0);
CREATE INDEX IX_XK_SXSQ00_KSQXRQ ON XK_SXSQ00 (KSMC00, QXRQ00, SQDH00, BRID00, FXRBH0);
CREATE INDEX IX_XK_XYCK00_SQTJ ON XK_XYCK00 (SQDH00, CKZT00, CKLXMC, XYPZMC, CKDW00, CKSL00, XDBH00);
CREATE INDEX IX_XK_SXSQ00_SQTJ ON XK_SXSQ00 (SQDH00, QXRQ00, KSMC00, BRID00, FXRBH0);
-- The stock as at a past day: the bags issued after that day, by issue date.
CREATE INDEX IX_XK_XYCK00_CKRQXD ON XK_XYCK00 (CKRQ00, XDBH00);
-- The stock-in statistics of a period, by source, product, group and unit.
CREATE INDEX IX_XK_XYRK00_RKTJ ON XK_XYRK00 (RKRQ00, RKZT00, XYLYMC, XYPZMC, XX0000, RKDW00, RKSL00);
