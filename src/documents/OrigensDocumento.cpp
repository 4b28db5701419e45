/*
 * Keeps one process-wide pointer to the installed services and answers through a fallback that
 * refuses each call while there is none. instalaOrigens sets the pointer and origens reads it
 * again on each call, so a later installation reaches callers that ask anew. The pointer is
 * neither owned nor locked here.
 */
#include "documents/OrigensDocumento.h"

namespace {

// Stands in while the program has installed nothing: every service says it is not available.
class OrigensIndisponiveis final : public OrigensDocumento {
public:
    platform::Resultado FecharEncomendaWeb(db::Connection&, int32_t, bool) override { return platform::Resultado::recusada(encWeb); }
    platform::Resultado AnularEncomendaWeb(db::Connection&, int32_t) override { return platform::Resultado::recusada(encWeb); }
    platform::Resultado AnularImportacao(db::Connection&, int32_t) override
    {
        return platform::Resultado::recusada(QStringLiteral("A anulação de importações externas não está disponível."));
    }
    platform::Resultado RegistarLinhasProcesso(db::Connection&, int32_t, int32_t, const QString&) override
    {
        return platform::Resultado::recusada(QStringLiteral("Os processos de produção não estão disponíveis."));
    }

private:
    static bool indisponivel(QString& m, const QString& texto)
    {
        m = texto;
        return false;
    }
    const QString encWeb = QStringLiteral("As encomendas Web não estão disponíveis.");
};

OrigensDocumento* instaladas = nullptr;

} // namespace

namespace documents {

OrigensDocumento& origens()
{
    // Built on the first call that reaches it and kept until the program ends, so the reference
    // returned stays valid.
    static OrigensIndisponiveis nenhuma;
    return instaladas ? *instaladas : nenhuma;
}

void instalaOrigens(OrigensDocumento* o)
{
    instaladas = o;
}

} // namespace documents
