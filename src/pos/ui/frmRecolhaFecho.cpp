// The checkout's entry on the sale screen: the Total and NIF keys and the guard that runs the
// direct checkout, the checkout object with the screen's parts it uses, and the payment screen.
#include "pos/ui/frmRecolha.h"

#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "devices/ClsVisorCom.h"
#include "pos/FechoConta.h"
#include "pos/ClsMultiPag.h"
#include "pos/clsSessao.h"
#include "pos/ui/FrmNumNIF.h"
#include "pos/ui/frmTroco.h"
#include "pos/ui/frmOutros.h"
#include "pos/ui/frmSelClienteNew.h"
#include "pos/ui/frmSelProduto.h"
#include "pos/clsDescricoes.h"
#include "pos/clsLinhasDoc.h"
#include "pos/ClsDocOutros.h"
#include "pos/PagamentoTroco.h"
#include "widgets/frm2012Moeda.h"
#include "widgets/frmVerTeclado.h"
#include "widgets/BtnEnh.h"
#include "widgets/dvFundoMesa.h"
#include "widgets/frmConfirma.h"

#include <QDebug>
#include <QLineEdit>
#include <QScopeGuard>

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
        f.carregaContaMesa = [this](const QString& conta) { CarregaContaMesa(conta, false, false); };
        f.visorTotal = [this](Currency v) { ObjVisor().Total(v); };
        f.abrirGaveta = [this] { return AbrirGaveta(); };
        f.actualizaMesa = [this](int indiceBT, const QString& conta) {
            ActualizaEstadoMesa(indiceBT, conta);
            CarregaContaMesa(conta, false, false);
            ActivaBotaoPagar();
        };
        f.mostraPaginaProdutos = [this](short pagina) { MostraPaginaProdutos(pagina); };
        f.legendaMesa = [this](const QString& nome) {
            if (FundoMesaActual) FundoMesaActual->settexto(nome);
        };
        f.mostraTroco = [this](TrocoEntrada& e, TrocoResultado& r) { MostraTroco(e, r); };
        f.confirmaProducao = [this] {
            widgets::frmConfirma c(this);
            modal(c);
            return c.Resposta != 0;
        };
        f.CarregaClientePosto();
    }
    return *fecho_;
}

// The payment screen for the checkout: filled from the hand-over, run modally over the sale
// screen, its answers handed back. It edits a copy of the offered customer card and keeps no
// pointer to this checkout's objects once it has returned.
void frmRecolha::MostraTroco(TrocoEntrada& e, TrocoResultado& r)
{
    // The screen is built to the scale of this window as it was when made: one the preload made
    // before the window changed size is made again for the size it has now.
    if (trocoPreCarregado_.isValid() && trocoPreCarregado_ != size()) frmTroco::Descarrega();
    trocoPreCarregado_ = QSize();
    frmTroco& t = frmTroco::instancia();
    clsFichaEntidade cliente = e.Cliente;
    t.Recebe(e, &cliente);
    t.setEnableActivate(true);
    t.Visor = e.Visor ? e.Visor : &ObjVisor();
    // Only a confirm key of this showing confirms: not an answer left from the last sale.
    t.bOk = false;
    t.bEspecial = false;
    t.hide();
    modal(t);
    r.bOk = t.bOk;
    r.bEspecial = t.bEspecial;
    r.imprimir = t.ValorImprimir() == 1;
    r.iMotivoNC = qint16(t.iMotivoNC);
    r.ValorPagar = t.ValorPagar;
    r.ValorEntregue = t.ValorEntregue;
    r.ValorTroco = t.ValorTroco;
    // The checkout takes the amount handed over. Without payment lines the screen's amount
    // is the part that pays the total and the change lies beside it.
    if (!e.ObjMPag || e.ObjMPag->CountPag() == 0) r.ValorEntregue += t.ValorTroco;
    r.ValorCaucao = t.ValorCaucao;
    r.NumeroPessoas = t.NumeroPessoas;
    r.PercDesc = t.PercDesc;
    r.desconto = t.desconto;
    r.bPagParcial = t.bPagParcial;
    r.Cliente = cliente;
    t.setCliente(nullptr);
    t.ObjMPag = nullptr;
    t.ObjTaxFree = nullptr;
    update();
}

namespace {

// A preload runs the dialog's own showing off the screen: shown, polished and laid out as for
// the real opening but never mapped, so it neither flashes nor takes the keyboard or the
// pointer (not even the focus-in a dialog's showing hands its first field). The next showing
// is on the screen again.
void foraDoEcra(QWidget& d, const std::function<void()>& mostra)
{
    const bool antes = d.testAttribute(Qt::WA_DontShowOnScreen);
    const bool activava = !d.testAttribute(Qt::WA_ShowWithoutActivating);
    d.setAttribute(Qt::WA_DontShowOnScreen, true);
    d.setAttribute(Qt::WA_ShowWithoutActivating, true);
    const auto repoe = qScopeGuard([&] {
        if (d.isVisible()) d.hide();
        d.setAttribute(Qt::WA_DontShowOnScreen, antes);
        d.setAttribute(Qt::WA_ShowWithoutActivating, !activava);
    });
    mostra();
}

} // namespace

