#include "exchange/OrigensPrograma.h"

#include "exchange/ClsEncWeb.h"
#include "exchange/clsDocExterno.h"

bool OrigensPrograma::FecharEncomendaWeb(db::Connection& cn, int32_t idEncWeb, bool confirmar, QString& mensagem)
{
    ClsEncWeb w;
    w.AdoCn = &cn;
    if (w.CloseEncomenda(idEncWeb, confirmar)) return true;
    mensagem = w.Mensagem;
    return false;
}

bool OrigensPrograma::AnularEncomendaWeb(db::Connection& cn, int32_t idEncWeb, QString& mensagem)
{
    ClsEncWeb w;
    w.AdoCn = &cn;
    if (w.AnulaEncomenda(idEncWeb)) return true;
    mensagem = w.Mensagem;
    return false;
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
