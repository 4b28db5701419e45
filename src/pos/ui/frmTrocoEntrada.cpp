// The payment screen's entry fields and small buttons: payments by kind, the cash pad, the
// customer, the other document data, discount and persons, the print check, the order
// panel's date and keyboard and the split panel's row keys.
#include "accounts/clsFichaEntidade.h"
#include "base/RotinasDialogos.h"
#include "base/RotinasDocumento.h"
#include "base/Servicos.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "pos/ClsDocOutros.h"
#include "pos/ClsMultiPag.h"
#include "pos/ClsTaxFree.h"
#include "pos/clsDescricoes.h"
#include "pos/ui/FrmQtNumero.h"
#include "pos/ui/NumeroDV.h"
#include "pos/ui/frm2004Moeda.h"
#include "pos/ui/frmOutros.h"
#include "pos/ui/frmRecolha.h"
#include "pos/ui/frmSelClienteNew.h"
#include "pos/ui/frmTroco.h"
#include "pos/ui/frmTrocoModelo.h"
#include "widgets/BtnEnh.h"
#include "widgets/ClsCfgBT.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/DVVisto3D.h"
#include "widgets/PainelBotoes.h"
#include "widgets/TouchPlatform.h"
#include "widgets/frm2012Moeda.h"
#include "widgets/frmVerMes.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QTableView>
#include <algorithm>
#include <exception>

namespace {

// An amount field open to typing (window colour) or locked (coloured like the cash pad).
void eTrancaCampo(NumeroDV* c, bool editavel, const QColor& trancado)
{
    c->setReadOnly(!editavel);
    QPalette p = c->palette();
    p.setColor(QPalette::Base, editavel ? QGuiApplication::palette().color(QPalette::Base) : trancado);
    c->setPalette(p);
}

} // namespace

// A payment kind chosen: the amount still to pay in the amount field, no change.
void frmTroco::BtPagamento_Press(short slot)
{
    clsPostoVenda& p = posto();
    // Every border is cleared first, so just the chosen key ends up marked.
    for (short i = 0; i < BtPagamento->CountBotoes(); ++i) BtPagamento->setBotaoBordasVisible(i, false);
    const Currency pago = ObjMPag ? ObjMPag->TotalPag() : Currency();
    // With 50.00 due and 20.00 already in payment lines, the field proposes 30.00. Without a
    // payment object, nothing counts as paid.
    setValor(1, valor(0) - pago);
    setValor(2, Currency());
    // The choice is kept in the shared post object, where AdicionaPagamento later finds the kind
    // for the new line.
    p.setPagamentoSel(slot);
    BtPagamento->setBotaoBordasVisible(slot, true);
    btDinheiro->setEnabled(true);
    const QColor corPad = widgets::corQt(btDinheiro->MainColor());
    // The amount can be typed only for a kind that PagamentoNumerario accepts; for the others it
    // stays locked at what is left to pay. The change field is locked in both cases and only its
    // colour differs.
    eTrancaCampo(EcrValor[1], p.PagamentoNumerario(slot), corPad);
    eTrancaCampo(EcrValor[2], false, p.PagamentoNumerario(slot) ? QGuiApplication::palette().color(QPalette::Base) : corPad);
    lblTipoPagamento->setText(p.PagamentoDesc(slot).trimmed());
}

void frmTroco::btMais_Click()
{
    if (!ObjMPag) return;
    // Once the lines cover the amount due, the key does nothing, so no line is added beyond it.
    if (ObjMPag->TotalPag() >= valor(0)) return;
    // An amount of nothing, or below nothing, pays nothing: it is refused rather than kept as
    // a payment line.
    if (valor(1) <= Currency()) {
        RotinasPosto::MostraMsgBox(QStringLiteral("INDIQUE UM VALOR SUPERIOR A ZERO."), 64, windowTitle());
        setValor(1, valor(0) - ObjMPag->TotalPag());
        return;
    }
    AdicionaPagamento(valor(1));
}

void frmTroco::btDel_Click()
{
    if (!ObjMPag || ObjMPag->CountPag() == 0) return;
    ObjMPag->DelPag();
    // The amounts are worked out from the lines left after the removal: with 50.00 due and lines
    // of 20.00 and 30.00, losing the 30.00 puts 30.00 back in the amount field.
    ConfigurarGrelhaPagamentos();
    setValor(1, valor(0) - ObjMPag->TotalPag());
    setValor(2, ObjMPag->TotalTroco());
}

