-- DECODE over texts whose type the server cannot tell by itself: a quoted literal, a bound
-- parameter or NULL as the value compared ("DECODE(:KIND, '1', '住院', '门诊')"). The server's
-- own DECODE takes any type and so needs one argument whose type is known; these take texts,
-- and NULL matches NULL as in every DECODE. Plain SQL, so that the planner sees through them;
-- one function per count of arguments, up to ten pairs and a default.
DO $$
DECLARE
    args int;
    params text;
    cases text;
BEGIN
    FOR args IN 3..22 LOOP
        params := 'e text';
        cases := '';
        FOR i IN 1..(args - 1) / 2 LOOP
            params := params || format(', s%s text, r%s text', i, i);
            cases := cases || format(' WHEN e IS NOT DISTINCT FROM s%s THEN r%s', i, i);
        END LOOP;
        IF args % 2 = 0 THEN
            params := params || ', d text';
            cases := cases || ' ELSE d';
        END IF;
        EXECUTE format('CREATE OR REPLACE FUNCTION DECODE(%s) RETURNS text LANGUAGE sql IMMUTABLE '
                       'AS $f$ SELECT CASE%s END $f$', params, cases);
    END LOOP;
END
$$;
