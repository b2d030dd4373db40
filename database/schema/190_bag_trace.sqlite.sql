-- Every bag's trace to its patient, whatever writes to the database: a bag number comes into
-- the stock again only when it neither is in stock nor was ever cross-matched or issued to a
-- patient; a bag that left the stock stays out; the transfusion issue rows are written only
-- by the issue of their request and are never deleted nor moved to another bag or request;
-- the cross-match rows of an issued request are fixed; a request is issued only through the
-- issue and never goes back. A major side whose result ends in "阳性" (阳性, 弱阳性) is
-- positive, as the cross-match window reads it. INSERT OR REPLACE over an existing row is
-- refused, since it would change the row without its UPDATE and DELETE rules. Each refusal
-- names the bag or request and the reason and fails the whole statement.

-- Stock-in.
CREATE TRIGGER TR_XK_XYRK00_RKJC BEFORE INSERT ON XK_XYRK00
FOR EACH ROW
BEGIN
    SELECT SF_XK_RAISE('入库单号' || NEW.RKDH00 || '已存在，不能重复入库!')
     WHERE EXISTS (SELECT 1 FROM XK_XYRK00 r WHERE r.RKDH00 = NEW.RKDH00);
    SELECT SF_XK_RAISE('血袋编号"' || NEW.XDBH00 || '"已在库存中，不能重复入库!')
     WHERE EXISTS (SELECT 1 FROM XK_XYRK00 r WHERE r.XDBH00 = NEW.XDBH00 AND r.CKZT00 = '0');
    SELECT SF_XK_RAISE('血袋编号"' || NEW.XDBH00 || '"已发给病人(申请单' || k.SQDH00 || ')，不能重复入库!')
      FROM (SELECT MIN(k.SQDH00) AS SQDH00 FROM XK_XYCK00 k WHERE k.XDBH00 = NEW.XDBH00 AND k.CKLXMC = '输血出库') k
     WHERE k.SQDH00 IS NOT NULL;
    SELECT SF_XK_RAISE('血袋编号"' || NEW.XDBH00 || '"已配血(申请单' || j.SQDH00 || ')，不能重复入库!')
      FROM (SELECT MIN(j.SQDH00) AS SQDH00 FROM XK_JCPXBG j WHERE j.XDBH00 = NEW.XDBH00) j
     WHERE j.SQDH00 IS NOT NULL;
END;

CREATE TRIGGER TR_XK_XYRK00_XDBHXG BEFORE UPDATE OF XDBH00 ON XK_XYRK00
FOR EACH ROW WHEN NEW.XDBH00 IS NOT OLD.XDBH00
BEGIN
    SELECT SF_XK_RAISE('血袋编号"' || NEW.XDBH00 || '"已在库存中，不能重复入库!')
     WHERE EXISTS (SELECT 1 FROM XK_XYRK00 r WHERE r.XDBH00 = NEW.XDBH00 AND r.CKZT00 = '0' AND r.RKDH00 <> OLD.RKDH00);
    SELECT SF_XK_RAISE('血袋编号"' || NEW.XDBH00 || '"已发给病人(申请单' || k.SQDH00 || ')，不能重复入库!')
      FROM (SELECT MIN(k.SQDH00) AS SQDH00 FROM XK_XYCK00 k WHERE k.XDBH00 = NEW.XDBH00 AND k.CKLXMC = '输血出库') k
     WHERE k.SQDH00 IS NOT NULL;
    SELECT SF_XK_RAISE('血袋编号"' || NEW.XDBH00 || '"已配血(申请单' || j.SQDH00 || ')，不能重复入库!')
      FROM (SELECT MIN(j.SQDH00) AS SQDH00 FROM XK_JCPXBG j WHERE j.XDBH00 = NEW.XDBH00) j
     WHERE j.SQDH00 IS NOT NULL;
END;

-- A bag that left the stock stays out.
CREATE TRIGGER TR_XK_XYRK00_CKZT BEFORE UPDATE OF CKZT00 ON XK_XYRK00
FOR EACH ROW WHEN OLD.CKZT00 = '1' AND NEW.CKZT00 IS NOT '1'
BEGIN
    SELECT SF_XK_RAISE('血袋' || OLD.XDBH00 || '已出库，不能退回库存!');
END;

-- The transfusion issue rows.
CREATE TRIGGER TR_XK_XYCK00_CKJC BEFORE INSERT ON XK_XYCK00
FOR EACH ROW
BEGIN
    SELECT SF_XK_RAISE('出库单号' || NEW.CKDH00 || '已存在，不能重复出库!')
     WHERE EXISTS (SELECT 1 FROM XK_XYCK00 k WHERE k.CKDH00 = NEW.CKDH00);
    SELECT SF_XK_RAISE('血袋' || COALESCE(NEW.XDBH00, '') || '的输血出库只能由申请单' || COALESCE(NEW.SQDH00, '')
                       || '的发血写入，该申请单未发血或没有此血袋的配血记录!')
     WHERE NEW.CKLXMC = '输血出库'
       AND NOT EXISTS (SELECT 1 FROM XK_SXSQ00 s JOIN XK_JCPXBG j ON j.SQDH00 = s.SQDH00
                        WHERE s.SQDH00 = NEW.SQDH00 AND s.SQZT00 = '3' AND j.XDBH00 = NEW.XDBH00);
    SELECT SF_XK_RAISE('血袋' || COALESCE(NEW.XDBH00, '') || '不在库存中，不能发血!')
     WHERE NEW.CKLXMC = '输血出库'
       AND NOT EXISTS (SELECT 1 FROM XK_XYRK00 r WHERE r.XDBH00 = NEW.XDBH00 AND r.CKZT00 = '0' AND r.RKZT00 = '1');
