-- The functions of the hospital database that the statements and views call, on the server.
-- orafce gives Oracle's own (NVL2, DECODE, TO_CHAR, TO_DATE, ADD_MONTHS, DUAL ...); these are
-- the hospital's, each doing what the workstation's embedded database does.
CREATE EXTENSION IF NOT EXISTS orafce;

-- The server's clock as Oracle's SYSDATE gives it: the start of the statement, to the second,
-- in the session's zone. A session may fix it ("xk.clock"), as the tests fix the workstation's.
CREATE OR REPLACE FUNCTION XK_SYSDATE() RETURNS oracle.date LANGUAGE sql STABLE AS $$
    SELECT COALESCE(NULLIF(current_setting('xk.clock', true), '')::pg_catalog.timestamp,
                    pg_catalog.date_trunc('second', statement_timestamp())::pg_catalog.timestamp)::oracle.date
$$;

-- A "YYYYMMDD" text as a day; NULL when it is none.
CREATE OR REPLACE FUNCTION XK_DAY8(t text) RETURNS pg_catalog.date LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF t IS NULL OR pg_catalog.btrim(t) !~ '^[0-9]{8}' THEN
        RETURN NULL;
    END IF;
    RETURN pg_catalog.to_date(pg_catalog.left(pg_catalog.btrim(t), 8), 'YYYYMMDD');
EXCEPTION WHEN others THEN
    RETURN NULL;
END
$$;

-- Age of a birth day on a day: whole years ("45岁"), under one year whole months ("7月"),
-- under one month days ("12天").
CREATE OR REPLACE FUNCTION XK_AGE_TEXT(b pg_catalog.date, d pg_catalog.date) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    y integer;
    m integer;
BEGIN
    IF b IS NULL OR d IS NULL THEN
        RETURN NULL;
    END IF;
    IF d < b THEN
        RETURN '0天';
    END IF;
    y := extract(year FROM d) - extract(year FROM b);
    IF extract(month FROM d) < extract(month FROM b)
       OR (extract(month FROM d) = extract(month FROM b) AND extract(day FROM d) < extract(day FROM b)) THEN
        y := y - 1;
    END IF;
    IF y >= 1 THEN
        RETURN y || '岁';
    END IF;
    m := (extract(year FROM d) - extract(year FROM b)) * 12 + extract(month FROM d) - extract(month FROM b);
    IF extract(day FROM d) < extract(day FROM b) THEN
        m := m - 1;
    END IF;
    IF m >= 1 THEN
        RETURN m || '月';
    END IF;
    RETURN (d - b) || '天';
END
$$;

