/*
 * Shows the rows of a table in a grid and returns the one the operator picks. The caller sets the
 * table, key, filter and connection fields before exec(), whose first run opens the saved views
 * and loads the data; choosing another view loads it again. CarregaDados builds the query, the
 * columns and the layout, and a short timer then places the cursor on the row whose key is
 * TabelaID. Escolhe, reached by button, double click or key, writes the chosen key back to
 * TabelaID. The held view, vista_, and the grid exchange their settings as layout text.
 */
#include "widgets/frmTabSelGeral.h"

#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "platform/Val.h"
#include "widgets/FonteGrelha.h"
#include "widgets/Repartir.h"
#include "widgets/TouchPlatform.h"
#include "widgets/frm2004Chaves.h"
#include "widgets/frm2004Filtrar.h"
#include "widgets/frm2004Layout.h"
#include "widgets/frm2004Procurar.h"
#include "widgets/frm2004VerColunas.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace widgets {

frmTabSelGeral::frmTabSelGeral(QWidget* parent) : QDialog(parent)
{
    resize(twipsParaPx(9600), twipsParaPx(6600));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(twipsParaPx(120), 2, twipsParaPx(120), twipsParaPx(120));
    lay->setSpacing(2);
    tbar_ = new QToolBar(this);
    tbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    lay->addWidget(tbar_);
    auto* frBase = new QWidget(this);
    lay->addWidget(frBase, 1);
    auto* lb = new QVBoxLayout(frBase);
    lb->setContentsMargins(0, 0, 0, 0);
    grid_ = new GrelhaDV(frBase);
    grid_->OrdenaNoCabecalho = true; // the table's own order until a header is clicked
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->installEventFilter(this);
    connect(grid_, &GrelhaDV::DuploClique, this, [this] { Escolhe(); });
    cbViews_ = new QComboBox(this);
    cbViews_->setMinimumWidth(twipsParaPx(1800));
    cbViews_->setObjectName(QStringLiteral("cbViews"));
    lb->addWidget(grid_, 1);
    auto* frBotoes = new QHBoxLayout;
    frBotoes->addStretch(1);
    ok_ = new QPushButton(QStringLiteral("Selecionar [F8]"), frBase);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), frBase);
    for (QPushButton* b : {ok_, cancel_}) {
        b->setMinimumSize(twipsParaPx(1700), twipsParaPx(480));
        // Stops QDialog from making either button the default, so Enter is left to eventFilter.
        b->setAutoDefault(false);
        frBotoes->addWidget(b);
    }
    lb->addLayout(frBotoes);
    connect(ok_, &QPushButton::clicked, this, &frmTabSelGeral::Escolhe);
    connect(cancel_, &QPushButton::clicked, this, &frmTabSelGeral::Cancela);
    // Runs after cbViews_ is created, because the toolbar takes that box in.
    ConfiguraToolbar();
    qApp->installEventFilter(this); // the form previews keys
}