// The payment screen, the pickers, the other-document screen, the keyboard and the cash pad
// are program-wide instances kept between uses, so what is laid out here is what opens later.
// The sale screen's own product and customer searches make a new picker at each opening:
// for those the preload still warms what Qt keeps (styles, fonts, pictures, first polish).
void frmRecolha::PreCarregaEcras()
{
    const auto passo = [this](const QString& nome, const std::function<void()>& faz) {
        try {
            if (aoPreCarregar) aoPreCarregar(nome);
            faz();
        } catch (const std::exception& e) {
            qWarning().noquote() << "Pré-carga do ecrã" << nome << "falhou:" << QString::fromLocal8Bit(e.what());
        } catch (...) {
            qWarning().noquote() << "Pré-carga do ecrã" << nome << "falhou.";
        }
    };
    passo(QStringLiteral("frmTroco"), [this] {
        trocoPreCarregado_ = QSize();
        frmTroco& t = frmTroco::instancia();
        // Objects of its own: the first filling clears the descriptions, sets the other
        // document's data up and chooses a payment key, and no sale's may change here. No pole
        // display either: it keeps what the customer sees.
        ClsMultiPag pagamentos;
        clsDescricoes descricoes;
        ClsDocOutros outros;
        clsLinhasDoc linhas;
        clsFichaEntidade cliente;
        TrocoEntrada e;
        e.AdoCn = &ligacao();
        e.ObjMPag = &pagamentos;
        e.ObjOutros = &outros;
        e.mclsDesc = &descricoes;
        e.mClsLinhasDoc = &linhas;
        t.Recebe(e, &cliente);
        t.bOk = false;
        t.bEspecial = false;
        t.setWorkOff(true);
        t.setEnableActivate(true);
        {
            const auto solta = qScopeGuard([&t] {
                // A showing that never ran keeps the flag: the next checkout must not leave at once.
                t.setWorkOff(false);
                t.setEnableActivate(false);
                t.bOk = false;
                t.setCliente(nullptr);
                t.ObjMPag = nullptr;
                t.ObjTaxFree = nullptr;
                t.ObjOutros = nullptr;
                t.mclsDesc = nullptr;
                t.mClsLinhasDoc = nullptr;
                t.Visor = nullptr;
            });
            // Its modal showing without a loop of its own: off the screen it blocks nothing
            // and has nothing to paint before its filling, so the activation's step runs at
            // once. No touch, timer or remote command queued meanwhile runs inside this
            // configuration, on a sale screen half set up: each waits for it to end.
            foraDoEcra(t, [&] {
                t.hide();
                t.show();
                if (t.Timer1.isActive()) t.Activacao();
            });
        }
        trocoPreCarregado_ = size();
    });
    // The pickers are laid out with this screen as owner and painted once off the screen,
    // without their modal showing: nothing waits on a timer of theirs to close them.
    const auto dono = [this](QWidget& d) {
        if (d.parentWidget() != this) d.setParent(this, d.windowFlags());
        foraDoEcra(d, [&d] { d.show(); });
    };
    if (posto().POSLigado())
        passo(QStringLiteral("frmSelProduto"), [&] { dono(frmSelProduto::instancia()); });
    passo(QStringLiteral("frmSelClienteNew"), [&] { dono(frmSelClienteNew::instancia()); });
    passo(QStringLiteral("frmOutros"), [this] {
        frmOutros& o = frmOutros::instancia();
        // Paint-only: styles the dialog, reads nothing of a document.
        foraDoEcra(o, [&] { o.ShowEcran(this, true); });
    });
    passo(QStringLiteral("frmVerTeclado"), [this] {
        widgets::frmVerTeclado& k = widgets::frmVerTeclado::instancia();
        foraDoEcra(k, [&] { k.OpenEcran(this, true); });
    });
    // The pad outlives any sale screen: it keeps no owner and is only painted.
    passo(QStringLiteral("frm2012Moeda"), [] {
        widgets::frm2012Moeda& m = widgets::frm2012Moeda::instancia();
        foraDoEcra(m, [&m] { m.show(); });
    });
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

void frmRecolha::TeclaNIF()
{
    if (!RegraCredito()) return;
    const Currency valor = ObjMesas.valor(ObjMesas.IndiceActual());
    if (valor <= Currency()) return;
    // A table with a fixed customer is always billed to that customer.
    if (ObjMesas.ClienteMesaActual() != 0) {
        RotinasPosto::MostraMsgBox(QStringLiteral("Mesa associada a um cliente fixo."), 64);
        return;
    }
    FechoConta& fc = fecho();
    const clsFichaEntidade* origem = &fc.mFichaPosto;
    if (ObjMesas.UsoClienteMesaActual()) {
        fc.preencheClienteMesa();
        origem = &fc.mFichaCliente;
    }
    fc.mFichaNIF.CopiarDe(*origem);
    FrmNumNIF& pad = FrmNumNIF::instancia();
    pad.ValorPagar = valor;
    pad.MyDados = &fc.mFichaNIF;
    pad.bParticular = fc.mFichaNIF.Particular;
    pad.MostraEcra();
    pad.Mostra(this);
    if (pad.bConfirmou) PagarConta(pad.NIFIndicado, true, pad.ValorEntregue);
}

void frmRecolha::PagarConta(const QString& nif, bool teclaNif, Currency recebido)
{
    clsPostoVenda& p = posto();
    if (!Botao[2]->isEnabled()) {
        // "Total" with the pay key greyed says why, but for an empty account.
        bool vazia = false;
        if (const QString porque = RecusaPagar(&vazia); !porque.isEmpty()) RotinasPosto::MostraMsgBox(porque, 64);
        if (p.POSLigado() && EcrPosRef) EcrPosRef->setFocus();
        return;
    }
    if (const platform::ResultadoDe<bool> aberta = sessao().EstadoSessao(); !aberta || !*aberta) {
        ActualizaSessaoCaixa(aberta.resultado(), true);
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
