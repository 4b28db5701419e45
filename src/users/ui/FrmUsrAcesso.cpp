/*
 * Runs the login window: a list of database operators, a panel of those in the till session, a
 * password frame in the panel's place and, for an initial use, a configuration choice. PreparaEcra
 * starts a timer that builds the lists. Choosing a list row adds the operator to the session;
 * choosing a panel button sets slot_, which the password steps read as session entry slot_ + 1. A
 * password accepted by confereComEspera makes him the current user, and ConcluiEntrada then hides
 * the window, opening the sale point first when UsoInicial is set. UserValido carries the outcome.
 */
#include "users/ui/FrmUsrAcesso.h"
#include "platform/JanelaExterna.h"
#include "config/ui/AvisosConfig.h"
#include "config/ui/AvisosPosto.h"
#include "base/Brel2004Rotinas.h"
#include "base/ExecutaEEspera.h"
#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "base/ValoresPrograma.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "platform/TextFile.h"
#include "platform/Twips.h"
#include "pos/clsSessao.h"
#include "users/EntradaUtilizador.h"
#include "users/cls2004UserFact.h"
#include "users/ui/CoresEcra.h"
#include "users/ui/EntradaSessao.h"
#include "users/ui/TecladoAlvo.h"
#include "users/ui/frmAlteraSenha.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVFundoStar.h"
#include "widgets/DVMenuVert.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/PainelBotoes.h"

#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <algorithm>
#include <QTableWidget>
#include <QTimer>

using namespace widgets;

using platform::twipsToPixels;

