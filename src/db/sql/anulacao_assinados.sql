-- A signed document's annulment (DireitosOperadores.h): its stock, account and till rows are changed by no
-- company login but the owner, except within the leave kv_assinado_autoriza gives for one document and the
-- present transaction; the reason and the state are written together.

-- At commit: a leave taken is a document annulled in the same unit, or nothing of the unit is kept (reversals
-- without the state are never written).
CREATE OR REPLACE FUNCTION @esquema@.kv_anulacao_fim() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        IF NEW.recibo AND NOT EXISTS (SELECT 1 FROM @esquema@.ccorrente c WHERE c.idcc = NEW.documento AND c.situacaocc = -2) THEN
            RAISE EXCEPTION USING MESSAGE = 'Recibo assinado: os estornos só se gravam com a anulação do recibo, no mesmo passo.';
        END IF;
        IF NOT NEW.recibo AND NOT EXISTS (SELECT 1 FROM @esquema@.documento d WHERE d.iddocumento = NEW.documento AND d.facturado = 2) THEN
            RAISE EXCEPTION USING MESSAGE = 'Documento assinado: os estornos só se gravam com a anulação do documento, no mesmo passo.';
        END IF;
        RETURN NULL;
    END
$kv$;


-- This session's leaves, in a table of the owner's in its own temporary schema (as the login's challenges:
-- none but the owner's functions writes it, and one the session made itself under that name is refused).
CREATE OR REPLACE FUNCTION @esquema@.kv_anulacoes() RETURNS void LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        @tabela_da_sessao(nome => 'kv_anulacoes', tabela => 'CREATE TEMP TABLE kv_anulacoes (documento bigint NOT NULL, recibo boolean NOT NULL, transaccao bigint NOT NULL, operador text NOT NULL, PRIMARY KEY (documento, recibo)); CREATE CONSTRAINT TRIGGER kv_anulacao_fim AFTER INSERT ON pg_temp.kv_anulacoes DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION @esquema@.kv_anulacao_fim();', recusa => 'As anulações desta sessão não são do servidor')@
    END
$kv$;


-- Whether the operator may annul documents of the type, judged as the annulment's screens judge it: a type
-- all operators use, or his own row of the type (under his code as his login makes it, upper case) with its
-- right to write (every row of his for it, should there be more than one); then the type not locked. 0 he
-- may, -2 no right to the type, -3 the type locked.
CREATE OR REPLACE FUNCTION @esquema@.kv_anulacao_direito(tipo bigint, codigo text) RETURNS integer LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        t jsonb;
        u text;
    BEGIN
        SELECT upper(btrim(x.codusr::text)) INTO u FROM @esquema@.users x WHERE upper(btrim(x.codusr::text)) = upper(btrim(codigo)) ORDER BY x.idusr LIMIT 1;
        SELECT to_jsonb(x) INTO t FROM @esquema@.tipodocumento x WHERE x.idtipodoc = tipo ORDER BY x.idtipodoc LIMIT 1;
        IF t IS NULL OR u IS NULL THEN
            RETURN -2;
        END IF;
        IF coalesce((t->>'todosusamdoc')::integer, 0) <> 1 AND coalesce((SELECT min(coalesce(z.rwdoc, 0)) FROM @esquema@.userdoc z WHERE z.idtipodoc = tipo AND btrim(z.coduser::text) = u), 0) <> 1 THEN
            RETURN -2;
        END IF;
        IF (coalesce((t->>'usarestipodoc')::integer, 0) = 1 OR substr(btrim(coalesce(t->>'extra3doc', ''), E' \t\n\r\f\v') || repeat(' ', 50), 22, 1) = '1') THEN
            RETURN -3;
        END IF;
        RETURN 0;
    END
$kv$;


-- Whether one of the screens that annul documents lets the operator annul this one, as each asks (his rights
-- as his login reads them: a supervisor holds them all; the string trimmed as the program trims it): the
-- document list's state change (321), replacing a document (316), or a table's bill: a line of a table on it
-- (or on the bill of whole documents it went into), not printed on the bill, or with right 314. A company
-- login writes those links only in the unit that inserts the document (kv_mesa_ligacao).
CREATE OR REPLACE FUNCTION @esquema@.kv_anulacao_ecras(doc bigint, codigo text) RETURNS boolean LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        u record;
        p text;
    BEGIN
        SELECT x.idusr, x.nivelusr::text AS n, x.permissoes::text AS p INTO u FROM @esquema@.users x WHERE upper(btrim(x.codusr::text)) = upper(btrim(codigo)) ORDER BY x.idusr LIMIT 1;
        IF NOT FOUND THEN
            RETURN false;
        END IF;
        IF coalesce(@esquema@.kv_operador_nivel(u.idusr::integer, u.n), 0) / 100 = 1 THEN
            RETURN true;
        END IF;
        p := btrim(coalesce(u.p, ''), E' \t\n\r\f\v');
        IF substr(p, 321, 1) = '1' OR substr(p, 316, 1) = '1' THEN
            RETURN true;
        END IF;
        IF to_regclass('@esquema@.mesapedidolinha') IS NULL THEN
            RETURN false;
        END IF;
        -- The bill's lines looked up by the bill (the lines' own index), from the few linked lines.
        RETURN EXISTS (SELECT 1 FROM @esquema@.mesapedidolinha m WHERE m.iddocumento > 0 AND (coalesce(m.stcontalinpm, 0) <> 1 OR substr(p, 314, 1) = '1') AND (m.iddocumento = doc OR (coalesce(m.idlinhadoc, 0) = 0 AND EXISTS (SELECT 1 FROM @esquema@.linhadocumento l WHERE l.iddocumento = m.iddocumento AND l.iddocorigem = doc))));
    END
