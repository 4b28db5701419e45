-- Each of the company's sale logins limited to its share of the server's connections.

-- The server's connections a login may take, shared among the company's sale logins, with room kept for the
-- owner (and the server's reserved ones): no till's login, from its own program or from psql, fills the
-- server for the others. A login the owner may not change (or that another session changes at the same time)
-- is told, not failed on.
DO $kv$
    DECLARE
        r record;
        n integer;
        l integer;
    BEGIN
        SELECT count(*) INTO n FROM pg_roles g WHERE g.rolcanlogin AND NOT g.rolsuper AND NOT g.rolcreaterole AND g.rolname <> current_user AND pg_has_role(g.oid, '@venda@', 'MEMBER') AND left(g.rolname, length('@corrida@')) <> '@corrida@' AND left(g.rolname, length('@sql@')) <> '@sql@';
        l := greatest((current_setting('max_connections')::integer - current_setting('superuser_reserved_connections')::integer - @folga_dono@) / greatest(n, 1), 1);
        FOR r IN SELECT g.rolname FROM pg_roles g WHERE g.rolcanlogin AND NOT g.rolsuper AND NOT g.rolcreaterole AND g.rolname <> current_user AND pg_has_role(g.oid, '@venda@', 'MEMBER') AND left(g.rolname, length('@corrida@')) <> '@corrida@' AND left(g.rolname, length('@sql@')) <> '@sql@' AND g.rolconnlimit <> l LOOP
            BEGIN
                EXECUTE format('ALTER ROLE %I CONNECTION LIMIT %s', r.rolname, l);
            EXCEPTION WHEN OTHERS THEN
                RAISE WARNING 'O limite de ligações de % não foi posto: %', r.rolname, SQLERRM;
            END;
        END LOOP;
    END
$kv$;
