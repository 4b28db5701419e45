-- What a sale waits for, held by a session of a sale point's login, ended by the owner's function where it
-- qualifies (Retentores.h).

-- The floor, and how many ends within an hour shut a sale point's login out, each made once: the owner may make
-- it another (CREATE OR REPLACE), no other login.
DO $kv$
    BEGIN
        IF to_regprocedure('@esquema@.kv_retencao_minima()') IS NULL THEN
            CREATE FUNCTION @esquema@.kv_retencao_minima() RETURNS integer LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS 'SELECT 20';
        END IF;
        IF to_regprocedure('@esquema@.kv_retentor_vezes()') IS NULL THEN
            CREATE FUNCTION @esquema@.kv_retentor_vezes() RETURNS integer LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS 'SELECT @vezes_retentor@';
        END IF;
    END
$kv$;

-- The floor in seconds as every test of it reads it.
CREATE OR REPLACE FUNCTION @esquema@.kv_retencao_segundos() RETURNS integer LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $kv$
    SELECT greatest(coalesce(@esquema@.kv_retencao_minima(), 20), 1)
$kv$;

-- Whether any session here could be ended as a holder now: one of a sale point's login (neither the owner's
-- nor a superuser's), not the caller's, in a unit begun before the floor (or one whose state the owner cannot
-- see). Read from pg_stat_activity alone: kv_retentores reads pg_locks and pg_blocking_pids, each of which
-- takes every partition of the server's lock table and so stops every session's locking meanwhile, and a
-- numbering that waits would ask it every second while no holder under the floor is ever ended. The server
-- keeps a unit's first look at the sessions to its end: a holder that began after it would never be seen
-- (nor by kv_retentores after it), so each call looks anew.
CREATE OR REPLACE FUNCTION @esquema@.kv_retentores_possiveis() RETURNS boolean LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        PERFORM pg_stat_clear_snapshot();
        RETURN EXISTS (SELECT 1 FROM pg_stat_activity s
                   WHERE s.datid = (SELECT d.oid FROM pg_database d WHERE d.datname = current_database()) AND s.pid <> pg_backend_pid()
                     AND to_regrole('@venda@') IS NOT NULL AND pg_has_role(s.usesysid, to_regrole('@venda@'), 'MEMBER')
                     AND NOT pg_has_role(s.usesysid, (SELECT c.relowner FROM pg_class c WHERE c.oid = to_regclass('@esquema@.tipodocumento')), 'MEMBER')
                     AND NOT EXISTS (SELECT 1 FROM pg_roles r WHERE r.oid = s.usesysid AND r.rolsuper)
                     AND (s.state IS NULL OR s.state <> 'idle')
                     AND (s.xact_start IS NULL OR s.xact_start <= clock_timestamp() - make_interval(secs => @esquema@.kv_retencao_segundos())));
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


