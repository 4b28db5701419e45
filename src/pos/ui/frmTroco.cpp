/*
 * Runs the payment step of a sale: shows what is due, takes the amount handed over or a list of
 * payment lines, and leaves bOk, the amounts, the discount and the persons for the caller. A
 * single shared dialog is built once in code, at a scale taken from its window, and filled again
 * for later checkouts. Recebe must bring the sale in before the window is shown; the show event
 * then starts a timer, and Activacao runs Mostra before the data panel appears. Amounts live in
 * the EcrValor fields, whose change signals feed the displays, so code sets the fields and lets
 * the displays follow. The numbered keys meet in PressBotao, where confirming and cancelling set
 * bOk and close through Esconde.
 */
#include "pos/ui/frmTroco.h"

#include "accounts/clsFichaEntidade.h"
#include "base/RotinasDialogos.h"
#include "base/RotinasDocumento.h"
#include "base/Servicos.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "devices/ClsVisorCom.h"
#include "documents/Cls2004Numeracao.h"
#include "platform/Twips.h"
#include "pos/ClsDocOutros.h"
#include "pos/ClsMultiPag.h"
#include "pos/ClsTaxFree.h"
#include "pos/PagamentoTroco.h"
#include "pos/clsDescricoes.h"
#include "pos/clsLinhasDoc.h"
#include "pos/clsSessao.h"
#include "pos/ui/NumeroDV.h"
#include "pos/ui/frmRecolha.h"
#include "pos/ui/frmTrocoModelo.h"
#include "widgets/BtnEnh.h"
#include "widgets/ClsCfgBT.h"
#include "widgets/DVFundoStar.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/DVViewValor.h"
#include "widgets/DVVisto3D.h"
#include "widgets/PainelBotoes.h"
#include "widgets/TouchPlatform.h"
#include "widgets/GrelhaDV.h"
#include "widgets/cls2004ViewGrelha.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTableView>
#include <QTime>
#include <cmath>
#include <algorithm>

using platform::twipsToPixels;
using widgets::BtnEnh;
using widgets::DVViewValor;

namespace {

// The screen is drawn at its designed size times this scale, set from the window it covers
// before it is built: the whole data panel fits a small sale window and fills a large one.
double tEscala = 1.0;

// Reads tEscala at the moment of the call, so a widget sized before the scale is set keeps the old
// size. The conversion to pixels comes first and the scale second, with one rounding of the
// product.
int tpx(double twips) { return int(std::lround(twipsToPixels(int(twips)) * tEscala)); }
// Small windows never bring a font below 6 points: 8 points at a scale of 0.5 would be 4 and
// become 6.
int tPontos(double pontos) { return std::max(6, int(std::lround(pontos * tEscala))); }

// The scale that makes the designed window (the data panel with a margin around it) fit a
// window of this size; never more than half as large again.
double escalaJanela(QSize janela)
{
    // The register panel (4650) beside the form panel (7500) takes 12150 twips, and both are 8700
    // high, so these sizes leave 450 and 300 twips of margin.
    const double largura = twipsToPixels(12600), altura = twipsToPixels(9000);
    // A window without a size yet gets the designed scale; a ratio of zero would shrink the whole
    // layout to nothing.
    if (janela.width() <= 0 || janela.height() <= 0) return 1.0;
    // The tighter direction decides, so nothing is cut off. Where 15 twips make a pixel the design
    // is 840 by 600, and a 1024 by 768 window gives 1.219 by width and 1.28 by height, hence
    // 1.219.
    return std::min({1.5, janela.width() / largura, janela.height() / altura});
}

// Places a widget in its parent's coordinates, given in unscaled twips, and returns it with its
// own type. Position and size are rounded separately, so the gap between neighbours can vary by a
// pixel with the scale.
template <typename W>
W* tColoca(W* w, int x, int y, int largura, int altura)
{
    w->setGeometry(tpx(x), tpx(y), tpx(largura), tpx(altura));
    return w;
}

// The background is filled because a plain child widget is otherwise transparent, and panels
// stacked over others would let those show through.
QWidget* tPainel(QWidget* pai)
{
    auto* w = new QWidget(pai);
    w->setAutoFillBackground(true);
    return w;
}

// Starts from the label's own font and changes the size and weight, so the family stays the
// application's. The point size is scaled like the geometry.
QLabel* tRotulo(QWidget* pai, const QString& texto, int pontos = 10, bool negrito = true)
{
    auto* l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setPointSize(tPontos(pontos));
    f.setBold(negrito);
    l->setFont(f);
    l->setAutoFillBackground(true);
    return l;
}

// Without focus, a touch on a key leaves the cursor in the field being typed. It also means that a
// cell editor is not closed by the touch, which is why PressBotao confirms the edit itself.
BtnEnh* tBotao(QWidget* pai, const QString& tag, const QString& legenda)
{
    auto* b = new BtnEnh(pai);
    b->setTag(tag);
    b->setCaption(legenda);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A display shows a value and takes no typing. Its built-in label is hidden because the captions
// are separate labels or keys.
DVViewValor* tVisor(QWidget* pai, int pontos)
{
    auto* v = new DVViewValor(pai);
    QFont f = v->ValorFont();
    f.setPointSize(tPontos(pontos));
    f.setBold(true);
    v->setValorFont(f);
    v->setEtiquetaVisible(false);
    return v;
}

// The common grid setup is read-only with whole-row selection; the order grid changes both after
// calling this.
QTableView* tGrelha(QWidget* pai)
{
    auto* g = new QTableView(pai);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setAlternatingRowColors(true);
    g->horizontalHeader()->setHighlightSections(false);
    return g;
}

// A QPointer turns null when the dialog is destroyed by its parent, so the next request builds a
// new one instead of returning a dead pointer.
QPointer<frmTroco>& tUnico()
{
    static QPointer<frmTroco> f;
    return f;
}

} // namespace

// Creates the dialog at the first request, with the sale screen as its parent, which then also
// destroys it. The reference is good until that happens or Descarrega runs, so it should not be
// stored.
frmTroco& frmTroco::instancia()
{
    if (!tUnico()) tUnico() = new frmTroco(frmRecolha::instancia());
    return *tUnico();
}

// Deleting a null pointer does nothing, so this may be called when no dialog exists. The next
// instancia builds everything again, one-time setup included.
void frmTroco::Descarrega()
{
    delete tUnico().data();
    tUnico() = nullptr;
}

// The order matters: the window gets its size, the scale is taken from it, the widgets are built
// at that scale, and then the grids and signals are tied to widgets that exist. Data is left to
// Mostra.
frmTroco::frmTroco(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), mNumeracao(std::make_unique<Cls2004Numeracao>()),
      mCfgBT(std::make_unique<widgets::ClsCfgBT>())
{
    setModal(true);
    setWindowTitle(QStringLiteral("Caixa"));
    // A single short delay lets the window appear before the slower filling in Mostra starts.
    Timer1.setSingleShot(true);
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &frmTroco::Activacao);
    // The window goes over the sale screen; the screen is built to the scale of that window.
    tEscala = 1.0;
    // The fallback size is computed with tpx, so the scale has to be back at 1.0 by now; a dialog
    // built earlier would have left its own scale in this file-wide variable.
    if (frmRecolha* r = frmRecolha::instancia()) r->PosicionarForm(this);
    else resize(tpx(12600), tpx(9000));
    tEscala = escalaJanela(size());
    constroi();
    ligaGrelhas();
    ligaSinais();
    // Loading: the data panel waits for the filling.
    frDados->hide();
    // Mostra sets this again at each showing, from ligacao(), since the sale's connection arrives
    // with Recebe.
    mNumeracao->setAdoNum(AdoCn);
    Logo->setText(config::empresa().AppTitulo + QStringLiteral("\n") + config::empresa().EmpresaNome);
    mVistaTalao = std::make_unique<widgets::cls2004ViewGrelha>();
    mVistaFinal = std::make_unique<widgets::cls2004ViewGrelha>();
    mVistaDiv = std::make_unique<widgets::cls2004ViewGrelha>();
    // The default columns; the saved views come with the first showing, on the screen's
    // connection.
    for (int i = 0; i < 3; ++i) {
        espelho_[i] = new widgets::GrelhaDV(this);
        espelho_[i]->hide();
    }
    for (QComboBox** c : {&cbViewsTalao, &cbViewsFinal, &cbViewsDiv}) {
        *c = new QComboBox(this);
        (*c)->hide();
    }
    ConfiguraGrelhaTalao(true);
    ConfiguraGrelhaFinal(true);
    ConfiguraGrelhaDivisao(true);
    ConfigurarGrelhaPagamentos();
    // Mostra counts this up first and does its one-time setup when it reaches 1, so a new dialog
    // has to start from zero.
    mVezesMostrado = 0;
}

