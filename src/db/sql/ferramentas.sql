-- An outside tool's login for one run (its command line is readable by any local user): made by the owner on
-- a sale point's request, of this company, member of one of its tools' groups only, with a password the
-- server draws and a time limit the server reckons in UTC; dropped at the run's end with what it owns and
-- its sessions, and one of this company's left behind once expired. Nothing else of the owner's is lent. The
-- session that asked for a run keeps its login's name in a table of the owner's in its own temporary schema
-- (kv_corridas), which goes with the session: the one proof a run is this session's. The sale point's
-- process a run login was made for is named in its comment ('sessao <pid> posto <sale point>'), so a later
-- start of that sale point knows the runs its killed program left. A run login is changed by one session at
-- a time, whatever database of the server it is on: the advisory lock holds in this database alone, the
-- role's own lock (its comment written again as it is) holds on the whole server.

CREATE OR REPLACE FUNCTION @esquema@.kv_corridas() RETURNS void LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        @tabela_da_sessao(nome => 'kv_corridas', tabela => 'CREATE TEMP TABLE kv_corridas (login text PRIMARY KEY);', recusa => 'As execuções desta sessão não são do servidor')@
    END
$kv$;

CREATE OR REPLACE FUNCTION @esquema@.kv_sessao_tem(login text) RETURNS boolean LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        PERFORM @esquema@.kv_corridas();
        RETURN EXISTS (SELECT 1 FROM pg_temp.kv_corridas c WHERE c.login = kv_sessao_tem.login);
    END
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_corridas(), @esquema@.kv_sessao_tem(text) FROM PUBLIC;


-- The sale point that asked is named on the login, so its next start drops what a run it was killed in left
-- behind.
DROP FUNCTION IF EXISTS kv_ferramenta_abre(text, integer);

CREATE OR REPLACE FUNCTION kv_ferramenta_abre(grupo text, segundos integer, posto text DEFAULT '') RETURNS text LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp SET TimeZone = 'UTC' SET DateStyle = 'ISO, YMD' AS $kv$
    DECLARE
        nome text;
        senha text;
        r record;
        papel text;
    BEGIN
        papel := CASE grupo WHEN 'leitura' THEN '@leitura@' WHEN 'envio' THEN '@envio@' WHEN 'copia' THEN '@copia@' END;
        IF papel IS NULL THEN
            RAISE EXCEPTION 'Grupo de ferramenta desconhecido: %', grupo;
        END IF;
        -- The backup's login reads the operators' passwords: the owner's alone to make.
        IF grupo = 'copia' AND NOT pg_has_role(session_user, current_user, 'USAGE') THEN
            RAISE EXCEPTION 'A cópia de segurança só se faz com a ligação do dono da base de dados';
        END IF;
        IF segundos IS NULL OR segundos < 1 OR segundos > 86400 THEN
            RAISE EXCEPTION 'Limite de ferramenta inválido: %', segundos;
        END IF;
        -- Its own connections counted and changed by one of its sessions at a time, taken before another's.
        PERFORM @esquema@.kv_ligacoes_tranca(session_user, true);
        -- Expired, and the session that made it gone (a run that outlives its login's validity, the owner's
        -- backup, is its maker's to end).
        FOR r IN SELECT g.rolname FROM pg_roles g WHERE left(g.rolname, length('@corrida@')) = '@corrida@' AND g.rolvaliduntil < clock_timestamp() AND NOT EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid::text = split_part(coalesce(shobj_description(g.oid, 'pg_authid'), ''), ' ', 2)) ORDER BY g.rolname LOOP
            @fecha_deixado(fecha => '@esquema@.kv_ferramenta_fecha_dono')@
        END LOOP;
        nome := '@corrida@' || left(replace(gen_random_uuid()::text, '-', ''), 24);
        senha := replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', '');
        EXECUTE format('CREATE ROLE %I LOGIN INHERIT CONNECTION LIMIT 1 PASSWORD %L VALID UNTIL %L IN ROLE %I', nome, senha, to_char((clock_timestamp() AT TIME ZONE 'UTC') + make_interval(secs => segundos), 'YYYY-MM-DD HH24:MI:SS') || '+00', papel);
        @comentario_sessao(posto => 'coalesce(posto, '''')')@
        RETURN nome || ' ' || senha;
    END
$kv$;


-- The run's one connection seen taken (by its tool, which the sale point watches for): the login then takes
-- no other, so the password on the tool's command line opens nothing more. The number of its sessions; -1 for
-- no run login of this company.
CREATE OR REPLACE FUNCTION kv_ferramenta_ligada(nome text) RETURNS integer LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        n integer;
    BEGIN
        IF NOT (@de_corrida()@) THEN
            RETURN -1;
        END IF;
        SELECT count(*) INTO n FROM pg_stat_activity WHERE usename = nome;
        IF n > 0 THEN
            @tranca_login(deste => '@de_corrida()@', perdido => '-1')@
            EXECUTE format('ALTER ROLE %I NOLOGIN PASSWORD NULL', nome);
        END IF;
        RETURN n;
    END
$kv$;


-- What a sale point's runs left behind, dropped at its start: the number dropped. Only those whose session is
-- gone, or is this one (another sale point naming this one's folder ends no run still going). Then its
-- login's own limit set again, on the start's first connection: what its killed runs held comes back.
CREATE OR REPLACE FUNCTION kv_ferramenta_limpa(posto text) RETURNS integer LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        r record;
        n integer := 0;
    BEGIN
        IF coalesce(posto, '') = '' THEN
            PERFORM @esquema@.kv_ligacoes_acerta((SELECT u.oid FROM pg_roles u WHERE u.rolname = session_user), false);
            RETURN 0;
        END IF;
        FOR r IN SELECT a.rolname, shobj_description(a.oid, 'pg_authid') AS d FROM pg_roles a WHERE left(a.rolname, length('@corrida@')) = '@corrida@' ORDER BY a.rolname LOOP
            IF r.d = 'posto ' || posto OR (r.d LIKE 'sessao % posto %' AND substr(r.d, strpos(r.d, ' posto ') + 7) = posto AND ((to_regclass('pg_temp.kv_corridas') IS NOT NULL AND @esquema@.kv_sessao_tem(r.rolname)) OR NOT EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid::text = split_part(coalesce(r.d, ''), ' ', 2)))) THEN
                IF @esquema@.kv_ferramenta_fecha_dono(r.rolname) THEN
                    n := n + 1;
                END IF;
            END IF;
        END LOOP;
        PERFORM @esquema@.kv_ligacoes_acerta((SELECT u.oid FROM pg_roles u WHERE u.rolname = session_user), false);
        RETURN n;
    END
$kv$;

@fecha_login(funcao => 'kv_ferramenta_fecha', deste => '@de_corrida()@')@

REVOKE ALL ON FUNCTION kv_ferramenta_abre(text, integer, text), kv_ferramenta_fecha(text), kv_ferramenta_limpa(text), kv_ferramenta_ligada(text) FROM PUBLIC;

GRANT EXECUTE ON FUNCTION kv_ferramenta_abre(text, integer, text), kv_ferramenta_fecha(text), kv_ferramenta_limpa(text), kv_ferramenta_ligada(text) TO @venda@;
