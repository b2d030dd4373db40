-- Blood-bank code lists: the general dictionary, the items of the blood-bank lab reports,
-- the product data with prices and shelf lives, the cross-match rules of the products and
-- the code-list views that the blood-bank windows read.

CREATE TABLE BM_TYZD00 (            -- general dictionary, one row per code
    NBBH00 INTEGER PRIMARY KEY,     -- internal number, SQ_BM_TYZD00_NBBH00
    ZDMC00 TEXT NOT NULL,           -- dictionary type ("血液品种" ...)
    LBBZ00 TEXT,                    -- category flag
    BH0000 TEXT NOT NULL,           -- code
    MC0000 TEXT NOT NULL,           -- name
    PYSM00 TEXT,                    -- pinyin initials
    WBSM00 TEXT,                    -- wubi initials
    XSXH00 INTEGER,                 -- display order
    BZ0000 TEXT,                    -- remark
    YXBZ00 TEXT DEFAULT '1',        -- '1' valid
    XTBZ00 TEXT DEFAULT '0'         -- '1' system row
);
CREATE INDEX IX_BM_TYZD00_ZDMC00 ON BM_TYZD00 (ZDMC00, BH0000);
CREATE INDEX IX_BM_TYZD00_MC0000 ON BM_TYZD00 (ZDMC00, MC0000);
CREATE INDEX IX_BM_TYZD00_PYSM00 ON BM_TYZD00 (PYSM00);
CREATE SEQUENCE SQ_BM_TYZD00_NBBH00 START WITH 1000;
CREATE TABLE XK_JYBGXM (            -- items of the blood-bank lab reports
    JYXMID INTEGER PRIMARY KEY,     -- SQ_XK_JYBGXM_JYXMID
    BGDJID INTEGER NOT NULL,        -- the report: BM_TYZD00.NBBH00 of type "输血报告单"
    JYXMBH TEXT NOT NULL,           -- item code
    JYXMMC TEXT NOT NULL,           -- item name
    PYSM00 TEXT,
    WBSM00 TEXT,
    XSXH00 INTEGER,
    DW0000 TEXT,                    -- unit
    CKZXX0 TEXT,                    -- reference range, lower
    CKZSX0 TEXT,                    -- reference range, upper
    JGLX00 TEXT NOT NULL,           -- '0' numeric, '1' from a list
    JG0000 TEXT,
    BZ0000 TEXT,
    ZBBGYY TEXT,                    -- clinical meaning of a high value
    ZBBDYY TEXT,                    -- clinical meaning of a low value
    YXBZ00 TEXT DEFAULT '1',
    BGXMID INTEGER                  -- the item in the laboratory system
);
CREATE INDEX IX_XK_JYBGXM_BGDJID ON XK_JYBGXM (BGDJID, XSXH00);
CREATE INDEX IX_XK_JYBGXM_JYXMBH ON XK_JYBGXM (JYXMBH);
CREATE INDEX IX_XK_JYBGXM_BGXMID ON XK_JYBGXM (BGXMID);
CREATE SEQUENCE SQ_XK_JYBGXM_JYXMID START WITH 1000;

CREATE TABLE BM_XYXX00 (            -- blood product data, one row per product
    NBBH00 INTEGER PRIMARY KEY,     -- the product's BM_TYZD00 row
    DJ0000 NUMERIC DEFAULT 0,       -- unit price
    YXDJ00 NUMERIC DEFAULT 0,       -- unit price for Rh-negative blood
    YXQ000 INTEGER DEFAULT 0,       -- shelf life in XQDW00 units
    XQDW00 TEXT DEFAULT '天',       -- '天' days or '年' years
    JLDW00 TEXT,                    -- unit of measure
    DWXS00 NUMERIC DEFAULT 1,       -- unit coefficient
    CFXYBZ INTEGER DEFAULT 0,       -- 0 component blood
    SFDWXS NUMERIC,
    SFKXS0 TEXT
);

CREATE TABLE XK_JCPXGZ (            -- cross-match rule of a blood product
    XYPZID INTEGER PRIMARY KEY,     -- the product (VW_XK_XYPZBM.XYPZID)
    XYPZMC TEXT,                    -- the product's name
    SFJCPX TEXT,                    -- '0' no cross-match test needed
    SFTXPX TEXT,                    -- '0' any group, '1' the same ABO group, else the plasma rule
    BZ0000 TEXT
);
CREATE INDEX IX_XK_JCPXGZ_XYPZMC ON XK_JCPXGZ (XYPZMC);

