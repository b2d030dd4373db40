-- Every bag's trace to its patient, whatever writes to the database: a bag number comes into
-- the stock again only when it neither is in stock nor was ever cross-matched or issued to a
-- patient; a bag that left the stock stays out; the transfusion issue rows are written only
-- by the issue of their request and are never deleted nor moved to another bag or request;
-- the cross-match rows of an issued request are fixed; a request is issued only through the
-- issue and never goes back. A major side whose result ends in "阳性" (阳性, 弱阳性) is
-- positive, as the cross-match window reads it. Each refusal names the bag or request and the
-- reason and fails the whole statement.
--
-- The rules read the server's own clock, never the session's (a session may set "xk.clock"
-- for its ordinary statements). Every path that locks rows of the road locks them in one
-- order: the request, the patient, the cross-match rows by bag, the stock rows by bag number.

-- The server's clock, to the second, whatever the session set.
CREATE OR REPLACE FUNCTION XK_SERVER_SYSDATE() RETURNS oracle.date LANGUAGE sql STABLE AS $$
    SELECT pg_catalog.date_trunc('second', statement_timestamp())::pg_catalog.timestamp::oracle.date
$$;

-- Why a bag number cannot come into the stock (NULL: it may): in stock on another stock-in
-- row, issued to a patient, or cross-matched.
CREATE OR REPLACE FUNCTION XK_BAG_STOCKIN_REFUSAL(bag text, stock_no text) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
    request text;
BEGIN
    IF EXISTS (SELECT 1 FROM XK_XYRK00 r WHERE r.XDBH00 = bag AND r.CKZT00 = '0' AND r.RKDH00 IS DISTINCT FROM stock_no) THEN
        RETURN '血袋编号"' || bag || '"已在库存中，不能重复入库!';
    END IF;
    SELECT MIN(k.SQDH00) INTO request FROM XK_XYCK00 k WHERE k.XDBH00 = bag AND k.CKLXMC = '输血出库';
    IF request IS NOT NULL THEN
        RETURN '血袋编号"' || bag || '"已发给病人(申请单' || request || ')，不能重复入库!';
    END IF;
    SELECT MIN(j.SQDH00) INTO request FROM XK_JCPXBG j WHERE j.XDBH00 = bag;
    IF request IS NOT NULL THEN
        RETURN '血袋编号"' || bag || '"已配血(申请单' || request || ')，不能重复入库!';
    END IF;
    RETURN NULL;
END
$$;

CREATE OR REPLACE FUNCTION TF_XK_XYRK00_RKJC() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    refusal text;
BEGIN
    IF TG_OP = 'UPDATE' AND NEW.XDBH00 IS NOT DISTINCT FROM OLD.XDBH00 THEN
        RETURN NEW;
    END IF;
    refusal := XK_BAG_STOCKIN_REFUSAL(NEW.XDBH00, CASE WHEN TG_OP = 'UPDATE' THEN OLD.RKDH00 END);
    IF refusal IS NOT NULL THEN
        PERFORM SF_XK_RAISE(refusal);
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER TR_XK_XYRK00_RKJC BEFORE INSERT ON XK_XYRK00
FOR EACH ROW EXECUTE FUNCTION TF_XK_XYRK00_RKJC();
CREATE TRIGGER TR_XK_XYRK00_XDBHXG BEFORE UPDATE OF XDBH00 ON XK_XYRK00
FOR EACH ROW EXECUTE FUNCTION TF_XK_XYRK00_RKJC();

-- A bag that left the stock stays out.
CREATE OR REPLACE FUNCTION TF_XK_XYRK00_CKZT() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM SF_XK_RAISE('血袋' || OLD.XDBH00 || '已出库，不能退回库存!');
    RETURN NEW;
END
$$;
CREATE TRIGGER TR_XK_XYRK00_CKZT BEFORE UPDATE OF CKZT00 ON XK_XYRK00
FOR EACH ROW WHEN (OLD.CKZT00 = '1' AND NEW.CKZT00 IS DISTINCT FROM '1') EXECUTE FUNCTION TF_XK_XYRK00_CKZT();

