-- At commit, a current-account entry a company login signed (the owner's own work, a restore's, is not
-- queued) is a document of its own series (no sales document: a receipt's kind), carrying a number its
-- series' counter reached and a signature the company's public key verifies over its signed text: an entry
-- of a sale given a signature would count as signed, guarded and annulled as one. Judged on the row as it is
-- at commit, where the event wrote the signature.
CREATE OR REPLACE FUNCTION @esquema@.kv_ccorrente_texto(entrada bigint) RETURNS text LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        RETURN (SELECT btrim(coalesce(c.datemidoccc::text, '')) || ';' || coalesce(to_char(c.insertdate, 'YYYY-MM-DD"T"HH24:MI:SS'), '') || ';'
            || btrim(coalesce(c.saft_txtno::text, '')) || ';'
            || to_char(round(coalesce(CASE WHEN (c.valorcrecc = 0 OR c.valorcrecc = c.valordebcc) THEN c.valordebcc ELSE c.valorcrecc END, 0), 2), 'FM999999999999990.00') || ';'
            || coalesce((SELECT btrim(p.saft_assinatura::text) FROM @esquema@.ccorrente p WHERE p.idtipodoccc = c.idtipodoccc AND p.iddocumento = 0
                AND p.numdoccc < c.numdoccc ORDER BY p.numdoccc DESC LIMIT 1), '')
            FROM @esquema@.ccorrente c WHERE c.idcc = entrada);
    END
$kv$;

CREATE OR REPLACE FUNCTION @esquema@.kv_ccorrente_julga() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        c record;
        u bigint;
        nome text;
    BEGIN
        SELECT x.idcc, x.iddocumento, x.idtipodoccc, x.numdoccc, x.saft_txtno::text AS txtno, x.saft_assinatura::text AS assinatura INTO c
            FROM @esquema@.ccorrente x WHERE x.idcc = NEW.idcc;
        IF NOT FOUND OR btrim(coalesce(c.assinatura, '')) = '' THEN
            RETURN NULL;
        END IF;
        SELECT coalesce(t.numultdoc, 0) INTO u FROM @esquema@.tipodocumento t WHERE t.idtipodoc = c.idtipodoccc;
        nome := coalesce(nullif(btrim(c.txtno), ''), 'CC ' || c.idcc::text);
        IF coalesce(c.iddocumento, 0) <> 0 OR coalesce(c.numdoccc, 0) < 1 OR c.numdoccc > coalesce(u, 0) THEN
            RAISE EXCEPTION USING MESSAGE = format('O movimento de conta corrente %s não é um documento que a sua série numerou: só o programa o assina, ao numerá-lo.', nome);
        END IF;
        IF NOT coalesce(@esquema@.kv_rsa_confere(c.assinatura, @esquema@.kv_ccorrente_texto(c.idcc)), true) THEN
            RAISE EXCEPTION USING MESSAGE = format('O documento %s tem uma assinatura que não confere com a chave pública da empresa: não foi assinado pelo programa, e não se guarda.', nome);
        END IF;
        PERFORM @esquema@.kv_serie_assinada(c.idtipodoccc, c.numdoccc);
        RETURN NULL;
    END
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_ccorrente_texto(bigint), @esquema@.kv_ccorrente_julga() FROM PUBLIC;

DO $kv$
    DECLARE
        o oid;
    BEGIN
        IF to_regclass('@esquema@.ccorrente') IS NOT NULL AND to_regclass('@esquema@.tipodocumento') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_ccorrente_julga ON @esquema@.ccorrente;
            SELECT x.relowner INTO o FROM pg_class x WHERE x.oid = to_regclass('@esquema@.ccorrente');
            EXECUTE format('CREATE CONSTRAINT TRIGGER kv_ccorrente_julga AFTER INSERT OR UPDATE OF saft_assinatura ON @esquema@.ccorrente '
                'DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN (btrim(coalesce(NEW.saft_assinatura::text, '''')) <> '''' '
                'AND NOT pg_has_role(session_user, %s::oid, ''MEMBER'')) EXECUTE FUNCTION @esquema@.kv_ccorrente_julga()', o);
        END IF;
    END
$kv$;