CREATE OR REPLACE FUNCTION SF_XT_CSRQTONL(birth text, on_day text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT XK_AGE_TEXT(XK_DAY8(birth), XK_DAY8(on_day))
$$;
CREATE OR REPLACE FUNCTION SF_SF_CSRQTONL(birth text, on_day text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT XK_AGE_TEXT(XK_DAY8(birth), XK_DAY8(on_day))
$$;
-- counted to the server's day
CREATE OR REPLACE FUNCTION SF_JY_CSRQTONL(birth text) RETURNS text LANGUAGE sql STABLE AS $$
    SELECT XK_AGE_TEXT(XK_DAY8(birth), XK_SYSDATE()::pg_catalog.date)
$$;

-- Fails the statement that evaluates it with that message.
CREATE OR REPLACE FUNCTION SF_XK_RAISE(message text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION USING MESSAGE = pg_catalog.btrim(message), ERRCODE = 'P0001';
END
$$;

-- A new 12-character number of a kind: the server's date "YYMMDD" and six digits of the
-- kind's sequence.
CREATE OR REPLACE FUNCTION SF_XK_GETLSH(kind text) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
    seq text;
BEGIN
    seq := CASE pg_catalog.upper(pg_catalog.btrim(kind))
               WHEN 'XKRKDH' THEN 'sq_xk_xyrk00_rkdh00'
               WHEN 'XKCKDH' THEN 'sq_xk_xyck00_ckdh00'
           END;
    IF seq IS NULL THEN
        RAISE EXCEPTION 'SF_XK_GETLSH: 未知的流水号类别 %', kind;
    END IF;
    RETURN pg_catalog.to_char(XK_SYSDATE()::pg_catalog.timestamp, 'YYMMDD')
           || pg_catalog.lpad((nextval(seq) % 1000000)::text, 6, '0');
END
$$;

-- The first letters of pinyin and wubi of the characters the workstation knows; the program
-- fills it from its own tables when it creates the database.
CREATE TABLE IF NOT EXISTS XT_HZPYWB (
    HZ VARCHAR(1) PRIMARY KEY,
    PY VARCHAR(1),
    WB VARCHAR(1)
);

-- ASCII letters and digits are kept, upper-cased; the initials are lower-cased and fit the
-- 20-character columns that hold them.
CREATE OR REPLACE FUNCTION XK_INITIALS(s text, wubi boolean) RETURNS text LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN s IS NULL THEN NULL ELSE
           pg_catalog.lower(pg_catalog.left(COALESCE(pg_catalog.string_agg(
               CASE WHEN t.ch ~ '^[A-Za-z0-9]$' THEN pg_catalog.upper(t.ch)
                    WHEN wubi THEN h.WB ELSE h.PY END, '' ORDER BY t.i), ''), 20)) END
      FROM pg_catalog.regexp_split_to_table(COALESCE(s, ''), '') WITH ORDINALITY AS t(ch, i)
      LEFT JOIN XT_HZPYWB h ON h.HZ = t.ch
$$;
CREATE OR REPLACE FUNCTION SF_YJ_GETPYSM(s text) RETURNS text LANGUAGE sql STABLE AS $$ SELECT XK_INITIALS(s, false) $$;
CREATE OR REPLACE FUNCTION SF_YJ_GETWBSM(s text) RETURNS text LANGUAGE sql STABLE AS $$ SELECT XK_INITIALS(s, true) $$;

-- The session's environment.
CREATE OR REPLACE FUNCTION USERENV(what text) RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
    CASE pg_catalog.upper(pg_catalog.btrim(what))
        WHEN 'SESSIONID' THEN RETURN pg_catalog.pg_backend_pid()::text;
        WHEN 'SID' THEN RETURN pg_catalog.pg_backend_pid()::text;
        WHEN 'TERMINAL' THEN RETURN COALESCE(pg_catalog.host(pg_catalog.inet_client_addr()), 'localhost');
        WHEN 'SERVER_HOST' THEN RETURN COALESCE(pg_catalog.host(pg_catalog.inet_server_addr()), 'localhost');
        WHEN 'INSTANCE_NAME' THEN RETURN pg_catalog.current_database();
        WHEN 'MODULE' THEN RETURN pg_catalog.current_setting('application_name');
        WHEN 'LANGUAGE' THEN RETURN 'SIMPLIFIED CHINESE_CHINA.ZHS16GBK';
        ELSE RAISE EXCEPTION 'ORA-02003: 无效的 USERENV 参数 %', what;
    END CASE;
END
$$;

-- Byte length as the hospital's GBK database counts it.
CREATE OR REPLACE FUNCTION LENGTHB(s text) RETURNS integer LANGUAGE sql IMMUTABLE AS $$
    SELECT pg_catalog.octet_length(pg_catalog.convert_to(s, 'GBK'))
$$;

-- Texts of a group joined by a separator, as the views write it.
CREATE OR REPLACE FUNCTION XK_JOIN_STEP(acc text, val text, sep text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN val IS NULL THEN acc WHEN acc IS NULL THEN val ELSE acc || sep || val END
$$;
DROP AGGREGATE IF EXISTS GROUP_CONCAT(text, text);
CREATE AGGREGATE GROUP_CONCAT(text, text) (SFUNC = XK_JOIN_STEP, STYPE = text);

-- The sequences as the embedded database lists them (the last number drawn, or the one
-- before the first), for the tools and tests that read them.
CREATE OR REPLACE VIEW XT_SEQUENCE AS
SELECT pg_catalog.upper(s.sequencename::text) AS SEQ_NAME,
       COALESCE(s.last_value, s.start_value - s.increment_by) AS LAST_VALUE,
       s.increment_by AS INCREMENT_BY
  FROM pg_catalog.pg_sequences s
 WHERE s.schemaname = pg_catalog.current_schema();