// Defined here, where the included headers complete the types that the unique_ptr members own;
// destroying them needs the full types.
frmTroco::~frmTroco() = default;

// Does not return null: with no client handed over, it falls back to a record owned by the dialog,
// made at the first need and reused. Callers can therefore read the client without a test.
clsFichaEntidade* frmTroco::Cliente()
{
    if (!cliente_) {
        if (!clienteProprio_) clienteProprio_ = std::make_unique<clsFichaEntidade>();
        cliente_ = clienteProprio_.get();
    }
    return cliente_;
}

clsPostoVenda& frmTroco::posto() const { return clsVunkeCfg::instancia().CfgPosto(); }

// The connection given with the sale comes first, and the station's own is used when there is
// none.
db::Connection& frmTroco::ligacao() const { return AdoCn ? *AdoCn : clsVunkeCfg::instancia().AdoPosto(); }

// Has to run before the window is shown, because Mostra starts from the total, the table and the
// default payment stored here. Visor, ObjMPag, ObjTaxFree, ObjOutros and mclsDesc are tested for
// null before use in the code below.
void frmTroco::Recebe(const TrocoEntrada& e, clsFichaEntidade* cliente)
{
    MyIndicePagDefault = e.MyIndicePagDefault;
    iMotivoNC = e.iMotivoNC;
    ObjOutros = e.ObjOutros;
    setCliente(cliente);
    AdoCn = e.AdoCn;
    mClsLinhasDoc = e.mClsLinhasDoc;
    mclsDesc = e.mclsDesc;
    Visor = e.Visor;
    ObjMPag = e.ObjMPag;
    ObjTaxFree = e.ObjTaxFree;
    // From here on the total is a Currency, so the confirm key can compare amounts with == without
    // the small errors of doubles.
    myTotDocEuro = Currency::fromDouble(e.myTotDocEuro);
    MesaCod = e.MesaCod;
    NomeMesa = e.NomeMesa;
    DocOrigem = e.DocOrigem;
    MesaCredito = e.MesaCredito;
    IvaIsento = e.IvaIsento;
}

// The index is the amount's role: 0 to pay, 1 handed over, 2 change, 3 account total, 4 partial
// total. There is no range check, so i must be 0 to 4.
Currency frmTroco::valor(int i) const { return EcrValor[i]->valor(); }

// Goes through the field so that its change signal refreshes the matching display; writing to the
// display alone would leave the field, which the checks read, with the old amount.
void frmTroco::setValor(int i, Currency v) { EcrValor[i]->setValor(v); }

// The clock can be replaced through relogio, whose text is returned as it is. The cut to five
// characters applies to the system time alone: 14:05:37 gives 14:05.
QString frmTroco::hora() const
{
    return relogio ? relogio() : QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).left(5);
}

short frmTroco::ValorImprimir() const { return ChkPrint->Value(); }

int frmTroco::executa(QDialog& d) { return base::servicos().executaJanela(d); }

// ---- building ---------------------------------------------------------------------------------

void frmTroco::constroi()
{
    // frDados has to exist before the three builders, which use it as a parent. constroiPaineis
    // must also follow constroiFicha, which sets EcrVisor[4] to null before the real display is
    // made.
    ImgBase = new QLabel(this);
    ImgBase->setScaledContents(true);
    QR2 = new QLabel(this);
    QR2->resize(tpx(1200), tpx(1200));
    QR2->hide();
    frDados = tPainel(this);
    lblFontbt = new QLabel(this);
    QFont fb(QStringLiteral("Arial"), tPontos(8));
    fb.setBold(true);
    lblFontbt->setFont(fb);
    lblFontbt->hide();
    constroiRegisto();
    constroiFicha();
    constroiPaineis();
    // A child made later starts above its siblings, so the busy indicator begins on top of the
    // panels; primeiroEnchimento changes that order.
    Estrela = new widgets::DVFundoStar(frDados);
    Estrela->setMensagemVisible(false);
    Estrela->hide();
}

