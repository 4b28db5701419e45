-- What the login screens need of the operators' rows (DireitosOperadores.h): no company login reads a
-- password but the backup's, nor writes a password, a right, a count of failures or a wait; the rest goes
-- through the owner's functions, each judging an answer to a challenge the server made for that session, on
-- the server's clock.

-- Every column but the hashes to read; the margins alone to write.
DO $kv$
    DECLARE
        c text;
    BEGIN
        IF to_regclass('@esquema@.users') IS NULL THEN
            RETURN;
        END IF;
        EXECUTE 'REVOKE ALL ON @esquema@.users FROM @venda@, @leitura@, @envio@';
        SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) INTO c FROM pg_attribute WHERE attrelid = '@esquema@.users'::regclass AND attnum > 0 AND NOT attisdropped AND attname NOT IN ('passwordusr', 'pwd2usr');
        EXECUTE format('GRANT SELECT (%s) ON @esquema@.users TO @venda@, @leitura@, @envio@', c);
        EXECUTE 'GRANT UPDATE (marginleft, marginright, margintop, marginbottom) ON @esquema@.users TO @venda@';
    END
$kv$;


-- Older forms of these functions: the caller's clock, the stored hash as the proof.
DROP FUNCTION IF EXISTS @esquema@.kv_operador_espera(text, double precision), @esquema@.kv_operador_entra(text, text, double precision), @esquema@.kv_operador_levanta(text, text, text);

