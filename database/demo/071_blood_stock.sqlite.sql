-- The demo's numbers drawn so far: the sequences go on after them.
UPDATE XT_SEQUENCE SET LAST_VALUE = 1000 WHERE SEQ_NAME IN ('SQ_XK_XYRK00_RKDH00', 'SQ_XK_XYCK00_CKDH00') AND LAST_VALUE < 1000;
