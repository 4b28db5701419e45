#include "db/Direitos.h"
#include "db/DireitosOperadores.h"
#include "db/EscritasTipo.h"
#include "db/Retentores.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/Recordset.h"
#include "db/SQLUtilizador.h"
#include "db/TipoFalha.h"

#include <QCryptographicHash>
#include <QStringList>

namespace db {

namespace {
bool ehPg(Connection& cn) { return cn.engine() == Engine::PostgreSQL; }

bool executaDireito(Connection& cn, const QString& sql, QString* erro)
{
    if (cn.Execute(sql) >= 0) return true;
    if (erro) *erro = cn.lastError();
    return false;
}


// The server-wide groups of older versions, shared by every company of the server.
const QStringList& gruposAntigos()
{
    static const QStringList g{QStringLiteral("kravelo_venda"), QStringLiteral("kravelo_leitura"), QStringLiteral("kravelo_envio")};
    return g;
}

struct Nomes {
    QString esquema, base, eu;
    bool donoBase = false;
    PapeisEmpresa p;
};

// Rights given on this database to another company's groups (it was copied or restored under
// another name) or to the older server-wide ones, taken back: on the schemas' tables,
// sequences and functions, the schemas, what the owner makes later, the database itself.
QString sqlRetiraOutros(const Nomes& n)
{
    return QStringLiteral(
               "DO $kv$ DECLARE r text; s text; f regprocedure; BEGIN "
               "FOR r IN SELECT DISTINCT ro.rolname FROM (SELECT (aclexplode(c.relacl)).grantee g FROM pg_class c "
               "WHERE c.relacl IS NOT NULL AND c.relnamespace = current_schema()::regnamespace "
               "UNION SELECT (aclexplode(x.nspacl)).grantee FROM pg_namespace x WHERE x.nspacl IS NOT NULL "
               "AND x.nspname = current_schema() "
               "UNION SELECT (aclexplode(f.proacl)).grantee FROM pg_proc f WHERE f.proacl IS NOT NULL "
               "AND f.pronamespace = current_schema()::regnamespace "
               "UNION SELECT (aclexplode(d.defaclacl)).grantee FROM pg_default_acl d WHERE pg_has_role(d.defaclrole, 'USAGE') "
               "UNION SELECT (aclexplode(b.datacl)).grantee FROM pg_database b WHERE b.datname = current_database()) a "
               "JOIN pg_roles ro ON ro.oid = a.g "
               "WHERE (ro.rolname IN ('kravelo_venda', 'kravelo_leitura', 'kravelo_envio') OR ro.rolname ~ '^kv_.+_(venda|leitura|envio|copia|consulta)$') "
               "AND ro.rolname NOT IN ('%1', '%2', '%3', '%6', '%4') LOOP "
               "FOREACH s IN ARRAY ARRAY[current_schema()] LOOP "
               "IF to_regnamespace(quote_ident(s)) IS NOT NULL THEN "
               "EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA %I FROM %I', s, r); "
               "EXECUTE format('REVOKE ALL ON ALL SEQUENCES IN SCHEMA %I FROM %I', s, r); "
               "FOR f IN SELECT p.oid::regprocedure FROM pg_proc p WHERE p.pronamespace = to_regnamespace(quote_ident(s)) "
               "AND EXISTS (SELECT 1 FROM aclexplode(p.proacl) a WHERE a.grantee = to_regrole(quote_ident(r))) LOOP "
               "EXECUTE format('REVOKE ALL ON FUNCTION %s FROM %I', f, r); END LOOP; "
               "EXECUTE format('REVOKE ALL ON SCHEMA %I FROM %I', s, r); "
               "EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA %I REVOKE ALL ON TABLES FROM %I', s, r); "
               "EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA %I REVOKE ALL ON SEQUENCES FROM %I', s, r); END IF; END LOOP; "
               "EXECUTE format('ALTER DEFAULT PRIVILEGES REVOKE ALL ON TABLES FROM %I', r); "
               "EXECUTE format('ALTER DEFAULT PRIVILEGES REVOKE ALL ON SEQUENCES FROM %I', r); "
               "EXECUTE format('ALTER DEFAULT PRIVILEGES REVOKE ALL ON SCHEMAS FROM %I', r); "
               "IF %5 THEN EXECUTE format('REVOKE ALL ON DATABASE %I FROM %I', current_database(), r); END IF; "
               "END LOOP; END $kv$")
        .arg(n.p.venda, n.p.leitura, n.p.envio, n.p.consulta, n.donoBase ? QStringLiteral("true") : QStringLiteral("false"), n.p.copia);
}

// The rows, never the tables: no TRUNCATE, TRIGGER or REFERENCES, whatever an older grant gave.
QStringList sqlLinhas(const Nomes& n)
{
    const QString& esquema = n.esquema;
    const QString &venda = n.p.venda, &leitura = n.p.leitura, &envio = n.p.envio;
    return {
        // No one else makes objects in the company's schema, nor temporary tables that would
        // stand in for its tables in their own session.
        QStringLiteral("REVOKE CREATE ON SCHEMA %1 FROM PUBLIC").arg(esquema),
        QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2, %3, %4, %5").arg(esquema, venda, leitura, envio, n.p.copia),
        QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA %1 FROM %2, %3, %4, %5").arg(esquema, venda, leitura, envio, n.p.copia),
        QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2").arg(esquema, venda),
        // A sale point takes a sequence's next value, never sets one: no id goes back from its
        // SQL, a listing script's included (an older grant gave UPDATE).
        QStringLiteral("REVOKE UPDATE ON ALL SEQUENCES IN SCHEMA %1 FROM %2").arg(esquema, venda),
        QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(esquema, venda),
        QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA %1 TO %2, %3, %4").arg(esquema, leitura, envio, n.p.copia),
        QStringLiteral("GRANT SELECT ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(esquema, n.p.copia),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT SELECT ON TABLES TO %2").arg(esquema, n.p.copia),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT SELECT ON SEQUENCES TO %2").arg(esquema, n.p.copia),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO %2").arg(esquema, venda),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA %1 REVOKE UPDATE ON SEQUENCES FROM %2").arg(esquema, venda),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT USAGE, SELECT ON SEQUENCES TO %2").arg(esquema, venda),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT SELECT ON TABLES TO %2, %3").arg(esquema, leitura, envio),
        // The structure's version, the company's own mark (a restore checks a backup is of
        // this company by it), its history of restores and the series held are the owner's to write.
        QStringLiteral("DO $kv$ DECLARE t text; BEGIN FOREACH t IN ARRAY ARRAY['estruturabd', 'marcabasedados', 'historicorestauros', 'serieretida'] LOOP "
                       "IF to_regclass(quote_ident(current_schema()) || '.' || t) IS NOT NULL THEN "
                       "EXECUTE format('REVOKE INSERT, UPDATE, DELETE ON %I.%I FROM %1', current_schema(), t); END IF; END LOOP; END $kv$")
            .arg(venda),
        // The answers of the tax authority that the sending tools write.
        QStringLiteral("DO $kv$ DECLARE t text; BEGIN FOREACH t IN ARRAY ARRAY['documentoenvio', 'documentoenvioe'] LOOP "
                       "IF to_regclass(quote_ident(current_schema()) || '.' || t) IS NOT NULL THEN "
                       "EXECUTE format('GRANT INSERT, UPDATE ON %I.%I TO %1', current_schema(), t); END IF; END LOOP; END $kv$")
            .arg(envio),
        QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(esquema, envio),
    };
}

