/*
 * Runs a touch screen as a small state machine on modo_: 1 picks the kind of work, 2 lists
 * customer orders and 3 lists groups. MostraEstado must follow each change of modo_, as it sets
 * the title, the visible keys and the saved view before CarregaLista reads the rows. The keys all
 * go through PressBotao. Starting an item ends in inicia, which runs the work in one transaction
 * and then reloads the list.
 */
#include "production/ui/frmBaseProd.h"

#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"
#include "db/TipoFalha.h"
#include "production/ClsGrupoOrdem.h"
#include "production/ConclusaoProducao.h"
#include "users/cls2004UserFact.h"
#include "widgets/GrelhaDV.h"
#include "widgets/HotButton2a.h"
#include "production/ui/VistasProducao.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <cmath>

namespace {
// Without a caption the tag itself becomes the text shown.
widgets::HotButton2a* baseBotao(QWidget* pai, const QString& texto, const QString& tag = {})
{
    auto* b = new widgets::HotButton2a(pai);
    b->setTextValue(texto.isEmpty() ? tag : texto);
    b->setTag(tag);
    return b;
}
} // namespace

QString frmBaseProd::ListaTiposTrabalho()
{
    // The two fixed rows come from the database so that they fill the grid by the same path as the
    // real lists. PressBotao turns code 1 into mode 2 and code 2 into mode 3.
    return QStringLiteral("SELECT '1' AS Codigo, 'ENCOMENDAS ' AS Design  UNION SELECT '2' AS Codigo, 'GRUPOS ' AS Design  ORDER BY Design");
}

QString frmBaseProd::ListaEncomendasConfirmadas(const db::cls2004MotorSQL& m)
{
    // The join gives one row for each production order; GROUP BY folds them into one for each
    // customer order, so three waiting orders show as one line. Orders that belong to a group
    // (IdGrupo not 0) are left out.
    return QStringLiteral("SELECT O.IdEntidade AS IdEncomenda, D.TxtNumDocumento, D.NomeCliente, D.DataCarga, D.NumDocumento, ")
           + ConclusaoProducao::Semana(m, QStringLiteral("D.DataCarga"))
           + QStringLiteral(" AS Semana FROM OrdemProducao AS O "
                          "INNER JOIN Documento AS D ON D.IdDocumento = O.IdEntidade WHERE O.EstadoOrdem = 1 AND O.TipoDestOrdem = 2 "
                          "AND O.IdEntidade > 0 AND O.IdGrupo = 0 GROUP BY O.IdEntidade, D.TxtNumDocumento, D.NomeCliente, D.DataCarga, D.NumDocumento "
                          "ORDER BY D.TxtNumDocumento");
}

QString frmBaseProd::ListaGruposFechados()
{
    // Numero counts only the orders in state 1: a group of five with two in that state shows 2.
    // The inner joins drop a group that has none.
    return QStringLiteral("SELECT G.IdGrupo, G.CodGrupo, G.DescGrupo, COUNT(O.IdOrdem) AS Numero, MIN(O.DtIniOrdem) AS Entrega FROM PrdGrupo AS G "
                          "INNER JOIN PrdGrupoDetail AS GD ON G.IdGrupo = GD.IdGrupo INNER JOIN OrdemProducao AS O ON GD.IdOrdem = O.IdOrdem "
                          "WHERE ActivoGrupo = 1 AND EstadoOrdem = 1 GROUP BY G.IdGrupo, G.CodGrupo, G.DescGrupo ORDER BY G.DescGrupo, G.IdGrupo");
}

frmBaseProd::frmBaseProd(QWidget* parent, db::Connection* cn) : QDialog(parent), cn_(cn)
{
    setWindowTitle(QStringLiteral("KRAVELO"));
    if (!cn_) {
        propria_ = LigacaoProducao();
        cn_ = propria_.get();
    }
    LblTitulo = new QLabel(QStringLiteral(" SECÇÃO "), this);
    QFont f = LblTitulo->font();
    f.setPointSize(16);
    f.setBold(true);
    LblTitulo->setFont(f);
    GridDados = new widgets::GrelhaDV(this);
    GridDados->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridDados->setSelectionMode(QAbstractItemView::SingleSelection);
    GridDados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are made tall for fingers: 1000 / 15 in whole numbers gives 66 pixels.
    GridDados->verticalHeader()->setDefaultSectionSize(1000 / 15);
    cbViews = new QComboBox(this);
    // The list's keys speak as the other lists' do: arrows to move, "Abandonar" to leave.
    const char* tags[] = {"TOP", "UP", "DOWN", "BOTTOM", "EXIT"};
    const char* legendas[] = {"⤒", "▲", "▼", "⤓", "Abandonar"};
    for (int i = 0; i < 5; ++i) Botao[i] = baseBotao(this, QString::fromUtf8(legendas[i]), QString::fromLatin1(tags[i]));
    Botao[5] = baseBotao(this, QStringLiteral("Escolher"));
    Botao[6] = baseBotao(this, QStringLiteral("Colocar em produção"));
    const char* vistas[] = {"Colunas", "Ordenar", "Vistas"};
    for (int i = 0; i < 3; ++i) {
        btVistas[i] = baseBotao(this, QString::fromLatin1(vistas[i]));
        btVistas[i]->setVisible(users::userFact().Supervisor);
        // The form code is read at the click, so each mode has its own saved views: 269101, 269102
        // and 269103.
        connect(btVistas[i], &QAbstractButton::clicked, this, [this, i] { AbreVistaProducao(i, this, GridDados, cbViews, cn_, 269100 + modo_); });
    }
    for (int i = 0; i < 7; ++i) connect(Botao[i], &QAbstractButton::clicked, this, [this, i] { PressBotao(i); });
    connect(cbViews, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (vista_.SetLayout(cbViews->itemData(i).toInt())) CarregaLista(true);
    });
    resize(800, 600);
    MostraEstado();
}

