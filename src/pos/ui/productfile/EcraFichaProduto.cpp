/*
 * Runs the product card as a dialog in two arrangements set by Antigo: list and card as
 * alternating pages, or both side by side. Abrir connects, fills the combos and loads the views,
 * so it goes before Mostrar. A product passes through MostrarFicha into the widgets, returns
 * through LerFicha and is written by GravarRegisto. DefinirModo and the flags FichaAlterada,
 * CodigoAlterado, MudarCodigo and FichaNova decide what is open, while ControlarAlteracoes keeps
 * the program's own filling from counting as an edit. List reloads end in Timer1, which restores
 * the row. ControloActivo remembers the field that the on-screen keyboard serves.
 */
#include "pos/ui/productfile/EcraFichaProduto.h"

#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Recordset.h"
#include "platform/Currency.h"
#include "pos/buttonlists/ClsListaProd.h"
#include "pos/ui/EcraTouch.h"
#include "pos/ui/NumeroDV.h"
#include "print/report/Field.h"
#include "print/report/Label.h"
#include "print/report/Relatorio.h"
#include "print/report/ui/ImpressaoRelatorio.h"
#include "print/report/ui/frmVisualizador.h"
#include "pos/ui/ListaGrelhaRelatorio.h"
#include "widgets/frm2004Filtrar.h"
#include "ui/RotinasPostoCores.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/FonteGrelha.h"
#include "widgets/FrmQtValor.h"
#include "widgets/GrelhaDV.h"
#include "widgets/TouchPlatform.h"
#include "widgets/cls2004Keyboard.h"
#include "widgets/frm2004Chaves.h"
#include "widgets/frm2004Layout.h"
#include "widgets/frm2004Procurar.h"
#include "widgets/frm2004VerColunas.h"
#include "widgets/frmTabSelGeral.h"
#include "widgets/frmVerTeclado.h"

#include <QHeaderView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>
#include <QToolBar>
#include <QIcon>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QScreen>
#include <algorithm>
#include <QVBoxLayout>

using RotinasPosto::MostraMsgBox;
using namespace FichaProduto;

namespace {

// The station settings are fetched anew at each call and no reference is kept in the dialog, so
// code here reads the current value at the moment it needs it.
clsPostoVenda& posto() { return clsVunkeCfg::instancia().CfgPosto(); }
const config::ConfigBase& cfg() { return config::configBase(); }

// The tag falls back to the caption when none is given, so a key whose caption is a symbol or may
// be changed later should be given its own tag. The button belongs to pai, which deletes it, and
// expands sideways; callers that want a narrow key replace the size policy afterwards.
widgets::BtnEnh* botao(QWidget* pai, const QString& texto, const QString& tag = {})
{
    auto* b = new widgets::BtnEnh(pai);
    b->setText(texto);
    b->setTag(tag.isEmpty() ? texto : tag);
    b->setMinimumSize(40, 28);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return b;
}

QLabel* rotulo(QWidget* pai, const QString& t)
{
    auto* l = new QLabel(t, pai);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return l;
}

// Rounds half up before making the text, so 2.345 with two places is shown as 2.35, and then swaps
// the decimal point for the comma the operator expects. It is for display only: the VAT combo
// keeps the unrounded Currency in its item data, and that is what LerFicha reads back.
QString dinheiroTexto(Currency c, int casas = 2)
{
    return platform::arredonda(c, casas, platform::Rounding::HalfUp).toString().replace(u'.', u',');
}

// A pick panel of touch rows: the values of a grouping field; the chosen one in escolha.
class PainelEscolha : public QDialog {
public:
    // The caller may select a row through lista before running the panel, as AbrirEscolha does
    // with the value already on the card. Afterwards it has to look at aplicar and not at the
    // dialog's result, because the choose key accepts the dialog even with no row selected.
    PainelEscolha(const QString& titulo, const QStringList& valores, QWidget* dono) : QDialog(dono)
    {
        setWindowTitle(titulo);
        setObjectName(QStringLiteral("PainelEscolha"));
        auto* l = new QVBoxLayout(this);
        auto* t = new QLabel(titulo, this);
        l->addWidget(t);
        lista = new QListWidget(this);
        lista->addItems(valores);
        QFont f = lista->font();
        f.setPointSizeF(f.pointSizeF() * 1.3);
        lista->setFont(f);
        l->addWidget(lista);
        auto* linha = new QHBoxLayout;
        acima = botao(this, QString::fromUtf8("\u25B2"), QStringLiteral("ACIMA"));
        abaixo = botao(this, QString::fromUtf8("\u25BC"), QStringLiteral("ABAIXO"));
        ok = botao(this, QStringLiteral("Escolher"));
        limpa = botao(this, QStringLiteral("Limpar"));
        cancela = botao(this, QStringLiteral("Cancelar"));
        for (auto* b : {acima, abaixo, ok, limpa, cancela}) linha->addWidget(b);
        l->addLayout(linha);
        connect(acima, &QAbstractButton::clicked, this, [this] {
            if (lista->currentRow() > 0) lista->setCurrentRow(lista->currentRow() - 1);
        });
        connect(abaixo, &QAbstractButton::clicked, this, [this] {
            // With no selection currentRow is -1, so both arrow keys do nothing until a row is
            // picked. Neither key wraps: on the last of five rows, row 4, the test 4 + 1 < 5 fails
            // and the selection stays.
            if (lista->currentRow() >= 0 && lista->currentRow() + 1 < lista->count()) lista->setCurrentRow(lista->currentRow() + 1);
        });
        // Choosing with nothing selected leaves the field as it was.
        connect(ok, &QAbstractButton::clicked, this, [this] {
            if (lista->currentItem()) {
                escolha = lista->currentItem()->text();
                aplicar = true;
            }
            accept();
        });
        // Clearing is an answer of its own: escolha is empty but aplicar is true. AbrirEscolha
        // hands that on as limpar, which empties the field, whereas a cancelled panel leaves
        // aplicar false and the field untouched.
        connect(limpa, &QAbstractButton::clicked, this, [this] {
            escolha.clear();
            aplicar = true;
            accept();
        });
        connect(cancela, &QAbstractButton::clicked, this, &QDialog::reject);
        connect(lista, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) {
            escolha = i->text();
            aplicar = true;
            accept();
        });
        resize(420, 420);
    }
    QListWidget* lista;
    widgets::BtnEnh *acima, *abaixo, *ok, *limpa, *cancela;
    QString escolha;
    bool aplicar = false; // a value chosen, or cleared
};

// The options panel: the list of the product's options, a text box to add one, and the keys
// that move, delete, confirm or drop them. Confirmed, opcoes holds the list.
class PainelOpcoes : public QDialog {
public:
    // The panel works on its own copy of the lines. Nothing reaches opcoes until OK is pressed, so
    // after a cancel the caller finds opcoes empty and must test result() before using it,
    // otherwise the cancel would read as a product without options.
    PainelOpcoes(const QStringList& inicio, QWidget* dono) : QDialog(dono)
    {
        setObjectName(QStringLiteral("PainelOpcoes"));
        auto* l = new QGridLayout(this);
        l->addWidget(new QLabel(QStringLiteral("OPÇÕES DO PRODUTO"), this), 0, 0, 1, 2);
        ListaOpcoes = new QListWidget(this);
        ListaOpcoes->addItems(inicio);
        if (!inicio.isEmpty()) ListaOpcoes->setCurrentRow(0);
        l->addWidget(ListaOpcoes, 1, 0, 4, 1);
        TxtOp = new QLineEdit(this);
        TxtOp->setMaxLength(50);
        l->addWidget(TxtOp, 5, 0);
        // The position in this table is the key's code: the click handler passes it to Tecla,
        // whose cases follow the same order. The layout calls below place the keys in another
        // order on the screen, so a text moved here without its case would give the key a
        // different action.
        static const char* textos[7] = {"Cancelar", "OK", "Anterior", "Seguinte", "Adicionar", "Subir", "Apagar"};
        for (int i = 0; i < 7; ++i) btOpcao[i] = botao(this, QString::fromUtf8(textos[i]));
        l->addWidget(btOpcao[6], 1, 1);
        l->addWidget(btOpcao[5], 2, 1);
        l->addWidget(btOpcao[2], 3, 1);
        l->addWidget(btOpcao[3], 4, 1);
        l->addWidget(btOpcao[4], 5, 1);
        auto* fim = new QHBoxLayout;
        fim->addWidget(btOpcao[1]);
        fim->addWidget(btOpcao[0]);
        l->addLayout(fim, 6, 0, 1, 2);
        for (int i = 0; i < 7; ++i) connect(btOpcao[i], &QAbstractButton::clicked, this, [this, i] { Tecla(i); });
        resize(460, 400);
    }
    // Carries out one key by its index in btOpcao. The count n and the row r are taken before
    // anything changes, so the cases below can still use them after items have been taken out of
    // the list.
    void Tecla(int i)
    {
        const int n = ListaOpcoes->count(), r = ListaOpcoes->currentRow();
        switch (i) {
        case 0: reject(); break;
        case 1:
            opcoes.clear();
            for (int k = 0; k < n; ++k) opcoes << ListaOpcoes->item(k)->text();
            accept();
            break;
        case 2:
            // Moving back wraps round. From row 0, or from no selection at all (-1), the selection
            // goes to the last row, so in a list of three it lands on row 2. An empty list is left
            // alone because there is no row to select.
            if (n > 0) ListaOpcoes->setCurrentRow(r <= 0 ? n - 1 : r - 1);
            break;
        case 3:
            // The forward move mirrors the previous case: from the last row or from no selection
            // it goes to row 0, otherwise one row down.
            if (n > 0) ListaOpcoes->setCurrentRow(r < 0 || r == n - 1 ? 0 : r + 1);
            break;
        case 4:
            ListaOpcoes->addItem(TxtOp->text().trimmed());
            TxtOp->clear();
            ListaOpcoes->setCurrentRow(ListaOpcoes->count() - 1);
            TxtOp->setFocus();
            break;
        case 5:
            if (r < 0) break;
            // On the first row, moving up rotates the line to the end instead of refusing: A, B, C
            // with A selected becomes B, C, A. The count n was taken before the item left and is
            // again right after it is added, so n - 1 is the row the line now holds.
            if (r == 0) {
                ListaOpcoes->addItem(ListaOpcoes->takeItem(0));
                ListaOpcoes->setCurrentRow(n - 1);
            } else {
                // takeItem removes the line before it is inserted one place higher, and the list
                // owns it again after the insertion. With A, B, C and row 2 selected the result is
                // A, C, B, and the selection follows the line to row 1.
                ListaOpcoes->insertItem(r - 1, ListaOpcoes->takeItem(r));
                ListaOpcoes->setCurrentRow(r - 1);
            }
            break;
        case 6:
            if (r < 0) break;
            // takeItem gives up the list's ownership, so the item has to be deleted here. The
            // selection then stays on the same row number, or on the new last row when the end was
            // deleted: removing row 2 of three leaves two lines and selects row 1.
            delete ListaOpcoes->takeItem(r);
            if (ListaOpcoes->count() > 0) ListaOpcoes->setCurrentRow(std::min(r, ListaOpcoes->count() - 1));
            break;
        default: break;
        }
    }
    QListWidget* ListaOpcoes;
    QLineEdit* TxtOp;
    widgets::BtnEnh* btOpcao[7] = {};
    QStringList opcoes;
};


// A product read for the card: a read that failed is told and reads as none, never thrown out
// of the screen's event.
bool leProduto(db::Connection& cn, qint64 id, int armazem, Produto& p)
{
    try {
        return Carregar(cn, id, armazem, p);
    } catch (const std::exception& e) {
        EcraTouch::mostraFalha(QStringLiteral("FALHA AO PREPARAR LISTA DE DADOS"), e);
        return false;
    }
}

// The values of a grouping field; a read that failed is told and lists nothing.
QStringList valoresDoGrupo(db::Connection& cn, const QString& campo)
{
    const platform::ResultadoDe<QStringList> v = ValoresGrupo(cn, campo);
    if (!v) RotinasPosto::MostraFalha(v.resultado());
    return v ? v.valor() : QStringList();
}

} // namespace

// Antigo is set in the initialiser list because constroi reads it to choose the arrangement.
// Timer1 is created and connected first, since a list load may start it. It is single shot:
// several reloads in quick succession restart the same wait of 10 or 100 milliseconds and end in
// one ReposicionarLista.
EcraFichaProduto::EcraFichaProduto(bool antigo, QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), Antigo(antigo)
{
    setModal(true);
    setWindowTitle(QStringLiteral("KRAVELO"));
    setObjectName(antigo ? QStringLiteral("frmKVProduto") : QStringLiteral("frmKVProdutoNew"));
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(antigo ? 10 : 100);
    connect(Timer1, &QTimer::timeout, this, &EcraFichaProduto::ReposicionarLista);
    constroi();
}

// Gives the session's date, or the computer's date when the service throws. New cards and saves
// take their date from here, so both follow the working session even when it was opened on another
// day.
QDate EcraFichaProduto::dataTrabalho() const
{
    try {
        return base::servicos().dataSessao();
    } catch (...) {
        return QDate::currentDate();
    }
}

// ---- building ------------------------------------------------------------------------------

void EcraFichaProduto::constroi()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    raiz->setSpacing(4);
    constroiBarra();
    raiz->addWidget(TBar);
    auto* cima = new QHBoxLayout;
    FrGrid = constroiLista();
    frDados = constroiFicha();
    if (Antigo) {
        vistas_ = new QStackedWidget(this);
        vistas_->addWidget(FrGrid);
        vistas_->addWidget(frDados);
        cima->addWidget(vistas_, 1);
        cima->addWidget(constroiBarraLateral());
    } else {
        cima->addWidget(FrGrid, 2);
        cima->addWidget(frDados, 3);
    }
    // The keyboard takes a fair share of the height on every screen size, and gives way first
    // on a small one.
    raiz->addLayout(cima, 72);
    Teclado = new widgets::DVTecladoIncCtrl(this);
    Teclado->setMinimumHeight(80); // four rows of keys a finger still finds, on an 800x600 screen
    Teclado->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    raiz->addWidget(Teclado, 28);
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnCaracter, this, &EcraFichaProduto::TecladoCaracter);
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnKeyDown, this, &EcraFichaProduto::TecladoTecla);
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnReturn, this, &EcraFichaProduto::TecladoEnter);
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnDeleteAll, this, &EcraFichaProduto::TecladoLimpar);
    // The newer screen's layout keeps its keyboard.
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnHide, this, [this] {
        if (Antigo) Teclado->hide();
    });
    // This loop runs last so that it reaches the widgets built above, and it is what feeds
    // ControloActivo and the function keys through eventFilter. A focusable widget added to the
    // dialog later would not be watched unless it gets the filter too. The titles take no focus,
    // so the next loop adds them by hand for their touch.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus) w->installEventFilter(this);
    for (QLabel* t : lblTitulo) t->installEventFilter(this);
}

