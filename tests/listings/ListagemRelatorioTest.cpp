// The listing report: its bands built from the layout, the script run before the data, special
// values computed band by band, and the QR-code variant, read back from the PDF.
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "listings/Cls2004ListaParSql.h"
#include "listings/cls2004ListaFazSQL.h"
#include "listings/cls2004ListaProp.h"
#include "listings/model/GrelhaListagem.h"
#include "listings/report/ar2004ListaCfgMapa.h"
#include "print/report/RelatorioTeste.h"
#include "print/report/SaidaRelatorio.h"
#include "support/DbTest.h"
#include "users/cls2004UserFact.h"
#include "support/RecordingDialogs.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <tuple>
#include <gtest/gtest.h>

// Fixture for the report tests: a small sales table, a helper that places an object in a band and
// a layout that uses most kinds of object.
class ListagemRelatorioTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The base class may have skipped the test, and there is then no database for the
        // statements below.
        if (IsSkipped()) return;
        createCompanyDatabase();
        exec("CREATE TABLE Vendas (Familia VARCHAR(10), Nome VARCHAR(20), Valor NUMERIC(19,4), Codigo VARCHAR(20))");
        // Few rows with known results: two families, one amount above a thousand to show the
        // separator, one of exactly 2 and a different code in each row for the barcode readers.
        // The names are in lower case, so that a change to capitals can be seen.
        exec("INSERT INTO Vendas VALUES ('BEB', 'cafe', 1234.5, 'KV-0001'), ('BEB', 'cha', 2, 'KV-0002'), ('PAO', 'broa', 3.25, 'KV-0003')");
    }
    // Sets the band, name and horizontal place, and leaves the rest at its defaults. The bands
    // used here are 1 for the page header, 2 for the first group header, 5 for the detail, 8 for
    // the first group footer and 10 for the footer at the end.
    static ObjectoListagem obj(qint16 seccao, const char* nome, double esquerda, double largura)
    {
        ObjectoListagem o;
        o.Seccao = seccao;
        o.nome = QString::fromLatin1(nome);
        o.Esquerda = esquerda;
        o.Largura = largura;
        return o;
    }
    // Built anew on each call, so a test can change its copy or compare a stored version with a
    // fresh one.
    LayoutListagem layout()
    {
        LayoutListagem l;
        l.Seccoes[2].campo = QStringLiteral("Familia");
        ObjectoListagem t = obj(1, "Titulo", 0, 6000);
        t.Especial = true;
        t.cmdSQL = QStringLiteral("$NL");
        l.Objectos.push_back(t);
        ObjectoListagem g = obj(2, "Familia", 0, 2000);
        g.CampoNome = QStringLiteral("Familia");
        l.Objectos.push_back(g);
        ObjectoListagem n = obj(5, "Nome", 300, 2000);
        n.CampoNome = QStringLiteral("Nome");
        n.Especial = true;
        // On a special object tied to a field, ">" prints the value in capitals: the row "cafe" is
        // looked for as "CAFE" in the PDF.
        n.cmdSQL = QStringLiteral(">");
        l.Objectos.push_back(n);
        ObjectoListagem v = obj(5, "Valor", 2400, 1800);
        v.CampoNome = QStringLiteral("Valor");
        v.Formato = QStringLiteral("#,##0.00");
        v.AlignHorizontal = 1;
        l.Objectos.push_back(v);
        // The same layout serves both variants. The QR object is drawn when the report uses QR
        // codes and leaves nothing on the page when it does not, so no second layout is needed.
        ObjectoListagem q = obj(5, "QR", 4500, 900);
        q.QrCode = true;
        q.CampoNome = QStringLiteral("Codigo");
        q.Altura = 900;
        l.Objectos.push_back(q);
        // Room for the QR object, which is 900 high.
        l.Seccoes[5].Altura = 1000;
        ObjectoListagem c = obj(10, "Conta", 0, 4000);
        c.Especial = true;
        // A query run for the footer. Of the amounts 1234.5, 2 and 3.25, two are greater than 2,
        // so it prints 2; the row with exactly 2 does not count.
        c.cmdSQL = QStringLiteral("SELECT COUNT(*) FROM Vendas WHERE Valor > 2");
        l.Objectos.push_back(c);
        return l;
    }
};

TEST_P(ListagemRelatorioTest, ReportAndQrVariantToPdf)
{
    // The PDF is read back with outside tools. Where they are not installed the test is skipped
    // and does not fail.
    if (!kvtest::relatorio::temFerramenta("pdftotext") || !kvtest::relatorio::temFerramenta("zbarimg")) GTEST_SKIP() << "poppler-utils, zbar";
    kvtest::dialogs().clear();
    QTemporaryDir dir;
    for (const bool qr : {false, true}) {
        SCOPED_TRACE(qr ? "QR" : "plain");
        cls2004ListaProp prop;
        prop.Numero = 9;
        prop.UsaQRCode = qr;
        cls2004ListaFazSQL proc;
        proc.Uso = 1;
        Cls2004ListaParSql bag;
        ar2004ListaCfgMapa r;
        r.ConnAdo = &cn();
        r.Layout = layout();
        r.Propriedades = &prop;
        r.Processador = &proc;
        r.ListaParametros = &bag;
        r.TituloMapa = QStringLiteral("Vendas por família");
        r.UsaQRCode = prop.UsaQRCode;
        // The block between #[ and ]# runs before the query that follows it. It makes a work table
        // whose name comes from the [[F]1]] mark, and DropTables removes it at the end of each
        // round.
        r.cmdSQL = QStringLiteral("#[CREATE TABLE [[F]1]] (x INTEGER)]#SELECT Familia, Nome, Valor, Codigo FROM Vendas ORDER BY Familia, Nome");
        QString erro;
        // The result is declared inside the condition, so its log text is at hand for the failure
        // message. FAIL leaves the test at once, as nothing after this can work without a laid-out
        // report.
        if (const platform::Resultado feito = r.Executar(); !feito) FAIL() << feito.paraRegisto().toStdString();
        EXPECT_FALSE(r.ErroPreparacao());
        const QString pdf = QDir(dir.path()).filePath(qr ? "listagem-qr.pdf" : "listagem.pdf");
        const platform::Resultado gravado = report::SaidaRelatorio::GravaPdf(r.Relatorio(), pdf);
        ASSERT_TRUE(gravado.ok()) << gravado.paraRegisto().toStdString();
        kvtest::relatorio::guardaPdf(pdf);
        proc.DropTables(cn());
        const QString texto = kvtest::relatorio::paginasPdf(pdf).join(u'\f');
        for (const char* esperado : {"Vendas por família", "BEB", "CAFE", "1.234,50", "CHA", "2,00", "PAO", "BROA", "3,25"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
        // The page also holds "2,00" and "KV-0002"-like values, so a plain search for 2 would
        // prove little. The pattern wants a 2 standing alone, with a blank or an end of the text
        // on both sides.
        EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("(^|\\s)2(\\s|$)")))) << "the footer's count";
        // The last argument is the PDF path without its four characters ".pdf", the base for the
        // name of the image. The codes are sorted because the reader's order need not be that of
        // the rows.
        QStringList codigos = kvtest::relatorio::codigosLidos(kvtest::relatorio::pngPagina(pdf, 1, 200, pdf.chopped(4)));
        codigos.sort();
        if (qr) EXPECT_EQ(codigos, (QStringList{"KV-0001", "KV-0002", "KV-0003"}));
        else EXPECT_TRUE(codigos.isEmpty());
    }
}

