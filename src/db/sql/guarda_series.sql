-- A series' state, seal and, once it numbered, its name and type are written by no company login but the
-- owner, and its counter moves only one up and only with the document of that number stored by commit
-- (DireitosOperadores.h).

-- A series' name as its documents' numbers carry it ("FS B": its SAF-T code and series), NULL for a type of no
-- SAF-T code or no series letters (db::sqlNomeSerie, as the program's series screens compare it).
CREATE OR REPLACE FUNCTION @esquema@.kv_serie_nome(saft integer, serie text) RETURNS text LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $kv$
    SELECT @nome_serie@
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_serie_nome(integer, text) FROM PUBLIC;

GRANT EXECUTE ON FUNCTION @esquema@.kv_serie_nome(integer, text) TO @venda@;


-- A sale point's login writes nothing of a series' state, seal or name (once it numbered), and moves its
-- counter only as the numbering does: one up. The owner's functions write the rest.
CREATE OR REPLACE FUNCTION @esquema@.kv_serie_guarda() RETURNS trigger LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        s text;
        o record;
    BEGIN
        IF pg_has_role(current_user, (SELECT c.relowner FROM pg_class c WHERE c.oid = TG_RELID), 'MEMBER') THEN
            RETURN NEW;
        END IF;
        -- A new series as the program makes one: no number yet, open (or not yet registered, as the owner's
        -- set-up leaves one without its code), its seal written afterwards with its AT code.
        IF TG_OP = 'INSERT' THEN
            s := btrim(coalesce(NEW.codtipodoc::text, '')) || coalesce(' ' || nullif(btrim(NEW.serietipodoc::text), ''), '');
            IF coalesce(NEW.numultdoc, 0) <> 0 THEN
                RAISE EXCEPTION USING MESSAGE = format('O contador da série %s só avança pela numeração de um documento: uma série nova começa sem documentos.', s);
            END IF;
            IF coalesce(NEW.stserietipodoc, 0) NOT IN (0, 1) THEN
                RAISE EXCEPTION USING MESSAGE = format('Uma série nova é criada aberta ou por registar: o estado da série %s só é mudado pelo programa.', s);
            END IF;
            IF coalesce(NEW.chavetipodoc::text, '') <> '' THEN
                RAISE EXCEPTION USING MESSAGE = format('O selo da série %s só é escrito pelo programa, com o código de validação da AT da série.', s);
            END IF;
            -- A series is one type's, whatever its state: a second type of its name would print its numbers again.
            SELECT btrim(coalesce(x.codtipodoc::text, '')) AS c, x.idtipodoc AS i, coalesce(x.stserietipodoc, 0) = 9 AS f, @esquema@.kv_serie_nome(x.safttipodoc, x.serietipodoc::text) AS n INTO o FROM @esquema@.tipodocumento x WHERE @esquema@.kv_serie_nome(x.safttipodoc, x.serietipodoc::text) = @esquema@.kv_serie_nome(NEW.safttipodoc, NEW.serietipodoc::text) ORDER BY x.idtipodoc LIMIT 1;
            IF FOUND THEN
                RAISE EXCEPTION USING MESSAGE = format('A série %s já é a do tipo de documento %s (n.º %s, %s): uma série tem um só tipo de documento, e um segundo imprimiria de novo os números dela. Para outra série do documento, escolha outra série no ecrã das séries do programa (Configurar Empresa, separador Séries).', o.n, o.c, o.i, CASE WHEN o.f THEN 'fechada' ELSE 'aberta' END);
            END IF;
            RETURN NEW;
        END IF;
        s := btrim(coalesce(OLD.codtipodoc::text, '')) || coalesce(' ' || nullif(btrim(OLD.serietipodoc::text), ''), '');
        IF NEW.stserietipodoc IS DISTINCT FROM OLD.stserietipodoc THEN
            RAISE EXCEPTION USING MESSAGE = format('O estado da série %s só é mudado pelo programa: uma série fecha-se por um restauro, ou ao criar a série que a substitui, com a senha de um supervisor.', s);
        END IF;
        IF NEW.chavetipodoc::text IS DISTINCT FROM OLD.chavetipodoc::text THEN
            RAISE EXCEPTION USING MESSAGE = format('O selo da série %s só é escrito pelo programa, com o código de validação da AT da série.', s);
        END IF;
        IF (coalesce(OLD.numultdoc, 0) > 0 OR OLD.stserietipodoc = 9) AND (NEW.idtipodoc, NEW.codtipodoc::text, NEW.serietipodoc::text, NEW.safttipodoc) IS DISTINCT FROM (OLD.idtipodoc, OLD.codtipodoc::text, OLD.serietipodoc::text, OLD.safttipodoc) THEN
            RAISE EXCEPTION USING MESSAGE = format('A série %s já numerou documentos: o seu nome e o seu tipo não se mudam (para outro, crie uma série nova).', s);
        END IF;
        IF NEW.numultdoc IS DISTINCT FROM OLD.numultdoc AND NEW.numultdoc IS DISTINCT FROM OLD.numultdoc + 1 THEN
            RAISE EXCEPTION USING MESSAGE = format('O contador da série %s só avança pela numeração de um documento, um número de cada vez (último número %s).', s, coalesce(OLD.numultdoc, 0));
        END IF;
        RETURN NEW;
    END
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_serie_guarda() FROM PUBLIC;


-- The one up a sale point's login may move the counter holds only with the document it numbered: at commit a
-- stored document (a sale's header or a receipt's entry) has the number, or the counter stays where it was.
-- Else a counter moved by hand leaves every till looking for a previous document that never was. The series'
-- first document from the number on, in the order of the series' numbers: only the index of the numbers gives
-- it (an equality on both, with no statistics yet, was planned on the index of the dates, every document of
-- the series read at each sale).
CREATE OR REPLACE FUNCTION @esquema@.kv_serie_numerada() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        IF coalesce(NEW.numultdoc, 0) <= 0 OR (SELECT d.numdocumento FROM @esquema@.documento d WHERE d.idtipodoc = NEW.idtipodoc AND d.numdocumento >= NEW.numultdoc ORDER BY d.numdocumento LIMIT 1) = NEW.numultdoc OR EXISTS (SELECT 1 FROM @esquema@.ccorrente c WHERE c.idtipodoccc = NEW.idtipodoc AND c.numdoccc = NEW.numultdoc) THEN
            RETURN NULL;
        END IF;
        RAISE EXCEPTION USING MESSAGE = format('O contador da série %s só avança pela numeração de um documento: nenhum documento guardado tem o número %s, e o contador fica no último documento da série.', btrim(coalesce(NEW.codtipodoc::text, '')) || coalesce(' ' || nullif(btrim(NEW.serietipodoc::text), ''), ''), NEW.numultdoc);
    END
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_serie_numerada() FROM PUBLIC;


-- A login's first signed document of a series, kept as the server judged it stored (kv_documento_julga,
-- kv_ccorrente_julga: its number given by the series, its signature verified with the company's key): that
-- login's word alone holds only a series it signed in (kv_serie_fecha). A read at every other.
CREATE OR REPLACE FUNCTION @esquema@.kv_serie_assinada(tipo bigint, numero bigint) RETURNS void LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        IF NOT EXISTS (SELECT 1 FROM @esquema@.serienumerada n WHERE n.idtipodoc = tipo AND n.loginnumerada::text COLLATE "C" = session_user::text COLLATE "C") THEN
            INSERT INTO @esquema@.serienumerada (idtipodoc, loginnumerada, primeironumerada, datanumerada) VALUES (tipo, left(session_user::text, 63), numero, to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS'));
        END IF;
    END
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_serie_assinada(bigint, bigint) FROM PUBLIC;


-- The owner's own moves (a restore's) are not queued: a constraint trigger's condition is judged at the
-- update, its function only at commit. Judged by the session's login, as the numbering moves the counter
-- inside the owner's function; the close (kv_serie_fecha, the state changing with it) judges its own cause.
DO $kv$
    DECLARE
        o oid;
    BEGIN
        IF to_regclass('@esquema@.tipodocumento') IS NOT NULL AND to_regclass('@esquema@.documento') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_serie_guarda ON @esquema@.tipodocumento;
            CREATE TRIGGER kv_serie_guarda BEFORE INSERT OR UPDATE ON @esquema@.tipodocumento FOR EACH ROW EXECUTE FUNCTION @esquema@.kv_serie_guarda();
            DROP TRIGGER IF EXISTS kv_serie_numerada ON @esquema@.tipodocumento;
            IF to_regclass('@esquema@.ccorrente') IS NOT NULL THEN
                SELECT c.relowner INTO o FROM pg_class c WHERE c.oid = to_regclass('@esquema@.tipodocumento');
                EXECUTE format('CREATE CONSTRAINT TRIGGER kv_serie_numerada AFTER UPDATE ON @esquema@.tipodocumento DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN (NEW.numultdoc IS DISTINCT FROM OLD.numultdoc AND NEW.stserietipodoc IS NOT DISTINCT FROM OLD.stserietipodoc AND NOT pg_has_role(session_user, %s::oid, ''MEMBER'')) EXECUTE FUNCTION @esquema@.kv_serie_numerada()', o);
            END IF;
        END IF;
    END
$kv$;


-- A series closed for every sale point by the owner or by a supervisor's word (the series a new one
-- replaces), its counter to the highest number printed in it (a hold's finding included), its hold gone with
-- it. On a sale point's word alone (numbers it printed that the database lost) the series is held, not
-- closed: every till refuses it until a supervisor lifts the hold or replaces it. '' when closed or held (or
-- it was), else why not.
CREATE OR REPLACE FUNCTION @esquema@.kv_serie_fecha(tipo bigint, ultimo bigint, actor text, prova text, posto text DEFAULT '') RETURNS text LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        q record;
        s record;
    BEGIN
        -- A supervisor named is judged.
        IF coalesce(btrim(actor), '') <> '' THEN
            @supervisor_ou_dono(acto => 'uma série só é fechada para todos os postos', acto_maiuscula => 'Uma série só é fechada para todos os postos')@
            -- With none, a sale point's login holds only where the server sees nothing against its finding:
            -- numbers it printed that the database lost lie above the database's last, none of them stored;
            -- at the last itself (the register put back, a record that took no write, numbers issued again)
            -- the finding is the program's alone. A number below the last, or one the database holds above
            -- it, is no finding.
        ELSIF NOT pg_has_role(session_user, current_user, 'MEMBER') THEN
            -- A login whose word a supervisor found wrong once holds nothing more on its word alone,
            -- until the owner allows it again (kv_retencao_permite).
            SELECT v.postovedado::text AS p, v.actorvedado::text AS a, v.datavedada::text AS d INTO q FROM @esquema@.retencaovedada v WHERE v.loginvedado::text COLLATE "C" = session_user::text COLLATE "C";
            IF FOUND THEN
                RETURN format('A série não foi retida: uma retenção pedida pelo login %s do servidor (posto %s) foi levantada por %s em %s, e a palavra deste login sozinha não retém mais séries até o dono da base de dados o permitir (SELECT kv_retencao_permite(%L)). Uma série é fechada para todos os postos por um supervisor, com a sua senha (ao criar a série que a substitui).', session_user, coalesce(nullif(btrim(q.p), ''), '(sem nome)'), coalesce(nullif(btrim(q.a), ''), 'um supervisor'), q.d, session_user::text);
            END IF;
            SELECT btrim(coalesce(x.codtipodoc::text, '')) || coalesce(' ' || nullif(btrim(x.serietipodoc::text), ''), '') AS n, coalesce(x.numultdoc, 0) AS u, coalesce(x.stserietipodoc, 0) AS e INTO s FROM @esquema@.tipodocumento x WHERE x.idtipodoc = tipo FOR UPDATE;
            IF NOT FOUND THEN
                RETURN format('O tipo de documento %s não existe.', tipo);
            END IF;
            IF s.e = 9 THEN
                RETURN '';
            END IF;
            -- Numbers a sale point printed that the database lost are of a series its login signed documents of
            -- (kv_serie_assinada keeps each login's first): a series made since holds nothing on the word of a
            -- login that never signed in it.
            IF NOT EXISTS (SELECT 1 FROM @esquema@.serienumerada n WHERE n.idtipodoc = tipo AND n.loginnumerada::text COLLATE "C" = session_user::text COLLATE "C") THEN
                RETURN format('A série %s não foi retida: o login %s do servidor nunca guardou um documento assinado dela, e sem supervisor um posto só retém uma série em que ele próprio assinou, pelos números que imprimiu e a base de dados perdeu. Uma série é fechada para todos os postos por um supervisor, com a sua senha (ao criar a série que a substitui), ou pelo dono da base de dados.', s.n, session_user);
            END IF;
            IF coalesce(ultimo, 0) < greatest(s.u, 1) THEN
                RETURN format('A série %s não foi retida: sem supervisor, um posto só a retém pelos números que imprimiu e a base de dados perdeu, que não estão abaixo do seu último (%s), e %s está abaixo dele. Uma série é fechada para todos os postos por um supervisor, com a sua senha (ao criar a série que a substitui), ou pelo dono da base de dados.', s.n, s.u, coalesce(ultimo, 0));
            END IF;
            IF EXISTS (SELECT 1 FROM @esquema@.documento d WHERE d.idtipodoc = tipo AND d.numdocumento > s.u AND d.numdocumento <= ultimo) OR EXISTS (SELECT 1 FROM @esquema@.ccorrente c WHERE c.idtipodoccc = tipo AND c.numdoccc > s.u AND c.numdoccc <= ultimo) THEN
                RETURN format('A série %s não foi retida: a base de dados tem documentos dela acima do seu último número (%s), e não perdeu os números até %s. Uma série é fechada para todos os postos por um supervisor, com a sua senha (ao criar a série que a substitui), ou pelo dono da base de dados.', s.n, s.u, ultimo);
            END IF;
            -- The first finding stands: who found it, when, at what.
            -- The login and session the server saw are kept beside the sale point: the company's record's name for the
            -- login, the name the caller gave where the record has none.
            INSERT INTO @esquema@.serieretida (idtipodoc, postoretida, ultimoretida, contadorretida, dataretida, loginretida, sessaoretida) SELECT tipo, left(coalesce(@esquema@.kv_posto_do_login(session_user::text), btrim(posto), ''), 250), ultimo, s.u, to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS'), left(session_user::text, 63), left(format('processo %s do servidor, desde %s', pg_backend_pid(), (SELECT to_char(a.backend_start, 'YYYY-MM-DD HH24:MI:SS') FROM pg_stat_activity a WHERE a.pid = pg_backend_pid())), 80) WHERE NOT EXISTS (SELECT 1 FROM @esquema@.serieretida r WHERE r.idtipodoc = tipo);
            RETURN '';
        END IF;
        UPDATE @esquema@.tipodocumento SET stserietipodoc = 9, numultdoc = greatest(coalesce(numultdoc, 0), coalesce(ultimo, 0), coalesce((SELECT max(r.ultimoretida) FROM @esquema@.serieretida r WHERE r.idtipodoc = tipo), 0)) WHERE idtipodoc = tipo AND coalesce(stserietipodoc, 0) <> 9;
        IF NOT FOUND AND NOT EXISTS (SELECT 1 FROM @esquema@.tipodocumento WHERE idtipodoc = tipo) THEN
            RETURN format('O tipo de documento %s não existe.', tipo);
        END IF;
        DELETE FROM @esquema@.serieretida WHERE idtipodoc = tipo;
        RETURN '';
    END
$kv$;


-- A held series freed, by the owner or a supervisor whose answer the server judged: the finding was wrong. A
-- closed series stays closed. '' when freed, else why not.
CREATE OR REPLACE FUNCTION @esquema@.kv_serie_liberta(tipo bigint, actor text, prova text, posto text DEFAULT '') RETURNS text LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        q record;
        s record;
    BEGIN
        @supervisor_ou_dono(acto => 'a retenção de uma série só é levantada', acto_maiuscula => 'A retenção de uma série só é levantada')@
        -- Locked as the numbering locks it: a sale and the lift one after the other.
        SELECT btrim(coalesce(x.codtipodoc::text, '')) || coalesce(' ' || nullif(btrim(x.serietipodoc::text), ''), '') AS n, coalesce(x.stserietipodoc, 0) AS e INTO s FROM @esquema@.tipodocumento x WHERE x.idtipodoc = tipo FOR UPDATE;
        IF NOT FOUND THEN
            RETURN format('O tipo de documento %s não existe.', tipo);
        END IF;
        IF s.e = 9 THEN
            RETURN format('A série %s está fechada: não pode ser reaberta.', s.n);
        END IF;
        DELETE FROM @esquema@.serieretida r WHERE r.idtipodoc = tipo RETURNING r.loginretida::text AS l, r.postoretida::text AS p INTO q;
        IF NOT FOUND THEN
            RETURN format('A série %s não está retida.', s.n);
        END IF;
        -- A supervisor found it wrong: the login whose word it was (never the owner's) holds nothing
        -- more on its word alone until the owner allows it again. The owner's own lift bars no one.
        IF NOT pg_has_role(session_user, current_user, 'MEMBER') AND coalesce(btrim(q.l), '') <> '' AND to_regrole(quote_ident(btrim(q.l))) IS NOT NULL AND NOT pg_has_role(to_regrole(quote_ident(btrim(q.l))), current_user, 'MEMBER') THEN
            INSERT INTO @esquema@.retencaovedada (loginvedado, postovedado, actorvedado, datavedada) VALUES (left(btrim(q.l), 63), left(coalesce(btrim(q.p), ''), 250), left(CASE WHEN coalesce(btrim(actor), '') = '' THEN session_user::text ELSE upper(btrim(actor)) END, 30), to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS')) ON CONFLICT (loginvedado) DO NOTHING;
        END IF;
        RETURN '';
    END
$kv$;

-- A login barred from holding a series on its word alone, allowed again: the owner's alone. '' when allowed,
-- else why not.
CREATE OR REPLACE FUNCTION @esquema@.kv_retencao_permite(login text) RETURNS text LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        DELETE FROM @esquema@.retencaovedada v WHERE v.loginvedado::text COLLATE "C" = btrim(login) COLLATE "C";
        IF NOT FOUND THEN
            RETURN format('O login %s não está impedido de reter séries.', login);
        END IF;
        RETURN '';
    END
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_retencao_permite(text) FROM PUBLIC;

REVOKE ALL ON FUNCTION @esquema@.kv_serie_fecha(bigint, bigint, text, text, text), @esquema@.kv_serie_liberta(bigint, text, text, text) FROM PUBLIC;

GRANT EXECUTE ON FUNCTION @esquema@.kv_serie_fecha(bigint, bigint, text, text, text), @esquema@.kv_serie_liberta(bigint, text, text, text) TO @venda@;
