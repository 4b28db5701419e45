/*
 * Lists the lines of customer orders issued in a period, grouped by document, and lets the
 * operator close an order. Rows are read page by page in document-number order: a load shows the
 * first page, and moving or scrolling near the end appends the next. As soon as the grid is
 * grouped or sorted some other way, the rest of the period is read at once, because pages could no
 * longer simply be added at the bottom. The reader held in paginas_ and the carregando_ flag are
 * shared by these paths; the flag keeps the grid's own signals from starting a second read inside
 * the first. A new period or a closed order goes back through InicializaGrelha, which starts again
 * with a new reader.
 */
#include "lists/ui/frmListaEncomendas.h"

#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "lists/ConsultasListas.h"
#include "lists/PaginasEncomendas.h"
#include "lists/ui/frmAlteraDataPlovex.h"
#include "platform/Twips.h"
#include "widgets/BtnEnh.h"
#include "widgets/FonteGrelha.h"
#include "widgets/GrelhaDV.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <map>

namespace {

// The pages read so far, with the totals row asked of the database over the whole period
// (read once a load: each page that joins would otherwise ask it again).
class FonteEncomendas : public widgets::FonteRecordset {
public:
    // The recordset holds just the rows read so far, while the statement and its bound values
    // cover the whole period. Both must come from the same reader, or the totals would describe
    // other rows than those listed.
    FonteEncomendas(db::Recordset rs, db::Connection* cn, const QString& sql, QVariantList p) : FonteRecordset(std::move(rs)), todas_(cn, sql)
    {
        todas_.setParametros(std::move(p));
    }
    // Answers from the cache when the same aggregates were asked before. A failed query is not
    // cached, so the next request asks the database again; its error text is passed on through
    // erro_.
    bool Totais(const std::vector<widgets::AgregadoPedido>& agregados, widgets::GrupoLido& out) override
    {
        QString chave;
        // The key joins field and function in the order asked: QuantLinhaDoc with function 1 gives
        // "QuantLinhaDoc:1;". The same aggregates in another order make another key and cost one
        // more query, with no effect on the result.
        for (const widgets::AgregadoPedido& a : agregados) chave += a.campo + u':' + QString::number(a.funcao) + u';';
        if (const auto it = lidos_.find(chave); it != lidos_.end()) {
            out = it->second;
            return true;
        }
        if (!todas_.Totais(agregados, out)) {
            erro_ = todas_.Erro();
            return false;
        }
        lidos_[chave] = out;
        return true;
    }

private:
    widgets::FonteSQL todas_;
    // Lives as long as this source. InicializaGrelha creates a new source on each load, which is
    // what keeps totals of an earlier period from being shown.
    std::map<QString, widgets::GrupoLido> lidos_;
};

// Rows this near the end of those read ask for the next page.
constexpr int kMargemPagina = 40;

} // namespace

frmListaEncomendas::frmListaEncomendas(db::Connection* cn, QWidget* parent) : ListaBase(cn, CodigoEcra, 4, parent)
{
    lblTitulo->setText(QStringLiteral("Análise de Encomendas"));
    novoBotao("DATA", "Período");
    novoBotao("EENC", "Encerrar Encomenda");
    novoBotao("SAIR", "Abandonar");
    novaNavegacao();
    connect(Botao[0], &widgets::BtnEnh::clicked, this, &frmListaEncomendas::EscolhePeriodo);
    connect(Botao[1], &widgets::BtnEnh::clicked, this, &frmListaEncomendas::ConfirmarEncerramento);
    connect(Botao[2], &widgets::BtnEnh::clicked, this, [this] {
        hide();
        reject();
    });
    // The last row is the period's last: every page is read first.
    disconnect(Navegacao[3], &widgets::BtnEnh::clicked, this, nullptr);
    // Order matters: Move(3) goes to the last row the grid holds, so the remaining pages have to
    // be in it by then.
    connect(Navegacao[3], &widgets::BtnEnh::clicked, this, [this] {
        CarregaTudo();
        Move(3);
    });
    connect(GridEX1, &widgets::GrelhaDV::LinhaMudou, this, [this](int linha, int) {
        // With 500 rows read, reaching row 460 or beyond asks for more, so the next page is
        // usually there before the operator gets to the end.
        if (linha >= GridEX1->LinhasCount() - kMargemPagina) talvezMais();
    });
    connect(GridEX1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        const QScrollBar* b = GridEX1->verticalScrollBar();
        if (v >= b->maximum() - b->pageStep()) talvezMais();
    });
    // Another order or grouping than the pages': the whole period, as the grid orders it.
    connect(GridEX1, &widgets::GrelhaDV::AgrupamentoMudou, this, [this] {
        // The read waits for the event loop, so that rows are not appended while the grid is still
        // inside the signal that announces its new grouping. The carregando_ test leaves out the
        // grouping that InicializaGrelha applies itself, which makes its own check at the end.
        if (!carregando_ && paginas_ && !ordemDasPaginas()) QTimer::singleShot(0, this, [this] { CarregaTudo(); });
    });
    resize(platform::twipsToPixels(9000), platform::twipsToPixels(6000));
}

