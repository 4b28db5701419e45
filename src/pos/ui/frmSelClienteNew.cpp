/*
 * Builds and runs the touch dialog in which a customer is picked, edited for the current sale or
 * created, with optional tax-free traveller data. ShowEcran reads what the caller set beforehand
 * (AdoCn, Dados, ObjTaxFree, UsoLista, Titulo), and CarregaListas fills the country lists and the
 * customer recordset. A code picked in the list or in the search grid passes through
 * escolheCodigo, which copies that recordset row to the card. Confirmar checks the card and writes
 * it back to the caller's objects, while Cancelar leaves them as they were. A shared event filter
 * records the focused widget in actual_, which is where the on-screen keyboard sends its keys.
 */
#include "pos/ui/frmSelClienteNew.h"

#include "accounts/clsFichaEntidade.h"
#include "base/RotinasDialogos.h"
#include "base/RotinasFiscais.h"
#include "base/Servicos.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "platform/Twips.h"
#include "pos/NovoCliente.h"
#include "pos/ui/EcraTouch.h"
#include "pos/ui/ListaPaises.h"
#include "pos/ui/dvTaxFree.h"
#include "ui/RotinasPostoCores.h"
#include "users/cls2004UserFact.h"
#include "widgets/VistaFixa.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/GrelhaDV.h"
#include "widgets/cls2004Keyboard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>

using EcraTouch::coloca;
using platform::twipsToPixels;

namespace {

// The index is shared by posicoesFicha, EcrTxt, the values taken from Dados and the column names
// in escolheCodigo, so a field can be moved only in all of them at once. The code also uses 0
// (name), 4 (NIF) and 5 (country code) as literals.
const char* const rotulosFicha[9] = {nullptr, "Morada", "Localidade", "C.Postal", "NIF ", "PAÍS", "E-mail", "Tel.", "Obs. 1"};
// Card fields: left, top, width (twips); the name has no label and sits beside the code.
struct PosicaoCampo {
    int x, y, largura;
};
const PosicaoCampo posicoesFicha[9] = {{3900, 150, 5900}, {1500, 650, 8300}, {1500, 1150, 4400}, {7300, 1150, 2500},
                                       {1500, 1650, 2400}, {4900, 1650, 800},  {1500, 2150, 4400}, {7300, 2150, 2500},
                                       {1500, 2650, 8300}};

// One choice of the third search box: entrada is shown in the combo box and as the grid heading,
// while coluna is pasted unquoted into the SQL and so has to be a plain column name.
struct CampoPesquisa {
    const char* entrada;
    const char* coluna;
};
// The order is that of the entries in EcrCampo, as FieldPesquisa uses the combo index to pick the
// row here.
const CampoPesquisa camposPesquisa[6] = {{"NIF", "NCTREntidade"},        {"OBS", "Obs1Entidade"},
                                         {"TEL", "TeleEntidade"},        {"Morada", "MoraEntidade"},
                                         {"Localidade", "LocaEntidade"}, {"C.Postal", "CPostalEntidade"}};
// Widths in twips for both the filter boxes and the grid columns above them, so that each box
// stays under the column it filters.
const int largurasFiltro[3] = {1800, 4200, 2600};

// The station's status filter of the customer lists.
QString filtroEstado()
{
    // Gives an SQL fragment that begins with AND, so it has to follow an existing condition. A
    // setting of 3 gives "AND ST3Entidade <> 1 "; a value outside 1 to 4 gives an empty string and
    // no filter.
    const int f = postoActual().FiltroSTCliente();
    return f >= 1 && f <= 4 ? QStringLiteral("AND ST%1Entidade <> 1 ").arg(f) : QString();
}

// Marks the focused field. Switching off takes the application's own base colour, so no earlier
// colour has to be stored for each field.
void amarelo(QWidget* w, bool sim)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, sim ? QColor(255, 255, 0) : QApplication::palette().color(QPalette::Base));
    w->setPalette(p);
}

widgets::BtnEnh* tecla(QWidget* pai, const QString& texto, int x, int y, int l, int a)
{
    auto* b = coloca(new widgets::BtnEnh(pai), x, y, l, a);
    b->setText(texto);
    return b;
}

} // namespace