// A script whose block fails still prints, with the red notice in the page header.
TEST_P(ListagemRelatorioTest, ScriptErrorShowsTheNotice)
{
    kvtest::dialogs().clear();
    cls2004ListaFazSQL proc;
    proc.Uso = 1;
    ar2004ListaCfgMapa r;
    r.ConnAdo = &cn();
    r.Layout = layout();
    r.Processador = &proc;
    // The block writes to a table that does not exist, while the query after it is sound. Executar
    // must succeed, and the failure is seen through ErroPreparacao and the notice.
    r.cmdSQL = QStringLiteral("#[INSERT INTO NaoHa VALUES (1)]#SELECT Familia, Nome, Valor, Codigo FROM Vendas");
    if (const platform::Resultado feito = r.Executar(); !feito) FAIL() << feito.paraRegisto().toStdString();
    EXPECT_TRUE(r.ErroPreparacao());
    // The notice is looked up as a control of the page header by its name; a null answer would
    // mean that it was not added.
    EXPECT_NE(r.Relatorio().PageHeader().Control(QStringLiteral("LblErro")), nullptr);
}

// A layout kept in a stored layout grid (written, saved as the layout string, loaded again)
// draws the same report as the layout given in code.
TEST_P(ListagemRelatorioTest, StoredLayoutDrawsAsTheLayoutItWasWrittenFrom)
{
    if (!kvtest::relatorio::temFerramenta("pdftotext")) GTEST_SKIP() << "poppler-utils";
    // Two grids are used on purpose. The layout goes from the first to the second as a string, so
    // anything that string does not carry is lost and shows up as a difference.
    GrelhaListagem escrita;
    GravaLayoutListagem(layout(), escrita);
    GrelhaListagem grelha;
    ASSERT_TRUE(grelha.CarregaLayout(escrita.LayoutTexto()));
    // The grid has 11 columns of its own and one more for each object. The six objects of layout()
    // make 17.
    EXPECT_EQ(grelha.NumeroColunas(), 11 + int(layout().Objectos.size()));
    QTemporaryDir dir;
    QStringList textos;
    // The round with the code's layout comes first, so textos[0] is the reference and textos[1]
    // the stored one.
    for (const bool guardado : {false, true}) {
        cls2004ListaFazSQL proc;
        ar2004ListaCfgMapa r;
        r.ConnAdo = &cn();
        // The layout comes from one place or the other: the stored grid through GridCFG or the
        // structure through Layout. FazCmdSQL and SQLSource serve here where
        // ReportAndQrVariantToPdf uses Processador and cmdSQL.
        if (guardado) r.GridCFG = &grelha;
        else r.Layout = layout();
        r.FazCmdSQL = &proc;
        r.TituloMapa = QStringLiteral("Vendas por família");
        r.SQLSource = QStringLiteral("SELECT Familia, Nome, Valor, Codigo FROM Vendas ORDER BY Familia, Nome");
        QString erro;
        if (const platform::Resultado feito = r.Executar(); !feito) FAIL() << feito.paraRegisto().toStdString();
        const QString pdf = QDir(dir.path()).filePath(guardado ? "guardado.pdf" : "codigo.pdf");
        const platform::Resultado gravado = report::SaidaRelatorio::GravaPdf(r.Relatorio(), pdf);
        ASSERT_TRUE(gravado.ok()) << gravado.paraRegisto().toStdString();
        textos << kvtest::relatorio::paginasPdf(pdf).join(u'\f');
    }
    EXPECT_EQ(textos[1], textos[0]);
    // Two empty texts would also be equal, so one known amount must be there.
    EXPECT_TRUE(textos[1].contains(QStringLiteral("1.234,50"))) << textos[1].toStdString();
}

