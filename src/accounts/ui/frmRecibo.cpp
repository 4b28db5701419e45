/*
 * Builds and runs the receipt dialog. IniciarEcra works out the debt, proposes it as the receipt's
 * amount and lays out the payment buttons. EditarValor may then lower that amount within the debt,
 * and SeleccionaPagamento records the chosen slot in the shared workstation configuration rather
 * than in the form. RegistarRecibo reads both back, hands them to ClsGeraRecibo and prints what
 * was saved. The caller must set the connection and the document's values before IniciarEcra,
 * because the debt is computed from them.
 */
#include "accounts/ui/frmRecibo.h"
#include "posting/ClsGeraRecibo.h"
#include "fiscal/clsEditarDoc.h"
#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/CausaLigacao.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Cores.h"
#include "pos/clsSessao.h"
#include "print/AvisosImpressao.h"
#include "print/RotinasImpressao.h"
#include "widgets/DVViewValor.h"
#include "widgets/HotButton2a.h"
#include "widgets/PainelBotoes.h"
#include "widgets/frm2012Moeda.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
const QString kTitulo = QStringLiteral("Dorvamelix");

// The parent owns the new field through Qt; the caller still has to add it to a layout.
widgets::DVViewValor* campoValor(const QString& etiqueta, QWidget* pai)
{
    auto* v = new widgets::DVViewValor(pai);
    v->setEtiqueta(etiqueta);
    v->setEtiquetaVisible(true);
    v->setEtiquetaWidth(3600);
    QFont f = v->font();
    f.setPointSize(16);
    f.setBold(true);
    v->setValorFont(f);
    v->setEtiquetaFont(f);
    v->setMinimumHeight(56);
    return v;
}

// The minimum size set here is a starting point that a caller may override, as the constructor
// does for btValor_. Ownership goes to the parent.
widgets::HotButton2a* botao(const QString& texto, QWidget* pai)
{
    auto* b = new widgets::HotButton2a(pai);
    b->setTextValue(texto);
    QFont f = b->font();
    f.setPointSize(15);
    f.setBold(true);
    b->setFontValue(f);
    b->setMinimumSize(180, 70);
    return b;
}
} // namespace

