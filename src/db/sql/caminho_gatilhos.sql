-- A trigger function finds the company's tables and nothing a session put before them.

DO $kv$
    DECLARE
        f oid;
    BEGIN
        FOR f IN SELECT p.oid FROM pg_proc p WHERE p.pronamespace = current_schema()::regnamespace AND p.prorettype = 'trigger'::regtype AND pg_has_role(p.proowner, 'USAGE') LOOP
            EXECUTE format('ALTER FUNCTION %s SET search_path = %I, pg_temp', f::regprocedure, current_schema());
        END LOOP;
    END
$kv$;