namespace {

const QString kBase = QStringLiteral("CONFIGURAÇÃO BASE");
const QString kTitulo = QStringLiteral("Dorvamelix");

// The layout constants of this window are twips while widget sizes are pixels, so a constant
// passes through here before the two are added or compared.
int px(long long twips) { return twipsToPixels(twips); }

QLabel* titulo(const QString& texto, QWidget* parent)
{
    auto* l = new QLabel(texto, parent);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QFrame* moldura(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::NoFrame);
    return f;
}

// The tag only labels the key: clicks are routed by the connections made in the constructor, by
// array index for Bottao.
BtnEnh* botao(const QString& caption, const QString& tag, QWidget* parent)
{
    auto* b = new BtnEnh(parent);
    b->setCaption(caption);
    b->setTag(tag);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

} // namespace

// Builds the controls once, without positions or colours: PosicionaControlos places them at each
// change of size and PreparaAspecto colours them from the sale point's configuration.
FrmUsrAcesso::FrmUsrAcesso(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Entrada em Sessão"));
    setWindowFlag(Qt::FramelessWindowHint);
    setModal(true);

    Estrela = new DVFundoStar(this);
    Estrela->setMensagem(QStringLiteral("Aguarde um momento por favor ..."));
    Estrela->hide();
    lblFundo = new QLabel(this);
    lblFundo->setAutoFillBackground(true);

    // The list block.
    FrLista = moldura(this);
    FrLista->resize(px(3525), px(4635));
    frListaInt = moldura(FrLista);
    lblTitulo[1] = titulo(QStringLiteral("UTILIZADORES"), frListaInt);
    GridUser = new QTableWidget(frListaInt);
    GridUser->setColumnCount(1);
    GridUser->setHorizontalHeaderLabels({QStringLiteral("UTILIZADOR")});
    GridUser->horizontalHeader()->setStretchLastSection(true);
    GridUser->verticalHeader()->hide();
    GridUser->verticalHeader()->setDefaultSectionSize(px(850));
    GridUser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridUser->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridUser->setSelectionMode(QAbstractItemView::SingleSelection);
    GridUser->installEventFilter(this);
    BtGrelhas[0] = botao(QStringLiteral("▲"), QStringLiteral("UP"), frListaInt);
    BtGrelhas[1] = botao(QStringLiteral("▼"), QStringLiteral("DOWN"), frListaInt);
    BtGrelhas[2] = botao(QStringLiteral("OK"), QStringLiteral("OK"), frListaInt);
    // The cover of the list while the password frame is up: nothing runs then, so it carries
    // no wait message (a "please wait" there would stay for as long as the password is typed).
    EstrelaLista = new DVFundoStar(FrLista);
    EstrelaLista->setMensagem(QStringLiteral("Aguarde um momento por favor ..."));
    EstrelaLista->setMensagemVisible(false);
    QFont pequena = font();
    pequena.setPointSize(8);
    EstrelaLista->setMensagemFont(pequena);
    EstrelaLista->hide();

    // The session panel.
    frActivo = moldura(this);
    frActivo->resize(px(6375), px(4635));
    frActivoInt = moldura(frActivo);
    lblTitulo[0] = titulo(QStringLiteral("UTILIZADORES PARA SESSÃO"), frActivoInt);
    PainelUser = new PainelBotoes(frActivoInt);
    PainelUser->setLinhas(4);
    PainelUser->setColunas(3);
    BtGrelhas[3] = botao(QStringLiteral("Terminar Programa"), QStringLiteral("EXIT"), frActivoInt);
    BtGrelhas[4] = botao(QStringLiteral("Registo de Ponto"), QStringLiteral("TEMPO"), frActivoInt);

    // The password frame, in the session panel's place.
    frBase = moldura(this);
    frBase->resize(px(6375), px(4635));
    frBaseInt = moldura(frBase);
    LblEntrada = titulo(QStringLiteral("ENTRADA EM SESSÃO"), frBaseInt);
    lblTitulo[5] = titulo(QStringLiteral("UTILIZADOR"), frBaseInt);
    EcrTxtUsr = new QLabel(frBaseInt);
    EcrTxtUsr->setFrameShape(QFrame::Box);
    EcrTxtUsr->setAlignment(Qt::AlignCenter);
    lblTitulo[6] = titulo(QStringLiteral("SENHA"), frBaseInt);
    visor = new QLineEdit(frBaseInt);
    visor->setEchoMode(QLineEdit::Password);
    visor->setAlignment(Qt::AlignCenter);
    visor->installEventFilter(this);
    QFont fv = visor->font();
    fv.setPointSize(18);
    visor->setFont(fv);
    EcrTxtUsr->setFont(fv);
    frBtOk = moldura(frBaseInt);
    Bottao[0] = botao(QStringLiteral("Confirmar"), QStringLiteral("OK1"), frBtOk);
    Bottao[1] = botao(QStringLiteral("Terminar"), QStringLiteral("OFF"), frBtOk);
    Bottao[2] = botao(QStringLiteral("Alterar Senha de Acesso"), QStringLiteral("SENHA"), frBtOk);
    Bottao[3] = botao(QStringLiteral("Sair"), QStringLiteral("EXIT1"), frBtOk);
    BtLevantaEspera = botao(QStringLiteral("Levantar Espera"), QStringLiteral("ESPERA"), frBtOk);
    BtLevantaEspera->hide();

    // The configuration choice.
    frCfg = moldura(this);
    lblTitulo[2] = titulo(QStringLiteral("Seleccionar Configuração"), frCfg);
    obMenu = new DVMenuVert(frCfg);
    Bottao[4] = botao(QStringLiteral("Confirmar"), QStringLiteral("OK1"), frCfg);
    Bottao[5] = botao(QStringLiteral("Sair"), QStringLiteral("EXIT1"), frCfg);

    Teclado = new DVTecladoIncCtrl(this);
    Teclado->resize(px(9990), px(3000));
    // Stays hidden. Its font is the one PreparaAspecto gives to the keys of all the frames, so a
    // change of size here changes their captions together.
    lblFont = new QLabel(QStringLiteral("TEXTO BOTÕES"), this);
    QFont fb = font();
    fb.setPointSize(11);
    fb.setBold(true);
    lblFont->setFont(fb);
    lblFont->hide();
    Label1 = new QLabel(QStringLiteral("Carregar definições... aguarde por favor!"), this);
    Label1->setAlignment(Qt::AlignCenter);

    // Qt shows children along with their parent unless they were hidden explicitly. Without this
    // both frames would come up with the window, and quadroSenhaVisivel and
    // quadroConfiguracaoVisivel would report them as open.
    for (QFrame* f : {frBase, frCfg}) f->hide();

    // Bottao 0 to 3 belong to the password frame, 4 and 5 to the configuration choice.
    // ExecutaBotao switches on these numbers and the keyboard handlers pass them as literals, so a
    // new order has to be made in all of those places.
    for (int i = 0; i < 6; ++i) {
        connect(Bottao[i], &BtnEnh::clicked, this, [this, i] { ExecutaBotao(i); });
        Bottao[i]->installEventFilter(this);
    }
    for (BtnEnh* b : BtGrelhas) b->installEventFilter(this);
    BtLevantaEspera->installEventFilter(this);
    connect(BtLevantaEspera, &BtnEnh::clicked, this, &FrmUsrAcesso::LevantaEspera);
    // The arrows move the selection and stop at either end. With an empty list currentRow is -1
    // and rowCount is 0, so neither condition holds and nothing moves.
    connect(BtGrelhas[0], &BtnEnh::clicked, this, [this] {
        if (GridUser->currentRow() > 0) GridUser->setCurrentCell(GridUser->currentRow() - 1, 0);
    });
    connect(BtGrelhas[1], &BtnEnh::clicked, this, [this] {
        if (GridUser->currentRow() + 1 < GridUser->rowCount()) GridUser->setCurrentCell(GridUser->currentRow() + 1, 0);
    });
    connect(BtGrelhas[2], &BtnEnh::clicked, this, [this] { AdicionarUtilizador(GridUser->currentRow()); });
    connect(BtGrelhas[3], &BtnEnh::clicked, this, &FrmUsrAcesso::AbandonarEcra);
    connect(BtGrelhas[4], &BtnEnh::clicked, this, &FrmUsrAcesso::AbrirAppExterna);
    connect(GridUser, &QTableWidget::cellClicked, this, [this](int row, int) { AdicionarUtilizador(row); });
    connect(PainelUser, &PainelBotoes::OnPressButton, this, &FrmUsrAcesso::EscolheSessao);
    connect(Teclado, &DVTecladoIncCtrl::OnCaracter, this, &FrmUsrAcesso::caracter);
    connect(Teclado, &DVTecladoIncCtrl::OnKeyDown, this, &FrmUsrAcesso::teclaPremida);
    // The delete-all key empties the field it types into, the password box above all.
    connect(Teclado, &DVTecladoIncCtrl::OnDeleteAll, this, [this] {
        if (auto* e = qobject_cast<QLineEdit*>(focaAlvo())) e->clear();
    });
    // Enter confirms whichever frame is up; with only the lists showing it does nothing.
    connect(Teclado, &DVTecladoIncCtrl::OnReturn, this, [this] {
        if (quadroConfiguracaoVisivel()) ExecutaBotao(4);
        else if (quadroSenhaVisivel()) ExecutaBotao(0);
    });
    // A keyboard's Enter in the password box confirms, as the on-screen keyboard's does.
    connect(visor, &QLineEdit::returnPressed, this, [this] {
        if (quadroSenhaVisivel()) ExecutaBotao(0);
    });

    // The 100 ms give the event loop time to paint the wait cover before the query holds it up.
    // The handler moves the wait into a local, so hideEvent finds espera_ already empty if the
    // window is hidden during the rebuild.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        // The wait ends with this rebuild, however the rebuild ends.
        const std::unique_ptr<EsperaStar> fim = std::move(espera_);
        ActualizaListas();
    });
}

FrmUsrAcesso::~FrmUsrAcesso()
{
    fechaLigacaoPropria();
}

// AdoCn is either the caller's connection or an alias of propria_. Only the alias is cleared, so
// it does not dangle once the object is gone, and a caller's connection is left as it is.
void FrmUsrAcesso::fechaLigacaoPropria()
{
    if (propria_) {
        if (AdoCn == propria_.get()) AdoCn = nullptr;
        propria_.reset();
    }
}

// isHidden tells whether the frame itself was put away; isVisible would also be false while the
// whole window is not on the screen.
bool FrmUsrAcesso::quadroSenhaVisivel() const { return !frBase->isHidden(); }
bool FrmUsrAcesso::quadroConfiguracaoVisivel() const { return !frCfg->isHidden(); }