// A stored group header that repeats prints again at the top of the page its group runs on to;
// one that does not, does not.
TEST_P(ListagemRelatorioTest, StoredGroupHeaderRepeats)
{
    if (!kvtest::relatorio::temFerramenta("pdftotext")) GTEST_SKIP() << "poppler-utils";
    // Both values are tried with the same data, so the heading on the second page can come from
    // nothing but this setting.
    for (const qint16 repetir : {qint16(0), qint16(1)}) {
        LayoutListagem l;
        l.Seccoes[2].campo = QStringLiteral("Familia");
        l.Seccoes[2].Repetir = repetir;
        l.Seccoes[5].Altura = 2500; // three rows fill a page
        ObjectoListagem g = obj(2, "Familia", 0, 2000);
        g.CampoNome = QStringLiteral("Familia");
        l.Objectos.push_back(g);
        ObjectoListagem n = obj(5, "Nome", 300, 2000);
        n.CampoNome = QStringLiteral("Nome");
        l.Objectos.push_back(n);
        GrelhaListagem grelha;
        GravaLayoutListagem(l, grelha);
        ar2004ListaCfgMapa r;
        r.ConnAdo = &cn();
        r.GridCFG = &grelha;
        // The three sales rows are read three times and all given the family BEB. That makes one
        // group of nine rows, which has to run on to a second page at three rows a page.
        r.SQLSource = QStringLiteral("SELECT 'BEB' AS Familia, Nome FROM Vendas UNION ALL SELECT 'BEB', Nome FROM Vendas UNION ALL "
                                     "SELECT 'BEB', Nome FROM Vendas ORDER BY 1, 2");
        QString erro;
        if (const platform::Resultado feito = r.Executar(); !feito) FAIL() << feito.paraRegisto().toStdString();
        ASSERT_GE(r.Relatorio().PageCount(), 2);
        QTemporaryDir dir;
        const QString pdf = QDir(dir.path()).filePath("grupo.pdf");
        const platform::Resultado gravado = report::SaidaRelatorio::GravaPdf(r.Relatorio(), pdf);
        ASSERT_TRUE(gravado.ok()) << gravado.paraRegisto().toStdString();
        const QStringList paginas = kvtest::relatorio::paginasPdf(pdf);
        ASSERT_GE(paginas.size(), 2);
        // Index 1 is the second page. None of the names contains "BEB", so finding it there means
        // that the group header was printed again.
        EXPECT_EQ(paginas[1].contains(QStringLiteral("BEB")), repetir == 1) << paginas[1].toStdString();
    }
}

// Barcodes and fixed pictures of a stored layout print: the codes read back from the page, the
// picture's colour on it.
TEST_P(ListagemRelatorioTest, StoredBarcodesAndPicturesPrint)
{
    if (!kvtest::relatorio::temFerramenta("pdftoppm") || !kvtest::relatorio::temFerramenta("zbarimg")) GTEST_SKIP() << "poppler-utils, zbar";
    LayoutListagem l;
    l.Seccoes[5].Altura = 1300;
    // The bars are 800 high within an object of 1000, and the band of 1300 holds both this object
    // and the picture beside it.
    ObjectoListagem bc = obj(5, "Barras", 0, 3600);
    bc.CampoNome = QStringLiteral("Codigo");
    bc.CodBarras = true;
    bc.BarType = 10;
    bc.Altura = 1000;
    bc.BarHeight = 800;
    l.Objectos.push_back(bc);
    // A plain red square made in memory, so the test needs no picture file. Saving it through the
    // buffer leaves the PNG bytes in png, the form in which the layout keeps a fixed picture.
    QImage vermelho(40, 40, QImage::Format_RGB32);
    vermelho.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    vermelho.save(&buf, "PNG");
    ObjectoListagem im = obj(5, "Logo", 5000, 1000);
    im.TemImagem = true;
    im.AjustaImagem = true;
    im.Imagem = png;
    im.Altura = 1000;
    l.Objectos.push_back(im);
    GrelhaListagem g;
    GravaLayoutListagem(l, g);
    GrelhaListagem lida;
    // The picture's bytes go through the layout string as well, so this also proves that binary
    // content survives being stored as text.
    ASSERT_TRUE(lida.CarregaLayout(g.LayoutTexto()));
    ar2004ListaCfgMapa r;
    r.ConnAdo = &cn();
    r.GridCFG = &lida;
    r.SQLSource = QStringLiteral("SELECT Codigo FROM Vendas ORDER BY Codigo");
    QString erro;
    if (const platform::Resultado feito = r.Executar(); !feito) FAIL() << feito.paraRegisto().toStdString();
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath("barras.pdf");
    const platform::Resultado gravado = report::SaidaRelatorio::GravaPdf(r.Relatorio(), pdf);
    ASSERT_TRUE(gravado.ok()) << gravado.paraRegisto().toStdString();
    const QString pngPagina = kvtest::relatorio::pngPagina(pdf, 1, 150, pdf.chopped(4));
    QStringList codigos = kvtest::relatorio::codigosLidos(pngPagina);
    codigos.sort();
    EXPECT_EQ(codigos, (QStringList{"KV-0001", "KV-0002", "KV-0003"}));
    const QImage pagina(pngPagina);
    int vermelhos = 0;
    // Looks at one pixel in three each way, about a ninth of the page. The limits on each colour
    // let slightly blended pixels count, and more than 100 hits rule out a few stray dots.
    for (int y = 0; y < pagina.height(); y += 3)
        for (int x = 0; x < pagina.width(); x += 3) {
            const QColor c = pagina.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++vermelhos;
        }
    EXPECT_GT(vermelhos, 100) << "the picture on the page";
}

namespace {

// The texts on page i with their heights on the page.
std::vector<std::pair<double, QString>> textosPagina(const report::Relatorio& r, int i)
{
    // Takes the texts from the laid-out page itself, without making a PDF, so tests that use it
    // need no outside tools. Pages count from 0.
    std::vector<std::pair<double, QString>> t;
    for (const report::ItemPagina& it : r.page(i).itens)
        if (it.tipo == report::ItemPagina::Texto) t.emplace_back(it.r.top(), it.texto.trimmed());
    return t;
}

// Gathers the texts less than 1 away from height y, which makes them one printed row. Empty texts
// are left out and the rest sorted, so expected lists must be written in sorted order, capitals
// before small letters.
QStringList naLinha(const std::vector<std::pair<double, QString>>& t, double y)
{
    QStringList l;
    for (const auto& [top, texto] : t)
        if (std::abs(top - y) < 1 && !texto.isEmpty()) l << texto;
    l.sort();
    return l;
}

// A label with a fixed text and a visibility rule. The text is also its name, so a test can tell
// from the printed words which rule let it through. At 900 wide, labels placed 1000 apart do not
// overlap.
ObjectoListagem rotulo(qint16 seccao, const char* texto, qint16 regra, double esquerda)
{
    ObjectoListagem o;
    o.Seccao = seccao;
    o.nome = QString::fromLatin1(texto);
    o.texto = o.nome;
    o.Visivel = regra;
    o.Esquerda = esquerda;
    o.Largura = 900;
    return o;
}

} // namespace