// Creates and wires the widgets only. The figures, colours and payment slots wait for IniciarEcra,
// since the public values are set after construction.
frmRecibo::frmRecibo(QWidget* pai) : QDialog(pai)
{
    setWindowTitle(QStringLiteral("Recibo"));
    setModal(true);
    resize(800, 560);
    auto* raiz = new QVBoxLayout(this);
    lblDoc_ = new QLabel(QStringLiteral(" RECIBO -> "), this);
    QFont fd = lblDoc_->font();
    fd.setPointSize(20);
    fd.setBold(true);
    lblDoc_->setFont(fd);
    lblDoc_->setMinimumHeight(48);
    raiz->addWidget(lblDoc_);

    auto* meio = new QHBoxLayout;
    frValores_ = new QGroupBox(this);
    auto* lv = new QVBoxLayout(frValores_);
    total_ = campoValor(QStringLiteral(" TOTAL DOCUMENTO"), frValores_);
    dividaV_ = campoValor(QStringLiteral(" VALOR EM DÍVIDA"), frValores_);
    valorV_ = campoValor(QStringLiteral(" Valor do Recibo"), frValores_);
    lv->addWidget(total_);
    lv->addWidget(dividaV_);
    lv->addWidget(valorV_);
    auto* editar = new QHBoxLayout;
    btValor_ = botao(QStringLiteral("..."), frValores_);
    btValor_->setMinimumSize(90, 70);
    editar->addWidget(btValor_);
    editar->addWidget(new QLabel(QStringLiteral("Editar Valor do Recibo"), frValores_), 1);
    lv->addLayout(editar);
    lv->addStretch(1);
    meio->addWidget(frValores_, 3);

    frPaga_ = new QGroupBox(this);
    auto* lp = new QVBoxLayout(frPaga_);
    painel_ = new widgets::PainelBotoes(frPaga_);
    painel_->setMinimumSize(240, 280);
    lp->addWidget(painel_, 1);
    lblPag_ = new QLabel(QStringLiteral("RECIBO -> "), frPaga_);
    QFont fp = lblPag_->font();
    fp.setPointSize(14);
    fp.setBold(true);
    lblPag_->setFont(fp);
    lp->addWidget(lblPag_);
    meio->addWidget(frPaga_, 2);
    raiz->addLayout(meio, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    ok_ = botao(QStringLiteral("REGISTAR"), this);
    cancel_ = botao(QStringLiteral("ABANDONAR"), this);
    botoes->addWidget(ok_);
    botoes->addWidget(cancel_);
    raiz->addLayout(botoes);

    connect(painel_, &widgets::PainelBotoes::OnPressButton, this, [this](short i) { SeleccionaPagamento(i); });
    connect(btValor_, &QAbstractButton::clicked, this, [this] { EditarValor(); });
    connect(ok_, &QAbstractButton::clicked, this, [this] { RegistarRecibo(); });
    connect(cancel_, &QAbstractButton::clicked, this, [this] {
        Executou = false;
        hide();
        reject();
    });
}

// Can be called again for another document: the debt, the amount and the payment selection are all
// set afresh.
void frmRecibo::IniciarEcra()
{
    clsPostoVenda& cfg = clsVunkeCfg::instancia().CfgPosto();
    const QString formato = config::configBase().VendasFormato;
    for (widgets::DVViewValor* v : {total_, dividaV_, valorV_}) v->setValorFormat(formato);
    lblDoc_->setText(QStringLiteral(" RECIBO -> ") + DocumentoTxt);
    divida_ = CalculaValorDivida();
    // The proposal is to settle everything still owed, so an operator who changes nothing pays the
    // document in full.
    valor_ = divida_;
    total_->setValor(DocumentoValor.toDouble());
    dividaV_->setValor(divida_.toDouble());
    valorV_->setValor(valor_.toDouble());

    const QColor fundo = platform::colorFromWin(cfg.CorTouch(31));
    QPalette p = palette();
    p.setColor(QPalette::Window, fundo);
    setPalette(p);
    setAutoFillBackground(true);
    for (QGroupBox* g : {frValores_, frPaga_}) {
        g->setPalette(p);
        g->setAutoFillBackground(true);
    }
    painel_->setContorno(5);
    painel_->setContornoColor(quint32(cfg.CorTouch(9)));
    painel_->setColorBotoes(quint32(cfg.CorTouch(10)));
    painel_->setForeColor(quint32(cfg.CorTouch(11)));
    painel_->setBackColor(quint32(cfg.CorTouch(31)));

    // The selection lives in the shared configuration, so one left by an earlier screen is cleared
    // first. It stays at -1 when no slot is configured, and RegistarRecibo then passes payment
    // type 0.
    cfg.setPagamentoSel(-1);
    // d ends as the highest configured slot, not as the number of slots, because buttons keep
    // their slot's position. With slots 0 and 3 configured, d is 3 and the grid is 2 columns by 2
    // rows, which has room for slot 3.
    int d = 0;
    for (int i = 0; i <= 5; ++i)
        if (cfg.PagamentoID(i) != 0) d = i;
    static const short colunas[] = {1, 1, 1, 2, 2, 2}, linhas[] = {1, 2, 3, 2, 3, 3};
    painel_->setColunas(colunas[d]);
    painel_->setLinhas(linhas[d]);
    painel_->Refresh();
    bool primeiro = true;
    for (short i = 0; i <= 5; ++i) {
        // An unused slot inside the grid is hidden rather than skipped, so that button indexes go
        // on matching configuration slots.
        if (cfg.PagamentoID(i) == 0) {
            painel_->setBotaoTag(i, QStringLiteral("0"));
            painel_->setBotaoTexto(i, QStringLiteral("N/D"));
            painel_->setBotaoVisible(i, false);
            continue;
        }
        painel_->setBotaoTag(i, QStringLiteral("1"));
        if (CarregaImagemPagamento(cfg.PagamentoImagem(i), i)) {
            painel_->setBotaoTexto(i, QString());
        } else {
            // With no usable picture the name is cleared in the shared configuration too, and the
            // button shows the description, or the code when the description is empty.
            cfg.setPagamentoImagem(i, QString());
            const QString desc = cfg.PagamentoDesc(i);
            painel_->setBotaoTexto(i, desc.isEmpty() ? cfg.PagamentoCod(i) : desc);
        }
        painel_->setBotaoVisible(i, true);
        // The first configured slot is preselected, so the operator can register without touching
        // the panel.
        if (primeiro) {
            primeiro = false;
            SeleccionaPagamento(i);
        }
    }
}

// False means that the button has no picture, either because no name is configured or because the
// file did not load; the caller then shows text instead.
bool frmRecibo::CarregaImagemPagamento(const QString& imagem, short slot)
{
    if (imagem.isEmpty()) return false;
    const QPixmap px(QDir(config::configBase().DirImagens).filePath(imagem));
    if (px.isNull()) return false;
    painel_->LoadImagemBotao(slot, px);
    return true;
}

// Also runs on each button press. The borders are removed from all buttons before one is drawn
// again, so a single button is marked at a time.
void frmRecibo::SeleccionaPagamento(short slot)
{
    clsPostoVenda& cfg = clsVunkeCfg::instancia().CfgPosto();
    for (short i = 0; i < painel_->CountBotoes(); ++i) painel_->setBotaoBordasVisible(i, false);
    cfg.setPagamentoSel(slot);
    painel_->setBotaoBordasVisible(slot, true);
    lblPag_->setText(cfg.PagamentoDesc(slot).trimmed());
}

// Changes the amount only after a confirmed and valid entry; a cancelled or refused one leaves the
// previous amount in place.
void frmRecibo::EditarValor()
{
    Currency v;
    bool confirmado = false;
    // A supplied pedeValor takes the place of the pad, and its answer goes through the same
    // rounding and range check.
    if (pedeValor) {
        confirmado = pedeValor(v);
    } else {
        widgets::frm2012Moeda& pad = widgets::frm2012Moeda::instancia();
        pad.ShowEcran(this, false);
        confirmado = pad.bOk;
        v = pad.ValorEuros;
    }
    if (!confirmado) return;
    // Rounding comes before the check, so the value tested is the value kept. With 50.00 owed,
    // 50.00 is accepted and 50.01 refused, while 0.004 rounds to zero and is refused as well.
    v = platform::arredondaCentimos(v);
    if (v > Currency() && v <= divida_) {
        valor_ = v;
        valorV_->setValor(v.toDouble());
    } else {
        RotinasPosto::MostraMsgBox(QStringLiteral("Valor inválido para registo do recibo..."), 16);
    }
}

// Owed is the document's total less what its current-account entry shows as paid or pending. ABS
// lets the same query serve entries settled on the debit or on the credit side. For a total of
// 100.00 with 30.00 in PagoCreCC and 10.00 in PagPendCreCC, the query gives 40.00 and the result
// is 60.00.
Currency frmRecibo::CalculaValorDivida()
{
    try {
        // A null connection is raised as a database error so that it reaches the operator through
        // the same catch as a failed query.
        if (!AdoCn) throw db::DbError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        const db::Recordset rs = AdoCn->Query(
            QStringLiteral("SELECT ABS(PagoDebCC + PagPendDebCC - PagoCreCC - PagPendCreCC) AS JaPago FROM Documento As D "
                           "INNER JOIN CCorrente As C ON D.IdDocumento = C.IdDocumento WHERE D.IdDocumento = ?"),
            {DocumentoID});
        // No joined row means no current-account entry to show a payment, so the whole total
        // counts as owed.
        if (rs.isEmpty()) return DocumentoValor;
        return DocumentoValor - DV2004RotinasBase::TextoParaMoeda(rs.Text(QStringLiteral("JaPago")));
    } catch (const db::DbError& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("CALCULO DO VALOR EM DÍVIDA"), e.number(), e.description());
        return Currency(9999999);
    }
}

