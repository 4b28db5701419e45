/*
 * Builds the customer screen's toolbar, grid menu and side bar, and carries out what they ask. The
 * toolbar keys and the grid menu send a text command to Ferramenta, the side bar sends its own to
 * BarraClique, and both work on the list, the card or a dialog. The on-screen keyboard acts on
 * actual_, the last control of the screen to take the focus, which is why the buttons here refuse
 * focus. A code change locks the other card fields until libertaCampos frees them. The constructor
 * must have made the grid, the titles and, on the older screen, the pages before it calls
 * criaBarra.
 */
#include "pos/ui/frmKVClienteNew.h"

#include "base/Servicos.h"
#include "base/RotinasDialogos.h"
#include "db/RotinasSQL.h"
#include "db/Recordset.h"
#include "db/Connection.h"
#include "pos/ui/CartaoCliente.h"
#include "ui/RotinasPostoCores.h"
#include "widgets/frm2004Filtrar.h"
#include "users/cls2004UserFact.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/GrelhaDV.h"
#include "widgets/cls2004Keyboard.h"
#include "widgets/frm2004Chaves.h"
#include "widgets/frm2004Layout.h"
#include "widgets/frm2004Procurar.h"
#include "widgets/frm2004VerColunas.h"
#include "widgets/frmVerTeclado.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <algorithm>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The customer list's toolbar and menu, the on-screen keyboard's keys and the code button.

namespace {
// The chave text serves four uses: object name of the button, its key in Teclas, the name its
// picture is looked up by, and the command Ferramenta compares. Changing one means changing it in
// each of those places.
struct Tecla { const char* chave; const char* legenda; const char* dica; bool antigo; };
// In order; the older screen's own keys are marked.
const Tecla kTeclas[] = {
    {"GRAVAR", "Gravar", "Gravar", true},       {"ANULAR", "Anular", "Anular", true},
    {"NOVO", "Novo", "Novo", true},             {"FICHA", "Ficha", "Ficha", true},
    {"LISTAR", "Lista", "Lista", true},         {"REFRESCAR", "Actual.", "Actualizar Dados", false},
    {"OPGRELHA", "Grelha", "Operações na Grelha", false}, {"PREVIEW", "Prever", "Pré-Visualizar Impressão", false},
    {"IMPRIMIR", "Impr.", "Imprimir", false}, {"COMBO", "Vistas", "Vistas Definidas", false},
    {"LAYOUT", "Vista", "Guardar Vista", false}, {"MOVETOP", "|<", "Primeiro Registo", false},
    {"MOVEPREV", "<", "Registo Anterior", false}, {"MOVENEXT", ">", "Registo Seguinte", false},
    {"MOVEBOTTOM", ">|", "Último Registo", false}, {"TECLA", "Tecl.", "Ligar Teclado", true},
    {"HELP", "Ajuda", "Ajuda", false},           {"SAIR", "Fechar", "Fechar", false},
};
const QString kSeparador = QStringLiteral("____________________");
} // namespace