// The sale point's process a run login was made for, named in its comment ("sessao <pid>
// posto <sale point>"; the server lists a process to every login, its start to none but its
// own), so a later start of that sale point knows the runs its killed program left.
const QString kEstaSessao = QStringLiteral("pg_backend_pid()::text");
// Whether the process named in comment d is still on the server.
QString sessaoViva(const QString& d)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid::text = split_part(coalesce(%1, ''), ' ', 2))").arg(d);
}
// The session that asked for a run keeps its login's name in a table of the owner's in its own
// temporary schema (as the login's challenges), which goes with the session: the one proof a
// run is this session's, which no other session can present.
QString sqlCorridasSessao(const QString& esquema)
{
    return QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_corridas() RETURNS void LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $kv$ BEGIN %2END $kv$")
        .arg(esquema, sqlTabelaDaSessao(QStringLiteral("kv_corridas"), QStringLiteral("CREATE TEMP TABLE kv_corridas (login text PRIMARY KEY);"),
                                        QStringLiteral("As execuções desta sessão não são do servidor")));
}
// The statements of an owner's function that made login nome for the session that asked.
QString comentarioSessao(const QString& esquema, const QString& posto)
{
    return QStringLiteral("EXECUTE format('COMMENT ON ROLE %I IS %L', nome, 'sessao ' || %1 || ' posto ' || %2); "
                          "PERFORM %3.kv_corridas(); INSERT INTO pg_temp.kv_corridas VALUES (nome) ON CONFLICT DO NOTHING; ")
        .arg(kEstaSessao, posto, esquema);
}
// Whether run login nome was made for this session (inside an owner's function).
QString daSessao(const QString& esquema)
{
    return QStringLiteral("(to_regclass('pg_temp.kv_corridas') IS NOT NULL AND %1.kv_sessao_tem(nome))").arg(esquema);
}

// The PL/pgSQL statements that hold run login nome (deste: it names one of this company's)
// until the unit ends, or return perdido where it is gone: one session at a time at a login,
// whatever database of the server it is on (the server fails the second of two changing one
// role at once, "tuple concurrently updated"). The advisory lock holds in this database alone,
// and a copy of the company's database on the same server names the same logins: the role's
// own lock, the server's, taken by writing its comment again as it is, is the one that holds
// there, and makes the session read the catalogue afresh. The one that waited finds it gone.
QString trancaLogin(const QString& deste, const QString& perdido)
{
    return QStringLiteral("PERFORM pg_advisory_xact_lock(hashtext('kv_fecha_login'), hashtext(nome)); "
                          "IF NOT (%1) THEN RETURN %2; END IF; "
                          "BEGIN EXECUTE format('COMMENT ON ROLE %I IS %L', nome, "
                          "(SELECT shobj_description(g.oid, 'pg_authid') FROM pg_roles g WHERE g.rolname = nome)); "
                          "EXCEPTION WHEN undefined_object THEN RETURN %2; END; "
                          "IF NOT (%1) THEN RETURN %2; END IF; ")
        .arg(deste, perdido);
}

