#include "db/Direitos.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/Recordset.h"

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

// A role of the server made when missing, without rights of its own.
QString criaPapel(const QString& nome)
{
    return QStringLiteral("DO $kv$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN "
                          "CREATE ROLE %1 NOLOGIN; END IF; END $kv$")
        .arg(nome);
}
} // namespace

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

bool aplicaDireitos(Connection& cn, QString* erro) { return aplicaDireitos(cn, {}, erro); }

bool aplicaDireitos(Connection& cn, const QString& utilizador, QString* erro)
{
    if (!ehPg(cn)) return true;
    Recordset nomes = cn.OpenRecordset(QStringLiteral("SELECT quote_ident(current_schema()), quote_ident(current_database()), current_user, "
                                                      "(SELECT pg_has_role(datdba, 'USAGE') FROM pg_database WHERE datname = current_database())"));
    if (!nomes.ok() || nomes.Eof()) {
        if (erro) *erro = nomes.error();
        return false;
    }
    const QString esquema = nomes.Text(0), base = nomes.Text(1), eu = nomes.Text(2);
    const bool donoBase = nomes.Value(3).toBool();
    const QString venda = kPapelVenda, leitura = kPapelLeitura, envio = kPapelEnvio, trabalho = kEsquemaTrabalho;
    for (const QString& p : {venda, leitura, envio}) {
        if (!executaDireito(cn, criaPapel(p), erro)) {
            if (erro)
                *erro = QStringLiteral("Faltam os papéis %1, %2 e %3 no servidor e %4 não os pode criar (precisa de CREATEROLE): %5")
                            .arg(venda, leitura, envio, eu, *erro);
            return false;
        }
    }
    QStringList sql{
        // No one else makes objects in the company's schema, nor temporary tables that would
        // stand in for its tables in their own session.
        QStringLiteral("REVOKE CREATE ON SCHEMA %1 FROM PUBLIC").arg(esquema),
        QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2, %3, %4").arg(esquema, venda, leitura, envio),
        // The rows, never the tables: no TRUNCATE, TRIGGER or REFERENCES, whatever an older
        // grant gave.
        QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA %1 FROM %2, %3, %4").arg(esquema, venda, leitura, envio),
        QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2").arg(esquema, venda),
        QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(esquema, venda),
        QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA %1 TO %2, %3").arg(esquema, leitura, envio),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO %2").arg(esquema, venda),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO %2").arg(esquema, venda),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT SELECT ON TABLES TO %2, %3").arg(esquema, leitura, envio),
        // The structure's version and the company's own mark (a restore checks a backup is of
        // this company by it) are the owner's to write.
        QStringLiteral("DO $kv$ DECLARE t text; BEGIN FOREACH t IN ARRAY ARRAY['estruturabd', 'marcabasedados'] LOOP "
                       "IF to_regclass(quote_ident(current_schema()) || '.' || t) IS NOT NULL THEN "
                       "EXECUTE format('REVOKE INSERT, UPDATE, DELETE ON %I.%I FROM %1', current_schema(), t); END IF; END LOOP; END $kv$")
            .arg(venda),
        // The answers of the tax authority that the sending tools write.
        QStringLiteral("DO $kv$ DECLARE t text; BEGIN FOREACH t IN ARRAY ARRAY['documentoenvio', 'documentoenvioe'] LOOP "
                       "IF to_regclass(quote_ident(current_schema()) || '.' || t) IS NOT NULL THEN "
                       "EXECUTE format('GRANT INSERT, UPDATE ON %I.%I TO %1', current_schema(), t); END IF; END LOOP; END $kv$")
            .arg(envio),
        QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(esquema, envio),
        // The sale point's own tables made at run time.
        QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(trabalho),
        QStringLiteral("REVOKE ALL ON SCHEMA %1 FROM PUBLIC").arg(trabalho),
        QStringLiteral("GRANT USAGE, CREATE ON SCHEMA %1 TO %2").arg(trabalho, venda),
        // An outside tool's login for one run (its command line is readable by any local
        // user): made by the owner on a sale point's request, member of a tool's group only,
        // with a password the server draws and a time limit; dropped at the run's end, and
        // one left behind once expired. Nothing else of the owner's is lent.
        QStringLiteral("CREATE OR REPLACE FUNCTION kv_ferramenta_abre(grupo text, segundos integer) RETURNS text LANGUAGE plpgsql "
                       "SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$ "
                       "DECLARE nome text; senha text; r record; BEGIN "
                       "IF grupo IS NULL OR grupo NOT IN ('%1', '%2') THEN RAISE EXCEPTION 'Grupo de ferramenta desconhecido: %', grupo; END IF; "
                       "IF segundos IS NULL OR segundos < 1 OR segundos > 86400 THEN RAISE EXCEPTION 'Limite de ferramenta inválido: %', segundos; END IF; "
                       "FOR r IN SELECT rolname FROM pg_roles WHERE rolname LIKE 'kv\\_corrida\\_%' AND rolvaliduntil < clock_timestamp() LOOP "
                       "BEGIN EXECUTE format('DROP ROLE %I', r.rolname); EXCEPTION WHEN OTHERS THEN NULL; END; END LOOP; "
                       "nome := 'kv_corrida_' || replace(gen_random_uuid()::text, '-', ''); "
                       "senha := replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', ''); "
                       "EXECUTE format('CREATE ROLE %I LOGIN INHERIT CONNECTION LIMIT 8 PASSWORD %L VALID UNTIL %L IN ROLE %I', "
                       "nome, senha, (clock_timestamp() + make_interval(secs => segundos))::text, grupo); "
                       "RETURN nome || ' ' || senha; END $kv$")
            .arg(leitura, envio),
        QStringLiteral("CREATE OR REPLACE FUNCTION kv_ferramenta_fecha(nome text) RETURNS boolean LANGUAGE plpgsql "
                       "SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $kv$ BEGIN "
                       "IF nome IS NULL OR nome NOT LIKE 'kv\\_corrida\\_%' OR NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = nome) "
                       "OR NOT (pg_has_role(nome, '%1', 'MEMBER') OR pg_has_role(nome, '%2', 'MEMBER')) THEN RETURN false; END IF; "
                       "EXECUTE format('ALTER ROLE %I NOLOGIN PASSWORD NULL', nome); "
                       "BEGIN EXECUTE format('DROP ROLE %I', nome); EXCEPTION WHEN OTHERS THEN NULL; END; "
                       "RETURN true; END $kv$")
            .arg(leitura, envio),
        QStringLiteral("REVOKE ALL ON FUNCTION kv_ferramenta_abre(text, integer), kv_ferramenta_fecha(text) FROM PUBLIC"),
        QStringLiteral("GRANT EXECUTE ON FUNCTION kv_ferramenta_abre(text, integer), kv_ferramenta_fecha(text) TO %1").arg(venda),
        // A trigger function finds the company's tables and nothing a session put before them.
        QStringLiteral("DO $kv$ DECLARE f oid; BEGIN FOR f IN SELECT p.oid FROM pg_proc p WHERE p.pronamespace = current_schema()::regnamespace "
                       "AND p.prorettype = 'trigger'::regtype AND pg_has_role(p.proowner, 'USAGE') LOOP "
                       "EXECUTE format('ALTER FUNCTION %s SET search_path = %I, pg_temp', f::regprocedure, current_schema()); "
                       "END LOOP; END $kv$"),
    };
    // The database's own rights, where the owner of the structure owns it too.
    if (donoBase)
        sql << QStringLiteral("REVOKE TEMPORARY ON DATABASE %1 FROM PUBLIC").arg(base)
            << QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2, %3, %4").arg(base, venda, leitura, envio);
    if (!utilizador.trimmed().isEmpty() && utilizador.trimmed() != eu)
        sql << QStringLiteral("GRANT %1 TO %2").arg(venda, cn.Scalar(QStringLiteral("SELECT quote_ident(?)"), {utilizador.trimmed()}).toString());
    for (const QString& s : sql)
        if (!executaDireito(cn, s, erro)) {
            if (erro) *erro = QStringLiteral("Direitos da base de dados: %1 [%2]").arg(*erro, s.left(120));
            return false;
        }
    return true;
}

QString tabelaTrabalho(Connection& cn, const QString& nome)
{
    return ehPg(cn) ? kEsquemaTrabalho + u'.' + nome : nome;
}

} // namespace db
