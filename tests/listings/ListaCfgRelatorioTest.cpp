// The run-time listing report: a listing stored in Listagens (layout grid, header and script
// built through the listing model), built into the report's sections and controls, its script
// run, printed to PDF and read back; formulas, visibility rules, pictures, progress, cancel and
// a stopped script.
#include "config/ConfigBase.h"
#include "db/Direitos.h"
#include "db/Connection.h"
#include "listings/cls2004ListaFazSQL.h"
#include "listings/model/Cls2004ListaObjecto.h"
#include "listings/model/GrelhaListagem.h"
#include "listings/model/cls2004ListaObjSeccao.h"
#include "listings/model/cls2004ListaProp.h"
#include "listings/report/ar2004ListaCfg.h"
#include "print/report/Controlos.h"
#include "print/report/RelatorioTeste.h"
#include "print/report/SaidaRelatorio.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"
#include "platform/Format.h"
#include "users/cls2004UserFact.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A listing layout written through the model's views, as a layout editor would.
struct Desenho {
    // The one store behind both views below: whatever is set through seccao or objecto lands in
    // this grid, in the column the view has selected.
    GrelhaListagem grelha;
    cls2004ListaObjSeccao seccao;
    Cls2004ListaObjecto objecto;
    // Columns 1 to 11 are the sections, so objects start at 12. The number is never reused, which
    // keeps the objects in the order the tests create them.
    int proximo = 12;

    Desenho()
    {
        // Both views need the grid before a column can be added or written through them.
        seccao.setGrelha(&grelha);
        objecto.setGrelha(&grelha);
        for (int e = 1; e <= 11; ++e) {
            seccao.AddColumn(e);
            seccao.setVisivel(true);
            seccao.setAltura(300);
        }
        // Sections 4 and 5 are the inner group headers, 7 and 8 their footers. What stays visible
        // is the outer group (3 and 9) around the detail (6).
        for (int e : {4, 5, 7, 8}) Seccao(e).setVisivel(false); // one group level
    }
    // Selects a section by its column, 1 to 11, and returns the one shared view. A later call
    // moves that same view, so finish setting one section before asking for the next. After a
    // call, d.seccao still means the section just selected, and the tests use it to go on setting
    // properties.
    cls2004ListaObjSeccao& Seccao(int e)
    {
        seccao.SetColumn(e);
        return seccao;
    }
    // A new object in section s (0-10) at (left, top) of the given width; selected.
    Cls2004ListaObjecto& Objecto(qint16 s, float esquerda, float largura, const QString& campo = {}, const QString& texto = {})
    {
        // The new column becomes the selected one, so d.objecto keeps addressing this object until
        // the next one is made. Note the two numberings: s counts sections from 0 and Seccao from
        // 1, so Objecto(5, ...) lands in the detail, which is Seccao(6).
        objecto.AddColumn(proximo++);
        objecto.setSeccao(s);
        objecto.setEsquerda(esquerda);
        objecto.setTopo(0);
        objecto.setLargura(largura);
        objecto.setAltura(270);
        objecto.setCampoNome(campo);
        objecto.setTexto(texto);
        objecto.setLetraName(QStringLiteral("DejaVu Sans"));
        objecto.setLetraSize(9);
        objecto.setCor(0);
        objecto.setTransparente(true);
        objecto.setTemBorders(false); // a new grid column is visible, which reads as a frame
        return objecto;
    }
    // An object with no data field, whose printed text is computed from a formula: a $ code or a
    // SELECT. The formula is kept in CmdSQL and takes effect because the object is marked
    // Especial.
    Cls2004ListaObjecto& Etiqueta(qint16 s, float esquerda, float largura, const QString& formula, const QString& formato = {})
    {
        Cls2004ListaObjecto& o = Objecto(s, esquerda, largura);
        o.setEspecial(true);
        o.setCmdSQL(formula);
        o.setFormato(formato);
        return o;
    }
};

// Makes a one-colour square PNG in memory, so the picture test needs no image file of its own. The
// buffer must be open for writing before QImage can save into it.
QByteArray png(int lado)
{
    QImage i(lado, lado, QImage::Format_RGB32);
    i.fill(Qt::darkBlue);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    i.save(&buf, "PNG");
    return b;
}

// The page texts of the report's PDF.
QStringList textoPdf(ar2004ListaCfg& r, const QString& pasta, const QString& nome)
{
    // Saves the report as PDF in the test's folder and reads it back with an outside tool, so the
    // assertions see what a reader would see on paper. A failed save is recorded as a test failure
    // and the reading goes on regardless. The list has one string per page.
    const QString pdf = QDir(pasta).filePath(nome);
    QString erro;
    const platform::Resultado gravado = report::SaidaRelatorio::GravaPdf(r.Relatorio(), pdf);
    EXPECT_TRUE(gravado.ok()) << gravado.paraRegisto().toStdString();
    kvtest::relatorio::guardaPdf(pdf);
    return kvtest::relatorio::paginasPdf(pdf);
}

} // namespace

// Fixture that carries a listing from storage to a report: guarda fills grelha and prop from the
// database, then liga hands them to a report together with motor and the connection. Keep that
// order, since liga copies the script and title out of prop. motor outlives the individual
// reports, so a test can ask it afterwards which work tables remain.
class ListaCfgRelatorioTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp only returns from that function. Without this check the lines
        // below would go on against a database that was not prepared.
        if (IsSkipped()) return;
        createCompanyDatabase();
        config::configBase().AdoConnection = connectionString(); // the work tables' run numbers
        exec("CREATE TABLE Vendas (Familia VARCHAR(10), Nome VARCHAR(20), Valor NUMERIC(19,4), Texto VARCHAR(10), "
             "Codigo VARCHAR(20), Imagem VARCHAR(40), VerColuna1 INTEGER, IdCtr1 INTEGER)");
        // The values are picked for the checks: only cafe has VerColuna1 = 1, foto.png is the only
        // file that will exist, 'abc' and '' are no numbers, and 2 sits exactly on the limit of
        // the footer's count of sales above 2.
        exec("INSERT INTO Vendas VALUES ('BEB', 'cafe', 1234.5, 'abc', 'KV-0001', 'foto.png', 1, 1), "
             "('BEB', 'cha', 2, '7', 'KV-0002', 'falta.png', 0, 2), ('PAO', 'broa', 3.25, '', 'KV-0003', '', 2, 3)");
        kvtest::dialogs().clear();
    }
    void TearDown() override
    {
        config::configBase().AdoConnection.clear();
        // The first test points the shared picture folder into its own temporary directory, which
        // goes away with the fixture.
        config::configBase().DirImagens.clear();
        DbTest::TearDown();
    }

    // The listing stored as a shop's administrator leaves it: the layout string in Listagens,
    // the script enciphered in its header. Read back into a fresh grid, as a caller does.
    void guarda(Desenho& d, const QString& script)
    {
        // The script and header data go into the drawing's grid, the grid becomes one text, and
        // that text is the stored row. What the report later uses is read from that row into the
        // fixture's own grelha and prop, so a value lost on the way to storage or back shows up in
        // the tests.
        cls2004ListaProp p;
        p.Numero = 51;
        p.Titulo = QStringLiteral("Vendas por família");
        p.Versao = QStringLiteral("2.0");
        p.DATA = QDate(2026, 3, 14);
        p.AutorNome = QStringLiteral("Ana Autora");
        p.cmdSQL = script;
        p.SaveDadosListagem(d.grelha);
        cn().Execute(QStringLiteral("INSERT INTO Listagens (NumListagem, DescListagem, ConfListagem) VALUES (?, ?, ?)"),
                     {51, p.Titulo, d.grelha.LayoutTexto()});
        QString layout, erro;
        {
            // The ASSERTs here leave this helper and not the calling test, which would go on with
            // whatever grelha and prop hold at that point.
            platform::ResultadoDe<QString> lido = LerConfListagem(cn(), 51);
            ASSERT_TRUE(lido) << lido.resultado().texto().toStdString();
            layout = std::move(lido).valor();
        }
        {
            const platform::Resultado r = grelha.CarregaLayout(layout);
            ASSERT_TRUE(r) << r.texto().toStdString();
        }
        prop.Numero = 51;
        prop.LoadDadosListagem(grelha);
        // Proves that the enciphered script could be read back; liga passes it on as the query
        // source.
        ASSERT_FALSE(prop.ScriptIlegivel());
    }
    // Connects a report to the fixture's grid, properties, script engine and connection by
    // pointer, so the report must not outlive them. The script, title and parameters are assigned
    // by value, and a test can still replace one before Executar, as the failing query case does
    // with SQLSource.
    void liga(ar2004ListaCfg& r)
    {
        r.FazCmdSQL = &motor;
        r.GridCFG = &grelha;
        r.Propriedades = &prop;
        r.ConnAdo = &cn();
        r.SQLSource = prop.cmdSQL;
        r.TituloMapa = prop.Titulo;
        r.Parametros = QStringLiteral("Família[BEB] ");
        r.TipoUso = 1;
    }
    // Counts which of the script engine's first three work tables still exist in the database. An
    // empty name means that number was not used by the last script and is skipped.
    int tabelasTemporarias()
    {
        int n = 0;
        for (int k = 1; k <= 3; ++k)
            if (!motor.NomeTabela(k).isEmpty() && cn().TableExists(db::tabelaTrabalho(cn(), motor.NomeTabela(k)))) ++n;
        return n;
    }

    GrelhaListagem grelha;
    cls2004ListaProp prop;
    cls2004ListaFazSQL motor;
    QTemporaryDir pasta;
};

