/*
 * Runs two lists in one grid: customer orders in mode 1 and the positions of the opened order in
 * mode 2. PressBotao stores the chosen order's id, number and text and changes the mode; MudaModo
 * then sets the view and the visible keys and has CarregaLista rebuild the grid. Production is
 * registered through ConclusaoProducao, for the selected position with an entered quantity or for
 * the order's positions in turn. Everything works on cn_, and the stored order fields count only
 * while the mode is 2.
 */
#include "production/ui/frmStopProd.h"

#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "pos/clsSessao.h"
#include "pos/ui/FrmQtNumero.h"
#include "production/ClsAutoDocProd.h"
#include "production/ConclusaoProducao.h"
#include "stock/clsMoveStock.h"
#include "users/cls2004UserFact.h"
#include "widgets/GrelhaDV.h"
#include "widgets/HotButton2a.h"
#include "production/ui/VistasProducao.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QStatusBar>
#include <cmath>

namespace {
const QString kTituloConclusao = QStringLiteral(" CONCLUIR PRODUÇÃO");

// An empty text falls back to the tag, so a key is blank only when both are empty.
widgets::HotButton2a* stopBotao(QWidget* pai, const QString& texto, const QString& tag = {})
{
    auto* b = new widgets::HotButton2a(pai);
    b->setTextValue(texto.isEmpty() ? tag : texto);
    b->setTag(tag);
    return b;
}

// The numeric pad with a title and a display format; false when cancelled.
bool stopNumero(QWidget* pai, const QString& titulo, const QString& formato, Currency& valor)
{
    FrmQtNumero f(pai);
    f.Titulo = titulo;
    f.UsoFormato = formato;
    f.UsoTipo = 1;
    f.exec();
    valor = f.SaidaValor;
    return f.bOk;
}

// The engine's failure is told with its words, as the error box tells them; a refusal as ever.
void mostraFalha(const platform::Resultado& r, const QString& titulo)
{
    if (r.tipo() == platform::Falha::Motor) DV2004RotinasBase::MostraErro(r.texto(), -1, r.textoMotor());
    else RotinasPosto::MostraMsgBox(r.texto(), 16, titulo);
}
} // namespace

frmStopProd::frmStopProd(QWidget* parent, db::Connection* cn) : QDialog(parent), cn_(cn)
{
    setWindowTitle(kTituloConclusao);
    ClsAutoDocProd::RegistaValorizacao();
    // The same rule as for any borrowed connection applies: propria_ is filled only when none was
    // given, and a given one must live as long as the screen.
    if (!cn_) {
        propria_ = LigacaoProducao();
        cn_ = propria_.get();
    }
    LblTitulo = new QLabel(kTituloConclusao, this);
    QFont f = LblTitulo->font();
    f.setPointSize(16);
    f.setBold(true);
    LblTitulo->setFont(f);
    GridDados = new widgets::GrelhaDV(this);
    GridDados->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridDados->setSelectionMode(QAbstractItemView::SingleSelection);
    GridDados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridDados->verticalHeader()->setDefaultSectionSize(1000 / 15);
    lblmsg = new QLabel(QStringLiteral("PROCESSAMENTO EM CURSO ..."), this);
    lblmsg->setAlignment(Qt::AlignCenter);
    lblmsg->hide();
    Barra = new QProgressBar(this);
    Barra->hide();
    StatusBar1 = new QStatusBar(this);
    cbViews = new QComboBox(this);
    // The list's keys speak as the other lists' do: arrows to move, "Abandonar" to leave.
    const char* tags[] = {"TOP", "UP", "DOWN", "BOTTOM", "EXIT"};
    const char* legendas[] = {"⤒", "▲", "▼", "⤓", "Abandonar"};
    // The position in these arrays becomes the key's number, which PressBotao, MudaModo and
    // disposicao all rely on; reordering them means changing all three.
    for (int i = 0; i < 5; ++i) Botao[i] = stopBotao(this, QString::fromUtf8(legendas[i]), QString::fromLatin1(tags[i]));
    Botao[5] = stopBotao(this, QStringLiteral("Ver Encomenda"));
    Botao[6] = stopBotao(this, QStringLiteral("Registar  Produção na Posição Seleccionada"));
    Botao[7] = stopBotao(this, QStringLiteral("Registar a produção de Todas as posições da encomenda"));
    btNum = stopBotao(this, QStringLiteral("Procurar Encomenda"));
    btPos = stopBotao(this, QStringLiteral("Procurar Posição"));
    const char* vistas[] = {"Colunas", "Ordenar", "Vistas"};
    for (int i = 0; i < 3; ++i) {
        btVistas[i] = stopBotao(this, QString::fromLatin1(vistas[i]));
        btVistas[i]->setVisible(users::userFact().Supervisor);
        // The lambda reads modo_ at the moment of the click, so the layout id follows the list on
        // screen: 269501 for the orders and 269502 for the positions, the same ids MudaModo gives
        // to the view.
        connect(btVistas[i], &QAbstractButton::clicked, this, [this, i] { AbreVistaProducao(i, this, GridDados, cbViews, cn_, 269500 + modo_); });
    }
    for (int i = 0; i < 8; ++i) connect(Botao[i], &QAbstractButton::clicked, this, [this, i] { PressBotao(i); });
    connect(btNum, &QAbstractButton::clicked, this, &frmStopProd::PressProcurar);
    connect(btPos, &QAbstractButton::clicked, this, &frmStopProd::PressProcurar);
    // The activated signal comes from a choice by the user and not from filling the box in code,
    // so loading the views does not start a reload. The true makes the reload use the layout just
    // chosen.
    connect(cbViews, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (vista_.SetLayout(cbViews->itemData(i).toInt())) CarregaLista(true);
    });
    resize(800, 600);
    // This comes last because MudaModo touches the grid, the keys and the view box, and already
    // loads the orders from the database.
    modo_ = 1;
    MudaModo();
}

