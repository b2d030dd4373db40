-- The road's safety rules as the database holds them, whatever writes to it: a request is
-- issued only from "2" and only with good bags (within their expiry on the server's date,
-- of a group the product's rule allows for the patient, with a cross-match that is not
-- positive on the major side and, where a test was needed, has a major-side result); an
-- issued request keeps its component, quantity, patient and the traceability of its bags;
-- a bag keeps its identity once it is cross-matched or issued. Each refusal names the row
-- and the reason and fails the whole statement.
CREATE OR REPLACE FUNCTION TF_XK_SXSQ00_FXJC() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    r record;
BEGIN
    IF COALESCE(OLD.SQZT00, '') <> '2' THEN
        PERFORM SF_XK_RAISE('申请单' || NEW.SQDH00 || '不在配血完成状态，不能发血!');
    END IF;
    FOR r IN SELECT k.XDBH00, k.YXRQ00
               FROM XK_JCPXBG j
               JOIN XK_XYRK00 k ON k.XDBH00 = j.XDBH00 AND k.CKZT00 = '0' AND k.RKZT00 = '1'
              WHERE j.SQDH00 = NEW.SQDH00 AND COALESCE(k.YXRQ00, '') < TO_CHAR(SYSDATE, 'YYYYMMDD')
              ORDER BY k.XDBH00 LOOP
        PERFORM SF_XK_RAISE('血袋' || r.XDBH00 || '已过期(有效期至' || COALESCE(r.YXRQ00, '空') || ')，不能发血!');
    END LOOP;
    FOR r IN SELECT v.XDBH00, v.XDXX00, v.XYPZMC, v.BRXX00
               FROM VW_XK_JCPXXR v
              WHERE v.SQDH00 = NEW.SQDH00 AND v.XXXRBZ = '0'
              ORDER BY v.XDBH00 LOOP
        PERFORM SF_XK_RAISE('血袋' || r.XDBH00 || '的血型' || COALESCE(r.XDXX00, '') || '不符合' || COALESCE(r.XYPZMC, '')
                            || '的配血规则(病人血型' || COALESCE(r.BRXX00, '空') || ')，不能发血!');
    END LOOP;
    FOR r IN SELECT j.XDBH00
               FROM XK_JCPXBG j
              WHERE j.SQDH00 = NEW.SQDH00 AND '阳性' IN (TRIM(j.ZCJG00), TRIM(j.ZCJG01), TRIM(j.ZCJG02))
              ORDER BY j.XDBH00 LOOP
        PERFORM SF_XK_RAISE('血袋' || r.XDBH00 || '的交叉配血主侧结果为阳性，不能发血!');
    END LOOP;
    FOR r IN SELECT j.XDBH00
               FROM XK_JCPXBG j
              WHERE j.SQDH00 = NEW.SQDH00 AND j.JCPXZT IN ('1', '2')
                AND COALESCE(TRIM(j.ZCJG00), '') = '' AND COALESCE(TRIM(j.ZCJG01), '') = ''
                AND COALESCE(TRIM(j.ZCJG02), '') = ''
              ORDER BY j.XDBH00 LOOP
        PERFORM SF_XK_RAISE('血袋' || r.XDBH00 || '需要交叉配血试验，但没有主侧结果，不能发血!');
    END LOOP;
    RETURN NEW;
END
$$;
CREATE TRIGGER TR_XK_SXSQ00_FXJC BEFORE UPDATE OF SQZT00 ON XK_SXSQ00
FOR EACH ROW WHEN (NEW.SQZT00 = '3' AND COALESCE(OLD.SQZT00, '') <> '3') EXECUTE FUNCTION TF_XK_SXSQ00_FXJC();

-- An issued request keeps what was issued on it.
CREATE OR REPLACE FUNCTION TF_XK_SXSQ00_FXXG() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF (OLD.SQZT00 = '3' OR EXISTS (SELECT 1 FROM XK_XYCK00 k WHERE k.SQDH00 = OLD.SQDH00))
       AND (NEW.SXCF00 IS DISTINCT FROM OLD.SXCF00 OR NEW.SXSL00 IS DISTINCT FROM OLD.SXSL00
            OR NEW.BRID00 IS DISTINCT FROM OLD.BRID00 OR NEW.ZYID00 IS DISTINCT FROM OLD.ZYID00) THEN
        PERFORM SF_XK_RAISE('申请单' || OLD.SQDH00 || '已发血，不能修改输血成分、输血量或病人!');
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER TR_XK_SXSQ00_FXXG BEFORE UPDATE OF SXCF00, SXSL00, BRID00, ZYID00 ON XK_SXSQ00
FOR EACH ROW EXECUTE FUNCTION TF_XK_SXSQ00_FXXG();

-- An issued bag stays traceable to its patient.
CREATE OR REPLACE FUNCTION TF_XK_SXSQ00_SC() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM XK_XYCK00 k WHERE k.SQDH00 = OLD.SQDH00) THEN
        PERFORM SF_XK_RAISE('申请单' || OLD.SQDH00 || '已有发血记录，不能删除!');
    END IF;
    RETURN OLD;
END
$$;
CREATE TRIGGER TR_XK_SXSQ00_SC BEFORE DELETE ON XK_SXSQ00
FOR EACH ROW EXECUTE FUNCTION TF_XK_SXSQ00_SC();

-- A bag cross-matched or issued keeps its product, groups, number and expiry, and its
-- stock-in row.
CREATE OR REPLACE FUNCTION XK_BAG_IS_USED(bag text) RETURNS boolean LANGUAGE sql STABLE AS $$
    SELECT EXISTS (SELECT 1 FROM XK_JCPXBG j WHERE j.XDBH00 = bag)
        OR EXISTS (SELECT 1 FROM XK_XYCK00 k WHERE k.XDBH00 = bag AND k.CKLXMC = '输血出库')
$$;
CREATE OR REPLACE FUNCTION TF_XK_XYRK00_PXXG() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF (NEW.XYPZMC IS DISTINCT FROM OLD.XYPZMC OR NEW.XX0000 IS DISTINCT FROM OLD.XX0000
        OR NEW.RHXX00 IS DISTINCT FROM OLD.RHXX00 OR NEW.XDBH00 IS DISTINCT FROM OLD.XDBH00
        OR NEW.YXRQ00 IS DISTINCT FROM OLD.YXRQ00) AND XK_BAG_IS_USED(OLD.XDBH00) THEN
        PERFORM SF_XK_RAISE('血袋' || OLD.XDBH00 || '已配血或已发血，不能修改血液品种、血型、RH(D)、血袋编号或有效期!');
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER TR_XK_XYRK00_PXXG BEFORE UPDATE OF XYPZMC, XX0000, RHXX00, XDBH00, YXRQ00 ON XK_XYRK00
FOR EACH ROW EXECUTE FUNCTION TF_XK_XYRK00_PXXG();

CREATE OR REPLACE FUNCTION TF_XK_XYRK00_PXSC() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF XK_BAG_IS_USED(OLD.XDBH00) THEN
        PERFORM SF_XK_RAISE('血袋' || OLD.XDBH00 || '已配血或已发血，不能删除入库记录!');
    END IF;
    RETURN OLD;
END
$$;
CREATE TRIGGER TR_XK_XYRK00_PXSC BEFORE DELETE ON XK_XYRK00
FOR EACH ROW EXECUTE FUNCTION TF_XK_XYRK00_PXSC();
