-- Demo print templates: the blood stock sheet (two-level header, page and grand totals, an
-- alternative order), the departments' transfusion requests (one department per master row,
-- a lookup and a date-time parameter), the bag labels (ten forms on a page) and the wide stock
-- list (a grid wider than its box, printed in two column slices with the bag number on each,
-- texts wrapping to different heights in the two slices, page and grand totals).

INSERT INTO T_TEMPTYPE (F_SYSID, F_TYPEID, F_TYPENAME) VALUES
    ('O', 1, '血库报表'),
    ('O', 2, '血袋标签');

INSERT INTO T_CTLTEMP (F_SYSID, F_TEMPID, F_TEMPTYPE, F_TEMPNAME, F_NAMECN, F_SQL, F_WIDTH, F_HEIGHT,
                       F_ORIENTATION, F_DATASRC, F_MODEL, F_MODELCOLCOUNT, F_MODELROWCOUNT, F_MENUSHOW,
                       F_PACK, F_ZOOM, F_COLOR, F_BORDERCOLOR, F_MODELDIRECT) VALUES
    ('O', 1, 1, '血液库存表', '血液库存表', NULL, 210, 297, 0, 0, 0, 1, 1, 1, '0', 1.00, 16777215, 0, 0),
    ('O', 2, 1, '科室输血申请汇总', '科室输血申请汇总',
     'SELECT b.BMMC00 AS KSMC00, b.BMBH00, COUNT(*) AS SQS000, SUM(s.SXSL00) AS SXSL00 FROM XK_SXSQ00 s '
     || 'JOIN BM_BMBM00 b ON b.BMMC00 = s.KSMC00 '
     || 'WHERE s.SQRQ00 >= :开始日期 AND s.SQRQ00 <= SUBSTR(:截止时间, 1, 8) '
     || 'AND (:科室 = ''0'' OR CAST(b.BMBH00 AS VARCHAR(20)) = :科室) '
     || 'GROUP BY b.BMMC00, b.BMBH00 ORDER BY b.BMBH00',
     210, 297, 0, 0, 0, 1, 1, 0, '0', 1.00, 16777215, 0, 0),
    ('O', 3, 2, '血袋标签', '血袋标签', NULL, 210, 297, 0, 0, 1, 2, 5, 0, '0', 1.00, 16777215, 0, 0),
    ('O', 4, 1, '血液库存明细（宽表）', '血液库存明细（宽表）', NULL, 210, 297, 0, 0, 0, 1, 1, 1, '0', 1.00, 16777215, 0, 0);

INSERT INTO T_CTLTEMP1 (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMEEG, F_VALUE) VALUES
    ('O', 1, 1, 'Designer', '2'),
    ('O', 2, 1, 'Designer', '2'),
    ('O', 3, 1, 'Designer', '2'),
    ('O', 4, 1, 'Designer', '2');

-- The menu entries and who may open them.
INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC, BZ0000) VALUES
    ('O', 'O$1', 'TEMPLATE', '血液库存表', '1'),
    ('O', 'O$2', 'TEMPLATE', '科室输血申请汇总', '1'),
    ('O', 'O$3', 'TEMPLATE', '血袋标签', '1'),
    ('O', 'O$4', 'TEMPLATE', '血液库存明细（宽表）', '1');
INSERT INTO XT_ZBQX00 (XTDM00, ZBDM00, MKDM00) VALUES
    ('O', 'XK_GLY', 'O$1'), ('O', 'XK_GLY', 'O$2'), ('O', 'XK_GLY', 'O$3'), ('O', 'XK_GLY', 'O$4'),
    ('O', 'XK_JS', 'O$1'), ('O', 'XK_JS', 'O$3');

-- Parameters. Names beginning XT_ take a system value and are not asked.
INSERT INTO T_SQLPARAMS (F_SYSID, F_TEMPID, F_SEQUENCE, F_PARAMID, F_PARAMNAME, F_VALUETYPE, F_EDITTYPE, F_COMBOSTR) VALUES
    ('O', 1, 1, 1, '品种', 0, 2,
     'SELECT ''全部'' AS ID, ''全部'' AS MC FROM DUAL UNION ALL SELECT DISTINCT XYPZMC, XYPZMC FROM XK_XYRK00 WHERE CKZT00 = ''0'''),
    ('O', 1, 2, 2, '血型', 0, 3, '全部|A|B|O|AB||全部|A型|B型|O型|AB型'),
    ('O', 1, 3, 3, '失效日期起', 2, 4, NULL),
    ('O', 1, 4, 4, '制表人', 0, 0, NULL),
    ('O', 1, 5, 5, 'XT_YGMC', 0, 0, NULL),
    ('O', 2, 1, 1, '开始日期', 2, 4, NULL),
    ('O', 2, 2, 2, '截止时间', 2, 5, NULL),
    ('O', 2, 3, 3, '科室', 0, 6, 'SELECT BMMC00, BMBH00, PYSM00, WBSM00, BH0000 FROM BM_BMBM00 WHERE FLAG00 = ''1'''),
    ('O', 3, 1, 1, '入库日期起', 2, 4, NULL),
    ('O', 3, 2, 2, '最少数量', 1, 1, NULL);

