/*
 * Makes the roles and gives the rights of one company's PostgreSQL database; on another engine the
 * functions that change the server return success without running a statement. Role names are
 * computed from the database's raw name. Applying the rights locks the tables, makes the groups,
 * gathers every statement into one list and runs it in order, stopping at the first failure. No
 * unit is opened here, so what ran before a failure is undone only when the caller holds one. The
 * public functions turn the error text into a Resultado through falhaDoPasso.
 */
#include "db/Direitos.h"
#include "db/DireitosOperadores.h"
#include "db/EscritasTipo.h"
#include "db/Retentores.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/Recordset.h"
#include "db/RotinasServidor.h"
#include "db/SQLUtilizador.h"
#include "db/TipoFalha.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QStringList>

namespace db {

namespace {
bool ehPg(Connection& cn) { return cn.engine() == Engine::PostgreSQL; }

// A negative return from Execute is the failure; zero rows is a success. The connection's text is
// copied at once, before another statement runs on it. On success erro keeps whatever it held.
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

// esquema and base are already quoted by quote_ident and go into SQL as they are; eu is the bare
// current_user, to be compared with a login's name and not spliced as an identifier.
struct Nomes {
    QString esquema, base, eu;
    bool donoBase = false;
    PapeisEmpresa p;
};

// The sale point's login in the company's sale group, out of the older shared groups.
QStringList sqlLogin(Connection& cn, const Nomes& n, const QString& utilizador)
{
    // The role running this gets no statement here: aplicaComTexto already grants it the sale
    // group, and PostgreSQL refuses to make a role a member of itself through its own groups only,
    // not by name, so an empty list is enough.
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

// CREATE ROLE has no IF NOT EXISTS, hence the block. The name is spliced unquoted, both as literal
// and as identifier, so it must be plain lower-case ASCII as papeisEmpresa makes it.
QString criaPapel(const QString& nome)
{
    return QStringLiteral("DO $kv$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN "
                          "CREATE ROLE %1 NOLOGIN; END IF; END $kv$")
        .arg(nome);
}

// Two UUIDs without their hyphens are 64 hex digits, which decode turns into 32 bytes. The row is
// keyed by the database's oid, and the conflict clause keeps a secret already there, so running
// this again never changes it.
QString sqlCriaSegredoSelo()
{
    return QStringLiteral("INSERT INTO %1.segredo (base, segredo) SELECT oid, decode(replace(gen_random_uuid()::text || gen_random_uuid()::text, "
                          "'-', ''), 'hex') FROM pg_database WHERE datname = current_database() ON CONFLICT (base) DO NOTHING")
        .arg(kEsquemaSelo);
}

// The join on the oid picks this database's row alone: one carried in from a database with another
// oid is not returned, and the answer is then empty.
QString sqlLeSegredoSelo()
{
    return QStringLiteral("SELECT encode(s.segredo, 'hex') FROM %1.segredo s INNER JOIN pg_database d ON d.oid = s.base "
                          "WHERE d.datname = current_database()")
        .arg(kEsquemaSelo);
}

PapeisEmpresa papeisEmpresa(const QString& base)
{
    // Characters outside a-z, 0-9 and _ become _, and any such change forces the digest below. So
    // loja_1 gives kv_loja_1_venda, while loja-1 gives kv_loja_1_, eight hex digits and _venda:
    // the two stay apart.
    QString nome;
    for (const QChar c : base) nome += (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ? c : u'_';
    // "kv_" + name + "_corrida_" + 24 random hex digits within 63 bytes.
    constexpr int kMaximo = 27;
    // 18 characters of the name, an underscore and 8 digits of digest make the 27 allowed; with
    // kv_ (3), _corrida_ (9) and 24 random digits that is exactly 63. The digest is taken from the
    // original name, not the replaced one.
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
    // An invalid value counts as not allowed.
    return v.isValid() && v.toBool();
}

QString mensagemSoDono(Connection& cn)
{
    return QStringLiteral("A base de dados %1 tem de ser actualizada pelo seu dono (o utilizador %2 do servidor não a pode alterar). "
                          "No servidor, corra: kravelo --actualizar <pasta do posto> --dono <ficheiro com a ligação do dono>")
        .arg(databaseName(cn.params()), cn.params().user);
}


namespace {
// Locks the ordinary and partitioned tables whose owner's rights this role has, in name order, so
// that two such units take them in the same order. The mode conflicts with itself: a second unit
// waits for the first. The locks last to the end of the transaction, so without an open unit they
// are gone when the block ends. With no table there is nothing to lock.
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
    // The database's name is read twice: quoted for the SQL, and bare for papeisEmpresa, which
    // would take the quotes for odd characters and name other roles.
    Recordset nomes = cn.OpenRecordset(QStringLiteral("SELECT quote_ident(current_schema()), quote_ident(current_database()), current_user, "
                                                      "(SELECT pg_has_role(datdba, 'USAGE') FROM pg_database WHERE datname = current_database()), "
                                                      "current_database()"));
    if (!nomes.ok() || nomes.Eof()) {
        if (erro) *erro = nomes.error();
        return false;
    }
    Nomes n{nomes.Text(0), nomes.Text(1), nomes.Text(2), nomes.Value(3).toBool(), papeisEmpresa(nomes.Text(4))};
    // The groups must exist before any statement that names them. corrida and sql are left out
    // because they are prefixes, not roles.
    for (const QString& p : {n.p.venda, n.p.leitura, n.p.envio, n.p.copia, n.p.consulta}) {
        if (!executaDireito(cn, criaPapel(p), erro)) {
            if (erro)
                *erro = QStringLiteral("Faltam os papéis %1, %2 e %3 no servidor e %4 não os pode criar (precisa de CREATEROLE): %5")
                            .arg(n.p.venda, n.p.leitura, n.p.envio, n.eu, *erro);
            return false;
        }
    }
    const QHash<QString, QString> v = valoresEmpresa(n.esquema, n.p);
    // Each script gets its own values plus the company's; where a key is in both, QHash::insert
    // lets the company's value win. proprios is a copy, so one script's values do not reach the
    // next.
    const auto regras = [&](const QString& nome, QHash<QString, QString> proprios = {}) {
        proprios.insert(v);
        return instrucoesServidor(nome, proprios);
    };
    QStringList sql = regras(QStringLiteral("retira_outros"), {{QStringLiteral("dono_base"), n.donoBase ? QStringLiteral("true") : QStringLiteral("false")}});
    // The owner is counted in the sale group (what the sale group may, the owner may).
    sql << QStringLiteral("GRANT %1 TO %2").arg(n.p.venda, cn.Scalar(QStringLiteral("SELECT quote_ident(current_user)")).toString());
    for (const char* f : {"linhas", "operadores", "anulacao_assinados", "codigo_serie", "guarda_series", "retentores"})
        sql << regras(QString::fromLatin1(f));
    sql << regras(QStringLiteral("escritas_tipo"), valoresEscritasTipo(cn.motor())) << regras(QStringLiteral("linhas_venda"))
        << regras(QStringLiteral("postos"))
        << regras(QStringLiteral("assinaturas")) << regras(QStringLiteral("documentos")) << regras(QStringLiteral("ccorrente"))
        << sqlGuardaUtilizadorPg(v);
    for (const char* f : {"consulta", "ferramentas", "selo"}) sql << regras(QString::fromLatin1(f));
    // This INSERT needs the table segredo, with base unique, in place by the time it runs.
    sql << sqlCriaSegredoSelo();
    for (const char* f : {"logins_utilizador", "anulacao", "caminho_gatilhos", "definidores", "objectos_grandes"})
        sql << regras(QString::fromLatin1(f));
    // The database's own rights, where the owner of the structure owns it too.
    if (n.donoBase) sql << regras(QStringLiteral("base"), {{QStringLiteral("base"), n.base}});
    sql << sqlLogin(cn, n, utilizador) << regras(QStringLiteral("limite_ligacoes"));
    for (const QString& s : sql)
        if (!executaDireito(cn, s, erro)) {
            // Both texts go in a single arg call, so a %1 inside the server's error or the
            // statement is not taken for a marker. The statement is cut to 120 characters, enough
            // to recognise it.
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

platform::Resultado gravaChaveEmpresa(Connection& cn, const QString& modulo, const QString& expoente, int bytes)
{
    if (!ehPg(cn)) return {};
    static const QRegularExpression numero(QStringLiteral("^[0-9]+$"));
    // The numbers are spliced into the script's text, so only decimal digits pass: 65537 is
    // accepted, 0x10001 refused. Under 64 bytes (512 bits) the key is refused before anything is
    // sent.
    if (!numero.match(modulo).hasMatch() || !numero.match(expoente).hasMatch() || bytes < 64)
        return platform::Resultado::recusada(QStringLiteral("A chave pública da empresa não é uma chave RSA: o servidor não a guardou."));
    const QString esquema = cn.Scalar(QStringLiteral("SELECT quote_ident(current_schema())")).toString();
    for (const QString& s : instrucoesServidor(QStringLiteral("chave_empresa"), {{QStringLiteral("esquema"), esquema}, {QStringLiteral("modulo"), modulo},
                                                                               {QStringLiteral("expoente"), expoente}, {QStringLiteral("bytes"), QString::number(bytes)}}))
        if (cn.Execute(s) < 0) return falhaDoPasso(cn, QStringLiteral("A chave pública da empresa não se guardou no servidor: %1").arg(cn.lastError()));
    return {};
}

// The answer is the body of a constant function, so changing it means replacing the function.
// PostgreSQL lets PUBLIC execute a new function by default, hence the REVOKE, which can only
// follow the creation.
platform::Resultado gravaEmpresaComTexto(Connection& cn, bool comTexto)
{
    if (!ehPg(cn)) return {};
    const QString esquema = cn.Scalar(QStringLiteral("SELECT quote_ident(current_schema())")).toString();
    for (const QString& s : {QStringLiteral("CREATE OR REPLACE FUNCTION %1.kv_empresa_com_texto() RETURNS boolean LANGUAGE sql IMMUTABLE AS 'SELECT %2'")
                                 .arg(esquema, comTexto ? QStringLiteral("true") : QStringLiteral("false")),
                             QStringLiteral("REVOKE ALL ON FUNCTION %1.kv_empresa_com_texto() FROM PUBLIC").arg(esquema)})
        if (cn.Execute(s) < 0) return falhaDoPasso(cn, QStringLiteral("O país da licença da empresa não se guardou no servidor: %1").arg(cn.lastError()));
    return {};
}

QString colunasLegiveis(Connection& cn, const QString& tabela, const QString& alias)
{
    const QString todas = alias + QStringLiteral(".*");
    if (!ehPg(cn)) return todas;
    // System columns (attnum below 1) and dropped ones are skipped, and the table's column order
    // is kept. For alias u and a table whose readable columns are idusr and codusr the result is
    // "u.idusr, u.codusr".
    const QString c = cn.Scalar(QStringLiteral("SELECT string_agg(? || '.' || quote_ident(attname), ', ' ORDER BY attnum) FROM pg_attribute "
                                               "WHERE attrelid = to_regclass(lower(?)) AND attnum > 0 AND NOT attisdropped "
                                               "AND has_column_privilege(attrelid, attnum, 'SELECT')"),
                                {alias, tabela})
                          .toString();
    // Nothing comes back for an unknown table or one with no readable column; the caller still
    // gets a usable select list.
    return c.isEmpty() ? todas : c;
}

QString tabelaTrabalho(Connection& cn, const QString& nome)
{
    // The choice follows what cn says of itself: a connection that makes its objects in the schema
    // keeps the plain name, even on PostgreSQL.
    return ehPg(cn) && !cn.CriaNoEsquema() ? kEsquemaTrabalho + u'.' + nome : nome;
}

} // namespace db
