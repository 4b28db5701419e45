-- A document its series numbered is never deleted by a company login but the owner: a number once given
-- stays shown by its document, so no till prints the next one over a gap nobody was told of, and no till
-- finds the previous document of its chain gone. (No screen deletes a numbered document; a signed one is
-- refused by the guard of signed documents too.) Nor is it renumbered or moved to another type: out of its
-- series' numbers it would leave the same gap.
CREATE OR REPLACE FUNCTION @esquema@.kv_documento_numerado() RETURNS trigger LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        IF pg_has_role(current_user, (SELECT c.relowner FROM pg_class c WHERE c.oid = TG_RELID), 'MEMBER') THEN
            RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
        END IF;
        RAISE EXCEPTION USING MESSAGE = format('O documento %s foi numerado pela sua série: um documento numerado não se apaga nem muda de número ou de série (o seu número ficaria por mostrar e a série sem o documento anterior).',
            coalesce(nullif(btrim(OLD.saft_txtno::text), ''), coalesce((SELECT btrim(t.codtipodoc::text) || coalesce(' ' || nullif(btrim(t.serietipodoc::text), ''), '')
                FROM @esquema@.tipodocumento t WHERE t.idtipodoc = OLD.idtipodoc), OLD.idtipodoc::text) || '/' || OLD.numdocumento::text));
    END
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_documento_numerado() FROM PUBLIC;

DO $kv$
    BEGIN
        IF to_regclass('@esquema@.documento') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_documento_numerado ON @esquema@.documento;
            CREATE TRIGGER kv_documento_numerado BEFORE DELETE ON @esquema@.documento FOR EACH ROW
                WHEN (coalesce(OLD.numdocumento, 0) <> 0) EXECUTE FUNCTION @esquema@.kv_documento_numerado();
            DROP TRIGGER IF EXISTS kv_documento_renumerado ON @esquema@.documento;
            CREATE TRIGGER kv_documento_renumerado BEFORE UPDATE OF numdocumento, idtipodoc ON @esquema@.documento FOR EACH ROW
                WHEN (coalesce(OLD.numdocumento, 0) <> 0 AND (NEW.numdocumento, NEW.idtipodoc) IS DISTINCT FROM (OLD.numdocumento, OLD.idtipodoc))
                EXECUTE FUNCTION @esquema@.kv_documento_numerado();
        END IF;
    END
$kv$;

