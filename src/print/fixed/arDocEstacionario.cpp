/*
 * Builds and runs two fixed portrait layouts of a commercial document, CI01 and CI02, on one
 * report whose groups nest by document, copy and page. The constructor creates the groups, places
 * the chosen layout's controls and binds the query, so Run has only to reset the run's state and
 * start the report. During the run the page header handler checks the document's state, the detail
 * handler shapes each row, and the page footer prints values saved when its page opened. Hidden
 * controls carry columns that the handlers look up by control name, so names must match between
 * the building and the handling methods. For CI01, PrintProgress then marks documents as printed,
 * using the list the page header filled.
 */
#include "print/fixed/arDocEstacionario.h"
#include "print/LinhaImpressa.h"

#include "base/RotinasTexto.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Format.h"
#include "print/ClsImprimir.h"
#include "print/fixed/BlocoFiscal.h"
#include "print/fixed/ControlosFixos.h"
#include "print/fixed/arFactura.h"
#include "print/layouts/cls2004ConfigMapa.h"

#include <cmath>

using namespace ControlosFixos;

namespace {

// Appends the suffix to a number format inside double quotes, so the mask prints it as literal
// text instead of reading its letters as format characters: a mask of 0.00 with the suffix EUR
// becomes 0.00" EUR", the leading space being part of the suffix.
QString aspas(const QString& f, const char* sufixo) { return f + u'"' + QString::fromLatin1(sufixo) + u'"'; }

// Turns an amount written in the local format back into a number, the reverse of what a formatted
// field prints, so that the handlers can compare and add it.
double leMoeda(const QString& t) { return DV2004RotinasBase::TextoParaMoedaLocal(t).toDouble(); }

} // namespace

// The order matters: the groups must exist before a layout is built, because both builders reach
// them by index, where 2 is the page group, and ligaGrupos must come after the builder because it
// wraps the header handler set there.
arDocEstacionario::arDocEstacionario(Membro m, ClsImprimir& job, const cls2004ConfigMapa& mapa)
    : m_(m), job_(job), rel_(std::make_unique<report::Relatorio>())
{
    report::Relatorio& r = *rel_;
    r.PageHeader().Height = 0;
    r.AddGroup(QStringLiteral("GroupHeader1"), QStringLiteral("CtrIdDocumento")).Height = 0;
    r.AddGroup(QStringLiteral("GroupHeader2"), QStringLiteral("NumViaDoc")).Height = 0;
    report::Seccao& g3 = r.AddGroup(QStringLiteral("GroupHeader3"), QStringLiteral("NumPagDoc"));
    // A fixed header height keeps the rows starting at the same place on each page, whatever the
    // length of the customer's data.
    g3.CanGrow = false;
    if (m_ == CI01) constroiCI01();
    else constroiCI02();
    ligaGrupos(g3);
    r.LeftMargin = mapa.LeftMargin;
    r.BottomMargin = mapa.BottomMargin;
    r.TopMargin = mapa.TopMargin;
    r.RightMargin = 0;
    r.Orientation = QPageLayout::Portrait;
    r.Title = job.Modelo;
    r.DataControl.Connection = job.AdoCn;
    r.DataControl.Source = SQL();
}

arDocEstacionario::~arDocEstacionario() = default;

// Reuses the query of arFactura and adapts its column list by text replacement. The searched
// pieces must match that query to the letter, trailing comma and space included: QString::replace
// changes nothing and gives no error when the text is not found. CI01 gains the Md columns its
// twin controls bind to; CI02, which has no control on PrintDoc, loses that column.
QString arDocEstacionario::SQL() const
{
    QString sql = arFactura::SqlDocumentos(job_);
    if (m_ == CI01)
        sql.replace(QStringLiteral("BaseLinha.LiquidoLinhaDoc, "),
                    QStringLiteral("BaseLinha.LiquidoLinhaDoc, BaseLinha.PvpLinhaDocMd, "
                                   "BaseLinha.IliquidoLinhaDocMd, BaseLinha.LiquidoLinhaDocMd, BaseLinha.TotIvaLinhaDocMd, BaseLinha.TotDescLinhaDocMd, "
                                   "BaseDoc.IncIva1Md, BaseDoc.IncIva2Md, BaseDoc.IncIva3Md, BaseDoc.IncIva4Md, "
                                   "BaseDoc.ValIva1Md, BaseDoc.ValIva2Md, BaseDoc.ValIva3Md, BaseDoc.ValIva4Md, "
                                   "BaseDoc.TotIliMd, BaseDoc.TotDescMd, BaseDoc.TotIvaMd, BaseDoc.TotDocMd, "));
    else
        sql.replace(QStringLiteral("BaseDoc.PrintDoc, "), QString());
    return sql;
}

// Reads what a control prints, whichever kind it is: a label keeps its text in Caption, a field in
// Text. The control must exist in the section given, since the pointer is used at once.
QString arDocEstacionario::texto(report::Seccao& s, const char* nome) const
{
    report::Controlo* k = s.Control(QString::fromLatin1(nome));
    const QString t = k->property(QStringLiteral("Text")).toString();
    return k->classe() == u"Label" ? k->property(QStringLiteral("Caption")).toString() : t;
}

// A field's amount as it prints; a field without a format whose engine hands the number over
// as text ("17.0000") is read as that number, so both engines read the same.
double arDocEstacionario::valor(report::Seccao& s, const char* nome) const
{
    report::Controlo* k = s.Control(QString::fromLatin1(nome));
    // A field with an output format holds text in local notation, so it skips this branch and is
    // read through leMoeda.
    if (k->property(QStringLiteral("OutputFormat")).toString().isEmpty()) {
        const QVariant v = k->property(QStringLiteral("DataValue"));
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok) return d;
    }
    return leMoeda(texto(s, nome));
}

bool arDocEstacionario::segundaMoeda(const QString& moeda) const
{
    return config::empresa().MoedaBase == 1 && DV2004RotinasBase::TextoParaMoedaLocal(moeda) != Currency();
}

