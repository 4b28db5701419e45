-- The statements of an owner's function that made login nome for the session that asked: the sale point's
-- process named in its comment ('sessao <pid> login <oid of the login that asked> posto <sale point>'; the
-- server lists a process to every login, its start to none but its own), and the login kept in the session's
-- own table of its runs. The runs a sale login asks for take their connections from its share
-- (limite_ligacoes.sql): its sessions and its runs' stay within it, or the login made is undone; then its own
-- limit is lowered by what the run holds. Expired runs with no session count for nothing, so a till whose
-- tools were killed is not shut out. The function took the login's own lock before anything else.
EXECUTE format('COMMENT ON ROLE %I IS %L', nome, 'sessao ' || pg_backend_pid()::text || ' login ' || (SELECT u.oid FROM pg_roles u WHERE u.rolname = session_user)::text || ' posto ' || @posto@);
PERFORM @esquema@.kv_corridas();
INSERT INTO pg_temp.kv_corridas VALUES (nome) ON CONFLICT DO NOTHING;
DECLARE
    eu oid := (SELECT u.oid FROM pg_roles u WHERE u.rolname = session_user);
    quota integer;
BEGIN
    IF eu IN (SELECT @esquema@.kv_logins_venda()) THEN
        quota := @esquema@.kv_ligacoes_parte();
        PERFORM pg_stat_clear_snapshot();
        IF (SELECT count(*) FROM pg_stat_activity a WHERE a.usename = session_user) + @esquema@.kv_ligacoes_corridas(eu) > quota THEN
            RAISE EXCEPTION 'O utilizador % do servidor já tem as % ligações que pode ter, contadas as das listagens e ferramentas que abriu: feche alguma delas, ou espere que acabe, e tente de novo.', session_user, quota
                USING ERRCODE = 'too_many_connections';
        END IF;
        PERFORM @esquema@.kv_ligacoes_acerta(eu, true);
    END IF;
END;
