-- A till's own rows (its sessions, the owed notes of its sales, the printed marks of its documents) are
-- written by the logins the company's record names for that till (PostoLogin: login and till, the owner's to
-- write) and by the owner's functions. The sale point a caller names (its application name) is the caller's
-- to choose; the record is the company's. A till no record names is nobody's in particular (a company
-- upgraded before the owner's step wrote its record keeps selling); a till the record names is its logins'
-- own, whoever else asks.

-- Whether the caller's login may write the rows of till caixa: none named, a till no record names (until its
-- own first start records it), or one the record gives this login.
CREATE OR REPLACE FUNCTION @esquema@.kv_caixa_do_login(caixa bigint) RETURNS boolean LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        RETURN coalesce(caixa, 0) = 0 OR NOT EXISTS (SELECT 1 FROM @esquema@.postologin p WHERE p.idcaixaposto = caixa)
            OR EXISTS (SELECT 1 FROM @esquema@.postologin p WHERE p.idcaixaposto = caixa AND p.loginposto::text COLLATE "C" = session_user::text COLLATE "C");
    END
$kv$;

-- A till's own start records its login as the till's (codigo: its CAIXA) when neither the login nor the till
-- has a record yet, so an upgraded company's tills are their own from their first start, before the owner's
-- next step; a login never takes a second till, nor a till another login's. '' when recorded, already so, or
-- the login has a till already (a login shared by older set-ups, which the owner's step tells); else what
-- stands in the way and the way on.
CREATE OR REPLACE FUNCTION @esquema@.kv_posto_regista(codigo text, nome text) RETURNS text LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        quem text := session_user::text;
        caixa bigint;
        outro text;
        passo constant text := 'o dono corre kravelo --actualizar <pasta deste posto> --dono <ficheiro com a ligação do dono> se esta caixa é mesmo deste posto, '
            'ou dá-lhe um utilizador e uma caixa seus (kravelo --novo-posto <pasta nova> --de <pasta deste posto> --dono <ficheiro com a ligação do dono>).';
    BEGIN
        IF btrim(coalesce(codigo, '')) = '' OR pg_has_role(session_user, current_user, 'MEMBER') THEN
            RETURN '';
        END IF;
        SELECT b.idcontab INTO caixa FROM @esquema@.contabanco b WHERE btrim(b.codcontab::text) = btrim(codigo);
        IF NOT FOUND THEN
            RETURN format('A caixa %s deste posto não existe na empresa: o posto não ficou registado como o do utilizador %s do servidor. Escolha uma caixa da empresa na configuração do posto.', btrim(codigo), quem);
        END IF;
        -- Two starts at once: one records, the other sees its record.
        LOCK TABLE @esquema@.postologin IN SHARE ROW EXCLUSIVE MODE;
        IF EXISTS (SELECT 1 FROM @esquema@.postologin p WHERE p.loginposto::text COLLATE "C" = quem COLLATE "C" AND p.idcaixaposto = caixa) THEN
            RETURN '';
        END IF;
        SELECT string_agg(DISTINCT p.loginposto::text, ', ') INTO outro FROM @esquema@.postologin p WHERE p.idcaixaposto = caixa;
        IF outro IS NOT NULL THEN
            RETURN format('A caixa %s é do utilizador %s do servidor, não do utilizador %s deste posto: as sessões, os talões por imprimir e as marcas de impresso dessa caixa ficam desse posto e este não os escreve. Para o corrigir, %s', btrim(codigo), outro, quem, passo);
        END IF;
        IF EXISTS (SELECT 1 FROM @esquema@.postologin p WHERE p.loginposto::text COLLATE "C" = quem COLLATE "C") THEN
            RETURN '';
        END IF;
        INSERT INTO @esquema@.postologin (loginposto, idcaixaposto, nomeposto, dataposto) VALUES (left(quem, 63), caixa, left(coalesce(nome, ''), 250), to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS'));
        RETURN '';
    END
$kv$;

-- How a refusal names till caixa: its code and the sale points the record gives it.
CREATE OR REPLACE FUNCTION @esquema@.kv_caixa_nome(caixa bigint) RETURNS text LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        c text;
        p text;
    BEGIN
        SELECT btrim(b.codcontab::text) INTO c FROM @esquema@.contabanco b WHERE b.idcontab = caixa;
        SELECT string_agg(DISTINCT coalesce(nullif(btrim(x.nomeposto::text), ''), x.loginposto::text), ', ') INTO p FROM @esquema@.postologin x WHERE x.idcaixaposto = caixa;
        RETURN format('%s (posto %s)', coalesce(c, caixa::text), coalesce(p, ''));
    END
$kv$;

-- The sale point(s) the record names for a login (NULL: none), as the boxes that name a login show it.
CREATE OR REPLACE FUNCTION @esquema@.kv_posto_do_login(quem text) RETURNS text LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        IF to_regclass('@esquema@.postologin') IS NULL THEN
            RETURN NULL;
        END IF;
        RETURN (SELECT string_agg(DISTINCT coalesce(nullif(btrim(p.nomeposto::text), ''), p.loginposto::text), ', ') FROM @esquema@.postologin p WHERE p.loginposto::text COLLATE "C" = quem COLLATE "C");
    END
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_caixa_do_login(bigint), @esquema@.kv_caixa_nome(bigint), @esquema@.kv_posto_do_login(text), @esquema@.kv_posto_regista(text, text) FROM PUBLIC;

GRANT EXECUTE ON FUNCTION @esquema@.kv_caixa_do_login(bigint), @esquema@.kv_caixa_nome(bigint), @esquema@.kv_posto_do_login(text), @esquema@.kv_posto_regista(text, text) TO @venda@;


-- The treasury movements this session wrote in the present unit, by session: what each added to its
-- session's debit and credit (a removal counts its amounts back). Another till's session totals follow them
-- (the back office, run on any till's folder as that till's login, writes a document's payments again under
-- the session they were taken in, and its treasury screens post and remove a movement of any till's
-- session), never more. The owner's own work (a restore's rows) records nothing: its writes are not looked
-- at; nor are the movements of the caller's own till's sessions (a sale's payment), whose totals are not
-- checked against them.
CREATE OR REPLACE FUNCTION @esquema@.kv_movimento_sessao() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        velho boolean := TG_OP <> 'INSERT' AND coalesce(OLD.idsessao, 0) <> 0;
        novo boolean := TG_OP <> 'DELETE' AND coalesce(NEW.idsessao, 0) <> 0;
    BEGIN
        IF pg_has_role(session_user, current_user, 'MEMBER') THEN
            RETURN NULL;
        END IF;
        IF velho THEN
            velho := NOT @esquema@.kv_caixa_do_login((SELECT s.idcaixasessao FROM @esquema@.sessao s WHERE s.idsessao = OLD.idsessao));
        END IF;
        IF novo THEN
            novo := NOT @esquema@.kv_caixa_do_login((SELECT s.idcaixasessao FROM @esquema@.sessao s WHERE s.idsessao = NEW.idsessao));
        END IF;
        IF NOT (velho OR novo) THEN
            RETURN NULL;
        END IF;
        @tabela_da_sessao(nome => 'kv_movimentos_sessao', tabela => 'CREATE TEMP TABLE kv_movimentos_sessao (sessao bigint NOT NULL, debito numeric NOT NULL, credito numeric NOT NULL, transaccao bigint NOT NULL);', recusa => 'Os movimentos de caixa desta sessão não são do servidor')@
        DELETE FROM pg_temp.kv_movimentos_sessao m WHERE m.transaccao <> txid_current();
        IF velho THEN
            INSERT INTO pg_temp.kv_movimentos_sessao VALUES (OLD.idsessao, -coalesce(OLD.debmovconta, 0), -coalesce(OLD.cremovconta, 0), txid_current());
        END IF;
        IF novo THEN
            INSERT INTO pg_temp.kv_movimentos_sessao VALUES (NEW.idsessao, coalesce(NEW.debmovconta, 0), coalesce(NEW.cremovconta, 0), txid_current());
        END IF;
        RETURN NULL;
    END
$kv$;

-- Another till's session's totals as they stood before this unit first changed them, read from its row once
-- a unit (never given by the caller).
CREATE OR REPLACE FUNCTION @esquema@.kv_sessao_antes(s bigint) RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        @tabela_da_sessao(nome => 'kv_sessoes_antes', tabela => 'CREATE TEMP TABLE kv_sessoes_antes (sessao bigint NOT NULL, debito numeric NOT NULL, credito numeric NOT NULL, transaccao bigint NOT NULL);', recusa => 'As sessões de caixa desta sessão não são do servidor')@
        DELETE FROM pg_temp.kv_sessoes_antes a WHERE a.transaccao <> txid_current();
        INSERT INTO pg_temp.kv_sessoes_antes SELECT x.idsessao, coalesce(x.debitosessao, 0), coalesce(x.creditosessao, 0), txid_current() FROM @esquema@.sessao x
            WHERE x.idsessao = s AND NOT EXISTS (SELECT 1 FROM pg_temp.kv_sessoes_antes a WHERE a.sessao = s);
    END
$kv$;

-- Whether session s's totals now differ from what they were before this unit by just what this unit's
-- movements of s added (true where no change of another till's was let through in this unit).
CREATE OR REPLACE FUNCTION @esquema@.kv_sessao_segue(s bigint) RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        a record;
        agora record;
    BEGIN
        IF to_regclass('pg_temp.kv_sessoes_antes') IS NULL THEN
            RETURN true;
        END IF;
        @tabela_da_sessao(nome => 'kv_sessoes_antes', tabela => '', recusa => 'As sessões de caixa desta sessão não são do servidor')@
        SELECT x.debito, x.credito INTO a FROM pg_temp.kv_sessoes_antes x WHERE x.sessao = s AND x.transaccao = txid_current();
        IF NOT FOUND THEN
            RETURN true;
        END IF;
        SELECT coalesce(x.debitosessao, 0) AS d, coalesce(x.creditosessao, 0) AS c INTO agora FROM @esquema@.sessao x WHERE x.idsessao = s;
        IF to_regclass('pg_temp.kv_movimentos_sessao') IS NULL THEN
            RETURN agora.d = a.debito AND agora.c = a.credito;
        END IF;
        @tabela_da_sessao(nome => 'kv_movimentos_sessao', tabela => '', recusa => 'Os movimentos de caixa desta sessão não são do servidor')@
        RETURN (agora.d - a.debito, agora.c - a.credito) = (SELECT coalesce(sum(m.debito), 0), coalesce(sum(m.credito), 0) FROM pg_temp.kv_movimentos_sessao m WHERE m.sessao = s AND m.transaccao = txid_current());
    END
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_movimento_sessao(), @esquema@.kv_sessao_antes(bigint), @esquema@.kv_sessao_segue(bigint) FROM PUBLIC;

GRANT EXECUTE ON FUNCTION @esquema@.kv_sessao_antes(bigint), @esquema@.kv_sessao_segue(bigint) TO @venda@;


-- Another till's session is opened, closed, renamed or deleted by none of this one's logins; its totals
-- change only by its treasury movements written in the same unit (checked at its end).
CREATE OR REPLACE FUNCTION @esquema@.kv_sessao_do_posto() RETURNS trigger LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        IF pg_has_role(current_user, (SELECT c.relowner FROM pg_class c WHERE c.oid = TG_RELID), 'MEMBER') THEN
            RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
        END IF;
        IF TG_OP = 'INSERT' THEN
            IF NOT @esquema@.kv_caixa_do_login(NEW.idcaixasessao) THEN
                RAISE EXCEPTION USING MESSAGE = format('A caixa %s é de outro posto: só esse posto (ou o dono da base de dados) abre as suas sessões. Cada posto abre a sessão da sua própria caixa.', @esquema@.kv_caixa_nome(NEW.idcaixasessao));
            END IF;
            RETURN NEW;
        END IF;
        IF @esquema@.kv_caixa_do_login(OLD.idcaixasessao)
            AND (TG_OP = 'DELETE' OR NEW.idcaixasessao IS NOT DISTINCT FROM OLD.idcaixasessao OR @esquema@.kv_caixa_do_login(NEW.idcaixasessao)) THEN
            RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
        END IF;
        -- The close figure follows the totals, as the treasury writes it: kept, or a closed session's balance.
        IF TG_OP = 'UPDATE' AND (to_jsonb(NEW) - ARRAY['debitosessao', 'creditosessao', 'fechosessao']) = (to_jsonb(OLD) - ARRAY['debitosessao', 'creditosessao', 'fechosessao'])
            AND (coalesce(NEW.fechosessao, 0) = coalesce(OLD.fechosessao, 0)
                OR (coalesce(NEW.statussessao, 0) = 1 AND NEW.fechosessao = coalesce(NEW.debitosessao, 0) - coalesce(NEW.creditosessao, 0))) THEN
            PERFORM @esquema@.kv_sessao_antes(OLD.idsessao);
            RETURN NEW;
        END IF;
        RAISE EXCEPTION USING MESSAGE = format('A sessão de caixa %s é da caixa %s, de outro posto: só esse posto (ou o dono da base de dados) a fecha ou muda.', OLD.idsessao, @esquema@.kv_caixa_nome(OLD.idcaixasessao));
    END
$kv$;

CREATE OR REPLACE FUNCTION @esquema@.kv_sessao_do_posto_fim() RETURNS trigger LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        c bigint;
    BEGIN
        SELECT x.idcaixasessao INTO c FROM @esquema@.sessao x WHERE x.idsessao = NEW.idsessao;
        IF NOT FOUND OR @esquema@.kv_caixa_do_login(c) THEN
            RETURN NULL;
        END IF;
        IF NOT @esquema@.kv_sessao_segue(NEW.idsessao) THEN
            RAISE EXCEPTION USING MESSAGE = format('Os totais da sessão de caixa %s (caixa %s, de outro posto) só mudam com os movimentos de caixa dessa sessão: nada foi gravado.', NEW.idsessao, @esquema@.kv_caixa_nome(c));
        END IF;
        RETURN NULL;
    END
$kv$;

-- A till's bank account row, as the record names it (by id) and its start finds it (by code), keeps both, and
-- stays, against every login but its own till's and the owner: re-keyed, its record would name a till no longer
-- there and its start find one no record names (anybody's); its code on another row, that till's start would
-- take the wrong till.
CREATE OR REPLACE FUNCTION @esquema@.kv_caixa_do_posto() RETURNS trigger LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        outra bigint;
    BEGIN
        IF pg_has_role(current_user, (SELECT c.relowner FROM pg_class c WHERE c.oid = TG_RELID), 'MEMBER') THEN
            RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
        END IF;
        IF TG_OP <> 'INSERT' THEN
            IF (TG_OP = 'DELETE' OR NEW.idcontab IS DISTINCT FROM OLD.idcontab OR btrim(NEW.codcontab::text) IS DISTINCT FROM btrim(OLD.codcontab::text))
                AND NOT @esquema@.kv_caixa_do_login(OLD.idcontab) THEN
                RAISE EXCEPTION USING MESSAGE = format('A caixa %s é de outro posto: só esse posto (ou o dono da base de dados) lhe muda o código ou o identificador, ou a apaga, que são como o posto a encontra ao abrir. Cada posto muda só a sua própria caixa.', @esquema@.kv_caixa_nome(OLD.idcontab));
            END IF;
            IF TG_OP = 'DELETE' OR btrim(NEW.codcontab::text) IS NOT DISTINCT FROM btrim(OLD.codcontab::text) THEN
                RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
            END IF;
        END IF;
        SELECT b.idcontab INTO outra FROM @esquema@.contabanco b WHERE btrim(b.codcontab::text) = btrim(NEW.codcontab::text) AND b.idcontab IS DISTINCT FROM NEW.idcontab
            AND NOT @esquema@.kv_caixa_do_login(b.idcontab) LIMIT 1;
        IF FOUND THEN
            RAISE EXCEPTION USING MESSAGE = format('O código %s é o da caixa %s, de outro posto: outra conta não o toma, ou esse posto abriria na caixa errada. Escolha outro código.', btrim(NEW.codcontab::text), @esquema@.kv_caixa_nome(outra));
        END IF;
        RETURN NEW;
    END
$kv$;

-- Another till's document is marked printed, and the owed note of its sale deleted, by that till alone (its
-- print, its start once printed) or the owner: the mark is the word that its original came out, and that till's
-- start drops its owed note on it. Nor is the document or receipt taken out of that till's session (to none or
-- another): a row with no session names no till, and its mark and note would be anyone's; nor given another id,
-- which its note (and that till's start) would no longer find. The program moves no row out of a session it was
-- written in (a receipt gets its till's own session once, from none; annulment and its copies are the owner's
-- functions), nor any row's id.
CREATE OR REPLACE FUNCTION @esquema@.kv_documento_do_posto() RETURNS trigger LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        c bigint;
        d text;
        movido boolean;
    BEGIN
        IF pg_has_role(current_user, (SELECT c.relowner FROM pg_class c WHERE c.oid = TG_RELID), 'MEMBER') THEN
            RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
        END IF;
        -- Nor is a row written into another till's session (added there, or moved in): its close would count it.
        IF TG_OP = 'INSERT' THEN
            movido := true;
        ELSIF TG_OP = 'UPDATE' THEN
            movido := NEW.idsessao IS DISTINCT FROM OLD.idsessao;
        ELSE
            movido := false;
        END IF;
        IF movido THEN
            SELECT s.idcaixasessao INTO c FROM @esquema@.sessao s WHERE s.idsessao = NEW.idsessao;
            IF FOUND AND NOT @esquema@.kv_caixa_do_login(c) THEN
                d := coalesce(nullif(btrim(to_jsonb(NEW) ->> 'saft_txtno'), ''), to_jsonb(NEW) ->> CASE WHEN TG_TABLE_NAME = 'ccorrente' THEN 'idcc' ELSE 'iddocumento' END);
                RAISE EXCEPTION USING MESSAGE = format('O documento %s não entra na sessão de caixa %s, da caixa %s, de outro posto: só esse posto (ou o dono da base de dados) escreve documentos nessa sessão. Cada posto escreve na sessão da sua própria caixa.', d, NEW.idsessao, @esquema@.kv_caixa_nome(c));
            END IF;
            IF TG_OP = 'INSERT' THEN
                RETURN NEW;
            END IF;
        END IF;
        -- A receipt's owed note names it by -IdCC.
        IF TG_TABLE_NAME = 'ccorrente' THEN
            SELECT s.idcaixasessao, coalesce(nullif(btrim(x.saft_txtno::text), ''), x.idcc::text) INTO c, d FROM @esquema@.ccorrente x JOIN @esquema@.sessao s ON s.idsessao = x.idsessao WHERE x.idcc = OLD.idcc;
        ELSIF OLD.iddocumento < 0 THEN
            SELECT s.idcaixasessao, coalesce(nullif(btrim(x.saft_txtno::text), ''), x.idcc::text) INTO c, d FROM @esquema@.ccorrente x JOIN @esquema@.sessao s ON s.idsessao = x.idsessao WHERE x.idcc = -OLD.iddocumento;
        ELSE
            SELECT s.idcaixasessao, coalesce(nullif(btrim(x.saft_txtno::text), ''), x.iddocumento::text) INTO c, d FROM @esquema@.documento x JOIN @esquema@.sessao s ON s.idsessao = x.idsessao WHERE x.iddocumento = OLD.iddocumento;
        END IF;
        IF @esquema@.kv_caixa_do_login(c) THEN
            RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
        END IF;
        IF TG_TABLE_NAME = 'talaoporimprimir' THEN
            RAISE EXCEPTION USING MESSAGE = format('A nota do talão por imprimir do documento %s é da caixa %s, de outro posto: só esse posto a apaga, ao imprimir o talão.', d, @esquema@.kv_caixa_nome(c));
        END IF;
        IF NEW.idsessao IS DISTINCT FROM OLD.idsessao THEN
            RAISE EXCEPTION USING MESSAGE = format('O documento %s é da sessão de caixa %s, da caixa %s, de outro posto: só esse posto (ou o dono da base de dados) o tira dessa sessão ou o passa a outra.', d, OLD.idsessao, @esquema@.kv_caixa_nome(c));
        END IF;
        IF TG_TABLE_NAME = 'ccorrente' THEN
            movido := NEW.idcc IS DISTINCT FROM OLD.idcc;
        ELSE
            movido := NEW.iddocumento IS DISTINCT FROM OLD.iddocumento;
        END IF;
        IF movido THEN
            RAISE EXCEPTION USING MESSAGE = format('O documento %s é da caixa %s, de outro posto: só esse posto (ou o dono da base de dados) lhe muda o identificador, pelo qual a nota do seu talão por imprimir o encontra.', d, @esquema@.kv_caixa_nome(c));
        END IF;
        RAISE EXCEPTION USING MESSAGE = format('O documento %s é da caixa %s, de outro posto: só esse posto o marca como impresso, ao imprimir o seu original (o posto propõe-no na sua próxima abertura).', d, @esquema@.kv_caixa_nome(c));
    END
$kv$;

-- A document or receipt whose ticket is still owed at another till (its owed note) is annulled, reopened or
-- deleted by that till alone or the owner: that till's start drops the note of a row gone or annulled, and its
-- original would be lost without a word. Once printed (its note gone) the back office acts on it from any till.
CREATE OR REPLACE FUNCTION @esquema@.kv_devido_do_posto() RETURNS trigger LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        c bigint;
        d text;
        nota bigint;
    BEGIN
        IF pg_has_role(current_user, (SELECT c.relowner FROM pg_class c WHERE c.oid = TG_RELID), 'MEMBER') THEN
            RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
        END IF;
        IF TG_TABLE_NAME = 'ccorrente' THEN
            nota := -OLD.idcc;
        ELSE
            nota := OLD.iddocumento;
        END IF;
        SELECT s.idcaixasessao INTO c FROM @esquema@.sessao s WHERE s.idsessao = OLD.idsessao;
        d := coalesce(nullif(btrim(OLD.saft_txtno::text), ''), abs(nota)::text);
        IF @esquema@.kv_caixa_do_login(c) OR NOT EXISTS (SELECT 1 FROM @esquema@.talaoporimprimir t WHERE t.iddocumento = nota) THEN
            RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
        END IF;
        RAISE EXCEPTION USING MESSAGE = format('O documento %s é da caixa %s, de outro posto, e o seu talão ainda está por imprimir nesse posto: só esse posto (ou o dono da base de dados) o anula, reabre ou apaga antes de o imprimir. Imprima-o primeiro nesse posto (na sua próxima abertura).', d, @esquema@.kv_caixa_nome(c));
    END
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_sessao_do_posto(), @esquema@.kv_sessao_do_posto_fim(), @esquema@.kv_documento_do_posto(), @esquema@.kv_devido_do_posto(), @esquema@.kv_caixa_do_posto() FROM PUBLIC;

DO $kv$
    BEGIN
        IF to_regclass('@esquema@.postologin') IS NULL THEN
            RETURN;
        END IF;
        IF to_regclass('@esquema@.sessao') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_sessao_do_posto ON @esquema@.sessao;
            CREATE TRIGGER kv_sessao_do_posto BEFORE INSERT OR UPDATE OR DELETE ON @esquema@.sessao FOR EACH ROW EXECUTE FUNCTION @esquema@.kv_sessao_do_posto();
            DROP TRIGGER IF EXISTS kv_sessao_do_posto_fim ON @esquema@.sessao;
            CREATE CONSTRAINT TRIGGER kv_sessao_do_posto_fim AFTER UPDATE OF debitosessao, creditosessao ON @esquema@.sessao DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN ((NEW.debitosessao IS DISTINCT FROM OLD.debitosessao OR NEW.creditosessao IS DISTINCT FROM OLD.creditosessao) AND NOT @esquema@.kv_caixa_do_login(NEW.idcaixasessao)) EXECUTE FUNCTION @esquema@.kv_sessao_do_posto_fim();
        END IF;
        IF to_regclass('@esquema@.movimentocontab') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_movimento_sessao ON @esquema@.movimentocontab;
            CREATE TRIGGER kv_movimento_sessao AFTER INSERT OR DELETE OR UPDATE OF idsessao, debmovconta, cremovconta ON @esquema@.movimentocontab FOR EACH ROW EXECUTE FUNCTION @esquema@.kv_movimento_sessao();
        END IF;
        IF to_regclass('@esquema@.talaoporimprimir') IS NOT NULL AND to_regclass('@esquema@.documento') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_nota_do_posto ON @esquema@.talaoporimprimir;
            CREATE TRIGGER kv_nota_do_posto BEFORE DELETE ON @esquema@.talaoporimprimir FOR EACH ROW EXECUTE FUNCTION @esquema@.kv_documento_do_posto();
        END IF;
        IF to_regclass('@esquema@.documento') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_impresso_do_posto ON @esquema@.documento;
            CREATE TRIGGER kv_impresso_do_posto BEFORE UPDATE OF printdoc, idsessao, iddocumento ON @esquema@.documento FOR EACH ROW WHEN (NEW.printdoc IS DISTINCT FROM OLD.printdoc OR NEW.idsessao IS DISTINCT FROM OLD.idsessao OR NEW.iddocumento IS DISTINCT FROM OLD.iddocumento) EXECUTE FUNCTION @esquema@.kv_documento_do_posto();
            DROP TRIGGER IF EXISTS kv_entrada_do_posto ON @esquema@.documento;
            CREATE TRIGGER kv_entrada_do_posto BEFORE INSERT ON @esquema@.documento FOR EACH ROW WHEN (coalesce(NEW.idsessao, 0) <> 0) EXECUTE FUNCTION @esquema@.kv_documento_do_posto();
        END IF;
        IF to_regclass('@esquema@.ccorrente') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_impresso_do_posto ON @esquema@.ccorrente;
            CREATE TRIGGER kv_impresso_do_posto BEFORE UPDATE OF printdoc, idsessao, idcc ON @esquema@.ccorrente FOR EACH ROW WHEN (NEW.printdoc IS DISTINCT FROM OLD.printdoc OR NEW.idsessao IS DISTINCT FROM OLD.idsessao OR NEW.idcc IS DISTINCT FROM OLD.idcc) EXECUTE FUNCTION @esquema@.kv_documento_do_posto();
            DROP TRIGGER IF EXISTS kv_entrada_do_posto ON @esquema@.ccorrente;
            CREATE TRIGGER kv_entrada_do_posto BEFORE INSERT ON @esquema@.ccorrente FOR EACH ROW WHEN (coalesce(NEW.idsessao, 0) <> 0) EXECUTE FUNCTION @esquema@.kv_documento_do_posto();
        END IF;
        IF to_regclass('@esquema@.contabanco') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_caixa_do_posto ON @esquema@.contabanco;
            CREATE TRIGGER kv_caixa_do_posto BEFORE INSERT OR DELETE OR UPDATE OF idcontab, codcontab ON @esquema@.contabanco FOR EACH ROW EXECUTE FUNCTION @esquema@.kv_caixa_do_posto();
        END IF;
        IF to_regclass('@esquema@.talaoporimprimir') IS NOT NULL AND to_regclass('@esquema@.documento') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_devido_do_posto ON @esquema@.documento;
            CREATE TRIGGER kv_devido_do_posto BEFORE UPDATE OF facturado ON @esquema@.documento FOR EACH ROW WHEN (NEW.facturado IS DISTINCT FROM OLD.facturado) EXECUTE FUNCTION @esquema@.kv_devido_do_posto();
            DROP TRIGGER IF EXISTS kv_devido_do_posto_apaga ON @esquema@.documento;
            CREATE TRIGGER kv_devido_do_posto_apaga BEFORE DELETE ON @esquema@.documento FOR EACH ROW EXECUTE FUNCTION @esquema@.kv_devido_do_posto();
        END IF;
        IF to_regclass('@esquema@.talaoporimprimir') IS NOT NULL AND to_regclass('@esquema@.ccorrente') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_devido_do_posto ON @esquema@.ccorrente;
            CREATE TRIGGER kv_devido_do_posto BEFORE UPDATE OF situacaocc ON @esquema@.ccorrente FOR EACH ROW WHEN (NEW.situacaocc IS DISTINCT FROM OLD.situacaocc) EXECUTE FUNCTION @esquema@.kv_devido_do_posto();
            DROP TRIGGER IF EXISTS kv_devido_do_posto_apaga ON @esquema@.ccorrente;
            CREATE TRIGGER kv_devido_do_posto_apaga BEFORE DELETE ON @esquema@.ccorrente FOR EACH ROW EXECUTE FUNCTION @esquema@.kv_devido_do_posto();
        END IF;
    END
$kv$;
