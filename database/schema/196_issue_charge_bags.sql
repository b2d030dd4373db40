-- The blood bank's write-off candidates name the bag of every charge that has one: a cross-match
-- test's charge the bag of its cross-match row, an issue's charge the bag it charged, which
-- the issue's charge writes into its remark as "发血:" request ":" bag.
DROP VIEW vw_XK_yw0000_kcx;
CREATE VIEW vw_XK_yw0000_kcx AS
SELECT v.*,
       COALESCE((SELECT MIN(j.XDBH00) FROM XK_JCPXBG j WHERE j.XYYJDH = v.yjdjh0),
                CASE WHEN v.bz0000 LIKE '发血:%:%' THEN SUBSTR(v.bz0000, 4 + INSTR(SUBSTR(v.bz0000, 4), ':')) END) AS xdbh00
  FROM vw_yj_yw0000_kcx v;
