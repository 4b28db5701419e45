/*
 * Tests the grid over its three sources of rows: a copy in memory (setLinhas), a database query
 * (setConsulta) and the caller's own functions (setFonte). Some tests hold memory and query to the
 * same expectations, and the fixture's tests run on both database engines. Keys and Find number
 * the columns from 1 in the order they were added, and changes to Definicoes or to a column reach
 * the view with Aplica. The layout tests take the view's settings to text and back, whole, damaged
 * and through a file. The last tests send mouse and key events and read the signals.
 */
#include "WidgetTestSupport.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"
#include "widgets/GrelhaDV.h"

#include <QFile>
#include <array>
#include <QHeaderView>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

// A table of 1000 rows: Id 1..1000, Grupo "G" + Id mod 5, Par 1 when Id is even, Valor Id * 1.5.
class GrelhaDadosTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        kvtest::dialogs().clear();
        exec("CREATE TABLE LinhasGrelha (Id INTEGER, Grupo VARCHAR(10), Par INTEGER, Valor NUMERIC(12,2), Nome VARCHAR(20))");
        exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
             "INSERT INTO LinhasGrelha SELECT i, 'G' || CAST(i % 5 AS VARCHAR(5)), 1 - (i % 2), i * 1.5, 'N' || CAST(i AS VARCHAR(9)) FROM n");
    }
    // The grid over the table, in memory (a copy of the rows) or read from the query.
    void liga(GrelhaDV& g, bool sql)
    {
        const QString q = "SELECT Id, Grupo, Par, Valor, Nome FROM LinhasGrelha";
        // In memory the rows keep the order they arrive in, so the query sorts them. The query
        // source gets the unsorted text and Id as its key, and orders the rows itself.
        if (sql) g.setConsulta(&cn(), q, "Id");
        else g.setLinhas(cn().Query(q + " ORDER BY Id"));
        // This order gives the numbers used below: Id 1, Grupo 2, Par 3, Valor 4, Nome 5.
        for (const char* c : {"Id", "Grupo", "Par", "Valor", "Nome"}) g.AdicionaColuna(c);
        g.Coluna("Valor")->Formato = "0.00";
        g.Aplica();
    }
};

// The value may be a number or, from PostgreSQL, text; going through text reads both.
double grelhaNum(const QVariant& v) { return v.toString().toDouble(); }

} // namespace