// Each key is known by its chave, stored as the action's object name. Tecla finds actions by it,
// TeclaBarra chooses the work by it, and the picture lookup uses it, so a changed name has to be
// changed in all of those places.
void EcraFichaProduto::constroiBarra()
{
    TBar = new QToolBar(this);
    TBar->setObjectName(QStringLiteral("TBar"));
    TBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    cbViews = new QComboBox(TBar);
    cbViews->setObjectName(QStringLiteral("cbViews"));
    cbViews->setMinimumWidth(110);
    cbViewsPC = new QComboBox(TBar);
    cbViewsPC->setObjectName(QStringLiteral("cbViewsPC"));
    cbViewsPC->setMinimumWidth(110);
    struct T {
        const char* chave;
        const char* dica;
        const char* texto;
    };
    static const T teclas[] = {{"GRAVAR", "Gravar", "Gravar"},
                               {"ANULAR", "Anular", "Anular"},
                               {"NOVO", "Novo", "Novo"},
                               {"ELIMINAR", "", "Eliminar"},
                               {"FICHA", "Ficha", "Ficha"},
                               {"LISTAR", "Lista", "Lista"},
                               {"REFRESCAR", "Actualizar Dados", "Actualizar"},
                               {"OPGRELHA", "Operações na Grelha", "Grelha"},
                               {"PREVIEW", "Pré-Visualizar Impressão", "Pré-Vis."},
                               {"IMPRIMIR", "Imprimir", "Imprimir"},
                               {"COMBO", "Vistas Definidas", ""},
                               {"LAYOUT", "Guardar Vista", "Vista"},
                               {"MOVETOP", "Primeiro Registo", "|<"},
                               {"MOVEPREV", "Registo Anterior", "<"},
                               {"MOVENEXT", "Registo Seguinte", ">"},
                               {"MOVEBOTTOM", "Último Registo", ">|"},
                               {"TECLA", "Ligar/Desligar Teclado", "Teclado"},
                               {"HELP", "Ajuda", "?"},
                               {"SAIR", "Fechar", "Fechar"}};
    for (const T& t : teclas) {
        const QString chave = QString::fromLatin1(t.chave);
        // This entry is no key but the place where the two view boxes go. MudarPagina and
        // ActualizarBarra later show one box or the other, according to the page of the card in
        // front.
        if (chave == u"COMBO") {
            // Both views boxes lie over the key; one at a time is shown.
            auto* caixa = new QWidget(TBar);
            auto* l = new QHBoxLayout(caixa);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(cbViews);
            l->addWidget(cbViewsPC);
            cbViewsPC->hide();
            TBar->addWidget(caixa)->setObjectName(chave);
            continue;
        }
        QAction* a = TBar->addAction(QString::fromUtf8(t.texto));
        a->setObjectName(chave);
        a->setToolTip(QString::fromUtf8(t.dica));
        if (chave == u"OPGRELHA") {
            auto* menu = new QMenu(this);
            menu->setObjectName(QStringLiteral("MenuGrelha"));
            static const char* entradas[][2] = {{"Colunas/Vista", "COLUNAS"}, {"Grupos (Sim/Não)", "AGRUPAR"}, {nullptr, nullptr},
                                                {"Procurar", "PROCURAR"},     {"Ordenar", "ORDENAR"},          {nullptr, nullptr},
                                                {"Filtrar", "FILTRAR"}};
            for (const auto& e : entradas) {
                // A null pair makes a divider: a row of twenty underscores that cannot be chosen.
                // The real entries carry their key by value into the handler, because the loop
                // variable is gone by the time the operator touches the menu.
                if (!e[0]) {
                    menu->addAction(QString(20, u'_'))->setEnabled(false);
                    continue;
                }
                const QString k = QString::fromLatin1(e[1]);
                menu->addAction(QString::fromUtf8(e[0]), this, [this, k] { MenuGrelha(k); })->setObjectName(k);
            }
            a->setMenu(menu);
            // The menu has to open at the first touch, so the button pops it up at once. This key
            // is not connected to TeclaBarra; its entries go to MenuGrelha.
            if (auto* b = qobject_cast<QToolButton*>(TBar->widgetForAction(a))) b->setPopupMode(QToolButton::InstantPopup);
        } else {
            connect(a, &QAction::triggered, this, [this, chave] { TeclaBarra(chave); });
        }
        if (chave == u"LAYOUT") TBar->addSeparator()->setObjectName(QStringLiteral("S1"));
    }
    // A view chosen in a box (by the operator, or by the view service as it fills the box).
    connect(cbViews, &QComboBox::currentIndexChanged, this, [this] {
        const int id = cbViews->currentData().toInt();
        // An entry without a positive id is no saved view and is ignored. Passing true tells
        // CarregarLista that the layout has just come from the view, so it must not put the grid's
        // previous layout back over it.
        if (id > 0 && Vistas[0].SetLayout(id)) CarregarLista(true);
    });
    connect(cbViewsPC, &QComboBox::currentIndexChanged, this, [this] {
        const int id = cbViewsPC->currentData().toInt();
        if (id > 0 && Vistas[1].SetLayout(id)) CarregarComposicao(true);
    });
    // The keys take the sale screen's pictures by their keys; a key without one keeps its text.
    for (QAction* a : TBar->actions()) {
        // Separators and unnamed actions have no key to look a picture up by. Where a picture is
        // found, only that button is switched to icon style, so keys without one still show their
        // text in the same bar.
        if (a->objectName().isEmpty() || a->isSeparator() || a->isCheckable()) continue;
        const QPixmap p = base::servicos().imagemLista(QStringLiteral("ListaImgGlobal"), a->objectName());
        if (p.isNull()) continue;
        a->setIcon(QIcon(p));
        if (auto* b = qobject_cast<QToolButton*>(TBar->widgetForAction(a))) b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    // The newer screen's toolbar waits for a supervisor's touch on a title.
    if (!Antigo) TBar->hide();
}

// Returns null for an unknown key. DefinirModo uses the result for GRAVAR, ANULAR, NOVO and SAIR
// without testing it, so those four entries have to stay in the bar's table; ActualizarBarra and
// TeclaBarra do test it.
QAction* EcraFichaProduto::Tecla(const QString& chave) const
{
    for (QAction* a : TBar->actions())
        if (a->objectName() == chave) return a;
    return nullptr;
}

// The older screen's side bar: two groups, one open at a time, each with its items.
QWidget* EcraFichaProduto::constroiBarraLateral()
{
    BTBar = new QWidget(this);
    BTBar->setObjectName(QStringLiteral("BTBar"));
    BTBar->setFixedWidth(118);
    auto* l = new QVBoxLayout(BTBar);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    struct Item {
        const char* grupo;
        const char* chave;
        const char* texto;
    };
    static const Item itens[] = {{"FICHA", "FICHA", "Ficha"},   {"FICHA", "GERAL", "Alterar Código"}, {"LISTA", "LISTA", "Consulta"},
                                 {"LISTA", "GRUPO", "Grupos"},  {"LISTA", "ABRIR", "Abrir Grupos"},   {"LISTA", "FECHAR", "Fechar Grupos"}};
    for (const Item& i : itens) {
        const QString chave = QString::fromLatin1(i.chave), grupo = QString::fromLatin1(i.grupo);
        auto* b = botao(BTBar, QString::fromUtf8(i.texto), chave);
        b->setObjectName(QStringLiteral("BTBar_") + chave);
        b->setProperty("grupo", grupo);
        // An entry whose key equals its group name is the heading of that group. It stays visible
        // and changes the open group through AbrirGrupoBarra; the other entries do work through
        // ItemBarra and are shown or hidden by mostraGrupoBarra, which reads the two properties
        // set here.
        const bool cabeca = chave == grupo;
        b->setProperty("cabeca", cabeca);
        b->setMinimumHeight(cabeca ? 30 : 44);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        l->addWidget(b);
        // The list group's items show the sale screen's pictures of their keys.
        if (grupo == u"LISTA" && !cabeca) {
            const QPixmap p = base::servicos().imagemLista(QStringLiteral("ListaImgGlobal"), chave);
            if (!p.isNull()) b->setPicture(p);
        }
        if (cabeca) connect(b, &QAbstractButton::clicked, this, [this, chave] { AbrirGrupoBarra(chave); });
        else connect(b, &QAbstractButton::clicked, this, [this, chave] { ItemBarra(chave); });
    }
    l->addStretch(1);
    return BTBar;
}

QWidget* EcraFichaProduto::constroiLista()
{
    auto* fr = new QWidget(this);
    fr->setObjectName(QStringLiteral("FrGrid"));
    auto* l = new QVBoxLayout(fr);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(3);
    lblTitulo[0] = new QLabel(QStringLiteral("LISTA DE PRODUTOS"), fr);
    lblTitulo[0]->setAlignment(Qt::AlignCenter);
    QFont tf = lblTitulo[0]->font();
    tf.setBold(true);
    lblTitulo[0]->setFont(tf);
    l->addWidget(lblTitulo[0]);

    frGrupos = new QWidget(fr);
    frGrupos->setObjectName(QStringLiteral("frGrupos"));
    auto* g = new QGridLayout(frGrupos);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(2);
    // The band: its caption over three equal columns; "Todos" takes the first column on both
    // rows, the group and sub-group the first row of the others and the shortcut field the
    // second; under them the value list with its two buttons at its top and bottom.
    auto* lblGrupo = rotulo(frGrupos, QStringLiteral("Grupos"));
    lblGrupo->setObjectName(QStringLiteral("lblGrupo"));
    g->addWidget(lblGrupo, 0, 0, 1, 3);
    // Each row gives the grid cell and span of one option. Entry 0 starts at row 1, column 0 and
    // spans two rows; entry 3 starts at row 2, column 1 and spans two columns, so the four options
    // fill a block of two rows by three columns.
    static const int sitio[4][4] = {{1, 0, 2, 1}, {1, 1, 1, 1}, {1, 2, 1, 1}, {2, 1, 1, 2}}; // row, column, rows, columns
    for (int i = 0; i < 4; ++i) {
        OptGrupo[i] = new QPushButton(i == 0 ? QStringLiteral("Todos") : QStringLiteral("-x-"), frGrupos);
        OptGrupo[i]->setCheckable(true);
        OptGrupo[i]->setAutoExclusive(true);
        OptGrupo[i]->setMinimumHeight(28);
        // The first option ignores its size hint in both directions so that it can stretch over
        // its two rows; the others keep their own height and give up only their width.
        OptGrupo[i]->setSizePolicy(QSizePolicy::Ignored, i == 0 ? QSizePolicy::Ignored : QSizePolicy::Fixed);
        g->addWidget(OptGrupo[i], sitio[i][0], sitio[i][1], sitio[i][2], sitio[i][3]);
        // The clicked signal comes from the operator's touch and not from setChecked, so checking
        // an option in code, as OpcaoGrupo does, does not start a second load of the list.
        connect(OptGrupo[i], &QPushButton::clicked, this, [this, i] { OpcaoGrupo(i); });
    }
    for (int c = 0; c < 3; ++c) g->setColumnStretch(c, 1);
    OptGrupo[0]->setChecked(true);
    auto* valores = new QHBoxLayout;
    valores->setSpacing(2);
    ListaGrupo = new QListWidget(frGrupos);
    ListaGrupo->setObjectName(QStringLiteral("ListaGrupo"));
    ListaGrupo->setFixedHeight(70);
    valores->addWidget(ListaGrupo, 1);
    auto* botoesLista = new QVBoxLayout;
    botoesLista->setContentsMargins(0, 0, 0, 0);
    botoesLista->setSpacing(0);
    btLista[0] = botao(frGrupos, QString::fromUtf8("\u25B2"), QStringLiteral("ACIMA"));
    btLista[1] = botao(frGrupos, QString::fromUtf8("\u25BC"), QStringLiteral("ABAIXO"));
    for (widgets::BtnEnh* b : btLista) {
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        b->setFixedSize(44, 32);
    }
    botoesLista->addWidget(btLista[0]);
    botoesLista->addStretch(1);
    botoesLista->addWidget(btLista[1]);
    valores->addLayout(botoesLista);
    g->addLayout(valores, 3, 0, 1, 3);
    // The list reacts to a touch and not to a changed row. OpcaoGrupo can then clear and refill it
    // without loading products for each step, and the arrow keys beside it call ValorGrupo
    // themselves.
    connect(ListaGrupo, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { ValorGrupo(ListaGrupo->row(i)); });
    connect(btLista[0], &QAbstractButton::clicked, this, [this] {
        if (ListaGrupo->currentRow() > 0) ValorGrupo(ListaGrupo->currentRow() - 1);
    });
    connect(btLista[1], &QAbstractButton::clicked, this, [this] {
        const int r = ListaGrupo->currentRow();
        if (r >= 0 && r + 1 < ListaGrupo->count()) ValorGrupo(r + 1);
    });
    l->addWidget(frGrupos);

    frPesq = new QWidget(fr);
    auto* p = new QHBoxLayout(frPesq);
    p->setContentsMargins(0, 0, 0, 0);
    p->addWidget(rotulo(frPesq, QStringLiteral("Pesquisa")));
    TxtPesq = new QLineEdit(frPesq);
    TxtPesq->setMinimumHeight(28);
    p->addWidget(TxtPesq, 1);
    BtPesq = botao(frPesq, QStringLiteral("ON"), QStringLiteral("PESQUISA"));
    BtPesq->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    BtPesq->setFixedWidth(64);
    p->addWidget(BtPesq);
    connect(BtPesq, &QAbstractButton::clicked, this, &EcraFichaProduto::BotaoPesquisa);
    // Search as you type: each key narrows the list to the descriptions that begin so.
    connect(TxtPesq, &QLineEdit::textEdited, this, [this] {
        if (!PesquisaActiva) CarregarLista(false);
    });
    l->addWidget(frPesq);
    if (Antigo) {
        frGrupos->hide();
        frPesq->hide();
    }

    GridDados = new widgets::GrelhaDV(fr);
    GridDados->setObjectName(QStringLiteral("GridDados"));
    GridDados->setEcraTactil(true);
    l->addWidget(GridDados, 1);
    // On the older screen a touch only notes the product, since the card is on the other page and
    // AlternarVista reads it when it opens. On the newer one the card stands beside the list and
    // is loaded at once.
    connect(GridDados, &widgets::GrelhaDV::Clique, this, [this](int, int) {
        if (Antigo) IdProdutoLista = LerColunaLista(QStringLiteral("IdProduto")).toLongLong();
        else {
            IdProdutoActual = LerColunaLista(QStringLiteral("IdProduto")).toLongLong();
            CarregarFicha(true);
        }
    });
    connect(GridDados, &widgets::GrelhaDV::LinhaMudou, this, [this](int, int) {
        // SeguirLista is off while the list is being refilled, moved by NavegarLista or left
        // behind by an edited card. Without that test each passing row would load a card, and a
        // row change could replace the values being edited.
        if (Antigo) IdProdutoLista = LerColunaLista(QStringLiteral("IdProduto")).toLongLong();
        else if (SeguirLista) LinhaMudou();
    });
    connect(GridDados, &widgets::GrelhaDV::CabecalhoColunaClick, this, &EcraFichaProduto::OrdenarPeloCabecalho);
    connect(GridDados, &widgets::GrelhaDV::DuploClique, this, [this](int, int) {
        if (Antigo) AlternarVista();
    });
    auto* nav = new QHBoxLayout;
    static const char* setas[4] = {"|<", "<", ">", ">|"};
    static const char* tags[4] = {"MOVETOP", "MOVEPREV", "MOVENEXT", "MOVEBOTTOM"};
    for (int i = 0; i < 4; ++i) {
        // Botaox is shared: places 0 to 3 are these movement keys, whose index is the direction
        // NavegarLista expects, and places 4 to 7 are the card's save, undo, new and close keys
        // made in constroiFicha.
        Botaox[i] = botao(fr, QString::fromLatin1(setas[i]), QString::fromLatin1(tags[i]));
        nav->addWidget(Botaox[i]);
        connect(Botaox[i], &QAbstractButton::clicked, this, [this, i] { NavegarLista(i); });
    }
    btEliminar = botao(fr, QStringLiteral("Eliminar"), QStringLiteral("ELIMINAR"));
    nav->addWidget(btEliminar);
    connect(btEliminar, &QAbstractButton::clicked, this, &EcraFichaProduto::EliminarProduto);
    if (Antigo) {
        btVista = botao(fr, QStringLiteral("Ficha"), QStringLiteral("FICHA"));
        nav->addWidget(btVista);
        connect(btVista, &QAbstractButton::clicked, this, &EcraFichaProduto::AlternarVista);
        auto* novo = botao(fr, QStringLiteral("Novo"), QStringLiteral("NOVO"));
        nav->addWidget(novo);
        connect(novo, &QAbstractButton::clicked, this, &EcraFichaProduto::NovaFicha);
        auto* sair = botao(fr, QStringLiteral("Fechar"), QStringLiteral("SAIR"));
        nav->addWidget(sair);
        connect(sair, &QAbstractButton::clicked, this, &EcraFichaProduto::FecharEcran);
    }
    l->addLayout(nav);
    return fr;
}

// Builds the card with numbered arrays instead of a name for each field. Those numbers are used
// again in MostrarFicha, LerFicha, PreparaFicha and ActivarCampos, so a field moved to another
// index has to move in all of them.
QWidget* EcraFichaProduto::constroiFicha()
{
    auto* fr = new QWidget(this);
    fr->setObjectName(QStringLiteral("frDados"));
    auto* l = new QVBoxLayout(fr);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(3);
    lblTitulo[1] = new QLabel(QStringLiteral("FICHA DE PRODUTO"), fr);
    lblTitulo[1]->setAlignment(Qt::AlignCenter);
    QFont tf = lblTitulo[1]->font();
    tf.setBold(true);
    lblTitulo[1]->setFont(tf);
    l->addWidget(lblTitulo[1]);

    auto* cab = new QGridLayout;
    cab->setSpacing(2);
    lblCodigo = botao(fr, QStringLiteral("Código :"), QStringLiteral("CODIGO"));
    lblCodigo->setToolTip(QStringLiteral("Clique para alterar código"));
    lblCodigo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(lblCodigo, &QAbstractButton::clicked, this, &EcraFichaProduto::ClicarCodigo);
    EcrCodigo = new QLineEdit(fr);
    EcrCodigo->setMaxLength(25);
    EcrCodigo->setObjectName(QStringLiteral("EcrCodigo"));
    ImgStatus = new QLabel(fr);
    ImgStatus->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(20));
    ImgStatus->hide();
    // Shown while the card holds changes not yet saved.
    ImgStatus->setToolTip(QStringLiteral("A ficha tem alterações por gravar: «Gravar» guarda-as, «Anular» desfá-las."));
    cab->addWidget(lblCodigo, 0, 0);
    cab->addWidget(EcrCodigo, 0, 1);
    cab->addWidget(ImgStatus, 0, 2);
    btCodigo = botao(fr, QStringLiteral("..."), QStringLiteral("TECLADO"));
    btCodigo->setObjectName(QStringLiteral("btCodigo"));
    btCodigo->setToolTip(QStringLiteral("Digitar Código do Produto"));
    btCodigo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    btCodigo->setFixedWidth(44);
    cab->addWidget(btCodigo, 0, 3);
    connect(btCodigo, &QAbstractButton::clicked, this, &EcraFichaProduto::DigitarCodigo);
    cab->addWidget(rotulo(fr, QStringLiteral("Descrição para SAF-T PT")), 1, 0);
    EcrTxt[0] = new QLineEdit(fr);
    EcrTxt[0]->setMaxLength(50);
    cab->addWidget(EcrTxt[0], 1, 1, 1, 3);
    l->addLayout(cab);
    connect(EcrCodigo, &QLineEdit::textChanged, this, [this] {
        if (ControlarAlteracoes) MarcarAlteracaoCodigo();
    });

    EcrTab = new QTabWidget(fr);
    EcrTab->setObjectName(QStringLiteral("EcrTab"));
    l->addWidget(EcrTab, 1);
    for (int i = 1; i < 8; ++i) {
        // Places 3 and 6 of EcrTxt are left without a widget and place 0 was made above. Any loop
        // over the array must therefore expect null pointers, as ActivarCampos, CoresCampos and
        // the change marks do.
        if (i == 3 || i == 6) continue;
        EcrTxt[i] = new QLineEdit(fr);
    }
    EcrTxt[1]->setMaxLength(10);
    // The picture's name is written only by EscolherImagem and LimparImagem. The field is
    // read-only but still fires textChanged, so a new or cleared picture marks the card as changed
    // like typed text does.
    EcrTxt[4]->setReadOnly(true);
    EcrTxt[4]->setMaxLength(50);
    EcrTxt[5]->setMaxLength(20);
    EcrTxt[2]->setMaxLength(30);
    EcrTxt[7]->setMaxLength(50);

    // Page 0: general data.
    auto* p0 = new QWidget;
    auto* g0 = new QGridLayout(p0);
    g0->setContentsMargins(2, 2, 2, 2);
    g0->setSpacing(2);
    static const char* grupos[2] = {" Classe", " Familia"};
    for (int i = 0; i < 2; ++i) {
        btGrupo[i] = botao(p0, QString::fromLatin1(grupos[i]), QStringLiteral("GRUPO%1").arg(i));
        EcrCombo[i] = new QComboBox(p0);
        g0->addWidget(btGrupo[i], i, 0);
        g0->addWidget(EcrCombo[i], i, 1);
    }
    EcrFlag[0] = new QCheckBox(QStringLiteral("Activo"), p0);
    EcrFlag[1] = new QCheckBox(QStringLiteral("Actualizado"), p0);
    g0->addWidget(EcrFlag[0], 0, 2);
    g0->addWidget(EcrFlag[1], 0, 3);
    auto* iva = new QHBoxLayout;
    iva->addWidget(rotulo(p0, QStringLiteral(" IVA")));
    EcrCombo[2] = new QComboBox(p0);
    iva->addWidget(EcrCombo[2], 1);
    iva->addWidget(rotulo(p0, QStringLiteral("/")));
    EcrComboCod = new QComboBox(p0);
    EcrComboCod->setEditable(true);
    iva->addWidget(EcrComboCod, 1);
    g0->addLayout(iva, 1, 2, 1, 2);
    for (int i = 0; i < 4; ++i) {
        btGrupo[i + 2] = botao(p0, QStringLiteral(" Obs. %1").arg(i + 1), QStringLiteral("GRUPO%1").arg(i + 2));
        QWidget* campo;
        if (Antigo) {
            EcrListasObs[i] = new QComboBox(p0);
            EcrListasObs[i]->setEditable(true);
            EcrListasObs[i]->setInsertPolicy(QComboBox::NoInsert);
            EcrListasObs[i]->setObjectName(QStringLiteral("EcrListas%1").arg(i));
            // EcrListas holds the combo's inner line edit on the older screen and a plain one on
            // the newer, so the rest of the code reads and writes the notes in one way. The inner
            // edit exists only once the combo is editable and belongs to it, so setEditable comes
            // first.
            EcrListas[i] = EcrListasObs[i]->lineEdit();
            campo = EcrListasObs[i];
        } else {
            EcrListas[i] = new QLineEdit(p0);
            campo = EcrListas[i];
        }
        EcrListas[i]->setMaxLength(250);
        // Places the four notes two by two: i = 3 gives row 2 + 3 / 2 = 3 with its key in column 2
        // and its field in column 3.
        g0->addWidget(btGrupo[i + 2], 2 + i / 2, (i % 2) * 2);
        g0->addWidget(campo, 2 + i / 2, (i % 2) * 2 + 1);
    }
    g0->addWidget(rotulo(p0, QStringLiteral(" Unidade")), 4, 0);
    g0->addWidget(EcrTxt[1], 4, 1);
    g0->addWidget(rotulo(p0, QStringLiteral(" Tipo P/ SAFT")), 4, 2);
    for (int i = 0; i < 3; ++i) EcrList[i] = new QComboBox(fr);
    EcrList[0]->hide();
    g0->addWidget(EcrList[2], 4, 3);
    auto* precos = new QWidget(p0);
    // PreparaFicha finds this panel by its name and uses it without a test. Disabling the panel
    // also holds every price box and VAT mark inside it disabled, whatever ActivarCampos asks of
    // them, so a new price control belongs in here to follow the same permission.
    precos->setObjectName(QStringLiteral("FrPrecos"));
    auto* gp = new QGridLayout(precos);
    gp->setContentsMargins(0, 0, 0, 0);
    gp->setSpacing(2);
    gp->addWidget(rotulo(precos, QStringLiteral(" Tabela de Preços")), 0, 0);
    gp->addWidget(rotulo(precos, QStringLiteral("Preço/Unitário")), 0, 1);
    for (int i = 0; i < 4; ++i) {
        EcrFlag[i + 2] = new QCheckBox(precos);
        EcrPreco[i] = new NumeroDV(precos);
        EcrPreco[i]->setNegativos(false);
        EcrPreco[i]->setObjectName(QStringLiteral("EcrPreco%1").arg(i));
        gp->addWidget(EcrFlag[i + 2], i + 1, 0);
        gp->addWidget(EcrPreco[i], i + 1, 1);
    }
    g0->addWidget(precos, 5, 0, 1, 2);
    DVExistencia = new QTabWidget(p0);
    for (int pg = 0; pg < 2; ++pg) {
        auto* w = new QWidget;
        auto* gs = new QGridLayout(w);
        gs->setContentsMargins(2, 2, 2, 2);
        gs->setSpacing(1);
        static const char* nomes[4] = {" Existência actual  ", " Qt. Reservada  ", " Qt. no Exterior  ", " Stock Disponível  "};
        // Maps rows to VerQuant, whose values ActualizaStock computes in a slightly different
        // order for the second page: 4 is the reserved quantity and 5 the stock. That is why the
        // second line begins 5, 4 under the same captions.
        static const int indices[2][4] = {{0, 1, 2, 3}, {5, 4, 6, 7}};
        for (int r = 0; r < 4; ++r) {
            gs->addWidget(rotulo(w, QString::fromUtf8(nomes[r])), r, 0);
            // A reference to the array's own pointer, so that the label made on the next line is
            // kept in VerQuant and ActualizaStock can reach it.
            QLabel*& q = VerQuant[indices[pg][r]];
            q = new QLabel(QStringLiteral("0"), w);
            q->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            gs->addWidget(q, r, 1);
        }
        DVExistencia->addTab(w, pg == 0 ? QStringLiteral("Stock") : QStringLiteral("Existência Global"));
    }
    g0->addWidget(DVExistencia, 5, 2, 1, 2);
    auto* ut = new QHBoxLayout;
    ut->addWidget(rotulo(p0, QStringLiteral("Ut.:")));
    lblUser[0] = rotulo(p0, QString());
    ut->addWidget(lblUser[0], 1);
    ut->addWidget(rotulo(p0, QStringLiteral("Dt.Ult.:")));
    lblUser[1] = rotulo(p0, QString());
    ut->addWidget(lblUser[1], 1);
    g0->addLayout(ut, 6, 0, 1, 4);
    for (int c = 0; c < 4; ++c) g0->setColumnStretch(c, c % 2 ? 3 : 1);

    // Page 2: other information.
    auto* p2 = new QWidget;
    auto* g2 = new QGridLayout(p2);
    g2->setContentsMargins(2, 2, 2, 2);
    g2->setSpacing(2);
    auto* st = new QHBoxLayout;
    // The third status sits in flag 9 and the fourth in flag 8. The same table is repeated in
    // PreparaFicha, MostrarFicha and LerFicha, and all copies have to agree, or a status would be
    // shown under one caption and saved under another.
    static const int stFlags[4] = {6, 7, 9, 8};
    for (int i = 0; i < 4; ++i) {
        EcrFlag[stFlags[i]] = new QCheckBox(QStringLiteral("St. %1").arg(i + 1), p2);
        st->addWidget(EcrFlag[stFlags[i]]);
    }
    g2->addLayout(st, 0, 0, 1, 3);
    EcrObs = new QPlainTextEdit(p2);
    EcrObs->setMaximumHeight(60);
    btEditOPS = botao(p2, QStringLiteral("Editar Opções"), QStringLiteral("OPCOES"));
    connect(btEditOPS, &QAbstractButton::clicked, this, &EcraFichaProduto::AbrirOpcoes);
    if (Antigo) btEditOPS->hide();
    g2->addWidget(Antigo ? static_cast<QWidget*>(rotulo(p2, QStringLiteral(" Observações"))) : btEditOPS, 1, 0);
    g2->addWidget(EcrObs, 2, 0, 1, 2);
    g2->addWidget(rotulo(p2, QStringLiteral(" Desc.Int")), 3, 0);
    g2->addWidget(EcrTxt[7], 3, 1);
    EcrFlag[10] = new QCheckBox(QStringLiteral("Usar estes descritivo para documentos/Frontoffice"), p2);
    g2->addWidget(EcrFlag[10], 4, 0, 1, 2);
    btEdit = botao(p2, QStringLiteral("Editar"), QStringLiteral("EDITAR"));
    btEdit->setObjectName(QStringLiteral("btEdit"));
    connect(btEdit, &QAbstractButton::clicked, this, &EcraFichaProduto::EditarTextoDoc);
    EcrTextoDoc = new QPlainTextEdit(p2);
    EcrTextoDoc->setMaximumHeight(50);
    g2->addWidget(EcrTextoDoc, 5, 0, 1, 2);
    g2->addWidget(rotulo(p2, QStringLiteral(" Código de Barras")), 6, 0);
    g2->addWidget(EcrTxt[5], 6, 1);
    g2->addWidget(rotulo(p2, QStringLiteral(" Modelo")), 7, 0);
    g2->addWidget(EcrTxt[2], 7, 1);
    g2->addWidget(btEdit, 7, 2);
    auto* img = new QVBoxLayout;
    Imagem = new QLabel(p2);
    Imagem->setObjectName(QStringLiteral("Imagem"));
    Imagem->setFrameShape(QFrame::Box);
    Imagem->setAlignment(Qt::AlignCenter);
    Imagem->setMinimumSize(80, 60);
    Imagem->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    img->addWidget(Imagem, 1);
    auto* bi = new QHBoxLayout;
    btImg = botao(p2, QStringLiteral("Imagem"), QStringLiteral("IMAGEM"));
    btLimparImg = botao(p2, QStringLiteral("Limpar Imagem"), QStringLiteral("LIMPAR"));
    bi->addWidget(btImg);
    bi->addWidget(btLimparImg);
    img->addLayout(bi);
    img->addWidget(EcrTxt[4]);
    img->addWidget(rotulo(p2, QStringLiteral(" Marca")));
    EcrCombo[3] = new QComboBox(p2);
    img->addWidget(EcrCombo[3]);
    g2->addLayout(img, 1, 2, 6, 1);
    g2->setColumnStretch(1, 2);
    g2->setColumnStretch(2, 1);
    connect(btImg, &QAbstractButton::clicked, this, &EcraFichaProduto::EscolherImagem);
    connect(btLimparImg, &QAbstractButton::clicked, this, &EcraFichaProduto::LimparImagem);

    // Page 4: composition.
    auto* p4 = new QWidget;
    auto* g4 = new QGridLayout(p4);
    g4->setContentsMargins(2, 2, 2, 2);
    g4->addWidget(rotulo(p4, QStringLiteral(" Tipo de Utilização")), 0, 0);
    g4->addWidget(EcrList[1], 0, 1);
    EcrFlag[11] = new QCheckBox(QStringLiteral("Produto Composto"), p4);
    g4->addWidget(EcrFlag[11], 0, 2);
    GridPC = new widgets::GrelhaDV(p4);
    GridPC->setObjectName(QStringLiteral("GridPC"));
    g4->addWidget(GridPC, 1, 0, 1, 3);
    g4->setRowStretch(1, 1);

    // The tab index is the order of these calls: 0 general data, 1 other information, 2
    // composition. Tests for page 2 across the dialog and the jump to page 1 in EditarTextoDoc
    // rely on it.
    EcrTab->addTab(p0, QStringLiteral("Dados Gerais"));
    EcrTab->addTab(p2, Antigo ? QStringLiteral("Notas/SAFT/Imagem") : QStringLiteral("Outra Informação"));
    EcrTab->addTab(p4, QStringLiteral("Compostos"));
    // Connected after the pages are added, because adding the first one already makes it current
    // and would call MudarPagina before the screen is complete.
    connect(EcrTab, &QTabWidget::currentChanged, this, &EcraFichaProduto::MudarPagina);

    auto* cmd = new QHBoxLayout;
    static const char* textos[4] = {"Gravar", "Anular", "Novo", "Fechar"};
    static const char* tags[4] = {"GRAVAR", "ANULAR", "NOVO", "SAIR"};
    for (int i = 0; i < 4; ++i) {
        Botaox[i + 4] = botao(fr, QString::fromLatin1(textos[i]), QString::fromLatin1(tags[i]));
        cmd->addWidget(Botaox[i + 4]);
    }
    if (Antigo) {
        btVista = nullptr;
        auto* lista = botao(fr, QStringLiteral("Lista"), QStringLiteral("LISTAR"));
        cmd->addWidget(lista);
        connect(lista, &QAbstractButton::clicked, this, [this] {
            if (PerguntaSair(QStringLiteral("Alteração de dados não estão gravadas."))) AlternarVista();
        });
    }
    connect(Botaox[4], &QAbstractButton::clicked, this, &EcraFichaProduto::GravarRegisto);
    connect(Botaox[5], &QAbstractButton::clicked, this, &EcraFichaProduto::AnularAlteracoes);
    connect(Botaox[6], &QAbstractButton::clicked, this, &EcraFichaProduto::NovaFicha);
    connect(Botaox[7], &QAbstractButton::clicked, this, &EcraFichaProduto::FecharEcran);
    l->addLayout(cmd);

    // Change marks: only the operator's edits count (ControlarAlteracoes).
    auto marca = [this] {
        if (ControlarAlteracoes) MarcarAlteracao();
    };
    for (QLineEdit* e : EcrTxt)
        if (e) connect(e, &QLineEdit::textChanged, this, marca);
    // Unlike EcrTxt, these arrays are walked without a null test, so each of their places has to
    // have been created above before the signals are connected.
    for (QLineEdit* e : EcrListas) connect(e, &QLineEdit::textChanged, this, marca);
    connect(EcrObs, &QPlainTextEdit::textChanged, this, marca);
    connect(EcrTextoDoc, &QPlainTextEdit::textChanged, this, marca);
    for (QCheckBox* c : EcrFlag) connect(c, &QCheckBox::toggled, this, marca);
    for (QComboBox* c : EcrCombo) connect(c, &QComboBox::currentIndexChanged, this, marca);
    connect(EcrComboCod, &QComboBox::currentTextChanged, this, marca);
    for (QComboBox* c : EcrList) connect(c, &QComboBox::currentIndexChanged, this, marca);
    for (NumeroDV* n : EcrPreco) {
        connect(n, &NumeroDV::valorMudou, this, marca);
        connect(n, &NumeroDV::teclaDigitada, this, [this] {
            MostraMsgBox(QStringLiteral("O preço só aceita algarismos e uma vírgula, com as casas decimais da empresa."), 48,
                         QStringLiteral("Produto"));
        });
    }
    for (int i = 0; i < 6; ++i) connect(btGrupo[i], &QAbstractButton::clicked, this, [this, i] { AbrirEscolha(i); });
    return fr;
}

