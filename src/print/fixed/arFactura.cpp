/*
 * Draws invoice-family documents in fixed layouts that share one query and one set of handlers,
 * with m_ choosing the positions, columns, captions and formats. The constructor builds the
 * sections and controls, attaches the handlers and composes the SQL; Run then clears the per-run
 * state and starts the report over its rows. For each page group the header handlers set the state
 * captions, queue a document id for PrintProgress and keep the row's footer values; the detail
 * handler rewrites the line's amounts, and the page footer prints what was kept. Control names tie
 * building and printing together, so a control renamed in constroi must be renamed wherever the
 * handlers look it up.
 */
#include "print/fixed/arFactura.h"

#include "print/ControloImpressao.h"
#include "base/Brel2004Rotinas.h"
#include "base/RotinasTexto.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Format.h"
#include "print/LinhaImpressa.h"
#include "print/ClsImprimir.h"
#include "print/layouts/cls2004ConfigMapa.h"
#include "print/report/Controlo.h"
#include "print/fixed/BlocoFiscal.h"
#include "print/fixed/ControlosFixos.h"

#include <QColor>
#include <cmath>

using namespace ControlosFixos;

namespace {

// Used by the DocCI03 layout alone, to fill the column and the total of the currency that is not
// stored: 1002.41 escudos / 200.482 = 5 euros, and 5 euros x 200.482 = 1002.41 escudos.
constexpr double kCambio = 200.482; // escudos per euro, fixed
const QString kPrograma = QStringLiteral("Kravelo - programa de facturação");

// The company's formats, each as the other forms print where it has none (a number with no
// format prints every digit it has): money with two decimals, a quantity as sold and a price
// with the decimals its line needs (LinhaImpressa), a rate whole.
struct Formatos {
    QString vendas, vendasEuros, vendasEscudos, pvp, quantidade, percentagem;
};
// Reads the configuration again on each call, so nothing is cached here. A setting made of blanks
// counts as missing and takes the default, while a setting with text is returned as it stands,
// untrimmed.
Formatos formatos()
{
    const config::ConfigBase& cfg = config::configBase();
    const auto ou = [](const QString& f, const char* omissao) { return f.trimmed().isEmpty() ? QString::fromLatin1(omissao) : f; };
    return {ou(cfg.VendasFormato, "#,##0.00"), ou(cfg.VendasEuros, "#,##0.00"), ou(cfg.VendasEscudos, "#,##0"),
            ou(cfg.PvpFormato, "#,##0.00"),    ou(cfg.QuantidadeFormato, "#,##0"), ou(cfg.PercentagemFormato, "#0")};
}

// A discount in money, blank where the line has none.
QString formatoDesconto()
{
    // Builds three sections, positive;negative;zero. With the default format this gives
    // "#,##0.00;-#,##0.00; ", whose last section is a single space, so a zero discount leaves its
    // column empty instead of printing 0.00. The minus is written out because a negative section
    // of its own replaces the automatic sign.
    const QString f = formatos().vendas;
    return f + QStringLiteral(";-") + f + QStringLiteral("; ");
}

} // namespace

// constroi runs first and creates every control and handler; the margins, title and data source
// are set on the finished report. The map is read here and not kept.
arFactura::arFactura(Membro m, ClsImprimir& job, const cls2004ConfigMapa& mapa)
    : m_(m), job_(job), rel_(std::make_unique<report::Relatorio>())
{
    constroi();
    report::Relatorio& r = *rel_;
    // Creation reads everything: margins and orientation from the map, source from the job.
    r.LeftMargin = mapa.LeftMargin;
    r.BottomMargin = mapa.BottomMargin;
    r.TopMargin = mapa.TopMargin;
    r.RightMargin = 0;
    r.Orientation = QPageLayout::Portrait;
    r.Title = job.Modelo;
    r.DataControl.Connection = job.AdoCn;
    // The statement is composed once, here. The job's entity, filter, order and choice of
    // originals must therefore be settled before this object is created; changing them afterwards
    // does not alter the rows that Run reads.
    r.DataControl.Source = SQL();
}

arFactura::~arFactura() = default;

// Reads the column from the report's current row and turns null into an empty string, so callers
// can trim and compare without a null test.
QString arFactura::texto(const QString& coluna) const
{
    const QVariant v = rel_->Fields(coluna);
    return v.isNull() ? QString() : db::Recordset::textOf(v);
}

// Null gives 0, so a caller cannot tell a missing number from a zero one. Text that Qt cannot
// convert, such as "12,50" with a decimal comma, goes on to the local money parser.
double arFactura::numero(const QString& coluna) const
{
    const QVariant v = rel_->Fields(coluna);
    if (v.isNull()) return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : DV2004RotinasBase::TextoParaMoedaLocal(v.toString()).toDouble();
}

// The result can be null, because the layouts do not build the same controls: txtUnidLinhaDoc is
// missing from Docc0001, and txtLiqEuro exists in DocCI03 alone. Test the pointer unless the
// control belongs to every layout that reaches the call.
report::Controlo* arFactura::c(report::Seccao& s, const char* nome) const { return s.Control(QString::fromLatin1(nome)); }

// The caption of the document total has a different control name in some layouts, in places by
// letter case alone. constroi creates it and rodape finds it again through this method, so both
// stay on the same name.
QString arFactura::nomeTotal() const
{
    return m_ == Base || m_ == Docc0001 ? QStringLiteral("LblTot") : m_ == DocCI03 ? QStringLiteral("Label26") : QStringLiteral("lblTot");
}

// The stored amount prints in the general sales format and the converted one in the format of its
// own currency. With MoedaBase 1 the second column and second total are euros; otherwise the
// "Escudos" column takes the escudo format and the second total is captioned as escudos. linha and
// rodape later read these formats back from OutputFormat when they write converted amounts, so
// they must be set before the report runs.
void arFactura::formatosCI03()
{
    const Formatos fm = formatos();
    const bool escudos = config::empresa().MoedaBase == 1;
    report::Seccao& d = rel_->Detail();
    report::Seccao& pf = rel_->PageFooter();
    for (const char* n : {"txtDesc1LinhaDoc", "txtDesc2LinhaDoc"}) poeFormato(d, n, formatoDesconto());
    // The negative and zero sections are a space, so a zero rate prints nothing here, unlike in
    // the other layouts, which use the percentage format.
    poeFormato(d, "txtIVALinhaDoc", QStringLiteral("#0; ; "));
    poeFormato(d, "txtLiquidoLinhaDoc", fm.vendas);
    poeFormato(d, "txtLiqEuro", fm.vendas);
    if (escudos) {
        poeFormato(d, "txtLiqEuro", fm.vendasEuros);
        c(pf, "LblEuro")->setProperty(QStringLiteral("Caption"), QStringLiteral("Total Documento (euros)"));
    } else {
        poeFormato(d, "txtLiquidoLinhaDoc", fm.vendasEscudos);
        c(pf, "LblEuro")->setProperty(QStringLiteral("Caption"), QStringLiteral("Total Documento (Esc)"));
    }
    poeFormato(d, "txtQuantLinhaDoc", fm.quantidade);
    poeFormato(d, "txtPVPLinhaDoc", fm.pvp);
    poeFormato(pf, "txtTotDesc", fm.vendas);
    poeFormato(pf, "txtTotDoc", fm.vendas);
    poeFormato(pf, "txtTotDocEuros", escudos ? fm.vendasEuros : fm.vendasEscudos);
    poeFormato(pf, "txtTotIva", fm.vendas);
    poeFormato(pf, "txtTotLiq", fm.vendas);
    // The suffix 1 to 4 must match the names given in constroi. An unused VAT row, with zero base,
    // rate and amount, prints blank instead of a row of zeros.
    for (int i = 1; i <= 4; ++i) {
        const QByteArray n = QByteArray::number(i);
        poeFormato(pf, ("txtIncIva" + n).constData(), fm.vendas + QStringLiteral("; ; "));
        poeFormato(pf, ("txtValIva" + n).constData(), fm.vendas + QStringLiteral("; ; "));
        poeFormato(pf, ("txtIva" + n).constData(), QStringLiteral("#0; ; "));
    }
}