void frmTroco::constroiRegisto()
{
    frRegisto = tPainel(frDados);
    frRegisto->resize(tpx(4650), tpx(8700));
    Logo = tRotulo(frRegisto, {}, 9);
    Logo->setAlignment(Qt::AlignCenter);
    Logo->resize(tpx(4650), tpx(600));
    lblMesaActual = tBotao(frRegisto, QStringLiteral("MESA"), {});
    lblMesaActual->resize(tpx(4650), tpx(600));
    GridTalao = tGrelha(frRegisto);
    FrDesconto = tPainel(frRegisto);
    // The index is what BtDesconto_Click receives: 0 is the discount and 1 the persons, although
    // the persons key is made first.
    BtDesconto[1] = tBotao(FrDesconto, QStringLiteral("PESSOAS"), QStringLiteral("Pessoas"));
    BtDesconto[0] = tBotao(FrDesconto, QStringLiteral("DESCONTO"), QStringLiteral("Desconto %"));
    // The caption in the corner, the value at the right.
    for (BtnEnh* b : BtDesconto) {
        b->resize(tpx(2310), tpx(900));
        // The caption is copied to the corner text before it is cleared below; the other way round
        // the key would lose its text.
        b->setElementText(BtnEnh::Legenda, b->Caption());
        b->setTextVisible(BtnEnh::Legenda, true);
        b->setCaption(QString());
    }
    VisorNpessoas = tVisor(BtDesconto[1], 14);
    VisorNpessoas->resize(tpx(1000), tpx(500));
    VisorPDesc = tVisor(BtDesconto[0], 14);
    VisorPDesc->resize(tpx(1200), tpx(500));
    // These displays lie on top of the two keys. Without this flag a touch on the number would
    // stop at the display and the key would not be pressed.
    for (DVViewValor* v : {VisorNpessoas, VisorPDesc}) v->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The persons and the discount are held in hidden fields and seen through the displays on the
    // keys. The field may hold 2.5 persons, which confirming turns into 2, since halves go to the
    // even number.
    EcrNPessoas = new NumeroDV(this);
    EcrNPessoas->hide();
    EcrDesconto = new NumeroDV(this);
    EcrDesconto->hide();
    frVisor = tPainel(frRegisto);
    frVisor->resize(tpx(4650), tpx(900));
    lblVisor = tRotulo(frVisor, QStringLiteral(" TOTAL"), 14);
    EcrVisor[3] = tVisor(frVisor, 20);
    EcrVisor[3]->resize(tpx(2900), tpx(650));
    // The position in Botao is the case number PressBotao runs, so moving a key to another index
    // changes what it does.
    Botao[4] = tBotao(frRegisto, QStringLiteral("PARCIAL"), QStringLiteral("Pag. Parcial"));
    Botao[7] = tBotao(frRegisto, QStringLiteral("UNDO"), QStringLiteral("Refazer Pagamento"));
    Botao[8] = tBotao(frRegisto, QStringLiteral("DIVIDIR"), QStringLiteral("Dividir Conta"));
    for (int i : {4, 7, 8}) Botao[i]->resize(tpx(2310), tpx(900));
}

