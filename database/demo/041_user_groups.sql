-- Names of the demo user groups that hold the workstation's rights.
INSERT INTO XT_ZBDM00 (ZBDM00, ZBMC00, XTDM00) VALUES
    ('XK_GLY', '血库管理员', 'O'),
    ('XK_JS',  '血库技师',   'O'),
    ('JY_JS',  '检验技师',   'O') ON CONFLICT DO NOTHING;
