-- The demo's numbers drawn so far: the sequences go on after them.
SELECT setval('SQ_XK_SXSQ00_FXDH00', GREATEST(1, (SELECT last_value FROM SQ_XK_SXSQ00_FXDH00)));
