-- What a sale waits for, held by a session of a sale point's login, ended by the owner's function where it
-- qualifies (Retentores.h).

-- The floor, made once: the owner may make it another (CREATE OR REPLACE), no other login.
DO $kv$
    BEGIN
        IF to_regprocedure('@esquema@.kv_retencao_minima()') IS NULL THEN
            CREATE FUNCTION @esquema@.kv_retencao_minima() RETURNS integer LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS 'SELECT 20';
        END IF;
    END
$kv$;


-- Who holds while it waits itself is not the cause: what it waits for is (a few steps up).
CREATE OR REPLACE FUNCTION @esquema@.kv_retentores_raiz(pids integer[]) RETURNS integer[] LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        r integer[] := ARRAY(SELECT DISTINCT e FROM unnest(pids) e ORDER BY e);
        n integer[];
        b integer[];
        q integer;
        volta integer;
    BEGIN
        FOR volta IN 1..5 LOOP
            n := '{}';
            FOREACH q IN ARRAY r LOOP
                b := pg_blocking_pids(q);
                n := n || CASE WHEN cardinality(b) > 0 THEN b ELSE ARRAY[q] END;
            END LOOP;
            n := ARRAY(SELECT DISTINCT e FROM unnest(n) e ORDER BY e);
            EXIT WHEN n = r;
            r := n;
        END LOOP;
        RETURN r;
    END
$kv$;


