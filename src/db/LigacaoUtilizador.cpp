#include "db/LigacaoUtilizador.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/Direitos.h"
#include "db/Recordset.h"
#include "db/SQLUtilizador.h"
#include "db/TipoFalha.h"

namespace db {

namespace {
// Why cn did not open or was refused, in Portuguese after antes: the cause the program knows
// (a server stopped, no more connections, a full disk...), else that the server refused it
// and the way on; the engine's own words apart, for the technician.
platform::Resultado falhaDaLigacao(const Connection& cn, const QString& antes)
{
    using platform::Falha;
    if (cn.lastError().isEmpty())
        return platform::Resultado::falha(Falha::Motor, antes + QStringLiteral("o servidor de base de dados não respondeu; verifique a rede e o servidor, e repita."));
    const platform::Resultado f = cn.ultimaFalha();
    // The engine's words alone: no cause the program knows.
    if (!f.textoMotor().isEmpty() && f.texto() == f.textoMotor())
        return platform::Resultado::falha(f.tipo(), antes + QStringLiteral("a base de dados da empresa recusou-a; repita e, se voltar a acontecer, chame o técnico."),
                                          f.textoMotor());
    // The connection's whole message kept for the technician where the cause stood alone.
    const platform::Resultado r = falhaDe(f, antes);
    return r.textoMotor().isEmpty() ? platform::Resultado::falha(r.tipo(), r.texto(), cn.lastError()) : r;
}

platform::Resultado falhaAbertura(const Connection& cn) { return falhaDaLigacao(cn, QStringLiteral("Não foi possível abrir a ligação da listagem: ")); }

const QString kFalhaLigacao = QStringLiteral("FALHA NA LIGAÇÃO À BASE DE DADOS");
} // namespace

platform::Resultado falhaLigacaoListagem(const platform::Resultado& abertura)
{
    return falhaDe(abertura, kFalhaLigacao + QStringLiteral(": "));
}

platform::Resultado falhaLigacaoListagem(const Connection& cn) { return falhaDaLigacao(cn, kFalhaLigacao + QStringLiteral(": ")); }

LigacaoUtilizador::LigacaoUtilizador(Connection& programa, Modo modo)
    : LigacaoUtilizador(programa.ConnectionString(), modo, programa.CommandTimeout, programa.ConnectionTimeout)
{
}

LigacaoUtilizador::LigacaoUtilizador(const QString& programa, Modo modo, int limiteComando, int limiteLigacao) : cn_(std::make_unique<Connection>())
{
    cn_->CommandTimeout = limiteComando;
    cn_->ConnectionTimeout = limiteLigacao;
    cn_->ReadOnly = modo == Leitura;
    cn_->Utilizador = true;
    QString ligacao = programa;
    const ConnectionParams p = parseConnectionString(programa);
    if (p.engine == Engine::PostgreSQL) {
        // Whoever is logged in, the owner included: a login of the run's own, made by the
        // owner's function on a connection of its own (outside any unit of the program's),
        // of the sale group for a script, of the reading one for a feature that only reads.
        pedido_ = std::make_unique<Connection>();
        pedido_->CommandTimeout = limiteComando;
        pedido_->ConnectionTimeout = limiteLigacao;
        if (!pedido_->Open(ligacao)) {
            abertura_ = falhaAbertura(*pedido_);
            return;
        }
        const QString par = pedido_->Scalar(QStringLiteral("SELECT kv_sql_abre(?)"), {modo == Leitura ? QStringLiteral("consulta") : QStringLiteral("venda")})
                                .toString();
        if (par.count(u' ') != 1) {
            abertura_ = falhaAbertura(*pedido_);
            return;
        }
        login_ = par.section(u' ', 0, 0);
        ligacao = QStringLiteral("Provider=PostgreSQL;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%5")
                      .arg(quoteConnectionValue(p.host))
                      .arg(p.port)
                      .arg(quoteConnectionValue(p.database), quoteConnectionValue(login_), quoteConnectionValue(par.section(u' ', 1)));
        // The program's own limits, the statement limit of every user statement among them.
        if (!p.sslMode.isEmpty()) ligacao += QStringLiteral(";SSL Mode=") + p.sslMode;
        if (p.connectTimeout > 0) ligacao += QStringLiteral(";Connect Timeout=%1").arg(p.connectTimeout);
        if (p.commandTimeout > 0) ligacao += QStringLiteral(";Command Timeout=%1").arg(p.commandTimeout);
    }
    if (!cn_->Open(ligacao)) {
        abertura_ = falhaAbertura(*cn_);
        return;
    }
    ambito_ = std::make_unique<SQLUtilizador>(*cn_);
}

LigacaoUtilizador::~LigacaoUtilizador()
{
    ambito_.reset();
    if (cn_) {
        cn_->apagaFeitosUtilizador();
        cn_->Close();
    }
    // The run's login gone with what it made; a server gone meanwhile leaves it to the next
    // run's request, once it can no longer log in.
    if (!login_.isEmpty() && !pedido_->Scalar(QStringLiteral("SELECT kv_sql_fecha(?)"), {login_}).toBool())
        qWarning("%s", qPrintable(QStringLiteral("O acesso %1 da listagem não foi apagado: %2").arg(login_, pedido_->lastError())));
    if (pedido_) pedido_->Close();
}

void LigacaoUtilizador::setParar(std::function<bool()> parar) { cn_->PararUtilizador = std::move(parar); }

bool LigacaoUtilizador::lePaginas(const QString& sql, int primeira, int maxima, const std::function<bool(Recordset&&)>& pagina)
{
    if (!ok()) return false;
    // The pages' cursor is the program's statement around the user's query.
    ambito_.reset();
    const bool ok = cn_->LePaginas(sql, primeira, maxima, pagina);
    ambito_ = std::make_unique<SQLUtilizador>(*cn_);
    return ok;
}

bool LigacaoUtilizador::leSoLeitura(const QString& sql, Recordset& rs, QString& erro)
{
    if (!ok()) return false;
    if (cn_->engine() != Engine::PostgreSQL) {
        rs = cn_->OpenRecordset(sql);
        erro = rs.error();
        return rs.ok();
    }
    // The transaction's control is the program's: the user's statement alone is a user's.
    ambito_.reset();
    bool lido = false;
    {
        Transaccao t(*cn_);
        if (!t.ok() || cn_->Execute(QStringLiteral("SET TRANSACTION READ ONLY")) < 0) {
            erro = cn_->lastError();
        } else {
            {
                SQLUtilizador utilizador(*cn_);
                rs = cn_->OpenRecordset(sql);
            }
            erro = rs.error();
            lido = rs.ok();
        }
        // Left without a commit: undone, whatever it was.
    }
    ambito_ = std::make_unique<SQLUtilizador>(*cn_);
    return lido;
}

bool LigacaoUtilizador::temTrabalho()
{
    if (!ok()) return false;
    // SQLite: what the run made in the company file, dropped as the run ends (so read on it).
    if (cn_->engine() != Engine::PostgreSQL) return cn_->temFeitosUtilizador();
    ambito_.reset();
    const bool tem = cn_->Scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_class WHERE relnamespace = pg_my_temp_schema())")).toBool();
    ambito_ = std::make_unique<SQLUtilizador>(*cn_);
    return tem;
}