// The visibility rules of the detail, a group header and group footer 1, the row height taken
// from the data, and the groups' table of contents, from a stored layout.
TEST_P(ListagemRelatorioTest, VisibilityRulesAndRowHeight)
{
    // VerColuna3 is text, which keeps "1,5" and "1.5" apart until the rule reads them. The other
    // two columns may be empty, and the second row uses that.
    exec("CREATE TABLE Linhas (Ordem INTEGER, Grupo VARCHAR(5), Nome VARCHAR(10), VerEstaLinha NUMERIC(19,4), VerColuna3 VARCHAR(5), "
         "AlturaDetalhes INTEGER)");
    exec("INSERT INTO Linhas VALUES (1, 'A', 'r1', 2, '1', 600), (2, 'A', 'r2', NULL, '2', NULL), (3, 'A', 'r3', -3, '1,5', 0), "
         "(4, 'B', 'r4', 0.4, '1.5', -5)");
    LayoutListagem l;
    l.Seccoes[2].campo = QStringLiteral("Grupo");
    l.Seccoes[5].Altura = 300;
    ObjectoListagem n = obj(5, "Nome", 0, 900);
    n.CampoNome = QStringLiteral("Nome");
    l.Objectos.push_back(n);
    // Rules 7, 8 and 9 ask whether VerEstaLinha is zero, positive or negative, and 15 whether
    // VerColuna3 is 1. With all four on the detail, each row prints the labels of the rules it
    // meets.
    l.Objectos.push_back(rotulo(5, "ZERO", 7, 1000));
    l.Objectos.push_back(rotulo(5, "POS", 8, 2000));
    l.Objectos.push_back(rotulo(5, "NEG", 9, 3000));
    l.Objectos.push_back(rotulo(5, "C3", 15, 4000));
    // The same rules 8 and 9 are placed in the group bands, where they are judged differently: 0.4
    // counts as zero in the detail but as positive in this header.
    l.Objectos.push_back(rotulo(2, "GPOS", 8, 0));
    l.Objectos.push_back(rotulo(8, "NUNCA", 10, 0));
    l.Objectos.push_back(rotulo(8, "GNEG", 9, 1000));
    GrelhaListagem g;
    GravaLayoutListagem(l, g);
    GrelhaListagem lida;
    ASSERT_TRUE(lida.CarregaLayout(g.LayoutTexto()));
    ar2004ListaCfgMapa r;
    r.ConnAdo = &cn();
    r.GridCFG = &lida;
    r.SQLSource = QStringLiteral("SELECT Grupo, Nome, VerEstaLinha, VerColuna3, AlturaDetalhes FROM Linhas ORDER BY Ordem");
    if (const platform::Resultado feito = r.Executar(); !feito) FAIL() << feito.paraRegisto().toStdString();
    // The row distances below are differences of height, and these mean something just when all
    // the rows are on one page.
    ASSERT_EQ(r.Relatorio().PageCount(), 1);
    const auto t = textosPagina(r.Relatorio(), 0);
    // A text printed more than once keeps its last height here, as the labels do. The names r1 to
    // r4 occur once each, and those are the ones looked up.
    std::map<QString, double> y;
    QStringList todos;
    for (const auto& [top, texto] : t) {
        y[texto] = top;
        todos << texto;
    }
    const std::vector<std::pair<const char*, QStringList>> linhas = {
        {"r1", {"C3", "POS", "r1"}}, // 2 is positive; VerColuna3 1
        {"r2", {"ZERO", "r2"}},      // no value counts as 0; 2 is not 1
        {"r3", {"C3", "NEG", "r3"}}, // 1 followed by a comma counts as 1
        {"r4", {"ZERO", "r4"}},      // four tenths round to 0 here; 1.5 with a point is not 1
    };
    for (const auto& [nome, esperado] : linhas) {
        SCOPED_TRACE(nome);
        ASSERT_TRUE(y.count(QString::fromLatin1(nome)));
        EXPECT_EQ(naLinha(t, y[QString::fromLatin1(nome)]), esperado);
    }
    // 600 from the first row, kept by the rows that give none, 0 or less.
    EXPECT_NEAR(y["r2"] - y["r1"], 600, 1);
    EXPECT_NEAR(y["r3"] - y["r2"], 600, 1);
    // Four tenths are positive in a group header; group footer 1 never shows code 10, and its
    // rule reads the group's last row (-3 for A, 0.4 for B).
    EXPECT_EQ(todos.count(QStringLiteral("GPOS")), 2);
    EXPECT_EQ(todos.count(QStringLiteral("NUNCA")), 0);
    EXPECT_EQ(todos.count(QStringLiteral("GNEG")), 1);
    // One entry for each group, in the order printed, with the group's value as its level.
    ASSERT_EQ(r.Relatorio().TOC().size(), 2u);
    EXPECT_EQ(r.Relatorio().TOC()[0].niveis, QStringList{"A"});
    EXPECT_EQ(r.Relatorio().TOC()[1].niveis, QStringList{"B"});
}

