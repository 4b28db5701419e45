/*
 * Takes reports all the way to PDF and reads them back with outside tools: pdftotext for the
 * words, and pdftoppm with zbarimg for the bar and QR codes. relPdfMonta lays out a product
 * listing over a real database, which the fixture creates for both engines; the other tests build
 * small reports of one or a few controls. Each of those reports is run first, then saved with
 * GravaPdf, and the file is compared with the pages the report holds. Symbol geometry is also
 * checked straight from CodigoBarras, without a report, for sizes, placing and refusals.
 */
#include "support/Feito.h"
#include "support/PaginasPdf.h"
#include "print/report/CodigoBarras.h"
#include "print/report/Controlos.h"
#include "print/report/Relatorio.h"
#include "print/report/SaidaRelatorio.h"
#include "print/report/RelatorioTeste.h"
#include "support/DbTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
namespace kr = kvtest::relatorio;

namespace {

// The layout encodes this text and the test looks for the same constant among the codes read, so
// the two cannot drift apart.
constexpr const char* kRelQr = "https://kravelo.example/r?id=42&v=Produtos";

// Products by VAT rate and family (two group levels), a summary per group and for the
// report, a barcode, a QR code and a rich-text block with fields and a page break of its
// own, the header ended by a page break control; each rate starts on a page of its own.
void relPdfMonta(Relatorio& rel, db::Connection& cn)
{
    rel.Title = QStringLiteral("Produtos");
    rel.DataControl.Connection = &cn;
    // The ORDER BY has to follow the nesting of the groups, rate first and family second. A group
    // breaks when its field changes between rows, so in another order the same rate or family
    // would open several times, with partial sums.
    rel.DataControl.Source = QStringLiteral(
        "SELECT p.TIVAProduto AS Taxa, f.CodFamilia, f.DescFamilia, p.RefProduto, p.DescProduto, p.PvpProduto "
        "FROM Produto p INNER JOIN Familia f ON f.IdFamilia = p.IdFamilia ORDER BY p.TIVAProduto, f.CodFamilia, p.RefProduto");

    Seccao& rh = rel.ReportHeader();
    rh.Height = 6000;
    auto* titulo = rh.AddControl(QStringLiteral("DDActiveReports.Label"), QStringLiteral("lblTitulo"));
    titulo->setProperty(QStringLiteral("Caption"), QStringLiteral("Produtos por taxa e família"));
    titulo->setProperty(QStringLiteral("Font.Size"), 16);
    titulo->setProperty(QStringLiteral("Font.Bold"), true);
    titulo->setProperty(QStringLiteral("Width"), 8000);
    titulo->setProperty(QStringLiteral("Height"), 420);
    auto* barras = rh.AddControl(QStringLiteral("AnexBC"), QStringLiteral("bc"));
    barras->setProperty(QStringLiteral("DATA"), QStringLiteral("KRV-0042"));
    barras->setProperty(QStringLiteral("Style"), QStringLiteral("Code128"));
    barras->setProperty(QStringLiteral("Top"), 600);
    barras->setProperty(QStringLiteral("Width"), 3600);
    barras->setProperty(QStringLiteral("Height"), 900);
    auto* qr = rh.AddControl(QStringLiteral("QRCodeAX.QR"), QStringLiteral("qr"));
    // This text holds plain ASCII, so fromLatin1 carries it over unchanged.
    qr->setProperty(QStringLiteral("DataString"), QString::fromLatin1(kRelQr));
    qr->setProperty(QStringLiteral("ErrorCorrectionLevel"), 2);
    qr->setProperty(QStringLiteral("Left"), 6000);
    qr->setProperty(QStringLiteral("Top"), 600);
    qr->setProperty(QStringLiteral("Width"), 1800);
    qr->setProperty(QStringLiteral("Height"), 1800);
    auto* rico = static_cast<RichText*>(rh.AddControl(QStringLiteral("RichText"), QStringLiteral("rtf")));
    rico->Top = 2700;
    rico->Width = 9000;
    rico->Height = 600;
    // Two paragraphs with a page break of their own between them: the first stays on page one and
    // the second is pushed to page two. Both name Empresa, which lets the test see that one
    // ReplaceField call reaches a field wherever it stands in the block.
    rico->SetHtml(QStringLiteral("<p>Listagem da empresa <b>[!Empresa]</b> emitida em [!Data].</p>"
                                 "<p style=\"page-break-before: always\">Preços de venda ao público, IVA incluído, de [!Empresa].</p>"));
    // The break stands at 4000 and the next label at 4100, so the label is below it and falls on
    // the following page. A label moved above 4000 would stay with the rich text.
    rh.AddControl(QStringLiteral("DDActiveReports.PageBreak"), QStringLiteral("quebra"))->setProperty(QStringLiteral("Top"), 4000);
    auto* depois = rh.AddControl(QStringLiteral("Label"), QStringLiteral("lblDepois"));
    depois->setProperty(QStringLiteral("Caption"), QStringLiteral("Por taxa de IVA"));
    depois->setProperty(QStringLiteral("Top"), 4100);
    depois->setProperty(QStringLiteral("Width"), 6000);
    // Fields are filled in Format, before the section is laid out, so that the block is measured
    // with its final words. The pointer to the control is captured by value, because the local
    // variable is gone by the time the event fires.
    rh.Format = [rico](Seccao&) {
        rico->ReplaceField(QStringLiteral("Empresa"), QStringLiteral("Café Central, Lda."));
        rico->ReplaceField(QStringLiteral("Data"), QStringLiteral("19/12/2026"));
    };

    Seccao& ph = rel.PageHeader();
    ph.Height = 400;
    auto* cab = ph.AddControl(QStringLiteral("Label"), QStringLiteral("lblCab"));
    cab->setProperty(QStringLiteral("Caption"), QStringLiteral("Kravelo - Produtos"));
    cab->setProperty(QStringLiteral("Width"), 5000);
    auto* pag = ph.AddControl(QStringLiteral("Field"), QStringLiteral("fPagina"));
    // Running 2 makes this the number of the current page; the field after it has the same type
    // without running and gives the number of pages in the report, so together they print "Página
    // 1" and "de 5" for a report of five pages.
    for (auto [n, v] : {std::pair<const char*, QVariant>{"SummaryType", 4}, {"SummaryRunning", 2}, {"OutputFormat", "\"Página \"0"},
                        {"Left", 7000}, {"Width", 1400}, {"Alignment", 1}})
        pag->setProperty(QString::fromLatin1(n), v);
    auto* total = ph.AddControl(QStringLiteral("Field"), QStringLiteral("fPaginas"));
    for (auto [n, v] : {std::pair<const char*, QVariant>{"SummaryType", 4}, {"OutputFormat", "\"de \"0"}, {"Left", 8500}, {"Width", 900}})
        total->setProperty(QString::fromLatin1(n), v);

    Seccao& g1 = rel.AddGroup(QStringLiteral("GHTaxa"), QStringLiteral("Taxa"));
    g1.Height = 400;
    // 1 asks for a page break before the header, so the first rate too starts on a fresh page
    // after the report header's three.
    g1.NewPage = 1;
    auto* taxa = g1.AddControl(QStringLiteral("Field"), QStringLiteral("fTaxa"));
    taxa->setProperty(QStringLiteral("DataField"), QStringLiteral("Taxa"));
    taxa->setProperty(QStringLiteral("OutputFormat"), QStringLiteral("\"Taxa de IVA \"0\"%\""));
    taxa->setProperty(QStringLiteral("Font.Bold"), true);
    taxa->setProperty(QStringLiteral("Width"), 4000);
    // An entry is added whenever the header is formatted, so the table of contents also counts how
    // often that happened. The lambda holds the report by reference and must not be called after
    // it is gone.
    g1.Format = [&rel](Seccao&) { rel.TOCAdd(QStringLiteral("Taxa ") + rel.Fields(QStringLiteral("Taxa")).toString()); };
    Seccao& g2 = rel.AddGroup(QStringLiteral("GHFamilia"), QStringLiteral("CodFamilia"));
    g2.Height = 330;
    auto* fam = g2.AddControl(QStringLiteral("Field"), QStringLiteral("fFam"));
    fam->setProperty(QStringLiteral("DataField"), QStringLiteral("DescFamilia"));
    fam->setProperty(QStringLiteral("Left"), 300);
    fam->setProperty(QStringLiteral("Width"), 4000);
    fam->setProperty(QStringLiteral("Font.Italic"), true);
    g2.Format = [&rel](Seccao&) {
        // The backslash separates the levels of an entry: the rate alone makes one level, and
        // rate, backslash, family make two.
        rel.TOCAdd(QStringLiteral("Taxa ") + rel.Fields(QStringLiteral("Taxa")).toString() + u'\\' + rel.Fields(QStringLiteral("DescFamilia")).toString());
    };

    Seccao& d = rel.Detail();
    d.Height = 270;
    // Three sections split by semicolons: positive, negative and zero, so a price of 0 prints
    // "grátis". The footers put a quoted word in front of the whole string, which joins it to the
    // first section; a negative or zero total would print without that word.
    const QString preco = QStringLiteral("#,##0.00 \"€\";-#,##0.00 \"€\";\"grátis\"");
    struct Col { const char* campo; double left, width; int alinha; };
    // The columns do not overlap: 600 + 1400 ends at 2000 before 2100, and 2100 + 4500 ends at
    // 6600 before 6800. The price gets a format of its own, while the two text columns go without.
    for (const Col& c : {Col{"RefProduto", 600, 1400, 0}, Col{"DescProduto", 2100, 4500, 0}, Col{"PvpProduto", 6800, 1600, 1}}) {
        auto* f = d.AddControl(QStringLiteral("DDActiveReports.Field"), QString::fromLatin1(c.campo));
        f->setProperty(QStringLiteral("DataField"), QString::fromLatin1(c.campo));
        f->setProperty(QStringLiteral("Left"), c.left);
        f->setProperty(QStringLiteral("Width"), c.width);
        f->setProperty(QStringLiteral("Alignment"), c.alinha);
        if (QLatin1String(c.campo) == QLatin1String("PvpProduto")) f->setProperty(QStringLiteral("OutputFormat"), preco);
    }

    // Adds one summary to a footer, bound to the price even when it counts. tipo sets what is
    // covered, 3 for the group and 1 for the report; funcao picks the figure, with 0 for the sum,
    // 1 for the average, 2 for the count, 3 for the minimum and 4 for the maximum.
    auto sumario = [&](Seccao& s, const QString& nome, int tipo, int funcao, double left, const QString& formato) {
        auto* f = s.AddControl(QStringLiteral("Field"), nome);
        for (auto [n, v] : {std::pair<const char*, QVariant>{"DataField", "PvpProduto"}, {"SummaryType", tipo}, {"SummaryFunc", funcao},
                            {"OutputFormat", formato}, {"Left", left}, {"Width", 2400}, {"Alignment", 1}})
            f->setProperty(QString::fromLatin1(n), v);
    };
    // Footers are numbered in the order the groups were added, so 1 is the family, the inner
    // group, and 0 the rate.
    Seccao& gf2 = rel.GroupFooter(1);
    gf2.Height = 360;
    sumario(gf2, QStringLiteral("sFamConta"), 3, 2, 3500, QStringLiteral("0\" produtos\""));
    sumario(gf2, QStringLiteral("sFamSoma"), 3, 0, 6000, QStringLiteral("\"Soma \"") + preco);
    Seccao& gf1 = rel.GroupFooter(0);
    gf1.Height = 400;
    sumario(gf1, QStringLiteral("sTaxaSoma"), 3, 0, 6000, QStringLiteral("\"Total da taxa \"") + preco);
    // The longer words need more room than the 2400 given by the helper. Width and Left change
    // together, so the right edge stays where it was: 6000 + 2400 = 5000 + 3400 = 8400, which is
    // also where the line below ends.
    gf1.Control(QStringLiteral("sTaxaSoma"))->setProperty(QStringLiteral("Width"), 3400);
    gf1.Control(QStringLiteral("sTaxaSoma"))->setProperty(QStringLiteral("Left"), 5000);
    auto* linha = gf1.AddControl(QStringLiteral("DDActiveReports.Line"), QStringLiteral("ln"));
    linha->setProperty(QStringLiteral("X1"), 600);
    linha->setProperty(QStringLiteral("X2"), 8400);
    linha->setProperty(QStringLiteral("Y1"), 20);
    linha->setProperty(QStringLiteral("Y2"), 20);

    Seccao& rf = rel.ReportFooter();
    rf.Height = 1500;
    sumario(rf, QStringLiteral("sConta"), 1, 2, 1000, QStringLiteral("\"Produtos: \"0"));
    sumario(rf, QStringLiteral("sSoma"), 1, 0, 6000, QStringLiteral("\"Soma \"") + preco);
    sumario(rf, QStringLiteral("sMedia"), 1, 1, 6000, QStringLiteral("\"Média \"") + preco);
    sumario(rf, QStringLiteral("sMin"), 1, 3, 1000, QStringLiteral("\"Mínimo \"") + preco);
    sumario(rf, QStringLiteral("sMax"), 1, 4, 3500, QStringLiteral("\"Máximo \"") + preco);
    // Average, minimum and maximum go down to a second row. The average shares its Left of 6000
    // with the sum and would print over it at the same height; the three then stand side by side
    // at 1000, 3500 and 6000, each 2400 wide.
    rf.Control(QStringLiteral("sMedia"))->setProperty(QStringLiteral("Top"), 400);
    rf.Control(QStringLiteral("sMin"))->setProperty(QStringLiteral("Top"), 400);
    rf.Control(QStringLiteral("sMax"))->setProperty(QStringLiteral("Top"), 400);

    Seccao& pf = rel.PageFooter();
    pf.Height = 300;
    auto* rodape = pf.AddControl(QStringLiteral("Label"), QStringLiteral("lblRodape"));
    rodape->setProperty(QStringLiteral("Caption"), QStringLiteral("Processado por computador"));
    rodape->setProperty(QStringLiteral("Width"), 5000);
    rodape->setProperty(QStringLiteral("Font.Size"), 8);
}

// Gives the tests a database to list products from. The base set-up runs first, then the company
// database is created in it, so a test body starts with a connection whose Produto and Familia
// tables can be queried.
class RelatorioPdfTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createCompanyDatabase(true);
    }
};

