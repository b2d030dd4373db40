-- The results an approval moves from the working table carry the flags and reference values
-- that were set when each was written there; only a result written into the approved table by
-- a statement of its own is flagged again.
DROP TRIGGER IF EXISTS TR_JY_JYJG00_FLAG_I ON JY_JYJG00;
CREATE TRIGGER TR_JY_JYJG00_FLAG_I BEFORE INSERT ON JY_JYJG00
FOR EACH ROW WHEN (pg_trigger_depth() = 0) EXECUTE FUNCTION TF_JY_JYJG00_FLAG();
