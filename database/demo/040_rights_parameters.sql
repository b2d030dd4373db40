-- Demo rights of the workstation, user groups and the system parameters.

-- The workstation's own modules come with the schema; the public modules of the demo:
INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC, BZ0000) VALUES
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
