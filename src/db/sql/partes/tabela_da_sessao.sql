-- The statements of an owner's function that make, when missing, a table of the owner's (tabela: the CREATE
-- TEMP TABLE and what goes with it) in the session's own temporary schema, then raise recusa unless the
-- table of that name there is the owner's (none but the owner's functions reads or writes it; one the
-- session made itself under that name, or put there after DISCARD, is refused before anything is written
-- to it).
IF to_regclass('pg_temp.@nome@') IS NULL THEN
    @tabela@
END IF;
IF NOT EXISTS (SELECT 1 FROM pg_class c WHERE c.oid = to_regclass('pg_temp.@nome@') AND c.relkind = 'r' AND c.relnamespace = pg_my_temp_schema() AND pg_get_userbyid(c.relowner) = current_user) THEN
    RAISE EXCEPTION '@recusa@';
END IF;