QString arFactura::SQL() const { return SqlDocumentos(job_); }

// Documents here keep no cost centre: its column comes empty.
QString arFactura::SqlDocumentos(const ClsImprimir& job_)
{
    const auto& t = Brel2004Rotinas::Tabelas();
    // Starts from ControloVia, which holds the copies and their pages, and joins the lines that
    // ControloLinha puts on each page. These are left joins, so a page with no lines still yields
    // a row, with the line columns null. ExecucaoImp is part of the join, which keeps the rows of
    // different print runs apart. TotLiq is derived: TotIli 110 less TotDesc 10 gives 100. The arg
    // call applies to the last literal alone, so a percent sign inside the copy description
    // expression is left untouched.
    QString sql = QStringLiteral(
        "SELECT ControloVia.TipoDoc, ControloVia.IdDocumento AS CtrIdDocumento, ControloVia.NumViaDoc, ControloVia.NumPagDoc, "
        "ControloVia.NumTotPag, ") + ControloImpressao::DescricaoVia(ControloImpressao::MarcaDaCorrida(QStringLiteral("BaseDoc.PrintDoc"), QStringLiteral("BaseDoc.IdDocumento"), job_.Originais())) + QStringLiteral(" AS DescViaDoc, ControloLinha.NumLinhaDoc AS NumOrdLinha, "
        "BaseDoc.NumDocumento, BaseDoc.TxtNumDocumento, BaseDoc.RefIntDocumento, BaseDoc.RefExtDocumento, BaseDoc.PrintDoc, "
        "NULL AS CCustoDocumento, BaseDoc.TipoDestDocumento, BaseDoc.DescPagDocumento, BaseDoc.NDiasPagDocumento, BaseDoc.MoedaDocumento, "
        "BaseDoc.IdMoedaDocumento, BaseDoc.CambioDocumento, BaseDoc.NomeCliente, BaseDoc.MoradaCliente, BaseDoc.LocalidadeCliente, "
        "BaseDoc.CPostalCliente, BaseDoc.NContribuinteCliente, BaseDoc.DataEmiDocumento, BaseDoc.DataVencDocumento, BaseDoc.DataFimDocumento, "
        "BaseDoc.Localcarga, BaseDoc.DataCarga, BaseDoc.HoraCarga, BaseDoc.LocalDescarga, BaseDoc.DataDescarga, BaseDoc.HoraDescarga, "
        "BaseDoc.MeioExpDocumento, BaseDoc.Facturado, BaseDoc.TipoPvpDocumento, BaseDoc.TipoDescDocumento, "
        "BaseDoc.Iva1, BaseDoc.IncIva1, BaseDoc.ValIva1, BaseDoc.Iva2, BaseDoc.IncIva2, BaseDoc.ValIva2, BaseDoc.Iva3, BaseDoc.IncIva3, "
        "BaseDoc.ValIva3, BaseDoc.Iva4, BaseDoc.IncIva4, BaseDoc.ValIva4, BaseDoc.TotIli, (BaseDoc.TotIli - BaseDoc.TotDesc) AS TotLiq, "
        "BaseDoc.TotDesc, BaseDoc.TotIva, BaseDoc.TotDoc, BaseDoc.TotDocEuros, BaseDoc.PesoTotDoc, BaseDoc.ObsDoc, BaseDoc.ControloUser, "
        "BaseLinha.NumLinhaDoc, BaseLinha.IdProduto AS NumProduto, BaseLinha.RefProduto, BaseLinha.DesProduto, BaseLinha.QuantLinhaDoc, "
        "BaseLinha.UnidLinhaDoc, BaseLinha.PVPLinhaDoc, BaseLinha.Desc1LinhaDoc, BaseLinha.Desc2LinhaDoc, BaseLinha.IVALinhaDoc, "
        "BaseLinha.LiquidoLinhaDoc, BaseLinha.IliquidoLinhaDoc, BaseLinha.IvaIncLinhaDoc AS PvpComIva, "
        "BaseLinha.DtFimEncLinhaDoc, BArm.CodArmazem, BArm.DescArmazem, BVend.CodVendedor, BVend.NomeVendedor, "
        "BaseEnt.CodEntidade, BaseEnt.Obs1Entidade AS ObsEntidade, BaseProd.RefProduto AS CodProduto, "
        "BaseTipo.CodTipoDoc, BaseTipo.DesTipoDoc, BaseTipo.DescEmiDoc, BaseTipo.DescFimDoc "
        "FROM ((((((((ControloVia LEFT JOIN ControloLinha ON ControloVia.NumPagDoc = ControloLinha.NumPagLinha "
        "AND ControloVia.IdDocumento = ControloLinha.IdDocumento AND ControloVia.TipoDoc = ControloLinha.TipoDoc "
        "AND ControloVia.ExecucaoImp = ControloLinha.ExecucaoImp) "
        "LEFT JOIN %1 AS BaseDoc ON ControloVia.IdDocumento = BaseDoc.IDDocumento) "
        "LEFT JOIN %2 AS BArm ON BaseDoc.IdArmazemRef = BArm.IdArmazem) "
        "LEFT JOIN %3 AS BVend ON BaseDoc.IdVendedor = BVend.IdVendedor) "
        "LEFT JOIN %4 AS BaseEnt ON BaseDoc.IDEntidade = BaseEnt.IDEntidade) "
        "LEFT JOIN %5 AS BaseLinha ON ControloLinha.NumLinhaDoc = BaseLinha.NumLinhaDoc AND ControloLinha.IdDocumento = BaseLinha.IDDocumento) "
        "LEFT JOIN %6 AS BaseProd ON BaseLinha.IDProduto = BaseProd.IDProduto) "
        "LEFT JOIN %7 AS BaseTipo ON BaseDoc.IDTipoDoc = BaseTipo.IDTipoDoc) ")
        .arg(nomeTabela(t.Documento, "Documento"), nomeTabela(t.Armazem, "Armazem"), nomeTabela(t.Vendedor, "Vendedor"),
             job_.Entidade == ClsImprimir::Fornecedores ? QStringLiteral("Fornecedor") : QStringLiteral("Cliente"),
             nomeTabela(t.LinhaDocumento, "LinhaDocumento"), nomeTabela(t.Produto, "Produto"), nomeTabela(t.TipoDocumento, "TipoDocumento"));
    // Both parts are appended exactly as the job holds them, with no keyword or separator added,
    // and they can refer to the aliases above. The order has to keep the rows of one document,
    // copy and page together, because the report's groups break when CtrIdDocumento, NumViaDoc or
    // NumPagDoc changes.
    return sql + job_.SqlWHERE + job_.SQLOrder;
}

