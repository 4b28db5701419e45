/*
 * Hands web-order and import operations on stored documents to the exchange classes: a worker
 * object is made for the call, given the caller's connection, and its result is returned
 * unchanged. Production-process lines are refused at once, without using the connection.
 */
#include "exchange/OrigensPrograma.h"

#include "exchange/ClsEncWeb.h"
#include "exchange/clsDocExterno.h"

platform::Resultado OrigensPrograma::FecharEncomendaWeb(db::Connection& cn, int32_t idEncWeb, bool confirmar)
{
    ClsEncWeb w;
    w.AdoCn = &cn;
    return w.CloseEncomenda(idEncWeb, confirmar);
}

platform::Resultado OrigensPrograma::AnularEncomendaWeb(db::Connection& cn, int32_t idEncWeb)
{
    ClsEncWeb w;
    w.AdoCn = &cn;
    return w.AnulaEncomenda(idEncWeb);
}

platform::Resultado OrigensPrograma::AnularImportacao(db::Connection& cn, int32_t idDocumento)
{
    clsDocExterno e;
    e.setAdoCn(&cn);
    return e.AnularImportacao(idDocumento);
}

platform::Resultado OrigensPrograma::RegistarLinhasProcesso(db::Connection&, int32_t, int32_t, const QString&)
{
    return platform::Resultado::recusada(QStringLiteral("Os processos de produção não estão disponíveis."));
}
