// The account panel of the sale screen: the current account's lines in GridPag, its total,
// the pay and print buttons, the table-state test, and the line insert every line source uses.
#include "pos/ui/frmRecolha.h"
#include "pos/ui/frmGrupos.h"
#include "pos/ui/frmGruposMesas.h"

#include "base/RotinasDialogos.h"
#include "base/RotinasTexto.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "devices/ClsVisorCom.h"
#include "devices/ui/clsVisorExt.h"
#include "platform/Format.h"
#include "pos/ContaMesa.h"
#include "pos/OperacoesConta.h"
#include "pos/clsSessao.h"
#include "pos/ui/GerePaineis.h"
#include "pos/ui/MedidasRecolha.h"
#include "print/AvisosImpressao.h"
#include "print/clsImpPedidoDos.h"
#include "users/cls2004UserFact.h"
#include "widgets/BarLateral.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVFrame.h"
#include "widgets/DVPainelBts.h"
#include "widgets/DVViewValor.h"
#include "widgets/HotButton2a.h"
#include "widgets/PainelBTLivre.h"
#include "widgets/PainelBotoes.h"
#include "widgets/GrelhaDV.h"
#include "widgets/TouchPlatform.h"
#include "widgets/VistaFixa.h"
#include "widgets/VistaTabela.h"
#include "widgets/cls2004ViewGrelha.h"
#include "widgets/dvFundoMesa.h"

#include <optional>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>
#include <type_traits>

using widgets::corQt;
using widgets::corTouch;