// The widgets are created once and reused for later showings; ShowEcran resets their state. Event
// filters are installed while later widgets do not exist yet, so eventFilter has to cope with
// being called half way through this constructor.
frmSelClienteNew::frmSelClienteNew(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setModal(true);
    setFixedSize(twipsToPixels(12000), twipsToPixels(7650));
    lbltitulo = coloca(new QLabel(this), 0, 0, 12000, 450);
    lbltitulo->setAlignment(Qt::AlignCenter);
    QFont ft = lbltitulo->font();
    ft.setPointSize(13);
    ft.setBold(true);
    lbltitulo->setFont(ft);

    // ---- card ----
    Frficha = coloca(new QFrame(this), 0, 450, 12000, 4650);
    // The card and its labels are filtered so that a press beside the fields closes the code list.
    Frficha->installEventFilter(this);
    EcrCodigo = coloca(new QLineEdit(Frficha), 1500, 150, 1800, 420);
    EcrCodigo->setReadOnly(true);
    EcrCodigo->installEventFilter(this);
    btCodigo = tecla(Frficha, QStringLiteral("▼"), 3350, 150, 500, 420);
    connect(btCodigo, &QAbstractButton::clicked, this, [this] { MostraListaCodigos(!ListaCodigosVisivel()); });
    auto* lblCodigo = coloca(new QLabel(QStringLiteral("Cliente"), Frficha), 100, 150, 1350, 420);
    lblCodigo->installEventFilter(this);
    for (int i = 0; i < 9; ++i) {
        const PosicaoCampo& p = posicoesFicha[i];
        EcrTxt[i] = coloca(new QLineEdit(Frficha), p.x, p.y, p.largura, 420);
        EcrTxt[i]->installEventFilter(this);
        if (rotulosFicha[i]) {
            // Labels of fields at 1500 start at 100, the others 1000 twips left of their field:
            // the country code at 4900 has its label at 3900. Its width is cut to 900 so that it
            // ends at 4800, before the box begins.
            const int x = p.x == 1500 ? 100 : p.x - 1000;
            auto* r = coloca(new QLabel(QString::fromUtf8(rotulosFicha[i]), Frficha), x, p.y, p.x == 4900 ? 900 : 1350, 420);
            r->installEventFilter(this);
        }
    }
    EcrCbPais = coloca(new QComboBox(Frficha), 5750, 1650, 4050, 420);
    EcrCbPais->installEventFilter(this);
    ChkParticular = coloca(new QCheckBox(QStringLiteral("Particular"), Frficha), 1500, 3200, 1800, 420);
    ChkParticular->installEventFilter(this);
    BtNew = tecla(Frficha, QStringLiteral("Criar Novo Cliente"), 3400, 3150, 2100, 900);
    // Shares its place with BtNew, so the two must not be visible together; CriarNovo and
    // AnularNovo swap them.
    btAnula = tecla(Frficha, QStringLiteral("Anular Novo Cliente"), 3400, 3150, 2100, 900);
    btSave = tecla(Frficha, QStringLiteral("Gravar Cliente"), 5600, 3150, 2100, 900);
    btTaxFree = tecla(Frficha, QStringLiteral("Tax Free"), 7800, 3150, 2000, 900);
    OkButton = tecla(Frficha, QStringLiteral("OK"), 10000, 150, 1850, 1250);
    CancelButton = tecla(Frficha, QStringLiteral("Cancelar"), 10000, 1500, 1850, 1250);
    btFiltro = tecla(Frficha, QStringLiteral("Pesquisar"), 10000, 2850, 1850, 1250);
    OkButton->setPicture(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(40));
    CancelButton->setPicture(style()->standardIcon(QStyle::SP_DialogCancelButton).pixmap(40));
    btFiltro->setPicture(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(40));
    btAnula->hide();
    btSave->hide();
    connect(OkButton, &QAbstractButton::clicked, this, &frmSelClienteNew::Confirmar);
    connect(CancelButton, &QAbstractButton::clicked, this, &frmSelClienteNew::Cancelar);
    connect(btFiltro, &QAbstractButton::clicked, this, &frmSelClienteNew::abreFiltro);
    connect(BtNew, &QAbstractButton::clicked, this, &frmSelClienteNew::CriarNovo);
    connect(btAnula, &QAbstractButton::clicked, this, &frmSelClienteNew::AnularNovo);
    connect(btSave, &QAbstractButton::clicked, this, &frmSelClienteNew::GravarNovo);
    connect(btTaxFree, &QAbstractButton::clicked, this, &frmSelClienteNew::AbreTaxFree);
    // The country box follows the code typed beside it, and feeds it back when it is chosen.
    connect(EcrTxt[5], &QLineEdit::textChanged, this, [this](const QString& t) {
        // With eco_ down the combo box's handler ignores the change made here. Otherwise it would
        // write its own code into the field while the user is still typing in it.
        eco_ = false;
        ListaPaises::SeleccionaCodigo(EcrCbPais, t);
        eco_ = true;
    });
    connect(EcrCbPais, &QComboBox::currentIndexChanged, this, [this] {
        // An index of -1 means that no country matches the text, and the typed text is then left
        // as it is.
        if (eco_ && EcrCbPais->currentIndex() >= 0) EcrTxt[5]->setText(ListaPaises::Codigo(EcrCbPais));
    });

    // ---- code list, right under the code box ----
    frSelCodigo = coloca(new QFrame(Frficha), 1500, 570, 3800, 3450);
    frSelCodigo->setFrameShape(QFrame::Box);
    frSelCodigo->hide();
    Ptext = coloca(new QLineEdit(frSelCodigo), 60, 60, 3680, 420);
    Ptext->installEventFilter(this);
    ListCliente = coloca(new QListWidget(frSelCodigo), 60, 520, 2600, 2870);
    static const char* const teclasCodigo[5] = {"▲", "▼", "X", "⇈", "⇊"};
    // k is the place on screen and i the command number that PressLista understands. For k = 0 the
    // button is number 3 at height 520, for k = 4 it is number 2 at 520 + 4 * 574 = 2816.
    static const int ordemCodigo[5] = {3, 0, 1, 4, 2}; // first, previous, next, last, close from the top
    for (int k = 0; k < 5; ++k) {
        const int i = ordemCodigo[k];
        btLista[i] = tecla(frSelCodigo, QString::fromUtf8(teclasCodigo[i]), 2700, 520 + k * 574, 1040, 560);
    }
    connect(Ptext, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The whole code has to match, case included: typing 12 selects the customer 12 and not
        // 123. Without a match the selection is dropped, but the card keeps its contents because
        // the row handler below ignores -1.
        const auto achados = ListCliente->findItems(t, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (achados.isEmpty()) ListCliente->setCurrentRow(-1);
        else ListCliente->setCurrentItem(achados.first());
    });
    connect(ListCliente, &QListWidget::currentRowChanged, this, [this](int r) {
        if (r >= 0) escolheCodigo(ListCliente->item(r)->text());
    });
    // Tapping the row that is already current does not change the row, so the click is handled as
    // well to load the card again.
    connect(ListCliente, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { escolheCodigo(it->text()); });

    // ---- country list, at the place of the country code ----
    frLista = coloca(new QFrame(Frficha), 4900, 600, 4900, 3000);
    frLista->setFrameShape(QFrame::Box);
    frLista->hide();
    auto* lblPaises = coloca(new QLabel(QStringLiteral("Escolher País"), frLista), 0, 0, 4900, 400);
    lblPaises->setAlignment(Qt::AlignCenter);
    ListaLista = coloca(new QListWidget(frLista), 60, 450, 3600, 2500);
    static const char* const teclasPais[4] = {"OK", "X", "▲", "▼"};
    // The country list's buttons take the numbers 5 to 8, after the five of the code list. Both
    // groups must exist before the loop below connects all nine.
    for (int k = 0; k < 4; ++k) btLista[5 + k] = tecla(frLista, QString::fromUtf8(teclasPais[k]), 3700, 450 + k * 630, 1140, 600);
    for (int i = 0; i < 9; ++i) connect(btLista[i], &QAbstractButton::clicked, this, [this, i] { PressLista(i); });

    // ---- search panel, at the card's place ----
    frFiltro = coloca(new QFrame(this), 0, 450, 12000, 4650);
    frFiltro->hide();
    // Each box starts 15 twips after the one before: at 0, 1815 and 6030. The last ends at 8630,
    // just before the combo box at 8660.
    for (int i = 0, x = 0; i < 3; x += largurasFiltro[i] + 15, ++i) {
        EcrFiltro[i] = coloca(new QLineEdit(frFiltro), x, 4100, largurasFiltro[i], 450);
        EcrFiltro[i]->installEventFilter(this);
    }
    EcrCampo = coloca(new QComboBox(frFiltro), 8660, 4100, 1300, 450);
    for (const CampoPesquisa& c : camposPesquisa) EcrCampo->addItem(QString::fromUtf8(c.entrada));
    // The activated signal comes from the user's choice and not from setCurrentIndex, so the reset
    // in CarregaListas does not start a query.
    connect(EcrCampo, &QComboBox::activated, this, [this] {
        CarregaGrelha(false);
        EcrFiltro[2]->setFocus();
    });
    GridDados = coloca(new widgets::GrelhaDV(frFiltro), 0, 0, 9960, 4050);
    GridDados->installEventFilter(this);
    // The grid itself receives the focus events, its viewport the mouse presses, so both need the
    // filter.
    GridDados->viewport()->installEventFilter(this);
    auto* frVistas = new QWidget(frFiltro);
    frVistas->hide(); // the views are chosen by the view tools
    cbViews = new QComboBox(frVistas);
    connect(cbViews, &QComboBox::currentIndexChanged, this, &frmSelClienteNew::escolheVista);
    static const QStyle::StandardPixmap imagens[3] = {QStyle::SP_DialogApplyButton, QStyle::SP_FileDialogContentsView,
                                                      QStyle::SP_DialogCloseButton};
    for (int i = 0; i < 3; ++i) {
        Botao[i] = coloca(new widgets::BtnEnh(frFiltro), 10000, i * 1550, 1850, 1500);
        Botao[i]->setPicture(style()->standardIcon(imagens[i]).pixmap(48));
        // Without focus of their own these buttons leave it in the filter box or the grid, which
        // so stays the target of the on-screen keyboard.
        Botao[i]->setFocusPolicy(Qt::NoFocus);
        connect(Botao[i], &QAbstractButton::clicked, this, [this, i] { PressBotao(i); });
    }

    // ---- tax-free panel over the background, under the title ----
    frTaxFree = new dvTaxFree(this);
    frTaxFree->setGeometry(0, twipsToPixels(450), width(), height() - twipsToPixels(450));
    frTaxFree->hide();
    connect(frTaxFree, &dvTaxFree::OnConfirmar, this, &frmSelClienteNew::taxFreeConfirmar);
    connect(frTaxFree, &dvTaxFree::OnCancel, this, &frmSelClienteNew::taxFreeCancelar);

    Teclado = coloca(new widgets::DVTecladoIncCtrl(this), 0, 7650 - 2500, 12000, 2500);
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnCaracter, this, &frmSelClienteNew::teclaCaracter);
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnKeyDown, this, &frmSelClienteNew::teclaKeyDown);
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnDeleteAll, this, &frmSelClienteNew::teclaApagaTudo);
    Timer1.setSingleShot(true);
    // Used when the dialog is shown just to be painted: 10 ms later Cancelar closes it again.
    Timer1.setInterval(10);
    connect(&Timer1, &QTimer::timeout, this, &frmSelClienteNew::Cancelar);

    // The station's touch colours.
    clsPostoVenda& p = postoActual();
    const quint32 fundo = quint32(p.CorTouch(31)), texto = quint32(p.CorTouch(32));
    EcraTouch::cores(this, fundo, texto);
    for (QWidget* w : {static_cast<QWidget*>(Frficha), static_cast<QWidget*>(frFiltro), static_cast<QWidget*>(frSelCodigo),
                       static_cast<QWidget*>(frLista), static_cast<QWidget*>(ChkParticular)})
        EcraTouch::cores(w, fundo, texto);
    EcraTouch::cores(lbltitulo, quint32(p.CorTouch(33)), quint32(p.CorTouch(34)));
    EcraTouch::cores(lblPaises, quint32(p.CorTouch(33)), quint32(p.CorTouch(34)));
    frTaxFree->setBackColor(fundo);
    // The search goes through all nested panels but finds only buttons that already exist, so a
    // new button has to be created before this loop to get the station's colours.
    for (widgets::BtnEnh* b : findChildren<widgets::BtnEnh*>()) {
        b->setMainColor(fundo);
        b->setForeColor(texto);
        b->setBorderVisible(p.BT_BorderVisible(4));
        b->setSurroundColor(quint32(p.CorTouch(66)));
    }
    RotinasPosto::CoresTeclado(*Teclado, &p);
}