void frmTroco::AdicionaPagamento(Currency a)
{
    if (!ObjMPag) return;
    clsPostoVenda& p = posto();
    const Currency t = valor(0);
    const Currency pago = ObjMPag->TotalPag();
    // A new line takes the payment kind selected at the time of the call.
    const short s = p.PagamentoSel();
    auto acrescenta = [&](Currency v, Currency troco) {
        ObjMPag->AddPag(p.PagamentoID(s), p.PagamentoCod(s), p.PagamentoDesc(s), v, troco, 0, 0, {}, {}, {}, {});
        ConfigurarGrelhaPagamentos();
    };
    // A first payment that covers everything adds no line: 50.00 given for 20.00 due just shows
    // 30.00 of change. A smaller first payment becomes a line, and the rest stays to be paid.
    if (pago.isZero()) {
        if (a >= t) {
            setValor(1, a);
            setValor(2, a - t);
        } else {
            acrescenta(a, Currency());
        }
    } else if (a + pago >= t) {
        // The closing line takes only what was missing and carries the excess as its change: 50.00
        // due, 20.00 paid and 40.00 given make a line of 30.00 with 10.00 of change.
        acrescenta(t - pago, a + pago - t);
    } else {
        acrescenta(a, Currency());
    }
    setValor(1, t - ObjMPag->TotalPag());
    // pago is the total from before this call. After a first payment in full the change shown
    // above must stay, since no line holds it.
    if (!pago.isZero()) setValor(2, ObjMPag->TotalTroco());
}

void frmTroco::btDinheiro_Click()
{
    if (ObjMPag && ObjMPag->TotalPag() >= valor(0)) return;
    try {
        // The cover put up here has to come down on both ways out, the normal one and the catch.
        estrela(true);
        bool ok = false;
        Currency v;
        if (posto().VerV2012()) {
            widgets::frm2012Moeda& m = widgets::frm2012Moeda::instancia();
            m.ShowEcran(this, false);
            ok = m.bOk;
            v = m.ValorEuros;
        } else {
            frm2004Moeda& m = frm2004Moeda::instancia();
            m.ReloadForm();
            executa(m);
            ok = m.bOk;
            v = m.ValorEuros;
        }
        // Rounded before the test, so that 0.004 becomes 0.00 and is refused. A cancelled pad adds
        // nothing and shows no message.
        v = platform::arredondaCentimos(v);
        // As the amount field's "+": nothing, or what rounds to nothing, pays nothing.
        if (ok && v <= Currency()) RotinasPosto::MostraMsgBox(QStringLiteral("INDIQUE UM VALOR SUPERIOR A ZERO."), 64, windowTitle());
        else if (ok) AdicionaPagamento(v);
        estrela(false);
    } catch (const std::exception& e) {
        // The exception ends here because Qt does not support exceptions leaving an event handler.
        // The cover comes down before the error is shown.
        estrela(false);
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHAR A CARREGAR ECRÃ"), 0, QString::fromUtf8(e.what()));
    }
}

void frmTroco::btEntidade_Click()
{
    estrela(true);
    setCursor(Qt::WaitCursor);
    frmSelClienteNew& picker = frmSelClienteNew::instancia();
    picker.UsoTipo = true;
    picker.UsoLista = false;
    picker.Titulo = QStringLiteral("Dados do Cliente para Documento");
    picker.AdoCn = &ligacao();
    // The picker works on the screen's own customer card, so after a positive answer the name and
    // code are read back from that same card.
    picker.Dados = Cliente();
    if (ObjTaxFree) {
        ObjTaxFree->AdoCn = &ligacao();
        // Cleared before the picker opens, so that a true value afterwards means the data changed
        // during this showing.
        ObjTaxFree->Alterou = false;
    }
    picker.ObjTaxFree = ObjTaxFree;
    picker.ShowEcran(this, false);
    if (picker.Resposta) {
        EcrNome->setText(Cliente()->mNomeEntidade());
        EcrCodigo->setText(Cliente()->mCodEntidade());
        if (ObjTaxFree && ObjTaxFree->Alterou) {
            // The totals are worked out again only when the tax-free change was processed; on
            // failure its text is shown and the totals stay as they were.
            if (const platform::Resultado r = ObjTaxFree->ProcessarAlteracao(MesaCod); r) CalculaTotaisConta(MesaCod);
            else DV2004RotinasBase::MostraInfo(r.texto(), windowTitle(), 4);
        }
    }
    unsetCursor();
    estrela(false);
    // Back from the customer, the amount handed over is typed next.
    FocaValorEntregue();
}