namespace {

enum class Tipo { Texto, Numero, Quantidade, Vendas, Percentagem, Marca, Cozinha };

struct ColunaConta {
    const char* campo;
    const char* legenda;
    const char* dica;
    bool visivel;
    int largura; // twips
    Qt::Alignment alinha;
    Tipo tipo;
};

constexpr Qt::Alignment Esq = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Dir = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment Cen = Qt::AlignCenter;

// The account grid's columns in their order; the last two are the query's fields that have no
// set-up of their own, kept hidden.
const ColunaConta colunasConta[] = {
    {"IdLinPM", "", "", false, 0, Esq, Tipo::Numero},
    {"IdDocPM", "", "", false, 0, Esq, Tipo::Numero},
    {"RefArtLinPM", "Produto", "Código do Produto", false, 400, Esq, Tipo::Texto},
    {"DescProduto", "Designação", "Designação do Produto", true, 1500, Esq, Tipo::Texto},
    {"DescLinPM", "Descrição", "Descrição na Linha", false, 1500, Esq, Tipo::Texto},
    {"ObsLinPM", "Obs.", "Observações na Linha", false, 1500, Esq, Tipo::Texto},
    {"QtArtLinPM", "QT", "Quantidade do Produto", true, 1000, Dir, Tipo::Quantidade},
    {"PvpLinha", "Total", "Total da Linha", true, 1500, Dir, Tipo::Vendas},
    {"StatusLinPM", "IMPRIMIR", "Imprimir", true, 1500, Cen, Tipo::Cozinha},
    {"L1ImpLinPM", "COZ_01", "1º Local de Envio do Pedido", false, 1500, Esq, Tipo::Numero},
    {"L2ImpLinPM", "COZ_02", "2º Local de Envio do Pedido", false, 1500, Esq, Tipo::Numero},
    {"StContaLinPM", "Imp.Conta", "Já Imprimido em Conta", false, 500, Cen, Tipo::Marca},
    {"ControloUser", "USER", "Utilizador que Registou o Pedido", false, 500, Cen, Tipo::Texto},
    {"Registo", "HORA", "Hora de a que Registou o Pedido", false, 500, Cen, Tipo::Texto},
    {"ControloData", "Data", "Data a que Registou o Pedido", false, 500, Cen, Tipo::Texto},
    {"OkLinPM", "Confirmar", "Tem de Confirmar a Quantidade", false, 500, Esq, Tipo::Numero},
    {"IdDocumento", "Guia", "Emissão de Guia", false, 850, Cen, Tipo::Marca},
    {"IdLinhaDoc", "", "", false, 0, Esq, Tipo::Numero},
    {"PvpLinPM", "Pvp Tab.", "Pvp de Tabela", false, 1000, Dir, Tipo::Vendas},
    {"DE1LinPM", "%D1", "Desconto 1 na Linha", false, 800, Dir, Tipo::Percentagem},
    {"DE2LinPM", "%D2", "Desconto 2 na Linha", false, 800, Dir, Tipo::Percentagem},
    {"IdLote", "", "", false, 0, Esq, Tipo::Numero},
    {"CodLote", "Lote", "Código do Lote", false, 1000, Esq, Tipo::Texto},
    {"CodIIvaPM", "Is.IVA", "Código da Insenção de IVA", false, 1000, Esq, Tipo::Texto},
    {"IdLinha", "", "", false, 0, Esq, Tipo::Numero},
    {"IdDoc", "", "", false, 0, Esq, Tipo::Numero},
    {"TxIva", "%IVA", "%IVA na Linha", false, 800, Dir, Tipo::Percentagem},
    {"QtArtPagoLinPM", "Pago", "Quantidade Paga", false, 800, Dir, Tipo::Quantidade},
    {"PvpArtLinPM", "Pvp", "Preço Unitário", false, 1000, Dir, Tipo::Vendas},
};

// The transfer grid's columns, taken from the account grid's by name: its own order, without
// the account grid's extras, the kitchen state hidden (the moves read it), the confirmation
// shown as a check mark.
const std::vector<ColunaConta>& colunasTransferencia()
{
    static const std::vector<ColunaConta> c = [] {
        const char* campos[] = {"IdLinPM", "IdDocPM", "RefArtLinPM", "DescProduto", "DescLinPM", "ObsLinPM", "QtArtLinPM",
                                "PvpLinha", "StContaLinPM", "ControloUser", "Registo", "ControloData", "OkLinPM", "L1ImpLinPM",
                                "L2ImpLinPM", "IdDocumento", "IdLinhaDoc", "PvpLinPM", "DE1LinPM", "DE2LinPM", "IdLote",
                                "CodLote", "CodIIvaPM", "StatusLinPM", "QtArtPagoLinPM", "PvpArtLinPM"};
        std::vector<ColunaConta> r;
        for (const char* campo : campos)
            for (const ColunaConta& x : colunasConta)
                if (qstrcmp(x.campo, campo) == 0) {
                    ColunaConta y = x;
                    if (qstrcmp(campo, "OkLinPM") == 0) y.tipo = Tipo::Marca;
                    if (qstrcmp(campo, "StatusLinPM") == 0) y.visivel = false;
                    r.push_back(y);
                }
        return r;
    }();
    return c;
}

int casasVendas() { return DV2004RotinasBase::NumeroCasasDecimais(config::configBase().VendasFormato); }

QString textoCelula(const db::Recordset& rs, const ColunaConta& c)
{
    const QString campo = QString::fromLatin1(c.campo);
    const config::ConfigBase& cb = config::configBase();
    switch (c.tipo) {
    case Tipo::Texto: return rs.Text(campo).trimmed();
    case Tipo::Numero: return rs.IsNull(campo) ? QString() : QString::number(rs.Long(campo));
    case Tipo::Quantidade: return platform::Format(rs.Cur(campo), cb.QuantidadeFormato);
    case Tipo::Vendas: return platform::Format(rs.Cur(campo), cb.VendasFormato);
    case Tipo::Percentagem: return platform::Format(rs.Dbl(campo), cb.PercentagemFormato);
    case Tipo::Marca: return rs.Long(campo) != 0 ? QStringLiteral("\u2714") : QString();
    // The kitchen state in words: waiting for its order ticket, sent, or no kitchen at all.
    case Tipo::Cozinha:
        if (rs.IsNull(campo)) return {};
        return rs.Long(campo) == 1 ? QStringLiteral("Enviar") : rs.Long(campo) == 0 ? QStringLiteral("Enviado") : QString();
    }
    return {};
}

// A read-only cell of an account grid: the shown text, and the field's value for the readers.
QTableWidgetItem* celulaConta(const db::Recordset& rs, const ColunaConta& c)
{
    auto* it = new QTableWidgetItem(textoCelula(rs, c));
    it->setTextAlignment(c.alinha);
    it->setData(Qt::UserRole, rs.Text(QString::fromLatin1(c.campo)));
    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    return it;
}

} // namespace

QString frmRecolha::palavraConta() const { return sessao().DescBTMesa().toUpper(); }

// ---- the grid ------------------------------------------------------------------------------

// Fills a grid from the rows of its query: the columns are set up on the first load (a reload
// keeps them as the operator left them); each cell shows the formatted value and keeps the raw
// one, which the line operations read back.
static void preencheGrelha(QTableWidget* g, const ColunaConta* colunas, int n, db::Recordset& rs, bool primeira)
{
    QHeaderView* h = g->horizontalHeader();
    if (primeira || g->columnCount() != n) {
        g->clear();
        g->setColumnCount(n);
        h->setSectionResizeMode(QHeaderView::Interactive);
        h->setStretchLastSection(false);
        for (int i = 0; i < n; ++i) {
            const ColunaConta& c = colunas[i];
            auto* it = new QTableWidgetItem(QString::fromUtf8(c.legenda));
            it->setToolTip(QString::fromUtf8(c.dica));
            it->setData(Qt::UserRole, QString::fromLatin1(c.campo));
            g->setHorizontalHeaderItem(i, it);
            g->setColumnHidden(i, !c.visivel);
            if (c.visivel) g->setColumnWidth(i, recolha::px(c.largura));
        }
        // The description takes what the panel leaves.
        h->setSectionResizeMode(3, QHeaderView::Stretch);
        // A row is one line high: a figure is never broken at its comma ("0,\n250").
        g->setWordWrap(false);
    }
    g->setSortingEnabled(false);
    g->setRowCount(rs.RecordCount());
    {
        // The cells go in with the model's signals held and the grid is painted again once:
        // each cell's change would have the grid work out its region and the header measure
        // all its sections again (no column is sized by its contents).
        const QSignalBlocker calado(g->model());
        int r = 0;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++r)
            for (int i = 0; i < n; ++i) g->setItem(r, i, celulaConta(rs, colunas[i]));
    }
    g->viewport()->update();
    if (g->rowCount() > 0) g->selectRow(g->rowCount() - 1);
}