TEST_P(GrelhaDadosTest, SortsGroupsWithAggregatesAndFindsOnBothSources)
{
    for (bool sql : {true, false}) {
        SCOPED_TRACE(sql ? "query" : "memory");
        GrelhaDV g;
        g.resize(800, 600);
        liga(g, sql);
        ASSERT_EQ(g.LinhasCount(), 1000);
        EXPECT_EQ(g.TextoCelula(949, "Nome"), "N950"); // a row far from the first page
        // Sort descending on Valor.
        g.Definicoes().ChavesOrdenacao = {{4, -1}};
        g.Aplica();
        EXPECT_EQ(g.TextoCelula(0, "Id"), "1000");
        EXPECT_EQ(g.TextoCelula(999, "Id"), "1");
        // Group on Grupo, sum, count, average, minimum and maximum of Valor by column.
        g.Definicoes().ChavesGrupo = {{2, 1}};
        g.Definicoes().ChavesOrdenacao = {{1, 1}};
        // Function 2 is the sum and 1 a count; 7 on the texts of Nome gives the 200 rows of the
        // group too. The loop below takes 3 for the average, 4 for the minimum and 5 for the
        // maximum.
        g.Coluna("Valor")->Funcao = 2;
        g.Coluna("Id")->Funcao = 1;
        g.Coluna("Nome")->Funcao = 7;
        g.Aplica();
        ASSERT_EQ(g.GruposCount(), 5);
        // The 1000 rows and 5 group headers share one row numbering, so row 0 is the header of G0
        // and its first data row is row 1.
        ASSERT_EQ(g.LinhasCount(), 1005);
        ASSERT_TRUE(g.LinhaGrupo(0));
        EXPECT_EQ(g.ValorCelula(1, "Id").toInt(), 5); // G0: 5, 10, ... 1000
        // The 200 Ids of G0 are 5, 10 ... 1000 and add up to 100500; times 1.5 that is 150750. The
        // average is 150750 / 200 = 753.75, and the ends are 5 * 1.5 and 1000 * 1.5.
        EXPECT_DOUBLE_EQ(grelhaNum(g.AgregadoGrupo(0, "Valor")), 150750.0);
        EXPECT_EQ(g.AgregadoGrupo(0, "Id").toInt(), 200);
        EXPECT_EQ(g.AgregadoGrupo(0, "Nome").toInt(), 200);
        EXPECT_TRUE(g.TextoCelula(0, "Id").contains("G0 (200)"));
        EXPECT_EQ(g.TextoCelula(0, "Valor"), "150750,00");
        for (auto [f, esperado] : {std::pair{3, 753.75}, {4, 7.5}, {5, 1500.0}}) {
            g.Coluna("Valor")->Funcao = f;
            g.Aplica();
            EXPECT_DOUBLE_EQ(grelhaNum(g.AgregadoGrupo(0, "Valor")), esperado) << f;
        }
        // Closing every group leaves the header rows; opening one shows its rows again.
        g.FechaGrupos();
        EXPECT_EQ(g.LinhasCount(), 5);
        // With the groups closed row 1 is the header of G1. Opening it gives 5 headers and 200
        // rows, and its first data row follows at row 2.
        g.AlternaGrupo(1);
        EXPECT_EQ(g.LinhasCount(), 205);
        EXPECT_EQ(g.ValorCelula(2, "Id").toInt(), 1); // G1 opened: 1, 6, 11...
        g.AbreGrupos();
        EXPECT_EQ(g.LinhasCount(), 1005);
        // The totals row: last, over every row, neither a group nor a data row.
        g.Definicoes().LinhaTotais = 2;
        g.Coluna("Valor")->Funcao = 2;
        g.Aplica();
        // 1000 rows, 5 headers and the totals row, at index 1005. Its sum is 500500 * 1.5 =
        // 750750.
        ASSERT_EQ(g.LinhasCount(), 1006);
        EXPECT_TRUE(g.LinhaTotal(1005));
        EXPECT_FALSE(g.LinhaGrupo(1005));
        EXPECT_DOUBLE_EQ(grelhaNum(g.AgregadoGrupo(1005, "Valor")), 750750.0);
        EXPECT_EQ(g.AgregadoGrupo(1005, "Id").toInt(), 1000);
        EXPECT_EQ(g.TextoCelula(1005, "Valor"), "750750,00");
        // Find: the first row from row 0 downwards whose Valor is at least 600 (Id 400: G0).
        g.setCurrentIndex(g.model()->index(0, 0));
        // Column 4, condition 4. Rows are searched in the order shown, groups included, so 400 *
        // 1.5 = 600 in G0 is met before any Id of the other groups.
        g.Find(4, 4, 600, {}, 0, 1);
        EXPECT_EQ(g.ValorCelula(g.currentIndex().row(), "Id").toInt(), 400);
        g.Find(5, 8, "N99", {}, g.currentIndex().row(), 1); // contains, from that row
        EXPECT_EQ(g.ValorCelula(g.currentIndex().row(), "Nome").toString(), "N990");
        kvtest::gravaImagem(&g, sql ? "GrelhaDV_grupos" : "GrelhaDV_grupos_memoria");
    }
}