void frmTroco::constroiFicha()
{
    frFicha = tPainel(frDados);
    frFicha->resize(tpx(7500), tpx(8700));
    lblTitulo = tRotulo(frFicha, {}, 14);
    lblTitulo->setAlignment(Qt::AlignCenter);
    tColoca(lblTitulo, 0, 0, 7500, 500);

    frCliente = tPainel(frFicha);
    tColoca(frCliente, 0, 530, 7500, 6600);
    frInfoCli = tPainel(frCliente);
    tColoca(frInfoCli, 0, 0, 7500, 1080);
    lblTitCli = tRotulo(frInfoCli, QStringLiteral(" CLIENTE"), 9);
    tColoca(lblTitCli, 0, 0, 7500, 300);
    btEntidade = tBotao(frInfoCli, QStringLiteral("CLIENTE"), QStringLiteral("Cliente"));
    tColoca(btEntidade, 0, 330, 1440, 720);
    EcrCodigo = tRotulo(frInfoCli, {}, 10);
    tColoca(EcrCodigo, 1500, 330, 1500, 345);
    EcrNome = tRotulo(frInfoCli, {}, 11);
    tColoca(EcrNome, 1500, 705, 4440, 345);
    btOutros = tBotao(frInfoCli, QStringLiteral("OUTROS"), QStringLiteral("Outros Dados"));
    tColoca(btOutros, 6000, 330, 1500, 720);

    frListaP = tPainel(frCliente);
    lblValores = new QLabel(frFicha);
    lblValores->resize(tpx(3900), tpx(1540));
    lblValores->hide();
    lblBotoes = new QLabel(frFicha);
    lblBotoes->resize(tpx(3600), tpx(1540));
    lblBotoes->hide();
    lblListaP = new QLabel(frListaP);
    lblListaP->setAutoFillBackground(true);
    const char* titulos[3] = {"TOTAL :", "", "TROCO :"};
    // The middle row has lblTipoPagamento as its caption, so no label is made for index 1.
    for (int i : {0, 2}) {
        lblValor[i] = tRotulo(frListaP, QString::fromLatin1(titulos[i]), 12);
        tColoca(lblValor[i], 0, i == 0 ? 60 : 1800, 1200, 600);
    }
    // Field 1, the amount handed over, is the one the operator types in. The other four are hidden
    // and read-only, and serve as stores whose signals drive the displays.
    for (int i = 0; i < 5; ++i) {
        EcrValor[i] = new NumeroDV(i == 1 ? frListaP : this);
        EcrValor[i]->setObjectName(QStringLiteral("EcrValor%1").arg(i));
        if (i != 1) {
            EcrValor[i]->setReadOnly(true);
            EcrValor[i]->hide();
        }
    }
    QFont fv = EcrValor[1]->font();
    fv.setPointSize(tPontos(20));
    fv.setBold(true);
    EcrValor[1]->setFont(fv);
    tColoca(EcrValor[1], 0, 1080, 2010, 660);
    EcrVisor[0] = tVisor(frListaP, 20);
    tColoca(EcrVisor[0], 1230, 60, 2640, 600);
    lblTipoPagamento = tRotulo(frListaP, QStringLiteral("PAGAMENTO"), 9);
    tColoca(lblTipoPagamento, 0, 720, 3870, 330);
    btDinheiro = tBotao(frListaP, QStringLiteral("MOEDAS"), QStringLiteral("€"));
    tColoca(btDinheiro, 2040, 1080, 600, 660);
    btMais = tBotao(frListaP, QStringLiteral("MAIS"), QStringLiteral("+"));
    tColoca(btMais, 2670, 1080, 600, 660);
    btDel = tBotao(frListaP, QStringLiteral("MENOS"), QStringLiteral("-"));
    tColoca(btDel, 3270, 1080, 600, 660);
    for (BtnEnh* b : {btDinheiro, btMais, btDel}) {
        QFont f = b->font();
        f.setPointSize(tPontos(18));
        f.setBold(true);
        b->setTextFont(BtnEnh::Principal, f);
    }
    frTroco = tPainel(frListaP);
    tColoca(frTroco, 1230, 1800, 2640, 600);
    EcrVisor[2] = tVisor(frTroco, 20);
    EcrVisor[2]->setGeometry(0, 0, tpx(2640), tpx(600));
    // Amount 1 is already visible in its own field, so its display stays hidden and exists to keep
    // the indexes of fields and displays matched.
    EcrVisor[1] = tVisor(this, 12);
    EcrVisor[1]->hide();
    // Made in constroiPaineis, which runs next. The value signal tests for a null display before
    // using it.
    EcrVisor[4] = nullptr;
    GridPag = tGrelha(frListaP);
    tColoca(GridPag, 0, 2460, 3870, 1860);
    lblcaucao[0] = nullptr;
    lblcaucao[1] = tRotulo(frListaP, QStringLiteral("CAUÇÃO:"), 12);
    tColoca(lblcaucao[1], 0, 4380, 1200, 540);
    EcrVisor[5] = tVisor(frListaP, 16);
    tColoca(EcrVisor[5], 1230, 4380, 2640, 540);
    ImgTaxFree = tRotulo(frListaP, QStringLiteral("TAX FREE"), 10);
    ImgTaxFree->setAlignment(Qt::AlignCenter);
    ImgTaxFree->setFrameShape(QFrame::Box);
    tColoca(ImgTaxFree, 0, 4980, 1500, 450);
    for (QWidget* w : {static_cast<QWidget*>(lblcaucao[1]), static_cast<QWidget*>(EcrVisor[5]), static_cast<QWidget*>(ImgTaxFree)})
        w->hide();

    frModoPag = tPainel(frCliente);
    // Two columns by three rows give six keys, one for each of the payment slots 0 to 5 that
    // Mostra fills.
    BtPagamento = new widgets::PainelBotoes(frModoPag);
    BtPagamento->setColunas(2);
    BtPagamento->setLinhas(3);

    FrEncomenda = tPainel(frCliente);
    LblEnc = tRotulo(FrEncomenda, QStringLiteral("Dados da Encomenda"), 11);
    LblEnc->resize(tpx(3600), tpx(400));
    GridEnc = tGrelha(FrEncomenda);
    // Unlike the other grids, this one selects single cells and allows editing, because the
    // order's descriptions are typed in it.
    GridEnc->setSelectionBehavior(QAbstractItemView::SelectItems);
    GridEnc->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    frOpEnc = tPainel(FrEncomenda);
    frOpEnc->resize(tpx(3600), tpx(700));
    lblDtEnt = tRotulo(frOpEnc, {}, 11);
    tColoca(lblDtEnt, 0, 0, 1500, 700);
    lblDtEnt->setAlignment(Qt::AlignCenter);
    btData = tBotao(frOpEnc, QStringLiteral("DATA"), QStringLiteral("Data"));
    tColoca(btData, 1530, 0, 900, 700);
    btTeclas = tBotao(frOpEnc, QStringLiteral("TECLADO"), QStringLiteral("Teclado"));
    tColoca(btTeclas, 2460, 0, 1140, 700);
    FrEncomenda->hide();

    frFinal = tPainel(frFicha);
    // The client panel ends at 530 + 6600 = 7130, this row starts 30 twips lower, and 7160 + 1540
    // fills the form's height of 8700.
    tColoca(frFinal, 0, 7160, 7500, 1540);
    ChkPrint = new widgets::DVVisto3D(frFinal);
    ChkPrint->setCaption(QStringLiteral("Imprimir"));
    tColoca(ChkPrint, 0, 0, 1830, 1530);
    const char* tags[4] = {"OK", "EXIT", "SENHA", "DOC"};
    const char* legendas[4] = {"Confirmar", "Cancelar", "Senhas", "Documento"};
    for (int i = 0; i < 4; ++i) Botao[i] = tBotao(frFinal, QString::fromLatin1(tags[i]), QString::fromUtf8(legendas[i]));
    tColoca(Botao[3], 1860, 0, 1800, 750);
    tColoca(Botao[1], 1860, 780, 1800, 750);
    // The two confirm keys are stacked here, one level with Documento and one with Cancelar. The
    // first showing lets the upper one take both places when the station has no ticket model.
    tColoca(Botao[0], 3690, 0, 3810, 750);
    tColoca(Botao[2], 3690, 780, 3810, 750);

    Teclado = new widgets::DVTecladoIncCtrl(this);
    Teclado->resize(tpx(7500), tpx(2800));
    Teclado->hide();
}

void frmTroco::constroiPaineis()
{
    // The partial payment and split panels have the form panel's size and start hidden. They are
    // raised over it at the first showing, so showing one covers the form without hiding it.
    frParcial = tPainel(frDados);
    frParcial->resize(tpx(7500), tpx(8700));
    LblMesaParcial = tBotao(frParcial, QStringLiteral("PARCIAL"), QStringLiteral("Conta Parcial"));
    LblMesaParcial->resize(tpx(7500), tpx(600));
    GridFinal = tGrelha(frParcial);
    frVisorParc = tPainel(frParcial);
    frVisorParc->resize(tpx(7500), tpx(900));
    lblVisorParc = tRotulo(frVisorParc, QStringLiteral(" TOTAL PARCIAL"), 14);
    EcrVisor[4] = tVisor(frVisorParc, 20);
    EcrVisor[4]->resize(tpx(3600), tpx(650));
    Botao[5] = tBotao(frParcial, QStringLiteral("OK"), QStringLiteral("Terminar"));
    Botao[6] = tBotao(frParcial, QStringLiteral("EXIT"), QStringLiteral("Cancelar"));
    for (int i : {5, 6}) Botao[i]->resize(tpx(3750), tpx(900));
    frParcial->hide();

    frDividir = tPainel(frDados);
    frDividir->resize(tpx(7500), tpx(8700));
    lblDivConta = tBotao(frDividir, QStringLiteral("DIVIDIR"), QStringLiteral("DIVISÃO DE CONTA"));
    lblDivConta->resize(tpx(7500), tpx(600));
    const char* dc[3] = {"UP", "ELIMINAR", "DOWN"};
    for (int i = 0; i < 3; ++i) {
        BotaoDc[i] = tBotao(frDividir, QString::fromLatin1(dc[i]), {});
        BotaoDc[i]->resize(tpx(1050), tpx(900));
    }
    BotaoDc[0]->setCaption(QStringLiteral("▲"));
    BotaoDc[1]->setCaption(QStringLiteral("Remover"));
    BotaoDc[2]->setCaption(QStringLiteral("▼"));
    GridDiv = tGrelha(frDividir);
    btProdutos = new widgets::PainelBotoes(frDividir);
    btProdutos->setColunas(3);
    btProdutos->setLinhas(2);
    Botao[10] = tBotao(frDividir, QStringLiteral("OK"), QStringLiteral("Criar Documentos"));
    Botao[9] = tBotao(frDividir, QStringLiteral("EXIT"), QStringLiteral("Voltar"));
    for (int i : {9, 10}) Botao[i]->resize(tpx(3750), tpx(900));
    frDividir->hide();

    frAguardar = tPainel(frDados);
    frAguardar->resize(tpx(5400), tpx(1200));
    // A button used as a message plate; ligaSinais gives its click no action.
    Command1 = new QPushButton(QStringLiteral("AGUARDE UM MOMENTO POR FAVOR..."), frAguardar);
    QFont fa = Command1->font();
    fa.setPointSize(tPontos(12));
    fa.setBold(true);
    Command1->setFont(fa);
    frAguardar->hide();
}