// The raw value of a column of the grid's selected row; "" without a row or column.
static QString valorLinha(const QTableWidget* g, const QString& campo)
{
    const int r = g->currentRow();
    if (r < 0) return {};
    for (int c = 0; c < g->columnCount(); ++c) {
        const QTableWidgetItem* h = g->horizontalHeaderItem(c);
        if (h && h->data(Qt::UserRole).toString().compare(campo, Qt::CaseInsensitive) == 0) {
            const QTableWidgetItem* it = g->item(r, c);
            return it ? it->data(Qt::UserRole).toString() : QString();
        }
    }
    return {};
}

void frmRecolha::preencheGrelhaConta(db::Recordset& rs, bool primeira)
{
    constexpr int n = int(std::size(colunasConta));
    const bool nova = primeira || GridPag->columnCount() != n;
    preencheGrelha(GridPag, colunasConta, n, rs, primeira);
    if (nova) {
        aplicaVistaConta();
        ajustaColunasConta();
    }
    for (int r = 0; r < GridPag->rowCount(); ++r) realcaLinhaConta(r);
}

// The width a cell's text takes whole in its own font, with the margins the grid's style
// draws beside it.
static int larguraInteira(const QTableWidget* g, const QTableWidgetItem* it)
{
    if (!it) return 0;
    const int margem = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 2;
    return QFontMetrics(it->font()).horizontalAdvance(it->text()) + margem;
}

// A line whose quantity is still to be confirmed stands out: white bold on red, its figures
// whole as once confirmed (a figure's column widens for the bold text: "0,2…" was 0,250).
void frmRecolha::realcaLinhaConta(int r)
{
    const QTableWidgetItem* ok = GridPag->item(r, 15);
    if (!ok || ok->data(Qt::UserRole).toString().toInt() != 1) return;
    for (int c = 0; c < GridPag->columnCount(); ++c) {
        QTableWidgetItem* it = GridPag->item(r, c);
        it->setBackground(QColor(Qt::red));
        it->setForeground(QColor(Qt::white));
        QFont f = it->font();
        f.setBold(true);
        it->setFont(f);
        if (c < int(std::size(colunasConta)) && (colunasConta[c].alinha & Qt::AlignRight) && !GridPag->isColumnHidden(c))
            GridPag->setColumnWidth(c, std::max(GridPag->columnWidth(c), larguraInteira(GridPag, it)));
    }
}

// The shown columns beside the description shrink in proportion when they would leave it less
// than a third of the grid (a narrow account panel); wider panels keep the set-up widths.
void frmRecolha::ajustaColunasConta()
{
    constexpr int n = int(std::size(colunasConta));
    if (GridPag->columnCount() != n) return;
    // The widths asked: the saved view's when one is held, else the set-up's.
    const bool vista = ObjViewGrelha && ObjViewGrelha->Activa && vistaConta_ && int(vistaConta_->Colunas().size()) == n;
    auto pedida = [&](int i) { return vista ? widgets::twipsParaPx(vistaConta_->Colunas()[size_t(i)].Largura) : recolha::px(colunasConta[i].largura); };
    const int largura = GridPag->viewport()->width();
    int fixas = 0, pedidas = 0;
    for (int i = 0; i < n; ++i)
        if (!GridPag->isColumnHidden(i) && i != 3) {
            fixas += GridPag->columnWidth(i);
            pedidas += pedida(i);
        }
    const int cabe = largura * 2 / 3;
    if (fixas <= 0 || largura <= 0 || pedidas <= 0 || (fixas <= cabe && fixas >= pedidas)) return;
    const int alvo = std::min(cabe, pedidas);
    // A squeezed column keeps room for its heading.
    const QFontMetrics fm(GridPag->horizontalHeader()->font());
    // A figure's column keeps room for its figures whole, as each row draws them.
    const auto figuras = [this](int i) {
        int w = 0;
        if (colunasConta[i].alinha & Qt::AlignRight)
            for (int r = 0; r < GridPag->rowCount(); ++r) w = std::max(w, larguraInteira(GridPag, GridPag->item(r, i)));
        return w;
    };
    for (int i = 0; i < n; ++i)
        if (i != 3 && !GridPag->isColumnHidden(i))
            GridPag->setColumnWidth(i, std::max({24, fm.horizontalAdvance(GridPag->horizontalHeaderItem(i)->text()) + 12, figuras(i),
                                                 pedida(i) * alvo / pedidas}));
}

