-- The login of one run of a user's SQL (LigacaoUtilizador.h), whoever is logged in, the owner included: of
-- this company, member of the sale group (scripts) or of the reading one (the features that only read) and
-- nothing else, with a password the server draws, one connection, and a validity only long enough to
-- connect. Dropped at the run's end with what it owns (large objects included) and its session; one a killed
-- run left, once it can no longer log in and holds no session, by the next run's request.

@fecha_login(funcao => 'kv_sql_fecha', deste => '@da_sql()@')@

CREATE OR REPLACE FUNCTION kv_sql_abre(modo text) RETURNS text LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp SET TimeZone = 'UTC' AS $kv$
    DECLARE
        nome text;
        senha text;
        papel text;
        r record;
    BEGIN
        papel := CASE modo WHEN 'venda' THEN '@venda@' WHEN 'consulta' THEN '@consulta@' END;
        IF papel IS NULL THEN
            RAISE EXCEPTION 'Modo de ligação desconhecido: %', modo;
        END IF;
        -- Its own connections counted and changed by one of its sessions at a time, taken before another's.
        PERFORM @esquema@.kv_ligacoes_tranca(session_user, true);
        FOR r IN SELECT g.rolname FROM pg_roles g WHERE left(g.rolname, length('@sql@')) = '@sql@' AND g.rolvaliduntil < clock_timestamp() AND NOT EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.usename = g.rolname) ORDER BY g.rolname LOOP
            @fecha_deixado(fecha => '@esquema@.kv_sql_fecha_dono')@
        END LOOP;
        nome := '@sql@' || left(replace(gen_random_uuid()::text, '-', ''), 24);
        senha := replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', '');
        EXECUTE format('CREATE ROLE %I LOGIN INHERIT CONNECTION LIMIT 1 PASSWORD %L VALID UNTIL %L IN ROLE %I', nome, senha, to_char(clock_timestamp() + interval '2 minutes', 'YYYY-MM-DD HH24:MI:SS') || '+00', papel);
        @comentario_sessao(posto => '''''')@
        RETURN nome || ' ' || senha;
    END
$kv$;

REVOKE ALL ON FUNCTION kv_sql_abre(text), kv_sql_fecha(text) FROM PUBLIC;

GRANT EXECUTE ON FUNCTION kv_sql_abre(text), kv_sql_fecha(text) TO @venda@;