void frmTabSelGeral::ConfiguraToolbar()
{
    struct B {
        const char* chave;
        const char* dica;
        const char* texto;
    };
    static const B botoes[] = {{"SELECCIONAR", "Novo", "Novo"},          {"REFRESCAR", "Refrescar", "Refrescar"},
                               {"PROCURAR", "Procurar", "Procurar"},     {"FILTRAR", "Filtrar", "Filtrar"},
                               {"OPGRELHA", "Configurar Lista", "Lista"}, {"LAYOUT", "Guardar Vista", "Vista"},
                               {"MOVETOP", "Primeiro", "|<"},            {"MOVEPREV", "Anterior", "<"},
                               {"MOVENEXT", "Seguinte", ">"},            {"MOVEBOTTOM", "Último", ">|"},
                               {"SAIR", "Fechar", "Fechar"}};
    for (const B& b : botoes) {
        // The view box goes in just before the button that manages views. addWidget returns the
        // action that wraps the box, and that action gets the name.
        if (qstrcmp(b.chave, "LAYOUT") == 0) tbar_->addWidget(cbViews_)->setObjectName(QStringLiteral("COMBO"));
        QAction* a = tbar_->addAction(QString::fromUtf8(b.texto));
        a->setObjectName(QString::fromLatin1(b.chave));
        a->setToolTip(QString::fromUtf8(b.dica));
    }
    connect(accao("REFRESCAR"), &QAction::triggered, this, &frmTabSelGeral::Refrescar);
    connect(accao("PROCURAR"), &QAction::triggered, this, &frmTabSelGeral::Procurar);
    connect(accao("MOVETOP"), &QAction::triggered, this, [this] { MoveRegisto(0); });
    connect(accao("MOVEPREV"), &QAction::triggered, this, [this] { MoveRegisto(1); });
    connect(accao("MOVENEXT"), &QAction::triggered, this, [this] { MoveRegisto(2); });
    connect(accao("MOVEBOTTOM"), &QAction::triggered, this, [this] { MoveRegisto(3); });
    connect(accao("SAIR"), &QAction::triggered, this, &frmTabSelGeral::Fechar);
    connect(accao("LAYOUT"), &QAction::triggered, this, &frmTabSelGeral::Layout);
    connect(accao("FILTRAR"), &QAction::triggered, this, &frmTabSelGeral::Filtrar);
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("Configurar Lista de dados"), this, &frmTabSelGeral::Colunas)->setObjectName(QStringLiteral("COLUNAS"));
    // The grid has no drag area for groups: switched on, the group dialog stands for it;
    // switched off, the groups go.
    QAction* caixa = menu->addAction(QStringLiteral("Caixa de Grupos (Sim/Não)"));
    caixa->setObjectName(QStringLiteral("AGRUPAR"));
    caixa->setCheckable(true);
    connect(caixa, &QAction::triggered, this, [this, caixa](bool ligada) {
        if (ligada) Agrupar();
        else {
            grid_->Definicoes().ChavesGrupo.clear();
            grid_->Aplica();
        }
        // The tick follows the grid, not the click: if the group dialog is cancelled and there are
        // no groups, the entry goes back to unticked.
        caixa->setChecked(grid_->GruposCount() > 0);
    });
    menu->addAction(QStringLiteral("Grupos"), this, &frmTabSelGeral::Agrupar)->setObjectName(QStringLiteral("GRUPOS"));
    menu->addAction(QStringLiteral("Abrir Grupos"), this, [this] { grid_->AbreGrupos(); })->setObjectName(QStringLiteral("OPENGR"));
    menu->addAction(QStringLiteral("Fechar Grupos"), this, [this] { grid_->FechaGrupos(); })->setObjectName(QStringLiteral("CLOSEGR"));
    menu->addAction(QStringLiteral("Ordenar Lista de dados"), this, &frmTabSelGeral::Ordenar)->setObjectName(QStringLiteral("ORDENAR"));
    accao("OPGRELHA")->setMenu(menu);
    // Opens the menu on a plain click, since the button has no action of its own.
    if (auto* tb = qobject_cast<QToolButton*>(tbar_->widgetForAction(accao("OPGRELHA"))))
        tb->setPopupMode(QToolButton::InstantPopup);
}

QAction* frmTabSelGeral::accao(const QString& chave) const
{
    // Looks the action up by the object name given in ConfiguraToolbar. An unknown key gives null,
    // so the keys used there must match the table letter by letter.
    for (QAction* a : tbar_->actions())
        if (a->objectName() == chave) return a;
    return nullptr;
}

QString frmTabSelGeral::Instrucao(const QString& filtroVista) const
{
    QString tabela = TabelaDados;
    // A table name with a space is quoted, and quotes inside it are doubled; other names go in as
    // they are.
    if (tabela.contains(' ')) tabela = '"' + QString(tabela).replace('"', QStringLiteral("\"\"")) + '"';
    // The view's filter replaces SQLFiltro rather than adding to it. The condition may use the
    // alias B: table "Tipos Iva" with the filter B.Taxa > 6 gives SELECT * FROM "Tipos Iva" AS B
    // WHERE B.Taxa > 6, apart from spacing.
    const QString filtro = filtroVista.trimmed().isEmpty() ? SQLFiltro : filtroVista;
    const QString cond = filtro.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + filtro;
    return QStringLiteral(" SELECT * ") + QStringLiteral(" FROM ") + tabela + QStringLiteral(" AS B ") + cond;
}