END;

CREATE TRIGGER TR_XK_XYCK00_SXSC BEFORE DELETE ON XK_XYCK00
FOR EACH ROW WHEN OLD.CKLXMC = '输血出库'
BEGIN
    SELECT SF_XK_RAISE('血袋' || OLD.XDBH00 || '的发血记录(申请单' || OLD.SQDH00 || ')不能删除!');
END;

CREATE TRIGGER TR_XK_XYCK00_SXXG BEFORE UPDATE OF SQDH00, XDBH00, CKLXMC ON XK_XYCK00
FOR EACH ROW WHEN (OLD.CKLXMC = '输血出库' OR NEW.CKLXMC = '输血出库')
              AND (NEW.SQDH00 IS NOT OLD.SQDH00 OR NEW.XDBH00 IS NOT OLD.XDBH00 OR NEW.CKLXMC IS NOT OLD.CKLXMC)
BEGIN
    SELECT SF_XK_RAISE('血袋' || OLD.XDBH00 || '的发血记录(申请单' || OLD.SQDH00 || ')不能修改血袋、申请单或出库类型!');
END;

-- An issued bag is reversed ("0") only while a write-off of its cross-match's charge is
-- filed, and issued again ("1") only when none is left.
CREATE TRIGGER TR_XK_XYCK00_SXZT BEFORE UPDATE OF CKZT00 ON XK_XYCK00
FOR EACH ROW WHEN OLD.CKLXMC = '输血出库' AND NEW.CKZT00 IS NOT OLD.CKZT00
BEGIN
    SELECT SF_XK_RAISE('血袋' || OLD.XDBH00 || '没有冲销申请，不能撤消发血(申请单' || OLD.SQDH00 || ')!')
     WHERE NEW.CKZT00 IS NOT '1'
       AND NOT EXISTS (SELECT 1 FROM XK_JCPXBG j JOIN YJ_YW0000 w ON w.CXDJH0 = j.XYYJDH
                        WHERE j.SQDH00 = OLD.SQDH00 AND j.XDBH00 = OLD.XDBH00);
    SELECT SF_XK_RAISE('血袋' || OLD.XDBH00 || '的冲销申请未撤消，不能恢复发血(申请单' || OLD.SQDH00 || ')!')
     WHERE NEW.CKZT00 = '1'
       AND EXISTS (SELECT 1 FROM XK_JCPXBG j JOIN YJ_YW0000 w ON w.CXDJH0 = j.XYYJDH
                    WHERE j.SQDH00 = OLD.SQDH00 AND j.XDBH00 = OLD.XDBH00);
END;

-- The cross-match rows of an issued request.
CREATE TRIGGER TR_XK_JCPXBG_FXI BEFORE INSERT ON XK_JCPXBG
FOR EACH ROW
BEGIN
    SELECT SF_XK_RAISE('申请单' || NEW.SQDH00 || '已有血袋' || NEW.XDBH00 || '的配血记录!')
     WHERE EXISTS (SELECT 1 FROM XK_JCPXBG j WHERE j.SQDH00 = NEW.SQDH00 AND j.XDBH00 = NEW.XDBH00);
    SELECT SF_XK_RAISE('申请单' || NEW.SQDH00 || '已发血，不能增加配血记录(血袋' || NEW.XDBH00 || ')!')
     WHERE EXISTS (SELECT 1 FROM XK_SXSQ00 s WHERE s.SQDH00 = NEW.SQDH00 AND s.SQZT00 = '3')
        OR EXISTS (SELECT 1 FROM XK_XYCK00 k WHERE k.SQDH00 = NEW.SQDH00 AND k.CKLXMC = '输血出库');
END;

CREATE TRIGGER TR_XK_JCPXBG_FXU BEFORE UPDATE ON XK_JCPXBG
FOR EACH ROW WHEN EXISTS (SELECT 1 FROM XK_SXSQ00 s WHERE s.SQDH00 = OLD.SQDH00 AND s.SQZT00 = '3')
               OR EXISTS (SELECT 1 FROM XK_XYCK00 k WHERE k.SQDH00 = OLD.SQDH00 AND k.CKLXMC = '输血出库')
BEGIN
    SELECT SF_XK_RAISE('申请单' || OLD.SQDH00 || '已发血，不能修改配血记录(血袋' || OLD.XDBH00 || ')!');
