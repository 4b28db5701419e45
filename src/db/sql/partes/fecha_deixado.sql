-- A login a killed run left (r.rolname), ended by the owner's function fecha (whose name the warning gives)
-- while a run is asked for: one another session is ending is left to it, and nothing met there fails the run
-- asked for (the next request clears what stays).
IF pg_try_advisory_xact_lock(hashtext('kv_fecha_login'), hashtext(r.rolname)) THEN
    BEGIN
        PERFORM @fecha@(r.rolname);
    EXCEPTION WHEN OTHERS THEN
        RAISE WARNING '@fecha@ %: %', r.rolname, SQLERRM;
    END;
END IF;