// Places the CI01 controls, mostly bare fields with very few captions, then sets their formats and
// attaches the handlers. Controls hidden here are still bound to their columns, and the handlers
// read several of them by name, so an invisible control is not a spare one.
void arDocEstacionario::constroiCI01()
{
    report::Relatorio& r = *rel_;
    const config::ConfigBase& cfg = config::configBase();
    const bool escudos = config::empresa().MoedaBase == 1;
    report::Seccao& ph = r.GroupHeader(2);
    ph.Height = 5400;
    poeCampo(ph, "txtTxtNumDocumento", "TxtNumDocumento", 5800, 600, 4500, 280, 0, 11);
    poeCampo(ph, "txtNomeCliente", "NomeCliente", 5800, 1200, 4500, 240, 0, 9);
    poeCampo(ph, "txtMoradaCliente", "MoradaCliente", 5800, 1450, 4500);
    poeCampo(ph, "txtLocalidadeCliente", "LocalidadeCliente", 5800, 1680, 4500);
    poeCampo(ph, "txtCPostalCliente", "CPostalCliente", 5800, 1910, 4500);
    poeRotulo(ph, "txtSegVia", QStringLiteral(" "), 5800, 2400, 4500, 220, 8, true, 1);
    poeCampo(ph, "txtCodEntidade", "CodEntidade", 3000, 2700, 2000);
    poeRotulo(ph, "lbllocal", {}, 5800, 2700, 2000, 220);
    poeCampo(ph, "txtDescViaDoc", "DescViaDoc", 7900, 2700, 2400, 220, 1);
    const double y = 4700;
    poeCampo(ph, "txtNContribuinteCliente", "NContribuinteCliente", 0, y, 1600);
    poeCampo(ph, "txtNDiasPagDocumento", "NDiasPagDocumento", 1700, y, 500, 225, 1);
    poeRotulo(ph, "Label1", QStringLiteral("Dias"), 2250, y, 500, 225);
    poeCampo(ph, "txtRefExtDocumento", "RefExtDocumento", 2900, y, 2200);
    poeCampo(ph, "txtDataVencDocumento", "DataVencDocumento", 5200, y, 1400);
    poeCampo(ph, "txtDataEmiDocumento", "DataEmiDocumento", 6700, y, 1400);
    poeCampo(ph, "txtNumDocumento", "NumDocumento", 8200, y, 2100, 225, 1);
    // Hidden, but read by estado to choose the status label and by cabecalhoCI01 to decide whether
    // the document is to be marked as printed.
    poeCampo(ph, "txtFacturado", "Facturado", 0, 0, 100)->Visible = false;
    poeRotulo(ph, "lblStatus", {}, 5800, 3000, 4500, 200, 8, true, 2)->Visible = false;
    // Hidden carriers of columns: arNumDocumento gives the table of contents its document number,
    // and txtNumViaDoc tells cabecalhoCI01 which copy the page belongs to.
    for (auto [n, col] : {std::pair{"arNumDocumento", "TxtNumDocumento"}, {"txtPrintDoc", "PrintDoc"}, {"txtNumViaDoc", "NumViaDoc"}, {"txtMoCab", "MoedaDocumento"}})
        poeCampo(ph, n, col, 0, 0, 100)->Visible = false;

    report::Seccao& d = r.Detail();
    d.Height = 225;
    d.CanGrow = false;
    poeCampo(d, "txtRefProduto", "RefProduto", 0, 0, 1400);
    poeCampo(d, "txtDesProduto", "DesProduto", 1450, 0, 3900);
    poeCampo(d, "txtQuantLinhaDoc", "QuantLinhaDoc", 5400, 0, 900, 225, 1);
    poeCampo(d, "txtPVPLinhaDoc", "PVPLinhaDoc", 6350, 0, 1200, 225, 1);
    // Bound to IliquidoLinhaDoc in spite of the control's name: this is the gross of the row, from
    // which linhaCI01 works out the unit price.
    poeCampo(d, "txtLiquidoLinhaDoc", "IliquidoLinhaDoc", 7600, 0, 1400, 225, 1);
    poeCampo(d, "txtIVALinhaDoc", "IVALinhaDoc", 9050, 0, 400, 225, 1);
    // The caption only holds the place; linhaCI01 writes the discount here for each product row.
    poeRotulo(d, "txtDescComp", QStringLiteral("99+99"), 9500, 0, 800, 225, 8, false, 1);
    // These twins start at 240, below the 225 high band. Further down they are either moved onto
    // their base fields or hidden, so this position is never the one that prints.
    poeCampo(d, "txtPVPLinhaDocMd", "PVPLinhaDocMd", 6350, 240, 1200, 225, 1);
    poeCampo(d, "txtLiquidoLinhaDocMd", "IliquidoLinhaDocMd", 7600, 240, 1400, 225, 1);
    // Hidden inputs of linhaCI01, which joins the two discounts into one caption and uses the
    // row's currency to choose between a field and its Md twin.
    for (auto [n, col] : {std::pair{"txtNumProduto", "NumProduto"}, {"txtDesc1LinhaDoc", "Desc1LinhaDoc"}, {"txtDesc2LinhaDoc", "Desc2LinhaDoc"},
                          {"txtMoLinha", "MoedaDocumento"}})
        poeCampo(d, n, col, 0, 0, 100)->Visible = false;

    report::Seccao& pf = r.PageFooter();
    pf.Height = 3060;
    // One row for each VAT rate the layout has room for, with the rate in the control's name. Tops
    // run from 200 in steps of 240, so the row for 19 stands at 1160, the same height given to
    // Label2 below.
    const char* rows[5][2] = {{"inc0", "val0"}, {"inc5", "val5"}, {"inc12", "val12"}, {"inc17", "val17"}, {"inc19", "val19"}};
    for (int i = 0; i < 5; ++i) {
        poeRotulo(pf, rows[i][0], {}, 500, 200 + 240.0 * i, 1500, 225, 8, false, 1);
        poeRotulo(pf, rows[i][1], {}, 2100, 200 + 240.0 * i, 1400, 225, 8, false, 1);
    }
    poeRotulo(pf, "Label2", QStringLiteral("19%"), 0, 200 + 240.0 * 4, 450, 225)->setProperty(QStringLiteral("Font.Name"), QStringLiteral("Arial Narrow"));
    // The document brings its VAT in four slots, each with a rate, a base and a tax amount, the
    // last two also in the second currency. The slots stay hidden; rodapeCI01 reads them and
    // copies each one to the visible row of its rate.
    for (int k = 1; k <= 4; ++k) {
        const QByteArray n = QByteArray::number(k);
        poeCampo(pf, ("txtIva" + n).constData(), ("Iva" + n).constData(), 0, 0, 100)->Visible = false;
        poeCampo(pf, ("txtIncIva" + n).constData(), ("IncIva" + n).constData(), 0, 0, 100)->Visible = false;
        poeCampo(pf, ("txtValIva" + n).constData(), ("ValIva" + n).constData(), 0, 0, 100)->Visible = false;
        poeCampo(pf, ("txtIncIva" + n + "Md").constData(), ("IncIva" + n + "Md").constData(), 0, 0, 100)->Visible = false;
        // The small v in this name is deliberate to keep: rodapeCI01 looks the control up with the
        // same spelling.
        poeCampo(pf, ("txtvalIva" + n + "Md").constData(), ("ValIva" + n + "Md").constData(), 0, 0, 100)->Visible = false;
    }
    poeCampo(pf, "txtLocalcarga", "Localcarga", 3800, 300, 2400);
    poeCampo(pf, "txtLocalDescarga", "LocalDescarga", 3800, 600, 2400);
    poeCampo(pf, "txtMeioExpDocumento", "MeioExpDocumento", 3800, 900, 2400);
    poeRotulo(pf, "valorPortes", QStringLiteral("vPortes"), 8300, 0, 2000, 225, 8, false, 1);
    // Each entry pairs a total with the control that replaces it when the document is in the
    // second currency. The last entry pairs the converted total in euros with the one in escudos,
    // so its two controls also take turns.
    struct T {
        const char *n, *col, *nMd, *colMd;
    } const totais[] = {{"txtTotDesc", "TotDesc", "txtTotDescMd", "TotDescMd"},
                        {"txtTotIli", "TotIli", "txtTotIliMd", "TotIliMd"},
                        {"txtTotIva", "TotIva", "txtTotIvaMd", "TotIvaMd"},
                        {"txtTotLiq", "TotDoc", "txtTotLiqMd", "TotDocMd"},
                        {"txtTotalEuros", "TotDocEuros", "txtTotalEscudos", "TotDoc"}};
    // The tops run 250, 550, 850, 1150 and 1450. Both controls of a pair share a row, and the twin
    // stays to the left at 6300 unless the overlay below moves it.
    double yt = 250;
    for (const T& t : totais) {
        poeCampo(pf, t.n, t.col, 8300, yt, 2000, 225, 1);
        poeCampo(pf, t.nMd, t.colMd, 6300, yt, 1900, 225, 1);
        yt += 300;
    }
    poeCampo(pf, "txtObservacoes", "ObsDoc", 0, 2500, 10300);
    poeRotulo(pf, "lblPagina", {}, 0, 2800, 3000, 210, 7)->setProperty(QStringLiteral("Font.Name"), QStringLiteral("Arial Narrow"));
    // Hidden, but bound like the rest, so ligaGrupos saves their values with the page; rodapeCI01
    // takes the document's currency from txtMoRoda.
    for (auto [n, col] : {std::pair{"txtNumPagDoc", "NumPagDoc"}, {"txtNumTotPag", "NumTotPag"}, {"txtMoRoda", "MoedaDocumento"}})
        poeCampo(pf, n, col, 0, 0, 100)->Visible = false;
    // White boxes with a solid background and white borders, which blank out the VAT, totals and
    // transport areas. rodapeCI01 shows them on the pages before a copy's last one.
    for (auto [nome, rect] : {std::pair{"cxIva", QRectF(0, 150, 3600, 1300)}, {"cxTotais", QRectF(6250, 0, 4100, 1800)},
                              {"cxTranp", QRectF(3750, 250, 2450, 900)}}) {
        report::Controlo* cx = poeCaixa(pf, nome, rect.x(), rect.y(), rect.width(), rect.height());
        cx->setProperty(QStringLiteral("BackStyle"), 1);
        cx->setProperty(QStringLiteral("BackColor"), QColor(Qt::white));
        cx->setProperty(QStringLiteral("LineColor"), QColor(Qt::white));
    }
    // A signed document's ATCUD and QR code under the transport box, its certification phrase
    // by the page number.
    fiscal_ = std::make_unique<BlocoFiscal>(pf, 3800, 1250, 1000, 3100, 2800, 7200);

    // Formats and the overlay of the second-currency twins.
    poeFormato(d, "txtDesc1LinhaDoc", cfg.PercentagemFormato);
    poeFormato(d, "txtIVALinhaDoc", QStringLiteral("#0"));
    poeFormato(d, "txtQuantLinhaDoc", cfg.QuantidadeFormato);
    for (int k = 1; k <= 4; ++k) {
        const QByteArray n = QByteArray::number(k);
        // The two extra format sections stand for negative and zero amounts and print a blank, so
        // an unused slot gives no 0.00. As these fields have a format, valor reads them from their
        // printed text.
        poeFormato(pf, ("txtValIva" + n).constData(), cfg.VendasFormato + QStringLiteral("; ; "));
        poeFormato(pf, ("txtIncIva" + n).constData(), cfg.VendasFormato + QStringLiteral("; ; "));
    }
    // With MoedaBase 1 the base amounts are in escudos and the Md twins in euros. Each twin is
    // moved exactly over its base control, so the handlers must never leave both of a pair
    // visible, or the two amounts print on top of each other.
    if (escudos) {
        poeFormato(d, "txtLiquidoLinhaDoc", cfg.VendasEscudos);
        poeFormato(d, "txtPVPLinhaDoc", cfg.PVPEscudos);
        for (const char* n : {"txtTotIli", "txtTotDesc", "txtTotIva", "txtTotLiq", "txtTotalEscudos"}) poeFormato(pf, n, aspas(cfg.VendasEscudos, " PTE"));
        poeFormato(d, "txtLiquidoLinhaDocMd", cfg.VendasEuros);
        poeFormato(d, "txtPVPLinhaDocMd", cfg.PVPEuros);
        for (const char* n : {"txtTotIliMd", "txtTotDescMd", "txtTotIvaMd", "txtTotLiqMd", "txtTotalEuros"}) poeFormato(pf, n, aspas(cfg.VendasEuros, " EUR"));
        const std::pair<const char*, const char*> pares[] = {{"txtPVPLinhaDocMd", "txtPVPLinhaDoc"}, {"txtLiquidoLinhaDocMd", "txtLiquidoLinhaDoc"}};
        for (auto [md, b] : pares) {
            d.Control(QString::fromLatin1(md))->Left = d.Control(QString::fromLatin1(b))->Left;
            d.Control(QString::fromLatin1(md))->Top = d.Control(QString::fromLatin1(b))->Top;
        }
        for (const T& t : totais) {
            pf.Control(QString::fromLatin1(t.nMd))->Left = pf.Control(QString::fromLatin1(t.n))->Left;
            pf.Control(QString::fromLatin1(t.nMd))->Top = pf.Control(QString::fromLatin1(t.n))->Top;
        }
    } else {
        // Outside MoedaBase 1 there is no second currency: the handlers compute md as false, which
        // keeps these twins hidden and the base controls in view.
        for (const char* n : {"txtPVPLinhaDocMd", "txtLiquidoLinhaDocMd"}) d.Control(QString::fromLatin1(n))->Visible = false;
        for (const char* n : {"txtTotDescMd", "txtTotIliMd", "txtTotIvaMd", "txtTotLiqMd", "txtTotalEuros", "txtTotalEscudos"})
            pf.Control(QString::fromLatin1(n))->Visible = false;
        pf.Control(QStringLiteral("txtTotalEscudos"))->Left = pf.Control(QStringLiteral("txtTotalEuros"))->Left;
        pf.Control(QStringLiteral("txtTotalEscudos"))->Top = pf.Control(QStringLiteral("txtTotalEuros"))->Top;
        poeFormato(d, "txtLiquidoLinhaDoc", cfg.VendasFormato);
        poeFormato(d, "txtPVPLinhaDoc", cfg.PvpFormato);
        for (const char* n : {"txtTotIli", "txtTotDesc", "txtTotIva", "txtTotLiq", "txtTotalEscudos"}) poeFormato(pf, n, aspas(cfg.VendasFormato, " EUR"));
    }
    ph.Format = [this](report::Seccao& s) { cabecalhoCI01(s); };
    d.Format = [this](report::Seccao&) { linhaCI01(); };
    r.GroupFooter(2).Height = 0;
    // The running sum of postage starts again after each page group. The page footer does not
    // depend on it, because it takes the amount from the valorPortes caption.
    r.GroupFooter(2).Format = [this](report::Seccao&) { TotalPortes = 0; };
    r.GroupFooter(1).Height = 0;
    r.GroupFooter(0).Height = 0;
    pf.Format = [this](report::Seccao& s) { rodapeCI01(s); };
}

