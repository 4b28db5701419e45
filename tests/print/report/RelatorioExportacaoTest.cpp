/*
 * Builds small reports in memory, runs them, writes them out as text, delimited text, HTML, Excel,
 * RTF and PDF, and checks the files or the failures that come back. relExpMonta lays out the
 * shared report, Run turns it into pages, and the Exportacao and SaidaRelatorio calls write those
 * pages, so an export needs a finished Run before it. Successful exports go to a temporary folder
 * that dies with its test, while the failure tests aim at a folder that does not exist or at a
 * disk filled on purpose. Outcomes travel in a platform::Resultado, whose kind and text the tests
 * compare.
 */
#include "print/Esperado.h"
#include "print/report/Exportacao.h"
#include "print/report/NumerosXlsx.h"
#include "print/report/LeitorRtf.h"
#include "print/report/Relatorio.h"
#include "print/report/RelatorioTeste.h"
#include "print/report/SaidaRelatorio.h"
#include "platform/SafeFile.h"
#include "support/DiscoCheio.h"
#include "support/Feito.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Forty rows in four groups, a sum per group and for the report, page numbers; two A5 pages.
void relExpMonta(Relatorio& rel)
{
    // The integer division i / 10 names the groups G0 to G3, and i % 10 restarts the values in
    // each of them: 1.5, 3.0 and so on up to 15.0. A group therefore sums to 1.5 * 55 = 82.5 and
    // the report to 4 * 82.5 = 330, the two figures the tests look for in the exported files.
    std::vector<std::vector<QVariant>> l;
    for (int i = 0; i < 40; ++i) l.push_back({QStringLiteral("G%1").arg(i / 10), QStringLiteral("Artigo %1").arg(i + 1), 1.5 * (i % 10 + 1)});
    rel.DataControl.Recordset = db::Recordset::deValores({QStringLiteral("Grupo"), QStringLiteral("Nome"), QStringLiteral("Valor")}, std::move(l));
    rel.Title = QStringLiteral("Exportação");
    rel.PageHeader().Height = 300;
    auto* pag = rel.PageHeader().AddControl(QStringLiteral("Field"));
    // Type 4 with running 2 gives the number of the current page, so the quoted literal and the 0
    // of OutputFormat print "Página 1" and then "Página 2". The range tests use this text to tell
    // which page they are reading.
    pag->setProperty(QStringLiteral("SummaryType"), 4);
    pag->setProperty(QStringLiteral("SummaryRunning"), 2);
    pag->setProperty(QStringLiteral("OutputFormat"), QStringLiteral("\"Página \"0"));
    pag->setProperty(QStringLiteral("Left"), 6000);
    // The group breaks when the value of Grupo changes from one row to the next. The rows above
    // come already ordered by it, so four headers and four footers result.
    Seccao& g = rel.AddGroup(QStringLiteral("GH1"), QStringLiteral("Grupo"));
    g.Height = 300;
    auto* gf = g.AddControl(QStringLiteral("Field"));
    gf->setProperty(QStringLiteral("DataField"), QStringLiteral("Grupo"));
    rel.Detail().Height = 270;
    auto* nome = rel.Detail().AddControl(QStringLiteral("Field"));
    nome->setProperty(QStringLiteral("DataField"), QStringLiteral("Nome"));
    nome->setProperty(QStringLiteral("Left"), 400);
    nome->setProperty(QStringLiteral("Width"), 3000);
    auto* valor = rel.Detail().AddControl(QStringLiteral("Field"));
    valor->setProperty(QStringLiteral("DataField"), QStringLiteral("Valor"));
    valor->setProperty(QStringLiteral("OutputFormat"), QStringLiteral("#,##0.00"));
    valor->setProperty(QStringLiteral("Left"), 4000);
    rel.GroupFooter(0).Height = 300;
    auto* soma = rel.GroupFooter(0).AddControl(QStringLiteral("Field"));
    // The first element spells out the pair type because the loop takes its element type from it;
    // the short braces after it then convert to that type. SummaryType 3 keeps the sum within the
    // group, where the total further down uses 1 for the whole report.
    for (auto [n, v] : {std::pair<const char*, QVariant>{"DataField", "Valor"}, {"SummaryType", 3}, {"OutputFormat", "#,##0.00"}, {"Left", 4000}})
        soma->setProperty(QString::fromLatin1(n), v);
    rel.ReportFooter().Height = 300;
    auto* total = rel.ReportFooter().AddControl(QStringLiteral("Field"));
    for (auto [n, v] : {std::pair<const char*, QVariant>{"DataField", "Valor"}, {"SummaryType", 1}, {"OutputFormat", "#,##0.00"}, {"Left", 4000}})
        total->setProperty(QString::fromLatin1(n), v);
    // The two pages the tests count on come from this paper size together with the section heights
    // above. A change to either moves the page break, and with it the saved text and the checks on
    // what page 1 or page 2 holds.
    rel.setProperty(QStringLiteral("PaperSize"), QStringLiteral("A5"));
}

