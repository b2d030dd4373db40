-- Demo modules and rights of the workstation, user groups and the system parameters.

INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC, BZ0000) VALUES
    ('O', 'O01', 'XK_XYRK',          '血液入库',         '1'),
    ('O', 'O02', 'XK_XYCK',          '血液出库',         '1'),
    ('O', 'O10', 'XK_SXGL',          '输血管理',         '1'),
    ('O', 'O11', 'XK_SXGL_BRJBXX',   '患者基本信息',     '1'),
    ('O', 'O12', 'XK_SXGL_SXSQ',     '输血申请',         '1'),
    ('O', 'O13', 'XK_SXGL_SXJY',     '输血检验',         '1'),
    ('O', 'O14', 'XK_XYGL_JGCL',     '检验结果处理',     '1'),
    ('O', 'O15', 'XK_SXGL_JCPX',     '交叉配血',         '1'),
    ('O', 'O16', 'XK_SXGL_FX',       '发血',             '1'),
    ('O', 'O17', 'XK_SXJL',          '输血记录',         '1'),
    ('O', 'O18', 'XK_SXGL_FYCX',     '费用冲销',         '1'),
    ('O', 'O19', 'XK_XYGL_ZYCXQR',   '住院冲消确认',     '1'),
    ('O', 'O20', 'XK_XYGL_MZCXQR',   '门诊冲消确认',     '1'),
    ('O', 'O30', 'XK_CXTJ',          '查询统计',         '1'),
    ('O', 'O31', 'XK_CXTJ_TYZDCX',   '通用字典查询',     '1'),
    ('O', 'O32', 'XK_XYRKCX',        '血液入库查询',     '1'),
    ('O', 'O33', 'XK_XYCKCX',        '血液出库查询',     '1'),
    ('O', 'O34', 'XK_XYKCCX',        '血液库存查询',     '1'),
    ('O', 'O35', 'XK_LCYXCX',        '临床用血情况表',   '1'),
    ('O', 'O36', 'XK_XYXQGL',        '库存效期管理',     '1'),
    ('O', 'O37', 'XK_ZYBLCX',        '住院病历查询',     '1'),
    ('O', 'O38', 'XK_JYJGCX',        '检验结果查询',     '1'),
    ('O', 'O39', 'XK_HLYXDJ',        '合理用血登记',     '1'),
    ('O', 'O40', 'XK_BRFYCX',        '病人费用查询',     '1'),
    ('O', 'O50', 'XK_ZDWH',          '系统维护',         '1'),
    ('O', 'O51', 'XK_ZDWH_TYZD',     '通用字典维护',     '1'),
    ('O', 'O52', 'XK_ZDWH_JYBGXMWH', '检验报告项目维护', '1'),
    ('O', 'O53', 'XK_XYJGWH',        '血液品种信息维护', '1'),
    ('O', 'O54', 'XK_ZDWH_YHCS',     '用户参数',         '1'),
    ('O', 'O55', 'XK_ZDWH_CZRZ',     '操作日志',         '0'),
    ('+', '+$101', 'PUB_YGXXCX',     '职工信息查询',     '1'),
    ('+', '+$102', 'PUB_KSXXCX',     '科室信息查询',     '1');

INSERT INTO XT_YHZB00 (YGBH00, ZBDM00) VALUES
    (1001, 'XK_GLY'), (1004, 'XK_GLY'), (9001, 'XK_GLY'),
    (1002, 'XK_JS'), (1003, 'XK_JS'), (1005, 'XK_JS'),
    (2001, 'JY_JS'), (2002, 'JY_JS'), (2003, 'JY_JS');

-- The blood-bank managers: every module of the workstation and the public modules.
INSERT INTO XT_ZBQX00 (XTDM00, ZBDM00, MKDM00)
    SELECT XTDM00, 'XK_GLY', MKDM00 FROM XT_XTMK00 WHERE XTDM00 IN ('O', '+');
-- Every group has the menu "系统维护" itself (O50), whose own items lock the program, change
-- the password and switch user; its maintenance entries are the managers' alone.
-- The blood-bank technicians: daily work and queries, no system maintenance.
INSERT INTO XT_ZBQX00 (XTDM00, ZBDM00, MKDM00)
    SELECT XTDM00, 'XK_JS', MKDM00 FROM XT_XTMK00
    WHERE XTDM00 = 'O' AND MKDM00 <= 'O50';
-- The laboratory: lab requests, lab results and their queries.
INSERT INTO XT_ZBQX00 (XTDM00, ZBDM00, MKDM00) VALUES
    ('O', 'JY_JS', 'O10'), ('O', 'JY_JS', 'O13'), ('O', 'JY_JS', 'O14'),
    ('O', 'JY_JS', 'O30'), ('O', 'JY_JS', 'O38'), ('O', 'JY_JS', 'O50');

INSERT INTO XT_XTCS00 (NAME00, VALUE0, BZ0000) VALUES
    ('XK_XYYXQTSTS', '7', '血液有效期提示天数'),
    ('XK_SFZJCJHQS', 'N', '输血检验是否直接采集和签收(Y/N)'),
    ('XK_JCPXMFPP', 'Y', '交叉配血是否模糊匹配(Y/N)'),
    ('XK_SFXSCXR0', 'Y', '入库是否显示采血日期(Y/N)'),
    ('XK_CXRQMRTQTS', '1', '采血日期默认提前天数'),
    ('XK_SXSQBGDJ', '0', '输血申请报告等级'),
    ('XK_JCPXSFYXXXWK', 'Y', '交叉配血是否允许血型未知'),
    ('XK_SFDYBLFYHBD', 'Y', '发血后是否打印不良反应回报单'),
    ('XK_SQDKJCPXZT', '0', '申请单可交叉配血状态'),
    ('YJ_XMYXTS', '30', '冲销项目有效天数'),
    ('YJ_XMCXZJTF', 'N', '冲销是否直接退费'),
    ('XT_SFSZGLYQX', 'N', '是否设置管理员权限过滤(Y/N)') ON CONFLICT DO NOTHING;

INSERT INTO XT_YHCS00 (YGBH00, NAME00, VALUE0, BZ0000) VALUES
    (1001, 'FZSRF0', '拼音码', '辅助输入法--查询方式'),
    (1001, 'IPTDRT', '前后模糊匹配', '辅助输入法--匹配方向'),
    (1001, 'RTNRUM', '30', '辅助输入法--返回记录数');