namespace {

// The saved views of one of the screen's own grids, on a hidden copy of the grid and a hidden
// views box made here.
std::unique_ptr<widgets::cls2004ViewGrelha> vistaOculta(QWidget* dono, db::Connection* cn, int idForm, widgets::GrelhaDV*& grelha,
                                                        QComboBox*& combo)
{
    grelha = new widgets::GrelhaDV(dono);
    grelha->hide();
    combo = new QComboBox(dono);
    combo->hide();
    auto v = std::make_unique<widgets::cls2004ViewGrelha>();
    widgets::AbreVistasOcultas(*v, grelha, combo, cn, idForm);
    return v;
}

// The grid copied onto the binder's copy; a hidden column keeps the width it was set up with,
// so the column tools offer it.
template <class Colunas>
void espelhaGrelha(const QTableWidget& tabela, widgets::GrelhaDV& vista, const Colunas& definidas, size_t n)
{
    widgets::GrelhaDeTabela(tabela, vista);
    auto& cols = vista.Colunas();
    for (size_t i = 0; i < cols.size() && i < n; ++i)
        if (!cols[i].Visivel) cols[i].Largura = definidas[i].largura;
}

} // namespace

void frmRecolha::preparaVistaConta()
{
    if (ObjViewGrelha) return;
    ObjViewGrelha = vistaOculta(this, &ligacao(), 290000, vistaConta_, cbViewsTalao);
    // Another view chosen (the view manager's change): the account again, set up anew.
    connect(cbViewsTalao, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && ObjViewGrelha->SetLayout(cbViewsTalao->itemData(i).toInt())) CarregaContaMesa(ObjMesas.MesaActual(), true, false);
    });
}

void frmRecolha::espelhaGrelhaConta() { espelhaGrelha(*GridPag, *vistaConta_, colunasConta, std::size(colunasConta)); }

void frmRecolha::aplicaVistaConta()
{
    preparaVistaConta();
    if (!ObjViewGrelha->Activa) return;
    espelhaGrelhaConta();
    ObjViewGrelha->ConfiguraGrelha();
    widgets::TabelaDeGrelha(*vistaConta_, *GridPag);
}

void frmRecolha::ConfiguraGrelhaConta()
{
    preparaVistaConta();
    espelhaGrelhaConta();
    widgets::ConfiguraVistaFixa(this, vistaConta_, cbViewsTalao, &ligacao(), 290000, QStringLiteral("VER_TALAO"),
                                [this] { widgets::TabelaDeGrelha(*vistaConta_, *GridPag); });
}

void frmRecolha::preparaVistaTrf()
{
    if (ObjViewGrelhaTrf) return;
    ObjViewGrelhaTrf = vistaOculta(this, &ligacao(), 290010, vistaTrf_, cbViewsTrf);
    // Another view chosen: the grid's columns take it (the rows stay).
    connect(cbViewsTrf, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && ObjViewGrelhaTrf->SetLayout(cbViewsTrf->itemData(i).toInt())) aplicaVistaTrf();
    });
}

void frmRecolha::espelhaGrelhaTrf()
{
    espelhaGrelha(*GridPagFinal, *vistaTrf_, colunasTransferencia(), colunasTransferencia().size());
}

void frmRecolha::aplicaVistaTrf()
{
    preparaVistaTrf();
    if (!ObjViewGrelhaTrf->Activa || GridPagFinal->columnCount() != int(colunasTransferencia().size())) return;
    espelhaGrelhaTrf();
    ObjViewGrelhaTrf->ConfiguraGrelha();
    widgets::TabelaDeGrelha(*vistaTrf_, *GridPagFinal);
}

void frmRecolha::ConfiguraGrelhaTrf()
{
    preparaVistaTrf();
    if (GridPagFinal->columnCount() != int(colunasTransferencia().size())) return;
    espelhaGrelhaTrf();
    widgets::ConfiguraVistaFixa(this, vistaTrf_, cbViewsTrf, &ligacao(), 290010, QStringLiteral("VER_TRF"),
                                [this] { widgets::TabelaDeGrelha(*vistaTrf_, *GridPagFinal); });
}