// Rows read later join an in-memory grid: plain, as rows inserted after those shown; under a
// sort, groups and a totals row, in their place and counted (not only the first rows).
TEST_P(GrelhaDadosTest, RowsJoinedLaterAreShownInTheOrderGroupsAndTotals)
{
    const QString q = "SELECT Id, Grupo, Par, Valor, Nome FROM LinhasGrelha WHERE Id %1 200 ORDER BY Id";
    for (const bool agrupada : {false, true}) {
        SCOPED_TRACE(agrupada ? "grouped" : "plain");
        GrelhaDV g;
        g.setLinhas(cn().Query(q.arg("<=")));
        for (const char* c : {"Id", "Grupo", "Par", "Valor", "Nome"}) g.AdicionaColuna(c);
        if (agrupada) {
            g.Definicoes().ChavesGrupo = {{2, 1}};
            g.Definicoes().ChavesOrdenacao = {{1, -1}};
            g.Definicoes().LinhaTotais = 2;
            g.Coluna("Valor")->Funcao = 2;
        }
        g.Aplica();
        QSignalSpy inseridas(g.model(), &QAbstractItemModel::rowsInserted);
        g.AcrescentaLinhas(cn().Query(q.arg(">")).TiraLinhas());
        EXPECT_EQ(g.LinhasDados(), 1000);
        if (!agrupada) {
            // One insertion of rows 200 to 999 rather than a reset of the model: arguments 1 and 2
            // of the signal are the first and last new row.
            ASSERT_EQ(inseridas.count(), 1);
            EXPECT_EQ(inseridas[0][1].toInt(), 200);
            EXPECT_EQ(inseridas[0][2].toInt(), 999);
            EXPECT_EQ(g.model()->rowCount(), 1000);
            EXPECT_EQ(g.TextoCelula(999, "Nome"), "N1000");
            continue;
        }
        ASSERT_EQ(g.GruposCount(), 5);
        ASSERT_EQ(g.model()->rowCount(), 1006);
        // The first 200 rows hold 40 of G0; the 200 shown proves that the joined ones were counted
        // into the header.
        EXPECT_TRUE(g.TextoCelula(0, "Id").contains("G0 (200)")) << g.TextoCelula(0, "Id").toStdString();
        EXPECT_EQ(g.ValorCelula(1, "Id").toInt(), 1000); // descending within the group
        EXPECT_DOUBLE_EQ(grelhaNum(g.AgregadoGrupo(1005, "Valor")), 750750.0);
    }
}

TEST_P(GrelhaDadosTest, PagesOfASortWithTiesNeitherRepeatNorLoseRows)
{
    GrelhaDV g;
    liga(g, true);
    g.Definicoes().ChavesOrdenacao = {{3, 1}}; // Par: 500 rows of each value
    g.Aplica();
    QSet<int> vistos;
    // Reading the grid from end to end goes through its pages one after another. With 500 equal
    // values of Par the sort key alone does not fix the order, so two pages could share a row
    // unless a second key such as Id settles the ties; 1000 distinct Ids mean that none came twice
    // and none is missing.
    for (int r = 0; r < g.LinhasCount(); ++r) vistos.insert(g.ValorCelula(r, "Id").toInt());
    EXPECT_EQ(vistos.size(), 1000);
    EXPECT_EQ(g.ValorCelula(0, "Par").toInt(), 0);
    EXPECT_EQ(g.ValorCelula(999, "Par").toInt(), 1);
}

TEST_P(GrelhaDadosTest, ABadQueryShowsNoRowsAndTellsWhy)
{
    GrelhaDV g;
    g.setConsulta(&cn(), "SELECT Nada FROM TabelaQueNaoHa");
    g.AdicionaColuna("Nada");
    // The failure is not thrown out of Aplica; the grid is left empty and keeps the reason in
    // UltimoErro.
    g.Aplica();
    EXPECT_EQ(g.LinhasCount(), 0);
    EXPECT_FALSE(g.UltimoErro().isEmpty());
}