// A login a killed run left, ended by the owner's function fecha (whose name the warning
// gives) while a run is asked for: one another session is ending is left to it, and nothing
// met there fails the run asked for (the next request clears what stays).
QString fechaDeixado(const QString& fecha)
{
    return QStringLiteral("IF pg_try_advisory_xact_lock(hashtext('kv_fecha_login'), hashtext(r.rolname)) THEN "
                          "BEGIN PERFORM %1(r.rolname); EXCEPTION WHEN OTHERS THEN RAISE WARNING '%1 %: %', r.rolname, SQLERRM; END; "
                          "END IF; ")
        .arg(fecha);
}

// The functions that end a login of one run (deste: it names one of this company's): funcao,
// for the session that made the login and for the owner (false, nothing done, for any other:
// a run's name is in pg_roles for every login to read), and funcao_dono, the owner's own, for
// its functions that clear what killed runs left: its sessions ended (the owner takes the
// login's membership for that), what it owns in the company dropped, then the login itself:
// true only when it is gone.
QStringList sqlFechaLogin(const QString& funcao, const QString& deste, const QString& esquema)
{
    return QStringList{QStringLiteral("CREATE OR REPLACE FUNCTION %2(nome text) RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER "
                           "SET search_path = pg_catalog, pg_temp AS $kv$ BEGIN IF NOT (%1) THEN RETURN false; END IF; "
                           "IF NOT pg_has_role(session_user, current_user, 'USAGE') AND NOT %3 THEN RETURN false; END IF; "
                           "RETURN %4.%2_dono(nome); END $kv$")
                .arg(deste, funcao, daSessao(esquema), esquema),
            (QStringLiteral("CREATE OR REPLACE FUNCTION %2_dono(nome text) RETURNS boolean LANGUAGE plpgsql "
                          "SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$ DECLARE s record; BEGIN ")
                + trancaLogin(deste, QStringLiteral("false"))
                + QStringLiteral("EXECUTE format('ALTER ROLE %I NOLOGIN PASSWORD NULL', nome); "
                          "BEGIN "
                          "IF NOT pg_has_role(nome, 'USAGE') THEN EXECUTE format('GRANT %I TO %I', nome, current_user); END IF; "
                          "FOR s IN SELECT pid FROM pg_stat_activity WHERE usename = nome LOOP "
                          // A session that ended on its own between the list and the
                          // signal is not a failure: asked again on a fresh snapshot.
                          "IF NOT pg_terminate_backend(s.pid, 10000) THEN PERFORM pg_stat_clear_snapshot(); "
                          "IF EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = s.pid AND usename = nome) THEN "
                          "RAISE EXCEPTION 'a sessão % não terminou', s.pid; END IF; END IF; END LOOP; "
                          "EXECUTE format('DROP OWNED BY %I', nome); "
                          "EXECUTE format('DROP ROLE %I', nome); "
                          "EXCEPTION WHEN OTHERS THEN RAISE WARNING '%2 %: %', nome, SQLERRM; RETURN false; END; "
                          "RETURN NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = nome); END $kv$"))
                .arg(funcao)}
        + sqlSoExecutam(funcao + QStringLiteral("_dono(text)"), {});
}