QString estadoSessao(Connection& cn)
{
    const QString sql =
        cn.engine() == Engine::PostgreSQL
            ? QStringLiteral("SELECT current_setting('search_path') || '|' || "
                             "(SELECT md5(string_agg(name || '=' || setting, ',' ORDER BY name)) FROM pg_settings) || '|' || "
                             "COALESCE((SELECT string_agg(relname, ',' ORDER BY relname) FROM pg_class WHERE relnamespace = pg_my_temp_schema() "
                             "AND relname NOT ILIKE 'z\\_%'), '') || '|' || "
                             "(SELECT count(*) FROM pg_locks WHERE pid = pg_backend_pid() AND locktype = 'advisory') || '|' || "
                             "(SELECT count(*) FROM pg_largeobject_metadata)")
            : QStringLiteral("SELECT COALESCE(group_concat(type || ' ' || name, ','), '') FROM "
                             "(SELECT type, name FROM temp.sqlite_master WHERE name NOT LIKE 'Z\\_%' ESCAPE '\\' "
                             "AND name NOT LIKE 'kv\\_sql\\_guarda\\_%' ESCAPE '\\' ORDER BY 1, 2)");
    const Recordset rs = cn.OpenRecordset(sql);
    if (!rs.ok() || rs.Eof()) return {};
    return QStringLiteral("=") + rs.Text(0);
}

void limpaSessao(Connection& cn)
{
    if (cn.engine() == Engine::PostgreSQL) cn.ExecuteTolerant(QStringLiteral("SELECT pg_advisory_unlock_all()"));
}

QString recusaRegraDono(Connection& cn)
{
    if (cn.engine() != Engine::PostgreSQL || !cn.CriaNoEsquema()) return {};
    return QStringLiteral("As regras dos tipos de documento não correm num posto ligado como o dono da base de dados (%1): "
                          "ligue este posto com o utilizador de venda da empresa.")
        .arg(cn.params().user);
}

QString mensagemSessaoMudada(const QString& regra)
{
    return QStringLiteral("A regra %1 mudou a sessão da base de dados (caminho de procura, definições, objectos temporários, "
                          "bloqueios ou objectos grandes): a operação foi desfeita.")
        .arg(regra.isEmpty() ? QStringLiteral("do tipo de documento") : u'"' + regra + u'"');
}

QString recusaTextoUtilizador(Connection& cn, const QString& sql)
{
    if (cn.engine() == Engine::PostgreSQL) return recusaComandoPg(sql, nullptr);
    return recusaTextoSqlite(sql);
}

} // namespace db
