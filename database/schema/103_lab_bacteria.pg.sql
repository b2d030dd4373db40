-- The bacteria and antibiotic results of a sample change only while it waits for approval: once
-- approved or printed ("6", "8", "9") its rows are neither added, changed nor deleted, whatever
-- path writes them. The approver column stays writable for the approval and its revocation.
CREATE OR REPLACE FUNCTION TF_JY_XJBGJG_LOCK() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    sample text;
    day text;
BEGIN
    IF TG_OP = 'INSERT' THEN
        sample := NEW.YBH000;
        day := NEW.PYRQ00;
    ELSE
        sample := OLD.YBH000;
        day := OLD.PYRQ00;
    END IF;
    IF EXISTS (SELECT 1 FROM JY_YW0000 y WHERE y.YBH000 = sample AND y.PYRQ00 = day AND y.JGZT00 IN ('6', '8', '9')) THEN
        PERFORM SF_XK_RAISE('该标本状态不可修改!');
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER TR_JY_XJBGJG_LOCK_I BEFORE INSERT ON JY_XJBGJG
FOR EACH ROW EXECUTE FUNCTION TF_JY_XJBGJG_LOCK();
CREATE TRIGGER TR_JY_XJBGJG_LOCK_U BEFORE UPDATE OF YBH000, PYRQ00, XJID00, KSSID0, XJKSID, XJJG00, XJMS00, BGDH00,
    YMJG00, YMJGKB, YMSM00, JGBZ00 ON JY_XJBGJG
FOR EACH ROW EXECUTE FUNCTION TF_JY_XJBGJG_LOCK();
CREATE TRIGGER TR_JY_XJBGJG_LOCK_D BEFORE DELETE ON JY_XJBGJG
FOR EACH ROW EXECUTE FUNCTION TF_JY_XJBGJG_LOCK();