// The symbol's parts, or none with the refusal told.
std::vector<QRectF> kvSimbolo(platform::ResultadoDe<std::vector<QRectF>> r)
{
    // A refusal is recorded without stopping, since a function that returns a value cannot use
    // ASSERT. The empty vector tells the caller, which must check for it before calling front() or
    // back().
    EXPECT_TRUE(r) << r.resultado().texto().toStdString();
    return r ? std::move(r).valor() : std::vector<QRectF>{};
}

} // namespace

// The test report written to PDF: its text as expected, its pages and page breaks as the
// engine computed them, the QR code and barcode readable, page one kept as a picture.
TEST_P(RelatorioPdfTest, GroupedReportWithCodesAndRichTextAsPdf)
{
    // A tool that is not installed fails the test instead of skipping it, because without these
    // three the PDF cannot be read back.
    for (const char* t : {"pdftotext", "pdftoppm", "zbarimg"})
        ASSERT_TRUE(kr::temFerramenta(t)) << t << " is missing: scripts/install-deps.sh installs it";
    Relatorio rel;
    relPdfMonta(rel, cn());
    std::vector<int> progresso;
    rel.PrintProgress = [&](int n) { progresso.push_back(n); };
    QString erro;
    ASSERT_TRUE(kvtest::feito(rel.Run()));

    // Page one: the report header up to the rich text's page break; page two the rest of
    // the rich text, up to the page break control; page three what follows it; then one page
    // per VAT rate (its group starts a new page).
    const int taxas = cn().Scalar(QStringLiteral("SELECT COUNT(DISTINCT TIVAProduto) FROM Produto")).toInt();
    ASSERT_GE(taxas, 2);
    // With two rates this gives five pages. It also needs the report footer to fit under the last
    // rate, as a footer pushed over would add a page.
    EXPECT_EQ(rel.PageCount(), 3 + taxas);
    // One entry per rate plus one per pair of rate and family; a family sold under two rates
    // counts twice, as its header is printed under both. A header formatted more than once would
    // make the list too long.
    ASSERT_EQ(rel.TOC().size(), size_t(taxas + cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT p.TIVAProduto, p.IdFamilia FROM Produto p "
                                                                                 "INNER JOIN Familia f ON f.IdFamilia = p.IdFamilia) x")).toInt()));
    // Pages in the table of contents count from 1, so the first rate, after the three pages of the
    // report header, is on 4.
    EXPECT_EQ(rel.TOC()[0].pagina, 4);
    EXPECT_EQ(rel.TOC()[0].niveis.size(), 1);
    EXPECT_EQ(rel.TOC()[1].niveis.size(), 2);

    // The engine's name is part of the file name, so the run for one engine does not overwrite the
    // file of the other.
    const QString pdf = QDir(folder()).filePath(QStringLiteral("relatorio-produtos-%1.pdf").arg(kvtest::engineName(engine())));
    const platform::Resultado gravado = SaidaRelatorio::GravaPdf(rel, pdf);
    ASSERT_TRUE(gravado.ok()) << gravado.paraRegisto().toStdString();
    kr::guardaPdf(pdf);
    EXPECT_EQ(int(progresso.size()), rel.PageCount());

    const QStringList paginas = kr::paginasPdf(pdf);
    ASSERT_EQ(paginas.size(), rel.PageCount());
    // Each PDF page holds the texts the engine put on that page.
    for (int i = 0; i < rel.PageCount(); ++i)
        for (const ItemPagina& it : rel.page(i).itens) {
            // Only plain text items are looked for here; the rich text is an item of another kind
            // and can be wrapped over several lines, so its words are checked separately below.
            if (it.tipo == ItemPagina::Texto && !it.texto.isEmpty()) {
                EXPECT_TRUE(paginas[i].contains(it.texto)) << "page " << i + 1 << " lacks " << it.texto.toStdString();
            }
        }
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Café Central, Lda."))) << paginas[0].toStdString();
    EXPECT_FALSE(paginas[0].contains(QStringLiteral("[!"))) << "every field of the rich text is replaced";
    EXPECT_FALSE(paginas[0].contains(QStringLiteral("Preços de venda"))) << "the rich text's page break";
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("Preços de venda ao público, IVA incluído, de Café Central, Lda.")));
    EXPECT_FALSE(paginas[1].contains(QStringLiteral("Por taxa de IVA"))) << "the page break control";
    EXPECT_TRUE(paginas[2].contains(QStringLiteral("Por taxa de IVA")));

    // Both engines are held to the same expected text, so a difference in how one of them sorts or
    // returns the values would show here.
    EXPECT_TRUE(kvtest::pdfIgualAoEsperado(pdf, QStringLiteral("print/esperado/relatorio-produtos.pdf.txt")));

    // The picture is of page 1 because that is where the header puts both codes, above the first
    // page break.
    const QString png = kr::pngPagina(pdf, 1, 150, kr::saidaTestes(QStringLiteral("print")) + QStringLiteral("/relatorio-produtos-%1").arg(kvtest::engineName(engine())));
    const QStringList lidos = kr::codigosLidos(png);
    EXPECT_TRUE(lidos.contains(QString::fromLatin1(kRelQr))) << lidos.join('|').toStdString();
    EXPECT_TRUE(lidos.contains(QStringLiteral("KRV-0042"))) << lidos.join('|').toStdString();
}