$kv$;


-- The leave to reverse and annul one signed document (recibo: current-account entry) in this transaction,
-- given with the leave the acting operator's answer earned before the unit (judged and any failure committed
-- outside it), his right to annul the document's type, and for a document a screen's that would annul it: 1
-- given, 0 no such document, -1 the answer refused, -2 no right to the type, -3 the type locked, -4 no
-- screen's.
CREATE OR REPLACE FUNCTION @esquema@.kv_anulacao_autoriza(doc bigint, rec boolean, codigo text, prova text, posto text) RETURNS integer LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        t bigint;
        d integer;
    BEGIN
        IF rec THEN
            SELECT c.idtipodoccc INTO t FROM @esquema@.ccorrente c WHERE c.idcc = doc AND c.iddocumento = 0;
        ELSE
            SELECT x.idtipodoc INTO t FROM @esquema@.documento x WHERE x.iddocumento = doc;
        END IF;
        IF NOT FOUND THEN
            RETURN 0;
        END IF;
        IF @esquema@.kv_operador_julga(codigo, prova, posto) <> 0 THEN
            RETURN -1;
        END IF;
        d := @esquema@.kv_anulacao_direito(t, codigo);
        IF d <> 0 THEN
            RETURN d;
        END IF;
        IF NOT rec AND NOT @esquema@.kv_anulacao_ecras(doc, codigo) THEN
            RETURN -4;
        END IF;
        PERFORM @esquema@.kv_anulacoes();
        DELETE FROM pg_temp.kv_anulacoes a WHERE a.documento = doc AND a.recibo = rec;
        INSERT INTO pg_temp.kv_anulacoes VALUES (doc, rec, txid_current(), upper(btrim(codigo)));
        RETURN 1;
    END
$kv$;

CREATE OR REPLACE FUNCTION @esquema@.kv_anulacao_permitida(doc bigint, rec boolean) RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        IF to_regclass('pg_temp.kv_anulacoes') IS NULL THEN
            RETURN false;
        END IF;
        PERFORM @esquema@.kv_anulacoes();
        RETURN EXISTS (SELECT 1 FROM pg_temp.kv_anulacoes a WHERE a.documento = doc AND a.recibo = rec AND a.transaccao = txid_current());
    END
$kv$;

CREATE OR REPLACE FUNCTION @esquema@.kv_assinado_autoriza(doc bigint, codigo text, prova text, posto text DEFAULT '') RETURNS integer LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    SELECT @esquema@.kv_anulacao_autoriza(doc, false, codigo, prova, posto)
$kv$;

CREATE OR REPLACE FUNCTION @esquema@.kv_recibo_autoriza(cc bigint, codigo text, prova text, posto text DEFAULT '') RETURNS integer LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    SELECT @esquema@.kv_anulacao_autoriza(cc, true, codigo, prova, posto)
$kv$;