// Creates the controls once for the whole run, and the handlers then change the same objects from
// row to row. Whatever a handler hides or rewrites for one row stays that way until it is set
// again.
void arFactura::constroi()
{
    report::Relatorio& r = *rel_;
    const config::Cls2004Empresa& emp = config::empresa();
    const Formatos fm = formatos();
    // arDocCI03 has the header of FactBase; arDocc0001 a plain one of its own.
    const bool base = m_ == Base || m_ == DocCI03;
    const bool plano = m_ == Docc0001;

    // The page header of each page group: company, document box, customer, references,
    // transport, line headings. It heads the group of the page (one printed page each), so it
    // reads the row that opens the page.
    r.PageHeader().Height = 0;
    // Three nested groups: document, copy and page. The outer two have no height and serve as
    // hooks for the table of contents. ligaHandlers fetches them by index 0, 1 and 2, so the order
    // of these AddGroup calls matters.
    report::Seccao& g1 = r.AddGroup(QStringLiteral("GroupHeader1"), QStringLiteral("CtrIdDocumento"));
    g1.Height = 0;
    report::Seccao& g2 = r.AddGroup(QStringLiteral("GroupHeader2"), QStringLiteral("NumViaDoc"));
    g2.Height = 0;
    report::Seccao& ph = r.AddGroup(QStringLiteral("GroupHeader3"), QStringLiteral("NumPagDoc"));
    // The height is fixed and growth is off because the line headings are placed from the bottom
    // edge of this section. A taller header moves them down with it, away from the transport band,
    // which has its own fixed position.
    ph.Height = base ? 3800 : 4350;
    ph.CanGrow = false;
    // Company text starts just below the coloured box: in Fact4002 the box is 650 high and the
    // text begins at 700, in Fact5002 the figures are 450 and 500. The layouts without a box start
    // at the top.
    const double yEmp = base || plano ? 0 : m_ == Fact4002 ? 700 : 500;
    if (!base && !plano) {
        report::Controlo* img = poeCaixa(ph, "Image1", 0, 0, m_ == Fact4002 ? 1200 : 2400, m_ == Fact4002 ? 650 : 450);
        img->setProperty(QStringLiteral("BackStyle"), 1);
        img->setProperty(QStringLiteral("BackColor"), QColor(0, 70, 140));
    }
    double y = yEmp;
    // y moves on only where the name is printed, so Fact5002's seven lines start directly under
    // its box. In Fact4002 they start at 700 + 330 = 1030 and end at 1030 + 7 x 200 = 2430, just
    // above the reference box at 2480. In Base they end at 1730, above the customer block at 1800,
    // so an eighth line would not fit in either.
    if (m_ != Fact5002) {
        poeRotulo(ph, "NomeEmpresa", emp.EmpresaNome, 0, y, 5400, 330, 12, true);
        y += 330;
    }
    // These captions are copied from the company settings while the report is being built, so a
    // later change of settings shows only in a newly created object.
    const QString obs[7] = {emp.EmpresaObs, emp.EmpresaMorada, emp.EmpresaCPostal, emp.EmpresaCapitalSocial, emp.EmpresaConservatoria,
                            emp.EmpresaTelefones, QStringLiteral("Contribuinte Nº ") + emp.EmpresaNCtr()};
    const char* nomesObs[7] = {"ObsEmp1", "ObsEmp2", "ObsEmp3", "ObsEmp4", "ObsEmp5", "ObsEmp6", "ObsEmp7"};
    for (int i = 0; i < 7; ++i, y += 200) poeRotulo(ph, nomesObs[i], obs[i], 0, y, 5400, 200, 7);

    // Document box.
    poeCaixa(ph, "Shape1", 5800, 0, 4500, base || plano ? 900 : 1200);
    poeCampo(ph, "arTxtNumDocumento", "TxtNumDocumento", 5900, 60, 4300, 300, 0, 11)->setProperty(QStringLiteral("Font.Bold"), true);
    if (plano) {
        poeLinha(ph, "Line1", 5800, 400, 10300, 400);
        poeLinha(ph, "Line2", 8000, 400, 8000, 900);
        poeRotulo(ph, "txtTextoVia", {}, 5900, 500, 2000, 250, 8, true);
        poeCampo(ph, "arDataEmiDocumento", "DataEmiDocumento", 8050, 500, 2200, 225, 2);
    } else if (!base) {
        poeLinha(ph, "Line1", 5800, 400, 10300, 400);
        poeRotulo(ph, "Label28", QStringLiteral("Emissão"), 5900, 420, 1400, 200, 7);
        poeRotulo(ph, "Label29", QStringLiteral("Vencimento"), 7300, 420, 1400, 200, 7);
        poeLinha(ph, "Line4", 7250, 400, 7250, 1200);
        poeLinha(ph, "Line5", 8700, 400, 8700, 1200);
        poeLinha(ph, "Line6", 5800, 640, 8700, 640);
        poeCampo(ph, "arDataEmiDocumento", "DataEmiDocumento", 5900, 700, 1300);
        poeCampo(ph, "txtDataVencDocumento", "DataVencDocumento", 7300, 700, 1300);
        poeRotulo(ph, "txtTextoVia", {}, 8750, 600, 1500, 250, 8, true, 2);
    } else {
        poeLinha(ph, "Line2", 8000, 400, 8000, 900);
        poeCampo(ph, "arDataEmiDocumento", "DataEmiDocumento", 5900, 500, 2000);
        poeRotulo(ph, "txtTextoVia", {}, 8050, 500, 2200, 250, 8, true, 2);
    }
    poeCampo(ph, "arDescViaDoc", "DescViaDoc", 5900, 0, 100)->Visible = false;
    poeCampo(ph, "txtNumViaDoc", "NumViaDoc", 6000, 0, 100)->Visible = false;
    poeCampo(ph, "txtPrintDoc", "PrintDoc", 6100, 0, 100)->Visible = false;
    poeCampo(ph, "txtFacturado", "Facturado", 6200, 0, 100)->Visible = false;
    // Both start hidden and are switched by cabecalhoPagina from the document's state. The line
    // runs from the top left corner to (10300, 3000), a diagonal stroke across the header for an
    // annulled document.
    poeRotulo(ph, "lblStatus", {}, 5800, base || plano ? 920 : 1220, 4500, 180, 8, true, 2)->Visible = false;
    poeLinha(ph, "LinhaStatus", 0, 0, 10300, 3000)->Visible = false;

    // Customer and references.
    const double yCli = base ? 1800 : plano ? 1600 : 1400;
    if (m_ == Fact4002) poeCaixa(ph, "Shape10", 5800, yCli, 4500, 1100);
    poeRotulo(ph, "Label1", QStringLiteral("Exmos.Srs.:"), 5900, yCli + 20, 1500, 200, 7);
    poeCampo(ph, "txtNomeCliente", "NomeCliente", 5900, yCli + 230, 4300, 220, 0, 9);
    poeCampo(ph, "txtMoradaCliente", "MoradaCliente", 5900, yCli + 450, 4300);
    poeCampo(ph, "txtLocalidadeCliente", "LocalidadeCliente", 5900, yCli + 660, 4300);
    poeCampo(ph, "txtCPostalCliente", "CPostalCliente", 5900, yCli + 870, 4300);
    if (plano) {
        poeRotulo(ph, "Label4", QStringLiteral("V/Referência :"), 0, 2000, 1400, 220, 8);
        poeCampo(ph, "txtRefExtDocumento", "RefExtDocumento", 1450, 2000, 2500);
        poeRotulo(ph, "Label5", QStringLiteral("N/Referência :"), 0, 2240, 1400, 220, 8);
        poeCampo(ph, "txtRefIntDocumento", "RefIntDocumento", 1450, 2240, 2500);
    } else if (!base) {
        poeCaixa(ph, "Shape9", 0, 2480, 5400, 500);
        poeLinha(ph, "Line7", 2700, 2480, 2700, 2980);
        poeLinha(ph, "Line8", 0, 2700, 5400, 2700);
        poeRotulo(ph, "Label4", QStringLiteral("V/Referência"), 60, 2500, 2600, 200, 7);
        poeCampo(ph, "txtRefExtDocumento", "RefExtDocumento", 60, 2730, 2600);
        poeRotulo(ph, "Label5", QStringLiteral("N/Referência "), 2760, 2500, 2600, 200, 7);
        poeCampo(ph, "txtRefIntDocumento", "RefIntDocumento", 2760, 2730, 2600);
    } else {
        poeRotulo(ph, "Label2", QStringLiteral("Código..........:"), 0, yCli + 20, 1500, 220, 8);
        poeCampo(ph, "txtCodEntidade", "CodEntidade", 1550, yCli + 20, 2500);
        poeRotulo(ph, "Label3", QStringLiteral("V/ NºCtr........:"), 0, yCli + 260, 1500, 220, 8);
        poeCampo(ph, "txtNContribuinteCliente", "NContribuinteCliente", 1550, yCli + 260, 2500);
        poeRotulo(ph, "Label4", QStringLiteral("V/Referência :"), 0, yCli + 500, 1500, 220, 8);
        poeCampo(ph, "txtRefExtDocumento", "RefExtDocumento", 1550, yCli + 500, 2500);
        poeRotulo(ph, "Label5", QStringLiteral("N/Referência :"), 0, yCli + 740, 1500, 220, 8);
        poeCampo(ph, "txtRefIntDocumento", "RefIntDocumento", 1550, yCli + 740, 2500);
    }

    // Transport row.
    const double yT = base ? 2800 : plano ? 2700 : 3050;
    // The grey band is created before its captions because later controls are drawn over earlier
    // ones; created after them, it would cover them. BackStyle 1 makes the box opaque, without
    // which BackColor would not show.
    poeCaixa(ph, "Shape3", 0, yT, 10300, 230)->setProperty(QStringLiteral("BackStyle"), 1);
    c(ph, "Shape3")->setProperty(QStringLiteral("BackColor"), QColor(224, 224, 224));
    // The plain layout has no loading or unloading data, so this band carries the notes, the tax
    // number and the payment terms instead. Names such as Label3 and Label7 label different things
    // from one layout to another, so check m_ before using one of them in a handler.
    if (plano) {
        poeRotulo(ph, "Label7", QStringLiteral("Observações"), 0, yT, 5000, 220, 7, true);
        poeRotulo(ph, "Label3", QStringLiteral("V/ Nº Contribuinte"), 5000, yT, 2300, 220, 7, true);
        poeRotulo(ph, "Label9", QStringLiteral("Condições de Pagamento"), 7300, yT, 3000, 220, 7, true);
        poeCampo(ph, "txtObsDoc", "ObsDoc", 0, yT + 250, 5000, 450)->setProperty(QStringLiteral("WordWrap"), true);
        poeCampo(ph, "txtNContribuinteCliente", "NContribuinteCliente", 5000, yT + 250, 2300);
        poeCampo(ph, "txtDescPagDocumento", "DescPagDocumento", 7300, yT + 250, 3000);
    } else if (!base) {
        poeRotulo(ph, "Label6", QStringLiteral("Carga"), 0, yT, 1900, 220, 7, true);
        poeRotulo(ph, "Label7", QStringLiteral("Descarga"), 1900, yT, 1900, 220, 7, true);
        poeRotulo(ph, "Label8", QStringLiteral("Meio de Expedição"), 3800, yT, 1800, 220, 7, true);
        poeRotulo(ph, "Label9", QStringLiteral("Condições de Pagamento"), 5600, yT, 2200, 220, 7, true);
        poeRotulo(ph, "Label2", QStringLiteral("Cliente"), 7800, yT, 1100, 220, 7, true);
        poeRotulo(ph, "Label3", QStringLiteral("V/ NºCtr."), 8900, yT, 1400, 220, 7, true);
        poeCampo(ph, "txtLocalcarga", "Localcarga", 0, yT + 250, 1900);
        poeCampo(ph, "txtLocalDescarga", "LocalDescarga", 1900, yT + 250, 1900);
        poeCampo(ph, "txtMeioExpDocumento", "MeioExpDocumento", 3800, yT + 250, 1800);
        poeCampo(ph, "txtDescPagDocumento", "DescPagDocumento", 5600, yT + 250, 2200);
        poeCampo(ph, "txtCodEntidade", "CodEntidade", 7800, yT + 250, 1100);
        poeCampo(ph, "txtNContribuinteCliente", "NContribuinteCliente", 8900, yT + 250, 1400);
        // Date, time and the word between them form one group for each side. cabecalhoPagina hides
        // a group when its place of loading or unloading is empty, and finds the controls by these
        // names.
        poeCampo(ph, "txtDataCarga", "DataCarga", 0, yT + 480, 900);
        poeRotulo(ph, "LBLAS1", QStringLiteral("às"), 900, yT + 480, 250, 220);
        poeCampo(ph, "txtHoraCarga", "HoraCarga", 1150, yT + 480, 700);
        poeCampo(ph, "txtDataDescarga", "DataDescarga", 1900, yT + 480, 900);
        poeRotulo(ph, "LBLAS2", QStringLiteral("às"), 2800, yT + 480, 250, 220);
        poeCampo(ph, "txtHoraDescarga", "HoraDescarga", 3050, yT + 480, 700);
        poeCampo(ph, "txtObsDoc", "ObsDoc", 0, yT + 750, 10300);
    } else {
        poeRotulo(ph, "Label6", QStringLiteral("Data e Local de Carga"), 0, yT, 2600, 220, 7, true);
        poeRotulo(ph, "Label7", QStringLiteral("Data e Local de Descarga"), 2600, yT, 2600, 220, 7, true);
        poeRotulo(ph, "Label8", QStringLiteral("Meio de Expedição"), 5200, yT, 2400, 220, 7, true);
        poeRotulo(ph, "Label9", QStringLiteral("Condições de Pagamento"), 7600, yT, 2700, 220, 7, true);
        poeCampo(ph, "txtDataCarga", "DataCarga", 0, yT + 250, 900);
        poeCampo(ph, "txtLocalcarga", "Localcarga", 900, yT + 250, 1700);
        poeCampo(ph, "txtDataDescarga", "DataDescarga", 2600, yT + 250, 900);
        poeCampo(ph, "txtLocalDescarga", "LocalDescarga", 3500, yT + 250, 1700);
        poeCampo(ph, "txtMeioExpDocumento", "MeioExpDocumento", 5200, yT + 250, 2400);
        poeCampo(ph, "txtDescPagDocumento", "DescPagDocumento", 7600, yT + 250, 2700);
        if (m_ == DocCI03) poeCampo(ph, "txtObsDoc", "ObsDoc", 0, yT + 520, 5100);
    }

    // Line headings; the 5002 layout has one discount column and a wider description.
    const double yH = ph.Height - 300;
    // Headings hang 300 above the bottom of the header: at 3500 where the header is 3800 high and
    // at 4050 where it is 4350. Anything placed above them has to end before that point.
    poeCaixa(ph, "Shape4", 0, yH, 10300, 260)->setProperty(QStringLiteral("BackStyle"), 1);
    c(ph, "Shape4")->setProperty(QStringLiteral("BackColor"), QColor(224, 224, 224));
    const bool d2 = m_ == Fact4002 || m_ == Base;
    const bool ci = m_ == DocCI03;
    // The discount columns hold amounts: the designation gives up what they need.
    const double larguraDes = plano ? 4250 : ci ? 2900 : d2 ? 3200 : 3900;
    // One table drives both the headings and the detail fields. The widths have to fit the 10300
    // of the ruled lines: in Base, 1400 + 3200 + 850 + 550 + 1000 + 700 + 700 + 450 + 1450 =
    // 10300. Widening one column means taking the same amount from another, usually the
    // designation.
    struct Coluna {
        const char *titulo, *nome, *campoNome, *coluna;
        double w;
        int alinha;
        bool existe;
    } const colunas[] = {
        {ci ? "  Referência" : " Referência", "Label14", "txtRefProduto", "RefProduto", 1400, 0, true},
        {" Designação", "Label15", "txtDesProduto", "DesProduto", larguraDes, 0, true},
        {"Quant.", "lblpvp", "txtQuantLinhaDoc", "QuantLinhaDoc", 850, 1, true},
        {ci ? "UN." : "Unid.", "Label17", "txtUnidLinhaDoc", "UnidLinhaDoc", 550, 2, !plano},
        {"Pr.Unitário", "Label18", "txtPVPLinhaDoc", "PVPLinhaDoc", 1000, 1, true},
        // The plain layout's one discount column carries both discounts, as 5002's does.
        {plano ? "Desc." : "D1", "Label19", "txtDesc1LinhaDoc", "Desc1LinhaDoc", 700, 1, true},
        {"D2", "Label20", "txtDesc2LinhaDoc", "Desc2LinhaDoc", 700, 1, d2},
        {"IVA", "Label21", "txtIVALinhaDoc", "IVALinhaDoc", ci ? 300.0 : 450.0, 1, true},
        {"Liquido", "Label22", "txtLiquidoLinhaDoc", "LiquidoLinhaDoc", ci ? 2600.0 : 1450.0, 1, true},
    };
    report::Seccao& d = r.Detail();
    // Each line takes one row of fixed height. DocCI03 relies on this: it places its second
    // discount field at 240, below the 225 of the row, and because the section cannot grow the
    // field stays out of print.
    d.Height = 225;
    d.CanGrow = false;
    double x = 0;
    // Heading and field get the same x and width, so they stay aligned. A column the layout lacks
    // is skipped before x advances, and the columns to its right close the gap.
    for (const Coluna& k : colunas) {
        if (!k.existe) continue;
        poeRotulo(ph, k.nome, QString::fromUtf8(k.titulo), x, yH + 30, k.w, 220, 7.5, true, k.alinha);
        poeCampo(d, k.campoNome, k.coluna, x, 0, k.w, 225, k.alinha);
        x += k.w;
    }
    poeCampo(d, "txtNumProduto", "NumProduto", 0, 0, 100)->Visible = false;
    if (ci) {
        // "Liquido" over two columns: escudos, then euros.
        report::Controlo* liq = c(d, "txtLiquidoLinhaDoc");
        // The 2600 of this column is split into two halves of 1300. Both fields are bound to the
        // same stored amount, and linha then replaces the text of the one whose currency is not
        // the stored one.
        liq->Width = 1300;
        poeCampo(d, "txtLiqEuro", "LiquidoLinhaDoc", liq->Left + 1300, 0, 1300, 225, 1);
        // The heading becomes two levels: "Liquido" from yH - 10 with a height of 130 ends at yH +
        // 120, exactly where the two currency captions begin.
        ph.Control(QStringLiteral("Label22"))->Top = yH - 10;
        ph.Control(QStringLiteral("Label22"))->Height = 130;
        // Label28 and Label29 also name the date captions of Fact4002 and Fact5002. The two uses
        // never meet in one report, since this branch runs for DocCI03 alone.
        poeRotulo(ph, "Label28", QStringLiteral("Escudos"), liq->Left, yH + 120, 1300, 130, 6, false, 1);
        poeRotulo(ph, "Label29", QStringLiteral("Euros"), liq->Left + 1300, yH + 120, 1300, 130, 6, false, 1);
        // The second discount under the first, off the row.
        report::Controlo* d1 = c(d, "txtDesc1LinhaDoc");
        poeCampo(d, "txtDesc2LinhaDoc", "Desc2LinhaDoc", d1->Left, 240, d1->Width, 225, 1);
    }

    // Page footer: the VAT summary, the charges and the totals, covered but on the last page.
    report::Seccao& pf = r.PageFooter();
    pf.Height = 2000;
    poeLinha(pf, "Line3", 0, 20, 10300, 20);
    poeRotulo(pf, "Label13", QStringLiteral("Processado por Computador"), 0, 1750, 3000, 200, 6);
    poeRotulo(pf, "Programa", kPrograma, 3000, 1750, 3500, 200, 6);
    poeRotulo(pf, "lblIncIva", QStringLiteral("Incidência"), 0, 80, 1500, 200, 7, true, 1);
    poeRotulo(pf, "lbltaxaIva", QStringLiteral("Tx"), 1500, 80, 600, 200, 7, true, 1);
    poeRotulo(pf, "lblValorIva", QStringLiteral("Valor IVA"), 2100, 80, 1400, 200, 7, true, 1);
    // Rows sit at 290, 500, 710 and 920. The names are joined with the row number, and the
    // temporary byte arrays live until the end of each call, so the pointers are valid inside
    // poeCampo but must not be kept.
    for (int i = 1; i <= 4; ++i) {
        const double yi = 80 + 210.0 * i;
        const QByteArray n = QByteArray::number(i);
        poeCampo(pf, ("txtIncIva" + n).constData(), ("IncIva" + n).constData(), 0, yi, 1500, 210, 1);
        poeCampo(pf, ("txtIva" + n).constData(), ("Iva" + n).constData(), 1500, yi, 600, 210, 1);
        poeCampo(pf, ("txtValIva" + n).constData(), ("ValIva" + n).constData(), 2100, yi, 1400, 210, 1);
    }
    poeRotulo(pf, "lblPortes", QStringLiteral("Portes"), 4000, 80, 1500, 200, 7, true, 1);
    // This label has no column behind it. linha writes its caption when it meets a charges line,
    // and rodape reads the caption back to decide whether to show the amount.
    poeRotulo(pf, "valorPortes", {}, 4000, 300, 1500, 210, 8, false, 1);
    poeCaixa(pf, "Shape6", 6300, 60, 4000, 1600);
    poeCaixa(pf, "Shape7", 6300, 60, 2000, 1600);
    poeCaixa(pf, "Shape8", 6300, 1100, 4000, 560);
    poeRotulo(pf, "Label23", QStringLiteral("Total Mercadoria"), 6350, 100, 1900, 210, 7);
    poeCampo(pf, "txtTotLiq", "TotLiq", 8300, 100, 1950, 210, 1);
    poeRotulo(pf, "Label24", QStringLiteral("Total Descontos"), 6350, 340, 1900, 210, 7);
    poeCampo(pf, "txtTotDesc", "TotDesc", 8300, 340, 1950, 210, 1);
    poeRotulo(pf, "Label25", QStringLiteral("Total Iva"), 6350, 580, 1900, 210, 7);
    poeCampo(pf, "txtTotIva", "TotIva", 8300, 580, 1950, 210, 1);
    poeRotulo(pf, nomeTotal().toLatin1().constData(), QStringLiteral("Total Documento"), 6350, 1150, 1900, 230, 8, true);
    poeCampo(pf, "txtTotDoc", "TotDoc", 8300, 1150, 1950, 230, 1, 9)->setProperty(QStringLiteral("Font.Bold"), true);
    poeRotulo(pf, plano ? "lblEuro" : "LblEuro", QStringLiteral("Total Documento (euros)"), 6350, 1400, 1900, 210, 7);
    poeCampo(pf, "txtTotDocEuros", "TotDocEuros", 8300, 1400, 1950, 210, 1);
    poeRotulo(pf, "lblPagina", {}, 0, 1520, 3000, 210, 7);
    poeCampo(pf, "txtNumPagDoc", "NumPagDoc", 0, 0, 100)->Visible = false;
    poeCampo(pf, "txtNumTotPag", "NumTotPag", 0, 0, 100)->Visible = false;
    if (m_ == Fact5002) poeCampo(pf, "txtDescFimDoc", "DescFimDoc", 0, 1680, 10300, 60, 0, 6);
    // The white boxes are created after the figures so that they are drawn on top of them. rodape
    // shows them on pages before the last and hides them on the last one, which reveals the VAT
    // summary and totals.
    for (auto [nome, rect] : {std::pair{"cxIva", QRectF(0, 60, 3600, 1000)}, std::pair{"cxTotais", QRectF(3950, 60, 6400, 1620)}}) {
        // The closing text of arDocCI03 lies between the two boxes.
        if (ci && QByteArray(nome) == "cxTotais") poeCampo(pf, "txtDescFimDoc", "DescFimDoc", 0, 1300, 6000, 220, 0, 7);
        report::Controlo* cx = poeCaixa(pf, nome, rect.x(), rect.y(), rect.width(), rect.height());
        cx->setProperty(QStringLiteral("BackStyle"), 1);
        cx->setProperty(QStringLiteral("BackColor"), QColor(Qt::white));
        cx->setProperty(QStringLiteral("LineColor"), QColor(Qt::white));
    }
    // A signed document's ATCUD and QR code between the VAT summary and the totals, its
    // certification phrase under the totals; on every page, over the boxes.
    fiscal_ = std::make_unique<BlocoFiscal>(pf, 4000, 560, 960, 6300, 1720, 4000);

    // Formats, by the company's settings.
    if (ci) {
        // DocCI03 has its own formats and leaves early, so it has to attach the handlers itself;
        // without this call its pages would print with no captions, conversions or kept footer
        // values.
        formatosCI03();
        ligaHandlers();
        return;
    }
    for (const char* n : {"txtDesc1LinhaDoc", "txtDesc2LinhaDoc"}) poeFormato(d, n, formatoDesconto());
    poeFormato(d, "txtIVALinhaDoc", fm.percentagem);
    poeFormato(d, "txtLiquidoLinhaDoc", fm.vendas);
    poeFormato(d, "txtQuantLinhaDoc", fm.quantidade);
    poeFormato(d, "txtPVPLinhaDoc", fm.pvp);
    const QString lblTot = nomeTotal();
    // With MoedaBase 1 the amounts are in escudos and the total is repeated in euros. Otherwise a
    // single total is wanted, and the amounts carry the EUR suffix in their format.
    if (emp.MoedaBase == 1) {
        for (const char* n : {"txtTotDoc", "txtTotDesc", "txtTotIva", "txtTotLiq"}) poeFormato(pf, n, fm.vendas);
        poeFormato(pf, "txtTotDocEuros", fm.vendasEuros);
    } else {
        c(pf, "txtTotDocEuros")->Visible = false;
        pf.Control(QStringLiteral("LblEuro"))->Visible = false;
        // Caption and value move down together, from 1150 to 1334, towards the place of the second
        // total. Both stay inside the lower box, which spans 1100 to 1660.
        pf.Control(lblTot)->Top += 184;
        c(pf, "txtTotDoc")->Top += 184;
        for (const char* n : {"txtTotDoc", "txtTotDesc", "txtTotIva", "txtTotLiq"}) poeFormato(pf, n, fm.vendas + QStringLiteral(" EUR"));
    }
    // A zero base or VAT amount prints blank, but a zero rate prints as a number, because the
    // third section repeats the percentage format: the default gives "#0; ;#0", which prints 0 as
    // "0".
    for (int i = 1; i <= 4; ++i) {
        const QByteArray n = QByteArray::number(i);
        poeFormato(pf, ("txtIncIva" + n).constData(), fm.vendas + QStringLiteral("; ; "));
        poeFormato(pf, ("txtValIva" + n).constData(), fm.vendas + QStringLiteral("; ; "));
        poeFormato(pf, ("txtIva" + n).constData(), fm.percentagem + QStringLiteral("; ;") + fm.percentagem);
    }

    ligaHandlers();
}