// The tests above are parameterised, and such a test runs only for the values it is instantiated
// with.
KV_ON_BOTH_ENGINES(RelatorioPdfTest);

// Rich text read through the RTF reader: its fields replaced, its height grown, its text
// in the PDF.
TEST(RelatorioRichText, RtfBlockWithFieldsPrints)
{
    ASSERT_TRUE(kr::temFerramenta("pdftotext")) << "pdftotext is missing: scripts/install-deps.sh installs it";
    Relatorio rel;
    // The section and the block start low on purpose: the text needs more, so the block must grow
    // and the section with it.
    rel.ReportHeader().Height = 300;
    auto* rico = static_cast<RichText*>(rel.ReportHeader().AddControl(QStringLiteral("RichText")));
    rico->Width = 8000;
    QString erro;
    const platform::Resultado lido =
        rico->LoadRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs20 Caro [!Nome],\\par o saldo \\b [!Saldo]\\b0  fica em aberto.\\par}");
    ASSERT_TRUE(lido) << lido.texto().toStdString();
    // ReplaceField returns how many places it filled, so 1 shows that the reader kept the mark in
    // one piece; a mark split by formatting would not be found.
    EXPECT_EQ(rico->ReplaceField(QStringLiteral("Nome"), QStringLiteral("Ana Sousa")), 1);
    EXPECT_EQ(rico->ReplaceField(QStringLiteral("Saldo"), QStringLiteral("10,00 €")), 1);
    EXPECT_GT(rico->CurrentHeight(), 300);
    ASSERT_TRUE(kvtest::feito(rel.Run()));
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("rtf.pdf"));
    const platform::Resultado gravado = SaidaRelatorio::GravaPdf(rel, pdf);
    ASSERT_TRUE(gravado.ok()) << gravado.paraRegisto().toStdString();
    kr::guardaPdf(pdf);
    // simplified() turns line ends and form feeds into single spaces, so the sentence can be
    // compared whole although the \par in the RTF and the layout break it into lines.
    const QString t = kr::paginasPdf(pdf).join(u'\f').simplified();
    EXPECT_TRUE(t.contains(QStringLiteral("Caro Ana Sousa, o saldo 10,00 € fica em aberto."))) << t.toStdString();
}