int frmTabSelGeral::exec()
{
    // Done once per form: a later exec() shows the data already loaded, and the view box is not
    // connected a second time.
    if (!carregou_) {
        setWindowTitle(TabelaInfo);
        carregou_ = true;
        vista_.setIdForm(Numlayout);
        vista_.grelha = grid_;
        vista_.Combo = cbViews_;
        vista_.AdoCn = AdoCn;
        // Connected before OpenLayoutForm, because the first view it selects has to reach this
        // handler to load the data. An index of -1, as when the box is emptied, is skipped.
        connect(cbViews_, &QComboBox::currentIndexChanged, this, [this](int i) {
            if (i >= 0 && vista_.SetLayout(cbViews_->itemData(i).toInt())) CarregaDados(true);
        });
        // Choosing the first view loads the data (the box's change); without views, load now.
        if (!vista_.OpenLayoutForm()) CarregaDados(true);
    }
    return QDialog::exec();
}

// With manter true the held view's layout is applied to the new columns; with false the layout the
// grid has now replaces it first, so changes made on screen survive the reload. This matters only
// while a view is active.
void frmTabSelGeral::CarregaDados(bool manter)
{
    pronto_ = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Every failure leaves through here, so that the wait cursor, which Qt keeps as a stack, is
    // restored exactly once.
    auto falha = [this](const QString& erro) {
        pronto_ = true;
        QApplication::restoreOverrideCursor();
        DV2004RotinasBase::Valores().ErroCorrente = {-1, erro};
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO PREPARAR LISTA DE DADOS"), 0);
    };
    if (!AdoCn) return falha(QStringLiteral("Sem ligação à base de dados"));
    const QString filtro = vista_.SQLFiltro();
    // Must be read before LimpaColunas, which removes the columns it describes.
    const QString antes = grid_->LayoutTexto();
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // The key is passed on only when it is a plain identifier of letters, digits and underscores
    // that does not start with a digit; otherwise the source gets an empty name.
    auto fonte = std::make_unique<FonteSQL>(AdoCn, Instrucao(filtro), nome.match(TabelaChave).hasMatch() ? TabelaChave : QString());
    const QStringList campos = fonte->Campos();
    // All checks come before the grid is touched, so a failed query leaves the old columns and
    // rows in place.
    if (campos.isEmpty() || fonte->Contagem() < 0 || !fonte->Erro().isEmpty()) return falha(fonte->Erro());
    // Numbers to the right: as the first row gives them.
    std::vector<bool> numero(size_t(campos.size()), false);
    // The types are judged from the first row alone: an empty table, or a null in that row, leaves
    // the column with its default alignment.
    if (const db::Recordset* rs = fonte->Linha(0))
        for (int c = 0; c < campos.size(); ++c) {
            const int t = rs->Value(c).typeId();
            numero[size_t(c)] = t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double;
        }
    grid_->LimpaColunas();
    for (int c = 0; c < campos.size(); ++c) {
        ColunaGrelha& col = grid_->AdicionaColuna(campos[c]);
        if (numero[size_t(c)]) col.AlinhamentoDados = 2;
        // The key column is hidden, not left out, because PosicionaRegisto searches it and Escolhe
        // reads it.
        if (campos[c].compare(TabelaChave, Qt::CaseInsensitive) == 0) {
            col.Titulo.clear();
            col.Largura = 0;
            col.Visivel = false;
        }
    }
    // The source now belongs to the grid, and the local pointer is empty from here on.
    grid_->setFonte(std::move(fonte));
    if (vista_.Activa) {
        if (!manter) vista_.setStringLayout(antes);
        vista_.ConfiguraGrelha();
    } else {
        // Without a view the grid gets a plain setup: a fixed heading, no groups, no sort keys,
        // and visible columns fitted to their contents. The result is handed to vista_ as its
        // layout.
        VistaGrelha& d = grid_->Definicoes();
        d.Cabecalho[2].clear();
        d.Cabecalho[0] = QStringLiteral("PESQUISA");
        d.ChavesGrupo.clear();
        d.ChavesOrdenacao.clear();
        grid_->Aplica();
        for (int c = 0; c < campos.size(); ++c)
            if (!grid_->isColumnHidden(c)) grid_->resizeColumnToContents(c);
        vista_.setStringLayout(grid_->LayoutTexto());
    }
    QApplication::restoreOverrideCursor();
    // The cursor is placed later, from the event loop. With this as the context, the call is
    // dropped if the form is destroyed first.
    QTimer::singleShot(50, this, &frmTabSelGeral::PosicionaRegisto);
}

