-- The report tree finds each report's module row by its code without the padding blanks.
CREATE INDEX IF NOT EXISTS IX_XT_XTMK00_TRIMMED ON XT_XTMK00 (TRIM(MKDM00));
