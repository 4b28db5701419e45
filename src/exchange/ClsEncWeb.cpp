/*
 * Builds one UPDATE text and two operator messages for each operation and hands all three to muda,
 * which alone touches the database. The status operations share estado and encomenda and differ
 * only in the number and the failure tag. The former status plays no part in the WHERE, so an
 * order can go from one to another in any order.
 */
#include "exchange/ClsEncWeb.h"

#include "db/Connection.h"
#include "db/TipoFalha.h"

using platform::Resultado;

// Only a DbError becomes a result here; another exception passes on to the caller.
Resultado ClsEncWeb::muda(const QString& sql, const QString& naoEncontrado, const QString& etiqueta)
{
    if (!AdoCn) return Resultado::falha(platform::Falha::Motor, etiqueta + QStringLiteral("Ligação não estabelecida."));
    try {
        if (AdoCn->Exec(sql) >= 1) return {};
        return Resultado::recusada(naoEncontrado);
    } catch (const db::DbError& e) {
        return db::falhaDe(e, etiqueta);
    }
}

namespace {
QString estado(int32_t id, int status)
{
    return QStringLiteral("UPDATE EncomendaWeb SET StatusEncWeb = %1 WHERE IdEncWeb = %2").arg(status).arg(id);
}
QString encomenda(int32_t id) { return QStringLiteral("Encomenda nº %1 não foi encontrada.").arg(id); }
} // namespace

Resultado ClsEncWeb::CloseEncomenda(int32_t id, bool confirmacao)
{
    return muda(estado(id, confirmacao ? 2 : 1), encomenda(id), QStringLiteral("Erro Fechar encomenda Web:"));
}

Resultado ClsEncWeb::AnulaEncomenda(int32_t id)
{
    return muda(estado(id, 5), encomenda(id), QStringLiteral("Erro ao Anular encomenda Web:"));
}

Resultado ClsEncWeb::RecusarEncomenda(int32_t id)
{
    return muda(estado(id, 9), encomenda(id), QStringLiteral("Erro ao recusar encomenda Web:"));
}

Resultado ClsEncWeb::ReabreEncomenda(int32_t id)
{
    return muda(estado(id, 1), encomenda(id), QStringLiteral("Erro ao reabrir encomenda Web:"));
}

Resultado ClsEncWeb::EncerraEncomenda(int32_t id)
{
    return muda(estado(id, 4), encomenda(id), QStringLiteral("Erro ao encerrar encomenda Web:"));
}

// The document comes first and the order second: ActualizarDoc(70, 12) sets IdOriDocumento to 12
// on document 70.
Resultado ClsEncWeb::ActualizarDoc(int32_t idDocumento, int32_t idEncWeb)
{
    return muda(QStringLiteral("UPDATE Documento SET TipoOriDocumento = 11, IdOriDocumento = %1 WHERE IdDocumento = %2")
                    .arg(idEncWeb)
                    .arg(idDocumento),
                QStringLiteral("Documento ID= %1 para colocar ref. Web não foi encontrado.").arg(idDocumento),
                QStringLiteral("Erro ao actualizar Ref Web no documento:"));
}