void frmKVClienteNew::criaBarra()
{
    TBar = new QWidget(this);
    TBar->setObjectName(QStringLiteral("TBar"));
    auto* h = new QHBoxLayout(TBar);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    for (const Tecla& t : kTeclas) {
        // A key skipped here has no entry in Teclas, so code shared by both screens must look it
        // up with value() and test the pointer, as DefineModo does.
        if (t.antigo && !antigo_) continue;
        auto* b = new QToolButton(TBar);
        const QString k = QString::fromLatin1(t.chave);
        b->setObjectName(k);
        b->setText(QString::fromUtf8(t.legenda));
        b->setToolTip(QString::fromUtf8(t.dica));
        b->setMinimumSize(40, 40);
        // Taking the focus would make the button the new actual_, and the on-screen keyboard would
        // then lose the field being filled in.
        b->setFocusPolicy(Qt::NoFocus);
        // The sale screen's picture for the key, when it has one.
        const QPixmap imagem = base::servicos().imagemLista(QStringLiteral("ListaImgGlobal"), k);
        if (!imagem.isNull()) {
            b->setIcon(QIcon(imagem));
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        h->addWidget(b);
        Teclas[k] = b;
        if (k == u"OPGRELHA") continue; // a drop-down: its menu acts, the button does not
        connect(b, &QToolButton::clicked, this, [this, k] { Ferramenta(k); });
    }
    h->addStretch(1);
    MenuGrelha = new QMenu(TBar);
    const std::pair<const char*, const char*> entradas[] = {{"Colunas/Vista", "COLUNAS"}, {"Grupos (Sim/Não)", "AGRUPAR"}, {nullptr, nullptr},
                                                          {"Procurar", "PROCURAR"},      {"Ordenar", "ORDENAR"},           {nullptr, nullptr},
                                                          {"Filtrar", "FILTRAR"}};
    for (const auto& [texto, chave] : entradas) {
        QAction* a = MenuGrelha->addAction(texto ? QString::fromUtf8(texto) : kSeparador);
        if (!chave) continue; // the separators do nothing
        const QString k = QString::fromLatin1(chave);
        a->setObjectName(k);
        connect(a, &QAction::triggered, this, [this, k] { Ferramenta(k); });
    }
    // These two lines use the pointer unchecked, so OPGRELHA must stay a key that both screens
    // create.
    Teclas[QStringLiteral("OPGRELHA")]->setMenu(MenuGrelha);
    Teclas[QStringLiteral("OPGRELHA")]->setPopupMode(QToolButton::InstantPopup);
    if (antigo_) {
        BTBar = new QWidget(this);
        BTBar->setObjectName(QStringLiteral("BTBar"));
        auto* b = new QVBoxLayout(BTBar);
        b->setContentsMargins(0, 0, 0, 0);
        const std::pair<const char*, const char*> itens[] = {{"FICHA", "Ficha"}, {"GERAL", "Alterar Código"}, {"LISTA", "Consulta"},
                                                             {"GRUPO", "Grupos"}, {"ABRIR", "Abrir Grupos"}, {"FECHAR", "Fechar Grupos"}};
        for (const auto& [chave, texto] : itens) {
            auto* t = new QToolButton(BTBar);
            const QString k = QString::fromLatin1(chave);
            t->setObjectName(k);
            t->setText(QString::fromUtf8(texto));
            t->setMinimumHeight(36);
            t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            t->setFocusPolicy(Qt::NoFocus);
            // The groups' headers stand out from their items.
            if (k == u"FICHA" || k == u"LISTA") {
                QFont f = t->font();
                f.setBold(true);
                t->setFont(f);
            }
            // A group's items follow its header, a little apart from the next group.
            if (k == u"LISTA") b->addSpacing(12);
            b->addWidget(t);
            ItensBarra[k] = t;
            connect(t, &QToolButton::clicked, this, [this, k] { BarraClique(k); });
        }
        b->addStretch(1);
    }
    // Only the older screen always shows its toolbar.
    TBar->setVisible(antigo_);
    // Lets eventFilter see clicks on the two titles, by which a supervisor shows or hides the
    // toolbar of the newer screen.
    for (QLabel* l : lblTitulo) l->installEventFilter(this);
    connect(GridDados, &widgets::GrelhaDV::AgrupamentoMudou, this, &frmKVClienteNew::gruposMudaram);
}

// The newer screen has no Paginas and shows list and card side by side, so its list counts as
// visible at all times; on the older one page 0 is the list.
bool frmKVClienteNew::ListaVisivel() const { return !Paginas || Paginas->currentIndex() == 0; }

// The order of the branches matters: commands that also work from the card come first, then the
// !lista branch stops the rest, so the grid operations below it need no test of their own. A
// command without a branch does nothing.
void frmKVClienteNew::Ferramenta(const QString& k)
{
    const bool lista = ListaVisivel();
    if (k == u"REFRESCAR") {
        if (lista) {
            // With false the operator's column arrangement survives the reload; PosicionaLista
            // then selects the card's customer again, if the list still holds it.
            CarregaLista(false);
            PosicionaLista();
        }
    } else if (k == u"PREVIEW") {
        ImprimirLista(0);
    } else if (k == u"IMPRIMIR") {
        if (lista) ImprimirLista(1);
    } else if (k == u"LAYOUT") {
        if (!lista) return;
        widgets::frm2004Layout l(this);
        // The same form numbers the constructor gives Vistas, so a layout saved here belongs with
        // the views this screen offers in cbViews.
        l.setMyIdForm(antigo_ ? 900010 : 900015);
        l.bFixa = false;
        l.myGrelha = GridDados;
        l.myObj = cbViews;
        l.AdoCn = Vistas.AdoCn;
        base::servicos().executaJanela(l);
    } else if (k == u"MOVETOP" || k == u"MOVEPREV" || k == u"MOVENEXT" || k == u"MOVEBOTTOM") {
        // The numbers are MoverLista's own codes: 0 first, 1 previous, 2 next, 3 last, also the
        // order of the row buttons under the newer list.
        MoverLista(k == u"MOVETOP" ? 0 : k == u"MOVEPREV" ? 1 : k == u"MOVENEXT" ? 2 : 3);
    } else if (k == u"SAIR") {
        // Clicking the exit button, instead of closing here, keeps its question about unsaved
        // changes. On the newer screen this key puts away only the toolbar.
        if (antigo_) Botaox[7]->click();
        else TBar->hide();
    } else if (k == u"GRAVAR") {
        ExecutaGravar();
    } else if (k == u"ANULAR") {
        ExecutaAnular();
    } else if (k == u"NOVO") {
        ExecutaNovo();
    } else if (k == u"FICHA") {
        AlternaListaFicha();
    } else if (k == u"LISTAR") {
        // AlternaListaFicha switches to whichever page is not shown, so this relies on
        // BarraListaFicha enabling LISTAR only while the card is in front.
        if (DeixaFichaPorGravar()) AlternaListaFicha();
    } else if (k == u"TECLA") {
        Teclado->setVisible(Teclado->isHidden());
    } else if (!lista) {
        // The grid operations act on the list only.
    } else if (k == u"COLUNAS") {
        widgets::frm2004VerColunas f(this);
        f.grid = f.Obj = GridDados;
        f.SqlOFF = true;
        base::servicos().executaJanela(f);
    } else if (k == u"AGRUPAR") {
        // The grouping shown is taken away; none shown: the operator chooses one.
        if (!GridDados->Definicoes().ChavesGrupo.isEmpty()) {
            GridDados->Definicoes().ChavesGrupo.clear();
            GridDados->Aplica();
        } else {
            widgets::frm2004Agrupar f(this);
            f.grid = GridDados;
            base::servicos().executaJanela(f);
            if (f.ok) GridDados->AbreGrupos();
        }
    } else if (k == u"PROCURAR") {
        widgets::frm2004Procurar f(this);
        f.grid = f.Obj = GridDados;
        f.Tactil = true;
        f.Carregar();
        base::servicos().executaJanela(f);
    } else if (k == u"ORDENAR") {
        widgets::frm2004Ordenar f(this);
        f.grid = GridDados;
        base::servicos().executaJanela(f);
    } else if (k == u"FILTRAR") {
        frm2004Filtrar f(this);
        f.grid = GridDados->model();
        f.Obj = GridDados;
        base::servicos().executaJanela(f);
        if (f.ok) {
            // The column filters become the view's condition of the next query.
            Vistas.setStringLayout(GridDados->LayoutTexto());
            CarregaLista(false);
            PosicionaLista();
        }
    }
}

// A column that groups the list is hidden from the grid, and shown again when it no longer does.
void frmKVClienteNew::gruposMudaram()
{
    // Works out the difference between the columns grouping now and those remembered in
    // agrupadas_, which maps a column to the visibility it had before. IndiceColuna counts from 1
    // and the columns from 0: grouping by Zona gives 11, hence column 10, whose true is stored
    // before it is hidden and put back when the group goes.
    QSet<int> agora;
    for (const widgets::ChaveVista& c : GridDados->Definicoes().ChavesGrupo) agora.insert(c.IndiceColuna - 1);
    auto& colunas = GridDados->Colunas();
    const int n = int(colunas.size());
    for (int i : agora) {
        // A column already remembered is left alone. Storing it again on a second signal would
        // save the hidden state as its original one, and it would never reappear.
        if (i < 0 || i >= n || agrupadas_.contains(i)) continue;
        agrupadas_.insert(i, colunas[size_t(i)].Visivel);
        colunas[size_t(i)].Visivel = false;
        GridDados->setColumnHidden(i, true);
    }
    for (auto it = agrupadas_.begin(); it != agrupadas_.end();) {
        if (agora.contains(it.key())) {
            ++it;
            continue;
        }
        // A remembered column beyond the present column count has nothing to restore; its entry is
        // just dropped.
        if (it.key() < n) {
            colunas[size_t(it.key())].Visivel = it.value();
            // The stored value is restored, not simply true: Design. Zona, hidden by default,
            // stays hidden after grouping by it ends.
            GridDados->setColumnHidden(it.key(), !it.value());
        }
        it = agrupadas_.erase(it);
    }
}

void frmKVClienteNew::teclado()
{
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnHide, this, [this] { Teclado->hide(); });
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnCaracter, this, [this](const QString& t) {
        // A letter meant for the code field opens the code dialog instead.
        if (actual_ && actual_ == Cartao->EcrCodigo) {
            CodigoPorTeclado();
            return;
        }
        // The simulated keystrokes are meant for the control being edited, so it gets the focus
        // back before they are sent.
        if (actual_) actual_->setFocus();
        cls2004Keyboard().PressString(t, true);
    });
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnKeyDown, this, [this](int codigo, short shift) {
        if (actual_) actual_->setFocus();
        if (codigo == 13) return; // the keyboard follows it with its Enter
        // Plain keys and those with Shift (16) are passed on; any other shift value is ignored.
        if (shift == 0) cls2004Keyboard().PressKeyVK(codigo);
        else if (shift == 16) cls2004Keyboard().PressShiftkey(codigo);
    });
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnReturn, this, [this] {
        // Enter moves on; on the list it is the list's own Enter. It never starts the search.
        if (!actual_) {
            cls2004Keyboard().PressKeyVK(9);
            return;
        }
        actual_->setFocus();
        // 13 is Enter and 9 is Tab. On the older screen an Enter reaching the list opens the card,
        // through eventFilter.
        cls2004Keyboard().PressKeyVK(actual_ == GridDados ? 13 : 9);
    });
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnDeleteAll, this, [this] {
        QWidget* w = actual_;
        if (!w) return;
        bool mudou = false;
        // Finding the widget among the card's own boxes is what makes the cast to QLineEdit valid;
        // the combo branch below relies on the same test.
        if (w == Cartao->EcrCodigo || std::find(Cartao->EcrTxt.begin(), Cartao->EcrTxt.end(), w) != Cartao->EcrTxt.end()) {
            static_cast<QLineEdit*>(w)->clear();
            mudou = true;
        } else if (w == Cartao->EcrQuant) {
            Cartao->EcrQuant->setValue(0);
            mudou = true;
        } else if (std::find(Cartao->EcrCombo.begin(), Cartao->EcrCombo.end(), w) != Cartao->EcrCombo.end()) {
            static_cast<QComboBox*>(w)->setCurrentIndex(-1);
            mudou = true;
        }
        // Any other control, the search box among them, keeps what it holds.
        if (mudou && Cartao->EventosActivos) emit Cartao->Alterado();
    });
}

