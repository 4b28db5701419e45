-- What else of a sale point's rows its login writes only as its screens do (DireitosOperadores.h).

-- The company's identity, as its series were registered with, is the owner's to write (the sale points write
-- the rest of the company's card, as its screen does; its row is never deleted); the settings' row keeps its
-- number and is never deleted, and its cost prices' lock date is one already passed; no screen of a sale
-- point changes or deletes a VAT rate; a session is never deleted.
CREATE OR REPLACE FUNCTION @esquema@.kv_linhas_dono() RETURNS trigger LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        IF pg_has_role(current_user, (SELECT c.relowner FROM pg_class c WHERE c.oid = TG_RELID), 'MEMBER') THEN
            RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
        END IF;
        IF TG_TABLE_NAME = 'config' THEN
            IF TG_OP = 'DELETE' THEN
                RAISE EXCEPTION USING MESSAGE = 'Os dados da empresa não se apagam.';
            END IF;
            -- The company's card is made with the company, by the owner: a second row could be the one read
            -- as the issuer.
            IF TG_OP = 'INSERT' THEN
                RAISE EXCEPTION USING MESSAGE = 'Os dados da empresa são criados com a empresa, pelo dono da base de dados: não se acrescentam outros.';
            END IF;
            IF (NEW.nomeempresa::text, NEW.numctrempresa::text, NEW.id) IS DISTINCT FROM (OLD.nomeempresa::text, OLD.numctrempresa::text, OLD.id) THEN
                RAISE EXCEPTION USING MESSAGE = 'O nome e o número de contribuinte da empresa, com que as suas séries foram comunicadas, só são escritos pelo dono da base de dados.';
            END IF;
            -- Their copies the outside tax tools read: the sale point writes them from the company's card,
            -- nothing else.
            IF (NEW.empresa::text IS DISTINCT FROM OLD.empresa::text AND coalesce(NEW.empresa::text, '') <> btrim(coalesce(NEW.nomeempresa::text, ''))) OR (NEW.nif::text IS DISTINCT FROM OLD.nif::text AND coalesce(NEW.nif::text, '') <> btrim(coalesce(NEW.numctrempresa::text, ''))) THEN
                RAISE EXCEPTION USING MESSAGE = 'A empresa e o NIF que os programas da AT lêem são o nome e o número de contribuinte da empresa: só o dono da base de dados escreve outros.';
            END IF;
            RETURN NEW;
        END IF;
        -- Every sale point reads the company's settings by their row's number.
        IF TG_TABLE_NAME = 'configbase' THEN
            IF TG_OP = 'DELETE' OR NEW.idconf IS DISTINCT FROM OLD.idconf THEN
                RAISE EXCEPTION USING MESSAGE = 'A linha das definições da empresa não se apaga nem muda de número: todos os postos a lêem por ele.';
            END IF;
            -- A lock date of the cost prices still to come (or no date at all) would refuse every till's sale
            -- from today on.
            IF NEW.controlodata::text IS DISTINCT FROM OLD.controlodata::text AND coalesce(btrim(NEW.controlodata::text), '') <> '' AND NOT (btrim(NEW.controlodata::text) ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}' AND left(btrim(NEW.controlodata::text), 10) <= to_char(current_date, 'YYYY-MM-DD')) THEN
                RAISE EXCEPTION USING MESSAGE = 'A data de bloqueio do PMC é uma data já passada (AAAA-MM-DD): uma data futura pararia as vendas de todos os postos.';
            END IF;
            RETURN NEW;
        END IF;
        IF TG_TABLE_NAME = 'tipoiva' THEN
            RAISE EXCEPTION USING MESSAGE = 'As taxas de IVA só são mudadas pelo dono da base de dados.';
        END IF;
        RAISE EXCEPTION USING MESSAGE = 'Uma sessão não se apaga.';
    END
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_linhas_dono() FROM PUBLIC;

DO $kv$
    BEGIN
        IF to_regclass('@esquema@.config') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_linhas_dono ON @esquema@.config;
            CREATE TRIGGER kv_linhas_dono BEFORE INSERT OR UPDATE OR DELETE ON @esquema@.config FOR EACH ROW EXECUTE FUNCTION @esquema@.kv_linhas_dono();
        END IF;
        IF to_regclass('@esquema@.tipoiva') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_linhas_dono ON @esquema@.tipoiva;
            CREATE TRIGGER kv_linhas_dono BEFORE INSERT OR UPDATE OR DELETE ON @esquema@.tipoiva FOR EACH ROW EXECUTE FUNCTION @esquema@.kv_linhas_dono();
        END IF;
        IF to_regclass('@esquema@.configbase') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_linhas_dono ON @esquema@.configbase;
            CREATE TRIGGER kv_linhas_dono BEFORE UPDATE OR DELETE ON @esquema@.configbase FOR EACH ROW EXECUTE FUNCTION @esquema@.kv_linhas_dono();
        END IF;
        IF to_regclass('@esquema@.sessao') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_linhas_dono ON @esquema@.sessao;
            CREATE TRIGGER kv_linhas_dono BEFORE DELETE ON @esquema@.sessao FOR EACH ROW EXECUTE FUNCTION @esquema@.kv_linhas_dono();
        END IF;
    END
$kv$;


-- A ticket still owed keeps its note until it printed: a sale point's login deletes one only once its
-- document is marked printed, annulled, or is not the sale the note names (its commit never happened). The
-- program marks a ticket printed before its note goes. A note is never rewritten (moved onto a printed
-- document, it would go), and is written only in its sale's own unit (one made up for another till's sale
-- would have this one print that sale's original).
CREATE OR REPLACE FUNCTION @esquema@.kv_nota_guarda() RETURNS trigger LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        d record;
        agora text;
    BEGIN
        IF pg_has_role(current_user, (SELECT c.relowner FROM pg_class c WHERE c.oid = TG_RELID), 'MEMBER') THEN
            RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
        END IF;
        IF TG_OP = 'UPDATE' THEN
            RAISE EXCEPTION USING MESSAGE = 'A nota de um talão por imprimir não se altera.';
        END IF;
        -- The document read by its key alone, the rest compared here: a plan the session keeps from when the
        -- company was small would take the series' index, and read every document of the series.
        SELECT x.idtipodoc, x.numdocumento, x.xmin::text AS xmin, coalesce(x.printdoc, 0) AS impresso, coalesce(x.facturado, 0) AS estado,
            coalesce(nullif(btrim(x.saft_txtno::text), ''), btrim(coalesce(x.txtnumdocumento::text, '')), x.iddocumento::text) AS nome
            INTO d FROM @esquema@.documento x WHERE x.iddocumento = CASE WHEN TG_OP = 'INSERT' THEN NEW.iddocumento ELSE OLD.iddocumento END;
        IF TG_OP = 'INSERT' THEN
            agora := (pg_current_xact_id()::text::bigint % 4294967296)::text;
            IF NOT FOUND OR d.idtipodoc IS DISTINCT FROM NEW.idtipodoc OR d.numdocumento IS DISTINCT FROM NEW.numdocumento OR d.xmin <> agora
            -- Numbered in this unit too: a unit that only touched an earlier document (marked it printed)
            -- writes no note for it.
            OR NOT EXISTS (SELECT 1 FROM @esquema@.tipodocumento t WHERE t.idtipodoc = NEW.idtipodoc AND t.numultdoc = NEW.numdocumento AND t.xmin::text = agora) THEN
                RAISE EXCEPTION USING MESSAGE = 'A nota de um talão por imprimir só é escrita com a venda do seu documento.';
            END IF;
            RETURN NEW;
        END IF;
        IF FOUND AND d.idtipodoc = OLD.idtipodoc AND d.numdocumento = OLD.numdocumento AND d.impresso = 0 AND d.estado <> 2 THEN
            RAISE EXCEPTION USING MESSAGE = format('O talão de %s ainda não foi impresso: a sua nota só se apaga quando o talão for impresso (o programa propõe-no na próxima abertura do posto).', d.nome);
        END IF;
        RETURN OLD;
    END
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_nota_guarda() FROM PUBLIC;

DO $kv$
    BEGIN
        IF to_regclass('@esquema@.talaoporimprimir') IS NOT NULL AND to_regclass('@esquema@.documento') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_nota_guarda ON @esquema@.talaoporimprimir;
            CREATE TRIGGER kv_nota_guarda BEFORE INSERT OR UPDATE OR DELETE ON @esquema@.talaoporimprimir FOR EACH ROW EXECUTE FUNCTION @esquema@.kv_nota_guarda();
        END IF;
    END
$kv$;
