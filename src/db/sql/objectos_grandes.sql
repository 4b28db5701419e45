-- Large objects outlive the session that made them and need no right to be made: any the schema's owner does
-- not own is removed (the owner takes its maker's membership for that, and gives it back).

DO $kv$
    DECLARE
        r record;
        membro boolean;
    BEGIN
        FOR r IN SELECT DISTINCT m.lomowner AS dono FROM pg_largeobject_metadata m WHERE NOT pg_has_role(m.lomowner, 'USAGE') LOOP
            BEGIN
                membro := pg_has_role(r.dono, 'MEMBER');
                IF NOT membro THEN
                    EXECUTE format('GRANT %I TO %I', pg_get_userbyid(r.dono), current_user);
                END IF;
                PERFORM lo_unlink(m.oid) FROM pg_largeobject_metadata m WHERE m.lomowner = r.dono;
                IF NOT membro THEN
                    EXECUTE format('REVOKE %I FROM %I', pg_get_userbyid(r.dono), current_user);
                END IF;
            EXCEPTION WHEN OTHERS THEN
                RAISE WARNING 'Objectos grandes de % não removidos: %', r.dono::regrole, SQLERRM;
            END;
        END LOOP;
    END
$kv$;