// ---- opening ---------------------------------------------------------------------------------

bool EcraFichaProduto::Abrir()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const quint32 fundo = quint32(posto().CorTouch(31)), texto = quint32(posto().CorTouch(32));
    EcraTouch::cores(this, fundo, texto);
    if (!AdoCn.Open(DV2004RotinasBase::Valores().LigacaoPrincipal)) {
        QApplication::restoreOverrideCursor();
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO PREPARAR LISTA DE DADOS"), AdoCn.lastErrorNumber(), AdoCn.lastError());
        return false;
    }
    try {
        // The combos are filled and a blank card is shown before any list is loaded, since the
        // first row loaded has to find the matching class, family and VAT entries in place.
        PreparaFicha();
        Vistas[0].setIdForm(Antigo ? 900000 : 900050);
        Vistas[0].grelha = GridDados;
        Vistas[0].Combo = cbViews;
        Vistas[0].AdoCn = &AdoCn;
        // A saved view chosen in its box loads the list; without one the screen loads it.
        if (!Vistas[0].OpenLayoutForm() || GridDados->Colunas().empty()) CarregarLista(true);
        Vistas[1].setIdForm(Antigo ? 901000 : 901050);
        Vistas[1].grelha = GridPC;
        Vistas[1].Combo = cbViewsPC;
        Vistas[1].AdoCn = &AdoCn;
        if (!Vistas[1].OpenLayoutForm() || GridPC->Colunas().empty()) CarregarComposicao(true);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        EcraTouch::mostraFalha(QStringLiteral("FALHA AO PREPARAR LISTA DE DADOS"), e);
        return false;
    }
    if (Antigo) {
        // VerFicha is set to the opposite of what is wanted, because AlternarVista turns it round.
        // With rows it starts true and the call shows the list; with none it starts false and the
        // call opens a new card.
        VerFicha = GridDados->LinhasDados() > 0;
        AlternarVista();
    }
    QApplication::restoreOverrideCursor();
    return true;
}

void EcraFichaProduto::Mostrar() { base::servicos().executaJanela(*this); }

// Does the work that needs the open connection and the settings: formats, combo contents,
// captions, permissions and the group filter. ValoresDefeito comes near the end because selecting
// a default entry needs the combos already filled.
void EcraFichaProduto::PreparaFicha()
{
    CodigoAuto = true;
    RotinasPosto::CoresTeclado(*Teclado, &posto());
    const config::ConfigBase& c = cfg();
    for (NumeroDV* n : EcrPreco) n->setFormato(c.PvpFormato.isEmpty() ? QStringLiteral("#,##0.00") : c.PvpFormato);
    for (QComboBox* l : EcrList) l->clear();
    EcrList[1]->addItems({QStringLiteral("Normal"), QStringLiteral("Interno"), QStringLiteral("Desdobrar")});
    EcrList[2]->addItems({QStringLiteral("Produto"), QStringLiteral("Serviço"), QStringLiteral("Outros"), QStringLiteral("Imposto")});
    // The lists of the data combos: the bound value in the item's data.
    struct Lista {
        QComboBox* combo;
        const char* sql;
    } listas[] = {
        {EcrCombo[0], "SELECT IdTipoProduto AS K, CodTipoProduto AS C, DescTipoProduto AS D FROM TipoProduto ORDER BY CodTipoProduto"},
        {EcrCombo[1], "SELECT IdFamilia AS K, CodFamilia AS C, DescFamilia AS D FROM Familia ORDER BY CodFamilia"},
        {EcrCombo[2], "SELECT DISTINCT PercTipoIva AS K, '' AS C, '' AS D FROM TipoIva ORDER BY PercTipoIva"},
        {EcrCombo[3], "SELECT IdMarca AS K, CodMarca AS C, DescMarca AS D FROM Marca ORDER BY CodMarca"},
    };
    for (const Lista& l : listas) {
        // Filling a combo changes its current index, which would pass for an edit. The signals
        // stay blocked for the whole refill of each combo and are released before the next one.
        l.combo->blockSignals(true);
        l.combo->clear();
        // Class, family and brand start with a blank entry whose data is 0, the value the product
        // stores for none. The VAT combo has no such entry, and its data is a Currency instead of
        // a long; escolheCombo compares according to that type.
        if (l.combo != EcrCombo[2]) l.combo->addItem(QString(), QVariant(qlonglong(0)));
        db::Recordset rs = AdoCn.OpenRecordset(QString::fromLatin1(l.sql));
        if (!rs.ok()) MostraMsgBox(rs.error(), 0, QString());
        for (; rs.ok() && !rs.Eof(); rs.MoveNext()) {
            if (l.combo == EcrCombo[2]) {
                const Currency p = rs.Cur(QStringLiteral("K"));
                l.combo->addItem(dinheiroTexto(p), QVariant::fromValue(p));
            } else {
                l.combo->addItem(rs.Text(QStringLiteral("C")).trimmed() + QStringLiteral(" - ") + rs.Text(QStringLiteral("D")).trimmed(),
                                 QVariant(rs.Long(QStringLiteral("K"))));
            }
        }
        l.combo->blockSignals(false);
    }
    EcrComboCod->clear();
    EcrComboCod->addItem(QString());
    for (db::Recordset rs = AdoCn.OpenRecordset(QStringLiteral("SELECT CodIIva FROM TipoIvaIsencao ORDER BY CodIIva")); rs.ok() && !rs.Eof();
         rs.MoveNext())
        EcrComboCod->addItem(rs.Text(QStringLiteral("CodIIva")).trimmed());
    const QString pvps[4] = {c.TxtPVP, c.txtPvp1, c.txtPvp2, c.txtPvp3};
    for (int i = 0; i < 4; ++i) EcrFlag[i + 2]->setText(pvps[i].isEmpty() ? QStringLiteral("PVP %1").arg(i + 1) : pvps[i]);
    static const int stFlags[4] = {6, 7, 9, 8};
    for (int i = 0; i < 4; ++i)
        if (!c.StProd(i + 1).isEmpty()) EcrFlag[stFlags[i]]->setText(c.StProd(i + 1));
    for (int i = 0; i < 4; ++i)
        if (!c.OBSProd(i + 1).isEmpty()) btGrupo[i + 2]->setText(QStringLiteral(" ") + c.OBSProd(i + 1));
    // Prices only for those who may change them.
    findChild<QWidget*>(QStringLiteral("FrPrecos"))->setEnabled(users::userFact().StatusProp(326) || users::userFact().Supervisor);
    DVExistencia->setTabText(0, QStringLiteral("Stock: ") + posto().ArmazemCodigo());
    EcrTab->setCurrentIndex(0);
    // The group filter's options from the station's product list file.
    ClsListaProd lp;
    lp.Ficheiro = posto().FileListaProdutos();
    lp.Pasta = DV2004RotinasBase::Valores().PastaPrograma;
    static_cast<void>(lp.GetDados()); // a filter not read leaves the default groups
    // Sets up one group option. The field name is kept as a property of the button, where
    // campoGrupo reads it back when the list is loaded, and it is empty for an option that is off.
    // An option with no field stays disabled even when its number is valid.
    auto opcao = [&](int i, bool activa, const QString& texto, const QString& campo) {
        OptGrupo[i]->setEnabled(activa && !campo.isEmpty());
        OptGrupo[i]->setText(activa && !texto.isEmpty() ? texto : QStringLiteral("-x-"));
        OptGrupo[i]->setProperty("campo", activa ? campo : QString());
    };
    opcao(1, lp.Grupo >= 0 && lp.Grupo <= 4, lp.GetGrupoTexto(), lp.GetFieldGrupo());
    opcao(2, lp.SubGrupo >= 0 && lp.SubGrupo <= 4, lp.GetSubGrupoTexto(), lp.GetFieldSubGrupo());
    opcao(3, lp.TemAtalhos(), lp.GetAtalhosTexto(), lp.GetFieldAtalhos());
    // Only 1 to 4 are kept, matching the four notes fields; any other setting becomes 0, meaning
    // that no notes field serves the shortcuts.
    atalhos_ = lp.Atalhos >= 1 && lp.Atalhos <= 4 ? lp.Atalhos : 0;
    ListaGrupo->setEnabled(false);
    btLista[0]->setEnabled(false);
    btLista[1]->setEnabled(false);
    CarregarListasObs();
    ValoresDefeito(QString());
    PesquisaActiva = false;
    MostrarEstadoPesquisa();
}