-- At commit, a signed document a company login stored (the owner's own work, a restore's, is not queued: the
-- condition is judged by the session's login) carries a number its series' counter reached and a signature
-- the company's public key verifies over its signed text (assinaturas.sql): the server is the judge of what
-- it stores, whatever client wrote it. Judged on the row as it is at commit, once per event of the unit that
-- wrote it; the signature where the event wrote it. A row signed at commit was signed by its insert or by an
-- update naming its signature, and that event judges it: a sale's closed unsigned insert, signed in the same unit,
-- is judged once. In a series that signs (its type one that signs, the series not fed from outside), an unsigned
-- numbered document is stored only closed, with the number the series gave it, after an unsigned one (dated
-- before the company signs, or of a company outside Portugal, whose licence the server does not see), and with
-- its number text where it has one or the one before it has: else the next sale of the series stops at it
-- («Não foi detectado o caracter «/»...»), or chains over a document no signature holds.
CREATE OR REPLACE FUNCTION @esquema@.kv_documento_julga() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        d record;
        t record;
        antes_assinado boolean;
        antes_texto boolean;
        nome text;
        tem boolean;
        saft bigint;
        numero text;
    BEGIN
        SELECT x.iddocumento, x.idtipodoc, x.numdocumento, x.saft_txtno::text AS txtno, btrim(coalesce(x.saft_assinatura::text, '')) <> '' AS assinado,
            x.saft_assinatura::text AS assinatura, coalesce(x.facturado, 0) = 0 AS aberto
            INTO d FROM @esquema@.documento x WHERE x.iddocumento = NEW.iddocumento;
        IF NOT FOUND OR coalesce(d.numdocumento, 0) = 0 OR (d.assinado AND btrim(coalesce(NEW.saft_assinatura::text, '')) = '') THEN
            RETURN NULL;
        END IF;
        SELECT btrim(coalesce(y.codtipodoc::text, '')) || coalesce(' ' || nullif(btrim(y.serietipodoc::text), ''), '') AS n, coalesce(y.numultdoc, 0) AS u,
            coalesce(y.safttipodoc, 0) IN (@saft_assinados@) AS assina, substr(btrim(coalesce(y.extra3doc::text, '')), 34, 1) = '1' AS remoto,
            coalesce(y.safttipodoc, 0) AS saft, btrim(coalesce(y.serietipodoc::text, '')) AS serie
            INTO t FROM @esquema@.tipodocumento y WHERE y.idtipodoc = d.idtipodoc;
        tem := FOUND;
        nome := coalesce(nullif(btrim(d.txtno), ''), coalesce(t.n, d.idtipodoc::text) || '/' || d.numdocumento::text);
        IF d.assinado THEN
            IF NOT tem OR d.numdocumento < 1 OR d.numdocumento > t.u THEN
                RAISE EXCEPTION USING MESSAGE = format('O documento %s não foi numerado pela sua série (o último número que ela deu é %s): um documento assinado só se guarda com o número que a numeração lhe deu.',
                    nome, coalesce(t.u, 0));
            END IF;
            -- The signature this event wrote, verified with the company's public key.
            IF (TG_OP = 'INSERT' OR NEW.saft_assinatura::text IS DISTINCT FROM OLD.saft_assinatura::text) AND btrim(coalesce(NEW.saft_assinatura::text, '')) <> ''
                AND NOT coalesce(@esquema@.kv_rsa_confere(d.assinatura, @esquema@.kv_documento_texto(d.iddocumento)), true) THEN
                RAISE EXCEPTION USING MESSAGE = format('O documento %s tem uma assinatura que não confere com a chave pública da empresa: não foi assinado pelo programa, e não se guarda.',
                    nome);
            END IF;
            PERFORM @esquema@.kv_serie_assinada(d.idtipodoc, d.numdocumento);
        -- Numbered, open and unsigned in a series that signs, it would stop every till's next sale of the series
        -- (its predecessor open): the program numbers such a document only as it closes and signs it.
        ELSIF tem AND d.aberto AND t.assina THEN
            RAISE EXCEPTION USING MESSAGE = format('O documento %s ficou numerado, em aberto e sem assinatura: numa série que assina, um documento numerado só se guarda fechado e assinado, como a venda do programa o grava (em aberto, a venda seguinte da série pararia em todos os postos).',
                nome);
        -- Judged where it was stored, given its place in a series or its number text (which the next sale's
        -- chain reads): a state changed (a close, an annulment) leaves what the next sale reads of it as it was.
        ELSIF tem AND t.assina AND NOT t.remoto AND (TG_OP = 'INSERT' OR NEW.numdocumento IS DISTINCT FROM OLD.numdocumento
            OR NEW.idtipodoc IS DISTINCT FROM OLD.idtipodoc OR NEW.saft_txtno::text IS DISTINCT FROM OLD.saft_txtno::text) THEN
            saft := t.saft;
            numero := @sigla_saft@ || ' ' || t.serie || '/' || d.numdocumento::text;
            -- The one before it, as the next sale's read finds it: by the series' index, whatever the series' length.
            SELECT btrim(coalesce(p.saft_assinatura::text, '')) <> '', btrim(coalesce(p.saft_txtno::text, '')) <> '' INTO antes_assinado, antes_texto
                FROM @esquema@.documento p WHERE p.idtipodoc = d.idtipodoc AND p.numdocumento < d.numdocumento ORDER BY p.numdocumento DESC LIMIT 1;
            -- The series' first number bare only where the owner has not said the company's documents carry
            -- their number text (one outside Portugal, or a company the owner's steps have not yet marked).
            IF d.numdocumento < 1 OR d.numdocumento > t.u OR coalesce(antes_assinado, false)
                OR (btrim(coalesce(d.txtno, '')) <> '' AND d.txtno IS DISTINCT FROM numero) OR (btrim(coalesce(d.txtno, '')) = '' AND coalesce(antes_texto, false))
                OR (btrim(coalesce(d.txtno, '')) = '' AND antes_texto IS NULL AND coalesce(@esquema@.kv_empresa_com_texto(), false)) THEN
                RAISE EXCEPTION USING MESSAGE = format('O documento %s ficou numerado e fechado sem assinatura: numa série que assina, um documento sem assinatura só se guarda com o número que a numeração lhe deu, o seu texto (%s) e nunca a seguir a um documento assinado, como o programa o grava: sem isso, a venda seguinte da série pararia em todos os postos ou ficaria encadeada sobre um documento sem assinatura.',
                    nome, coalesce(numero, ''));
            END IF;
        END IF;
        RETURN NULL;
    END
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_documento_julga() FROM PUBLIC;

-- Whether the company's documents carry their number text and sign (its licence Portuguese), as the owner's
-- steps last wrote it (gravaEmpresaComTexto): unknown (NULL) until then, and never set back by these rules.
DO $kv$
    BEGIN
        IF to_regprocedure('@esquema@.kv_empresa_com_texto()') IS NULL THEN
            CREATE FUNCTION @esquema@.kv_empresa_com_texto() RETURNS boolean LANGUAGE sql IMMUTABLE AS 'SELECT NULL::boolean';
            REVOKE ALL ON FUNCTION @esquema@.kv_empresa_com_texto() FROM PUBLIC;
        END IF;
    END
$kv$;

DO $kv$
    DECLARE
        o oid;
    BEGIN
        IF to_regclass('@esquema@.documento') IS NOT NULL AND to_regclass('@esquema@.tipodocumento') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_documento_julga ON @esquema@.documento;
            SELECT c.relowner INTO o FROM pg_class c WHERE c.oid = to_regclass('@esquema@.documento');
            EXECUTE format('CREATE CONSTRAINT TRIGGER kv_documento_julga AFTER INSERT OR UPDATE OF numdocumento, idtipodoc, saft_assinatura, saft_txtno ON @esquema@.documento '
                'DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN (coalesce(NEW.numdocumento, 0) <> 0 '
                'AND NOT pg_has_role(session_user, %s::oid, ''MEMBER'')) '
                'EXECUTE FUNCTION @esquema@.kv_documento_julga()', o);
        END IF;
    END
$kv$;