// Keeps one dialog for the whole program. ShowEcran can give it a parent, and Qt deletes it
// together with that parent; QPointer then turns null and the next call builds a new one instead
// of using a dangling pointer.
frmSelClienteNew& frmSelClienteNew::instancia()
{
    static QPointer<frmSelClienteNew> f;
    if (!f) f = new frmSelClienteNew;
    return *f;
}

QString frmSelClienteNew::FieldPesquisa() const
{
    // With nothing selected the index is -1 and the first entry, the NIF column, is used, so the
    // SQL gets a valid column name in that case too.
    const int i = EcrCampo->currentIndex();
    return QString::fromLatin1(i >= 0 && i < 6 ? camposPesquisa[i].coluna : camposPesquisa[0].coluna);
}

// Tax free needs the configuration switch and the card, and with UsoLista the dialog works from
// the search panel instead.
bool frmSelClienteNew::taxFreeVisivel() const { return config::configBase().eTaxFreeON && !UsoLista; }

// The caller's fields have to be set before this call, as they are read here. Since the dialog is
// reused, state left by the previous showing is reset first. With SoPintar neither the customers
// nor the grid are loaded, and the timer closes the window.
void frmSelClienteNew::ShowEcran(QWidget* Dono, bool SoPintar)
{
    soPintar_ = SoPintar;
    BtNew->setEnabled(true);
    taxFree_ = ClsTaxFree();
    // Changing the parent resets the window flags in Qt, so the present ones are passed on;
    // otherwise the dialog would become a plain child widget inside Dono.
    if (Dono && parentWidget() != Dono) setParent(Dono, windowFlags());
    if (SoPintar) Timer1.start();
    else CarregaListas();
    lbltitulo->setText(Titulo.isEmpty() ? QStringLiteral("DADOS DO CLIENTE") : Titulo);
    if (!SoPintar) {
        frFiltro->setGeometry(Frficha->geometry());
        Frficha->show();
        frFiltro->hide();
        frTaxFree->hide();
        for (QLineEdit* e : EcrFiltro) e->clear();
        // Must be false before the grid is prepared below: CarregaGrelha then asks for no rows and
        // just sets up the columns.
        pesquisa_ = false;
        GridDados->verticalHeader()->setDefaultSectionSize(twipsToPixels(400));
        // Starts from a fresh view object, so that nothing of the previous caller's view remains.
        // Its fields have to be filled before OpenLayoutForm; if that returns false, the grid is
        // prepared here without it.
        vistas_ = widgets::cls2004ViewGrelha();
        vistas_.setIdForm(CodigoEcra);
        vistas_.grelha = GridDados;
        vistas_.Combo = cbViews;
        vistas_.AdoCn = AdoCn;
        vistas_.LocalUser = QStringLiteral("CFG");
        if (!vistas_.OpenLayoutForm()) CarregaGrelha(true);
    }
    btTaxFree->setVisible(taxFreeVisivel());
    // The panel works on this copy. The caller's object changes in Confirmar, so cancelling the
    // dialog leaves it untouched.
    if (ObjTaxFree) taxFree_.CopiarDe(*ObjTaxFree);
    taxFree_.AdoCn = AdoCn;
    imagemTaxFree();
    // Comes after the block above, which shows the card and hides the search panel.
    if (UsoLista && !SoPintar) abreFiltro();
    base::servicos().executaJanela(*this);
}

