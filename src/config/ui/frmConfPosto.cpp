// The configuration screen's structure, its opening and its lists.
#include "config/ui/frmConfPosto.h"

#include "base/Brel2004Rotinas.h"
#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "db/Connection.h"
#include "db/RotinasEstrutura.h"
#include "db/Recordset.h"
#include "fiscal/NovaSerie.h"
#include "platform/Cores.h"
#include "platform/VbError.h"
#include "widgets/BtnEnh.h"
#include "widgets/TeclaTeclado.h"
#include "widgets/TouchPlatform.h"
#include "widgets/DVMenuVert.h"
#include "widgets/DVPainelBts.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/PainelBotoes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// The label is made without a parent; it gets one when the caller puts it in a layout that belongs
// to a widget, and from then on that widget deletes it. A label made here and never placed would
// be owned by nobody.
QLabel* rot(const QString& t) { return new QLabel(t); }

// The grid is installed on the widget as it is made, so the widget owns it. A widget takes one
// layout of its own: call this once for each widget, and nest any further layout with addLayout.
QGridLayout* grelha(QWidget* w)
{
    auto* g = new QGridLayout(w);
    g->setContentsMargins(4, 4, 4, 4);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(2);
    return g;
}

// Gives back two things: the box as the result, for the caller to place on its page, and the box's
// grid through the reference, for the caller to fill. Whatever the pointer held before is
// overwritten, so each group needs a grid variable of its own.
QGroupBox* grupo(const QString& titulo, QGridLayout*& g)
{
    auto* b = new QGroupBox(titulo);
    g = grelha(b);
    return b;
}

// A number field typed into, without arrows. The range is enforced by the spin box itself: with
// numero(0, -32768, 32767) a stored 40000 set into the field becomes 32767. The decimals are set
// before the range because the bounds are rounded to the decimals in force, and values set later
// are rounded to them as well.
QDoubleSpinBox* numero(int casas, double lo, double hi)
{
    auto* n = new QDoubleSpinBox;
    n->setLocale(widgets::localeNumeros());
    n->setDecimals(casas);
    n->setRange(lo, hi);
    n->setButtonSymbols(QAbstractSpinBox::NoButtons);
    n->setAlignment(Qt::AlignRight);
    n->setMinimumWidth(48);
    return n;
}

// Creates the tick box, stores it in the member given by reference and returns it, so one line can
// both create and place it. The member is not usable until its page has been built.
QCheckBox* caixa(QCheckBox*& c, const QString& t)
{
    c = new QCheckBox(t);
    return c;
}

// Qt selects the first item as soon as one is added to an empty list, so a list made here starts
// at index 0. An empty list of items is allowed and leaves the combo with nothing selected (index
// -1).
QComboBox* lista(const QStringList& itens)
{
    auto* c = new QComboBox;
    c->addItems(itens);
    return c;
}

// The decimals of a number format ("#,##0.00" gives 2).
int casasDe(const QString& formato)
{
    // Counting starts after the first point and stops at the first character that is neither 0 nor
    // #, so what follows the decimals does not count: "0.0# x" gives 2 and "#,##0" gives 0. The
    // point is the format's own separator, whatever the locale shows on the screen.
    const qsizetype p = formato.indexOf(u'.');
    if (p < 0) return 0;
    int n = 0;
    for (qsizetype i = p + 1; i < formato.size() && (formato[i] == u'0' || formato[i] == u'#'); ++i) ++n;
    return n;
}

} // namespace

// Only builds the widgets; the stored values are read by Abrir, at the first exec. The
// configuration is kept by reference and must outlive the dialog. The order matters: construir
// creates the fields, the loops below adopt those no page has placed, and ligarControlos comes
// after both, when the widgets exist.
frmConfPosto::frmConfPosto(clsPostoVenda& cfg, QWidget* ecraVenda, int32_t corFundo)
    : QDialog(ecraVenda), cfg_(cfg), ecraVenda_(ecraVenda), corFundoEcra_(corFundo)
{
    setWindowTitle(QStringLiteral("KRAVELO"));
    setObjectName(QStringLiteral("frmConfPosto"));
    QFont f = font();
    f.setPointSizeF(8);
    setFont(f);
    construir();
    // Fields of the arrays that no tab shows (EcrTxt(3) and the like) still belong to the screen.
    auto guarda = [this](QWidget* w) {
        // A missing parent is how a field that no layout took is recognised: construirProdutos
        // creates five ecrDir_ fields, for example, and ecrDir_[3] goes on no page. Adopted and
        // hidden, such a field is deleted with the dialog and can still be cleared and read by
        // index, but never appears as a window of its own.
        if (w && !w->parentWidget()) {
            w->setParent(this);
            w->hide();
        }
    };
    for (QWidget* w : ecrTxt_) guarda(w);
    for (QWidget* w : ecrDir_) guarda(w);
    for (QWidget* w : ecrProduto_) guarda(w);
    for (QWidget* w : ecrDesc_) guarda(w);
    ligarControlos();
    resize(800, 600);
}

frmConfPosto::~frmConfPosto() = default;

QString frmConfPosto::Pasta() const { return cfg_.Pasta(); }

// The pages must be built in this order because they share fields. construirGeral creates the
// ecrTxt_, ecrProduto_ and ecrDesc_ fields that later pages place. construirGeneralidades creates
// nEfeito_, used by construirProdutos and construirMesas, and construirProdutos creates the table
// panel's fields (index 1), which construirMesas places. Moving a call up would hand a layout a
// field that does not exist yet.
void frmConfPosto::construir()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    frDados = new QFrame;
    frDados->setObjectName(QStringLiteral("frDados"));
    raiz->addWidget(frDados);
    auto* v = new QVBoxLayout(frDados);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(3);

    ssTabBase = new QTabWidget;
    ssTabBase->setObjectName(QStringLiteral("ssTabBase"));
    frEcrBase_[0] = construirGeral();
    auto* cores = new QWidget;
    {
        auto* l = new QVBoxLayout(cores);
        l->setContentsMargins(2, 2, 2, 2);
        SSTab2 = new QTabWidget;
        frEcrBt_[0] = construirGeneralidades();
        frEcrBt_[1] = construirProdutos();
        frEcrBt_[2] = construirMesas();
        SSTab2->addTab(frEcrBt_[0], QStringLiteral("Generalidades"));
        SSTab2->addTab(frEcrBt_[1], QStringLiteral("Produtos"));
        SSTab2->addTab(frEcrBt_[2], QStringLiteral("Mesas"));
        l->addWidget(SSTab2);
    }
    // The whole inner tab widget counts as one page of the outer one. Enabling or disabling
    // frEcrBase_[1] therefore acts on its three pages together.
    frEcrBase_[1] = cores;
    frEcrBase_[2] = construirDivisao();
    frEcrBase_[3] = construirVisor();
    frEcrBase_[4] = construirAvancadas();
    const char* titulos[5] = {"Geral", "Cores/Apresentação", "Divisão Conta/Rápidos", "Balanças/Visor", "Avançadas"};
    // Tab i must hold frEcrBase_[i], because Abrir and mudaSeparador find the frame by the tab's
    // index. The titles go through fromUtf8 since some have accents; read as Latin-1, each
    // accented letter would turn into two characters.
    for (int i = 0; i < 5; ++i) ssTabBase->addTab(frEcrBase_[i], QString::fromUtf8(titulos[i]));
    v->addWidget(ssTabBase, 1);

    auto* botoes = new QHBoxLayout;
    // The screen closes once saved: it says so beside the key.
    botoes->addWidget(widgets::TeclaTeclado(this));
    botoes->addWidget(new QLabel(QStringLiteral("Ao gravar, o ecrã fecha.")));
    botoes->addStretch(1);
    botao_[0] = new QPushButton(QStringLiteral("GRAVAR"));
    botao_[0]->setToolTip(QStringLiteral("Gravar e fechar"));
    botao_[1] = new QPushButton(QStringLiteral("SAIR"));
    botao_[1]->setToolTip(QStringLiteral("Sair sem Gravar"));
    for (auto* b : botao_) {
        b->setMinimumSize(110, 30);
        botoes->addWidget(b);
    }
    v->addLayout(botoes);
}

// Besides its own page, this creates the text and product fields for the whole dialog, so it runs
// before the other pages are built. The upper group is the sale point's base settings; the lower
// one holds SSTab1 with its eight pages.
QWidget* frmConfPosto::construirGeral()
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    auto* base = new QGroupBox(QStringLiteral(" DEFINIÇÕES BASE DO POSTO "));
    QGridLayout* g = grelha(base);
    // Combos are created by the page that places them, each with a fixed index. That index is the
    // only link to its contents: CarregaListasBD later gives combo 0 its document types, combo 1
    // its entities and combo 2 the warehouses.
    for (int i : {0, 1, 2}) ecrCombo_[i] = new DVDtCombo;
    // All fifty fields are made at once, since their indexes are scattered over many pages: 27 and
    // 28 go on the options page, 17 to 24 on the documents page, 49 on the products page. A new
    // use must take an index that no page has already placed, because adding a field to a second
    // layout moves it out of the first.
    for (int i = 0; i < 50; ++i) ecrTxt_[i] = new QLineEdit;
    for (int i = 0; i < 10; ++i) ecrTxtMod_[i] = new QLineEdit;
    for (int i = 0; i < 6; ++i) {
        ecrProduto_[i] = new QLineEdit;
        ecrDesc_[i] = new QLineEdit;
        // The description is shown, not typed, so the field stays disabled; LimpaCampos sets it so
        // again each time the screen is loaded.
        ecrDesc_[i]->setEnabled(false);
    }
    ecrList0_ = new QComboBox;
    g->addWidget(rot(QStringLiteral(" Documento")), 0, 0);
    g->addWidget(ecrCombo_[0], 0, 1);
    g->addWidget(rot(QStringLiteral(" Entidade")), 0, 2);
    g->addWidget(ecrCombo_[1], 0, 3);
    // The label and the combo are kept as a pair so that CarregaOpcoes can hide both when the sale
    // point has no warehouses. Hiding only the combo would leave its caption alone on the row.
    linhaArmazem_[0] = rot(QStringLiteral(" Armazem"));
    linhaArmazem_[1] = ecrCombo_[2];
    g->addWidget(linhaArmazem_[0], 0, 4);
    g->addWidget(ecrCombo_[2], 0, 5);
    g->addWidget(rot(QStringLiteral(" Preço Posto")), 1, 0);
    g->addWidget(ecrList0_, 1, 1);
    g->addWidget(rot(QStringLiteral(" Ref. Interna :")), 1, 2);
    g->addWidget(ecrTxt_[0], 1, 3);
    g->addWidget(rot(QStringLiteral(" Expedição :")), 1, 4);
    g->addWidget(ecrTxt_[1], 1, 5);
    g->addWidget(rot(QStringLiteral(" Descarga :")), 2, 4);
    g->addWidget(ecrTxt_[2], 2, 5);
    // The ticket and number-ticket rows share two columns: template, printer.
    g->addWidget(rot(QStringLiteral(" Modelo Ticket")), 2, 1);
    g->addWidget(rot(QStringLiteral("Impressora")), 2, 2, 1, 2);
    g->addWidget(rot(QStringLiteral(" Ticket")), 3, 0);
    // On these two rows the printer's index is the template's plus two: ticket 4 with 6, number
    // ticket 5 with 7. Other pages pair their fields differently, so the rule must not be carried
    // over to them.
    g->addWidget(ecrTxt_[4], 3, 1);
    g->addWidget(ecrTxt_[6], 3, 2, 1, 2);
    g->addWidget(rot(QStringLiteral(" Senha")), 4, 0);
    g->addWidget(ecrTxt_[5], 4, 1);
    g->addWidget(ecrTxt_[7], 4, 2, 1, 2);
    g->addWidget(caixa(chkPrint, QStringLiteral("Por defeito Sugerir a Impressão")), 4, 4, 1, 2);
    auto* frame10 = new QGroupBox(QStringLiteral(" Impressão de Conta"));
    {
        auto* h = new QHBoxLayout(frame10);
        h->setContentsMargins(4, 0, 4, 2);
        h->addWidget(rot(QStringLiteral("Modelo")));
        h->addWidget(ecrTxt_[25]);
        h->addWidget(rot(QStringLiteral("Impressora")));
        h->addWidget(ecrTxt_[26]);
    }
    g->addWidget(frame10, 5, 0, 1, 6);
    for (int c : {1, 3, 5}) g->setColumnStretch(c, 1);
    v->addWidget(base);

    SSTab1 = new QTabWidget;
    // These pages are built after the loops above because they place ecrTxt_, ecrTxtMod_,
    // ecrProduto_ and ecrDesc_ fields made there. As with the outer tabs, page i must be
    // frEcrTab_[i] for the tab change to enable the right frame.
    frEcrTab_[0] = construirOpcoes();
    frEcrTab_[1] = construirCaixa();
    frEcrTab_[2] = construirMovimentos();
    frEcrTab_[3] = construirEntradasSaidas();
    frEcrTab_[4] = construirDocumentos();
    frEcrTab_[5] = construirPagamento();
    frEcrTab_[6] = construirLocais();
    frEcrTab_[7] = construirRelatorios();
    const char* titulos[8] = {"Opções", "Caixa", "Movimentos", "Entradas/Saídas", "Documentos", "Pagamento", "Locais Impressão", "Relatorios"};
    for (int i = 0; i < 8; ++i) SSTab1->addTab(frEcrTab_[i], QString::fromUtf8(titulos[i]));
    auto* outras = new QGroupBox(QStringLiteral(" OUTRAS OPÇÕES/DEFINIÇÕES"));
    {
        auto* l = new QVBoxLayout(outras);
        l->setContentsMargins(2, 0, 2, 2);
        l->addWidget(SSTab1);
    }
    v->addWidget(outras, 1);
    return w;
}