// Places the CI02 controls. This layout draws the whole sheet itself, with company heading, column
// titles, boxes and signature area, and prints quantities and delivery dates but no prices on its
// rows.
void arDocEstacionario::constroiCI02()
{
    report::Relatorio& r = *rel_;
    const config::Cls2004Empresa& emp = config::empresa();
    const config::ConfigBase& cfg = config::configBase();
    report::Seccao& ph = r.GroupHeader(2);
    ph.Height = 5295;
    poeRotulo(ph, "NomeEmpresa", emp.EmpresaNome, 0, 0, 5400, 330, 12, true);
    const QString obs[7] = {emp.EmpresaObs, emp.EmpresaMorada, emp.EmpresaCPostal, emp.EmpresaCapitalSocial, emp.EmpresaConservatoria,
                            emp.EmpresaTelefones, QStringLiteral("Contribuinte Nº ") + emp.EmpresaNCtr()};
    const char* nomes[7] = {"ObsEmp1", "ObsEmp2", "ObsEmp3", "ObsEmp4", "ObsEmp5", "ObsEmp6", "ObsEmp7"};
    // The position depends only on the index, from 330 to 1530 in steps of 200, so an empty
    // company field leaves its line blank and the others stay in place.
    for (int i = 0; i < 7; ++i) poeRotulo(ph, nomes[i], obs[i], 0, 330 + 200.0 * i, 5400, 200, 7);
    poeCampo(ph, "arTxtNumDocumento", "TxtNumDocumento", 5800, 0, 4500, 300, 0, 11)->setProperty(QStringLiteral("Font.Bold"), true);
    poeLinha(ph, "Line1", 5800, 330, 10300, 330);
    poeCampo(ph, "arDescViaDoc", "DescViaDoc", 5800, 360, 4500, 225, 1);
    poeRotulo(ph, "Label1", QStringLiteral("Exmos.Srs.:"), 5800, 1700, 1500, 200, 7);
    poeCampo(ph, "txtNomeCliente", "NomeCliente", 5800, 1920, 4500, 220, 0, 9);
    poeCampo(ph, "txtMoradaCliente", "MoradaCliente", 5800, 2150, 4500);
    poeCampo(ph, "txtLocalidadeCliente", "LocalidadeCliente", 5800, 2370, 4500);
    poeCampo(ph, "txtCPostalCliente", "CPostalCliente", 5800, 2590, 4500);
    poeRotulo(ph, "Label29", QStringLiteral("V/ Nr. de Contribuinte"), 0, 2590, 2000, 220, 7);
    poeCampo(ph, "txtNContribuinteCliente", "NContribuinteCliente", 2050, 2590, 2000);
    poeCaixa(ph, "Shape9", 0, 3200, 10300, 520);
    // Columns of the box under the address. Each x is the previous x plus its width, and the last
    // one ends at 8100 + 2200 = 10300, the width of Shape9; a change to one width has to be
    // carried through the rest. The titles have accents and are therefore decoded as UTF-8.
    struct Col {
        const char *rot, *titulo, *nome, *col;
        double x, w;
    } const linha[] = {{"Label30", "Data Doc.", "txtDataEmiDocumento", "DataEmiDocumento", 0, 1600},
                       {"Label31", "Cliente", "txtCodEntidade", "CodEntidade", 1600, 1500},
                       {"Label37", "Ao Cuidado de", "txtLocalDescarga", "LocalDescarga", 3100, 2600},
                       {"Label32", "Condições Pagamento", "txtNDiasPagDocumento", "DescPagDocumento", 5700, 2400},
                       {"Label33", "Modo Expedição", "txtMeioExpDocumento", "MeioExpDocumento", 8100, 2200}};
    for (const Col& c : linha) {
        poeRotulo(ph, c.rot, QString::fromUtf8(c.titulo), c.x + 60, 3220, c.w - 60, 200, 7, true);
        poeCampo(ph, c.nome, c.col, c.x + 60, 3450, c.w - 60);
    }
    poeCaixa(ph, "Shape4", 0, 4950, 10300, 280)->setProperty(QStringLiteral("BackStyle"), 1);
    ph.Control(QStringLiteral("Shape4"))->setProperty(QStringLiteral("BackColor"), QColor(0xE0, 0xE0, 0xE0));
    // The rows' columns, placed by adding up the widths: 1500 + 4900 + 700 + 1000 + 600 + 1600 =
    // 10300, the full width of the shaded bar. Title and field take the same x, width and
    // alignment from one entry, which keeps them in line when a width changes.
    struct Det {
        const char *rot, *titulo, *nome, *col;
        double w;
        int alinha;
    } const cols[] = {{"Label14", " Código", "txtRefProduto", "RefProduto", 1500, 0},
                      {"Label15", " Designação", "txtDesProduto", "DesProduto", 4900, 0},
                      {"Label17", "Unid.", "txtUnidLinhaDoc", "UnidLinhaDoc", 700, 2},
                      {"lblpvp", "Quant.", "txtQuantLinhaDoc", "QuantLinhaDoc", 1000, 1},
                      {"Label21", "IVA", "txtIVALinhaDoc", "IVALinhaDoc", 600, 1},
                      {"Label22", "Dt.Entrega", "txtDtFimEncLinhaDoc", "DtFimEncLinhaDoc", 1600, 2}};
    report::Seccao& d = r.Detail();
    d.Height = 300;
    d.CanGrow = false;
    double x = 0;
    for (const Det& c : cols) {
        poeRotulo(ph, c.rot, QString::fromUtf8(c.titulo), x, 4990, c.w, 220, 7.5, true, c.alinha);
        poeCampo(d, c.nome, c.col, x, 30, c.w, 225, c.alinha);
        x += c.w;
    }
    poeCampo(d, "txtNumProduto", "NumProduto", 0, 0, 100)->Visible = false;
    poeCampo(ph, "txtFacturado", "Facturado", 0, 0, 100)->Visible = false;
    poeRotulo(ph, "lblStatus", {}, 5800, 650, 4500, 200, 8, true, 2)->Visible = false;

    report::Seccao& pf = r.PageFooter();
    pf.Height = 2250;
    poeLinha(pf, "Line3", 0, 20, 10300, 20);
    poeRotulo(pf, "Label34", QStringLiteral("Tratado por :"), 0, 60, 1100, 210, 7);
    poeCampo(pf, "txtCodVendedor", "CodVendedor", 1150, 60, 1500);
    poeRotulo(pf, "Label13", QStringLiteral("Processado por Computador"), 7300, 60, 3000, 210, 6, false, 1);
    poeRotulo(pf, "Programa", emp.AppNome, 3000, 60, 3000, 210, 6);
    poeCaixa(pf, "Shape12", 0, 330, 4000, 1500);
    poeRotulo(pf, "Label36", QStringLiteral("NOTA"), 60, 350, 1000, 200, 7, true);
    poeCampo(pf, "txtObsDoc", "ObsDoc", 60, 580, 3880, 1200)->setProperty(QStringLiteral("WordWrap"), true);
    poeCaixa(pf, "Shape11", 4050, 330, 2200, 1500);
    poeRotulo(pf, "Label35", QStringLiteral("Visto do Responsável"), 4110, 350, 2100, 200, 7, true);
    poeCaixa(pf, "Shape10", 6300, 330, 4000, 1500);
    // The rows fall at 380, 650, 920, 1190 and 1460. The euro total comes last so that hiding it
    // leaves no gap among the others.
    struct Tot {
        const char *rot, *titulo, *nome, *col;
    } const tot[] = {{"Label23", "Total Iliquido", "txtTotIli", "TotIli"},
                     {"Label24", "Total Descontos", "txtTotDesc", "TotDesc"},
                     {"Label25", "Total Iva", "txtTotIva", "TotIva"},
                     {"Label26", "Total Documento", "txtTotDoc", "TotDoc"},
                     {"lblEuro", "Total Documento (euros)", "txtTotDocEuros", "TotDocEuros"}};
    double yt = 380;
    for (const Tot& t : tot) {
        poeRotulo(pf, t.rot, QString::fromUtf8(t.titulo), 6360, yt, 1900, 220, 7);
        poeCampo(pf, t.nome, t.col, 8300, yt, 1950, 220, 1);
        yt += 270;
    }
    poeRotulo(pf, "lblPagina", {}, 0, 1900, 3000, 210, 7);
    poeCampo(pf, "txtNumPagDoc", "NumPagDoc", 0, 0, 100)->Visible = false;
    poeCampo(pf, "txtNumTotPag", "NumTotPag", 0, 0, 100)->Visible = false;
    // A white cover over the three boxes of the footer: they span 330 to 1830, and this runs from
    // 320 to 1850. rodapeCI02 shows it on each page that is not the last of its copy.
    report::Controlo* cx = poeCaixa(pf, "cxTotais", 0, 320, 10350, 1530);
    cx->setProperty(QStringLiteral("BackStyle"), 1);
    cx->setProperty(QStringLiteral("BackColor"), QColor(Qt::white));
    cx->setProperty(QStringLiteral("LineColor"), QColor(Qt::white));
    // A signed document's ATCUD and QR code in the box for the signature, on every page; its
    // certification phrase under the totals.
    fiscal_ = std::make_unique<BlocoFiscal>(pf, 4600, 600, 1050, 6300, 1900, 4000);

    poeFormato(d, "txtIVALinhaDoc", QStringLiteral("#0"));
    poeFormato(d, "txtQuantLinhaDoc", cfg.QuantidadeFormato);
    // Only with MoedaBase 1 does a separate total in euros make sense beside the document's own.
    // rodapeCI02 applies the same rule again on every page, so both places must agree.
    if (emp.MoedaBase == 1) {
        for (const char* n : {"txtTotDesc", "txtTotDoc", "txtTotIva", "txtTotIli"}) poeFormato(pf, n, cfg.VendasFormato);
        poeFormato(pf, "txtTotDocEuros", cfg.VendasEuros);
    } else {
        for (const char* n : {"txtTotDesc", "txtTotDoc", "txtTotIva", "txtTotIli"}) poeFormato(pf, n, cfg.VendasFormato + QStringLiteral(" EUR"));
        pf.Control(QStringLiteral("txtTotDocEuros"))->Visible = false;
        pf.Control(QStringLiteral("lblEuro"))->Visible = false;
    }
    ph.Format = [this](report::Seccao& s) { estado(s); };
    d.Format = [this](report::Seccao&) { linhaCI02(); };
    r.GroupFooter(2).Height = 0;
    r.GroupFooter(1).Height = 0;
    r.GroupFooter(0).Height = 45;
    pf.Format = [this](report::Seccao& s) { rodapeCI02(s); };
}