// The order matters: the till session is checked before anything is written, and printing starts
// only after the receipt is stored. Each early return leaves the dialog open with Executou
// untouched.
void frmRecibo::RegistarRecibo()
{
    clsSessao& s = sessao();
    const platform::ResultadoDe<bool> aberta = s.EstadoSessao();
    // A session that could not be read is the engine's failure, not a closed till.
    if (!aberta) {
        RotinasPosto::MostraFalha(clsSessao::FalhaAoVerificar(aberta.resultado(), false), 48, kTitulo);
        return;
    }
    if (!*aberta) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Não existe sessão activa do caixa"), kTitulo);
        return;
    }
    clsPostoVenda& cfg = clsVunkeCfg::instancia().CfgPosto();
    ClsGeraRecibo g;
    g.setAdoCn(AdoCn);
    g.ContaID = cfg.CaixaID();
    // A selection of -1 must not be used as a slot index, so it becomes payment type 0.
    g.TipoPagID = cfg.PagamentoSel() >= 0 ? cfg.PagamentoID(cfg.PagamentoSel()) : 0;
    g.TipoDocID = cfg.ReciboID();
    // A commit left unanswered is looked up first: found stored, it prints; else the operator
    // reads what is known.
    const platform::Resultado r = g.GravarRecibo(DocumentoID, valor_, s.SessaoData, s.SessaoPrincipalID);
    if (!r) {
        // Engine failures and uncertain commits are shown as errors along with the engine's own
        // text; other refusals are plain information for the operator.
        if (r.tipo() == platform::Falha::Motor || r.tipo() == platform::Falha::Incerta)
            DV2004RotinasBase::MostraErro(r.texto(), -1, r.textoMotor());
        else
            DV2004RotinasBase::MostraInfo(r.texto(), kTitulo);
        return;
    }
    // Kept for ReciboCCID and used just below as the filter that picks the entry to print.
    reciboCC_ = g.DocCCID();
    // The receipt stays saved whatever the printer does: a connection ended under its print (its
    // read, its printed mark) is told with that, never as something to repeat (a second receipt).
    const db::causa::Gravado depois(impressao::gravadoNaoImpresso());
    QString impressora = cfg.ReciboImpressora(), ficheiro;
    // The outcome of the print is shown but not tested: the dialog still reports success and
    // closes, since the receipt already exists.
    impressao::Mostra(Brel2004Rotinas::ImprimirDocumentoCC(g.EuDoc().DocEmUso(), QStringLiteral(" IdCC = %1").arg(reciboCC_), 1,
                                                           QStringLiteral("IdCC"), cfg.ReciboModelo(), impressora, -1, -1, QString(), ficheiro,
                                                           0, 0));
    DV2004RotinasBase::MostraInfo(QStringLiteral("Operação concluída com sucesso"), kTitulo);
    Executou = true;
    hide();
    accept();
}