// A rich-text block longer than a page goes on over the next pages, cut between its lines:
// every line printed once, none over the page footer.
TEST(RelatorioRichText, LongBlockGoesOnBetweenItsLines)
{
    ASSERT_TRUE(kr::temFerramenta("pdftotext")) << "pdftotext is missing: scripts/install-deps.sh installs it";
    Relatorio rel;
    rel.PageFooter().Height = 400;
    rel.PageFooter().AddControl(QStringLiteral("Label"))->setProperty(QStringLiteral("Caption"), QStringLiteral("Rodapé"));
    // The section is 300 high and its block needs several pages, so the cut between pages falls
    // inside a single control and not between sections.
    rel.ReportHeader().Height = 300;
    auto* rico = static_cast<RichText*>(rel.ReportHeader().AddControl(QStringLiteral("RichText")));
    rico->Width = 9000;
    QString html;
    // Numbers are padded to three digits, 001 to 150, and the search below builds its text with
    // the same arguments.
    for (int i = 1; i <= 150; ++i) html += QStringLiteral("<p>Parágrafo %1 do texto longo.</p>").arg(i, 3, 10, QChar(u'0'));
    rico->SetHtml(html);
    QString erro;
    ASSERT_TRUE(kvtest::feito(rel.Run()));
    ASSERT_GE(rel.PageCount(), 3);
    // The lowest point a block may reach is the paper height less the bottom margin and the page
    // footer. The check allows 1 more, for rounding.
    const double limite = rel.tamanhoPapel().height() - rel.BottomMargin - rel.PageFooter().Height;
    for (int p = 0; p < rel.PageCount(); ++p)
        for (const ItemPagina& i : rel.page(p).itens)
            if (i.tipo == ItemPagina::RichText) {
                EXPECT_LE(i.r.bottom(), limite + 1) << "page " << p + 1;
            }
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("longo.pdf"));
    const platform::Resultado gravado = SaidaRelatorio::GravaPdf(rel, pdf);
    ASSERT_TRUE(gravado.ok()) << gravado.paraRegisto().toStdString();
    kr::guardaPdf(pdf);
    const QStringList paginas = kr::paginasPdf(pdf);
    ASSERT_EQ(paginas.size(), rel.PageCount());
    const QString tudo = paginas.join(u'\f');
    for (int i = 1; i <= 150; ++i) {
        const QString linha = QStringLiteral("Parágrafo %1 do texto longo.").arg(i, 3, 10, QChar(u'0'));
        // A count of exactly 1 catches both faults a cut can make: a line dropped at the foot of a
        // page gives 0, and one repeated at the top of the next gives 2.
        EXPECT_EQ(tudo.count(linha), 1) << linha.toStdString();
    }
    for (const QString& p : paginas) EXPECT_TRUE(p.contains(QStringLiteral("Rodapé")));
}