END;

CREATE TRIGGER TR_XK_JCPXBG_FXD BEFORE DELETE ON XK_JCPXBG
FOR EACH ROW WHEN EXISTS (SELECT 1 FROM XK_SXSQ00 s WHERE s.SQDH00 = OLD.SQDH00 AND s.SQZT00 = '3')
               OR EXISTS (SELECT 1 FROM XK_XYCK00 k WHERE k.SQDH00 = OLD.SQDH00 AND k.CKLXMC = '输血出库')
BEGIN
    SELECT SF_XK_RAISE('申请单' || OLD.SQDH00 || '已发血，不能删除配血记录(血袋' || OLD.XDBH00 || ')!');
END;

-- A request's state: never written as issued, never back from issued.
CREATE TRIGGER TR_XK_SXSQ00_ZTI BEFORE INSERT ON XK_SXSQ00
FOR EACH ROW
BEGIN
    SELECT SF_XK_RAISE('申请单' || NEW.SQDH00 || '已存在，不能重复登记!')
     WHERE EXISTS (SELECT 1 FROM XK_SXSQ00 s WHERE s.SQDH00 = NEW.SQDH00);
    SELECT SF_XK_RAISE('申请单' || NEW.SQDH00 || '只能经配血后发血，不能直接登记为发血状态!')
     WHERE NEW.SQZT00 = '3';
END;

CREATE TRIGGER TR_XK_SXSQ00_ZTU BEFORE UPDATE OF SQZT00 ON XK_SXSQ00
FOR EACH ROW WHEN NEW.SQZT00 IS NOT OLD.SQZT00 AND COALESCE(NEW.SQZT00, '') NOT IN ('3', '4')
              AND (OLD.SQZT00 = '3' OR EXISTS (SELECT 1 FROM XK_XYCK00 k WHERE k.SQDH00 = OLD.SQDH00 AND k.CKLXMC = '输血出库'))
BEGIN
    SELECT SF_XK_RAISE('申请单' || OLD.SQDH00 || '已发血，不能退回' || COALESCE(NEW.SQZT00, '空') || '状态!');
END;

-- The issue's checks, with "弱阳性" positive as "阳性" is.
DROP TRIGGER IF EXISTS TR_XK_SXSQ00_FXJC;
CREATE TRIGGER TR_XK_SXSQ00_FXJC BEFORE UPDATE OF SQZT00 ON XK_SXSQ00
FOR EACH ROW WHEN NEW.SQZT00 = '3' AND COALESCE(OLD.SQZT00, '') <> '3'
BEGIN
    SELECT SF_XK_RAISE('申请单' || NEW.SQDH00 || '不在配血完成状态，不能发血!')
     WHERE COALESCE(OLD.SQZT00, '') <> '2';
    SELECT SF_XK_RAISE('血袋' || r.XDBH00 || '已过期(有效期至' || COALESCE(r.YXRQ00, '空') || ')，不能发血!')
      FROM XK_JCPXBG j
      JOIN XK_XYRK00 r ON r.XDBH00 = j.XDBH00 AND +r.CKZT00 = '0' AND +r.RKZT00 = '1'
     WHERE j.SQDH00 = NEW.SQDH00 AND COALESCE(r.YXRQ00, '') < TO_CHAR(SYSDATE(), 'YYYYMMDD');
    SELECT SF_XK_RAISE('血袋' || v.XDBH00 || '的血型' || COALESCE(v.XDXX00, '') || '不符合' || COALESCE(v.XYPZMC, '')
                       || '的配血规则(病人血型' || COALESCE(v.BRXX00, '空') || ')，不能发血!')
      FROM VW_XK_JCPXXR v
     WHERE v.SQDH00 = NEW.SQDH00 AND v.XXXRBZ = '0';
    SELECT SF_XK_RAISE('血袋' || j.XDBH00 || '的交叉配血主侧结果为' || TRIM(COALESCE(
               CASE WHEN TRIM(j.ZCJG00) LIKE '%阳性' THEN j.ZCJG00 END,
               CASE WHEN TRIM(j.ZCJG01) LIKE '%阳性' THEN j.ZCJG01 END, j.ZCJG02)) || '，不能发血!')
      FROM XK_JCPXBG j
     WHERE j.SQDH00 = NEW.SQDH00
       AND (TRIM(j.ZCJG00) LIKE '%阳性' OR TRIM(j.ZCJG01) LIKE '%阳性' OR TRIM(j.ZCJG02) LIKE '%阳性');
    SELECT SF_XK_RAISE('血袋' || j.XDBH00 || '需要交叉配血试验，但没有主侧结果，不能发血!')
      FROM XK_JCPXBG j
     WHERE j.SQDH00 = NEW.SQDH00 AND j.JCPXZT IN ('1', '2')
       AND COALESCE(TRIM(j.ZCJG00), '') = '' AND COALESCE(TRIM(j.ZCJG01), '') = '' AND COALESCE(TRIM(j.ZCJG02), '') = '';
END;
