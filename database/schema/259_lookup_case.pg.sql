-- The lookups find a code or its initials whatever case the dictionary holds them in: typed
-- letters are compared with LOWER(column). The large dictionaries keep that text in an index in
-- the pattern order, which serves the prefixes (LIKE 'text%') under any collation.
CREATE INDEX IF NOT EXISTS IX_BM_YGBM00_LPYSM00 ON BM_YGBM00 (LOWER(PYSM00) text_pattern_ops);
CREATE INDEX IF NOT EXISTS IX_BM_YGBM00_LWBSM00 ON BM_YGBM00 (LOWER(WBSM00) text_pattern_ops);
CREATE INDEX IF NOT EXISTS IX_BM_YGBM00_LXKH000 ON BM_YGBM00 (LOWER(XKH000) text_pattern_ops);
CREATE INDEX IF NOT EXISTS IX_BM_BMBM00_LPYSM00 ON BM_BMBM00 (LOWER(PYSM00) text_pattern_ops);
CREATE INDEX IF NOT EXISTS IX_BM_BMBM00_LWBSM00 ON BM_BMBM00 (LOWER(WBSM00) text_pattern_ops);
CREATE INDEX IF NOT EXISTS IX_XT_ICD900_LPYSM00 ON XT_ICD900 (LOWER(PYSM00) text_pattern_ops);
CREATE INDEX IF NOT EXISTS IX_XT_ICD900_LWBSM00 ON XT_ICD900 (LOWER(WBSM00) text_pattern_ops);
CREATE INDEX IF NOT EXISTS IX_XT_ICD900_LICD900 ON XT_ICD900 (LOWER(ICD900) text_pattern_ops);

-- A code column may hold numbers: their lower case is their text, as on the other engines.
DO $$
DECLARE
    kind record;
BEGIN
    FOR kind IN SELECT * FROM (VALUES ('smallint', 'n::text'), ('integer', 'n::text'), ('bigint', 'n::text'),
                                      ('numeric', 'pg_catalog.trim_scale(n)::text'), ('real', 'n::text'),
                                      ('double precision', 'n::text')) AS k(type_name, as_text) LOOP
        EXECUTE format('CREATE OR REPLACE FUNCTION LOWER(n %s) RETURNS text LANGUAGE sql IMMUTABLE '
                       'AS $f$ SELECT %s $f$', kind.type_name, kind.as_text);
    END LOOP;
END
$$;