-- The sessions holding a row whose xmax is x: the transaction it names, or the updaters and lockers of the
-- group of them it names (a till's INSERT of a document shares its key meanwhile, a key share only).
CREATE OR REPLACE FUNCTION @esquema@.kv_retentores_linha(x xid) RETURNS integer[] LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        achados integer[];
    BEGIN
        achados := ARRAY(SELECT l.pid FROM pg_locks l WHERE l.locktype = 'transactionid' AND l.transactionid = x AND l.mode = 'ExclusiveLock' AND l.granted);
        IF cardinality(achados) = 0 THEN
            BEGIN
                achados := ARRAY(SELECT l.pid FROM pg_get_multixact_members(x) g JOIN pg_locks l ON l.locktype = 'transactionid' AND l.transactionid = g.xid AND l.mode = 'ExclusiveLock' AND l.granted WHERE g.mode <> 'keysh');
            EXCEPTION WHEN OTHERS THEN
                achados := '{}';
            END;
        END IF;
        RETURN achados;
    END
$kv$;


-- The holders found, told and ended where they qualify: exactos (what a sale waits for, or holds that it
-- needs) are told whatever they are; geral only where they qualify (else it is any till's unit going on).
-- A sale point's session ended is recorded; a login ended kv_retentor_vezes() times within an hour is shut out
-- of the company (the sale group taken from it, its other sessions here ended) until the owner lets it back
-- (kv_retentor_readmite), and its row says so, naming the login and the sale point it gave.
CREATE OR REPLACE FUNCTION @esquema@.kv_retentores_de(exactos integer[], geral integer[]) RETURNS TABLE (pid integer, login text, posto text, desde timestamptz, terminada boolean, motivo text) LANGUAGE plpgsql SET search_path = @esquema@, pg_temp SET lock_timeout = 0 AS $kv$

#variable_conflict use_column
DECLARE
        minimo integer := @esquema@.kv_retencao_segundos();
        dono oid;
        grupo oid := to_regrole('@venda@');
        base oid := (SELECT d.oid FROM pg_database d WHERE d.datname = current_database());
        vistos integer[] := '{}';
        q integer;
        a record;
        qualifica boolean;
        sinal boolean;
        vezes integer;
    BEGIN
        SELECT c.relowner INTO dono FROM pg_class c WHERE c.oid = '@esquema@.tipodocumento'::regclass;
        sinal := pg_has_role(current_user, 'pg_signal_backend', 'USAGE') OR EXISTS (SELECT 1 FROM pg_roles r WHERE r.rolname = current_user AND r.rolsuper);
        exactos := @esquema@.kv_retentores_raiz(exactos);
        geral := @esquema@.kv_retentores_raiz(geral);
        FOREACH q IN ARRAY exactos || geral LOOP
            CONTINUE WHEN q = pg_backend_pid() OR q = ANY(vistos);
            vistos := vistos || q;
            SELECT s.usesysid, s.usename::text AS usename, s.application_name, s.xact_start, s.datid INTO a FROM pg_stat_activity s WHERE s.pid = q;
            CONTINUE WHEN NOT FOUND OR a.datid IS DISTINCT FROM base;
            pid := q;
            login := a.usename;
            -- The sale point as the company's record names the login; a login with none by what its connection called itself.
            posto := coalesce(@esquema@.kv_posto_do_login(a.usename), a.application_name);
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
            IF terminada THEN
                INSERT INTO @esquema@.retentorterminado (loginterminado, postoterminado, quandoterminado) VALUES (left(a.usename, 63), left(coalesce(posto, ''), 250), to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS'));
                SELECT count(*) INTO vezes FROM @esquema@.retentorterminado t WHERE t.loginterminado::text COLLATE "C" = a.usename COLLATE "C" AND t.quandoterminado::text >= to_char(clock_timestamp() - interval '1 hour', 'YYYY-MM-DD HH24:MI:SS');
                IF vezes >= greatest(coalesce(@esquema@.kv_retentor_vezes(), @vezes_retentor@), 1) THEN
                    BEGIN
                        EXECUTE format('REVOKE %I FROM %I', '@venda@', a.usename);
                        PERFORM pg_terminate_backend(s.pid) FROM pg_stat_activity s WHERE s.usesysid = a.usesysid AND s.datid = base AND s.pid <> pg_backend_pid();
                        motivo := format('o login %s do servidor (posto %s) reteve as vendas %s vezes na última hora e ficou impedido de se ligar a esta empresa até o dono da base de dados o deixar voltar (SELECT kv_retentor_readmite(%L))', a.usename, coalesce(nullif(posto, ''), 'sem nome'), vezes, a.usename);
                    EXCEPTION WHEN OTHERS THEN
                        motivo := format('o login %s do servidor reteve as vendas %s vezes na última hora, mas não foi impedido de se ligar: %s', a.usename, vezes, SQLERRM);
                    END;
                END IF;
            END IF;
            CONTINUE WHEN NOT qualifica AND NOT (q = ANY(exactos));
            RETURN NEXT;
        END LOOP;
    END
$kv$;


-- tipo: the holder of that series' row (the numbering waits for it); whoever a session of this database waits
-- for now too.
DROP FUNCTION IF EXISTS @esquema@.kv_retentores_termina();

CREATE OR REPLACE FUNCTION @esquema@.kv_retentores(tipo bigint) RETURNS TABLE (pid integer, login text, posto text, desde timestamptz, terminada boolean, motivo text) LANGUAGE plpgsql SECURITY DEFINER SET search_path = @esquema@, pg_temp SET lock_timeout = 0 AS $kv$
    DECLARE
        base oid := (SELECT d.oid FROM pg_database d WHERE d.datname = current_database());
        exactos integer[] := '{}';
        geral integer[] := '{}';
        achados integer[];
        x xid;
    BEGIN
        FOR x IN SELECT t.xmax FROM tipodocumento t WHERE t.idtipodoc = $1 AND t.xmax::text <> '0' LOOP
            achados := @esquema@.kv_retentores_linha(x);
            -- Taken inside a savepoint since released, it names a subtransaction, which no view maps to its
            -- session: while the numbering finds the row held, any session whose own transaction began before
            -- it is a candidate, told only where it qualifies.
            IF cardinality(achados) = 0 THEN
                geral := geral || ARRAY(SELECT s.pid FROM pg_stat_activity s WHERE s.datid = base AND s.backend_xid IS NOT NULL AND age(s.backend_xid) > age(x));
            END IF;
            exactos := exactos || achados;
        END LOOP;
        exactos := exactos || ARRAY(SELECT b FROM pg_stat_activity w, unnest(pg_blocking_pids(w.pid)) b WHERE w.datid = base AND w.wait_event_type = 'Lock');
        RETURN QUERY SELECT * FROM @esquema@.kv_retentores_de(exactos, geral);
    END
$kv$;

-- A sale whose wait ran out: only what stops a sale is ended, never a till's unit that nothing waits for.
-- The holders of the rows of produtos (the products the sale writes) and of its series' row tipo (the
-- numbering's wait ran out), of a lock on the company's tables that stops their writes (SHARE or stronger), and whoever a
-- session of this database waits for now.
DROP FUNCTION IF EXISTS @esquema@.kv_retentores_termina(bigint[]);

CREATE OR REPLACE FUNCTION @esquema@.kv_retentores_termina(produtos bigint[], tipo bigint DEFAULT NULL) RETURNS TABLE (pid integer, login text, posto text, desde timestamptz, terminada boolean, motivo text) LANGUAGE plpgsql SECURITY DEFINER SET search_path = @esquema@, pg_temp SET lock_timeout = 0 AS $kv$
    DECLARE
        base oid := (SELECT d.oid FROM pg_database d WHERE d.datname = current_database());
        exactos integer[] := '{}';
        x xid;
    BEGIN
        FOR x IN SELECT p.xmax FROM produto p WHERE p.idproduto = ANY(coalesce(produtos, '{}')) AND p.xmax::text <> '0'
                 UNION SELECT t.xmax FROM tipodocumento t WHERE t.idtipodoc = tipo AND t.xmax::text <> '0' LOOP
            exactos := exactos || @esquema@.kv_retentores_linha(x);
        END LOOP;
        exactos := exactos || ARRAY(SELECT l.pid FROM pg_locks l JOIN pg_class c ON c.oid = l.relation WHERE l.locktype = 'relation' AND l.database = base AND l.granted AND l.mode IN ('ShareLock', 'ShareRowExclusiveLock', 'ExclusiveLock', 'AccessExclusiveLock') AND c.relnamespace = '@esquema@'::regnamespace);
        exactos := exactos || ARRAY(SELECT b FROM pg_stat_activity w, unnest(pg_blocking_pids(w.pid)) b WHERE w.datid = base AND w.wait_event_type = 'Lock');
        RETURN QUERY SELECT * FROM @esquema@.kv_retentores_de(exactos, '{}');
    END
$kv$;

-- A login shut out as a holder let back into the company: the owner's alone. '' when let back, else why not.
CREATE OR REPLACE FUNCTION @esquema@.kv_retentor_readmite(quem text) RETURNS text LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        quem := btrim(quem);
        IF NOT EXISTS (SELECT 1 FROM pg_roles r WHERE r.rolname = quem) THEN
            RETURN format('O login %s não existe no servidor.', quem);
        END IF;
        DELETE FROM @esquema@.retentorterminado t WHERE t.loginterminado::text COLLATE "C" = quem COLLATE "C";
        EXECUTE format('GRANT %I TO %I', '@venda@', quem);
        RETURN '';
    END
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

REVOKE ALL ON FUNCTION @esquema@.kv_retencao_minima(), @esquema@.kv_retencao_segundos(), @esquema@.kv_retentores_possiveis(), @esquema@.kv_retentor_vezes(), @esquema@.kv_retentores_raiz(integer[]), @esquema@.kv_retentores_linha(xid), @esquema@.kv_retentores_de(integer[], integer[]), @esquema@.kv_retentores(bigint), @esquema@.kv_retentor_readmite(text) FROM PUBLIC;

REVOKE ALL ON FUNCTION @esquema@.kv_retentores_termina(bigint[], bigint) FROM PUBLIC;

GRANT EXECUTE ON FUNCTION @esquema@.kv_retentores_termina(bigint[], bigint) TO @venda@;