// Runs when the dialog opens and again after a new customer is saved. The order matters: countries
// first, then the card from Dados, then the customers, whose row replaces the card if the code is
// found.
void frmSelClienteNew::CarregaListas()
{
    EcrCampo->setCurrentIndex(0);
    // Lasts to the end of the method, so clearing and filling the list does not call escolheCodigo
    // for rows in transit. For the same reason the selection at the end has to load the card by an
    // explicit call.
    const QSignalBlocker bl(ListCliente);
    ListCliente->clear();
    ListaLista->clear();
    codigosPaises_.clear();
    // The recordset and its index are dropped together, because the positions stored in
    // linhaCliente_ are valid just for the recordset they were read from.
    clientes_ = db::Recordset();
    linhaCliente_.clear();
    try {
        // Thrown inside the try so that a missing connection is reported in the same way as a
        // failed query; the lists then stay empty.
        if (!AdoCn) throw db::DbError(91, QStringLiteral("Sem ligação à base de dados."));
        db::Connection& cn = *AdoCn;
        const QString codigo = ListaPaises::ExpressaoCodigo(cn);
        // The UNION offers Portugal even if the table has no row for it, and removes the extra row
        // when the table holds an identical one.
        const QString paises = QStringLiteral("SELECT * FROM ( SELECT 'PT' AS Codigo, 'Portugal' as Designacao, 'PT' AS Cod  UNION "
                                              " SELECT %1 AS Codigo,  NomePais as Designacao,  %1 AS Cod  FROM paises ) AS X  ORDER BY Designacao, Codigo")
                                   .arg(codigo);
        {
            // Filling the box changes its index, and the handler would then write that country's
            // code into the card.
            const QSignalBlocker b(EcrCbPais);
            if (const platform::Resultado r = ListaPaises::Carrega(cn, paises, EcrCbPais); !r) throw db::DbError(-1, r.texto(), {}, r);
        }
        // Row r means the same country in EcrCbPais, codigosPaises_ and ListaLista, and PressLista
        // depends on it. The entry's text starts with the code and two more characters, which are
        // cut off here: for PT the name begins after 4 characters.
        for (int i = 0; i < EcrCbPais->count(); ++i) {
            codigosPaises_ << EcrCbPais->itemData(i).toString();
            ListaLista->addItem(EcrCbPais->itemText(i).mid(EcrCbPais->itemData(i).toString().size() + 2));
        }
        // The card as the caller gave it.
        if (Dados) {
            idEntidade_ = Dados->mIdEntidade();
            EcrCodigo->setText(Dados->mCodEntidade());
            const QString valores[9] = {Dados->mNomeEntidade(), Dados->mMoraEntidade(), Dados->mLocaEntidade(), Dados->mCPostalEntidade(),
                                        Dados->mNCtrEntidade(), Dados->mCodigoPais,     Dados->mEmailEntidade(), Dados->EntidadeTelef,
                                        Dados->EntidadeObs1};
            EcrCbPais->setCurrentIndex(-1);
            for (int i = 0; i < 9; ++i) EcrTxt[i]->setText(valores[i]);
            ChkParticular->setChecked(Dados->Particular);
            // The three discount fields hold the set in force, that of the customer's class or the
            // customer's own. The flag says which one, and Confirmar uses it to write them back to
            // the right place.
            usaDescontosClasse_ = Dados->UsaDescontosClasse;
            classeDesconto_ = usaDescontosClasse_ ? Dados->ClasseDescontoClasse : Dados->ClasseDescontoCliente;
            descontoBase_ = usaDescontosClasse_ ? Dados->DescontoBaseClasse : Dados->DescontoBaseCliente;
            desconto2Base_ = usaDescontosClasse_ ? Dados->Desconto2BaseClasse : Dados->Desconto2BaseCliente;
        }
        // Lists active customers that are not exempt from VAT. The left joins keep those without a
        // country or a type, and a missing or zero country counts as PT. The country columns get
        // the prefix P. because the expression is used here inside a join.
        const QString sql =
            QStringLiteral("SELECT E.CodEntidade, E.NomeEntidade, E.NCtrEntidade, E.LocaEntidade, E.MoraEntidade, E.CPostalEntidade, "
                           "E.Obs1Entidade, E.TeleEntidade, E.IdEntidade, E.CodIIvaEntidade, E.ParticularEntidade, E.EmailEntidade, "
                           "CASE WHEN COALESCE(E.IdPais, 0) = 0 THEN 'PT' ELSE %1 END AS CodigoPais, "
                           "E.TemDescEntidade, E.TipoDescEntidade, E.DescBaseEntidade, E.D2BaseEntidade, "
                           "T.ClasseTipoCliente, T.DescontoTipoCliente, T.D2TipoCliente "
                           "FROM Cliente AS E LEFT JOIN Paises AS P ON P.IdPais = E.IdPais "
                           "LEFT JOIN TipoCliente AS T ON T.IdTipoCliente = E.IdTipoCliente "
                           " WHERE ActivaEntidade = 1 AND IvaIsentoEntidade = 0 ")
                .arg(QString(codigo).replace(QStringLiteral("IsoPais"), QStringLiteral("P.IsoPais")).replace(QStringLiteral("CodPais"), QStringLiteral("P.CodPais"))) +
            filtroEstado() + QStringLiteral(" ORDER BY CodEntidade ");
        clientes_ = cn.Query(sql);
        for (clientes_.MoveFirst(); !clientes_.Eof(); clientes_.MoveNext()) {
            const QString c = clientes_.Text(QStringLiteral("CodEntidade"));
            // The key is in upper case so that the lookup ignores case; the value is the position
            // that escolheCodigo gives back to Move.
            linhaCliente_.insert(c.toUpper(), clientes_.AbsolutePosition());
            ListCliente->addItem(c);
        }
    } catch (const std::exception& e) {
        EcraTouch::mostraFalha(QStringLiteral("FALHA AO CARREGAR LISTAS DE CLIENTES"), e);
    }
    ActivarCampos(true);
    if (Dados && ListCliente->count() > 0) {
        // If the caller's code is not in the list, for instance because the status filter leaves
        // it out, the card keeps the values taken from Dados.
        const auto achados = ListCliente->findItems(Dados->mCodEntidade(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (!achados.isEmpty()) {
            ListCliente->setCurrentItem(achados.first());
            escolheCodigo(achados.first()->text());
        }
    }
}

// Loads the card from the recordset already in memory, without a new query. It also moves the
// current row of clientes_, so other code must not count on that position.
void frmSelClienteNew::escolheCodigo(const QString& codigo)
{
    const auto it = linhaCliente_.constFind(codigo.toUpper());
    if (it == linhaCliente_.constEnd()) {
        // An unknown code empties the card and locks its fields. The id 0 makes Confirmar refuse
        // until a customer is chosen.
        idEntidade_ = 0;
        EcrCodigo->clear();
        for (QLineEdit* e : EcrTxt) e->clear();
        ChkParticular->setChecked(false);
        usaDescontosClasse_ = false;
        classeDesconto_ = 0;
        descontoBase_ = desconto2Base_ = Currency();
        ActivarCampos(false);
        return;
    }
    ActivarCampos(true);
    db::Recordset& r = clientes_;
    r.Move(it.value());
    idEntidade_ = int32_t(r.Long(QStringLiteral("IdEntidade")));
    EcrCodigo->setText(r.Text(QStringLiteral("CodEntidade")));
    static const char* const colunas[9] = {"NomeEntidade", "MoraEntidade", "LocaEntidade", "CPostalEntidade", "NCtrEntidade",
                                           "CodigoPais",   "EmailEntidade", "TeleEntidade", "Obs1Entidade"};
    for (int i = 0; i < 9; ++i) EcrTxt[i]->setText(r.Text(QLatin1String(colunas[i])));
    ChkParticular->setChecked(r.Long(QStringLiteral("ParticularEntidade")) == 1);
    // With the flag at 1 the class and both discounts come from the customer type (T), otherwise
    // from the customer's own columns.
    usaDescontosClasse_ = r.Long(QStringLiteral("TemDescEntidade")) == 1;
    const auto moeda = [&r](const char* c) { return DV2004RotinasBase::TextoParaMoeda(r.Text(QLatin1String(c))); };
    classeDesconto_ = qint16(r.Long(QLatin1String(usaDescontosClasse_ ? "ClasseTipoCliente" : "TipoDescEntidade")));
    descontoBase_ = moeda(usaDescontosClasse_ ? "DescontoTipoCliente" : "DescBaseEntidade");
    desconto2Base_ = moeda(usaDescontosClasse_ ? "D2TipoCliente" : "D2BaseEntidade");
}

void frmSelClienteNew::ActivarCampos(bool activo)
{
    for (QLineEdit* e : EcrTxt) e->setEnabled(activo);
    EcrCbPais->setEnabled(activo);
    ChkParticular->setEnabled(activo);
}

// The open list covers the place of BtNew, so the button is hidden meanwhile. On closing it comes
// back unless a new record is being entered, when btAnula occupies that place.
void frmSelClienteNew::MostraListaCodigos(bool ver)
{
    frSelCodigo->setVisible(ver);
    if (ver) {
        frSelCodigo->raise();
        BtNew->hide();
        btTaxFree->hide();
    } else {
        if (!novo_) BtNew->show();
        btTaxFree->setVisible(taxFreeVisivel());
    }
}

bool frmSelClienteNew::ListaCodigosVisivel() const { return frSelCodigo->isVisible(); }

// The fields are disabled while the list is up so that they cannot take the focus. Enabling them
// again on closing restores the earlier state: the list opens only if EcrCbPais is enabled, and
// ActivarCampos switches the box and these fields together.
void frmSelClienteNew::MostraListaPaises(bool ver)
{
    if (ver) {
        MostraListaCodigos(false);
        for (QLineEdit* e : EcrTxt) e->setEnabled(false);
        ChkParticular->setEnabled(false);
        frLista->show();
        frLista->raise();
        // Gives -1 when no known country is selected, and the list then opens without a current
        // row.
        const int i = codigosPaises_.indexOf(ListaPaises::Codigo(EcrCbPais));
        ListaLista->setCurrentRow(i);
        ListaLista->setFocus();
    } else {
        frLista->hide();
        for (QLineEdit* e : EcrTxt) e->setEnabled(true);
        ChkParticular->setEnabled(true);
    }
}

bool frmSelClienteNew::ListaPaisesVisivel() const { return frLista->isVisible(); }

// Numbers 0 to 4 serve the code list, 5 to 8 the country list. A move in the code list changes its
// current row, whose signal loads the card, so the card follows each step.
void frmSelClienteNew::PressLista(int i)
{
    if (i <= 4) {
        const int n = ListCliente->count(), r = ListCliente->currentRow();
        if (i == 2) {
            MostraListaCodigos(false);
            return;
        }
        // With an empty list there is no row to go to, and n - 1 would be -1.
        if (n == 0) return;
        // Without a selection r is -1: the previous button does nothing and the next button goes
        // to row 0.
        if (i == 0 && r > 0) ListCliente->setCurrentRow(r - 1);
        else if (i == 1 && r < n - 1) ListCliente->setCurrentRow(r + 1);
        else if (i == 3) ListCliente->setCurrentRow(0);
        else if (i == 4) ListCliente->setCurrentRow(n - 1);
        return;
    }
    const int n = ListaLista->count(), r = ListaLista->currentRow();
    switch (i) {
    case 5:
        if (r >= 0) {
            EcrCbPais->setCurrentIndex(r);
            // If the box already stands on row r it sends no signal, so the code is written here
            // as well. The case then falls through because OK also closes the list.
            EcrTxt[5]->setText(codigosPaises_.value(r));
        }
        [[fallthrough]];
    case 6:
        // The fields have to be enabled again first, as a disabled field cannot take the focus.
        MostraListaPaises(false);
        EcrTxt[5]->setFocus();
        break;
    case 7:
        if (r > 0) ListaLista->setCurrentRow(r - 1);
        break;
    case 8:
        if (r < n - 1) ListaLista->setCurrentRow(r + 1);
        break;
    default: break;
    }
}

// All checks come before the first assignment, so a refusal leaves Dados and ObjTaxFree untouched
// and the dialog open. Both pointers may be null, and their part is then skipped.
void frmSelClienteNew::Confirmar()
{
    if (idEntidade_ <= 0) {
        RotinasPosto::MostraMsgBox(QStringLiteral("Tem de indicar o clente..."), 64, QString());
        return;
    }
    const QString pais = EcrTxt[5]->text().trimmed().toUpper();
    const bool particular = ChkParticular->isChecked();
    // Numbers for PT go through SoDigitos, the others through RetiraEspacos, because foreign tax
    // numbers can contain letters.
    const QString nif = ListaPaises::Codigo(EcrCbPais) == QStringLiteral("PT") ? DV2004RotinasBase::SoDigitos(EcrTxt[4]->text())
                                                                                : DV2004RotinasBase::RetiraEspacos(EcrTxt[4]->text());
    // The value -1 stands for an unknown country. Without a connection PT is accepted with id 0
    // and any other code refused; a failed lookup also ends as -1 and gives the same message.
    long idPais = -1;
    try {
        if (AdoCn) idPais = DV2004RotinasBase::IdPaisCodigo(*AdoCn, pais);
        else if (pais == QStringLiteral("PT")) idPais = 0;
    } catch (const std::exception&) {
        idPais = -1;
    }
    if (idPais == -1) {
        RotinasPosto::MostraMsgBox(QStringLiteral("País indicado não existe na tabela de Países!"), 16, QString());
        EcrTxt[5]->setFocus();
        return;
    }
    const bool pt = pais == QStringLiteral("PT");
    if (const QString recusa = DV2004RotinasBase::RecusaTamanhoNIF(pais, nif); !recusa.isEmpty()) {
        RotinasPosto::MostraMsgBox(recusa, 16, QString());
        return;
    }
    // A private customer in PT may not have a number that begins with 5, 6, 8 or 9, except 9999:
    // one starting with 98 is refused, one starting with 9999 goes on to the next check.
    if (pt && particular &&
        (nif.startsWith(u'5') || nif.startsWith(u'6') || nif.startsWith(u'8') || (nif.startsWith(u'9') && !nif.startsWith(QStringLiteral("9999"))))) {
        RotinasPosto::MostraMsgBox(QStringLiteral("O NIF's começados por 5, 6, 8 OU 9 não podem ser indicados como particulares"), 16, QString());
        return;
    }
    if (const QString recusa = DV2004RotinasBase::RecusaAlgarismosNIF(pais, nif); !recusa.isEmpty()) {
        RotinasPosto::MostraMsgBox(recusa, 16, QString());
        return;
    }
    // The answer is -1 when confirmed and 0 when cancelled.
    Resposta = -1;
    if (Dados) {
        Dados->setMCodEntidade(EcrCodigo->text());
        Dados->setMIdEntidade(idEntidade_);
        Dados->setMNomeEntidade(EcrTxt[0]->text());
        Dados->setMMoraEntidade(EcrTxt[1]->text());
        Dados->setMLocaEntidade(EcrTxt[2]->text());
        Dados->setMCPostalEntidade(EcrTxt[3]->text());
        Dados->setMNCtrEntidade(nif);
        Dados->mCodigoPais = pais;
        Dados->Particular = particular;
        Dados->setMEmailEntidade(EcrTxt[6]->text().trimmed());
        Dados->EntidadeTelef = EcrTxt[7]->text().trimmed();
        Dados->EntidadeObs1 = EcrTxt[8]->text().trimmed();
        // Just the set in force is written, and the other one is zeroed, so the caller never holds
        // class and customer discounts side by side.
        Dados->UsaDescontosClasse = usaDescontosClasse_;
        Dados->ClasseDescontoClasse = usaDescontosClasse_ ? classeDesconto_ : qint16(0);
        Dados->DescontoBaseClasse = usaDescontosClasse_ ? descontoBase_ : Currency();
        Dados->Desconto2BaseClasse = usaDescontosClasse_ ? desconto2Base_ : Currency();
        Dados->ClasseDescontoCliente = usaDescontosClasse_ ? qint16(0) : classeDesconto_;
        Dados->DescontoBaseCliente = usaDescontosClasse_ ? Currency() : descontoBase_;
        Dados->Desconto2BaseCliente = usaDescontosClasse_ ? Currency() : desconto2Base_;
    }
    if (ObjTaxFree) {
        // Compared before the copy, since afterwards both flags are equal. Alterou therefore tells
        // whether tax free was switched on or off here.
        const bool mudou = taxFree_.TaxFree != ObjTaxFree->TaxFree;
        ObjTaxFree->CopiarDe(taxFree_);
        ObjTaxFree->Alterou = mudou;
    }
    hide();
    accept();
}

// Serves both the button and Timer1. The timer is stopped first so that it cannot fire again after
// the dialog has closed.
void frmSelClienteNew::Cancelar()
{
    Timer1.stop();
    Resposta = 0;
    hide();
    reject();
}

// ---- quick customer record --------------------------------------------------------------

void frmSelClienteNew::CriarNovo()
{
    // Turns the card into an entry form. Code, search, OK and Cancel are disabled, so that an
    // unsaved record cannot be confirmed as a customer; btSave and btAnula take over.
    btCodigo->setEnabled(false);
    MostraListaCodigos(false);
    btFiltro->setEnabled(false);
    OkButton->setEnabled(false);
    CancelButton->setEnabled(false);
    ActivarCampos(true);
    EcrCodigo->clear();
    for (QLineEdit* e : EcrTxt) e->clear();
    EcrTxt[5]->setText(QStringLiteral("PT"));
    EcrCbPais->setCurrentIndex(-1);
    ChkParticular->setChecked(true);
    // Has to be set before the name gets the focus: that focus event closes the code list, and
    // MostraListaCodigos would show BtNew again if novo_ were still false.
    novo_ = true;
    BtNew->hide();
    btSave->show();
    btAnula->show();
    EcrTxt[0]->setFocus();
}

// Leaves entry mode, after a cancel as well as after a successful save, and puts the caller's
// customer back on the card if there is one.
void frmSelClienteNew::AnularNovo()
{
    btCodigo->setEnabled(true);
    btFiltro->setEnabled(true);
    OkButton->setEnabled(true);
    CancelButton->setEnabled(true);
    novo_ = false;
    BtNew->show();
    BtNew->setEnabled(true);
    btSave->hide();
    btAnula->hide();
    ListCliente->setCurrentRow(-1);
    if (Dados) seleccionaCodigo(Dados->mCodEntidade());
}

// On failure the entry mode and the typed values stay, so the user can correct them and save
// again.
void frmSelClienteNew::GravarNovo()
{
    MostraListaCodigos(false);
    NovoCliente::Dados d;
    d.Nome = EcrTxt[0]->text();
    d.Morada = EcrTxt[1]->text();
    d.Localidade = EcrTxt[2]->text();
    d.CPostal = EcrTxt[3]->text();
    d.NIF = EcrTxt[4]->text();
    d.Pais = EcrTxt[5]->text();
    d.Email = EcrTxt[6]->text();
    d.Telefone = EcrTxt[7]->text();
    d.Obs = EcrTxt[8]->text();
    d.Particular = ChkParticular->isChecked();
    NovoCliente::Codigos c;
    c.CodAutoCli = postoActual().CodAutoCli();
    c.CodCliInf = postoActual().CodCliInf();
    c.CodCliSup = postoActual().CodCliSup();
    NovoCliente::Resultado r;
    try {
        if (!AdoCn) throw db::DbError(91, QStringLiteral("Sem ligação à base de dados."));
        r = NovoCliente::Gravar(*AdoCn, d, c, users::userFact().CODIGO);
    } catch (const std::exception& e) {
        // An exception leaves r as it was created, with just the message filled in, and the check
        // below reports it like any other refusal.
        r.mensagem = QStringLiteral("Falha ao gravar o cliente: ") + QString::fromLocal8Bit(e.what());
    }
    if (!r.ok) {
        RotinasPosto::MostraMsgBox(r.mensagem, 16, QStringLiteral("Inserir Cliente"));
        return;
    }
    // The order is needed: the lists are read again so that the new code is in them, AnularNovo
    // then selects the customer from Dados, and only after that can the new one be selected
    // without being replaced.
    CarregaListas();
    AnularNovo();
    seleccionaCodigo(r.codigo);
    // Set before the message, because closing it activates this window again and calls colocaFoco.
    // The flag sends the focus to the name once, instead of opening the code list over the new
    // customer.
    pedidoNome_ = true;
    RotinasPosto::MostraMsgBox(QStringLiteral("Cliente registado com sucesso"), 64, QString());
}

// Selects a row and loads its card. The explicit call is needed because setCurrentItem sends no
// signal if the row is already current or the signals are blocked. An unknown code changes
// nothing.
void frmSelClienteNew::seleccionaCodigo(const QString& codigo)
{
    const auto achados = ListCliente->findItems(codigo, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (achados.isEmpty()) return;
    ListCliente->setCurrentItem(achados.first());
    escolheCodigo(achados.first()->text());
}

// ---- tax-free traveller data ------------------------------------------------------------

void frmSelClienteNew::imagemTaxFree()
{
    // The button does not follow taxFree_ by itself, so this has to be called after each change of
    // its TaxFree flag.
    const bool ok = taxFree_.TaxFree;
    btTaxFree->setPicture(style()->standardIcon(ok ? QStyle::SP_DialogYesButton : QStyle::SP_DialogNoButton).pixmap(40));
    btTaxFree->setProperty("imagem", ok ? QStringLiteral("OK") : QStringLiteral("NO"));
}

// The panel reaches down to the bottom of the window, so the keyboard is hidden along with the
// card. Closing goes back to the card, where the button that opens the panel is.
void frmSelClienteNew::mostraTaxFree(bool ver)
{
    frTaxFree->setVisible(ver);
    Frficha->setVisible(!ver);
    Teclado->setVisible(!ver);
    if (ver) {
        frFiltro->hide();
        frTaxFree->raise();
    }
}

void frmSelClienteNew::AbreTaxFree()
{
    mostraTaxFree(true);
    // The panel gets its connection before ConfigInicial and the values after it, so that what it
    // finally shows is the stored data.
    frTaxFree->AdoCn = AdoCn;
    frTaxFree->ConfigInicial();
    if (taxFree_.TaxFree) {
        frTaxFree->setBirthDate(taxFree_.DataNascimento);
        frTaxFree->setIdentCountryCode(taxFree_.IdentCountryCode);
        frTaxFree->setIdentDocNumber(taxFree_.IdentDocNumber);
        frTaxFree->setIdentDocType(taxFree_.IdentDocType);
        frTaxFree->setResidenceCountryCod(taxFree_.ResidenceCountryCode);
        frTaxFree->setTaxRegNumber(taxFree_.TaxRegNumber);
        frTaxFree->setTransactionType(taxFree_.TransactionType);
    } else {
        // On first use the country code of the card is offered as a starting value.
        frTaxFree->setIdentCountryCode(EcrTxt[5]->text().trimmed());
    }
    frTaxFree->setFocus();
}

void frmSelClienteNew::taxFreeConfirmar()
{
    // Shows the message and leaves the panel open. It returns nothing, which lets each check below
    // leave the method with return recusa(...).
    const auto recusa = [this](const char* m) {
        DV2004RotinasBase::MostraInfo(QString::fromUtf8(m), QStringLiteral("Validar eTaxFree"), 1);
        frTaxFree->setFocus();
    };
    const QString pais = frTaxFree->IdentCountryCode().trimmed();
    if (pais.isEmpty()) return recusa("Tem de indicar o pais do cliente...");
    if (pais.toUpper() == QStringLiteral("PT")) return recusa("O pais do cliente não pode ser PT...");
    // Counts calendar years, not birthdays: a difference of 9 is refused and one of 10 passes,
    // even if this year's birthday is still to come.
    if (ClsTaxFree::DataTrabalho().year() - frTaxFree->BirthDate().year() < 10) return recusa("O cliente tem menos de 10 anos de idade...");
    // A traveller with a foreign document can still live in PT, and then needs a tax number of
    // valid length.
    if (frTaxFree->ResidenceCountryCod().trimmed().toUpper() == QStringLiteral("PT") &&
        !DV2004RotinasBase::NIFTamanhoValido(QStringLiteral("PT"), frTaxFree->TaxRegNumber()))
        return recusa("O cliente residente em PT tem de indicar NIF válido...");
    // Cleared before the new values are set, so nothing of an earlier entry remains.
    taxFree_.ClearALL();
    taxFree_.TaxFree = true;
    taxFree_.DataNascimento = frTaxFree->BirthDate();
    taxFree_.IdentCountryCode = frTaxFree->IdentCountryCode();
    taxFree_.IdentDocNumber = frTaxFree->IdentDocNumber();
    taxFree_.IdentDocType = frTaxFree->IdentDocType();
    taxFree_.ResidenceCountryCode = frTaxFree->ResidenceCountryCod();
    taxFree_.TaxRegNumber = frTaxFree->TaxRegNumber();
    taxFree_.TransactionType = frTaxFree->TransactionType();
    imagemTaxFree();
    // The card takes over the traveller's country, and the country box follows through the field's
    // textChanged signal.
    EcrTxt[5]->setText(frTaxFree->IdentCountryCode());
    mostraTaxFree(false);
}

// Cancelling also discards data confirmed earlier in this dialog, both in taxFree_ and on the
// panel. The caller's object learns of it only through Confirmar.
void frmSelClienteNew::taxFreeCancelar()
{
    mostraTaxFree(false);
    taxFree_.ClearALL();
    frTaxFree->ClearTaxFree();
    imagemTaxFree();
}

// ---- search panel -----------------------------------------------------------------------

void frmSelClienteNew::abreFiltro()
{
    // Opens the panel with the focus on the name filter, without running a query: the search
    // starts with its button, the Enter key or a new search field.
    MostraListaCodigos(false);
    Frficha->hide();
    frFiltro->setGeometry(Frficha->geometry());
    frFiltro->show();
    pesquisa_ = true;
    EcrFiltro[1]->setFocus();
    // Set here too because ShowEcran calls this before the window is visible, when no focus event
    // arrives yet; colocaFoco reads it later.
    filtroActual_ = 1;
}

void frmSelClienteNew::fechaFiltro()
{
    frFiltro->hide();
    Frficha->show();
    pesquisa_ = false;
}

// Runs the search and rebuilds the grid's columns. vistaAplicada tells that a view has just set
// the layout; if false, the layout in use before the query is put back.
void frmSelClienteNew::CarregaGrelha(bool vistaAplicada)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        QString condicao;
        if (pesquisa_) {
            static const char* const colunas[2] = {" CodEntidade Like ", " NomeEntidade Like "};
            // Stops at the first box with text, so just one condition is used. With silva in the
            // second box it is NomeEntidade Like, followed by the literal that SQLTexto makes of
            // %silva%.
            for (int i = 0; i < 3 && condicao.isEmpty(); ++i) {
                const QString t = EcrFiltro[i]->text().trimmed();
                if (t.isEmpty()) continue;
                const QString literal = DV2004RotinasBase::SQLTexto(QStringLiteral("%") + t + QStringLiteral("%"));
                condicao = (i < 2 ? QLatin1String(colunas[i]) : QStringLiteral(" ") + FieldPesquisa() + QStringLiteral(" LIKE ")) + literal;
            }
        } else {
            // Together with IdEntidade > 0 in the query this matches no row, which gives an empty
            // grid with its columns ready.
            condicao = QStringLiteral(" IdEntidade = 0 ");
        }
        // If all the boxes are empty the search lists all the customers that the status filter
        // lets through.
        const QString filtro = condicao.isEmpty() ? filtroEstado() : QStringLiteral(" AND ") + condicao + filtroEstado();
        // Read before the rows and columns are replaced, as it describes the layout the user has
        // at that moment.
        const QString anterior = GridDados->LayoutTexto();
        if (!AdoCn) throw db::DbError(91, QStringLiteral("Sem ligação à base de dados."));
        const db::Recordset rs = AdoCn->Query(QStringLiteral(" SELECT CodEntidade, NomeEntidade,  ") + FieldPesquisa() +
                                              QStringLiteral(" AS Extra  FROM Cliente AS E  WHERE IdEntidade > 0 ") + filtro +
                                              QStringLiteral(" ORDER BY IdEntidade"));
        GridDados->setLinhas(rs);
        GridDados->LimpaColunas();
        const QString entrada = EcrCampo->currentText();
        const struct {
            QString campo, titulo, descricao, nulo, prefixo;
        } colunas[3] = {{QStringLiteral("CodEntidade"), QStringLiteral("Código"), QStringLiteral("Código do Cliente"), QString(), QStringLiteral("Código: ")},
                        {QStringLiteral("NomeEntidade"), QStringLiteral("Nome"), QStringLiteral("Nome do Cliente"), QStringLiteral("N/ Definida"),
                         QStringLiteral("Designação: ")},
                        {QStringLiteral("Extra"), entrada, entrada + QStringLiteral(" do Cliente"), QStringLiteral("N/D"), entrada + QStringLiteral(": ")}};
        for (int i = 0; i < 3; ++i) {
            widgets::ColunaGrelha& c = GridDados->AdicionaColuna(colunas[i].campo);
            c.Titulo = colunas[i].titulo;
            c.Largura = largurasFiltro[i];
            c.Descricao = colunas[i].descricao;
            c.TextoNulo = colunas[i].nulo;
            c.PrefixoGrupo = colunas[i].prefixo;
            c.Posicao = i + 1;
            c.Visivel = true;
        }
        if (vistas_.Activa) {
            if (!vistaAplicada) vistas_.setStringLayout(anterior);
            vistas_.ConfiguraGrelha();
        } else {
            widgets::VistaGrelha& d = GridDados->Definicoes();
            d.AlturaLinhas = d.AlturaTitulos = 400;
            d.Cabecalho[0] = QStringLiteral("\rPESQUISA DE CLIENTES");
            d.Cabecalho[2] = QStringLiteral("CLIENTES");
            d.ChavesGrupo.clear();
            d.ChavesOrdenacao = {widgets::ChaveVista{2, 1}};
            GridDados->Aplica();
            // Without an active view the default layout set above is handed to vistas_ as its
            // current one.
            vistas_.setStringLayout(GridDados->LayoutTexto());
        }
        // The layout applied above may carry the heading of the field searched before, so the
        // heading is set again to match the present choice.
        if (widgets::ColunaGrelha* c = GridDados->Coluna(QStringLiteral("Extra"))) {
            c->Titulo = entrada;
            GridDados->Aplica();
        }
    } catch (const std::exception& e) {
        EcraTouch::mostraFalha(QStringLiteral("FALHA NA PREPARAÇÃO DA LISTA DE DADOS"), e);
    }
    // Reached after success and after a failure, so each override of the cursor is undone exactly
    // once.
    QApplication::restoreOverrideCursor();
}

QString frmSelClienteNew::valorColunaGrelha(const QString& campo) const
{
    return EcraTouch::valorLinhaActual(GridDados, campo);
}

void frmSelClienteNew::PressBotao(int i)
{
    if (i == 0) {
        const QString codigo = valorColunaGrelha(QStringLiteral("CodEntidade")).trimmed();
        if (codigo.isEmpty()) {
            RotinasPosto::MostraMsgBox(QStringLiteral("Tem de seleccionar o cliente..."), 64, QString());
            return;
        }
        // In list mode the card is skipped and the choice goes straight to Confirmar. If that
        // refuses, the dialog is still visible and the focus returns to the last filter box.
        if (UsoLista) {
            seleccionaCodigo(codigo);
            if (idEntidade_ <= 0) {
                RotinasPosto::MostraMsgBox(QStringLiteral("Tem de seleccionar o cliente..."), 64, QString());
                return;
            }
            Confirmar();
            if (isVisible()) EcrFiltro[filtroActual_]->setFocus();
            return;
        }
        // The card has to be visible again before its name field can take the focus.
        fechaFiltro();
        seleccionaCodigo(codigo);
        EcrTxt[0]->setFocus();
    } else if (i == 1) {
        CarregaGrelha(false);
        GridDados->setFocus();
    } else if (i == 2) {
        if (UsoLista) {
            Cancelar();
            return;
        }
        fechaFiltro();
        if (EcrTxt[0]->isEnabled()) EcrTxt[0]->setFocus();
    }
}

void frmSelClienteNew::escolheVista()
{
    // The index is -1 while the box is empty or being cleared, and there is no view to apply then.
    if (cbViews->currentIndex() < 0) return;
    vistas_.SetLayout(cbViews->currentData().toInt());
    if (vistas_.Activa) CarregaGrelha(true);
}

// ---- focus, keyboard ----------------------------------------------------------------------

bool frmSelClienteNew::event(QEvent* e)
{
    // The base class handles the event first, so the focus chosen here is the last word. A closed
    // message box also activates the window, so colocaFoco runs then too.
    const bool r = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) colocaFoco();
    return r;
}