// Prepares, places and runs the window. The lists are not ready on return from PreparaEcra: its
// timer fires only once events are being processed, after the window has been placed.
void FrmUsrAcesso::OpenForm(QWidget* Dono, bool Inicial)
{
    PreparaEcra(Inicial);
    // Over the owner's work area; without one, over the screen.
    if (Dono) {
        // setParent without flags would embed the dialog in the owner as an ordinary child widget;
        // passing the present flags keeps it a window of its own.
        setParent(Dono, windowFlags());
        setGeometry(Dono->geometry());
    } else if (QScreen* s = screen()) {
        setGeometry(s->availableGeometry());
    }
    if (PosicionaJanela) PosicionaJanela(*this);
    setEnabled(true);
    base::servicos().executaJanela(*this);
}

// Puts the window up early as a wait screen. It starts no timer and opens no connection, so the
// lists stay unbuilt and the wait lasts until OpenForm prepares the window again and enables it.
void FrmUsrAcesso::MostraAntes()
{
    PreparaAspecto();
    BtGrelhas[3]->setCaption(QStringLiteral("Terminar Programa"));
    Teclado->MostraNumerico();
    espera_ = std::make_unique<EsperaStar>(Estrela, Label1);
    PosicionaControlos();
    if (QScreen* s = screen()) setGeometry(s->availableGeometry());
    if (PosicionaJanela) PosicionaJanela(*this);
    // Modal from its first show (exec cannot make a shown window modal); no touch until OpenForm.
    setWindowModality(Qt::ApplicationModal);
    setEnabled(false);
    show();
}

// Applies the sale point's colours and button templates. MostraAntes and an initial PreparaEcra
// call it; any other opening keeps the look set before.
void FrmUsrAcesso::PreparaAspecto()
{
    clsPostoVenda& posto = clsVunkeCfg::instancia().CfgPosto();
    using CoresEcra::corTouch;
    // The colours go in pairs, background then text: 31 with 32 for the ground and the inner
    // frames, 33 with 34 for titles, keys and the outer frames, whose uncovered edge shows as a
    // border.
    CoresEcra::fundo(this, 31, 32);
    for (QWidget* w : {static_cast<QWidget*>(FrLista), static_cast<QWidget*>(frListaInt), static_cast<QWidget*>(frBaseInt),
                       static_cast<QWidget*>(frBtOk), static_cast<QWidget*>(frActivoInt), static_cast<QWidget*>(frCfg),
                       static_cast<QWidget*>(lblFundo)})
        CoresEcra::fundo(w, 31, 32);
    CoresEcra::fundo(frBase, 33, 34);
    CoresEcra::fundo(frActivo, 33, 34);
    PainelUser->setBackColor(corTouch(31));
    PainelUser->setColorBotoes(corTouch(33));
    PainelUser->setForeColor(corTouch(34));
    PainelUser->setContornoColor(corTouch(35));
    PainelUser->setEfeito3D(posto.BT_Depth(5));
    obMenu->setBackColor(corTouch(31));
    obMenu->setColorBotoes(corTouch(31));
    obMenu->setForeColor(corTouch(32));
    obMenu->setSelectBackColor(corTouch(33));
    obMenu->setSelectForeColor(corTouch(34));
    obMenu->loadTemplateEx(posto.PathTemplateBTMenus());
    // The constructor fills only titles 0, 1, 2, 5 and 6, so the entries between them have to be
    // skipped.
    for (QLabel* l : lblTitulo)
        if (l) CoresEcra::fundo(l, 33, 34);
    CoresEcra::fundo(LblEntrada, 33, 34);
    const QString modelo = posto.PathTemplateBTGerais();
    auto aplica = [&](BtnEnh* b, quint32 fundo) {
        // The size is kept aside and put back so that loading a template cannot disturb the
        // layout.
        const QSize tamanho = b->size();
        if (!modelo.isEmpty()) (void)b->LoadTemplate(modelo); // a missing template keeps the plain look
        b->resize(tamanho);
        b->setMainColor(corTouch(33));
        b->setSecondColor(corTouch(33));
        b->setForeColor(corTouch(34));
        b->setSurroundColor(fundo);
        b->setTextFont(BtnEnh::Principal, lblFont->font());
    };
    for (BtnEnh* b : BtGrelhas) aplica(b, corTouch(31));
    for (BtnEnh* b : Bottao) aplica(b, corTouch(31));
    aplica(BtLevantaEspera, corTouch(31));
    Teclado->CoresTeclado(&CoresEcra::corTouch);
    preparado_ = true;
}

// Brings the window to its starting state for one opening: caption, connection, empty password
// box, nobody chosen, wait cover up. A connection set by the caller is used as it is; otherwise
// the window opens one of its own in propria_. The lists are left to Timer1.
void FrmUsrAcesso::PreparaEcra(bool inicial)
{
    if (inicial) PreparaAspecto();
    BtGrelhas[3]->setCaption(inicial ? QStringLiteral("Terminar Programa") : QStringLiteral("Abandonar"));

    if (!AdoCn) {
        propria_ = std::make_unique<db::Connection>();
        if (!propria_->Open(DV2004RotinasBase::Valores().LigacaoPrincipal)) {
            DV2004RotinasBase::Valores().ErroCorrente = {-1, propria_->lastError()};
            DV2004RotinasBase::MostraErro(QStringLiteral("FALHA A ABRIR LIGAÇÃO ÀS BASE DE DADOS"));
        }
        // Assigned even when the open failed. AdoCn is then set but not open, which is why
        // ActualizaListas also asks IsOpen before it queries.
        AdoCn = propria_.get();
    }
    // Forgets the focus of an earlier opening, so an on-screen key is not sent to a control used
    // then.
    ultimoFoco_ = nullptr;
    visor->clear();
    slot_ = -1;
    Teclado->MostraNumerico();
    espera_ = std::make_unique<EsperaStar>(Estrela, Label1);
    Timer1->start();
    PosicionaControlos();
}