// Adds to the page group what both layouts need: a page break before each group but the first, and
// a copy of the footer's values taken while the page's own row is still the current one.
void arDocEstacionario::ligaGrupos(report::Seccao& g3)
{
    // Copies the layout's own handler before the assignment below replaces it; without the copy,
    // the status label and the list of printed documents would no longer be filled.
    auto formata = g3.Format;
    g3.Format = [this, formata](report::Seccao& s) {
        // Each page group is a printed page of its own.
        s.NewPage = primeiraPagina_ ? 0 : 1;
        // Cleared after the first group, so the report does not begin with an empty page; Run sets
        // it again for the next run.
        primeiraPagina_ = false;
        if (formata) formata(s);
    };
    g3.BeforePrint = [this](report::Seccao& s) {
        // The footer closes its page after the next page's row is read: it prints the values
        // of the row that opened its page.
        rodapeValores_.clear();
        report::Seccao& pf = rel_->PageFooter();
        for (int i = 0; i < pf.ControlCount(); ++i) {
            const QString col = pf.Control(i)->property(QStringLiteral("DataField")).toString();
            // Keyed by control name and not by column, because two controls may share one column:
            // txtTotLiq and txtTotalEscudos both bind to TotDoc.
            if (!col.isEmpty()) rodapeValores_.insert(pf.Control(i)->Name, rel_->Fields(col));
        }
        // Numbers may arrive as text, so they are converted here, with null counting as 0.
        auto num = [&](const char* c) {
            const QVariant v = rel_->Fields(QString::fromLatin1(c));
            return v.isNull() ? 0.0 : v.toString().trimmed().toDouble();
        };
        pagina_ = num("NumPagDoc");
        totalPaginas_ = num("NumTotPag");
        // Kept with the page numbers so that the fiscal block is filled for the document of the
        // closing page and not for the one whose row has just been read.
        docPagina_ = qint32(std::lround(num("CtrIdDocumento")));
        const bool ci01 = m_ == CI01;
        rel_->TOCAdd(texto(s, ci01 ? "arNumDocumento" : "arTxtNumDocumento") + u'\\' + texto(s, ci01 ? "txtDescViaDoc" : "arDescViaDoc"));
    };
}

