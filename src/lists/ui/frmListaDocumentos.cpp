/*
 * Lists the stored documents of one type over a period and runs the toolbar's actions on the
 * current row, such as printing, changing the state, issuing a receipt or opening archived files.
 * Abre prepares the type buttons and the period, EscolheTipo fixes the type, model and printer in
 * use, and InicializaGrelha turns these and the client filter into the query that fills the grid.
 * Actions read the row through ValorColuna; some leave its id in IdDocReposicionar, so that the
 * row can be found again after a reload. Steps such as EmiteRecibo are function members, checked
 * with indisponivel before they are called.
 */
#include "lists/ui/frmListaDocumentos.h"

#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/CausaLigacao.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "exchange/ClsVarqEditSys.h"
#include "exchange/LancadoresExternos.h"
#include "lists/ui/frmAlteraDataPlovex.h"
#include "lists/ui/frmMudaEstado.h"
#include "platform/PastaTemporaria.h"
#include "platform/Twips.h"
#include "platform/Val.h"
#include "print/AvisosImpressao.h"
#include "print/ClsImprimir.h"
#include "print/RotinasImpressao.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/GrelhaDV.h"

#include <QApplication>

#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <cmath>

using RotinasPosto::MostraMsgBox;

namespace {
int pxDoc(int twips) { return platform::twipsToPixels(twips); }
// Cell text to a whole number, rounded to the nearest with halves away from zero: 2.5 gives 3 and
// -2.5 gives -3. The actions take a result of 0 as no usable row.
int32_t inteiroDoc(const QString& t) { return int32_t(std::lround(platform::Val(t))); }
}

// Builds the widgets and connections once. What depends on the station or the user, such as
// captions and which buttons show, waits for Abre.
frmListaDocumentos::frmListaDocumentos(db::Connection* cn, QWidget* parent) : ListaBase(cn, CodigoEcra, 4, parent)
{
    lblTitulo->setText(QStringLiteral("LISTA DE DOCUMENTOS"));
    lblModelo = new QLabel(lblTitulo);
    lblModelo->setObjectName(QStringLiteral("lblModelo"));
    lblModelo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont fm = lblModelo->font();
    fm.setPointSize(9);
    fm.setBold(true);
    lblModelo->setFont(fm);
    frTipoDoc = new QFrame(this);
    lblDoc = new QFrame(frTipoDoc);
    lblDoc->setFrameShape(QFrame::Box);
    lblDoc->setLineWidth(3);
    // The type buttons start hidden and without a caption; Abre hands them out. A click passes the
    // position in OptDoc, not the document type, which EscolheTipo works out from the button's
    // tag.
    for (size_t i = 0; i < OptDoc.size(); ++i) {
        OptDoc[i] = new widgets::BtnEnh(frTipoDoc);
        OptDoc[i]->setCheckable(true);
        OptDoc[i]->setFocusPolicy(Qt::NoFocus);
        OptDoc[i]->hide();
        connect(OptDoc[i], &widgets::BtnEnh::clicked, this, [this, i] { EscolheTipo(int(i)); });
    }
    frCliente = new QFrame(this);
    frCliente->setAutoFillBackground(true);
    auto* lc = new QHBoxLayout(frCliente);
    lblNomeCli = new QLabel(frCliente);
    lc->addWidget(lblNomeCli, 1);
    const char* opcoes[3] = {"Por Liquidar", "Todos", "Fechar"};
    for (int i = 0; i < 3; ++i) {
        OptCC[size_t(i)] = new QRadioButton(QString::fromLatin1(opcoes[i]), frCliente);
        lc->addWidget(OptCC[size_t(i)]);
        connect(OptCC[size_t(i)], &QRadioButton::clicked, this, [this, i] {
            // Closing the panel removes the client filter, and FiltrarCliente already reloads the
            // grid, so this branch returns before the reload below.
            if (i == 2) {
                FiltrarCliente(true);
                GridEX1->setFocus();
                return;
            }
            bPorLiquidar = i == 0;
            InicializaGrelha(false);
        });
    }
    frCliente->hide();

    // The toolbar, in its numbering (0 to 15).
    const struct {
        const char *tag, *texto;
    } botoes[16] = {{"DATA", "Período"},    {"ESTADO", "Alterar Estado"}, {"SAIR", "Abandonar"}, {"DOWN", "▼"},
                    {"UP", "▲"},            {"TOP", "⤒"},                 {"BOTTOM", "⤓"},      {"PRINT", "Imprimir"},
                    {"VER", "Visualizar"},  {"ENTREGA", "Entregas"},      {"TROCA", "Troca/Oferta"}, {"RECIBO", "Recibo"},
                    {"TELE", "AT"},         {"FIND", "Procurar"},         {"CLI", "Cliente"},   {"TAXF", "TaxFree"}};
    // The place in the table is the index into Botao that the connections, the visibility rules
    // and the layout use: TELE, the thirteenth entry, is Botao[12]. An entry moved or put in
    // between would give its click to another action, so new buttons go after the last.
    for (const auto& b : botoes) novoBotao(b.tag, b.texto);
    // 16: the document as a PDF in the PDF viewer, with its e-mail keys.
    novoBotao("PDF", "PDF/Email");
    // 17: the document's files in the archive.
    novoBotao("VARQ", "Arquivo");
    Navegacao = {Botao[3], Botao[4], Botao[5], Botao[6]};
    NavegacaoMeio = {Botao[12], Botao[15]};
    // Move receives 0 to 3 for down, up, top and bottom, which is the order of Navegacao.
    for (int i = 0; i < 4; ++i) connect(Navegacao[size_t(i)], &widgets::BtnEnh::clicked, this, [this, i] { Move(i); });
    connect(Botao[0], &widgets::BtnEnh::clicked, this, &frmListaDocumentos::EscolhePeriodo);
    connect(Botao[1], &widgets::BtnEnh::clicked, this, [this] {
        // The permission is asked again at the click; Abre looks at it only when the window opens.
        if (users::userFact().StatusProp(321)) MudarSituacao();
    });
    connect(Botao[2], &widgets::BtnEnh::clicked, this, [this] {
        hide();
        reject();
    });
    // Three keys share one path and differ by the output kind: 1 prints, 0 previews and 3 makes
    // the PDF.
    connect(Botao[7], &widgets::BtnEnh::clicked, this, [this] { ImprimirRegisto(1); });
    connect(Botao[8], &widgets::BtnEnh::clicked, this, [this] { ImprimirRegisto(0); });
    connect(Botao[16], &widgets::BtnEnh::clicked, this, [this] { ImprimirRegisto(3); });
    connect(Botao[9], &widgets::BtnEnh::clicked, this, &frmListaDocumentos::RegistarEntregas);
    connect(Botao[10], &widgets::BtnEnh::clicked, this, &frmListaDocumentos::ImprimirTroca);
    connect(Botao[11], &widgets::BtnEnh::clicked, this, &frmListaDocumentos::EmitirRecibo);
    connect(Botao[12], &widgets::BtnEnh::clicked, this, &frmListaDocumentos::RegistarCodigoAT);
    connect(Botao[13], &widgets::BtnEnh::clicked, this, &frmListaDocumentos::ProcurarDocumento);
    connect(Botao[14], &widgets::BtnEnh::clicked, this, [this] { FiltrarCliente(false); });
    connect(Botao[15], &widgets::BtnEnh::clicked, this, &frmListaDocumentos::ExportarTaxFree);
    connect(Botao[17], &widgets::BtnEnh::clicked, this, &frmListaDocumentos::AbrirArquivo);
    // The printing of a stored document, selected by its id. The output file is named from the
    // type's model and the id, so a model ABC and id 120 give ABC-120.
    Imprime = [](const Cls2004Numeracao& tipo, int32_t id, int16_t tipoImp, const QString& modelo, const QString& impressora) {
        QString mail, ficheiro = QStringLiteral("%1-%2").arg(tipo.ModeloImpressao().trimmed()).arg(id);
        bool pagina = postoActual().PageByPage();
        impressao::Mostra(Brel2004Rotinas::ImprimirDocumento(tipo, QStringLiteral("IdDocumento = %1").arg(id), tipoImp,
                                                             QStringLiteral("NumLinhaDoc"), modelo, impressora, false, QString(), QString(),
                                                             -1, -1, mail, ficheiro, false, id, Currency(0), true, true, -1, pagina));
    };
    MostraMudaEstado = [](frmMudaEstado& f) { base::servicos().executaJanela(f); };
    // Captures the window rather than the connection, so cn_ is read when the export runs.
    ExportaTaxFree = [this](int32_t id) { DV2004RotinasBase::MostraExecucao(Brel2004Rotinas::ExecutaTaxFree(id, *cn_)); };
    resize(pxDoc(9000), pxDoc(7000));
}