-- Code-list views over the dictionary. The ABO and Rh(D) lists carry the same text as code
-- and name, since the blood bank stores the displayed texts.
CREATE VIEW VW_XK_TYZDML AS
    SELECT NBBH00, ZDMC00, LBBZ00, BH0000, MC0000, PYSM00, WBSM00, XSXH00, BZ0000, YXBZ00, XTBZ00 FROM BM_TYZD00;
CREATE VIEW VW_XK_XXBM00 AS
    SELECT MC0000 XXBH00, MC0000 XXMC00, XSXH00 FROM BM_TYZD00
    WHERE ZDMC00 = 'ABO血型' AND YXBZ00 = '1' ORDER BY XSXH00, BH0000;
CREATE VIEW VW_XK_RHXXBM AS
    SELECT MC0000 XXBH00, MC0000 XXMC00, XSXH00 FROM BM_TYZD00
    WHERE ZDMC00 = 'RH血型' AND YXBZ00 = '1' ORDER BY XSXH00, BH0000;
CREATE VIEW VW_XK_XYPZBM AS
    SELECT NBBH00 XYPZID, BH0000 XYPZBH, MC0000 XYPZMC, PYSM00, WBSM00 FROM BM_TYZD00
    WHERE ZDMC00 = '血液品种' AND YXBZ00 = '1' ORDER BY BH0000;
CREATE VIEW VW_XYPZBM AS
    SELECT a.NBBH00 PZID00, a.BH0000 PZBH00, a.MC0000 PZMC00, a.PYSM00, a.WBSM00,
           b.DJ0000, b.YXDJ00, b.YXQ000, b.XQDW00, b.JLDW00, b.DWXS00, b.CFXYBZ
    FROM BM_TYZD00 a JOIN BM_XYXX00 b ON b.NBBH00 = a.NBBH00
    WHERE a.ZDMC00 = '血液品种' AND a.YXBZ00 = '1' ORDER BY a.BH0000;
CREATE VIEW VW_XK_XYLYBM AS
    SELECT BH0000 XYLYBH, MC0000 XYLYMC FROM BM_TYZD00
    WHERE ZDMC00 = '血液来源' AND YXBZ00 = '1' ORDER BY XSXH00, BH0000;
CREATE VIEW VW_XK_CKLXBM AS
    SELECT BH0000 CKLXBH, MC0000 CKLXMC FROM BM_TYZD00
    WHERE ZDMC00 = '出库类型' AND YXBZ00 = '1' ORDER BY XSXH00, BH0000;
CREATE VIEW VW_XK_WLDWBM AS
    SELECT BH0000 WLDWBH, MC0000 WLDWMC, PYSM00, WBSM00 FROM BM_TYZD00
    WHERE ZDMC00 = '来源单位' AND YXBZ00 = '1';
CREATE VIEW VW_XK_CFWZBM AS
    SELECT BH0000 CFWZBH, MC0000 CFWZMC, PYSM00, WBSM00 FROM BM_TYZD00
    WHERE ZDMC00 = '存放位置' AND YXBZ00 = '1';
CREATE VIEW VW_XK_PXFFBM AS
    SELECT NBBH00 PXFFID, MC0000 PXFFMC, BH0000 PXFFBH FROM BM_TYZD00
    WHERE ZDMC00 = '交叉配血方法' AND YXBZ00 = '1' ORDER BY XSXH00, BH0000;
CREATE VIEW VW_XK_SXXZBM AS
    SELECT NBBH00 SXXZID, MC0000 SXXZMC, BH0000 SXXZBH FROM BM_TYZD00
    WHERE ZDMC00 = '输血性质' AND YXBZ00 = '1' ORDER BY XSXH00, BH0000;
CREATE VIEW VW_XK_SXCFBM AS
    SELECT BH0000 SXCFBH, MC0000 SXCFMC FROM BM_TYZD00
    WHERE ZDMC00 = '输血成分' AND YXBZ00 = '1' ORDER BY XSXH00, BH0000;
CREATE VIEW VW_XK_XYKCDW AS
    SELECT MC0000 KCDWMC, BH0000 KCDWBH FROM BM_TYZD00
    WHERE ZDMC00 = '血液库存单位' AND YXBZ00 = '1' ORDER BY XSXH00, BH0000;
CREATE VIEW VW_XK_BGDJBM AS
    SELECT NBBH00 BGDJID, MC0000 BGDJMC, XSXH00 FROM BM_TYZD00
    WHERE ZDMC00 = '输血报告单' AND YXBZ00 = '1' ORDER BY XSXH00;
CREATE VIEW VW_XK_KSBM00 AS
    SELECT * FROM BM_BMBM00 WHERE FLAG00 = '1';