// Puts the saved values back into the footer. Both footer handlers call it first, since whatever
// they read from the controls afterwards would otherwise belong to the next page.
void arDocEstacionario::valoresRodape(report::Seccao& s)
{
    // A failure to fill the fiscal block is passed to the report as its error, with the text of
    // the result.
    if (job_.AdoCn && fiscal_)
        if (const platform::Resultado r = fiscal_->Preenche(*job_.AdoCn, docPagina_); !r) rel_->falha(r.texto());
    for (int i = 0; i < s.ControlCount(); ++i)
        if (rodapeValores_.contains(s.Control(i)->Name)) {
            QVariant v = rodapeValores_.value(s.Control(i)->Name);
            bool ok = false;
            // Text that reads entirely as a number is stored as a number, so that the control's
            // numeric format can apply: "17.0000" becomes 17. Other text, such as the notes, goes
            // back unchanged.
            const double d = v.metaType().id() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : 0;
            if (ok) v = d;
            s.Control(i)->setProperty(QStringLiteral("Value"), v);
        }
}

// Shows the document's state from txtFacturado: 0 or empty prints it as open, 1 prints nothing, 2
// prints it as cancelled. The label is switched both ways because the same control serves all the
// pages.
void arDocEstacionario::estado(report::Seccao& s)
{
    const QString t = texto(s, "txtFacturado").trimmed();
    const double e = t.isEmpty() ? 0 : leMoeda(t);
    report::Controlo* l = s.Control(QStringLiteral("lblStatus"));
    if (e == 0) {
        l->setProperty(QStringLiteral("Caption"), QStringLiteral("DOCUMENTO EM ABERTO"));
        l->Visible = true;
    } else if (e == 1) {
        l->setProperty(QStringLiteral("Caption"), QString());
        l->Visible = false;
    } else if (e == 2) {
        l->setProperty(QStringLiteral("Caption"), QStringLiteral("DOCUMENTO ANULADO"));
        l->Visible = true;
    }
}

