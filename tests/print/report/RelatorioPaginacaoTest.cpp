/*
 * Checks how a report run spreads its sections over pages: breaks, repeated headers, summaries,
 * event order, margins, cancelling and pages kept on disk. The helpers build fields and feed rows
 * through FetchData, Run paginates, and pagLinhas turns a finished page back into text lines for
 * comparison. Rows are numbered from 1, so an expected sum is n * (n + 1) / 2. A few tests also
 * write a PDF, to see that the pages sent out agree with those held in the report.
 */
#include "print/report/Controlos.h"
#include "print/report/Exportacao.h"
#include "print/report/Relatorio.h"
#include "print/report/SaidaRelatorio.h"
#include "print/report/RelatorioTeste.h"
#include "platform/Format.h"
#include "support/Feito.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// A page's lines, cells joined by "|".
QStringList pagLinhas(const Relatorio& rel, int p)
{
    // The page index p counts from 0, unlike the page ranges of the printer and the exports, which
    // count from 1. A line with one cell has no "|", and the tests use the number of bars to tell
    // the kinds of line apart.
    QStringList r;
    for (const auto& l : Exportacao::Linhas(rel, p)) {
        QStringList c;
        for (const auto& cel : l.celulas) c << cel.texto;
        r << c.join(u'|');
    }
    return r;
}

Field* pagCampo(Seccao& s, const QString& campo, double left = 0, const QString& formato = {})
{
    auto* f = static_cast<Field*>(s.AddControl(QStringLiteral("Field")));
    f->setProperty(QStringLiteral("DataField"), campo);
    f->setProperty(QStringLiteral("Left"), left);
    if (!formato.isEmpty()) f->setProperty(QStringLiteral("OutputFormat"), formato);
    return f;
}

// Adds a summary of V, printed with one decimal. As the tests use them, tipo 2 covers the page and
// 3 the group; funcao 0 is the sum, 1 the average, 2 the count, 3 the minimum and 4 the maximum;
// corrido 1 restarts with the group, while 2 runs on through the whole report.
Field* pagSumario(Seccao& s, int tipo, int funcao, int corrido, double left)
{
    auto* f = pagCampo(s, QStringLiteral("V"), left, QStringLiteral("0.0"));
    f->setProperty(QStringLiteral("SummaryType"), tipo);
    f->setProperty(QStringLiteral("SummaryFunc"), funcao);
    f->setProperty(QStringLiteral("SummaryRunning"), corrido);
    return f;
}

// Rows given by FetchData (no data control): group G, value V.
void pagLinhasPorEvento(Relatorio& rel, int n, int porGrupo)
{
    // The counter lives on the heap because the lambda outlives this function, and copies of the
    // lambda go on sharing the same count. It is not set back, so a second Run of the same report
    // would get no rows. The report itself is captured by reference and must outlive its
    // FetchData.
    auto i = std::make_shared<int>(0);
    rel.FetchData = [&rel, i, n, porGrupo](bool& eof) {
        // End of data is told on the call after the last row, not together with it: for n = 60 the
        // sixtieth call still gives V = 60 and the sixty-first sets eof.
        if (*i >= n) {
            eof = true;
            return;
        }
        // Integer division sets the group, so with porGrupo = 30 the values 1 to 30 fall in G0 and
        // 31 to 60 in G1.
        rel.SetField(QStringLiteral("G"), QStringLiteral("G%1").arg(*i / porGrupo));
        rel.SetField(QStringLiteral("V"), *i + 1);
        ++*i;
    };
}

} // namespace

