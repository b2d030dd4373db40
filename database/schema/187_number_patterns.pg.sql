-- A pattern over a number column ("YGBH00 LIKE '12%'") compares the number's text, as the
-- hospital's statements expect of every engine: the server has LIKE only between texts, so these
-- operators take the number's text (a decimal without the trailing zeros of its scale) to the
-- pattern. The functions are plain SQL, so that the planner sees through them.
DO $$
DECLARE
    kind record;
BEGIN
    FOR kind IN SELECT * FROM (VALUES ('smallint', 'n::text'), ('integer', 'n::text'), ('bigint', 'n::text'),
                                      ('numeric', 'pg_catalog.trim_scale(n)::text'), ('real', 'n::text'),
                                      ('double precision', 'n::text')) AS k(type_name, as_text) LOOP
        EXECUTE format('CREATE OR REPLACE FUNCTION XK_LIKE(n %s, pattern text) RETURNS boolean LANGUAGE sql IMMUTABLE '
                       'AS $f$ SELECT %s LIKE pattern $f$', kind.type_name, kind.as_text);
        EXECUTE format('CREATE OR REPLACE FUNCTION XK_NOT_LIKE(n %s, pattern text) RETURNS boolean LANGUAGE sql IMMUTABLE '
                       'AS $f$ SELECT %s NOT LIKE pattern $f$', kind.type_name, kind.as_text);
        IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_operator
                       WHERE oprname = '~~' AND oprleft = kind.type_name::regtype AND oprright = 'text'::regtype) THEN
            EXECUTE format('CREATE OPERATOR ~~ (LEFTARG = %s, RIGHTARG = text, FUNCTION = XK_LIKE, NEGATOR = !~~)',
                           kind.type_name);
        END IF;
        -- the negator may stand as a shell of the operator above until it is given its function
        IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_operator
                       WHERE oprname = '!~~' AND oprleft = kind.type_name::regtype AND oprright = 'text'::regtype
                         AND oprcode::oid <> 0) THEN
            EXECUTE format('CREATE OPERATOR !~~ (LEFTARG = %s, RIGHTARG = text, FUNCTION = XK_NOT_LIKE, NEGATOR = ~~)',
                           kind.type_name);
        END IF;
    END LOOP;
END
$$;