// Recomputes the whole layout from the window's current size, on each resize too, so a position
// given to a control elsewhere does not last. Widths are fixed: under the keyboard's 9990 twips,
// the list's 3525 and the panel's 6375 leave a gap of 90. Only heights give way on a short window.
void FrmUsrAcesso::PosicionaControlos()
{
    const int W = width(), H = height();
    Estrela->setGeometry(rect());
    // On a short window (a sale window on an 800x600 screen) the panels and the keyboard give
    // up to a fifth of their height, so the keyboard's bottom row stays on the screen.
    const int alto = px(4635) + px(3000), livre = H - 2 * px(90);
    // With alto 500 and livre 450 the factor is 0.9. A livre of 350 would give 0.7 and is held at
    // 0.8; one above 500 is held at 1.0, so a large window centres the block and does not enlarge
    // it.
    const double f = std::clamp(double(livre) / alto, 0.8, 1.0);
    const int hLista = int(px(4635) * f);
    Teclado->resize(px(9990), int(px(3000) * f));
    FrLista->resize(FrLista->width(), hLista);
    frActivo->resize(frActivo->width(), hLista);
    frBase->resize(frBase->width(), hLista);
    const int kw = Teclado->width(), kh = Teclado->height();
    // Panels and keyboard are centred as one block. In a window of 1000 by 800, with the keyboard
    // 600 by 200 and the list 300 high, the list starts at (200, 150) and the keyboard at (200,
    // 450).
    FrLista->move((W - kw) / 2, (H - kh - FrLista->height()) / 2);
    Teclado->move(FrLista->x(), FrLista->y() + FrLista->height());
    frActivo->move(Teclado->x() + kw - frActivo->width(), FrLista->y());
    frBase->setGeometry(frActivo->geometry());
    frCfg->setGeometry(FrLista->x(), FrLista->y(), kw, frActivo->height());
    const int m = px(90);
    // QRect's right() and bottom() fall one short of the true edge: a panel at x 100 that is 50
    // wide has right() 149. The + 1 makes the margin m the same on all four sides.
    lblFundo->setGeometry(FrLista->x() - m, FrLista->y() - m, frActivo->geometry().right() + 1 + m - (FrLista->x() - m),
                          Teclado->geometry().bottom() + 1 + m - (FrLista->y() - m));
    // The order of the two calls counts: the later one puts Estrela beneath lblFundo, so the star
    // background lies behind the block's backing and not over it.
    lblFundo->lower();
    Estrela->lower();

    // Inside the list block.
    const int pad = px(120);
    frListaInt->setGeometry(pad / 2, pad / 2, FrLista->width() - pad, FrLista->height() - pad);
    EstrelaLista->setGeometry(frListaInt->geometry());
    const int iw = frListaInt->width(), ih = frListaInt->height();
    const int th = px(450), bh = px(700);
    lblTitulo[1]->setGeometry(0, 0, iw, th);
    // Of the 180 twips taken off the height, 60 are the gap under the title and 120 the gap above
    // the keys. The session panel splits its height in the same way.
    GridUser->setGeometry(0, th + px(60), iw, ih - th - bh - px(180));
    const int bw = (iw - 2 * px(60)) / 3;
    for (int i = 0; i < 3; ++i) BtGrelhas[i]->setGeometry(i * (bw + px(60)), ih - bh, bw, bh);

    // Inside the session panel.
    frActivoInt->setGeometry(pad / 2, pad / 2, frActivo->width() - pad, frActivo->height() - pad);
    const int aw = frActivoInt->width(), ah = frActivoInt->height();
    lblTitulo[0]->setGeometry(0, 0, aw, th);
    PainelUser->setGeometry(0, th + px(60), aw, ah - th - bh - px(180));
    // The external program's key appears only when one is configured. It takes the right third and
    // the exit key the rest less a gap: with aw 300 and a gap of 4 they are 100 and 196 wide.
    // Without it the exit key takes the full width.
    const bool tempo = !clsVunkeCfg::instancia().CfgPosto().AppExterna().trimmed().isEmpty();
    BtGrelhas[4]->setVisible(tempo);
    if (tempo) {
        const int w4 = aw / 3;
        BtGrelhas[4]->setGeometry(aw - w4, ah - bh, w4, bh);
        BtGrelhas[3]->setGeometry(0, ah - bh, aw - w4 - px(60), bh);
    } else {
        BtGrelhas[3]->setGeometry(0, ah - bh, aw, bh);
    }

    // Inside the password frame.
    frBaseInt->setGeometry(pad / 2, pad / 2, frBase->width() - pad, frBase->height() - pad);
    const int bwid = frBaseInt->width();
    LblEntrada->setGeometry(0, 0, bwid, th);
    lblTitulo[5]->setGeometry(px(240), th + px(120), bwid - px(480), px(400));
    EcrTxtUsr->setGeometry(px(240), th + px(520), bwid - px(480), px(600));
    lblTitulo[6]->setGeometry(px(240), th + px(1240), bwid - px(480), px(400));
    visor->setGeometry(px(240), th + px(1640), bwid - px(480), px(600));
    frBtOk->setGeometry(0, frBaseInt->height() - px(1500), bwid, px(1500));
    const int ow = (bwid - px(180)) / 2, oh = px(700);
    Bottao[0]->setGeometry(px(60), 0, ow, oh);
    Bottao[1]->setGeometry(px(120) + ow, 0, ow, oh);
    Bottao[2]->setGeometry(px(60), oh + px(60), ow, oh);
    Bottao[3]->setGeometry(px(120) + ow, oh + px(60), ow, oh);
    // Shares the place of the change-password key; mostraLevantaEspera shows one of the two and
    // hides the other.
    BtLevantaEspera->setGeometry(Bottao[2]->geometry());

    // The configuration choice.
    lblTitulo[2]->setGeometry(0, 0, frCfg->width() - px(240), th);
    const int cbw = px(2500);
    obMenu->setGeometry(0, th + px(60), lblTitulo[2]->width() - px(120) - cbw, frCfg->height() - th - px(120));
    Bottao[4]->setGeometry(obMenu->geometry().right() + 1 + px(120), obMenu->y(), cbw, oh);
    Bottao[5]->setGeometry(Bottao[4]->x(), Bottao[4]->geometry().bottom() + 1 + px(30), cbw, oh);

    Label1->setGeometry(rect());
    Label1->raise();
}

void FrmUsrAcesso::hideEvent(QHideEvent* e)
{
    espera_.reset(); // closed before its lists were built
    QDialog::hideEvent(e);
}

void FrmUsrAcesso::resizeEvent(QResizeEvent*)
{
    PosicionaControlos();
}