// Groups, totals, formulas, a failing label formula, unreadable numbers, words, a visibility
// rule, pictures named by the data, and the progress of build and script.
TEST_P(ListaCfgRelatorioTest, StoredListingPrintsToPdf)
{
    if (!kvtest::relatorio::temFerramenta("pdftotext")) GTEST_SKIP() << "poppler-utils";
    QDir(pasta.path()).mkpath(QStringLiteral("img"));
    {
        QFile f(QDir(pasta.path()).filePath(QStringLiteral("img/foto.png")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Only foto.png is written. The second sale names falta.png, which stays missing, and the
        // third names no picture at all.
        f.write(png(40));
    }
    config::configBase().DirImagens = QDir(pasta.path()).filePath(QStringLiteral("img"));

    Desenho d;
    d.Seccao(3).setCampo(QStringLiteral("Familia"));
    // The default height of 300 would not hold the picture, which is made 400 high further down.
    d.Seccao(6).setAltura(400);
    d.Etiqueta(1, 0, 6000, QStringLiteral("$NL"));
    d.Etiqueta(1, 6000, 3000, QStringLiteral("$p"));
    d.Objecto(2, 0, 2000, QStringLiteral("Familia"));
    // The ">" formula prints the name in capitals. That keeps the field's CAFE apart from the
    // lower-case cafe that the rule 13 label fetches from the table, and the count of "cafe" below
    // depends on it.
    d.Objecto(5, 300, 1500, QStringLiteral("Nome")).setEspecial(true);
    d.objecto.setCmdSQL(QStringLiteral(">"));
    d.Objecto(5, 1900, 1500, QStringLiteral("Valor")).setFormato(QStringLiteral("#,##0.00"));
    d.objecto.setAlignHorizontal(1);
    // The column is text, so the formula must first read a number from it: "7" doubled gives 14,
    // and "abc" counts as 0.
    d.Objecto(5, 3500, 900, QStringLiteral("Texto")).setEspecial(true); // no number: 0
    d.objecto.setCmdSQL(QStringLiteral("*2"));
    d.Objecto(5, 4500, 1400, QStringLiteral("Codigo")).setCodBarras(true); // printed as its text
    // The query runs for the row being printed and ![a] takes its value from that row. Rule 13
    // then lets the label through for cafe and hides it for cha and broa.
    d.Etiqueta(5, 6000, 1200, QStringLiteral("SELECT Nome FROM Vendas WHERE IdCtr1 = ![a]")).setVisivel(13);
    d.Objecto(5, 7300, 400, QStringLiteral("Imagem")).setTemImagem(true);
    d.objecto.setAltura(400);
    d.Objecto(5, 7800, 1500, QStringLiteral("Valor")).setEspecial(true); // a decimal on either engine
    // The constant is written with a decimal comma: 1234.5 + 0.5 prints as 1.235,00 and 3.25 + 0.5
    // as 3,75. Reading the comma as anything else would change both.
    d.objecto.setCmdSQL(QStringLiteral("+0,5"));
    d.objecto.setFormato(QStringLiteral("#,##0.00"));
    // Section index 8 is the outer group's footer. Total type 3 on group 1 restarts with each
    // family: BEB gives 1234.50 + 2 = 1.236,50 and PAO its single 3,25.
    d.Objecto(8, 1900, 1500, QStringLiteral("Valor")).setFormato(QStringLiteral("#,##0.00"));
    d.objecto.setTotaisTipo(3);
    d.objecto.setTotaisGrupo(1);
    d.objecto.setAlignHorizontal(1);
    // In the report footer, total type 1 runs over all rows: 1236.50 + 3.25 = 1.239,75. The next
    // object takes the same total and writes it out in words, with the format giving the
    // currency's name.
    d.Objecto(10, 0, 1800, QStringLiteral("Valor")).setFormato(QStringLiteral("#,##0.00"));
    d.objecto.setTotaisTipo(1);
    d.Objecto(10, 2000, 8000, QStringLiteral("Valor")).setTotaisTipo(1);
    d.objecto.setEspecial(true);
    d.objecto.setExtenso(true);
    d.objecto.setFormato(QStringLiteral("EUROS"));
    // Sales above 2 are 1234.5 and 3.25; cha's 2 is not above it, so the label prints 2.
    d.Etiqueta(10, 0, 1500, QStringLiteral("SELECT COUNT(*) FROM Vendas WHERE Valor > 2")).setTopo(300);
    // A label whose query fails prints #Erro# in its place. The run still succeeds and shows no
    // dialog, as the checks after Executar require.
    d.Etiqueta(10, 2000, 1500, QStringLiteral("SELECT Nada FROM NaoHa")).setTopo(300);
    d.Etiqueta(10, 4000, 3000, QStringLiteral("$RL")).setTopo(300);
    d.Etiqueta(10, 7000, 2000, QStringLiteral("$pl")).setTopo(300);
    // The second row of labels starts at 300 and is 270 high, so the footer needs at least 570.
    d.Seccao(11).setAltura(700);
    guarda(d,
           QStringLiteral("/* work table */ #[CREATE TABLE [[F]1]] (Familia VARCHAR(10), Nome VARCHAR(20), Valor NUMERIC(19,4), "
                          "Texto VARCHAR(10), Codigo VARCHAR(20), Imagem VARCHAR(40), VerColuna1 INTEGER, IdCtr1 INTEGER)]#"
                          "#[INSERT INTO [[F]1]] SELECT * FROM Vendas]#"
                          "SELECT * FROM [[F]1]] ORDER BY Familia, Nome"));

    ar2004ListaCfg r;
    liga(r);
    // The bar is opened twice in one run, first for the build and then for the script, so the
    // sizes are collected in a list and not in one variable.
    std::vector<qint32> aberturas;
    int passos = 0, fechos = 0;
    r.OnOpenBarra = [&](qint32& m) { aberturas.push_back(m); };
    r.OnGoBarra = [&](qint32& p) { passos += p; };
    r.OnCloseBarra = [&] { ++fechos; };
    if (const platform::Resultado feito = r.Executar(); !feito) FAIL() << feito.paraRegisto().toStdString();
    // The build (one step per element), then the script (one per block).
    EXPECT_EQ(aberturas, (std::vector<qint32>{grelha.NumeroColunas(), 2}));
    // One step per grid column and one for each of the two script blocks; the final SELECT is no
    // block and adds none.
    EXPECT_EQ(passos, grelha.NumeroColunas() + 2);
    EXPECT_EQ(fechos, 2);
    // The error notice is a control that appears when a script block has failed, so its absence
    // means that both blocks ran.
    EXPECT_EQ(r.Relatorio().PageHeader().Control(QStringLiteral("LblErro")), nullptr);
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(u'\n').toStdString();

    const QStringList paginas = textoPdf(r, pasta.path(), QStringLiteral("listacfg.pdf"));
    ASSERT_EQ(paginas.size(), 1);
    const QString t = paginas[0];
    // These texts follow the machine's regional format used by the report: dot for thousands,
    // comma for decimals. They cover the parameters line, both group totals, the grand total and
    // the failed label.
    for (const char* esperado : {"Vendas por família", "Família[BEB]", "BEB", "CAFE", "1.234,50", "CHA", "2,00", "PAO", "BROA", "3,25",
                                 "1.236,50", "1.239,75", "1.235,00", "3,75", "KV-0001", "KV-0003", "#Erro#", "Ana Autora",
                                 "mil e duzentos e trinta e nove EUROS e setenta e cinco cêntimos"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Nº: 51, v2.0 de ") + platform::Format(QDate(2026, 3, 14), platform::regional().shortDate)));
    // "abc" times 2 is 0, "7" times 2 is 14; the footer counts two sales above 2.
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("KV-0001.*\\n?"))));
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("\\b14\\b"))));
    // Ties the zero to its row: the doubled text comes right after the value on cafe's line, so a
    // 0 printed elsewhere does not satisfy it.
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("1.234,50\\s+0\\s"))));
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("(^|\\n)\\s*2\\s+#Erro#")))) << t.toStdString();
    // Rule 13: the row's own label shows only where VerColuna1 is 1 (cafe: IdCtr1 1).
    EXPECT_EQ(t.count(QStringLiteral("cafe")), 1);
    EXPECT_FALSE(t.contains(QRegularExpression(QStringLiteral("\\bcha\\b")))) << t.toStdString();
    EXPECT_FALSE(t.contains(QRegularExpression(QStringLiteral("\\bbroa\\b"))));
    // One picture: the row whose file exists; the missing and the empty name show none.
    if (kvtest::relatorio::temFerramenta("pdfimages")) {
        const QStringList imagens = kvtest::relatorio::corre(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QDir(pasta.path()).filePath(QStringLiteral("listacfg.pdf"))})
                                        .split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(imagens.size(), 3) << imagens.join(u'\n').toStdString(); // two header lines, one image
    }
    // The report leaves the work tables to the engine's owner (PostgreSQL: they are its run's
    // session's alone, never found by another).
    EXPECT_EQ(tabelasTemporarias(), engine() == db::Engine::SQLite ? 1 : 0);
    // Dropping them is left to whoever owns the script engine, here the test. The report could not
    // do it earlier without losing the rows it prints from.
    motor.DropTables(cn());
    EXPECT_EQ(tabelasTemporarias(), 0);
}

