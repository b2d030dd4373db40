-- The demo's numbers drawn so far: the sequences go on after them.
SELECT setval('SQ_XK_XYRK00_RKDH00', GREATEST(1000, (SELECT last_value FROM SQ_XK_XYRK00_RKDH00)));
SELECT setval('SQ_XK_XYCK00_CKDH00', GREATEST(1000, (SELECT last_value FROM SQ_XK_XYCK00_CKDH00)));