// Switches the list block between usable and covered. Disabling the frames keeps clicks and keys
// from the list, while the cover, raised above its siblings, shows that it is out of use.
void FrmUsrAcesso::ActivaLista(bool activa)
{
    if (activa) {
        FrLista->hide();
        FrLista->show();
    }
    FrLista->setEnabled(activa);
    frListaInt->setEnabled(activa);
    EstrelaLista->setVisible(!activa);
    if (!activa) EstrelaLista->raise();
}

// Rebuilds the panel from the till session and the list from the database, and ends with the
// password and configuration frames down. It resets slot_, so a caller that still needs the chosen
// operator must use slot_ before calling, as Terminar and SairSenha do.
void FrmUsrAcesso::ActualizaListas()
{
    FrLista->hide();
    frActivo->hide();
    GridUser->hide();
    slot_ = -1;
    ActivaLista(true);

    clsSessao& s = sessao();
    for (short i = 0; i < PainelUser->CountBotoes(); ++i) {
        PainelUser->setBotaoTag(i, QString());
        PainelUser->setBotaoVisible(i, false);
        PainelUser->setBotaoBordasVisible(i, false);
    }
    QStringList excluidos;
    const QString actual = users::userFact().CODIGO.toUpper();
    // Session entries count from 1 and panel buttons from 0: entry 1 sits on button 0, and the
    // password steps turn slot_ 0 back into entry 1.
    for (short i = 1; i <= s.TotalUsers(); ++i) {
        const QString codigo = s.NomeUser(i);
        PainelUser->setBotaoVisible(short(i - 1), true); // the panel ignores slots past its 12 buttons
        PainelUser->setBotaoTexto(short(i - 1), codigo);
        // The border marks the current user. The test for an empty code keeps an entry without a
        // name from matching when nobody is logged in.
        PainelUser->setBotaoBordasVisible(short(i - 1), codigo.toUpper() == actual && !actual.isEmpty());
        excluidos << codigo;
    }

    // linhas_ and the grid are filled in the same order, so a grid row number is also an index
    // into linhas_; AdicionarUtilizador depends on it. Without an open connection both stay empty.
    linhas_.clear();
    GridUser->setRowCount(0);
    if (AdoCn && AdoCn->IsOpen()) {
        db::Recordset rs = AdoCn->OpenRecordset(EntradaUtilizador::SqlUtilizadores(AdoCn->motor(), excluidos));
        if (!rs.ok()) {
            DV2004RotinasBase::Valores().ErroCorrente = {-1, rs.error()};
            DV2004RotinasBase::MostraErro(QStringLiteral("FALHA GERAL NO ACESSO À TABELA DE UTILIZADORES"));
        }
        for (; !rs.Eof(); rs.MoveNext())
            linhas_.push_back({rs.Text(QStringLiteral("CodUsr")), rs.Text(QStringLiteral("PasswordUsr")),
                               rs.Text(QStringLiteral("NivelUsr")), rs.Text(QStringLiteral("CtrlUsr")),
                               rs.Text(QStringLiteral("Permissoes"))});
    }
    GridUser->setRowCount(int(linhas_.size()));
    for (size_t i = 0; i < linhas_.size(); ++i)
        GridUser->setItem(int(i), 0, new QTableWidgetItem(linhas_[i].CodUsr.trimmed()));
    // With the first row selected, the OK key works without a click on the list first.
    if (!linhas_.empty()) GridUser->setCurrentCell(0, 0);

    frCfg->hide();
    frBase->hide();
    GridUser->show();
    FrLista->setEnabled(true);
    FrLista->show();
    frActivo->setEnabled(true);
    frActivo->show();
    Teclado->show();
}

// Puts an operator from the list into the till session. No password is asked here; that comes when
// his panel button is pressed. A row out of range (such as -1 from an empty list), a blank code or
// a row Decifra refuses ends it without a message.
void FrmUsrAcesso::AdicionarUtilizador(int row)
{
    if (row < 0 || row >= int(linhas_.size())) return;
    const Linha& l = linhas_[size_t(row)];
    if (l.CodUsr.trimmed().isEmpty()) return;
    EntradaUtilizador::Dados d;
    if (!EntradaUtilizador::Decifra(l.CodUsr, l.PasswordUsr, l.NivelUsr, l.CtrlUsr, l.Permissoes, d)) return;
    sessao().AddUser(d.codigo, d.senha, d.nivel, d.permissoes, d.mudarSenha); // a full list refuses silently
    // This clears linhas_, which l refers into, so l must not be read after the call.
    ActualizaListas();
}

// Opens the password frame for the operator on a panel button. The frame must be up and slot_ set
// before mostraLevantaEspera, which tests the one and reads the other to decide which key to show.
void FrmUsrAcesso::EscolheSessao(short index)
{
    frBase->show();
    frBase->raise();
    frActivo->hide();
    ActivaLista(false);
    visor->clear();
    visor->setFocus();
    slot_ = index;
    EcrTxtUsr->setText(PainelUser->BotaoTexto(index));
    PainelUser->setBotaoBordasVisible(index, true);
    mostraLevantaEspera();
}

// Offers the key that lifts a wait only to a supervisor who is logged in now, and only for another
// operator whose wait is still running. EsperaRestante stands last in the condition, so the
// database is asked only when everything else holds.
void FrmUsrAcesso::mostraLevantaEspera()
{
    const QString quem = sessao().NomeUser(slot_ + 1);
    const users::cls2004UserFact& actual = users::userFact();
    const bool mostra = quadroSenhaVisivel() && AdoCn && !quem.isEmpty() && actual.Supervisor
                     && actual.CODIGO.trimmed().compare(quem.trimmed(), Qt::CaseInsensitive) != 0
                     && EntradaUtilizador::EsperaRestante(*AdoCn, quem) > 0;
    // No password can be changed while the wait runs: the key takes the change's place.
    BtLevantaEspera->setVisible(mostra);
    Bottao[2]->setVisible(!mostra);
    visor->setFocus();
}