void frmRecolha::CarregaContaMesa(const QString& conta, bool primeira, bool novaLinha)
{
    const int d = casasVendas();
    try {
        FundoMesaActual->setBackColor(corTouch(54));
        db::Recordset linhas;
        ContaMesa::Totais t;
        if (!conta.isEmpty()) {
            linhas = ligacao().Query(ContaMesa::SQLLinhasConta(ligacao().motor(), conta, 0, d));
            t = ContaMesa::TotaisConta(ligacao(), conta, d);
        }
        preencheGrelhaConta(linhas, primeira);
        // The second-monitor display follows the account shown.
        if (posto().VisorExternoUsa()) visorExt_->MostraConta(primeira, linhas);
        mostraEstadoConta(conta, t, !linhas.isEmpty(), novaLinha);
    } catch (const std::exception& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("(M-001)-FALHA AO CONSULTAR ") + palavraConta(), -1,
                                      QString::fromLocal8Bit(e.what()));
    }
}

void frmRecolha::MostraLinhaNova(const QString& conta, qint32 idLinha, const ContaMesa::LinhaNova* lida)
{
    constexpr int n = int(std::size(colunasConta));
    int colId = -1;
    for (int c = 0; c < GridPag->columnCount() && colId < 0; ++c)
        if (GridPag->horizontalHeaderItem(c) && GridPag->horizontalHeaderItem(c)->data(Qt::UserRole).toString() == u"IdLinPM") colId = c;
    // The second monitor shows every line: it takes the whole account.
    if (idLinha <= 0 || conta.isEmpty() || GridPag->columnCount() != n || colId < 0 || posto().VisorExternoUsa())
        return CarregaContaMesa(conta, false, true);
    const int d = casasVendas();
    try {
        // The grid holds the account up to this line when the account has its lines and this one
        // (same count, same sum of line ids): none was ordered, moved or deleted meanwhile
        // elsewhere. The check comes with the new line's row.
        const int antes = GridPag->rowCount();
        qint64 soma = idLinha;
        for (int r = 0; r < antes; ++r) soma += GridPag->item(r, colId)->data(Qt::UserRole).toString().toLongLong();
        ContaMesa::LinhaNova lidaAqui;
        if (!lida) {
            lidaAqui = ContaMesa::LeLinhaNova(ligacao(), conta, idLinha, d);
            lida = &lidaAqui;
        }
        const ContaMesa::LinhaNova& nova = *lida;
        if (!nova.existe || nova.linhas != antes + 1 || nova.somaIds != soma) return CarregaContaMesa(conta, false, true);
        const db::Recordset& rs = nova.linha;
        const ContaMesa::Totais& t = nova.totais;
        FundoMesaActual->setBackColor(corTouch(54));
        // Switched off only when on: each call connects and disconnects the header again.
        if (GridPag->isSortingEnabled()) GridPag->setSortingEnabled(false);
        GridPag->setRowCount(antes + 1);
        {
            // The new row's cells go in with the model's signals held, as in a full load.
            const QSignalBlocker calado(GridPag->model());
            for (int i = 0; i < n; ++i) GridPag->setItem(antes, i, celulaConta(rs, colunasConta[i]));
        }
        GridPag->viewport()->update();
        realcaLinhaConta(antes);
        GridPag->selectRow(antes);
        mostraEstadoConta(conta, t, true, true);
    } catch (const std::exception& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("(M-001)-FALHA AO CONSULTAR ") + palavraConta(), -1,
                                      QString::fromLocal8Bit(e.what()));
    }
}

// What follows the account's lines on the screen: the table's state, the totals, the pole
// display, the print and pay keys.
void frmRecolha::mostraEstadoConta(const QString& conta, const ContaMesa::Totais& t, bool temLinhas, bool novaLinha)
{
    const bool visorExterno = posto().VisorExternoUsa();
    ObjMesas.setMesaCredito(t.linhaID > 0);
    ObjMesas.setMesaVD(t.linhaID == 1);
    ObjMesas.setDocOrigem(t.docID);
    const Currency maximo = ObjMesas.MaximoMesaActual();
    if (maximo > Currency(0) && t.total > maximo) FundoMesaActual->setBackColor(corTouch(30));
    linhasConfirmar_ = t.confirmar;
    GridPag->setProperty("tag", QString::number(t.confirmar));
    MostraTotal(0, t.total);
    if (visorExterno) visorExt_->MostraTotal(t.total);
    if (!conta.isEmpty()) {
        // The pole display: the line just added with the new total, or the account's total.
        visor_->setMesa(conta);
        if (novaLinha) visor_->LinhaAnterior(t.total);
        else visor_->InfoMesa(t.total);
    }
    BtImp[0]->setEnabled(t.imprimir > 0);
    BtImp[1]->setEnabled(t.imprimir > 0);
    if (ObjMesas.MesaActiva()) {
        ObjMesas.setStatus(ObjMesas.IndiceActual(), temLinhas ? 1 : 0);
        ObjMesas.setValor(ObjMesas.IndiceActual(), t.total);
    } else if (ObjMesas.IndiceActual() < 0) {
        FundoMesaActual->settexto(QStringLiteral("<Nada>"));
    }
    // Set only when it changes: a palette set again repaints the grid and its children.
    const QColor fundo = corQt(ObjMesas.MesaCredito() ? 255u : 16777215u);
    if (GridPag->palette().color(QPalette::Base) != fundo) {
        QPalette pal = GridPag->palette();
        pal.setColor(QPalette::Base, fundo);
        GridPag->setPalette(pal);
    }
    ActivaBotaoPagar();
}

