-- The guard of user SQL on PostgreSQL (SQLUtilizador.h): the trigger function; guarda_utilizador_tabela.sql
-- puts it on each table the program lists.

-- Looked at only for a run login of user SQL (session_user: a SET ROLE changes it not).
CREATE OR REPLACE FUNCTION @esquema@.kv_sql_guarda() RETURNS trigger LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        c text;
    BEGIN
        IF TG_OP = 'INSERT' AND TG_ARGV[0] = '0' THEN
            c := 'Acrescentar a ' || TG_ARGV[4];
        ELSIF TG_OP = 'DELETE' AND TG_ARGV[1] = '0' THEN
            c := 'Apagar de ' || TG_ARGV[4];
        ELSIF TG_OP = 'UPDATE' THEN
            SELECT 'Mudar ' || TG_ARGV[4] || '.' || e.key INTO c FROM jsonb_each(to_jsonb(NEW)) e WHERE e.value IS DISTINCT FROM to_jsonb(OLD) -> e.key AND (e.key = ANY (string_to_array(TG_ARGV[3], ','))) = (TG_ARGV[2] = 'so') ORDER BY e.key LIMIT 1;
        END IF;
        IF c IS NOT NULL THEN
            RAISE EXCEPTION USING MESSAGE = '@recusado@' || c || ' não é permitido em listagens nem regras.';
        END IF;
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_sql_guarda() FROM PUBLIC;