// Lifts the chosen operator's wait, then asks the database again for the state and does not assume
// it: while a wait remains the key stays, and once none does the change-password key returns.
void FrmUsrAcesso::LevantaEspera()
{
    const QString quem = sessao().NomeUser(slot_ + 1);
    if (!AdoCn || quem.isEmpty()) return;
    if (const platform::Resultado r = EntradaUtilizador::LiberaEspera(*AdoCn, quem); !r) RotinasPosto::MostraFalha(r, 64);
    else RotinasPosto::MostraMsgBox(QStringLiteral("Espera de %1 levantada.").arg(quem.trimmed()), 64);
    mostraLevantaEspera();
    RepoeQuadroSenha();
}

// Checks the typed text against the session list's copy of the password. The output arguments are
// filled whatever the answer, so a caller must go by the return value. An entry without a name is
// refused.
bool FrmUsrAcesso::verificaSenha(QString& codigo, QString& nivel, QString& permissoes, bool& mudar) const
{
    const clsSessao& s = sessao();
    const int n = slot_ + 1;
    const QString senha = s.SenhaUser(n);
    codigo = s.NomeUser(n);
    nivel = s.PermissaoUser(n);
    permissoes = s.AutorizacaoUser(n);
    mudar = s.ChangePwdUser(n);
    return !codigo.isEmpty() && EntradaUtilizador::ConfereSenha(senha, visor->text());
}

// The check both Login and AlterarSenha pass through. A running wait refuses at once, without
// looking at the password or counting an attempt. Otherwise the attempt is checked and counted,
// and one that is accepted may have its stored password converted. On refusal the message has been
// shown, the box emptied and the frame restored, so the caller has only to return.
bool FrmUsrAcesso::confereComEspera(QString& codigo, QString& nivel, QString& permissoes, bool& mudar,
                                    const QString& recusa)
{
    const QString quem = sessao().NomeUser(slot_ + 1);
    // The count lives on the user's row, so a wait set at another sale point holds here too.
    if (AdoCn && !quem.isEmpty()) {
        if (const int falta = EntradaUtilizador::EsperaRestante(*AdoCn, quem); falta > 0) {
            RotinasPosto::MostraMsgBox(QStringLiteral("Demasiadas tentativas falhadas.\n") + EntradaUtilizador::TextoEspera(falta), 64);
            visor->clear();
            mostraLevantaEspera();
            RepoeQuadroSenha();
            return false;
        }
        if (BtLevantaEspera->isVisible()) mostraLevantaEspera(); // the wait ran out meanwhile
    }
    const bool confere = verificaSenha(codigo, nivel, permissoes, mudar);
    // The count and the wait are the database's: the attempt goes there whatever the session
    // list says, and one the database could not count is not let in.
    platform::ResultadoDe<EntradaUtilizador::Tentativa> tentativa = EntradaUtilizador::Tentativa{confere, 0};
    // The database's answer replaces the local one: a password that matched here is still refused
    // when entra comes back false. Without a connection {confere, 0} stands, so a wrong password
    // is refused with the recusa text alone.
    if (AdoCn && !quem.isEmpty()) tentativa = EntradaUtilizador::Tenta(*AdoCn, quem, sessao().SenhaUser(slot_ + 1), visor->text());
    if (codigo.isEmpty() || !tentativa || !tentativa->entra) {
        QString texto = recusa;
        if (!tentativa) texto += u'\n' + tentativa.resultado().texto();
        else if (tentativa->espera > 0) texto += u'\n' + EntradaUtilizador::TextoEspera(tentativa->espera);
        RotinasPosto::MostraMsgBox(texto, 64);
        visor->clear();
        mostraLevantaEspera();
        RepoeQuadroSenha();
        return false;
    }
    if (AdoCn) {
        // Not done when a change is due, since the new password will replace this one anyway.
        // Conversion needs the typed text, so the box must still be full here. An empty hash
        // leaves the session's copy as it was; otherwise the copy is replaced, so that the next
        // check compares with what is now stored.
        if (!mudar && EntradaUtilizador::SenhaAntiga(sessao().SenhaUser(slot_ + 1))) {
            const QString hash = EntradaUtilizador::ConverteSenha(*AdoCn, codigo, visor->text());
            if (!hash.isEmpty()) sessao().RegistarNovaSenha(codigo, hash);
        }
    }
    return true;
}

void FrmUsrAcesso::ExecutaBotao(int index)
{
    switch (index) {
    case 0: Login(); break;
    case 1: Terminar(); break;
    case 2: AlterarSenha(); break;
    case 3: SairSenha(); break;
    case 4: ConfirmaConfiguracao(); break;
    case 5: SaiConfiguracao(); break;
    default: break;
    }
    update();
}

void FrmUsrAcesso::Login()
{
    QString codigo, nivel, permissoes;
    bool mudar = false;
    if (!confereComEspera(codigo, nivel, permissoes, mudar, QStringLiteral("Senha ou utilizador inválido"))) {
        UserValido = false;
        return;
    }
    // The box is left full because AlterarSenha checks the same password again before the change.
    // Login stops there without reaching ConcluiEntrada, so the window stays up and the operator
    // still has to enter.
    if (mudar) {
        AlterarSenha();
        return;
    }
    // The password is left empty: EntraEmSessao uses it only to add an operator missing from the
    // session list, and this one was chosen from that list.
    users::EntraEmSessao({codigo, {}, nivel, permissoes, false});
    UserValido = true;
    ConcluiEntrada();
}

// Decides what follows an accepted password. Outside the initial use hiding the window is enough;
// in it the sale point has to open first, and while AbrirPosto fails the window stays up.
void FrmUsrAcesso::ConcluiEntrada()
{
    if (!UsoInicial) {
        hide();
        return;
    }
    // A choice needs at least two lines in CFG.Txt. With 0 (also the answer when the file cannot
    // be opened) or 1 the base configuration is taken, under index -1 because menu entries start
    // at 0. With 3 lines the menu offers entries 0 to 2.
    const int n = ContaConfiguracoes();
    if (n < 2) {
        clsPostoVenda& posto = clsVunkeCfg::instancia().CfgPosto();
        posto.setIndiceConfig(-1);
        posto.setNomeConfig(kBase);
        if (AbrirPosto()) {
            UserValido = true;
            hide();
        }
        return;
    }
    MostraConfiguracoes(n);
}

