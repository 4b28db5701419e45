/*
 * Lays out a document as a fax report whose header, continuation strip and totals come from three
 * RTF files filled in for the current row. Prepara builds the bands, reads the files and hooks the
 * band handlers. Run then assembles the query and starts the report, which calls those handlers as
 * it goes, so Prepara has to succeed first. The copy header handler feeds the lists of formatted
 * and to-be-marked documents and, once placed, keeps the page numbers the footer prints later. The
 * limpo_ flag switches positions, company lines, query columns and the way totals are converted.
 */
#include "print/layouts/arFax.h"
#include "print/ControloImpressao.h"
#include "print/ClsImprimir.h"
#include "base/ExecutaEEspera.h"
#include "base/RotinasTexto.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Format.h"
#include "print/report/Field.h"
#include "print/report/Label.h"
#include "print/report/RichText.h"

#include <QDate>
#include <QDir>
#include <QFile>

namespace {
// Escudos to one euro, the fixed conversion rate: fecho multiplies euros by it and divides
// escudos, so 10 euros give 2004.82 escudos.
constexpr double Cambio = 200.482;

// Common base of rotulo and campo. The class text decides what AddControl creates, and Prepara's
// casts to RichText rely on it being "RichText". The name matters too, since linha and rodape find
// their controls by it.
report::Controlo* junta(report::Seccao& s, const char* classe, const char* nome, double x, double y, double w, double h)
{
    report::Controlo* c = s.AddControl(QString::fromLatin1(classe), QString::fromLatin1(nome));
    c->Left = x;
    c->Top = y;
    c->Width = w;
    c->Height = h;
    c->setProperty(QStringLiteral("Font.Name"), QStringLiteral("Arial"));
    return c;
}

// WordWrap is turned off so a long text does not run on to a second line over the label below. The
// control is returned so that the caller can go on setting it, as Prepara does with Visible.
report::Controlo* rotulo(report::Seccao& s, const char* nome, const QString& texto, double x, double y, double w, double h, double pt,
                         bool negrito = false, int alinha = 0)
{
    report::Controlo* c = junta(s, "Label", nome, x, y, w, h);
    c->setProperty(QStringLiteral("Caption"), texto);
    c->setProperty(QStringLiteral("Font.Size"), pt);
    c->setProperty(QStringLiteral("Font.Bold"), negrito);
    c->setProperty(QStringLiteral("Alignment"), alinha);
    c->setProperty(QStringLiteral("WordWrap"), false);
    return c;
}

// Places the field at the top of its band with height 225, the same as the detail band's.
// OutputFormat is set just when a mask is given, so text columns get none.
report::Controlo* campo(report::Seccao& s, const char* nome, const char* coluna, double x, double w, double pt, int alinha,
                        const QString& formato = {})
{
    report::Controlo* c = junta(s, "Field", nome, x, 0, w, 225);
    c->setProperty(QStringLiteral("DataField"), QString::fromLatin1(coluna));
    c->setProperty(QStringLiteral("Font.Size"), pt);
    c->setProperty(QStringLiteral("Alignment"), alinha);
    if (!formato.isEmpty()) c->setProperty(QStringLiteral("OutputFormat"), formato);
    return c;
}

// A column's number as the engine gives it (a text in the point notation on some engines):
// read through the regional settings, "7.38" would come back as 738.
double numero(const QVariant& v)
{
    // Null counts as 0: a row whose joined line is missing gives product 0, which linha treats as
    // a text-only line.
    if (v.isNull()) return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // The plain conversion goes first, so "7.38" gives 7.38. A text it rejects, such as "7,38", is
    // left to the regional reading.
    return ok ? d : DV2004RotinasBase::TextoParaMoedaLocal(v.toString()).toDouble();
}
} // namespace

// Starts with an empty report; the bands and the RTF controls the handlers use come into being in
// Prepara.
arFaxBase::arFaxBase(ClsImprimir& job, const cls2004ConfigMapa& mapa, bool limpo)
    : job_(job), mapa_(mapa), limpo_(limpo), rel_(std::make_unique<report::Relatorio>())
{
}

