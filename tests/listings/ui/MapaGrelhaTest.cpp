// The grid-view report: a grid's view printed with its groups, totals, titles and print
// options, read back from the PDF, on both engines.
#include "base/DV2004RotinasGrelha.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "listings/report/ui/ar2004Mapas.h"
#include "print/report/Controlos.h"
#include "print/report/SaidaRelatorio.h"
#include "print/report/RelatorioTeste.h"
#include "support/DbTest.h"
#include "support/Feito.h"
#include "users/cls2004UserFact.h"
#include "widgets/GrelhaDV.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Prints a small grid through the report and checks the result from several sides: the query it
// built, the text of the PDF, the table of contents and the page items. The fixture fills a table
// of five rows and describes the grid's columns, grouping and titles; a test then picks print
// options, which travel inside the grid's own definition, and runs a report on that grid. The
// reports point to the fixture's grid and connection and don't own them. Program settings are
// shared by all tests, so those changed on the way are put back.
const char* kSql = "SELECT Zona, Nome, Qt, Qt*Preco AS Total, Estado, Obs, Ref, VerCorLetra\r\nFROM MapaTeste WHERE Qt > 0";

// Starts from an empty string and switches on each numbered option in turn, giving the text that
// corre stores in the grid's second header entry.
QString mgOpcoes(std::initializer_list<int> ligadas)
{
    QString o;
    for (int n : ligadas) DV2004RotinasGrelha::GravaOpcao(o, n, true);
    return o;
}

} // namespace

class MapaGrelhaTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        if (IsSkipped()) return;
        exec("CREATE TABLE MapaTeste (Zona VARCHAR(20), Nome VARCHAR(40), Qt INTEGER, Preco NUMERIC(12,2), Estado INTEGER, "
             "Obs VARCHAR(40), Ref VARCHAR(10), VerCorLetra INTEGER)");
        exec("INSERT INTO MapaTeste VALUES ('Norte', 'Ana', 2, 10.50, 1, 'obs-ana', 'R1', 0)");
        exec("INSERT INTO MapaTeste VALUES ('Norte', 'Bruno', 1, 5, 2, 'obs-bruno', 'R2', 1)");
        exec("INSERT INTO MapaTeste VALUES ('Sul', 'Carla', 3, 2, 1, 'obs-carla', 'R3', 0)");
        // Duarte's quantity is 0, so the query's own condition drops him. His 100,00 price and
        // second closed state would show up if the condition were lost.
        exec("INSERT INTO MapaTeste VALUES ('Sul', 'Duarte', 0, 100, 2, 'obs-duarte', 'R4', 0)");
        exec("INSERT INTO MapaTeste VALUES ('Centro', 'Eva', 4, 1.25, 1, 'obs-eva', 'R5', 0)");
        users::userFact().CODIGO = QStringLiteral("007");
        // Returns a reference to the new column for further settings. Each one is finished with
        // before the next column is added, so nothing relies on it staying valid as the grid
        // grows.
        auto coluna = [&](const char* campo, const char* titulo, int largura) -> widgets::ColunaGrelha& {
            widgets::ColunaGrelha& c = grelha.AdicionaColuna(QString::fromLatin1(campo));
            c.Titulo = QString::fromUtf8(titulo);
            c.Largura = largura;
            return c;
        };
        coluna("Zona", "Zona", 1200).PrefixoGrupo = QStringLiteral("Zona: ");
        // Zona is hidden as a column but still heads the groups, where its prefix gives labels
        // such as "Zona: Sul".
        grelha.Colunas().back().Visivel = false;
        coluna("Nome", "Nome", 2500);
        // Function 1 counts rows: the grand total under Qt is 4, while a sum would give 2 + 1 + 3
        // + 4 = 10.
        coluna("Qt", "Qt", 800).Funcao = 1;
        widgets::ColunaGrelha& total = coluna("Total", "Total", 1500);
        total.Funcao = 2;
        total.Formato = QStringLiteral("#,##0.00");
        total.AlinhamentoDados = 2;
        widgets::ColunaGrelha& estado = coluna("Estado", "Estado", 1500);
        estado.ListaValores = {{1, QStringLiteral("Aberto")}, {2, QStringLiteral("Fechado")}};
        // Function 7 counts distinct values: the printed rows hold states 1, 2, 1 and 1, which
        // gives 2.
        estado.Funcao = 7;
        // Too wide for the upright page but not for the landscape one. The narrow Ref after it
        // shows that leaving one column out does not stop the later ones.
        coluna("Obs", "Observações", 6000);
        coluna("Ref", "Ref", 600);
        widgets::VistaGrelha& d = grelha.Definicoes();
        d.ChavesGrupo = {{1, -1}};
        // Column 1 is sorted ascending here but grouped descending above. The group's direction
        // wins and the column appears once in the ORDER BY.
        d.ChavesOrdenacao = {{1, 1}, {2, -1}};
        // The marks in the titles are filled in when printing: [D] gives the working date,
        // 05-03-2026, and [u] below gives the user code, 007.
        d.Cabecalho[0] = QStringLiteral("\rVendas por zona ![D]");
        d.Cabecalho[2] = QStringLiteral("Lista ![u]");
        d.LinhasGrelha = -1;
        grelha.Aplica();
        config::empresa().AppEmpresa = QStringLiteral("Loja Exemplo Lda");
    }

    // Runs the report with the print options; the PDF's text of every page.
    QStringList corre(ar2004Mapas& m, const QString& opcoes)
    {
        // The options live in the shared grid, so they must be set before Run, and each call
        // replaces those of the report before it.
        grelha.Definicoes().Cabecalho[1] = opcoes;
        m.Grelha = &grelha;
        m.Sql = QString::fromLatin1(kSql);
        m.Cn = &cn();
        // A fixed date keeps the printed title and the "Emitido" line the same on any day.
        m.DataTrabalho = QDate(2026, 3, 5);
        QString erro;
        EXPECT_TRUE(kvtest::feito(m.relatorio().Run()));
        const QString pdf = pasta.filePath(QStringLiteral("mapa.pdf"));
        const platform::Resultado gravado = report::SaidaRelatorio::GravaPdf(m.relatorio(), pdf);
        EXPECT_TRUE(gravado.ok()) << gravado.paraRegisto().toStdString();
        return kvtest::relatorio::paginasPdf(pdf);
    }

    widgets::GrelhaDV grelha;
    QTemporaryDir pasta;
};