// With no format of its own a number reads as the user writes it, the same on both engines
// (PostgreSQL gives exact numbers as text); a text that looks like a number keeps its point.
TEST_P(GrelhaDadosTest, ANumberWithNoFormatHasTheDecimalCommaOnEitherEngine)
{
    exec("CREATE TABLE SemFormato (Id INTEGER, Preco NUMERIC(19,4), Codigo VARCHAR(10))");
    exec("INSERT INTO SemFormato VALUES (1, 4.75, '2.2'), (2, 3, '10.5'), (3, -0.5, 'A.1')");
    for (bool sql : {true, false}) {
        SCOPED_TRACE(sql ? "query" : "memory");
        GrelhaDV g;
        const QString q = "SELECT Id, Preco, Codigo FROM SemFormato";
        if (sql) g.setConsulta(&cn(), q, "Id");
        else g.setLinhas(cn().Query(q + " ORDER BY Id"));
        for (const char* c : {"Id", "Preco", "Codigo"}) g.AdicionaColuna(c);
        g.Definicoes().ChavesOrdenacao = {{1, 1}};
        g.Definicoes().LinhaTotais = 2;
        g.Coluna("Preco")->Funcao = 2;
        g.Aplica();
        ASSERT_EQ(g.LinhasCount(), 4);
        // Zeros past the last used decimal are dropped although the column has four places: 4.75
        // reads 4,75 and 3 reads 3.
        const std::vector<std::array<QString, 3>> esperado = {{"1", "4,75", "2.2"}, {"2", "3", "10.5"}, {"3", "-0,5", "A.1"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(g.TextoCelula(r, std::array{"Id", "Preco", "Codigo"}[size_t(c)]), esperado[size_t(r)][size_t(c)]) << r << "," << c;
        EXPECT_EQ(g.TextoCelula(3, "Preco"), "7,25");
        // The search takes the text as shown, comma included, and -1 as the start lets row 0
        // itself be found.
        g.Find(2, 8, "4,75", {}, -1, 1);
        EXPECT_EQ(g.currentIndex().row(), 0);
    }
}

KV_ON_BOTH_ENGINES(GrelhaDadosTest);

TEST(GrelhaLayout, TextReadsBackExactlyAndSurvivesOddCharacters)
{
    VistaGrelha v;
    v.ColunasFixas = 2;
    v.LinhasGrelha = 2;
    v.CorTitulos = 0x80000012u;
    v.ChavesGrupo = {{2, -1}};
    v.ChavesOrdenacao = {{1, 1}, {3, -1}};
    // Line ends, the equals sign and the backslash belong to the text form's own syntax, key=value
    // lines with backslash escapes, so they must be escaped to come back unchanged.
    v.Cabecalho = {"Centro\rcom CR", "0101", "Esquerda = \\ barra"};
    v.OpcoesPagina = {true, true, true, false, true};
    v.LetraLinhas = "Arial,10,-1,5,700,0,0,0,0,0";
    ColunaVista c;
    c.Chave = "TotDoc";
    c.Titulo = "Total\nDoc";
    c.FiltroColuna = "(1\r3\r10\r\r0)";
    c.OrigemSQL = "(Totili - TotDesc)";
    c.Funcao = 2;
    c.Visivel = false;
    v.Colunas = {c};
    c.Chave = "Nome";
    c.Titulo = "";
    v.Colunas.push_back(c);
    const QString t = v.Texto();
    EXPECT_TRUE(t.startsWith("KRAVELO-VISTA 2\n"));
    VistaGrelha w;
    QStringList avisos;
    ASSERT_TRUE(w.DeTexto(t, &avisos));
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join('\n').toStdString();
    EXPECT_EQ(w, v);
    // Equal records and equal text: writing out what was read gives the same text again.
    EXPECT_EQ(w.Texto(), t);
}

TEST(GrelhaLayout, DamagedTextLoadsWhatReadsAndSaysWhatItDropped)
{
    VistaGrelha v;
    v.ColunasFixas = 3;
    v.ChavesOrdenacao = {{1, -1}};
    ColunaVista a;
    a.Chave = "A";
    a.Titulo = "Coluna A";
    a.Largura = 900;
    ColunaVista b = a;
    b.Chave = "B";
    b.Titulo = "Coluna B";
    v.Colunas = {a, b};
    QString t = v.Texto();
    t.replace("ColunasFixas=3", "ColunasFixas=três");
    t.replace("Largura=900\nPosicao", "Largura=\\x\nPosicao"); // a bad escape in A's width
    // The cut falls after B's title, so B is still read with what stands before it.
    t.truncate(t.indexOf("TextoAuxiliar", t.indexOf("[Coluna]=B"))); // cut inside B
    VistaGrelha w;
    QStringList avisos;
    ASSERT_TRUE(w.DeTexto(t, &avisos));
    // The unreadable value is dropped and the field keeps what a new record has, 0, while the keys
    // are still read.
    EXPECT_EQ(w.ColunasFixas, 0);
    EXPECT_EQ(w.ChavesOrdenacao, v.ChavesOrdenacao);
    ASSERT_EQ(w.Colunas.size(), 2u);
    EXPECT_EQ(w.Colunas[0].Titulo, "Coluna A");
    EXPECT_EQ(w.Colunas[1].Titulo, "Coluna B");
    const QString tudo = avisos.join('\n');
    EXPECT_TRUE(tudo.contains("ColunasFixas")) << tudo.toStdString();
    EXPECT_TRUE(tudo.contains("ilegível")) << tudo.toStdString();
    EXPECT_TRUE(tudo.contains("cortado")) << tudo.toStdString();
    // Nothing of a view at all: refused, the record as it was.
    VistaGrelha z;
    z.ColunasFixas = 7;
    avisos.clear();
    EXPECT_FALSE(z.DeTexto("lixo sem nada\n\x01\x02", &avisos));
    EXPECT_EQ(z.ColunasFixas, 7);
    EXPECT_FALSE(avisos.isEmpty());
}

TEST(GrelhaLayout, ViewFileIsWrittenAndReadBackByteForByteAndMissingColumnsAreNamed)
{
    QTemporaryDir dir;
    GrelhaDV g;
    g.setLinhas(db::Recordset::deValores({"A", "B"}, {{1, "x"}, {2, "y"}}));
    g.AdicionaColuna("A").Titulo = "Primeira";
    g.AdicionaColuna("B").Titulo = "Segunda";
    g.Definicoes().Cabecalho[0] = "Lista com acentuação ç";
    g.Definicoes().ChavesOrdenacao = {{2, -1}};
    g.Aplica();
    const QString f1 = dir.filePath("vista.CFS"), f2 = dir.filePath("outra.CFS");
    ASSERT_TRUE(g.GravaLayoutFicheiro(f1).ok());
    GrelhaDV h;
    // h has the bare columns and no rows; the file's settings find their columns by key.
    h.AdicionaColuna("A");
    h.AdicionaColuna("B");
    QStringList avisos;
    ASSERT_TRUE(h.CarregaLayoutFicheiro(f1, &avisos));
    EXPECT_TRUE(avisos.isEmpty());
    EXPECT_EQ(h.Coluna("B")->Titulo, "Segunda");
    ASSERT_TRUE(h.GravaLayoutFicheiro(f2).ok());
    QFile a(f1), b(f2);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    // A grid without column B: A is applied, B is named as left out.
    GrelhaDV s;
    s.AdicionaColuna("A");
    avisos.clear();
    ASSERT_TRUE(s.CarregaLayoutFicheiro(f1, &avisos));
    EXPECT_EQ(s.Coluna("A")->Titulo, "Primeira");
    EXPECT_TRUE(avisos.join('\n').contains("\"B\"")) << avisos.join('\n').toStdString();
    // A file that is not there: false with the reason.
    avisos.clear();
    EXPECT_FALSE(s.CarregaLayoutFicheiro(dir.filePath("nenhum.CFS"), &avisos));
    EXPECT_FALSE(avisos.isEmpty());
}

TEST(GrelhaLivre, RowsComeFromTheCallerAndTheEditorGetsTheCellsRectangle)
{
    // The source's functions hold this vector by reference, so it must outlive the grid; declared
    // first, it is destroyed last.
    std::vector<std::pair<QString, double>> linhas = {{"Farinha", 2.5}, {"Açúcar", 1.0}, {"Sal", 0.25}};
    auto fonte = std::make_unique<FonteLivre>();
    fonte->campos = {"Material", "Qt"};
    fonte->contagem = [&] { return int(linhas.size()); };
    fonte->le = [&](int r, const QString& c) -> QVariant { return c == "Material" ? QVariant(linhas[size_t(r)].first) : QVariant(linhas[size_t(r)].second); };
    fonte->escreve = [&](int r, const QString& c, const QVariant& v) {
        if (c != "Qt") return false;
        linhas[size_t(r)].second = v.toDouble();
        return true;
    };
    GrelhaDV g;
    g.resize(400, 300);
    g.show();
    g.setFonte(std::move(fonte));
    g.AdicionaColuna("Material");
    g.AdicionaColuna("Qt");
    // In this mode the caller does the editing. The grid signals EdicaoCelula with the column
    // counted from 1, the cell's rectangle, and true at the start or false at the end; the caller
    // answers with TerminaEdicao, which stores the value through escreve.
    g.EdicaoExterna = true;
    g.Aplica();
    ASSERT_EQ(g.LinhasCount(), 3);
    EXPECT_EQ(g.TextoCelula(1, "Material"), "Açúcar");
    QSignalSpy edicao(&g, &GrelhaDV::EdicaoCelula);
    g.setCurrentIndex(g.model()->index(1, 1));
    QTest::keyClick(&g, Qt::Key_F2);
    ASSERT_EQ(edicao.count(), 1);
    EXPECT_EQ(edicao[0][0].toInt(), 2);
    const QRect r = edicao[0][1].toRect();
    EXPECT_TRUE(r.isValid());
    EXPECT_TRUE(g.rect().contains(r.center()));
    EXPECT_TRUE(edicao[0][2].toBool());
    g.TerminaEdicao(4.75);
    EXPECT_DOUBLE_EQ(linhas[1].second, 4.75);
    EXPECT_EQ(g.TextoCelula(1, "Qt"), "4,75"); // shown with the decimal comma
    EXPECT_FALSE(edicao.last()[2].toBool());
}

TEST(GrelhaSinais, HeaderGroupKeyClickDoubleClickAndRowChangeAreSignalled)
{
    GrelhaDV g;
    g.resize(500, 300);
    g.setLinhas(db::Recordset::deValores({"Cod", "Grupo"}, {{1, "A"}, {2, "B"}, {3, "A"}}));
    g.AdicionaColuna("Cod");
    g.AdicionaColuna("Grupo");
    g.OrdenaNoCabecalho = true;
    g.Aplica();
    g.show();
    QSignalSpy cabecalho(&g, &GrelhaDV::CabecalhoColunaClick), grupo(&g, &GrelhaDV::CabecalhoGrupoClick),
        tecla(&g, &GrelhaDV::Tecla), clique(&g, &GrelhaDV::Clique), duplo(&g, &GrelhaDV::DuploClique),
        linha(&g, &GrelhaDV::LinhaMudou), agrupou(&g, &GrelhaDV::AgrupamentoMudou);
    QHeaderView* h = g.horizontalHeader();
    // A header takes its mouse events on its viewport; 5 pixels in from the section's left edge is
    // within column 1.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, h->height() / 2));
    ASSERT_EQ(cabecalho.count(), 1);
    EXPECT_EQ(cabecalho[0][0].toInt(), 1);
    EXPECT_EQ(g.Definicoes().ChavesOrdenacao, QList<ChaveVista>({{1, 1}}));
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, h->height() / 2));
    EXPECT_EQ(g.TextoCelula(0, "Cod"), "3"); // the same header again: the other way
    const QPoint celula = g.visualRect(g.model()->index(1, 1)).center();
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, celula);
    ASSERT_EQ(clique.count(), 1);
    // Rows in the signals count from 0 and columns from 1, so the cell at model index (1, 1) is
    // reported as 1 and 2.
    EXPECT_EQ(clique[0][0].toInt(), 1);
    EXPECT_EQ(clique[0][1].toInt(), 2);
    EXPECT_GE(linha.count(), 1);
    EXPECT_EQ(linha.last()[0].toInt(), 1);
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, celula);
    EXPECT_EQ(duplo.count(), 1);
    QTest::keyClick(&g, Qt::Key_Down);
    ASSERT_GE(tecla.count(), 1);
    EXPECT_EQ(tecla.last()[0].toInt(), int(Qt::Key_Down));
    EXPECT_EQ(g.currentIndex().row(), 2);
    // Grouped: a click on a header row is signalled and closes that group; Space opens it.
    g.Definicoes().ChavesGrupo = {{2, 1}};
    g.Aplica();
    EXPECT_GE(agrupou.count(), 1);
    // Three rows and the headers of A and B. Closing A hides its two rows, which leaves 3, and
    // Space on the same header brings them back.
    ASSERT_EQ(g.LinhasCount(), 5);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(0, 0)).center());
    ASSERT_EQ(grupo.count(), 1);
    EXPECT_EQ(g.LinhasCount(), 3);
    g.setCurrentIndex(g.model()->index(0, 0));
    QTest::keyClick(&g, Qt::Key_Space);
    EXPECT_EQ(g.LinhasCount(), 5);
}