void frmKVClienteNew::CodigoPorTeclado()
{
    // Remembered so that the keyboard comes back after the dialog, confirmed or cancelled, only if
    // it was showing before.
    const bool tecladoVisivel = Teclado->isVisible();
    if (tecladoVisivel) Teclado->hide();
    widgets::frmVerTeclado& d = widgets::frmVerTeclado::instancia();
    d.Titulo = QStringLiteral("Digitar Código do Cliente");
    d.campo = QStringLiteral("Código:");
    d.texto = Cartao->EcrCodigo->text();
    d.ShowForm(this);
    if (d.bOk) {
        Cartao->EcrCodigo->setText(d.texto.left(Cartao->EcrCodigo->maxLength()));
        // setText clears the modified flag, and the editingFinished handler returns at once
        // without it, so the lookup would not run.
        Cartao->EcrCodigo->setModified(true);
        Ficha.CodigoDigitado = true;
        Cartao->EcrCodigo->setFocus();
        // Leaving the code field looks the code up, as when it was typed there; a window not
        // yet active again after the dialog keeps the focus, and the lookup runs all the same.
        cls2004Keyboard().PressKeyVK(9);
        // The handler clears the flag once it has looked the code up. A flag still set means the
        // Tab did not get that far, and the signal is raised by hand.
        if (Cartao->EcrCodigo->isModified()) emit Cartao->EcrCodigo->editingFinished();
    }
    Teclado->setVisible(tecladoVisivel);
}