// Groups (descending, with prefix and subtotals), the query's order and condition, the value
// list, titles with their constants, grand totals, grid lines and the red-text rule.
TEST_P(MapaGrelhaTest, GroupsTotalsTitlesAndOptions)
{
    if (!kvtest::relatorio::temFerramenta("pdftotext")) GTEST_SKIP() << "pdftotext missing";
    ar2004Mapas m;
    const QStringList paginas = corre(m, mgOpcoes({9, 11, 12, 18, 20}));
    ASSERT_EQ(paginas.size(), 1);
    const QString& t = paginas[0];
    // Leaves a picture of the page for a person to look at. Nothing is asserted on it, and the
    // engine's name in the file name keeps the two runs apart.
    if (kvtest::relatorio::temFerramenta("pdftoppm"))
        kvtest::relatorio::pngPagina(pasta.filePath(QStringLiteral("mapa.pdf")), 1, 80,
                                     kvtest::relatorio::saidaTestes(QStringLiteral("app")) + QStringLiteral("/mapa-grelha-%1").arg(kvtest::engineName(engine())));
    // The line break inside the SQL becomes two spaces, and the sort is added after the condition.
    EXPECT_EQ(m.Consulta(),
              QStringLiteral("SELECT Zona, Nome, Qt, Qt*Preco AS Total, Estado, Obs, Ref, VerCorLetra  FROM MapaTeste WHERE Qt > 0"
                             " ORDER BY Zona DESC , Nome DESC "));
    EXPECT_EQ(m.NiveisGrupo(), 1);
    // Configured once: a later printer choice changes the printer only.
    QString fila = QStringLiteral("OutraFila");
    m.PrinterDevice(fila);
    EXPECT_EQ(m.Impressora(), QStringLiteral("OutraFila"));
    // With this setting on, the call works the other way round: the report keeps its printer and
    // writes its name into the caller's variable, so "Terceira" comes back as "OutraFila".
    DV2004RotinasBase::Valores().ImpressoraPadrao = true;
    fila = QStringLiteral("Terceira");
    m.PrinterDevice(fila);
    EXPECT_EQ(fila, QStringLiteral("OutraFila")) << "the workstation keeps the report's printer";
    // Switched off again because the setting outlives this test.
    DV2004RotinasBase::Valores().ImpressoraPadrao = false;
    // 26,00 is the subtotal for Norte (2 x 10,50 + 1 x 5) and 37,00 the grand total.
    for (const char* s : {"Loja Exemplo Lda", "Vendas por zona 05-03-2026", "Lista 007", "Qt > 0", "Nome", "Total", "Estado",
                          "Emitido: 05-03-2026", "Pág.", "Fechado", "Aberto", "26,00", "37,00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Duarte"))) << "the grid's own condition holds";
    // Grand totals: a count, a sum and a distinct count (two states among four rows).
    EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|\\n)4 37,00 ?2(\\n|$)")).match(t).hasMatch()) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Observações"))) << "a column past the page's width is left out";
    EXPECT_TRUE(t.contains(QStringLiteral("R5"))) << "a narrower column after it still prints";
    const qsizetype sul = t.indexOf(QStringLiteral("Zona: Sul")), norte = t.indexOf(QStringLiteral("Zona: Norte")),
                    centro = t.indexOf(QStringLiteral("Zona: Centro"));
    // indexOf gives -1 for missing text, so requiring sul >= 0 and a rising order also proves that
    // all three labels were found.
    EXPECT_TRUE(sul >= 0 && sul < norte && norte < centro) << t.toStdString();
    EXPECT_LT(t.indexOf(QStringLiteral("Bruno")), t.indexOf(QStringLiteral("Ana"))) << "names descending inside the group";
    // One entry for each zone printed. The check is fatal since the next line reads the first
    // entry.
    ASSERT_EQ(m.relatorio().TOC().size(), 3u);
    EXPECT_EQ(m.relatorio().TOC()[0].niveis, QStringList{QStringLiteral("Sul")});

    // Grid lines on every side; Bruno's row is red (VerCorLetra 1), Ana's black.
    ASSERT_FALSE(m.ControlosDetalhe().empty());
    for (const report::Controlo* c : m.ControlosDetalhe()) EXPECT_EQ(c->Bordas, 15);
    const report::Pagina& p = m.relatorio().page(0);
    // Both start as invalid colours, equal to neither red nor black, so a name missing from the
    // page fails the checks below as well.
    QColor bruno, ana;
    for (const report::ItemPagina& i : p.itens) {
        // An item carries only the index of its style; the colour has to be looked up in the
        // report.
        if (i.texto == u"Bruno") bruno = m.relatorio().estilo(i.estilo).cor;
        if (i.texto == u"Ana") ana = m.relatorio().estilo(i.estilo).cor;
    }
    EXPECT_EQ(bruno, QColor(Qt::red));
    EXPECT_EQ(ana, QColor(Qt::black));
}

