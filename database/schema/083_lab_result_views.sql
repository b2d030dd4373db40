-- The lab system's approved results as the blood bank reads them: one row per result of an
-- approved sample, with the admission or registration it was requested for and the item's
-- names. The patient dialog takes the blood groups of an admission from it ("ZWMC00" holds
-- the item's Chinese name, e.g. "ABO血型", "Rh(D)血型"). The lab's own result view
-- (VW_JY_JYJG00) serves the look-ups by patient and item code.
-- The view itself is made where the engine can make it: SQLite binds a view when it is
-- read (083_lab_result_views.sqlite.sql), the server when it is made, after the lab's tables
-- (100_lab.pg.sql).

-- The dialog reads an admission's results by its id.
CREATE INDEX IF NOT EXISTS IX_JY_YW0000_ZYGHID ON JY_YW0000 (ZYGHID, MZZYBZ);
