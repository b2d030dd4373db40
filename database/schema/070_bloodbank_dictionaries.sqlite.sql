-- A system row belongs to the system's own code lists: it is never deleted.
CREATE TRIGGER IF NOT EXISTS TR_BM_TYZD00_XTBZ00 BEFORE DELETE ON BM_TYZD00
FOR EACH ROW WHEN OLD.XTBZ00 = '1'
BEGIN
    SELECT RAISE(ABORT, '系统字典不能删除');
END;
