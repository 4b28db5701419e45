-- The functions that end a login of one run (deste: it names one of this company's): funcao, for the session
-- that made the login and for the owner (false, nothing done, for any other: a run's name is in pg_roles for
-- every login to read), and funcao_dono, the owner's own, for its functions that clear what killed runs
-- left: its sessions ended (the owner takes the login's membership for that), what it owns in the company
-- dropped, then the login itself: true only when it is gone. The connections it held are given back to the
-- login that made it (its comment names it), which waits for its own and never fails the end for it.
CREATE OR REPLACE FUNCTION @funcao@(nome text) RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        IF NOT (@deste@) THEN
            RETURN false;
        END IF;
        IF NOT pg_has_role(session_user, current_user, 'USAGE') AND NOT (to_regclass('pg_temp.kv_corridas') IS NOT NULL AND @esquema@.kv_sessao_tem(nome)) THEN
            RETURN false;
        END IF;
        RETURN @esquema@.@funcao@_dono(nome);
    END
$kv$;

CREATE OR REPLACE FUNCTION @funcao@_dono(nome text) RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        s record;
        criador oid;
    BEGIN
        @tranca_login(deste => '@deste@', perdido => 'false')@
        criador := (SELECT CASE WHEN x ~ '^[0-9]+$' THEN x::oid END FROM split_part(coalesce(shobj_description((SELECT g.oid FROM pg_roles g WHERE g.rolname = nome), 'pg_authid'), ''), ' ', 4) AS x);
        EXECUTE format('ALTER ROLE %I NOLOGIN PASSWORD NULL', nome);
        BEGIN
            IF NOT pg_has_role(nome, 'USAGE') THEN
                EXECUTE format('GRANT %I TO %I', nome, current_user);
            END IF;
            FOR s IN SELECT pid FROM pg_stat_activity WHERE usename = nome LOOP
                -- A session that ended on its own between the list and the signal is not a failure: asked
                -- again on a fresh snapshot.
                IF NOT pg_terminate_backend(s.pid, 10000) THEN
                    PERFORM pg_stat_clear_snapshot();
                    IF EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = s.pid AND usename = nome) THEN
                        RAISE EXCEPTION 'a sessão % não terminou', s.pid;
                    END IF;
                END IF;
            END LOOP;
            EXECUTE format('DROP OWNED BY %I', nome);
            EXECUTE format('DROP ROLE %I', nome);
        EXCEPTION WHEN OTHERS THEN
            RAISE WARNING '@funcao@ %: %', nome, SQLERRM;
            RETURN false;
        END;
        BEGIN
            PERFORM @esquema@.kv_ligacoes_acerta(criador, criador = (SELECT u.oid FROM pg_roles u WHERE u.rolname = session_user));
        EXCEPTION WHEN OTHERS THEN
            RAISE WARNING '@funcao@ %: %', nome, SQLERRM;
        END;
        RETURN NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = nome);
    END
$kv$;

REVOKE ALL ON FUNCTION @funcao@_dono(text) FROM PUBLIC;