// An outside tool's login for one run (its command line is readable by any local user): made
// by the owner on a sale point's request, of this company, member of one of its tools' groups
// only, with a password the server draws and a time limit the server reckons in UTC; dropped
// at the run's end with what it owns and its sessions, and one of this company's left behind
// once expired. Nothing else of the owner's is lent.
QStringList sqlFerramentas(const Nomes& n)
{
    const QString &leitura = n.p.leitura, &envio = n.p.envio, &corrida = n.p.corrida, &venda = n.p.venda;
    // `nome` names a run login of this company.
    // Asked by the role's oid: by its name, a role another session drops meanwhile fails the
    // question instead of answering it.
    const QString deCorrida = QStringLiteral("nome IS NOT NULL AND left(nome, %4) = '%3' AND EXISTS (SELECT 1 FROM pg_roles g WHERE g.rolname = nome "
                                             "AND (pg_has_role(g.oid, '%1', 'MEMBER') OR pg_has_role(g.oid, '%2', 'MEMBER') OR pg_has_role(g.oid, '%5', 'MEMBER')))")
                                  .arg(leitura, envio, corrida)
                                  .arg(corrida.size())
                                  .arg(n.p.copia);
    return QStringList{
        sqlCorridasSessao(n.esquema),
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_sessao_tem(login text) RETURNS boolean LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp "
                       "AS $kv$ BEGIN PERFORM %1.kv_corridas(); RETURN EXISTS (SELECT 1 FROM pg_temp.kv_corridas c WHERE c.login = kv_sessao_tem.login); END $kv$")
            .arg(n.esquema),
        QStringLiteral("REVOKE ALL ON FUNCTION %1.kv_corridas(), %1.kv_sessao_tem(text) FROM PUBLIC").arg(n.esquema),
        // The sale point that asked is named on the login, so its next start drops what a run
        // it was killed in left behind.
        QStringLiteral("DROP FUNCTION IF EXISTS kv_ferramenta_abre(text, integer)"),
        (QStringLiteral("CREATE OR REPLACE FUNCTION kv_ferramenta_abre(grupo text, segundos integer, posto text DEFAULT '') RETURNS text LANGUAGE plpgsql "
                       "SECURITY DEFINER SET search_path = pg_catalog, pg_temp SET TimeZone = 'UTC' SET DateStyle = 'ISO, YMD' AS $kv$ "
                       "DECLARE nome text; senha text; r record; papel text; BEGIN "
                       "papel := CASE grupo WHEN 'leitura' THEN '%1' WHEN 'envio' THEN '%2' WHEN 'copia' THEN '%6' END; "
                       "IF papel IS NULL THEN RAISE EXCEPTION 'Grupo de ferramenta desconhecido: %', grupo; END IF; "
                       // The backup's login reads the operators' passwords: the owner's alone to make.
                       "IF grupo = 'copia' AND NOT pg_has_role(session_user, current_user, 'USAGE') THEN "
                       "RAISE EXCEPTION 'A cópia de segurança só se faz com a ligação do dono da base de dados'; END IF; "

                       "IF segundos IS NULL OR segundos < 1 OR segundos > 86400 THEN RAISE EXCEPTION 'Limite de ferramenta inválido: %', segundos; END IF; "
                       // Expired, and the session that made it gone (a run that outlives its
                       // login's validity, the owner's backup, is its maker's to end).
                       "FOR r IN SELECT g.rolname FROM pg_roles g WHERE left(g.rolname, %4) = '%3' AND g.rolvaliduntil < clock_timestamp() "
                       "AND NOT ") + sessaoViva(QStringLiteral("shobj_description(g.oid, 'pg_authid')")) + QStringLiteral(" ORDER BY g.rolname LOOP "
                       "%5END LOOP; "
                       "nome := '%3' || left(replace(gen_random_uuid()::text, '-', ''), 24); "
                       "senha := replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', ''); "
                       "EXECUTE format('CREATE ROLE %I LOGIN INHERIT CONNECTION LIMIT 1 PASSWORD %L VALID UNTIL %L IN ROLE %I', nome, senha, "
                       "to_char((clock_timestamp() AT TIME ZONE 'UTC') + make_interval(secs => segundos), 'YYYY-MM-DD HH24:MI:SS') || '+00', papel); ")
         + comentarioSessao(n.esquema, QStringLiteral("coalesce(posto, '')")) + QStringLiteral("RETURN nome || ' ' || senha; END $kv$"))
            .arg(leitura, envio, corrida)
            .arg(corrida.size())
            .arg(fechaDeixado(n.esquema + QStringLiteral(".kv_ferramenta_fecha_dono")), n.p.copia),

        // The run's one connection seen taken (by its tool, which the sale point watches for):
        // the login then takes no other, so the password on the tool's command line opens
        // nothing more. The number of its sessions; -1 for no run login of this company.
        QStringLiteral("CREATE OR REPLACE FUNCTION kv_ferramenta_ligada(nome text) RETURNS integer LANGUAGE plpgsql "
                       "SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$ DECLARE n integer; BEGIN "
                       "IF NOT (%1) THEN RETURN -1; END IF; "
                       "SELECT count(*) INTO n FROM pg_stat_activity WHERE usename = nome; "
                       "IF n > 0 THEN ")
            .arg(deCorrida)
            + trancaLogin(deCorrida, QStringLiteral("-1"))
            + QStringLiteral("EXECUTE format('ALTER ROLE %I NOLOGIN PASSWORD NULL', nome); END IF; RETURN n; END $kv$"),
        // What a sale point's runs left behind, dropped at its start: the number dropped. Only
        // those whose session is gone, or is this one (another sale point naming this one's
        // folder ends no run still going).
        (QStringLiteral("CREATE OR REPLACE FUNCTION kv_ferramenta_limpa(posto text) RETURNS integer LANGUAGE plpgsql "
                       "SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$ DECLARE r record; n integer := 0; BEGIN "
                       "IF coalesce(posto, '') = '' THEN RETURN 0; END IF; "
                       "FOR r IN SELECT a.rolname, shobj_description(a.oid, 'pg_authid') AS d FROM pg_roles a WHERE left(a.rolname, %2) = '%1' ORDER BY a.rolname LOOP "
                       "IF r.d = 'posto ' || posto OR (r.d LIKE 'sessao % posto %' AND substr(r.d, strpos(r.d, ' posto ') + 7) = posto "
                       "AND ((to_regclass('pg_temp.kv_corridas') IS NOT NULL AND %3.kv_sessao_tem(r.rolname)) OR NOT ") + sessaoViva(QStringLiteral("r.d")) + QStringLiteral(")) THEN "
                       "IF %3.kv_ferramenta_fecha_dono(r.rolname) THEN n := n + 1; END IF; END IF; END LOOP; RETURN n; END $kv$"))
            .arg(corrida)
            .arg(corrida.size())
            .arg(n.esquema),
    } + sqlFechaLogin(QStringLiteral("kv_ferramenta_fecha"), deCorrida, n.esquema)
      + sqlSoExecutam(QStringLiteral("kv_ferramenta_abre(text, integer, text), kv_ferramenta_fecha(text), kv_ferramenta_limpa(text), "
                                     "kv_ferramenta_ligada(text)"),
                      {venda});
}

