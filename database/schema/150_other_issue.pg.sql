-- A bag leaves the stock once. An issue row other than a transfusion issue (request "-1") is
-- refused unless its bag is in stock when the row is written and when it is issued; the
-- transfusion issue keeps its own rule (the request's trigger). The bag's stock row is locked
-- first, so that a second workstation taking the same bag waits and then sees it gone.
CREATE OR REPLACE FUNCTION TF_XK_XYCK00_QTCK() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM 1 FROM XK_XYRK00 r WHERE r.XDBH00 = NEW.XDBH00 FOR UPDATE;
    IF NOT EXISTS (SELECT 1 FROM XK_XYRK00 r WHERE r.XDBH00 = NEW.XDBH00 AND r.CKZT00 = '0' AND r.RKZT00 = '1') THEN
        PERFORM SF_XK_RAISE('血袋' || COALESCE(NEW.XDBH00, '') || '不在库存中，不能出库!');
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER TR_XK_XYCK00_QTCK_I BEFORE INSERT ON XK_XYCK00
FOR EACH ROW WHEN (NEW.SQDH00 = '-1' AND COALESCE(NEW.CKLXMC, '') <> '输血出库') EXECUTE FUNCTION TF_XK_XYCK00_QTCK();
CREATE TRIGGER TR_XK_XYCK00_QTCK_U BEFORE UPDATE OF CKZT00 ON XK_XYCK00
FOR EACH ROW WHEN (NEW.SQDH00 = '-1' AND NEW.CKZT00 = '1' AND COALESCE(OLD.CKZT00, '') <> '1')
EXECUTE FUNCTION TF_XK_XYCK00_QTCK();