frmStopProd::~frmStopProd() = default;

void frmStopProd::estado(const QString& t) { StatusBar1->showMessage(t); }

// Expects modo_ to be set by the caller and brings the whole screen into line with it. The view
// must be opened before the list is loaded, because CarregaLista asks whether it is active.
void frmStopProd::MudaModo()
{
    LblTitulo->setText(modo_ == 1 ? QStringLiteral(" ENCOMENDAS PARA CONCLUSÃO") : QStringLiteral(" ORDENS ASSOCIADAS  "));
    // A fresh object is used so that nothing of the other mode's layout is carried over.
    vista_ = widgets::cls2004ViewGrelha();
    vista_.setIdForm(269500 + modo_);
    vista_.grelha = GridDados;
    vista_.Combo = cbViews;
    vista_.AdoCn = cn();
    vista_.OpenLayoutForm();
    Botao[5]->setVisible(modo_ == 1);
    btNum->setVisible(modo_ == 1);
    Botao[6]->setVisible(modo_ == 2);
    Botao[7]->setVisible(modo_ == 2);
    btPos->setVisible(modo_ == 2);
    CarregaLista(true);
}

// Rebuilds columns and rows from the query of the current mode. With aplicaVista true the view's
// own layout is used; with false the arrangement the user had on screen is put back, as suits a
// reload after a registration.
void frmStopProd::CarregaLista(bool aplicaVista)
{
    // The layout has to be taken before the columns are cleared, or there would be nothing left to
    // restore.
    const QString antes = GridDados->LayoutTexto();
    GridDados->LimpaColunas();
    GridDados->setLinhas(db::Recordset());
    if (!cn() || !cn()->IsOpen()) return;
    const QString sql = modo_ == 1 ? ConclusaoProducao::ListaEncomendas(cn()->motor()) : ConclusaoProducao::ListaPosicoes(encomendaID_);
    db::Recordset rs = cn()->OpenRecordset(sql);
    if (!rs.ok()) {
        DV2004RotinasBase::MostraErro(kTituloConclusao + QStringLiteral(": ") + rs.error(), 0, rs.error());
        return;
    }
    // Each field of the query first gets a plain column under its own name, so a field added to
    // the query appears without a change here. The known ones are adjusted below.
    for (int c = 0; c < rs.FieldCount(); ++c) {
        widgets::ColunaGrelha& col = GridDados->AdicionaColuna(rs.FieldName(c));
        col.Titulo = rs.FieldName(c);
        col.Largura = 1500;
    }
    // Finds the column by key without regard to case. A null title keeps the field name, and a key
    // the query did not return is passed over silently.
    const auto coluna = [&](const char* chave, const char* titulo, int largura, bool visivel = true) {
        for (auto& c : GridDados->Colunas())
            if (c.Chave.compare(QLatin1String(chave), Qt::CaseInsensitive) == 0) {
                if (titulo) c.Titulo = QString::fromUtf8(titulo);
                c.Largura = largura;
                c.Visivel = visivel;
            }
    };
    if (modo_ == 1) {
        // The id columns are hidden and not removed, because PressBotao and
        // RegistarProducaoPosicao read them back by name.
        coluna("IdEncomenda", nullptr, 0, false);
        coluna("TxtNumDocumento", "Encomenda", 1500);
        coluna("NomeCliente", "Designação do Cliente", 5000);
    } else {
        coluna("IdOrdem", nullptr, 0, false);
        coluna("IdFase", nullptr, 0, false);
        coluna("CodOrdem", "Código", 2200);
        coluna("DescOrdem", "Designação da Ordem", 5000);
        // Replaces the general title set by MudaModo with the text of the opened order.
        LblTitulo->setText(u' ' + encomendaTexto_);
    }
    GridDados->setLinhas(rs);
    // The view comes after the default titles and widths so that it can override them, and before
    // Aplica.
    if (vista_.Activa) {
        if (!aplicaVista) vista_.setStringLayout(antes);
        vista_.ConfiguraGrelha();
    }
    GridDados->Aplica();
    // A reload always returns to the first row, so the registration keys have a current row
    // whenever the list is not empty.
    if (GridDados->LinhasCount() > 0) GridDados->selectRow(0);
}