// The till's annulment calls the guard's function of signed documents.
QStringList sqlAnulacao(const Nomes& n)
{
    return {QStringLiteral("DO $kv$ BEGIN IF to_regprocedure('kv_assinado_anula(bigint, integer, text, numeric)') IS NOT NULL THEN "
                           "REVOKE ALL ON FUNCTION kv_assinado_anula(bigint, integer, text, numeric) FROM PUBLIC; "
                           "GRANT EXECUTE ON FUNCTION kv_assinado_anula(bigint, integer, text, numeric) TO %1; END IF; END $kv$")
                .arg(n.p.venda)};
}

// Every function of the schema that runs with its owner's rights: no one executes it but the
// roles its maker named, and it finds nothing a session put before the catalogue.
QString sqlDefinidores()
{
    return QStringLiteral("DO $kv$ DECLARE f oid; BEGIN FOR f IN SELECT p.oid FROM pg_proc p WHERE p.pronamespace = current_schema()::regnamespace "
                          "AND p.prosecdef AND pg_has_role(p.proowner, 'USAGE') LOOP "
                          "EXECUTE format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', f::regprocedure); "
                          "IF NOT EXISTS (SELECT 1 FROM pg_proc q, unnest(q.proconfig) c WHERE q.oid = f AND c LIKE 'search\\_path=%') THEN "
                          "EXECUTE format('ALTER FUNCTION %s SET search_path = pg_catalog, pg_temp', f::regprocedure); END IF; "
                          "END LOOP; END $kv$");
}

// The features that only read (LigacaoUtilizador.h): the company's tables as an outside
// reading tool reads them (the operators' columns a reading tool may not read left out), the
// owner's own tables of the structure, mark and restores not at all; no sequence, no function
// of the program's (EXECUTE goes to named roles only).
QStringList sqlConsulta(const Nomes& n)
{
    const QString &esquema = n.esquema, &consulta = n.p.consulta;
    return {
        QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(esquema, consulta),
        QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA %1 FROM %2").arg(esquema, consulta),
        QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA %1 FROM %2").arg(esquema, consulta),
        QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA %1 TO %2").arg(esquema, consulta),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT SELECT ON TABLES TO %2").arg(esquema, consulta),
        QStringLiteral("DO $kv$ DECLARE t text; c text; BEGIN "
                       "FOREACH t IN ARRAY ARRAY['estruturabd', 'marcabasedados', 'historicorestauros'] LOOP "
                       "IF to_regclass(quote_ident(current_schema()) || '.' || t) IS NOT NULL THEN "
                       "EXECUTE format('REVOKE ALL ON %I.%I FROM %2', current_schema(), t); END IF; END LOOP; "
                       "IF to_regclass('%1.users') IS NULL THEN RETURN; END IF; "
                       "EXECUTE 'REVOKE ALL ON %1.users FROM %2'; "
                       "SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) INTO c FROM pg_attribute "
                       "WHERE attrelid = '%1.users'::regclass AND attnum > 0 AND NOT attisdropped "
                       "AND has_column_privilege('%3', attrelid, attnum, 'SELECT'); "
                       "IF c IS NOT NULL THEN EXECUTE format('GRANT SELECT (%s) ON %1.users TO %2', c); END IF; END $kv$")
            .arg(esquema, consulta, n.p.leitura),
        // None of the program's functions either: one the schema still lets PUBLIC run (not
        // a trigger's, which runs only as one, nor one with the owner's rights, which goes to
        // the roles its maker names) goes to the company's other groups by name.
        QStringLiteral("DO $kv$ DECLARE f regprocedure; BEGIN FOR f IN SELECT p.oid::regprocedure FROM pg_proc p "
                       "WHERE p.pronamespace = current_schema()::regnamespace AND p.proname LIKE 'kv\\_%' AND p.prorettype <> 'trigger'::regtype "
                       "AND NOT p.prosecdef AND pg_has_role(p.proowner, 'USAGE') AND EXISTS (SELECT 1 FROM aclexplode(coalesce(p.proacl, acldefault('f', p.proowner))) a "
                       "WHERE a.grantee = 0 AND a.privilege_type = 'EXECUTE') LOOP "
                       "EXECUTE format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', f); "
                       "EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO %1, %2, %3, %4', f); END LOOP; END $kv$")
            .arg(n.p.venda, n.p.leitura, n.p.envio, n.p.copia),
    };
}