// A repeated group header prints again at the top of the pages its group goes on to, saying
// so to its events; a page total sums the page's rows only; a running sum in the detail
// runs within its group; a group footer's summaries cover its group.
TEST(RelatorioPaginacao, RepeatedHeadersPageTotalsAndRunningSums)
{
    Relatorio rel;
    rel.setProperty(QStringLiteral("PaperSize"), QStringLiteral("A5"));
    pagLinhasPorEvento(rel, 60, 30);
    Seccao& g = rel.AddGroup(QStringLiteral("GH1"), QStringLiteral("G"));
    g.Height = 300;
    // With this style the header is formatted again on a page where its group continues, and
    // IsRepeating is what tells the two cases apart inside Format.
    g.RepeatStyle = 1;
    auto* titulo = static_cast<Label*>(g.AddControl(QStringLiteral("Label")));
    std::vector<bool> repetidos;
    // The caption is set here, before the header is laid out, from the row current at that moment.
    // Keeping the flag of each call lets the test compare the events with what was printed.
    g.Format = [&](Seccao& s) {
        repetidos.push_back(s.IsRepeating());
        titulo->Caption = rel.Fields(QStringLiteral("G")).toString() + (s.IsRepeating() ? QStringLiteral(" (cont.)") : QString());
    };
    rel.Detail().Height = 300;
    pagCampo(rel.Detail(), QStringLiteral("V"), 0);
    pagSumario(rel.Detail(), 0, 0, 1, 3000); // running sum within the group
    Seccao& gf = rel.GroupFooter(0);
    gf.Height = 300;
    pagSumario(gf, 3, 0, 0, 0);    // sum
    pagSumario(gf, 3, 2, 0, 1500); // count
    pagSumario(gf, 3, 1, 0, 3000); // average
    pagSumario(gf, 3, 3, 0, 4500); // minimum
    pagSumario(gf, 3, 4, 0, 6000); // maximum
    rel.PageFooter().Height = 300;
    pagSumario(rel.PageFooter(), 2, 0, 0, 0);
    ASSERT_TRUE(kvtest::feito(rel.Run()));
    // Three pages at least are needed for 60 rows in two groups to give a page that starts in the
    // middle of a group.
    ASSERT_GE(rel.PageCount(), 3);

    int repeticoes = 0;
    double somaPaginas = 0;
    for (int p = 0; p < rel.PageCount(); ++p) {
        const QStringList l = pagLinhas(rel, p);
        SCOPED_TRACE(l.join(u'\n').toStdString());
        ASSERT_GE(l.size(), 2);
        // Every page opens with its group's header, repeated when the group began before.
        EXPECT_TRUE(l[0].startsWith(u'G')) << l[0].toStdString();
        if (l[0].endsWith(QStringLiteral("(cont.)"))) ++repeticoes;
        // The page total is the sum of the page's detail rows.
        double soma = 0;
        // A detail row has exactly one bar, as in "30|465,0"; the group footer has four, while the
        // header and the page total have none. The first cell of the rows left is V, and adding it
        // up gives an independent figure for the page total.
        for (const QString& x : l)
            if (x.contains(u'|') && !x.startsWith(u'G') && x.count(u'|') == 1) soma += x.section(u'|', 0, 0).toDouble();
        // The page footer stands at the bottom of the page, so its total is the last line.
        const QString total = l.last();
        EXPECT_EQ(total, platform::Format(soma, QStringLiteral("0.0")));
        somaPaginas += soma;
    }
    EXPECT_GE(repeticoes, 1);
    // Equal counts mean that Format ran with the repeating flag once per repeated header on paper,
    // with no extra call for a header that was not printed.
    EXPECT_EQ(std::count(repetidos.begin(), repetidos.end(), true), repeticoes);
    // The page totals together make 1830, so no row was lost or counted on two pages.
    EXPECT_EQ(somaPaginas, 60 * 61 / 2);

    // The first group's footer: rows 1..30; the running sum of row 30 is the group's sum.
    QString todas;
    for (int p = 0; p < rel.PageCount(); ++p) todas += pagLinhas(rel, p).join(u'\n') + u'\n';
    EXPECT_TRUE(todas.contains(QStringLiteral("30|465,0\n"))) << "running sum of the first group";
    EXPECT_TRUE(todas.contains(QStringLiteral("31|31,0\n"))) << "the running sum starts again with the group";
    // Cells follow their Left positions: sum, count, average, minimum, maximum. Rows 1 to 30 give
    // 465, 30, 465 / 30 = 15.5, 1 and 30; the second group gives 1830 - 465 = 1365 and an average
    // of 45.5.
    EXPECT_TRUE(todas.contains(QStringLiteral("465,0|30,0|15,5|1,0|30,0\n")));
    EXPECT_TRUE(todas.contains(QStringLiteral("1365,0|30,0|45,5|31,0|60,0\n")));
}