// Defined here, where PaginasEncomendas.h is included, because deleting what paginas_ holds needs
// the complete type.
frmListaEncomendas::~frmListaEncomendas() = default;

void frmListaEncomendas::Abre()
{
    pintaCores();
    Supdata = QDate::currentDate();
    // Counts back from today: with 30 days configured, opening on 31 March starts the period at 1
    // March. Both dates must be set before any load, as InicializaGrelha reads them for the title
    // and for the statement.
    Infdata = Supdata.addDays(-postoActual().DiasEncomendas());
    AbreVistas();
    for (auto* b : btVistas) b->hide();
}

// Reads the first page and rebuilds the columns, then applies a layout: the active view's, or the
// default grouping by document. With bInicial false, the layout on screen is carried over to the
// active view; without an active view, the default is applied again.
void frmListaEncomendas::InicializaGrelha(bool bInicial)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Taken before the new source and columns go in, while the grid still has the layout the
    // operator was using.
    const QString anterior = GridEX1->LayoutTexto();
    lblTitulo->setText(lists::TituloEncomendas(Infdata, Supdata));
    // Replacing the source and applying the layout can move the row and the scroll bar; until the
    // flag is cleared, those signals start no page read.
    carregando_ = true;
    paginas_ = std::make_unique<lists::PaginasEncomendas>(*cn_, Infdata, Supdata, Vistas.SQLFiltro());
    db::Recordset primeira;
    // On failure the grid keeps its previous source. The flag and the wait cursor are restored
    // before the message, since this path leaves the method early.
    if (!paginas_->Seguinte(primeira)) {
        carregando_ = false;
        QApplication::restoreOverrideCursor();
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CARREGAR LISTA DE ENCOMENDAS"), 0, paginas_->Erro());
        return;
    }
    QVariantList p;
    // SqlTotal also fills p with the values to bind, so it has to run before p is moved into the
    // source.
    const QString todas = paginas_->SqlTotal(p);
    GridEX1->setFonte(std::make_unique<FonteEncomendas>(std::move(primeira), cn_, todas, std::move(p)));
    GridEX1->Definicoes().ChavesGrupo.clear();
    GridEX1->Definicoes().LinhaTotais = 0;
    configuraColunas();
    if (Vistas.Activa) {
        if (!bInicial) Vistas.setStringLayout(anterior);
        Vistas.ConfiguraGrelha();
    } else {
        paginaPadrao(QStringLiteral("\rLISTAGEM DE ENCOMENDAS DE CLIENTES"), QStringLiteral("ENCOMENDAS"));
        widgets::VistaGrelha& d = GridEX1->Definicoes();
        d.ModoVista = 0;
        d.LinhasGrelha = -1;
        d.LinhaTotais = 0;
        d.ColunasFixas = 2;
        // Document by document, each one's lines in line order.
        d.ChavesGrupo.clear();
        d.ChavesOrdenacao.clear();
        d.ChavesOrdenacao << widgets::ChaveVista{GridEX1->Coluna(QStringLiteral("NumLinhaDoc"))->Indice, 1}
                          << widgets::ChaveVista{GridEX1->Coluna(QStringLiteral("DataEmiDocumento"))->Indice, 1};
        // Grouping by document number, ascending, is also the order the pages arrive in, so this
        // default passes ordemDasPaginas and the list goes on being read in pages.
        d.ChavesGrupo << widgets::ChaveVista{GridEX1->Coluna(QStringLiteral("TxtNumDocumento"))->Indice, 1};
        GridEX1->Aplica();
        Vistas.setStringLayout(GridEX1->LayoutTexto());
    }
    carregando_ = false;
    QApplication::restoreOverrideCursor();
    // Must follow the clearing of carregando_, as CarregaTudo returns at once while it is set. It
    // applies when a stored view groups or sorts differently from the pages.
    if (!ordemDasPaginas()) CarregaTudo();
    Timer1->start();
}