// The login of one run of a user's SQL (LigacaoUtilizador.h), whoever is logged in, the owner
// included: of this company, member of the sale group (scripts) or of the reading one (the
// features that only read) and nothing else, with a password the server draws, one
// connection, and a validity only long enough to connect. Dropped at the run's end with what
// it owns (large objects included) and its session; one a killed run left, once it can no
// longer log in and holds no session, by the next run's request.
QStringList sqlLoginsUtilizador(const Nomes& n)
{
    const QString &sql = n.p.sql, &venda = n.p.venda, &consulta = n.p.consulta;
    const QString daCorrida = QStringLiteral("nome IS NOT NULL AND left(nome, %1) = '%2' AND EXISTS (SELECT 1 FROM pg_roles g WHERE g.rolname = nome AND NOT g.rolsuper "
                                             "AND (pg_has_role(g.oid, '%3', 'MEMBER') OR pg_has_role(g.oid, '%4', 'MEMBER')))")
                                  .arg(sql.size())
                                  .arg(sql, venda, consulta);
    return sqlFechaLogin(QStringLiteral("kv_sql_fecha"), daCorrida, n.esquema) + QStringList{
        (QStringLiteral("CREATE OR REPLACE FUNCTION kv_sql_abre(modo text) RETURNS text LANGUAGE plpgsql "
                       "SECURITY DEFINER SET search_path = pg_catalog, pg_temp SET TimeZone = 'UTC' AS $kv$ "
                       "DECLARE nome text; senha text; papel text; r record; BEGIN "
                       "papel := CASE modo WHEN 'venda' THEN '%3' WHEN 'consulta' THEN '%4' END; "
                       "IF papel IS NULL THEN RAISE EXCEPTION 'Modo de ligação desconhecido: %', modo; END IF; "
                       "FOR r IN SELECT g.rolname FROM pg_roles g WHERE left(g.rolname, %1) = '%2' AND g.rolvaliduntil < clock_timestamp() "
                       "AND NOT EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.usename = g.rolname) ORDER BY g.rolname LOOP "
                       "%5END LOOP; "
                       "nome := '%2' || left(replace(gen_random_uuid()::text, '-', ''), 24); "
                       "senha := replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', ''); "
                       "EXECUTE format('CREATE ROLE %I LOGIN INHERIT CONNECTION LIMIT 1 PASSWORD %L VALID UNTIL %L IN ROLE %I', nome, senha, "
                       "to_char(clock_timestamp() + interval '2 minutes', 'YYYY-MM-DD HH24:MI:SS') || '+00', papel); ")
         + comentarioSessao(n.esquema, QStringLiteral("''")) + QStringLiteral("RETURN nome || ' ' || senha; END $kv$"))
            .arg(sql.size())
            .arg(sql, venda, consulta, fechaDeixado(n.esquema + QStringLiteral(".kv_sql_fecha_dono"))),
    } + sqlSoExecutam(QStringLiteral("kv_sql_abre(text), kv_sql_fecha(text)"), {venda});
}

// The secret that seals the company's backups, the owner's alone: in a schema of the owner's
// that no other login reads and no backup takes (the backup leaves kv_selo out), one per
// database (by its oid: a database copied on the server, CREATE DATABASE ... TEMPLATE, makes
// its own, so the two never confirm each other's backups).
QStringList sqlSelo()
{
    return {
        QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(kEsquemaSelo),
        QStringLiteral("REVOKE ALL ON SCHEMA %1 FROM PUBLIC").arg(kEsquemaSelo),
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1.segredo (base oid PRIMARY KEY, segredo bytea NOT NULL CHECK (length(segredo) = 32))")
            .arg(kEsquemaSelo),
        QStringLiteral("REVOKE ALL ON %1.segredo FROM PUBLIC").arg(kEsquemaSelo),
        QStringLiteral("DELETE FROM %1.segredo WHERE base <> (SELECT oid FROM pg_database WHERE datname = current_database())").arg(kEsquemaSelo),
        sqlCriaSegredoSelo(),
    };
}

// A trigger function finds the company's tables and nothing a session put before them.
QString sqlCaminhoGatilhos()
{
    return QStringLiteral("DO $kv$ DECLARE f oid; BEGIN FOR f IN SELECT p.oid FROM pg_proc p WHERE p.pronamespace = current_schema()::regnamespace "
                          "AND p.prorettype = 'trigger'::regtype AND pg_has_role(p.proowner, 'USAGE') LOOP "
                          "EXECUTE format('ALTER FUNCTION %s SET search_path = %I, pg_temp', f::regprocedure, current_schema()); "
                          "END LOOP; END $kv$");
}

// Large objects outlive the session that made them and need no right to be made: any the
// schema's owner does not own is removed (the owner takes its maker's membership for that,
// and gives it back).
QString sqlObjectosGrandes()
{
    return QStringLiteral(
        "DO $kv$ DECLARE r record; membro boolean; BEGIN "
        "FOR r IN SELECT DISTINCT m.lomowner AS dono FROM pg_largeobject_metadata m WHERE NOT pg_has_role(m.lomowner, 'USAGE') LOOP "
        "BEGIN membro := pg_has_role(r.dono, 'MEMBER'); "
        "IF NOT membro THEN EXECUTE format('GRANT %I TO %I', pg_get_userbyid(r.dono), current_user); END IF; "
        "PERFORM lo_unlink(m.oid) FROM pg_largeobject_metadata m WHERE m.lomowner = r.dono; "
        "IF NOT membro THEN EXECUTE format('REVOKE %I FROM %I', pg_get_userbyid(r.dono), current_user); END IF; "
        "EXCEPTION WHEN OTHERS THEN RAISE WARNING 'Objectos grandes de % não removidos: %', r.dono::regrole, SQLERRM; END; "
        "END LOOP; END $kv$");
}