-- The transfusion issue rows.
CREATE OR REPLACE FUNCTION TF_XK_XYCK00_SXCK() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        IF NOT EXISTS (SELECT 1 FROM XK_SXSQ00 s JOIN XK_JCPXBG j ON j.SQDH00 = s.SQDH00
                        WHERE s.SQDH00 = NEW.SQDH00 AND s.SQZT00 = '3' AND j.XDBH00 = NEW.XDBH00) THEN
            PERFORM SF_XK_RAISE('血袋' || COALESCE(NEW.XDBH00, '') || '的输血出库只能由申请单' || COALESCE(NEW.SQDH00, '')
                                || '的发血写入，该申请单未发血或没有此血袋的配血记录!');
        END IF;
        IF NOT EXISTS (SELECT 1 FROM XK_XYRK00 r WHERE r.XDBH00 = NEW.XDBH00 AND r.CKZT00 = '0' AND r.RKZT00 = '1') THEN
            PERFORM SF_XK_RAISE('血袋' || COALESCE(NEW.XDBH00, '') || '不在库存中，不能发血!');
        END IF;
        RETURN NEW;
    END IF;
    IF TG_OP = 'DELETE' THEN
        PERFORM SF_XK_RAISE('血袋' || OLD.XDBH00 || '的发血记录(申请单' || OLD.SQDH00 || ')不能删除!');
        RETURN OLD;
    END IF;
    IF NEW.SQDH00 IS DISTINCT FROM OLD.SQDH00 OR NEW.XDBH00 IS DISTINCT FROM OLD.XDBH00
       OR NEW.CKLXMC IS DISTINCT FROM OLD.CKLXMC THEN
        PERFORM SF_XK_RAISE('血袋' || OLD.XDBH00 || '的发血记录(申请单' || OLD.SQDH00 || ')不能修改血袋、申请单或出库类型!');
    END IF;
    -- reversed ("0") only while a write-off of its cross-match's charge is filed, issued
    -- again ("1") only when none is left
    IF NEW.CKZT00 IS DISTINCT FROM OLD.CKZT00 THEN
        IF NEW.CKZT00 IS DISTINCT FROM '1'
           AND NOT EXISTS (SELECT 1 FROM XK_JCPXBG j JOIN YJ_YW0000 w ON w.CXDJH0 = j.XYYJDH
                            WHERE j.SQDH00 = OLD.SQDH00 AND j.XDBH00 = OLD.XDBH00) THEN
            PERFORM SF_XK_RAISE('血袋' || OLD.XDBH00 || '没有冲销申请，不能撤消发血(申请单' || OLD.SQDH00 || ')!');
        END IF;
        IF NEW.CKZT00 = '1'
           AND EXISTS (SELECT 1 FROM XK_JCPXBG j JOIN YJ_YW0000 w ON w.CXDJH0 = j.XYYJDH
                        WHERE j.SQDH00 = OLD.SQDH00 AND j.XDBH00 = OLD.XDBH00) THEN
            PERFORM SF_XK_RAISE('血袋' || OLD.XDBH00 || '的冲销申请未撤消，不能恢复发血(申请单' || OLD.SQDH00 || ')!');
        END IF;
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER TR_XK_XYCK00_CKJC BEFORE INSERT ON XK_XYCK00
FOR EACH ROW WHEN (NEW.CKLXMC = '输血出库') EXECUTE FUNCTION TF_XK_XYCK00_SXCK();
CREATE TRIGGER TR_XK_XYCK00_SXSC BEFORE DELETE ON XK_XYCK00
FOR EACH ROW WHEN (OLD.CKLXMC = '输血出库') EXECUTE FUNCTION TF_XK_XYCK00_SXCK();
CREATE TRIGGER TR_XK_XYCK00_SXXG BEFORE UPDATE ON XK_XYCK00
FOR EACH ROW WHEN (OLD.CKLXMC = '输血出库' OR NEW.CKLXMC = '输血出库') EXECUTE FUNCTION TF_XK_XYCK00_SXCK();

