/*
 * Fills three target lists with addresses read from saved queries and hands them to the caller's
 * e-mail object. The window has two states, held in escolher_: choosing a list, with the grid
 * disabled on a placeholder query, and working on the loaded list. CarregaLista moves to the
 * second state and picking another list moves back. Queries reach the grid through abre, and its
 * rows reach the targets through adicionaLinha. EmailAdress and AdoCn must be set before Mostra,
 * which fills the window and then runs it.
 */
#include "exchange/ui/frm07EMailAdress.h"

#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "db/Connection.h"
#include "db/LigacaoUtilizador.h"
#include "db/Recordset.h"
#include "db/SQLUtilizador.h"
#include "exchange/mail/Cls07Email.h"
#include "base/ValoresPrograma.h"
#include "ui/RotinasAjuda.h"
#include "widgets/frm2004Filtrar.h"
#include "widgets/BtnEnh.h"
#include "widgets/GrelhaDV.h"
#include "widgets/frm2004Chaves.h"
#include "widgets/frm2004Layout.h"
#include "widgets/frm2004Procurar.h"
#include "widgets/frm2004VerColunas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString consultaVazia = QStringLiteral("SELECT '' AS TITULO, '' AS EMAIL, '' AS NOTAS");

widgets::BtnEnh* botao(QWidget* pai, const QString& t, QSize s = {120, 50})
{
    auto* b = new widgets::BtnEnh(pai);
    b->setCaption(t);
    b->setFixedSize(s);
    return b;
}
} // namespace