void frmKVClienteNew::PedeAlterarCodigo()
{
    // Starts only from a stored customer with nothing pending, so no other edit is mixed with the
    // code change. A repeated request is ignored while one is open.
    if (Ficha.FichaNova || Ficha.DadosAlterados || Ficha.IdEntidadeFicha <= 0 || Ficha.PedidoAlterarCodigo) return;
    Ficha.PedidoAlterarCodigo = true;
    DefineModo(2); // before the fields are locked: the mode's consent rule would free them
    for (QWidget* w : Cartao->findChildren<QWidget*>()) {
        const bool campo = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w)
                        || qobject_cast<QAbstractSpinBox*>(w);
        // Fields already disabled are left out of bloqueados_; otherwise libertaCampos would open
        // fields that were locked for another reason.
        if (!campo || w == Cartao->EcrCodigo || w == Cartao->btCodigo || !w->isEnabled()) continue;
        // A line edit inside a combo goes with its combo.
        if (qobject_cast<QComboBox*>(w->parentWidget())) continue;
        w->setEnabled(false);
        bloqueados_ << w;
    }
    Cartao->EcrCodigo->setFocus();
    Cartao->EcrCodigo->selectAll();
}

void frmKVClienteNew::libertaCampos()
{
    // mostraFicha calls this before it fills the card, so the mode chosen afterwards can lock
    // fields again. The pointers are guarded: a widget destroyed meanwhile reads as null and is
    // skipped.
    for (const QPointer<QWidget>& w : bloqueados_)
        if (w) w->setEnabled(true);
    bloqueados_.clear();
}