// ---- the card --------------------------------------------------------------------------------

void EcraFichaProduto::escolheCombo(QComboBox* c, const QVariant& valor)
{
    int i = -1;
    for (int k = 0; k < c->count(); ++k) {
        const QVariant d = c->itemData(k);
        if (d.metaType() == QMetaType::fromType<Currency>() ? d.value<Currency>() == valor.value<Currency>() : d.toLongLong() == valor.toLongLong()) {
            i = k;
            break;
        }
    }
    if (i < 0 && valor.metaType() == QMetaType::fromType<Currency>()) {
        c->addItem(dinheiroTexto(valor.value<Currency>()), valor);
        i = c->count() - 1;
    }
    c->setCurrentIndex(i < 0 ? 0 : i);
}

// Fills each widget from p and keeps p in carregado_. It leaves FichaAlterada, CodigoAlterado and
// the mode alone; its callers ConsultarFicha and IniciarFichaNova set those afterwards.
// ControlarAlteracoes is switched off first, since each setter below fires a change signal.
void EcraFichaProduto::MostrarFicha(const Produto& p)
{
    ControlarAlteracoes = false;
    carregado_ = p;
    EcrCodigo->setText(p.RefProduto);
    EcrTxt[0]->setText(p.DescProduto);
    EcrTxt[1]->setText(p.UnidProduto);
    EcrTxt[2]->setText(p.ModProduto);
    EcrTxt[4]->setText(p.ImagemProduto);
    EcrTxt[5]->setText(p.CodBarraProduto);
    EcrTxt[7]->setText(p.DescUsrProduto);
    EcrObs->setPlainText(p.ObsProduto);
    EcrTextoDoc->setPlainText(p.TextoDocProduto);
    lblUser[0]->setText(p.ControloUser);
    lblUser[1]->setText(p.ControloData.toString(QStringLiteral("dd-MM-yyyy")));
    for (int i = 0; i < 4; ++i) {
        EcrPreco[i]->setValor(p.Pvp[size_t(i)]);
        EcrFlag[i + 2]->setChecked(p.PvpIvaInc[size_t(i)]);
        EcrListas[i]->setText(p.Obs[size_t(i)]);
    }
    static const int stFlags[4] = {6, 7, 9, 8};
    for (int i = 0; i < 4; ++i) EcrFlag[stFlags[i]]->setChecked(p.St[size_t(i)]);
    EcrFlag[0]->setChecked(p.Activo);
    EcrFlag[1]->setChecked(p.Act);
    EcrFlag[10]->setChecked(p.UsaDesc);
    EcrFlag[11]->setChecked(p.Composto);
    escolheCombo(EcrCombo[0], QVariant(p.IdTipoProduto));
    escolheCombo(EcrCombo[1], QVariant(p.IdFamilia));
    escolheCombo(EcrCombo[2], QVariant::fromValue(p.TIva));
    escolheCombo(EcrCombo[3], QVariant(p.IdMarca));
    EcrComboCod->setCurrentText(p.CodIIva);
    // A stored number outside the list's range shows the first entry, so a value such as 7 in a
    // list of three is displayed as entry 0 and does not leave the combo without a selection.
    EcrList[1]->setCurrentIndex(p.Interno >= 0 && p.Interno < EcrList[1]->count() ? p.Interno : 0);
    EcrList[2]->setCurrentIndex(p.Saft >= 0 && p.Saft < EcrList[2]->count() ? p.Saft : 0);
    ActualizaStock();
    ControlarAlteracoes = true;
    MostrarImagem();
    IdProdutoActual = p.IdProduto;
    ComMovimentos = false;
    // The question is put to the database only when the setting asks for it and the product is
    // stored. ComMovimentos has to be settled before the callers set the mode, because
    // ActivarCampos uses it to decide whether the description can be edited.
    if (cfg().Circulado51000() && p.IdProduto > 0) {
        ComMovimentos = AdoCn.Existe(QStringLiteral("SELECT 1 FROM LinhaDocumento WHERE IdProduto = ?"), {p.IdProduto});
    }
    // Comes last because the composition is read by IdProdutoActual, which is set a few lines
    // above; earlier, the grid would show the parts of the product displayed before. With another
    // page in front the load waits for MudarPagina.
    if (EcrTab->currentIndex() == 2) CarregarComposicao(false);
}

void EcraFichaProduto::ActualizaStock()
{
    const Produto& p = carregado_;
    // The fourth and eighth values are computed and not stored: what exists, less what is
    // reserved, less what is out. With 10 in stock, 2 reserved and 3 out, 5 are available. The
    // first four values belong to one page and the last four to the other.
    const Currency v[8] = {p.QtExiste, p.QtReservada, p.QtExterior, p.QtExiste - p.QtReservada - p.QtExterior,
                           p.QtRes,    p.QtStock,     p.QtExt,      p.QtStock - p.QtRes - p.QtExt};
    for (int i = 0; i < 8; ++i) VerQuant[i]->setText(dinheiroTexto(v[i], 3));
}

// Shows a new product with its defaults, signed by the current user and the working date. The id
// is forced to 0, which CarregarComposicao, ItemBarra and LerFicha then see as a card not yet
// stored.
void EcraFichaProduto::ValoresDefeito(const QString& codigo)
{
    Produto p = Novo(codigo, users::userFact().CODIGO, dataTrabalho());
    MostrarFicha(p);
    IdProdutoActual = 0;
}

// Starts from the product last shown, so values with no editable widget, such as the stock
// quantities, pass through unchanged. Only the widgets' values are laid over it. Nothing is
// checked here; GravarRegisto tests the description and the prices before calling it.
Produto EcraFichaProduto::LerFicha() const
{
    Produto p = carregado_;
    p.IdProduto = IdProdutoActual;
    p.RefProduto = EcrCodigo->text();
    p.DescProduto = EcrTxt[0]->text();
    p.UnidProduto = EcrTxt[1]->text();
    p.ModProduto = EcrTxt[2]->text();
    p.ImagemProduto = EcrTxt[4]->text();
    p.CodBarraProduto = EcrTxt[5]->text();
    p.DescUsrProduto = EcrTxt[7]->text();
    p.ObsProduto = EcrObs->toPlainText();
    p.TextoDocProduto = EcrTextoDoc->toPlainText();
    p.ControloUser = lblUser[0]->text();
    // Reads the date back with the very format MostrarFicha wrote it in, so both have to change
    // together. An invalid date shows as empty text and comes back invalid.
    p.ControloData = QDate::fromString(lblUser[1]->text(), QStringLiteral("dd-MM-yyyy"));
    for (size_t i = 0; i < 4; ++i) {
        p.Pvp[i] = EcrPreco[i]->valor();
        p.PvpIvaInc[i] = EcrFlag[i + 2]->isChecked();
        p.Obs[i] = EcrListas[i]->text();
    }
    static const int stFlags[4] = {6, 7, 9, 8};
    for (size_t i = 0; i < 4; ++i) p.St[i] = EcrFlag[stFlags[i]]->isChecked();
    p.Activo = EcrFlag[0]->isChecked();
    p.Act = EcrFlag[1]->isChecked();
    p.UsaDesc = EcrFlag[10]->isChecked();
    p.Composto = EcrFlag[11]->isChecked();
    p.IdTipoProduto = EcrCombo[0]->currentData().toLongLong();
    p.IdFamilia = EcrCombo[1]->currentData().toLongLong();
    p.TIva = EcrCombo[2]->currentData().value<Currency>();
    p.IdMarca = EcrCombo[3]->currentData().toLongLong();
    p.CodIIva = EcrComboCod->currentText();
    p.Interno = EcrList[1]->currentIndex();
    p.Saft = EcrList[2]->currentIndex();
    return p;
}

// ---- modes -----------------------------------------------------------------------------------

void EcraFichaProduto::ActivarCampos(bool activo)
{
    for (QLineEdit* e : EcrTxt)
        if (e) e->setEnabled(activo);
    // The shortcut pages' notes field takes only the station's quick pages (from its pick
    // panel) while the station validates them.
    const bool rapidos = !Antigo && posto().RapidosValida();
    // The older screen's notes lists stay open in every mode.
    if (!Antigo)
        for (int i = 0; i < 4; ++i) EcrListas[i]->setEnabled(activo && !(rapidos && i == CampoAtalhos()));
    EcrObs->setEnabled(activo);
    EcrTextoDoc->setEnabled(activo);
    for (QCheckBox* c : EcrFlag) c->setEnabled(activo);
    for (QComboBox* c : EcrCombo) c->setEnabled(activo);
    EcrComboCod->setEnabled(activo);
    for (QComboBox* c : EcrList) c->setEnabled(activo);
    for (NumeroDV* n : EcrPreco) n->setEnabled(activo);
    for (int i = 0; i < 6; ++i) btGrupo[i]->setEnabled(activo);
    btEdit->setEnabled(activo);
    btEditOPS->setEnabled(activo);
    // A product with fiscal documents keeps its description.
    if (cfg().Circulado51000()) EcrTxt[0]->setReadOnly(ComMovimentos);
    CoresCampos(activo);
}

// Editable fields: window background and button text; locked ones: button face and shadow.
void EcraFichaProduto::CoresCampos(bool activo)
{
    // System colours 5 (window background), 18 (button text), 15 (button face), 16 (button shadow).
    const QColor fundo = widgets::corQt(activo ? 0x80000005u : 0x8000000Fu);
    const QColor texto = widgets::corQt(activo ? 0x80000012u : 0x80000010u);
    auto pinta = [&](QWidget* w, const QColor& f, const QColor& t) {
        if (!w) return;
        QPalette pal = w->palette();
        // The colours are set for the disabled group too, otherwise Qt would paint a locked field
        // in its own grey and not in the colours chosen here. The palette is a copy, so it has to
        // be given back to the widget at the end.
        for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            pal.setColor(g, QPalette::Base, f);
            pal.setColor(g, QPalette::Text, t);
            pal.setColor(g, QPalette::ButtonText, t);
        }
        w->setPalette(pal);
    };
    // The description keeps the colours of its lock while editable.
    for (int i = activo ? 1 : 0; i < 8; ++i) pinta(EcrTxt[i], fundo, texto);
    if (!Antigo)
        for (QLineEdit* e : EcrListas) pinta(e, fundo, texto);
    pinta(EcrObs, fundo, texto);
    pinta(EcrTextoDoc, fundo, texto);
    for (NumeroDV* n : EcrPreco) pinta(n, fundo, texto);
    for (QComboBox* c : EcrCombo) pinta(c, fundo, texto);
    pinta(EcrComboCod, fundo, texto);
    for (QComboBox* c : EcrList) pinta(c, fundo, texto);
    if (cfg().Circulado51000()) {
        const QColor desc = widgets::corQt(ComMovimentos ? quint32(posto().CorTouch(31)) : 0x80000005u);
        pinta(EcrTxt[0], desc, texto);
    }
}

void EcraFichaProduto::DefinirModo(int modo)
{
    // The keys and fields are set only when the mode really changes. AlternarVista writes -1 into
    // Modo beforehand when it needs everything applied again. The freezing of the list further
    // down runs on every call.
    if (modo != Modo) {
        // Sets the card's buttons and the toolbar actions together, so both ways to the same work
        // stay alike. The close key is enabled in every mode.
        auto botoes = [this](bool gravar, bool anular, bool novo) {
            Botaox[4]->setEnabled(gravar);
            Botaox[5]->setEnabled(anular);
            Botaox[6]->setEnabled(novo);
            Botaox[7]->setEnabled(true);
            Tecla(QStringLiteral("GRAVAR"))->setEnabled(gravar);
            Tecla(QStringLiteral("ANULAR"))->setEnabled(anular);
            Tecla(QStringLiteral("NOVO"))->setEnabled(novo);
            Tecla(QStringLiteral("SAIR"))->setEnabled(true);
        };
        switch (modo) {
        // The fields are not touched here because an edit can only come from fields that are
        // already open. The code is locked instead: once other data has changed, it can no longer
        // be used to look up another product.
        case AlterarFicha:
            botoes(true, true, false);
            EcrCodigo->setEnabled(false);
            ImgStatus->show();
            break;
        case AlterarCodigo:
            botoes(true, true, false);
            ActivarCampos(false);
            ImgStatus->show();
            break;
        case ConsultaFicha:
            botoes(false, false, true);
            ImgStatus->hide();
            ActivarCampos(true);
            // Called after the keys are set because it has the last word on the toolbar: on the
            // newer screen it switches the NOVO action off again, while the card's own button
            // stays enabled.
            ActualizarBarra(VerFicha);
            EcrCodigo->setEnabled(true);
            break;
        case InserirFicha:
            botoes(false, true, false);
            ActivarCampos(false);
            ImgStatus->hide();
            EcrCodigo->setEnabled(true);
            break;
        // A typed code that has not been checked yet. Save, undo and new are all closed until
        // ValidarCodigo finds the product or declares the code free and sets another mode.
        case ModificarCodigo:
            botoes(false, false, false);
            ActivarCampos(true);
            ImgStatus->show();
            break;
        case CodigoLivre:
            botoes(true, true, false);
            ActivarCampos(true);
            ImgStatus->hide();
            EcrCodigo->setEnabled(true);
            break;
        default: break;
        }
    }
    // Pending edits freeze the list, so that another product cannot be chosen meanwhile.
    if (!Antigo) FrGrid->setEnabled(ImgStatus->isHidden());
    Modo = modo;
}

// Called for every change in the card but acts only on the first one; the flag stays up until a
// save, an undo or another card clears it. On the newer screen it also stops the card from
// following the list.
void EcraFichaProduto::MarcarAlteracao()
{
    if (FichaAlterada) return;
    DefinirModo(AlterarFicha);
    FichaAlterada = true;
    CodigoAlterado = false;
    if (!Antigo) SeguirLista = false;
}

void EcraFichaProduto::MarcarAlteracaoCodigo()
{
    if (CodigoAlterado) return;
    // With MudarCodigo set, a supervisor is renaming the product shown and
    // DefinirModo(AlterarCodigo) is already in force; changing to the lookup mode would reopen the
    // other fields and close the save key.
    if (!MudarCodigo) DefinirModo(ModificarCodigo);
    CodigoAlterado = true;
}

// The flags are cleared after the card is filled and the mode set, so that any mark left by
// earlier typing is dropped. The fields stay closed in this mode until a code has been typed or
// NovaFicha opens them.
void EcraFichaProduto::IniciarFichaNova(const QString& codigo)
{
    ValoresDefeito(codigo);
    DefinirModo(InserirFicha);
    CodigoAlterado = FichaAlterada = MudarCodigo = false;
    FichaNova = true;
}

void EcraFichaProduto::ConsultarFicha(const Produto& p)
{
    MostrarFicha(p);
    DefinirModo(ConsultaFicha);
    FichaAlterada = CodigoAlterado = MudarCodigo = FichaNova = false;
}

// Reads the product again by the typed code on the older screen and by IdProdutoActual on the
// newer. With mostrar false it only tells whether the product exists. When shown and not found, a
// new card opens with the code, its trailing spaces removed: "AB12  " becomes "AB12". A failed
// read leaves the card as it is.
bool EcraFichaProduto::CarregarFicha(bool mostrar)
{
    // Closed: its connection is too, whatever in the list still moves.
    if (fechando_) return false;
    ComMovimentos = false;
    Produto p;
    bool achou = false;
    try {
        achou = Antigo ? CarregarCodigo(AdoCn, EcrCodigo->text(), posto().ArmazemID(), p)
                       : Carregar(AdoCn, IdProdutoActual, posto().ArmazemID(), p);
    } catch (const std::exception& e) {
        EcraTouch::mostraFalha(QStringLiteral("FALHA AO PREPARAR LISTA DE DADOS"), e);
        return false;
    }
    if (!mostrar) return achou;
    if (achou) ConsultarFicha(p);
    else {
        QString codigo = EcrCodigo->text();
        while (codigo.endsWith(u' ')) codigo.chop(1);
        IniciarFichaNova(codigo);
    }
    return achou;
}

void EcraFichaProduto::NovaFicha()
{
    if (Antigo && !VerFicha) AlternarVista();
    SeguirLista = false;
    IniciarFichaNova(QString());
    if (!Antigo || posto().CodAutoProd()) {
        // The new product stands changed from the start; its code comes with the save.
        ComMovimentos = false;
        // Writing a character and clearing it fires the change signal even when the field was
        // already empty. The code's signal sets the mode that opens the fields, and the
        // description's signal then sets the one that allows saving. In the other order the save
        // key would end up closed.
        EcrCodigo->setText(QStringLiteral("<"));
        EcrCodigo->clear();
        EcrTxt[0]->setFocus();
        EcrTxt[0]->setText(QStringLiteral("<"));
        EcrTxt[0]->clear();
        EcrTxt[0]->setEnabled(true);
    } else {
        EcrCodigo->setFocus();
    }
}