// Each symbology the layouts name, drawn as vectors in the PDF, reads back as its text;
// the QR code's error-correction level changes the symbol.
TEST(RelatorioCodigos, SymbologiesReadBackFromThePdf)
{
    for (const char* t : {"pdftoppm", "zbarimg"})
        ASSERT_TRUE(kr::temFerramenta(t)) << t << " is missing: scripts/install-deps.sh installs it";
    struct Caso { const char* estilo; const char* dados; const char* lido; };
    // What is read differs from what is given for EAN13 alone, where twelve digits go in and the
    // symbol adds the check digit. For 560123456789 the digits in odd places sum to 25 and those
    // in even places to 31, so 25 + 3 * 31 = 118, and 2 brings it to 120.
    const Caso casos[] = {{"Code128", "Kravelo-128", "Kravelo-128"}, {"Code39", "KRV 39", "KRV 39"},
                          {"EAN13", "560123456789", "5601234567892"}, {"I2of5", "12345678", "12345678"}};
    Relatorio rel;
    rel.Detail().Height = 1500;
    int i = 0;
    for (const Caso& c : casos) {
        auto* b = rel.Detail().AddControl(QStringLiteral("Barcode"));
        b->setProperty(QStringLiteral("Style"), QString::fromLatin1(c.estilo));
        b->setProperty(QStringLiteral("DATA"), QString::fromLatin1(c.dados));
        // The four symbols stand in a grid of two by two: the third, i = 2, goes to left 0 and top
        // 1800. Steps of 5000 and 1800 against a size of 4000 by 1200 leave white space around
        // each one, which a reader needs to find its edges.
        b->setProperty(QStringLiteral("Left"), (i % 2) * 5000);
        b->setProperty(QStringLiteral("Top"), (i / 2) * 1800);
        b->setProperty(QStringLiteral("Width"), 4000);
        b->setProperty(QStringLiteral("Height"), 1200);
        ++i;
    }
    int linhas = 0;
    // The old value is compared, so the first call gives a row and the second the end: the detail,
    // with the four symbols, prints once.
    rel.FetchData = [&](bool& eof) { eof = linhas++ > 0; };
    QString erro;
    ASSERT_TRUE(kvtest::feito(rel.Run()));
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("codigos.pdf"));
    const platform::Resultado gravado = SaidaRelatorio::GravaPdf(rel, pdf);
    ASSERT_TRUE(gravado.ok()) << gravado.paraRegisto().toStdString();
    kr::guardaPdf(pdf);
    const QStringList lidos = kr::codigosLidos(kr::pngPagina(pdf, 1, 200, pasta.filePath(QStringLiteral("codigos"))));
    for (const Caso& c : casos) EXPECT_TRUE(lidos.contains(QString::fromLatin1(c.lido))) << c.estilo << ": " << lidos.join('|').toStdString();

    std::vector<QRectF> baixo, alto;
    // Text and side are the same in both calls and the level alone changes, 0 against 3, so a
    // difference in the height of the first rectangle comes from the number of modules that share
    // the 1440.
    baixo = kvSimbolo(CodigoBarras::QR(QStringLiteral("Kravelo 2026"), 0, 1440));
    ASSERT_FALSE(baixo.empty());
    alto = kvSimbolo(CodigoBarras::QR(QStringLiteral("Kravelo 2026"), 3, 1440));
    ASSERT_FALSE(alto.empty());
    EXPECT_GT(baixo.front().height(), alto.front().height()) << "level H needs a larger symbol, so smaller modules";
}