frmBaseProd::~frmBaseProd() = default;

void frmBaseProd::MostraEstado()
{
    const char* titulos[] = {" TIPO DE TRABALHO ", " ENCOMENDAS CONFIRMADAS ", " GRUPOS FECHADOS "};
    LblTitulo->setText(QString::fromUtf8(titulos[modo_ - 1]));
    Botao[5]->setVisible(modo_ == 1);
    Botao[6]->setVisible(modo_ != 1);
    // A fresh view object is taken so that nothing of the previous mode's layout carries over to
    // the new form code.
    vista_ = widgets::cls2004ViewGrelha();
    vista_.setIdForm(269100 + modo_);
    vista_.grelha = GridDados;
    vista_.Combo = cbViews;
    vista_.AdoCn = cn_;
    vista_.OpenLayoutForm();
    CarregaLista(true);
}

void frmBaseProd::CarregaLista(bool vista)
{
    // Taken before the columns are cleared, since afterwards there is no layout left to read.
    const QString antes = GridDados->LayoutTexto();
    GridDados->LimpaColunas();
    GridDados->setLinhas(db::Recordset());
    if (!cn_ || !cn_->IsOpen()) return;
    const QString sql = modo_ == 1 ? ListaTiposTrabalho() : modo_ == 2 ? ListaEncomendasConfirmadas(cn_->motor()) : ListaGruposFechados();
    db::Recordset rs = cn_->OpenRecordset(sql);
    if (!rs.ok()) {
        RotinasPosto::MostraFalha(db::falhaDe(cn_->ultimaFalha(), QStringLiteral(" SECÇÃO : ")));
        return;
    }
    // Each field of the query becomes a column under its own name; the block below then renames,
    // sizes or hides the known ones. Fields not named there, such as NumDocumento, keep the field
    // name as title.
    for (int c = 0; c < rs.FieldCount(); ++c) {
        widgets::ColunaGrelha& col = GridDados->AdicionaColuna(rs.FieldName(c));
        col.Titulo = rs.FieldName(c);
    }
    const auto coluna = [&](const char* chave, const char* titulo, int largura, bool visivel) {
        // The key is compared without regard to case, and a name the query does not return changes
        // nothing.
        for (auto& c : GridDados->Colunas())
            if (c.Chave.compare(QLatin1String(chave), Qt::CaseInsensitive) == 0) {
                c.Titulo = QString::fromUtf8(titulo);
                c.Largura = largura;
                c.Visivel = visivel;
            }
    };
    if (modo_ == 1) {
        coluna("Codigo", "Código", 1200, true);
        coluna("Design", "Trabalho", 5000, true);
    } else if (modo_ == 2) {
        coluna("IdEncomenda", "", 0, false);
        coluna("TxtNumDocumento", "Encomenda", 1500, true);
        coluna("NomeCliente", "Designação do Cliente", 5000, true);
    } else {
        coluna("IdGrupo", "", 0, false);
        coluna("CodGrupo", "Código", 1200, true);
        coluna("DescGrupo", "Designação do Grupo", 5000, true);
    }
    GridDados->setLinhas(rs);
    if (vista_.Activa) {
        // With vista false the layout in use before the reload is put back, so widths changed by
        // the operator survive; with true the saved view decides.
        if (!vista) vista_.setStringLayout(antes);
        vista_.ConfiguraGrelha();
    }
    GridDados->Aplica();
    if (GridDados->LinhasCount() > 0) GridDados->selectRow(0);
}

QString frmBaseProd::ValorColuna(const QString& coluna) const
{
    // Without a current row the answer is an empty text, which inicia turns into 0 and refuses.
    const int linha = GridDados->currentIndex().row();
    if (linha < 0) return {};
    return GridDados->TextoCelula(linha, coluna);
}

