// The checkout's entry on the sale screen: the Total key and the guard that runs the direct
// checkout, and the checkout object with the screen's parts it uses.
#include "pos/ui/frmRecolha.h"

#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "devices/ClsVisorCom.h"
#include "pos/FechoConta.h"
#include "pos/clsSessao.h"
#include "widgets/BtnEnh.h"
#include "widgets/dvFundoMesa.h"

#include <QLineEdit>

FechoConta& frmRecolha::fecho()
{
    if (!fecho_) {
        fecho_ = std::make_unique<FechoConta>();
        FechoConta& f = *fecho_;
        f.mAdoPosto = &ligacao();
        f.posto = &posto();
        f.sessao = &sessao();
        f.mesas = &ObjMesas;
        f.terminalProducao = DV2004RotinasBase::Valores().ModoProducao;
        f.venda.mAdoPosto = f.mAdoPosto;
        f.venda.posto = f.posto;
        f.venda.sessao = f.sessao;
        f.lerTotal = [this] { return LerTotal(0); };
        f.carregaContaMesa = [this](const QString& conta) { CarregaContaMesa(conta, false, true); };
        f.visorTotal = [this](Currency v) { ObjVisor().Total(v); };
        f.abrirGaveta = [this] { return AbrirGaveta(); };
        f.actualizaMesa = [this](int indiceBT, const QString& conta) {
            ActualizaEstadoMesa(indiceBT, conta);
            CarregaContaMesa(conta, false, true);
            ActivaBotaoPagar();
        };
        f.mostraPaginaProdutos = [this](short pagina) { MostraPaginaProdutos(pagina); };
        f.legendaMesa = [this](const QString& nome) {
            if (FundoMesaActual) FundoMesaActual->settexto(nome);
        };
        f.CarregaClientePosto();
    }
    return *fecho_;
}

// An account of credit lines is settled by these keys only with a credit note selected.
bool frmRecolha::RegraCredito()
{
    if (ObjMesas.MesaCredito() && posto().DocSAFT() != 4) {
        RotinasPosto::MostraMsgBox(QStringLiteral("Está na presenta de linhas para um crédito..."), 0);
        return false;
    }
    return true;
}

void frmRecolha::TeclaTotal()
{
    if (!RegraCredito()) return;
    posto().setPagamentoSel(-1);
    fecho().venda.docOutros.Inicializa();
    PagarConta(QString(), false, Currency(-1));
}

void frmRecolha::PagarConta(const QString& nif, bool teclaNif, Currency recebido)
{
    clsPostoVenda& p = posto();
    if (!Botao[2]->isEnabled()) {
        if (p.POSLigado() && EcrPosRef) EcrPosRef->setFocus();
        return;
    }
    if (!sessao().SessaoON()) {
        ActualizaSessaoCaixa();
        return;
    }
    if (!RegraCredito()) return;
    fecho().FecharConta(false, false, nif, teclaNif, recebido);
    if (p.POSLigado()) {
        sessao().ActivarSessao(2);
        ActivaBotaoPagar();
        if (EcrPosRef) EcrPosRef->setFocus();
    } else if (p.UsaMesas() && p.SaltaParaMesas()) {
        Botao[1]->click();
    }
}