// First- and last-page rules over a report of several pages, a repeated group header's rule,
// and the contents entries of the group headers.
TEST_P(ListaCfgRelatorioTest, PageRulesKnowTheLastPage)
{
    if (!kvtest::relatorio::temFerramenta("pdftotext")) GTEST_SKIP() << "poppler-utils";
    exec("DELETE FROM Vendas");
    // Rows 0 to 99 fall in AAA and 100 to 119 in BBB. At 300 per row the first family alone needs
    // 30000 in height, so it runs over a page end and its header has to be repeated.
    for (int i = 0; i < 120; ++i)
        exec(QStringLiteral("INSERT INTO Vendas (Familia, Nome, Valor) VALUES ('%1', 'linha%2', %3)").arg(i < 100 ? "AAA" : "BBB").arg(i).arg(i).toUtf8().constData());
    Desenho d;
    d.Seccao(3).setCampo(QStringLiteral("Familia"));
    // Seccao(3) is still the selected section, so this sets the repetition on the group header.
    d.seccao.setRepetir(1);
    d.Objecto(2, 0, 2000, QStringLiteral("Familia"));
    // Rule 6 shows an object only on a repeated printing of the header, which is why the text is
    // found on page 2 and not on page 1.
    d.Objecto(2, 2500, 3000, {}, QStringLiteral("(continuação)")).setVisivel(6);
    d.Objecto(5, 0, 2000, QStringLiteral("Nome"));
    d.Objecto(1, 0, 3000, {}, QStringLiteral("PRIMEIRA PÁGINA")).setVisivel(1);
    // Rules 3 and 4 are opposites: last page, and any page but the last. Whether a page is the
    // last depends on the rows that follow it, so the footer's objects cannot be settled from the
    // page's own data.
    d.Objecto(9, 0, 3000, {}, QStringLiteral("ÚLTIMA PÁGINA")).setVisivel(3);
    d.Objecto(9, 4000, 3000, {}, QStringLiteral("CONTINUA")).setVisivel(4);
    // Ordering by Valor keeps the lines in the order they were inserted; ordering by Nome would
    // put linha10 before linha2.
    guarda(d, QStringLiteral("SELECT Familia, Nome FROM Vendas ORDER BY Familia, Valor"));
    ar2004ListaCfg r;
    liga(r);
    if (const platform::Resultado feito = r.Executar(); !feito) FAIL() << feito.paraRegisto().toStdString();
    const QStringList p = textoPdf(r, pasta.path(), QStringLiteral("paginas.pdf"));
    ASSERT_GE(p.size(), 3);
    for (int i = 0; i < p.size(); ++i) {
        // Traces use page numbers from 1, while the list counts from 0.
        SCOPED_TRACE(i + 1);
        const bool ultima = i == p.size() - 1;
        EXPECT_EQ(p[i].contains(QStringLiteral("PRIMEIRA PÁGINA")), i == 0);
        EXPECT_EQ(p[i].contains(QStringLiteral("ÚLTIMA PÁGINA")), ultima);
        EXPECT_EQ(p[i].contains(QStringLiteral("CONTINUA")), !ultima);
    }
    // The header repeated at the top of page 2 carries its rule-6 label; first printings do not.
    EXPECT_TRUE(p[1].contains(QStringLiteral("(continuação)")));
    EXPECT_FALSE(p[0].contains(QStringLiteral("(continuação)")));
    QStringList indice;
    for (const report::EntradaIndice& e : r.Relatorio().TOC()) indice << e.niveis.join(u'\\');
    EXPECT_EQ(indice.first(), QStringLiteral("AAA"));
    EXPECT_TRUE(indice.contains(QStringLiteral("BBB")));
    // Each printing of the AAA header adds an entry, so one group can stand in the contents
    // several times, once per page it reaches.
    EXPECT_GT(indice.count(QStringLiteral("AAA")), 1) << "repeated printings add their entry";
}

