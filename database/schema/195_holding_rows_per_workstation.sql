-- An imported delivery list's rows belong to the workstation that read it: each workstation
-- reads, copies and clears only the rows of its own database session (USERENV('SESSIONID')).
ALTER TABLE XK_XYRK00_TEMP ADD COLUMN LJBS00 TEXT;
CREATE INDEX IX_XK_XYRK00_TEMP_LJBS00 ON XK_XYRK00_TEMP (LJBS00);