// Runs once, after all the widgets are built: connecting needs valid pointers, and a second run
// would make each touch act twice.
void frmTroco::ligaSinais()
{
    for (int i = 0; i < 11; ++i) connect(Botao[i], &QAbstractButton::clicked, this, [this, i] { PressBotao(i); });
    connect(BtPagamento, &widgets::PainelBotoes::OnPressButton, this, [this](short s) { BtPagamento_Press(s); });
    connect(btProdutos, &widgets::PainelBotoes::OnPressButton, this, [this](short s) { btProdutos_Press(s); });
    for (widgets::BtnEnh* b : {lblMesaActual, LblMesaParcial, lblDivConta})
        connect(b, &QAbstractButton::clicked, this, [this, b] { VistaGrelha_Click(b); });
    connect(btMais, &QAbstractButton::clicked, this, &frmTroco::btMais_Click);
    EcrValor[1]->installEventFilter(this); // Enter in the amount field is the "+" key
    connect(btDel, &QAbstractButton::clicked, this, &frmTroco::btDel_Click);
    connect(btDinheiro, &QAbstractButton::clicked, this, &frmTroco::btDinheiro_Click);
    connect(btEntidade, &QAbstractButton::clicked, this, &frmTroco::btEntidade_Click);
    connect(btOutros, &QAbstractButton::clicked, this, &frmTroco::btOutros_Click);
    for (int i = 0; i < 2; ++i) connect(BtDesconto[i], &QAbstractButton::clicked, this, [this, i] { BtDesconto_Click(i); });
    connect(ChkPrint, &widgets::DVVisto3D::Click, this, &frmTroco::ChkPrint_Click);
    connect(btData, &QAbstractButton::clicked, this, &frmTroco::btData_Click);
    connect(btTeclas, &QAbstractButton::clicked, this, &frmTroco::btTeclas_Click);
    for (int i = 0; i < 3; ++i) connect(BotaoDc[i], &QAbstractButton::clicked, this, [this, i] { BotaoDc_Click(i); });
    for (int i = 0; i < 5; ++i) {
        connect(EcrValor[i], &NumeroDV::valorMudou, this, [this, i](Currency v) {
            // Whichever amount changed, the device gets the total that matters at that moment: the
            // partial one while its panel is visible, otherwise the account's. The changed value
            // itself goes to the display with the same index.
            if (Visor) Visor->Total(frParcial->isVisible() ? valor(4) : valor(3));
            if (EcrVisor[i]) EcrVisor[i]->setValor(v.toDouble());
        });
        connect(EcrValor[i], &NumeroDV::teclaDigitada, this, [this] { Botao[0]->setEnabled(true); });
    }
    // The hidden discount and persons fields reach the operator through these two connections;
    // without them the keys would show old numbers.
    connect(EcrDesconto, &NumeroDV::valorMudou, this, [this](Currency v) { VisorPDesc->setValor(v.toDouble()); });
    connect(EcrNPessoas, &NumeroDV::valorMudou, this, [this](Currency v) { VisorNpessoas->setValor(v.toDouble()); });
}

// ---- showing ----------------------------------------------------------------------------------

void frmTroco::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Mostra and Esconde both clear this flag, so showing the window again without setting it
    // keeps the current content and does not start a new checkout.
    if (mEnableActivate) {
        frDados->hide();
        // Draws the empty window at once, instead of waiting for the event loop, so the sale
        // screen is covered before the filling begins.
        repaint();
        Timer1.start();
    }
}

void frmTroco::Activacao()
{
    Timer1.stop();
    Mostra();
    // A checkout marked to be called off leaves by the cancel key's path, which also undoes a
    // tax-free sale, and the data panel is not shown. The flag is cleared first so that the next
    // checkout is not cancelled too.
    if (mWorkOff) {
        mWorkOff = false;
        PressBotao(1);
    } else {
        // The panel was hidden while the window took the focus: its amount field never got it.
        frDados->show();
        FocaValorEntregue();
    }
}

void frmTroco::FocaValorEntregue()
{
    NumeroDV* v = EcrValor[1];
    // Visibility is asked relative to this dialog, which ignores whether the dialog itself is on
    // screen yet. A hidden, disabled or read-only field gets no focus, since typing there would be
    // lost.
    if (!v->isVisibleTo(this) || !v->isEnabledTo(this) || v->isReadOnly()) return;
    v->setFocus(Qt::OtherFocusReason);
    // With the whole amount selected, the first digit typed replaces it instead of being added to
    // it.
    v->selectAll();
}

// bOk must be set before this call, because it decides the result that done() gives to whoever
// runs the dialog modally. Clearing the flag first keeps a later plain show from filling the
// screen again.
void frmTroco::Esconde()
{
    mEnableActivate = false;
    hide();
    if (isModal()) done(bOk ? QDialog::Accepted : QDialog::Rejected);
}

// Each raise puts its widget on top, so the last one wins: the waiting plate lies over the split
// panel, then the partial panel, then the busy indicator. estrela() raises the indicator again
// when it is needed.
void frmTroco::primeiroEnchimento()
{
    AplicarCoresEcra();
    Estrela->raise();
    frParcial->raise();
    frDividir->raise();
    frAguardar->raise();
    ArrumaEcra();
}