// The code typed for a code change: not empty and no other customer's.
bool frmKVClienteNew::validaCodigoNovo()
{
    // A false result keeps the change open: leaving the box brings the focus back to it, and
    // ExecutaGravar stops before saving. A code of blanks only is refused without a message.
    const QString codigo = Cartao->EcrCodigo->text().trimmed();
    if (codigo.isEmpty()) return false;
    const db::Recordset rs =
        AdoFicha->OpenRecordset(QStringLiteral("SELECT IdEntidade FROM Cliente WHERE CodEntidade = ?"), {DV2004RotinasBase::TextoGuardado(codigo)});
    // A failed read also refuses the code, since nothing shows that it is free.
    if (!rs.ok()) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO LER OS DADOS"), AdoFicha->lastErrorNumber(), AdoFicha->lastError());
        return false;
    }
    if (!rs.Eof()) {
        RotinasPosto::MostraMsgBox(QStringLiteral("Novo código ja está afecto a outro registo."), 0, QString());
        return false;
    }
    return true;
}

// Unlike the toggle they call, FICHA and LISTA each go one way: pressing the one already shown
// changes nothing.
void frmKVClienteNew::BarraClique(const QString& k)
{
    if (k == u"FICHA") {
        if (ListaVisivel()) AlternaListaFicha();
    } else if (k == u"LISTA") {
        if (!Ficha.FichaVisivel) return;
        if (DeixaFichaPorGravar()) AlternaListaFicha();
    } else if (k == u"GRUPO") {
        // An empty list has no rows to group, so the dialog is not opened.
        if (GridDados->LinhasCount() == 0) return;
        widgets::frm2004Agrupar f(this);
        f.grid = GridDados;
        base::servicos().executaJanela(f);
        if (f.ok) GridDados->AbreGrupos();
    } else if (k == u"ABRIR") {
        GridDados->AbreGrupos();
    } else if (k == u"FECHAR") {
        GridDados->FechaGrupos();
    } else if (k == u"GERAL") {
        // Only the stored customer is tested here; PedeAlterarCodigo itself turns down new or
        // changed cards.
        if (Ficha.IdEntidadeFicha > 0) PedeAlterarCodigo();
    }
}