void frmRecolha::CarregaContaTransferencia(const QString& conta, bool primeira)
{
    const int d = casasVendas();
    try {
        FundoMesaTrf->setMainColor(corTouch(54));
        FundoMesaTrf->setSecondColor(corTouch(54));
        db::Recordset linhas;
        Currency total;
        if (!conta.isEmpty()) {
            linhas = ligacao().Query(OperacoesConta::SQLLinhasTransferencia(ligacao().motor(), conta, d));
            total = OperacoesConta::TotalTransferencia(ligacao(), conta, d);
        }
        const bool nova = primeira || GridPagFinal->columnCount() != int(colunasTransferencia().size());
        preencheGrelha(GridPagFinal, colunasTransferencia().data(), int(colunasTransferencia().size()), linhas, primeira);
        if (nova) aplicaVistaTrf();
        const Currency maximo = ObjMesas.ValorMaximo(ObjMesas.IndiceTransferencia());
        if (maximo > Currency(0) && total > maximo) {
            FundoMesaTrf->setMainColor(corTouch(30));
            FundoMesaTrf->setSecondColor(corTouch(30));
        }
        MostraTotal(1, total);
    } catch (const std::exception& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("(T-001)-FALHA AO MOSTRAR ") + palavraConta() + QStringLiteral(" DE TRANSFERÊNCIA"),
                                      -1, QString::fromLocal8Bit(e.what()));
    }
}

QString frmRecolha::RecusaPagar(bool* vazia)
{
    *vazia = GridPag->rowCount() == 0;
    if (*vazia) return {};
    if (linhasConfirmar_ != 0) return QStringLiteral("A CONTA TEM LINHAS A CONFIRMAR.\rCONFIRME A QUANTIDADE DE CADA UMA ANTES DE PAGAR.");
    if (!users::userFact().StatusProp(315)) return QStringLiteral("O UTILIZADOR NÃO PODE RECEBER PAGAMENTOS.");
    if (!ObjMesas.UsaMesaActual(users::userFact().CODIGO)) return QStringLiteral("A MESA ESTÁ EM USO POR OUTRO UTILIZADOR.");
    if (posto().BloqPagamento()) return QStringLiteral("OS PAGAMENTOS ESTÃO BLOQUEADOS NESTE POSTO.");
    return {};
}

void frmRecolha::ActivaBotaoPagar()
{
    bool vazia = false;
    const bool pode = RecusaPagar(&vazia).isEmpty() && !vazia;
    Botao[2]->setEnabled(pode);
}

void frmRecolha::MostraTotal(int indice, Currency valor)
{
    if (indice < 0 || indice > 1) return;
    widgets::DVViewValor* m = Mostrador[indice];
    m->setValor(valor.toDouble());
    const QString texto = DV2004RotinasBase::AlinhaDireita(platform::Format(m->valor(), m->ValorFormat()) + QStringLiteral(" €"), 11);
    widgets::BtnEnh* l = indice == 0 ? lblPagar : lblPagarTrf;
    QFont f = l->textFont(widgets::BtnEnh::Principal);
    f.setPointSize(18);
    l->setTextFont(widgets::BtnEnh::Principal, f);
    l->setCaption(texto);
}

Currency frmRecolha::LerTotal(int indice) const
{
    if (indice < 0 || indice > 1) return {};
    return Currency::fromDouble(Mostrador[indice]->valor());
}

QString frmRecolha::ValorLinhaConta(const QString& campo) const { return valorLinha(GridPag, campo); }

QString frmRecolha::ValorLinhaTransferencia(const QString& campo) const { return valorLinha(GridPagFinal, campo); }

void frmRecolha::ActualizaEstadoMesa(int indice, const QString& codigo)
{
    if (indice < 0) return;
    bool temLinhas = false;
    std::optional<Currency> total;
    // The table's key shows its new total at once (after a sale, a transfer), not at the
    // next refresh of the page; a failed read leaves the total as it was.
    try {
        const ContaMesa::TotalMesa t =
            ContaMesa::TotalBotaoMesa(ligacao(), codigo, DV2004RotinasBase::NumeroCasasDecimais(config::configBase().VendasFormato));
        temLinhas = t.linhas > 0;
        total = t.total;
    } catch (const std::exception&) {
        temLinhas = ContaMesa::TemLinhas(ligacao(), codigo);
    }
    if (ObjMesas.Status(indice) == 2) return;
    ObjGereMesas->BotaoBordasColor(ObjMesas.IndiceBT(indice), corTouch(temLinhas ? 3 : 1));
    ObjMesas.setStatus(indice, temLinhas ? 1 : 0);
    if (total) {
        ObjMesas.setValor(indice, *total);
        if (ObjMesas.PaginaMesa(indice) == PaginaMesaActual) ObjGereMesas->BotaoValor(ObjMesas.IndiceBT(indice), *total);
    }
}