// Landscape widens the page so the wide column fits; only the summary hides the rows but keeps
// group headers and subtotals; without option 11 no grand total; without 9 no grid lines.
TEST_P(MapaGrelhaTest, OrientationSummaryOnlyAndNoGrandTotals)
{
    if (!kvtest::relatorio::temFerramenta("pdftotext")) GTEST_SKIP() << "pdftotext missing";
    {
        ar2004Mapas m;
        // Joining the pages lets the checks search the whole report, whichever page a text falls
        // on.
        const QString t = corre(m, mgOpcoes({1, 11})).join(u'\f');
        EXPECT_EQ(m.relatorio().Orientation, QPageLayout::Landscape);
        EXPECT_TRUE(t.contains(QStringLiteral("Observações"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("obs-ana")));
        EXPECT_FALSE(t.contains(QStringLiteral("Qt > 0"))) << "no condition without option 18";
        for (const report::Controlo* c : m.ControlosDetalhe()) EXPECT_EQ(c->Bordas, 0);
    }
    {
        // Option 19: the value list's icon beside its text, one picture a value.
        ar2004Mapas m;
        int pedidos = 0;
        // Set before the run, which is when the pictures are asked for. A null image means the
        // value has none, as for state 1 here.
        m.Icone = [&](const QString& coluna, const QVariant& valor) {
            ++pedidos;
            if (coluna != u"Estado" || valor.toInt() != 2) return QImage();
            QImage i(16, 16, QImage::Format_RGB32);
            i.fill(Qt::red);
            return i;
        };
        const QString t = corre(m, mgOpcoes({19})).join(u'\f');
        EXPECT_TRUE(t.contains(QStringLiteral("Fechado")) && t.contains(QStringLiteral("Aberto")));
        int imagens = 0;
        // The comparison adds 1 for each picture item and 0 for anything else.
        for (const report::ItemPagina& i : m.relatorio().page(0).itens) imagens += i.tipo == report::ItemPagina::Imagem;
        EXPECT_EQ(imagens, 1) << "only Bruno's state has a picture";
        // Four rows are printed but only two different states occur, so the picture for a repeated
        // value is not asked for again.
        EXPECT_EQ(pedidos, 2) << "asked once a value";
    }
    {
        ar2004Mapas m;
        const QString t = corre(m, mgOpcoes({10, 20})).join(u'\f');
        EXPECT_FALSE(t.contains(QStringLiteral("Ana")));
        EXPECT_TRUE(t.contains(QStringLiteral("Zona: Norte")));
        // The Norte subtotal survives although the rows that make it up are hidden.
        EXPECT_TRUE(t.contains(QStringLiteral("26,00"))) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("37,00"))) << "no grand total without option 11";
    }
}