// Page rules over three pages: the last page is known on a second pass, which does not run the
// script's blocks again.
TEST_P(ListagemRelatorioTest, PageRulesKnowTheLastPage)
{
    LayoutListagem l;
    l.Seccoes[5].Altura = 6000; // two rows a page
    ObjectoListagem n = obj(5, "Nome", 0, 2000);
    n.CampoNome = QStringLiteral("Nome");
    l.Objectos.push_back(n);
    // The header has one label for each page rule: 1 the first page, 2 all but the first, 3 the
    // last and 4 all but the last. With three pages, each rule is seen both showing and hiding its
    // label.
    l.Objectos.push_back(rotulo(1, "PRIMEIRA", 1, 0));
    l.Objectos.push_back(rotulo(1, "OUTRAS", 2, 1000));
    l.Objectos.push_back(rotulo(1, "ULTIMA", 3, 2000));
    l.Objectos.push_back(rotulo(1, "ANTES", 4, 3000));
    l.Objectos.push_back(rotulo(1, "SEMPRE", 13, 4000)); // not a page rule: left as it is
    cls2004ListaFazSQL proc;
    proc.Uso = 1;
    Cls2004ListaParSql bag;
    ar2004ListaCfgMapa r;
    r.ConnAdo = &cn();
    r.Layout = l;
    r.Processador = &proc;
    r.ListaParametros = &bag;
    // Six rows, from the sales read twice, fill three pages. The block makes a table; were it run
    // again on the second pass, the table would already be there and ErroPreparacao would tell.
    r.cmdSQL = QStringLiteral("#[CREATE TABLE [[F]1]] (x INTEGER)]#SELECT Nome FROM Vendas UNION ALL SELECT Nome FROM Vendas ORDER BY 1");
    if (const platform::Resultado feito = r.Executar(); !feito) FAIL() << feito.paraRegisto().toStdString();
    EXPECT_FALSE(r.ErroPreparacao());
    proc.DropTables(cn());
    ASSERT_EQ(r.Relatorio().PageCount(), 3);
    const std::vector<QStringList> esperado = {
        {"ANTES", "PRIMEIRA", "SEMPRE"}, {"ANTES", "OUTRAS", "SEMPRE"}, {"OUTRAS", "SEMPRE", "ULTIMA"}};
    for (int p = 0; p < 3; ++p) {
        QStringList cab;
        // Keeps the header labels and drops the rest: the names in the rows are in small letters,
        // and short texts without letters, such as a number, fail the length check.
        for (const auto& [top, texto] : textosPagina(r.Relatorio(), p))
            if (texto == texto.toUpper() && texto.size() > 4) cab << texto;
        cab.sort();
        EXPECT_EQ(cab, esperado[size_t(p)]) << "page " << p + 1;
    }
}

// Print marks: the statement between <#PID#> and <#/PID#> runs for each row with a PrintID as
// its page is printed, "![I]" and "![i]" standing for it; a preview or export runs none.
TEST_P(ListagemRelatorioTest, PrintMarksRunAsPagesArePrinted)
{
    exec("CREATE TABLE Docs (Id INTEGER, Nome VARCHAR(10), Impresso INTEGER, Outro INTEGER)");
    // In order of name, the rows a, b and c are on the first page and d on the second. Row c has
    // the number 0, which stands for nothing to mark.
    exec("INSERT INTO Docs VALUES (5, 'a', 0, 0), (7, 'b', 0, 0), (0, 'c', 0, 0), (9, 'd', 0, 0)");
    LayoutListagem l;
    l.Seccoes[5].Altura = 4500; // three rows a page
    ObjectoListagem n = obj(5, "Nome", 0, 2000);
    n.CampoNome = QStringLiteral("Nome");
    l.Objectos.push_back(n);
    QTemporaryDir dir;
    // The export goes first and must leave every row at 0. The same report is then printed, so the
    // difference lies in the call to Imprimir.
    for (const bool imprime : {false, true}) {
        SCOPED_TRACE(imprime ? "printed" : "exported");
        exec("UPDATE Docs SET Impresso = 0, Outro = 0");
        cls2004ListaFazSQL proc;
        Cls2004ListaParSql bag;
        ar2004ListaCfgMapa r;
        r.ConnAdo = &cn();
        r.Layout = l;
        r.Processador = &proc;
        r.ListaParametros = &bag;
        // Set on purpose to a statement that would change every row. The run must replace it with
        // the one found between the marks, and the sum of Outro below proves that it never ran.
        r.SQLPrint = QStringLiteral("UPDATE Docs SET Outro = 1"); // lost at the run
        // The statement stands inside an SQL comment, so the query itself is not disturbed. The "+
        // 100" part matches no row; it is there to show that the small-letter mark is replaced
        // too.
        r.cmdSQL = QStringLiteral("/* <#PID#> UPDATE Docs SET Impresso = Impresso + 1 WHERE Id = ![I] OR Id = ![i] + 100 <#/PID#> */\n"
                                  "SELECT Id AS PrintID, Nome FROM Docs ORDER BY Nome");
        QString erro;
        if (const platform::Resultado feito = r.Executar(); !feito) FAIL() << feito.paraRegisto().toStdString();
        EXPECT_TRUE(r.SQLPrint.startsWith(QStringLiteral("UPDATE Docs SET Impresso")));
        ASSERT_EQ(r.Relatorio().PageCount(), 2);
        // Four rows give five entries, as rows count from 1: index 2 is the second row, with
        // number 7. Pages count from 0, so the fourth row, alone on the second page, has page 1.
        ASSERT_EQ(r.ListaPrintID().size(), 5u);
        EXPECT_EQ(r.ListaPrintID()[2].PrintID, 7);
        EXPECT_EQ(r.ListaPrintID()[2].Pagina, 0);
        EXPECT_EQ(r.ListaPrintID()[4].Pagina, 1);
        const QString pdf = QDir(dir.path()).filePath("marcas.pdf");
        if (imprime) {
            // Stands in for the printer and writes a PDF, while Imprimir still goes through its
            // own steps and runs the marks. It also checks that the queue name arrives unchanged.
            r.Impressora = [&](const report::Relatorio& rel, const QString& fila) {
                EXPECT_EQ(fila, QStringLiteral("FILA"));
                return report::SaidaRelatorio::GravaPdf(rel, pdf);
            };
            if (const platform::Resultado feito = r.Imprimir(QStringLiteral("FILA")); !feito) FAIL() << feito.paraRegisto().toStdString();
        } else {
            const platform::Resultado gravado = report::SaidaRelatorio::GravaPdf(r.Relatorio(), pdf);
            ASSERT_TRUE(gravado.ok()) << gravado.paraRegisto().toStdString();
        }
        auto impresso = [&](int id) { return cn().Scalar(QStringLiteral("SELECT Impresso FROM Docs WHERE Id = %1").arg(id)).toInt(); };
        EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT SUM(Outro) FROM Docs")).toInt(), 0);
        EXPECT_EQ(impresso(0), 0); // PrintID 0 runs nothing
        // Exactly 1 after printing, so each row's statement ran once and not again for other rows
        // or pages.
        for (const int id : {5, 7, 9}) EXPECT_EQ(impresso(id), imprime ? 1 : 0) << id;
    }
}

