-- The server judges the signatures it stores: a signed document whose signature the company's public key
-- does not verify over its signed text is refused at commit (documentos.sql asks). The key is the owner's to
-- give (chave_empresa.sql, written where the owner prepares the company's register); while the server has
-- none, or no SHA-1, it judges the numbers alone and kv_rsa_confere answers NULL.

-- SHA-1 from pgcrypto, installed where the owner may (a trusted extension: a role with CREATE on the
-- database) in a schema of the owner's that no other login reaches and no backup takes.
DO $kv$
    BEGIN
        IF NOT EXISTS (SELECT 1 FROM pg_extension WHERE extname = 'pgcrypto') THEN
            BEGIN
                CREATE SCHEMA IF NOT EXISTS kv_cripto;
                REVOKE ALL ON SCHEMA kv_cripto FROM PUBLIC;
                CREATE EXTENSION pgcrypto SCHEMA kv_cripto;
            EXCEPTION WHEN OTHERS THEN
                RAISE WARNING 'O servidor não tem o pgcrypto (%): as assinaturas dos documentos não são conferidas por ele.', SQLERRM;
            END;
        END IF;
    END
$kv$;

DO $kv$
    DECLARE
        s text;
    BEGIN
        SELECT n.nspname INTO s FROM pg_extension x JOIN pg_namespace n ON n.oid = x.extnamespace WHERE x.extname = 'pgcrypto';
        IF s IS NULL THEN
            CREATE OR REPLACE FUNCTION @esquema@.kv_sha1(m bytea) RETURNS bytea LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS 'SELECT NULL::bytea';
        ELSE
            EXECUTE format('CREATE OR REPLACE FUNCTION @esquema@.kv_sha1(m bytea) RETURNS bytea LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS %L',
                format('SELECT %I.digest($1, %L)', s, 'sha1'));
        END IF;
    END
$kv$;

-- RSA PKCS#1 v1.5 of a SHA-1 digest, as the program signs: the signature (base64) raised to the key's
-- exponent modulo its modulus is the block 00 01 FF..FF 00, the digest's DER heading, the digest of the text
-- (in the program's Windows-1252). NULL where the server has no key or no SHA-1.
CREATE OR REPLACE FUNCTION @esquema@.kv_rsa_confere(assinatura text, texto text) RETURNS boolean LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        c record;
        b bytea;
        h bytea;
        s numeric := 0;
        m numeric := 1;
        q numeric;
        esperado numeric := 0;
        acima numeric;
        abaixo numeric;
        x numeric;
        i integer;
    BEGIN
        IF to_regprocedure('@esquema@.kv_chave_empresa()') IS NULL THEN
            RETURN NULL;
        END IF;
        SELECT k.modulo, k.expoente, k.bytes INTO c FROM @esquema@.kv_chave_empresa() k;
        BEGIN
            h := @esquema@.kv_sha1(convert_to(coalesce(texto, ''), 'WIN1252'));
        EXCEPTION WHEN untranslatable_character THEN
            RETURN false;
        END;
        IF c.modulo IS NULL OR h IS NULL THEN
            RETURN NULL;
        END IF;
        BEGIN
            b := decode(btrim(coalesce(assinatura, '')), 'base64');
        EXCEPTION WHEN OTHERS THEN
            RETURN false;
        END;
        IF length(b) <> c.bytes THEN
            RETURN false;
        END IF;
        -- Seven bytes at a time (what a bigint holds), the front padded to whole sevens.
        b := decode(repeat('00', (7 - length(b) % 7) % 7), 'hex') || b;
        FOR i IN 0..length(b) / 7 - 1 LOOP
            s := s * 72057594037927936 + ('x' || encode(substring(b FROM i * 7 + 1 FOR 7), 'hex'))::bit(56)::bigint;
        END LOOP;
        IF s >= c.modulo THEN
            RETURN false;
        END IF;
        -- Square and multiply, each product brought below the modulus by Barrett's reduction in base ten (two
        -- multiplications, shifts, at most two subtractions): a division of numbers this long costs several of
        -- their multiplications. Whatever the quotient's estimate, only multiples of the modulus are taken away.
        i := length(c.modulo::text);
        abaixo := div(('1e' || (2 * i))::numeric, c.modulo) * ('1e-' || (i + 1))::numeric;
        acima := ('1e-' || (i - 1))::numeric;
        q := s;
        x := c.expoente;
        WHILE x > 0 LOOP
            IF mod(x, 2) = 1 THEN
                m := m * q;
                m := m - trunc(trunc(m * acima) * abaixo) * c.modulo;
                WHILE m >= c.modulo LOOP
                    m := m - c.modulo;
                END LOOP;
            END IF;
            x := div(x, 2);
            EXIT WHEN x = 0;
            q := q * q;
            q := q - trunc(trunc(q * acima) * abaixo) * c.modulo;
            WHILE q >= c.modulo LOOP
                q := q - c.modulo;
            END LOOP;
        END LOOP;
        b := '\x0001'::bytea || decode(repeat('ff', c.bytes - 38), 'hex') || '\x003021300906052b0e03021a05000414'::bytea || h;
        b := decode(repeat('00', (7 - length(b) % 7) % 7), 'hex') || b;
        FOR i IN 0..length(b) / 7 - 1 LOOP
            esperado := esperado * 72057594037927936 + ('x' || encode(substring(b FROM i * 7 + 1 FOR 7), 'hex'))::bit(56)::bigint;
        END LOOP;
        RETURN m = esperado;
    END
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_sha1(bytea), @esquema@.kv_rsa_confere(text, text) FROM PUBLIC;

-- The text a document's signature covers, as the program makes it (clsCertificarDoc::TextoAssinatura): its
-- issue date, when it was stored, its number, its total in two decimals, the signature of the series'
-- previous document.
CREATE OR REPLACE FUNCTION @esquema@.kv_documento_texto(documento bigint) RETURNS text LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        RETURN (SELECT btrim(coalesce(d.dataemidocumento::text, '')) || ';' || coalesce(to_char(d.insertdate, 'YYYY-MM-DD"T"HH24:MI:SS'), '') || ';'
            || btrim(coalesce(d.saft_txtno::text, '')) || ';' || to_char(round(coalesce(d.totdoc, 0), 2), 'FM999999999999990.00') || ';'
            || coalesce((SELECT btrim(p.saft_assinatura::text) FROM @esquema@.documento p WHERE p.idtipodoc = d.idtipodoc AND p.numdocumento < d.numdocumento
                ORDER BY p.numdocumento DESC LIMIT 1), '')
            FROM @esquema@.documento d WHERE d.iddocumento = documento);
    END
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_documento_texto(bigint) FROM PUBLIC;