-- tipo: the holder of that series' row (the numbering waits for it); NULL: whatever a sale may wait for.
-- Exact holders are told whatever they are; a session that only has a lock on the company's tables is told
-- only where it qualifies (else it is any till's unit going on).
CREATE OR REPLACE FUNCTION @esquema@.kv_retentores(tipo bigint) RETURNS TABLE (pid integer, login text, posto text, desde timestamptz, terminada boolean, motivo text) LANGUAGE plpgsql SECURITY DEFINER SET search_path = @esquema@, pg_temp SET lock_timeout = 0 AS $kv$

#variable_conflict use_column
DECLARE
        minimo integer := greatest(coalesce(@esquema@.kv_retencao_minima(), 20), 1);
        dono oid;
        grupo oid := to_regrole('@venda@');
        base oid := (SELECT d.oid FROM pg_database d WHERE d.datname = current_database());
        exactos integer[] := '{}';
        geral integer[] := '{}';
        vistos integer[] := '{}';
        achados integer[];
        x xid;
        q integer;
        a record;
        qualifica boolean;
        sinal boolean;
    BEGIN
        SELECT c.relowner INTO dono FROM pg_class c WHERE c.oid = '@esquema@.tipodocumento'::regclass;
        sinal := pg_has_role(current_user, 'pg_signal_backend', 'USAGE') OR EXISTS (SELECT 1 FROM pg_roles r WHERE r.rolname = current_user AND r.rolsuper);
        -- The series' row's holder: the transaction its xmax names, or the updaters of the group of them it
        -- names (a till's INSERT of a document shares the row for its key meanwhile).
        FOR x IN SELECT t.xmax FROM tipodocumento t WHERE ($1 IS NULL OR t.idtipodoc = $1) AND t.xmax::text <> '0' LOOP
            achados := ARRAY(SELECT l.pid FROM pg_locks l WHERE l.locktype = 'transactionid' AND l.transactionid = x AND l.mode = 'ExclusiveLock' AND l.granted);
            IF cardinality(achados) = 0 THEN
                BEGIN
                    achados := ARRAY(SELECT l.pid FROM pg_get_multixact_members(x) g JOIN pg_locks l ON l.locktype = 'transactionid' AND l.transactionid = g.xid AND l.mode = 'ExclusiveLock' AND l.granted WHERE g.mode <> 'keysh');
                EXCEPTION WHEN OTHERS THEN
                    achados := '{}';
                END;
            END IF;
            -- Taken inside a savepoint since released, it names a subtransaction, which no view maps to its
            -- session: while the numbering finds the row held, any session whose own transaction began before
            -- it is a candidate, told only where it qualifies.
            IF cardinality(achados) = 0 AND $1 IS NOT NULL THEN
                geral := geral || ARRAY(SELECT s.pid FROM pg_stat_activity s WHERE s.datid = base AND s.backend_xid IS NOT NULL AND age(s.backend_xid) > age(x));
            END IF;
            exactos := exactos || achados;
        END LOOP;
        -- Whoever a session of this database waits for now.
        exactos := exactos || ARRAY(SELECT b FROM pg_stat_activity w, unnest(pg_blocking_pids(w.pid)) b WHERE w.datid = base AND w.wait_event_type = 'Lock');
        -- A lock on the company's tables beyond a read's.
        IF $1 IS NULL THEN
            geral := geral || ARRAY(SELECT l.pid FROM pg_locks l JOIN pg_class c ON c.oid = l.relation WHERE l.locktype = 'relation' AND l.database = base AND l.granted AND l.mode <> 'AccessShareLock' AND c.relnamespace = '@esquema@'::regnamespace);
        END IF;
        exactos := @esquema@.kv_retentores_raiz(exactos);
        geral := @esquema@.kv_retentores_raiz(geral);
        FOREACH q IN ARRAY exactos || geral LOOP
            CONTINUE WHEN q = pg_backend_pid() OR q = ANY(vistos);
            vistos := vistos || q;
            SELECT s.usesysid, s.usename::text AS usename, s.application_name, s.xact_start, s.datid INTO a FROM pg_stat_activity s WHERE s.pid = q;
            CONTINUE WHEN NOT FOUND OR a.datid IS DISTINCT FROM base;
            pid := q;
            login := a.usename;
            posto := a.application_name;
            desde := a.xact_start;
            terminada := false;
            motivo := NULL;
            qualifica := false;
            IF EXISTS (SELECT 1 FROM pg_roles r WHERE r.oid = a.usesysid AND r.rolsuper) THEN
                motivo := 'é de um superutilizador do servidor';
            ELSIF pg_has_role(a.usesysid, dono, 'MEMBER') THEN
                motivo := 'é do dono da base de dados';
            ELSIF grupo IS NULL OR NOT pg_has_role(a.usesysid, grupo, 'MEMBER') THEN
                motivo := 'não é de um posto de venda';
            ELSIF a.xact_start IS NULL THEN
                qualifica := true;
                motivo := 'o dono da base de dados não vê as sessões dos postos: falta-lhe no servidor o papel pg_read_all_stats';
            ELSIF a.xact_start > clock_timestamp() - make_interval(secs => minimo) THEN
                motivo := format('retém-nos há só %s s, e só se termina a sessão de um posto que os retenha há mais de %s s', floor(extract(epoch FROM clock_timestamp() - a.xact_start))::bigint, minimo);
            ELSE
                qualifica := true;
                IF NOT sinal THEN
                    motivo := 'falta ao dono da base de dados no servidor o papel pg_signal_backend, que o deixa terminar sessões';
                ELSE
                    BEGIN
                        terminada := pg_terminate_backend(q, 10000);
                    EXCEPTION WHEN insufficient_privilege THEN
                        motivo := 'falta ao dono da base de dados no servidor o papel pg_signal_backend, que o deixa terminar sessões';
                    END;
                    IF NOT terminada AND motivo IS NULL THEN
                        motivo := 'a sessão não terminou a tempo';
                    END IF;
                END IF;
            END IF;
            CONTINUE WHEN NOT qualifica AND NOT (q = ANY(exactos));
            RETURN NEXT;
        END LOOP;
    END
$kv$;

CREATE OR REPLACE FUNCTION @esquema@.kv_retentores_termina() RETURNS TABLE (pid integer, login text, posto text, desde timestamptz, terminada boolean, motivo text) LANGUAGE sql SECURITY DEFINER SET search_path = @esquema@, pg_temp AS $kv$
    SELECT * FROM @esquema@.kv_retentores(NULL)
$kv$;


-- Ending a session of a sale point's login (pg_terminate_backend) and seeing how long its transaction is open
-- (pg_stat_activity) are rights of the server's: taken where this run may give them (the server's superuser
-- gives them otherwise).
DO $kv$
    DECLARE
        r text;
    BEGIN
        FOREACH r IN ARRAY ARRAY['pg_signal_backend', 'pg_read_all_stats'] LOOP
            IF to_regrole(r) IS NOT NULL AND NOT pg_has_role(current_user, r, 'USAGE') THEN
                BEGIN
                    EXECUTE format('GRANT %I TO %I', r, current_user);
                EXCEPTION WHEN OTHERS THEN
                    NULL;
                END;
            END IF;
        END LOOP;
    END
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_retencao_minima(), @esquema@.kv_retentores_raiz(integer[]), @esquema@.kv_retentores(bigint) FROM PUBLIC;

REVOKE ALL ON FUNCTION @esquema@.kv_retentores_termina() FROM PUBLIC;

GRANT EXECUTE ON FUNCTION @esquema@.kv_retentores_termina() TO @venda@;
