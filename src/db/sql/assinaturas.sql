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

-- Its names whole and no path of its own, so the check takes its one call into its plan (a function with a
-- path of its own is set up again in every unit).
DO $kv$
    DECLARE
        s text;
    BEGIN
        SELECT n.nspname INTO s FROM pg_extension x JOIN pg_namespace n ON n.oid = x.extnamespace WHERE x.extname = 'pgcrypto';
        IF s IS NULL THEN
            CREATE OR REPLACE FUNCTION @esquema@.kv_sha1(m bytea) RETURNS bytea LANGUAGE sql IMMUTABLE AS 'SELECT NULL::pg_catalog.bytea';
        ELSE
            EXECUTE format('CREATE OR REPLACE FUNCTION @esquema@.kv_sha1(m bytea) RETURNS bytea LANGUAGE sql IMMUTABLE AS %L',
                format('SELECT %I.digest($1, %L)', s, 'sha1'));
        END IF;
    END
$kv$;

-- RSA PKCS#1 v1.5 of a SHA-1 digest, as the program signs: the signature (base64) raised to the key's
-- exponent modulo its modulus is the block 00 01 FF..FF 00, the digest's DER heading, the digest of the text
-- (in the program's Windows-1252). NULL where the server has no key or no SHA-1.
-- What depends on the key alone (Barrett's constant, the exponent's bits, the block but its digest) is worked
-- out in the key's own query: the key's function is plain SQL, so the planner folds it all into the plan this
-- session keeps, and the owner's rewrite of the key drops that plan.
CREATE OR REPLACE FUNCTION @esquema@.kv_rsa_confere(assinatura text, texto text) RETURNS boolean LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        c record;
        b bytea;
        h bytea;
        s numeric := 0;
        q numeric;
        n numeric;
        acima numeric;
        abaixo numeric;
        i integer;
    BEGIN
        IF to_regprocedure('@esquema@.kv_chave_empresa()') IS NULL THEN
            RETURN NULL;
        END IF;
        SELECT k.modulo, k.bytes,
            div(('1e' || (2 * length(k.modulo::text))::text)::numeric, k.modulo) * ('1e-' || (length(k.modulo::text) + 1)::text)::numeric AS abaixo,
            ('1e-' || (length(k.modulo::text) - 1)::text)::numeric AS acima,
            ltrim(CASE WHEN k.expoente < 4611686018427387904 THEN k.expoente::bigint::bit(64)::text
                ELSE (SELECT string_agg(mod(div(k.expoente, 2::numeric ^ j), 2)::text, '' ORDER BY j DESC) FROM generate_series(0, floor(log(2, k.expoente))::integer) j) END, '0') AS bits,
            -- 00 01, FF to the digest's heading, 00, the heading 3021300906052b0e03021a05000414, 20 bytes of digest.
            trunc(256::numeric ^ (k.bytes - 2) + (256::numeric ^ (k.bytes - 38) - 1) * 256::numeric ^ 36
                + 249903374471035965343514536750089236 * 256::numeric ^ 20) AS bloco
            INTO c FROM @esquema@.kv_chave_empresa() k;
        -- The text and the signature the program writes meet neither error: their exception blocks (a
        -- subtransaction each) only for what could.
        IF texto ~ '^[ -~]*$' THEN
            h := @esquema@.kv_sha1(convert_to(texto, 'WIN1252'));
        ELSE
            BEGIN
                h := @esquema@.kv_sha1(convert_to(coalesce(texto, ''), 'WIN1252'));
            EXCEPTION WHEN untranslatable_character THEN
                RETURN false;
            END;
        END IF;
        IF c.modulo IS NULL OR h IS NULL THEN
            RETURN NULL;
        END IF;
        IF assinatura ~ '^([A-Za-z0-9+/]{4})*([A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$' THEN
            b := decode(assinatura, 'base64');
        ELSE
            BEGIN
                b := decode(btrim(coalesce(assinatura, '')), 'base64');
            EXCEPTION WHEN OTHERS THEN
                RETURN false;
            END;
        END IF;
        IF length(b) <> c.bytes THEN
            RETURN false;
        END IF;
        -- Seven bytes at a time (what a bigint holds), the front padded to whole sevens.
        b := decode(repeat('00', (7 - length(b) % 7) % 7), 'hex') || b;
        FOR i IN 0..length(b) / 7 - 1 LOOP
            s := s * 72057594037927936 + ('x' || encode(substring(b FROM i * 7 + 1 FOR 7), 'hex'))::bit(56)::bigint;
        END LOOP;
        n := c.modulo;
        IF s >= n THEN
            RETURN false;
        END IF;
        -- Square and multiply from the exponent's first bit, each product brought below the modulus by Barrett's
        -- reduction in base ten (two multiplications, shifts, at most two subtractions): a division of numbers
        -- this long costs several of their multiplications. Whatever the quotient's estimate, only multiples of
        -- the modulus are taken away.
        abaixo := c.abaixo;
        acima := c.acima;
        q := CASE WHEN c.bits = '' THEN 1 ELSE s END;
        FOR i IN 2..length(c.bits) LOOP
            q := q * q;
            q := q - trunc(trunc(q * acima) * abaixo) * n;
            WHILE q >= n LOOP
                q := q - n;
            END LOOP;
            IF substr(c.bits, i, 1) = '1' THEN
                q := q * s;
                q := q - trunc(trunc(q * acima) * abaixo) * n;
                WHILE q >= n LOOP
                    q := q - n;
                END LOOP;
            END IF;
        END LOOP;
        RETURN q = c.bloco + ('x' || encode(substring(h FROM 1 FOR 6), 'hex'))::bit(48)::bigint * 5192296858534827628530496329220096::numeric
            + ('x' || encode(substring(h FROM 7 FOR 7), 'hex'))::bit(56)::bigint * 72057594037927936::numeric
            + ('x' || encode(substring(h FROM 14 FOR 7), 'hex'))::bit(56)::bigint;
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
