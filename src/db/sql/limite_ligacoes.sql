-- Every sale login of the server limited to its share of the server's connections, its runs' taken from it.

-- The sale logins of the server (of every company on it): a login of a company's sale group that is
-- neither an owner (of any company's database: it keeps its own room, whatever groups it is in), nor one
-- that makes logins, nor a run's.
CREATE OR REPLACE FUNCTION @esquema@.kv_logins_venda() RETURNS SETOF oid LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $kv$
    SELECT u.oid FROM pg_roles u
    WHERE u.rolcanlogin AND NOT u.rolsuper AND NOT u.rolcreaterole AND u.rolname <> current_user
      AND u.rolname !~ '^kv_.*_(corrida|sql)_[0-9a-f]+$'
      AND NOT EXISTS (SELECT 1 FROM pg_database d WHERE NOT d.datistemplate AND pg_has_role(u.oid, d.datdba, 'MEMBER'))
      AND EXISTS (SELECT 1 FROM pg_roles v WHERE NOT v.rolcanlogin AND v.rolname ~ '^kv_.+_venda$' AND pg_has_role(u.oid, v.oid, 'MEMBER'))
$kv$;

-- Each sale login's share: the server's connections, once its reserved ones and the owners' room are kept,
-- shared among every sale login of the server, so a login of one company's tills, from its program or from
-- psql, never fills the server for another company's tills or for the owners. The owners: whoever owns a
-- database and is no superuser (a superuser has the server's reserved connections). Reckoned afresh each
-- time from the server's catalogue, which no sale login writes: a company made later lowers the earlier
-- ones' at once.
CREATE OR REPLACE FUNCTION @esquema@.kv_ligacoes_parte() RETURNS integer LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $kv$
    SELECT greatest((current_setting('max_connections')::integer - current_setting('superuser_reserved_connections')::integer
                     - @folga_dono@ * greatest((SELECT count(DISTINCT d.datdba)::integer FROM pg_database d JOIN pg_roles o ON o.oid = d.datdba
                                               WHERE NOT d.datistemplate AND NOT o.rolsuper), 1))
                    / greatest((SELECT count(*)::integer FROM @esquema@.kv_logins_venda()), 1), 1)
$kv$;

-- The connections the runs login made hold (whatever company's they are): one for each that may still
-- connect, what each holds. An expired run with no session counts for nothing.
CREATE OR REPLACE FUNCTION @esquema@.kv_ligacoes_corridas(login oid) RETURNS integer LANGUAGE sql SET search_path = pg_catalog, pg_temp AS $kv$
    SELECT coalesce(sum(greatest((SELECT count(*) FROM pg_stat_activity a WHERE a.usename = g.rolname),
                                 CASE WHEN g.rolcanlogin AND g.rolvaliduntil > clock_timestamp() THEN 1 ELSE 0 END)), 0)::integer
    FROM pg_roles g
    WHERE g.rolname ~ '^kv_.*_(corrida|sql)_[0-9a-f]+$'
      AND split_part(coalesce(shobj_description(g.oid, 'pg_authid'), ''), ' ', 4) = login::text
$kv$;

-- Login nome held by this session until the unit ends, against the other sessions of this database that
-- count or change its connections (two of its sessions asking for runs at once count each other's):
-- waited for, or only where free (false: another holds it).
CREATE OR REPLACE FUNCTION @esquema@.kv_ligacoes_tranca(nome name, espera boolean) RETURNS boolean LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        IF espera THEN
            PERFORM pg_advisory_xact_lock(hashtext('kv_ligacoes_login'), hashtext(nome::text));
            RETURN true;
        END IF;
        RETURN pg_try_advisory_xact_lock(hashtext('kv_ligacoes_login'), hashtext(nome::text));
    END
$kv$;

-- The server limits a login's own sessions alone, and each run login has a limit of its own: a sale
-- login's own CONNECTION LIMIT is its share less what its runs hold, so its sessions and its runs' stay
-- within the share at all times (never under 0). Set again wherever a run is made or ended, at a till's
-- start and at the owner's step. Nothing for a login that is not a sale login. espera: wait for whoever
-- is changing the login (its own requests); else, where another session of this database holds it, left
-- to that one, which counts afresh (nothing that waits on the login is held here then), and a failure
-- is told, not raised. The role's own lock (its comment written again as it is) holds it against the
-- steps of the server's other companies; taken only where the limit is to change.
CREATE OR REPLACE FUNCTION @esquema@.kv_ligacoes_acerta(login oid, espera boolean) RETURNS void LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        nome name;
        l integer;
    BEGIN
        IF login IS NULL OR login NOT IN (SELECT @esquema@.kv_logins_venda()) THEN
            RETURN;
        END IF;
        SELECT u.rolname INTO nome FROM pg_roles u WHERE u.oid = login;
        IF NOT @esquema@.kv_ligacoes_tranca(nome, espera) THEN
            RETURN;
        END IF;
        BEGIN
            PERFORM pg_stat_clear_snapshot();
            l := greatest(@esquema@.kv_ligacoes_parte() - @esquema@.kv_ligacoes_corridas(login), 0);
            IF (SELECT u.rolconnlimit FROM pg_roles u WHERE u.oid = login) IS DISTINCT FROM l THEN
                EXECUTE format('COMMENT ON ROLE %I IS %L', nome, shobj_description(login, 'pg_authid'));
                PERFORM pg_stat_clear_snapshot();
                l := greatest(@esquema@.kv_ligacoes_parte() - @esquema@.kv_ligacoes_corridas(login), 0);
                EXECUTE format('ALTER ROLE %I CONNECTION LIMIT %s', nome, l);
            END IF;
        EXCEPTION WHEN OTHERS THEN
            IF espera THEN
                RAISE;
            END IF;
            RAISE WARNING 'O limite de ligações de % não foi posto: %', nome, SQLERRM;
        END;
    END
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_logins_venda(), @esquema@.kv_ligacoes_parte(), @esquema@.kv_ligacoes_corridas(oid), @esquema@.kv_ligacoes_tranca(name, boolean),
    @esquema@.kv_ligacoes_acerta(oid, boolean) FROM PUBLIC;

-- Each company's rights step sets the limits of them all. A login the owner may not change (or that
-- another session changes at the same time) is told, not failed on. A share under what a till opens is
-- told too.
DO $kv$
    DECLARE
        login oid;
        n integer;
        l integer;
    BEGIN
        SELECT count(*) INTO n FROM @esquema@.kv_logins_venda();
        l := @esquema@.kv_ligacoes_parte();
        IF l < @ligacoes_posto@ THEN
            RAISE WARNING 'Cada login de posto de venda só pode ter % ligações ao servidor (% logins de posto, max_connections = %): um posto abre até %. Aumente max_connections na configuração do servidor.',
                l, n, current_setting('max_connections'), @ligacoes_posto@;
        END IF;
        FOR login IN SELECT v FROM @esquema@.kv_logins_venda() v ORDER BY (SELECT u.rolname FROM pg_roles u WHERE u.oid = v) LOOP
            BEGIN
                PERFORM @esquema@.kv_ligacoes_acerta(login, true);
            EXCEPTION WHEN OTHERS THEN
                RAISE WARNING 'O limite de ligações de % não foi posto: %', (SELECT u.rolname FROM pg_roles u WHERE u.oid = login), SQLERRM;
            END;
        END LOOP;
    END
$kv$;