// The report's events in their order; Initialize once for several runs; NoData when there
// is no row; PrintProgress for each page sent out; Terminate when the report goes.
TEST(RelatorioPaginacao, EventsInOrder)
{
    // The list is declared outside the inner block because Terminate writes to it while the report
    // is being destroyed at the end of that block.
    QStringList ev;
    {
        Relatorio rel;
        rel.Initialize = [&] { ev << "Initialize"; };
        rel.ReportStart = [&] { ev << "ReportStart"; };
        rel.DataInitialize = [&] { ev << "DataInitialize"; };
        rel.NoData = [&] { ev << "NoData"; };
        rel.ReportEnd = [&] { ev << "ReportEnd"; };
        rel.Terminate = [&] { ev << "Terminate"; };
        rel.PrintProgress = [&](int n) { ev << QStringLiteral("PrintProgress %1").arg(n); };
        rel.Detail().Height = 300;
        rel.Detail().Format = [&](Seccao&) { ev << "Format"; };
        rel.Detail().BeforePrint = [&](Seccao&) { ev << "BeforePrint"; };
        int n = 0;
        rel.FetchData = [&](bool& eof) {
            ev << "FetchData";
            // The old value of n is compared, so the calls give false, false, true: two rows and
            // then the end.
            eof = n++ >= 2;
        };
        ASSERT_TRUE(rel.Run());
        // A row is fetched, formatted and printed before the next one is asked for, and the fetch
        // that finds the end is followed straight by ReportEnd.
        EXPECT_EQ(ev, QStringList({"Initialize", "ReportStart", "DataInitialize", "FetchData", "Format", "BeforePrint", "FetchData", "Format",
                                   "BeforePrint", "FetchData", "ReportEnd"}));
        ev.clear();
        // Any count of 2 or more makes the first fetch report the end, which is what brings NoData
        // into the second run.
        n = 5;
        ASSERT_TRUE(rel.Run());
        EXPECT_EQ(ev, QStringList({"ReportStart", "DataInitialize", "FetchData", "NoData", "ReportEnd"}));
        EXPECT_EQ(rel.PageCount(), 1) << "a report without rows still has its page";
        ev.clear();
        QTemporaryDir pasta;
        ASSERT_TRUE(SaidaRelatorio::GravaPdf(rel, pasta.filePath(QStringLiteral("eventos.pdf"))).ok());
        kvtest::relatorio::guardaPdf(pasta.filePath(QStringLiteral("eventos.pdf")));
        // Writing out raises PrintProgress with the page number counted from 1, and does not run
        // the report's other events again.
        EXPECT_EQ(ev, QStringList{"PrintProgress 1"});
        ev.clear();
    }
    EXPECT_EQ(ev, QStringList{"Terminate"});
}

// New page after a section, and printing through a QPrinter with a page range.
TEST(RelatorioPaginacao, NewPageAfterAndPrinterPageRange)
{
    Relatorio rel;
    pagLinhasPorEvento(rel, 9, 3);
    Seccao& g = rel.AddGroup(QStringLiteral("GH1"), QStringLiteral("G"));
    g.Height = 300;
    pagCampo(g, QStringLiteral("G"));
    rel.GroupFooter(0).Height = 300;
    // 2 asks for a break after the section. The third group's footer has one too, so the report
    // footer lands on a page of its own and nine rows in three groups make 3 + 1 pages.
    rel.GroupFooter(0).NewPage = 2;
    rel.Detail().Height = 300;
    pagCampo(rel.Detail(), QStringLiteral("V"));
    rel.ReportFooter().Height = 300;
    rel.ReportFooter().AddControl(QStringLiteral("Label"))->setProperty(QStringLiteral("Caption"), QStringLiteral("Fim"));
    ASSERT_TRUE(rel.Run());
    ASSERT_EQ(rel.PageCount(), 4) << "a page per group, then the report footer";
    // Index 1 is the second page: header G1 and rows 4 to 6. The group footer takes up height but
    // has no controls, so it adds no line.
    EXPECT_EQ(pagLinhas(rel, 1), QStringList({"G1", "4", "5", "6"}));
    EXPECT_EQ(pagLinhas(rel, 3), QStringList{"Fim"});

    QTemporaryDir pasta;
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(pasta.filePath(QStringLiteral("impressora.pdf")));
    // setFromTo alone does not choose the pages; the print range must be PageRange for the limits
    // to be meant. Pages 2 to 3 are two of the four, which is the count looked for below.
    impressora.setPrintRange(QPrinter::PageRange);
    impressora.setFromTo(2, 3);
    QString erro;
    const platform::Resultado gravado = SaidaRelatorio::Imprime(rel, impressora);
    ASSERT_TRUE(gravado.ok()) << gravado.paraRegisto().toStdString();
    kvtest::relatorio::guardaPdf(impressora.outputFileName());
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {impressora.outputFileName()});
    // If pdfinfo is not installed the process does not finish well and the page count goes
    // unchecked, without failing the test.
    if (info.waitForFinished(30000) && info.exitCode() == 0) {
        EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    }
}