// Without a current row the result is empty text; the callers turn that into 0 and refuse it with
// their test for ids of zero or less.
QString frmStopProd::ValorColuna(const QString& coluna) const
{
    const int linha = GridDados->currentIndex().row();
    if (linha < 0) return {};
    return GridDados->TextoCelula(linha, coluna);
}

// Searches only the rows already loaded, comparing numbers and not text, and stops at the first
// match. When nothing matches, the selection stays where it was.
void frmStopProd::ProcuraEncomenda(qint32 numero)
{
    for (int i = 0; i < GridDados->LinhasCount(); ++i)
        if (GridDados->TextoCelula(i, QStringLiteral("NumDocumento")).toLongLong() == numero) {
            GridDados->selectRow(i);
            estado(QStringLiteral("Encontrou a encomenda nº ") + QString::number(numero));
            return;
        }
    const QString t = QStringLiteral("Encomenda nº ") + QString::number(numero) + QStringLiteral(" não foi encontrada.");
    estado(t);
    RotinasPosto::MostraMsgBox(t, 0);
}

void frmStopProd::ProcuraPosicao(Currency posicao)
{
    // The typed position is not compared directly: a key is built from the stored order number and
    // the position, and it must equal the trimmed CodOrdem exactly.
    const QString chave = ConclusaoProducao::ChavePosicao(encomendaNumero_, posicao);
    const QString valor = QString::number(posicao.toDouble());
    for (int i = 0; i < GridDados->LinhasCount(); ++i)
        if (GridDados->TextoCelula(i, QStringLiteral("CodOrdem")).trimmed() == chave) {
            GridDados->selectRow(i);
            estado(QStringLiteral("Encontrou a posição nº ") + valor);
            return;
        }
    const QString t = QStringLiteral("Posição nº ") + valor + QStringLiteral(" não foi encontrada.");
    estado(t);
    RotinasPosto::MostraMsgBox(t, 0);
}

// Serves both search keys; the mode, not the key pressed, decides what is searched. Order numbers
// are rounded to whole ones, while positions keep their decimals.
void frmStopProd::PressProcurar()
{
    Currency v;
    if (modo_ == 1) {
        if (stopNumero(this, QStringLiteral("Nº da Encomenda"), QStringLiteral("#0"), v)) ProcuraEncomenda(qint32(std::lround(v.toDouble())));
    } else if (stopNumero(this, QStringLiteral("Nº da Posição"), QStringLiteral("#0.00"), v)) {
        ProcuraPosicao(v);
    }
}