void arDocEstacionario::cabecalhoCI01(report::Seccao& s)
{
    estado(s);
    // The copy's caption (txtDescViaDoc) carries the reprint mark itself.
    s.Control(QStringLiteral("txtSegVia"))->setProperty(QStringLiteral("Caption"), QStringLiteral(" "));
    // The place printed depends on the last character of the document's number: a capital B gives
    // VISEU, anything else COIMBRA.
    s.Control(QStringLiteral("lbllocal"))->setProperty(QStringLiteral("Caption"),
                                                        texto(s, "txtTxtNumDocumento").endsWith(u'B') ? QStringLiteral("VISEU") : QStringLiteral("COIMBRA"));
    // Only the first copy of a document in state 1 counts for marking; open and cancelled
    // documents and further copies do not.
    const bool marca = leMoeda(texto(s, "txtFacturado")) == 1 && leMoeda(texto(s, "txtNumViaDoc")) == 1;
    const QVariant id = rel_->Fields(QStringLiteral("CtrIdDocumento"));
    // One entry is added for each page header, with 0 for a page that must not mark anything,
    // because PrintProgress finds the document by page position. A two-page first copy of document
    // 57 followed by its second copy gives 57, 57, 0, 0.
    idDocPagina_.push_back(marca ? qint32(std::lround(id.toDouble())) : 0);
}