// The handlers capture this and are stored in the report that rel_ owns, so they refer to this
// very object, which must stay at its address for as long as the report can run.
void arFactura::ligaHandlers()
{
    report::Relatorio& r = *rel_;
    report::Seccao& g1 = r.GroupHeader(0);
    report::Seccao& g2 = r.GroupHeader(1);
    report::Seccao& g3 = r.GroupHeader(2);
    report::Seccao& d = r.Detail();
    report::Seccao& pf = r.PageFooter();
    g1.BeforePrint = [this](report::Seccao&) {
        // The entry is added only when the group opens on page 1, so a selection that begins
        // further into a document adds none here.
        if (numero(QStringLiteral("NumPagDoc")) == 1) rel_->TOCAdd(texto(QStringLiteral("TxtNumDocumento")));
    };
    g2.BeforePrint = [this](report::Seccao&) {
        // The backslash separates levels in the table of contents, which places the copy under the
        // entry of its document.
        if (numero(QStringLiteral("NumPagDoc")) == 1)
            rel_->TOCAdd(texto(QStringLiteral("TxtNumDocumento")) + u'\\' + texto(QStringLiteral("DescViaDoc")));
    };
    // Each page group is a printed page of its own.
    g3.Format = [this](report::Seccao& s) {
        // A value of 1 starts a new page before the section. The first page group is exempt,
        // otherwise the output would open with a blank page.
        s.NewPage = primeiraPagina_ ? 0 : 1;
        primeiraPagina_ = false;
        cabecalhoPagina(s);
    };
    g3.BeforePrint = [this](report::Seccao&) {
        // The footer closes the page once the next page's row is read: it prints the values
        // of the row that opened its page.
        rodapeValores_.clear();
        // Keeps the raw value of each bound footer control under the control's name, so that
        // rodape can put it back in the same control. Labels have no DataField and are left out.
        // The map is cleared first so that no value of the previous page survives.
        report::Seccao& pf = rel_->PageFooter();
        for (int i = 0; i < pf.ControlCount(); ++i) {
            const QString col = pf.Control(i)->property(QStringLiteral("DataField")).toString();
            if (!col.isEmpty()) rodapeValores_.insert(pf.Control(i)->Name, rel_->Fields(col));
        }
        // These three are kept for the same reason as the map: by the time rodape runs, the
        // current row may already belong to another page or document.
        pagina_ = numero(QStringLiteral("NumPagDoc"));
        totalPaginas_ = numero(QStringLiteral("NumTotPag"));
        docPagina_ = qint32(std::lround(numero(QStringLiteral("CtrIdDocumento"))));
        rel_->TOCAdd(texto(QStringLiteral("TxtNumDocumento")) + u'\\' + texto(QStringLiteral("DescViaDoc")));
    };
    d.Format = [this](report::Seccao&) { linha(); };
    r.GroupFooter(2).Height = 0;
    // Starts the charges from zero for the next page group. Copies repeat the same lines, so
    // without this a charge of 5.00 would show as 10.00 on the second copy.
    r.GroupFooter(2).Format = [this](report::Seccao&) { TotalPortes = 0; };
    r.GroupFooter(1).Height = 0;
    r.GroupFooter(0).Height = 0;
    pf.Format = [this](report::Seccao& s) { rodape(s); };
}

