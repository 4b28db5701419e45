-- The statements of an owner's function that made login nome for the session that asked: the sale point's
-- process named in its comment ('sessao <pid> login <oid of the login that asked> posto <sale point>'; the
-- server lists a process to every login, its start to none but its own), and the login kept in the session's
-- own table of its runs. The runs a login asks for take their connections from its own share
-- (limite_ligacoes.sql), which the server counts for its own sessions alone: its sessions and its runs' (one
-- for each that may still connect, what each holds) stay within it, or the login made is undone. Expired runs
-- with no session count for nothing, so a till whose tools were killed is not shut out.
EXECUTE format('COMMENT ON ROLE %I IS %L', nome, 'sessao ' || pg_backend_pid()::text || ' login ' || (SELECT u.oid FROM pg_roles u WHERE u.rolname = session_user)::text || ' posto ' || @posto@);
PERFORM @esquema@.kv_corridas();
INSERT INTO pg_temp.kv_corridas VALUES (nome) ON CONFLICT DO NOTHING;
DECLARE
    quota integer;
    usadas integer;
BEGIN
    SELECT u.rolconnlimit INTO quota FROM pg_roles u WHERE u.rolname = session_user;
    IF quota >= 0 THEN
        -- Two sessions of one login asking at once count each other's runs.
        PERFORM pg_advisory_xact_lock(hashtext('kv_ligacoes_login'), hashtext(session_user::text));
        SELECT (SELECT count(*) FROM pg_stat_activity a WHERE a.usename = session_user)
               + coalesce(sum(greatest((SELECT count(*) FROM pg_stat_activity a WHERE a.usename = g.rolname),
                                       CASE WHEN g.rolcanlogin AND g.rolvaliduntil > clock_timestamp() THEN 1 ELSE 0 END)), 0)
          INTO usadas
          FROM pg_roles g
         WHERE (left(g.rolname, length('@sql@')) = '@sql@' OR left(g.rolname, length('@corrida@')) = '@corrida@')
           AND split_part(coalesce(shobj_description(g.oid, 'pg_authid'), ''), ' ', 4) = (SELECT u.oid FROM pg_roles u WHERE u.rolname = session_user)::text;
        IF usadas > quota THEN
            RAISE EXCEPTION 'O utilizador % do servidor já tem as % ligações que pode ter, contadas as das listagens e ferramentas que abriu: feche alguma delas, ou espere que acabe, e tente de novo.', session_user, quota
                USING ERRCODE = 'too_many_connections';
        END IF;
    END IF;
END;