void frmStopProd::RegistarProducaoPosicao()
{
    const qint32 ordem = qint32(std::lround(ValorColuna(QStringLiteral("IdOrdem")).toDouble()));
    if (ordem <= 0) {
        RotinasPosto::MostraMsgBox(QStringLiteral("Ordem de produção não seleccionada."), 0);
        return;
    }
    Currency q;
    if (!stopNumero(this, QStringLiteral("Quantidade Produzida"), QStringLiteral("#0.00"), q)) return;
    // Negative quantities are stopped here as well. That matters because -1 is what
    // ConcluirTodasPosicoes passes when no quantity was entered.
    if (q <= Currency()) {
        RotinasPosto::MostraMsgBox(QStringLiteral("Quantidade produzida não pode ser zero."), 0);
        return;
    }
    // The list is reloaded only after success; after a failure the row stays selected for another
    // attempt.
    if (ConcluirProducaoOrdem(ordem, q, false)) CarregaLista(false);
}

// Registers one order under the session's date, or today's when the session has no valid date. The
// silent form leaves out the message boxes only: a failure is still written in the status bar and
// returned as false.
bool frmStopProd::ConcluirProducaoOrdem(qint32 ordem, Currency& QtProd, bool silencioso)
{
    ConclusaoProducao c(cn());
    // Lets the engine report its progress in the status bar while it works.
    c.Estado = [this](const QString& t) { estado(t); };
    const platform::Resultado r = c.ConcluirProducaoOrdem(ordem, QtProd, sessao().SessaoData.isValid() ? sessao().SessaoData : QDate::currentDate());
    if (!silencioso) {
        if (r) RotinasPosto::MostraMsgBox(QStringLiteral("Processo concluído com sucesso"), 0);
        else mostraFalha(r, QStringLiteral("Operação com erros"));
    }
    if (!r) estado(r.texto());
    return r.ok();
}

// Registers the positions one after another and stops at the first failure. With five positions
// and the third failing, the fourth and fifth are not tried. No transaction is opened around the
// loop here, so this method does not itself undo the ones already concluded.
bool frmStopProd::ConcluirTodasPosicoes()
{
    // The positions are queried anew, so the work does not depend on the grid's rows or selection.
    const db::Recordset rs = cn()->OpenRecordset(ConclusaoProducao::ListaPosicoes(encomendaID_, true));
    if (!rs.ok() || rs.Eof()) {
        RotinasPosto::MostraMsgBox(QStringLiteral("Não existem posições para processar nesta encomenda."), 0);
        return false;
    }
    Barra->setValue(0);
    Barra->setMaximum(int(rs.RecordCount()));
    Barra->show();
    GridDados->hide();
    lblmsg->show();
    // Paints at once, because the loop below holds the thread and a normal update would wait until
    // it ends.
    repaint();
    bool ok = true;
    platform::Resultado falha;
    for (db::Recordset l = rs; ok && !l.Eof(); l.MoveNext()) {
        Barra->setValue(Barra->value() + 1);
        ConclusaoProducao c(cn());
        c.Estado = [this](const QString& t) { estado(t); };
        // Declared inside the loop so that each position starts from -1. The engine takes it
        // beside the order id, and a value from one position cannot reach the next.
        Currency q = Currency(-1);
        const platform::Resultado r = c.ConcluirProducaoOrdem(qint32(std::lround(l.Text(QStringLiteral("IdOrdem")).toDouble())), q,
                                                              sessao().SessaoData.isValid() ? sessao().SessaoData : QDate::currentDate());
        ok = r.ok();
        // Kept for later, so that the message appears after the grid is back on screen.
        if (!ok) falha = r;
    }
    // Reloads after a failure too, since earlier positions may already have been registered.
    CarregaLista(false);
    Barra->hide();
    lblmsg->hide();
    GridDados->show();
    if (!ok) {
        mostraFalha(falha, QStringLiteral("Concluir Encomenda"));
        return false;
    }
    RotinasPosto::MostraMsgBox(QStringLiteral("Processo concluído com sucesso."), 64, QStringLiteral("Concluir Encomenda"));
    return true;
}

