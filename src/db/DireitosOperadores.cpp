#include "db/DireitosOperadores.h"

namespace db {

namespace {
// The row of the code given (codes compare as the screens compare them: whole, any case).
const QString kLinhaOperador = QStringLiteral("upper(btrim(x.codusr::text)) = upper(btrim(codigo))");
const QString kSeguroOperador = QStringLiteral("LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp");
// The stored form whose last part is a verifier, and the text the client's key is made from
// (crypto::SenhaGuardada makes both the same way).
const QString kFormaVerificador = QStringLiteral("pbkdf2-sha256-chave");
// The same for a password its operator must change at his next login (an older row enciphered
// under the must-change key): the salt is handed out marked so.
const QString kFormaMudar = QStringLiteral("pbkdf2-sha256-mudar");
const QString kTextoChave = QStringLiteral("Client Key");
} // namespace

QStringList sqlDireitosOperadores(const QString& esquema, const PapeisEmpresa& p)
{
    const QString agora = QStringLiteral("extract(epoch FROM clock_timestamp())");
    return QStringList{
        // Every column but the hashes to read; the margins alone to write.
        QStringLiteral("DO $kv$ DECLARE c text; BEGIN IF to_regclass('%1.users') IS NULL THEN RETURN; END IF; "
                       "EXECUTE 'REVOKE ALL ON %1.users FROM %2, %3, %4'; "
                       "SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) INTO c FROM pg_attribute "
                       "WHERE attrelid = '%1.users'::regclass AND attnum > 0 AND NOT attisdropped AND attname NOT IN ('passwordusr', 'pwd2usr'); "
                       "EXECUTE format('GRANT SELECT (%s) ON %1.users TO %2, %3, %4', c); "
                       "EXECUTE 'GRANT UPDATE (marginleft, marginright, margintop, marginbottom) ON %1.users TO %2'; END $kv$")
            .arg(esquema, p.venda, p.leitura, p.envio),
        // Older forms of these functions: the caller's clock, the stored hash as the proof.
        QStringLiteral("DROP FUNCTION IF EXISTS %1.kv_operador_espera(text, double precision), %1.kv_operador_entra(text, text, double precision), "
                       "%1.kv_operador_levanta(text, text, text)")
            .arg(esquema),
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_hmac(k bytea, m bytea) RETURNS bytea LANGUAGE plpgsql IMMUTABLE STRICT "
                       "SET search_path = pg_catalog, pg_temp AS $kv$ DECLARE i bytea; o bytea; n integer; BEGIN "
                       "IF length(k) > 64 THEN k := sha256(k); END IF; "
                       "k := k || decode(repeat('00', 64 - length(k)), 'hex'); i := k; o := k; "
                       "FOR n IN 0..63 LOOP i := set_byte(i, n, get_byte(k, n) # 54); o := set_byte(o, n, get_byte(k, n) # 92); END LOOP; "
                       "RETURN sha256(o || sha256(i || m)); END $kv$")
            .arg(esquema),
        // What a row holds to check a proof: the verifier (the hash of the client's key); a
        // row still holding the hash itself gives it the same way until it is converted.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_operador_verificador(guardada text) RETURNS bytea LANGUAGE plpgsql IMMUTABLE "
                       "SET search_path = pg_catalog, pg_temp AS $kv$ DECLARE c text[]; BEGIN "
                       "c := string_to_array(btrim(guardada), '$'); "
                       "IF coalesce(array_length(c, 1), 0) <> 4 OR c[2] !~ '^[0-9]{1,8}$' OR c[3] = '' OR c[4] = '' THEN RETURN NULL; END IF; "
                       "IF c[1] IN ('%2', '%4') THEN RETURN decode(c[4], 'base64'); END IF; "
                       "IF c[1] = 'pbkdf2-sha256' THEN RETURN sha256(%1.kv_hmac(decode(c[4], 'base64'), convert_to('%3', 'UTF8'))); END IF; "
                       "RETURN NULL; EXCEPTION WHEN OTHERS THEN RETURN NULL; END $kv$")
            .arg(esquema, kFormaVerificador, kTextoChave, kFormaMudar),
        // Every hash stored turned into its verifier: from now on no row holds what makes a proof.
        QStringLiteral("DO $kv$ BEGIN IF to_regclass('%1.users') IS NULL THEN RETURN; END IF; "
                       "UPDATE %1.users x SET passwordusr = '%2$' || split_part(btrim(x.passwordusr::text), '$', 2) || '$' "
                       "|| split_part(btrim(x.passwordusr::text), '$', 3) || '$' || encode(%1.kv_operador_verificador(x.passwordusr::text), 'base64') "
                       "WHERE split_part(btrim(x.passwordusr::text), '$', 1) = 'pbkdf2-sha256' AND %1.kv_operador_verificador(x.passwordusr::text) IS NOT NULL; "
                       "END $kv$")
            .arg(esquema, kFormaVerificador),
        // This session's challenges, one a code, in a table of the owner's in the session's
        // own temporary schema (none but the owner's functions reads or writes it; one the
        // session made itself under that name is refused).
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_desafios() RETURNS void LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$ BEGIN %2END $kv$")
            .arg(esquema, sqlTabelaDaSessao(QStringLiteral("kv_desafios"),
                                            QStringLiteral("CREATE TEMP TABLE kv_desafios (quem text PRIMARY KEY, desafio text NOT NULL, ate timestamptz NOT NULL);"),
                                            QStringLiteral("Os desafios de entrada desta sessão não são do servidor"))),
        // A new challenge for the code, good for one answer within two minutes of the
        // server's clock (any earlier one of this session for the code is gone).
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_operador_desafio(codigo text) RETURNS text %2 AS $kv$ DECLARE d text; BEGIN "
                       "PERFORM %1.kv_desafios(); "
                       "d := encode(sha256(convert_to(gen_random_uuid()::text || gen_random_uuid()::text || clock_timestamp()::text, 'UTF8')), 'hex'); "
                       "DELETE FROM pg_temp.kv_desafios WHERE quem = upper(btrim(codigo)); "
                       "INSERT INTO pg_temp.kv_desafios VALUES (upper(btrim(codigo)), d, clock_timestamp() + interval '120 seconds'); "
                       "RETURN d; END $kv$")
            .arg(esquema, kSeguroOperador),
        // Whether prova answers desafio for the row's verifier: the client's key comes back
        // from it, and its hash is the verifier.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_operador_confere(guardada text, desafio text, prova text) RETURNS boolean LANGUAGE plpgsql "
                       "IMMUTABLE SET search_path = pg_catalog, pg_temp AS $kv$ DECLARE v bytea; r bytea; s bytea; n integer; BEGIN "
                       "v := %1.kv_operador_verificador(guardada); "
                       "IF v IS NULL OR coalesce(desafio, '') = '' OR coalesce(btrim(prova), '') = '' THEN RETURN false; END IF; "
                       "r := decode(btrim(prova), 'base64'); "
                       "IF length(r) <> 32 OR length(v) <> 32 THEN RETURN false; END IF; "
                       "s := %1.kv_hmac(v, convert_to(desafio, 'UTF8')); "
                       "FOR n IN 0..31 LOOP r := set_byte(r, n, get_byte(r, n) # get_byte(s, n)); END LOOP; "
                       "RETURN sha256(r) = v; EXCEPTION WHEN OTHERS THEN RETURN false; END $kv$")
            .arg(esquema),
        // The salt and iterations of the operator's hash, never the hash nor an older
        // enciphered row (converted at the owner's next start); "!" before it when the
        // password must be changed at this login.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_operador_sal(codigo text) RETURNS text %2 STABLE AS $kv$ "
                       "DECLARE s text; BEGIN SELECT btrim(x.passwordusr::text) INTO s FROM %1.users x WHERE %3 ORDER BY x.idusr LIMIT 1; "
                       "IF %1.kv_operador_verificador(s) IS NULL THEN RETURN NULL; END IF; "
                       "RETURN CASE WHEN split_part(s, '$', 1) = '%4' THEN '!' ELSE '' END "
                       "|| 'pbkdf2-sha256$' || split_part(s, '$', 2) || '$' || split_part(s, '$', 3) || '$'; END $kv$")
            .arg(esquema, kSeguroOperador, kLinhaOperador, kFormaMudar),
        // The seconds still to wait, on the server's clock; a wait stamped further ahead than
        // the longest one brought down to the longest one from now.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_operador_espera(codigo text) RETURNS integer %2 AS $kv$ "
                       "DECLARE a double precision := %5; w double precision; BEGIN "
                       "UPDATE %1.users x SET esperausr = a + %4 WHERE %3 AND x.esperausr > a + %4; "
                       "SELECT x.esperausr INTO w FROM %1.users x WHERE %3 ORDER BY x.idusr LIMIT 1; "
                       "RETURN greatest(ceil(coalesce(w, 0) - a), 0)::integer; END $kv$")
            .arg(esquema, kSeguroOperador, kLinhaOperador)
            .arg(kEsperaMaxima)
            .arg(agora),
        // The level an operator's row gives, as the owner's start read it (the level is
        // enciphered in a form the server cannot open): made empty here, written by that start.
        QStringLiteral("DO $kv$ BEGIN IF to_regprocedure('%1.kv_operador_nivel(integer, text)') IS NULL THEN "
                       "CREATE FUNCTION %1.kv_operador_nivel(id integer, nivel text) RETURNS integer LANGUAGE sql IMMUTABLE "
                       "SET search_path = pg_catalog, pg_temp AS 'SELECT NULL::integer'; END IF; END $kv$")
            .arg(esquema),
        // This session's attempts waiting for their verdict and the leaves right answers gave
        // (one a code each), in a table of the owner's in the session's temporary schema.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_provas() RETURNS void LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$ BEGIN %2END $kv$")
            .arg(esquema, sqlTabelaDaSessao(QStringLiteral("kv_provas"),
                                            QStringLiteral("CREATE TEMP TABLE kv_provas (quem text NOT NULL, vale boolean NOT NULL, desafio text, prova text NOT NULL, "
                                                           "transaccao bigint NOT NULL, registo integer, ate timestamptz NOT NULL, unidade bigint, PRIMARY KEY (quem, vale));"),
                                            QStringLiteral("As provas de entrada desta sessão não são do servidor"))),
        // An answer is judged in two steps, each its own transaction, so that no caller can
        // learn it and then roll its failure back. First the attempt, on the server's clock and
        // this session's challenge for the code (taken, whatever the outcome): refused while a
        // wait runs; otherwise counted as a failure until judged (a new count after the
        // longest wait, or past the window) with its wait, and one that brings a wait written
        // to the audit log with the sale point the caller names. 0: kept for its verdict;
        // -1: refused; more: refused, the seconds to wait.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_operador_tenta(codigo text, prova text, posto text DEFAULT '') RETURNS integer %8 AS $kv$ "
                       "DECLARE u record; a double precision := %7; f integer; e integer; d text; r integer; BEGIN "
                       "PERFORM %1.kv_desafios(); PERFORM %1.kv_provas(); "
                       "DELETE FROM pg_temp.kv_desafios x WHERE x.quem = upper(btrim(codigo)) "
                       "RETURNING CASE WHEN x.ate > clock_timestamp() THEN x.desafio END INTO d; "
                       "DELETE FROM pg_temp.kv_provas x WHERE x.quem = upper(btrim(codigo)); "
                       "SELECT x.idusr, x.codusr::text AS c, coalesce(x.falhasusr, 0) AS f, coalesce(x.esperausr, 0) AS w INTO u "
                       "FROM %1.users x WHERE %2 ORDER BY x.idusr LIMIT 1 FOR UPDATE; "
                       "IF NOT FOUND THEN RETURN -1; END IF; "
                       // The clock read again once the row is held: a try another sale point
                       // stamped while this one waited for it is no wait running.
                       "a := %7; "
                       "IF u.w > a + %4 THEN UPDATE %1.users SET esperausr = a + %4 WHERE idusr = u.idusr; u.w := a + %4; END IF; "
                       "IF u.w > a THEN RETURN ceil(u.w - a)::integer; END IF; "
                       "f := CASE WHEN u.f >= %5 OR a - u.w > %6 THEN 1 ELSE u.f + 1 END; "
                       "e := CASE WHEN f < %3 THEN 0 ELSE least(power(2, least(f - %3 + 1, 20))::integer, %4) END; "
                       "UPDATE %1.users SET falhasusr = f, esperausr = a + e WHERE idusr = u.idusr; "
                       "IF e > 0 AND to_regclass('%1.infobase') IS NOT NULL THEN "
                       "INSERT INTO %1.infobase (datast, horast, userst, localst, idrefst, estadost, descst, valorst, obsst) VALUES "
                       "(to_char(LOCALTIMESTAMP, 'YYYY-MM-DD'), to_char(LOCALTIMESTAMP, 'HH24:MI'), left(btrim(u.c), 10), 15, u.idusr, 7, "
                       "left(btrim(u.c) || ': ' || f || ' falhas', 50), 0, left('Entradas falhadas no posto ' || coalesce(posto, ''), 250)) RETURNING idst INTO r; END IF; "
                       "INSERT INTO pg_temp.kv_provas VALUES (upper(btrim(codigo)), false, d, coalesce(btrim(prova), ''), txid_current(), r, "
                       "clock_timestamp() + interval '120 seconds', NULL); "
                       "RETURN 0; END $kv$")
            .arg(esquema, kLinhaOperador)
            .arg(kTentativasLivres)
            .arg(kEsperaMaxima)
            .arg(kFalhasEsperaMaxima)
            .arg(kJanelaFalhas)
            .arg(agora, kSeguroOperador),
        // Then the verdict, only once the attempt's failure is committed (inside the attempt's
        // own transaction block it is refused, with no answer): the right answer takes its
        // failure back (count, wait, the log's row it made) and gives this session a leave for
        // the code and that answer, good for one transaction that takes it within two minutes
        // (an annulment's unit may annul several documents under it); any other stays counted. 0: right; -1: refused; more: refused, the wait.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_operador_decide(codigo text) RETURNS integer %3 AS $kv$ "
                       "DECLARE t record; u record; a double precision := %2; BEGIN "
                       "PERFORM %1.kv_provas(); "
                       "SELECT x.* INTO t FROM pg_temp.kv_provas x WHERE x.quem = upper(btrim(codigo)) AND NOT x.vale; "
                       "IF NOT FOUND THEN RETURN -1; END IF; "
                       "IF txid_status(t.transaccao) IS DISTINCT FROM 'committed' THEN RAISE EXCEPTION USING MESSAGE = "
                       "'A resposta do operador só é julgada depois de gravada a tentativa: peça-a fora de uma transacção aberta.'; END IF; "
                       "DELETE FROM pg_temp.kv_provas x WHERE x.quem = t.quem; "
                       "SELECT x.idusr, btrim(x.passwordusr::text) AS s, coalesce(x.esperausr, 0) AS w INTO u FROM %1.users x "
                       "WHERE upper(btrim(x.codusr::text)) = t.quem ORDER BY x.idusr LIMIT 1 FOR UPDATE; "
                       "IF NOT FOUND THEN RETURN -1; END IF; a := %2; "
                       "IF t.ate > clock_timestamp() AND %1.kv_operador_confere(u.s, t.desafio, t.prova) THEN "
                       "UPDATE %1.users SET falhasusr = 0, esperausr = 0 WHERE idusr = u.idusr AND (falhasusr <> 0 OR esperausr <> 0); "
                       "IF t.registo IS NOT NULL THEN DELETE FROM %1.infobase WHERE idst = t.registo AND localst = 15 AND estadost = 7; END IF; "
                       "INSERT INTO pg_temp.kv_provas VALUES (t.quem, true, NULL, t.prova, txid_current(), NULL, clock_timestamp() + interval '120 seconds', NULL); "
                       "RETURN 0; END IF; "
                       "RETURN CASE WHEN u.w > a THEN ceil(u.w - a)::integer ELSE -1 END; END $kv$")
            .arg(esquema, agora, kSeguroOperador),
        // What the owner's functions that act on an operator's word ask: this session's leave
        // for the code and the answer given, taken by the present transaction (0; once it
        // commits no other takes it, rolled back it is free again), or the seconds still to
        // wait (more), or -1.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_operador_julga(codigo text, prova text, posto text) RETURNS integer "
                       "LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$ "
                       "DECLARE a double precision := %3; w double precision; r text := coalesce(btrim(prova), ''); BEGIN "
                       "PERFORM %1.kv_provas(); "
                       "UPDATE pg_temp.kv_provas x SET unidade = txid_current() WHERE x.quem = upper(btrim(codigo)) AND x.vale AND x.ate > clock_timestamp() "
                       "AND x.prova = r AND r <> '' AND (x.unidade IS NULL OR x.unidade = txid_current()); "
                       "IF FOUND THEN RETURN 0; END IF; "
                       "SELECT x.esperausr INTO w FROM %1.users x WHERE %2 ORDER BY x.idusr LIMIT 1; "
                       "RETURN CASE WHEN coalesce(w, 0) > a THEN least(ceil(w - a), %4)::integer ELSE -1 END; END $kv$")
            .arg(esquema, kLinhaOperador, agora)
            .arg(kEsperaMaxima),
        // A login: the leave the operator's answer earned (kv_operador_tenta, then
        // kv_operador_decide) spent, or the wait, or -1.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_operador_entra(codigo text, prova text, posto text DEFAULT '') RETURNS integer %2 AS $kv$ "
                       "BEGIN RETURN %1.kv_operador_julga(codigo, prova, posto); END $kv$")
            .arg(esquema, kSeguroOperador),
        // A new verifier (and seal of the rights), given the leave the operator's own answer
        // earned.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_operador_grava_senha(codigo text, prova text, nova text, selo text) RETURNS boolean %2 AS $kv$ "
                       "BEGIN IF %1.kv_operador_verificador(nova) IS NULL OR split_part(btrim(nova), '$', 1) <> '%3' THEN RETURN false; END IF; "
                       "IF %1.kv_operador_julga(codigo, prova, '') <> 0 THEN RETURN false; END IF; "
                       "UPDATE %1.users x SET passwordusr = btrim(nova), ctrlusr = coalesce(nullif(btrim(selo), ''), x.ctrlusr) "
                       "WHERE x.idusr = (SELECT y.idusr FROM %1.users y WHERE upper(btrim(y.codusr::text)) = upper(btrim(codigo)) ORDER BY y.idusr LIMIT 1); "
                       "RETURN FOUND; END $kv$")
            .arg(esquema, kSeguroOperador, kFormaVerificador),
        // Another operator's wait lifted by a supervisor whose answer earned a leave, with
        // the audit log's row saying who and where: 1 lifted, 0 no such operator, -1 the
        // answer refused, -2 the actor no supervisor (or his own wait).
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_operador_levanta(actor text, prova text, codigo text, posto text DEFAULT '') "
                       "RETURNS integer %2 AS $kv$ DECLARE s record; o record; BEGIN "
                       "IF %1.kv_operador_julga(actor, prova, posto) <> 0 THEN RETURN -1; END IF; "
                       "SELECT x.idusr, x.codusr::text AS c, x.nivelusr::text AS n INTO s FROM %1.users x "
                       "WHERE upper(btrim(x.codusr::text)) = upper(btrim(actor)) ORDER BY x.idusr LIMIT 1; "
                       "IF upper(btrim(actor)) = upper(btrim(codigo)) OR coalesce(%1.kv_operador_nivel(s.idusr::integer, s.n), 0) / 100 <> 1 THEN RETURN -2; END IF; "
                       "SELECT x.idusr, x.codusr::text AS c INTO o FROM %1.users x WHERE %3 ORDER BY x.idusr LIMIT 1; "
                       "IF NOT FOUND THEN RETURN 0; END IF; "
                       "UPDATE %1.users SET falhasusr = 0, esperausr = 0 WHERE idusr = o.idusr; "
                       "IF to_regclass('%1.infobase') IS NOT NULL THEN "
                       "INSERT INTO %1.infobase (datast, horast, userst, localst, idrefst, estadost, descst, valorst, obsst) VALUES "
                       "(to_char(LOCALTIMESTAMP, 'YYYY-MM-DD'), to_char(LOCALTIMESTAMP, 'HH24:MI'), left(btrim(s.c), 10), 15, o.idusr, 8, "
                       "left(btrim(o.c), 50), 0, left('Espera de entrada levantada no posto ' || coalesce(posto, ''), 250)); END IF; "
                       "RETURN 1; END $kv$")
            .arg(esquema, kSeguroOperador, kLinhaOperador),
        // The helpers are the owner's functions' alone.
        QStringLiteral("REVOKE ALL ON FUNCTION %1.kv_hmac(bytea, bytea), %1.kv_operador_verificador(text), %1.kv_desafios(), "
                       "%1.kv_operador_confere(text, text, text), %1.kv_operador_nivel(integer, text), %1.kv_operador_julga(text, text, text), %1.kv_provas() FROM PUBLIC")
            .arg(esquema),
        // The audit rows of failed logins and lifted waits are the server's: written by the
        // owner's functions alone and kept as written (the owner's own work, a restore's, may).
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_registo_entradas() RETURNS trigger LANGUAGE plpgsql AS $kv$ BEGIN "
                       "IF pg_has_role((SELECT c.relowner FROM pg_class c WHERE c.oid = TG_RELID), 'USAGE') THEN "
                       "RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END; END IF; "
                       "IF TG_OP = 'INSERT' THEN RAISE EXCEPTION 'O registo das entradas falhadas só é escrito pelo servidor'; END IF; "
                       "RAISE EXCEPTION 'O registo das entradas falhadas não se altera nem se apaga'; END $kv$")
            .arg(esquema),
        QStringLiteral("DO $kv$ BEGIN IF to_regclass('%1.infobase') IS NOT NULL THEN "
                       "DROP TRIGGER IF EXISTS kv_registo_entradas ON %1.infobase; "
                       "CREATE TRIGGER kv_registo_entradas BEFORE UPDATE OR DELETE ON %1.infobase FOR EACH ROW "
                       "WHEN (OLD.localst = 15 AND OLD.estadost IN (7, 8)) EXECUTE FUNCTION %1.kv_registo_entradas(); "
                       "DROP TRIGGER IF EXISTS kv_registo_entradas_novo ON %1.infobase; "
                       "CREATE TRIGGER kv_registo_entradas_novo BEFORE INSERT ON %1.infobase FOR EACH ROW "
                       "WHEN (NEW.localst = 15 AND NEW.estadost IN (7, 8)) EXECUTE FUNCTION %1.kv_registo_entradas(); END IF; END $kv$")
            .arg(esquema),
    } + sqlSoExecutam(QStringLiteral("%1.kv_operador_sal(text), %1.kv_operador_espera(text), %1.kv_operador_desafio(text), "
                                     "%1.kv_operador_tenta(text, text, text), %1.kv_operador_decide(text), "
                                     "%1.kv_operador_entra(text, text, text), %1.kv_operador_grava_senha(text, text, text, text), "
                                     "%1.kv_operador_levanta(text, text, text, text)")
                          .arg(esquema),
                      {p.venda});
}

} // namespace db