void frmSelClienteNew::colocaFoco()
{
    // Restarting the timer makes the 10 ms count from the moment the window is shown or activated.
    if (soPintar_) {
        Timer1.start();
        return;
    }
    if (frTaxFree->isVisible()) return;
    if (pesquisa_) {
        EcrFiltro[filtroActual_]->setFocus();
    } else if (UsoTipo || pedidoNome_) {
        pedidoNome_ = false;
        EcrTxt[0]->setFocus();
    } else if (!novo_) {
        // Reached when nothing else claims the focus: the code list opens ready for typing. While
        // a new record is being entered the focus stays where it was.
        MostraListaCodigos(true);
        Ptext->setFocus();
    }
}

void frmSelClienteNew::teclaCaracter(const QString& t)
{
    // Tapping the on-screen keyboard can move the focus away, so it goes back to the last field
    // used before the text is sent.
    if (actual_) actual_->setFocus();
    cls2004Keyboard().PressString(t, true);
}

void frmSelClienteNew::teclaKeyDown(int codigo, short shift)
{
    if (actual_) actual_->setFocus();
    // In the search grid 36 goes to the first row and 35 to the last: with 50 rows that is index 0
    // or 49. An empty grid does nothing.
    if (pesquisa_ && actual_ == GridDados && (codigo == 36 || codigo == 35)) {
        const int n = GridDados->model() ? GridDados->model()->rowCount() : 0;
        if (n > 0) GridDados->setCurrentIndex(GridDados->model()->index(codigo == 36 ? 0 : n - 1, 0));
        return;
    }
    if (shift == 16) cls2004Keyboard().PressShiftkey(codigo);
    else if (codigo == 13 && pesquisa_) PressBotao(1);
    else if (codigo == 13) cls2004Keyboard().PressKeyVK(9);
    else cls2004Keyboard().PressKeyVK(codigo);
}