// The whole message of an export's failure (the operator's words, the system's in brackets),
// which a full disk must leave the disk's failure.
bool relExpConta(const platform::Resultado& r, QString* e)
{
    // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used in
    // a function that returns bool.
    EXPECT_TRUE(r.ok() || r.tipo() == platform::Falha::Motor);
    *e = r.textoMotor().isEmpty() ? r.texto() : r.textoMotor();
    return r.ok();
}

} // namespace

// Every export read back by a reader of its format.
TEST(RelatorioExportacao, EachExportReadsBack)
{
    Relatorio rel;
    relExpMonta(rel);
    QString erro;
    // Run has to succeed before anything else is looked at, as the exports below work from the
    // pages it leaves in the report.
    ASSERT_TRUE(kvtest::feito(rel.Run()));
    ASSERT_EQ(rel.PageCount(), 2);
    QTemporaryDir pasta;

    // Text, compared whole.
    const QString txt = pasta.filePath(QStringLiteral("r.txt"));
    // FAIL returns from the test, so a failed export ends it here with the logged form of the
    // result instead of a string of checks on a file that was not written.
    if (const platform::Resultado r = Exportacao::Texto(rel, txt); !r) FAIL() << r.paraRegisto().toStdString();
    const QString esperado = QDir(qEnvironmentVariable("KRAVELO_TESTS_DIR")).filePath(QStringLiteral("print/esperado/relatorio-exportacao.txt"));
    // With the variable set to 1 the run overwrites the expected file with the new output and
    // compares nothing, so the text check proves something only in a run without it. The path
    // hangs from KRAVELO_TESTS_DIR; with that unset it is taken from the working directory.
    if (qEnvironmentVariableIntValue("KRAVELO_REGRAVA_ESPERADO") == 1) kvtest::escreveFicheiro(esperado, kvtest::leFicheiro(txt));
    else EXPECT_EQ(kvtest::leFicheiro(txt).toStdString(), kvtest::leFicheiro(esperado).toStdString());

    // HTML, parsed: a block per page, the page's texts in it.
    const QString html = pasta.filePath(QStringLiteral("r.html"));
    if (const platform::Resultado r = Exportacao::Html(rel, html); !r) FAIL() << r.paraRegisto().toStdString();
    // The HTML goes through an XML reader, so the export must stay well-formed XML: an unclosed
    // tag or an entity XML does not know would stop the test even where a browser would show the
    // page.
    QXmlStreamReader x(kvtest::leFicheiro(html));
    QStringList paginas;
    while (!x.atEnd()) {
        x.readNext();
        // A div of class "pagina" opens a new entry, and text met later is added to the last entry
        // with a "|" after it. Text before the first div, such as a title, is dropped because the
        // list is still empty, and whitespace between tags is not counted as text.
        if (x.isStartElement() && x.name() == u"div" && x.attributes().value(QStringLiteral("class")) == u"pagina") paginas << QString();
        else if (x.isCharacters() && !x.isWhitespace() && !paginas.isEmpty()) paginas.last() += x.text().toString() + u'|';
    }
    // atEnd is also true after a parse error, so the loop can end halfway through the document;
    // without this check a cut-off file would be judged by the pages read so far.
    ASSERT_FALSE(x.hasError()) << x.errorString().toStdString();
    ASSERT_EQ(paginas.size(), 2);
    // The order of the texts matters as well as their presence: page header, group header, then
    // the first row's name and its value 1.5, shown as 1,50 by its format.
    EXPECT_TRUE(paginas[0].startsWith(QStringLiteral("Página 1|G0|Artigo 1|1,50|"))) << paginas[0].toStdString();
    EXPECT_TRUE(paginas[1].startsWith(QStringLiteral("Página 2|"))) << paginas[1].toStdString();
    // The report footer is the last thing printed, so its total closes page 2.
    EXPECT_TRUE(paginas[1].endsWith(QStringLiteral("330,00|"))) << paginas[1].toStdString();

    // Excel: the sheet's XML holds the cells, numbers as numbers.
    const QString xlsx = pasta.filePath(QStringLiteral("r.xlsx"));
    if (const platform::Resultado r = Exportacao::Excel(rel, xlsx); !r) FAIL() << r.paraRegisto().toStdString();
    // An entry ending in .parcial would mean that a working file stayed behind after the workbook
    // was written.
    EXPECT_EQ(QDir(pasta.path()).entryList({QStringLiteral("*.parcial")}, QDir::Files).size(), 0);
    // Without unzip the cell checks are skipped and the test still goes on to the RTF, so a pass
    // on such a machine says less about the workbook.
    if (kvtest::relatorio::temFerramenta("unzip")) {
        const QString folha = kvtest::relatorio::corre(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
        EXPECT_TRUE(folha.contains(QStringLiteral("<t>Artigo 1</t>"))) << folha.left(800).toStdString();
        EXPECT_TRUE(folha.contains(QStringLiteral("<v>82.5</v>"))) << "the first group's sum";
        EXPECT_TRUE(folha.contains(QStringLiteral("<v>330</v>"))) << "the report's sum";
        EXPECT_TRUE(folha.contains(QStringLiteral("<t>Página 2</t>")));
        EXPECT_TRUE(folha.contains(QStringLiteral("<v>1.5</v>"))) << "the first row's value";
        // A long run of zeros is what a double printed with too many digits looks like, as in
        // 0.8100000000000001.
        EXPECT_FALSE(folha.contains(QStringLiteral("0000000"))) << "a number in its shortest form";
    }

    // RTF, read back by the engine's own reader.
    const QString rtf = pasta.filePath(QStringLiteral("r.rtf"));
    if (const platform::Resultado escrito = Exportacao::Rtf(rel, rtf); !escrito) FAIL() << escrito.paraRegisto().toStdString();
    QTextDocument lido;
    // LerRtf fills the document passed to it and reports through ok and erro, so the text is taken
    // from lido only after ok has been checked.
    const ResultadoRtf r = LerRtf(rtf, lido);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    const QString t = lido.toPlainText();
    for (const char* s : {"Página 1", "Artigo 40", "82,50", "330,00"}) EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
}

// An export of a report without pages, or into a folder that does not exist, fails by name.
// The sheet's numbers in their shortest exact form, whatever the library printed; other
// values (text cells' indices, inline strings) untouched.
TEST(RelatorioExportacao, NumerosDaFolhaNaFormaMaisCurta)
{
    // Three cases change or keep plain numeric cells: a tail such as 0.8100000000000001 becomes
    // 0.81, and 82.5 and 330 stay as they are. The last one holds the limits: the 12 in a cell of
    // type "s" is an index and not a quantity, and digits inside a <t> element are text, so the
    // same long number must survive there.
    const struct { const char* de; const char* para; } casos[] = {
        {"<c><v>0.8100000000000001</v></c>", "<c><v>0.81</v></c>"},
        {"<c><v>82.5</v></c><c><v>330</v></c>", "<c><v>82.5</v></c><c><v>330</v></c>"},
        {"<c><v>-1.1000000000000001</v></c>", "<c><v>-1.1</v></c>"},
        {"<c t=\"s\"><v>12</v></c><c><is><t>0.8100000000000001</t></is></c>", "<c t=\"s\"><v>12</v></c><c><is><t>0.8100000000000001</t></is></c>"},
    };
    for (const auto& c : casos) EXPECT_EQ(NumerosXlsx::EncurtaFolha(QByteArray(c.de)).toStdString(), std::string(c.para));

    // A report's 0,81 through the whole export, read back from the workbook.
    Relatorio rel;
    // In a double 0.1 + 0.2 is 0.30000000000000004, yet the cell is expected to read 0.3. The
    // format 0.00 set below governs how the value is shown; the sheet still has to hold a number.
    rel.DataControl.Recordset = db::Recordset::deValores({QStringLiteral("Valor")}, {{QVariant(0.81)}, {QVariant(0.1 + 0.2)}});
    rel.Detail().Height = 270;
    auto* valor = rel.Detail().AddControl(QStringLiteral("Field"));
    valor->setProperty(QStringLiteral("DataField"), QStringLiteral("Valor"));
    valor->setProperty(QStringLiteral("OutputFormat"), QStringLiteral("0.00"));
    ASSERT_TRUE(kvtest::feito(rel.Run()));
    QTemporaryDir pasta;
    const QString xlsx = pasta.filePath(QStringLiteral("n.xlsx"));
    if (const platform::Resultado r = Exportacao::Excel(rel, xlsx); !r) FAIL() << r.paraRegisto().toStdString();
    // Without unzip the test ends here as passed, having checked the string cases and that the
    // export succeeded.
    if (!kvtest::relatorio::temFerramenta("unzip")) return;
    // unzip -tq tests the archive's entries against their stored checksums, so a sheet altered
    // without its checksum being renewed would show here.
    EXPECT_EQ(kvtest::relatorio::corre(QStringLiteral("unzip"), {QStringLiteral("-tq"), xlsx}).contains(QStringLiteral("No errors")), true);
    const QString folha = kvtest::relatorio::corre(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
    EXPECT_TRUE(folha.contains(QStringLiteral("<v>0.81</v>"))) << folha.toStdString();
    EXPECT_TRUE(folha.contains(QStringLiteral("<v>0.3</v>"))) << folha.toStdString();
    EXPECT_FALSE(folha.contains(QStringLiteral("0000000"))) << folha.toStdString();
}

// Two kinds of failure are kept apart: a report with no pages is refused (Recusada), while a path
// that cannot be opened for writing is a failure of the system underneath (Motor). Callers can
// tell them apart by tipo() without reading the text.
TEST(RelatorioExportacao, ExportThatCannotBeWrittenFails)
{
    // This report has not been run, so it has no pages, and the path given is an ordinary one so
    // that the refusal can be put down to the report.
    Relatorio vazio;
    const platform::Resultado semPaginas = Exportacao::Texto(vazio, QStringLiteral("/tmp/nunca.txt"));
    EXPECT_EQ(semPaginas.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(semPaginas.texto(), QStringLiteral("O relatório não tem páginas"));
    Relatorio rel;
    relExpMonta(rel);
    ASSERT_TRUE(rel.Run());
    const QString mau = QStringLiteral("/nao/existe/r.");
    for (const char* ext : {"txt", "html", "xlsx"}) {
        const QString f = mau + QLatin1String(ext);
        // The extension picks the export, with Excel as the last branch; another extension added
        // to the list above needs its own branch here or it would be written as a workbook.
        const platform::Resultado r = QLatin1String(ext) == QLatin1String("txt") ? Exportacao::Texto(rel, f)
                                    : QLatin1String(ext) == QLatin1String("html") ? Exportacao::Html(rel, f) : Exportacao::Excel(rel, f);
        EXPECT_EQ(r.tipo(), platform::Falha::Motor) << ext;
        EXPECT_FALSE(r.texto().isEmpty()) << ext;
    }
}

// On a full disk every export and the PDF fail saying so in Portuguese, and each leaves
// the earlier file of its name whole and nothing else.
TEST(RelatorioExportacao, FullDiskKeepsEachEarlierFileAndSaysDiscoCheio)
{
    kvtest::DiscoCheio disco(64);
    // Where the small disk cannot be set up the test is skipped with the reason, not failed.
    if (!disco.ok()) GTEST_SKIP() << disco.porque();
    Relatorio rel;
    relExpMonta(rel);
    ASSERT_TRUE(rel.Run());
    using Escreve = bool (*)(const Relatorio&, const QString&, QString*);
    // The lambdas capture nothing, so they convert to the plain function pointer Escreve. That
    // gives five exports one signature and lets a single loop put them through the same checks.
    const std::pair<const char*, Escreve> formatos[] = {
        {"r.txt", [](const Relatorio& r, const QString& f, QString* e) { return relExpConta(Exportacao::Texto(r, f), e); }},
        {"r.html", [](const Relatorio& r, const QString& f, QString* e) { return relExpConta(Exportacao::Html(r, f), e); }},
        {"r.rtf", [](const Relatorio& r, const QString& f, QString* e) { return relExpConta(Exportacao::Rtf(r, f), e); }},
        {"r.xlsx", [](const Relatorio& r, const QString& f, QString* e) { return relExpConta(Exportacao::Excel(r, f), e); }},
        {"r.pdf", [](const Relatorio& r, const QString& f, QString* e) { return relExpConta(SaidaRelatorio::GravaPdf(r, f), e); }},
    };
    QStringList nomes;
    for (const auto& [nome, escreve] : formatos) {
        // The earlier files have to be written while there is still room, before enche() fills the
        // disk; their content "anterior" is what must still be there at the end.
        ASSERT_TRUE(platform::writeFile(disco.caminho(nome), "anterior"));
        nomes << nome;
    }
    disco.enche();
    for (const auto& [nome, escreve] : formatos) {
        SCOPED_TRACE(nome);
        const QString f = disco.caminho(nome);
        QString erro;
        EXPECT_FALSE(escreve(rel, f, &erro));
        EXPECT_TRUE(erro.contains(QStringLiteral("Disco cheio: o ficheiro %1 não foi gravado e o anterior ficou intacto; liberte espaço").arg(f)))
            << erro.toStdString();
        // The ending in brackets is the system's own message, which relExpConta hands over when
        // the result carries one.
        EXPECT_TRUE(erro.endsWith(QStringLiteral("[No space left on device]"))) << erro.toStdString();
        QFile antigo(f);
        ASSERT_TRUE(antigo.open(QIODevice::ReadOnly));
        EXPECT_EQ(antigo.readAll(), "anterior");
    }
    // The names are sorted to compare them with the disk's listing: r.html, r.pdf, r.rtf, r.txt,
    // r.xlsx. A half-written file left by a failed export would add a name and break the equality.
    nomes.sort();
    EXPECT_EQ(disco.nomes(), nomes);
}

// A page range reaches every export; the ";" form joins a line's fields.
TEST(RelatorioExportacao, PageRangeAndDelimitedText)
{
    Relatorio rel;
    relExpMonta(rel);
    ASSERT_TRUE(rel.Run());
    ASSERT_EQ(rel.PageCount(), 2);
    QTemporaryDir pasta;
    const QString txt = pasta.filePath(QStringLiteral("r.txt"));
    // The last two arguments are the first and last page, counted from 1, so 2, 2 asks for the
    // second page alone.
    if (const platform::Resultado r = Exportacao::TextoDelimitado(rel, txt, QStringLiteral(";"), 2, 2); !r) FAIL() << r.paraRegisto().toStdString();
    // Text exports are decoded as Latin-1 and the HTML further down as UTF-8; with the two
    // swapped, the accent in "Página" would not match.
    const QString t = QString::fromLatin1(kvtest::leFicheiro(txt));
    EXPECT_TRUE(t.startsWith(QStringLiteral("Página 2\r\n"))) << t.left(200).toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Artigo 1;"))) << "page 1 left out";
    // Row 40 has i = 39, so its value is 1.5 * (39 % 10 + 1) = 15, and the separator stands
    // between the two fields with nothing after the last.
    EXPECT_TRUE(t.contains(QStringLiteral("Artigo 40;15,00\r\n"))) << t.toStdString();
    EXPECT_FALSE(t.contains(u'\f'));
    // Each export of page 1 alone stops before page 2; of both, holds both.
    const QString html = pasta.filePath(QStringLiteral("r.html"));
    const QString rtf = pasta.filePath(QStringLiteral("r.rtf"));
    const QString plano = pasta.filePath(QStringLiteral("p.txt"));
    // A last page of 0 means up to the end of the report. The second pass writes over the files of
    // the first, so it also shows that the shorter earlier content does not linger.
    for (int ate : {1, 0}) {
        ASSERT_TRUE(Exportacao::Html(rel, html, 1, ate).ok());
        ASSERT_TRUE(Exportacao::Rtf(rel, rtf, 1, ate).ok());
        // The plain text is asked for from page 0 where the others ask from page 1, and it must
        // still begin with the first page.
        ASSERT_TRUE(Exportacao::Texto(rel, plano, 0, ate).ok());
        QTextDocument lido;
        ASSERT_TRUE(LerRtf(rtf, lido).ok);
        for (const QString& s : {QString::fromUtf8(kvtest::leFicheiro(html)), lido.toPlainText(), QString::fromLatin1(kvtest::leFicheiro(plano))}) {
            EXPECT_TRUE(s.contains(QStringLiteral("Artigo 1"))) << ate;
            // One equality covers both passes: the last row must be absent when the range stops at
            // page 1 and present when it runs to the end.
            EXPECT_EQ(s.contains(QStringLiteral("Artigo 40")), ate == 0) << ate;
        }
    }
}