// Returns true when the focus may leave the code field. There are two separate cases: a
// supervisor's new code for the product shown, which only has to be free, and a code typed to find
// or start a product. False means the code is empty, taken or could not be checked, and callers
// bring the focus back.
bool EcraFichaProduto::ValidarCodigo()
{
    if (MudarCodigo) {
        CodigoNovo novo = CodigoNovo::Vazio;
        try {
            novo = VerificaCodigoNovo(AdoCn, EcrCodigo->text());
        } catch (const std::exception& e) {
            // Not known free is not free: the code stays as it was.
            EcraTouch::mostraFalha(QStringLiteral("FALHA AO PREPARAR LISTA DE DADOS"), e);
            return false;
        }
        switch (novo) {
        case CodigoNovo::Vazio: return false;
        case CodigoNovo::EmUso:
            MostraMsgBox(QStringLiteral("Novo código ja está afecto a outro registo."), 0, QString());
            return false;
        case CodigoNovo::Aceite: return true;
        }
    }
    if (!CodigoAlterado) return true;
    if (EcrCodigo->text().trimmed().isEmpty()) {
        IniciarFichaNova(QString());
        return true;
    }
    // A typed code: the older screen shows the product that has it; the newer one keeps the
    // product shown (a new one takes the code).
    const QString codigo = EcrCodigo->text();
    const bool achou = CarregarFicha(true);
    if (achou) DefinirModo(ConsultaFicha);
    else {
        // Starting a new card may have trimmed the code, so the typed text is put back. Doing so
        // can fire the code's change mark, which is why the flag is cleared and the mode set after
        // it and not before.
        EcrCodigo->setText(codigo);
        ControlarAlteracoes = true;
        CodigoAlterado = false;
        DefinirModo(CodigoLivre);
        FichaNova = true;
    }
    EcrTxt[0]->setFocus();
    return true;
}

// Begins the renaming of a stored product. It does nothing on a new or edited card, where two
// kinds of pending change would mix. MudarCodigo is set before the field opens so that typing is
// taken as a rename, and the field is enabled after the mode because that mode closes the others
// without opening this one.
void EcraFichaProduto::ClicarCodigo()
{
    if (FichaNova || FichaAlterada) return;
    if (!users::userFact().Supervisor) {
        MostraMsgBox(QStringLiteral("Operação só autorizada a supervisores."), 0, QString());
        return;
    }
    MudarCodigo = true;
    DefinirModo(AlterarCodigo);
    EcrCodigo->setEnabled(true);
    EcrCodigo->setFocus();
    EcrCodigo->selectAll();
}

// The checks run from cheap to costly and put the focus on the field at fault before anything is
// written. False means that nothing was accepted and the card keeps its edits, so the operator can
// correct and try again. The older screen does not save while its list page is in front.
bool EcraFichaProduto::GravarRegisto()
{
    if (!VerFicha) return false;
    if (MudarCodigo && !ValidarCodigo()) {
        EcrCodigo->setFocus();
        return false;
    }
    // The description is the product's name on the sale keys, the tickets and the SAF-T file:
    // a product without one is not saved.
    if (EcrTxt[0]->text().trimmed().isEmpty()) {
        MostraMsgBox(QStringLiteral("O produto não tem descrição: escreva o seu nome em «Descrição para SAF-T PT» (o nome que as teclas, "
                                    "os talões e o ficheiro SAF-T mostram) e grave de novo."),
                     48, QStringLiteral("Produto"));
        EcrTxt[0]->setFocus();
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        Currency v;
        // Tests the text as it stands in the box, with the decimals the box allows. The converted
        // v is not used afterwards; LerFicha takes the price from the box itself.
        if (!LePreco(EcrPreco[i]->text(), EcrPreco[i]->Casas(), v)) {
            MostraMsgBox(QStringLiteral("Preço inválido: \"%1\".").arg(EcrPreco[i]->text()), 48, QStringLiteral("Produto"));
            EcrPreco[i]->setFocus();
            return false;
        }
    }
    Produto p = LerFicha();
    Contexto ctx;
    ctx.dataTrabalho = dataTrabalho();
    // The older screen follows the station's setting for automatic codes; the newer one uses
    // CodigoAuto, which PreparaFicha turns on. NovaFicha depends on the same choice when it leaves
    // the code blank.
    ctx.codigoAuto = Antigo ? posto().CodAutoProd() : CodigoAuto;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Gravacao g = Gravar(AdoCn, p, FichaNova, ctx);
    QApplication::restoreOverrideCursor();
    if (g.resultado != Resultado::Gravado) {
        // Gravar may have altered the second description in p even though the save was refused.
        // The card shows that text, with the marks held off while it is written and then put back
        // to what they were.
        if (p.DescUsrProduto != EcrTxt[7]->text()) {
            const bool c = ControlarAlteracoes;
            ControlarAlteracoes = false;
            EcrTxt[7]->setText(p.DescUsrProduto);
            ControlarAlteracoes = c;
        }
        if (g.resultado == Resultado::Falhou) DV2004RotinasBase::MostraErro(g.falha.texto(), -1, g.falha.textoMotor());
        else DV2004RotinasBase::MostraInfo(g.falha.texto(), QStringLiteral("Dorvamelix"), 1);
        if (g.campo == u"CodBarraProduto") EcrTxt[5]->setFocus();
        else if (g.campo == u"CodIIvaProduto") EcrComboCod->setFocus();
        else if (g.campo == u"RefProduto") EcrCodigo->setFocus();
        return false;
    }
    // Both ids are set before the list is loaded again, because ReposicionarLista looks for them
    // when the timer runs. ConsultarFicha clears the edit flags first, so the reload no longer
    // finds a card with pending changes.
    IdProdutoActual = p.IdProduto;
    IdProdutoLista = p.IdProduto;
    ConsultarFicha(p);
    if (!Antigo) {
        CarregarFicha(true);
        CarregarLista(false);
    } else {
        CarregarLista(false);
        CarregarListasObs();
        EcrCodigo->setFocus();
    }
    return true;
}

// Undo means reading the product again, by the code in the box on the older screen and by id on
// the newer. A new card not yet stored is not found and so becomes an empty new card once more.
void EcraFichaProduto::AnularAlteracoes()
{
    if (Antigo && !VerFicha) return;
    CarregarFicha(true);
    if (Antigo) EcrCodigo->setFocus();
}

// ---- the list --------------------------------------------------------------------------------

QString EcraFichaProduto::campoGrupo(int opcao) const
{
    return opcao > 0 && opcao < 4 ? OptGrupo[opcao]->property("campo").toString() : QString();
}

// Rebuilds the list from the current filters. daVista is true when a saved view has just been
// chosen; false means a refresh, and then the operator's own columns and order are to survive. The
// rows are not selected here: Timer1 does it a little later, also after a failed load.
void EcraFichaProduto::CarregarLista(bool daVista)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Putting in a new source moves the current row. Following is switched off so that no card is
    // loaded for a passing row, and ReposicionarLista switches it on again.
    if (!Antigo) SeguirLista = false;
    try {
        FiltroLista f;
        if (!Antigo) {
            f.campoGrupo = campoGrupo(opcaoGrupo_);
            if (ListaGrupo->currentItem()) f.valorGrupo = ListaGrupo->currentItem()->text();
            // The same box feeds two different filters. With the search on, its text goes to
            // pesquisa; with it off, to inicio, the start of the description. Only one of them is
            // filled at a time.
            f.pesquisaActiva = PesquisaActiva;
            if (PesquisaActiva) f.pesquisa = TxtPesq->text();
            else f.inicio = TxtPesq->text();
        }
        f.filtroVista = Vistas[0].SQLFiltro();
        QVariantList params;
        const QString sql = Antigo ? SqlListaAntiga(f.filtroVista) : SqlLista(f, params);
        // The layout has to be taken before the new source is set, since it is what a plain
        // refresh hands back to the view some lines below.
        const QString anterior = GridDados->LayoutTexto();
        auto fonte = std::make_unique<widgets::FonteSQL>(&AdoCn, sql, QStringLiteral("IdProduto"));
        fonte->setParametros(params);
        GridDados->setFonte(std::move(fonte));
        if (Antigo) {
            // The columns are laid out only the first time, so widths and visibility changed by
            // the operator are kept through later loads. The value lists are read on each load,
            // because classes, families and notes may have changed.
            if (GridDados->Colunas().empty()) ColunasListaAntiga();
            CarregarValoresLista();
        } else if (GridDados->Colunas().empty()) {
            widgets::ColunaGrelha& id = GridDados->AdicionaColuna(QStringLiteral("IdProduto"));
            id.Visivel = false;
            id.Largura = 0;
            id.Posicao = 1;
            widgets::ColunaGrelha& d = GridDados->AdicionaColuna(QStringLiteral("DescProduto"));
            d.Titulo = QStringLiteral("Descrição");
            d.Largura = 4600;
            d.Descricao = QStringLiteral("Descrição do Produto");
            d.TextoNulo = QStringLiteral("N/ Definida");
            d.PrefixoGrupo = QStringLiteral("Designação: ");
            d.Posicao = 2;
        }
        if (Vistas[0].Activa) {
            if (!daVista) Vistas[0].setStringLayout(anterior);
            Vistas[0].ConfiguraGrelha();
        } else {
            widgets::VistaGrelha& d = GridDados->Definicoes();
            d.Cabecalho[2] = QStringLiteral("TABELAS");
            d.Cabecalho[0] = QStringLiteral("\rProduto");
            d.ChavesGrupo.clear();
            // By description in the newer list, by code in the older one (both the second column).
            d.ChavesOrdenacao = {widgets::ChaveVista{Antigo ? GridDados->Coluna(QStringLiteral("RefProduto"))->Indice
                                                            : GridDados->Coluna(QStringLiteral("DescProduto"))->Indice, 1}};
            GridDados->Aplica();
            Vistas[0].setStringLayout(GridDados->LayoutTexto());
        }
        GridDados->horizontalHeader()->setStretchLastSection(true);
    } catch (const std::exception& e) {
        EcraTouch::mostraFalha(QStringLiteral("FALHA AO PREPARAR LISTA DE DADOS"), e);
    }
    Timer1->start();
    QApplication::restoreOverrideCursor();
}