// Prepares the window for showing. The order matters: the period and the type buttons come first,
// then the first type is chosen without loading, then the filters are reset and the views opened,
// and the layout comes last, when it is known which buttons are visible.
void frmListaDocumentos::Abre()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pintaCores();
    clsPostoVenda& p = postoActual();
    Tipo.setAdoNum(cn_);
    Supdata = QDate::currentDate();
    // The period ends today and starts DiasDocumentos days earlier: with 7, a list opened on the
    // 20th starts on the 13th.
    Infdata = Supdata.addDays(-p.DiasDocumentos());
    // Kinds: the configured slots in order.
    Botao[9]->show();
    for (auto* b : OptDoc) {
        b->setChecked(false);
        b->hide();
    }
    NumTipos = 0;
    QList<int32_t> doPosto;
    // NumTipos counts buttons while slot counts configured places. Empty slots are skipped, so the
    // two drift apart and the tag has to carry the slot: with only slots 0, 2 and 9 filled,
    // buttons 0, 1 and 2 get the tags 0, 2 and 9.
    for (int slot = 0; slot <= 11 && NumTipos < int(OptDoc.size()); ++slot) {
        if (p.TipoDocID(slot) == 0) continue;
        doPosto << p.TipoDocID(slot);
        widgets::BtnEnh* b = OptDoc[size_t(NumTipos++)];
        b->setCaption(p.TipoDocDescricao(slot));
        b->setTag(QString::number(slot));
        b->show();
    }
    // Every stored document stays reachable: the types of stored documents the station's
    // kinds leave out (one it sold before, the production documents) follow them.
    OutrosTipos.clear();
    try {
        for (db::Recordset rs = cn_->Query(QStringLiteral("SELECT T.IdTipoDoc AS Id, T.DesTipoDoc AS Descricao FROM TipoDocumento AS T WHERE EXISTS "
                                                          "(SELECT 1 FROM Documento AS D WHERE D.IdTipoDoc = T.IdTipoDoc) ORDER BY T.IdTipoDoc"));
             !rs.Eof(); rs.MoveNext()) {
            const int32_t id = int32_t(rs.Long(QStringLiteral("Id")));
            // Types that already have a button are passed over, so none of them appears twice. An
            // id of 0 is no type, just as it marks an empty slot above.
            if (id == 0 || doPosto.contains(id)) continue;
            OutrosTipos.emplace_back(id, rs.Text(QStringLiteral("Descricao")).trimmed());
        }
    } catch (const db::DbError& e) {
        // A failed read is told, and the opening goes on with the station's own kinds and whatever
        // was read before the failure.
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CARREGAR OS TIPOS DE DOCUMENTOS"), e.number(), e.description());
    }
    for (size_t n = 0; n < OutrosTipos.size() && NumTipos < int(OptDoc.size()); ++n) {
        widgets::BtnEnh* b = OptDoc[size_t(NumTipos++)];
        b->setCaption(OutrosTipos[n].second);
        // Tags from 100 up point into OutrosTipos and cannot meet the slots, which end at 11.
        // Entry 2 gets the tag 102, and EscolheTipo takes the 100 off again.
        b->setTag(QString::number(100 + int(n)));
        b->show();
    }
    // Five types fit in one row and six or more take two. arrumaTipos and resizeEvent both size
    // from this number, so it is set before either runs.
    LinhasTipos = NumTipos > 5 ? 2 : 1;
    // Holds the query back while the first type is chosen: EscolheTipo then sets the type, model
    // and printer only. The filters of the last use are still in place here and are reset just
    // below.
    bRefrescaTipos = false;
    if (NumTipos > 0) EscolheTipo(0);
    Botao[1]->setEnabled(users::userFact().StatusProp(321));
    Botao[10]->setVisible(p.TrocaBotao());
    Botao[11]->setVisible(p.ReciboBotao());
    Botao[14]->setVisible(p.ReciboBotao());
    bFiltroCliente = false;
    IdClienteFiltro = 0;
    bPorLiquidar = false;
    bRefrescaTipos = true;
    AbreVistas();
    for (auto* b : btVistas) b->hide();
    // resizeEvent does not look at its argument, so a null one serves to lay everything out again
    // after buttons were shown or hidden.
    resizeEvent(nullptr);
    QApplication::restoreOverrideCursor();
}

// Makes one type button the active one and derives from its tag what loading and printing need:
// the type, the receipts flag, the model and the printer. The choice stays in members until the
// next one, and ImprimirTroca lends two of them for a moment.
void frmListaDocumentos::EscolheTipo(int botao)
{
    widgets::BtnEnh* b = OptDoc[size_t(botao)];
    // The buttons are checkable and a click toggles the one clicked, so the state of all of them
    // is set here. Clicking the active type again leaves it checked.
    for (auto* o : OptDoc) o->setChecked(o == b);
    // The marking frame reaches 45 twips beyond the button on each side and is lowered, so that it
    // shows around the button and does not cover it.
    lblDoc->setGeometry(b->geometry().adjusted(-pxDoc(45), -pxDoc(45), pxDoc(45), pxDoc(45)));
    lblDoc->lower();
    const int slot = b->Tag().toInt();
    clsPostoVenda& p = postoActual();
    bOutroTipo = slot >= 100;
    if (bOutroTipo) {
        // Outside the station's kinds: printed on the type's own layout, where its printer
        // definition says.
        TipoDocActivo = OutrosTipos[size_t(slot - 100)].first;
        DescTipoDocActivo = OutrosTipos[size_t(slot - 100)].second;
        bListaRecibos = false;
        ImpressoraActiva.clear();
        ModeloActivo.clear();
    } else {
        TipoDocActivo = p.TipoDocID(slot);
        DescTipoDocActivo = p.TipoDocDescricao(slot);
        // Slot 9 is the receipts kind. Its model and printer come from the station's receipt
        // settings, not from the slot's own.
        bListaRecibos = slot == 9;
        ImpressoraActiva = bListaRecibos ? p.ReciboImpressora() : p.TipoDocImprimir(slot);
        ModeloActivo = bListaRecibos ? p.ReciboModelo() : p.TipoDocModelo(slot);
    }
    // Tipo has to be loaded before the two calls below: mostraModelo takes the type's own model
    // from it, and InicializaGrelha decides by it which AT and tax-free columns show.
    if (const platform::Resultado r = Tipo.CarregaDocumento(TipoDocActivo, QString()); !r) MostraMsgBox(r.texto(), 16, QStringLiteral("Ver Documentos"));
    mostraModelo();
    if (bRefrescaTipos) InicializaGrelha(false);
}

