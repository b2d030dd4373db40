-- The road's safety rules as the database holds them, whatever writes to it: a request is
-- issued only from "2" and only with good bags (within their expiry on the server's date,
-- of a group the product's rule allows for the patient, with a cross-match that is not
-- positive on the major side and, where a test was needed, has a major-side result); an
-- issued request keeps its component, quantity, patient and the traceability of its bags;
-- a bag keeps its identity once it is cross-matched or issued. Each refusal names the row
-- and the reason and fails the whole statement.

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
    SELECT SF_XK_RAISE('血袋' || j.XDBH00 || '的交叉配血主侧结果为阳性，不能发血!')
      FROM XK_JCPXBG j
     WHERE j.SQDH00 = NEW.SQDH00 AND '阳性' IN (TRIM(j.ZCJG00), TRIM(j.ZCJG01), TRIM(j.ZCJG02));
    SELECT SF_XK_RAISE('血袋' || j.XDBH00 || '需要交叉配血试验，但没有主侧结果，不能发血!')
      FROM XK_JCPXBG j
     WHERE j.SQDH00 = NEW.SQDH00 AND j.JCPXZT IN ('1', '2')
       AND COALESCE(TRIM(j.ZCJG00), '') = '' AND COALESCE(TRIM(j.ZCJG01), '') = '' AND COALESCE(TRIM(j.ZCJG02), '') = '';
END;

-- An issued request keeps what was issued on it.
CREATE TRIGGER TR_XK_SXSQ00_FXXG BEFORE UPDATE OF SXCF00, SXSL00, BRID00, ZYID00 ON XK_SXSQ00
FOR EACH ROW WHEN (OLD.SQZT00 = '3' OR EXISTS (SELECT 1 FROM XK_XYCK00 k WHERE k.SQDH00 = OLD.SQDH00))
              AND (NEW.SXCF00 IS NOT OLD.SXCF00 OR NEW.SXSL00 IS NOT OLD.SXSL00
                   OR NEW.BRID00 IS NOT OLD.BRID00 OR NEW.ZYID00 IS NOT OLD.ZYID00)
BEGIN
    SELECT SF_XK_RAISE('申请单' || OLD.SQDH00 || '已发血，不能修改输血成分、输血量或病人!');
END;

-- An issued bag stays traceable to its patient.
CREATE TRIGGER TR_XK_SXSQ00_SC BEFORE DELETE ON XK_SXSQ00
FOR EACH ROW WHEN EXISTS (SELECT 1 FROM XK_XYCK00 k WHERE k.SQDH00 = OLD.SQDH00)
BEGIN
    SELECT SF_XK_RAISE('申请单' || OLD.SQDH00 || '已有发血记录，不能删除!');
END;

-- A bag cross-matched or issued keeps its product, groups, number and expiry, and its
-- stock-in row.
CREATE TRIGGER TR_XK_XYRK00_PXXG BEFORE UPDATE OF XYPZMC, XX0000, RHXX00, XDBH00, YXRQ00 ON XK_XYRK00
FOR EACH ROW WHEN (NEW.XYPZMC IS NOT OLD.XYPZMC OR NEW.XX0000 IS NOT OLD.XX0000 OR NEW.RHXX00 IS NOT OLD.RHXX00
                   OR NEW.XDBH00 IS NOT OLD.XDBH00 OR NEW.YXRQ00 IS NOT OLD.YXRQ00)
              AND (EXISTS (SELECT 1 FROM XK_JCPXBG j WHERE j.XDBH00 = OLD.XDBH00)
                   OR EXISTS (SELECT 1 FROM XK_XYCK00 k WHERE k.XDBH00 = OLD.XDBH00 AND k.CKLXMC = '输血出库'))
BEGIN
    SELECT SF_XK_RAISE('血袋' || OLD.XDBH00 || '已配血或已发血，不能修改血液品种、血型、RH(D)、血袋编号或有效期!');
END;

CREATE TRIGGER TR_XK_XYRK00_PXSC BEFORE DELETE ON XK_XYRK00
FOR EACH ROW WHEN EXISTS (SELECT 1 FROM XK_JCPXBG j WHERE j.XDBH00 = OLD.XDBH00)
               OR EXISTS (SELECT 1 FROM XK_XYCK00 k WHERE k.XDBH00 = OLD.XDBH00 AND k.CKLXMC = '输血出库')
BEGIN
    SELECT SF_XK_RAISE('血袋' || OLD.XDBH00 || '已配血或已发血，不能删除入库记录!');
END;