// A long report shows its progress page by page and stops when cancelled.
TEST_P(MapaGrelhaTest, LongBuildReportsProgressAndCancels)
{
    // Adds 150 rows, N000 to N149, in a single zone, so that one group runs over several pages.
    for (int i = 0; i < 150; ++i) exec(QStringLiteral("INSERT INTO MapaTeste VALUES ('Oeste', 'N%1', 1, 1, 1, '', '', 0)").arg(i, 3, 10, QLatin1Char('0')));
    ar2004Mapas m;
    // Set up by hand because corre expects the run to succeed, and this one must fail.
    m.Grelha = &grelha;
    m.Sql = QString::fromLatin1(kSql);
    m.Cn = &cn();
    std::vector<int> vistas;
    // Called with the page number as pages are built; returning false stops the run. Pages 1 and 2
    // let it go on and page 3 cancels, so exactly 1, 2 and 3 are seen.
    m.relatorio().AoPaginar = [&](int p) {
        vistas.push_back(p);
        return p < 3;
    };
    QString erro;
    EXPECT_FALSE(kvtest::guardaFalha(m.relatorio().Run(), erro));
    EXPECT_EQ(erro, QStringLiteral("Relatório cancelado"));
    EXPECT_EQ(vistas, (std::vector<int>{1, 2, 3}));
    // A cancelled run leaves no partial report behind.
    EXPECT_EQ(m.relatorio().PageCount(), 0);

    // Run whole with the group header repeated (option 3): the pages after the first carry
    // the group's label marked "(Continuação)".
    if (!kvtest::relatorio::temFerramenta("pdftotext")) return;
    // With zones in descending order the blank one sorts last, which is why it is looked for at
    // the end of the contents and on the last page.
    exec("INSERT INTO MapaTeste VALUES ('', 'SemZona', 1, 1, 1, '', '', 0)");
    // A new report has no progress callback, so nothing cancels it.
    ar2004Mapas r;
    const QStringList paginas = corre(r, mgOpcoes({3}));
    ASSERT_GE(paginas.size(), 3);
    EXPECT_FALSE(paginas[0].contains(QStringLiteral("(Continuação)")));
    for (int i = 1; i < paginas.size(); ++i) {
        EXPECT_TRUE(paginas[i].contains(QStringLiteral("Zona: Oeste"))) << i;
        EXPECT_TRUE(paginas[i].contains(QStringLiteral("(Continuação)"))) << i;
    }
    // A blank group value prints after the prefix and is "(n/a)" in the contents.
    ASSERT_FALSE(r.relatorio().TOC().empty());
    EXPECT_EQ(r.relatorio().TOC().back().niveis, QStringList{QStringLiteral("(n/a)")});
    EXPECT_TRUE(paginas.last().contains(QStringLiteral("SemZona")));
}

// Without a connection of its creator's the report reads on the main connection; when that
// cannot open, the run fails saying so instead of printing no rows.
TEST_P(MapaGrelhaTest, MainConnectionWhenNoneGiven)
{
    // The main connection string is shared by the whole program, so it is kept here and put back
    // at the end.
    const QString antes = DV2004RotinasBase::Valores().LigacaoPrincipal;
    DV2004RotinasBase::Valores().LigacaoPrincipal = connectionString();
    {
        ar2004Mapas m;
        m.Grelha = &grelha;
        m.Sql = QString::fromLatin1(kSql);
        EXPECT_TRUE(kvtest::feito(m.relatorio().Run()));
        // Three groups prove that rows were really read, not merely that the run ended without
        // failing.
        EXPECT_EQ(m.relatorio().TOC().size(), 3u);
    }
    DV2004RotinasBase::Valores().LigacaoPrincipal = QStringLiteral("Provider=Nenhum;Data Source=/nao/existe/x.db");
    {
        ar2004Mapas m;
        m.Grelha = &grelha;
        m.Sql = QString::fromLatin1(kSql);
        QString erro;
        EXPECT_FALSE(kvtest::guardaFalha(m.relatorio().Run(), erro));
        // Only the fixed beginning is compared; the text after it gives the cause and is not
        // checked.
        EXPECT_TRUE(erro.startsWith(QStringLiteral("A ligação à base de dados falhou: "))) << erro.toStdString();
        EXPECT_EQ(m.relatorio().PageCount(), 0);
    }
    // The checks above are all EXPECT, which carry on after a failure; an ASSERT would return
    // early and leave the broken connection string for later tests.
    DV2004RotinasBase::Valores().LigacaoPrincipal = antes;
}

// The bodies above are parameterised, so they run only through this instantiation, once for each
// engine.
KV_ON_BOTH_ENGINES(MapaGrelhaTest);