// Tells beside the title which model the active type prints on. The whole text is kept in the
// label's property, because arrumaModelo shows a shortened form and needs the full one again when
// the window grows.
void frmListaDocumentos::mostraModelo()
{
    // The station's slot names the model; without one the type's own map prints.
    const QString modelo = (ModeloActivo.trimmed().isEmpty() ? Tipo.ModeloImpressao() : ModeloActivo).trimmed();
    QString texto;
    if (!modelo.isEmpty()) {
        bool pagina = false;
        if (cn_) {
            const db::Recordset rs = cn_->OpenRecordset(QStringLiteral("SELECT TipoModelo FROM Modelos WHERE CodModelo = ?"), {modelo.toUpper()});
            // A row in Modelos makes the model an A4 page. No row, or a query that failed, counts
            // as a slip.
            pagina = rs.ok() && !rs.Eof();
        }
        texto = QStringLiteral("Imprime: %1 (%2)").arg(modelo.toUpper(), pagina ? QStringLiteral("página A4") : QStringLiteral("talão"));
    }
    lblModelo->setToolTip(texto);
    lblModelo->setProperty("texto", texto);
    arrumaModelo();
}

void frmListaDocumentos::arrumaModelo()
{
    // Between the title's text and the views' list, cut short rather than over either.
    const int e = pxDoc(60);
    // The label starts two gaps after the title's text: with a text of 200 pixels and a gap of 4
    // it starts at 208.
    const int inicio = lblTitulo->fontMetrics().horizontalAdvance(lblTitulo->text()) + 2 * e;
    // The views' list is placed before the window shows: its place counts, shown or not yet.
    const int fim = !cbViews->isHidden() ? cbViews->x() - lblTitulo->x() - e : lblTitulo->width() - e;
    // When the title's text leaves no room the difference is negative; max makes the width 0
    // instead.
    lblModelo->setGeometry(inicio, 0, std::max(0, fim - inicio), lblTitulo->height());
    lblModelo->setText(lblModelo->fontMetrics().elidedText(lblModelo->property("texto").toString(), Qt::ElideRight, lblModelo->width()));
}

// Reloads the grid from the type, period and client filter held in members, then sets up the
// columns and their layout again. With bInicial false, an active view gets back the layout the
// grid had before the reload; with true, it keeps the one it holds.
void frmListaDocumentos::InicializaGrelha(bool bInicial)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lists::FiltroDocumentos f;
    f.TipoDocActivo = TipoDocActivo;
    f.bListaRecibos = bListaRecibos;
    f.Infdata = Infdata;
    f.Supdata = Supdata;
    f.bFiltroCliente = bFiltroCliente;
    f.IdClienteFiltro = IdClienteFiltro;
    f.bPorLiquidar = bPorLiquidar;
    f.Producao = DV2004RotinasBase::Valores().ModoProducao;
    f.QualquerDestino = bOutroTipo;
    lblTitulo->setText(lists::TituloDocumentos(f));
    // The title has just changed, and the model's text starts where the title's ends.
    arrumaModelo();
    // Read before the new rows and columns are set, since it must hold the grid as the operator
    // arranged it.
    const QString anterior = GridEX1->LayoutTexto();
    try {
        QVariantList p;
        const QString sql = lists::SqlDocumentos(f, p);
        GridEX1->setLinhas(cn_->Query(sql, p));
    } catch (const db::DbError& e) {
        // The list stays as it was and usable; the operator is told why.
        QApplication::restoreOverrideCursor();
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CARREGAR LISTA DE DOCUMENTOS"), e.number(), e.description());
        return;
    }
    GridEX1->Definicoes().ChavesGrupo.clear();
    configuraColunas();
    if (Vistas.Activa) {
        if (!bInicial) Vistas.setStringLayout(anterior);
        Vistas.ConfiguraGrelha();
    } else {
        paginaPadrao(QStringLiteral("\rDOCUMENTOS DE: "), QStringLiteral("CLIENTES"));
        widgets::VistaGrelha& d = GridEX1->Definicoes();
        // Without a view the rows are sorted by issue date and, within the same date, by the
        // document's number text.
        d.ChavesOrdenacao.clear();
        d.ChavesOrdenacao << widgets::ChaveVista{GridEX1->Coluna(QStringLiteral("DataEmiDocumento"))->Indice, -1}
                          << widgets::ChaveVista{GridEX1->Coluna(QStringLiteral("TxtNumDocumento"))->Indice, -1};
        GridEX1->Aplica();
        // Taken after Aplica, so that the text kept in Vistas is the default layout as the grid
        // now has it.
        Vistas.setStringLayout(GridEX1->LayoutTexto());
    }
    // What the document type asks for, whatever the view says.
    const bool at = Tipo.DocTranspEnvioWS();
    // Tax free needs the station's switch and an invoice type, and simplified invoices, FS in
    // SAF-T, are left out.
    const bool taxFree = config::configBase().eTaxFreeON && Tipo.Factura() && Tipo.SAFTSigla() != u"FS";
    for (const char* c : {"AtDocCodeID", "MsgResposta"}) GridEX1->Coluna(QString::fromLatin1(c))->Visivel = at;
    for (const char* c : {"TTaxFree", "VCaucao"}) GridEX1->Coluna(QString::fromLatin1(c))->Visivel = taxFree;
    GridEX1->Aplica();
    // Indice counts from 1 and the Qt columns from 0, hence the -1 here and for the issue date.
    GridEX1->resizeColumnToContents(GridEX1->Coluna(QStringLiteral("TxtNumDocumento"))->Indice - 1);
    // The issue date is never narrower than a date (dd-MM-yyyy and the cell's margins): one
    // cut to "28-12-..." is no date.
    const int emissao = GridEX1->Coluna(QStringLiteral("DataEmiDocumento"))->Indice - 1;
    const int larguraData = GridEX1->fontMetrics().horizontalAdvance(QStringLiteral("00-00-0000")) + 12;
    // Only widens: if the sample date measures 70 pixels, the minimum is 82, so a column of 60
    // becomes 82 and one of 100 stays at 100.
    GridEX1->setColumnWidth(emissao, std::max(GridEX1->columnWidth(emissao), larguraData));
    Botao[12]->setVisible(at);
    // The two buttons never show together. A type that sends its transport data to the AT shows
    // that one, even where tax free applies.
    Botao[15]->setVisible(taxFree && !at);
    Timer1->start();
    QApplication::restoreOverrideCursor();
}

