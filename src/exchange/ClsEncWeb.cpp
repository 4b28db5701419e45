#include "exchange/ClsEncWeb.h"

#include "db/Connection.h"

bool ClsEncWeb::estado(int32_t id, int status, const QString& etiqueta)
{
    try {
        if (!AdoCn) throw db::DbError(-1, QStringLiteral("Ligação não estabelecida."));
        if (AdoCn->Exec(QStringLiteral("UPDATE EncomendaWeb SET StatusEncWeb = %1 WHERE IdEncWeb = %2").arg(status).arg(id)) >= 1)
            return true;
        Mensagem = QStringLiteral("Encomenda nº %1 não foi encontrada.").arg(id);
    } catch (const db::DbError& e) {
        Mensagem = etiqueta + e.description();
    }
    return false;
}

bool ClsEncWeb::CloseEncomenda(int32_t id, bool confirmacao)
{
    return estado(id, confirmacao ? 2 : 1, QStringLiteral("Erro Fechar encomenda Web:"));
}

bool ClsEncWeb::AnulaEncomenda(int32_t id)
{
    return estado(id, 5, QStringLiteral("Erro ao Anular encomenda Web:"));
}

bool ClsEncWeb::RecusarEncomenda(int32_t id)
{
    return estado(id, 9, QStringLiteral("Erro ao recusar encomenda Web:"));
}

bool ClsEncWeb::ReabreEncomenda(int32_t id)
{
    return estado(id, 1, QStringLiteral("Erro ao reabrir encomenda Web:"));
}

bool ClsEncWeb::EncerraEncomenda(int32_t id)
{
    return estado(id, 4, QStringLiteral("Erro ao encerrar encomenda Web:"));
}

bool ClsEncWeb::ActualizarDoc(int32_t idDocumento, int32_t idEncWeb)
{
    try {
        if (!AdoCn) throw db::DbError(-1, QStringLiteral("Ligação não estabelecida."));
        if (AdoCn->Exec(QStringLiteral("UPDATE Documento SET TipoOriDocumento = 11, IdOriDocumento = %1 WHERE IdDocumento = %2")
                            .arg(idEncWeb)
                            .arg(idDocumento))
            >= 1)
            return true;
        Mensagem = QStringLiteral("Documento ID= %1 para colocar ref. Web não foi encontrado.").arg(idDocumento);
    } catch (const db::DbError& e) {
        Mensagem = QStringLiteral("Erro ao actualizar Ref Web no documento:") + e.description();
    }
    return false;
}
