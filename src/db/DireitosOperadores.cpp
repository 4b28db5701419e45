#include "db/DireitosOperadores.h"

namespace db {

namespace {
// The row of the code given (codes compare as the screens compare them: whole, any case).
const QString kLinhaOperador = QStringLiteral("upper(btrim(x.codusr::text)) = upper(btrim(codigo))");
// A stored hash, whole: "pbkdf2-sha256$<iterations>$<salt>$<hash>".
const QString kFormaHashOperador = QStringLiteral("'^pbkdf2-sha256\\$[0-9]+\\$[^$]+\\$[^$]+$'");
const QString kSeguroOperador = QStringLiteral("LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp");
} // namespace

QStringList sqlDireitosOperadores(const QString& esquema, const PapeisEmpresa& p)
{
    return {
        // Every column but the hashes to read; the margins alone to write.
        QStringLiteral("DO $kv$ DECLARE c text; BEGIN IF to_regclass('%1.users') IS NULL THEN RETURN; END IF; "
                       "EXECUTE 'REVOKE ALL ON %1.users FROM %2, %3, %4'; "
                       "SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) INTO c FROM pg_attribute "
                       "WHERE attrelid = '%1.users'::regclass AND attnum > 0 AND NOT attisdropped AND attname NOT IN ('passwordusr', 'pwd2usr'); "
                       "EXECUTE format('GRANT SELECT (%s) ON %1.users TO %2, %3, %4', c); "
                       "EXECUTE 'GRANT UPDATE (marginleft, marginright, margintop, marginbottom) ON %1.users TO %2'; END $kv$")
            .arg(esquema, p.venda, p.leitura, p.envio),
        // The salt and iterations of the operator's hash, never the hash (an older enciphered
        // row as it is: the screens convert it at its next login).
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_operador_sal(codigo text) RETURNS text %2 STABLE AS $kv$ "
                       "DECLARE s text; BEGIN SELECT btrim(x.passwordusr::text) INTO s FROM %1.users x WHERE %3 ORDER BY x.idusr LIMIT 1; "
                       "RETURN CASE WHEN s ~ %4 THEN regexp_replace(s, '[^$]+$', '') ELSE s END; END $kv$")
            .arg(esquema, kSeguroOperador, kLinhaOperador, kFormaHashOperador),
        // The seconds still to wait; a wait stamped further ahead than the longest one (a till
        // whose clock was ahead) brought down to the longest one from now.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_operador_espera(codigo text, agora double precision) RETURNS integer %2 AS $kv$ "
                       "DECLARE a double precision; w double precision; BEGIN "
                       "a := least(coalesce(agora, 0), extract(epoch FROM clock_timestamp()) + 3600); "
                       "UPDATE %1.users x SET esperausr = a + %4 WHERE %3 AND x.esperausr > a + %4; "
                       "SELECT x.esperausr INTO w FROM %1.users x WHERE %3 ORDER BY x.idusr LIMIT 1; "
                       "RETURN greatest(ceil(coalesce(w, 0) - a), 0)::integer; END $kv$")
            .arg(esquema, kSeguroOperador, kLinhaOperador)
            .arg(kEsperaMaxima),
        // One attempt: refused while a wait runs; the right proof clears the count; any other
        // counts a failure (a new count after the longest wait, or past the window) and sets
        // the wait. The caller's clock (the screens' own) is taken
        // no further ahead than an hour of the server's, so no claim of a later hour skips a
        // wait for long. 0: accepted; -1: refused; more: refused, the seconds to wait.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_operador_entra(codigo text, prova text, agora double precision) RETURNS integer %2 AS $kv$ "
                       "DECLARE u record; a double precision; f integer; e integer; BEGIN "
                       "a := least(coalesce(agora, 0), extract(epoch FROM clock_timestamp()) + 3600); "
                       "SELECT x.idusr, btrim(x.passwordusr::text) AS s, coalesce(x.falhasusr, 0) AS f, coalesce(x.esperausr, 0) AS w INTO u "
                       "FROM %1.users x WHERE %3 ORDER BY x.idusr LIMIT 1 FOR UPDATE; "
                       "IF NOT FOUND THEN RETURN -1; END IF; "
                       "IF u.w > a + %5 THEN UPDATE %1.users SET esperausr = a + %5 WHERE idusr = u.idusr; END IF; "
                       "IF u.w > a THEN RETURN ceil(least(u.w - a, %5))::integer; END IF; "
                       "IF coalesce(btrim(prova), '') <> '' AND btrim(prova) = u.s THEN "
                       "UPDATE %1.users SET falhasusr = 0, esperausr = 0 WHERE idusr = u.idusr AND (falhasusr <> 0 OR esperausr <> 0); "
                       "RETURN 0; END IF; "
                       "f := CASE WHEN u.f >= %6 OR a - u.w > %7 THEN 1 ELSE u.f + 1 END; "
                       "e := CASE WHEN f < %4 THEN 0 ELSE least(power(2, least(f - %4 + 1, 20))::integer, %5) END; "
                       "UPDATE %1.users SET falhasusr = f, esperausr = a + e WHERE idusr = u.idusr; "
                       "RETURN CASE WHEN e > 0 THEN e ELSE -1 END; END $kv$")
            .arg(esquema, kSeguroOperador, kLinhaOperador)
            .arg(kTentativasLivres)
            .arg(kEsperaMaxima)
            .arg(kFalhasEsperaMaxima)
            .arg(kJanelaFalhas),
        // A new hash (and seal of the rights), given the operator's own present proof.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_operador_grava_senha(codigo text, prova text, nova text, selo text) RETURNS boolean %2 AS $kv$ "
                       "BEGIN IF coalesce(btrim(prova), '') = '' OR btrim(nova) !~ %4 THEN RETURN false; END IF; "
                       "UPDATE %1.users x SET passwordusr = btrim(nova), ctrlusr = coalesce(nullif(btrim(selo), ''), x.ctrlusr) "
                       "WHERE %3 AND btrim(x.passwordusr::text) = btrim(prova); RETURN FOUND; END $kv$")
            .arg(esquema, kSeguroOperador, kLinhaOperador, kFormaHashOperador),
        // Another operator's wait lifted by one who proves his own password: 1 lifted, 0 no
        // such operator, -1 the proof refused.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_operador_levanta(actor text, prova text, codigo text) RETURNS integer %2 AS $kv$ "
                       "BEGIN IF upper(btrim(actor)) = upper(btrim(codigo)) OR coalesce(btrim(prova), '') = '' "
                       "OR NOT EXISTS (SELECT 1 FROM %1.users x WHERE upper(btrim(x.codusr::text)) = upper(btrim(actor)) "
                       "AND btrim(x.passwordusr::text) = btrim(prova)) THEN RETURN -1; END IF; "
                       "UPDATE %1.users x SET falhasusr = 0, esperausr = 0 WHERE %3; RETURN CASE WHEN FOUND THEN 1 ELSE 0 END; END $kv$")
            .arg(esquema, kSeguroOperador, kLinhaOperador),
        QStringLiteral("REVOKE ALL ON FUNCTION %1.kv_operador_sal(text), %1.kv_operador_espera(text, double precision), %1.kv_operador_entra(text, text, double precision), "
                       "%1.kv_operador_grava_senha(text, text, text, text), %1.kv_operador_levanta(text, text, text) FROM PUBLIC")
            .arg(esquema),
        QStringLiteral("GRANT EXECUTE ON FUNCTION %1.kv_operador_sal(text), %1.kv_operador_espera(text, double precision), %1.kv_operador_entra(text, text, double precision), "
                       "%1.kv_operador_grava_senha(text, text, text, text), %1.kv_operador_levanta(text, text, text) TO %2")
            .arg(esquema, p.venda),
        // The audit rows of failed logins and lifted waits stay as written.
        // (the owner's own work, a restore's, may).
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_registo_entradas() RETURNS trigger LANGUAGE plpgsql AS $kv$ BEGIN "
                       "IF pg_has_role((SELECT c.relowner FROM pg_class c WHERE c.oid = TG_RELID), 'USAGE') THEN "
                       "RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END; END IF; "
                       "RAISE EXCEPTION 'O registo das entradas falhadas não se altera nem se apaga'; END $kv$")
            .arg(esquema),
        QStringLiteral("DO $kv$ BEGIN IF to_regclass('%1.infobase') IS NOT NULL THEN "
                       "DROP TRIGGER IF EXISTS kv_registo_entradas ON %1.infobase; "
                       "CREATE TRIGGER kv_registo_entradas BEFORE UPDATE OR DELETE ON %1.infobase FOR EACH ROW "
                       "WHEN (OLD.localst = 15 AND OLD.estadost IN (7, 8)) EXECUTE FUNCTION %1.kv_registo_entradas(); END IF; END $kv$")
            .arg(esquema),
    };
}

} // namespace db