// Also true when there is no reader, before the first load or after a page failed, so callers need
// no separate null test.
bool frmListaEncomendas::TudoLido() const { return !paginas_ || paginas_->Fim(); }

// Tells whether later pages can just be added below. Grouping keys count before sort keys, and the
// first key alone decides: grouped by TxtNumDocumento ascending it is true, by CodEntidade it is
// false. With no keys at all it is false too, and the whole period gets read.
bool frmListaEncomendas::ordemDasPaginas() const
{
    const widgets::VistaGrelha& d = GridEX1->Definicoes();
    const QList<widgets::ChaveVista>& chaves = d.ChavesGrupo.isEmpty() ? d.ChavesOrdenacao : d.ChavesGrupo;
    const widgets::ColunaGrelha* doc = GridEX1->Coluna(QStringLiteral("TxtNumDocumento"));
    // A totals row is the database's; the pages leave only an order by document number.
    return doc && !chaves.isEmpty() && chaves.front().IndiceColuna == doc->Indice && chaves.front().Sentido >= 0;
}

// Cheap to call often: it reads at most one page, and nothing while a load runs or when the reader
// is finished. With 30 rows in the grid the row limit is 30 - 40 = -10, so a short list asks for
// more whatever the current row, even -1.
void frmListaEncomendas::talvezMais()
{
    if (carregando_ || TudoLido()) return;
    // The current row near the last read, or the window's bottom near (or below) it.
    bool perto = GridEX1->Row() >= GridEX1->LinhasCount() - kMargemPagina;
    // The scroll bar is consulted just for a visible grid, since its range means little before the
    // window is laid out. When the rows all fit, the maximum is 0 and the test holds, which fills
    // a window taller than the first page.
    if (GridEX1->isVisible()) {
        const QScrollBar* b = GridEX1->verticalScrollBar();
        perto = perto || b->value() >= b->maximum() - b->pageStep();
    }
    if (perto) CarregaPagina();
}

void frmListaEncomendas::depoisDoFoco() { talvezMais(); } // a first page shorter than the window

bool frmListaEncomendas::CarregaPagina()
{
    if (carregando_ || TudoLido()) return false;
    // Appending rows and restoring the position below both make the grid signal, and those
    // handlers lead back here through talvezMais.
    carregando_ = true;
    db::Recordset pagina;
    const bool ok = paginas_->Seguinte(pagina);
    if (ok && !pagina.isEmpty()) {
        // The rows shown keep their places (later documents come after them).
        const int actual = GridEX1->Row(), deslocamento = GridEX1->verticalScrollBar()->value();
        GridEX1->AcrescentaLinhas(pagina.TiraLinhas());
        if (actual >= 0 && actual < GridEX1->LinhasCount() && actual != GridEX1->Row()) GridEX1->selectRow(actual);
        GridEX1->verticalScrollBar()->setValue(deslocamento);
    }
    carregando_ = false;
    if (!ok) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CARREGAR LISTA DE ENCOMENDAS"), 0, paginas_->Erro());
        // The error text is read from the reader before it is dropped. Without a reader TudoLido
        // is true, so further scrolling does not repeat the message; the rows already shown stay
        // until the next load.
        paginas_.reset();
    }
    return ok && !pagina.isEmpty();
}

void frmListaEncomendas::CarregaTudo()
{
    if (carregando_ || TudoLido()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    carregando_ = true;
    // Large pages, joined to the grid once.
    paginas_->DocumentosPagina = 5000;
    std::vector<std::vector<QVariant>> linhas;
    bool ok = true;
    while (ok && !paginas_->Fim()) {
        db::Recordset pagina;
        ok = paginas_->Seguinte(pagina);
        for (auto& l : pagina.TiraLinhas()) linhas.push_back(std::move(l));
    }
    const int actual = GridEX1->Row();
    // Runs after a failure as well: the pages that did arrive are shown, and the error message
    // follows.
    GridEX1->AcrescentaLinhas(std::move(linhas));
    if (actual >= 0 && actual < GridEX1->LinhasCount() && actual != GridEX1->Row()) GridEX1->selectRow(actual);
    carregando_ = false;
    QApplication::restoreOverrideCursor();
    if (!ok) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CARREGAR LISTA DE ENCOMENDAS"), 0, paginas_->Erro());
        paginas_.reset();
    }
}

