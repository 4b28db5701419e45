-- The features that only read (LigacaoUtilizador.h): the company's tables as an outside reading tool reads
-- them (the operators' columns a reading tool may not read left out), the owner's own tables of the
-- structure, mark and restores not at all; no sequence, no function of the program's (EXECUTE goes to named
-- roles only).

GRANT USAGE ON SCHEMA @esquema@ TO @consulta@;

REVOKE ALL ON ALL TABLES IN SCHEMA @esquema@ FROM @consulta@;

REVOKE ALL ON ALL SEQUENCES IN SCHEMA @esquema@ FROM @consulta@;

GRANT SELECT ON ALL TABLES IN SCHEMA @esquema@ TO @consulta@;

ALTER DEFAULT PRIVILEGES IN SCHEMA @esquema@ GRANT SELECT ON TABLES TO @consulta@;

DO $kv$
    DECLARE
        t text;
        c text;
    BEGIN
        FOREACH t IN ARRAY ARRAY['estruturabd', 'marcabasedados', 'historicorestauros'] LOOP
            IF to_regclass(quote_ident(current_schema()) || '.' || t) IS NOT NULL THEN
                EXECUTE format('REVOKE ALL ON %I.%I FROM @consulta@', current_schema(), t);
            END IF;
        END LOOP;
        IF to_regclass('@esquema@.users') IS NULL THEN
            RETURN;
        END IF;
        EXECUTE 'REVOKE ALL ON @esquema@.users FROM @consulta@';
        SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) INTO c FROM pg_attribute WHERE attrelid = '@esquema@.users'::regclass AND attnum > 0 AND NOT attisdropped AND has_column_privilege('@leitura@', attrelid, attnum, 'SELECT');
        IF c IS NOT NULL THEN
            EXECUTE format('GRANT SELECT (%s) ON @esquema@.users TO @consulta@', c);
        END IF;
    END
$kv$;


-- None of the program's functions either: one the schema still lets PUBLIC run (not a trigger's, which runs
-- only as one, nor one with the owner's rights, which goes to the roles its maker names) goes to the
-- company's other groups by name.
DO $kv$
    DECLARE
        f regprocedure;
    BEGIN
        FOR f IN SELECT p.oid::regprocedure FROM pg_proc p WHERE p.pronamespace = current_schema()::regnamespace AND p.proname LIKE 'kv\_%' AND p.prorettype <> 'trigger'::regtype AND NOT p.prosecdef AND pg_has_role(p.proowner, 'USAGE') AND EXISTS (SELECT 1 FROM aclexplode(coalesce(p.proacl, acldefault('f', p.proowner))) a WHERE a.grantee = 0 AND a.privilege_type = 'EXECUTE') LOOP
            EXECUTE format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', f);
            EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO @venda@, @leitura@, @envio@, @copia@', f);
        END LOOP;
    END
$kv$;