// Describes the query's columns: titles, widths, visibility, alignment, formats and the texts for
// coded values. Other methods look the fields up by these names, and hidden ones count as well:
// the actions read IdDocumento, IdTipoDoc and TipoLancCC from the row. Renaming or dropping one
// here means following it through the whole class.
void frmListaDocumentos::configuraColunas()
{
    const QString vendas = config::configBase().VendasFormato, outras = config::configBase().VendasOutras;
    // Three sections, for positive, negative and zero amounts. With a format of 0.00 the text is
    // "0.00 ;(0.00); ": negatives stand in brackets, positives get a blank where the closing
    // bracket would be, and zero shows as blank.
    const QString base = vendas + QStringLiteral(" ;(") + vendas + QStringLiteral("); ");
    const QString moeda = outras + QStringLiteral(" ;(") + outras + QStringLiteral("); ");
    using V = std::vector<std::pair<QVariant, QString>>;
    auto c = [&](const char* campo, const char* titulo, const char* descricao, int largura, bool visivel, int alT = -1, int alD = -1) -> widgets::ColunaGrelha& {
        widgets::ColunaGrelha& k = coluna(QString::fromLatin1(campo), titulo, descricao, largura, visivel, alT, alD);
        // On each load the shown position starts again from the column's own index.
        k.Posicao = k.Indice;
        return k;
    };
    // Common settings of the money columns; emBase picks the base currency's format or the one for
    // other currencies. The column comes by reference and is changed in place, so the result of c
    // can be passed directly.
    auto montante = [&](widgets::ColunaGrelha& k, bool emBase, const char* prefixo) {
        k.Formato = k.FormatoGrupo = emBase ? base : moeda;
        k.TipoDados = 1;
        k.PrefixoGrupo = QString::fromUtf8(prefixo);
    };
    c("IdDocumento", "", "", 0, false);
    c("IdTipoDoc", "", "", 0, false);
    c("IdEntidade", "", "", 0, false);
    auto& dest = c("TipoDestDocumento", "Entidade", "", 1200, false, 1, 0);
    // Pairs of a stored number and the text shown for it: an entity kind of 2 reads Fornecedor.
    dest.ListaValores = V{{0, QStringLiteral("Interno")}, {1, QStringLiteral("Cliente")}, {2, QStringLiteral("Fornecedor")},
                          {3, QStringLiteral("Transf.Arm.")}, {4, QStringLiteral("Produção")}};
    dest.TextoNulo = QStringLiteral("Entidade Inválida");
    auto& emi = c("DataEmiDocumento", "Emissão", "Data de Emissão do Documento", 900, true, 1, 1);
    emi.Formato = emi.FormatoGrupo = QStringLiteral("dd-MM-yyyy");
    emi.PrefixoGrupo = QStringLiteral("Emitidos em : ");
    emi.TextoNulo = QStringLiteral("Data de Emissão N/ Definida");
    auto& venc = c("DataVencDocumento", "Vencimento", "Data de Vencimento do Documento", 1000, false, 1, 1);
    venc.Formato = venc.FormatoGrupo = QStringLiteral("dd-MM-yyyy");
    venc.PrefixoGrupo = QStringLiteral("Vencidos em : ");
    venc.TextoNulo = QStringLiteral("Data de Vencimento N/ Definida");
    c("TxtNumDocumento", "Documento", "Número do Documento", 2000, true, 1, 0).PrefixoGrupo = QStringLiteral("Código : ");
    c("RefExtDocumento", "Ref.Externa", "Referência Externa do Documento", 2000, true, 1, 0).PrefixoGrupo = QStringLiteral("Ref.Ext. : ");
    c("RefIntDocumento", "Ref.Interna", "Referência Interna do Documento", 2000, false, 1, 0).PrefixoGrupo = QStringLiteral("Ref.Int. : ");
    c("CodEntidade", "Entidade", "Código da Entidade", 1000, true, 1, 1).PrefixoGrupo = QStringLiteral("Entidade: ");
    c("NomeEntidade", "Nome da Entidade", "Nome da Entidade", 2500, false, 0, 0).PrefixoGrupo = QStringLiteral("Nome : ");
    c("CodTipoDoc", "Código", "Código do Documento", 600, false, 1, 0).PrefixoGrupo = QStringLiteral("Código : ");
    auto& des = c("DesTipoDoc", "Descrição Código", "Descrição do Código do Documento", 2000, false, 1, 0);
    des.PrefixoGrupo = QStringLiteral("Documento : ");
    des.TextoNulo = QStringLiteral("Documento N/ Definido");
    auto& num = c("NumDocumento", "Nº Doc.", "Número de Ordem do Documento", 650, false);
    num.TipoDados = 1;
    num.PrefixoGrupo = QStringLiteral("Nº Documento : ");
    num.TextoNulo = QStringLiteral("Nº Documento N/ Definido");
    auto& est = c("Facturado", "Estado", "Estado de Processamento", 1200, true, 1, 0);
    // MudarSituacao depends on these numbers: it refuses to touch a document in state 2, Anulado,
    // that also has a processing number.
    est.ListaValores = V{{0, QStringLiteral("Aberto")}, {1, QStringLiteral("Encerrado")}, {2, QStringLiteral("Anulado")}};
    est.TipoDados = 1;
    est.PrefixoGrupo = QStringLiteral("Situação : ");
    est.TextoNulo = QStringLiteral("Situação Inválida");
    auto& ori = c("ProcDoc", "Origem", "Origem do Documento", 1200, true, 1, 0);
    ori.ListaValores = V{{0, QStringLiteral("Editado")}, {1, QStringLiteral("Automático")}};
    ori.PrefixoGrupo = QStringLiteral("Origem : ");
    ori.TextoNulo = QStringLiteral("Origem Inválida");
    auto& proc = c("JaProcDoc", "Proc.", "Situação de Processamento", 1000, true, 1, 1);
    // The texts are padded to ten characters, the length of Processado. A value other than 0 also
    // keeps MudarSituacao from opening.
    proc.ListaValores = V{{0, QString(10, u' ')}, {1, QStringLiteral("Parcial   ")}, {2, QStringLiteral("Processado")}, {3, QStringLiteral("Fechado   ")}};
    proc.PrefixoGrupo = QStringLiteral("Processado : ");
    proc.TextoNulo = QStringLiteral("(N/ Definido)");
    c("PrintDoc", "Imprimido", "Documento Já Imprimido", 600, true).CaixaVisto = true;
    c("NumOrdProc", "Nº Proc.", "Número de Processamento", 700, false).PrefixoGrupo = QStringLiteral("Número de Processamento : ");
    {
        // The total is in the company's base currency: escudos only where that is the base.
        const config::Cls2004Empresa& emp = config::empresa();
        // A base currency of 1 means escudos. Otherwise the licence's currency sign is used, and
        // the euro sign when that is blank.
        const QString sigla = emp.MoedaBase == 1 ? QStringLiteral("Esc") : emp.LicencaMoedaSigla.trimmed().isEmpty() ? QStringLiteral("€") : emp.LicencaMoedaSigla.trimmed();
        auto& total = c("TotDoc", "", "", 1300, true, 1, 2);
        total.Titulo = QStringLiteral("Valor Total (%1)").arg(sigla);
        total.Descricao = QStringLiteral("Valor Total do Documento (%1)").arg(emp.MoedaBase == 1 ? QStringLiteral("ESC") : sigla);
        montante(total, true, "");
        // Has to follow montante, which has just set the prefix to the empty text passed to it.
        total.PrefixoGrupo = total.Titulo + QStringLiteral(" : ");
    }
    montante(c("TotDocMd", "Valor Total Moeda", "Valor Total do Documento Moeda", 1300, false, 1, 2), false, "Valor Total Moeda : ");
    auto& iva = c("CalculoIvaDoc", "IVA", "Tipo de Calculo Iva", 1200, true, 1, 0);
    iva.ListaValores = V{{0, QStringLiteral("Linha")}, {1, QStringLiteral("Documento")}, {2, QStringLiteral("Editado")}};
    iva.PrefixoGrupo = QStringLiteral("IVA : ");
    iva.TextoNulo = QStringLiteral("Iva Inválido");
    montante(c("TotIva", "Valor IVA", "Valor Total de IVA", 1300, true, 1, 2), true, "Valor IVA: ");
    montante(c("TotIvaMd", "Valor IVA Moeda", "Valor Total de IVA Moeda", 1300, false, 1, 2), false, "Valor IVA Moeda: ");
    auto& liq = c("TotLiq", "Mercadoria", "Valor Total da Mercadoria", 1300, false, 1, 2);
    montante(liq, true, "Mercadoria : ");
    // Worked out by an expression and not a plain field: a gross of 100 with discounts of 15 gives
    // 85.
    liq.OrigemSQL = QStringLiteral("(Totili - TotDesc)");
    auto& liqMd = c("TotLiqMd", "Mercadoria Moeda", "Valor Total da Mercadoria Moeda", 1300, false, 1, 2);
    montante(liqMd, false, "Mercadoria Moeda: ");
    liqMd.OrigemSQL = QStringLiteral("(TotIliMd - TotDescMd)");
    montante(c("TotIli", "Iliquido", "Valor Total Iliquido", 1300, false, 1, 2), true, "Iliquido: ");
    montante(c("TotIliMd", "Iliquido Moeda", "Valor Total Iliquido Moeda", 1300, false, 1, 2), false, "Iliquido Moeda: ");
    montante(c("TotDesc", "Descontos", "Valor Total de Descontos", 1300, false, 1, 2), true, "Descontos : ");
    montante(c("TotDescMd", "Descontos Moeda", "Valor Total de Descontos Moeda", 1300, false, 1, 2), false, "Descontos Moeda : ");
    montante(c("TotDocEuros", "Valor Total (Euros)", "Valor Total do Documento (Euros)", 1400, false, 1, 2), true, "Valor Total (Euros) : ");
    c("CodMoeda", "Moeda", "Moeda Documento", 900, false, 1, 0).PrefixoGrupo = QStringLiteral("Moeda : ");
    montante(c("CambioDocumento", "Cambio Moeda", "Cambio Moeda", 1000, false, 1, 2), false, "Cambio Moeda : ");
    c("CodVendedor", "Vendedor", "Código do Vendedor", 1000, true, 1, 1).PrefixoGrupo = QStringLiteral("Vendedor: ");
    c("NomeVendedor", "Nome do Vendedor", "Nome do Vendedor", 2500, false, 0, 0).PrefixoGrupo = QStringLiteral("Nome Vendedor : ");
    c("NomeCliente", "", "", 0, false);
    auto& obs = c("ObsDoc", "Observações", "Observações do Documento", 4000, true);
    obs.PrefixoGrupo = QStringLiteral("Observações : ");
    obs.TextoNulo = QStringLiteral("S/ Observações");
    c("IntegradoDoc", "Integrado", "Documento Já Integrado na Contabilidade", 600, false).CaixaVisto = true;
    c("IdDocumentoOld", "Importado", "Documento Importado de Posto(s)", 600, false).CaixaVisto = true;
    c("ExportDoc", "Exportado", "Documento Já Exportado para Posto(s)", 600, false).CaixaVisto = true;
    auto& com = c("EstadoComissaoDoc", "Comissão", "Situação do Proc. Comissão", 1200, true, 1, 0);
    com.ListaValores = V{{0, QStringLiteral("N/Processada")}, {1, QStringLiteral("Parcialmente")}, {2, QStringLiteral("Totalmente")}};
    com.PrefixoGrupo = QStringLiteral("Comissão : ");
    com.TextoNulo = QStringLiteral("N/D");
    montante(c("TotalComiDoc", "Tot.Comissão", "Valor Total de Comissão", 1400, false, 1, 2), true, "Tot.Comissão: ");
    montante(c("PagasComiDoc", "Pago de Comissão", "Valor Já Pago de Comissão", 1400, false, 1, 2), true, "Pago Comissão: ");
    c("CodArmazem", "Armazem", "Código do Armazem", 1000, false, 1, 1).PrefixoGrupo = QStringLiteral("Armazem: ");
    c("DescArmazem", "Nome do Armazem", "Nome do Armazem", 2500, false, 0, 0).PrefixoGrupo = QStringLiteral("Nome Armazem: ");
    c("CodEstafeta", "Estafeta", "Código do Estafeta", 1000, false, 1, 1).PrefixoGrupo = QStringLiteral("Estafeta: ");
    c("DescEstafeta", "Nome Estafeta", "Nome do Estafeta", 2500, false, 1, 1).PrefixoGrupo = QStringLiteral("Nome Estafeta: ");
    c("TipoLancCC", "", "", 0, false);
    auto& sit = c("SitLiquidacao", "Situacao", "", 1000, false);
    // -1 stands for a document without a current-account state and is shown blank. EmitirRecibo
    // follows the same numbers: it refuses -1, can issue for 0 and 1, and reprints from 2 on.
    sit.ListaValores = V{{-1, QString()}, {0, QStringLiteral("Por Liquidar")}, {1, QStringLiteral("Liq. Parcial")}, {2, QStringLiteral("Liquidado")}};
    sit.OrigemSQL = QStringLiteral("( COALESCE(DC.SituacaoCC,-1) )");
    c("AtDocCodeID", "Código AT", "Código AT do Transporte", 1200, false, 1, 1).PrefixoGrupo = QStringLiteral("Cod. AT: ");
    c("MsgResposta", "Mensagem", "Mensagem referente ao envio p/ AT", 500, false, 1, 1).PrefixoGrupo = QStringLiteral("Msg.Envio: ");
    auto& tf = c("TTaxFree", "TaxFree", "Tem Tax Free associado", 600, false, 1, 1);
    tf.CaixaVisto = true;
    tf.PrefixoGrupo = QStringLiteral("TaxFree: ");
    // A document without a tax-free row comes out as -1 and so as 0, a document with one as 1.
    // ExportarTaxFree reads this flag before it exports.
    tf.OrigemSQL = QStringLiteral("( CASE WHEN COALESCE(TF.IdDocumento,-1) = -1 THEN 0 ELSE 1 END )");
    auto& dev = c("VCaucao", "A Devolver", "Valor a devolver ao Cliente", 1100, false, 1, 2);
    montante(dev, true, "V.Dev.: ");
    dev.OrigemSQL = QStringLiteral("(COALESCE(TF.ValDevolver,0))");
}

