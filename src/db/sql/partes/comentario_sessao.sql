-- The statements of an owner's function that made login nome for the session that asked: the sale point's
-- process named in its comment ('sessao <pid> login <oid of the login charged> posto <sale point>'; the
-- server lists a process to every login, its start to none but its own), and the login kept in the session's
-- own table of its runs. The runs a sale login asks for take their connections from its share
-- (limite_ligacoes.sql): its sessions and its runs' stay within it, or the login made is undone; then its own
-- limit is lowered by what the run holds. A run asked for from a run's own connection is charged to the
-- login that run was charged to (a run's comment always names one that is no run), else a till's psql would
-- make runs from its runs that count against nobody. Expired runs with no session count for nothing, so a
-- till whose tools were killed is not shut out. The function took the asking login's own lock before anything
-- else; the charged one's is taken here after it (nothing takes them the other way round).
DECLARE
    eu oid := (SELECT u.oid FROM pg_roles u WHERE u.rolname = session_user);
    quota integer;
BEGIN
    IF session_user ~ '^kv_.*_(corrida|sql)_[0-9a-f]+$' THEN
        eu := (SELECT CASE WHEN x ~ '^[0-9]+$' THEN x::oid END FROM split_part(coalesce(shobj_description(eu, 'pg_authid'), ''), ' ', 4) AS x);
        IF eu IS NULL OR NOT EXISTS (SELECT 1 FROM pg_roles u WHERE u.oid = eu AND u.rolname !~ '^kv_.*_(corrida|sql)_[0-9a-f]+$') THEN
            RAISE EXCEPTION 'A ligação % é de uma execução cujo login de origem já não existe: peça a execução a partir da ligação do posto de venda ou do dono.', session_user
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        PERFORM @esquema@.kv_ligacoes_tranca((SELECT u.rolname FROM pg_roles u WHERE u.oid = eu), true);
    END IF;
    EXECUTE format('COMMENT ON ROLE %I IS %L', nome, 'sessao ' || pg_backend_pid()::text || ' login ' || eu::text || ' posto ' || @posto@);
    PERFORM @esquema@.kv_corridas();
    INSERT INTO pg_temp.kv_corridas VALUES (nome) ON CONFLICT DO NOTHING;
    IF eu IN (SELECT @esquema@.kv_logins_venda()) THEN
        quota := @esquema@.kv_ligacoes_parte();
        PERFORM pg_stat_clear_snapshot();
        IF (SELECT count(*) FROM pg_stat_activity a JOIN pg_roles u ON u.rolname = a.usename WHERE u.oid = eu) + @esquema@.kv_ligacoes_corridas(eu) > quota THEN
            RAISE EXCEPTION 'O utilizador % do servidor já tem as % ligações que pode ter, contadas as das listagens e ferramentas que abriu: feche alguma delas, ou espere que acabe, e tente de novo.', (SELECT u.rolname FROM pg_roles u WHERE u.oid = eu), quota
                USING ERRCODE = 'too_many_connections';
        END IF;
        PERFORM @esquema@.kv_ligacoes_acerta(eu, true);
    END IF;
END;
