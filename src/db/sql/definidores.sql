-- Every function of the schema that runs with its owner's rights: no one executes it but the roles its maker
-- named, and it finds nothing a session put before the catalogue.

DO $kv$
    DECLARE
        f oid;
    BEGIN
        FOR f IN SELECT p.oid FROM pg_proc p WHERE p.pronamespace = current_schema()::regnamespace AND p.prosecdef AND pg_has_role(p.proowner, 'USAGE') LOOP
            EXECUTE format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', f::regprocedure);
            IF NOT EXISTS (SELECT 1 FROM pg_proc q, unnest(q.proconfig) c WHERE q.oid = f AND c LIKE 'search\_path=%') THEN
                EXECUTE format('ALTER FUNCTION %s SET search_path = pg_catalog, pg_temp', f::regprocedure);
            END IF;
        END LOOP;
    END
$kv$;