// Puts the cursor back on the document noted in IdDocReposicionar, by searching the reloaded rows
// for its id. The id is cleared at the end whether it was found or not, so a later call does not
// pull the cursor back again.
void frmListaDocumentos::depoisDoFoco()
{
    if (IdDocReposicionar <= 0) return;
    for (int r = 0; r < GridEX1->LinhasCount(); ++r) {
        if (inteiroDoc(GridEX1->ValorCelula(r, QStringLiteral("IdDocumento")).toString()) == IdDocReposicionar) {
            // The current column is kept; with no current cell it is -1, and max turns that into
            // the first column.
            GridEX1->setCurrentIndex(GridEX1->model()->index(r, std::max(0, GridEX1->currentIndex().column())));
            break;
        }
    }
    GridEX1->setFocus();
    IdDocReposicionar = 0;
}

// The dialog works on copies of the period. After a cancel neither the dates nor the rows change,
// and only a confirmed period causes a reload.
void frmListaDocumentos::EscolhePeriodo()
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

// Opens the state window for the current document after four refusals: no row, a receipt, a
// document already processed, and a cancelled one that was made automatically. The list is loaded
// again afterwards, whatever was done in the window.
void frmListaDocumentos::MudarSituacao()
{
    const int32_t id = inteiroDoc(ValorColuna(QStringLiteral("IdDocumento")));
    // Noted before the checks. depoisDoFoco passes over 0 and negative ids, so an empty row or a
    // receipt moves no cursor.
    IdDocReposicionar = id;
    if (id == 0) return;
    if (id < 0) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Os recibos tem de ser anulados no Backoffice..."), QStringLiteral("Dorvamelix"), 1);
        return;
    }
    if (inteiroDoc(ValorColuna(QStringLiteral("JaProcDoc"))) != 0) {
        MostraMsgBox(QStringLiteral("Não pode mudar a situação. Documento já Processado."), 16, QStringLiteral("Operações especiais"));
        return;
    }
    const int estado = inteiroDoc(ValorColuna(QStringLiteral("Facturado")));
    // Both conditions are needed: a cancelled document without a processing number may still
    // change, and so may an automatic one that is not cancelled.
    if (estado == 2 && inteiroDoc(ValorColuna(QStringLiteral("NumOrdProc"))) > 0) {
        MostraMsgBox(QStringLiteral("Não pode mudar a situação a um documento automático."), 16, QStringLiteral("Operações especiais"));
        return;
    }
    {
        // The inner block destroys the window before the list is queried again.
        frmMudaEstado f(this);
        f.Estado.AdoCn = cn_;
        f.Estado.myDocID = id;
        f.Estado.myTipoDocId = inteiroDoc(ValorColuna(QStringLiteral("IdTipoDoc")));
        f.Carrega();
        f.Processou->setChecked(inteiroDoc(ValorColuna(QStringLiteral("ProcDoc"))) != 0);
        f.Processado->setChecked(inteiroDoc(ValorColuna(QStringLiteral("JaProcDoc"))) != 0);
        f.IntegradoCTB->setChecked(inteiroDoc(ValorColuna(QStringLiteral("IntegradoDoc"))) > 0);
        f.Exportado->setChecked(inteiroDoc(ValorColuna(QStringLiteral("ExportDoc"))) != 0);
        f.Importado->setChecked(inteiroDoc(ValorColuna(QStringLiteral("IdDocumentoOld"))) > 0);
        // Cell dates arrive as ISO text, possibly with a time behind: the first ten characters,
        // yyyy-MM-dd, are turned into dd-MM-yyyy. Text that is no date, an empty cell included, is
        // passed on as it is.
        const auto data = [](const QString& t) {
            const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
            return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : t;
        };
        f.DtEmi->setText(data(ValorColuna(QStringLiteral("DataEmiDocumento"))));
        f.DtVenc->setText(data(ValorColuna(QStringLiteral("DataVencDocumento"))));
        f.CodEnti->setText(ValorColuna(QStringLiteral("CodEntidade")));
        f.NomeEnti->setText(ValorColuna(QStringLiteral("NomeEntidade")));
        // Takes the text as the grid displays it, so the amount keeps the grid's format; the other
        // fields use the plain value.
        f.TotDoc->setText(GridEX1->TextoCelula(GridEX1->currentIndex().row(), QStringLiteral("TotDoc")).trimmed());
        f.EstadoAnterior(estado);
        f.frDepois->setEnabled(!f.Processado->isChecked());
        const QString titulo = QStringLiteral(" Alterar ") + ValorColuna(QStringLiteral("TxtNumDocumento"));
        f.setWindowTitle(titulo);
        f.lblTitulo->setText(titulo);
        if (MostraMudaEstado) MostraMudaEstado(f);
    }
    InicializaGrelha(false);
}