// One unit on the screen's connection; a database error rolls it back and is shown.
void frmBaseProd::inicia(bool grupo)
{
    // The key is read from a column hidden by CarregaLista, so it must stay in the queries.
    const qint32 id = qint32(std::lround(ValorColuna(grupo ? QStringLiteral("IdGrupo") : QStringLiteral("IdEncomenda")).toDouble()));
    if (id == 0) {
        RotinasPosto::MostraMsgBox(grupo ? QStringLiteral("Grupo não seleccionado ou é inválido.") : QStringLiteral("Encomenda não seleccionado ou é inválida."), 0);
        return;
    }
    if (RotinasPosto::MostraMsgBox(grupo ? QStringLiteral("Confirma a entrada em produção deste grupo?")
                                         : QStringLiteral("Confirma a entrada em produção desta encomenda?"),
                                   4)
        != 6)
        return;
    ClsGrupoOrdem g;
    platform::Resultado r;
    {
        // The inner block ends the transaction object before the list is reloaded or a message
        // waits for the operator. Commit is tried only if the work succeeded, and a failed commit
        // replaces the result.
        db::Transaccao t(*cn_);
        if (!t.ok()) r = cn_->ultimaFalha();
        else r = grupo ? g.GrupoOrdensProducao(id, cn_) : g.EncomendaEmProducao(id, cn_);
        if (r && !t.Commit()) r = cn_->ultimaFalha();
    }
    if (r) CarregaLista(false);
    else RotinasPosto::MostraFalha(r, 16, grupo ? QStringLiteral("Erro no grupo de Produção") : QStringLiteral("Erro na encomenda"));
}

// Mode 2 starts a customer order; any other mode is taken as a group.
void frmBaseProd::ColocarEmProducao() { inicia(modo_ != 2); }

void frmBaseProd::ProcuraEncomenda(qint32 numero)
{
    // Searches from the last row up and starts the match as if the operator had chosen it, so the
    // confirmation is still asked.
    for (int i = GridDados->LinhasCount() - 1; i >= 0; --i)
        if (GridDados->TextoCelula(i, QStringLiteral("NumDocumento")).toLongLong() == numero) {
            GridDados->selectRow(i);
            PressBotao(6);
            return;
        }
    RotinasPosto::MostraMsgBox(QStringLiteral("Encomenda não existe ou já está em produção,"), 0);
}

void frmBaseProd::PressBotao(int i)
{
    switch (i) {
    case 0: GridDados->MovePrimeira(); break;
    case 1: GridDados->MoveAnterior(); break;
    case 2: GridDados->MoveSeguinte(); break;
    case 3: GridDados->MoveUltima(); break;
    case 4:
        // The leave key closes the dialog from the first list, but from the other two it goes back
        // to it.
        if (modo_ == 1) {
            accept();
        } else {
            modo_ = 1;
            MostraEstado();
        }
        break;
    case 5:
        if (modo_ != 1) return;
        modo_ = ValorColuna(QStringLiteral("Codigo")).trimmed().toInt() == 1 ? 2 : 3;
        MostraEstado();
        break;
    case 6: ColocarEmProducao(); break;
    default: break;
    }
}

void frmBaseProd::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    AjustaEcra();
}

void frmBaseProd::AjustaEcra()
{
    // At 800 by 600 the grid gets 800 - 12 - 140 = 648 in width and starts at 52, with the arrow
    // keys in the 140 to its right.
    const int w = width(), h = height(), m = 4, titulo = 44, lado = 140, fundo = 70, alt = 70;
    LblTitulo->setGeometry(m, m, w - 2 * m, titulo);
    cbViews->setGeometry(w - m - 160 - 3 * 70, m + 8, 150, titulo - 16);
    for (int i = 0; i < 3; ++i) btVistas[i]->setGeometry(w - m - 3 * 70 + i * 70, m + 4, 66, titulo - 8);
    const int topo = m + titulo + m, base = h - m - fundo;
    GridDados->setGeometry(m, topo, w - 3 * m - lado, base - topo - m);
    const int x = w - m - lado;
    Botao[0]->setGeometry(x, topo, lado, alt);
    Botao[1]->setGeometry(x, topo + alt + 2, lado, alt);
    Botao[3]->setGeometry(x, h - m - alt, lado, alt);
    Botao[2]->setGeometry(x, h - m - 2 * alt - 2, lado, alt);
    // A third of the width under the grid: 640 / 3 = 213 at 800 wide. Keys 5 and 6 share the last
    // third, which works because MostraEstado shows one of them at a time.
    const int largura = (w - 3 * m - lado - 2 * m) / 3;
    Botao[4]->setGeometry(m, base, largura, fundo);
    Botao[5]->setGeometry(m + 2 * (largura + m), base, largura, fundo);
    Botao[6]->setGeometry(m + 2 * (largura + m), base, largura, fundo);
}