arFaxBase::~arFaxBase() = default;

// Right-aligns an amount in 16 characters by padding on the left and keeping the end: "1.234,50"
// has 8 characters and so gets 8 spaces before it.
QString arFaxBase::Texto16(double valor, const QString& formato) { return (QString(20, u' ') + platform::Format(valor, formato)).right(16); }

// Reads a column of the report's current row, so the answer depends on when a handler asks. Null
// becomes an empty text, which lets the RTF markers be replaced by nothing.
QString arFaxBase::texto(const QString& c) const
{
    const QVariant v = rel_->Fields(c);
    return v.isNull() ? QString() : db::Recordset::textOf(v);
}

// Groups are added from the outermost in: document, copy, page. Their order also gives the indexes
// used for GroupFooter further down. The answer is a failure as soon as one RTF file cannot be
// loaded or read, and in that case the handlers are not yet hooked.
platform::Resultado arFaxBase::Prepara()
{
    report::Relatorio& r = *rel_;
    const config::Cls2004Empresa& emp = config::empresa();
    const config::ConfigBase& cfg = config::configBase();
    r.Title = job_.Modelo;
    r.LeftMargin = mapa_.LeftMargin;
    r.TopMargin = mapa_.TopMargin;
    r.BottomMargin = mapa_.BottomMargin;
    r.RightMargin = 0;
    r.Orientation = QPageLayout::Portrait;

    report::Seccao& ph = r.PageHeader();
    ph.Height = 390;
    // Both this height and the band's are starting values; cabecalhoPagina sets them again for
    // each page header it formats.
    seg_ = static_cast<report::RichText*>(junta(ph, "RichText", "RtfSeg", 0, 0, 10425, 345));
    // Two documents in a row can both be at copy 1, so grouping by copy alone would not tell them
    // apart; the document is grouped first, in a band that shows nothing.
    report::Seccao& g1 = r.AddGroup(QStringLiteral("GroupHeader1"), QStringLiteral("CtrIdDocumento"));
    g1.Height = 45;
    g1.Visible = false;
    report::Seccao& g2 = r.AddGroup(QStringLiteral("GroupHeader2"), QStringLiteral("NumViaDoc"));
    // Each height leaves room for the RTF text below: 1785 fits in 1845, and in the other layout
    // the text starts at 643, under the company name, and ends at 2419 of 2520.
    g2.Height = limpo_ ? 1845 : 2520;
    g2.NewPage = 1;
    g2.RepeatStyle = 1;
    cab_ = static_cast<report::RichText*>(limpo_ ? junta(g2, "RichText", "RtfCab", 0, 0, 10335, 1785) : junta(g2, "RichText", "RtfCab", 0, 643, 10431, 1776));
    // The company at the top of the copy: only the plain layout shows it.
    const QString obs[7] = {emp.EmpresaObs, emp.EmpresaMorada, emp.EmpresaCPostal, emp.EmpresaCapitalSocial, emp.EmpresaConservatoria,
                            emp.EmpresaTelefones, QStringLiteral("Contribuinte Nº ") + emp.EmpresaNCtr()};
    // The company labels are created in both layouts and merely hidden when limpo_, so the set of
    // control names in this band stays the same.
    rotulo(g2, "NomeEmpresa", emp.EmpresaNome, 0, 0, 6360, 360, 12, true)->Visible = !limpo_;
    rotulo(g2, "ObsEmp1", obs[0], 0, 360, 5940, 285, 10)->Visible = !limpo_;
    // The three arrays run together, with obs one ahead because obs[0] was placed above in a
    // larger size: i = 0 puts obs[1], the address, in ObsEmp2 at 645.
    const double topos[6] = {645, 915, 1200, 1485, 1770, 2055};
    const char* nomes[6] = {"ObsEmp2", "ObsEmp3", "ObsEmp4", "ObsEmp5", "ObsEmp6", "ObsEmp7"};
    for (int i = 0; i < 6; ++i) rotulo(g2, nomes[i], obs[i + 1], 0, topos[i], 4755, 270, 8)->Visible = !limpo_;

    report::Seccao& g3 = r.AddGroup(QStringLiteral("GroupHeader3"), QStringLiteral("NumPagDoc"));
    g3.Height = 450;
    g3.CanGrow = false;
    g3.NewPage = 1;
    g3.RepeatStyle = 1;
    report::Controlo* fundo = junta(g3, "Shape", "Shape4", 0, 38, 10318, 378);
    fundo->setProperty(QStringLiteral("BackColor"), QColor(224, 224, 224));
    fundo->setProperty(QStringLiteral("BackStyle"), 1);
    // A column title with two positions: xl and wl apply when limpo_, xb and wb otherwise.
    // "Quant." therefore stands at 5726 or at 6066. The detail fields carry their own positions,
    // so moving a column means changing both places.
    struct Coluna {
        const char *nome, *titulo;
        double xl, wl, xb, wb;
    } const titulos[] = {{"Label14", " Referência", 0, 1436, 0, 1436},     {"Label15", " Designação", 1470, 3645, 1474, 3742},
                         {"lblpvp", "Quant.", 5726, 836, 6066, 836},         {"Label17", "Unid.", 6562, 666, 6874, 666},
                         {"Label18", "Pr.Unitário", 7214, 936, 7554, 936},   {"Label19", "D1", 8150, 411, 8490, 411},
                         {"Label21", "IVA", 8561, 439, 8872, 440},           {"Label22", "Liquido", 9014, 1276, 9269, 1063}};
    // The first title takes alignment 0, like the reference field under it; the others take 2.
    bool primeiro = true;
    for (const Coluna& c : titulos) {
        rotulo(g3, c.nome, QString::fromUtf8(c.titulo), limpo_ ? c.xl : c.xb, 80, limpo_ ? c.wl : c.wb, 300, 8.5, true, primeiro ? 0 : 2);
        primeiro = false;
    }

    report::Seccao& d = r.Detail();
    d.Height = 225;
    d.CanGrow = false;
    // With the usual positive;negative;zero sections of a mask, the two blank ones make a discount
    // of 0 print as a space instead of a zero. The VAT mask further down works the same way: 23
    // prints as 23 and 0 as blank.
    const QString pct = cfg.PercentagemFormato + QStringLiteral("; ; ");
    campo(d, "txtRefProduto", "RefProduto", 0, 1436, 8, 0);
    campo(d, "txtDesProduto", "DesProduto", limpo_ ? 1470 : 1474, limpo_ ? 4155 : 4507, 8, 0);
    campo(d, "txtQuantLinhaDoc", "QuantLinhaDoc", limpo_ ? 5683 : 6052, limpo_ ? 893 : 836, 8, 1, cfg.QuantidadeFormato);
    campo(d, "txtUnidLinhaDoc", "UnidLinhaDoc", limpo_ ? 6605 : 6917, 595, 8, 2);
    // The last letter of this control's name differs between the layouts. linha makes the same
    // choice when it looks the control up, so the two must change together.
    campo(d, limpo_ ? "txtPVPLinhaDoC" : "txtPVPLinhaDoc", "PVPLinhaDoc", limpo_ ? 7214 : 7526, limpo_ ? 893 : 921, 8, 1, cfg.PvpFormato);
    campo(d, "txtDesc1LinhaDoc", "Desc1LinhaDoc", limpo_ ? 8135 : 8532, limpo_ ? 454 : 355, limpo_ ? 8.5 : 7, 2, pct);
    campo(d, "txtIVALinhaDoc", "IVALinhaDoc", limpo_ ? 8603 : 8943, limpo_ ? 312 : 255, limpo_ ? 8.5 : 7, 2, QStringLiteral("#0; ; "));
    campo(d, "txtLiquidoLinhaDoc", "LiquidoLinhaDoc", limpo_ ? 9014 : 9269, limpo_ ? 1276 : 1063, 8, 1, cfg.VendasFormato);
    // Below the band: never printed, kept for the text-only rule.
    report::Controlo* d2 = campo(d, "txtDesc2LinhaDoc", "Desc2LinhaDoc", 7809, 400, 7, 2, pct);
    d2->Top = 354;

    // Index 1 is the copy group, so the totals close each copy and not each page. The footers of
    // the document and page groups are hidden below.
    report::Seccao& f2 = r.GroupFooter(1);
    f2.Height = 675;
    report::Controlo* l3 = f2.AddControl(QStringLiteral("Line"), QStringLiteral("Line3"));
    l3->setProperty(QStringLiteral("X1"), 0);
    l3->setProperty(QStringLiteral("Y1"), 30);
    l3->setProperty(QStringLiteral("X2"), 10280);
    l3->setProperty(QStringLiteral("Y2"), 30);
    fim_ = static_cast<report::RichText*>(junta(f2, "RichText", "RtfFim", 0, 76, 10280, 189));
    // The totals text comes from a file of unknown length, so the control may grow past its 189.
    fim_->CanGrow = true;
    report::Controlo* descFim = junta(f2, "Field", "txtDescFimDoc", 0, 378, 10280, 265);
    descFim->setProperty(QStringLiteral("DataField"), QStringLiteral("DescFimDoc"));
    descFim->setProperty(QStringLiteral("Font.Size"), 8);
    r.GroupFooter(0).Visible = false;
    r.GroupFooter(2).Visible = false;

    report::Seccao& pf = r.PageFooter();
    pf.Height = 420;
    // Created without a caption: rodape writes it for each page and finds the label by this name.
    rotulo(pf, "lblPagina", {}, 7710, 113, 2533, 227, 7, false, 1);
    report::Controlo* rp = pf.AddControl(QStringLiteral("Line"), QStringLiteral("LinhaRodaPe"));
    rp->setProperty(QStringLiteral("X1"), 0);
    rp->setProperty(QStringLiteral("Y1"), 76);
    rp->setProperty(QStringLiteral("X2"), 10280);
    rp->setProperty(QStringLiteral("Y2"), 76);

    // The three segments, read once; their fields are refilled from the kept text each time.
    const QString base = QDir(DV2004RotinasBase::PastaPrograma()).filePath(job_.Modelo.trimmed());
    // Ties each control to its file and to the buffer that keeps the file's bytes. For a Modelo of
    // "ABC" the header is read from ABC-CAB.RTF in the program folder.
    struct Segmento {
        report::RichText* c;
        const char* sufixo;
        QByteArray* rtf;
    } const segs[] = {{cab_, "-CAB.RTF", &rtfCab_}, {fim_, "-FIM.RTF", &rtfFim_}, {seg_, "-SEG.RTF", &rtfSeg_}};
    for (const Segmento& s : segs) {
        const QString f = base + QString::fromLatin1(s.sufixo);
        // A FAX without its header or totals would go out looking complete: refused.
        if (platform::Resultado r = s.c->LoadFile(f); !r) return r;
        // The file is read again as raw bytes because ReplaceField uses up the markers in the
        // control. Each handler reloads the control from these bytes before filling it, otherwise
        // the second document would find the first one's values in place of the markers.
        QFile q(f);
        if (!q.open(QIODevice::ReadOnly))
            return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("O ficheiro RTF %1 não pode ser lido").arg(f), q.errorString());
        *s.rtf = q.readAll();
    }

    // The handlers capture this object and use its members, so the report must not run after the
    // object is gone.
    g2.Format = [this](report::Seccao&) { cabecalhoCopia(); };
    // Once placed (past any page break) the copy header gives its page's numbers to the footer.
    g2.BeforePrint = [this](report::Seccao&) {
        // Kept here because the footer is formatted when the current row may already belong to the
        // next page.
        pagina_ = qint64(numero(rel_->Fields(QStringLiteral("NumPagDoc"))));
        totalPaginas_ = qint64(numero(rel_->Fields(QStringLiteral("NumTotPag"))));
    };
    // A new copy already starts its page in the copy header; later pages of a copy start here.
    g3.Format = [this](report::Seccao& s) { s.NewPage = numero(rel_->Fields(QStringLiteral("NumPagDoc"))) > 1 ? 1 : 0; };
    // The entry is the document number, a backslash and the copy's description, the same text
    // cabecalhoCopia adds on page 1.
    g3.BeforePrint = [this](report::Seccao&) {
        rel_->TOCAdd(texto(QStringLiteral("TxtNumDocumento")) + u'\\' + texto(QStringLiteral("DescViaDoc")));
    };
    ph.Format = [this](report::Seccao& s) { cabecalhoPagina(s); };
    d.Format = [this](report::Seccao&) { linha(); };
    f2.Format = [this](report::Seccao&) { fecho(); };
    pf.Format = [this](report::Seccao& s) { rodape(s); };
    return {};
}