CREATE OR REPLACE FUNCTION @esquema@.kv_hmac(k bytea, m bytea) RETURNS bytea LANGUAGE plpgsql IMMUTABLE STRICT SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        i bytea;
        o bytea;
        n integer;
    BEGIN
        IF length(k) > 64 THEN
            k := sha256(k);
        END IF;
        k := k || decode(repeat('00', 64 - length(k)), 'hex');
        i := k;
        o := k;
        FOR n IN 0..63 LOOP
            i := set_byte(i, n, get_byte(k, n) # 54);
            o := set_byte(o, n, get_byte(k, n) # 92);
        END LOOP;
        RETURN sha256(o || sha256(i || m));
    END
$kv$;


-- What a row holds to check a proof: the verifier (the hash of the client's key); a row still holding the
-- hash itself gives it the same way until it is converted.
CREATE OR REPLACE FUNCTION @esquema@.kv_operador_verificador(guardada text) RETURNS bytea LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        c text[];
    BEGIN
        c := string_to_array(btrim(guardada), '$');
        IF coalesce(array_length(c, 1), 0) <> 4 OR c[2] !~ '^[0-9]{1,8}$' OR c[3] = '' OR c[4] = '' THEN
            RETURN NULL;
        END IF;
        IF c[1] IN ('pbkdf2-sha256-chave', 'pbkdf2-sha256-mudar') THEN
            RETURN decode(c[4], 'base64');
        END IF;
        IF c[1] = 'pbkdf2-sha256' THEN
            RETURN sha256(@esquema@.kv_hmac(decode(c[4], 'base64'), convert_to('Client Key', 'UTF8')));
        END IF;
        RETURN NULL;
    EXCEPTION WHEN OTHERS THEN
        RETURN NULL;
    END
$kv$;


-- Every hash stored turned into its verifier: from now on no row holds what makes a proof.
DO $kv$
    BEGIN
        IF to_regclass('@esquema@.users') IS NULL THEN
            RETURN;
        END IF;
        UPDATE @esquema@.users x SET passwordusr = 'pbkdf2-sha256-chave$' || split_part(btrim(x.passwordusr::text), '$', 2) || '$' || split_part(btrim(x.passwordusr::text), '$', 3) || '$' || encode(@esquema@.kv_operador_verificador(x.passwordusr::text), 'base64') WHERE split_part(btrim(x.passwordusr::text), '$', 1) = 'pbkdf2-sha256' AND @esquema@.kv_operador_verificador(x.passwordusr::text) IS NOT NULL;
    END
$kv$;


-- This session's challenges, one a code, in a table of the owner's in the session's own temporary schema
-- (none but the owner's functions reads or writes it; one the session made itself under that name is
-- refused).
CREATE OR REPLACE FUNCTION @esquema@.kv_desafios() RETURNS void LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        @tabela_da_sessao(nome => 'kv_desafios', tabela => 'CREATE TEMP TABLE kv_desafios (quem text PRIMARY KEY, desafio text NOT NULL, ate timestamptz NOT NULL);', recusa => 'Os desafios de entrada desta sessão não são do servidor')@
    END
$kv$;


-- A new challenge for the code, good for one answer within two minutes of the server's clock (any earlier one
-- of this session for the code is gone).
CREATE OR REPLACE FUNCTION @esquema@.kv_operador_desafio(codigo text) RETURNS text LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        d text;
    BEGIN
        PERFORM @esquema@.kv_desafios();
        d := encode(sha256(convert_to(gen_random_uuid()::text || gen_random_uuid()::text || clock_timestamp()::text, 'UTF8')), 'hex');
        DELETE FROM pg_temp.kv_desafios WHERE quem = upper(btrim(codigo));
        INSERT INTO pg_temp.kv_desafios VALUES (upper(btrim(codigo)), d, clock_timestamp() + interval '120 seconds');
        RETURN d;
    END
$kv$;


-- Whether prova answers desafio for the row's verifier: the client's key comes back from it, and its hash is
-- the verifier.
CREATE OR REPLACE FUNCTION @esquema@.kv_operador_confere(guardada text, desafio text, prova text) RETURNS boolean LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        v bytea;
        r bytea;
        s bytea;
        n integer;
    BEGIN
        v := @esquema@.kv_operador_verificador(guardada);
        IF v IS NULL OR coalesce(desafio, '') = '' OR coalesce(btrim(prova), '') = '' THEN
            RETURN false;
        END IF;
        r := decode(btrim(prova), 'base64');
        IF length(r) <> 32 OR length(v) <> 32 THEN
            RETURN false;
        END IF;
        s := @esquema@.kv_hmac(v, convert_to(desafio, 'UTF8'));
        FOR n IN 0..31 LOOP
            r := set_byte(r, n, get_byte(r, n) # get_byte(s, n));
        END LOOP;
        RETURN sha256(r) = v;
    EXCEPTION WHEN OTHERS THEN
        RETURN false;
    END
$kv$;


-- The salt and iterations of the operator's hash, never the hash nor an older enciphered row (converted at
-- the owner's next start); "!" before it when the password must be changed at this login.
CREATE OR REPLACE FUNCTION @esquema@.kv_operador_sal(codigo text) RETURNS text LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp STABLE AS $kv$
    DECLARE
        s text;
    BEGIN
        SELECT btrim(x.passwordusr::text) INTO s FROM @esquema@.users x WHERE upper(btrim(x.codusr::text)) = upper(btrim(codigo)) ORDER BY x.idusr LIMIT 1;
        IF @esquema@.kv_operador_verificador(s) IS NULL THEN
            RETURN NULL;
        END IF;
        RETURN CASE WHEN split_part(s, '$', 1) = 'pbkdf2-sha256-mudar' THEN '!' ELSE '' END || 'pbkdf2-sha256$' || split_part(s, '$', 2) || '$' || split_part(s, '$', 3) || '$';
    END
$kv$;


-- Failures are counted per operator and per login (a till's own): the operator's row holds the count and wait
-- of the login that last tried him, the others' kept here (the owner's alone, not in a backup), so one till's
-- guesses slow down that till and no other.
CREATE SCHEMA IF NOT EXISTS @selo@;
REVOKE ALL ON SCHEMA @selo@ FROM PUBLIC;
CREATE TABLE IF NOT EXISTS @selo@.falhas_login (esquema text NOT NULL, idusr integer NOT NULL, login text NOT NULL, falhas integer NOT NULL, espera double precision NOT NULL, PRIMARY KEY (esquema, idusr, login));
CREATE TABLE IF NOT EXISTS @selo@.falhas_vez (esquema text NOT NULL, idusr integer NOT NULL, login text NOT NULL, falhas integer NOT NULL, espera double precision NOT NULL, PRIMARY KEY (esquema, idusr));
REVOKE ALL ON @selo@.falhas_login, @selo@.falhas_vez FROM PUBLIC;

-- The row's count and wait as these functions leave them, this session's login's (the owner's, no till's, left
-- with the login that has the row).
CREATE OR REPLACE FUNCTION @esquema@.kv_operador_marca(id integer) RETURNS void LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        IF pg_has_role(session_user, current_user, 'MEMBER') THEN
            UPDATE @selo@.falhas_vez v SET falhas = coalesce(x.falhasusr, 0), espera = coalesce(x.esperausr, 0) FROM @esquema@.users x WHERE v.esquema = '@esquema@' AND v.idusr = id AND x.idusr = id;
            IF FOUND THEN
                RETURN;
            END IF;
        END IF;
        INSERT INTO @selo@.falhas_vez SELECT '@esquema@', x.idusr, session_user::text, coalesce(x.falhasusr, 0), coalesce(x.esperausr, 0) FROM @esquema@.users x WHERE x.idusr = id
            ON CONFLICT (esquema, idusr) DO UPDATE SET login = EXCLUDED.login, falhas = EXCLUDED.falhas, espera = EXCLUDED.espera;
    END
$kv$;

-- The row's count and wait made this session's login's (the row held by the caller): the previous login's kept
-- aside, this one's put back. A row no login has taken yet, or that is not as these functions left it (the
-- owner's hand), is taken as it stands. The owner, no till, sees the row as it stands.
CREATE OR REPLACE FUNCTION @esquema@.kv_operador_vez(id integer) RETURNS void LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        v record;
        r record;
        p record;
    BEGIN
        IF pg_has_role(session_user, current_user, 'MEMBER') THEN
            RETURN;
        END IF;
        SELECT coalesce(x.falhasusr, 0) AS f, coalesce(x.esperausr, 0) AS w INTO r FROM @esquema@.users x WHERE x.idusr = id;
        SELECT x.* INTO v FROM @selo@.falhas_vez x WHERE x.esquema = '@esquema@' AND x.idusr = id FOR UPDATE;
        IF FOUND AND v.login COLLATE "C" <> session_user::text COLLATE "C" AND v.falhas = r.f AND v.espera = r.w THEN
            IF r.f <> 0 OR r.w <> 0 THEN
                INSERT INTO @selo@.falhas_login VALUES ('@esquema@', id, v.login, r.f, r.w) ON CONFLICT (esquema, idusr, login) DO UPDATE SET falhas = EXCLUDED.falhas, espera = EXCLUDED.espera;
            END IF;
            DELETE FROM @selo@.falhas_login x WHERE x.esquema = '@esquema@' AND x.idusr = id AND x.login COLLATE "C" = session_user::text COLLATE "C" RETURNING x.falhas AS f, x.espera AS w INTO p;
            UPDATE @esquema@.users SET falhasusr = coalesce(p.f, 0), esperausr = coalesce(p.w, 0) WHERE idusr = id;
        ELSE
            DELETE FROM @selo@.falhas_login x WHERE x.esquema = '@esquema@' AND x.idusr = id AND x.login COLLATE "C" = session_user::text COLLATE "C";
        END IF;
        PERFORM @esquema@.kv_operador_marca(id);
    END
$kv$;


-- The seconds still to wait, on the server's clock; a wait stamped further ahead than the longest one brought
-- down to the longest one from now.
CREATE OR REPLACE FUNCTION @esquema@.kv_operador_espera(codigo text) RETURNS integer LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        a double precision := extract(epoch FROM clock_timestamp());
        w double precision;
        i integer;
    BEGIN
        SELECT x.idusr INTO i FROM @esquema@.users x WHERE upper(btrim(x.codusr::text)) = upper(btrim(codigo)) ORDER BY x.idusr LIMIT 1 FOR UPDATE;
        IF FOUND THEN
            PERFORM @esquema@.kv_operador_vez(i);
        END IF;
        UPDATE @esquema@.users x SET esperausr = a + @espera_maxima@ WHERE upper(btrim(x.codusr::text)) = upper(btrim(codigo)) AND x.esperausr > a + @espera_maxima@;
        IF i IS NOT NULL THEN
            PERFORM @esquema@.kv_operador_marca(i);
        END IF;
        SELECT x.esperausr INTO w FROM @esquema@.users x WHERE upper(btrim(x.codusr::text)) = upper(btrim(codigo)) ORDER BY x.idusr LIMIT 1;
        RETURN greatest(ceil(coalesce(w, 0) - a), 0)::integer;
    END
$kv$;


-- The level an operator's row gives, as the owner's start read it (the level is enciphered in a form the
-- server cannot open): made empty here, written by that start.
DO $kv$
    BEGIN
        IF to_regprocedure('@esquema@.kv_operador_nivel(integer, text)') IS NULL THEN
            CREATE FUNCTION @esquema@.kv_operador_nivel(id integer, nivel text) RETURNS integer LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS 'SELECT NULL::integer';
        END IF;
    END
$kv$;


-- This session's attempts waiting for their verdict and the leaves right answers gave (one a code each), in a
-- table of the owner's in the session's temporary schema.
CREATE OR REPLACE FUNCTION @esquema@.kv_provas() RETURNS void LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        @tabela_da_sessao(nome => 'kv_provas', tabela => 'CREATE TEMP TABLE kv_provas (quem text NOT NULL, vale boolean NOT NULL, desafio text, prova text NOT NULL, transaccao bigint NOT NULL, registo integer, ate timestamptz NOT NULL, unidade bigint, PRIMARY KEY (quem, vale));', recusa => 'As provas de entrada desta sessão não são do servidor')@
    END
$kv$;


-- An answer is judged in two steps, each its own transaction, so that no caller can learn it and then roll
-- its failure back. First the attempt, on the server's clock and this session's challenge for the code
-- (taken, whatever the outcome): refused while a wait runs; otherwise counted as a failure until judged (a
-- new count after the longest wait, or past the window) with its wait, and one that brings a wait written to
-- the audit log with the sale point the caller names. 0: kept for its verdict; -1: refused; more: refused,
-- the seconds to wait.
CREATE OR REPLACE FUNCTION @esquema@.kv_operador_tenta(codigo text, prova text, posto text DEFAULT '') RETURNS integer LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        u record;
        a double precision := extract(epoch FROM clock_timestamp());
        f integer;
        e integer;
        d text;
        r integer;
    BEGIN
        PERFORM @esquema@.kv_desafios();
        PERFORM @esquema@.kv_provas();
        DELETE FROM pg_temp.kv_desafios x WHERE x.quem = upper(btrim(codigo)) RETURNING CASE WHEN x.ate > clock_timestamp() THEN x.desafio END INTO d;
        DELETE FROM pg_temp.kv_provas x WHERE x.quem = upper(btrim(codigo));
        SELECT x.idusr INTO r FROM @esquema@.users x WHERE upper(btrim(x.codusr::text)) = upper(btrim(codigo)) ORDER BY x.idusr LIMIT 1 FOR UPDATE;
        IF NOT FOUND THEN
            RETURN -1;
        END IF;
        PERFORM @esquema@.kv_operador_vez(r);
        r := NULL;
        SELECT x.idusr, x.codusr::text AS c, coalesce(x.falhasusr, 0) AS f, coalesce(x.esperausr, 0) AS w INTO u FROM @esquema@.users x WHERE upper(btrim(x.codusr::text)) = upper(btrim(codigo)) ORDER BY x.idusr LIMIT 1;
        -- The clock read again once the row is held: a try another sale point stamped while this one waited
        -- for it is no wait running.
        a := extract(epoch FROM clock_timestamp());
        IF u.w > a + @espera_maxima@ THEN
            UPDATE @esquema@.users SET esperausr = a + @espera_maxima@ WHERE idusr = u.idusr;
            PERFORM @esquema@.kv_operador_marca(u.idusr);
            u.w := a + @espera_maxima@;
        END IF;
        IF u.w > a THEN
            RETURN ceil(u.w - a)::integer;
        END IF;
        f := CASE WHEN u.f >= @falhas_espera_maxima@ OR a - u.w > @janela_falhas@ THEN 1 ELSE u.f + 1 END;
        e := CASE WHEN f < @tentativas_livres@ THEN 0 ELSE least(power(2, least(f - @tentativas_livres@ + 1, 20))::integer, @espera_maxima@) END;
        UPDATE @esquema@.users SET falhasusr = f, esperausr = a + e WHERE idusr = u.idusr;
        PERFORM @esquema@.kv_operador_marca(u.idusr);
        IF e > 0 AND to_regclass('@esquema@.infobase') IS NOT NULL THEN
            INSERT INTO @esquema@.infobase (datast, horast, userst, localst, idrefst, estadost, descst, valorst, obsst) VALUES (to_char(LOCALTIMESTAMP, 'YYYY-MM-DD'), to_char(LOCALTIMESTAMP, 'HH24:MI'), left(btrim(u.c), 10), 15, u.idusr, 7, left(btrim(u.c) || ': ' || f || ' falhas', 50), 0, left('Entradas falhadas no posto ' || coalesce(posto, ''), 250)) RETURNING idst INTO r;
        END IF;
        INSERT INTO pg_temp.kv_provas VALUES (upper(btrim(codigo)), false, d, coalesce(btrim(prova), ''), txid_current(), r, clock_timestamp() + interval '120 seconds', NULL);
        RETURN 0;
    END
$kv$;


-- Then the verdict, only once the attempt's failure is committed (inside the attempt's own transaction block
-- it is refused, with no answer): the right answer takes its failure back (count, wait, the log's row it
-- made) and gives this session a leave for the code and that answer, good for one transaction that takes it
-- within two minutes (an annulment's unit may annul several documents under it); any other stays counted. 0:
-- right; -1: refused; more: refused, the wait.
CREATE OR REPLACE FUNCTION @esquema@.kv_operador_decide(codigo text) RETURNS integer LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        t record;
        u record;
        a double precision := extract(epoch FROM clock_timestamp());
    BEGIN
        PERFORM @esquema@.kv_provas();
        SELECT x.* INTO t FROM pg_temp.kv_provas x WHERE x.quem = upper(btrim(codigo)) AND NOT x.vale;
        IF NOT FOUND THEN
            RETURN -1;
        END IF;
        IF txid_status(t.transaccao) IS DISTINCT FROM 'committed' THEN
            RAISE EXCEPTION USING MESSAGE = 'A resposta do operador só é julgada depois de gravada a tentativa: peça-a fora de uma transacção aberta.';
        END IF;
        DELETE FROM pg_temp.kv_provas x WHERE x.quem = t.quem;
        SELECT x.idusr INTO u FROM @esquema@.users x WHERE upper(btrim(x.codusr::text)) = t.quem ORDER BY x.idusr LIMIT 1 FOR UPDATE;
        IF NOT FOUND THEN
            RETURN -1;
        END IF;
        PERFORM @esquema@.kv_operador_vez(u.idusr);
        SELECT x.idusr, btrim(x.passwordusr::text) AS s, coalesce(x.esperausr, 0) AS w INTO u FROM @esquema@.users x WHERE x.idusr = u.idusr;
        a := extract(epoch FROM clock_timestamp());
        IF t.ate > clock_timestamp() AND @esquema@.kv_operador_confere(u.s, t.desafio, t.prova) THEN
            UPDATE @esquema@.users SET falhasusr = 0, esperausr = 0 WHERE idusr = u.idusr AND (falhasusr <> 0 OR esperausr <> 0);
            PERFORM @esquema@.kv_operador_marca(u.idusr);
            IF t.registo IS NOT NULL THEN
                DELETE FROM @esquema@.infobase WHERE idst = t.registo AND localst = 15 AND estadost = 7;
            END IF;
            INSERT INTO pg_temp.kv_provas VALUES (t.quem, true, NULL, t.prova, txid_current(), NULL, clock_timestamp() + interval '120 seconds', NULL);
            RETURN 0;
        END IF;
        RETURN CASE WHEN u.w > a THEN ceil(u.w - a)::integer ELSE -1 END;
    END
$kv$;


-- What the owner's functions that act on an operator's word ask: this session's leave for the code and the
-- answer given, taken by the present transaction (0; once it commits no other takes it, rolled back it is
-- free again), or the seconds still to wait (more), or -1.
CREATE OR REPLACE FUNCTION @esquema@.kv_operador_julga(codigo text, prova text, posto text) RETURNS integer LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        a double precision := extract(epoch FROM clock_timestamp());
        w double precision;
        r text := coalesce(btrim(prova), '');
    BEGIN
        PERFORM @esquema@.kv_provas();
        UPDATE pg_temp.kv_provas x SET unidade = txid_current() WHERE x.quem = upper(btrim(codigo)) AND x.vale AND x.ate > clock_timestamp() AND x.prova = r AND r <> '' AND (x.unidade IS NULL OR x.unidade = txid_current());
        IF FOUND THEN
            RETURN 0;
        END IF;
        SELECT CASE WHEN v.login IS NULL OR v.login COLLATE "C" = session_user::text COLLATE "C" OR pg_has_role(session_user, current_user, 'MEMBER') THEN x.esperausr ELSE (SELECT l.espera FROM @selo@.falhas_login l WHERE l.esquema = '@esquema@' AND l.idusr = x.idusr AND l.login COLLATE "C" = session_user::text COLLATE "C") END INTO w
            FROM @esquema@.users x LEFT JOIN @selo@.falhas_vez v ON v.esquema = '@esquema@' AND v.idusr = x.idusr WHERE upper(btrim(x.codusr::text)) = upper(btrim(codigo)) ORDER BY x.idusr LIMIT 1;
        RETURN CASE WHEN coalesce(w, 0) > a THEN least(ceil(w - a), @espera_maxima@)::integer ELSE -1 END;
    END
$kv$;


-- A login: the leave the operator's answer earned (kv_operador_tenta, then kv_operador_decide) spent, or the
-- wait, or -1.
CREATE OR REPLACE FUNCTION @esquema@.kv_operador_entra(codigo text, prova text, posto text DEFAULT '') RETURNS integer LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        RETURN @esquema@.kv_operador_julga(codigo, prova, posto);
    END
$kv$;


-- A new verifier (and seal of the rights), given the leave the operator's own answer earned.
CREATE OR REPLACE FUNCTION @esquema@.kv_operador_grava_senha(codigo text, prova text, nova text, selo text) RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        IF @esquema@.kv_operador_verificador(nova) IS NULL OR split_part(btrim(nova), '$', 1) <> 'pbkdf2-sha256-chave' THEN
            RETURN false;
        END IF;
        IF @esquema@.kv_operador_julga(codigo, prova, '') <> 0 THEN
            RETURN false;
        END IF;
        UPDATE @esquema@.users x SET passwordusr = btrim(nova), ctrlusr = coalesce(nullif(btrim(selo), ''), x.ctrlusr) WHERE x.idusr = (SELECT y.idusr FROM @esquema@.users y WHERE upper(btrim(y.codusr::text)) = upper(btrim(codigo)) ORDER BY y.idusr LIMIT 1);
        RETURN FOUND;
    END
$kv$;


-- A lifted wait is lifted for every login: the counts kept aside go too.
CREATE OR REPLACE FUNCTION @esquema@.kv_operador_sem_falhas(id integer) RETURNS void LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$
    BEGIN
        DELETE FROM @selo@.falhas_login x WHERE x.esquema = '@esquema@' AND x.idusr = id;
    END
$kv$;


-- Another operator's wait lifted by a supervisor whose answer earned a leave, with the audit log's row saying
-- who and where: 1 lifted, 0 no such operator, -1 the answer refused, -2 the actor no supervisor (or his own
-- wait).
CREATE OR REPLACE FUNCTION @esquema@.kv_operador_levanta(actor text, prova text, codigo text, posto text DEFAULT '') RETURNS integer LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$
    DECLARE
        s record;
        o record;
    BEGIN
        IF @esquema@.kv_operador_julga(actor, prova, posto) <> 0 THEN
            RETURN -1;
        END IF;
        SELECT x.idusr, x.codusr::text AS c, x.nivelusr::text AS n INTO s FROM @esquema@.users x WHERE upper(btrim(x.codusr::text)) = upper(btrim(actor)) ORDER BY x.idusr LIMIT 1;
        IF upper(btrim(actor)) = upper(btrim(codigo)) OR coalesce(@esquema@.kv_operador_nivel(s.idusr::integer, s.n), 0) / 100 <> 1 THEN
            RETURN -2;
        END IF;
        SELECT x.idusr, x.codusr::text AS c INTO o FROM @esquema@.users x WHERE upper(btrim(x.codusr::text)) = upper(btrim(codigo)) ORDER BY x.idusr LIMIT 1;
        IF NOT FOUND THEN
            RETURN 0;
        END IF;
        UPDATE @esquema@.users SET falhasusr = 0, esperausr = 0 WHERE idusr = o.idusr;
        PERFORM @esquema@.kv_operador_sem_falhas(o.idusr);
        PERFORM @esquema@.kv_operador_marca(o.idusr);
        IF to_regclass('@esquema@.infobase') IS NOT NULL THEN
            INSERT INTO @esquema@.infobase (datast, horast, userst, localst, idrefst, estadost, descst, valorst, obsst) VALUES (to_char(LOCALTIMESTAMP, 'YYYY-MM-DD'), to_char(LOCALTIMESTAMP, 'HH24:MI'), left(btrim(s.c), 10), 15, o.idusr, 8, left(btrim(o.c), 50), 0, left('Espera de entrada levantada no posto ' || coalesce(posto, ''), 250));
        END IF;
        RETURN 1;
    END
$kv$;


-- The helpers are the owner's functions' alone.
REVOKE ALL ON FUNCTION @esquema@.kv_hmac(bytea, bytea), @esquema@.kv_operador_verificador(text), @esquema@.kv_desafios(), @esquema@.kv_operador_confere(text, text, text), @esquema@.kv_operador_nivel(integer, text), @esquema@.kv_operador_julga(text, text, text), @esquema@.kv_provas(), @esquema@.kv_operador_vez(integer), @esquema@.kv_operador_marca(integer), @esquema@.kv_operador_sem_falhas(integer) FROM PUBLIC;


-- The audit rows of failed logins and lifted waits are the server's: written by the owner's functions alone
-- and kept as written (the owner's own work, a restore's, may).
CREATE OR REPLACE FUNCTION @esquema@.kv_registo_entradas() RETURNS trigger LANGUAGE plpgsql AS $kv$
    BEGIN
        IF pg_has_role((SELECT c.relowner FROM pg_class c WHERE c.oid = TG_RELID), 'USAGE') THEN
            RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
        END IF;
        IF TG_OP = 'INSERT' THEN
            RAISE EXCEPTION 'O registo das entradas falhadas só é escrito pelo servidor';
        END IF;
        RAISE EXCEPTION 'O registo das entradas falhadas não se altera nem se apaga';
    END
$kv$;

DO $kv$
    BEGIN
        IF to_regclass('@esquema@.infobase') IS NOT NULL THEN
            DROP TRIGGER IF EXISTS kv_registo_entradas ON @esquema@.infobase;
            CREATE TRIGGER kv_registo_entradas BEFORE UPDATE OR DELETE ON @esquema@.infobase FOR EACH ROW WHEN (OLD.localst = 15 AND OLD.estadost IN (7, 8)) EXECUTE FUNCTION @esquema@.kv_registo_entradas();
            DROP TRIGGER IF EXISTS kv_registo_entradas_novo ON @esquema@.infobase;
            CREATE TRIGGER kv_registo_entradas_novo BEFORE INSERT ON @esquema@.infobase FOR EACH ROW WHEN (NEW.localst = 15 AND NEW.estadost IN (7, 8)) EXECUTE FUNCTION @esquema@.kv_registo_entradas();
        END IF;
    END
$kv$;

REVOKE ALL ON FUNCTION @esquema@.kv_operador_sal(text), @esquema@.kv_operador_espera(text), @esquema@.kv_operador_desafio(text), @esquema@.kv_operador_tenta(text, text, text), @esquema@.kv_operador_decide(text), @esquema@.kv_operador_entra(text, text, text), @esquema@.kv_operador_grava_senha(text, text, text, text), @esquema@.kv_operador_levanta(text, text, text, text) FROM PUBLIC;

GRANT EXECUTE ON FUNCTION @esquema@.kv_operador_sal(text), @esquema@.kv_operador_espera(text), @esquema@.kv_operador_desafio(text), @esquema@.kv_operador_tenta(text, text, text), @esquema@.kv_operador_decide(text), @esquema@.kv_operador_entra(text, text, text), @esquema@.kv_operador_grava_senha(text, text, text, text), @esquema@.kv_operador_levanta(text, text, text, text) TO @venda@;
