-- The bacteria and antibiotic results of a sample change only while it waits for approval: once
-- approved or printed ("6", "8", "9") its rows are neither added, changed nor deleted, whatever
-- path writes them. The approver column stays writable for the approval and its revocation.
CREATE TRIGGER TR_JY_XJBGJG_LOCK_I BEFORE INSERT ON JY_XJBGJG
FOR EACH ROW
BEGIN
    SELECT RAISE(ABORT, '该标本状态不可修改!')
     WHERE EXISTS (SELECT 1 FROM JY_YW0000 y WHERE y.YBH000 = NEW.YBH000 AND y.PYRQ00 = NEW.PYRQ00
                      AND y.JGZT00 IN ('6', '8', '9'));
END;

CREATE TRIGGER TR_JY_XJBGJG_LOCK_U BEFORE UPDATE OF YBH000, PYRQ00, XJID00, KSSID0, XJKSID, XJJG00, XJMS00, BGDH00,
    YMJG00, YMJGKB, YMSM00, JGBZ00 ON JY_XJBGJG
FOR EACH ROW
BEGIN
    SELECT RAISE(ABORT, '该标本状态不可修改!')
     WHERE EXISTS (SELECT 1 FROM JY_YW0000 y WHERE y.YBH000 = OLD.YBH000 AND y.PYRQ00 = OLD.PYRQ00
                      AND y.JGZT00 IN ('6', '8', '9'));
END;

CREATE TRIGGER TR_JY_XJBGJG_LOCK_D BEFORE DELETE ON JY_XJBGJG
FOR EACH ROW
BEGIN
    SELECT RAISE(ABORT, '该标本状态不可修改!')
     WHERE EXISTS (SELECT 1 FROM JY_YW0000 y WHERE y.YBH000 = OLD.YBH000 AND y.PYRQ00 = OLD.PYRQ00
                      AND y.JGZT00 IN ('6', '8', '9'));
END;