INSERT INTO T_SQLLIST (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMECN, F_SQL) VALUES
    ('O', 1, 1, '按血袋编号排序',
     'SELECT XDBH00, XYPZMC, XX0000, RHXX00, RKSL00, RKDW00, YXRQ00, DJ0000, JE0000 FROM XK_XYRK00 '
     || 'WHERE CKZT00 = ''0'' AND RKZT00 = ''1'' AND (:品种 = ''全部'' OR XYPZMC = :品种) '
     || 'AND (:血型 = ''全部'' OR XX0000 = :血型) AND YXRQ00 >= :失效日期起 ORDER BY XDBH00'),
    ('O', 1, 2, '近效期在前',
     'SELECT XDBH00, XYPZMC, XX0000, RHXX00, RKSL00, RKDW00, YXRQ00, DJ0000, JE0000 FROM XK_XYRK00 '
     || 'WHERE CKZT00 = ''0'' AND RKZT00 = ''1'' AND (:品种 = ''全部'' OR XYPZMC = :品种) '
     || 'AND (:血型 = ''全部'' OR XX0000 = :血型) AND YXRQ00 >= :失效日期起 ORDER BY YXRQ00, XDBH00');

-- Labels: fixed texts, system values, parameter texts and master columns.
INSERT INTO T_CTLLABEL (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMEEG, F_CAPTION, F_FIELD, F_PRINT, F_FONTNAME, F_FONTSIZE,
                        F_FONTSTYLE, F_FONTCOLOR, F_HALIGN, F_VALIGN, F_DISPERSE, F_MULLINE,
                        F_LEFT, F_TOP, F_WIDTH, F_HEIGHT, F_VISUAL) VALUES
    ('O', 1, 1, 'lblTitle', '血液库存表', NULL, '1', '宋体', 16, '10', 0, '2', '2', '1', '0', 700, 100, 700, 90, '1'),
    ('O', 1, 2, 'lblZBR', '制表人：', NULL, '1', '宋体', 9, '00', 0, '0', '2', '0', '0', 150, 215, 160, 50, '1'),
    ('O', 1, 3, 'lblZBRValue', '', 'CS_制表人', '1', '宋体', 9, '00', 0, '0', '2', '0', '0', 310, 215, 300, 50, '1'),
    ('O', 1, 4, 'lblPZ', '品种：', NULL, '1', '宋体', 9, '00', 0, '0', '2', '0', '0', 650, 215, 120, 50, '1'),
    ('O', 1, 5, 'lblPZValue', '', 'CS_品种', '1', '宋体', 9, '00', 0, '0', '2', '0', '0', 770, 215, 400, 50, '1'),
    ('O', 1, 6, 'lblDate', '', 'XT_DAY', '1', '宋体', 9, '00', 0, '1', '2', '0', '0', 1450, 215, 500, 50, '1'),
    ('O', 1, 7, 'lblPage', '', 'XT_PAGE', '1', '宋体', 9, '00', 0, '2', '2', '0', '0', 900, 2780, 300, 50, '1'),
    ('O', 1, 8, 'lblHint', '库存以本表打印时为准', NULL, '0', '宋体', 9, '00', 255, '0', '2', '0', '0', 150, 2780, 600, 50, '1'),
    ('O', 2, 1, 'lblTitle', '科室输血申请汇总', NULL, '1', '宋体', 15, '10', 0, '2', '2', '0', '0', 400, 100, 1300, 90, '1'),
    ('O', 2, 2, 'lblKS', '科室：', NULL, '1', '宋体', 10, '00', 0, '0', '2', '0', '0', 150, 250, 140, 50, '1'),
    ('O', 2, 3, 'lblKSValue', '（无）', 'KSMC00', '1', '宋体', 10, '10', 0, '0', '2', '0', '0', 290, 250, 400, 50, '1'),
    ('O', 2, 4, 'lblJZ', '截止：', NULL, '1', '宋体', 10, '00', 0, '0', '2', '0', '0', 1200, 250, 140, 50, '1'),
    ('O', 2, 5, 'lblJZValue', '', 'CS_截止时间', '1', '宋体', 10, '00', 0, '0', '2', '0', '0', 1340, 250, 600, 50, '1'),
    ('O', 2, 6, 'lblDYR', '打印人：', NULL, '1', '宋体', 9, '00', 0, '0', '2', '0', '0', 150, 2750, 160, 50, '1'),
    ('O', 2, 7, 'lblDYRValue', '', 'XT_YGMC', '1', '宋体', 9, '00', 0, '0', '2', '0', '0', 310, 2750, 300, 50, '1'),
    ('O', 2, 8, 'lblBM', '', 'XT_BMMC', '1', '宋体', 9, '00', 0, '0', '2', '0', '0', 700, 2750, 400, 50, '1'),
    ('O', 2, 9, 'lblNow', '', 'XT_NOW', '1', '宋体', 9, '00', 0, '1', '2', '0', '0', 1350, 2750, 600, 50, '1'),
    ('O', 3, 1, 'lblTitle', '血袋标签', NULL, '1', '宋体', 11, '10', 0, '2', '0', '1', '0', 200, 40, 650, 60, '1'),
    ('O', 3, 2, 'lblHospital', '', 'XT_HOSNAME', '1', '宋体', 8, '00', 0, '2', '1', '0', '0', 50, 480, 950, 50, '1'),
    ('O', 4, 1, 'lblTitle', '血液库存明细（AB型）', NULL, '1', '宋体', 16, '10', 0, '2', '2', '0', '0', 150, 100, 1000, 90, '1'),
    ('O', 4, 2, 'lblPage', '', 'XT_PAGE', '1', '宋体', 9, '00', 0, '2', '2', '0', '0', 450, 2780, 400, 50, '1');