// "SPGRn" 1 on the first row gives group header n a new page after it; a later row's value does not.
TEST_P(ListagemRelatorioTest, FirstRowAsksForGroupPageBreaks)
{
    for (const char* primeiro : {"1", "2", "0"}) {
        SCOPED_TRACE(primeiro);
        LayoutListagem l;
        l.Seccoes[2].campo = QStringLiteral("Familia");
        ObjectoListagem g = obj(2, "Familia", 0, 2000);
        g.CampoNome = QStringLiteral("Familia");
        l.Objectos.push_back(g);
        ObjectoListagem n = obj(5, "Nome", 300, 2000);
        n.CampoNome = QStringLiteral("Nome");
        l.Objectos.push_back(n);
        ar2004ListaCfgMapa r;
        r.ConnAdo = &cn();
        r.Layout = l;
        // The order puts cafe first, so its value is the one under test. All later rows say '1':
        // with "2" or "0" in the first row the report must stay on one page, or else a later row
        // was listened to.
        r.SQLSource = QStringLiteral("SELECT Familia, Nome, CASE WHEN Nome = 'cafe' THEN '%1' ELSE '1' END AS SPGR1 FROM Vendas "
                                     "ORDER BY Familia, Nome")
                          .arg(QString::fromLatin1(primeiro));
        if (const platform::Resultado feito = r.Executar(); !feito) FAIL() << feito.paraRegisto().toStdString();
        // BEB's header; its rows and PAO's header on the next page; broa on a third.
        EXPECT_EQ(r.Relatorio().PageCount(), QString::fromLatin1(primeiro) == u"1" ? 3 : 1);
    }
}

// A stored detail in two columns across the page puts rows side by side; a field whose text
// names a picture in the images folder prints that picture, an empty or missing name nothing.
TEST_P(ListagemRelatorioTest, StoredColumnsAndPicturesNamedByAField)
{
    // The images folder is a scratch one holding just cafe.png, so the name "nada.png" is sure to
    // be missing.
    QTemporaryDir imagens;
    QImage vermelho(20, 20, QImage::Format_RGB32);
    vermelho.fill(Qt::red);
    ASSERT_TRUE(vermelho.save(QDir(imagens.path()).filePath("cafe.png")));
    const QString antes = config::configBase().DirImagens;
    config::configBase().DirImagens = imagens.path();
    LayoutListagem l;
    l.Seccoes[5].NumColunas = 2;
    // Together with NumColunas this fills the rows across before going down: broa and cafe share
    // the first line, and cha starts the second.
    l.Seccoes[5].DirColunas = 1;
    l.Seccoes[5].Largura = 8000;
    l.Seccoes[5].Altura = 600;
    ObjectoListagem n = obj(5, "Nome", 0, 1500);
    n.CampoNome = QStringLiteral("Nome");
    l.Objectos.push_back(n);
    ObjectoListagem im = obj(5, "Foto", 1600, 500);
    im.CampoNome = QStringLiteral("Foto");
    im.TemImagem = true;
    im.Altura = 500;
    l.Objectos.push_back(im);
    GrelhaListagem g;
    GravaLayoutListagem(l, g);
    GrelhaListagem lida;
    ASSERT_TRUE(lida.CarregaLayout(g.LayoutTexto()));
    ar2004ListaCfgMapa r;
    r.ConnAdo = &cn();
    r.GridCFG = &lida;
    // One row for each case: a picture that exists, a name with no file and an empty name. The
    // last two must print nothing and must not stop the report.
    r.SQLSource = QStringLiteral("SELECT Nome, CASE WHEN Nome = 'cafe' THEN 'cafe.png' WHEN Nome = 'cha' THEN 'nada.png' ELSE '' END AS Foto "
                                 "FROM Vendas ORDER BY Nome");
    const platform::Resultado feito = r.Executar();
    // The pictures have been read by the time Executar returns, so the folder can be put back at
    // once, before the assertion that may end the test.
    config::configBase().DirImagens = antes;
    ASSERT_TRUE(feito) << feito.paraRegisto().toStdString();
    std::map<QString, QPointF> onde;
    int fotos = 0;
    for (const report::ItemPagina& i : r.Relatorio().page(0).itens) {
        if (i.tipo == report::ItemPagina::Texto) onde[i.texto.trimmed()] = i.r.topLeft();
        if (i.tipo == report::ItemPagina::Imagem) ++fotos;
    }
    ASSERT_TRUE(onde.count("broa") && onde.count("cafe") && onde.count("cha"));
    EXPECT_NEAR(onde["broa"].y(), onde["cafe"].y(), 1); // side by side
    // The band is 8000 wide in two columns, so the second starts well to the right; more than 3000
    // is enough to tell columns from a small shift.
    EXPECT_GT(onde["cafe"].x(), onde["broa"].x() + 3000);
    EXPECT_NEAR(onde["cha"].x(), onde["broa"].x(), 1); // the next line, first column
    // The second line is one band height, 600, below the first.
    EXPECT_NEAR(onde["cha"].y() - onde["broa"].y(), 600, 1);
    EXPECT_EQ(fotos, 1);
}

// Page margins the page header leaves at 0 are the user's; the right margin is always 0.
TEST_P(ListagemRelatorioTest, MarginsFallBackToTheUsers)
{
    auto& u = users::userFact();
    // The user's settings are shared by the whole program. They are kept here and put back right
    // after Preparar, before the expectations, so other tests find them unchanged.
    const float esquerda = u.LeftMargin, topo = u.TopMargin, inferior = u.BottomMargin;
    u.LeftMargin = 300;
    u.TopMargin = 400;
    u.BottomMargin = 700;
    ar2004ListaCfgMapa r;
    r.ConnAdo = &cn();
    // The layout gives a left margin and no other. The left must then be 500 and not the user's
    // 300, while top and bottom are the user's 400 and 700.
    r.Layout.Esquerda = 500;
    r.SQLSource = QStringLiteral("SELECT Nome FROM Vendas");
    // The margins are settled while the report is prepared, so no run is needed to look at them.
    r.Preparar();
    u.LeftMargin = esquerda;
    u.TopMargin = topo;
    u.BottomMargin = inferior;
    EXPECT_EQ(r.Relatorio().LeftMargin, 500);
    EXPECT_EQ(r.Relatorio().TopMargin, 400);
    EXPECT_EQ(r.Relatorio().BottomMargin, 700);
    EXPECT_EQ(r.Relatorio().RightMargin, 0);
}

