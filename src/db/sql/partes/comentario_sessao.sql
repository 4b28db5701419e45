-- The statements of an owner's function that made login nome for the session that asked: the sale point's
-- process named in its comment ('sessao <pid> posto <sale point>'; the server lists a process to every login,
-- its start to none but its own), and the login kept in the session's own table of its runs.
EXECUTE format('COMMENT ON ROLE %I IS %L', nome, 'sessao ' || pg_backend_pid()::text || ' posto ' || @posto@);
PERFORM @esquema@.kv_corridas();
INSERT INTO pg_temp.kv_corridas VALUES (nome) ON CONFLICT DO NOTHING;