QWidget* frmConfPosto::construirOpcoes()
{
    auto* w = new QWidget;
    QGridLayout* g = grelha(w);
    // The array holds the addresses of the members, so that caixa can store each new box in its
    // own member. Position i in col0 goes with the text at position i in t0 and with row i of the
    // grid: a tick added or moved has to be changed in both arrays, and the loop's limit with
    // them.
    QCheckBox** col0[] = {&chkUsaMesas, &chkUsaPedidos, &ChkPedAuto, &chkCtrMesa, &chkLinOFF, &chkBloqCaixa, &ecrStock};
    const char* t0[] = {"Utiliza Selecção de Mesa", "Usa o envio de Pedidos", "Pedidos Automáticos das Mesas ",
                        "Controla Saída de Mesa c/ Pendentes", "Bloqueia Linhas da Conta", "Bloqueia Operações de Caixa",
                        "Aceita Sempre Stock Negativo"};
    for (int i = 0; i < 7; ++i) g->addWidget(caixa(*col0[i], QString::fromUtf8(t0[i])), i, 0);
    QCheckBox** col1[] = {&chkVerPreco, &chkIVAInc, &chkAutoCli, &chkAutoProd, &chkListaP, &ChkBTAnula};
    const char* t1[] = {"Mostra Preços na Quantidade", "Força IVA Incluído no PVP", "Gera código para CLIENTES",
                        "Gera códigoautomático para PRODUTOS", "Lista dinâmica de produtos", "Imprimir anulação de Guia/Conta"};
    for (int i = 0; i < 6; ++i) g->addWidget(caixa(*col1[i], QString::fromUtf8(t1[i])), i, 1);
    // The second column has six ticks, in rows 0 to 5, so its row 6 is free for the fixed table,
    // level with the first column's seventh tick.
    auto* mesa = new QHBoxLayout;
    mesa->addWidget(rot(QStringLiteral(" Mesa/Posto :")));
    MesaFixa = new QLineEdit;
    mesa->addWidget(MesaFixa);
    g->addLayout(mesa, 6, 1);

    // The third column is a grid of its own laid over the seven rows of ticks. Its labels take two
    // lines, and placed directly in the outer grid they would stretch the rows of ticks beside
    // them.
    auto* d = new QGridLayout;
    d->setVerticalSpacing(2);
    stProduto_[0] = new QCheckBox(QStringLiteral("Só produtos c/ visto 1"));
    stProduto_[1] = new QCheckBox(QStringLiteral("Só produtos c/ visto 2"));
    QLabel* soVistos = rot(QStringLiteral(" Só Mostra produtos com visto em:"));
    soVistos->setWordWrap(true);
    d->addWidget(soVistos, 0, 0, 1, 2);
    d->addWidget(stProduto_[0], 1, 0, 1, 2);
    d->addWidget(stProduto_[1], 2, 0, 1, 2);
    ListConfQt = new QComboBox;
    ListConfMsg = new QComboBox;
    ListTipoCli = new QComboBox;
    // Long captions wrap between 120 and 170 pixels wide. Without the upper limit a single caption
    // would widen the column and squeeze the ticks.
    auto longo = [](const QString& t) {
        QLabel* l = rot(t);
        l->setWordWrap(true);
        l->setMinimumWidth(120);
        l->setMaximumWidth(170);
        return l;
    };
    d->addWidget(longo(QStringLiteral("Confirmar quantidade nos produtos com visto em ")), 3, 0);
    d->addWidget(ListConfQt, 3, 1);
    d->addWidget(longo(QStringLiteral("Usa produtos como mensagens com visto em")), 4, 0);
    d->addWidget(ListConfMsg, 4, 1);
    d->addWidget(rot(QStringLiteral("Excluir Clientes ")), 5, 0);
    d->addWidget(ListTipoCli, 5, 1);
    EcrCliInf = new QLineEdit;
    EcrCliSup = new QLineEdit;
    auto* cods = new QHBoxLayout;
    cods->addWidget(rot(QStringLiteral("Entre :")));
    cods->addWidget(EcrCliInf);
    cods->addWidget(rot(QStringLiteral("e")));
    cods->addWidget(EcrCliSup);
    d->addLayout(cods, 6, 0, 1, 2);
    g->addLayout(d, 0, 2, 7, 1);

    QGridLayout* t;
    auto* frame13 = grupo(QStringLiteral(" Tecla Total"), t);
    ListImpTotal = new QComboBox;
    t->addWidget(rot(QStringLiteral(" Tipo de Impressão")), 0, 0);
    t->addWidget(ListImpTotal, 0, 1);
    t->addWidget(rot(QStringLiteral(" Modelo")), 1, 0);
    t->addWidget(ecrTxt_[27], 1, 1);
    t->addWidget(rot(QStringLiteral(" Impressora")), 1, 2);
    t->addWidget(ecrTxt_[28], 1, 3);
    g->addWidget(frame13, 7, 0, 1, 2);
    QGridLayout* a;
    auto* frame14 = grupo(QString(), a);
    a->addWidget(caixa(chkImpAuto, QStringLiteral("Impressão automática")), 0, 0);
    a->addWidget(rot(QStringLiteral("Se valor >=")), 1, 0);
    // Starts with two decimals; CarregaOpcoes then sets them from the company's sales format. The
    // lower bound of 0 rules out a negative threshold.
    ValorImpAuto = numero(2, 0, 99999999);
    a->addWidget(ValorImpAuto, 1, 1);
    g->addWidget(frame14, 7, 2);
    g->setRowStretch(8, 1);
    return w;
}