// The QR-code variant keeps two QR places a band: a third QR object of the detail prints nothing.
TEST_P(ListagemRelatorioTest, QrVariantHasTwoPlacesABand)
{
    if (!kvtest::relatorio::temFerramenta("pdftoppm") || !kvtest::relatorio::temFerramenta("zbarimg")) GTEST_SKIP() << "poppler-utils, zbar";
    LayoutListagem l;
    l.Seccoes[5].Altura = 1200;
    // Each object prints a different column, so the codes read back tell which places were used.
    // Should the third be drawn, "BEB" would be among them.
    for (const auto& [nome, campo, esquerda] : {std::tuple{"Q1", "Codigo", 0}, std::tuple{"Q2", "Nome", 2500}, std::tuple{"Q3", "Familia", 5000}}) {
        ObjectoListagem q = obj(5, nome, esquerda, 1100);
        q.QrCode = true;
        q.CampoNome = QString::fromLatin1(campo);
        q.Altura = 1100;
        l.Objectos.push_back(q);
    }
    // The variant is chosen here by its type, where ReportAndQrVariantToPdf turns it on through
    // UsaQRCode.
    ar2004ListaCfgMapaQR r;
    r.ConnAdo = &cn();
    r.Layout = l;
    // A single row gives a single detail band, and the count of codes is then the count of places
    // in that band.
    r.SQLSource = QStringLiteral("SELECT Codigo, Nome, Familia FROM Vendas WHERE Nome = 'cafe'");
    QString erro;
    if (const platform::Resultado feito = r.Executar(); !feito) FAIL() << feito.paraRegisto().toStdString();
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath("qr.pdf");
    const platform::Resultado gravado = report::SaidaRelatorio::GravaPdf(r.Relatorio(), pdf);
    ASSERT_TRUE(gravado.ok()) << gravado.paraRegisto().toStdString();
    QStringList codigos = kvtest::relatorio::codigosLidos(kvtest::relatorio::pngPagina(pdf, 1, 200, pdf.chopped(4)));
    codigos.sort();
    EXPECT_EQ(codigos, (QStringList{"KV-0001", "cafe"}));
}