void frmListaEncomendas::botaoVista(int i)
{
    if (i == 2) CarregaTudo(); // the layout tools print and export every row
    ListaBase::botaoVista(i);
}

void frmListaEncomendas::configuraColunas()
{
    const config::ConfigBase& cb = config::configBase();
    // Builds a three-part mask for positive, negative and zero values. From "0.00" it makes
    // "0.00;(0.00); ", which puts negatives in brackets and leaves zero blank. With blanco, a
    // space follows the positive part, to line it up with the closing bracket.
    const auto mascara = [](const QString& f, bool blanco) { return f + (blanco ? QStringLiteral(" ;(") : QStringLiteral(";(")) + f + QStringLiteral("); "); };
    const QString qt = mascara(cb.QuantidadeFormato, true), pvp = mascara(cb.PvpFormato, false), perc = mascara(cb.PercentagemFormato, false),
                  vendas = mascara(cb.VendasFormato, false);
    const QString cliente = QStringLiteral("Cliente"); // the customer table's name
    using V = std::vector<std::pair<QVariant, QString>>;
    // The technical columns: hidden, without title, at the first places.
    const std::pair<const char*, int> tecnicas[] = {{"IdDocumento", 1}, {"IdEntidade", 2}, {"IdTipoDoc", 3}, {"IdArmazemRef", 4},
                                                   {"TipoDestDocumento", 5}, {"IdLinhaDoc", 6}, {"NumDocumento", 9}};
    // These take positions 1 to 6 and 9; the table below fills 7, 8 and 10 to 37. A new column
    // needs a free position, or the later ones renumbered.
    for (const auto& [campo, posicao] : tecnicas) coluna(QString::fromLatin1(campo), "", "", 0, false).Posicao = posicao;
    struct Def {
        int posicao;
        const char* campo;
        QString titulo, descricao;
        int largura;
        bool visivel;
        int alinhamento; // -1 the grid's own
        QString formato, prefixo, formatoGrupo, nulo, origem;
    };
    // Ordered less delivered, shared by two columns that split it by line state. For 10 ordered
    // and 4 delivered it is 6: an open line has 6 in QtDisponivel and 0 in QTAnulada, a line in
    // state 3 has 0 and 6.
    const QString q = QStringLiteral("(BaseLinha.QuantLinhaDoc - BaseLinha.QuantGastaLinhaDoc)");
    const Def defs[] = {
        {7, "ProcLinhaDoc", "Processada", "Linha Processada", 1000, false, 1, {}, "Processado : ", {}, "(N/ Definido)", {}},
        {8, "JaProcDoc", "P", "Processado", 1000, false, 1, {}, "Processado : ", {}, "(N/ Definido)", {}},
        {10, "NumLinhaDoc", "NºLinha", "Número da Linha do Documento", 700, true, 2, {}, {}, {}, {}, {}},
        {11, "RefProduto", "Ref.", "Referência do Produto", 900, false, 0, {}, {}, {}, "Produto N/ Definido", "BaseProd"},
        {12, "DescProduto", "Descrição Produto", "Designação do Produto", 1000, false, 0, {}, {}, {}, "Produto N/ Definido", "BaseProd"},
        {13, "TxtNumDocumento", "Documento", "Identificação do Documento", 1200, false, 0, {}, {}, {}, "N/ Definido", {}},
        {14, "RefIntDocumento", "Ref.Interna", "Referência Interna do Documento", 2000, false, 0, {}, {}, {}, "N/ Definido", {}},
        {15, "RefExtDocumento", "Ref.Externa", "Referência Externa do Documento", 2000, false, 0, {}, {}, {}, "N/ Definido", {}},
        {16, "DataEmiDocumento", "Emissão", "Data de Emissão do Documento", 1200, true, 1, "dd-MM-yyyy", "Emitidos em : ", "dd-MM-yyyy",
         "Data de Emissão N/ Definida", {}},
        {17, "DtLimiteEncLinhaDoc", "Dt.Entrega", "Data para Entrega da Encomenda", 1200, true, 1, "dd-MM-yyyy", "Entrega em : ", "dd-MM-yyyy",
         "N/A", {}},
        {18, "DtFimEncLinhaDoc", "Dt.Conclusão", "Data de Conclusão da Linha do Documento", 900, false, 1, "dd-MM-yyyy", "Concluída em : ",
         "dd-MM-yyyy", "n/ Concluída", {}},
        {19, "CodEntidade", cliente, "Código de " + cliente, 900, true, 0, {}, {}, {}, "N/ Definido", {}},
        {20, "NomeCliente", "Nome Cliente no Doc.", "Nome do Cliente no Documento", 3800, false, -1, {}, cliente + " : ", {},
         "Nome do Cliente N/ Definido", {}},
        {21, "NomeEntidade", "Nome do " + cliente, "Nome do " + cliente, 3800, false, -1, {}, cliente + " : ", {}, "Nome " + cliente + " N/ Definido", {}},
        {22, "CodArmazem", "Arm", "Código Armazem", 900, false, 0, {}, "Armazem : ", {}, "N/D", "BArm"},
        {23, "DescArmazem", "Desc.Arm.", "Designação do Armazem", 1000, false, 0, {}, "Nome Arm : ", {}, "N/D", "BArm"},
        {24, "DadProduto", "Produto no Doc.", "Código/Designação Produto no Documento", 2200, true, 0, {}, "Produto : ", {}, {},
         lists::ExpressaoDadProduto(cn_->motor())},
        {25, "QuantLinhaDoc", "Encomendada", "Quantidade Encomendada de Produto", 1100, true, 2, qt, "Quantidade : ", qt, {}, {}},
        {26, "QuantGastaLinhaDoc", "Entregue", "Quantidade Já Entregue", 1100, true, 2, qt, "Qt.Proc.: ", qt, {}, {}},
        // The computed quantities are filtered on what each row shows (open lines what is left,
        // closed ones what was cancelled).
        {27, "QtDisponivel", "Por Entregar", "Quantidade por Entregar", 1100, true, 2, qt, "Qt. Disp. : ", qt, {},
         "(CASE WHEN BaseLinha.ProcLinhaDoc = 3 THEN 0 ELSE " + q + " END)"},
        {28, "QTAnulada", "Cancelada", "Quantidade Cancelada", 1100, false, 2, qt, "Qt. Anulada : ", qt, {},
         "(CASE WHEN BaseLinha.ProcLinhaDoc = 3 THEN " + q + " ELSE 0 END)"},
        {29, "PvpLinhaDoc", "PVP", "Preço de Venda", 1200, false, 2, pvp, {}, {}, {}, {}},
        {30, "IvaIncLinhaDoc", "IVA Inc.", "IVA Incluido", 700, false, 1, {}, {}, {}, {}, {}},
        {31, "Desc1LinhaDoc", "D1", "Percentagem de Desconto 1", 800, false, 2, perc, {}, {}, {}, {}},
        {32, "Desc2LinhaDoc", "D2", "Percentagem de Desconto 2", 800, false, 2, perc, {}, {}, {}, {}},
        {33, "IvaLinhaDoc", "IVA", "Taxa de IVA", 800, false, 2, perc, {}, {}, {}, {}},
        {34, "IliquidoLinhaDoc", "Iliquido", "Valor Total Iliquido", 1200, false, 2, vendas, {}, {}, {}, {}},
        {35, "LiquidoLinhaDoc", "Líquido", "valor Total Líquido", 1200, false, 2, vendas, {}, {}, {}, {}},
        {36, "TotIvaLinhaDoc", "Total IVA", "Valor Total IVA", 1200, false, 2, vendas, {}, {}, {}, {}},
        {37, "TotDescLinhaDoc", "Total Desconto", "Valor Total de Desconto", 1200, false, 2, vendas, {}, {}, {}, {}},
    };
    for (const Def& d : defs) {
        // Named variables on purpose: constData points into them, so they must outlive the call to
        // coluna.
        const QByteArray titulo = d.titulo.toUtf8(), descricao = d.descricao.toUtf8();
        widgets::ColunaGrelha& k = coluna(QString::fromLatin1(d.campo), titulo.constData(), descricao.constData(), d.largura, d.visivel, 1, d.alinhamento);
        k.Posicao = d.posicao;
        k.Formato = d.formato;
        k.PrefixoGrupo = d.prefixo;
        k.FormatoGrupo = d.formatoGrupo;
        k.TextoNulo = d.nulo;
        k.OrigemSQL = d.origem;
        // A format starting with "d" is a date; any other non-empty one is a number mask and marks
        // the column with type 1. Columns without a format, such as NumLinhaDoc, keep the type
        // they had.
        if (!d.formato.isEmpty() && !d.formato.startsWith(u'd')) k.TipoDados = 1;
    }
    // The stored state numbers are shown as words. This follows the loop because the columns are
    // looked up by name and used without a null test, so they must exist by now.
    GridEX1->Coluna(QStringLiteral("ProcLinhaDoc"))->ListaValores =
        V{{0, QStringLiteral("Não    ")}, {1, QStringLiteral("Parcial")}, {2, QStringLiteral("Sim    ")}, {3, QStringLiteral("Fechada")}};
    GridEX1->Coluna(QStringLiteral("JaProcDoc"))->ListaValores = V{{0, QStringLiteral("Não Processado")}, {1, QStringLiteral("Parcial Processado")},
                                                                    {2, QStringLiteral("Processado")}, {3, QStringLiteral("Encerrado")}};
    GridEX1->Coluna(QStringLiteral("IvaIncLinhaDoc"))->CaixaVisto = true;
}

