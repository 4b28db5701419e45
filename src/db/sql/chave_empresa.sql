-- The company's public key as the server checks a signature with it (assinaturas.sql): written by the owner
-- where it prepares the company's register, from the key the sale points verify with. No other login
-- changes it (the function is the owner's). Plain SQL, its names whole and no path of its own, so the check
-- takes it into its plan (a function with a path of its own is called, and set up, at every signature).
CREATE OR REPLACE FUNCTION @esquema@.kv_chave_empresa() RETURNS TABLE (modulo numeric, expoente numeric, bytes integer) LANGUAGE sql IMMUTABLE AS $kv$
    SELECT @modulo@::pg_catalog.numeric, @expoente@::pg_catalog.numeric, @bytes@
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_chave_empresa() FROM PUBLIC;