void frmTabSelGeral::PosicionaRegisto()
{
    // First row, then the first row whose key reads as TabelaID; a key not found keeps the first.
    pronto_ = true;
    if (grid_->LinhasCount() == 0) return;
    int primeira = 0;
    while (primeira < grid_->ColunasCount() - 1 && grid_->isColumnHidden(primeira)) ++primeira;
    grid_->setCurrentIndex(grid_->model()->index(0, primeira));
    grid_->selectRow(0);
    const ColunaGrelha* chave = grid_->Coluna(TabelaChave);
    if (!chave) return;
    grid_->Find(chave->Indice, 0, double(TabelaID), {}, -1, 1);
}

int frmTabSelGeral::linhaActual() const
{
    const QModelIndex i = grid_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

QString frmTabSelGeral::valor(int linha, const QString& coluna) const
{
    return db::Recordset::textOf(grid_->ValorCelula(linha, coluna));
}

void frmTabSelGeral::MoveRegisto(int modo)
{
    if (grid_->LinhasCount() == 0) return;
    // The codes are 0 first, 1 previous, 2 next; any other value goes to the last row.
    switch (modo) {
    case 0: grid_->MovePrimeira(); break;
    case 1: grid_->MoveAnterior(); break;
    case 2: grid_->MoveSeguinte(); break;
    default: grid_->MoveUltima(); break;
    }
}

void frmTabSelGeral::Escolhe()
{
    const int r = linhaActual();
    if (r < 0 || grid_->LinhaDados(r) < 0) return; // nothing to choose (no row, or a group row)
    Seleccionou = true;
    TabelaC1 = valor(r, TabelaColuna).trimmed();
    // The key travels as text: it is read as a number, rounded and cut to int, so the form suits
    // tables with whole-number keys. "42" gives 42.
    TabelaID = int(arredondaPar(platform::Val(valor(r, TabelaChave))));
    done(Accepted);
}

void frmTabSelGeral::Cancela()
{
    // TabelaC1 and TabelaID keep their values, so Seleccionou is what tells the caller whether
    // they were just chosen.
    Seleccionou = false;
    done(Rejected);
}

void frmTabSelGeral::Procurar()
{
    frm2004Procurar f(this);
    f.grid = grid_;
    f.Obj = grid_;
    f.Tactil = grid_->EcraTactil();
    // Called once the grid and touch fields are set, and before the dialog is shown.
    f.Carregar();
    f.exec();
}

void frmTabSelGeral::Colunas()
{
    frm2004VerColunas f(this);
    f.grid = f.Obj = grid_;
    f.exec();
}

void frmTabSelGeral::Ordenar()
{
    frm2004Ordenar f(this);
    f.grid = grid_;
    f.exec();
}

// The conditions go into the grid's columns; the held view takes them, and the rows are read
// again under them.
void frmTabSelGeral::Filtrar()
{
    frm2004Filtrar f(this);
    f.grid = grid_->model();
    f.Obj = grid_;
    f.exec();
    if (!f.ok) return;
    // The order counts: the reload takes its filter from vista_, so the view must hold the new
    // conditions before Refrescar.
    vista_.setStringLayout(grid_->LayoutTexto());
    Refrescar();
}

void frmTabSelGeral::Agrupar()
{
    frm2004Agrupar f(this);
    f.grid = grid_;
    f.exec();
    if (!f.ok) return;
    // The dialog's answer also decides how the groups are left, closed or open; cancelling changes
    // neither.
    if (f.Grupos) grid_->FechaGrupos();
    else grid_->AbreGrupos();
}

void frmTabSelGeral::Layout()
{
    frm2004Layout f(this);
    f.setMyIdForm(Numlayout);
    f.myGrelha = grid_;
    // The dialog receives the view box itself, so a change of its current row runs the handler
    // connected in exec() and reloads the data.
    f.myObj = cbViews_;
    f.AdoCn = AdoCn;
    f.exec();
}

bool frmTabSelGeral::eventFilter(QObject* o, QEvent* e)
{
    // The filter sits on the whole application and sees the events of every object, hence the
    // tests for a visible form and for a widget of this window. The cast gives null for objects
    // that are not widgets, and their events pass on.
    if (e->type() == QEvent::KeyPress && isVisible()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w->window() == this) { // not the keys of a dialog opened from here
            const int k = static_cast<QKeyEvent*>(e)->key();
            // Enter chooses the row whichever control of the form has the focus, Cancel included.
            // An open drop-down list is a window of its own, so Enter still works there as usual.
            if (k == Qt::Key_F8 || k == Qt::Key_Return || k == Qt::Key_Enter) {
                Escolhe();
                return true; // the key does not reach the grid
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace widgets