// A failing block with the exit choice stops the run: no work table left, the error told, no
// page printed. Without the exit choice the report prints with its red notice.
TEST_P(ListaCfgRelatorioTest, StoppedScriptLeavesNoTablesAndNoPages)
{
    // The first block makes a work table and the second fails on a table that does not exist.
    // There is thus something to clean up when the run stops.
    const QString script = QStringLiteral("#[CREATE TABLE [[F]1]] (x INTEGER)]##[INSERT INTO NaoHa VALUES (1)]#SELECT Familia, Nome FROM Vendas");
    Desenho d;
    d.Objecto(5, 0, 2000, QStringLiteral("Nome"));
    guarda(d, script);
    {
        // The answer is set before the run, for the dialog the failing block will show.
        kvtest::dialogs().answer(6); // TERMINAR
        ar2004ListaCfg r;
        liga(r);
        const platform::Resultado parado = r.Executar();
        EXPECT_FALSE(parado);
        EXPECT_EQ(parado.tipo(), platform::Falha::Motor) << "the block's failure, not the operator's cancel";
        EXPECT_FALSE(parado.texto().isEmpty());
        EXPECT_EQ(r.Relatorio().PageCount(), 0);
        // Here the run itself removed the table: DropTables has not been called by the test.
        // Compare the completed runs, where that is left to the owner.
        EXPECT_EQ(tabelasTemporarias(), 0);
        ASSERT_FALSE(kvtest::dialogs().calls.empty());
        EXPECT_EQ(kvtest::dialogs().calls[0].kind, QStringLiteral("error"));
    }
    // Returns and does not skip, because the first half has already been checked without the PDF
    // tool.
    if (!kvtest::relatorio::temFerramenta("pdftotext")) return;
    // No answer is prepared this time, so the script goes on after its error, Executar succeeds,
    // and the notice on the page is what tells the reader.
    kvtest::dialogs().clear();
    ar2004ListaCfg r;
    liga(r);
    QString erro;
    if (const platform::Resultado feito = r.Executar(); !feito) FAIL() << feito.paraRegisto().toStdString();
    const QString t = textoPdf(r, pasta.path(), QStringLiteral("erro.pdf")).join(u'\f');
    EXPECT_TRUE(t.contains(QStringLiteral("LISTAGEM COM ERRO(S) NA PREPARAÇÃO..."))) << t.toStdString();
    // The final SELECT does not depend on the failed block, so its rows are printed below the
    // notice.
    EXPECT_TRUE(t.contains(QStringLiteral("broa")));
    motor.DropTables(cn());
}

// A cancel during the build or the script ends the run with no pages and no work tables.
TEST_P(ListaCfgRelatorioTest, CancelIsHonoured)
{
    Desenho d;
    d.Objecto(5, 0, 2000, QStringLiteral("Nome"));
    guarda(d, QStringLiteral("#[CREATE TABLE [[F]1]] (x INTEGER)]##[INSERT INTO [[F]1]] VALUES (1)]#SELECT Nome FROM Vendas"));
    // Eleven sections and one object make 12 build steps, and the two blocks add 2. A cancel at 3
    // falls in the build, at 13 after the first block and at 14 when the script has just ended;
    // 10000 is not reached, so that run completes with one page.
    for (const int aos : {3, 13, 14, 10000}) {
        SCOPED_TRACE(aos);
        ar2004ListaCfg r;
        liga(r);
        int passos = 0;
        r.OnGoBarra = [&](qint32& p) { passos += p; };
        // The report asks this function whether to stop. Counting steps makes the cancel fall at
        // the same point on each run.
        r.PedidoCancelar = [&] { return passos >= aos; };
        const platform::Resultado feito = r.Executar();
        if (aos == 10000) {
            EXPECT_TRUE(feito) << feito.paraRegisto().toStdString();
            EXPECT_EQ(r.Relatorio().PageCount(), 1);
        } else {
            EXPECT_FALSE(feito);
            EXPECT_EQ(feito.tipo(), platform::Falha::Cancelada);
            EXPECT_EQ(feito.texto(), QStringLiteral("Relatório cancelado"));
            EXPECT_EQ(r.Relatorio().PageCount(), 0);
        }
        // Stopped in the build or the script, the run leaves no work table; past the script
        // the tables are the engine's owner's to drop (PostgreSQL: its run's session's alone).
        EXPECT_EQ(tabelasTemporarias(), aos <= 13 || engine() != db::Engine::SQLite ? 0 : 1);
        // The script engine is shared by the four passes, so tables left by this one must go
        // before the next creates its own.
        motor.DropTables(cn());
        EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(u'\n').toStdString();
    }
}

// The line value of a row (0.4 counts as 0 in the detail, as more than 0 in a group header),
// rule 10 closed by the last group footer, and a turned data value showing the field's text.
TEST_P(ListaCfgRelatorioTest, RowRulesAndTurnedValues)
{
    if (!kvtest::relatorio::temFerramenta("pdftotext")) GTEST_SKIP() << "poppler-utils";
    exec("CREATE TABLE Linhas (Ordem INTEGER, Grupo VARCHAR(5), Nome VARCHAR(10), VerEstaLinha NUMERIC(19,4))");
    // VerEstaLinha is the value that rules 7 to 10 look at. The first row of each group also
    // decides for its header: 0.4 for A and 0 for B.
    exec("INSERT INTO Linhas VALUES (1, 'A', 'um', 0.4), (2, 'A', 'dois', -1), (3, 'B', 'tres', 0), (4, 'B', 'quatro', 2)");
    Desenho d;
    d.Seccao(3).setCampo(QStringLiteral("Grupo"));
    d.Objecto(2, 0, 1000, QStringLiteral("Grupo"));
    // Rule 8 asks for more than zero. In the header 0.4 is enough, so A shows "G+", while B,
    // opening with 0, does not; hence the single occurrence counted below.
    d.Objecto(2, 2000, 1000, {}, QStringLiteral("G+")).setVisivel(8);
    d.Objecto(5, 0, 1500, QStringLiteral("Nome"));
    // The three labels share out the rows by sign. In the detail the value is taken as a whole
    // number first, so 0.4 falls under ZERO: um and tres print ZERO, dois NEG and quatro POS.
    d.Objecto(5, 2000, 800, {}, QStringLiteral("POS")).setVisivel(8);
    d.Objecto(5, 3000, 800, {}, QStringLiteral("NEG")).setVisivel(9);
    d.Objecto(5, 4000, 800, {}, QStringLiteral("ZERO")).setVisivel(7);
    // Rule 10 shows an object while a group is open. On this single page the last group footer
    // comes before the page footer, so the text must not print.
    d.Objecto(9, 0, 3000, {}, QStringLiteral("GRUPO ABERTO")).setVisivel(10);
    d.Objecto(10, 6000, 300, QStringLiteral("Nome")).setRotacao(90);
    d.objecto.setAltura(1500);
    // The turned text is 1500 high and needs a footer that can hold it.
    d.Seccao(11).setAltura(1600);
    guarda(d, QStringLiteral("SELECT Grupo, Nome, VerEstaLinha FROM Linhas ORDER BY Ordem"));
    ar2004ListaCfg r;
    liga(r);
    if (const platform::Resultado feito = r.Executar(); !feito) FAIL() << feito.paraRegisto().toStdString();
    const QString t = textoPdf(r, pasta.path(), QStringLiteral("regras.pdf")).join(u'\f');
    for (const char* linha : {"A\\s+G\\+", "\\bum\\s+ZERO", "dois\\s+NEG", "tres\\s+ZERO", "quatro\\s+POS"})
        EXPECT_TRUE(t.contains(QRegularExpression(QString::fromLatin1(linha)))) << linha << "\n" << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("G+")), 1) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("GRUPO ABERTO")));
    // The turned field is the last object drawn and has the last record. A turned value is shown
    // by a label linked to the field, and that label's caption must follow the data.
    const CampoEspecial& rodado = r.CamposEspeciais().back();
    ASSERT_TRUE(rodado.TemLigado);
    // In the report footer the field holds the last row's value, quatro.
    EXPECT_EQ(rodado.ControloLigado->property(QStringLiteral("Caption")).toString(), QStringLiteral("quatro"));
    // The control's angle is in tenths of a degree: 90 degrees become 900.
    EXPECT_EQ(rodado.ControloLigado->estilo.angulo, 900);
}