// The dialog starts from the current period. If it is not accepted, the dates and the list stay as
// they were; otherwise the list is reloaded with its layout kept.
void frmListaEncomendas::EscolhePeriodo()
{
    frmAlteraDataPlovex d(this);
    d.DataSuperior = Supdata;
    d.DataInferior = Infdata;
    base::servicos().executaJanela(d);
    if (!d.ok) return;
    Supdata = d.DataSuperior;
    Infdata = d.DataInferior;
    InicializaGrelha(false);
}

// Gives the closing procedure its connection, a way to read the grid's columns and a way to
// reload. The lambdas hold this window, which is fine because the call finishes before e goes out
// of scope.
void frmListaEncomendas::ConfirmarEncerramento()
{
    lists::EncerraEncomenda e;
    e.AdoCn = cn_;
    e.TemArmazens = config::configBase().TemArmazens;
    e.ValorColuna = [this](const QString& c) { return ValorColuna(c); };
    e.Actualiza = [this] { InicializaGrelha(false); };
    lists::ConfirmaEncerramento(e);
}

// Works without knowing the list: it checks that the order can be closed, asks, checks the
// customer, then closes the lines. Each refusal shows its reason and returns before anything later
// runs.
void lists::ConfirmaEncerramento(EncerraEncomenda& e)
{
    const QString& titulo = EncerraEncomenda::Titulo;
    if (const platform::Resultado r = e.PodeEncerrar(); !r) {
        RotinasPosto::MostraMsgBox(r.texto(), 64, titulo);
        return;
    }
    // Any answer other than 6 leaves quietly, with nothing written by the steps below.
    if (RotinasPosto::MostraMsgBox(e.Pergunta(), 36, QString()) != 6) return;
    const QString naoEncerrada = QStringLiteral("ENCOMENDA NÃO ENCERRADA ") + u'\r';
    // Checked after the operator has confirmed, hence two messages on failure: first the reason,
    // then that the order was not closed.
    if (const platform::Resultado r = e.EntidadeConhecida(); !r) {
        RotinasPosto::MostraMsgBox(r.texto(), 64, titulo);
        RotinasPosto::MostraMsgBox(naoEncerrada, 16, titulo);
        return;
    }
    if (const platform::Resultado r = e.EncerrarLinhasEncomenda(); !r) {
        RotinasPosto::MostraMsgBox(naoEncerrada + r.paraRegisto(), 16, titulo);
        return;
    }
    // Reached after a successful closing only, so a failure leaves the list and its position
    // untouched. The hook may be unset.
    if (e.Actualiza) e.Actualiza();
}

void frmListaEncomendas::resizeEvent(QResizeEvent*)
{
    arruma({Botao[0], Botao[1], Botao[2]}, 0);
}
