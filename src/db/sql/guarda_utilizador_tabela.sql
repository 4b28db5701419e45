-- A table user SQL may not write as it likes (SQLUtilizador.cpp lists them): the trigger that refuses it to a
-- run login of user SQL, told what an insert, a delete and an update may do there.
DO $kv$
    BEGIN
        IF to_regclass('@esquema@.@tabela@') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_sql_guarda ON @esquema@.@tabela@;
            CREATE TRIGGER kv_sql_guarda BEFORE INSERT OR UPDATE OR DELETE ON @esquema@.@tabela@ FOR EACH ROW WHEN (left(session_user::text, length('@sql@')) = '@sql@') EXECUTE FUNCTION @esquema@.kv_sql_guarda('@acrescenta@', '@apaga@', '@modo@', '@colunas@', '@nome@');
        END IF;
    END
$kv$;