-- A receipt's annulment under this transaction's leave, once: its till movements' reversals counted in the
-- annulling session (0: each movement's own; the program has given the totals back), its reason written to
-- the audit log under the operator whose proof gave the leave, then its state, by the owner (no company login
-- writes any of them): 1 done, 0 no such receipt, -1 no leave, -2 no reason, -3 annulled already.
DROP FUNCTION IF EXISTS @esquema@.kv_recibo_anula(bigint, text, numeric);

CREATE OR REPLACE FUNCTION @esquema@.kv_recibo_anula(cc bigint, motivo text, valor numeric, sessao bigint) RETURNS integer LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        o text;
        s integer;
    BEGIN
        IF coalesce(btrim(motivo), '') = '' THEN
            RETURN -2;
        END IF;
        IF NOT @esquema@.kv_anulacao_permitida(cc, true) THEN
            RETURN -1;
        END IF;
        SELECT a.operador INTO o FROM pg_temp.kv_anulacoes a WHERE a.documento = cc AND a.recibo;
        SELECT c.situacaocc INTO s FROM @esquema@.ccorrente c WHERE c.idcc = cc AND c.iddocumento = 0 FOR UPDATE;
        IF NOT FOUND THEN
            RETURN 0;
        END IF;
        IF s = -2 THEN
            RETURN -3;
        END IF;
        INSERT INTO @esquema@.MovimentoContaB (IdMovConta, IdTipoMovInterno, NumDocInterno, DescMovInterno, Banco, Balcao, DtMovConta, DtBaseMov, DtVencInterno, DtValorConta, TipoEntMovConta, IdEntidade, DebMovConta, CreMovConta, ObsMovConta, IDTIPOMOVBANCO, DescMovBanco, NEXTRCONTA, DTCONSCONTA, VerificadoMov, ActualizadoMov, BloqueadoMov, IdMovAss, IdMovRef, IdMovCC, IdCCusto, IdCategoria, PendenteMov, StatusLetraMov, IdLetra, SituacaoMov, IdSessao, TotalMov, TrocoMov, FlagImpMov, IdMovOld, OriTesMov, IdDocTes, IdLinDocTes, RefIntMov, RefExtMov, IdContaDest, IdAssTesMov, DtStLetraMov, IntegradoMov, TesourariaIntMov, Registo, ControloData, ControloUser) SELECT X.IdMovConta, X.IdTipoMovInterno, X.NumDocInterno, SUBSTR('Anulação ' || COALESCE((SELECT COALESCE(NULLIF(TRIM(C.SAFT_TxtNo), ''), TRIM(COALESCE(C.CodDocCC, '') || ' ' || COALESCE(C.TxtNumDocCC, ''))) FROM @esquema@.CCorrente AS C WHERE C.IdCC = cc), ''), 1, 50), X.Banco, X.Balcao, to_char(LOCALTIMESTAMP, 'YYYY-MM-DD'), X.DtBaseMov, X.DtVencInterno, to_char(LOCALTIMESTAMP, 'YYYY-MM-DD'), X.TipoEntMovConta, X.IdEntidade, -X.DebMovConta, -X.CreMovConta, X.ObsMovConta, X.IDTIPOMOVBANCO, X.DescMovBanco, X.NEXTRCONTA, X.DTCONSCONTA, 0, X.ActualizadoMov, X.BloqueadoMov, 0, 0, 0, X.IdCCusto, X.IdCategoria, X.PendenteMov, 0, 0, X.SituacaoMov, COALESCE(NULLIF(coalesce(sessao, 0), 0), X.IdSessao), -X.TotalMov, -X.TrocoMov, X.FlagImpMov, X.IdMovOld, X.OriTesMov, -(cc), X.IdLinDocTes, X.RefIntMov, X.RefExtMov, X.IdContaDest, X.IdAssTesMov, X.DtStLetraMov, 0, 0, X.Registo, to_char(LOCALTIMESTAMP, 'YYYY-MM-DD'), X.ControloUser FROM @esquema@.MovimentoContaB AS X WHERE X.IdMovCC = cc ORDER BY X.IdMovBanco;
        INSERT INTO @esquema@.infobase (datast, horast, userst, localst, idrefst, estadost, descst, valorst, obsst) VALUES (to_char(LOCALTIMESTAMP, 'YYYY-MM-DD'), to_char(LOCALTIMESTAMP, 'HH24:MI'), left(o, 10), 2, cc, -2, btrim(motivo), coalesce(valor, 0), '');
        UPDATE @esquema@.ccorrente SET situacaocc = -2 WHERE idcc = cc;
        RETURN 1;
    END
$kv$;


-- The reasons of annulled receipts and signed documents are the server's: written by the annulment's
-- functions alone and kept as written (the owner's own work, a restore's, may). A row is looked at as it was
-- and as it would be: an update makes no reason out of another row either. An unsigned document's reason
-- stays the sale login's (its annulment writes it).
CREATE OR REPLACE FUNCTION @esquema@.kv_registo_anulacoes() RETURNS trigger LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        r record;
        e text;
    BEGIN
        IF pg_has_role(current_user, (SELECT c.relowner FROM pg_class c WHERE c.oid = TG_RELID), 'MEMBER') THEN
            RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
        END IF;
        FOR r IN SELECT x.localst, x.estadost, x.idrefst FROM unnest(ARRAY[OLD, NEW]) AS x LOOP
            IF r.localst = 2 AND r.estadost = -2 AND EXISTS (SELECT 1 FROM @esquema@.ccorrente c WHERE c.idcc = r.idrefst AND c.iddocumento = 0) THEN
                e := 'de um recibo';
            ELSIF r.localst = 1 AND r.estadost = 2 AND EXISTS (SELECT 1 FROM @esquema@.documento x WHERE x.iddocumento = r.idrefst AND btrim(COALESCE(x.saft_assinatura::text, '')) <> '') THEN
                e := 'de um documento assinado';
            END IF;
        END LOOP;
        IF e IS NULL THEN
            RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
        END IF;
        IF TG_OP = 'INSERT' THEN
            RAISE EXCEPTION 'A razão da anulação % só é escrita pelo servidor, com a anulação', e;
        END IF;
        RAISE EXCEPTION 'A razão da anulação % não se altera nem se apaga', e;
    END
$kv$;

DO $kv$
    BEGIN
        IF to_regclass('@esquema@.infobase') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_registo_anulacoes ON @esquema@.infobase;
            CREATE TRIGGER kv_registo_anulacoes BEFORE UPDATE OR DELETE ON @esquema@.infobase FOR EACH ROW WHEN ((OLD.localst = 2 AND OLD.estadost = -2) OR (OLD.localst = 1 AND OLD.estadost = 2)) EXECUTE FUNCTION @esquema@.kv_registo_anulacoes();
            DROP TRIGGER IF EXISTS kv_registo_anulacoes_novo ON @esquema@.infobase;
            CREATE TRIGGER kv_registo_anulacoes_novo BEFORE INSERT OR UPDATE ON @esquema@.infobase FOR EACH ROW WHEN ((NEW.localst = 2 AND NEW.estadost = -2) OR (NEW.localst = 1 AND NEW.estadost = 2)) EXECUTE FUNCTION @esquema@.kv_registo_anulacoes();
        END IF;
    END
$kv$;

CREATE OR REPLACE FUNCTION @esquema@.kv_assinado_permitido(doc bigint) RETURNS boolean LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    SELECT @esquema@.kv_anulacao_permitida(doc, false)
$kv$;


-- A signed document's stock movements, current-account entries and till movements are neither deleted nor
-- changed in what they count by a company login: its annulment writes their reversals (kv_assinado_anula).
-- Nor are a signed receipt's till movements and their reversals (kv_recibo_anula writes these); its entry
-- changes what it counts only under the leave of its annulment. The owner's own work, a restore's, may.
CREATE OR REPLACE FUNCTION @esquema@.kv_estornos() RETURNS trigger LANGUAGE plpgsql SET search_path = @esquema@, pg_catalog, pg_temp AS $kv$
    DECLARE
        o jsonb := to_jsonb(OLD);
        v jsonb;
        d bigint;
        n text;
    BEGIN
        IF pg_has_role(current_user, (SELECT c.relowner FROM pg_class c WHERE c.oid = TG_RELID), 'MEMBER') THEN
            RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
        END IF;
        IF TG_OP = 'UPDATE' THEN
            v := to_jsonb(NEW);
            IF NOT EXISTS (SELECT 1 FROM unnest(CASE TG_TABLE_NAME WHEN 'movimento' THEN '{idproduto,qtinmov,qtoutmov,iddocqtmov,idlindocqtmov,idarmazemmov}'::text[] WHEN 'ccorrente' THEN '{iddocumento,identidade,valordebcc,valorcrecc,valordebccmd,valorcreccmd}'::text[] ELSE '{debmovconta,cremovconta,idmovconta}'::text[] END) c WHERE o -> c IS DISTINCT FROM v -> c) AND NOT (TG_TABLE_NAME = 'ccorrente' AND (o->>'situacaocc') IS DISTINCT FROM (v->>'situacaocc') AND -2 IN (coalesce((o->>'situacaocc')::integer, 0), coalesce((v->>'situacaocc')::integer, 0))) THEN
                RETURN NEW;
            END IF;
        END IF;
        FOR d, n IN SELECT x.iddocumento, x.saft_txtno::text FROM @esquema@.documento x WHERE x.iddocumento = ANY (CASE TG_TABLE_NAME WHEN 'movimento' THEN ARRAY[(o->>'iddocqtmov')::bigint, (o->>'iddocvalmov')::bigint] WHEN 'ccorrente' THEN ARRAY[(o->>'iddocumento')::bigint] ELSE ARRAY[(o->>'iddoctes')::bigint] || ARRAY(SELECT c.iddocumento::bigint FROM ccorrente c WHERE c.idcc = (o->>'idmovcc')::bigint) END) AND btrim(COALESCE(x.saft_assinatura::text, '')) <> '' LOOP
            RAISE EXCEPTION USING MESSAGE = 'Documento ' || coalesce(nullif(btrim(n), '') || ' ', '') || 'assinado: os seus movimentos só são estornados pela anulação do programa.';
        END LOOP;
        FOR d, n IN SELECT x.idcc, x.saft_txtno::text FROM @esquema@.ccorrente x WHERE x.idcc = ANY (CASE TG_TABLE_NAME WHEN 'ccorrente' THEN ARRAY[(o->>'idcc')::bigint] WHEN 'movimentocontab' THEN ARRAY[(o->>'idmovcc')::bigint, -(o->>'iddoctes')::bigint] ELSE '{}'::bigint[] END) AND x.iddocumento = 0 AND (btrim(COALESCE(x.saft_assinatura::text, '')) <> '' OR btrim(coalesce(x.atcud::text, '')) <> '') LOOP
            IF TG_TABLE_NAME <> 'ccorrente' OR NOT @esquema@.kv_anulacao_permitida(d, true) THEN
                RAISE EXCEPTION USING MESSAGE = 'Documento ' || coalesce(nullif(btrim(n), '') || ' ', '') || CASE TG_TABLE_NAME WHEN 'ccorrente' THEN 'assinado: só é anulado pela anulação do programa, depois dos seus estornos.' ELSE 'assinado: os seus movimentos só são estornados pela anulação do programa.' END;
            END IF;
        END LOOP;
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END
$kv$;

DO $kv$
    DECLARE
        t text;
    BEGIN
        FOREACH t IN ARRAY ARRAY['movimento', 'ccorrente', 'movimentocontab'] LOOP
            IF to_regclass('@esquema@.' || t) IS NOT NULL THEN
                EXECUTE format('DROP TRIGGER IF EXISTS kv_estornos ON @esquema@.%I', t);
                EXECUTE format('CREATE TRIGGER kv_estornos BEFORE UPDATE OR DELETE ON @esquema@.%I FOR EACH ROW EXECUTE FUNCTION @esquema@.kv_estornos()', t);
            END IF;
        END LOOP;
    END
$kv$;


-- What gives the right to annul a type that has signed documents (its use by all, an operator's row of it,
-- its lock) is changed by the owner alone: a company login that could widen it would annul what the screens
-- refuse it. A type with none (a new series copying its rights) stays the company logins' to write.
CREATE OR REPLACE FUNCTION @esquema@.kv_direitos_anulacao() RETURNS trigger LANGUAGE plpgsql SET search_path = @esquema@, pg_catalog, pg_temp AS $kv$
    DECLARE
        o jsonb;
        v jsonb;
        t bigint;
    BEGIN
        IF pg_has_role(current_user, (SELECT c.relowner FROM pg_class c WHERE c.oid = TG_RELID), 'MEMBER') THEN
            RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
        END IF;
        IF TG_OP <> 'INSERT' THEN
            o := to_jsonb(OLD);
        END IF;
        IF TG_OP <> 'DELETE' THEN
            v := to_jsonb(NEW);
        END IF;
        IF TG_OP = 'UPDATE' AND NOT EXISTS (SELECT 1 FROM unnest(CASE TG_TABLE_NAME WHEN 'tipodocumento' THEN '{idtipodoc,todosusamdoc}'::text[] ELSE '{idtipodoc,coduser,rwdoc}'::text[] END) c WHERE o -> c IS DISTINCT FROM v -> c) AND (TG_TABLE_NAME <> 'tipodocumento' OR (coalesce((o->>'usarestipodoc')::integer, 0) = 1 OR substr(btrim(coalesce(o->>'extra3doc', ''), E' \t\n\r\f\v') || repeat(' ', 50), 22, 1) = '1') = (coalesce((v->>'usarestipodoc')::integer, 0) = 1 OR substr(btrim(coalesce(v->>'extra3doc', ''), E' \t\n\r\f\v') || repeat(' ', 50), 22, 1) = '1')) THEN
            RETURN NEW;
        END IF;
        FOR t IN SELECT DISTINCT x FROM unnest(ARRAY[(o->>'idtipodoc')::bigint, (v->>'idtipodoc')::bigint]) x WHERE x IS NOT NULL LOOP
            IF EXISTS (SELECT 1 FROM @esquema@.documento x WHERE x.idtipodoc = t AND btrim(COALESCE(x.saft_assinatura::text, '')) <> '') OR EXISTS (SELECT 1 FROM @esquema@.ccorrente x WHERE x.idtipodoccc = t AND x.iddocumento = 0 AND (btrim(COALESCE(x.saft_assinatura::text, '')) <> '' OR btrim(coalesce(x.atcud::text, '')) <> '')) THEN
                RAISE EXCEPTION USING MESSAGE = 'Tipo de documento com documentos assinados: quem os pode anular só é alterado pelo dono da base de dados.';
            END IF;
        END LOOP;
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END
$kv$;


-- An update is looked at only when it touches those columns (a type's counter moves at every sale).
DO $kv$
    DECLARE
        t text;
        c text;
    BEGIN
        FOREACH t IN ARRAY ARRAY['tipodocumento', 'userdoc'] LOOP
            IF to_regclass('@esquema@.' || t) IS NOT NULL THEN
                SELECT string_agg(format('OLD.%I IS DISTINCT FROM NEW.%I', x, x), ' OR ') INTO c FROM unnest(CASE t WHEN 'tipodocumento' THEN '{idtipodoc,todosusamdoc,usarestipodoc,extra3doc}'::text[] ELSE '{idtipodoc,coduser,rwdoc}'::text[] END) x;
                EXECUTE format('DROP TRIGGER IF EXISTS kv_direitos_anulacao ON @esquema@.%I', t);
                EXECUTE format('DROP TRIGGER IF EXISTS kv_direitos_anulacao_mudam ON @esquema@.%I', t);
                EXECUTE format('CREATE TRIGGER kv_direitos_anulacao BEFORE INSERT OR DELETE ON @esquema@.%I FOR EACH ROW EXECUTE FUNCTION @esquema@.kv_direitos_anulacao()', t);
                EXECUTE format('CREATE TRIGGER kv_direitos_anulacao_mudam BEFORE UPDATE ON @esquema@.%I FOR EACH ROW WHEN (%s) EXECUTE FUNCTION @esquema@.kv_direitos_anulacao()', t, c);
            END IF;
        END LOOP;
    END
$kv$;


-- A table's line is tied to a document (the table's bill, a split's exit document) by the program in the very
-- unit that writes the document: the documents this session inserted, by unit, in a table of the owner's that
-- keeps the present unit's alone (the owner's own work, a restore's, records nothing: its links are not
-- looked at). Made and checked inline at each insert: one call, one scan of a row or two, one insert.
CREATE OR REPLACE FUNCTION @esquema@.kv_documentos_novos() RETURNS void LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        @tabela_da_sessao(nome => 'kv_documentos_novos', tabela => 'CREATE TEMP TABLE kv_documentos_novos (documento bigint NOT NULL, transaccao bigint NOT NULL);', recusa => 'Os documentos novos desta sessão não são do servidor')@
    END
$kv$;

CREATE OR REPLACE FUNCTION @esquema@.kv_documento_novo() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        IF pg_has_role(session_user, current_user, 'MEMBER') THEN
            RETURN NULL;
        END IF;
        @tabela_da_sessao(nome => 'kv_documentos_novos', tabela => 'CREATE TEMP TABLE kv_documentos_novos (documento bigint NOT NULL, transaccao bigint NOT NULL);', recusa => 'Os documentos novos desta sessão não são do servidor')@
        DELETE FROM pg_temp.kv_documentos_novos n WHERE n.transaccao <> txid_current();
        INSERT INTO pg_temp.kv_documentos_novos VALUES (NEW.iddocumento, txid_current());
        RETURN NULL;
    END
$kv$;


-- Whether document doc (0: any) was inserted by this session in the present unit, its number drawn from the
-- documents' sequence: one given a number still to come would hand a line's link to the sale that number will
-- be.
CREATE OR REPLACE FUNCTION @esquema@.kv_documento_novo(doc bigint) RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        s text;
    BEGIN
        IF to_regclass('pg_temp.kv_documentos_novos') IS NULL THEN
            RETURN false;
        END IF;
        PERFORM @esquema@.kv_documentos_novos();
        s := pg_get_serial_sequence('@esquema@.documento', 'iddocumento');
        RETURN EXISTS (SELECT 1 FROM pg_temp.kv_documentos_novos n WHERE (n.documento = doc OR doc = 0) AND n.transaccao = txid_current() AND (s IS NULL OR n.documento <= pg_sequence_last_value(s::regclass)));
    END
$kv$;


-- A company login ties a table's line to a document (its document or its line set or changed to anything but
-- none) only to one of those; the mark of a line printed on the bill is never taken off (no screen does):
-- either would let an operator without the right annul through the table's bill what its screen never showed
-- him.
CREATE OR REPLACE FUNCTION @esquema@.kv_mesa_ligacao() RETURNS trigger LANGUAGE plpgsql SET search_path = @esquema@, pg_catalog, pg_temp AS $kv$
    DECLARE
        d bigint := coalesce(NEW.iddocumento, 0);
        l bigint := coalesce(NEW.idlinhadoc, 0);
    BEGIN
        IF pg_has_role(current_user, (SELECT c.relowner FROM pg_class c WHERE c.oid = TG_RELID), 'MEMBER') THEN
            RETURN NEW;
        END IF;
        IF TG_OP = 'UPDATE' AND coalesce(OLD.stcontalinpm, 0) = 1 AND coalesce(NEW.stcontalinpm, 0) <> 1 THEN
            RAISE EXCEPTION USING MESSAGE = 'Linha de mesa já impressa na conta: a marca não se retira.';
        END IF;
        IF (d <> 0 OR l <> 0) AND (TG_OP = 'INSERT' OR d <> coalesce(OLD.iddocumento, 0) OR l <> coalesce(OLD.idlinhadoc, 0)) AND NOT @esquema@.kv_documento_novo(abs(d)) THEN
            RAISE EXCEPTION USING MESSAGE = 'Linha de mesa: só se liga ao documento que se emite com ela, no mesmo passo.';
        END IF;
        RETURN NEW;
    END
