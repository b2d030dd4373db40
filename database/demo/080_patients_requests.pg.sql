-- The demo's numbers drawn so far: the sequences go on after them.
SELECT setval('SQ_JY_YW0000_JYYWID', GREATEST(100, (SELECT last_value FROM SQ_JY_YW0000_JYYWID)));
SELECT setval('SQ_XK_SXSQ00_SQDH00', GREATEST(11, (SELECT last_value FROM SQ_XK_SXSQ00_SQDH00)));