// Prints, previews or makes a PDF of the current row, by the kind in tipo. The sign of the id
// picks the path: 120 is document 120 and goes through Imprime, while -45 is a receipt, selected
// by current-account entry 45. The type is loaded from the row into a local object, which leaves
// Tipo as the list needs it.
void frmListaDocumentos::ImprimirRegisto(int16_t tipo)
{
    const int32_t id = inteiroDoc(ValorColuna(QStringLiteral("IdDocumento")));
    if (id == 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Cls2004Numeracao t;
    t.setAdoNum(cn_);
    if (const platform::Resultado r = t.CarregaDocumento(inteiroDoc(ValorColuna(QStringLiteral("IdTipoDoc"))), QString()); !r) {
        QApplication::restoreOverrideCursor();
        MostraMsgBox(r.texto(), 16, QString());
        return;
    }
    if (id > 0) {
        if (Imprime) Imprime(t, id, tipo, ModeloActivo, ImpressoraActiva);
    } else {
        // A receipt of the receipts kind, by its current-account entry: printed with the
        // station's receipt model and printer, previewed or made a PDF on the type's page map.
        const bool doPosto = tipo == 1 && !ModeloActivo.isEmpty();
        const QString modelo = doPosto ? ModeloActivo : QString();
        QString impressora = doPosto ? ImpressoraActiva : QString(), ficheiro;
        // The PDF key names the entry: its PDF goes to the viewer and its e-mail keys.
        impressao::Mostra(Brel2004Rotinas::ImprimirDocumentoCC(t, QStringLiteral("IdCC = %1").arg(-id), tipo, QStringLiteral("IdCC"), modelo,
                                                               impressora, -1, -1, QString(), ficheiro, 0, tipo == 3 ? -id : 0));
    }
    QApplication::restoreOverrideCursor();
}

// Prints the exchange slip by lending its model and printer to ModeloActivo and ImpressoraActiva
// for one ImprimirRegisto call. The type's own values are put back right after; a return added in
// between would have to restore them too, or the next documents would print on the slip's model.
void frmListaDocumentos::ImprimirTroca()
{
    const clsPostoVenda& p = postoActual();
    if (inteiroDoc(ValorColuna(QStringLiteral("IdDocumento"))) <= 0) return;
    if (p.TrocaModelo().trimmed().isEmpty()) {
        MostraMsgBox(QStringLiteral("Modelo para Troca/Oferta não definido."), 16, QString());
        return;
    }
    const QString modelo = ModeloActivo, impressora = ImpressoraActiva;
    ModeloActivo = p.TrocaModelo();
    ImpressoraActiva = p.TrocaImpressora();
    ImprimirRegisto(1);
    ModeloActivo = modelo;
    ImpressoraActiva = impressora;
}

// Guards the optional function members. Callers pass bool(member), which is false when none is
// set; the operator is then told, and the true returned makes the caller stop before it calls an
// empty function.
bool frmListaDocumentos::indisponivel(bool temGancho)
{
    if (!temGancho) MostraMsgBox(QStringLiteral("Operação não disponível neste posto."), 64, QString());
    return !temGancho;
}

// Looks only through the rows now in the grid, so a document outside the chosen type, period or
// client is not found. The search runs from the top and stops at the first row with the number.
void frmListaDocumentos::ProcurarDocumento()
{
    if (indisponivel(bool(PedeNumero))) return;
    int numero = 0;
    if (!PedeNumero(numero) || numero <= 0) return;
    for (int r = 0; r < GridEX1->LinhasCount(); ++r) {
        if (inteiroDoc(GridEX1->ValorCelula(r, QStringLiteral("NumDocumento")).toString()) == numero) {
            GridEX1->setCurrentIndex(GridEX1->model()->index(r, std::max(0, GridEX1->currentIndex().column())));
            GridEX1->setFocus();
            return;
        }
    }
    MostraMsgBox(QStringLiteral("Documento não encontrado. Verifique o período da pesquisa..."), 64, QString());
}

// Sets or clears the client filter and reloads the list. An id of 0, whether from limpa or from
// the selection, turns the filter off and hides the panel.
void frmListaDocumentos::FiltrarCliente(bool limpa)
{
    if (!limpa && indisponivel(bool(SeleccionarCliente))) return;
    IdClienteFiltro = limpa ? 0 : SeleccionarCliente();
    // A chosen client starts with the unsettled documents only, and the first option is ticked
    // below to match.
    bFiltroCliente = bPorLiquidar = IdClienteFiltro > 0;
    frCliente->setVisible(bFiltroCliente);
    if (bFiltroCliente) {
        // setChecked does not emit clicked, so the option's handler does not run and the grid is
        // loaded just once, at the end.
        OptCC[0]->setChecked(true);
        lblNomeCli->setText(cn_->Scalar(QStringLiteral("SELECT NomeEntidade FROM Cliente WHERE IdEntidade = ?"), {IdClienteFiltro}).toString());
    }
    // The client panel has appeared or gone, and the grid's top moves with it.
    resizeEvent(nullptr);
    InicializaGrelha(false);
}

// Works by the document's number and not by its id. Any one of the three permissions is enough;
// without any of them the operator is told and nothing opens.
void frmListaDocumentos::RegistarEntregas()
{
    const int numero = inteiroDoc(ValorColuna(QStringLiteral("NumDocumento")));
    if (numero <= 0) return;
    const auto& u = users::userFact();
    if (!u.StatusProp(436) && !u.StatusProp(437) && !u.StatusProp(438)) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Não tem permissões para esta operação."), QStringLiteral("Dorvamelix"), 1);
        return;
    }
    if (indisponivel(bool(RegistaEntrega))) return;
    if (RegistaEntrega(numero)) {
        // Read before the reload replaces the rows, and only when the delivery was registered.
        IdDocReposicionar = inteiroDoc(ValorColuna(QStringLiteral("IdDocumento")));
        InicializaGrelha(false);
    }
}

