-- Demo logins: every demo user's password is "1234", the main account's "his", both stored
-- enciphered. Blood-bank staff (XK01..XK04) work in 血库, laboratory staff (JY01..JY03) in
-- 检验科, ADMIN in both and in 信息科. Clinicians have no right in this system.

UPDATE BM_YGBM00 SET DLMM00 = ENCRYPT('1234');
UPDATE XT_DBMS00 SET SJKMM0 = ENCRYPT('his') WHERE SJKYH0 = 'HIS';

-- The department kinds offered at login: blood bank and laboratory (3), information (4).
UPDATE XT_YYXT00 SET BMXZ00 = '34' WHERE XTDM00 = 'O';

INSERT INTO XT_ZBDM00 (ZBDM00, ZBMC00, XTDM00) VALUES
    ('XKZ',  '血库组',     'O'),
    ('JYZ',  '检验组',     'O'),
    ('XTGL', '系统管理组', 'O');

INSERT INTO XT_ZBQX00 (XTDM00, ZBDM00, MKDM00) VALUES
    ('O', 'XKZ',  'O00'),
    ('O', 'JYZ',  'O00'),
    ('O', 'XTGL', 'O00');

INSERT INTO XT_YHZB00 (YGBH00, ZBDM00) VALUES
    (1001, 'XKZ'), (1002, 'XKZ'), (1003, 'XKZ'), (1004, 'XKZ'), (1005, 'XKZ'),
    (2001, 'JYZ'), (2002, 'JYZ'), (2003, 'JYZ'),
    (9001, 'XTGL');

INSERT INTO XT_YHBMQX (XTDM00, BMBH00, YGBH00) VALUES
    ('O', 101, 1001), ('O', 101, 1002), ('O', 101, 1003), ('O', 101, 1004), ('O', 101, 1005),
    ('O', 102, 2001), ('O', 102, 2002), ('O', 102, 2003),
    ('O', 101, 9001), ('O', 102, 9001), ('O', 301, 9001);