// Runs from the page group's Format and appends one entry to idDocPagina_ at each call, so that
// the list follows the printed pages. Calling it from anywhere else would shift the pages
// PrintProgress looks up.
void arFactura::cabecalhoPagina(report::Seccao& s)
{
    const bool base = m_ == Base;
    const QVariant f = rel_->Fields(QStringLiteral("Facturado"));
    // An empty state counts as open.
    const double estado = f.isNull() || texto(QStringLiteral("Facturado")).trimmed().isEmpty() ? 0 : numero(QStringLiteral("Facturado"));
    report::Controlo* status = c(s, "lblStatus");
    report::Controlo* risco = c(s, "LinhaStatus");
    // State 0 shows the open caption, 1 hides the caption and the stroke, 2 shows both. Each
    // branch sets both controls because they keep what the previous page left: an open document
    // after an annulled one needs the stroke switched off.
    if (estado == 0) {
        status->setProperty(QStringLiteral("Caption"), base ? QStringLiteral("Documento EM ABERTO") : QStringLiteral("DOCUMENTO EM ABERTO"));
        status->Visible = true;
        risco->Visible = false;
    } else if (estado == 1) {
        status->setProperty(QStringLiteral("Caption"), QString());
        status->Visible = false;
        risco->Visible = false;
    } else if (estado == 2) {
        status->setProperty(QStringLiteral("Caption"), base ? QStringLiteral("Documento ANULADO") : QStringLiteral("DOCUMENTO ANULADO"));
        status->Visible = true;
        risco->Visible = true;
    }
    // Restricted to these two layouts because the others lack the time fields and the "às" labels,
    // and the lookup result is used here without a null test.
    if (m_ == Fact4002 || m_ == Fact5002) {
        const bool carga = !texto(QStringLiteral("Localcarga")).trimmed().isEmpty();
        for (const char* n : {"txtDataCarga", "txtHoraCarga", "LBLAS1"}) c(s, n)->Visible = carga;
        const bool descarga = !texto(QStringLiteral("LocalDescarga")).trimmed().isEmpty();
        for (const char* n : {"txtDataDescarga", "txtHoraDescarga", "LBLAS2"}) c(s, n)->Visible = descarga;
    }
    // The copy's caption carries the reprint mark itself.
    c(s, "txtTextoVia")->setProperty(QStringLiteral("Caption"), texto(QStringLiteral("DescViaDoc")));
    // Only the first copy of a document in state 1 can mark it as printed; the other pages store 0
    // to keep the index in step. Document 57 with two copies of two pages gives 57, 57, 0, 0.
    const bool marca = estado == 1 && numero(QStringLiteral("NumViaDoc")) == 1;
    idDocPagina_.push_back(marca ? qint32(std::lround(numero(QStringLiteral("CtrIdDocumento")))) : 0);
}