// Fills the screen for one checkout. The blocks under mVezesMostrado == 1 set colours, key places
// and product keys once; the rest runs every time, so anything that depends on the sale belongs
// outside those blocks.
void frmTroco::Mostra()
{
    clsPostoVenda& p = posto();
    ValorCaucao = Currency();
    ++mVezesMostrado;
    if (frmRecolha* r = frmRecolha::instancia()) r->PosicionarForm(this);
    mNumeracao->setAdoNum(&ligacao());
    if (mVezesMostrado == 1) {
        primeiroEnchimento();
        abreVistas();
    }
    LimpaLinhasConta();

    // The confirm keys: the second one only when the station prints tickets.
    if (mVezesMostrado == 1) {
        if (!p.ModeloSenha().trimmed().isEmpty()) {
            Botao[2]->show();
            Botao[2]->setGeometry(Botao[0]->x(), Botao[1]->y(), Botao[0]->width(), Botao[1]->height());
            Botao[0]->setGeometry(Botao[0]->x(), Botao[3]->y(), Botao[0]->width(), Botao[3]->height());
        } else {
            Botao[2]->hide();
            // With no ticket key, the confirm key runs from the top of Documento to the bottom of
            // Cancelar. In the built layout that is 780 + 750 - 0 = 1530 twips.
            Botao[0]->setGeometry(Botao[0]->x(), Botao[3]->y(), Botao[0]->width(), Botao[1]->y() + Botao[1]->height() - Botao[3]->y());
        }
    }

    // The station's main document. Keys a former checkout disabled come back first, so a
    // misconfigured type or a credit account affects only the checkout it belongs to.
    for (int i : {0, 2, 3}) Botao[i]->setEnabled(true);
    p.setTipoDocSel(0);
    lblTitulo->setText(p.DocDescricao());
    documentoOk_ = mNumeracao->CarregaDocumento(p.DocID(), QString()).ok();
    // Cancelar is left out of the loop, so the operator can still leave when the document type
    // does not load.
    if (!documentoOk_) {
        for (int i : {0, 2, 3}) Botao[i]->setEnabled(false);
        lblTitulo->setText(QStringLiteral("DOCUMENTO MAL CONFIGURADO"));
    } else if (MesaCredito && !mNumeracao->Credito()) {
        // Said at once, beside the greyed key: only a credit note settles credit lines.
        Botao[0]->setEnabled(false);
        lblTitulo->setText(QStringLiteral("ESCOLHA NOTA DE CRÉDITO EM \"Documento\""));
    }
    if (mclsDesc) mclsDesc->Limpar();
    // Each showing is a new document's: nothing typed for another carries over.
    if (ObjOutros) ObjOutros->Inicializa();
    preencheOutros(hora());

    bPagParcial = false;
    // No kind chosen yet: the loop below relies on this negative value to find the first slot in
    // use.
    p.setPagamentoSel(-1);

    if (mVezesMostrado == 1) {
        BtPagamento->setContorno(5);
        BtPagamento->setContornoColor(quint32(p.CorTouch(9)));
        BtPagamento->setColorBotoes(quint32(p.CorTouch(10)));
        BtPagamento->setForeColor(quint32(p.CorTouch(11)));
    }
    for (short s = 0; s <= 5; ++s) {
        if (p.PagamentoID(s) != 0) {
            BtPagamento->setBotaoTag(s, QStringLiteral("1"));
            if (CarregaImagemPagamento(p.PagamentoImagem(s), s)) {
                BtPagamento->setBotaoTexto(s, QString());
            } else {
                // The image could not be loaded, so its name is dropped from the station's
                // settings in memory and the key shows text: the description, or the code when
                // that is empty.
                p.setPagamentoImagem(s, QString());
                BtPagamento->setBotaoImagem(s, QPixmap());
                const QString d = p.PagamentoDesc(s);
                BtPagamento->setBotaoTexto(s, d.isEmpty() ? p.PagamentoCod(s) : d);
            }
            BtPagamento->setBotaoVisible(s, true);
            // With no default (a negative index), the first slot in use is pressed and the later
            // ones are not, since PagamentoSel is no longer negative. With slots 1 and 3 in use,
            // that is 1; a default of 3 presses 3 alone. A default that points to an unused slot
            // presses none.
            const bool escolhe = MyIndicePagDefault < 0 ? p.PagamentoSel() < 0 : s == MyIndicePagDefault;
            if (escolhe) {
                p.setPagamentoSel(s);
                BtPagamento_Press(s);
            }
        } else {
            BtPagamento->setBotaoTag(s, QStringLiteral("0"));
            BtPagamento->setBotaoTexto(s, QStringLiteral("N/D"));
            BtPagamento->setBotaoVisible(s, false);
        }
    }

    const QString formato = config::configBase().VendasFormato;
    for (int i = 0; i < 5; ++i) {
        EcrValor[i]->setFormato(formato);
        if (EcrVisor[i]) EcrVisor[i]->setValorFormat(formato);
    }
    // Display 5, the deposit, has no amount field with its index, so the loop does not reach it.
    EcrVisor[5]->setValorFormat(formato);
    // To pay and handed over start equal, with no change. Confirming straight away therefore
    // passes the check in PressBotao as an exact payment.
    setValor(0, myTotDocEuro + ValorCaucao);
    setValor(1, myTotDocEuro + ValorCaucao);
    setValor(2, Currency());

    frFinal->setEnabled(true);
    frCliente->show();
    EcrCodigo->setText(Cliente()->mCodEntidade());
    EcrNome->setText(Cliente()->mNomeEntidade());
    frTroco->show();

    marcaImpressao();

    Botao[4]->setEnabled(true);
    // Splitting the account needs a document type set for it at the station.
    Botao[8]->setEnabled(p.DivContaDocId() > 0);
    // Keys 4 and 7 take turns: the first starts a partial payment, and the second, which redoes
    // it, appears once one has been confirmed.
    Botao[7]->hide();
    Botao[4]->show();

    ConfiguraGrelhaEnc();
    LimpaLinhasEnc();
    // documentoOk_ is tested first so that the type's stock operation is not read when the type
    // failed to load. For such a document the order panel and the keyboard appear and the payment
    // keys are hidden.
    const bool encomenda = documentoOk_ && mNumeracao->OperacaoStock() == 12;
    FrEncomenda->setVisible(encomenda);
    Teclado->setVisible(encomenda);
    frModoPag->setVisible(!encomenda);
    EcrDtEnt = QDate::currentDate();
    lblDtEnt->setText(EcrDtEnt.toString(QStringLiteral("dd-MM-yyyy")));

    if (mVezesMostrado == 1) {
        const int n = p.CountProdutoDC();
        // Three keys to a row, rounded up: 4 products give (4 + 2) / 3 = 2 rows and 7 give 3. No
        // products still give one row, so the panel is not set to zero rows.
        btProdutos->setLinhas(float(std::max(1, (n + 2) / 3)));
        QFont f(p.LetraNome(0));
        f.setBold(p.LetraBold(0));
        f.setPointSizeF(p.LetraSize(0));
        btProdutos->setFontBotoes(f);
        btProdutos->setColorBotoes(quint32(p.CorTouch(5)));
        btProdutos->setForeColor(quint32(p.CorTouch(6)));
        btProdutos->setHighlightColor(quint32(p.CorTouch(23)));
        btProdutos->setShadowColor(quint32(p.CorTouch(19)));
        mUltimoBotaoProduto = -1;
        for (short i = 0; i < btProdutos->CountBotoes(); ++i) {
            // Keys count from 0 and products from 1, so key 0 is product 1. Past the sixth product
            // the id is taken as 0 without asking the station, and the key is hidden.
            const int id = i + 1 <= 6 ? p.IdProduto(i + 1) : 0;
            if (id < 1 || i + 1 > n) {
                btProdutos->setBotaoTexto(i, QString());
                btProdutos->setBotaoVisible(i, false);
            } else {
                btProdutos->setBotaoTexto(i, p.DescProduto(i + 1));
                btProdutos->setBotaoVisible(i, true);
                // Ends as the index of the last usable key, or stays at -1 when no product is set
                // up.
                mUltimoBotaoProduto = i;
            }
        }
        AplicarCoresEcra();
    }

    // The field keeps what the pad gave (2.5 persons are rounded only on confirming); its
    // display shows whole persons.
    EcrNPessoas->setFormato(QStringLiteral("#,##0.####"));
    VisorNpessoas->setValorFormat(QStringLiteral("#,##0"));
    EcrDesconto->setFormato(config::configBase().PercentagemFormato);
    VisorPDesc->setValorFormat(config::configBase().PercentagemFormato);
    for (NumeroDV* c : {EcrNPessoas, EcrDesconto}) {
        // Passing through 1 makes the zero that follows a real change even when the field was
        // already zero, so the display is written again in the format just set.
        c->setValor(Currency(1));
        c->setValor(Currency());
    }

    mNumLinhasFinal = 0;
    mFinal_->Recarrega();
    mNumLinhasTalao = 0;
    mTalao_->Recarrega();
    CalculaTotaisConta(MesaCod);
    setValor(4, Currency());

    ConfiguraMeiosPagamento();
    ConfigurarGrelhaPagamentos();
    mEnableActivate = false;
}