frm07EMailAdress::frm07EMailAdress(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Lista de Endereços"));
    resize(780, 560);
    auto* v = new QVBoxLayout(this);

    // The toolbar: two rows of keys, the views box on the first.
    struct Chave { const char* chave; const char* legenda; const char* dica; int linha; };
    // The first text of a key is its object name, its index in TBar and the argument of
    // Ferramenta, so a new key needs a row here and a branch there. linha is 0 or 1 and indexes
    // linhas.
    const Chave chaves[] = {
        {"SELECCIONAR", "Confirmar", "Confirmar", 0}, {"ELIMINAR", "Limpar", "Limpar endereços de email", 0},
        {"COLUNAS", "Colunas", "Configurar Colunas", 0}, {"AGRUPAR", "Grupos", "Grupos Sim/Não", 0},
        {"PROCURAR", "Procurar", "Procurar", 0}, {"FILTRAR", "Filtrar", "Filtrar", 0},
        {"ORDENAR", "Ordenar", "Ordenar", 0}, {"LAYOUT", "Vista", "Guardar Vista", 0},
        {"MOVETOP", "|<", "Primeiro", 1}, {"MOVEPREV", "<", "Anterior", 1}, {"MOVENEXT", ">", "Seguinte", 1},
        {"MOVEBOTTOM", ">|", "Último", 1}, {"HELP", "Ajuda", "Ajuda", 1}, {"SAIR", "Fechar", "Fechar", 1}};
    QHBoxLayout* linhas[2] = {new QHBoxLayout, new QHBoxLayout};
    for (const Chave& c : chaves) {
        auto* t = new QToolButton(this);
        const QString k = QString::fromLatin1(c.chave);
        t->setObjectName(k);
        t->setText(QString::fromUtf8(c.legenda));
        t->setToolTip(QString::fromUtf8(c.dica));
        t->setMinimumSize(48, 40);
        t->setFocusPolicy(Qt::NoFocus);
        linhas[c.linha]->addWidget(t);
        TBar[k] = t;
        connect(t, &QToolButton::clicked, this, [this, k] { Ferramenta(k); });
    }
    TBar[QStringLiteral("AGRUPAR")]->setCheckable(true);
    cbViews = new QComboBox(this);
    cbViews->setMinimumSize(140, 40);
    linhas[0]->addWidget(cbViews, 1);
    v->addLayout(linhas[0]);

    auto* topo = new QHBoxLayout;
    Listas = new QComboBox(this);
    Listas->setMinimumHeight(44);
    Command1 = botao(this, QStringLiteral("Carregar"));
    topo->addWidget(Listas, 1);
    topo->addWidget(Command1);
    linhas[1]->insertStretch(0, 1);
    topo->addLayout(linhas[1]);
    v->addLayout(topo);
    auto* meio = new QHBoxLayout;
    auto* esq = new QVBoxLayout;
    GridDados = new widgets::GrelhaDV(this);
    GridDados->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridDados->setSelectionMode(QAbstractItemView::SingleSelection);
    GridDados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridDados->OrdenaNoCabecalho = true;
    GridDados->horizontalHeader()->setStretchLastSection(true);
    ChkTodos = new QCheckBox(QStringLiteral("Seleccionar todos os endereços"), this);
    esq->addWidget(GridDados, 1);
    esq->addWidget(ChkTodos);
    meio->addLayout(esq, 3);
    auto* dir = new QGridLayout;
    const char* bt[3] = {"Para >>", "Cc >>", "Bcc >>"};
    for (int i = 0; i < 3; ++i) {
        btEnviar[i] = botao(this, QString::fromLatin1(bt[i]), {100, 50});
        ListaEnviar[i] = new QListWidget(this);
        ListaEnviar[i]->installEventFilter(this);
        dir->addWidget(btEnviar[i], i, 0, Qt::AlignTop);
        dir->addWidget(ListaEnviar[i], i, 1);
        // i is copied into the handler and names the target throughout: 0 is Para, 1 Cc and 2 Bcc,
        // the same numbers GetAdress and AddAdress take.
        connect(btEnviar[i], &widgets::BtnEnh::clicked, this, [this, i] { Envia(i); });
    }
    meio->addLayout(dir, 2);
    v->addLayout(meio, 1);
    auto* baixo = new QHBoxLayout;
    baixo->addStretch();
    Botao[0] = botao(this, QStringLiteral("Confirmar"), {140, 54});
    Botao[1] = botao(this, QStringLiteral("Abandonar"), {140, 54});
    baixo->addWidget(Botao[0]);
    baixo->addWidget(Botao[1]);
    v->addLayout(baixo);
    connect(Command1, &widgets::BtnEnh::clicked, this, &frm07EMailAdress::CarregaLista);
    connect(Botao[0], &widgets::BtnEnh::clicked, this, &frm07EMailAdress::Confirmar);
    connect(Botao[1], &widgets::BtnEnh::clicked, this, &frm07EMailAdress::Abandonar);
    // ListaActual is read at the moment of the double click, so the row goes to the target that
    // last had the focus or was last filled by its button.
    connect(GridDados, &widgets::GrelhaDV::DuploClique, this, [this](int linha, int) { adicionaLinha(linha, ListaActual); });
    connect(Listas, &QComboBox::activated, this, [this] { estado(true); });
    // Another view chosen (also by the view manager after a save): held, and the list again.
    connect(cbViews, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && vista_.SetLayout(cbViews->itemData(i).toInt()) && vista_.Activa && !escolher_) consultaLista();
    });
}

// Defined here, where db::Connection is a complete type: the header only declares it, and the
// unique_ptr propria_ needs the full type to delete it.
frm07EMailAdress::~frm07EMailAdress() = default;