// Does the run's bookkeeping for the page and then fills the header text. It is not limited to the
// first page of a copy, which is why it tests NumPagDoc before adding the contents entry.
void arFaxBase::cabecalhoCopia()
{
    const qint32 id = qint32(rel_->Fields(QStringLiteral("CtrIdDocumento")).toLongLong());
    if (id > 0) formatados_.insert(id);
    // A document is marked when Facturado is 1 and this is copy 1; a second copy or an open
    // document is laid out without marking.
    const bool marca = numero(rel_->Fields(QStringLiteral("Facturado"))) == 1 && numero(rel_->Fields(QStringLiteral("NumViaDoc"))) == 1;
    // Something is added every time, 0 when nothing is to be marked, because the position in the
    // list stands for the page. Skipping the zeros would shift the later documents to the wrong
    // pages. A copy 1 of two pages followed by a copy 2 of one page gives id, id, 0.
    documentoPagina_.push_back(marca ? id : 0);
    if (marca) porMarcar_.insert(id);
    if (numero(rel_->Fields(QStringLiteral("NumPagDoc"))) == 1)
        rel_->TOCAdd(texto(QStringLiteral("TxtNumDocumento")) + u'\\' + texto(QStringLiteral("DescViaDoc")));
    (void)cab_->LoadRtf(rtfCab_); // a text that does not read fails the report when it runs
    // Marker names and their values for the current row. FAXENTIDADE is replaced by an empty text,
    // so the marker itself does not print. NUMPAGINA reads like 2/3.
    const std::pair<const char*, QString> campos[] = {
        {"NomeCompleto", texto(QStringLiteral("NomeCliente"))},
        {"Morada", texto(QStringLiteral("MoradaCliente"))},
        {"Codigo", texto(QStringLiteral("CodEntidade"))},
        {"CodigoPostal", texto(QStringLiteral("CPostalCliente"))},
        {"Localidade", texto(QStringLiteral("LocalidadeCliente"))},
        {"FAXENTIDADE", QString()},
        {"INTERNA", texto(QStringLiteral("RefIntDocumento"))},
        {"EXTERNA", texto(QStringLiteral("RefExtDocumento"))},
        {"OBSERVAÇÕES", texto(QStringLiteral("ObsDoc"))},
        {"Documento", texto(QStringLiteral("TxtNumDocumento"))},
        {"CONTRIBUINTE", texto(QStringLiteral("NContribuinteCliente"))},
        {"DATAEMISSÃO", texto(QStringLiteral("DataEmiDocumento"))},
        {"DATAVENCIMENTO", texto(QStringLiteral("DataVencDocumento"))},
        {"Data", QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"))}, // the program's date form, whatever the machine's language
        {"NUMPAGINA", texto(QStringLiteral("NumPagDoc")) + u'/' + texto(QStringLiteral("NumTotPag"))},
    };
    // The names are decoded as UTF-8 because some have accents, as in OBSERVAÇÕES, and are put in
    // upper case before the search, so the spelling in the table is free as to case.
    for (const auto& [n, v] : campos) cab_->ReplaceField(QString::fromUtf8(n).toUpper(), v);
}

// Fills the strip that identifies the document on continuation pages. Page 1 already has the full
// copy header, so there the strip is hidden and the band shrinks to 0, leaving its space to the
// body. A missing page number reads as 0 and counts as page 1.
void arFaxBase::cabecalhoPagina(report::Seccao& s)
{
    if (numero(rel_->Fields(QStringLiteral("NumPagDoc"))) <= 1) {
        seg_->Visible = false;
        s.Height = 0;
        return;
    }
    // Has to be switched on again, since the same control was hidden by the first page of the
    // copy.
    seg_->Visible = true;
    (void)seg_->LoadRtf(rtfSeg_); // a text that does not read fails the report when it runs
    seg_->ReplaceField(QStringLiteral("INTERNA"), texto(QStringLiteral("RefIntDocumento")));
    seg_->ReplaceField(QStringLiteral("EXTERNA"), texto(QStringLiteral("RefExtDocumento")));
    seg_->ReplaceField(QStringLiteral("DOCUMENTO"), texto(QStringLiteral("TxtNumDocumento")));
    // Measured after the replacements, because the values put in can change the height of the
    // text. The extra 30 separates the strip from what follows.
    seg_->Height = seg_->CurrentHeight();
    s.Height = seg_->Height + 30;
}

void arFaxBase::linha()
{
    report::Seccao& d = rel_->Detail();
    // A line is text only when its reference is PORTES, whatever its case or outer spaces, or when
    // its product is 0 or missing. Its reference and description still print, while quantity,
    // unit, price, discounts, VAT and net amount are hidden.
    const bool soTexto = texto(QStringLiteral("RefProduto")).trimmed().toUpper() == u"PORTES" || numero(rel_->Fields(QStringLiteral("NumProduto"))) == 0;
    // Visibility is set both ways on every row, because the controls are reused: a line with a
    // product after a text-only one has to get its figures back.
    for (const char* n : {"txtDesc1LinhaDoc", "txtDesc2LinhaDoc", "txtIVALinhaDoc", "txtQuantLinhaDoc", limpo_ ? "txtPVPLinhaDoC" : "txtPVPLinhaDoc",
                          "txtLiquidoLinhaDoc", "txtUnidLinhaDoc"})
        if (report::Controlo* c = d.Control(QString::fromLatin1(n))) c->Visible = !soTexto;
}

// Fills the totals text of a copy with each amount in escudos and in euros, converting or taking
// the stored amount according to the currencies of the company and of the document.
void arFaxBase::fecho()
{
    const config::ConfigBase& cfg = config::configBase();
    // The two currency codes differ: escudos are 1 in the company's MoedaBase but 0 in
    // MoedaDocumento. A document without a currency reads as 0 and so counts as escudos.
    const bool baseEscudos = config::empresa().MoedaBase == 1;
    const bool docEscudos = numero(rel_->Fields(QStringLiteral("MoedaDocumento"))) == 0;
    auto v = [&](const char* c) { return numero(rel_->Fields(QString::fromLatin1(c))); };
    // One total with its three marker names and its amount in the company's currency (base) and in
    // the document's (md). The md amount is used just when limpo_, the layout for which Run
    // selects the Md columns of the document.
    struct Total {
        const char *plano, *escudos, *euros;
        double base, md;
    } const totais[] = {
        {"Iliquido", "IliqEscudos", "IliqEuros", v("TotIli"), v("TotIliMd")},
        {"LIQUIDO", "LIQEscudos", "LiqEuros", v("TotIli") - v("TotDesc"), v("TotIliMd") - v("TotDescMd")},
        {"Descontos", "DescEscudos", "DescEuros", v("TotDesc"), v("TotDescMd")},
        {"IVA", "IVAEscudos", "IvaEuros", v("TotIva"), v("TotIvaMd")},
        {"TOTAL", "TOTALEscudos", "TotalEuros", v("TotDoc"), v("TotDocMd")},
    };
    (void)fim_->LoadRtf(rtfFim_); // a text that does not read fails the report when it runs
    for (const Total& t : totais) {
        double esc, eur;
        // This layout always converts from the base amount: with a euro base, 100 gives 20048.20
        // escudos and 100 euros; with an escudo base, 20048.20 gives 100 euros.
        if (!limpo_) {
            esc = baseEscudos ? t.base : t.base * Cambio;
            eur = baseEscudos ? t.base / Cambio : t.base;
        } else if (baseEscudos) {
            // When the document is in the other currency, its own stored amount is taken instead
            // of a conversion, so the printed figure agrees with the document to the cent. With an
            // escudo base and a euro document, escudos come from base and euros from md.
            esc = t.base;
            eur = docEscudos ? t.base / Cambio : t.md;
        } else {
            // The mirror case: a euro base takes the escudos from an escudo document's own amount
            // and multiplies by the rate for a document in another currency.
            esc = docEscudos ? t.md : t.base * Cambio;
            eur = t.base;
        }
        const QString te = Texto16(esc, cfg.VendasEscudos), tu = Texto16(eur, cfg.VendasEuros);
        // The plain marker receives the escudo amount in both layouts, even when the company's
        // base is the euro. The separate escudo marker is filled just when limpo_.
        fim_->ReplaceField(QString::fromLatin1(t.plano).toUpper(), te);
        if (limpo_) fim_->ReplaceField(QString::fromLatin1(t.escudos).toUpper(), te);
        fim_->ReplaceField(QString::fromLatin1(t.euros).toUpper(), tu);
    }
    if (limpo_) fim_->ReplaceField(QStringLiteral("OBSERVAÇÕES"), texto(QStringLiteral("ObsDoc")));
}

// Prints the page number and its line on pages that have a successor. Page 1 of 3 says so; page 3
// of 3, or a single page, shows nothing and the band closes to 0.
void arFaxBase::rodape(report::Seccao& s)
{
    // The footer closes a page once the next page's row is read: the numbers are this page's copy header's.
    const qint64 pag = pagina_, tot = totalPaginas_;
    report::Controlo* l = s.Control(QStringLiteral("lblPagina"));
    l->setProperty(QStringLiteral("Caption"), QStringLiteral("Página Nº %1 de %2").arg(pag).arg(tot));
    const bool mostra = pag != tot;
    l->Visible = mostra;
    s.Control(QStringLiteral("LinhaRodaPe"))->Visible = mostra;
    // The height is restored as well as removed, since the last page of the previous copy may have
    // left it at 0; 420 is the height Prepara gives the band.
    s.Height = mostra ? 420 : 0;
}

// Builds the query from the job's filters and runs the report on it. The print-control rows lead
// the joins, so a page without lines still yields a row, with its line columns null.
platform::Resultado arFaxBase::Run()
{
    report::Relatorio& r = *rel_;
    QString sql = QStringLiteral(
        "SELECT ControloVia.TipoDoc, ControloVia.IdDocumento AS CtrIdDocumento, ControloVia.NumViaDoc, ControloVia.NumPagDoc, "
        "ControloVia.NumTotPag, ") + ControloImpressao::DescricaoVia(ControloImpressao::MarcaDaCorrida(QStringLiteral("BaseDoc.PrintDoc"), QStringLiteral("BaseDoc.IdDocumento"), job_.Originais())) + QStringLiteral(" AS DescViaDoc, ControloLinha.NumLinhaDoc AS NumOrdLinha, "
        "BaseDoc.NumDocumento, BaseDoc.TxtNumDocumento, BaseDoc.RefIntDocumento, BaseDoc.RefExtDocumento, BaseDoc.PrintDoc, "
        "BaseDoc.MoedaDocumento, BaseDoc.NomeCliente, BaseDoc.MoradaCliente, BaseDoc.LocalidadeCliente, BaseDoc.CPostalCliente, "
        "BaseDoc.NContribuinteCliente, BaseDoc.DataEmiDocumento, BaseDoc.DataVencDocumento, BaseDoc.Facturado, BaseDoc.TotIli, "
        "(BaseDoc.TotIli - BaseDoc.TotDesc) AS TotLiq, BaseDoc.TotDesc, BaseDoc.TotIva, BaseDoc.TotDoc, BaseDoc.ObsDoc, BaseDoc.ControloUser, "
        "BaseLinha.NumLinhaDoc, BaseLinha.IdProduto AS NumProduto, BaseLinha.RefProduto, BaseLinha.DesProduto, BaseLinha.QuantLinhaDoc, "
        "BaseLinha.UnidLinhaDoc, BaseLinha.PVPLinhaDoc, BaseLinha.Desc1LinhaDoc, BaseLinha.Desc2LinhaDoc, BaseLinha.IVALinhaDoc, "
        "BaseLinha.LiquidoLinhaDoc, ");
    if (limpo_)
        sql += QStringLiteral("BaseLinha.PvpLinhaDocMd, BaseDoc.TotIliMd, BaseDoc.TotDescMd, BaseDoc.TotIvaMd, BaseDoc.TotDocMd, "
                              "(BaseDoc.TotIliMd - BaseDoc.TotDescMd) AS TotLiqMd, ");
    // The arg call fills this piece alone, before it is appended, so a percent sign in the earlier
    // text is untouched. The signature condition stands in the join and not in the filter, which
    // keeps documents that have no signature record.
    sql += QStringLiteral(
        "E.%3, BaseProd.RefProduto AS CodProduto, T.CodTipoDoc, T.DesTipoDoc, T.DescEmiDoc, T.DescFimDoc "
        "FROM ((((ControloVia LEFT JOIN ControloLinha ON ControloVia.NumPagDoc = ControloLinha.NumPagLinha "
        "AND ControloVia.IdDocumento = ControloLinha.IdDocumento AND ControloVia.TipoDoc = ControloLinha.TipoDoc "
        "AND ControloVia.ExecucaoImp = ControloLinha.ExecucaoImp) "
        "LEFT JOIN Documento AS BaseDoc ON ControloVia.IdDocumento = BaseDoc.IdDocumento) "
        "LEFT JOIN %1 AS E ON BaseDoc.IdEntidade = E.%2) "
        "LEFT JOIN LinhaDocumento AS BaseLinha ON ControloLinha.NumLinhaDoc = BaseLinha.NumLinhaDoc AND ControloLinha.IdDocumento = BaseLinha.IdDocumento) "
        "LEFT JOIN Produto AS BaseProd ON BaseLinha.IdProduto = BaseProd.IdProduto "
        "LEFT JOIN TipoDocumento AS T ON BaseDoc.IdTipoDoc = T.IdTipoDoc "
        // The signature record, which the job's filter may test.
        "LEFT JOIN DocumentoSign AS DS ON BaseDoc.IdDocumento = DS.IdDoc AND DS.Tipo = 0 ")
               .arg(job_.TabelaEntidade(), job_.LigaEntidade(), job_.CodEntidade());
    // Goes straight after the joins, and the conditions below begin with AND, so the job's text
    // has to bring the WHERE itself.
    sql += job_.SqlWHERE;
    // Type 0 means no restriction by document type.
    if (job_.TipoDocumento) sql += QStringLiteral(" AND BaseDoc.IdTipoDoc = ") + QString::number(job_.TipoDocumento);
    // The bounds are compared with the copy number, not with a page: 1 to 2 prints copies 1 and 2.
    // If either is -1, the range is not applied.
    if (job_.PaginaInicial != -1 && job_.PaginaFinal != -1)
        sql += QStringLiteral(" AND ControloVia.NumViaDoc >= %1 AND ControloVia.NumViaDoc <= %2").arg(job_.PaginaInicial).arg(job_.PaginaFinal);
    // The order must keep the rows of a document, copy and page together, because the groups
    // follow changes in those columns from row to row.
    sql += job_.SQLOrder;
    r.DataControl.Connection = job_.AdoCn;
    r.DataControl.Source = sql;
    // Emptied before the report starts, because the copy header handler adds to them during the
    // run; a second run would otherwise append its pages after the first one's.
    documentoPagina_.clear();
    formatados_.clear();
    porMarcar_.clear();
    return r.Run();
}