-- Edits: expressions over the master row.
INSERT INTO T_CTLEDIT (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMEEG, F_FIELD, F_HALIGN, F_VALIGN, F_DISPERSE, F_PRINT,
                       F_LEFT, F_TOP, F_WIDTH, F_HEIGHT, F_FONTNAME, F_FONTSIZE, F_FONTSTYLE, F_FONTCOLOR, F_VISUAL) VALUES
    ('O', 1, 1, 'edtUser', 'XT_BMMC', '1', '2', '0', '1', 1450, 2780, 500, 50, '宋体', 9, '00', 0, '1'),
    ('O', 2, 1, 'edtCount', '申请||SQS000||单，共||SXSL00', '0', '2', '0', '1', 150, 320, 900, 50, '宋体', 10, '00', 0, '1'),
    ('O', 2, 2, 'edtAverage', 'SXSL00/SQS000', '1', '2', '0', '1', 1500, 320, 400, 50, '宋体', 10, '00', 0, '1');

INSERT INTO T_CTLDATE (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMEEG, F_FIELD, F_PRINT, F_LEFT, F_TOP, F_WIDTH, F_HEIGHT,
                       F_FONTNAME, F_FONTSIZE, F_FONTSTYLE, F_FONTCOLOR, F_VISUAL) VALUES
    ('O', 1, 1, 'dtpPrint', 'XT_DATE', '1', 1450, 150, 300, 50, '宋体', 9, '00', 0, '1'),
    ('O', 2, 1, 'dtpPrint', 'XT_DATE', '1', 1450, 150, 300, 50, '宋体', 9, '00', 0, '1');

INSERT INTO T_CTLLINE (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMEEG, F_COLOR, F_PRINT, F_LEFT, F_TOP, F_LENGTH,
                       F_DIRECTION, F_THICKNESS, F_VISUAL) VALUES
    ('O', 1, 1, 'lnTitle', 0, '1', 150, 200, 1800, 1, 2, '1'),
    ('O', 2, 1, 'lnTitle', 0, '1', 150, 200, 1800, 1, 2, '1'),
    ('O', 2, 2, 'lnFoot', 0, '1', 150, 2730, 1800, 1, 1, '1'),
    ('O', 3, 1, 'lnTop', 0, '1', 50, 110, 950, 1, 1, '1'),
    ('O', 3, 2, 'lnLeft', 8421504, '1', 1040, 20, 550, 2, 1, '1');