// What no symbol can be made of is refused with its reason, nothing drawn.
TEST(RelatorioCodigos, SymbolThatCannotBeMadeIsRefused)
{
    // The symbols are asked for while the table is built, and the loop just inspects the results.
    // The letters case ends in a colon because the reason that follows is not part of the
    // comparison; startsWith leaves it open.
    const struct { const char* caso; platform::ResultadoDe<std::vector<QRectF>> r; const char* texto; } casos[] = {
        {"unknown symbology", CodigoBarras::Linear(0, QStringLiteral("KV1"), 6000, 600), "tipo de código de barras desconhecido"},
        {"EAN-13 of letters", CodigoBarras::Linear(CodigoBarras::simbologia(QStringLiteral("EAN13")), QStringLiteral("ABC"), 6000, 600),
         "o código de barras recusa \"ABC\": "},
        {"empty QR", CodigoBarras::QR(QString(), 1, 1440), "código QR sem texto"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_FALSE(c.r);
        // The kind is Recusada, the same as for a report without pages: the request itself is at
        // fault, not the system.
        EXPECT_EQ(c.r.resultado().tipo(), platform::Falha::Recusada);
        EXPECT_TRUE(c.r.resultado().texto().startsWith(QString::fromUtf8(c.texto))) << c.r.resultado().texto().toStdString();
    }
}

// The layouts' barcode options: a set narrow-bar width placed left, centred or right in its
// box, shortened bars at the bottom, the optional check digit and full-ASCII Code 39; a
// placed symbol still reads back from the PDF.
TEST(RelatorioCodigos, BarcodeOptionsPlaceAndExtendTheSymbol)
{
    QString erro;
    std::vector<QRectF> cheio, esq, centro, dir;
    // With no options the bars spread over the box, which gives the width that the narrower
    // symbols below are measured against. Taking the width from front() and back() relies on the
    // rectangles coming in order from left to right.
    cheio = kvSimbolo(CodigoBarras::Linear(CodigoBarras::simbologia(QStringLiteral("Code128")), QStringLiteral("KV1"), 6000, 600));
    ASSERT_FALSE(cheio.empty());
    const double largura = cheio.back().right() - cheio.front().left();
    // Pairs each alignment, 0 left, 1 centre and 2 right, with the variable that receives its
    // symbol, so the three differ in nothing else.
    for (auto [al, v] : {std::pair{0, &esq}, std::pair{1, &centro}, std::pair{2, &dir}}) {
        CodigoBarras::OpcoesLinear o;
        o.modulo = 15;
        o.alinhamento = al;
        *v = kvSimbolo(CodigoBarras::Linear(CodigoBarras::simbologia(QStringLiteral("Code128")), QStringLiteral("KV1"), 6000, 600, o));
        ASSERT_FALSE((*v).empty());
    }
    const double estreito = esq.back().right() - esq.front().left();
    EXPECT_LT(estreito, largura / 2) << "15 twips a module is narrower than the whole box";
    EXPECT_NEAR(esq.front().left(), 0, 1e-6);
    // The right edge and the centre may be off by one module, 15 twips, while the left edge must
    // be exact.
    EXPECT_NEAR(dir.back().right(), 6000, 15.01);
    EXPECT_NEAR((centro.front().left() + centro.back().right()) / 2, 3000, 15.01);
    // A width that would overflow the box is held to it.
    std::vector<QRectF> largo;
    CodigoBarras::OpcoesLinear enorme;
    // At 10000 a single module is already wider than the box of 6000, so the requested width
    // cannot be honoured and the result must still end within the box.
    enorme.modulo = 10000;
    largo = kvSimbolo(CodigoBarras::Linear(CodigoBarras::simbologia(QStringLiteral("Code128")), QStringLiteral("KV1"), 6000, 600, enorme));
    ASSERT_FALSE(largo.empty());
    EXPECT_LE(largo.back().right(), 6000.01);

    std::vector<QRectF> sem, com, ascii;
    const int c39 = CodigoBarras::simbologia(QStringLiteral("Code39"));
    sem = kvSimbolo(CodigoBarras::Linear(c39, QStringLiteral("KRV39"), 6000, 600));
    ASSERT_FALSE(sem.empty());
    CodigoBarras::OpcoesLinear dc;
    // The text is the same as in sem, so the extra rectangles are those of the sixth character.
    dc.digitoControlo = true;
    com = kvSimbolo(CodigoBarras::Linear(c39, QStringLiteral("KRV39"), 6000, 600, dc));
    ASSERT_FALSE(com.empty());
    EXPECT_GT(com.size(), sem.size()) << "the check digit adds a character";
    CodigoBarras::OpcoesLinear ex;
    ex.asciiCompleto = true;
    // Plain Code 39 has no lower case, and full ASCII writes such a letter as a shift character
    // and the capital. The three letters of krv39 therefore take six characters and the digits
    // two, eight against the five of KRV39.
    ascii = kvSimbolo(CodigoBarras::Linear(c39, QStringLiteral("krv39"), 6000, 600, ex));
    ASSERT_FALSE(ascii.empty());
    EXPECT_GT(ascii.size(), sem.size()) << "lower case takes two characters each in full ASCII";

    for (const char* t : {"pdftoppm", "zbarimg"})
        ASSERT_TRUE(kr::temFerramenta(t)) << t;
    Relatorio rel;
    rel.Detail().Height = 2000;
    auto* b = rel.Detail().AddControl(QStringLiteral("Barcode"));
    // The same options, now set by the property names a layout uses. The bars are 900 high in a
    // box of 1600, so the vertical alignment has room to act, and the text under them is turned
    // off.
    for (auto [n, v] : std::initializer_list<std::pair<const char*, QVariant>>{
             {"Style", QStringLiteral("Code128")}, {"DATA", QStringLiteral("KRAVELO-X")}, {"Left", 500}, {"Top", 100}, {"Width", 7000},
             {"Height", 1600}, {"DimX", 0.5}, {"HoriAlign", 2}, {"VertAlign", 2}, {"BarHeight", 900}, {"ShowText", false}})
        b->setProperty(QString::fromLatin1(n), v);
    // Reading the property back shows that it was stored as given, and not just accepted by name.
    EXPECT_EQ(b->property(QStringLiteral("HoriAlign")).toInt(), 2);
    int linhas = 0;
    rel.FetchData = [&](bool& eof) { eof = linhas++ > 0; };
    ASSERT_TRUE(kvtest::feito(rel.Run()));
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("opcoes.pdf"));
    const platform::Resultado gravado = SaidaRelatorio::GravaPdf(rel, pdf);
    ASSERT_TRUE(gravado.ok()) << gravado.paraRegisto().toStdString();
    kr::guardaPdf(pdf);
    // The reader must find the code wherever the options placed it on the page, which is the proof
    // that shorter, shifted bars are still a valid symbol.
    EXPECT_TRUE(kr::codigosLidos(kr::pngPagina(pdf, 1, 200, pasta.filePath(QStringLiteral("opcoes")))).contains(QStringLiteral("KRAVELO-X")));
}