// The older list: 45 columns of the product with its family, class, brand and exemption.
QString EcraFichaProduto::SqlListaAntiga(const QString& filtroVista)
{
    QString sql = QStringLiteral(
        "SELECT Idproduto, RefProduto, Descproduto, ActivoProduto, ActProduto, TIvaProduto, PvpIvaInc, PvpIvaInc1, PvpIvaInc2, "
        "PvpIvaInc3, PvpProduto, Pvp1Produto, Pvp2Produto, Pvp3Produto, QtStockProduto, QtResProduto, QtExtProduto, Obs1Produto, "
        "Obs2Produto, Obs3Produto, Obs4Produto, UnidProduto, ST1Produto, ST2Produto, ModProduto, ObsProduto, ImagemProduto, "
        "CodTipoProduto, DescTipoProduto, CodFamilia, DescFamilia, CodMarca, DescMarca, P.ControloUser, P.ControloData, P.Registo, "
        "P.IdFamilia, P.IdTipoProduto, ST3Produto, ST4Produto, 0 AS InventarioProduto, P.CodBarraProduto, P.CodIIvaProduto, "
        "I.DescIIva, InternoProduto"
        " FROM Produto AS P "
        " LEFT JOIN Familia AS F ON P.IdFamilia = F.IdFamilia"
        " LEFT JOIN TipoProduto AS T ON P.IdTipoProduto = T.IdTipoProduto "
        " LEFT JOIN Marca AS M ON P.IdMarca = M.IdMarca "
        " LEFT JOIN TipoIvaIsencao AS I ON P.CodIIvaProduto = I.CodIIva ");
    // The filter comes from the view as ready SQL and is added only when it holds more than
    // spaces, since a bare WHERE would make the statement fail. The order is left to the grid's
    // sort keys.
    if (!filtroVista.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + filtroVista;
    return sql;
}

// Works in two passes: first a hidden column for each field of the query, in the order of the
// SELECT, then the captions, widths and positions of those that can be shown.
void EcraFichaProduto::ColunasListaAntiga()
{
    static const char* campos[] = {"IdProduto", "RefProduto", "DescProduto", "ActivoProduto", "ActProduto", "TIvaProduto", "PvpIvaInc",
                                   "PvpIvaInc1", "PvpIvaInc2", "PvpIvaInc3", "PvpProduto", "Pvp1Produto", "Pvp2Produto",
                                   "Pvp3Produto", "QtStockProduto", "QtResProduto", "QtExtProduto", "Obs1Produto", "Obs2Produto",
                                   "Obs3Produto", "Obs4Produto", "UnidProduto", "ST1Produto", "ST2Produto", "ModProduto",
                                   "ObsProduto", "ImagemProduto", "CodTipoProduto", "DescTipoProduto", "CodFamilia", "DescFamilia",
                                   "CodMarca", "DescMarca", "ControloUser", "ControloData", "Registo", "IdFamilia", "IdTipoProduto",
                                   "ST3Produto", "ST4Produto", "InventarioProduto", "CodBarraProduto", "CodIIvaProduto", "DescIIva",
                                   "InternoProduto"};
    for (const char* c : campos) GridDados->AdicionaColuna(QString::fromLatin1(c)).Visivel = false;
    const config::ConfigBase& c = cfg();
    const QString pvp = c.PvpFormato.isEmpty() ? QStringLiteral("#,##0.00") : c.PvpFormato;
    struct Col {
        const char* campo;
        QString titulo;
        int largura;
        bool visivel;
        QString formato;
        int alTitulo, alDados;
        bool visto;
        const char* dica;
        const char* nulo;
        QString prefixo;
    };
    auto comDois = [](const QString& t) { return t + QStringLiteral(" :"); };
    const QString obs[4] = {c.OBSProd(1), c.OBSProd(2), c.OBSProd(3), c.OBSProd(4)};
    const Col cols[] = {
        {"IdProduto", QString(), 0, false, {}, 0, 0, false, "", "", {}},
        {"RefProduto", QStringLiteral("Código"), 1000, true, {}, 0, 0, false, "Código do Produto", "", QStringLiteral("Código: ")},
        {"DescProduto", QStringLiteral("Descrição"), 4600, true, {}, 0, 0, false, "Descrição do Produto", "N/ Definida", QStringLiteral("Designação: ")},
        {"TIvaProduto", QStringLiteral("Tx.IVA"), 750, true, QStringLiteral("#0"), 1, 2, false, "Taxa de IVA do Produto", "N/D", QStringLiteral("Tx.IVA :")},
        {"PvpProduto", c.TxtPVP, 1000, true, pvp, 1, 2, false, "Preço da tabela 1", "N/D", comDois(c.TxtPVP)},
        {"Pvp1Produto", c.txtPvp1, 1000, false, pvp, 1, 2, false, "Preço da tabela 2", "N/D", comDois(c.txtPvp1)},
        {"Pvp2Produto", c.txtPvp2, 1000, false, pvp, 1, 2, false, "Preço da tabela 3", "N/D", comDois(c.txtPvp2)},
        {"Pvp3Produto", c.txtPvp3, 1000, false, pvp, 1, 2, false, "Preço da tabela 4", "N/D", comDois(c.txtPvp3)},
        {"PvpIvaInc", QStringLiteral("Iva Inc.Pvp1"), 500, true, {}, 0, 1, true, "Iva Incluido no Preço da tabela 1 (S/N)", "N/D", QStringLiteral("Iva Inc.Pvp1 :")},
        {"PvpIvaInc1", QStringLiteral("Iva Inc.Pvp2"), 500, false, {}, 0, 1, true, "Iva Incluido no Preço da tabela 2 (S/N)", "N/D", QStringLiteral("Iva Inc.Pvp2 :")},
        {"PvpIvaInc2", QStringLiteral("Iva Inc.Pvp3"), 500, false, {}, 0, 1, true, "Iva Incluido no Preço da tabela 3 (S/N)", "N/D", QStringLiteral("Iva Inc.Pvp3 :")},
        {"PvpIvaInc3", QStringLiteral("Iva Inc.Pvp4"), 500, false, {}, 0, 1, true, "Iva Incluido no Preço da tabela 4 (S/N)", "N/D", QStringLiteral("Iva Inc.Pvp4 :")},
        {"ActivoProduto", QStringLiteral("Activo"), 500, true, {}, 0, 1, true, "Produto Activo", "N/D", QStringLiteral("Activo:")},
        {"ActProduto", QStringLiteral("Actualizado"), 500, true, {}, 0, 1, true, "Produto Actualizado", "N/D", QStringLiteral("Actualizado:")},
        {"Obs1Produto", obs[0], 2000, true, {}, 0, 0, false, "Obs 1 do Produto", "N/ Definido", comDois(obs[0])},
        {"Obs2Produto", obs[1], 2000, true, {}, 0, 0, false, "Obs 2 do Produto", "N/ Definido", comDois(obs[1])},
        {"Obs3Produto", obs[2], 2000, true, {}, 0, 0, false, "Obs 3 do Produto", "N/ Definido", comDois(obs[2])},
        {"Obs4Produto", obs[3], 2000, false, {}, 0, 0, false, "Obs 4 do Produto", "N/ Definido", comDois(obs[3])},
        {"CodFamilia", QStringLiteral("Familia"), 2500, true, {}, 0, 0, false, "Código da Familia", "N/D", QStringLiteral("Familia: ")},
        {"DescFamilia", QStringLiteral("Design. Familia"), 2500, true, {}, 0, 0, false, "Designação da Familia", "N/D", QStringLiteral("Design.Familia: ")},
        {"CodTipoProduto", QStringLiteral("Classe"), 2500, true, {}, 0, 0, false, "Código da Classe do Produto", "N/D", QStringLiteral("Classe: ")},
        {"DescTipoProduto", QStringLiteral("Design. Classe"), 2500, true, {}, 0, 0, false, "Designação da Classe Produto", "N/D", QStringLiteral("Design.Classe: ")},
        {"ObsProduto", QStringLiteral("Observações"), 2500, false, {}, 0, 0, false, "Observação sobre o Produto", "N/ Definido", QStringLiteral("Observação: ")},
        {"Registo", QStringLiteral("Registo"), 1300, false, QStringLiteral("dd-MM-yyyy"), 1, 1, false, "Data de Registo", "", QStringLiteral("Registo: ")},
        {"ControloUser", QStringLiteral("Utilizador"), 950, false, {}, 1, 0, false, "Utilizador que realizou a última alteração", "", QStringLiteral("Utilizador: ")},
        {"ControloData", QStringLiteral("Última Alteração"), 1300, false, QStringLiteral("dd-MM-yyyy"), 1, 1, false, "Data da última alteração", "", QStringLiteral("Última Alteração: ")},
        {"IdFamilia", QStringLiteral("Familia"), 2000, false, {}, 0, 0, false, "", "S/ Familia", {}},
        {"IdTipoProduto", QStringLiteral("Classe"), 1500, false, {}, 0, 0, false, "", "S/ Classe", {}},
        {"InternoProduto", QStringLiteral("Tipo Uso"), 500, false, {}, 0, 0, false, "Tipo de Uso", "N/D", QStringLiteral("Uso:")},
    };
    int posicao = 1;
    for (const Col& k : cols) {
        // The column is used without a null test, so every field named in cols must also be in
        // campos above.
        widgets::ColunaGrelha* g = GridDados->Coluna(QString::fromLatin1(k.campo));
        g->Titulo = k.titulo;
        g->Largura = k.largura;
        g->Visivel = k.visivel;
        g->Formato = k.formato;
        g->AlinhamentoTitulo = k.alTitulo;
        g->AlinhamentoDados = k.alDados;
        g->CaixaVisto = k.visto;
        g->Descricao = QString::fromUtf8(k.dica);
        g->TextoNulo = QString::fromUtf8(k.nulo);
        g->PrefixoGrupo = k.prefixo;
        g->Posicao = posicao++;
    }
    // The audit columns name the product's own column in a view's filter.
    GridDados->Coluna(QStringLiteral("Registo"))->OrigemSQL = QStringLiteral("(P.Registo)");
    GridDados->Coluna(QStringLiteral("ControloUser"))->OrigemSQL = QStringLiteral("(P.ControloUser)");
    GridDados->Coluna(QStringLiteral("ControloData"))->OrigemSQL = QStringLiteral("(P.ControloData)");
    // The fields the table does not lay out follow, hidden.
    for (widgets::ColunaGrelha& g : GridDados->Colunas())
        if (g.Posicao == 0) g.Posicao = posicao++;
}

// The value lists of the older list: classes, families, each notes column's distinct values
// and the use types; a notes list that cannot be read stays empty.
void EcraFichaProduto::CarregarValoresLista()
{
    // Fills one column's list of stored value and shown text. The first entry pairs 0 with the
    // column's null text, so a product without a family reads "S/ Familia"; this is why the
    // columns have to be laid out before this method runs.
    auto lista = [this](const char* campo, const QString& sql, const char* chave, const char* texto) {
        widgets::ColunaGrelha* g = GridDados->Coluna(QString::fromLatin1(campo));
        g->ListaValores.clear();
        g->AlinhamentoDados = 0;
        // The card stores 0 for none.
        g->ListaValores.emplace_back(QVariant(0), g->TextoNulo);
        for (db::Recordset rs = AdoCn.Query(sql); !rs.Eof(); rs.MoveNext())
            g->ListaValores.emplace_back(rs.Value(QString::fromLatin1(chave)), rs.Text(QString::fromLatin1(texto)).trimmed());
    };
    lista("IdTipoProduto", QStringLiteral(" SELECT IdTipoProduto, DescTipoProduto  FROM TipoProduto ORDER BY IdTipoProduto"), "IdTipoProduto", "DescTipoProduto");
    lista("IdFamilia", QStringLiteral(" SELECT * FROM Familia ORDER BY IdFamilia"), "IdFamilia", "DescFamilia");
    for (int i = 1; i <= 4; ++i) {
        const QString campo = QStringLiteral("Obs%1Produto").arg(i);
        widgets::ColunaGrelha* g = GridDados->Coluna(campo);
        g->ListaValores.clear();
        g->AlinhamentoDados = 0;
        // Each notes list has its own handler, so one that fails is emptied and the others still
        // load. A failure in the class or family list above is not caught here and goes to the
        // handler in CarregarLista.
        try {
            for (db::Recordset rs = AdoCn.Query(QStringLiteral(" SELECT DISTINCT LTRIM(RTRIM(%1)) As Campo FROM Produto GROUP BY LTRIM(RTRIM(%1)) ORDER BY Campo").arg(campo));
                 !rs.Eof(); rs.MoveNext())
                g->ListaValores.emplace_back(rs.Text(QStringLiteral("Campo")), rs.Text(QStringLiteral("Campo")));
        } catch (const std::exception&) {
            g->ListaValores.clear();
        }
    }
    widgets::ColunaGrelha* u = GridDados->Coluna(QStringLiteral("InternoProduto"));
    // The three numbers have to match the order of the entries PreparaFicha puts in EcrList[1],
    // because the card saves that combo's index as the use type.
    u->ListaValores = {{QVariant(0), QStringLiteral("Normal")}, {QVariant(1), QStringLiteral("Interno")}, {QVariant(2), QStringLiteral("Desdobrar")}};
}

QString EcraFichaProduto::LerColunaLista(const QString& campo) const { return EcraTouch::valorLinhaActual(GridDados, campo); }

// Finishes a list load by selecting the wanted product, or the first row when it is not found. The
// timer is stopped first because LinhaMudou returns at once while it is active.
void EcraFichaProduto::ReposicionarLista()
{
    Timer1->stop();
    const qint64 alvo = Antigo ? IdProdutoLista : IdProdutoActual;
    int linha = GridDados->LinhasCount() > 0 ? 0 : -1;
    // The saved product is looked for among the rows near the top; a long list past them
    // stays on its first row.
    const int limite = std::min(GridDados->LinhasCount(), 2000);
    for (int i = 0; i < limite && alvo > 0; ++i) {
        if (GridDados->ValorCelula(i, QStringLiteral("IdProduto")).toLongLong() == alvo) {
            linha = i;
            break;
        }
    }
    if (linha >= 0) GridDados->setCurrentIndex(GridDados->model()->index(linha, 1));
    if (!Antigo) {
        // The selection above was made with following still off, so its signal loaded nothing.
        // Following is switched on and the card is then loaded once by a direct call, which also
        // covers a row that was already current.
        SeguirLista = true;
        LinhaMudou();
    }
}

void EcraFichaProduto::LinhaMudou()
{
    // A pending timer means the list has just been refilled and its current row is not yet the
    // wanted one. Loading a card now would show the wrong product for a moment and read the
    // database twice.
    if (Timer1->isActive()) return;
    IdProdutoActual = LerColunaLista(QStringLiteral("IdProduto")).toLongLong();
    // A file with no product at all opens on a new card ready to be filled (as "Novo" gives
    // it), not on a greyed one that waits for a code to be typed.
    if (IdProdutoActual == 0 && !Antigo && !PesquisaActiva && semProdutos()) {
        NovaFicha();
        return;
    }
    CarregarFicha(true);
}

bool EcraFichaProduto::semProdutos()
{
    if (!AdoCn.IsOpen()) return false;
    try {
        const QVariant n = AdoCn.Scalar(QStringLiteral("SELECT COUNT(*) FROM Produto"));
        return n.isValid() && n.toLongLong() == 0;
    } catch (const std::exception&) {
        return false; // not known empty: the card as before
    }
}

// Moves in whichever grid is in front: the composition when its page is showing, otherwise the
// product list. Directions run from 0 to 3: first, previous, next and last.
void EcraFichaProduto::NavegarLista(int direccao)
{
    if (VerFicha && EcrTab->currentIndex() == 2) {
        switch (direccao) {
        case 0: GridPC->MovePrimeira(); break;
        case 1: GridPC->MoveAnterior(); break;
        case 2: GridPC->MoveSeguinte(); break;
        default: GridPC->MoveUltima(); break;
        }
        return;
    }
    if (GridDados->LinhasDados() <= 0) return;
    // Following is held off during the move so that the row signal does not load the card, which
    // is loaded once further down. The earlier state is put back instead of simply true, as an
    // edited card may have switched it off.
    const bool seguir = SeguirLista;
    SeguirLista = false;
    switch (direccao) {
    case 0: GridDados->MovePrimeira(); break;
    case 1: GridDados->MoveAnterior(); break;
    case 2: GridDados->MoveSeguinte(); break;
    default: GridDados->MoveUltima(); break;
    }
    SeguirLista = seguir;
    // Writing the code below would otherwise count as a typed code and start a lookup.
    // MostrarFicha turns the marks on again once the card is filled.
    ControlarAlteracoes = false;
    if (VerFicha) {
        EcrCodigo->setText(LerColunaLista(QStringLiteral("RefProduto")).trimmed());
        IdProdutoActual = LerColunaLista(QStringLiteral("IdProduto")).toLongLong();
        if (Antigo) IdProdutoLista = IdProdutoActual;
        if (Antigo) {
            Produto p;
            if (leProduto(AdoCn, IdProdutoActual, posto().ArmazemID(), p)) ConsultarFicha(p);
        } else {
            CarregarFicha(true);
        }
    }
}

void EcraFichaProduto::AlternarVista()
{
    if (!Antigo) return;
    if (VerFicha) {
        ActualizarBarra(false);
        vistas_->setCurrentWidget(FrGrid);
        mostraGrupoBarra(QStringLiteral("LISTA"));
        GridDados->setFocus();
    } else {
        // No mode has this number, so the next DefinirModo applies its keys and fields in full
        // even if the card was last left in the same mode.
        Modo = -1;
        ControlarAlteracoes = false;
        const qint64 id = LerColunaLista(QStringLiteral("IdProduto")).toLongLong();
        Produto p;
        if (id > 0 && leProduto(AdoCn, id, posto().ArmazemID(), p)) ConsultarFicha(p);
        else IniciarFichaNova(QString());
        vistas_->setCurrentWidget(frDados);
        // Needed again although ConsultarFicha has already refreshed the bar: at that point
        // VerFicha was still false, so the bar was set for the list. The flag itself is turned
        // only at the end.
        ActualizarBarra(true);
        mostraGrupoBarra(QStringLiteral("FICHA"));
        EcrCodigo->setFocus();
    }
    VerFicha = !VerFicha;
    if (!VerFicha) ActualizarBarra(false);
}

// Refuses a product that is referenced or is part of a composite before asking the operator to
// confirm. The same conditions can still come back from Eliminar as a failure, so its result is
// tested as well. Any answer other than 6 leaves the product in place.
void EcraFichaProduto::EliminarProduto()
{
    const qint64 id = LerColunaLista(QStringLiteral("IdProduto")).toLongLong();
    Produto p;
    if (id <= 0 || !leProduto(AdoCn, id, posto().ArmazemID(), p)) {
        MostraMsgBox(QStringLiteral("Tem de seleccionar a linha com o produto a eliminar..."), 48, QStringLiteral("Produto"));
        return;
    }
    QString composto;
    try {
        if (!SemReferencias(AdoCn, id)) {
            MostraMsgBox(MensagemComMovimentos(), 64, QStringLiteral("KRAVELO"));
            GridDados->setFocus();
            return;
        }
        composto = CompostoComComponente(AdoCn, id);
    } catch (const db::DbError& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO ELIMINAR PRODUTO"), -1, e.description());
        return;
    }
    if (!composto.isEmpty()) {
        MostraMsgBox(MensagemComponente(composto), 64, QStringLiteral("KRAVELO"));
        GridDados->setFocus();
        return;
    }
    if (MostraMsgBox(QStringLiteral("Confirma a eliminação do produto seleccionado."), 4, QStringLiteral("Produto")) != 6) return;
    // The list comes to rest on the next row.
    const int linha = GridDados->currentIndex().row();
    // The neighbour's id has to be taken while the row still exists. With rows for products 10, 11
    // and 12, deleting 11 notes 12, and the reload comes to rest there. On the last row there is
    // no neighbour and the ids stay as they were.
    if (linha + 1 < GridDados->LinhasCount()) IdProdutoActual = IdProdutoLista = GridDados->ValorCelula(linha + 1, QStringLiteral("IdProduto")).toLongLong();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const platform::Resultado r = Eliminar(AdoCn, id, p.RefProduto);
    QApplication::restoreOverrideCursor();
    if (!r) {
        // A reference or a composite found in the unit is told as the checks before it; any
        // other failure in the error box with the engine's words.
        RotinasPosto::MostraFalha(r, 64, QStringLiteral("KRAVELO"));
        return;
    }
    // When there was no next row the current id may still be the deleted one. It is cleared so
    // that the reposition does not search for a product that no longer exists.
    if (IdProdutoActual == id) IdProdutoActual = 0;
    CarregarLista(false);
}

// ---- composition and stock -----------------------------------------------------------------

void EcraFichaProduto::MudarPagina(int pagina)
{
    // The views box of the grid on show.
    const bool composicao = pagina == 2;
    cbViewsPC->setVisible(composicao);
    cbViews->setVisible(!composicao);
    if (Antigo && VerFicha) ActualizarBarra(true);
    if (composicao) CarregarComposicao(false);
}

// Reads the parts of the product in IdProdutoActual, so that id has to be set before the call.
// daVista has the same meaning as in CarregarLista. A new card, with id 0, gives an empty grid
// unless lines are stored under 0.
void EcraFichaProduto::CarregarComposicao(bool daVista)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const QString filtro = Vistas[1].SQLFiltro().trimmed();
        const QString anterior = GridPC->LayoutTexto();
        // Lines whose component is gone are left out.
        QString sql = QStringLiteral(
            "SELECT P.IdProduto, P.RefProduto, P.Descproduto,  P.TIvaProduto, P.PvpIvaInc, P.PvpIvaInc1, P.PvpIvaInc2, P.PvpIvaInc3, "
            " P.PvpProduto, P.Pvp1Produto, P.Pvp2Produto, P.Pvp3Produto,  P.CodIIvaProduto, PC.QtProdutoComposto "
            " FROM ProdutoComposto AS PC  INNER JOIN Produto AS P ON PC.IdProdutoCompoe = P.IdProduto  WHERE PC.IdProduto = ?");
        // The filter joins an existing WHERE, hence the AND, and it has to go in before the ORDER
        // BY is added on the next line.
        if (!filtro.isEmpty()) sql += QStringLiteral(" AND ") + filtro;
        sql += QStringLiteral(" ORDER BY PC.Linha, PC.IdProdComposto");
        const db::Recordset rs = AdoCn.Query(sql, {IdProdutoActual});
        GridPC->setLinhas(rs);
        const config::ConfigBase& c = cfg();
        if (GridPC->Colunas().empty()) {
            static const char* campos[] = {"IdProduto",   "RefProduto",  "DescProduto", "TIvaProduto",    "PvpIvaInc",
                                           "PvpIvaInc1",  "PvpIvaInc2",  "PvpIvaInc3",  "PvpProduto",     "Pvp1Produto",
                                           "Pvp2Produto", "Pvp3Produto", "CodIIvaProduto", "QtProdutoComposto"};
            for (const char* k : campos) GridPC->AdicionaColuna(QString::fromLatin1(k)).Visivel = false;
        }
        // Captions and formats from the company, read at every load.
        const QString pvp = c.PvpFormato.isEmpty() ? QStringLiteral("#,##0.00") : c.PvpFormato;
        const QString qt = c.QuantidadeFormato.isEmpty() ? QStringLiteral("#,##0.000") : c.QuantidadeFormato;
        struct Col {
            const char* campo;
            QString titulo;
            int largura;
            bool visivel;
            QString formato;
            bool visto;
            const char* dica;
            const char* nulo;
            QString prefixo;
            int alTitulo, alDados;
        };
        auto comDois = [](const QString& t) { return t + QStringLiteral(" :"); };
        const Col cols[] = {
            {"IdProduto", QString(), 0, false, {}, false, "", "", {}, 0, 0},
            {"RefProduto", QStringLiteral("Código"), 900, false, {}, false, "Código do Produto", "", QStringLiteral("Código: "), 0, 0},
            {"DescProduto", QStringLiteral("Designação"), 2500, true, {}, false, "Descrição do Produto", "N/ Definida", QStringLiteral("Designação: "), 0, 0},
            {"QtProdutoComposto", QStringLiteral("QT"), 750, true, qt, false, "Quantidade na Composição", "N/D", QStringLiteral("Qt: "), 1, 2},
            {"TIvaProduto", QStringLiteral("Tx.IVA"), 600, true, QStringLiteral("#0"), false, "Taxa de IVA do Produto", "N/D", QStringLiteral("Tx.IVA :"), 1, 2},
            {"PvpProduto", c.TxtPVP, 750, true, pvp, false, "Preço da tabela 1", "N/D", comDois(c.TxtPVP), 1, 2},
            {"Pvp1Produto", c.txtPvp1, 750, false, pvp, false, "Preço da tabela 2", "N/D", comDois(c.txtPvp1), 1, 2},
            {"Pvp2Produto", c.txtPvp2, 750, false, pvp, false, "Preço da tabela 3", "N/D", comDois(c.txtPvp2), 1, 2},
            {"Pvp3Produto", c.txtPvp3, 750, false, pvp, false, "Preço da tabela 4", "N/D", comDois(c.txtPvp3), 1, 2},
            {"PvpIvaInc", QStringLiteral("Iva Inc.Pvp1"), 500, false, {}, true, "Iva Incluido no Preço da tabela 1 (S/N)", "N/D", QStringLiteral("Iva Inc.Pvp1 :"), 0, 1},
            {"PvpIvaInc1", QStringLiteral("Iva Inc.Pvp2"), 500, false, {}, true, "Iva Incluido no Preço da tabela 2 (S/N)", "N/D", QStringLiteral("Iva Inc.Pvp2 :"), 0, 1},
            {"PvpIvaInc2", QStringLiteral("Iva Inc.Pvp3"), 500, false, {}, true, "Iva Incluido no Preço da tabela 3 (S/N)", "N/D", QStringLiteral("Iva Inc.Pvp3 :"), 0, 1},
            {"PvpIvaInc3", QStringLiteral("Iva Inc.Pvp4"), 500, false, {}, true, "Iva Incluido no Preço da tabela 4 (S/N)", "N/D", QStringLiteral("Iva Inc.Pvp4 :"), 0, 1},
            {"CodIIvaProduto", QString(), 0, false, {}, false, "", "", {}, 0, 0},
        };
        int posicao = 1;
        // This runs on each load and also resets width and visibility to the defaults. With an
        // active view the earlier layout is put back afterwards, so the operator's arrangement
        // returns while the captions follow the settings.
        for (const Col& k : cols) {
            widgets::ColunaGrelha* g = GridPC->Coluna(QString::fromLatin1(k.campo));
            if (!g) continue;
            g->Titulo = k.titulo;
            g->Largura = k.largura;
            g->Visivel = k.visivel;
            g->Formato = k.formato;
            g->CaixaVisto = k.visto;
            g->Descricao = QString::fromUtf8(k.dica);
            g->TextoNulo = QString::fromUtf8(k.nulo);
            g->PrefixoGrupo = k.prefixo;
            g->AlinhamentoTitulo = k.alTitulo;
            g->AlinhamentoDados = k.alDados;
            g->Posicao = posicao++;
        }
        if (Vistas[1].Activa) {
            if (!daVista) Vistas[1].setStringLayout(anterior);
            Vistas[1].ConfiguraGrelha();
        } else {
            widgets::VistaGrelha& d = GridPC->Definicoes();
            d.Cabecalho[2] = QStringLiteral("COMPOSIÇÃO");
            d.Cabecalho[0] = QStringLiteral("\rProduto");
            d.ChavesGrupo.clear();
            d.ChavesOrdenacao = {widgets::ChaveVista{GridPC->Coluna(QStringLiteral("DescProduto"))->Indice, 1}};
            GridPC->Aplica();
            Vistas[1].setStringLayout(GridPC->LayoutTexto());
        }
        if (GridPC->LinhasCount() > 0) GridPC->MovePrimeira();
    } catch (const std::exception& e) {
        EcraTouch::mostraFalha(QStringLiteral("FALHA AO PREPARAR LISTA DE DADOS COMPOSTOS"), e);
    }
    QApplication::restoreOverrideCursor();
}