INSERT INTO T_CTLGRID (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMEEG, F_SQL, F_MASTERFIELD, F_FIXROWS, F_FIXHEIGHT,
                       F_DETAILHEIGHT, F_ROWS, F_FIXCOLOR, F_DETAILCOLOR, F_LINECOLOR, F_LEFT, F_TOP, F_WIDTH, F_HEIGHT,
                       F_FONTNAME1, F_FONTSIZE1, F_FONTCOLOR1, F_FONTSTYLE1, F_FONTNAME2, F_FONTSIZE2, F_FONTCOLOR2,
                       F_FONTSTYLE2, F_PRINTHEADER, F_PRINTDETAIL, F_PRINTCOLOR, F_PRINTVLINE, F_PRINTHLINE,
                       F_INTERVAL, F_BORDERSTYLE, F_BORDERCOLOR, F_FILLALL, F_VISUAL, F_PACK) VALUES
    ('O', 1, 1, 'grdStock',
     'SELECT XDBH00, XYPZMC, XX0000, RHXX00, RKSL00, RKDW00, YXRQ00, DJ0000, JE0000 FROM XK_XYRK00 '
     || 'WHERE CKZT00 = ''0'' AND RKZT00 = ''1'' AND (:品种 = ''全部'' OR XYPZMC = :品种) '
     || 'AND (:血型 = ''全部'' OR XX0000 = :血型) AND YXRQ00 >= :失效日期起 ORDER BY XYPZMC, XX0000, YXRQ00',
     NULL, 2, 60, 55, 40, 15132390, 16777215, 0, 150, 280, 1800, 2400,
     '宋体', 10, 0, '10', '宋体', 9, 0, '00', '1', '1', '0', '1', '1', 0, 1, 0, '0', '1', '0'),
    ('O', 2, 1, 'grdRequest',
     'SELECT s.KSMC00, s.SQDH00, s.CH0000, s.LCZDMC, s.SXCF00, s.SXSL00, s.SXDW00, s.SQRQ00, '
     || 'CASE s.SQZT00 WHEN ''0'' THEN ''申请'' WHEN ''1'' THEN ''申请'' WHEN ''2'' THEN ''已配血'' '
     || 'WHEN ''3'' THEN ''已发血'' ELSE ''作废'' END AS ZTMC00 FROM XK_SXSQ00 s '
     || 'WHERE s.SQRQ00 >= :开始日期 AND s.SQRQ00 <= SUBSTR(:截止时间, 1, 8) ORDER BY s.SQDH00',
     'KSMC00', 1, 70, 55, 30, 14811135, 16777215, 8421504, 150, 400, 1800, 2250,
     '宋体', 10, 0, '10', '宋体', 9, 0, '00', '1', '1', '0', '1', '1', 0, 0, 0, '1', '1', '0'),
    ('O', 3, 1, 'grdBag',
     'SELECT XDBH00, XYPZMC, XX0000, RHXX00, RKSL00, RKDW00, YXRQ00 FROM XK_XYRK00 '
     || 'WHERE CKZT00 = ''0'' AND RKZT00 = ''1'' AND RKRQ00 >= :入库日期起 AND RKSL00 >= :最少数量 ORDER BY XDBH00',
     NULL, 1, 50, 120, 1, 16777215, 16777215, 0, 50, 150, 950, 170,
     '宋体', 9, 0, '10', '宋体', 12, 0, '10', '1', '1', '0', '1', '1', 0, 1, 0, '0', '1', '0'),
    ('O', 4, 1, 'grdWide',
     'SELECT XDBH00, XYPZMC, XX0000, RHXX00, RKSL00, RKDW00, XXZXM0, CFWZ00, YXRQ00, JE0000 FROM XK_XYRK00 '
     || 'WHERE CKZT00 = ''0'' AND RKZT00 = ''1'' AND XX0000 = ''AB'' ORDER BY XDBH00',
     NULL, 1, 60, 55, 30, 15132390, 16777215, 0, 150, 250, 1000, 2400,
     '宋体', 10, 0, '10', '宋体', 9, 0, '00', '1', '1', '0', '1', '1', 0, 1, 0, '0', '1', '0');