void frmRecolha::MostraEcraProdutos()
{
    clsSessao& s = sessao();
    s.ModoPOS = false;
    s.ActivarSessao(2);
    s.ModoPOS = posto().POSLigado();
    update();
    if (!frFicha->isHidden()) MostraPaginaProdutos(ObjMesas.ProdutosMesaActual());
    ActivaBotaoPagar();
}

void frmRecolha::AlternaMesasProdutos()
{
    MinutosInactivo = 0;
    FechaMenuOpcoes(true);
    clsSessao& s = sessao();
    if (s.CurrentSessao == 2) {
        s.ActivarSessao(1);
        RefrescaPaginaMesas(true);
        ActivaBotaoPagar();
    } else if (s.CurrentSessao == 1 || s.CurrentSessao == 3) {
        MostraEcraProdutos();
    }
}

// ---- lines and kitchen tickets ---------------------------------------------------------------

int32_t frmRecolha::InserirLinhaPedido(const ContaMesa::LinhaPedido& l)
{
    return ContaMesa::InserirLinhaPedido(ligacao(), l, ObjMesas.MesaCredito(), users::userFact().CODIGO);
}

// One ticket of a line at each of its print places (the same place twice prints twice).
void frmRecolha::imprimeLinhaCozinha(int16_t tipo, const QString& ref, const QString& desc, const QString& obs, Currency qt,
                                     Currency preco, int16_t local1, int16_t local2, int32_t idLinha)
{
    if (local1 <= 0 && local2 <= 0) return;
    ObjPedido->AdoCn = &ligacao();
    ObjPedido->setPasta(posto().Pasta());
    impressao::Mostra(ObjPedido->ImprimePedidoLocais(tipo, ref, desc, obs, ObjMesas.MesaActual(), ObjMesas.DescritivoMesaActual(),
                                                     ObjMesas.GrupoMesaActual(), qt, preco, users::userFact().CODIGO, idLinha, local1, local2));
}

void frmRecolha::ImprimePedidoLinha(const QString& ref, const QString& desc, const QString& obs, Currency qt, Currency preco,
                                    int16_t local1, int16_t local2, int32_t idLinha)
{
    imprimeLinhaCozinha(0, ref, desc, obs, qt, preco, local1, local2, idLinha);
}

void frmRecolha::ImprimeAnulacaoLinha(const QString& ref, const QString& desc, const QString& obs, Currency qt, Currency preco,
                                      int16_t local1, int16_t local2, int32_t idLinha)
{
    imprimeLinhaCozinha(1, ref, desc, obs, qt, preco, local1, local2, idLinha);
}

void frmRecolha::ImprimePedidosPendentes()
{
    MinutosInactivo = 0;
    FechaMenuOpcoes(true);
    ObjPedido->AdoCn = &ligacao();
    ObjPedido->setPasta(posto().Pasta());
    impressao::Mostra(ObjPedido->ImprimePedidoGlobal(ObjMesas.MesaActual(), ObjMesas.DescritivoMesaActual(), ObjMesas.GrupoMesaActual(),
                                                     users::userFact().CODIGO));
    CarregaContaMesa(ObjMesas.MesaActual(), false, false);
}

// The selected line's order ticket when it waits for one, then the account again.
void frmRecolha::ImprimeLinhaSeleccionada()
{
    MinutosInactivo = 0;
    FechaMenuOpcoes(true);
    const int32_t id = ValorLinhaConta(QStringLiteral("IdLinPM")).toInt();
    if (id <= 0 || ValorLinhaConta(QStringLiteral("StatusLinPM")).toInt() <= 0) {
        RotinasPosto::MostraMsgBox(QStringLiteral("LINHA SEM CONFIGURAÇÃO PARA IMPRESSÃO"), 0, QString());
        return;
    }
    try {
        const db::Recordset rs = ligacao().Query(ContaMesa::SQLLinhasConta(ligacao().motor(), QString(), id, casasVendas()));
        if (rs.isEmpty()) return;
        ImprimePedidoLinha(rs.Text("RefArtLinPM").trimmed(), rs.Text("DescLinPM").trimmed(), rs.Text("ObsLinPM").trimmed(),
                           rs.Cur("QtArtLinPM"), rs.Cur("PvpArtLinPM"), int16_t(rs.Long("L1ImpLinPM")),
                           int16_t(rs.Long("L2ImpLinPM")), id);
    } catch (const db::DbError& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO IMPRIMIR PEDIDO"), e.number(), e.description());
    }
    CarregaContaMesa(ObjMesas.MesaActual(), false, false);
}