// A print-mark statement that fails is told with its text and leaves the rest of its page;
// the print goes on. A report without a connection says so. Both to the caller, nothing shown.
TEST_P(ListagemRelatorioTest, FailingPrintMarkIsShownAndPrintGoesOn)
{
    kvtest::dialogs().clear();
    LayoutListagem l;
    l.Seccoes[5].Altura = 4500; // three rows a page
    ObjectoListagem n = obj(5, "Nome", 0, 2000);
    n.CampoNome = QStringLiteral("Nome");
    l.Objectos.push_back(n);
    ar2004ListaCfgMapa r;
    r.ConnAdo = &cn();
    r.Layout = l;
    // In order of name, the first page has broa, cafe and cha, all with number 4, and the second
    // has z with number 8. Each statement fails. The first failure on a page leaves out the rest
    // of that page, so one message with 4 is expected and not three.
    r.SQLSource = QStringLiteral("/*<#PID#>UPDATE TabelaQueNaoHa SET x = ![I]<#/PID#>*/ SELECT Nome, 4 AS PrintID FROM Vendas "
                                 "UNION ALL SELECT 'z', 8 FROM Vendas WHERE Nome = 'cafe' ORDER BY 1");
    QString erro;
    if (const platform::Resultado feito = r.Executar(); !feito) FAIL() << feito.paraRegisto().toStdString();
    ASSERT_EQ(r.Relatorio().PageCount(), 2);
    QTemporaryDir dir;
    r.Impressora = [&](const report::Relatorio& rel, const QString&) {
        return report::SaidaRelatorio::GravaPdf(rel, QDir(dir.path()).filePath("m.pdf"));
    };
    // Taken before printing, so that the notices read afterwards are those of Imprimir.
    EXPECT_TRUE(r.TiraAvisos().empty()) << "the run itself had nothing to tell";
    // Failing marks must not make the print itself fail. ADD_FAILURE is used so that the test goes
    // on and still shows the notices.
    if (const platform::Resultado feito = r.Imprimir(QString()); !feito) ADD_FAILURE() << feito.paraRegisto().toStdString();
    QStringList ditos;
    for (const platform::Resultado& a : r.TiraAvisos()) {
        ditos << a.texto();
        EXPECT_EQ(a.tipo(), platform::Falha::Motor);
        EXPECT_FALSE(a.textoMotor().isEmpty()) << "the engine's words, for the technician";
    }
    // The texts have the number already in place of ![I], so whoever reads the notice sees the
    // statement that was run for that row.
    EXPECT_EQ(ditos, (QStringList{"UPDATE TabelaQueNaoHa SET x = 4", "UPDATE TabelaQueNaoHa SET x = 8"}));

    // No ConnAdo is given. The report must tell of this through its notices and must not depend on
    // a connection being there.
    ar2004ListaCfgMapa semLigacao;
    semLigacao.Layout = l;
    semLigacao.SQLSource = QStringLiteral("SELECT 1");
    (void)semLigacao.Executar(); // how far it gets without one is the engine's matter
    ditos.clear();
    for (const platform::Resultado& a : semLigacao.TiraAvisos()) ditos << a.texto();
    EXPECT_TRUE(ditos.contains(QStringLiteral("LIGAÇÃO Á BASE DADE DADOS ESTÁ FECHADA")));

    // A script block passed over is among the run's notices, and the report still lays out.
    cls2004ListaFazSQL fazSQL;
    ar2004ListaCfgMapa comBloco;
    comBloco.ConnAdo = &cn();
    comBloco.Layout = l;
    comBloco.FazCmdSQL = &fazSQL;
    // The same kind of block as in the text listings: it is passed over with one notice, and the
    // query after it still fills the report.
    comBloco.SQLSource = QStringLiteral("#[REPEAT Z_X SELECT 1]#SELECT Nome FROM Vendas");
    if (const platform::Resultado feito = comBloco.Executar(); !feito) ADD_FAILURE() << feito.paraRegisto().toStdString();
    ditos.clear();
    for (const platform::Resultado& a : comBloco.TiraAvisos()) ditos << a.texto();
    EXPECT_EQ(ditos, QStringList{QStringLiteral("Comando de Repetição Inválido")});
    EXPECT_GT(comBloco.Relatorio().PageCount(), 0);
    fazSQL.DropTables(cn());
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

// A report whose reading run cannot open (the company's server or file out of reach) says
// why in Portuguese among its notices, after its title, the engine's words apart.
TEST_P(ListagemRelatorioTest, AReadingRunThatDoesNotOpenSaysWhyInPortuguese)
{
    // On SQLite the path goes through folders that do not exist; opening a file does not create
    // them, so it cannot succeed.
    QString fora = QStringLiteral("Provider=SQLite;Data Source=%1/nao/ha/empresa.db").arg(folder());
    if (engine() == db::Engine::PostgreSQL) {
        // Listening and closing again finds a port of this machine where nothing answers. The
        // connection is then refused at once and the test does not wait for a time limit.
        QTcpServer livre;
        ASSERT_TRUE(livre.listen(QHostAddress::LocalHost));
        const quint16 porta = livre.serverPort();
        livre.close();
        // Keeps the user, database and other parts of the fixture's string and changes just the
        // server and port. QString(...) makes a copy, as replace alters the text it is called on.
        fora = QString(connectionString())
                   .replace(QRegularExpression(QStringLiteral("PORT=\\d+"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("PORT=%1").arg(porta))
                   .replace(QRegularExpression(QStringLiteral("SERVER=[^;]*"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("SERVER=127.0.0.1"));
    }
    db::Connection programa;
    // The program's own connection must fail as well. The report is then given a connection that
    // is closed but still knows where it was meant to go.
    ASSERT_FALSE(programa.Open(fora));
    LayoutListagem l;
    ObjectoListagem n = obj(5, "Nome", 0, 2000);
    n.CampoNome = QStringLiteral("Nome");
    l.Objectos.push_back(n);
    ar2004ListaCfgMapa r;
    r.ConnAdo = &programa;
    r.Layout = l;
    r.SQLSource = QStringLiteral("SELECT Nome FROM Vendas");
    (void)r.Executar(); // how far it gets without its data is the report's matter
    const QString titulo = QStringLiteral("FALHA NA LIGAÇÃO À BASE DE DADOS: Não foi possível abrir a ligação da listagem: ");
    int ditos = 0;
    for (const platform::Resultado& a : r.TiraAvisos()) {
        if (!a.texto().startsWith(titulo)) continue;
        ++ditos;
        // What follows the title is the reason shown to the user. It has to be longer than 10
        // characters, so that an empty or cut reason does not pass, and free of the usual English
        // words of both engines.
        const QString causa = a.texto().mid(titulo.size());
        EXPECT_GT(causa.size(), 10) << a.texto().toStdString();
        for (const char* motor : {"ERROR", "FATAL", "unable", "could not", "connection to server", "Connection refused", "Database error"})
            EXPECT_FALSE(causa.contains(QLatin1String(motor), Qt::CaseInsensitive)) << motor << ": " << a.texto().toStdString();
        EXPECT_FALSE(a.textoMotor().isEmpty()) << "the engine's words, for the technician";
    }
    // The loop passes over other notices and would also pass with none at all, so at least one
    // with this title is required.
    EXPECT_GE(ditos, 1);
}

// Four barcode controls in all: a fifth barcode object prints its value as text.
TEST_P(ListagemRelatorioTest, FifthBarcodePrintsAsText)
{
    if (!kvtest::relatorio::temFerramenta("pdftoppm") || !kvtest::relatorio::temFerramenta("zbarimg")) GTEST_SKIP() << "poppler-utils, zbar";
    LayoutListagem l;
    l.Seccoes[5].Altura = 6000;
    QStringList colunas;
    // Makes the five objects and their columns together: the object for B3 reads the column
    // "'KV-3' AS B3", both numbers being filled by the same arg call. Tops 1150 apart with a
    // height of 1000 keep the codes from touching, and the last ends at 5600, inside the band of
    // 6000.
    for (int i = 1; i <= 5; ++i) {
        ObjectoListagem bc = obj(5, "Barras", 0, 3600);
        bc.nome += QString::number(i);
        bc.CampoNome = QStringLiteral("B%1").arg(i);
        bc.CodBarras = true;
        bc.BarType = 10;
        bc.Topo = (i - 1) * 1150;
        bc.Altura = 1000;
        bc.BarHeight = 800;
        l.Objectos.push_back(bc);
        colunas << QStringLiteral("'KV-%1' AS B%1").arg(i);
    }
    ar2004ListaCfgMapa r;
    r.ConnAdo = &cn();
    r.Layout = l;
    r.SQLSource = QStringLiteral("SELECT %1 FROM Vendas WHERE Nome = 'cafe'").arg(colunas.join(", "));
    QString erro;
    if (const platform::Resultado feito = r.Executar(); !feito) FAIL() << feito.paraRegisto().toStdString();
    QStringList textos;
    for (const auto& [top, texto] : textosPagina(r.Relatorio(), 0)) textos << texto;
    // The fifth value is among the page's texts, so it was not lost when the barcode controls ran
    // out.
    EXPECT_TRUE(textos.contains(QStringLiteral("KV-5")));
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath("barras5.pdf");
    const platform::Resultado gravado = report::SaidaRelatorio::GravaPdf(r.Relatorio(), pdf);
    ASSERT_TRUE(gravado.ok()) << gravado.paraRegisto().toStdString();
    QStringList codigos = kvtest::relatorio::codigosLidos(kvtest::relatorio::pngPagina(pdf, 1, 150, pdf.chopped(4)));
    codigos.sort();
    // Read from the image, where a text cannot pass for a barcode: exactly the first four were
    // drawn as bars.
    EXPECT_EQ(codigos, (QStringList{"KV-1", "KV-2", "KV-3", "KV-4"}));
}

// Every test of this fixture runs on SQLite and on PostgreSQL, so the statements in them must be
// valid on both.
KV_ON_BOTH_ENGINES(ListagemRelatorioTest);