// Handles three kinds of line. A charges line is hidden and its amount goes to the footer, a line
// without a product shows just its reference and designation, and a product line shows its
// figures, recalculated by precoEDescontos.
void arFactura::linha()
{
    report::Seccao& d = rel_->Detail();
    const QString ref = texto(QStringLiteral("RefProduto")).trimmed().toUpper();
    const bool portes = ref == u"PORTES";
    // A null product number reads as 0 through numero, so free text lines and pages without lines
    // are covered as well.
    const bool semProduto = portes || numero(QStringLiteral("NumProduto")) == 0;
    // Visibility is set in both directions because the same controls serve every row; hiding alone
    // would leave the figures of later product lines hidden too.
    for (const char* n : {"txtDesc1LinhaDoc", "txtDesc2LinhaDoc", "txtIVALinhaDoc", "txtQuantLinhaDoc", "txtPVPLinhaDoc", "txtLiquidoLinhaDoc",
                          "txtUnidLinhaDoc", "txtLiqEuro"})
        if (report::Controlo* k = c(d, n)) k->Visible = !semProduto;
    if (m_ == DocCI03 && !semProduto) {
        // The "Escudos" column holds escudos and the "Euros" column euros, whichever is stored.
        report::Controlo* liq = c(d, "txtLiquidoLinhaDoc");
        report::Controlo* eur = c(d, "txtLiqEuro");
        const Currency valor = DV2004RotinasBase::TextoParaMoedaLocal(liq->property(QStringLiteral("Text")).toString());
        // Just the column of the other currency is rewritten, from the amount read before either
        // text changes. With MoedaBase 1, 1002.41 escudos puts 5 euros in the second column;
        // otherwise 5 euros puts 1002.41 in the first, each then shown with the decimals of its
        // own format.
        if (config::empresa().MoedaBase == 1)
            eur->setProperty(QStringLiteral("Text"), platform::Format(valor.toDouble() / kCambio, eur->property(QStringLiteral("OutputFormat")).toString()));
        else
            liq->setProperty(QStringLiteral("Text"), platform::Format(valor.toDouble() * kCambio, liq->property(QStringLiteral("OutputFormat")).toString()));
    }
    if (!semProduto) precoEDescontos();
    c(d, "txtRefProduto")->Visible = !portes;
    c(d, "txtDesProduto")->Visible = !portes;
    if (portes) {
        // Both amounts are brought to four decimals and added as Currency, so binary fractions do
        // not build up over several charges lines. Lines of 5 and 7.50 on one page give a caption
        // of 12.50.
        const Currency soma = DV2004RotinasBase::TextoParaMoedaLocal(platform::Format(TotalPortes, QStringLiteral("0.0000")))
                            + DV2004RotinasBase::TextoParaMoedaLocal(platform::Format(numero(QStringLiteral("LiquidoLinhaDoc")), QStringLiteral("0.0000")));
        TotalPortes = soma.toDouble();
        c(rel_->PageFooter(), "valorPortes")->setProperty(QStringLiteral("Caption"), platform::Format(TotalPortes, formatos().vendas));
    }
}