// Shapes one row. A postage row is hidden and added to TotalPortes, a row without a product keeps
// only its reference and description, and a product row gets its discount, quantity and unit price
// rewritten before one currency is chosen.
void arDocEstacionario::linhaCI01()
{
    report::Seccao& d = rel_->Detail();
    auto k = [&](const char* n) { return d.Control(QString::fromLatin1(n)); };
    const QString ref = texto(d, "txtRefProduto").trimmed().toUpper();
    const bool portes = ref == u"PORTES";
    // The second currency needs both conditions: a base in escudos and a row whose currency is not
    // 0. rodapeCI01 applies the same test to the document.
    const bool md = config::empresa().MoedaBase == 1 && valor(d, "txtMoLinha") != 0;
    if (portes || rel_->Fields(QStringLiteral("NumProduto")).toDouble() == 0) {
        for (const char* n : {"txtIVALinhaDoc", "txtQuantLinhaDoc", "txtDescComp", "txtPVPLinhaDoc", "txtLiquidoLinhaDoc", "txtPVPLinhaDocMd",
                              "txtLiquidoLinhaDocMd"})
            k(n)->Visible = false;
        k("txtRefProduto")->Visible = !portes;
        k("txtDesProduto")->Visible = !portes;
        if (portes) {
            // Takes the amount in the currency the document prints in, so that the sum matches the
            // format rodapeCI01 gives it.
            TotalPortes += leMoeda(texto(d, md ? "txtLiquidoLinhaDocMd" : "txtLiquidoLinhaDoc"));
            // The caption carries the sum to the footer, which reads it back as an amount, so it
            // must remain text that leMoeda can parse.
            rel_->PageFooter().Control(QStringLiteral("valorPortes"))->setProperty(QStringLiteral("Caption"), platform::Format(TotalPortes));
        }
        return;
    }
    // Discounts of 10 and 5 print as 10+5 in whole numbers; without a second discount the first
    // prints alone with one decimal.
    const double d2 = valor(d, "txtDesc2LinhaDoc"), d1 = valor(d, "txtDesc1LinhaDoc");
    k("txtDescComp")->setProperty(QStringLiteral("Caption"), d2 > 0 ? platform::Format(d1, QStringLiteral("#0")) + u'+' + platform::Format(d2, QStringLiteral("#0"))
                                                                   : platform::Format(d1, QStringLiteral("#0.0")));
    // Needed because an earlier postage or text row may have hidden these same controls.
    for (const char* n : {"txtRefProduto", "txtDesProduto", "txtIVALinhaDoc", "txtQuantLinhaDoc", "txtDescComp"}) k(n)->Visible = true;
    // The unit price on the basis of the gross beside it, VAT excluded, whatever basis it was
    // entered on: quantity x price is that gross.
    // The quantity as sold, the price with the decimals that make quantity x price that gross to the cent.
    const double qt = db::Recordset::textOf(rel_->Fields(QStringLiteral("QuantLinhaDoc"))).toDouble();
    k("txtQuantLinhaDoc")->setProperty(QStringLiteral("Text"),
                                       platform::Format(qt, LinhaImpressa::mascaraQuantidade(k("txtQuantLinhaDoc")->property(QStringLiteral("OutputFormat")).toString(), qt)));
    // Works out both currencies, whichever is shown: 4 units with a gross of 10.00 give a price of
    // 2.50. A zero quantity cannot divide, and a zero gross would turn the price into 0, so in
    // those cases the price keeps the column's own value.
    for (auto [pvp, bruto] : {std::pair{"txtPVPLinhaDoc", "txtLiquidoLinhaDoc"}, std::pair{"txtPVPLinhaDocMd", "txtLiquidoLinhaDocMd"}})
        if (const double b = valor(d, bruto); qt != 0 && b != 0)
            k(pvp)->setProperty(QStringLiteral("Text"),
                                platform::Format(b / qt, LinhaImpressa::mascaraPreco(k(pvp)->property(QStringLiteral("OutputFormat")).toString(), qt, b / qt, b)));
    // The twins lie exactly over their base fields when there is a second currency, so just one of
    // each pair may be visible.
    k("txtPVPLinhaDocMd")->Visible = md;
    k("txtLiquidoLinhaDocMd")->Visible = md;
    k("txtPVPLinhaDoc")->Visible = !md;
    k("txtLiquidoLinhaDoc")->Visible = !md;
}

// Sets visibility both ways on every row, so nothing carries over from the row before. A postage
// row also loses its reference and description, while a text row keeps them; no postage sum is
// kept in this layout.
void arDocEstacionario::linhaCI02()
{
    report::Seccao& d = rel_->Detail();
    const bool portes = texto(d, "txtRefProduto").trimmed().toUpper() == u"PORTES";
    const bool semProduto = portes || rel_->Fields(QStringLiteral("NumProduto")).toDouble() == 0;
    for (const char* n : {"txtIVALinhaDoc", "txtQuantLinhaDoc", "txtUnidLinhaDoc"}) d.Control(QString::fromLatin1(n))->Visible = !semProduto;
    d.Control(QStringLiteral("txtRefProduto"))->Visible = !portes;
    d.Control(QStringLiteral("txtDesProduto"))->Visible = !portes;
}

