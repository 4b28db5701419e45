/*
 * Builds and runs the main window of a point-of-sale till: its panels, grids and keys are created
 * once, lent to the shared session object, and then shown or hidden as the session changes state.
 * Control runs from the constructor, which builds the controls and places the window, to Abertura,
 * which binds the session and starts Timer1, whose tick runs ConfiguraPosto. That cycle can run
 * again later, so it reopens the connection and rereads the settings each time. Events and timers
 * feed the same session, and the destructor has to unhook it because it holds pointers into this
 * window.
 */
#include "pos/ui/frmRecolha.h"
#include "config/ui/AvisosConfig.h"
#include "config/ui/AvisosPosto.h"
#include "base/CopiaSeguranca.h"
#include "widgets/cls2004ViewGrelha.h"
#include "pos/ui/MedidasRecolha.h"

#include "base/DV06Shutdown.h"
#include "base/RegistoUtilizador.h"
#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "config/ui/frmGestConfg.h"
#include "db/Connection.h"
#include "documents/Cls2004Numeracao.h"
#include "devices/Cls06Com.h"
#include "devices/ClsComm.h"
#include "devices/ClsVisorCom.h"
#include "devices/ui/AvisosVisor.h"
#include "devices/PortaCom.h"
#include "devices/ui/clsVisorExt.h"
#include "pos/FechoConta.h"
#include "pos/RelogioPosto.h"
#include "pos/clsSessao.h"
#include "pos/ui/GerePaineis.h"
#include "print/clsImpPedidoDos.h"
#include "pos/ui/ImagensRecolha.h"
#include "users/cls2004UserFact.h"
#include "widgets/BarLateral.h"
#include "widgets/BtnEnh.h"
#include "widgets/ClsCfgBT.h"
#include "widgets/DVFrame.h"
#include "widgets/DVFrame3D.h"
#include "widgets/DVFundoStar.h"
#include "widgets/DVMenuVert.h"
#include "widgets/DVPainelBts.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/DVTitulo.h"
#include "widgets/Frm2004Move.h"
#include "widgets/DVViewValor.h"
#include "widgets/HotButton2a.h"
#include "widgets/PainelBTLivre.h"
#include "widgets/PainelBotoes.h"
#include "widgets/TouchPlatform.h"
#include "widgets/dvFundoMesa.h"

#include <QApplication>
#include <QScreen>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QPixmapCache>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyleOption>
#include <QProgressBar>
#include <QStatusBar>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <malloc.h>

using namespace widgets;
using recolha::px;
using DV2004RotinasBase::MostraErro;

