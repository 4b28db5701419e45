-- The statements that hold run login nome (deste: it names one of this company's) until the unit ends, or
-- return perdido where it is gone: one session at a time at a login, whatever database of the server it is
-- on (the server fails the second of two changing one role at once, "tuple concurrently updated"). The
-- advisory lock holds in this database alone, and a copy of the company's database on the same server names
-- the same logins: the role's own lock, the server's, taken by writing its comment again as it is, is the
-- one that holds there, and makes the session read the catalogue afresh. The one that waited finds it gone.
PERFORM pg_advisory_xact_lock(hashtext('kv_fecha_login'), hashtext(nome));
IF NOT (@deste@) THEN
    RETURN @perdido@;
END IF;
BEGIN
    EXECUTE format('COMMENT ON ROLE %I IS %L', nome, (SELECT shobj_description(g.oid, 'pg_authid') FROM pg_roles g WHERE g.rolname = nome));
EXCEPTION WHEN undefined_object THEN
    RETURN @perdido@;
END;
IF NOT (@deste@) THEN
    RETURN @perdido@;
END IF;