bool frm07EMailAdress::eventFilter(QObject* o, QEvent* e)
{
    for (int i = 0; i < 3; ++i) {
        if (o != ListaEnviar[i]) continue;
        if (e->type() == QEvent::FocusIn) ListaActual = i;
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
            Remove(i);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// escolher_ must change before abre runs, as abre reads it to decide whether the saved view is
// applied. Going back to choosing also loads the placeholder, so the rows of the former list are
// gone.
void frm07EMailAdress::estado(bool escolher)
{
    escolher_ = escolher;
    Command1->setEnabled(escolher);
    GridDados->setEnabled(!escolher);
    ChkTodos->setEnabled(!escolher);
    for (auto* b : btEnviar) b->setEnabled(!escolher);
    for (const char* k : {"COLUNAS", "AGRUPAR", "PROCURAR", "FILTRAR", "ORDENAR", "LAYOUT", "MOVETOP", "MOVENEXT", "MOVEBOTTOM", "MOVEPREV"})
        TBar[QString::fromLatin1(k)]->setEnabled(!escolher);
    if (escolher) abre(consultaVazia);
}

// Sets the starting state and may run again: the picker's own connection is made once and kept,
// while the lists and targets are filled afresh.
void frm07EMailAdress::Carrega()
{
    if (!AdoCn && !propria_) {
        // The picker's own connection: its grid's rows never hold the caller's.
        propria_ = std::make_unique<db::Connection>();
        const auto& v = DV2004RotinasBase::Valores();
        propria_->ConnectionTimeout = v.TempoLigacao;
        propria_->CommandTimeout = v.TempoComando;
        propria_->Open(v.LigacaoPrincipal); // a failure leaves the lists empty; errors while opening are not shown
    }
    db::Connection* cn = ligacao();
    Listas->clear();
    if (cn && cn->IsOpen()) {
        db::Recordset rs = cn->OpenRecordset(QStringLiteral("SELECT IdLista, DescLista, SQLLISTA FROM ListaMail ORDER BY DescLista, IdLista"));
        // Each entry carries two texts: 0 is the list's code and 1 its query. They are read with
        // value(n), which gives an empty text when nothing is selected.
        for (; rs.ok() && !rs.Eof(); rs.MoveNext())
            Listas->addItem(rs.Text(QStringLiteral("DescLista")), QStringList{rs.Text(QStringLiteral("IdLista")), rs.Text(QStringLiteral("SQLLISTA"))});
    }
    // QComboBox selects the first item as soon as one is added. The index goes back to -1 so that
    // the user has to choose, and CarregaLista tests for it.
    Listas->setCurrentIndex(-1);
    estado(true);
    vista_.setIdForm(30010);
    vista_.grelha = GridDados;
    vista_.Combo = cbViews;
    vista_.AdoCn = cn;
    vista_.LocalUser = QStringLiteral("EMAIL");
    vista_.ConfImp = false;
    for (int i = 0; i < 3; ++i) {
        ListaEnviar[i]->clear();
        // Addresses already in the e-mail come back into the targets, so reopening the picker goes
        // on from the last choice. GetAdress counts from 1, the list widgets from 0.
        if (EmailAdress)
            for (int k = 1; k <= EmailAdress->AdressCount(i); ++k) ListaEnviar[i]->addItem(EmailAdress->GetAdress(i, k));
    }
    ListaActual = 0;
}

void frm07EMailAdress::Mostra()
{
    Carrega();
    base::servicos().executaJanela(*this);
}

// The grid is emptied before anything can fail, so after an error it does not keep the rows of the
// former query. A missing or closed connection ends here without a message.
void frm07EMailAdress::abre(const QString& sql)
{
    GridDados->LimpaColunas();
    GridDados->setLinhas(db::Recordset());
    db::Connection* cn = ligacao();
    if (!cn || !cn->IsOpen()) return;
    // A list's query is a stored text: it only reads, on a connection of its own that only
    // reads, with a user's work limit.
    QString erro = db::recusaSoLeitura(sql);
    db::Recordset rs;
    if (erro.isEmpty()) {
        // leitura ends with this block while rs is used below, so the rows must stay usable
        // without that connection.
        db::LigacaoUtilizador leitura(*cn, db::LigacaoUtilizador::Leitura);
        if (!leitura.ok()) {
            erro = leitura.abertura().paraRegisto();
        } else {
            rs = leitura.cn().OpenRecordset(sql);
            if (!rs.ok()) erro = rs.error();
        }
    }
    if (!erro.isEmpty()) {
        DV2004RotinasBase::MostraErro(QStringLiteral("Lista de endereços: ") + erro, 0, erro);
        return;
    }
    // The columns come from the query, one per field and in its order, so a list may return other
    // fields too as long as one is Email, which adicionaLinha looks up.
    for (int c = 0; c < rs.FieldCount(); ++c) {
        widgets::ColunaGrelha& col = GridDados->AdicionaColuna(rs.FieldName(c));
        col.Titulo = rs.FieldName(c);
        col.Largura = 1800;
    }
    GridDados->setLinhas(rs);
    if (vista_.Activa && !escolher_) vista_.ConfiguraGrelha();
    GridDados->Aplica();
}

// A filter turns the list's query into a subquery, so the filter can name its output columns:
// SELECT NOME, EMAIL FROM T becomes SELECT * FROM (SELECT NOME, EMAIL FROM T) ListaFiltrada WHERE
// and the filter. The two-text arg fills both places in one pass, so a %2 inside the stored query
// is left alone.
void frm07EMailAdress::consultaLista()
{
    QString sql = Listas->currentData().toStringList().value(1);
    // A stored query may write its quotes as ´, so ´A´ becomes 'A' before it is run.
    sql.replace(QStringLiteral("´"), QStringLiteral("'"));
    if (escolher_ || sql.trimmed().isEmpty()) sql = consultaVazia;
    else if (const QString filtro = vista_.SQLFiltro(); !filtro.trimmed().isEmpty())
        sql = QStringLiteral("SELECT * FROM (%1) ListaFiltrada WHERE %2").arg(sql, filtro);
    abre(sql);
    GridDados->setFocus();
    if (GridDados->LinhasCount() > 0) GridDados->selectRow(0);
}

void frm07EMailAdress::CarregaLista()
{
    if (Listas->currentIndex() < 0) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Nenhuma lista de endereços está seleccionada."), {}, 1);
        return;
    }
    // The state changes first, since consultaLista falls back to the placeholder while escolher_
    // is true. Activa is then cleared so that the view of the list loaded before does not count
    // for this one.
    estado(false);
    bool especial = true;
    vista_.Activa = false;
    // The view has to be in place before the query runs, because its filter goes into the SQL.
    vista_.ActivarVista(Listas->currentData().toStringList().value(0).trimmed(), especial);
    consultaLista();
}

void frm07EMailAdress::Ferramenta(const QString& k)
{
    if (k == u"SELECCIONAR") {
        if (Botao[0]->isEnabled()) Confirmar();
    } else if (k == u"ELIMINAR") {
        Limpar();
    } else if (k == u"COLUNAS") {
        // The tool dialogs load what they show when they open.
        widgets::frm2004VerColunas f(this);
        f.grid = f.Obj = GridDados;
        f.SqlOFF = true;
        base::servicos().executaJanela(f);
    } else if (k == u"AGRUPAR") {
        widgets::frm2004Agrupar f(this);
        f.grid = GridDados;
        base::servicos().executaJanela(f);
        if (f.ok) GridDados->AbreGrupos();
        // The key is checkable, so the click has already flipped it. Its mark is set again from
        // the groups the grid really has, also when the dialog was cancelled.
        TBar[k]->setChecked(GridDados->GruposCount() > 0);
    } else if (k == u"PROCURAR") {
        widgets::frm2004Procurar f(this);
        f.grid = f.Obj = GridDados;
        f.Carregar();
        base::servicos().executaJanela(f);
    } else if (k == u"FILTRAR") {
        frm2004Filtrar f(this);
        f.grid = GridDados->model();
        f.Obj = GridDados;
        base::servicos().executaJanela(f);
        if (f.ok) {
            // The filter is applied by the database. The grid's layout text goes into vista_
            // first, because consultaLista takes the WHERE from vista_.SQLFiltro().
            vista_.setStringLayout(GridDados->LayoutTexto());
            consultaLista();
        }
    } else if (k == u"ORDENAR") {
        widgets::frm2004Ordenar f(this);
        f.grid = GridDados;
        base::servicos().executaJanela(f);
    } else if (k == u"LAYOUT") {
        widgets::frm2004Layout l(this);
        l.setMyIdForm(30010);
        // The same trimmed code is what CarregaLista passes to ActivarVista, so the two must stay
        // alike.
        l.NomeVista = Listas->currentData().toStringList().value(0).trimmed();
        l.bFixa = true;
        l.LocalUser = QStringLiteral("EMAIL");
        l.myGrelha = GridDados;
        l.myObj = cbViews;
        l.AdoCn = ligacao();
        base::servicos().executaJanela(l);
    } else if (GridDados->LinhasCount() > 0 && k == u"MOVETOP") {
        GridDados->MovePrimeira();
    } else if (GridDados->LinhasCount() > 0 && k == u"MOVEPREV") {
        GridDados->MoveAnterior();
    } else if (GridDados->LinhasCount() > 0 && k == u"MOVENEXT") {
        GridDados->MoveSeguinte();
    } else if (GridDados->LinhasCount() > 0 && k == u"MOVEBOTTOM") {
        GridDados->MoveUltima();
    } else if (k == u"HELP") {
        QString ficheiro;
        DV2004RotinasBase::MostraAjuda(this, 30010, ficheiro);
    } else if (k == u"SAIR") {
        // Unlike Abandonar, this leaves EmailAdress as it is, ok included.
        hide();
        done(QDialog::Rejected);
    }
}

void frm07EMailAdress::adicionaLinha(int linha, int lista)
{
    QString chave;
    for (const widgets::ColunaGrelha& c : GridDados->Colunas())
        if (c.Chave.compare(QStringLiteral("Email"), Qt::CaseInsensitive) == 0) chave = c.Chave;
    if (chave.isEmpty() || linha < 0 || linha >= GridDados->LinhasCount()) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Lista de endereços sem a coluna [EMail] definida."), {}, 4);
        return;
    }
    if (GridDados->LinhaDados(linha) < 0) return; // a group's header row holds no address
    const QString e = GridDados->ValorCelula(linha, chave).toString().trimmed();
    if (e.isEmpty()) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Endereço de email está vazio."), {}, 4);
        return;
    }
    QListWidget* l = ListaEnviar[lista];
    // Addresses that differ only in case count as the same, and a repeat is dropped without a
    // message. Only this target is searched, so one address may stand in both Para and Cc.
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->text().compare(e, Qt::CaseInsensitive) == 0) return;
    l->addItem(e);
}