void frmStopProd::PressBotao(int i)
{
    switch (i) {
    case 0: GridDados->MovePrimeira(); break;
    case 1: GridDados->MoveAnterior(); break;
    case 2: GridDados->MoveSeguinte(); break;
    case 3: GridDados->MoveUltima(); break;
    case 4:
        // Leaving goes back one level at a time: from the positions to the orders, and from the
        // orders out of the dialog.
        if (modo_ == 1) {
            accept();
        } else {
            modo_ = 1;
            MudaModo();
        }
        break;
    case 5: {
        const qint32 id = qint32(std::lround(ValorColuna(QStringLiteral("IdEncomenda")).toDouble()));
        if (id <= 0) {
            RotinasPosto::MostraMsgBox(QStringLiteral("Encomenda não seleccionada"), 16);
            return;
        }
        // All three values must be copied before MudaModo, which empties the grid they are read
        // from. The id selects the positions, the number builds the search key and the text
        // becomes the title.
        encomendaID_ = id;
        encomendaNumero_ = qint32(std::lround(ValorColuna(QStringLiteral("NumDocumento")).toDouble()));
        encomendaTexto_ = ValorColuna(QStringLiteral("TxtNumDocumento")).trimmed();
        modo_ = 2;
        MudaModo();
        break;
    }
    case 6: RegistarProducaoPosicao(); break;
    case 7:
        // Only the answer 6 starts the work, and the screen returns to the orders only if every
        // position succeeded; otherwise the positions stay in view.
        if (RotinasPosto::MostraMsgBox(QStringLiteral("Confirma a conclusão de todas as posições?"), 36, QStringLiteral("Emcomenda")) == 6
            && ConcluirTodasPosicoes()) {
            modo_ = 1;
            MudaModo();
        }
        break;
    default: break;
    }
}

void frmStopProd::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    disposicao();
}

// Title across the top with the views at its right; the list; the move keys down the right
// side; the leave and registration keys (or the progress bar) along the bottom.
void frmStopProd::disposicao()
{
    // At 800 by 600 the list starts at y 52 and the bottom keys at 504, which leaves a grid of 648
    // by 448 and puts the side keys at x 656.
    const int w = width(), h = height(), m = 4, status = 22, titulo = 44, lado = 140, fundo = 70;
    StatusBar1->setGeometry(0, h - status, w, status);
    LblTitulo->setGeometry(m, m, w - 2 * m, titulo);
    cbViews->setGeometry(w - m - 160 - 3 * 70, m + 8, 150, titulo - 16);
    for (int i = 0; i < 3; ++i) btVistas[i]->setGeometry(w - m - 3 * 70 + i * 70, m + 4, 66, titulo - 8);
    const int topo = m + titulo + m, base = h - status - m - fundo;
    GridDados->setGeometry(m, topo, w - 3 * m - lado, base - topo - m);
    lblmsg->setGeometry(GridDados->geometry());
    const int x = w - m - lado, alt = 70;
    Botao[0]->setGeometry(x, topo, lado, alt);
    Botao[1]->setGeometry(x, topo + alt + 2, lado, alt);
    // The last two move keys are measured from the window's lower edge, with key 3 (last row)
    // below key 2 (next row), so the gap in the middle grows with the height.
    Botao[3]->setGeometry(x, h - status - m - alt, lado, alt);
    Botao[2]->setGeometry(x, h - status - m - 2 * alt - 2, lado, alt);
    // Centres the search key between the two pairs of move keys: at a height of 600 the result is
    // 278. Both search keys take this place, as MudaModo shows only one of them.
    const int meio = (topo + alt * 2 + h - status - m - 2 * alt) / 2 - alt / 2;
    btNum->setGeometry(x, meio, lado, alt);
    btPos->setGeometry(x, meio, lado, alt);
    // Divides the width under the list by four: at 800 each key is 159 wide and the last one ends
    // at 652, level with the grid's right edge.
    const int largura = (w - 3 * m - lado - 3 * m) / 4;
    for (int i = 4; i < 8; ++i) Botao[i]->setGeometry(m + (i - 4) * (largura + m), base, largura, fundo);
    // Mode 1 shows the leave and open keys only: the open key takes the room of the two others.
    Barra->setGeometry(m, base, w - 3 * m - lado, fundo);
}