// The other document data from the type's defaults and the session, where the operator
// confirmed none of his own (what he typed stays when the type changes).
void frmTroco::preencheOutros(const QString& horaCarga)
{
    if (ObjOutros) ObjOutros->AplicaTipo(DefeitosOutros::DoTipo(*mNumeracao, sessao().SessaoData, horaCarga));
}

// The print check from the station's automatic printing or the slot's print flag, and the
// confirm key to match.
void frmTroco::marcaImpressao()
{
    clsPostoVenda& p = posto();
    short v;
    // Automatic printing applies from its threshold upwards, the threshold included. With a
    // threshold of 50.00, a total of 60.00 ticks the box, while for 30.00 the document slot's own
    // flag decides.
    if (p.ImpressaoAuto() && myTotDocEuro >= p.ImpressaoAutoValor()) v = 1;
    else v = p.DocPrint() ? 1 : 0;
    ChkPrint->setValue(v);
    ChkPrint_Click();
}

// ---- keys -------------------------------------------------------------------------------------

void frmTroco::PressBotao(int indice)
{
    if (indice < 0 || indice > 10) return;
    // A description being typed belongs to its line before any key acts.
    ConfirmaEdicaoEnc();
    clsPostoVenda& p = posto();
    const QString titulo = windowTitle();
    switch (indice) {
    case 0:
    case 2: {
        if (Cliente()->mIdEntidade() < 1) {
            RotinasPosto::MostraMsgBox(QStringLiteral("TEM DE INDICAR O CLIENTE."), 64, titulo);
            return;
        }
        // Two ways to pay: without lines, the amount field alone has to equal what is due; with
        // lines, their total counts and the field holds what is still to be added.
        const bool semLinhas = !ObjMPag || ObjMPag->CountPag() == 0;
        // Beside payment lines, the amount the field shows (the rest, once a kind is chosen)
        // is paid as "+" would take it.
        if (!semLinhas && ObjMPag->TotalPag() < valor(0) && valor(1) > Currency() && p.PagamentoSel() >= 0)
            AdicionaPagamento(valor(1));
        // Both sides must be equal, so more is refused as well as less. With 20.00 due and no
        // lines, 50.00 in the field fails here; lines of 15.00 and 5.00 pass.
        const bool certo = semLinhas ? valor(0) == valor(1) : valor(0) == ObjMPag->TotalPag();
        if (!certo) {
            RotinasPosto::MostraMsgBox(QStringLiteral("VALOR ENTREGUE ESTÁ INCORRECTO."), 64, titulo);
            // Still to pay: shown again, never a zero that "+" would then refuse.
            setValor(1, semLinhas ? Currency() : valor(0) - ObjMPag->TotalPag());
            setValor(2, semLinhas ? Currency() : ObjMPag->TotalTroco());
            return;
        }
        if (bPagParcial) CarregaLinhasParcial();
        GuardaDescricoesEncomenda();
        if (semLinhas) {
            ValorEntregue = valor(1);
            ValorTroco = valor(2);
        } else {
            // The lines' total leaves the change out, so adding both gives what was really handed
            // over: 20.00 paid with 30.00 of change is 50.00.
            ValorEntregue = ObjMPag->TotalPag() + ObjMPag->TotalTroco();
            ValorTroco = ObjMPag->TotalTroco();
        }
        ValorPagar = valor(0);
        if (ObjTaxFree && ObjTaxFree->TaxFree) {
            // Two conditions can refuse a tax-free sale: transaction type 1 without a deposit, and
            // a document that is not an invoice or is a simplified one (FS). When both apply, the
            // deposit message is shown.
            const bool caucaoZero = ValorCaucao <= Currency() && ObjTaxFree->TransactionType == 1;
            const bool tipoServe = mNumeracao->Factura() && mNumeracao->SAFTSigla() != u"FS";
            if (!tipoServe || caucaoZero) {
                RotinasPosto::MostraMsgBox(caucaoZero ? QStringLiteral("DOCUMENTO TAXFREE COM CAUÇÃO A ZERO...")
                                                      : QStringLiteral("DOCUMENTO NÃO SUPORTA TAXFREE..."),
                                           64, titulo);
                return;
            }
        }
        // The two confirm keys share all their checks and results; this flag alone tells the
        // caller which was pressed.
        bEspecial = indice == 2;
        // Halves to even, as the persons count always was.
        NumeroPessoas = qint32(std::nearbyint(EcrNPessoas->valor().toDouble()));
        PercDesc = EcrDesconto->valor();
        bOk = true;
        Esconde();
        return;
    }
    case 1:
        // An exception while the tax-free change is undone is swallowed, so cancelling still
        // closes the window. A failure returned as a result is shown to the operator and the
        // closing goes on.
        try {
            if (ObjTaxFree && ObjTaxFree->TaxFree) {
                ObjTaxFree->TaxFree = false;
                // The lines keep the VAT taken off when the restore fails: the operator is told.
                if (const platform::Resultado r = ObjTaxFree->ProcessarAlteracao(MesaCod); !r)
                    DV2004RotinasBase::MostraInfo(r.texto(), windowTitle(), 4);
                CalculaTotaisConta(MesaCod);
            }
        } catch (...) {
        }
        bOk = false;
        Esconde();
        return;
    case 3:
        MudaTipoDocumento();
        return;
    case 4:
        // isHidden looks at the panel's own state and not at its parents', so the key toggles
        // correctly even while the data panel is not on screen.
        if (frParcial->isHidden()) {
            MostrarPagamentoParcial(true);
            Botao[4]->setEnabled(false);
        } else {
            MostrarPagamentoParcial(false);
            Botao[4]->setEnabled(true);
        }
        // Opening or closing the partial panel leaves the split off; cancelling the partial
        // payment is what can bring it back.
        Botao[8]->setEnabled(false);
        return;
    case 5:
        ConfirmaPagParcial();
        Botao[7]->show();
        Botao[7]->setEnabled(true);
        MostrarPagamentoParcial(false);
        // Key 7 was shown just above, so this turns the split off: an account partly paid is not
        // split as well.
        Botao[8]->setEnabled(Botao[7]->isHidden());
        return;
    case 6:
        // Dropping a partial payment empties its lines first and then recomputes the totals from
        // the whole account, so the amounts no longer reflect what had been picked.
        LimpaLinhasConta();
        ConfiguraGrelhaTalao(false);
        CalculaTotaisConta(MesaCod);
        Botao[4]->show();
        Botao[4]->setEnabled(true);
        Botao[7]->hide();
        setValor(4, Currency());
        MostrarPagamentoParcial(false);
        Botao[8]->setEnabled(Botao[7]->isHidden() && p.DivContaDocId() > 0);
        if (Visor) Visor->Total(valor(1));
        return;
    case 7:
        // The totals are recomputed first because the account total, amount 3, is copied below
        // into both the amount to pay and the amount handed over.
        CalculaTotaisConta(MesaCod);
        Botao[7]->hide();
        Botao[4]->show();
        Botao[4]->setEnabled(false);
        setValor(0, valor(3));
        setValor(1, valor(3));
        setValor(4, Currency());
        setValor(2, Currency());
        bPagParcial = false;
        MostrarPagamentoParcial(true);
        Botao[8]->setEnabled(false);
        return;
    case 8:
        // Read before the split grid is set up again, so the choice of separating VAT is already
        // in place for it.
        bSepararIvaDiv = p.DivContaSepararIVA();
        MostrarDivisaoConta(true);
        LimpaLinhasDivisao();
        ConfiguraGrelhaDivisao(true);
        // The register is locked while the account is being split, so the sale, its discount and
        // its persons cannot change under the split. Keys 9 and 10 unlock it.
        frRegisto->setEnabled(false);
        Botao[8]->setEnabled(false);
        Botao[4]->setEnabled(false);
        // The split starts empty, so there is no line to remove yet.
        BotaoDc[1]->setEnabled(false);
        return;
    case 9:
        MostrarDivisaoConta(false);
        frRegisto->setEnabled(true);
        Botao[8]->setEnabled(true);
        Botao[4]->setEnabled(true);
        return;
    case 10: {
        // The split has to cover the whole account; with a remainder nothing is created and the
        // panel stays open.
        if (!DivisaoValida()) {
            RotinasPosto::MostraMsgBox(QStringLiteral("Tem de acrescentar um item para o valor restante..."), 0, QString());
            return;
        }
        // When the station asks for confirmation, any answer other than 6 leaves the split as it
        // was.
        if (p.ConfirmaDivisao() && RotinasPosto::MostraMsgBox(QStringLiteral("CONFIRMA DIVISÃO DE CONTA"), 36, QString()) != 6)
            return;
        frAguardar->show();
        // DividirConta runs on the UI thread and holds up the event loop, so the waiting plate has
        // to be drawn now or it would not be seen.
        repaint();
        const platform::Resultado r = DividirConta();
        frAguardar->hide();
        // On failure the split panel stays open with the register still locked, so the operator
        // can try again or go back.
        if (r) {
            MostrarDivisaoConta(false);
            frRegisto->setEnabled(true);
            Botao[8]->setEnabled(true);
            Botao[4]->setEnabled(true);
        } else {
            RotinasPosto::MostraFalha(r);
        }
        return;
    }
    default:
        return;
    }
}