// ---- image -----------------------------------------------------------------------------------

void EcraFichaProduto::MostrarImagem() { MostrarImagem(QDir(cfg().DirImagens).filePath(EcrTxt[4]->text().trimmed())); }

void EcraFichaProduto::MostrarImagem(const QString& caminho)
{
    Imagem->setProperty("icone", false);
    if (caminho.isEmpty()) {
        // Cleared: the area is blank.
        Imagem->setPixmap(QPixmap());
        Imagem->setProperty("vazia", true);
        return;
    }
    QImage img;
    if (QFileInfo(caminho).isFile()) {
        QImageReader r(caminho);
        // Applies the rotation stored in the picture, so a photograph taken sideways is shown
        // upright and its width and height below are those seen on the screen.
        r.setAutoTransform(true);
        img = r.read();
    }
    if (img.isNull()) {
        // Missing, a folder, or no picture the readers know: the no-image picture, no message.
        Imagem->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(32));
        Imagem->setProperty("vazia", true);
        Imagem->setProperty("icone", true);
        return;
    }
    // A picture larger than the frame is scaled down to fit; a smaller one keeps its size.
    const QSize room = Imagem->size().isValid() && Imagem->width() > 8 ? Imagem->size() - QSize(4, 4) : QSize(160, 120);
    if (img.width() > room.width() || img.height() > room.height()) img = img.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    Imagem->setPixmap(QPixmap::fromImage(img));
    Imagem->setProperty("vazia", false);
}

void EcraFichaProduto::EscolherImagem()
{
    base::PedidoFicheiro pedido;
    pedido.titulo = QStringLiteral("Imagem do Produto ");
    const QString nome = EcrTxt[4]->text().trimmed();
    // Proposes the card's present picture, or one named after the product code when there is none:
    // code A10 suggests A10.jpg in the picture folder.
    pedido.ficheiro = QDir(cfg().DirImagens).filePath(nome.isEmpty() ? EcrCodigo->text().trimmed() + QStringLiteral(".jpg") : nome);
    pedido.filtros = {QStringLiteral("Imagens GIF e JPG (*.gif *.jpg *.GIF *.JPG)"), QStringLiteral("Imagens do tipo Gif (*.gif *.GIF)"),
                      QStringLiteral("Imagens do Tipo JPG (*.jpg *.JPG)"), QStringLiteral("Todos os Ficheiros (*.*)")};
    pedido.indiceFiltro = 1;
    const base::RespostaFicheiro r = base::servicos().escolheFicheiro(pedido);
    if (!r.escolhido) return;
    // Only the file name is kept: the picture is looked for in the company's image folder, so
    // one from elsewhere is copied there, or the operator is told it will not be found.
    const QFileInfo escolhido(r.caminho);
    const QDir pasta(cfg().DirImagens);
    if (escolhido.absoluteDir() != pasta) CopiarImagem(escolhido, pasta);
    // The name is cut to 50 characters, the limit of the field. Setting it fires the change mark;
    // the picture is then shown from the path the operator chose, so it appears whether or not a
    // copy was made.
    EcrTxt[4]->setText(escolhido.fileName().left(50));
    MostrarImagem(r.caminho);
}

// Only offers and reports; it returns nothing, and EscolherImagem writes the name on the card
// whatever happens here. An existing file of the same name is kept and not overwritten, and the
// operator is told that the card will show that one.
void EcraFichaProduto::CopiarImagem(const QFileInfo& escolhido, const QDir& pasta)
{
    const QString destino = pasta.filePath(escolhido.fileName());
    if (RotinasPosto::MostraMsgBox(QStringLiteral("A IMAGEM ESTÁ FORA DA PASTA DAS IMAGENS (%1).\rCOPIÁ-LA PARA ESSA PASTA?\r"
                                                  "(Não: depois de gravada, a ficha não a encontra.)")
                                       .arg(QDir::toNativeSeparators(pasta.absolutePath())),
                                   36, QStringLiteral("Imagem do Produto ")) != 6)
        return;
    if (QFileInfo::exists(destino))
        RotinasPosto::MostraMsgBox(QStringLiteral("A PASTA DAS IMAGENS JÁ TEM UM FICHEIRO %1: A FICHA MOSTRA ESSE.").arg(escolhido.fileName()), 48,
                                   QString());
    else if (!pasta.mkpath(QStringLiteral(".")) || !QFile::copy(escolhido.absoluteFilePath(), destino)) // a copy whole, or none
        RotinasPosto::MostraMsgBox(QStringLiteral("A IMAGEM NÃO SE COPIOU PARA %1.").arg(QDir::toNativeSeparators(destino)), 16, QString());
}

void EcraFichaProduto::LimparImagem()
{
    EcrTxt[4]->clear();
    MostrarImagem(QString());
    ControloActivo = btLimparImg;
}

// ---- quick-key groups, group filter and search ---------------------------------------------

void EcraFichaProduto::AbrirEscolha(int i)
{
    CampoEscolha = i + 1;
    // The combos show the code, a dash and the description, but the panel lists descriptions.
    // Taking everything after the first separator turns "01 - Bebidas" into "Bebidas", and a
    // description that itself contains the separator stays whole.
    ValorEscolha = i < 2 ? EcrCombo[i]->currentText().section(QStringLiteral(" - "), 1) : EcrListas[i - 2]->text();
    const bool atalho = i >= 2 && i - 2 == CampoAtalhos() && posto().RapidosValida();
    PainelEscolha painel(btGrupo[i]->text().trimmed(), atalho ? CarregarRapidos() : CarregarValoresGrupo(CampoEscolha), this);
    const QList<QListWidgetItem*> achados = painel.lista->findItems(ValorEscolha, Qt::MatchExactly);
    if (!achados.isEmpty()) painel.lista->setCurrentItem(achados.first());
    // The panel covers the pressed button's top-left corner, kept on the screen.
    painel.adjustSize();
    QPoint canto = btGrupo[i]->mapToGlobal(QPoint(0, 0));
    if (const QScreen* ecra = btGrupo[i]->screen()) {
        const QRect area = ecra->availableGeometry();
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // does not allow. On a screen narrower than the panel the limits become equal and the
        // panel starts at the left edge.
        canto.setX(std::clamp(canto.x(), area.left(), std::max(area.left(), area.right() - painel.width())));
        canto.setY(std::clamp(canto.y(), area.top(), std::max(area.top(), area.bottom() - painel.height())));
    }
    painel.move(canto);
    base::servicos().executaJanela(painel);
    if (painel.aplicar) AplicarEscolha(painel.escolha.isEmpty(), painel.escolha);
}

void EcraFichaProduto::AplicarEscolha(bool limpar, const QString& escolhido)
{
    ValorEscolha = limpar ? QString() : escolhido;
    const int i = CampoEscolha - 1;
    if (i < 0 || i > 5) return;
    if (i < 2) {
        // A cleared choice goes straight to the blank entry, whose data is 0, and the loop is then
        // skipped. Otherwise the entry is found by the end of its text: "Bebidas" matches "01 -
        // Bebidas". If two entries share a description, the first one is taken.
        int achou = ValorEscolha.isEmpty() ? EcrCombo[i]->findData(QVariant(qlonglong(0))) : -1;
        for (int k = 0; achou < 0 && k < EcrCombo[i]->count(); ++k)
            if (EcrCombo[i]->itemText(k).endsWith(QStringLiteral(" - ") + ValorEscolha)) achou = k;
        if (achou >= 0) EcrCombo[i]->setCurrentIndex(achou);
        EcrCombo[i]->setFocus();
    } else {
        EcrListas[i - 2]->setText(ValorEscolha);
        EcrListas[i - 2]->setFocus();
    }
}

QStringList EcraFichaProduto::CarregarValoresGrupo(int campo)
{
    static const char* camposNotas[4] = {"Obs1Produto", "Obs2Produto", "Obs3Produto", "Obs4Produto"};
    if (campo == 1) return valoresDoGrupo(AdoCn, QStringLiteral("DescTipoProduto"));
    if (campo == 2) return valoresDoGrupo(AdoCn, QStringLiteral("DescFamilia"));
    // Fields 3 to 6 are the notes, so field 5 reads index 2, Obs3Produto. Any other number gives
    // an empty list.
    if (campo >= 3 && campo <= 6) return valoresDoGrupo(AdoCn, QString::fromLatin1(camposNotas[campo - 3]));
    return {};
}

QStringList EcraFichaProduto::CarregarRapidos() const
{
    // The station's quick pages, in the order of its settings.
    QStringList paginas;
    for (int n = 1; n <= posto().RapidosConta(); ++n) paginas << posto().RapidosLista(n);
    return paginas;
}

void EcraFichaProduto::AbrirOpcoes()
{
    const QString notas = EcrObs->toPlainText();
    PainelOpcoes painel(LerOpcoes(notas), this);
    // Just under the options key, aligned with its left edge.
    painel.adjustSize();
    painel.move(btEditOPS->mapToGlobal(QPoint(0, btEditOPS->height())));
    base::servicos().executaJanela(painel);
    if (painel.result() != QDialog::Accepted) return;
    const QString opcoes = EscreverOpcoes(painel.opcoes);
    // Free notes (a text that holds no options) are never lost unasked: no options leave
    // them as they are, and options replace them only once the operator says so.
    if (!notas.trimmed().isEmpty() && !notas.startsWith(u'>')) {
        if (opcoes.isEmpty()) return;
        if (MostraMsgBox(QStringLiteral("As notas do produto serão substituídas pelas opções. Confirma?"), 4, QStringLiteral("Produto")) != 6) return;
    }
    EcrObs->setPlainText(opcoes);
}

void EcraFichaProduto::OpcaoGrupo(int i)
{
    opcaoGrupo_ = i;
    OptGrupo[i]->setChecked(true);
    // Emptying the list also drops its current item, so the load at the end filters by no value
    // until the operator picks one.
    ListaGrupo->clear();
    const QString campo = campoGrupo(i);
    const bool activa = i > 0 && !campo.isEmpty();
    if (activa) ListaGrupo->addItems(valoresDoGrupo(AdoCn, campo));
    ListaGrupo->setEnabled(activa);
    btLista[0]->setEnabled(activa);
    btLista[1]->setEnabled(activa);
    PesquisaActiva = false;
    MostrarEstadoPesquisa();
    CarregarLista(false);
}

void EcraFichaProduto::ValorGrupo(int linha)
{
    ListaGrupo->setCurrentRow(linha);
    CarregarLista(false);
}

// The state is shown before the list is loaded, and that order matters: switching the search off
// clears the box, and the load would otherwise use the old search text as the start of the
// description.
void EcraFichaProduto::BotaoPesquisa()
{
    PesquisaActiva = !PesquisaActiva;
    MostrarEstadoPesquisa();
    CarregarLista(false);
}

void EcraFichaProduto::MostrarEstadoPesquisa()
{
    BtPesq->setText(PesquisaActiva ? QStringLiteral("STOP") : QStringLiteral("ON"));
    if (!PesquisaActiva) TxtPesq->clear();
    // While a search is on its text is locked, so the rows shown always match the words in the
    // box. Switching it on keeps what was typed; switching it off empties it.
    TxtPesq->setEnabled(!PesquisaActiva);
}

// ---- keys and closing ------------------------------------------------------------------------

void EcraFichaProduto::TecladoCaracter(const QString& texto)
{
    if (!ControloActivo) {
        cls2004Keyboard().PressString(texto, true);
        return;
    }
    for (int i = 0; i < 4; ++i)
        if (ControloActivo == EcrPreco[i]) return TocarPreco(i); // prices come from the pad only
    if (Antigo && ControloActivo == EcrCodigo) return DigitarCodigo();
    for (int i = 0; Antigo && i < 4; ++i)
        if (ControloActivo == EcrListasObs[i] || ControloActivo == EcrListas[i]) return DigitarTextoLista(i);
    ControloActivo->setFocus();
    cls2004Keyboard().PressString(texto, true);
}

void EcraFichaProduto::TecladoTecla(int tecla, short shift)
{
    if (ControloActivo) ControloActivo->setFocus();
    // The keyboard reports Enter twice, here and through OnReturn. Handling it in one place only
    // keeps the focus from moving on two fields.
    if (tecla == 13) return; // the keyboard's Enter event does the work
    if (shift == 0) cls2004Keyboard().PressKeyVK(tecla);
    else if (shift == 16) cls2004Keyboard().PressShiftkey(tecla);
}

void EcraFichaProduto::TecladoEnter()
{
    if (ControloActivo) ControloActivo->setFocus();
    // In the product list a real Enter is sent; anywhere else virtual key 9, the Tab key, so that
    // Enter moves on to the next field.
    cls2004Keyboard().PressKeyVK(ControloActivo == GridDados ? 13 : 9);
}

void EcraFichaProduto::TecladoLimpar()
{
    if (!ControloActivo) return;
    if (auto* n = qobject_cast<NumeroDV*>(ControloActivo)) {
        if (n->isEnabled()) n->setValor(Currency());
    } else if (ControloActivo == EcrComboCod) {
        EcrComboCod->setCurrentText(QString());
    } else if (auto* c = qobject_cast<QComboBox*>(ControloActivo)) {
        for (QComboBox* k : EcrCombo)
            if (k == c) c->setCurrentIndex(c->findData(QVariant(qlonglong(0))) >= 0 ? c->findData(QVariant(qlonglong(0))) : -1);
    } else if (auto* e = qobject_cast<QLineEdit*>(ControloActivo)) {
        // The older screen's notes and the search are not emptied by the key.
        const bool lista = std::find(std::begin(EcrListas), std::end(EcrListas), e) != std::end(EcrListas) || e == TxtPesq;
        if (!e->isReadOnly() && !(Antigo && lista)) e->clear();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(ControloActivo)) {
        p->clear();
    }
    ControloActivo->setFocus();
}

// Opens the full keyboard form for the code, with the on-screen keyboard out of the way meanwhile
// and put back only if it was showing. The form is one shared instance, so title, caption and text
// have to be set before each use.
void EcraFichaProduto::DigitarCodigo()
{
    if (!EcrCodigo->isEnabled()) return;
    const bool via = Teclado->isVisible();
    Teclado->hide();
    widgets::frmVerTeclado& t = widgets::frmVerTeclado::instancia();
    t.Titulo = QStringLiteral("Digitar Código do Produto");
    t.campo = QStringLiteral("Código:");
    t.texto = EcrCodigo->text();
    t.ShowForm(this);
    if (t.bOk) {
        EcrCodigo->setText(t.texto);
        EcrCodigo->setFocus();
        // As when the field is left: the code is checked, and refused it keeps the focus.
        if (ValidarCodigo() && EcrCodigo->hasFocus()) focusNextChild();
    }
    Teclado->setVisible(via);
}

void EcraFichaProduto::DigitarTextoLista(int i)
{
    const bool via = Teclado->isVisible();
    Teclado->hide();
    widgets::frmVerTeclado& t = widgets::frmVerTeclado::instancia();
    t.Titulo = QStringLiteral("Digitar texto para Lista");
    t.campo = btGrupo[i + 2]->text();
    t.texto = EcrListas[i]->text();
    t.ShowForm(this);
    if (t.bOk) {
        EcrListas[i]->setText(t.texto);
        (EcrListasObs[i] ? static_cast<QWidget*>(EcrListasObs[i]) : EcrListas[i])->setFocus();
    }
    Teclado->setVisible(via);
}

void EcraFichaProduto::CarregarListasObs()
{
    if (!Antigo) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool controlar = ControlarAlteracoes;
    ControlarAlteracoes = false; // refilling a list leaves the card unchanged
    for (int i = 0; i < 4; ++i) {
        // Clearing and refilling an editable combo replaces its text, so the card's own note is
        // saved first and written back after the items are in.
        const QString texto = EcrListas[i]->text();
        EcrListasObs[i]->clear();
        try {
            for (db::Recordset rs = AdoCn.Query(QStringLiteral("SELECT DISTINCT Obs%1Produto AS Coluna FROM Produto ORDER BY Coluna").arg(i + 1)); !rs.Eof();
                 rs.MoveNext())
                EcrListasObs[i]->addItem(rs.Text(QStringLiteral("Coluna")).replace(QChar(0x00B4), u'\''));
        } catch (const std::exception&) {
            // A list that cannot be read stays empty; the field still takes a typed text.
        }
        EcrListas[i]->setText(texto);
    }
    ControlarAlteracoes = controlar;
    QApplication::restoreOverrideCursor();
}

void EcraFichaProduto::EditarTextoDoc()
{
    EcrTab->setCurrentIndex(1);
    QString doc = EcrTextoDoc->toPlainText().trimmed();
    doc.remove(QStringLiteral("\r\n")).remove(u'\r');
    // A document text is proposed only when the card has none and the option to use it is off; the
    // product's description then serves as the starting text. The line breaks are removed from a
    // copy, just for this test.
    if (!EcrFlag[10]->isChecked() && doc.isEmpty()) EcrTextoDoc->setPlainText(EcrTxt[0]->text());
    EcrTab->setFocus();
    EcrFlag[10]->setFocus();
}