$kv$;


-- At commit: a line a company login left on a document without one of its lines would take the bill's origins
-- with it (the cancellation of a bill made of whole documents); the program's bill gives every line it takes
-- its own line of the bill.
CREATE OR REPLACE FUNCTION @esquema@.kv_mesa_ligacao_fim() RETURNS trigger LANGUAGE plpgsql SET search_path = @esquema@, pg_catalog, pg_temp AS $kv$
    BEGIN
        IF pg_has_role(current_user, (SELECT c.relowner FROM pg_class c WHERE c.oid = TG_RELID), 'MEMBER') THEN
            RETURN NULL;
        END IF;
        IF EXISTS (SELECT 1 FROM @esquema@.mesapedidolinha m WHERE m.idlinpm = NEW.idlinpm AND m.iddocumento > 0 AND coalesce(m.idlinhadoc, 0) = 0) THEN
            RAISE EXCEPTION USING MESSAGE = 'Linha de mesa ligada a um documento sem a sua linha do documento: a conta emitida liga cada linha à sua.';
        END IF;
        RETURN NULL;
    END
$kv$;


-- Looked at only when a link or the mark changes (an order's line is written with none).
DO $kv$
    BEGIN
        IF to_regclass('@esquema@.documento') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_documento_novo ON @esquema@.documento;
            CREATE TRIGGER kv_documento_novo AFTER INSERT ON @esquema@.documento FOR EACH ROW EXECUTE FUNCTION @esquema@.kv_documento_novo();
        END IF;
        IF to_regclass('@esquema@.mesapedidolinha') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_mesa_ligacao ON @esquema@.mesapedidolinha;
            DROP TRIGGER IF EXISTS kv_mesa_ligacao_muda ON @esquema@.mesapedidolinha;
            DROP TRIGGER IF EXISTS kv_mesa_ligacao_fim ON @esquema@.mesapedidolinha;
            DROP TRIGGER IF EXISTS kv_mesa_ligacao_fim_muda ON @esquema@.mesapedidolinha;
            CREATE TRIGGER kv_mesa_ligacao BEFORE INSERT ON @esquema@.mesapedidolinha FOR EACH ROW WHEN (coalesce(NEW.iddocumento, 0) <> 0 OR coalesce(NEW.idlinhadoc, 0) <> 0) EXECUTE FUNCTION @esquema@.kv_mesa_ligacao();
            CREATE TRIGGER kv_mesa_ligacao_muda BEFORE UPDATE ON @esquema@.mesapedidolinha FOR EACH ROW WHEN (NEW.iddocumento IS DISTINCT FROM OLD.iddocumento OR NEW.idlinhadoc IS DISTINCT FROM OLD.idlinhadoc OR (OLD.stcontalinpm = 1 AND NEW.stcontalinpm IS DISTINCT FROM OLD.stcontalinpm)) EXECUTE FUNCTION @esquema@.kv_mesa_ligacao();
            CREATE CONSTRAINT TRIGGER kv_mesa_ligacao_fim AFTER INSERT ON @esquema@.mesapedidolinha DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN (NEW.iddocumento > 0 AND coalesce(NEW.idlinhadoc, 0) = 0) EXECUTE FUNCTION @esquema@.kv_mesa_ligacao_fim();
            -- A line left so before (the owner's hand, an older version's) is printed, paid and moved as
            -- before.
            CREATE CONSTRAINT TRIGGER kv_mesa_ligacao_fim_muda AFTER UPDATE ON @esquema@.mesapedidolinha DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN (NEW.iddocumento > 0 AND coalesce(NEW.idlinhadoc, 0) = 0 AND (NEW.iddocumento IS DISTINCT FROM OLD.iddocumento OR NEW.idlinhadoc IS DISTINCT FROM OLD.idlinhadoc)) EXECUTE FUNCTION @esquema@.kv_mesa_ligacao_fim();
        END IF;
    END
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_anulacoes(), @esquema@.kv_anulacao_fim(), @esquema@.kv_anulacao_autoriza(bigint, boolean, text, text, text), @esquema@.kv_anulacao_direito(bigint, text), @esquema@.kv_anulacao_ecras(bigint, text), @esquema@.kv_documentos_novos(), @esquema@.kv_documento_novo() FROM PUBLIC;

REVOKE ALL ON FUNCTION @esquema@.kv_assinado_autoriza(bigint, text, text, text), @esquema@.kv_recibo_autoriza(bigint, text, text, text), @esquema@.kv_recibo_anula(bigint, text, numeric, bigint), @esquema@.kv_assinado_permitido(bigint), @esquema@.kv_anulacao_permitida(bigint, boolean), @esquema@.kv_documento_novo(bigint) FROM PUBLIC;

GRANT EXECUTE ON FUNCTION @esquema@.kv_assinado_autoriza(bigint, text, text, text), @esquema@.kv_recibo_autoriza(bigint, text, text, text), @esquema@.kv_recibo_anula(bigint, text, numeric, bigint), @esquema@.kv_assinado_permitido(bigint), @esquema@.kv_anulacao_permitida(bigint, boolean), @esquema@.kv_documento_novo(bigint) TO @venda@;