// The line on the basis of its net, VAT excluded: the unit price of its gross (a price entered
// with VAT printed without it) and what its discounts take off in money, so that quantity x
// price - discounts = net, and the nets and discounts add up to the footer's totals. Two
// discount columns split it by the first discount's rate; one column takes it all.
void arFactura::precoEDescontos()
{
    report::Seccao& d = rel_->Detail();
    const int casas = DV2004RotinasBase::NumeroCasasDecimais(formatos().vendas);
    const double qt = numero(QStringLiteral("QuantLinhaDoc"));
    double pvp = numero(QStringLiteral("PVPLinhaDoc"));
    // Takes the VAT out of a price entered with it: 119 at 19 % becomes 119 x 100 / 119 = 100. A
    // price already without VAT passes unchanged.
    if (numero(QStringLiteral("PvpComIva")) == 1) pvp = pvp * 100 / (100 + numero(QStringLiteral("IVALinhaDoc")));
    const Currency liquido = Currency::fromDouble(numero(QStringLiteral("LiquidoLinhaDoc")));
    Currency bruto = Currency::fromDouble(numero(QStringLiteral("IliquidoLinhaDoc")));
    // A line kept without its gross: its quantity at its price.
    if (bruto == Currency()) bruto = platform::arredonda(Currency::fromDouble(pvp * qt), casas, platform::Rounding::HalfUp);
    // Works back from the gross instead of using the stored price, so a rounded gross still agrees
    // with the line: 100 for a quantity of 3 gives 33.333..., and the mask decides how many
    // decimals to show. A zero quantity cannot be divided by and a zero gross would say nothing,
    // so both fall back to the price without VAT.
    const double preco = qt != 0 && bruto != Currency() ? bruto.toDouble() / qt : pvp;
    // The quantity as sold and the price with the decimals that make quantity x price the gross.
    if (report::Controlo* qtCampo = c(d, "txtQuantLinhaDoc"))
        qtCampo->setProperty(QStringLiteral("Text"),
                             platform::Format(qt, LinhaImpressa::mascaraQuantidade(qtCampo->property(QStringLiteral("OutputFormat")).toString(), qt)));
    report::Controlo* pvpCampo = c(d, "txtPVPLinhaDoc");
    pvpCampo->setProperty(QStringLiteral("Text"),
                          platform::Format(preco, LinhaImpressa::mascaraPreco(pvpCampo->property(QStringLiteral("OutputFormat")).toString(), qt, preco,
                                                                              bruto.toDouble())));
    // The discount is the difference between two amounts and not a product of rates, so gross less
    // discount gives the net exactly, whatever rounding went into the stored net.
    const Currency desconto = bruto - liquido;
    Currency d1 = desconto, d2;
    // arDocCI03's second discount lies off the row: its first column takes both.
    if (m_ != DocCI03 && c(d, "txtDesc2LinhaDoc") && numero(QStringLiteral("Desc2LinhaDoc")) != 0) {
        // Only the first discount is worked out from its rate; the second takes the rest and
        // absorbs any rounding. Gross 200 and net 171 with rates of 10 and 5 % give 29 in all: 20
        // in the first column and 9 in the second, which is 5 % of the remaining 180.
        d1 = platform::arredonda(bruto.mulDouble(numero(QStringLiteral("Desc1LinhaDoc")) / 100), casas, platform::Rounding::HalfUp);
        d2 = desconto - d1;
    }
    // These fields are bound to the rate columns, so without this the percentages would print
    // where amounts are expected. A d2 left at zero comes out blank through the discount format.
    for (auto [nome, valor] : {std::pair{"txtDesc1LinhaDoc", d1}, std::pair{"txtDesc2LinhaDoc", d2}})
        if (report::Controlo* k = c(d, nome))
            k->setProperty(QStringLiteral("Text"), platform::Format(valor.toDouble(), k->property(QStringLiteral("OutputFormat")).toString()));
}