// Counts every line, blank ones included. The figure becomes the number of menu rows in
// MostraConfiguracoes, which opens the file anew.
int FrmUsrAcesso::ContaConfiguracoes()
{
    platform::TextFile f;
    if (!f.open(QDir(DV2004RotinasBase::PastaPrograma()).filePath(QStringLiteral("CFG.Txt")), platform::TextFile::Input))
        return 0;
    int n = 0;
    while (!f.atEnd()) {
        f.readLine();
        ++n;
    }
    return n;
}

void FrmUsrAcesso::MostraConfiguracoes(int count)
{
    platform::TextFile f;
    if (!f.open(QDir(DV2004RotinasBase::PastaPrograma()).filePath(QStringLiteral("CFG.Txt")), platform::TextFile::Input)) {
        DV2004RotinasBase::Valores().ErroCorrente = {53, f.errorString()};
        DV2004RotinasBase::MostraErro(QStringLiteral("ERRO AO CARREGAR AS CONFIGURAÇÕES"));
        return;
    }
    obMenu->setSelectON(true);
    // The key's height is in pixels and is turned back into twips for the menu, so its rows are as
    // tall as the keys beside it.
    obMenu->setBotoesAltura(float(Bottao[4]->height() * platform::TwipsPerPixel));
    obMenu->setBotoesNavegacao(true);
    obMenu->setLinhas(float(count));
    // The line's position is the configuration's index: the second line becomes entry 1, and
    // ConfirmaConfiguracao stores that 1. The atEnd test covers a file that has become shorter
    // since it was counted.
    for (short i = 0; i < count && !f.atEnd(); ++i) {
        obMenu->setBotaoTexto(i, f.readLine());
        obMenu->setBotaoVisible(i, true);
    }
    obMenu->Refresh();
    frBase->hide();
    frActivo->hide();
    FrLista->hide();
    frCfg->show();
    frCfg->raise();
    obMenu->setFocus();
    obMenu->PressBotao(0);
}

// The index and the name are set before AbrirPosto, which works on the sale point they select.
// When it fails the choice stays up, so another configuration can be confirmed.
void FrmUsrAcesso::ConfirmaConfiguracao()
{
    const short i = obMenu->GetFocus();
    clsPostoVenda& posto = clsVunkeCfg::instancia().CfgPosto();
    posto.setIndiceConfig(i);
    posto.setNomeConfig(obMenu->BotaoTexto(i));
    if (AbrirPosto()) {
        UserValido = true;
        hide();
    }
}

// Returns to the lists as they stand, without the rebuild SairSenha makes, so the operators are
// not read again.
void FrmUsrAcesso::SaiConfiguracao()
{
    if (slot_ >= 0) PainelUser->setBotaoBordasVisible(slot_, false);
    frCfg->hide();
    frBase->hide();
    FrLista->show();
    frActivo->show();
    ActivaLista(true);
}

// Opens the sale point under the configuration already set in CfgPosto. The steps run in order:
// update check, connections, configuration file, then LerDadosCFG. The first one that fails ends
// the sequence with false, which keeps the login window open for its callers.
bool FrmUsrAcesso::AbrirPosto()
{
    clsVunkeCfg& ctx = clsVunkeCfg::instancia();
    clsPostoVenda& posto = ctx.CfgPosto();
    if (AdoCn && Brel2004Rotinas::ActualizacaoPOSNecessaria(*AdoCn)) {
        // A pending update ends the attempt: the sale point is marked as not operational and due
        // for updating, and the result is false even after the update screen has been opened, so
        // no connection or configuration is loaded.
        posto.setOperacional(false);
        posto.setActualizar(true);
        base::servicos().abreEcra(QStringLiteral("FrmActVerPlovex"), this);
        return false;
    }
    if (const platform::Resultado r = ctx.AbrirLigacoes(); !r) {
        MostraFalhaLigacoes(r);
        return false;
    }
    posto.setActualizar(false);
    posto.setTemArmazens(true);
    const auto lido = posto.ReadFileCFG();
    if (!lido) {
        DV2004RotinasBase::MostraInfo(lido.resultado().texto() + QStringLiteral("\r\n(") + lido.resultado().textoMotor() + u')', kTitulo, 1);
        return false;
    }
    MostraLinhasIgnoradas(*lido);
    const platform::ResultadoDe<QString> verificados = posto.LerDadosCFG();
    RotinasPosto::MostraFalha(verificados.resultado());
    return verificados.ok();
}

// Takes the chosen operator out of the till session. His name has to be read before
// ActualizaListas, which resets slot_ and rebuilds both lists without him in the session.
void FrmUsrAcesso::Terminar()
{
    if (slot_ >= 0) sessao().DeleteUser(sessao().NomeUser(slot_ + 1));
    visor->clear();
    frBase->hide();
    frActivo->show();
    ActualizaListas();
    ActivaLista(true);
    frBtOk->show();
}

void FrmUsrAcesso::SairSenha()
{
    // Done before the rebuild, which sets slot_ to -1 and afterwards draws a border only for the
    // current user.
    if (slot_ >= 0) PainelUser->setBotaoBordasVisible(slot_, false);
    ActualizaListas();
    visor->clear();
    frBase->hide();
    frActivo->show();
    ActivaLista(true);
}

// Changes the password of the chosen operator, who must first give the present one. Cancelling the
// change stores nothing, and either way the password frame comes back.
void FrmUsrAcesso::AlterarSenha()
{
    QString codigo, nivel, permissoes;
    bool mudar = false;
    if (!confereComEspera(codigo, nivel, permissoes, mudar, QStringLiteral("SENHA OU UTILIZADOR INVÁLIDO"))) return;
    // Has to come before the change: GravarNovaSenha takes the code and the permission string from
    // the current user, not from slot_.
    users::EntraEmSessao({codigo, {}, nivel, permissoes, false});
    {
        frmAlteraSenha f(this);
        f.setTitulo(QStringLiteral("Alterar a senha do Utilizador : ") + codigo.toUpper());
        // The dialog takes its size in twips. A full-height keyboard of 3000 gives 7500, close to
        // the 7635 of panels and keyboard together.
        f.myHeight = Teclado->height() * platform::TwipsPerPixel * 2.5;
        f.myWidth = Teclado->width() * platform::TwipsPerPixel;
        f.SenhaAntiga = sessao().SenhaUser(slot_ + 1);
        f.setGeometry(geometry());
        if (PosicionaJanela) PosicionaJanela(f);
        base::servicos().executaJanela(f);
        if (f.bOk) GravarNovaSenha(f.SenhaNova);
    }
    RepoeQuadroSenha();
}

