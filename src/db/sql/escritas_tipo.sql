-- A sale point's writes on a document type's row (EscritasTipo.h), each the very statement SQLite runs,
-- given by the program where it stands. Each function runs its statement as the
-- table's owner, finding the company's tables first (no other login makes objects in the schema) and a
-- session's own last. The type's row is taken first, by the unit itself
-- (the row's holder is then named by its xmax: a lock taken inside a block that catches errors would name a
-- subtransaction, which no view maps to its session). Where another holds it, it is waited for in steps of a
-- second, and between them its holder is ended once it qualifies (Retentores.h); the wait goes on to the
-- caller's own statement limit.

-- The numbering's rows, named as the statement names them (its columns, not the function's own result names,
-- inside it).
CREATE OR REPLACE FUNCTION @esquema@.kv_tipo_numera(tipo bigint, dia text) RETURNS TABLE (numultdoc integer, desttipodoc integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @esquema@, pg_temp SET lock_timeout = '1s' AS $kv$
#variable_conflict use_column
    BEGIN
        @espera_tipo()@
        RETURN QUERY @numera@;
        RETURN;
    END
$kv$;

CREATE OR REPLACE FUNCTION @esquema@.kv_tipo_reserva(tipo bigint) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @esquema@, pg_temp SET lock_timeout = '1s' AS $kv$
    DECLARE
        n integer;
    BEGIN
        @espera_tipo()@
        @reserva@;
        GET DIAGNOSTICS n = ROW_COUNT;
        RETURN n;
    END
$kv$;

CREATE OR REPLACE FUNCTION @esquema@.kv_tipo_processamento(tipo bigint, anterior integer) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @esquema@, pg_temp SET lock_timeout = '1s' AS $kv$
    DECLARE
        n integer;
    BEGIN
        @espera_tipo()@
        @processamento@;
        GET DIAGNOSTICS n = ROW_COUNT;
        RETURN n;
    END
$kv$;


-- Whatever an older grant gave, no role but the owner updates, deletes or empties a type: each of those
-- rights would lock its row or the table.
DO $kv$
    DECLARE
        r record;
    BEGIN
        IF to_regclass('@esquema@.tipodocumento') IS NULL THEN
            RETURN;
        END IF;
        FOR r IN SELECT DISTINCT a.grantee FROM pg_class c, aclexplode(c.relacl) a WHERE c.oid = '@esquema@.tipodocumento'::regclass AND a.grantee <> c.relowner AND a.privilege_type IN ('UPDATE', 'DELETE', 'TRUNCATE', 'REFERENCES', 'TRIGGER') UNION SELECT DISTINCT a.grantee FROM pg_class c JOIN pg_attribute t ON t.attrelid = c.oid, aclexplode(t.attacl) a WHERE c.oid = '@esquema@.tipodocumento'::regclass AND a.grantee <> c.relowner AND a.privilege_type IN ('UPDATE', 'REFERENCES') LOOP
            EXECUTE format('REVOKE UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER ON @esquema@.tipodocumento FROM %s', CASE WHEN r.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(pg_get_userbyid(r.grantee)) END);
        END LOOP;
    END
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_tipo_numera(bigint, text), @esquema@.kv_tipo_reserva(bigint), @esquema@.kv_tipo_processamento(bigint, integer) FROM PUBLIC;

GRANT EXECUTE ON FUNCTION @esquema@.kv_tipo_numera(bigint, text), @esquema@.kv_tipo_reserva(bigint), @esquema@.kv_tipo_processamento(bigint, integer) TO @venda@;