void arDocEstacionario::rodapeCI01(report::Seccao& s)
{
    valoresRodape(s);
    const config::ConfigBase& cfg = config::configBase();
    const bool escudos = config::empresa().MoedaBase == 1;
    auto k = [&](const char* n) { return s.Control(QString::fromLatin1(n)); };
    // The captions are written by hand, so a rate missing from this document would go on showing
    // the amount of an earlier one unless they are emptied first.
    for (const char* n : {"inc0", "val0", "inc5", "val5", "inc12", "val12", "inc17", "val17"}) k(n)->setProperty(QStringLiteral("Caption"), QString());
    const bool md = config::empresa().MoedaBase == 1 && valor(s, "txtMoRoda") != 0;
    double inc[4], val[4];
    QString formatoLinha;
    // Chooses the currency of the totals for any page; the step for pages before the last hides
    // them afterwards, so this has to run first.
    for (const char* n : {"txtTotDescMd", "txtTotIvaMd", "txtTotLiqMd", "txtTotIliMd", "txtTotalEscudos"}) k(n)->Visible = md;
    for (const char* n : {"txtTotDesc", "txtTotIva", "txtTotLiq", "txtTotIli"}) k(n)->Visible = !md;
    // The converted total in euros is shown only for a document in escudos; with a euro base it
    // would repeat the total.
    k("txtTotalEuros")->Visible = !md && escudos;
    for (int i = 0; i < 4; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        inc[i] = valor(s, (md ? "txtIncIva" + n + "Md" : "txtIncIva" + n).constData());
        val[i] = valor(s, (md ? "txtvalIva" + n + "Md" : "txtValIva" + n).constData());
    }
    // The VAT and postage amounts are written as captions, which have no output format of their
    // own, so the mask and currency suffix are settled once here: euros for a second-currency
    // document, escudos for that base, otherwise the sales format.
    formatoLinha = md ? aspas(cfg.VendasEuros, " EUR") : escudos ? aspas(cfg.VendasEscudos, " PTE") : aspas(cfg.VendasFormato, " EUR");
    k("inc19")->setProperty(QStringLiteral("Caption"), QString());
    k("val19")->setProperty(QStringLiteral("Caption"), QString());
    // Moves each slot to the row of its rate, whatever order the slots come in: a slot 1 with rate
    // 17 fills inc17 and val17. A rate with no row in the layout is passed over.
    for (int i = 0; i < 4; ++i) {
        const double taxa = valor(s, ("txtIva" + QByteArray::number(i + 1)).constData());
        const char* linha = taxa == 19 ? "19" : taxa == 17 ? "17" : taxa == 12 ? "12" : taxa == 5 ? "5" : taxa == 0 ? "0" : nullptr;
        if (!linha) continue;
        k(("inc" + QByteArray(linha)).constData())->setProperty(QStringLiteral("Caption"), platform::Format(inc[i], formatoLinha));
        k(("val" + QByteArray(linha)).constData())->setProperty(QStringLiteral("Caption"), platform::Format(val[i], formatoLinha));
    }
    const double n = pagina_, t = totalPaginas_;
    // The page numbers are those of the copy, saved by ligaGrupos, so each copy of each document
    // has a last page of its own where totals and notes appear.
    const bool ultima = n == t;
    for (const char* c : {"cxIva", "cxTotais", "cxTranp"}) k(c)->Visible = !ultima;
    k("txtObservacoes")->Visible = ultima;
    // What the boxes cover is not drawn under them either, so a PDF's text carries only what shows.
    if (!ultima)
        for (const char* c : {"inc0", "val0", "inc5", "val5", "inc12", "val12", "inc17", "val17", "inc19", "val19", "Label2", "txtLocalcarga",
                              "txtLocalDescarga", "txtMeioExpDocumento", "txtTotDesc", "txtTotIli", "txtTotIva", "txtTotLiq", "txtTotalEuros",
                              "txtTotDescMd", "txtTotIliMd", "txtTotIvaMd", "txtTotLiqMd", "txtTotalEscudos"})
            k(c)->Visible = false;
    else
        for (const char* c : {"Label2", "txtLocalcarga", "txtLocalDescarga", "txtMeioExpDocumento"}) k(c)->Visible = true;
    // Set from ultima in both directions, since the same labels serve all pages. The totals need
    // no such line for the last page: their visibility was already restored above from the
    // currency.
    for (const char* c : {"inc0", "val0", "inc5", "val5", "inc12", "val12", "inc17", "val17", "inc19", "val19"}) k(c)->Visible = ultima;
    // The saved numbers are doubles; converting them to integers makes the text read 2 / 3 without
    // decimals.
    k("lblPagina")->setProperty(QStringLiteral("Caption"), QStringLiteral("Página Nº %1 / %2").arg(qint64(n)).arg(qint64(t)));
    k("lblPagina")->Visible = true;
    const double portes = leMoeda(k("valorPortes")->property(QStringLiteral("Caption")).toString());
    // Postage appears only with the totals, on the last page, and only when there is some; the
    // caption is then rewritten with the currency suffix.
    if (ultima && portes > 0) {
        k("valorPortes")->setProperty(QStringLiteral("Caption"), platform::Format(portes, formatoLinha));
        k("valorPortes")->Visible = true;
    } else {
        k("valorPortes")->Visible = false;
    }
}

// Restores the page's values, then shows notes, totals and signature box only on the copy's last
// page. Visibility is set in both directions each time because the same controls serve all the
// pages.
void arDocEstacionario::rodapeCI02(report::Seccao& s)
{
    valoresRodape(s);
    const double n = pagina_, t = totalPaginas_;
    const bool ultima = n == t;
    s.Control(QStringLiteral("cxTotais"))->Visible = !ultima;
    for (const char* c : {"txtObsDoc", "txtTotIli", "txtTotDesc", "txtTotIva", "txtTotDoc", "Label23", "Label24", "Label25", "Label26", "Label36",
                          "Label35", "Shape10", "Shape11", "Shape12"})
        s.Control(QString::fromLatin1(c))->Visible = ultima;
    const bool euros = config::empresa().MoedaBase == 1;
    // Two conditions: the last page, like the other totals, and a base in escudos, without which
    // the line would repeat the document's total.
    s.Control(QStringLiteral("txtTotDocEuros"))->Visible = ultima && euros;
    s.Control(QStringLiteral("lblEuro"))->Visible = ultima && euros;
    report::Controlo* pag = s.Control(QStringLiteral("lblPagina"));
    // A copy of a single page prints no page number, so the caption is only written when there is
    // more than one.
    pag->Visible = t > 1;
    if (t > 1) pag->setProperty(QStringLiteral("Caption"), QStringLiteral("Página Nº %1 / %2").arg(qint64(n)).arg(qint64(t)));
}

// Marks the document of a page as printed. Pages are counted from 1 while the list starts at 0;
// CI02 never fills the list, so it leaves at once, as does a page outside the list or one with id
// 0. A document of several pages repeats the update, which sets the same value again.
void arDocEstacionario::PrintProgress(int pagina)
{
    if (m_ != CI01 || pagina < 1 || pagina > int(idDocPagina_.size())) return;
    const qint32 id = idDocPagina_[size_t(pagina - 1)];
    if (id < 1 || !job_.AdoCn) return;
    job_.AdoCn->Execute(QStringLiteral("UPDATE DOCUMENTO SET PRINTDOC = 1 WHERE IdDocumento = ") + QString::number(id));
}

// Clears what a previous run left. Old entries in idDocPagina_ would shift the page positions and
// make PrintProgress mark the wrong documents, and an unset primeiraPagina_ would put a page break
// before the first page.
platform::Resultado arDocEstacionario::Run()
{
    idDocPagina_.clear();
    TotalPortes = 0;
    primeiraPagina_ = true;
    return rel_->Run();
}