// Sees events before the widgets do; returning true keeps them from the widget. It does four jobs:
// remembering the focused field, checking the code when its field is left, opening the price pad
// or the toolbar by touch, and handling the keys.
bool EcraFichaProduto::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        // The on-screen keyboard and its keys are left out, otherwise touching a key would make
        // the keyboard itself the field to type into.
        if (auto* w = qobject_cast<QWidget*>(o); w && w != Teclado && !Teclado->isAncestorOf(w)) ControloActivo = w;
    } else if (o == EcrCodigo && e->type() == QEvent::FocusOut && !fechando_) {
        // A refused code brings the focus back, but only on the next pass of the event loop,
        // because the move to the other widget is still under way here. Once the dialog is closing
        // there is no check, as the connection is already closed.
        if ((MudarCodigo || CodigoAlterado) && !ValidarCodigo()) QTimer::singleShot(0, EcrCodigo, [this] { EcrCodigo->setFocus(); });
    } else if (e->type() == QEvent::MouseButtonPress) {
        if (o == lblTitulo[0] || o == lblTitulo[1]) {
            TocarTitulo();
            return true;
        }
        for (int i = 0; i < 4; ++i)
            if (o == EcrPreco[i] && EcrPreco[i]->isEnabled()) {
                // The pad is a window of its own, so it is opened after the press has been fully
                // handled and not from inside the filter. The press itself goes on to the price
                // box.
                QTimer::singleShot(0, this, [this, i] { TocarPreco(i); });
                break;
            }
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == EcrCodigo && k->key() == Qt::Key_F10) {
            // The next free code with the typed start, then on to the next field, which checks it.
            const platform::ResultadoDe<QString> seguinte = ProximaReferencia(AdoCn, EcrCodigo->text());
            if (!seguinte) {
                RotinasPosto::MostraFalha(seguinte.resultado());
                return true;
            }
            EcrCodigo->setText(seguinte.valor());
            focusNextChild();
            return true;
        }
        // An editable combo passes its keys through an inner line edit, so the event may come from
        // that child. The ancestor test catches both.
        if (o == EcrComboCod || (EcrComboCod && EcrComboCod->isAncestorOf(qobject_cast<QWidget*>(o)))) {
            if (k->key() == Qt::Key_F8) {
                EscolherIsencao();
                return true;
            }
        }
        // This has to come before TeclaEcra, which would take the same key as a move to the next
        // field and the search would not start.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && o == TxtPesq) {
            BotaoPesquisa();
            return true;
        }
        if (o != Teclado && !Teclado->isAncestorOf(qobject_cast<QWidget*>(o)) && TeclaEcra(k->key(), k->modifiers())) return true;
    }
    return QDialog::eventFilter(o, e);
}

void EcraFichaProduto::TocarPreco(int i)
{
    if (!EcrPreco[i]->isEnabled()) return;
    Teclado->hide();
    widgets::FrmQtValor pad(this);
    pad.Titulo = EcrFlag[i + 2]->text();
    pad.UsoTipo = 4;
    pad.UsoFormato = EcrPreco[i]->Formato();
    pad.Ecrvalor()->setValor(EcrPreco[i]->valor().toDouble());
    pad.SaidaValor = EcrPreco[i]->valor();
    base::servicos().executaJanela(pad);
    if (pad.bOk) {
        // Held with the decimals the price box shows.
        EcrPreco[i]->setValor(platform::arredonda(pad.SaidaValor, EcrPreco[i]->Casas(), platform::Rounding::HalfUp));
    }
    Teclado->show();
    EcrPreco[i]->setFocus();
}

// Asks only when something is pending and returns false if the operator stays. The flag is raised
// before the connection is closed, because CarregarFicha and the focus check look at it to avoid
// reading through a closed connection.
bool EcraFichaProduto::FecharEcran()
{
    if (FichaAlterada || CodigoAlterado || MudarCodigo) {
        if (MostraMsgBox(QStringLiteral("Alterações de dados não estão gravadas. \rConfirma a saída ?"), 4 + 16, QStringLiteral("Produto")) != 6)
            return false;
    }
    // The dialog's loop still runs what is due in the same pass as the touch that closed it:
    // the list's pending timer among them.
    fechando_ = true;
    Timer1->stop();
    AdoCn.Close();
    done(QDialog::Accepted);
    return true;
}

// The ways in which QDialog rejects itself, such as a window close, pass through the same question
// and closing steps instead of simply hiding the dialog.
void EcraFichaProduto::reject() { FecharEcran(); }

// The screen's keys go first, since QDialog would otherwise take Enter as a press of a default
// button and Escape as a rejection.
void EcraFichaProduto::keyPressEvent(QKeyEvent* e)
{
    if (TeclaEcra(e->key(), e->modifiers())) return;
    QDialog::keyPressEvent(e);
}

// Returns true when the key has been dealt with and must go no further. It is called both from the
// event filter, for keys typed in a field, and from keyPressEvent, for keys that reach the dialog
// itself.
bool EcraFichaProduto::TeclaEcra(int tecla, Qt::KeyboardModifiers mods)
{
    const bool emEdicao = FichaAlterada || CodigoAlterado || MudarCodigo;
    // Ctrl has to be held alone. Ctrl with Shift or Alt does not count, so selecting text to the
    // start or end of a field with Ctrl and Shift still works.
    const bool ctrl = (mods & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == Qt::ControlModifier;
    QWidget* activo = QApplication::focusWidget();
    // The tab cycling of the card: the previous or next page, round.
    auto pagina = [this](int passo) { EcrTab->setCurrentIndex((EcrTab->currentIndex() + passo + EcrTab->count()) % EcrTab->count()); };
    switch (tecla) {
    case Qt::Key_Escape:
        // Escape does not close the screen. A typed code is undone at once; other pending changes
        // only move the focus to the save key, or to undo when save is closed; with nothing
        // pending it goes to the close key.
        if (CodigoAlterado) AnularAlteracoes();
        else if (emEdicao) (Botaox[4]->isEnabled() ? Botaox[4] : Botaox[5])->setFocus();
        else Botaox[7]->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in the list opens the card on the older screen. On the newer it is swallowed,
        // because the card beside the list already shows the row and the focus should not wander
        // off.
        if (activo == GridDados || (GridDados && GridDados->isAncestorOf(activo))) {
            if (Antigo) AlternarVista();
            return true;
        }
        focusNextChild();
        return true;
    case Qt::Key_End:
        if (!ctrl) return false;
        NavegarLista(3);
        return true;
    case Qt::Key_Home:
        if (!ctrl) return false;
        NavegarLista(0);
        return true;
    case Qt::Key_PageUp:
        if (VerFicha) pagina(-1);
        else NavegarLista(1);
        return true;
    case Qt::Key_PageDown:
        if (VerFicha) {
            if (qobject_cast<QComboBox*>(activo)) return false; // the list pages itself
            pagina(1);
        } else {
            NavegarLista(2);
        }
        return true;
    case Qt::Key_F5:
        if (Antigo && !VerFicha) CarregarLista(false);
        // The key is passed on even after the list has been reloaded.
        return false;
    case Qt::Key_Insert:
        if (activo != GridDados) return false;
        NovaFicha();
        return true;
    case Qt::Key_F12:
        if (!Antigo) return false;
        if (VerFicha && emEdicao
            && MostraMsgBox(QStringLiteral("Alterações de dados não estão gravadas. \rDeseja Continuar ?"), 4 + 16, QStringLiteral("Produto")) != 6)
            return true;
        AlternarVista();
        return true;
    default:
        // The older list moves to the first code at or after a letter typed on it.
        if (Antigo && !VerFicha && activo == GridDados && tecla >= Qt::Key_A && tecla <= Qt::Key_Z
            && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
            const widgets::ColunaGrelha* c = GridDados->Coluna(QStringLiteral("RefProduto"));
            if (c) GridDados->Find(c->Indice, 4, QString(QChar(tecla)), QVariant(), -1, 1);
            return true;
        }
        return false;
    }
}

void EcraFichaProduto::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
}

// ---- toolbar, views, grid tools and print ----------------------------------------------------

void EcraFichaProduto::ActualizarBarra(bool ficha)
{
    auto liga = [this](std::initializer_list<const char*> chaves, bool v) {
        for (const char* c : chaves)
            if (QAction* a = Tecla(QString::fromLatin1(c))) a->setEnabled(v);
    };
    const bool composicao = EcrTab->currentIndex() == 2;
    if (!Antigo) {
        liga({"GRAVAR", "ANULAR", "ELIMINAR", "LISTAR", "FICHA", "REFRESCAR", "NOVO"}, false);
        liga({"OPGRELHA", "PREVIEW", "IMPRIMIR", "MOVETOP", "MOVEPREV", "MOVENEXT", "MOVEBOTTOM", "LAYOUT"}, true);
        cbViews->setVisible(!composicao);
        cbViewsPC->setVisible(composicao);
        return;
    }
    if (ficha) {
        liga({"ELIMINAR", "FICHA", "LAYOUT"}, false);
        liga({"LISTAR", "MOVETOP", "MOVEPREV", "MOVENEXT", "MOVEBOTTOM"}, true);
        liga({"REFRESCAR", "OPGRELHA", "PREVIEW", "IMPRIMIR"}, composicao);
        cbViews->hide();
        cbViewsPC->setVisible(composicao);
        cbViewsPC->setEnabled(composicao && cbViewsPC->count() > 0);
    } else {
        liga({"GRAVAR", "ANULAR", "LISTAR"}, false);
        liga({"ELIMINAR", "FICHA", "REFRESCAR"}, true);
        cbViews->show();
        cbViewsPC->hide();
        const bool linhas = GridDados->LinhasDados() > 0;
        liga({"OPGRELHA", "PREVIEW", "IMPRIMIR", "MOVETOP", "MOVEPREV", "MOVENEXT", "MOVEBOTTOM", "LAYOUT"}, linhas);
        cbViews->setEnabled(linhas && cbViews->count() > 0);
        liga({"NOVO"}, true);
    }
}

// True means the operator may leave: either nothing is pending or the question was answered with
// 6. It does not undo the edits; the caller's next step replaces the card.
bool EcraFichaProduto::PerguntaSair(const QString& texto)
{
    if (!(FichaAlterada || CodigoAlterado || MudarCodigo)) return true;
    return MostraMsgBox(texto + QStringLiteral("\rDeseja Continuar ?"), 4 + 16, QStringLiteral("Produto")) == 6;
}

// Tells the toolbar which grid it is to work on. The newer screen keeps its list beside the card,
// so it gives the list; the older gives the list or, on the card, the composition. The result is
// null on the other pages of the older card, so callers test for it.
widgets::GrelhaDV* EcraFichaProduto::GrelhaActiva() const
{
    if (FrGrid->isVisibleTo(this) && (!Antigo || !VerFicha)) return GridDados;
    if (VerFicha && EcrTab->currentIndex() == 2) return GridPC;
    return nullptr;
}

void EcraFichaProduto::TeclaBarra(const QString& chave)
{
    // The check is made here too, because it also covers a call that does not come from the touch
    // of an enabled key. An unknown chave finds no action, passes this test and matches none of
    // the cases.
    if (QAction* a = Tecla(chave); a && !a->isEnabled()) return;
    if (chave == u"GRAVAR") GravarRegisto();
    else if (chave == u"ANULAR") AnularAlteracoes();
    else if (chave == u"NOVO") NovaFicha();
    else if (chave == u"ELIMINAR") EliminarProduto();
    else if (chave == u"FICHA") {
        if (Antigo && !VerFicha) AlternarVista();
    } else if (chave == u"LISTAR") {
        if (Antigo && VerFicha && PerguntaSair(QStringLiteral("Alteração de dados não estão gravadas."))) AlternarVista();
    } else if (chave == u"REFRESCAR") {
        if (GrelhaActiva() == GridDados) CarregarLista(false);
        else if (GrelhaActiva() == GridPC) CarregarComposicao(false);
    } else if (chave == u"PREVIEW" || chave == u"IMPRIMIR") {
        // Only the product list is printed, so nothing happens for the composition grid. The
        // destination is 0 for the preview and 1 for the printer.
        if (GrelhaActiva() == GridDados) ImprimirLista(chave == u"PREVIEW" ? 0 : 1);
    } else if (chave == u"LAYOUT") {
        widgets::GrelhaDV* g = GrelhaActiva();
        if (!g) return;
        // Grid, view object and combo go in pairs: 0 for the product list, 1 for the composition.
        // The dialog writes to the view form of that pair, so they must not be mixed.
        const int k = g == GridDados ? 0 : 1;
        widgets::frm2004Layout f;
        f.setMyIdForm(Vistas[k].IdForm());
        f.bFixa = false;
        f.myGrelha = g;
        f.myObj = k == 0 ? cbViews : cbViewsPC;
        f.AdoCn = &AdoCn;
        base::servicos().executaJanela(f);
    } else if (chave == u"MOVETOP") NavegarLista(0);
    else if (chave == u"MOVEPREV") NavegarLista(1);
    else if (chave == u"MOVENEXT") NavegarLista(2);
    else if (chave == u"MOVEBOTTOM") NavegarLista(3);
    else if (chave == u"TECLA") {
        // The newer screen's layout keeps the keyboard shown.
        Teclado->setVisible(Antigo ? !Teclado->isVisible() : true);
    } else if (chave == u"SAIR") {
        // On the newer screen this key puts away the toolbar that a supervisor opened, and the
        // dialog stays; closing it is left to the card's own button.
        if (Antigo) FecharEcran();
        else TBar->hide();
    }
}

void EcraFichaProduto::MenuGrelha(const QString& chave)
{
    widgets::GrelhaDV* g = GrelhaActiva();
    if (!g) return;
    const int k = g == GridDados ? 0 : 1;
    auto recarrega = [this, k] {
        if (k == 0) CarregarLista(false);
        else CarregarComposicao(false);
    };
    if (chave == u"COLUNAS") {
        widgets::frm2004VerColunas f;
        f.grid = g;
        f.Obj = g;
        base::servicos().executaJanela(f);
    } else if (chave == u"AGRUPAR") {
        // The grid has no group-by band: its groups come from the group dialog.
        AgruparGrelha(g);
    } else if (chave == u"PROCURAR") {
        widgets::frm2004Procurar f;
        f.grid = g;
        f.Obj = g;
        f.Tactil = true;
        base::servicos().executaJanela(f);
    } else if (chave == u"ORDENAR") {
        widgets::frm2004Ordenar f;
        f.grid = g;
        base::servicos().executaJanela(f);
    } else if (chave == u"FILTRAR") {
        frm2004Filtrar f;
        f.grid = g->model();
        f.Obj = g;
        base::servicos().executaJanela(f);
        if (!f.ok) return;
        // The view takes the grid's layout before the reload, because the load asks the view, and
        // not the grid, for the filter to put in its SQL.
        Vistas[k].setStringLayout(g->LayoutTexto());
        recarrega();
    }
}

void EcraFichaProduto::MontaRelatorioLista(report::Relatorio& rel) const { ListaGrelhaRelatorio::Monta(rel, *GridDados, QStringLiteral("LISTA DE PRODUTOS")); }

void EcraFichaProduto::ImprimirLista(int destino) { ListaGrelhaRelatorio::Imprime(*GridDados, QStringLiteral("LISTA DE PRODUTOS"), destino, this); }

void EcraFichaProduto::EscolherIsencao()
{
    widgets::frmTabSelGeral t(this);
    t.AdoCn = &AdoCn;
    t.TabelaDados = QStringLiteral("TipoIvaIsencao");
    // The exemption table is keyed by its code.
    t.TabelaChave = QStringLiteral("CodIIva");
    t.TabelaColuna = QStringLiteral("CodIIva");
    t.TabelaInfo = QStringLiteral("IVA - Códigos de Isenção");
    t.Numlayout = 3080;
    base::servicos().executaJanela(t);
    if (t.Seleccionou) {
        const int i = EcrComboCod->findText(t.TabelaC1);
        // A code missing from the combo, for instance one added to the table after the screen was
        // opened, is written as text, which the editable combo accepts and LerFicha reads.
        if (i >= 0) EcrComboCod->setCurrentIndex(i);
        else EcrComboCod->setCurrentText(t.TabelaC1);
    }
    EcrComboCod->setFocus();
}

void EcraFichaProduto::TocarTitulo()
{
    // The toolbar of the newer screen holds the view and layout tools, so only a supervisor can
    // bring it up; for anyone else the touch has no effect and no message.
    if (Antigo || !users::userFact().Supervisor) return;
    TBar->setVisible(!TBar->isVisible());
}

void EcraFichaProduto::mostraGrupoBarra(const QString& chave)
{
    if (!BTBar) return;
    grupoBarra_ = chave;
    // Headings are passed over, so both stay on the bar and only the entries under them change.
    // Without the side bar, as on the newer screen, the method does nothing.
    for (auto* b : BTBar->findChildren<widgets::BtnEnh*>())
        if (!b->property("cabeca").toBool()) b->setVisible(b->property("grupo").toString() == chave);
}

void EcraFichaProduto::AbrirGrupoBarra(const QString& chave)
{
    if (!Antigo) return;
    if (chave == u"FICHA") {
        mostraGrupoBarra(chave);
        if (!VerFicha) AlternarVista();
    } else if (chave == u"LISTA") {
        mostraGrupoBarra(QStringLiteral("FICHA"));
        if (!VerFicha) return;
        if (!PerguntaSair(QStringLiteral("Alteração de dados não estão gravadas."))) return;
        AlternarVista();
    }
}

void EcraFichaProduto::ItemBarra(const QString& chave)
{
    if (chave == u"GRUPO") {
        // With no rows there is nothing to group, so the dialog is not opened.
        if (GridDados->LinhasDados() <= 0) return;
        AgruparGrelha(GridDados);
    } else if (chave == u"ABRIR") {
        GridDados->AbreGrupos();
    } else if (chave == u"FECHAR") {
        GridDados->FechaGrupos();
    } else if (chave == u"GERAL") {
        if (IdProdutoActual > 0) ClicarCodigo();
    }
}

// A header click sorts the list by that column alone (the other way when it stood ascending);
// on a grouped column it turns that grouping round instead.
void EcraFichaProduto::OrdenarPeloCabecalho(int indice)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GridDados->OrdenaPorColuna(indice);
    QApplication::restoreOverrideCursor();
}

// The group dialog; a column grouped by is hidden, and shown again when no longer grouped.
void EcraFichaProduto::AgruparGrelha(widgets::GrelhaDV* g)
{
    // A copy is taken before the dialog opens, since it changes the grid's own list. Comparing the
    // two shows which columns entered or left the grouping.
    const QList<widgets::ChaveVista> antes = g->Definicoes().ChavesGrupo;
    widgets::frm2004Agrupar f;
    f.grid = g;
    base::servicos().executaJanela(f);
    if (!f.ok) return;
    auto tem = [](const QList<widgets::ChaveVista>& l, int i) {
        return std::any_of(l.begin(), l.end(), [i](const widgets::ChaveVista& k) { return k.IndiceColuna == i; });
    };
    const QList<widgets::ChaveVista>& depois = g->Definicoes().ChavesGrupo;
    for (widgets::ColunaGrelha& c : g->Colunas()) {
        // Only columns whose grouping changed are touched. Going from grouping by column 2 to
        // column 5 shows 2 again and hides 5, while a column grouped both before and after keeps
        // its present state, as does one the operator has hidden.
        if (tem(depois, c.Indice) && !tem(antes, c.Indice)) c.Visivel = false;
        else if (!tem(depois, c.Indice) && tem(antes, c.Indice)) c.Visivel = true;
    }
    g->Aplica();
    g->AbreGrupos();
}