-- The cross-match rows of an issued request. The request is locked first (the road's order),
-- so that a row added while another workstation issues the request waits and then sees it
-- issued.
CREATE OR REPLACE FUNCTION TF_XK_JCPXBG_FX() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    request text := CASE WHEN TG_OP = 'INSERT' THEN NEW.SQDH00 ELSE OLD.SQDH00 END;
    bag text := CASE WHEN TG_OP = 'INSERT' THEN NEW.XDBH00 ELSE OLD.XDBH00 END;
BEGIN
    PERFORM 1 FROM XK_SXSQ00 s WHERE s.SQDH00 = request FOR NO KEY UPDATE;
    IF EXISTS (SELECT 1 FROM XK_SXSQ00 s WHERE s.SQDH00 = request AND s.SQZT00 = '3')
       OR EXISTS (SELECT 1 FROM XK_XYCK00 k WHERE k.SQDH00 = request AND k.CKLXMC = '输血出库') THEN
        PERFORM SF_XK_RAISE('申请单' || request || '已发血，不能'
                            || CASE TG_OP WHEN 'INSERT' THEN '增加' WHEN 'UPDATE' THEN '修改' ELSE '删除' END
                            || '配血记录(血袋' || bag || ')!');
    END IF;
    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END
$$;
CREATE TRIGGER TR_XK_JCPXBG_FXI BEFORE INSERT ON XK_JCPXBG FOR EACH ROW EXECUTE FUNCTION TF_XK_JCPXBG_FX();
CREATE TRIGGER TR_XK_JCPXBG_FXU BEFORE UPDATE ON XK_JCPXBG FOR EACH ROW EXECUTE FUNCTION TF_XK_JCPXBG_FX();
CREATE TRIGGER TR_XK_JCPXBG_FXD BEFORE DELETE ON XK_JCPXBG FOR EACH ROW EXECUTE FUNCTION TF_XK_JCPXBG_FX();

-- A request's state: never written as issued, never back from issued.
CREATE OR REPLACE FUNCTION TF_XK_SXSQ00_ZT() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        IF NEW.SQZT00 = '3' THEN
            PERFORM SF_XK_RAISE('申请单' || NEW.SQDH00 || '只能经配血后发血，不能直接登记为发血状态!');
        END IF;
    ELSIF NEW.SQZT00 IS DISTINCT FROM OLD.SQZT00 AND COALESCE(NEW.SQZT00, '') NOT IN ('3', '4')
          AND (OLD.SQZT00 = '3' OR EXISTS (SELECT 1 FROM XK_XYCK00 k WHERE k.SQDH00 = OLD.SQDH00 AND k.CKLXMC = '输血出库')) THEN
        PERFORM SF_XK_RAISE('申请单' || OLD.SQDH00 || '已发血，不能退回' || COALESCE(NEW.SQZT00, '空') || '状态!');
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER TR_XK_SXSQ00_ZTI BEFORE INSERT ON XK_SXSQ00 FOR EACH ROW EXECUTE FUNCTION TF_XK_SXSQ00_ZT();
CREATE TRIGGER TR_XK_SXSQ00_ZTU BEFORE UPDATE OF SQZT00 ON XK_SXSQ00 FOR EACH ROW EXECUTE FUNCTION TF_XK_SXSQ00_ZT();

-- The issue's checks, on the server's clock, with "弱阳性" positive as "阳性" is. What they
-- read is locked first, in the road's order (the request is the row being updated): the
-- patient, the cross-match rows by bag, the stock rows by bag number, then the group rules;
-- a change another workstation commits meanwhile is waited for and then seen.
CREATE OR REPLACE FUNCTION TF_XK_SXSQ00_FXJC() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    r record;
BEGIN
    IF COALESCE(OLD.SQZT00, '') <> '2' THEN
        PERFORM SF_XK_RAISE('申请单' || NEW.SQDH00 || '不在配血完成状态，不能发血!');
    END IF;
    PERFORM 1 FROM XK_BRXX00 b WHERE b.BRID00 = NEW.BRID00 FOR SHARE;
    PERFORM 1 FROM XK_JCPXBG j WHERE j.SQDH00 = NEW.SQDH00 ORDER BY j.XDBH00 FOR SHARE;
    PERFORM 1 FROM XK_XYRK00 k
      WHERE k.XDBH00 IN (SELECT j.XDBH00 FROM XK_JCPXBG j WHERE j.SQDH00 = NEW.SQDH00)
      ORDER BY k.XDBH00, k.RKDH00 FOR UPDATE;
    PERFORM 1 FROM XK_JCPXGZ g ORDER BY g.XYPZID FOR SHARE;
    PERFORM 1 FROM XK_XXXRGZ x FOR SHARE;
    FOR r IN SELECT k.XDBH00, k.YXRQ00
               FROM XK_JCPXBG j
               JOIN XK_XYRK00 k ON k.XDBH00 = j.XDBH00 AND k.CKZT00 = '0' AND k.RKZT00 = '1'
              WHERE j.SQDH00 = NEW.SQDH00 AND COALESCE(k.YXRQ00, '') < TO_CHAR(XK_SERVER_SYSDATE(), 'YYYYMMDD')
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
    FOR r IN SELECT j.XDBH00,
                    TRIM(COALESCE(CASE WHEN TRIM(j.ZCJG00) LIKE '%阳性' THEN j.ZCJG00 END,
                                  CASE WHEN TRIM(j.ZCJG01) LIKE '%阳性' THEN j.ZCJG01 END, j.ZCJG02)) AS JG
               FROM XK_JCPXBG j
              WHERE j.SQDH00 = NEW.SQDH00
                AND (TRIM(j.ZCJG00) LIKE '%阳性' OR TRIM(j.ZCJG01) LIKE '%阳性' OR TRIM(j.ZCJG02) LIKE '%阳性')
              ORDER BY j.XDBH00 LOOP
        PERFORM SF_XK_RAISE('血袋' || r.XDBH00 || '的交叉配血主侧结果为' || r.JG || '，不能发血!');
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

-- The issue: the request's stock rows are locked in bag-number order (as every path locks
-- them), the issue rows dated by the server's clock.
CREATE OR REPLACE FUNCTION TF_XK_SXSQ00_FX() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    bag text;
BEGIN
    PERFORM 1 FROM XK_XYRK00 r
      WHERE r.XDBH00 IN (SELECT j.XDBH00 FROM XK_JCPXBG j WHERE j.SQDH00 = NEW.SQDH00)
      ORDER BY r.XDBH00, r.RKDH00
      FOR UPDATE;
    SELECT j.XDBH00 INTO bag
      FROM XK_JCPXBG j
     WHERE j.SQDH00 = NEW.SQDH00
       AND NOT EXISTS (SELECT 1 FROM XK_XYRK00 r WHERE r.XDBH00 = j.XDBH00 AND r.CKZT00 = '0' AND r.RKZT00 = '1')
     ORDER BY j.XDBH00
     LIMIT 1;
    IF FOUND THEN
        PERFORM SF_XK_RAISE('血袋' || bag || '已出库，不能再次发血!');
    END IF;
    INSERT INTO XK_XYCK00 (CKDH00, SQDH00, XKBMBH, CKLXMC, XYPZMC, XX0000, RHXX00, XXZXM0, XDBH00, CXRQ00, CKSL00, CKDW00,
                           DJ0000, JE0000, LRYGBH, LRRQ00, LRSJ00, CKYGBH, CKZT00, CKRQ00, CKSJ00, YXRQ00)
    SELECT 'SX' || pg_catalog.lpad(NEXTVAL('SQ_XK_XYCK00_SXCK00')::text, 10, '0'), NEW.SQDH00, r.XKBMBH, '输血出库', r.XYPZMC, r.XX0000,
           r.RHXX00, r.XXZXM0, r.XDBH00, r.CXRQ00, r.RKSL00, r.RKDW00, r.DJ0000, r.JE0000, NEW.FXRBH0,
           COALESCE(NEW.QXRQ00, TO_CHAR(XK_SERVER_SYSDATE(), 'YYYYMMDD')), COALESCE(NEW.QXSJ00, TO_CHAR(XK_SERVER_SYSDATE(), 'HH24:MI:SS')),
           NEW.FXRBH0, '1', COALESCE(NEW.QXRQ00, TO_CHAR(XK_SERVER_SYSDATE(), 'YYYYMMDD')),
           COALESCE(NEW.QXSJ00, TO_CHAR(XK_SERVER_SYSDATE(), 'HH24:MI:SS')), r.YXRQ00
      FROM XK_JCPXBG j
      JOIN XK_XYRK00 r ON r.XDBH00 = j.XDBH00 AND r.CKZT00 = '0' AND r.RKZT00 = '1'
     WHERE j.SQDH00 = NEW.SQDH00
     ORDER BY r.XDBH00;
    UPDATE XK_XYRK00 SET CKZT00 = '1', CKLXMC = '输血出库'
     WHERE XDBH00 IN (SELECT XDBH00 FROM XK_JCPXBG WHERE SQDH00 = NEW.SQDH00) AND CKZT00 = '0' AND RKZT00 = '1';
    RETURN NULL;
END
$$;