// Stores a new password for the current user. His present one is looked up in the session list,
// and stays empty if he is not there; RecusaNovaSenha judges the new one against it, and only then
// is the database written.
bool FrmUsrAcesso::GravarNovaSenha(const QString& nova)
{
    users::cls2004UserFact& u = users::userFact();
    QString actual;
    for (short i = 1; i <= sessao().TotalUsers(); ++i)
        if (sessao().NomeUser(i).compare(u.CODIGO, Qt::CaseInsensitive) == 0) actual = sessao().SenhaUser(i);
    if (const QString recusa = EntradaUtilizador::RecusaNovaSenha(nova, actual); !recusa.isEmpty()) {
        RotinasPosto::MostraMsgBox(recusa, 0);
        return false;
    }
    // A missing connection is turned into an ordinary failure, so the branch below reports it in
    // the same way as a failed write.
    const platform::ResultadoDe<QString> guardada =
        AdoCn ? EntradaUtilizador::GravarSenha(*AdoCn, u.CODIGO, u.Propriedades, nova)
              : platform::ResultadoDe<QString>(platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Sem ligação à base de dados.")));
    if (!guardada) {
        DV2004RotinasBase::Valores().ErroCorrente = {-1, guardada.resultado().paraRegisto()};
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO ACTUALIZAR SENHA"));
        return false;
    }
    // The session list receives the stored form returned by GravarSenha, not the typed text,
    // because verificaSenha compares against that form. A false from here comes after the database
    // write, which stands.
    if (!sessao().RegistarNovaSenha(u.CODIGO, *guardada)) {
        RotinasPosto::MostraMsgBox(QStringLiteral("UTILIZADOR NÃO ENCONTRADO"), 0);
        return false;
    }
    RotinasPosto::MostraMsgBox(QStringLiteral("SENHA ALTERADA COM SUCESSO"), 0);
    return true;
}

// Brings the password frame back after a message or another window. Hiding and showing make Qt
// show the inner frames anew, and the list's cover follows the frame: the list is usable only
// while the password frame is down.
void FrmUsrAcesso::RepoeQuadroSenha()
{
    frBaseInt->hide();
    frBaseInt->show();
    frBtOk->hide();
    frBtOk->show();
    CoresEcra::fundo(frBtOk, 31);
    ActivaLista(!quadroSenhaVisivel());
}

// Leaves with nobody logged in. This also drops an operator who was already current when the
// window opened, not only one chosen in it.
void FrmUsrAcesso::AbandonarEcra()
{
    users::SaiDeSessao();
    UserValido = false;
    hide();
}

void FrmUsrAcesso::AbrirAppExterna()
{
    // Its window when it is open (X11), else the command started.
    if (platform::TrazJanelaParaFrente(clsVunkeCfg::instancia().CfgPosto().AppExterna())) return;
    const QString cmd = clsVunkeCfg::instancia().CfgPosto().PathAppExterna();
    if (const platform::Resultado r = DV2004RotinasBase::IniciaLinhaComando(cmd, DV2004RotinasBase::TipoFerramenta::AplicacaoExterna); !r) {
        // The full failure text goes to the log, while the screen names only the command that was
        // tried.
        qWarning("%s", qPrintable(r.paraRegisto()));
        DV2004RotinasBase::MostraInfo(QStringLiteral("Comando não encontrado:") + cmd, kTitulo, 1);
    }
}

// Returns the control that on-screen keys type into and gives it the focus back. With the password
// frame up that is the password box; otherwise it is the last watched control that had focus, or
// null when none has had it yet.
QWidget* FrmUsrAcesso::focaAlvo()
{
    QWidget* alvo = quadroSenhaVisivel() ? visor : ultimoFoco_;
    if (alvo) alvo->setFocus();
    return alvo;
}

void FrmUsrAcesso::caracter(const QString& t)
{
    TecladoAlvo::EscreveTexto(focaAlvo(), t);
}

void FrmUsrAcesso::teclaPremida(int keyCode, short shift)
{
    QWidget* alvo = focaAlvo();
    if (keyCode == 13) return; // OnReturn acts on it
    // Escape on the on-screen keyboard backs out of the frame that is up, as reject does, but with
    // only the lists showing it does nothing, where reject leaves the window.
    if (keyCode == 27) {
        if (quadroConfiguracaoVisivel()) ExecutaBotao(5);
        else if (quadroSenhaVisivel()) ExecutaBotao(3);
        return;
    }
    TecladoAlvo::PremeTecla(alvo, keyCode, shift);
}

// Reached by the keyboard's Escape and by a request to close the window. QDialog's own reject is
// not called: the window backs out one frame at a time, and only from the lists does it go away,
// with the current user cleared.
void FrmUsrAcesso::reject()
{
    if (quadroConfiguracaoVisivel()) ExecutaBotao(5);
    else if (quadroSenhaVisivel()) ExecutaBotao(3);
    else AbandonarEcra();
}

bool FrmUsrAcesso::event(QEvent* e)
{
    // Another window may have set its own help topic meanwhile, so the program's general one is
    // put back each time this window becomes active.
    if (e->type() == QEvent::WindowActivate) {
        auto& v = DV2004RotinasBase::Valores();
        v.AjudaActual = v.AjudaPrograma;
    }
    return QDialog::event(e);
}

// Watches the controls registered in the constructor. It remembers the last one focused, for
// focaAlvo, and gives Escape in the grid its own meaning.
bool FrmUsrAcesso::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        // Coming from another watched control, the caret goes to the end so that on-screen keys
        // append. Coming back from an unwatched one, ultimoFoco_ is still the box and the caret
        // stays where the operator left it.
        if (o == visor && ultimoFoco_ != visor) {
            visor->deselect();
            visor->setCursorPosition(int(visor->text().size()));
        }
        if (auto* w = qobject_cast<QWidget*>(o)) ultimoFoco_ = w;
    } else if (o == GridUser && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        // Returning true consumes the key, so it does not travel on to the dialog and run reject
        // as well.
        AbandonarEcra();
        return true;
    }
    return QDialog::eventFilter(o, e);
}