void frmTroco::keyPressEvent(QKeyEvent* e)
{
    // F11 does the same as the client key, whichever field has the focus and lets the key through.
    if (e->key() == Qt::Key_F11) {
        btEntidade_Click();
        return;
    }
    // Enter moves to the next field, except while a grid is being edited. It is accepted in both
    // cases, so QDialog does not get it and press a default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (!bGrelhaEmEdicao) focusNextChild();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        // Escape presses the leaving key of the panel shown (cancel, or back from the partial
        // payment and the split), as a touch on it would.
        e->accept();
        // The panels' keys come before the general cancel, so Escape closes the innermost one
        // first. Going through click() runs PressBotao, whereas QDialog's own Escape would reject
        // the dialog without undoing a tax-free sale.
        for (int i : {6, 9, 1})
            if (Botao[i]->isVisible() && Botao[i]->isEnabled()) {
                Botao[i]->click();
                return;
            }
        // With none of the three usable, Escape does nothing and the dialog stays open.
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmTroco::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The constructor sizes the window before the panels exist, which is why frDados is tested.
    // The flag stops the arranging from starting again if it causes another resize.
    if (arrumando_ || !frDados) return;
    arrumando_ = true;
    ArrumaEcra();
    arrumando_ = false;
}

// The busy indicator over a panel (the whole data panel when none), when the station wants it.
void frmTroco::estrela(bool mostrar, QWidget* sobre)
{
    if (!mostrar) {
        Estrela->hide();
        return;
    }
    QWidget* w = sobre ? sobre : frDados;
    // The indicator is a child of frDados. Covering frDados itself therefore needs a rectangle
    // from 0,0, while a direct child's geometry is already in the right coordinates; a widget
    // nested deeper would be covered in the wrong place.
    Estrela->setGeometry(w == frDados ? QRect(QPoint(0, 0), frDados->size()) : w->geometry());
    Estrela->raise();
    Estrela->setVisible(posto().EstrelaON());
}