// Margins place the sections; landscape turns the paper, in the records and in the PDF.
TEST(RelatorioPaginacao, MarginsAndOrientation)
{
    Relatorio rel;
    for (auto [n, v] : {std::pair<const char*, QVariant>{"LeftMargin", 2000}, {"TopMargin", 1500}, {"Orientation", 2}, {"PaperSize", "A4"}})
        ASSERT_TRUE(rel.setProperty(QString::fromLatin1(n), v)) << n;
    // An unknown paper name is refused with false, and the size checked at the end shows that the
    // A4 set before it stays in force.
    EXPECT_FALSE(rel.setProperty(QStringLiteral("PaperSize"), QStringLiteral("Guardanapo")));
    rel.ReportHeader().Height = 300;
    rel.ReportHeader().AddControl(QStringLiteral("Label"))->setProperty(QStringLiteral("Caption"), QStringLiteral("Olá"));
    ASSERT_TRUE(rel.Run());
    ASSERT_EQ(rel.page(0).itens.size(), 1u);
    // The label keeps its default position in the first section, so its place on the page is just
    // the left and top margins.
    EXPECT_EQ(rel.page(0).itens[0].r.topLeft(), QPointF(2000, 1500));
    EXPECT_GT(rel.tamanhoPapel().width(), rel.tamanhoPapel().height());
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("paisagem.pdf"));
    ASSERT_TRUE(SaidaRelatorio::GravaPdf(rel, pdf).ok());
    kvtest::relatorio::guardaPdf(pdf);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (info.waitForFinished(30000) && info.exitCode() == 0) {
        const QString t = QString::fromUtf8(info.readAllStandardOutput());
        // A4 is about 595 by 842 points; on its side the width comes first. The pattern takes 841
        // or 842 with decimals, to allow for rounding.
        EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12][.\\d]* x 595")))) << t.toStdString();
    }
}

// Pages kept in the temporary file read back as the same pages kept in memory.
TEST(RelatorioPaginacao, PagesKeptOnDiskReadBackTheSame)
{
    QStringList textos[2];
    for (int k = 0; k < 2; ++k) {
        Relatorio rel;
        // The first pass has room for a gigabyte of pages in memory; the second allows nothing,
        // which forces the pages into the temporary file.
        rel.MemoriaPaginas = k == 0 ? (qint64(1) << 30) : 0;
        pagLinhasPorEvento(rel, 400, 40);
        Seccao& g = rel.AddGroup(QStringLiteral("GH1"), QStringLiteral("G"));
        g.Height = 300;
        pagCampo(g, QStringLiteral("G"));
        rel.Detail().Height = 270;
        pagCampo(rel.Detail(), QStringLiteral("V"), 0, QStringLiteral("\"Linha \"0"));
        pagSumario(rel.Detail(), 0, 0, 2, 3000);
        ASSERT_TRUE(rel.Run());
        ASSERT_GE(rel.PageCount(), 5);
        // Pages are read from last to first, so a store that could only be read in the order of
        // writing would fail.
        for (int p = rel.PageCount() - 1; p >= 0; --p) textos[k] << pagLinhas(rel, p).join(u'\n');
    }
    EXPECT_EQ(textos[0], textos[1]);
    // The first text read is the last page, ending with row 400 and the running sum 400 * 401 / 2
    // = 80200. Because the sum uses running 2 it did not restart at the groups of 40.
    EXPECT_TRUE(textos[1].first().endsWith(QStringLiteral("Linha 400|80200,0")));
}

// A run told to stop by its page hook fails as cancelled, with no pages.
TEST(RelatorioPaginacao, RunCanBeCancelled)
{
    Relatorio rel;
    pagLinhasPorEvento(rel, 2000, 100);
    rel.Detail().Height = 270;
    pagCampo(rel.Detail(), QStringLiteral("V"));
    std::vector<int> vistas;
    // The hook gets the number of pages so far, counted from 1, and its return value decides
    // whether the run goes on: false at 3 ends it.
    rel.AoPaginar = [&](int p) {
        vistas.push_back(p);
        return p < 3;
    };
    const platform::Resultado r = rel.Run();
    EXPECT_EQ(r.tipo(), platform::Falha::Cancelada);
    EXPECT_EQ(r.paraRegisto(), QStringLiteral("Relatório cancelado"));
    // The list stops at 3, so the hook is not called again after its refusal, and the pages
    // already made are given up too.
    EXPECT_EQ(vistas, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(rel.PageCount(), 0);
}

// A picture fits its control keeping its shape, or stretches over it with SizeMode 1.
TEST(RelatorioPaginacao, PictureFitsOrStretches)
{
    // The picture is twice as wide as it is high, so fitting and stretching give different sizes
    // in a square control: mode 1 fills 1000 by 1000, while mode 2 is held by the width and ends
    // at 1000 by 500.
    QImage largo(200, 100, QImage::Format_RGB32);
    largo.fill(Qt::red);
    for (int modo : {1, 2}) {
        Relatorio rel;
        rel.ReportHeader().Height = 2000;
        auto* im = rel.ReportHeader().AddControl(QStringLiteral("DDActiveReports.image"));
        for (auto [n, v] : {std::pair<const char*, QVariant>{"Picture", largo}, {"SizeMode", modo}, {"Width", 1000}, {"Height", 1000}})
            ASSERT_TRUE(im->setProperty(QString::fromLatin1(n), v)) << n;
        ASSERT_TRUE(rel.Run());
        const ItemPagina& i = rel.page(0).itens.at(0);
        EXPECT_EQ(i.r.size(), modo == 1 ? QSizeF(1000, 1000) : QSizeF(1000, 500)) << modo;
    }
}
