-- Rights given on this database to another company's groups (it was copied or restored under another name)
-- or to the older server-wide ones, taken back: on the schemas' tables, sequences and functions, the
-- schemas, what the owner makes later, the database itself where the owner owns it.

DO $kv$
    DECLARE
        r text;
        s text;
        f regprocedure;
    BEGIN
        FOR r IN SELECT DISTINCT ro.rolname FROM (SELECT (aclexplode(c.relacl)).grantee g FROM pg_class c WHERE c.relacl IS NOT NULL AND c.relnamespace = current_schema()::regnamespace UNION SELECT (aclexplode(x.nspacl)).grantee FROM pg_namespace x WHERE x.nspacl IS NOT NULL AND x.nspname = current_schema() UNION SELECT (aclexplode(f.proacl)).grantee FROM pg_proc f WHERE f.proacl IS NOT NULL AND f.pronamespace = current_schema()::regnamespace UNION SELECT (aclexplode(d.defaclacl)).grantee FROM pg_default_acl d WHERE pg_has_role(d.defaclrole, 'USAGE') UNION SELECT (aclexplode(b.datacl)).grantee FROM pg_database b WHERE b.datname = current_database()) a JOIN pg_roles ro ON ro.oid = a.g WHERE (ro.rolname IN ('kravelo_venda', 'kravelo_leitura', 'kravelo_envio') OR ro.rolname ~ '^kv_.+_(venda|leitura|envio|copia|consulta)$') AND ro.rolname NOT IN ('@venda@', '@leitura@', '@envio@', '@copia@', '@consulta@') LOOP
            FOREACH s IN ARRAY ARRAY[current_schema()] LOOP
                IF to_regnamespace(quote_ident(s)) IS NOT NULL THEN
                    EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA %I FROM %I', s, r);
                    EXECUTE format('REVOKE ALL ON ALL SEQUENCES IN SCHEMA %I FROM %I', s, r);
                    FOR f IN SELECT p.oid::regprocedure FROM pg_proc p WHERE p.pronamespace = to_regnamespace(quote_ident(s)) AND EXISTS (SELECT 1 FROM aclexplode(p.proacl) a WHERE a.grantee = to_regrole(quote_ident(r))) LOOP
                        EXECUTE format('REVOKE ALL ON FUNCTION %s FROM %I', f, r);
                    END LOOP;
                    EXECUTE format('REVOKE ALL ON SCHEMA %I FROM %I', s, r);
                    EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA %I REVOKE ALL ON TABLES FROM %I', s, r);
                    EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA %I REVOKE ALL ON SEQUENCES FROM %I', s, r);
                END IF;
            END LOOP;
            EXECUTE format('ALTER DEFAULT PRIVILEGES REVOKE ALL ON TABLES FROM %I', r);
            EXECUTE format('ALTER DEFAULT PRIVILEGES REVOKE ALL ON SEQUENCES FROM %I', r);
            EXECUTE format('ALTER DEFAULT PRIVILEGES REVOKE ALL ON SCHEMAS FROM %I', r);
            IF @dono_base@ THEN
                EXECUTE format('REVOKE ALL ON DATABASE %I FROM %I', current_database(), r);
            END IF;
        END LOOP;
    END
$kv$;