QWidget* frmConfPosto::construirCaixa()
{
    auto* w = new QWidget;
    QGridLayout* g = grelha(w);
    // The indexes do not follow the order on the screen. CarregaListasBD fills 3 and 8 from the
    // cash accounts, 4 from the payment types, 6 from the categories and 7 from the cost centres;
    // swapping two indexes here would show one table's rows under another's caption.
    for (int i : {3, 4, 6, 7, 8}) ecrCombo_[i] = new DVDtCombo;
    g->addWidget(rot(QStringLiteral("  Caixa Associada")), 0, 0);
    g->addWidget(ecrCombo_[3], 0, 1);
    g->addWidget(rot(QStringLiteral("  Caixa Central")), 0, 2);
    g->addWidget(ecrCombo_[8], 0, 3);
    g->addWidget(rot(QStringLiteral(" Categoria")), 1, 0);
    g->addWidget(ecrCombo_[6], 1, 1);
    g->addWidget(rot(QStringLiteral(" C.Custo")), 1, 2);
    g->addWidget(ecrCombo_[7], 1, 3);
    g->addWidget(rot(QStringLiteral("  Recebimento")), 2, 0);
    g->addWidget(ecrCombo_[4], 2, 1);
    g->addWidget(caixa(chkIgnDataOpen, QStringLiteral("Ignorar o controlo da data de abertura do caixa ")), 3, 0, 1, 2);
    g->addWidget(caixa(chkIgnFecho, QStringLiteral("Ignora o movimento de Fecho de caixa")), 4, 0, 1, 2);
    g->addWidget(caixa(ChkVerFecho, QStringLiteral("Verificar mesas por fechar associadas ao caixa")), 5, 0, 1, 2);
    QGridLayout* t;
    auto* troca = grupo(QStringLiteral(" Talão de Troca/Oferta"), t);
    t->addWidget(caixa(chkBtTroca, QStringLiteral(" Activar botão de troca/oferta")), 0, 0, 1, 4);
    // The printer stands first on the row, the template second.
    t->addWidget(rot(QStringLiteral("Impressora")), 1, 0);
    t->addWidget(ecrTxt_[35], 1, 1);
    t->addWidget(rot(QStringLiteral(" Modelo")), 1, 2);
    t->addWidget(ecrTxt_[36], 1, 3);
    // The group stands beside the three ticks, in the same rows 3 to 5, so the page grows no
    // taller for it.
    g->addWidget(troca, 3, 2, 3, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(6, 1);
    return w;
}

QWidget* frmConfPosto::construirMovimentos()
{
    auto* w = new QGroupBox(QStringLiteral(" Movimentos no caixa (Códigos/Impressão)"));
    QGridLayout* g = grelha(w);
    for (int i : {5, 9, 26}) ecrCombo_[i] = new DVDtCombo;
    g->addWidget(rot(QStringLiteral(" Abertura")), 0, 0);
    g->addWidget(ecrCombo_[5], 0, 1);
    g->addWidget(rot(QStringLiteral(" Fecho")), 0, 2);
    g->addWidget(ecrCombo_[9], 0, 3);
    g->addWidget(rot(QStringLiteral(" Modelo")), 1, 1);
    g->addWidget(rot(QStringLiteral("Impressora")), 1, 3);
    // Each row names its fields by their index in ecrTxt_: the closing row, for example, uses
    // template 9 and printer 13. A template of -1 marks a row without one, which gets the tick box
    // in its place, so the index must be tested before it is used.
    const struct {
        const char* rotulo;
        int modelo, impressora;
    } linhas[] = {{" Abertura", 8, 12}, {" Fecho", 9, 13}, {" Movimento de Entrada/Saída  ", 10, 14}, {" Resumo de Caixa   ", 11, 15},
                  {" Abertura de Gaveta", -1, 16}};
    int r = 2;
    for (const auto& l : linhas) {
        g->addWidget(rot(QString::fromUtf8(l.rotulo)), r, 0);
        // The drawer's row has its template under the printer column and the tick before it.
        if (l.modelo >= 0) g->addWidget(ecrTxt_[l.modelo], r, 1);
        else g->addWidget(caixa(chkgav, QStringLiteral("sempre que concluir um documento")), r, 1, 1, 2);
        g->addWidget(ecrTxt_[l.impressora], r, 3);
        ++r;
    }
    QGridLayout* t;
    auto* rec = grupo(QStringLiteral("Emissão de recibos"), t);
    t->addWidget(caixa(chkRecibos, QStringLiteral("Emite Recibos")), 0, 0);
    t->addWidget(rot(QStringLiteral(" Conta")), 0, 1);
    t->addWidget(ecrCombo_[26], 0, 2, 1, 3);
    t->addWidget(rot(QStringLiteral(" Modelo")), 1, 1);
    t->addWidget(ecrTxt_[37], 1, 2);
    t->addWidget(rot(QStringLiteral("Impressora")), 1, 3);
    t->addWidget(ecrTxt_[38], 1, 4);
    // After the five rows above, which start at 2, r is 7: the receipts group takes row 7 and the
    // stretch row 8. Both follow r, so a row added to the table needs no change here.
    g->addWidget(rec, r, 0, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(r + 1, 1);
    return w;
}

QWidget* frmConfPosto::construirEntradasSaidas()
{
    auto* w = new QWidget;
    QGridLayout* g = grelha(w);
    // On the screen 11 comes before 10 and 13 before 12. The index, not the position, identifies
    // the setting, and all four combos list the payment types.
    for (int i : {10, 11, 12, 13}) ecrCombo_[i] = new DVDtCombo;
    QGridLayout *e, *s;
    auto* ent = grupo(QStringLiteral(" ENTRADAS NO CAIXA"), e);
    e->addWidget(rot(QStringLiteral(" Trocos")), 0, 0);
    e->addWidget(ecrCombo_[11], 0, 1);
    e->addWidget(rot(QStringLiteral(" Reforço")), 1, 0);
    e->addWidget(ecrCombo_[10], 1, 1);
    auto* sai = grupo(QStringLiteral(" SAÍDAS DO CAIXA"), s);
    s->addWidget(rot(QStringLiteral(" Compra")), 0, 0);
    s->addWidget(ecrCombo_[13], 0, 1);
    s->addWidget(rot(QStringLiteral(" Sangria")), 1, 0);
    s->addWidget(ecrCombo_[12], 1, 1);
    g->addWidget(ent, 0, 0);
    g->addWidget(sai, 0, 1);
    g->setRowStretch(1, 1);
    return w;
}

QWidget* frmConfPosto::construirDocumentos()
{
    auto* w = new QGroupBox(QStringLiteral("DOCUMENTOS ADICIONAIS NO POSTO"));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    SSTab3 = new QTabWidget;
    for (int i : {14, 15, 16, 17, 25, 27, 28, 29, 30, 31}) ecrCombo_[i] = new DVDtCombo;
    // One line of a documents page, given as indexes: combo into ecrCombo_, modelo and impressora
    // into ecrTxt_, imp into chkImp_.
    struct Linha {
        const char* rotulo;
        int combo, modelo, impressora, imp;
    };
    // Builds one page of document lines: the headings in row 0, a row for each line, then the
    // bill's row, its note and a row that takes the spare height. The fields are captured from the
    // dialog and must exist already; only the print ticks are created here.
    auto pagina = [&](const QList<Linha>& linhas, const Linha& conta, const char* textoConta) {
        auto* p = new QWidget;
        QGridLayout* g = grelha(p);
        g->addWidget(rot(QStringLiteral(" Documento")), 0, 1);
        g->addWidget(rot(QStringLiteral(" Modelo Ticket")), 0, 2);
        g->addWidget(rot(QStringLiteral("Impressora")), 0, 3);
        g->addWidget(rot(QStringLiteral("Imp.")), 0, 4);
        int r = 1;
        for (const Linha& l : linhas) {
            g->addWidget(rot(QString::fromUtf8(l.rotulo)), r, 0);
            g->addWidget(ecrCombo_[l.combo], r, 1);
            g->addWidget(ecrTxt_[l.modelo], r, 2);
            g->addWidget(ecrTxt_[l.impressora], r, 3);
            // The tick is created under the index given in the line. The two pages use 0 to 3 and
            // 4 to 7, so neither overwrites the other's; a repeated index would lose the pointer
            // to the first box, which would stay on the screen but no longer be read.
            chkImp_[l.imp] = new QCheckBox;
            g->addWidget(chkImp_[l.imp], r, 4);
            ++r;
        }
        // The bill's row has no print tick and a fixed caption, so the rotulo and imp of conta are
        // never read; callers pass an empty text and -1.
        g->addWidget(rot(QStringLiteral(" Conta")), r, 0);
        g->addWidget(ecrCombo_[conta.combo], r, 1);
        g->addWidget(ecrTxt_[conta.modelo], r, 2);
        g->addWidget(ecrTxt_[conta.impressora], r, 3);
        g->addWidget(rot(QString::fromUtf8(textoConta)), r + 1, 1, 1, 3);
        g->setColumnStretch(1, 2);
        g->setColumnStretch(2, 1);
        g->setColumnStretch(3, 1);
        g->setRowStretch(r + 2, 1);
        return p;
    };
    // The numbers follow no formula and must be read one by one: document 1 is combo 14 with
    // template 17, printer 18 and tick 0, while on the second page document 8 is combo 30 with 39
    // and 40, and the bill there has template 34 before printer 33.
    QWidget* f11 = pagina({{" 1", 14, 17, 18, 0}, {" 2", 15, 19, 20, 1}, {" 3", 16, 21, 22, 2}, {" 4", 17, 23, 24, 3}},
                          {"", 31, 47, 48, -1}, " Em uso com a portaria 320/2016");
    QWidget* f12 = pagina({{" 5", 27, 41, 44, 4}, {" 6", 28, 42, 45, 5}, {" 7", 29, 43, 46, 6}, {" 8", 30, 39, 40, 7}},
                          {"", 25, 34, 33, -1}, " EM USO ATÉ À PORTARIA 274/2013");
    auto* f16 = new QWidget;
    {
        QGridLayout* g = grelha(f16);
        // The "not used" item comes first so that the index is the document's number: index 3 is
        // document 3 of the two pages beside it. An item inserted in the middle would shift that
        // correspondence.
        EcrListVD = lista({QStringLiteral("N/Usa")});
        for (int i = 1; i <= 8; ++i) EcrListVD->addItem(QString::number(i));
        g->addWidget(rot(QStringLiteral(" Doc. p/ Vale desconto")), 0, 0);
        g->addWidget(EcrListVD, 0, 1);
        g->addWidget(rot(QStringLiteral(" Produto (Vale Desconto)")), 1, 0);
        // The sixth product field. The first five belong to the bill division page, built by
        // construirDivisao.
        g->addWidget(ecrProduto_[5], 1, 1);
        g->addWidget(ecrDesc_[5], 1, 2);
        g->setColumnStretch(2, 1);
        g->setRowStretch(2, 1);
    }
    SSTab3->addTab(f11, QStringLiteral("Principais"));
    SSTab3->addTab(f12, QStringLiteral("Alternativos"));
    SSTab3->addTab(f16, QStringLiteral("Vale desconto"));
    {
        // The sale point's own series, for every document it issues: under its main ones,
        // in the page's spare rows.
        auto* g = static_cast<QGridLayout*>(f11->layout());
        // The last row is the stretch row that pagina left. With four documents the bill is in row
        // 5, its note in row 6 and the stretch in row 7, so rowCount() is 8 and r is 7. The cast
        // above holds because pagina always gives its page a grid through grelha.
        const int r = g->rowCount() - 1;
        // The row now holds the series list, so it gives up the spare height, which goes to the
        // new row below. With the stretch left here, the list would float in the middle of a tall
        // row.
        g->setRowStretch(r, 0);
        g->addWidget(rot(QStringLiteral(" Série do posto")), r, 0);
        ListSeriePosto = lista({});
        g->addWidget(ListSeriePosto, r, 1);
        lblSeriesPosto = rot({});
        lblSeriesPosto->setWordWrap(true);
        g->addWidget(lblSeriesPosto, r, 2, 1, 3);
        g->setRowStretch(r + 1, 1);
        // A choice by the operator rewrites the explanation at once. The list is still empty when
        // this is connected; CarregaSeriesPosto fills it with its signals blocked and then calls
        // MostraSeriesPosto itself.
        connect(ListSeriePosto, &QComboBox::currentIndexChanged, this, [this] { MostraSeriesPosto(); });
    }
    v->addWidget(SSTab3, 1);
    auto* h = new QHBoxLayout;
    h->addWidget(caixa(chkPagebyPage, QStringLiteral("Imprimir página a página c/ mensagem")));
    h->addWidget(caixa(chkVerBtConta, QStringLiteral("Desligar o Botão Impressão Conta")));
    // The colour samples are shared by two pages: corOutros_ 0 and 1 and btCorPag_ 0 are for the
    // documents, corOutros_ 2 and 3 and btCorPag_ 1 for the payments.
    corOutros_[0] = new AmostraCor(QStringLiteral("Cor do Contorno"));
    btCorPag_[0] = new AmostraCor(QStringLiteral("Botão"));
    btCorPag_[0]->setToolTip(QStringLiteral("Click - Modificar Cor Botão"));
    corOutros_[1] = new AmostraCor(QStringLiteral("Cor da Letra Botão"));
    for (AmostraCor* a : {corOutros_[0], btCorPag_[0], corOutros_[1]}) {
        a->setMinimumWidth(70);
        h->addWidget(a);
    }
    v->addLayout(h);
    return w;
}

QWidget* frmConfPosto::construirPagamento()
{
    auto* w = new QGroupBox(QStringLiteral("MODOS DE  PAGAMENTO ALTERNATIVOS"));
    QGridLayout* g = grelha(w);
    // Five payment types fill rows of three, column pair by column pair: combo 21 has the caption
    // 4 and goes to row 0, columns 2 and 3. Row 3 stays free for the colour samples; a layout with
    // more than three rows would run into them.
    for (int i = 18; i <= 22; ++i) {
        ecrCombo_[i] = new DVDtCombo;
        g->addWidget(rot(QString::number(i - 17)), (i - 18) % 3, ((i - 18) / 3) * 2);
        g->addWidget(ecrCombo_[i], (i - 18) % 3, ((i - 18) / 3) * 2 + 1);
    }
    auto* h = new QHBoxLayout;
    corOutros_[2] = new AmostraCor(QStringLiteral("Cor do Contorno"));
    btCorPag_[1] = new AmostraCor(QStringLiteral("Botão"));
    btCorPag_[1]->setToolTip(QStringLiteral("Click - Modificar Cor do Botão"));
    corOutros_[3] = new AmostraCor(QStringLiteral("Cor da Letra Botão"));
    for (AmostraCor* a : {corOutros_[2], btCorPag_[1], corOutros_[3]}) {
        a->setMinimumSize(110, 26);
        h->addWidget(a);
    }
    h->addStretch(1);
    g->addLayout(h, 3, 0, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(4, 1);
    return w;
}

QWidget* frmConfPosto::construirLocais()
{
    auto* w = new QGroupBox(QStringLiteral("LOCAIS DE IMPRESSÃO DE PEDIDOS INTERNOS"));
    QGridLayout* g = grelha(w);
    // Three columns of boxes: 1 to 4, 5 to 8, 9 and 10.
    for (int k = 0; k < 3; ++k) g->addWidget(rot(QStringLiteral(" Modelo Ticket")), 0, k * 2 + 1);
    // Each box goes down four rows and then on to the next pair of columns: i = 9 is place 10, in
    // row 2, with its label in column 4 and its field in column 5. Row 0 holds the headings, hence
    // the + 1.
    for (int i = 0; i < 10; ++i) {
        const QString t = i == 3 ? QStringLiteral(" Local 4 : ") : QStringLiteral(" Local %1 :").arg(i + 1);
        g->addWidget(rot(t), i % 4 + 1, (i / 4) * 2);
        g->addWidget(ecrTxtMod_[i], i % 4 + 1, (i / 4) * 2 + 1);
    }
    for (int c : {1, 3, 5}) g->setColumnStretch(c, 1);
    g->setRowStretch(5, 1);
    return w;
}

QWidget* frmConfPosto::construirRelatorios()
{
    auto* w = new QWidget;
    QGridLayout* g = grelha(w);
    g->addWidget(rot(QStringLiteral(" Designação no Menu de Relatórios")), 0, 1);
    g->addWidget(rot(QStringLiteral(" Nome do Ficheiro")), 0, 2);
    g->addWidget(rot(QStringLiteral(" Utilizadores autorizados")), 0, 3);
    // The three fields with the same index describe one report: its name in the menu, its file and
    // the users allowed to open it. Row i + 1 leaves room for the headings.
    for (int i = 0; i < 6; ++i) {
        ecrMenu_[i] = new QLineEdit;
        ecrFile_[i] = new QLineEdit;
        ecrUsr_[i] = new QLineEdit;
        g->addWidget(rot(QString::number(i + 1)), i + 1, 0);
        g->addWidget(ecrMenu_[i], i + 1, 1);
        g->addWidget(ecrFile_[i], i + 1, 2);
        g->addWidget(ecrUsr_[i], i + 1, 3);
    }
    for (int c : {1, 2, 3}) g->setColumnStretch(c, 1);
    g->setRowStretch(7, 1);
    return w;
}

QWidget* frmConfPosto::construirGeneralidades()
{
    auto* w = new QWidget;
    QGridLayout* g = grelha(w);
    QGridLayout* t;
    auto* tpl = grupo(QStringLiteral(" Modelos dos Botões"), t);
    const char* nomes[6] = {" Menus ", " Botões", " Produtos", " Atalhos", " Mesas", " Teclado"};
    // Two blocks of three rows, each with a caption, a field and a key: i = 4 goes to row 1,
    // columns 3 to 5. The key and the field share the index, which is what ties a key to the
    // template it stands beside.
    for (int i = 0; i < 6; ++i) {
        ecrTemplate_[i] = new QLineEdit;
        btTemplate_[i] = new QPushButton(QStringLiteral("..."));
        btTemplate_[i]->setFixedWidth(26);
        t->addWidget(rot(QString::fromUtf8(nomes[i])), i % 3, (i / 3) * 3);
        t->addWidget(ecrTemplate_[i], i % 3, (i / 3) * 3 + 1);
        t->addWidget(btTemplate_[i], i % 3, (i / 3) * 3 + 2);
    }
    t->addWidget(caixa(ChkV2012, QStringLiteral("USAR MODELO VISUAL APÓS VERSÃO 2012")), 3, 0, 1, 3);
    ListEstilo = lista({QStringLiteral("Standard"), QStringLiteral("Clássico"), QStringLiteral("Plano")});
    ListCorTeclado = lista({QStringLiteral("Azul"), QStringLiteral("Branco"), QStringLiteral("Verde"), QStringLiteral("Terra"), QStringLiteral("Roxo")});
    auto* est = new QHBoxLayout;
    est->addWidget(rot(QStringLiteral(" Estilo Setas ")));
    est->addWidget(ListEstilo);
    est->addWidget(rot(QStringLiteral(" Cor do Teclado Numérico")));
    est->addWidget(ListCorTeclado);
    TeclaT = new widgets::BtnEnh;
    TeclaT->setObjectName(QStringLiteral("TeclaT"));
    TeclaT->setCaption(QStringLiteral("1"));
    TeclaT->setFixedSize(40, 40);
    est->addWidget(TeclaT);
    t->addLayout(est, 3, 3, 1, 3);
    g->addWidget(tpl, 0, 0, 1, 3);

    // All fourteen pairs are made first and then shared out by index: 7 to 13 to the colour
    // scheme, 3 to 6 to the keyboard, lblCor_[2] to the menus. What is left (both of 0 and 1, and
    // btnCor_[2]) goes on no layout and is hidden at the end of this method.
    for (int i = 0; i < 14; ++i) {
        lblCor_[i] = new AmostraCor;
        btnCor_[i] = new AmostraCor(QStringLiteral("Texto"));
        lblCor_[i]->setBorderVisible(false);
    }
    // The first three are the 3D effects of the button panels (products, tables, shortcuts), with
    // one decimal and from 0 to 1000; construirProdutos and construirMesas place them. The other
    // seven belong to the colour scheme below and are whole numbers that may be negative.
    for (int i = 0; i < 10; ++i) nEfeito_[i] = numero(i < 3 ? 1 : 0, i < 3 ? 0 : -32768, i < 3 ? 1000 : 32767);
    QGridLayout* c;
    auto* esquema = grupo(QStringLiteral(" Esquema  de Cores"), c);
    const char* grupos[7] = {"Gestão de Conta", "Operações", "Directos", "Pedidos", "Títulos e itens", "Cor de Fundo e Botões", "Valores/Totais"};
    c->addWidget(rot(QStringLiteral("Fundo")), 0, 0);
    c->addWidget(rot(QStringLiteral("Letra/Contorno")), 0, 1);
    c->addWidget(rot(QStringLiteral("3D")), 0, 2);
    // The arrays start at different offsets for the same group: with k = 0, "Gestão de Conta" uses
    // lblCor_[7], btnCor_[7], nEfeito_[3] and chkBordas_[0], all in row 1. The sample itself
    // carries the group's name, so there is no separate caption.
    for (int k = 0; k < 7; ++k) {
        lblCor_[7 + k]->setText(QString::fromUtf8(grupos[k]));
        c->addWidget(lblCor_[7 + k], k + 1, 0);
        c->addWidget(btnCor_[7 + k], k + 1, 1);
        c->addWidget(nEfeito_[3 + k], k + 1, 2);
        chkBordas_[k] = new QCheckBox(QStringLiteral("Bordas"));
        c->addWidget(chkBordas_[k], k + 1, 3);
    }
    c->setRowStretch(8, 1);
    g->addWidget(esquema, 1, 0, 2, 1);

    QGridLayout* k;
    auto* teclado = grupo(QStringLiteral("TECLADO"), k);
    const char* teclas[4] = {" Letras", " Pontuação", " Especiais", " Direcção ..."};
    // The keyboard's samples are 3 to 6, between the menu's and the colour scheme's. The texts
    // must stay in this order to match the colours behind those indexes.
    for (int i = 0; i < 4; ++i) {
        lblCor_[3 + i]->setText(QString::fromUtf8(teclas[i]));
        k->addWidget(lblCor_[3 + i], i, 0);
        k->addWidget(btnCor_[3 + i], i, 1);
    }
    k->addWidget(caixa(ChkSimTeclado, QStringLiteral("Símbolos Pretos")), 4, 0, 1, 2);
    Teclado = new widgets::DVTecladoIncCtrl;
    Teclado->setMinimumSize(150, 56);
    k->addWidget(Teclado, 5, 0, 1, 2);
    k->setRowStretch(5, 1);
    g->addWidget(teclado, 1, 1, 2, 1);

    QGridLayout* m;
    auto* menus = grupo(QStringLiteral(" Menus"), m);
    lblCor_[2]->setText(QStringLiteral(" MENU - COR DE FUNDO "));
    m->addWidget(lblCor_[2], 0, 0, 1, 2);
    menu3D0_ = numero(0, -32768, 32767);
    m->addWidget(rot(QStringLiteral("3D")), 1, 0);
    m->addWidget(menu3D0_, 1, 1);
    for (int i = 0; i < 2; ++i) {
        menu_[i] = new widgets::DVMenuVert;
        menu_[i]->setMinimumSize(70, 70);
        m->addWidget(menu_[i], 2, i);
    }
    m->setRowStretch(2, 1);
    btRestaurar = new QPushButton(QStringLiteral("Repor"));
    btRestaurar->setToolTip(QStringLiteral("Repor as cores por defeito"));
    m->addWidget(btRestaurar, 3, 0, 1, 2);
    g->addWidget(menus, 1, 2, 2, 1);

    // The "LIXO" samples are kept for the colour follow-ups, never shown.
    btnCorExtra0_ = new AmostraCor;
    // In no layout, these samples would have no parent: the page adopts them so that they are
    // deleted with it, and hides them so that they do not show over its other fields.
    for (QWidget* x : std::initializer_list<QWidget*>{btnCor_[0], btnCor_[1], btnCor_[2], lblCor_[0], lblCor_[1], btnCorExtra0_}) {
        x->setParent(w);
        x->hide();
    }
    g->setColumnStretch(0, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    return w;
}

namespace {
// The size fields of one button panel.
struct CamposPainel {
    // The grid belongs to the group box and is only borrowed here. r is the row being filled; the
    // caller moves it on, and also uses it for the widgets it places directly, so both kinds stay
    // on the same row.
    QGridLayout* g;
    int r = 0;
    void par(const QString& t, QWidget* x, int c)
    {
        // c counts pairs, not grid columns: c = 2 puts the label in column 4 and the field in
        // column 5. A panel's row therefore holds three pairs in six columns.
        g->addWidget(rot(t), r, c * 2);
        g->addWidget(x, r, c * 2 + 1);
    }
};
} // namespace

// Creates the fields of the three button panels, 0 for the products, 1 for the tables and 2 for
// the shortcuts, but places only 0 and 2. Those of index 1 wait for construirMesas, which has to
// run afterwards.
QWidget* frmConfPosto::construirProdutos()
{
    auto* w = new QWidget;
    QGridLayout* g = grelha(w);
    for (int i = 0; i < 3; ++i) {
        ecrLin_[i] = numero(1, -32768, 32767);
        nBordo_[i] = numero(1, -1000, 1000);
        ecrEspHor_[i] = numero(1, -10000, 10000);
        ecrEspVert_[i] = numero(1, -10000, 10000);
        // Made in the loop over the panels, but the index here is a measure, not a panel:
        // construirMesas places all three for the tables, as height, width and "M.Inf.".
        btDim_[i] = numero(1, -100000, 100000);
        corShadow_[i] = new AmostraCor(QStringLiteral("Sombra Direita/Inferior"));
        corHighlight_[i] = new AmostraCor(QStringLiteral("Sombra Esquerda/Superior"));
        tmpFont_[i] = new QLabel(QStringLiteral("AaBb"));
        tmpFont_[i]->setAlignment(Qt::AlignCenter);
        btFont_[i] = new QPushButton(QStringLiteral("Tipo e Cor da Letra"));
        painel_[i] = new widgets::PainelBotoes;
        newPainel_[i] = new widgets::DVPainelBts;
    }
    // Only the products and the tables have a number of columns. The shortcut bar is given a width
    // instead, in ecrLargura0_.
    for (int i = 0; i < 2; ++i) ecrCol_[i] = numero(1, -32768, 32767);
    // The first three are the panels again; 3 and 4 are extras. corFundo_[3] and corFundo_[4] are
    // the page backgrounds of tables and products, whose captions are set below, and ecrDir_[4]
    // with imgFundo_[4] is the image of the group button.
    for (int i = 0; i < 5; ++i) {
        corFundo_[i] = new AmostraCor(QStringLiteral("Cor Fundo"));
        ecrDir_[i] = new QLineEdit;
        imgFundo_[i] = new QLabel;
        imgFundo_[i]->setObjectName(QStringLiteral("ImgFundo%1").arg(i));
        imgFundo_[i]->setFixedSize(40, 40);
        // The picture is scaled to the fixed 40 by 40 square, so an image of any size leaves the
        // rows as they are.
        imgFundo_[i]->setScaledContents(true);
        imgFundo_[i]->setFrameShape(QFrame::StyledPanel);
    }
    corFundo_[3]->setText(QStringLiteral("Cor Fundo da Página de Mesas"));
    corFundo_[4]->setText(QStringLiteral("Cor Fundo da páginas de produtos"));
    corProd_[0] = new AmostraCor(QStringLiteral("Produto BLOQUEADO"));
    corProd_[2] = new AmostraCor(QStringLiteral("Cor Contorno de Selecção"));
    ecrLargura0_ = numero(1, -100000, 100000);

    QGridLayout* p;
    auto* prod = grupo(QStringLiteral(" BOTÕES DOS PRODUTOS"), p);
    CamposPainel c{p};
    c.par(QStringLiteral(" Nº Linhas"), ecrLin_[0], 0);
    c.par(QStringLiteral(" Nº Colunas"), ecrCol_[0], 1);
    c.par(QStringLiteral(" Contorno "), nBordo_[0], 2);
    ++c.r;
    c.par(QStringLiteral(" Efeito 3D"), nEfeito_[0], 0);
    c.par(QStringLiteral(" Esp. Horizontal"), ecrEspHor_[0], 1);
    c.par(QStringLiteral(" Esp. Vertical"), ecrEspVert_[0], 2);
    ++c.r;
    p->addWidget((btImg_[0] = new QPushButton(QStringLiteral("Imagem Base Botão..."))), c.r, 0, 1, 2);
    p->addWidget(ecrDir_[0], c.r, 2, 1, 3);
    p->addWidget(imgFundo_[0], c.r, 5);
    ++c.r;
    p->addWidget((btImg_[4] = new QPushButton(QStringLiteral("Imagem Botão Grupo ..."))), c.r, 0, 1, 2);
    p->addWidget(ecrDir_[4], c.r, 2, 1, 2);
    auto* resto = new QHBoxLayout;
    resto->addWidget(rot(QStringLiteral("Resto no Grupo")));
    resto->addWidget(ecrTxt_[49]);
    p->addLayout(resto, c.r, 4);
    p->addWidget(imgFundo_[4], c.r, 5);
    ++c.r;
    p->addWidget(btFont_[0], c.r, 0, 1, 2);
    p->addWidget(tmpFont_[0], c.r, 2);
    p->addWidget(corFundo_[0], c.r, 3);
    p->addWidget(corShadow_[0], c.r, 4);
    p->addWidget(corHighlight_[0], c.r, 5);
    ++c.r;
    p->addWidget(corProd_[0], c.r, 0, 1, 2);
    p->addWidget(corFundo_[4], c.r, 2, 1, 2);
    p->addWidget(caixa(ChkImgProduto, QStringLiteral("Imagem")), c.r, 4);
    p->addWidget(caixa(ChkTxImgProd, QStringLiteral("Texto e Imagem")), c.r, 5);
    ++c.r;
    // Left empty here: some of its entries are captions from the company's configuration, which
    // CarregaOpcoes adds when the screen is loaded.
    ListaBtProd = new QComboBox;
    p->addWidget(rot(QStringLiteral(" Descritivo do Botão de Produtos")), c.r, 0, 1, 2);
    p->addWidget(ListaBtProd, c.r, 2, 1, 2);
    p->addWidget(caixa(chkGrupoEsquema, QStringLiteral("Usa no grupoa cor dos atalhos")), c.r, 4, 1, 2);
    g->addWidget(prod, 0, 0);

    QGridLayout* a;
    auto* atal = grupo(QString(), a);
    CamposPainel d{a};
    a->addWidget(caixa(chkAtalhos, QStringLiteral("Barra de Atalhos em Produtos")), 0, 0, 1, 3);
    EcrAtalhos = lista({QStringLiteral("Esquerda"), QStringLiteral("Direita")});
    a->addWidget(rot(QStringLiteral(" Posição")), 0, 3);
    a->addWidget(EcrAtalhos, 0, 4);
    // Row 0 is already taken by the tick and the position list, placed directly in the grid, so
    // the pairs start at row 1.
    d.r = 1;
    d.par(QStringLiteral(" Nº Linhas"), ecrLin_[2], 0);
    d.par(QStringLiteral(" Largura"), ecrLargura0_, 1);
    d.par(QStringLiteral(" Contorno "), nBordo_[2], 2);
    ++d.r;
    d.par(QStringLiteral(" Efeito 3D"), nEfeito_[2], 0);
    d.par(QStringLiteral(" Esp. Horizontal"), ecrEspHor_[2], 1);
    d.par(QStringLiteral(" Esp. Vertical"), ecrEspVert_[2], 2);
    ++d.r;
    a->addWidget(btImg_[2] = new QPushButton(QStringLiteral("Imagem ...")), d.r, 0);
    a->addWidget(ecrDir_[2], d.r, 1, 1, 2);
    a->addWidget(imgFundo_[2], d.r, 3);
    a->addWidget(corProd_[2], d.r, 4, 1, 2);
    ++d.r;
    a->addWidget(btFont_[2], d.r, 0, 1, 2);
    a->addWidget(tmpFont_[2], d.r, 2);
    a->addWidget(corFundo_[2], d.r, 3);
    a->addWidget(corShadow_[2], d.r, 4);
    a->addWidget(corHighlight_[2], d.r, 5);
    g->addWidget(atal, 1, 0);

    // The preview has no layout; its panels are placed by coordinates in 120 by 150 pixels. The
    // shortcuts take x from 0 to 28 and the products 90 pixels from x = 30, filling the width. The
    // newer panels get the same rectangles only in CarregaOpcoes.
    auto* pre = new QWidget;
    pre->setMinimumSize(120, 150);
    for (int i : {0, 2}) {
        painel_[i]->setParent(pre);
        newPainel_[i]->setParent(pre);
    }
    painel_[0]->setGeometry(30, 0, 90, 150);
    painel_[2]->setGeometry(0, 0, 28, 150);
    g->addWidget(pre, 0, 1, 2, 1);
    g->setColumnStretch(0, 1);
    g->setRowStretch(2, 1);
    return w;
}

// Places the fields of index 1 that construirProdutos created, so it cannot run before it. Only
// the ticks, the signal colours, the two text fields and the table's own colour are made here.
QWidget* frmConfPosto::construirMesas()
{
    auto* w = new QWidget;
    QGridLayout* g = grelha(w);
    QGridLayout* p;
    auto* mesas = grupo(QStringLiteral(" BOTÕES DAS  MESAS"), p);
    CamposPainel c{p};
    c.par(QStringLiteral(" Nº Linhas"), ecrLin_[1], 0);
    c.par(QStringLiteral(" Nº Colunas"), ecrCol_[1], 1);
    c.par(QStringLiteral(" Contorno "), nBordo_[1], 2);
    ++c.r;
    c.par(QStringLiteral(" Efeito 3D"), nEfeito_[1], 0);
    c.par(QStringLiteral(" Esp. Horizontal"), ecrEspHor_[1], 1);
    c.par(QStringLiteral(" Esp. Vertical"), ecrEspVert_[1], 2);
    ++c.r;
    p->addWidget(btImg_[1] = new QPushButton(QStringLiteral("Imagem ...")), c.r, 0);
    p->addWidget(ecrDir_[1], c.r, 1, 1, 2);
    p->addWidget(imgFundo_[1], c.r, 3);
    p->addWidget(caixa(ChkImgMesa, QStringLiteral("Mostra Imagens")), c.r, 4);
    p->addWidget(caixa(chKTxImgMesa, QStringLiteral("Mostra Texto e Imagem")), c.r, 5);
    ++c.r;
    p->addWidget(btFont_[1], c.r, 0, 1, 2);
    p->addWidget(tmpFont_[1], c.r, 2);
    p->addWidget(corFundo_[1], c.r, 3);
    p->addWidget(corShadow_[1], c.r, 4);
    p->addWidget(corHighlight_[1], c.r, 5);
    ++c.r;
    const char* sinais[4] = {"LIVRE", "ACTUAL", "OCUPADA", "BLOQUEADA"};
    QGridLayout* si;
    auto* sinalizacao = grupo(QStringLiteral(" Cores de Sinalização"), si);
    for (int i = 0; i < 4; ++i) {
        corSelMesa_[i] = new AmostraCor(QString::fromLatin1(sinais[i]));
        si->addWidget(corSelMesa_[i], 0, i);
    }
    p->addWidget(sinalizacao, c.r, 0, 1, 4);
    CorMesaCheia = new AmostraCor(QStringLiteral("Cor de  Mesa Cheia"));
    p->addWidget(CorMesaCheia, c.r, 4);
    p->addWidget(corFundo_[3], c.r, 5);
    ++c.r;
    p->addWidget(caixa(chkCartao, QStringLiteral("MODO CARTÃO")), c.r, 0, 1, 2);
    p->addWidget(caixa(chkDesenho, QStringLiteral("USAR ESQUEMA LIVRE")), c.r, 2, 1, 2);
    p->addWidget(caixa(ChkAutoMesa, QStringLiteral("Sincronização automática do estado das Mesas")), c.r, 4, 1, 2);
    ++c.r;
    EcrTituMesa = new QLineEdit;
    EcrFormato = new QLineEdit;
    p->addWidget(rot(QStringLiteral(" Titulo Mesa :")), c.r, 0);
    p->addWidget(EcrTituMesa, c.r, 1, 1, 2);
    p->addWidget(rot(QStringLiteral("Format (v2012)")), c.r, 3);
    p->addWidget(EcrFormato, c.r, 4, 1, 2);
    ++c.r;
    p->addWidget(caixa(chkEtiqValor, QStringLiteral("Etiqueta c/ Valor")), c.r, 0, 1, 2);
    p->addWidget(caixa(ChkEtiqEuro, QStringLiteral("Ver Simbolo €")), c.r, 2, 1, 2);
    p->addWidget(caixa(chkEtiqZero, QStringLiteral("Ver Valor se = Zero")), c.r, 4, 1, 2);
    ++c.r;
    // The three measures close the group on a row of their own. The helper and the direct
    // placements share c.r, so it must have been moved on first, or these pairs would cover the
    // ticks of the label row.
    c.par(QStringLiteral(" Altura"), btDim_[0], 0);
    c.par(QStringLiteral(" Largura"), btDim_[1], 1);
    c.par(QStringLiteral(" M.Inf."), btDim_[2], 2);
    g->addWidget(mesas, 0, 0);
    auto* pre = new QWidget;
    pre->setMinimumSize(120, 150);
    // The tables' panels were made without a parent and are adopted here. The older one fills the
    // whole preview, and CarregaOpcoes copies its rectangle to the newer one.
    painel_[1]->setParent(pre);
    newPainel_[1]->setParent(pre);
    painel_[1]->setGeometry(0, 0, 120, 150);
    g->addWidget(pre, 0, 1);
    g->setColumnStretch(0, 1);
    g->setRowStretch(1, 1);
    return w;
}

QWidget* frmConfPosto::construirDivisao()
{
    auto* w = new QWidget;
    QGridLayout* g = grelha(w);
    ecrCombo_[23] = new DVDtCombo;
    ecrCombo_[24] = new DVDtCombo;
    QGridLayout* d;
    auto* div = grupo(QStringLiteral(" PRODUTOS PARA  DIVISÃO DE CONTA"), d);
    d->addWidget(rot(QStringLiteral(" Documento Para Divisão de Conta")), 0, 0);
    d->addWidget(ecrCombo_[23], 0, 1, 1, 2);
    d->addWidget(rot(QStringLiteral(" Entidade Associada")), 1, 0);
    d->addWidget(ecrCombo_[24], 1, 1, 1, 2);
    d->addWidget(rot(QStringLiteral("Referências / Designação")), 2, 1, 1, 2);
    // Uses products 0 to 4 of the six created by construirGeral; 5 is the discount voucher's. Each
    // description is read-only and stays beside the reference it belongs to.
    for (int i = 0; i < 5; ++i) {
        d->addWidget(rot(QStringLiteral("Produto %1").arg(i + 1)), 3 + i, 0);
        d->addWidget(ecrProduto_[i], 3 + i, 1);
        d->addWidget(ecrDesc_[i], 3 + i, 2);
    }
    d->addWidget(caixa(chkSpIva, QStringLiteral("Fazer separação por taxa de IVA")), 8, 0, 1, 3);
    d->addWidget(caixa(chkConfDiv, QStringLiteral("Pede Confirmação da Divisão de Conta")), 9, 0, 1, 3);
    d->setColumnStretch(2, 1);
    g->addWidget(div, 0, 0);

    QGridLayout* r;
    auto* frame15 = grupo(QString(), r);
    r->addWidget(caixa(chkRapidos, QStringLiteral(" Páginas de Rápidos (validar)")), 0, 0, 1, 4);
    txtRapidos = new QLineEdit;
    r->addWidget(txtRapidos, 1, 0, 1, 4);
    const char* bts[3] = {"Adicionar", "Remover", "Subir"};
    for (int i = 0; i < 3; ++i) {
        btLista_[i] = new QPushButton(QString::fromLatin1(bts[i]));
        r->addWidget(btLista_[i], 2, i);
    }
    ListaRapidos = new QListWidget;
    r->addWidget(ListaRapidos, 3, 0, 1, 4);
    auto* dica = rot(QStringLiteral("Utilizar o caracter / para separar a página principal das sub páginas dos rápidos. Ex.: Ementas/2ª feira"));
    dica->setWordWrap(true);
    r->addWidget(dica, 4, 0, 1, 4);
    g->addWidget(frame15, 0, 1);
    g->setColumnStretch(0, 3);
    g->setColumnStretch(1, 2);
    return w;
}

QWidget* frmConfPosto::construirVisor()
{
    auto* w = new QWidget;
    QGridLayout* g = grelha(w);
    // Only these three flags exist on this page: 0 for the scale, 1 for the display on another
    // monitor and 4 for the customer display. Code that goes through ecrFlag_ has to keep to these
    // indexes.
    for (int i : {0, 1, 4}) ecrFlag_[i] = new QCheckBox;
    ecrFlag_[4]->setText(QStringLiteral("Utiliza Visor de Cliente"));
    ecrFlag_[1]->setText(QStringLiteral("Visor noutro monitor"));
    ecrFlag_[0]->setText(QStringLiteral("Utiliza Balança"));
    QGridLayout* v;
    auto* frame1 = grupo(QStringLiteral(" Visor de Cliente"), v);
    v->addWidget(ecrFlag_[4], 0, 0, 1, 2);
    v->addWidget(ecrFlag_[1], 0, 2, 1, 2);
    EcrlisttMon = lista({QStringLiteral("Monitor 1 (Não usar)"), QStringLiteral("Monitor 2"), QStringLiteral("Monitor 3")});
    v->addWidget(EcrlisttMon, 2, 0, 1, 2);
    cfgVisor = new QPlainTextEdit;
    // Without wrapping, each line on the screen is one line of the configuration text, so a long
    // setting is not mistaken for two. The scale's text below is set the same way.
    cfgVisor->setLineWrapMode(QPlainTextEdit::NoWrap);
    v->addWidget(rot(QStringLiteral(" Configuração : CFGVISOR.txt")), 1, 0, 1, 4);
    v->addWidget(cfgVisor, 3, 0, 1, 4);
    btVisor_[0] = new QPushButton(QStringLiteral("Gravar"));
    btVisor_[0]->setToolTip(QStringLiteral("Gravar configurações do visor"));
    btVisor_[1] = new QPushButton(QStringLiteral("Anular"));
    btVisor_[1]->setToolTip(QStringLiteral("Anular alterações na configuração do  visor"));
    v->addWidget(btVisor_[0], 2, 2);
    v->addWidget(btVisor_[1], 2, 3);
    v->setColumnStretch(1, 1);
    v->setColumnStretch(3, 1);
    g->addWidget(frame1, 0, 0);
    QGridLayout* b;
    auto* frame3 = grupo(QStringLiteral(" Balança"), b);
    b->addWidget(ecrFlag_[0], 0, 0);
    btPortas = new QPushButton(QStringLiteral("Portas COM"));
    btPortas->setToolTip(QStringLiteral("Testar a Configuração de Portas COM"));
    b->addWidget(btPortas, 0, 2);
    cfgBalanca = new QPlainTextEdit;
    cfgBalanca->setLineWrapMode(QPlainTextEdit::NoWrap);
    b->addWidget(rot(QStringLiteral(" Configuração : CFGBAL.txt")), 1, 0, 1, 4);
    b->addWidget(cfgBalanca, 3, 0, 1, 4);
    btBalanca_[0] = new QPushButton(QStringLiteral("Gravar"));
    btBalanca_[0]->setToolTip(QStringLiteral("Gravar configurações da balança"));
    btBalanca_[1] = new QPushButton(QStringLiteral("Anular"));
    btBalanca_[1]->setToolTip(QStringLiteral("Anular alterações na configuração da balança"));
    b->addWidget(btBalanca_[0], 2, 2);
    b->addWidget(btBalanca_[1], 2, 3);
    b->setColumnStretch(1, 1);
    g->addWidget(frame3, 0, 1);
    return w;
}

QWidget* frmConfPosto::construirAvancadas()
{
    auto* w = new QWidget;
    QGridLayout* g = grelha(w);
    // The indexes used are not consecutive. 4 is the screen saver's minutes, 0 the interval for
    // polling messages, and 5, 6 and 7 the days for documents, cash summaries and orders. Each is
    // placed further down in its own group.
    for (int i : {0, 4, 5, 6, 7}) ecrNum_[i] = numero(0, -32768, 32767);

    ssTabCfg = new QTabWidget;
    // The five pages exist before they are filled, so each block below only lays out its own.
    // Their order here is the order of the tab titles.
    for (int i = 0; i < 5; ++i) frCfg_[i] = new QWidget;
    {
        QGridLayout* t = grelha(frCfg_[0]);
        QCheckBox** cs[] = {&ChkPagDirON, &ChkNIfDirecto, &ChkPOS, &ChkOpPOS, &chkStar, &ChkSuspende, &chkSalta, &chkVerBtGaveta, &chkMaximizar, &chkConta};
        const char* ts[] = {"Mostra botão do pagamento imediato", "Mostra botão de acesso directo ao  NIF",
                            "Recolha de dados tipo POS passa a ecrã principal", "Usa recolha de dados tipo POS como opcional",
                            "Estrela ON", "Coloca em modo suspensão quando bloqueia o ecrã",
                            "Após pagamento salta para página com mesas", "Esconde Abertura de gaveta", "Ecrã Título reduzido",
                            "Conta à  Esquerda"};
        // Five ticks to a side, each over two grid columns: i = 7, "Esconde Abertura de gaveta",
        // goes to row 2, columns 2 and 3. The position also pairs cs with ts, so both arrays
        // change together. Row 5 is left for the list and the width.
        for (int i = 0; i < 10; ++i) t->addWidget(caixa(*cs[i], QString::fromUtf8(ts[i])), i % 5, (i / 5) * 2, 1, 2);
        PosVisor = lista({QStringLiteral("em Baixo"), QStringLiteral("em Cima"), QStringLiteral("Escondido")});
        t->addWidget(rot(QStringLiteral("Total a Pagar")), 5, 0);
        t->addWidget(PosVisor, 5, 1);
        EcrLarg = numero(0, -32768, 32767);
        t->addWidget(rot(QStringLiteral("Largura Conta")), 5, 2);
        t->addWidget(EcrLarg, 5, 3);
        t->setRowStretch(6, 1);
    }
    {
        QGridLayout* t = grelha(frCfg_[1]);
        QCheckBox** cs[] = {&chkDescKV, &chkPrCli, &ChkNotasQT, &ChkNotasDE, &ChkEcrQT, &chkVERE, &ChkDesconto, &chkLotesOFF};
        const char* ts[] = {"Não calcular o desconto sobre o PVP ( «MODO KV» )", "Processar preços/descontos por cliente no «MODO KV»",
                            "Editar Campo Notas ", "Preenchido substitui a designação do produto",
                            "Desligar Ecrã Quantidade (só fica activo se PVP=0)", "Ver existência (só disponível no modo produção)",
                            "Permite a edição de descontos", "Desligar a recolha de Lotes"};
        // The same scheme with four ticks to a side: i = 6, "Permite a edição de descontos", is in
        // row 2, column 2. Row 4 is free for the order of the lots.
        for (int i = 0; i < 8; ++i) t->addWidget(caixa(*cs[i], QString::fromUtf8(ts[i])), i % 4, (i / 4) * 2, 1, 2);
        ListLotes = lista({QStringLiteral("Código/DESC"), QStringLiteral("Código/ASC"), QStringLiteral("Data/DESC"), QStringLiteral("Data/ASC")});
        t->addWidget(rot(QStringLiteral("Lotes (Ordem)")), 4, 2);
        t->addWidget(ListLotes, 4, 3);
        t->setRowStretch(5, 1);
    }
    {
        QGridLayout* t = grelha(frCfg_[2]);
        // CarregaOpcoes leaves this tick enabled only in production mode, as it does chkVERE on
        // the page before.
        t->addWidget(caixa(chkTP, QStringLiteral("Posto de Entrada")), 0, 0, 1, 2);
        ListImpBT = lista({QStringLiteral("Lista de Documentos"), QStringLiteral("Imprimir Ult.Documento"), QStringLiteral("Entregas"), QStringLiteral("Bloquear Ecrã")});
        t->addWidget(rot(QStringLiteral("Botão (Lista/Ult.Documento/Entregas/Bloq) =")), 1, 0);
        t->addWidget(ListImpBT, 1, 1);
        t->addWidget(caixa(chkMinimizar, QStringLiteral("Pode Minimizar Aplicação")), 2, 0, 1, 2);
        t->addWidget(caixa(chkUsaEquipMesa, QStringLiteral("Usa equipamento de consulta de mesas")), 3, 0, 1, 2);
        t->addWidget(caixa(chkEstafeta, QStringLiteral("Imprimir o documento após indicar o Estafeta responsável pela entrega")), 4, 0, 1, 2);
        auto* scr = new QHBoxLayout;
        scr->addWidget(caixa(chkSCR, QStringLiteral("Protecção de ecrã após")));
        scr->addWidget(ecrNum_[4]);
        scr->addWidget(rot(QStringLiteral(" Minutos")));
        scr->addStretch(1);
        t->addLayout(scr, 5, 0, 1, 2);
        t->setRowStretch(6, 1);
    }
    {
        QGridLayout* t = grelha(frCfg_[3]);
        t->addWidget(caixa(chkQtNeg, QStringLiteral("Aceitar quantidades negativas (não usar)")), 0, 0, 1, 3);
        t->addWidget(caixa(chkOldProd, QStringLiteral("Usar o ecrã de manutenção de PRODUTOS da versão anterior (compatibilidade)")), 1, 0, 1, 3);
        t->addWidget(caixa(chkOldCliente, QStringLiteral("Usar o ecrã de manutenção de CLIENTES da versão anterior (compatibilidade)")), 2, 0, 1, 3);
        t->addWidget(caixa(chkEnviaAT, QStringLiteral("Activar envio de Guias para AT")), 3, 0);
        TpEnvioAT = numero(0, -32768, 32767);
        auto* env = new QHBoxLayout;
        env->addWidget(rot(QStringLiteral("Tempo de Envio")));
        env->addWidget(TpEnvioAT);
        env->addWidget(rot(QStringLiteral(" Minutos")));
        env->addStretch(1);
        t->addLayout(env, 3, 1, 1, 2);
        t->addWidget(caixa(chkPort274, QStringLiteral("Utilizar a  Portaria 274/2013")), 4, 0, 1, 3);
        t->addWidget(caixa(chkTIva, QStringLiteral("Activar no menu de consultas ecrã de alteração de taxas de IVA")), 5, 0, 1, 3);
        t->setRowStretch(6, 1);
    }
    {
        QGridLayout* t = grelha(frCfg_[4]);
        t->addWidget(caixa(chkNLinConta, QStringLiteral("Mostrar o Nº de linhas na conta")), 0, 0, 1, 3);
        t->addWidget(caixa(chkEdtLin, QStringLiteral("Permitir a edição das linhas para alteração de preço e quantidade")), 1, 0, 1, 3);
        EcrPrefixoCBar = numero(0, -32768, 32767);
        t->addWidget(rot(QStringLiteral(" Prefixo p/ Sinalizar Leitor de Código de Barras")), 2, 0);
        t->addWidget(EcrPrefixoCBar, 2, 1);
        t->addWidget(caixa(chkInv, QStringLiteral("Ligar a opção de recolha do inventário")), 3, 0);
        // Filled by CarregaListasBD with the open inventories; the item's data is the inventory's
        // identifier, the text only its code and description.
        CbInventario = new QComboBox;
        t->addWidget(rot(QStringLiteral(" Doc.Inventário")), 3, 1);
        t->addWidget(CbInventario, 3, 2);
        t->addWidget(caixa(ChkAtCode, QStringLiteral("Recolhe código AT da Guia Global")), 4, 0);
        t->addWidget(caixa(ChkATCodeOb, QStringLiteral("Preenchimento obrigatório")), 4, 1, 1, 2);
        t->setColumnStretch(2, 1);
        t->setRowStretch(5, 1);
    }
    const char* tt[5] = {"Ecrã de Trabalho", "Ecrã de Quantidade", "Diversos", "Outros", "Especiais"};
    for (int i = 0; i < 5; ++i) ssTabCfg->addTab(frCfg_[i], QString::fromUtf8(tt[i]));
    auto* frame4 = new QWidget;
    {
        auto* l = new QVBoxLayout(frame4);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(ssTabCfg);
    }
    g->addWidget(frame4, 0, 0, 1, 2);

    QGridLayout* b;
    auto* frame2 = grupo(QStringLiteral("Quando FECHAR a aplicação deve fazer"), b);
    EcrShutdown = lista({QStringLiteral("Abre Menu de Seleccção"), QStringLiteral("Encerra o Sistema"), QStringLiteral("Regressa ao Windows")});
    b->addWidget(rot(QStringLiteral(" Seguranças :")), 0, 0, 1, 2);
    b->addWidget(rot(QStringLiteral(" e depois")), 0, 2);
    b->addWidget(EcrShutdown, 0, 3, 1, 4);
    const char* dias[7] = {"Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom"};
    // The days run from Monday at 0 to Sunday at 6. Where a day number comes from another source,
    // its first day has to be matched to this one.
    for (int i = 0; i < 7; ++i) {
        ckhBAK_[i] = new QCheckBox(QString::fromLatin1(dias[i]));
        b->addWidget(ckhBAK_[i], 1, i);
    }
    b->addWidget(caixa(ChkBackup, QStringLiteral("Obrigatórias nos dias indicados")), 2, 0, 1, 5);
    btEditor = new QPushButton(QStringLiteral("Editar"));
    btEditor->setToolTip(QStringLiteral("Editar Configuração dos Backups"));
    b->addWidget(btEditor, 2, 5, 1, 2);
    cfgCopy = new QPlainTextEdit;
    // Shows the backup settings without letting them be typed over; the edit key beside it is the
    // way to change them.
    cfgCopy->setReadOnly(true);
    cfgCopy->setMaximumHeight(60);
    b->addWidget(cfgCopy, 3, 0, 1, 7);
    g->addWidget(frame2, 1, 0, 2, 1);

    QGridLayout* d;
    auto* frame5 = grupo(QStringLiteral("Nº DE DIAS P/ CONSULTAS"), d);
    d->addWidget(rot(QStringLiteral(" Doc.(s)")), 0, 0);
    // The order on the screen is 5, 7, 6: documents, orders, cash summaries. The indexes must not
    // be put in sequence, or the orders and the cash summaries would swap their days.
    d->addWidget(ecrNum_[5], 0, 1);
    d->addWidget(rot(QStringLiteral(" Enc(s).")), 0, 2);
    d->addWidget(ecrNum_[7], 0, 3);
    d->addWidget(rot(QStringLiteral(" R.Caixa ")), 0, 4);
    d->addWidget(ecrNum_[6], 0, 5);
    g->addWidget(frame5, 1, 1);

    QGridLayout* e;
    auto* frCfgs = grupo(QStringLiteral("Titulo/Descrição do Programa Externo"), e);
    // These fields come from construirGeral and are only placed here: 29 and 32 on one row with a
    // slash between them, 30 below with the key that stands beside it.
    e->addWidget(ecrTxt_[29], 0, 0);
    e->addWidget(rot(QStringLiteral("/")), 0, 1);
    e->addWidget(ecrTxt_[32], 0, 2, 1, 2);
    e->addWidget(ecrTxt_[30], 1, 0, 1, 4);
    btExe = new QPushButton(QStringLiteral("..."));
    btExe->setFixedWidth(26);
    e->addWidget(btExe, 1, 4);
    g->addWidget(frCfgs, 2, 1);

    QGridLayout* r;
    auto* frReceptor = grupo(QStringLiteral("COMUNICAÇÃO COM PDA'S"), r);
    r->addWidget(caixa(chkRecebe, QStringLiteral("Receptor de Msg's")), 0, 0);
    r->addWidget(rot(QStringLiteral("Código >")), 0, 1);
    CodServer = new QLineEdit;
    r->addWidget(CodServer, 0, 2, 1, 2);
    r->addWidget(rot(QStringLiteral(" Intervalo de Pesquisa de Msg's")), 1, 0, 1, 2);
    r->addWidget(ecrNum_[0], 1, 2);
    r->addWidget(rot(QStringLiteral(" Activar Programa para recolha de dados do PDA")), 2, 0, 1, 4);
    r->addWidget(ecrTxt_[31], 3, 0, 1, 3);
    btExe2 = new QPushButton(QStringLiteral("..."));
    btExe2->setFixedWidth(26);
    r->addWidget(btExe2, 3, 3);
    r->setColumnStretch(2, 1);
    g->addWidget(frReceptor, 3, 1);
    Command1 = new QPushButton(QStringLiteral("Configurar Posto de Trabalho"));
    g->addWidget(Command1, 3, 0);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    g->setRowStretch(0, 1);
    return w;
}

// ---- opening ---------------------------------------------------------------------------

int frmConfPosto::exec()
{
    // A caller may run Abrir itself and change fields before showing the dialog; the flag keeps
    // exec from loading everything again and wiping those changes.
    if (!aberto_) Abrir();
    return QDialog::exec();
}

void frmConfPosto::showEvent(QShowEvent* e)
{
    // The base class handles the event first. The whole content sits in frDados, so making it
    // visible at every show keeps the dialog from coming up blank if the frame had been hidden.
    QDialog::showEvent(e);
    frDados->setVisible(true);
}

bool frmConfPosto::event(QEvent* e)
{
    // The current help topic is one value shared by the whole program and another window may have
    // set its own, so it is put back whenever this window becomes active. The event still goes on
    // to QDialog::event, which Qt needs for its own handling.
    if (e->type() == QEvent::WindowActivate) {
        auto& v = DV2004RotinasBase::Valores();
        v.AjudaActual = v.AjudaPrograma;
        frDados->setVisible(true);
    }
    return QDialog::event(e);
}

void frmConfPosto::Abrir()
{
    // Set before the loading, so a failure is told once and not tried again by exec. An exception
    // skips the steps that remain, and the dialog then opens with what had been loaded so far.
    aberto_ = true;
    try {
        // The order matters. LimpaCampos would erase values already loaded, and the list loaders
        // clear their combos and fill them anew, so a choice made before them would be lost.
        // CarregaConfiguracao therefore comes after the fields are cleared and the lists filled.
        LimpaCampos();
        CarregaOpcoes();
        CarregaListasBD();
        CarregaPrecos();
        CarregaConfiguracao();
        CarregaCfgVisor();
        CarregaCfgBalanca();
        MostraBackups();
        // Only the frame of the tab shown takes input, from the start.
        for (int i = 1; i < 5; ++i) frEcrBase_[i]->setEnabled(false);
        for (int i = 1; i < 8; ++i) frEcrTab_[i]->setEnabled(false);
        ssTabBase->setCurrentIndex(0);
        // The previous tab is given as 1 so that the call below goes through a real change: frame
        // 1 is disabled, frame 0 enabled and antBase_ becomes 0. It is called directly because
        // setCurrentIndex(0) signals nothing when tab 0 is already the current one.
        antBase_ = 1;
        mudaSeparador(ssTabBase, antBase_, 0, [this](int i) { return frEcrBase(i); });
        SSTab1->setCurrentIndex(0);
        antTab1_ = 1;
        mudaSeparador(SSTab1, antTab1_, 0, [this](int i) { return frEcrTab(i); });
    } catch (const platform::VbError& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CARREGAR DADOS DO POSTO"), e.number(), e.description());
    } catch (const std::exception& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CARREGAR DADOS DO POSTO"), -1, QString::fromUtf8(e.what()));
    }
}

void frmConfPosto::mudaSeparador(QTabWidget*, int& anterior, int agora, const std::function<QWidget*(int)>& frame)
{
    // Disabling comes before enabling, so when both indexes are the same the frame ends up
    // enabled. A missing frame is skipped. The caller's variable is updated through the reference,
    // ready for the next change.
    if (QWidget* f = frame(anterior)) f->setEnabled(false);
    if (QWidget* f = frame(agora)) f->setEnabled(true);
    anterior = agora;
}

void frmConfPosto::LimpaCampos()
{
    // Goes through the whole array, including the fields no page shows, so nothing from an earlier
    // load stays behind in a hidden field. Every element must have been created by then.
    for (QLineEdit* t : ecrTxt_) t->clear();
    for (QLineEdit* t : ecrTxtMod_) t->clear();
    for (int i = 0; i < 6; ++i) {
        ecrProduto_[i]->clear();
        // The tag travels with the product's reference, so it goes back to "0" as the text is
        // cleared. Clearing only the text would leave the former product's tag behind an empty
        // field.
        ecrProduto_[i]->setProperty("Tag", QStringLiteral("0"));
        ecrDesc_[i]->clear();
        ecrDesc_[i]->setEnabled(false);
    }
}

void frmConfPosto::CarregaOpcoes()
{
    if (ecraVenda_) {
        const QRect r = ecraVenda_->geometry();
        // Centres the dialog over the sale screen: with 1024 by 768 there and 800 by 600 here, it
        // moves by 112 and 84 from that screen's corner. On a smaller sale screen the difference
        // is negative and qMax makes it 0, so the top left corner with the first fields stays
        // within it.
        move(ecraVenda_->mapToGlobal(QPoint(0, 0)) + QPoint(qMax(0, (r.width() - width()) / 2), qMax(0, (r.height() - height()) / 2)));
    }
    // The colour arrives as a signed Windows value. The conversion to unsigned keeps the same
    // bits, so a value with the highest bit set, negative as a signed number, reaches the
    // conversion intact.
    const QColor fundo = platform::colorFromWin(uint32_t(corFundoEcra_));
    for (QWidget* x : std::initializer_list<QWidget*>{this, frDados, ssTabBase}) {
        QPalette p = x->palette();
        p.setColor(QPalette::Window, fundo);
        x->setPalette(p);
        // A child widget does not paint its palette's window colour by itself; without this the
        // new colour would be set but might not be seen.
        x->setAutoFillBackground(true);
    }
    const bool armazens = cfg_.TemArmazens();
    linhaArmazem_[0]->setVisible(armazens);
    linhaArmazem_[1]->setVisible(armazens);

    const config::ConfigBase& cb = config::configBase();
    // The "none" text goes in first, so the index is the state's number: index 2 is state 2, and 0
    // means no state. The names come from the company's configuration, separately for products and
    // clients, and the list is cleared first so that a second load does not double it.
    auto estados = [&](QComboBox* c, const QString& primeiro, int n, bool cliente) {
        c->clear();
        c->addItem(primeiro);
        for (int i = 1; i <= n; ++i) c->addItem(cliente ? cb.StCli(i) : cb.StProd(i));
    };
    estados(ListConfQt, QStringLiteral("N/Usa"), 4, false);
    estados(ListConfMsg, QStringLiteral("N/Usa"), 4, false);
    estados(ListTipoCli, QStringLiteral("Nenhum"), 5, true);
    ListImpTotal->clear();
    ListImpTotal->addItems({QStringLiteral("N/Usa"), QStringLiteral("Documento ")});
    ListaBtProd->clear();
    ListaBtProd->addItems({QStringLiteral("Definido na Lista"), QStringLiteral("Designação"), QStringLiteral("Referência")});
    // Ten entries in all: three fixed ones at 0 to 2, the four configured captions at 3 to 6 and
    // three more at 7 to 9. A caption is added even when it is empty, which keeps the later
    // positions from moving.
    for (int i = 1; i <= 4; ++i) ListaBtProd->addItem(cb.OBSProd(i));
    ListaBtProd->addItems({QStringLiteral("Código/Descrição"), QStringLiteral("«Código»/Descrição"), QStringLiteral("Código - Descrição")});

    // The threshold takes as many decimals as the sales format: "#,##0.000" gives 3. With no
    // format configured "0.00" stands in for it, since an empty one would give 0 and cut the
    // cents.
    ValorImpAuto->setDecimals(casasDe(cb.VendasFormato.isEmpty() ? QStringLiteral("0.00") : cb.VendasFormato));
    const bool producao = DV2004RotinasBase::Valores().ModoProducao;
    chkTP->setEnabled(producao);
    chkVERE->setEnabled(producao);
    chkListaP->show();
    ssTabCfg->setCurrentIndex(0);
    SSTab2->setCurrentIndex(0);
    // The older and the newer preview of each panel share one rectangle, so either can be shown in
    // the same place. The copy is made here, after the older ones have been positioned by their
    // pages.
    for (int i = 0; i < 3; ++i) newPainel_[i]->setGeometry(painel_[i]->geometry());
    // The shortcut bar has no 2012 preview of its own.
    newPainel_[2]->hide();
}

void frmConfPosto::CarregaPrecos()
{
    const config::ConfigBase& cb = config::configBase();
    ecrList0_->clear();
    // The position in the list identifies the price, so all nine entries are added in this order.
    // The first four take the company's own names for its prices, and one left without a name
    // still holds its place.
    ecrList0_->addItems({cb.TxtPVP, cb.txtPvp1, cb.txtPvp2, cb.txtPvp3, QStringLiteral("PVP Fornec.(N/U)"),
                         QStringLiteral("PUC Fornec.(N/U)"), QStringLiteral("PUCompra"), QStringLiteral("PMCusto"), QStringLiteral("<n/a>")});
}

void frmConfPosto::CarregaListasBD()
{
    // The connection can be missing. The combos are then still given their table, fields and
    // condition, but nothing is read: the method returns once the series have been cleared, before
    // any query.
    db::Connection* cn = cfg_.AdoCn();
    const auto& T = Brel2004Rotinas::Tabelas();
    const bool producao = DV2004RotinasBase::Valores().ModoProducao;
    // Supplies the spellings that differ between database engines. It is null without a
    // connection, and the conditions built without it are never run.
    const db::cls2004MotorSQL* m = cn ? &cn->motor() : nullptr;
    // The active-type tail, in this engine's spelling.
    const QString D = m ? QStringLiteral(" AND ActivoDoc = 1  AND %1 = '0'  AND %2 = '0' ")
                              .arg(m->Substr(QStringLiteral("Extra3Doc"), QStringLiteral("22"), QStringLiteral("1")),
                                   m->Substr(QStringLiteral("Extra3Doc"), QStringLiteral("34"), QStringLiteral("1")))
                        : QString();
    // For the main document: production mode takes the types with DestTipodoc 0, a sale point
    // those with DestTipodoc 1 whose SAFTTipoDoc is one of three. Every condition starts with
    // WHERE because the tail D starts with AND and is simply appended; D cannot be used on its
    // own.
    const QString A = producao ? QStringLiteral(" WHERE DestTipodoc = 0 AND TipoDoc = 0")
                               : QStringLiteral(" WHERE DestTipodoc = 1 AND TipoDoc = 0  AND SAFTTipoDoc IN ( 1, 19, 27 )");
    // For the additional documents: the same in production mode, but at a sale point a longer
    // list, which includes the main document's three.
    const QString B = producao ? QStringLiteral(" WHERE DestTipodoc = 0  AND TipoDoc = 0")
                               : QStringLiteral(" WHERE DestTipodoc = 1  AND TipoDoc = 0 AND SAFTTipoDoc IN ( 1, 2, 4, 12, 13, 19, 27, 29, 30, 31, 32, 33, 35 ) ");
    // Only describes what the combo will read; the reading is done by Carregar further down. A
    // table name missing from the program's table list falls back to the standard name.
    auto tipoDoc = [&](int i, const QString& cond) {
        DVDtCombo* c = ecrCombo_[i];
        c->Tabela = T.TipoDocumento.isEmpty() ? QStringLiteral("TipoDocumento") : T.TipoDocumento;
        c->CampoID = QStringLiteral("IdTipoDoc");
        c->CampoCodigo = QStringLiteral("CodTipoDoc");
        c->CampoDesc = QStringLiteral("DesTipoDoc");
        c->Condicao = cond;
    };
    // The same as tipoDoc for the other tables, whose identifier, code and description fields each
    // have their own names. An empty condition leaves every row of the table in the list.
    auto outra = [&](int i, const QString& tabela, const QString& padrao, const char* id, const char* cod, const char* desc, const QString& cond) {
        DVDtCombo* c = ecrCombo_[i];
        c->Tabela = tabela.isEmpty() ? padrao : tabela;
        c->CampoID = QString::fromLatin1(id);
        c->CampoCodigo = QString::fromLatin1(cod);
        c->CampoDesc = QString::fromLatin1(desc);
        c->Condicao = cond;
    };
    tipoDoc(0, A + D);
    for (int i : {14, 15, 16, 17, 27, 28, 29, 30}) tipoDoc(i, B + D);
    // The bill rows of the two document pages, each limited to a single SAFTTipoDoc and to types
    // with MovStockDoc 0. Unlike combos 0 and 14 to 17, these conditions do not change with the
    // production mode.
    tipoDoc(25, QStringLiteral(" WHERE DestTipodoc = 1  AND TipoDoc = 0  AND MovStockDoc = 0 AND SAFTTipoDoc = 12 ") + D);
    tipoDoc(31, QStringLiteral(" WHERE DestTipodoc = 1  AND TipoDoc = 0  AND MovStockDoc = 0 AND SAFTTipoDoc = 34 ") + D);
    tipoDoc(26, QStringLiteral(" WHERE DestTipodoc = 1  AND TipoDoc = 1  AND SAFTTipoDoc = 9 ") + D);
    // Takes no D, so the document for dividing a bill is chosen among inactive types as well.
    tipoDoc(23, QStringLiteral(" WHERE DestTipodoc = 0  AND TipoDoc = 0"));
    // A null OffEntidade has to count as 0: in SQL a comparison with null is not true, so the
    // clients whose field was never filled would vanish from the list.
    const QString semOff = m ? m->IsNull(QStringLiteral("OffEntidade"), QStringLiteral("0")) : QStringLiteral("OffEntidade");
    // Production mode offers every entity. A sale point offers only clients that are active, not
    // switched off and not exempt from VAT.
    if (producao) outra(1, T.Entidade, QStringLiteral("Entidade"), "IdEntidade", "CodEntidade", "NomeEntidade", QString());
    else
        outra(1, T.Cliente, QStringLiteral("Cliente"), "IdEntidade", "CodEntidade", "NomeEntidade",
              QStringLiteral(" WHERE IvaIsentoEntidade = 0  AND %1 = 0 AND ActivaEntidade = 1 ").arg(semOff));
    outra(24, T.Entidade, QStringLiteral("Entidade"), "IdEntidade", "CodEntidade", "NomeEntidade", QString());
    outra(2, T.Armazem, QStringLiteral("Armazem"), "IdArmazem", "CodArmazem", "DescArmazem", QString());
    for (int i : {3, 8}) outra(i, T.Contabanco, QStringLiteral("Contabanco"), "IdContaB", "CodContaB", "DescContaB", QString());
    // The payment types serve the receipt, the five alternative payments and the cash movements
    // alike. Each combo reads its own copy, so a choice in one leaves the others alone.
    for (int i : {4, 18, 19, 20, 21, 22, 5, 9, 10, 11, 12, 13})
        outra(i, T.TipoPagamento, QStringLiteral("TipoPagamento"), "IdTipoPagamento", "CodTipoPagamento", "DescTipoPagamento", QString());
    outra(6, T.Categoria, QStringLiteral("Categoria"), "IdCategoria", "CodCategoria", "DescCategoria", QString());
    outra(7, T.CCusto, QStringLiteral("CCusto"), "IdCCusto", "CodCCusto", "DescCCusto", QString());

    // Cleared before the connection is tested, so that reloading without one does not leave the
    // former series on offer.
    seriesEmpresa.clear();
    if (!cn) return;
    for (DVDtCombo* c : ecrCombo_)
        if (c) c->Carregar(*cn);
    {
        // The codes and series are kept in capitals because TiposDoPosto and CarregaSeriesPosto
        // compare them that way, and the stopped flag is turned round into aberta. If the reading
        // fails its message is shown and the list stays empty, so every type is then told as
        // having no open series.
        const auto lidas = documents::SeriesVenda(*cn);
        if (lidas)
            for (const documents::SerieVenda& sv : *lidas) seriesEmpresa.push_back({sv.codigo.toUpper(), sv.serie.toUpper(), !sv.parada});
        else
            DV2004RotinasBase::MostraInfo(lidas.resultado().texto(), QStringLiteral("Dorvamelix"), 1, 0, -1, -1);
    }

    // The open inventories. A database without the fiscal-inventory table offers none.
    CbInventario->clear();
    // The table is looked for before it is queried, since on an older database the query would
    // fail and show an error for something that is simply not used there.
    if (DV2004RotinasBase::ExisteTabela(QStringLiteral("InvFiscal"), *cn)) {
        // Text and data are separate: the first two columns make the visible text and the third,
        // the identifier, goes in as the item's data. A failed query is told to the operator and
        // does not stop the loading.
        db::Recordset rs = cn->OpenRecordset(QStringLiteral("SELECT CodInvF, DescInvF, IdInvF FROM InvFiscal WHERE StatusInvF <= 1 ORDER BY IdInvF"));
        if (!rs.ok()) DV2004RotinasBase::MostraInfo(rs.error(), QStringLiteral("Dorvamelix"), 1, 0, -1, -1);
        for (; !rs.Eof(); rs.MoveNext()) CbInventario->addItem(rs.Text(0) + QStringLiteral(" - ") + rs.Text(1), rs.Text(2));
    }
}

// ---- the sale point's own series ---------------------------------------------------------

QStringList frmConfPosto::TiposDoPosto() const
{
    // The result keeps the order of the loop, so the main document comes first in the explanation
    // and in the messages built from it.
    QStringList r;
    // The main document, then the others of the "Documentos" tab; receipts keep the company's.
    for (int i : {0, 14, 15, 16, 17, 31, 27, 28, 29, 30, 25}) {
        const QString c = ecrCombo_[size_t(i)] ? ecrCombo_[size_t(i)]->Codigo().trimmed().toUpper() : QString();
        // The same type may be chosen in several combos but counts once: with "FT" in the main
        // one, " ft" in the first additional one and "FR" in the second, the result is FT, FR. An
        // empty combo adds nothing.
        if (!c.isEmpty() && !r.contains(c)) r << c;
    }
    return r;
}

// Rebuilds the list from the types chosen at this moment and from seriesEmpresa, so it needs
// CarregaListasBD to have run and the document combos to hold their values. The series given
// becomes the selected one, whatever its capitals or outer spaces.
void frmConfPosto::CarregaSeriesPosto(const QString& serieDada)
{
    const QString serie = serieDada.trimmed().toUpper();
    const QStringList tipos = TiposDoPosto();
    // Groups the open series by name: FT and FR both open in A and FT stopped in B give one entry,
    // A with FT and FR. The map keeps the names sorted, which is the order of the list.
    QMap<QString, QStringList> abertas; // series name: the sale point's types open in it
    for (const SerieDaEmpresa& s : seriesEmpresa)
        if (s.aberta && !s.serie.isEmpty() && tipos.contains(s.codigo) && !abertas[s.serie].contains(s.codigo)) abertas[s.serie] << s.codigo;
    // Clearing and filling would each change the current index and rewrite the explanation from a
    // half-filled list. The signals stay blocked until the method ends, and the explanation is
    // written once by the call at its end.
    const QSignalBlocker calado(ListSeriePosto);
    ListSeriePosto->clear();
    // Its data is empty, and that empty text is what stands for "no series of its own" in
    // MostraSeriesPosto and SerieNaoAberta.
    ListSeriePosto->addItem(QStringLiteral("Nenhuma (as séries da empresa)"), QString());
    for (auto a = abertas.cbegin(); a != abertas.cend(); ++a)
        ListSeriePosto->addItem(QStringLiteral("Série %1 (%2)").arg(a.key(), a.value().join(QStringLiteral(", "))), a.key());
    // A stored series that is no longer open stays in the list and says so. Without this item the
    // selection would fall back to the first entry, and the sale point would appear to have no
    // series of its own.
    if (!serie.isEmpty() && !abertas.contains(serie)) ListSeriePosto->addItem(QStringLiteral("Série %1 (não está aberta)").arg(serie), serie);
    // findData gives -1 when nothing matches, and setCurrentIndex(-1) would leave the list blank;
    // the maximum turns that into the first item, the company's series.
    ListSeriePosto->setCurrentIndex(std::max(0, ListSeriePosto->findData(serie)));
    MostraSeriesPosto();
}

void frmConfPosto::MostraSeriesPosto()
{
    // Reads the item's data, not its text, since the text also carries the types in brackets.
    const QString propria = ListSeriePosto->currentData().toString();
    QStringList linhas;
    for (const QString& tipo : TiposDoPosto()) {
        // As the sale point takes it: its own series when open, else the company's first open one.
        QString daEmpresa;
        // Both answers are gathered in one pass over the series: whether the chosen one is open
        // for this type, and the first other open one in the order read. With B chosen, FT open in
        // A and B sells in B, while FR open only in A sells in A and its line says that there is
        // no FR B.
        bool temPropria = false;
        for (const SerieDaEmpresa& s : seriesEmpresa) {
            if (s.codigo != tipo || !s.aberta) continue;
            if (!propria.isEmpty() && s.serie == propria) temPropria = true;
            else if (daEmpresa.isEmpty()) daEmpresa = s.serie;
        }
        // Both values go into a single arg call, which replaces all the places at once; with one
        // call after another, a percent sign and digit inside the first value could be taken for a
        // place to fill.
        if (temPropria) linhas << QStringLiteral("%1: vende na série %1 %2, do posto").arg(tipo, propria);
        else if (daEmpresa.isEmpty()) linhas << QStringLiteral("%1: não tem série aberta").arg(tipo);
        else if (propria.isEmpty()) linhas << QStringLiteral("%1: vende na série %1 %2, da empresa").arg(tipo, daEmpresa);
        else linhas << QStringLiteral("%1: vende na série %1 %2, da empresa (não há %1 %3 aberta)").arg(tipo, daEmpresa, propria);
    }
    lblSeriesPosto->setText(linhas.join(QStringLiteral("; ")));
}

// Gives the reason for refusing a series, or an empty text when it is accepted. The comparison is
// exact, so the series must come in capitals and without outer spaces, as the list's data holds
// it.
QString frmConfPosto::SerieNaoAberta(const QString& serie) const
{
    // No series of its own is a valid choice: the sale point then sells in the company's.
    if (serie.isEmpty()) return {};
    // A sale point's own series may be of some of its types only (its others sell in the
    // company's, as the list's lines say): refused when it is open for none of them.
    const QStringList tipos = TiposDoPosto();
    // One open match is enough. With the types FT and FR, a series B open only for FT is accepted;
    // a B that is stopped, or open only for a type the sale point does not use, is refused.
    for (const SerieDaEmpresa& s : seriesEmpresa)
        if (s.aberta && tipos.contains(s.codigo) && s.serie == serie) return {};
    return QStringLiteral("A série %1 não está aberta para nenhum dos documentos do posto (%2): escolha uma das séries abertas desses "
                          "tipos, ou crie-a em «Configurar Empresa», separador «Séries», com o seu código de validação da AT.")
        .arg(serie, tipos.join(QStringLiteral(", ")));
}
