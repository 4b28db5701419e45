-- Every sale login of the server limited to its share of the server's connections.

-- The server's connections, once its reserved ones and the owners' room are kept, shared among
-- every sale login of the server (of every company on it: a login of one company's tills, from
-- its program or from psql, never fills the server for another company's tills or for the
-- owners). Each company's rights step sets the share of them all, so a company made later
-- lowers the earlier ones' at once. A login the owner may not change (or that another session
-- changes at the same time) is told, not failed on. A share under what a till opens is told too.
DO $kv$
    DECLARE
        logins name[];
        nome name;
        n integer;
        donos integer;
        l integer;
    BEGIN
        SELECT coalesce(array_agg(u.rolname ORDER BY u.rolname), '{}') INTO logins FROM pg_roles u
        WHERE u.rolcanlogin AND NOT u.rolsuper AND NOT u.rolcreaterole AND u.rolname <> current_user
          AND u.rolname !~ '^kv_.*_(corrida|sql)_[0-9a-f]+$'
          -- an owner (of any company's database) keeps its own room, whatever groups it is in
          AND NOT EXISTS (SELECT 1 FROM pg_database d WHERE NOT d.datistemplate AND pg_has_role(u.oid, d.datdba, 'MEMBER'))
          AND EXISTS (SELECT 1 FROM pg_roles v WHERE NOT v.rolcanlogin AND v.rolname ~ '^kv_.+_venda$'
                      AND pg_has_role(u.oid, v.oid, 'MEMBER'));
        n := cardinality(logins);
        -- The owners: whoever owns a database and is no superuser (a superuser has the server's
        -- reserved connections).
        SELECT count(DISTINCT d.datdba) INTO donos FROM pg_database d JOIN pg_roles o ON o.oid = d.datdba
        WHERE NOT d.datistemplate AND NOT o.rolsuper;
        l := greatest((current_setting('max_connections')::integer - current_setting('superuser_reserved_connections')::integer
                       - @folga_dono@ * greatest(donos, 1)) / greatest(n, 1), 1);
        IF l < @ligacoes_posto@ THEN
            RAISE WARNING 'Cada login de posto de venda só pode ter % ligações ao servidor (% logins de posto, max_connections = %): um posto abre até %. Aumente max_connections na configuração do servidor.',
                l, n, current_setting('max_connections'), @ligacoes_posto@;
        END IF;
        FOREACH nome IN ARRAY logins LOOP
            CONTINUE WHEN (SELECT g.rolconnlimit FROM pg_roles g WHERE g.rolname = nome) IS NOT DISTINCT FROM l;
            BEGIN
                EXECUTE format('ALTER ROLE %I CONNECTION LIMIT %s', nome, l);
            EXCEPTION WHEN OTHERS THEN
                RAISE WARNING 'O limite de ligações de % não foi posto: %', nome, SQLERRM;
            END;
        END LOOP;
    END
$kv$;