// A picture a group rule shows that does not read fails the run, as one shown from the start
// does: no pages, the picture named (it was left out and the run told as done). Hidden by the
// first group's rule, it is named a file that is not there before the second group shows it.
TEST_P(ListaCfgRelatorioTest, PictureShownByARuleThatDoesNotReadFailsTheRun)
{
    exec("CREATE TABLE Linhas (Ordem INTEGER, Grupo VARCHAR(5), Nome VARCHAR(10), VerEstaLinha NUMERIC(19,4))");
    // Group A opens with 0, which hides the picture under rule 8, and group B with 1, which shows
    // it. The picture is therefore first needed in the middle of the run.
    exec("INSERT INTO Linhas VALUES (1, 'A', 'um', 0), (2, 'B', 'dois', 1)");
    Desenho d;
    d.Seccao(3).setCampo(QStringLiteral("Grupo"));
    d.Objecto(2, 0, 1000, QStringLiteral("Grupo"));
    d.Objecto(2, 2000, 1000).setTemImagem(true);
    d.objecto.setVisivel(8);
    d.Objecto(5, 0, 1500, QStringLiteral("Nome"));
    guarda(d, QStringLiteral("SELECT Grupo, Nome, VerEstaLinha FROM Linhas ORDER BY Ordem"));
    ar2004ListaCfg r;
    liga(r);
    const QString falta = pasta.filePath(QStringLiteral("falta.png"));
    int linhas = 0;
    // The handler acts on the first fetch only; linhas is raised on each call, so later rows
    // return at once. It finds the picture through the rule list, as the test has no other handle
    // on the control.
    r.OnFetchData = [&](bool&) {
        if (linhas++ > 0) return;
        for (const RegraObjecto& regra : r.RegrasVisibilidade())
            if (auto* i = dynamic_cast<report::Image*>(regra.Controlo)) {
                // If the picture were visible already, the failure would come from its first
                // showing and not from the rule that the test is about.
                EXPECT_FALSE(i->Visible);
                i->setProperty(QStringLiteral("Picture"), falta);
            }
    };
    const platform::Resultado feito = r.Executar();
    // The kind is Motor and the text names the file, so the caller can tell the operator which
    // picture is at fault.
    EXPECT_EQ(feito.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(feito.texto().contains(falta)) << feito.paraRegisto().toStdString();
    EXPECT_EQ(r.Relatorio().PageCount(), 0);
}

// A page break after each group; the report's own events, no rows, and a final query that
// fails (no pages, the error passed on).
TEST_P(ListaCfgRelatorioTest, GroupPageBreakAndReportEvents)
{
    if (!kvtest::relatorio::temFerramenta("pdftotext")) GTEST_SKIP() << "poppler-utils";
    Desenho d;
    d.Seccao(3).setCampo(QStringLiteral("Familia"));
    // Value 2 on the outer group's footer breaks the page after it, which puts BEB and PAO on
    // pages of their own.
    d.Seccao(9).setSaltoPagina(2);
    d.Seccao(11).setVisivel(false); // else it would open a page of its own after the last group
    d.Objecto(2, 0, 2000, QStringLiteral("Familia"));
    d.Objecto(5, 300, 2000, QStringLiteral("Nome"));
    guarda(d, QStringLiteral("SELECT Familia, Nome FROM Vendas ORDER BY Familia, Nome"));
    QStringList eventos;
    // Adds event handlers that write to one list, so the order of the events can be compared as
    // well as their presence.
    auto liga2 = [&](ar2004ListaCfg& r) {
        liga(r);
        r.OnBeginReport = [&] { eventos << QStringLiteral("inicio"); };
        r.OnEndReport = [&] { eventos << QStringLiteral("fim"); };
        r.OnNoData = [&] { eventos << QStringLiteral("sem dados"); };
        r.OnError = [&](const QString&) { eventos << QStringLiteral("erro"); };
    };
    {
        ar2004ListaCfg r;
        liga2(r);
        if (const platform::Resultado feito = r.Executar(); !feito) FAIL() << feito.paraRegisto().toStdString();
        const QStringList p = textoPdf(r, pasta.path(), QStringLiteral("grupos.pdf"));
        ASSERT_EQ(p.size(), 2);
        EXPECT_TRUE(p[0].contains(QStringLiteral("BEB")) && p[0].contains(QStringLiteral("cha")));
        EXPECT_TRUE(p[1].contains(QStringLiteral("PAO")) && !p[1].contains(QStringLiteral("BEB")));
        EXPECT_EQ(eventos, (QStringList{"inicio", "fim"}));
    }
    for (const char* sql : {"SELECT Familia, Nome FROM Vendas WHERE 1 = 0", "SELECT Nada FROM NaoHa"}) {
        SCOPED_TRACE(sql);
        eventos.clear();
        ar2004ListaCfg r;
        liga2(r);
        // Replaces the stored script after liga has set it; neither query has any block, so what
        // is tested is the final query alone.
        r.SQLSource = QString::fromLatin1(sql);
        const platform::Resultado feito = r.Executar();
        if (QByteArray(sql).contains("1 = 0")) {
            EXPECT_TRUE(feito) << feito.paraRegisto().toStdString();
            // No rows is a normal outcome: the run succeeds and "fim" still comes. When the query
            // itself fails, "erro" takes the place of the end event and no page is left.
            EXPECT_EQ(eventos, (QStringList{"inicio", "sem dados", "fim"}));
        } else {
            EXPECT_FALSE(feito);
            EXPECT_EQ(feito.tipo(), platform::Falha::Motor) << "the query's failure is the engine's";
            EXPECT_EQ(r.Relatorio().PageCount(), 0);
            EXPECT_EQ(eventos, (QStringList{"inicio", "erro"}));
        }
    }
}

// A detail that may grow takes the height its text needs; a NoGrow column keeps its box.
TEST_P(ListaCfgRelatorioTest, DetailHeightFromData)
{
    // Both columns get the same long text, so the two passes differ only in the name of the field.
    // The NoGrow prefix in that name is what stops the field from growing.
    exec("CREATE TABLE Notas (Ordem INTEGER, Texto VARCHAR(200), NoGrowTexto VARCHAR(200))");
    const QString longo = QStringLiteral("uma nota comprida que não cabe numa linha do campo e passa para as seguintes linhas do mesmo");
    cn().Execute(QStringLiteral("INSERT INTO Notas VALUES (1, ?, ?), (2, 'seguinte', 'seguinte')"), {longo, longo});
    for (const bool cresce : {true, false}) {
        SCOPED_TRACE(cresce);
        Desenho d;
        d.Seccao(6).setPodeCrescer(true);
        d.Objecto(5, 0, 2000, cresce ? QStringLiteral("Texto") : QStringLiteral("NoGrowTexto"));
        guarda(d, QStringLiteral("SELECT * FROM Notas ORDER BY Ordem"));
        // guarda stores number 51 in each pass. The layout has already been read back, so the row
        // can go and the next pass finds just its own.
        cn().Execute(QStringLiteral("DELETE FROM Listagens"));
        ar2004ListaCfg r;
        liga(r);
        if (const platform::Resultado feito = r.Executar(); !feito) FAIL() << feito.paraRegisto().toStdString();
        double yLongo = -1, ySeguinte = -1;
        // Reads positions from the laid-out page and not from a PDF, so this test needs no outside
        // tool.
        for (const report::ItemPagina& i : r.Relatorio().page(0).itens) {
            if (i.texto == longo) yLongo = i.r.top();
            if (i.texto == u"seguinte") ySeguinte = i.r.top();
        }
        ASSERT_GE(yLongo, 0);
        // The next row starts below the full text: more than three lines of 270, or 810. With the
        // NoGrow field the row keeps the section's height of 300, although the section itself is
        // allowed to grow.
        if (cresce) EXPECT_GT(ySeguinte - yLongo, 3 * 270.0);
        else EXPECT_DOUBLE_EQ(ySeguinte - yLongo, 300.0);
    }
}

// Three nested groups give the contents paths X, X\Y, X\Y\Z; with the page header hidden the
// script-error notice goes on every detail row.
TEST_P(ListaCfgRelatorioTest, NestedGroupsAndNoticeInTheDetail)
{
    exec("CREATE TABLE Arvore (A VARCHAR(5), B VARCHAR(5), C VARCHAR(5))");
    exec("INSERT INTO Arvore VALUES ('X', 'Y', 'Z'), ('X', 'Y', 'W'), ('X', 'V', 'Z')");
    Desenho d;
    // With the page header hidden there is no place for the notice there, which is what pushes it
    // into the detail.
    d.Seccao(2).setVisivel(false);
    d.Seccao(3).setCampo(QStringLiteral("A"));
    // Desenho hides the two inner group headers, so they have to be made visible before their
    // fields A, B and C can form three levels.
    d.Seccao(4).setVisivel(true);
    d.seccao.setCampo(QStringLiteral("B"));
    d.Seccao(5).setVisivel(true);
    d.seccao.setCampo(QStringLiteral("C"));
    d.Objecto(5, 0, 1000, QStringLiteral("C"));
    guarda(d, QStringLiteral("#[INSERT INTO NaoHa VALUES (1)]#SELECT A, B, C FROM Arvore ORDER BY A, B DESC, C DESC"));
    ar2004ListaCfg r;
    liga(r);
    if (const platform::Resultado feito = r.Executar(); !feito) FAIL() << feito.paraRegisto().toStdString();
    QStringList indice;
    for (const report::EntradaIndice& e : r.Relatorio().TOC()) indice << e.niveis.join(u'\\');
    // The descending order puts Y before V and Z before W. The second row changes only C and adds
    // one entry; the third changes B, so both B and C open again, giving X\V and X\V\Z.
    EXPECT_EQ(indice, (QStringList{"X", "X\\Y", "X\\Y\\Z", "X\\Y\\W", "X\\V", "X\\V\\Z"}));
    EXPECT_EQ(r.Relatorio().PageHeader().Control(QStringLiteral("LblErro")), nullptr);
    ASSERT_NE(r.Relatorio().Detail().Control(QStringLiteral("LblErro")), nullptr);
    int avisos = 0;
    for (const report::ItemPagina& i : r.Relatorio().page(0).itens)
        if (i.texto == u"LISTAGEM COM ERRO(S) NA PREPARAÇÃO...") ++avisos;
    // One notice for each of the three rows, since the control now belongs to the detail.
    EXPECT_EQ(avisos, 3);
}

KV_ON_BOTH_ENGINES(ListaCfgRelatorioTest);

// The build without a database: the controls each kind of object gives, the tables for the
// section events, margins and orientation, and the formula codes.
class ListaCfgConstrucao : public ::testing::Test {
protected:
    void SetUp() override { kvtest::dialogs().clear(); }
    // A new report for each test, without connection, script or grid until the test gives it one.
    ar2004ListaCfg r;
};

// Draws one object of each kind and checks the controls, the records of computed objects and the
// visibility rules that the build makes of them. The checks go by position, so an object added in
// the middle shifts the indexes after it.
TEST_F(ListaCfgConstrucao, ObjectsBecomeControlsAndRecords)
{
    Desenho d;
    // Heights 10 and 11 stand on either side of a limit: the section of 10 comes out hidden and
    // the one of 11 visible, although both are marked visible.
    d.Seccao(3).setAltura(10);
    d.Seccao(4).setVisivel(true);
    d.seccao.setAltura(11);
    d.Seccao(8).setVisivel(true);
    d.seccao.setSaltoPagina(2);
    // Set on the page footer, the page break must have no effect: NewPage is expected to stay 0.
    d.Seccao(10).setSaltoPagina(1);
    d.Seccao(6).setNumColunas(3);
    d.seccao.setDirColunas(1);
    d.seccao.setEspColunas(200);
    // The detail's width becomes the print width of the whole report.
    d.seccao.setLargura(9000);
    // A line object's height gives its thickness. The first ends with 15 and gets the thinnest
    // weight, 15; the second, with 40, gets (40 - 15) x 15 = 375.
    d.Objecto(5, 100, 2000).setLinha(true); // 1: line, 270 high
    d.objecto.setAltura(15);
    d.Objecto(5, 100, 2000).setLinha(true); // 2
    d.objecto.setAltura(40);
    d.objecto.setVisivel(1);
    d.Objecto(5, 0, 1000, {}, QStringLiteral("Rodado")).setRotacao(90); // 3: label
    // A turned data value takes two controls: a visible turned label and a hidden field that
    // brings the value. That is why the indexes below move on by two here, and again for the data
    // picture.
    d.Objecto(5, 0, 1000, QStringLiteral("Nome")).setRotacao(90);       // 4: label + field
    d.objecto.setVisivel(3);
    d.Objecto(5, 0, 1000).setTemImagem(true); // 5: fixed picture
    d.objecto.setAjustaImagem(true);
    d.Objecto(5, 0, 1000, QStringLiteral("Foto")).setTemImagem(true); // 6: data picture
    d.objecto.setAjustaImagem(true);
    d.Objecto(9, 0, 1000).setTotaisTipo(4); // 7: page count
    d.objecto.setTotaisGrupo(2);
    // A summary without a column still becomes a field, with a total over the whole report and no
    // group name.
    d.Objecto(9, 0, 1000).setTotaisTipo(1); // 8: summary without a column: a field
    d.Objecto(5, 0, 1000, QStringLiteral("NoGrow_Descricao"));
    d.Objecto(5, 0, 1000, QStringLiteral("Descricao"));
    d.Etiqueta(5, 0, 1000, QStringLiteral("$E"), QStringLiteral("FM"));
    d.Objecto(5, 0, 1000, QStringLiteral("Valor")).setFormato(QStringLiteral("FM"));
    // Marked both as barcode and as QR code, the object still has to become a plain field on its
    // column.
    d.Objecto(5, 0, 1000, QStringLiteral("Codigo")).setCodBarras(true);
    d.objecto.setQrCode(true);
    r.GridCFG = &d.grelha;
    qint32 maximo = 0;
    int passos = 0;
    r.OnOpenBarra = [&](qint32& m) { maximo = m; };
    r.OnGoBarra = [&](qint32& p) { passos += p; };
    // The build can be run on its own, before any data exists; the checks below look at the
    // controls it leaves and nothing is printed.
    ASSERT_TRUE(r.ConfigurarListagem());
    EXPECT_EQ(maximo, d.grelha.NumeroColunas());
    EXPECT_EQ(passos, d.grelha.NumeroColunas());

    EXPECT_FALSE(r.SeccaoElemento(3).Visible);
    EXPECT_TRUE(r.SeccaoElemento(4).Visible);
    EXPECT_EQ(r.SeccaoElemento(8).NewPage, 2);
    EXPECT_EQ(r.SeccaoElemento(10).NewPage, 0);
    EXPECT_EQ(r.SeccaoElemento(6).ColumnCount, 3);
    EXPECT_EQ(r.SeccaoElemento(6).ColumnDirection, 1);
    EXPECT_DOUBLE_EQ(r.SeccaoElemento(6).ColumnSpacing, 200);
    EXPECT_DOUBLE_EQ(r.Relatorio().PrintWidth, 9000);

    report::Seccao& det = r.Relatorio().Detail();
    // The detail also has controls that the build did not make from objects, known by their names.
    // Leaving them out gives 13: two lines, one label, label and field, one picture, picture and
    // field, then five single controls.
    std::vector<report::Controlo*> c; // the detail's controls after its fixed fields
    for (int i = 0; i < det.ControlCount(); ++i)
        if (!det.Control(i)->Name.startsWith(QStringLiteral("dv"), Qt::CaseInsensitive) && !det.Control(i)->Name.startsWith(QStringLiteral("VerColuna")))
            c.push_back(det.Control(i));
    ASSERT_EQ(c.size(), 13u);
    auto* l1 = dynamic_cast<report::Line*>(c[0]);
    auto* l2 = dynamic_cast<report::Line*>(c[1]);
    ASSERT_TRUE(l1 && l2);
    EXPECT_DOUBLE_EQ(l1->LineWeight, 15);      // weight 1
    EXPECT_DOUBLE_EQ(l2->LineWeight, 25 * 15); // 40 - 15
    EXPECT_DOUBLE_EQ(l2->X1, 100);
    // The line runs from the left edge by its width: 100 + 2000.
    EXPECT_DOUBLE_EQ(l2->X2, 2100);
    auto* rodado = dynamic_cast<report::Label*>(c[2]);
    ASSERT_TRUE(rodado);
    EXPECT_EQ(rodado->estilo.angulo, 900);
    auto* mostrado = dynamic_cast<report::Label*>(c[3]);
    auto* escondido = dynamic_cast<report::Field*>(c[4]);
    ASSERT_TRUE(mostrado && escondido);
    EXPECT_TRUE(mostrado->Visible);
    EXPECT_FALSE(escondido->Visible);
    EXPECT_EQ(escondido->DataField, QStringLiteral("Nome"));
    EXPECT_EQ(dynamic_cast<report::Image*>(c[5])->SizeMode, 1);
    EXPECT_EQ(dynamic_cast<report::Image*>(c[6])->SizeMode, 2);
    EXPECT_FALSE(c[7]->Visible); // the data picture's field
    EXPECT_FALSE(dynamic_cast<report::Field*>(c[8])->CanGrow);
    EXPECT_TRUE(dynamic_cast<report::Field*>(c[9])->CanGrow);
    EXPECT_TRUE(dynamic_cast<report::Label*>(c[10]));
    EXPECT_FALSE(dynamic_cast<report::Field*>(c[11])->OutputFormat.isEmpty()); // FM converted
    EXPECT_EQ(dynamic_cast<report::Field*>(c[12])->DataField, QStringLiteral("Codigo")); // a barcode is a field

    report::Seccao& rp = r.Relatorio().PageFooter();
    // The two footer objects are the last controls added to this section, so they are counted back
    // from the end whatever fixed controls come first.
    auto* conta = dynamic_cast<report::Field*>(rp.Control(rp.ControlCount() - 2));
    auto* soma = dynamic_cast<report::Field*>(rp.Control(rp.ControlCount() - 1));
    ASSERT_TRUE(conta && soma);
    EXPECT_TRUE(conta->DataField.isEmpty());
    EXPECT_EQ(conta->SummaryGroup, QStringLiteral("GH2"));
    EXPECT_EQ(soma->SummaryType, report::TipoSumario::Geral);
    EXPECT_TRUE(soma->SummaryGroup.isEmpty());

    // Records: the turned field (linked to its label), the data picture, the computed label
    // (its format kept as stored); rules point at what shows.
    const auto& campos = r.CamposEspeciais();
    // Plain fields, lines and the fixed picture get no record; records are for what must be worked
    // on while rows are printed.
    ASSERT_EQ(campos.size(), 3u);
    EXPECT_TRUE(campos[0].EhCampo && campos[0].TemLigado && !campos[0].Especial);
    EXPECT_EQ(campos[0].ControloLigado, mostrado);
    EXPECT_TRUE(campos[1].TemImagem && campos[1].ControloLigado == c[6]);
    EXPECT_FALSE(campos[2].EhCampo);
    EXPECT_EQ(campos[2].Formato, QStringLiteral("FM"));
    const auto& regras = r.RegrasVisibilidade();
    ASSERT_EQ(regras.size(), 2u);
    EXPECT_EQ(regras[0].Controlo, l2);
    EXPECT_EQ(regras[1].Regra, 3);
    // The rule was set on one object that became two controls. It has to act on the label, as the
    // field is hidden in any case.
    EXPECT_EQ(regras[1].Controlo, mostrado);
}

// Checks what the build takes from the layout and what from the user's settings, then how a run
// behaves without a connection, without a grid and with an unknown printer.
TEST_F(ListaCfgConstrucao, MarginsOrientationAndNoLayout)
{
    Desenho d;
    d.Seccao(2).setVisivel(false);
    // A margin of 0 in the layout gives way to the user's own for top and bottom (500 and 600
    // below). The left margin has its own value, 720, and is used as it stands.
    d.seccao.setTopo(0);
    d.seccao.setEsquerda(720);
    d.seccao.setInferior(0);
    d.seccao.setOrientacao(1);
    // The user settings are shared by the process, so the old margins are kept here and put back
    // after the checks.
    const float topo = users::userFact().TopMargin, inferior = users::userFact().BottomMargin;
    users::userFact().TopMargin = 500;
    users::userFact().BottomMargin = 600;
    r.GridCFG = &d.grelha;
    if (const platform::Resultado feito = r.Executar(); !feito) FAIL() << feito.paraRegisto().toStdString();
    EXPECT_DOUBLE_EQ(r.Relatorio().TopMargin, 500);
    EXPECT_DOUBLE_EQ(r.Relatorio().BottomMargin, 600);
    EXPECT_DOUBLE_EQ(r.Relatorio().LeftMargin, 720);
    EXPECT_DOUBLE_EQ(r.Relatorio().RightMargin, 0);
    EXPECT_EQ(r.Relatorio().Orientation, QPageLayout::Landscape);
    users::userFact().TopMargin = topo;
    users::userFact().BottomMargin = inferior;
    // Without a connection the run goes on and says so to its caller, nothing shown.
    const std::vector<platform::Resultado> avisos = r.TiraAvisos();
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_EQ(avisos[0].tipo(), platform::Falha::Recusada);
    EXPECT_EQ(avisos[0].texto(), QStringLiteral("LIGAÇÃO Á BASE DADE DADOS ESTÁ FECHADA"));
    EXPECT_TRUE(r.TiraAvisos().empty()) << "taken once";
    EXPECT_TRUE(kvtest::dialogs().calls.empty());

    // No layout grid: the build's failure, and the fixed design still prints with it told.
    ar2004ListaCfg semGrelha;
    qint32 fechos = 0;
    semGrelha.OnCloseBarra = [&] { ++fechos; };
    // Called directly, the build returns its failure to the caller and still closes the progress
    // bar, which a caller may be showing.
    const platform::Resultado montado = semGrelha.ConfigurarListagem();
    EXPECT_FALSE(montado);
    EXPECT_EQ(montado.texto(), QStringLiteral("ERRO AO PREPARAR/CONFIGURAR A LISTAGEM"));
    EXPECT_EQ(fechos, 1);
    if (const platform::Resultado feito = semGrelha.Executar(); !feito) ADD_FAILURE() << feito.paraRegisto().toStdString();
    EXPECT_EQ(semGrelha.Relatorio().Orientation, QPageLayout::Portrait);
    QStringList ditos;
    for (const platform::Resultado& a : semGrelha.TiraAvisos()) ditos << a.texto();
    // Executar builds again and goes on after the failure, so its notice comes first and the
    // missing connection's second. One of each shows that the direct call above left none in the
    // list.
    EXPECT_EQ(ditos, (QStringList{"ERRO AO PREPARAR/CONFIGURAR A LISTAGEM", "LIGAÇÃO Á BASE DADE DADOS ESTÁ FECHADA"}));
    EXPECT_TRUE(kvtest::dialogs().calls.empty());

    // Straight to a printer that does not exist: refused, with the reason.
    ar2004ListaCfg impressao;
    impressao.GridCFG = &d.grelha;
    impressao.DeviceName = QStringLiteral("KRAVELO_FILA_QUE_NAO_EXISTE");
    // A device name sends the report straight to that printer, so the refusal has to come back as
    // a result with a text and not as a dialog.
    const platform::Resultado impressa = impressao.PrintReport();
    EXPECT_FALSE(impressa);
    EXPECT_FALSE(impressa.texto().isEmpty());
}

// Runs each formula code of a data field with a given value and text. Among the limits covered:
// division by 0 returns the value unchanged, D9 on six letters returns them all, E8 pads to eight,
// and a choice list returns the value itself when it is out of the list, as with 40000.
TEST_F(ListaCfgConstrucao, FieldFormulaCodes)
{
    // valor and texto are the same datum in its two forms: arithmetic codes use the number and
    // text codes the string. The type of esperado says which kind of result is due.
    struct Caso {
        const char* formula;
        double valor;
        const char* texto;
        QVariant esperado;
    } casos[] = {
        {"*100", 12.5, "12,5", 1250.0},
        {"/0", 12.5, "12,5", 12.5},
        {"", 12.5, "12,5", 12.5},
        {"- 2,5", 12.5, "12,5", 10.0},
        {"S2,3", 0, "ABCDEF", QStringLiteral("BCD")},
        {"s3", 0, "ABCDEF", QStringLiteral("CDEF")},
        {"S0", 0, "ABCDEF", 0.0},
        {"D2", 0, "ABCDEF", QStringLiteral("EF")},
        {"D9", 0, "ABCDEF", QStringLiteral("ABCDEF")},
        {"E8", 0, "ABCDEF", QStringLiteral("ABCDEF  ")},
        {"I[{}]", 0, "ABCDEF", QStringLiteral("[ABCDEF]")},
        {"IRef-", 0, "ABCDEF", QStringLiteral("Ref-ABCDEF")},
        {">", 0, "AbcDef", QStringLiteral("ABCDEF")},
        {"<", 0, "ABCDEF", QStringLiteral("abcdef")},
        {"C{Não,Sim}", 1, "1", QStringLiteral("Sim")},
        {"C{Não,Sim}", 0, "0", QStringLiteral("Não")},
        {"C{Não,Sim}", 40000, "40000", 40000.0},
        {"X", 12, "12", QStringLiteral("1 2")},
        {"Q", 3, "3", 3.0}, // not a code of this report
    };
    Desenho d;
    for (const Caso& c : casos) {
        // One object per case, marked Especial so that it gets a record. The order of the table is
        // thus also the order of the records.
        d.Objecto(5, 0, 1000, QStringLiteral("Valor")).setEspecial(true);
        d.objecto.setCmdSQL(QString::fromUtf8(c.formula));
    }
    r.GridCFG = &d.grelha;
    ASSERT_TRUE(r.ConfigurarListagem());
    int i = 0;
    for (const Caso& c : casos) {
        ++i;
        SCOPED_TRACE(c.formula);
        // Records are numbered from 1, hence the increment before the call.
        const QVariant v = r.FormulaCampo(i, Currency::fromDouble(c.valor), QString::fromUtf8(c.texto));
        // A text that looks like a number must not pass for one by accident, so numbers are
        // compared as doubles and the rest as strings.
        if (c.esperado.metaType().id() == QMetaType::Double) EXPECT_DOUBLE_EQ(v.toDouble(), c.esperado.toDouble());
        else EXPECT_EQ(v.toString(), c.esperado.toString());
    }
}

// Label formulas answer from the listing's properties and the report's title and parameters. Codes
// are accepted in either case ("$rl"). An unknown $ code gives empty text, while an empty formula
// and a query without a connection give #Erro#.
TEST_F(ListaCfgConstrucao, LabelFormulaCodes)
{
    cls2004ListaProp prop;
    prop.Numero = 12;
    prop.Versao = QStringLiteral("2.0");
    prop.DATA = QDate(2026, 1, 5);
    prop.AutorCopyright = QStringLiteral("(c) Loja");
    // Read before the run so that $P3 is compared with the value the configuration held at the
    // start.
    const QString antes = config::configBase().ParametroBIG(3);
    struct Caso {
        const char* formula;
        QString esperado;
    } casos[] = {
        {"$XL", QStringLiteral("12")},
        {"$rl", QStringLiteral("Nº: 12, v2.0 de ") + platform::Format(QDate(2026, 1, 5), platform::regional().shortDate)},
        {"$AL", QStringLiteral("(c) Loja")},
        {"$NL", QStringLiteral("Título")},
        {"$P", QStringLiteral("Dia[1] ")},
        {"$P3", antes},
        {"$ZZ", QString()},
        {"", QStringLiteral("#Erro#")},
        {"SELECT 1", QStringLiteral("#Erro#")}, // no connection
    };
    Desenho d;
    // Index 0 is the report header; the labels go there in table order, so number i below is case
    // i counted from 1.
    for (const Caso& c : casos) d.Etiqueta(0, 0, 1000, QString::fromUtf8(c.formula));
    r.GridCFG = &d.grelha;
    r.Propriedades = &prop;
    r.TituloMapa = QStringLiteral("Título");
    r.Parametros = QStringLiteral("Dia[1] ");
    // The whole run is needed, not just the build, and it succeeds without a connection.
    ASSERT_TRUE(r.Executar());
    int i = 0;
    for (const Caso& c : casos) {
        ++i;
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(platform::FormatVariant(r.FormulaEtiqueta(i)), c.esperado);
    }
}