namespace {

// Returns a reference to the pointer itself, so the constructor and the destructor can assign
// through it. It is null until a window has been constructed, and null again once the current one
// is destroyed, so callers of instancia() must allow for that.
frmRecolha*& actual()
{
    static frmRecolha* f = nullptr;
    return f;
}


// A widget the till session shows and enables.
class Adaptador : public ControloEcra {
public:
    // The widget is borrowed: the Qt parent owns it and the adapter keeps nothing else, so two
    // adapters on one widget always agree.
    explicit Adaptador(QWidget* w) : w_(w) {}
    // Asks for the widget's own hidden flag, not isVisible(), which would also be false while a
    // parent is hidden. A panel inside a hidden frDados therefore still reports the state the
    // session gave it.
    bool visivel() const override { return !w_->isHidden(); }
    void setVisivel(bool v) override
    {
        w_->setVisible(v);
        if (v) w_->raise(); // a panel shown by the state lies over its neighbours
    }
    bool activo() const override { return w_->isEnabled(); }
    void setActivo(bool v) override { w_->setEnabled(v); }
    // Text exists for two kinds of widget, a key's caption and a backdrop's message. For other
    // widgets reading gives an empty string and setTexto does nothing, so the session can treat
    // its controls alike.
    QString texto() const override
    {
        if (auto* b = qobject_cast<BtnEnh*>(w_)) return b->elementText(BtnEnh::Legenda);
        if (auto* s = qobject_cast<DVFundoStar*>(w_)) return s->Mensagem();
        return {};
    }
    void setTexto(const QString& t) override
    {
        if (auto* b = qobject_cast<BtnEnh*>(w_)) b->setElementText(BtnEnh::Legenda, t);
        else if (auto* s = qobject_cast<DVFundoStar*>(w_)) s->setMensagem(t);
    }

private:
    QWidget* w_;
};

QLabel* rotulo(QWidget* pai, const QString& texto = {})
{
    auto* l = new QLabel(texto, pai);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// Sizes here and in the layout code are in units of fifteen to the pixel, which px() converts: a
// width of 1215 is 81 pixels. Code that starts from a widget's real size multiplies by 15 first.
BtnEnh* botao(QWidget* pai, const QString& tag, double w, double h)
{
    auto* b = new BtnEnh(pai);
    b->setTag(tag);
    b->resize(px(w), px(h));
    // A key never takes the keyboard focus, so pressing one leaves the cursor in the field where
    // the operator or a scanner is typing.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

HotButton2a* hot(QWidget* pai, double w, double h, const QString& texto = {})
{
    auto* b = new HotButton2a(pai);
    b->resize(px(w), px(h));
    b->setTextValue(texto);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Shared by the account grid and the transfer grid, which therefore start with the same four
// columns and differ only in position and size.
QTableWidget* grelha(QWidget* pai)
{
    auto* g = new QTableWidget(pai);
    g->setColumnCount(4);
    g->setHorizontalHeaderLabels({QStringLiteral("Qt."), QStringLiteral("Designação"), QStringLiteral("Preço"),
                                  QStringLiteral("Total")});
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call above, which sets the mode of all sections. The other columns shrink to
    // their contents and the description takes the width that is left, which is why no horizontal
    // scroll bar is needed.
    g->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setFocusPolicy(Qt::NoFocus);
    return g;
}

} // namespace

frmRecolha* frmRecolha::instancia() { return actual(); }

// One working date for the whole program, handed out by reference so that callers can change it.
// It starts as today on the first call; ConfiguraPosto sets it back to today and then to the
// session's date when a session is open.
QDate& frmRecolha::DataTrabalho()
{
    static QDate d = QDate::currentDate();
    return d;
}

// Both accessors ask the configuration singleton on each call. Nothing is kept here, so code that
// runs after a reconfiguration works with whatever station and connection are then current.
clsPostoVenda& frmRecolha::posto() const { return clsVunkeCfg::instancia().CfgPosto(); }
db::Connection& frmRecolha::ligacao() const { return clsVunkeCfg::instancia().AdoPosto(); }

int frmRecolha::modal(QDialog& d) { return base::servicos().executaJanela(d); }

frmRecolha::frmRecolha(QWidget* parent)
    : QMainWindow(parent), visorComm_(std::make_unique<devices::PortaCom>()), visor_(std::make_unique<ClsVisorCom>()),
      balanca_(std::make_unique<ClsComm>()), portas_(std::make_unique<Cls06Com>()), visorExt_(std::make_unique<clsVisorExt>())
{
    // Set before anything is built, so that code reached from the construction steps below already
    // finds this window through instancia(). The controls come next because the wiring steps and
    // load() use them.
    actual() = this;
    setWindowTitle(QStringLiteral("KRAVELO"));
    constroiControlos();
    ligaEntradaPedidos();
    ligaFuncoes();
    // Started at the end of Abertura. Going through the event loop lets that method return, and
    // the window be painted, before the long configuration cycle begins.
    Timer1.setSingleShot(true);
    Timer1.setInterval(50);
    connect(&Timer1, &QTimer::timeout, this, [this] {
        Timer1.stop();
        ConfiguraPosto();
        // The receiver of remote commands runs only on a station that names its server.
        if (DV2004RotinasBase::Valores().UtilizadorAutomatico && !posto().CodServer().trimmed().isEmpty()) LigarReceptor();
    });
    // One tick a minute: TickUso counts its ticks as idle minutes, so changing this interval
    // changes the meaning of the screen saver's time.
    TimerUso.setInterval(60000);
    connect(&TimerUso, &QTimer::timeout, this, &frmRecolha::TickUso);
    TimerUso.start();
    // Only prepared here; TickUso starts it when it puts the screen saver up, and each tick then
    // moves the title.
    TimerScreen.setInterval(5000);
    connect(&TimerScreen, &QTimer::timeout, this, &frmRecolha::TickScreen);
    // Also only prepared here. Its handler stops it at once, so one start leads to one suspend
    // request, two seconds later.
    TimerSuspend.setInterval(2000);
    connect(&TimerSuspend, &QTimer::timeout, this, &frmRecolha::TickSuspend);
    load();
}

frmRecolha::~frmRecolha()
{
    // The session still points at adapters owned by adaptadores_, which die with this window. The
    // pointers and callbacks listed here are emptied so that a later change of state cannot reach
    // a destroyed widget.
    clsSessao& s = sessao();
    for (ControloEcra** c : {&s.objMesas, &s.objMsg, &s.objProdutos, &s.objPOS, &s.objTalao, &s.objTapar, &s.objBotao,
                             &s.objTransfMesas, &s.objBotaoMove, &s.objBotaoTransf, &s.objBotaoPag, &s.objBotaoProd,
                             &s.objMenu})
        *c = nullptr;
    s.objStatusBar = nullptr;
    s.AjudaContexto = nullptr;
    s.OnActivatePOS = nullptr;
    // A newer window may already have taken the place; in that case its pointer must survive the
    // end of this one.
    if (actual() == this) actual() = nullptr;
    // The style keeps pictures of this screen's controls under keys of their palettes, which
    // die with the screen: kept, each start would add its own until Qt's cache is full.
    QPixmapCache::clear();
    // The window and its picture (3 MB at 1024x768) go now rather than in QWidget's destructor,
    // so that malloc hands that memory back: once a block of that size has been freed, glibc
    // serves the next from its heap and keeps it there when it is freed, 3 MB from the second
    // start on.
    destroy();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// ---- controls ----------------------------------------------------------------------------

void frmRecolha::constroiControlos()
{
    // Everything visible hangs from this central widget, except the status bar and the hidden
    // model labels, which belong to the window itself.
    auto* cliente = new QWidget(this);
    setCentralWidget(cliente);

    Fundo = new DVFrame3D(cliente);
    // The frame's close key leaves as the menu's "Terminar Programa" does.
    connect(Fundo, &DVFrame3D::OnDoFechar, this, [this] { ExecutaComandoMenu(QStringLiteral("EXIT")); });
    connect(Fundo, &DVFrame3D::OnLogoClick, this, &frmRecolha::MoverEcra);
    // FrFundo with its loading message and frDados with the working panels are alternatives:
    // setActiva shows one and hides the other.
    FrFundo = new QWidget(cliente);
    ImgDados = new QLabel(FrFundo);
    ImgDados->setScaledContents(true);
    QR1 = rotulo(FrFundo);
    QR1->resize(px(1755), px(1755));
    frMsg = rotulo(FrFundo, QStringLiteral("Carregar definições... aguarde por favor!"));
    QFont grande = font();
    grande.setPointSize(16);
    grande.setBold(true);
    frMsg->setFont(grande);
    frDados = new QWidget(cliente);

    // These labels are never shown. They carry fonts, colours and sizes that other code reads;
    // PreparaEcraSessao, for instance, takes the menu's button height, font and colours from
    // LblMenu1 and the selection colours from lblMenu2.
    LblFontBase = new QLabel(this);
    QFont base(QStringLiteral("Arial"), 9);
    base.setBold(true);
    LblFontBase->setFont(base);
    LblFontBase->hide();
    for (QLabel** l : {&lblFontProd, &lblFontMesa, &lblFontAtalho}) {
        *l = new QLabel(this);
        (*l)->hide();
    }
    LblMenu1 = new QLabel(this);
    LblMenu1->resize(px(3075), px(700));
    QFont fm = font();
    fm.setPointSize(12);
    fm.setBold(true);
    LblMenu1->setFont(fm);
    LblMenu1->hide();
    lblMenu2 = new QLabel(this);
    lblMenu2->resize(px(2175), px(800));
    lblMenu2->setFont(fm);
    lblMenu2->hide();

    // The order matters. constroiRegisto creates all of Botao and btGrelha under frRegisto, and
    // the three steps after it move some of those keys to the panels they build; run earlier, they
    // would call setParent on keys that do not exist yet.
    constroiRegisto();
    constroiTransferencia();
    constroiAreas();
    constroiCobertas();

    // Status bar: the session's panels, then two of the screen's own.
    for (const char* k : {"USER", "DATA", "SESSAO", "CONFIG", "DOC", "VERSAO", "HORA"}) {
        auto* l = new QLabel(this);
        l->setMinimumWidth(px(1200));
        l->setFrameShape(QFrame::StyledPanel);
        // A QLabel has no click signal, so the window watches its events; eventFilter turns a
        // released mouse button on a status label into a change of operator.
        l->installEventFilter(this);
        // The label goes into the map under its key, which is how the session addresses it later.
        // Only DOC has a stretch factor, so it absorbs the spare width while the others stay near
        // their minimum.
        statusBar()->addPermanentWidget(l, QString::fromLatin1(k) == u"DOC" ? 1 : 0);
        EcrStatus[QString::fromLatin1(k)] = l;
    }
    EcrStatus[QStringLiteral("VERSAO")]->setText(QStringLiteral("v%1.%2.%3")
                                                     .arg(DV2004RotinasBase::VersaoMaior)
                                                     .arg(DV2004RotinasBase::VersaoMenor)
                                                     .arg(DV2004RotinasBase::VersaoRevisao));
    statusBar()->setSizeGripEnabled(false);
}

void frmRecolha::constroiRegisto()
{
    frRegisto = new DVFrame(frDados);
    FrTotal = new QWidget(frRegisto);
    FrTotal->setAutoFillBackground(true);
    FrTotal->resize(px(4515), px(915));
    lblTotal = botao(FrTotal, {}, 1050, 885);
    lblTotal->setCaption(QStringLiteral("Total"));
    connect(lblTotal, &QAbstractButton::clicked, this, [this] { TeclaTotal(); });
    lblPagar = botao(FrTotal, {}, 2130, 885);
    lblNIF = botao(FrTotal, {}, 1050, 885);
    lblNIF->setCaption(QStringLiteral("NIF"));
    connect(lblNIF, &QAbstractButton::clicked, this, [this] { TeclaNIF(); });
    // The amount display is a child of the payment key, so it moves and hides with it.
    // Mostrador[1] sits on lblPagarTrf in the same way.
    Mostrador[0] = new DVViewValor(lblPagar);
    Mostrador[0]->resize(px(2415), px(495));
    FrLogo = new DVTitulo(frRegisto);
    FrLogo->resize(px(4245), px(1125));
    // The right button on the logo (a mouse's, on a touch screen's till) opens the window mover.
    connect(FrLogo, &DVTitulo::LogoMouseDown, this, [this](int botao, int, float, float) {
        // Delayed to the next turn of the event loop, so that the mouse press has been fully
        // handled before the mover opens.
        if (botao == 2) QTimer::singleShot(0, this, &frmRecolha::MoverEcra);
    });
    EstrelaReg = new DVFundoStar(frRegisto);
    EstrelaReg->setMensagemVisible(true);
    EstrelaReg->setBarraVisible(false);
    QFont fMsg = EstrelaReg->MensagemFont();
    fMsg.setPointSize(12);
    fMsg.setBold(true);
    EstrelaReg->setMensagemFont(fMsg);
    EstrelaReg->setMensagemCor(0x80000009u);
    EstrelaReg->setMensagemFundo(0x80000002u);
    FundoMesaActual = new dvFundoMesa(frRegisto);
    FundoMesaActual->resize(px(2565), px(1695));
    GridPag = grelha(FundoMesaActual);
    GridPag->setGeometry(px(210), px(540), px(2025), px(1275));
    // The two arrays run in parallel: position i gives the tag and the tip of Botao[i]. Other code
    // refers to these keys by number, so a new entry belongs at the end, with the array sizes and
    // the loop limit raised together.
    const char* tags[13] = {"MENU", "PROD", "PAGAMENTO", "TRFESQ", "SAIR", "BLOQUEAR", "CONTA",
                            "GAVETA", "DOC", "OK", "GODOWN", "PROD2", "CLOSE"};
    const QString tips[13] = {QStringLiteral("Menu de opções"), QStringLiteral("Mesas / Produtos"), QStringLiteral("Pagamento"),
                              QStringLiteral("Transferir"), QStringLiteral("Sair"), QStringLiteral("Bloquear"),
                              QStringLiteral("Conta"), QStringLiteral("Abrir gaveta"), QStringLiteral("Lista de Documentos"),
                              QString(), QString(), QString(), QStringLiteral("Ligar")};
    for (int i = 0; i < 13; ++i) {
        QWidget* pai = frRegisto;
        // The transfer panel does not exist yet, so keys 4 and 5 are created under frRegisto like
        // the rest and constroiTransferencia moves them.
        if (i == 4 || i == 5) pai = nullptr; // the transfer panel's, created below
        // Key 1 comes out 1095 by 915, keys 4 and 5 come out 1215 by 945, and the others 1215 by
        // 915. Key 12 is resized after the loop.
        Botao[i] = botao(pai ? pai : frRegisto, QString::fromLatin1(tags[i]), i == 1 ? 1095 : 1215, (i == 4 || i == 5) ? 945 : 915);
        Botao[i]->setToolTip(tips[i]);
        // Picture keys: the name a screen reader says is the tip's.
        Botao[i]->setAccessibleName(tips[i]);
    }
    Botao[12]->resize(px(1065), px(1125));
    // UP and DOWN occur twice, so a tag alone does not tell which grid a key serves. Positions 0
    // and 1 move in the account; 4 and 5 move in the transfer grid, and there DOWN comes first.
    const char* gtags[8] = {"UP", "DOWN", "ELIMINAR", "TRANSFD", "DOWN", "UP", "TRANSFE", "USER"};
    const QString gnomes[8] = {QStringLiteral("Linha anterior"), QStringLiteral("Linha seguinte"), QStringLiteral("Eliminar linha"),
                               QStringLiteral("Transferir linha"), QStringLiteral("Linha seguinte a transferir"),
                               QStringLiteral("Linha anterior a transferir"), QStringLiteral("Transferir linhas"), QStringLiteral("Operador")};
    for (int i = 0; i < 8; ++i) {
        btGrelha[i] = botao(frRegisto, QString::fromLatin1(gtags[i]), 1215, 855);
        btGrelha[i]->setAccessibleName(gnomes[i]);
        btGrelha[i]->setToolTip(gnomes[i]);
    }
    BtImp[0] = botao(frRegisto, QStringLiteral("PPED"), 2100, 615);
    BtImp[0]->setCaption(QStringLiteral("Enviar Pedido"));
    BtImp[1] = botao(frRegisto, QStringLiteral("PLINHA"), 2130, 615);
    BtImp[1]->setCaption(QStringLiteral("Enviar Linha"));

}

void frmRecolha::constroiTransferencia()
{
    // Collects what shows the account being transferred. Keys 4 and 5 of Botao and keys 3 to 5 of
    // btGrelha come from constroiRegisto, which must have run before.
    frTransfMesas = new DVFrame(frDados);
    Botao[4]->setParent(frTransfMesas);
    Botao[5]->setParent(frTransfMesas);
    FrTotalTransf = new QWidget(frTransfMesas);
    FrTotalTransf->resize(px(4425), px(795));
    lblPagarTrf = botao(FrTotalTransf, {}, 4260, 735);
    Mostrador[1] = new DVViewValor(lblPagarTrf);
    Mostrador[1]->resize(px(2475), px(465));
    for (int i : {3, 4, 5}) btGrelha[i]->setParent(frTransfMesas);
    // A key used as a backdrop: it supplies the picture and the title behind the grid, and with
    // press feedback off it does not look pressed when touched.
    FundoMesaTrf = botao(frTransfMesas, {}, 4425, 1995);
    FundoMesaTrf->setPressFeedback(false);
    // Its title is the caption text, drawn at the top left above the grid; the main text,
    // centred, would lie under the grid.
    FundoMesaTrf->setTextVisible(BtnEnh::Principal, false);
    FundoMesaTrf->setTextVisible(BtnEnh::Legenda, true);
    GridPagFinal = grelha(FundoMesaTrf);
    GridPagFinal->setGeometry(px(120), px(480), px(4245), px(1395));
}

void frmRecolha::constroiAreas()
{
    // Product area.
    frFicha = new DVFrame(frDados);
    // Key positions are not set here, only sizes; in these two areas the panels are filled first
    // and laid out later, when the window is drawn.
    BtFamiliaAnt = hot(frFicha, 945, 705);
    btGrupoFam = hot(frFicha, 3000, 705);
    BtFamiliaSeg = hot(frFicha, 945, 705);
    EcrComboProd = new QComboBox(frFicha);
    EcrComboProd->hide();
    frBase = new PainelBotoes(frFicha);
    PagProdutos = new DVPainelBts(frFicha);
    frAtalhos = new PainelBotoes(frFicha);
    PagAtalhos = new BarLateral(frFicha);
    BtPagAnt = hot(frFicha, 1185, 825);
    BtPagSeg = hot(frFicha, 1185, 825);
    GetMesa[2] = hot(frFicha, 1305, 825);
    GetMesa[1] = hot(frFicha, 1305, 825);
    Shape1 = new QFrame(frFicha);
    Shape1->setFrameShape(QFrame::Box);
    EcrNumPag = rotulo(frFicha, QStringLiteral("1 / 1"));
    EcrNumPag->resize(px(1500), px(375));

    // Table area.
    frMesas = new DVFrame(frDados);
    btGrMesaAnt = hot(frMesas, 1185, 705);
    btGruposMesas = hot(frMesas, 3000, 705);
    BtGrMesaSeg = hot(frMesas, 1185, 705);
    EcrComboMesa = new QComboBox(frMesas);
    EcrComboMesa->hide();
    frBaseMesa = new PainelBotoes(frMesas);
    frMesaLivre = new PainelBTLivre(frMesas);
    PagMesas = new DVPainelBts(frMesas);
    btMesaAnt = hot(frMesas, 1185, 825);
    BtMesaSeg = hot(frMesas, 1185, 825);
    GetMesa[0] = hot(frMesas, 1305, 825);
    Shape3 = new QFrame(frMesas);
    Shape3->setFrameShape(QFrame::Box);
    EcrNumPagMesa = rotulo(frMesas, QStringLiteral("1 / 1"));
    EcrNumPagMesa->resize(px(1500), px(375));
    // The page number and the refresh label are plain labels, so their clicks are caught in
    // eventFilter, where either one refreshes the page of tables.
    EcrNumPagMesa->installEventFilter(this);
    lblRefreshMesa = rotulo(frMesas);
    lblRefreshMesa->installEventFilter(this);
    BarraMesa = new QProgressBar(frMesas);
    BarraMesa->setTextVisible(false);
    BarraMesa->hide();

    // Counter entry.
    frPOS = new QWidget(frDados);
    frPOS->setAutoFillBackground(true);
    lblPOS[0] = rotulo(frPOS, QStringLiteral("Produto a Registar"));
    lblPOS[0]->setGeometry(px(30), px(30), px(9000), px(645));
    frPOSBase = new QWidget(frPOS);
    frPOSBase->setAutoFillBackground(true);
    frPOSBase->resize(px(9945), px(5745));
    // Label 0 is the title on the outer panel; these six lie on the inner one. eventFilter acts on
    // clicks on labels 3 to 6 and sends the cursor to the reference field.
    for (int i = 1; i < 7; ++i) {
        lblPOS[i] = rotulo(frPOSBase);
        lblPOS[i]->installEventFilter(this);
    }
    lblPOS[3]->setText(QStringLiteral("Referência"));
    lblPOS[5]->setText(QStringLiteral("Designação"));
    lblPOS[6]->setText(QStringLiteral("Preço Unid."));
    EcrPosRef = new QLineEdit(frPOSBase);
    chkPOS[0] = new QCheckBox(frPOSBase);
    chkPOS[1] = new QCheckBox(frPOSBase);
    lblPOS[3]->setGeometry(px(240), px(240), px(2400), px(500));
    EcrPosRef->setGeometry(px(2700), px(240), px(6900), px(500));
    // Label 5 is the caption of check box 0 and starts where the box ends, at 240 + 360 = 600.
    // Label 6 follows box 1 likewise, at 3240 + 360 = 3600. eventFilter makes a click on either
    // caption toggle its box.
    lblPOS[5]->setGeometry(px(600), px(900), px(2400), px(500));
    chkPOS[0]->setGeometry(px(240), px(900), px(360), px(500));
    lblPOS[6]->setGeometry(px(3600), px(900), px(2400), px(500));
    chkPOS[1]->setGeometry(px(3240), px(900), px(360), px(500));
    TeclasPOS = new DVTecladoIncCtrl(frPOSBase);
    TeclasPOS->setGeometry(px(240), px(1600), px(9465), px(3900));
    // Takes the last keys of the register panel that belong to counter entry. Only key 9 is placed
    // and left available; 10 and 11 are hidden.
    for (int i = 9; i <= 11; ++i) Botao[i]->setParent(frPOSBase);
    Botao[9]->move(px(8400), px(900));
    Botao[10]->hide();
    Botao[11]->hide();

    // Options menu panel.
    frOpcoes = new DVFrame(frDados);
    // Two menus side by side: obMenu picks a group through PressGrupoMenu, and MenuVert holds the
    // entries handled by PressMenuVert.
    obMenu = new DVMenuVert(frOpcoes);
    obMenu->resize(px(3075), px(1935));
    MenuVert = new DVMenuVert(frOpcoes);
    MenuVert->resize(px(2175), px(2355));
    connect(obMenu, &DVMenuVert::OnPressButton, this, [this](short i) { PressGrupoMenu(i); });
    connect(MenuVert, &DVMenuVert::OnPressButton, this, [this](short i) { PressMenuVert(i); });
}

void frmRecolha::constroiCobertas()
{
    // Builds the panels that cover the others. frTapa and frScreen lie inside frDados and vanish
    // with it.
    frTapa = new DVFrame(frDados);
    Barra = new QProgressBar(frTapa);
    Barra->resize(px(6000), px(435));
    Barra->setTextVisible(false);
    Barra->hide();
    QR2 = rotulo(frTapa);
    QR2->resize(px(1755), px(1755));

    // One panel with two uses: the receiver's message list with its two keys, and the screen
    // saver, for which TickUso hides those and leaves the title. ModoReceptor tells which use is
    // current.
    frScreen = new DVFrame(frDados);
    TituloS = new DVTitulo(frScreen);
    TituloS->resize(px(5235), px(1215));
    MsgDeamon = new QPlainTextEdit(frScreen);
    MsgDeamon->setReadOnly(true);
    btStop = botao(frScreen, QStringLiteral("EXIT"), 4155, 1005);
    btStop->setCaption(QStringLiteral("Terminar Receptor"));
    btHide = botao(frScreen, QStringLiteral("ESCONDER"), 4155, 1005);
    btHide->setCaption(QStringLiteral("Esconder"));
    frScreen->installEventFilter(this);
    TituloS->installEventFilter(this);
    frScreen->hide();
    connect(btStop, &QAbstractButton::clicked, this, &frmRecolha::PararReceptor);
    // The panel hides; the receiver goes on polling behind the sale screen.
    connect(btHide, &QAbstractButton::clicked, this, [this] { frScreen->hide(); });

    // These two hang from the central widget, not from frDados, so that they can stay in view
    // while frDados is hidden, as comEstrela does on request.
    Estrela = new DVFundoStar(centralWidget());
    FrPrgOFF = new QWidget(centralWidget());
    FrPrgOFF->setAutoFillBackground(true);
    Botao[12]->setParent(FrPrgOFF);
    FrPrgOFF->hide();
}

// ---- window load -------------------------------------------------------------------------

void frmRecolha::load()
{
    try {
        MinutosInactivo = 0;
        // Qt stacks override cursors, so each set needs one restore. Both the normal path and the
        // catch block do it, the latter before showing the error.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        myHeight = 9000;
        myWidth = 12000;
        ProgramaPDALigado = false;
        // Reads a saved setting as text; the second argument is the value used when nothing has
        // been saved.
        auto ler = [](const char* k, const char* d) {
            return RegistoUtilizador::GetSetting(QStringLiteral("PLOVEX2006"), QStringLiteral("Settings"), QString::fromLatin1(k),
                                                 QString::fromLatin1(d));
        };
        const double w = ler("MainWidth", "11500").toDouble(), h = ler("MainHeight", "8500").toDouble();
        const double l = ler("MainLeft", "0").toDouble(), t = ler("MainTop", "0").toDouble();
        const int estado = ler("Janela", "0").toInt();
        // Text that is not a number converts to 0, and the lower limit of one pixel then still
        // gives a valid rectangle.
        QRect g(px(l), px(t), std::max(px(w), 1), std::max(px(h), 1));
        // A window saved on a larger screen is brought inside this one.
        if (const QScreen* ecra = screen()) {
            const QRect livre = ecra->availableGeometry();
            // The size is cut before the position, because std::clamp needs its lower limit not to
            // exceed the upper one, and a window wider than the screen would break that.
            g.setSize(g.size().boundedTo(livre.size()));
            // right() is the last pixel inside, hence the + 1. On a screen 1024 pixels wide
            // starting at 0, an 800-pixel window saved at 1500 may go no further than 1023 + 1 -
            // 800 = 224, so it opens at 224.
            g.moveLeft(std::clamp(g.left(), livre.left(), livre.right() + 1 - g.width()));
            g.moveTop(std::clamp(g.top(), livre.top(), livre.bottom() + 1 - g.height()));
        }
        // Size and position are set before the state, so that a maximised window has this
        // rectangle to return to.
        resize(g.size());
        move(g.topLeft());
        if (estado == 2) setWindowState(Qt::WindowMaximized);
        else if (estado == 1) setWindowState(Qt::WindowMinimized);
        setWindowTitle(QStringLiteral("KRAVELO"));
        Fundo->setTituloTexto(QStringLiteral("GESTÃO DORVAMELIX v%1.%2.%3 KV ")
                                  .arg(DV2004RotinasBase::VersaoMaior)
                                  .arg(DV2004RotinasBase::VersaoMenor)
                                  .arg(DV2004RotinasBase::VersaoRevisao));
        // All start hidden: frDados appears through setActiva, and the panels inside it through
        // the session's adapters.
        for (QWidget* c : {static_cast<QWidget*>(Estrela), frDados, static_cast<QWidget*>(frFicha), frPOS,
                           static_cast<QWidget*>(frMesas), static_cast<QWidget*>(frTransfMesas), static_cast<QWidget*>(frRegisto)})
            c->hide();
        const quint32 titulo = 0x80000002u;
        for (DVFrame* f : {frMesas, frRegisto, frTransfMesas, frFicha, frTapa}) f->setBackColor(titulo);
        // These are plain widgets without a setBackColor of their own, so the colour has to be
        // converted for the palette and the background filling switched on.
        for (QWidget* c : {frDados, frPOS}) {
            QPalette p = c->palette();
            p.setColor(QPalette::Window, corQt(titulo));
            c->setPalette(p);
            c->setAutoFillBackground(true);
        }
        frBase->setBackColor(titulo);
        PagProdutos->setBackColor(titulo);
        frBaseMesa->setBackColor(titulo);
        PagMesas->setBackColor(titulo);
        frMesaLivre->setBackColor(titulo);
        FundoMesaActual->setPicture(QString());
        FundoMesaTrf->setPictureFile(QString());
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        MostraErro(QStringLiteral("FALHA NO LOAD"), -1, QString::fromLocal8Bit(e.what()));
    }
}

void frmRecolha::setActiva(bool v)
{
    // Swaps the working panels for the loading background and back. The session decides which
    // panels inside frDados are shown; this only opens or closes the whole area.
    activa_ = v;
    frDados->setVisible(v);
    frMsg->setVisible(!v);
    FrFundo->setVisible(!v);
    Estrela->setBackStyle(0);
}

void frmRecolha::ligaSessao()
{
    clsSessao& s = sessao();
    // Each adapter is allocated separately and owned by adaptadores_, so the pointer handed to the
    // session stays valid when the vector grows.
    auto a = [this](QWidget* w) {
        adaptadores_.push_back(std::make_unique<Adaptador>(w));
        return adaptadores_.back().get();
    };
    s.objMesas = a(frMesas);
    s.objMsg = a(EstrelaReg);
    s.objProdutos = a(frFicha);
    s.objPOS = a(frPOS);
    s.objTalao = a(frRegisto);
    s.objTapar = a(frTapa);
    // The session knows this key under two names, here and as objBotaoProd below; both adapters
    // drive the same Botao[1], so the last change made through either one counts.
    s.objBotao = a(Botao[1]);
    s.objTransfMesas = a(frTransfMesas);
    s.objBotaoMove = a(btGrelha[6]);
    s.objBotaoTransf = a(Botao[3]);
    s.objBotaoPag = a(Botao[2]);
    s.objBotaoProd = a(Botao[1]);
    s.objMenu = a(frOpcoes);
    s.objStatusBar = [this](const QString& k, const QString& t) {
        // A key without a label in the map is ignored, so the session may report things this
        // window does not display.
        const auto it = EcrStatus.find(k);
        if (it != EcrStatus.end()) it->second->setText(t);
    };
    s.AjudaContexto = [this](int id) { ajuda_ = id; };
    // Asks the station at the moment of the call, so the name follows a change of configuration.
    s.NomeConfig = [this] { return posto().NomeConfig(); };
}

void frmRecolha::PreparaEcraSessao()
{
    // Must run before the first ActivarSessao, as Abertura does: until ligaSessao has been called
    // the session has no panels to show or hide.
    EcrStatus[QStringLiteral("USER")]->setText(users::userFact().CODIGO);
    EcrStatus[QStringLiteral("DATA")]->setText(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
    Mostrador[0]->setValorFormat(formatoVendas());
    Mostrador[1]->setValorFormat(formatoVendas());
    ligaSessao();
    Botao[1]->setPicture(ClsCfgBT::Icone(QStringLiteral("ImgMenus"), QStringLiteral("PRODUTO")));
    // The menu works from the start; payment and transfer stay off until there is an account to
    // act on.
    Botao[0]->setEnabled(true);
    Botao[2]->setEnabled(false);
    Botao[3]->setEnabled(false);

    // Label heights are in pixels, so the factor 15 brings them back to layout units. With a label
    // 46 pixels high a button is 690 units, and the menu below becomes 9 * 690 + 120 = 6330 units,
    // or 422 pixels.
    const double alt1 = LblMenu1->height() * 15.0;
    obMenu->setBotoesAltura(float(alt1));
    obMenu->setLinhas(9);
    obMenu->setBackColor(frOpcoes->BackColor());
    obMenu->setColorBotoes(corVb(LblMenu1->palette().color(QPalette::Window)));
    obMenu->setFontBotoes(LblMenu1->font());
    obMenu->setForeColor(corVb(LblMenu1->palette().color(QPalette::WindowText)));
    obMenu->setSelectON(true);
    obMenu->setSelectBackColor(corVb(lblMenu2->palette().color(QPalette::Window)));
    obMenu->setSelectForeColor(corVb(lblMenu2->palette().color(QPalette::WindowText)));
    obMenu->setEspacoVert(0);
    obMenu->resize(obMenu->width(), px(9 * alt1 + 120));
    obMenu->setBotoesNavegacao(false);
    const char* textos[9] = {"Fechar Menu", "Geral", "Caixa", "Consultas", "Mapas", "Relatórios", "Configurações", "Ajuda", "Acerca de ..."};
    for (short i = 0; i < 9; ++i) {
        // The names contain accented letters, so they are read as UTF-8; the Latin-1 conversion
        // used for the tags would garble them.
        obMenu->setBotaoTexto(i, QString::fromUtf8(textos[i]));
        // Only the last two entries carry a command of their own. The first seven have an empty
        // tag and are told apart by the index that PressGrupoMenu receives.
        obMenu->setBotaoTag(i, i == 7 ? QStringLiteral("AJUDA") : i == 8 ? QStringLiteral("ACERCA") : QString());
        obMenu->setBotaoVisible(i, true);
    }
    obMenu->Refresh();

    MenuVert->setBotoesAltura(float(lblMenu2->height() * 15.0));
    MenuVert->setFontBotoes(lblMenu2->font());
    MenuVert->setSelectON(true);
    MenuVert->setBotoesNavegacao(true);
    MenuVert->setLinhas(4);

    // In production mode the payment key keeps its place and its number but shows another picture
    // and the caption "Concluir".
    if (DV2004RotinasBase::Valores().ModoProducao) {
        Botao[2]->setPicture(ClsCfgBT::Icone(QStringLiteral("ImgMenus"), QStringLiteral("OK")));
        Botao[2]->setElementText(BtnEnh::Legenda, QStringLiteral("Concluir"));
    }
}

void frmRecolha::Abertura()
{
    // Opening steps that precede the configuration cycle. State 9 puts the cover up while they
    // run, and ConfiguraPosto activates it again before going on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PreparaEcraSessao();
    sessao().ActivarSessao(9);
    // Told and gone past: the opening has always gone on without it.
    if (const platform::Resultado r = clsVunkeCfg::instancia().AbrirLigacoes(); !r) MostraFalhaLigacoes(r);
    // Start with no table selected and no operation pending, before the two account grids are
    // loaded empty.
    ObjMesas.Limpar();
    ObjMesas.Operacao = 0;
    // Without saved views the grids keep the columns they were built with.
    CarregaContaMesa(QString(), true, false);
    CarregaContaTransferencia(QString(), true);
    // Sends the session's panels to the bottom of the stack. Later the adapters raise each panel
    // as they show it, so what lies on top follows the order of activation and not the order of
    // construction.
    for (QWidget* w : {static_cast<QWidget*>(frMesas), static_cast<QWidget*>(frFicha), frPOS, static_cast<QWidget*>(frRegisto),
                       static_cast<QWidget*>(frTransfMesas), static_cast<QWidget*>(frOpcoes), static_cast<QWidget*>(frTapa)})
        w->lower();
    frScreen->raise();
    QApplication::restoreOverrideCursor();
    // Last step, so that the configuration runs only after the opening is complete and the wait
    // cursor is gone.
    Timer1.start();
}

// ---- the configuration cycle ---------------------------------------------------------------

void frmRecolha::ConfiguraPosto()
{
    // Runs from Timer1 at the start and again after SeleccionaConfiguracao, so each step must
    // tolerate being repeated. A failure that stops it ends in state 5, with a message and a menu,
    // so the operator can try again or leave.
    clsSessao& s = sessao();
    clsVunkeCfg& ctx = clsVunkeCfg::instancia();
    try {
        // 1-3.
        s.ActivarSessao(9);
        MostraTotal(0, 0);
        // A provisional value: if a session turns out to be open, its own date replaces this one
        // near the end.
        DataTrabalho() = QDate::currentDate();
        // 4. The serial ports the station lists, set up and logged.
        portas_->Porta = visorComm_.get();
        portas_->LoadListaComCFG();
        // 5. The sale point's connection, opened again.
        if (ligacao().IsOpen()) ligacao().Close();
        if (const platform::Resultado r = ctx.AbrirLigacoes(); !r) {
            MostraFalhaLigacoes(r);
            // Without a database none of the reading steps is tried. The menu is built with the
            // same choice of listings as before, so the operator still has a way out.
            s.ActivarSessao(5);
            s.setMensagem(QStringLiteral("Falha ao Ligar com a Base de Dados"));
            ConstroiMenuOpcoes(menuComListagens_);
        } else {
            // Its settings read again from the database as it is now: a restore is known.
            CopiaSeguranca::ConheceRestauros(ligacao());
            // 6-8.
            PreCarregaEcras();
            // Both grids are emptied before the settings are read, so that no account from the
            // previous configuration stays on the screen.
            CarregaContaMesa(QString(), true, false);
            CarregaContaTransferencia(QString(), true);
            PreparaPesquisaProduto();
            // 9. Settings.
            clsPostoVenda& p = posto();
            QString msg;
            // Two sources in sequence: the settings file, then the data in the database. If the
            // file cannot be read the database is not asked and dados stays false, which leads to
            // the same message as a failed database read.
            const auto lido = p.ReadFileCFG();
            bool dados = false;
            if (lido) {
                MostraLinhasIgnoradas(*lido);
                const platform::ResultadoDe<QString> verificados = p.LerDadosCFG();
                RotinasPosto::MostraFalha(verificados.resultado());
                dados = verificados.ok();
            }
            if (!lido || !dados) msg = QStringLiteral("Erro de leitura das Configurações.");
            else if (!p.Operacional()) msg = QStringLiteral("Verifique Configurações do posto.");
            // 10.
            ObjMesas.Formato = p.MesaFormato();
            ObjMesas.UsaMesa = p.CfgMesa();
            // 11.
            if (!msg.isEmpty()) {
                s.ActivarSessao(5);
                s.setMensagem(msg);
            }
            // 12-14. The document type and the customer belong to the checkout.
            CarregaClientePosto();
            // A session that could not be read fails the reconfiguration, as any read here does.
            if (const platform::ResultadoDe<bool> lida = s.LoadInfoSessao(); !lida) throw db::DbError(-1, lida.resultado().paraRegisto(), {}, lida.resultado());
            // 15-17.
            CarregaBotoes();
            DesenhaEcra();
            ConstroiMenuOpcoes(true);
            // 18-19.
            if (ObjEcraProduto.TotalProdutos() < 1 || ObjMesas.TotalMesas() < 1) {
                s.ActivarSessao(5);
                s.setMensagem(QStringLiteral("Produtos e/ou Mesas sem configuração"));
            } else {
                // Read once more just before the state is chosen. The value returned, not just its
                // success, is used further down: true means that there is a session whose date
                // must be adopted.
                const platform::ResultadoDe<bool> lida = s.LoadInfoSessao();
                if (!lida) throw db::DbError(-1, lida.resultado().paraRegisto(), {}, lida.resultado());
                const int estado = s.SeleccionarEstado(p.UsaMesas());
                // Set between choosing the state and activating it, so that the activation already
                // finds the right mode.
                s.ModoPOS = p.POSLigado();
                s.ActivarSessao(estado);
                if (estado == 2) CarregaContaMesa(ObjMesas.MesaActual(), false, false);
                // Comes after the activation, because the pole display is told open or closed
                // according to the current state.
                configuraDispositivos();
                MostraPaginaMesas(1, false);
                Botao[2]->setEnabled(false);
                Botao[3]->setEnabled(false);
                CarregaContaMesa(ObjMesas.MesaActual(), false, false);
                // Without tables there is nothing to choose first, so the first page of products
                // is shown at once if counter entry or the product pages are in use.
                if (!p.UsaMesas() && (!frPOS->isHidden() || !PagProdutos->isHidden())) MostraPaginaProdutos(1);
                if (*lida) {
                    DataTrabalho() = s.SessaoData;
                    // The company's date: the server's on PostgreSQL, whatever this clock says.
                    const platform::ResultadoDe<QDate> hoje = RelogioPosto::hoje(ligacao());
                    // If the date cannot be obtained through the connection, this computer's clock
                    // is used. A session left open since yesterday gives the warning, and the
                    // working date remains yesterday's.
                    if (s.SessaoData != (hoje ? *hoje : QDate::currentDate()))
                        RotinasPosto::MostraMsgBox(QStringLiteral("DATA DA SESSÃO DIFERENTE DA DATA DO SISTEMA."), 0, QString());
                }
            }
        }
        // 20-21.
        frFicha->update();
        update();
        // Three conditions together: an open connection, a station that uses the receiver, and the
        // word MSGPDA somewhere on the command line, in upper or lower case.
        if (ligacao().IsOpen() && posto().UsoReceptor() && QCoreApplication::arguments().join(u' ').toUpper().contains(QLatin1String("MSGPDA")))
            ExecutaComandoMenu(QStringLiteral("ESCONDER"));
    } catch (const std::exception& e) {
        // Not left under the cover it put up at its start: the message state keeps the menu,
        // the way to try again ("Actualizar Configurações") or to leave.
        s.ActivarSessao(5);
        s.setMensagem(QStringLiteral("Falha ao reconfigurar o posto"));
        try {
            ConstroiMenuOpcoes(menuComListagens_);
        } catch (const std::exception&) {
            // The menu built before stays, its "Terminar Programa" with it.
        }
        MostraErro(QStringLiteral("FALHA GRAVE AO RECONFIGURAR POSTO"), -1, QString::fromLocal8Bit(e.what()));
    }
}

// The pole display, the scale and the second monitor as the settings now say. A device
// that is missing or fails says so (the display) or stays quiet (the scale) and selling goes on.
void frmRecolha::configuraDispositivos()
{
    clsPostoVenda& p = posto();
    // The port and the till's code are given to the display before its channel is opened. With the
    // display switched off, closing the channel also releases a port opened by an earlier
    // configuration.
    visor_->Porta = visorComm_.get();
    visor_->setCaixa(p.CaixaCodigo());
    if (p.DisplayActivo()) {
        AvisosVisor::mostra(visor_->OpenCanal());
    } else {
        visor_->CloseCanal();
        visor_->Activo = false;
    }
    // States 1 and 2 count as an open till; in the others, such as 5 and 9, the display shows it
    // closed.
    const int estado = sessao().CurrentSessao;
    visorCaixa(estado == 1 || estado == 2);
    if (p.BalancaActiva()) balanca_->OpenBalanca();
    else balanca_->Activa = false;
    // Switched off first in all cases, so that a changed monitor number takes effect and a monitor
    // no longer wanted goes dark. If it is used, it starts with a total of zero.
    visorExt_->Desligar();
    if (p.VisorExternoUsa()) {
        visorExt_->Monitor = p.VisorExternoNum();
        visorExt_->Ligado = true;
        visorExt_->MostraTotal(Currency());
    }
}

void frmRecolha::visorCaixa(bool aberta)
{
    if (aberta) visor_->CaixaON();
    else visor_->CaixaOFF();
}

void frmRecolha::SeleccionaConfiguracao()
{
    // Permission is checked before the dialog opens, so a refused operator sees only the message
    // and nothing changes.
    if (!users::userFact().StatusProp(323)) {
        RotinasPosto::MostraMsgBox(QStringLiteral("NÃO TEM PERMISSÃO PARA ESTA OPERAÇÃO"), 0, QString());
        return;
    }
    bool escolhida = false;
    comEstrela([&] {
        frmGestConfg g(posto(), this);
        CentrarForm(&g);
        modal(g);
        // The answer is copied out because the dialog is destroyed when the function passed to
        // comEstrela ends.
        escolhida = g.bSeleccionar;
    });
    if (!escolhida) return;
    // The full cycle has to run, since the new configuration may bring other devices, products and
    // tables. Only afterwards are the account title and the status panel brought into line with
    // it.
    ConfiguraPosto();
    CarregaContaMesa(QStringLiteral("0"), false, false);
    FundoMesaActual->settexto(QStringLiteral("Seleccionar ") + sessao().DescBTMesa().toUpper());
    EcrStatus[QStringLiteral("CONFIG")]->setText(posto().NomeConfig());
}

bool frmRecolha::comEstrela(const std::function<void()>& f, bool esconderDados)
{
    // Puts the backdrop behind a dialog while f runs. f must not return before its dialog is
    // closed, because the backdrop goes away right after it.
    if (posto().EstrelaON()) {
        Estrela->show();
        Estrela->raise();
    }
    // Hiding the data is independent of the backdrop: it happens even at a station that has the
    // backdrop switched off, and the panels come back after f.
    if (esconderDados) frDados->hide();
    f();
    Estrela->hide();
    if (esconderDados) frDados->show();
    update();
    return true;
}

// ---- events ----------------------------------------------------------------------------

void frmRecolha::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    // The layout is computed from the window's size, so the screen is redrawn whenever that
    // changes, including when it is maximised.
    DesenhaEcra();
}

void frmRecolha::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // The window becomes active again when a dialog over it closes. The help topic then returns to
    // the program's own, and a backdrop still showing is taken away.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        DV2004RotinasBase::Valores().AjudaActual = DV2004RotinasBase::Valores().AjudaPrograma;
        Estrela->hide();
    }
}

void frmRecolha::closeEvent(QCloseEvent* e)
{
    // The window is not closed by its frame: the request becomes the till closing.
    e->ignore();
    FecharCaixa();
}

void frmRecolha::keyPressEvent(QKeyEvent* e)
{
    // A key of a field reached the filter below first.
    QWidget* foco = QApplication::focusWidget();
    // Handles the key here only when the focus is nowhere, on the window itself or outside it. A
    // key that a child field ignored travels up to this method, and without the test
    // TeclaFormulario would run twice for one press.
    if ((!foco || foco == this || !isAncestorOf(foco)) && TeclaFormulario(e->key(), e->modifiers())) return;
    QMainWindow::keyPressEvent(e);
}

bool frmRecolha::eventFilter(QObject* o, QEvent* e)
{
    // The window sees the keys of its fields first (a scanner types into them).
    if (e->type() == QEvent::KeyPress && o == EcrPosRef && EcrPosRef->isVisible()) {
        // A scanner's code ends with Enter: the line is registered.
        auto* k = static_cast<QKeyEvent*>(e);
        // Covers the main Enter key and the one on the number pad. Returning true stops the key
        // here, so it does not go on to the form's shortcuts below.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            RegistaProdutoPOS();
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress && o != this && o == QApplication::focusWidget() && isAncestorOf(static_cast<QWidget*>(o))) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The result decides the key's fate: true means it was used as a shortcut and the field
        // never sees it, false lets the field receive it as typing.
        return TeclaFormulario(k->key(), k->modifiers());
    }
    // Watches the viewport, not the grid, so the columns are also fitted again when a vertical
    // scroll bar appears and takes some of the width.
    if (e->type() == QEvent::Resize && GridPag && o == GridPag->viewport()) ajustaColunasConta();
    // Mouse events of a table arrive at its viewport. For operators who are not supervisors the
    // right button falls through to the normal handling.
    if (e->type() == QEvent::MouseButtonPress && (o == GridPag->viewport() || o == GridPagFinal->viewport())
        && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton && users::userFact().Supervisor) {
        // The supervisors' column set-up of the grids, then their fixed views.
        if (o == GridPag->viewport()) ConfiguraGrelhaConta();
        else ConfiguraGrelhaTrf();
        return true;
    }
    if (e->type() == QEvent::MouseButtonRelease) {
        for (const auto& [k, l] : EcrStatus)
            if (o == l) {
                SeleccionaUtilizador(false);
                return true;
            }
        // Touching the screen saver asks for an operator. While the receiver owns the panel the
        // touch is left alone, so that its list stays in view.
        if ((o == frScreen || o == TituloS) && !ModoReceptor) {
            SeleccionaUtilizador(false);
            return true;
        }
        if (o == EcrNumPagMesa || o == lblRefreshMesa) {
            RefrescaPaginaMesas(true);
            return true;
        }
        for (int i = 3; i <= 6; ++i)
            if (o == lblPOS[i]) {
                if (i == 5) chkPOS[0]->toggle();
                if (i == 6) chkPOS[1]->toggle();
                // The cursor goes back to the reference field after the toggle, so the next
                // scanned code lands there.
                EcrPosRef->setFocus();
                return true;
            }
    }
    return QMainWindow::eventFilter(o, e);
}

// ---- timers ------------------------------------------------------------------------------

void frmRecolha::TickUso()
{
    const clsPostoVenda& p = posto();
    if (!p.ScrSaverEnabled()) return;
    // With a time of 5, five ticks raise the counter from 0 to 5 and the sixth one shows the
    // panel. The counter is then reset, even when the receiver keeps the panel from being used.
    if (MinutosInactivo < p.ScrSaverTime()) {
        ++MinutosInactivo;
        return;
    }
    MinutosInactivo = 0;
    // The receiver's panel is this one: while it receives, its list stays as it is, with no
    // title moving over or under it.
    if (ModoReceptor) return;
    // The screen saver's panel alone: the receiver's list and keys hidden, the title on top.
    for (QWidget* w : {static_cast<QWidget*>(MsgDeamon), static_cast<QWidget*>(btStop), static_cast<QWidget*>(btHide)}) w->hide();
    TituloS->raise();
    frScreen->show();
    frScreen->raise();
    TimerScreen.start();
}

void frmRecolha::TickScreen()
{
    // Adding 1 to the divisor keeps the result below 1, and doing so in double avoids an integer
    // overflow when RAND_MAX is the largest int.
    const double r1 = double(std::rand()) / (double(RAND_MAX) + 1.0);
    const double r2 = double(std::rand()) / (double(RAND_MAX) + 1.0);
    const double fw = frScreen->width() * 15.0, fh = frScreen->height() * 15.0;
    const double tw = TituloS->width() * 15.0, th = TituloS->height() * 15.0;
    // Picks a random place that keeps the title inside, with a margin of 30 units, or 2 pixels, on
    // each side. On a panel of 15360 units with a title of 5235, the span is 10065; r1 = 0.5 gives
    // 5032.5 + 30, about pixel 337.
    TituloS->move(px(r1 * (fw - tw - 60) + 30), px(r2 * (fh - th - 60) + 30));
}

void frmRecolha::TickSuspend()
{
    // Stopped before the suspend call, because the timer repeats: left running, it could ask for
    // another suspend as soon as the machine wakes up.
    TimerSuspend.stop();
    (void)DV06Shutdown::DesligaWindows(5); // suspend; a failure has no visible effect
}

