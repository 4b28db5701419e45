#include "db/LigacaoUtilizador.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/Direitos.h"
#include "db/Recordset.h"
#include "db/SQLUtilizador.h"

namespace db {

LigacaoUtilizador::LigacaoUtilizador(Connection& programa, Modo modo) : cn_(std::make_unique<Connection>())
{
    cn_->CommandTimeout = programa.CommandTimeout;
    cn_->ConnectionTimeout = programa.ConnectionTimeout;
    cn_->ReadOnly = modo == Leitura;
    cn_->Utilizador = true;
    if (!cn_->Open(programa.ConnectionString())) {
        erro_ = QStringLiteral("Não foi possível abrir a ligação da listagem: %1").arg(cn_->lastError());
        return;
    }
    if (cn_->engine() == Engine::PostgreSQL) {
        // An owner's login (one that may make the company's structure) runs the text with the
        // sale points' rights only.
        const QString venda = papeisEmpresa(databaseName(cn_->params())).venda;
        const QVariant dono = cn_->Scalar(QStringLiteral("SELECT has_schema_privilege(current_schema(), 'CREATE') AND "
                                                         "COALESCE(pg_has_role(current_user, ?, 'SET'), false)"),
                                          {venda});
        // The company's role names are plain lower-case ASCII (papeisEmpresa).
        if (dono.toBool() && cn_->Execute(QStringLiteral("SET ROLE ") + venda) < 0) {
            erro_ = QStringLiteral("Não foi possível abrir a ligação da listagem: %1").arg(cn_->lastError());
            return;
        }
    }
    ambito_ = std::make_unique<SQLUtilizador>(*cn_);
    ok_ = true;
}

LigacaoUtilizador::~LigacaoUtilizador()
{
    ambito_.reset();
    if (cn_) cn_->Close();
}

void LigacaoUtilizador::setParar(std::function<bool()> parar) { cn_->PararUtilizador = std::move(parar); }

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
                             "(SELECT type, name FROM temp.sqlite_master WHERE name NOT LIKE 'Z\\_%' ESCAPE '\\' ORDER BY 1, 2)");
    const Recordset rs = cn.OpenRecordset(sql);
    if (!rs.ok() || rs.Eof()) return {};
    return QStringLiteral("=") + rs.Text(0);
}

void limpaSessao(Connection& cn)
{
    if (cn.engine() == Engine::PostgreSQL) cn.ExecuteTolerant(QStringLiteral("SELECT pg_advisory_unlock_all()"));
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