void frmSelClienteNew::teclaApagaTudo()
{
    if (pesquisa_) {
        // With the focus in the grid the first press just returns to the filter box; the next one
        // clears it.
        if (grelhaComFoco_) EcrFiltro[filtroActual_]->setFocus();
        else EcrFiltro[filtroActual_]->clear();
        return;
    }
    auto* campo = qobject_cast<QLineEdit*>(actual_);
    if (!campo) return;
    // Just the card's fields and the code box may be cleared this way. For the checkbox, or before
    // anything had the focus, the cast gives null and nothing happens.
    if (campo == Ptext || std::find(std::begin(EcrTxt), std::end(EcrTxt), campo) != std::end(EcrTxt)) {
        campo->clear();
        campo->setFocus();
    }
}

bool frmSelClienteNew::eventFilter(QObject* o, QEvent* e)
{
    const QEvent::Type t = e->type();
    for (int i = 0; i < 9; ++i) {
        if (o != EcrTxt[i]) continue;
        if (t == QEvent::FocusIn && EcrTxt[i]->isEnabled()) {
            MostraListaCodigos(false);
            actual_ = EcrTxt[i];
            amarelo(EcrTxt[i], true);
            const bool numerico = i == 4;
            // The NIF is the numeric field. The mode is changed only if it differs and this field
            // was not the last to change it, so a mode switched since then on the same field is
            // kept.
            if (campoTeclado_ != i && Teclado->Numerico() != numerico) {
                Teclado->setNumerico(numerico);
                campoTeclado_ = i;
            }
        } else if (t == QEvent::FocusOut) {
            amarelo(EcrTxt[i], false);
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (o != EcrFiltro[i]) continue;
        if (t == QEvent::FocusIn) {
            // Entering one filter box empties the other two, which keeps to the single condition
            // that CarregaGrelha uses.
            for (int k = 0; k < 3; ++k)
                if (k != i) EcrFiltro[k]->clear();
            grelhaComFoco_ = false;
            filtroActual_ = i;
            actual_ = EcrFiltro[i];
            amarelo(EcrFiltro[i], true);
            // Code and extra field start with the numeric keyboard, the name with letters.
            if (Teclado->Numerico() != (i != 1)) Teclado->setNumerico(i != 1);
        } else if (t == QEvent::FocusOut) {
            amarelo(EcrFiltro[i], false);
        }
    }
    if (t == QEvent::FocusIn && (o == Ptext || o == ChkParticular)) {
        actual_ = static_cast<QWidget*>(o);
        if (o == ChkParticular) MostraListaCodigos(false);
    }
    if (o == EcrCbPais && (t == QEvent::FocusIn || t == QEvent::MouseButtonPress)) {
        if (!ListaPaisesVisivel() && EcrCbPais->isEnabled()) MostraListaPaises(true);
        // The press is swallowed so that the box does not open its own popup over the country
        // list; the focus event goes on to the box as usual.
        return t == QEvent::MouseButtonPress;
    }
    if (t == QEvent::MouseButtonPress && (o == EcrCodigo)) {
        MostraListaCodigos(!ListaCodigosVisivel());
        return true;
    }
    if (t == QEvent::MouseButtonPress && (o == Frficha || qobject_cast<QLabel*>(o))) MostraListaCodigos(false);
    // The filter is already active before the constructor creates the grid, hence the null checks
    // here and below.
    if (o && o == GridDados && t == QEvent::FocusIn) {
        grelhaComFoco_ = true;
        actual_ = GridDados;
    }
    // The right press is consumed for other users too, though just a supervisor gets the view
    // settings.
    if (GridDados && o == GridDados->viewport() && t == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        // The supervisors' fixed view of the customer grid.
        if (users::userFact().Supervisor) widgets::ConfiguraVistaFixa(this, GridDados, cbViews, AdoCn, CodigoEcra, QStringLiteral("FCLI"));
        return true;
    }
    return QDialog::eventFilter(o, e);
}