// Decides for the current document between refusing, reprinting and issuing a receipt. A new one
// needs an entry kind of 1 and a settlement state of 0 or 1; from 2 on the document is settled,
// and the receipt it already has is printed again.
void frmListaDocumentos::EmitirRecibo()
{
    // The till session first, before any look at the row.
    if (SessaoAberta) {
        const platform::ResultadoDe<bool> aberta = SessaoAberta();
        // A session that could not be read is not told as a closed one.
        if (!aberta) {
            RotinasPosto::MostraFalha(aberta.resultado(), 48);
            return;
        }
        if (!*aberta) {
            MostraMsgBox(QStringLiteral("Sessão está encerrada!"), 64, QString());
            return;
        }
    }
    const int32_t id = inteiroDoc(ValorColuna(QStringLiteral("IdDocumento")));
    if (id <= 0) return;
    IdDocReposicionar = id;
    if (inteiroDoc(ValorColuna(QStringLiteral("TipoLancCC"))) != 1) {
        MostraMsgBox(QStringLiteral("Registo inválido para emitir recibo."), 64, QString());
        return;
    }
    const int situacao = inteiroDoc(ValorColuna(QStringLiteral("SitLiquidacao")));
    if (situacao < 0) {
        MostraMsgBox(QStringLiteral("Este registo não pode dar origem a um recibo."), 64, QString());
        return;
    }
    if (situacao >= 2) {
        ReimprimirRecibo(id);
        return;
    }
    if (indisponivel(bool(EmiteRecibo))) return;
    if (EmiteRecibo(id, ValorColuna(QStringLiteral("TxtNumDocumento")).trimmed(), DV2004RotinasBase::TextoParaMoeda(ValorColuna(QStringLiteral("TotDoc"))))) {
        // The receipt stands: a connection ended under the refresh is told with that, never as
        // something to repeat (a second receipt).
        const db::causa::Gravado depois(impressao::gravado());
        InicializaGrelha(false);
    }
}

// Finds the receipt through the current account: from the document's entry to the entries that
// settled it. When several did, say 310 and 325, MAX takes 325, the one with the highest id.
void frmListaDocumentos::ReimprimirRecibo(int32_t id)
{
    // MAX without matching rows yields null, which converts to 0 and leads to the message that no
    // receipt was found.
    const int32_t recibo = int32_t(cn_->Scalar(QStringLiteral("SELECT MAX(L.IdCCLiquidador) AS ReciboID FROM CCorrente AS D"
                                                              " INNER JOIN LiquidaCC AS L ON D.IdCC = L.IdCCLiquidado"
                                                              " WHERE D.IdDocumento = ?"),
                                               {id})
                                       .toLongLong());
    if (recibo <= 0) {
        MostraMsgBox(QStringLiteral("Recibo do documento não encontrado."), 0, QString());
        return;
    }
    if (MostraMsgBox(QStringLiteral("Confirma a impressão do recibo?"), 4, QString()) != 6) return;
    const clsPostoVenda& p = postoActual();
    Cls2004Numeracao t;
    t.setAdoNum(cn_);
    // Loaded by the station's receipt type, not by the document's own, since what prints here is
    // the receipt.
    if (const platform::Resultado r = t.CarregaDocumento(p.ReciboID(), QString()); !r) {
        MostraMsgBox(r.texto(), 16, QString());
        return;
    }
    QString impressora = p.ReciboImpressora(), ficheiro;
    impressao::Mostra(Brel2004Rotinas::ImprimirDocumentoCC(t, QStringLiteral(" IDCC = %1").arg(recibo), 1, QStringLiteral("IdCC"),
                                                           p.ReciboModelo(), impressora, -1, -1, QString(), ficheiro, 0, 0));
}

// Registers the AT transport code of the current document. Receipts and empty rows are refused,
// and the list is loaded again only when RegistaCodigoAT reports that it did its work.
void frmListaDocumentos::RegistarCodigoAT()
{
    const int32_t id = inteiroDoc(ValorColuna(QStringLiteral("IdDocumento")));
    if (id <= 0) {
        MostraMsgBox(QStringLiteral("Tem de seleccionar documento para registar o código AT"), 0, QString());
        return;
    }
    // The question comes up only when the row already has a code, and any answer but 6 ends here
    // with that code untouched.
    if (!ValorColuna(QStringLiteral("AtDocCodeID")).trimmed().isEmpty()
        && MostraMsgBox(QStringLiteral("Documento já tem código registado. Continua?"), 4, QStringLiteral("Registar Código AT")) != 6)
        return;
    if (indisponivel(bool(RegistaCodigoAT))) return;
    if (RegistaCodigoAT(id)) InicializaGrelha(false);
}

void frmListaDocumentos::ExportarTaxFree()
{
    const int32_t id = inteiroDoc(ValorColuna(QStringLiteral("IdDocumento")));
    if (id <= 0) {
        MostraMsgBox(QStringLiteral("Tem de seleccionar documento para exportar para TaxFree..."), 0, QString());
        return;
    }
    const QString taxFree = ValorColuna(QStringLiteral("TTaxFree"));
    // The flag may come as the text true or as a number, so both forms are tested: true and 1 go
    // on, 0 and an empty cell stop.
    if (taxFree != u"true" && inteiroDoc(taxFree) == 0) {
        MostraMsgBox(QStringLiteral("Documento sem informação de TaxFree..."), 0, QString());
        return;
    }
    if (indisponivel(bool(ExportaTaxFree))) return;
    ExportaTaxFree(id);
}