// The database's own rights, where the owner of the structure owns it too: only the company's
// groups connect, only the sale points make temporary tables (their work tables, seen by no
// other session).
QStringList sqlBase(const Nomes& n)
{
    if (!n.donoBase) return {};
    return {QStringLiteral("REVOKE CONNECT, TEMPORARY ON DATABASE %1 FROM PUBLIC").arg(n.base),
            QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2, %3, %4, %5, %6").arg(n.base, n.p.venda, n.p.leitura, n.p.envio, n.p.copia, n.p.consulta),
            // The sale points' work tables, in each session's own temporary schema.
            QStringLiteral("GRANT TEMPORARY ON DATABASE %1 TO %2").arg(n.base, n.p.venda)};
}

// The sale point's login in the company's sale group, out of the older shared groups.
QStringList sqlLogin(Connection& cn, const Nomes& n, const QString& utilizador)
{
    if (utilizador.trimmed().isEmpty() || utilizador.trimmed() == n.eu) return {};
    const QString u = cn.Scalar(QStringLiteral("SELECT quote_ident(?)"), {utilizador.trimmed()}).toString();
    const QString literal = cn.Scalar(QStringLiteral("SELECT quote_literal(?)"), {utilizador.trimmed()}).toString();
    QStringList sql{QStringLiteral("GRANT %1 TO %2").arg(n.p.venda, u)};
    for (const QString& g : gruposAntigos())
        sql << QStringLiteral("DO $kv$ BEGIN IF EXISTS (SELECT 1 FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid "
                              "JOIN pg_roles u ON u.oid = m.member WHERE g.rolname = '%1' AND u.rolname = %2) THEN "
                              "EXECUTE format('REVOKE %I FROM %I', '%1', %2); END IF; END $kv$")
                   .arg(g, literal);
    return sql;
}
} // namespace

QString criaPapel(const QString& nome)
{
    return QStringLiteral("DO $kv$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN "
                          "CREATE ROLE %1 NOLOGIN; END IF; END $kv$")
        .arg(nome);
}

QStringList sqlSoExecutam(const QString& funcoes, const QStringList& papeis)
{
    QStringList sql{QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(funcoes)};
    if (!papeis.isEmpty()) sql << QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(funcoes, papeis.join(QStringLiteral(", ")));
    return sql;
}

QString sqlTabelaDaSessao(const QString& nome, const QString& tabela, const QString& recusa)
{
    return QStringLiteral("IF to_regclass('pg_temp.%1') IS NULL THEN %2 END IF; "
                          "IF NOT EXISTS (SELECT 1 FROM pg_class c WHERE c.oid = to_regclass('pg_temp.%1') AND c.relkind = 'r' "
                          "AND c.relnamespace = pg_my_temp_schema() AND c.relowner = (SELECT r.oid FROM pg_roles r WHERE r.rolname = current_user)) THEN "
                          "RAISE EXCEPTION '%3'; END IF; ")
        .arg(nome, tabela, recusa);
}

QString sqlCriaSegredoSelo()
{
    return QStringLiteral("INSERT INTO %1.segredo (base, segredo) SELECT oid, decode(replace(gen_random_uuid()::text || gen_random_uuid()::text, "
                          "'-', ''), 'hex') FROM pg_database WHERE datname = current_database() ON CONFLICT (base) DO NOTHING")
        .arg(kEsquemaSelo);
}

QString sqlLeSegredoSelo()
{
    return QStringLiteral("SELECT encode(s.segredo, 'hex') FROM %1.segredo s INNER JOIN pg_database d ON d.oid = s.base "
                          "WHERE d.datname = current_database()")
        .arg(kEsquemaSelo);
}