void frm07EMailAdress::Envia(int lista)
{
    ListaActual = lista;
    // All means the rows now in the grid, so a filter narrows it. Group headers are skipped: 2
    // headers over 5 rows give 5 calls.
    if (ChkTodos->isChecked()) {
        for (int r = 0; r < GridDados->LinhasCount(); ++r)
            if (GridDados->LinhaDados(r) >= 0) adicionaLinha(r, lista);
        return;
    }
    adicionaLinha(GridDados->currentIndex().isValid() ? GridDados->currentIndex().row() : -1, lista);
}

void frm07EMailAdress::Remove(int lista)
{
    // Deleting a QListWidgetItem also takes it out of its list.
    if (QListWidgetItem* i = ListaEnviar[lista]->currentItem()) delete i;
}

void frm07EMailAdress::Limpar()
{
    for (auto* l : ListaEnviar) l->clear();
}

void frm07EMailAdress::Confirmar()
{
    if (EmailAdress) {
        // The attachments are copied out before Iniciar starts the e-mail afresh, and put back
        // after it.
        const auto anexos = [&] {
            QStringList a;
            for (int k = 1; k <= EmailAdress->FilesCount(); ++k) a << EmailAdress->GetFileAttach(k);
            return a;
        }();
        // The sender's lists become exactly the target lists; its attachments stay.
        Cls07Email& m = *EmailAdress;
        const qint16 tipo = m.TipoMail;
        const QString perfil = m.MapiProfile, senha = m.MapiSenha;
        m.Iniciar();
        m.TipoMail = tipo;
        m.MapiProfile = perfil;
        m.MapiSenha = senha;
        for (const QString& a : anexos) m.AddFileAttach(a);
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < ListaEnviar[i]->count(); ++k) m.AddAdress(i, ListaEnviar[i]->item(k)->text());
        // Set last, once the lists are complete; frm07Export::Enderecos reads it after the picker
        // closes.
        m.ok = true;
    }
    hide();
    done(QDialog::Accepted);
}

void frm07EMailAdress::Abandonar()
{
    if (EmailAdress) EmailAdress->ok = false;
    hide();
    done(QDialog::Rejected);
}