// Opens one of the files archived with the document: the type is loaded for its shortcut, the
// files are listed, one is chosen if there are several, and its content is written to a temporary
// copy that is then shown. A failure at any of these steps is told and ends the method.
void frmListaDocumentos::AbrirArquivo()
{
    const int32_t id = inteiroDoc(ValorColuna(QStringLiteral("IdDocumento")));
    if (id <= 0) return;
    Cls2004Numeracao t;
    t.setAdoNum(cn_);
    if (const platform::Resultado r = t.CarregaDocumento(inteiroDoc(ValorColuna(QStringLiteral("IdTipoDoc"))), QString()); !r) {
        MostraMsgBox(r.texto(), 16, QStringLiteral("Arquivo"));
        return;
    }
    // The document is archived under its type's first shortcut (the second is its entity's).
    struct Ficheiro {
        int id;
        QString desc, tipo;
    };
    std::vector<Ficheiro> ficheiros;
    try {
        for (db::Recordset rs = cn_->Query(QStringLiteral("SELECT V.IdVarq, V.DescVarq, V.TipoVarq FROM Varq V INNER JOIN VarqLiga L ON L.IdVarq = V.IdVarq "
                                                          "WHERE L.IdREf = ? AND L.IdAtalho = ? AND V.FileVarq = 1 ORDER BY V.IdVarq"),
                                           {id, t.Atalho1()});
             !rs.Eof(); rs.MoveNext())
            ficheiros.push_back({int(rs.Long(QStringLiteral("IdVarq"))), rs.Text(QStringLiteral("DescVarq")).trimmed(),
                                 rs.Text(QStringLiteral("TipoVarq")).trimmed()});
    } catch (const db::DbError& e) {
        MostraMsgBox(QStringLiteral("Não foi possível ler o arquivo do documento: ") + e.description(), 16, QStringLiteral("Arquivo"));
        return;
    }
    // A type without a shortcut has no place in the archive, so it gets the same message as an
    // empty list.
    if (t.Atalho1() <= 0 || ficheiros.empty()) {
        MostraMsgBox(QStringLiteral("O documento não tem ficheiros no arquivo."), 64, QStringLiteral("Arquivo"));
        return;
    }
    // Stays 0 for a single file, as the loop below then does not run at all.
    size_t escolhido = 0;
    // Several: the operator picks one, in the order they were archived.
    for (size_t i = 0; ficheiros.size() > 1 && i < ficheiros.size(); ++i) {
        // Both texts go in through one arg call, so a description that itself contains something
        // like %4 is shown as it is and not filled in.
        const int r = MostraMsgBox(QStringLiteral("Abrir o ficheiro %1 de %2 do arquivo: %3 (%4)?")
                                       .arg(i + 1).arg(ficheiros.size()).arg(ficheiros[i].desc, ficheiros[i].tipo),
                                   3 + 32, QStringLiteral("Arquivo"));
        if (r == 2) return; // Cancel
        if (r == 6) {
            escolhido = i;
            break;
        }
        // A no moves on to the next file. After a no to the last one, the third of three, the
        // method has to leave, since running out of the loop would open file 0.
        if (i + 1 == ficheiros.size()) return;
    }
    const Ficheiro& f = ficheiros[escolhido];
    ClsVarqEditSys obj;
    obj.DirTmp = platform::pastaTemporaria();
    QByteArray corpo;
    if (const platform::Resultado r = obj.GetDocumento(*cn_, 2, QString(), f.id, corpo); !r) {
        MostraMsgBox(r.texto(), 16, QStringLiteral("Arquivo"));
        return;
    }
    const bool pdf = f.tipo.compare(QStringLiteral("PDF"), Qt::CaseInsensitive) == 0;
    // The file's type, as the archive names it, is only ever a plain extension.
    static const QRegularExpression extensao(QStringLiteral("^[A-Za-z0-9]{1,10}$"));
    // The type becomes the extension: PDF gives .pdf, while an empty type or one with a dot, a
    // blank or a slash does not match and gives .bin.
    const QString caminho = obj.Temporario(2, f.id, u'.' + (extensao.match(f.tipo).hasMatch() ? f.tipo.toLower() : QStringLiteral("bin")));
    // The copy is read only: what the operator sees is what the archive holds.
    if (pdf && imprimir().MostraPdf) {
        // Comes before the viewer, which is given only the path and needs the copy to be there.
        if (const platform::Resultado r = obj.EditarDocumento(true, true, caminho, corpo, false, false, false); !r) {
            MostraMsgBox(r.texto(), 16, QStringLiteral("Arquivo"));
            return;
        }
        ClsImprimir::PedidoPdf p;
        p.ficheiro = caminho;
        p.docId = id;
        p.cn = cn_;
        imprimir().MostraPdf(p);
        return;
    }
    if (const platform::Resultado r = obj.EditarDocumento(true, true, caminho, corpo, false, false, true); !r)
        MostraMsgBox(r.texto(), 16, QStringLiteral("Arquivo"));
}

// Spreads the visible type buttons over one or two rows of equal widths. It reads the width of
// frTipoDoc, so resizeEvent sets that frame first.
void frmListaDocumentos::arrumaTipos()
{
    const int e = pxDoc(30);
    const int largura = frTipoDoc->width();
    // Rounds up, so the first row takes the odd one: seven types in two rows make (7 + 1) / 2 = 4
    // above and 3 below. max keeps the divisor above 0 when there are no types.
    const int porLinha = LinhasTipos == 2 ? (NumTipos + 1) / 2 : std::max(1, NumTipos);
    // There is one gap more than there are buttons: with a width of 1000, e at 2 and 4 buttons,
    // (1000 - 5 * 4) / 4 gives 245 each.
    const int larg = porLinha > 0 ? (largura - (porLinha + 1) * e * 2) / porLinha : largura;
    const int alt = pxDoc(500);
    for (int i = 0; i < NumTipos; ++i) {
        const int linha = i / porLinha, col = i % porLinha;
        OptDoc[size_t(i)]->setGeometry(2 * e + col * (larg + 2 * e), e * 2 + linha * (alt + 2 * e), larg, alt);
    }
    // The marking frame follows the checked button, which has just been moved.
    for (auto* b : OptDoc)
        if (b->isChecked()) lblDoc->setGeometry(b->geometry().adjusted(-pxDoc(45), -pxDoc(45), pxDoc(45), pxDoc(45)));
}

// Lays the window out from the top: the type buttons, the client panel when it is visible, and
// then the toolbar and the rest through arruma. Each part starts where the one before it ends, so
// the order of the steps is fixed.
void frmListaDocumentos::resizeEvent(QResizeEvent*)
{
    const int m = pxDoc(60), e = pxDoc(30);
    const int w = width() - 2 * m;
    const int topoTipos = m + pxDoc(450) + e;
    // Room for the rows and one gap more than rows, the same measures arrumaTipos uses: two rows
    // take 1000 twips and three gaps of 2 * e.
    const int altTipos = LinhasTipos * pxDoc(500) + (LinhasTipos + 1) * 2 * e;
    frTipoDoc->setGeometry(m, topoTipos, w, altTipos);
    arrumaTipos();
    int topoGrelha = topoTipos + altTipos + e;
    if (frCliente->isVisible()) {
        frCliente->setGeometry(m, topoGrelha, w, pxDoc(500));
        topoGrelha += pxDoc(500) + e;
    }
    std::vector<widgets::BtnEnh*> barra;
    // The order on the bar, which differs from the numbering. Buttons 3 to 6, 12 and 15 are absent
    // because they belong to Navegacao and NavegacaoMeio. isHidden is asked and not isVisible,
    // which is false for every button until the window itself is shown.
    for (int i : {13, 0, 1, 7, 16, 17, 8, 9, 10, 11, 14, 2})
        if (!Botao[size_t(i)]->isHidden()) barra.push_back(Botao[size_t(i)]);
    arruma(barra, topoGrelha);
    arrumaModelo();
}