PapeisEmpresa papeisEmpresa(const QString& base)
{
    QString nome;
    for (const QChar c : base) nome += (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ? c : u'_';
    // "kv_" + name + "_corrida_" + 24 random hex digits within 63 bytes.
    constexpr int kMaximo = 27;
    if (nome != base || nome.size() > kMaximo)
        nome = nome.left(kMaximo - 9) + u'_'
               + QString::fromLatin1(QCryptographicHash::hash(base.toUtf8(), QCryptographicHash::Sha256).toHex().left(8));
    const QString p = QStringLiteral("kv_") + nome;
    return {p + QStringLiteral("_venda"), p + QStringLiteral("_leitura"), p + QStringLiteral("_envio"), p + QStringLiteral("_copia"),
            p + QStringLiteral("_corrida_"), p + QStringLiteral("_consulta"), p + QStringLiteral("_sql_")};
}

bool podeMudarEstrutura(Connection& cn)
{
    if (!ehPg(cn)) return true;
    // The owner of the structure: it owns the company's own table of the structure's version
    // (a database with none yet: whoever may make objects in the schema).
    const QVariant v = cn.Scalar(QStringLiteral(
        "SELECT has_schema_privilege(current_schema(), 'CREATE') AND COALESCE((SELECT pg_has_role(relowner, 'USAGE') FROM pg_class "
        "WHERE oid = to_regclass(quote_ident(current_schema()) || '.estruturabd')), true)"));
    return v.isValid() && v.toBool();
}

QString mensagemSoDono(Connection& cn)
{
    return QStringLiteral("A base de dados %1 tem de ser actualizada pelo seu dono (o utilizador %2 do servidor não a pode alterar). "
                          "No servidor, corra: kravelo --actualizar <pasta do posto> --dono <ficheiro com a ligação do dono>")
        .arg(databaseName(cn.params()), cn.params().user);
}

namespace {
bool reservaComTexto(Connection& cn, QString* erro)
{
    if (!ehPg(cn)) return true;
    return executaDireito(cn,
                          QStringLiteral("DO $kv$ DECLARE l text; BEGIN "
                                         "SELECT string_agg(format('%I.%I', n.nspname, c.relname), ', ' ORDER BY c.relname) INTO l FROM pg_class c "
                                         "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') "
                                         "AND pg_has_role(c.relowner, 'USAGE'); "
                                         "IF l IS NOT NULL THEN EXECUTE 'LOCK TABLE ' || l || ' IN SHARE UPDATE EXCLUSIVE MODE'; END IF; END $kv$"),
                          erro);
}

bool aplicaComTexto(Connection& cn, const QString& utilizador, QString* erro)
{
    if (!ehPg(cn)) return true;
    if (!reservaComTexto(cn, erro)) {
        if (erro) *erro = QStringLiteral("Direitos da base de dados: %1").arg(*erro);
        return false;
    }
    Recordset nomes = cn.OpenRecordset(QStringLiteral("SELECT quote_ident(current_schema()), quote_ident(current_database()), current_user, "
                                                      "(SELECT pg_has_role(datdba, 'USAGE') FROM pg_database WHERE datname = current_database()), "
                                                      "current_database()"));
    if (!nomes.ok() || nomes.Eof()) {
        if (erro) *erro = nomes.error();
        return false;
    }
    Nomes n{nomes.Text(0), nomes.Text(1), nomes.Text(2), nomes.Value(3).toBool(), papeisEmpresa(nomes.Text(4))};
    for (const QString& p : {n.p.venda, n.p.leitura, n.p.envio, n.p.copia, n.p.consulta}) {
        if (!executaDireito(cn, criaPapel(p), erro)) {
            if (erro)
                *erro = QStringLiteral("Faltam os papéis %1, %2 e %3 no servidor e %4 não os pode criar (precisa de CREATEROLE): %5")
                            .arg(n.p.venda, n.p.leitura, n.p.envio, n.eu, *erro);
            return false;
        }
    }
    QStringList sql{sqlRetiraOutros(n)};
    // The owner is counted in the sale group (what the sale group may, the owner may).
    sql << QStringLiteral("GRANT %1 TO %2").arg(n.p.venda, cn.Scalar(QStringLiteral("SELECT quote_ident(current_user)")).toString());
    sql << sqlLinhas(n) << sqlDireitosOperadores(n.esquema, n.p) << sqlAnulacaoAssinados(n.esquema, n.p)
        << sqlCodigoSerie(n.esquema, n.p) << sqlGuardaSeries(n.esquema, n.p) << sqlRetentores(n.esquema, n.p) << sqlEscritasTipo(cn.motor(), n.esquema, n.p) << sqlGuardaLinhasVenda(n.esquema) << sqlGuardaUtilizadorPg(n.esquema, n.p.sql) << sqlConsulta(n) << sqlFerramentas(n) << sqlSelo() << sqlLoginsUtilizador(n) << sqlAnulacao(n)
        << sqlCaminhoGatilhos() << sqlDefinidores()
        << sqlObjectosGrandes() << sqlBase(n) << sqlLogin(cn, n, utilizador) << sqlLimiteLigacoes(n.p);
    for (const QString& s : sql)
        if (!executaDireito(cn, s, erro)) {
            if (erro) *erro = QStringLiteral("Direitos da base de dados: %1 [%2]").arg(*erro, s.left(120));
            return false;
        }
    return true;
}
} // namespace

platform::Resultado reservaTabelas(Connection& cn)
{
    QString erro;
    return reservaComTexto(cn, &erro) ? platform::Resultado{} : falhaDoPasso(cn, erro);
}

platform::Resultado aplicaDireitos(Connection& cn, const QString& utilizador)
{
    QString erro;
    return aplicaComTexto(cn, utilizador, &erro) ? platform::Resultado{} : falhaDoPasso(cn, erro);
}

QString colunasLegiveis(Connection& cn, const QString& tabela, const QString& alias)
{
    const QString todas = alias + QStringLiteral(".*");
    if (!ehPg(cn)) return todas;
    const QString c = cn.Scalar(QStringLiteral("SELECT string_agg(? || '.' || quote_ident(attname), ', ' ORDER BY attnum) FROM pg_attribute "
                                               "WHERE attrelid = to_regclass(lower(?)) AND attnum > 0 AND NOT attisdropped "
                                               "AND has_column_privilege(attrelid, attnum, 'SELECT')"),
                                {alias, tabela})
                          .toString();
    return c.isEmpty() ? todas : c;
}

QString tabelaTrabalho(Connection& cn, const QString& nome)
{
    return ehPg(cn) && !cn.CriaNoEsquema() ? kEsquemaTrabalho + u'.' + nome : nome;
}

} // namespace db