// ---- the order-entry controls ----------------------------------------------------------------

void frmRecolha::ligaEntradaPedidos()
{
    ObjGerePagProduto = std::make_unique<ClsGerePagProduto>(frBase, PagProdutos);
    ObjPedido = std::make_unique<clsImpPedidoDos>();
    GridPag->viewport()->installEventFilter(this);
    ObjGereMesas = std::make_unique<clsGereMesas>(frBaseMesa, frMesaLivre, PagMesas);
    auto produto = [this](short i) { TeclaProduto(i, long(ObjGerePagProduto->BotaoTag(i).toInt())); };
    connect(frBase, &widgets::PainelBotoes::OnPressButton, this, produto);
    connect(PagProdutos, &widgets::DVPainelBts::OnPressButton, this, produto);
    auto mesa = [this](short i) { SeleccionaMesa(i); };
    connect(frBaseMesa, &widgets::PainelBotoes::OnPressButton, this, mesa);
    connect(PagMesas, &widgets::DVPainelBts::OnPressButton, this, mesa);
    connect(frMesaLivre, &widgets::PainelBTLivre::OnPressButton, this, mesa);
    connect(BtPagAnt, &QAbstractButton::clicked, this, &frmRecolha::PaginaProdutoAnterior);
    connect(BtPagSeg, &QAbstractButton::clicked, this, &frmRecolha::PaginaProdutoSeguinte);
    connect(BtFamiliaAnt, &QAbstractButton::clicked, this, &frmRecolha::GrupoProdutoAnterior);
    connect(BtFamiliaSeg, &QAbstractButton::clicked, this, &frmRecolha::GrupoProdutoSeguinte);
    connect(btMesaAnt, &QAbstractButton::clicked, this, &frmRecolha::PaginaMesaAnterior);
    connect(BtMesaSeg, &QAbstractButton::clicked, this, &frmRecolha::PaginaMesaSeguinte);
    connect(btGrMesaAnt, &QAbstractButton::clicked, this, &frmRecolha::GrupoMesaAnterior);
    connect(BtGrMesaSeg, &QAbstractButton::clicked, this, &frmRecolha::GrupoMesaSeguinte);
    // A shortcut key shows its product group.
    connect(frAtalhos, &widgets::PainelBotoes::OnPressButton, this, [this](short i) {
        MinutosInactivo = 0;
        const int g = frAtalhos->BotaoTag(i).toInt();
        if (g >= 0 && g < EcrComboProd->count()) SeleccionaGrupoProduto(g);
    });
    connect(PagAtalhos, &widgets::BarLateral::OnPressButton, this, [this](short i) {
        MinutosInactivo = 0;
        const int g = PagAtalhos->BotaoTag(i).toInt();
        if (g >= 0 && g < EcrComboProd->count()) SeleccionaGrupoProduto(g);
    });
    connect(BtImp[0], &QAbstractButton::clicked, this, &frmRecolha::ImprimePedidosPendentes);
    // A group picker, over the list it shows: loaded at the first press and kept; a new group
    // list (the screen reconfigured itself) loads a fresh one. None for an empty list.
    const auto abreGrupos = [this](QComboBox* lista, auto cria, auto selecciona) {
        using Picker = std::remove_pointer_t<decltype(cria())>;
        if (lista->count() == 0) return;
        QStringList grupos;
        for (int i = 0; i < lista->count(); ++i) grupos << lista->itemText(i);
        auto* g = findChild<Picker*>(QString(), Qt::FindDirectChildrenOnly);
        if (g && g->property("grupos").toStringList() != grupos) {
            delete g;
            g = nullptr;
        }
        if (!g) {
            g = cria();
            g->setProperty("grupos", grupos);
        }
        comEstrela([&] {
            g->Dono = this;
            g->AdoCn = &ligacao();
            g->LinhaActual = lista->currentIndex() + 1;
            modal(*g);
        });
        if (g->bGrupo) selecciona(g->LinhaActual - 1);
    };
    connect(btGrupoFam, &QAbstractButton::clicked, this, [this, abreGrupos] {
        abreGrupos(EcrComboProd, [this] { return new frmGrupos(this); }, [this](int i) { SeleccionaGrupoProduto(i); });
    });
    connect(btGruposMesas, &QAbstractButton::clicked, this, [this, abreGrupos] {
        abreGrupos(EcrComboMesa, [this] { return new frmGruposMesas(this); }, [this](int i) { SeleccionaGrupoMesa(i); });
    });
    connect(BtImp[1], &QAbstractButton::clicked, this, &frmRecolha::ImprimeLinhaSeleccionada);
    connect(FundoMesaActual, &widgets::dvFundoMesa::Click, this, [this] {
        FundoMesaActual->lower();
        if (posto().UsaMesas()) AlternaBloqueioMesa();
    });
}
