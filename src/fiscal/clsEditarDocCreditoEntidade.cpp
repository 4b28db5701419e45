// The credit check of the document's entity, with the credit screen when a check fails.
#include "accounts/clsCredito.h"
#include "base/PedidoCredito.h"
#include "base/Servicos.h"
#include "documents/Cls2004Numeracao.h"
#include "fiscal/clsEditarDoc.h"
#include "config/ConfigBase.h"
#include "users/cls2004UserFact.h"

// Success means that no check failed or that the credit screen answered, even if it denied
// authorization, so the caller must read Autorizado as well. A refusal carries the collected
// reasons and is returned only when the screen came back without ok.
platform::Resultado clsEditarDoc::EntidadeSemCreditos(double vNovoValor, bool bRever, qint16 iDocCre)
{
    valorDoc_ = vNovoValor;
    UserDoc = users::userFact().CODIGO;
    Autorizado = false;
    fechar_ = bRever;
    const int tipo = docEmUso_->TipoEntidade();
    QString mensagem = (tipo == 1 ? QStringLiteral("No Cliente:") : tipo == 2 ? QStringLiteral("No Fornecedor:") : QStringLiteral(" A Entidade Interna : "))
              + QChar(13);
    CreditoStatus = 0;
    clsCredito& c = *creditoInfo_;
    // A figure that does not read stops the check: the credit screen is not shown on a guess.
    if (bRever || c.ControlaEncomendas() || c.ControlaPendente() == 1)
        if (platform::Resultado r = c.ReLoadvalores(iDocCre); !r) return r;
    bool falhou = false;
    const platform::ResultadoDe<bool> atraso = c.DocumentosEmAtraso(bRever, iDocCre);
    if (!atraso) return atraso.resultado();
    if (*atraso) {
        mensagem += QStringLiteral("    - Excedeu o Maximo de Dias de Crédito.") + QChar(13);
        // The tens hold the overdue check, the units the limit or litigation check, and the
        // hundreds the authorization. A document both overdue and above the limit gets 10 + 1 =
        // 11, or 111 once authorized.
        CreditoStatus = 10;
        falhou = true;
    }
    // The document's value comes as a Double: to money at the nearest four decimals, ties to even.
    const platform::ResultadoDe<bool> cabe = c.Podefacturar(platform::duploParaMoeda(vNovoValor), bRever, iDocCre);
    if (!cabe) return cabe.resultado();
    if (!*cabe) {
        mensagem += QStringLiteral("    - Excedeu o Limite de Crédito. ");
        CreditoStatus += 1;
        falhou = true;
    }
    // Litigation is tested only when the two earlier checks passed, so the units of CreditoStatus
    // stay at 0 or 1. The screen still receives the flag through p.contencioso in every case.
    if (!falhou && c.FazControlo() != 0 && c.EstaNoContencioso) {
        mensagem += QStringLiteral("    - Está em contencioso. ");
        CreditoStatus += 1;
        falhou = true;
    }
    if (!falhou) {
        CreditoStatus = 0;
        return {};
    }
    base::PedidoCredito p;
    p.numDocAtraso = c.NumDocAtraso();
    p.creditoEmUso = platform::moedaParaDuplo(c.CreditoEmUso);
    p.creditoPendente = platform::moedaParaDuplo(c.CreditoPendente);
    p.creditoEncomendas = platform::moedaParaDuplo(c.CreditoEncomendas);
    p.valorDoc = vNovoValor;
    p.limiteCredito = platform::moedaParaDuplo(c.LimiteCredito);
    p.maxDiasAtraso = c.MaxDiasAtraso;
    p.contencioso = c.EstaNoContencioso;
    p.controlaPendente = c.ControlaPendente() == 1;
    p.controlaEncomendas = c.ControlaEncomendas();
    p.formato = config::configBase().VendasFormato;
    p.fechar = fechar_;
    p.aviso = docEmUso_->AvisoCredito();
    p.tipoEntidade = tipo;
    p.ligacao = adoCn_;
    // The answer comes back in the same object: ok, autorizado and utilizador are read from p
    // after this call. Without ok, UserDoc keeps the current user set at the start.
    base::servicos().autorizaCredito(p);
    if (p.ok) {
        Autorizado = p.autorizado;
        UserDoc = p.utilizador;
    }
    if (Autorizado) CreditoStatus += 100;
    if (p.ok) return {};
    return platform::Resultado::recusada(mensagem);
}
