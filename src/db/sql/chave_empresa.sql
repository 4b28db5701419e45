-- The company's public key as the server checks a signature with it (assinaturas.sql): written by the owner
-- where it prepares the company's register, from the key the sale points verify with. No other login
-- changes it (the function is the owner's).
CREATE OR REPLACE FUNCTION @esquema@.kv_chave_empresa() RETURNS TABLE (modulo numeric, expoente numeric, bytes integer) LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog, pg_temp AS $kv$
    SELECT @modulo@::numeric, @expoente@::numeric, @bytes@
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_chave_empresa() FROM PUBLIC;
