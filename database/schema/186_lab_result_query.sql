-- The lab-result query finds a department's approved and printed samples by the requesting
-- department and the sample date.
CREATE INDEX IF NOT EXISTS IX_JY_YW0000_SQKS00 ON JY_YW0000 (SQKS00, PYRQ00);