void frmTroco::btOutros_Click()
{
    estrela(true);
    setCursor(Qt::WaitCursor);
    // Without an other-data object no dialog opens. With one, the dialog is handed the object
    // itself, so there is no answer to copy back.
    if (ObjOutros) {
        // A loading time the operator confirmed stays; else the one the tax authority's notice needs.
        if (!ObjOutros->Editou) ObjOutros->HoraCarga = Brel2004Rotinas::SomaMinutos(hora(), posto().TempoEnvioAT());
        frmOutros& o = frmOutros::instancia();
        o.ObjOutros = ObjOutros;
        o.ShowEcran(frmRecolha::instancia(), false);
    }
    estrela(false);
    unsetCursor();
}

void frmTroco::BtDesconto_Click(int indice)
{
    FrmQtNumero pad(this);
    // Key 0 asks for the discount and any other for the number of persons; the title, type and
    // format must be set before the keypad is configured and run.
    if (indice == 0) {
        pad.Titulo = QStringLiteral("DESCONTO NO PAGAMENTO");
        pad.UsoTipo = 0;
        pad.UsoFormato = config::configBase().PercentagemFormato;
    } else {
        pad.Titulo = QStringLiteral("Nº DE PESSOAS");
        pad.UsoTipo = 1;
        pad.UsoFormato = QStringLiteral("##0");
    }
    pad.ConfiguraTeclado();
    executa(pad);
    // The pad's value is taken whether it was accepted or cancelled.
    const Currency v = DV2004RotinasBase::TextoParaMoeda(pad.SaidaValor.toString());
    if (indice == 0) {
        EcrDesconto->setValor(v);
        // isHidden tells whether Botao[7] itself was hidden, whatever its parents' state. While it
        // is not hidden, the discount goes to the partial payment, otherwise to the whole account.
        // The number of persons recalculates nothing.
        if (!Botao[7]->isHidden()) AplicarDescontoParcial();
        else CalculaTotaisConta(MesaCod);
    } else {
        EcrNPessoas->setValor(v);
    }
}

void frmTroco::ChkPrint_Click()
{
    // The tag follows the print check and is set before the key is configured again, so that the
    // configuration finds the new one.
    Botao[0]->setTag(ChkPrint->Value() == 1 ? QStringLiteral("PRINT") : QStringLiteral("OK"));
    static_cast<void>(mCfgBT->ConfiguarBTGeral(Botao[0], this, lblFontbt, -10));
}

void frmTroco::btData_Click()
{
    widgets::frmVerMes& m = widgets::frmVerMes::instancia();
    m.CurrentDate = EcrDtEnt;
    m.OpenForm(this);
    // An invalid date from the calendar is ignored and the previous delivery date stays.
    if (m.CurrentDate.isValid()) EcrDtEnt = m.CurrentDate;
    lblDtEnt->setText(EcrDtEnt.toString(QStringLiteral("dd-MM-yyyy")));
}

void frmTroco::btTeclas_Click()
{
    // The keyboard is about to be hidden, so a description still being typed is committed first.
    if (Teclado->isVisible()) ConfirmaEdicaoEnc();
    Teclado->setVisible(!Teclado->isVisible());
    if (Teclado->isVisible()) Teclado->raise();
}

void frmTroco::BotaoDc_Click(int indice)
{
    const QModelIndex actual = GridDiv->currentIndex();
    const int r = actual.isValid() ? actual.row() : -1;
    if (indice == 0 || indice == 2) {
        const int n = mDiv_->rowCount();
        if (n == 0) return;
        // Key 0 goes up and key 2 down, stopping at the first and last rows. With no current row r
        // is -1, and both keys land on row 0: -2 is clamped to 0, and -1 + 1 is 0.
        const int novo = std::clamp(r + (indice == 0 ? -1 : 1), 0, n - 1);
        GridDiv->setCurrentIndex(mDiv_->index(novo, 1));
    } else if (indice == 1) {
        // The grid counts rows from 0 and the list from 1. No selection gives 0, which
        // EliminarLinhaDivisao ignores.
        mLinhaDiv = r + 1;
        EliminarLinhaDivisao(mLinhaDiv);
    }
}

