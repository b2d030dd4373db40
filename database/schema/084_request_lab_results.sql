-- The lab results of a transfusion request, one row per report item (XK_JYBGXM.BGXMID):
-- the request list shows them beside the request and the request form prints them.

CREATE TABLE IF NOT EXISTS XK_SQDJG0 (
    SQDH00 TEXT NOT NULL,           -- request number (XK_SXSQ00)
    ZYID00 INTEGER,                 -- admission or registration id of the request
    BGXMID INTEGER NOT NULL,        -- report item (XK_JYBGXM.BGXMID)
    JYJG00 TEXT,                    -- result
    JYRQ00 TEXT,                    -- result date YYYYMMDD
    JYSJ00 TEXT                     -- result time HH24:MI:SS
);
CREATE INDEX IF NOT EXISTS IX_XK_SQDJG0_SQDH00 ON XK_SQDJG0 (SQDH00, ZYID00, BGXMID);