void arFactura::rodape(report::Seccao& s)
{
    // The footer closes its page after the next page's row is read: the numbers are the ones
    // the page group kept.
    const double n = pagina_, t = totalPaginas_;
    // Both numbers are whole counts, so comparing them exactly is sound. If both are null they
    // read as 0 and the page counts as the last one, with its totals shown.
    const bool ultima = n == t;
    // Uses the document kept with the page, not the current row, so the fiscal block belongs to
    // the page being closed. A failure is handed to the report instead of being dropped.
    if (job_.AdoCn)
        if (const platform::Resultado r = fiscal_->Preenche(*job_.AdoCn, docPagina_); !r) rel_->falha(r.texto());
    // Has to come before the rest of the method: the second total and the closing text below are
    // worked out from the text of controls that are refilled here.
    for (int i = 0; i < s.ControlCount(); ++i)
        if (rodapeValores_.contains(s.Control(i)->Name)) {
            QVariant v = rodapeValores_.value(s.Control(i)->Name);
            // A decimal that the engine hands over as text is still a number to its format.
            bool ok = false;
            // ok stays false for values that are not strings and for text that is not a number, so
            // those go back unchanged; a string such as "12.50" becomes the number 12.5.
            const double d = v.metaType().id() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : 0;
            if (ok) v = d;
            s.Control(i)->setProperty(QStringLiteral("Value"), v);
        }
    c(s, "cxIva")->Visible = !ultima;
    c(s, "cxTotais")->Visible = !ultima;
    // What the boxes cover is not drawn under them either, so a PDF's text carries only what
    // shows.
    for (const char* n : {"txtIncIva1", "txtIva1", "txtValIva1", "txtIncIva2", "txtIva2", "txtValIva2", "txtIncIva3", "txtIva3", "txtValIva3",
                          "txtIncIva4", "txtIva4", "txtValIva4", "lblIncIva", "lbltaxaIva", "lblValorIva", "Label23", "txtTotLiq", "Label24",
                          "txtTotDesc", "Label25", "txtTotIva", "txtTotDoc", "Shape6", "Shape7", "Shape8"})
        c(s, n)->Visible = ultima;
    // Set apart from the list above because the name of this caption depends on the layout.
    s.Control(nomeTotal())->Visible = ultima;
    // arDocCI03 prints both total lines in either installation.
    const bool euros = config::empresa().MoedaBase == 1 || m_ == DocCI03;
    s.Control(m_ == Docc0001 ? QStringLiteral("lblEuro") : QStringLiteral("LblEuro"))->Visible = ultima && euros;
    c(s, "txtTotDocEuros")->Visible = ultima && euros;
    if (m_ == DocCI03) {
        report::Controlo* fim = c(s, "txtDescFimDoc");
        fim->Visible = !ultima && !fim->property(QStringLiteral("Text")).toString().trimmed().isEmpty();
        // In a euro installation the second total of DocCI03 is captioned as escudos, so the value
        // just restored from TotDocEuros is replaced by the converted document total: 10 euros
        // become 2004.82 escudos.
        if (config::empresa().MoedaBase == 2) {
            report::Controlo* tot = c(s, "txtTotDocEuros");
            const Currency v = DV2004RotinasBase::TextoParaMoedaLocal(c(s, "txtTotDoc")->property(QStringLiteral("Text")).toString());
            tot->setProperty(QStringLiteral("Text"), platform::Format(v.toDouble() * kCambio, tot->property(QStringLiteral("OutputFormat")).toString()));
        }
    }
    report::Controlo* pag = c(s, "lblPagina");
    // A document of one page carries no page number. Visibility is set on each page because the
    // previous document may have had several.
    pag->Visible = t > 1;
    if (t > 1) pag->setProperty(QStringLiteral("Caption"), QStringLiteral("Página Nº %1 / %2").arg(qint64(n)).arg(qint64(t)));
    const bool portes = ultima && DV2004RotinasBase::TextoParaMoedaLocal(c(s, "valorPortes")->property(QStringLiteral("Caption")).toString()) > Currency();
    c(s, "lblPortes")->Visible = portes;
    c(s, "valorPortes")->Visible = portes;
}

// Takes a page number counted from 1 and finds the document that cabecalhoPagina stored for it.
// Pages outside the list and pages stored as 0 are ignored. A document of several pages is updated
// once for each page of its first copy, with the same result each time.
void arFactura::PrintProgress(int pagina)
{
    if (pagina < 1 || pagina > int(idDocPagina_.size())) return;
    const qint32 id = idDocPagina_[size_t(pagina - 1)];
    if (id < 1 || !job_.AdoCn) return;
    // Unconditional and outside any unit: two sale points printing it leave the same mark.
    job_.AdoCn->Execute((m_ == Base ? QStringLiteral("UPDATE Documento SET PRINTDOC = 1 WHERE IdDocumento = ")
                                    : QStringLiteral("UPDATE DOCUMENTO SET PRINTDOC = 1 WHERE IdDocumento = "))
                        + QString::number(id));
}

// Clears what an earlier run left behind. Old page entries would shift the ids that PrintProgress
// finds, primeiraPagina_ left false would start the output with a page break, and old charges
// would be added to the new ones. The kept footer values need no reset here, as each page group
// replaces them.
platform::Resultado arFactura::Run()
{
    idDocPagina_.clear();
    primeiraPagina_ = true;
    TotalPortes = 0;
    return rel_->Run();
}