void frmTroco::ConfiguraMeiosPagamento()
{
    clsPostoVenda& p = posto();
    // Payment keys and the cash pad work only when a document is loaded and its numbering moves
    // the treasury.
    const bool f = documentoOk_ && mNumeracao->FazMovTesouraria();
    BtPagamento->setEnabled(f);
    for (short i = 0; i < BtPagamento->CountBotoes() && i <= 5; ++i) BtPagamento->setBotaoVisible(i, p.PagamentoActivo(i));
    for (short i = 0; i < BtPagamento->CountBotoes() && i <= 5; ++i) {
        if (!BtPagamento->BotaoVisible(i)) continue;
        // Presses the key of the kind already selected or, when none is (below 0), the first
        // visible one. If the selected kind's key is hidden, no key is pressed.
        if (p.PagamentoSel() < 0 || p.PagamentoSel() == i) {
            BtPagamento_Press(i);
            break;
        }
    }
    // Must follow the loop, because BtPagamento_Press switches the cash pad on whatever the
    // document.
    btDinheiro->setEnabled(f);
    const QColor corPad = widgets::corQt(btDinheiro->MainColor());
    const QColor janela = QGuiApplication::palette().color(QPalette::Base);
    if (f) {
        eTrancaCampo(EcrValor[1], true, corPad);
        eTrancaCampo(EcrValor[2], false, corPad);
    } else {
        eTrancaCampo(EcrValor[1], false, corPad);
        eTrancaCampo(EcrValor[2], false, janela);
        // Without a treasury movement there is nothing to enter: the payment equals the amount due
        // and the change is zero.
        setValor(1, valor(0));
        setValor(2, Currency());
    }
}

bool frmTroco::CarregaImagemPagamento(const QString& ficheiro, int slot)
{
    // Returns false, leaving the key's picture alone, when the name is blank or the picture cannot
    // be loaded; QPixmap reports a missing or unreadable file as a null image.
    if (ficheiro.trimmed().isEmpty()) return false;
    const QPixmap img(QDir(config::configBase().DirImagens).filePath(ficheiro.trimmed()));
    if (img.isNull()) return false;
    BtPagamento->LoadImagemBotao(short(slot), img);
    return true;
}

void frmTroco::LimpaLinhasConta()
{
    // The counts go to zero along with the tables, which keep one spare row, and the models are
    // reloaded last so that the grids show the emptied lists.
    mNumLinhasTalao = 0;
    mNumLinhasFinal = 0;
    mLinhasTalao.Redimensiona(15, 1);
    mLinhasFinal.Redimensiona(15, 1);
    mTalao_->Recarrega();
    mFinal_->Recarrega();
}

void frmTroco::LimpaLinhasDivisao()
{
    mNumLinhasDiv = 0;
    mLinhasDiv.Redimensiona(7, 1);
    mDiv_->Recarrega();
}

void frmTroco::GuardaDescricoesEncomenda()
{
    if (!mclsDesc) return;
    // Order descriptions apply only to stock operation 12. For any other document, or none loaded,
    // they are just switched off and their contents left alone.
    if (!documentoOk_ || mNumeracao->OperacaoStock() != 12) {
        mclsDesc->Activa = false;
        return;
    }
    // Committed before the rows are read; otherwise text still in the edit box would be missing
    // from what is stored.
    ConfirmaEdicaoEnc();
    mclsDesc->Limpar();
    for (int n = 1; n <= mNumLinhasEnc; ++n) {
        const QString t = mLinhasEnc.Valor(1, n).toString();
        // Blank rows are skipped but the others keep their row number: texts in rows 1 and 3 are
        // stored under 1 and 3.
        if (!t.trimmed().isEmpty()) mclsDesc->LoadValores(n, t, EcrDtEnt);
    }
    mclsDesc->Activa = true;
    mclsDesc->DataEntrega = EcrDtEnt;
}