INSERT INTO T_CTLGRIDCOL (F_SYSID, F_TEMPID, F_SEQUENCE, F_COLID, F_COLCAPTION, F_COLFIELD, F_COLALIGN, F_COLWIDTH,
                          F_COLPAGETYPE, F_COLDATATYPE, F_COLDATANAME, F_COLVISUAL, F_COLPRINT, F_COLFIXED) VALUES
    ('O', 1, 1, 0, '血袋编号', 'XDBH00', '0', 300, '2', '0', '本页小计|总计', '1', '1', '1'),
    ('O', 1, 1, 1, '血液信息|品种', 'XYPZMC', '0', 340, '2', '1', NULL, '1', '1', '0'),
    ('O', 1, 1, 2, '血液信息|ABO', 'XX0000', '2', 120, '0', '0', NULL, '1', '1', '0'),
    ('O', 1, 1, 3, '血液信息|Rh(D)', 'RHXX00', '2', 140, '0', '0', NULL, '1', '1', '0'),
    ('O', 1, 1, 4, '数量', 'RKSL00', '1', 140, '2', '2', NULL, '1', '1', '0'),
    ('O', 1, 1, 5, '单位', 'RKDW00', '2', 120, '0', '0', NULL, '1', '1', '0'),
    ('O', 1, 1, 6, '失效日期', 'YXRQ00', '2', 200, '0', '0', NULL, '1', '1', '0'),
    ('O', 1, 1, 7, '金额|单价', 'DJ0000', '1', 160, '0', '0', NULL, '1', '1', '0'),
    ('O', 1, 1, 8, '金额|金额', 'JE0000', '1', 180, '2', '2', NULL, '1', '1', '0'),
    ('O', 2, 1, 0, '申请单号', 'SQDH00', '0', 200, '2', '0', '小计|合计', '1', '1', '0'),
    ('O', 2, 1, 1, '床号', 'CH0000', '2', 100, '2', '1', NULL, '1', '1', '0'),
    ('O', 2, 1, 2, '临床诊断', 'LCZDMC', '0', 400, '0', '0', NULL, '1', '1', '0'),
    ('O', 2, 1, 3, '申请成分', 'SXCF00', '0', 330, '0', '0', NULL, '1', '1', '0'),
    ('O', 2, 1, 4, '数量', 'SXSL00', '1', 150, '2', '2', NULL, '1', '1', '0'),
    ('O', 2, 1, 5, '单位', 'SXDW00', '2', 100, '0', '0', NULL, '1', '1', '0'),
    ('O', 2, 1, 6, '申请日期', 'SQRQ00', '2', 220, '0', '0', NULL, '1', '1', '0'),
    ('O', 2, 1, 7, '状态', 'ZTMC00', '2', 150, '0', '0', NULL, '1', '1', '0'),
    ('O', 3, 1, 0, '血袋编号', 'XDBH00', '2', 330, '0', '0', NULL, '1', '1', '0'),
    ('O', 3, 1, 1, '品种', 'XYPZMC', '2', 260, '0', '0', NULL, '1', '1', '0'),
    ('O', 3, 1, 2, '血型', 'XX0000||RHXX00', '2', 160, '0', '0', NULL, '1', '1', '0'),
    ('O', 3, 1, 3, '失效日期', 'YXRQ00', '2', 200, '0', '0', NULL, '1', '1', '0'),
    -- the first slice: 血袋编号 to 单位 (990 of the grid's 1000); the second: 血袋编号 and 献血者 to 金额
    ('O', 4, 1, 0, '血袋编号', 'XDBH00', '0', 300, '2', '1', NULL, '1', '1', '1'),
    ('O', 4, 1, 1, '品种', 'XYPZMC', '0', 200, '2', '0', '本页小计|总计', '1', '1', '0'),
    ('O', 4, 1, 2, 'ABO', 'XX0000', '2', 100, '0', '0', NULL, '1', '1', '0'),
    ('O', 4, 1, 3, 'Rh(D)', 'RHXX00', '2', 120, '0', '0', NULL, '1', '1', '0'),
    ('O', 4, 1, 4, '数量', 'RKSL00', '1', 150, '2', '2', NULL, '1', '1', '0'),
    ('O', 4, 1, 5, '单位', 'RKDW00', '2', 120, '0', '0', NULL, '1', '1', '0'),
    ('O', 4, 1, 6, '献血者', 'XXZXM0', '0', 150, '0', '0', NULL, '1', '1', '0'),
    ('O', 4, 1, 7, '存放位置', 'CFWZ00', '0', 100, '0', '0', NULL, '1', '1', '0'),
    ('O', 4, 1, 8, '失效日期', 'YXRQ00', '2', 200, '0', '0', NULL, '1', '1', '0'),
    ('O', 4, 1, 9, '金额', 'JE0000', '1', 200, '2', '2', NULL, '1', '1', '0');
