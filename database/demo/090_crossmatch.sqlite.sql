-- The demo's numbers drawn so far: the sequences go on after them.
UPDATE XT_SEQUENCE SET LAST_VALUE = 1 WHERE SEQ_NAME = 'SQ_XK_SXSQ00_FXDH00' AND LAST_VALUE < 1;
