// The demo company's report listings: stored as their sources say, and each run from its
// definition with its parameters on both engines, to PDF (text equal to the expected file),
// Excel, HTML and text, each read back.
#include "base/DV2004RotinasGrelha.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "listings/Cls2004ListaParSql.h"
#include "listings/ListagensDemo.h"
#include "listings/cls2004ListaFazSQL.h"
#include "listings/model/GrelhaListagem.h"
#include "listings/model/ParametrosListagem.h"
#include "listings/model/cls2004ListaProp.h"
#include "listings/report/ar2004ListaCfgMapa.h"
#include "print/report/Exportacao.h"
#include "print/report/RelatorioTeste.h"
#include "print/report/SaidaRelatorio.h"
#include "support/DbTest.h"
#include "support/PastaTestes.h"
#include "support/RecordingDialogs.h"

#include <QDir>
#include <QMap>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace kvtest::listagens;

namespace {

// Runs the demo company's report listings from stored row to exported file. One plain test looks
// for the rows of Demo() and OutrasDemo() in the seed file, which it can first write again. The
// database tests load the stored definitions into a GrelhaListagem and a cls2004ListaProp and
// compare them with their sources. To print a report, its script goes with a parameter bag through
// ParametrosListagem, and the filled SQL feeds ar2004ListaCfgMapa, whose report is exported to
// four formats. vendas() has to insert the data before a listing runs, and the work tables are
// dropped after the last export.
const char* kSeed = "../data/demo/seed/76_listagens_relatorio.sql";

// Gives an empty string when the file cannot be opened. The seed test asserts that the text is not
// empty, and for the HTML export an empty text ends in an XML error.
QString leTexto(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// It returns void because ASSERT_TRUE leaves the function with a plain return. That ends this
// helper and not the calling test, which goes on to read the file as it stands.
void escreveTexto(const QString& caminho, const QString& texto)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << caminho.toStdString();
    f.write(texto.toUtf8());
}

} // namespace

// The seed file is what the sources give (KRAVELO_GERA_LISTAGENS_DEMO=1 writes it again).
TEST(ListagensDemo, SeedFileIsWrittenFromTheSources)
{
    const QString seed = QDir(kvtest::pastaTestes()).filePath(QString::fromLatin1(kSeed));
    // Writing comes before reading, so the checks below then apply to the new text.
    if (qEnvironmentVariableIntValue("KRAVELO_GERA_LISTAGENS_DEMO") == 1) escreveTexto(seed, SeedListagens());
    const QString guardado = leTexto(seed);
    ASSERT_FALSE(guardado.isEmpty()) << seed.toStdString();
    for (const ListagemDemo& l : Demo()) {
        EXPECT_FALSE(Script(l).isEmpty()) << l.Ficheiro.toStdString();
        // The bracket and the comma fence the number in: 5101 is looked for as "VALUES (5101, ",
        // which a row numbered 15101 or 51011 does not match. The contents are compared in
        // StoredRowsAreTheirSources.
        EXPECT_TRUE(guardado.contains(QStringLiteral("VALUES (%1, ").arg(l.Numero))) << l.Numero;
    }
    for (const OutraListagemDemo& l : OutrasDemo()) {
        // The script must be empty for type 3, the text listing, and for no other type, so a
        // missing grid or command script fails here too.
        EXPECT_EQ(Script(l).isEmpty(), l.Tipo == 3) << l.Ficheiro.toStdString();
        EXPECT_TRUE(guardado.contains(QStringLiteral("VALUES (%1, 1, %2, ").arg(l.Numero).arg(l.Tipo))) << l.Numero;
    }
}

// Fixture with a company database and helpers that fill it through plain SQL. The tests read
// Listagens rows they never insert, such as 5110, so createCompanyDatabase(true) has to bring them
// in.
class ListagensDemoTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone; without this check the
        // database would be created for a test that is not going to run.
        if (IsSkipped()) return;
        createCompanyDatabase(true);
    }
    // A signed document in force unless `estado` says otherwise (2 annulled, 0 unsigned).
    void documento(int numero, const char* tipo, const char* dia, const char* operador,
                   std::initializer_list<std::tuple<const char*, double, double, double>> linhas, int estado = 1)
    {
        // Tax is rounded to the cent line by line and then added up, as the lines below store it,
        // so the header agrees with its lines. In the first sale 7.08 x 13 = 92.04 gives 0.92 and
        // 4.07 x 23 = 93.61 gives 0.94: tax 1.86, total 11.15 + 1.86 = 13.01.
        double base = 0, iva = 0;
        for (const auto& [ref, q, liq, taxa] : linhas) {
            base += liq;
            iva += std::round(liq * taxa) / 100;
        }
        // The ids come from a SELECT, so a row is added only if the type code and the customer
        // 'CF' exist. %1 fills both the number and the text number: FS and 5 give 'FS A/5', the
        // key used to look up the day's documents.
        exec(QStringLiteral("INSERT INTO Documento (IdTipoDoc, IdEntidade, TipoDestDocumento, NumDocumento, TxtNumDocumento, DataEmiDocumento, "
                            "TotIva, TotDoc, ControloUser, Facturado, SAFT_Assinatura) SELECT T.IdTipoDoc, C.IdEntidade, 1, %1, '%2 A/%1', '%3', %4, %5, '%6', %7, '%8' "
                            "FROM TipoDocumento AS T, Cliente AS C WHERE T.CodTipoDoc = '%2' AND C.CodEntidade = 'CF'")
                 .arg(numero)
                 .arg(QString::fromLatin1(tipo), QString::fromLatin1(dia))
                 .arg(iva, 0, 'f', 2)
                 .arg(base + iva, 0, 'f', 2)
                 .arg(QString::fromLatin1(operador))
                 .arg(estado == 2 ? 2 : 1)
                 .arg(QString()));
        const int id = cn().Scalar(QStringLiteral("SELECT MAX(IdDocumento) FROM Documento")).toInt();
        // Lines are copied from Produto by reference. An unknown reference adds no line and raises
        // no error, so a product must be inserted before the document that sells it.
        for (const auto& [ref, q, liq, taxa] : linhas)
            exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, RefProduto, QuantLinhaDoc, LiquidoLinhaDoc, TotIvaLinhaDoc, "
                                "IvaLinhaDoc) SELECT %1, IdProduto, RefProduto, %2, %3, %4, %5 FROM Produto WHERE RefProduto = '%6'")
                     .arg(id)
                     .arg(q)
                     .arg(liq, 0, 'f', 2)
                     .arg(std::round(liq * taxa) / 100, 0, 'f', 2)
                     .arg(taxa)
                     .arg(QString::fromLatin1(ref)));
        // Signed last, as the program signs: a signed document takes no more lines.
        if (estado != 0) exec(QStringLiteral("UPDATE Documento SET SAFT_Assinatura = 'QXNzaW5hZG8=' WHERE IdDocumento = %1").arg(id));
    }
    // The data is laid around the period 1 to 31 March 2026 used by the export test. FS 1, FS 2,
    // FT 3, NC 1 and FS 7 are signed and inside it; the other three documents must not count. The
    // amounts reach the expected PDF texts, so a change here has to be matched there.
    void vendas()
    {
        documento(1, "FS", "2026-03-02", "DEMO", {{"CAF001", 10, 7.08, 13}, {"BEB002", 2, 4.07, 23}});
        documento(2, "FS", "2026-03-02", "SUPER", {{"PAS001", 4, 4.25, 13}, {"MER001", 1, 1.59, 6}});
        documento(3, "FT", "2026-03-03", "DEMO", {{"MER005", 3, 19.78, 6}, {"BEB004", 5, 5.28, 23}});
        documento(1, "NC", "2026-03-03", "DEMO", {{"CAF001", 1, 0.71, 13}});
        documento(4, "FS", "2026-02-27", "DEMO", {{"CAF001", 99, 70.09, 13}}); // before the period
        // Neither an annulled document nor one never signed counts.
        documento(5, "FS", "2026-03-02", "DEMO", {{"CAF001", 50, 35.40, 13}}, 2);
        documento(6, "FS", "2026-03-03", "SUPER", {{"BEB002", 30, 61.05, 23}}, 0);
        // A product with no family counts all the same.
        exec("INSERT INTO Produto (RefProduto, DescProduto, IdFamilia) VALUES ('AVU001', 'Saco de papel', 0)");
        documento(7, "FS", "2026-03-03", "DEMO", {{"AVU001", 2, 0.20, 23}});
        exec("INSERT INTO Cliente (CodEntidade, NomeEntidade, NCTREntidade, IvaIsentoEntidade, OffEntidade, ActivaEntidade, ParticularEntidade) "
             "VALUES ('C001', 'Pastelaria D''Ávila, Lda', '501234567', 0, 0, 1, 0)");
        for (const char* cc : {"('CF', '2026-02-10', 120.50, 0)", "('CF', '2026-03-05', 0, 100)", "('C001', '2026-03-12', 48.30, 0)",
                               "('C001', '2026-04-02', 999, 0)"}) {
            const QString v = QString::fromLatin1(cc);
            // The brackets are cut off and the rest is split at comma and blank, keeping the SQL
            // quotes: the first entry gives 'CF', '2026-02-10', 120.50 and 0. No value may itself
            // hold a comma followed by a blank.
            const QStringList p = v.mid(1, v.size() - 2).split(QStringLiteral(", "));
            exec(QStringLiteral("INSERT INTO CCorrente (IdEntidade, TipoEntidadeCC, NomeEntidade, DatEmiDocCC, ValorDebCC, ValorCreCC) "
                                "SELECT IdEntidade, 1, NomeEntidade, %1, %2, %3 FROM Cliente WHERE CodEntidade = %4")
                     .arg(p[1], p[2], p[3], p[0]));
        }
        // An annulled entry of the account does not count.
        exec("INSERT INTO CCorrente (IdEntidade, TipoEntidadeCC, NomeEntidade, DatEmiDocCC, ValorDebCC, ValorCreCC, SituacaoCC) "
             "SELECT IdEntidade, 1, NomeEntidade, '2026-03-06', 500, 0, -2 FROM Cliente WHERE CodEntidade = 'CF'");
    }
};

// The day's documents list an annulled document with its state, as the stored listing runs
// it on the day passed by its caller.
TEST_P(ListagensDemoTest, DocumentosDoDiaDizemOAnulado)
{
    vendas();
    const OutraListagemDemo l = OutrasDemo().front();
    // The number is written out in the query and the load below, so a new order in OutrasDemo()
    // stops the test here.
    ASSERT_EQ(l.Numero, 5110);
    const db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT ConfListagem FROM Listagens WHERE NumListagem = 5110"));
    ASSERT_TRUE(rs.ok() && !rs.Eof());
    GrelhaListagem g;
    cls2004ListaProp p;
    {
        const platform::Resultado r = CarregaDefinicaoListagem(rs.Text(QStringLiteral("ConfListagem")).trimmed(), 5110, g, p);
        ASSERT_TRUE(r) << r.texto().toStdString();
    }
    Cls2004ListaParSql bag;
    bag.InserirParametro(1, QStringLiteral("2026-03-02"));
    cls2004ListaFazSQL motor;
    motor.MeuNome = QStringLiteral("PASSADOR");
    ParametrosListagem par;
    if (const platform::Resultado feito = par.Criar(p.cmdSQL, motor, &bag, QDate(2026, 1, 1)); !feito) FAIL() << feito.paraRegisto().toStdString();
    QString resumo;
    db::Recordset r = cn().OpenRecordset(par.PreencherSQL(resumo));
    ASSERT_TRUE(r.ok()) << cn().lastError().toStdString();
    QMap<QString, QString> estados;
    for (; !r.Eof(); r.MoveNext()) estados[r.Text(QStringLiteral("Documento")).trimmed()] = r.Text(QStringLiteral("Estado")).trimmed();
    EXPECT_EQ(estados.value(QStringLiteral("FS A/5")), QStringLiteral("Anulado")) << QStringList(estados.keys()).join(u' ').toStdString();
    // The "?" default separates a document missing from the result from one whose state is blank;
    // without it both would read as an empty string.
    EXPECT_EQ(estados.value(QStringLiteral("FS A/1"), QStringLiteral("?")), QString());
}

// Every demo listing's row decodes to its source: the script deciphers to the file's text and
// the layout to the one it was written from.
TEST_P(ListagensDemoTest, StoredRowsAreTheirSources)
{
    for (const ListagemDemo& l : Demo()) {
        SCOPED_TRACE(l.Ficheiro.toStdString());
        QString layout, erro;
        {
            platform::ResultadoDe<QString> lido = LerConfListagem(cn(), l.Numero);
            ASSERT_TRUE(lido) << lido.resultado().texto().toStdString();
            layout = std::move(lido).valor();
        }
        GrelhaListagem g;
        cls2004ListaProp p;
        {
            const platform::Resultado r = CarregaDefinicaoListagem(layout, l.Numero, g, p);
            ASSERT_TRUE(r) << r.texto().toStdString();
        }
        EXPECT_EQ(p.cmdSQL.toStdString(), Script(l).toStdString());
        EXPECT_EQ(p.Titulo, l.Titulo);
        EXPECT_EQ(p.DATA, l.Data);
        GrelhaListagem fonte;
        ASSERT_TRUE(fonte.CarregaLayout(LayoutTexto(l)));
        g.TextosB[0] = fonte.TextosB[0]; // the header's marker changes at every save
        EXPECT_TRUE(g == fonte);
    }
    for (const OutraListagemDemo& l : OutrasDemo()) {
        SCOPED_TRACE(l.Ficheiro.toStdString());
        const db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT TemListagem, RefListagem, ConfListagem FROM Listagens WHERE NumListagem = ?"), {l.Numero});
        ASSERT_TRUE(rs.ok() && !rs.Eof());
        EXPECT_EQ(rs.Long(QStringLiteral("TemListagem")), l.Tipo);
        EXPECT_EQ(rs.Text(QStringLiteral("RefListagem")).trimmed(), l.Ficheiro);
        // A text listing has no script and an empty layout, which the loader would refuse.
        if (l.Tipo == 3) continue;
        GrelhaListagem g;
        cls2004ListaProp p;
        {
            const platform::Resultado r = CarregaDefinicaoListagem(rs.Text(QStringLiteral("ConfListagem")).trimmed(), l.Numero, g, p);
            ASSERT_TRUE(r) << r.texto().toStdString();
        }
        EXPECT_EQ(p.cmdSQL.toStdString(), Script(l).toStdString());
    }
}

TEST_P(ListagensDemoTest, EachRunsWithItsParametersAndExports)
{
    vendas();
    kvtest::dialogs().clear();
    // The emission date is fixed because the PDF text is compared with stored files, which a date
    // taken from the clock would stop matching.
    DV2004RotinasBase::DataEmissaoListagem(true, QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
    Cls2004ListaParSql bag;
    bag.InserirParametro(4, QStringLiteral("2026-03-01"));
    bag.InserirParametro(5, QStringLiteral("2026-03-31"));
    QTemporaryDir dir;
    ASSERT_TRUE(kvtest::relatorio::temFerramenta("pdftotext")) << "poppler-utils (scripts/install-deps.sh)";
    for (const ListagemDemo& l : Demo()) {
        SCOPED_TRACE(l.Ficheiro.toStdString());
        QString layout, erro;
        {
            platform::ResultadoDe<QString> lido = LerConfListagem(cn(), l.Numero);
            ASSERT_TRUE(lido) << lido.resultado().texto().toStdString();
            layout = std::move(lido).valor();
        }
        GrelhaListagem g;
        cls2004ListaProp p;
        {
            const platform::Resultado r = CarregaDefinicaoListagem(layout, l.Numero, g, p);
            ASSERT_TRUE(r) << r.texto().toStdString();
        }
        cls2004ListaFazSQL motor;
        motor.MeuNome = QStringLiteral("PASSADOR");
        ParametrosListagem par;
        if (const platform::Resultado feito = par.Criar(p.cmdSQL, motor, &bag, QDate(2026, 1, 1)); !feito) FAIL() << feito.paraRegisto().toStdString();
        ASSERT_FALSE(par.Parametros.empty());
        // The sales listing is e-mailed to the user's address, its PDF named after it.
        EXPECT_EQ(par.TemEmail, l.Numero == 5101);
        if (par.TemEmail) {
            EXPECT_EQ(par.MailFicheiro, QStringLiteral("VendasDia"));
            EXPECT_EQ(par.MailAssunto, QStringLiteral("Vendas por dia com IVA por taxa"));
            EXPECT_TRUE(par.MailMensagem.startsWith(QStringLiteral("Segue em anexo"))) << par.MailMensagem.toStdString();
        }
        QString textoParametros;
        const QString sql = par.PreencherSQL(textoParametros);
        EXPECT_FALSE(sql.contains(QStringLiteral("[!"))) << sql.toStdString();
        ar2004ListaCfgMapa mapa;
        // The map gets pointers to the connection, grid, header and engine, so these must outlive
        // it. They are declared before it and are therefore destroyed after it.
        mapa.ConnAdo = &cn();
        mapa.GridCFG = &g;
        mapa.Propriedades = &p;
        mapa.FazCmdSQL = &motor;
        mapa.SQLSource = sql;
        mapa.TituloMapa = p.Titulo;
        mapa.Parametros = textoParametros;
        mapa.TipoUso = 1;
        if (const platform::Resultado feito = mapa.Executar(); !feito) FAIL() << feito.paraRegisto().toStdString();
        EXPECT_FALSE(mapa.ErroPreparacao());
        report::Relatorio& rel = mapa.Relatorio();
        ASSERT_GE(rel.PageCount(), 1);
        const QString nome = QDir(dir.path()).filePath(l.Ficheiro);

        const platform::Resultado gravado = report::SaidaRelatorio::GravaPdf(rel, nome + QStringLiteral(".pdf"));

        ASSERT_TRUE(gravado.ok()) << gravado.paraRegisto().toStdString();
        kvtest::relatorio::guardaPdf(nome + QStringLiteral(".pdf"));
        // The comparison is on the PDF's text, with one expected file per script name, so a
        // listing added to Demo() needs its own file under listings/esperado.
        EXPECT_TRUE(kvtest::pdfIgualAoEsperado(nome + QStringLiteral(".pdf"), QStringLiteral("listings/esperado/") + l.Ficheiro + QStringLiteral(".pdf.txt")));

        if (const platform::Resultado r = report::Exportacao::Texto(rel, nome + QStringLiteral(".txt")); !r) FAIL() << r.paraRegisto().toStdString();
        QFile t(nome + QStringLiteral(".txt"));
        ASSERT_TRUE(t.open(QIODevice::ReadOnly));
        const QString texto = QString::fromLatin1(t.readAll()); // Windows-1252: the titles' letters are Latin-1
        EXPECT_TRUE(texto.contains(p.Titulo)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Total geral")));

        if (const platform::Resultado r = report::Exportacao::Html(rel, nome + QStringLiteral(".html")); !r) FAIL() << r.paraRegisto().toStdString();
        // The HTML is read as XML, so an unclosed tag or an entity that XML does not know counts
        // as a failure. An error also makes atEnd() true and ends the loop; hasError() then tells
        // it from a normal end.
        QXmlStreamReader x(leTexto(nome + QStringLiteral(".html")));
        QStringList textos;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isCharacters() && !x.isWhitespace()) textos << x.text().toString();
        }
        EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
        // contains() on a list wants a text node equal to the whole title; one split over two tags
        // or padded with blanks is not found.
        EXPECT_TRUE(textos.contains(p.Titulo));
        EXPECT_TRUE(textos.contains(QStringLiteral("Total geral")));

        if (const platform::Resultado r = report::Exportacao::Excel(rel, nome + QStringLiteral(".xlsx")); !r) FAIL() << r.paraRegisto().toStdString();
        ASSERT_TRUE(kvtest::relatorio::temFerramenta("unzip")) << "unzip (scripts/install-deps.sh)";
        {
            const QString folha = kvtest::relatorio::corre(QStringLiteral("unzip"), {QStringLiteral("-p"), nome + QStringLiteral(".xlsx"),
                                                                                     QStringLiteral("xl/worksheets/sheet1.xml")});
            const QString partilhadas = kvtest::relatorio::corre(QStringLiteral("unzip"), {QStringLiteral("-p"), nome + QStringLiteral(".xlsx"),
                                                                                           QStringLiteral("xl/sharedStrings.xml")});
            // An .xlsx is a zip of XML parts, and a cell's text may stand in the sheet or in the
            // shared strings, so both are searched together.
            EXPECT_TRUE((folha + partilhadas).contains(QStringLiteral("Total geral"))) << folha.left(600).toStdString();
            EXPECT_TRUE(folha.contains(QStringLiteral("<v>"))) << "the amounts as numbers";
        }
        motor.DropTables(cn());
    }
    // The listings must run and export without raising a dialog; the list was cleared at the
    // start, so earlier tests do not count.
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

// TEST_P cases run only through an instantiation like this one. The seed test is a plain TEST and
// runs once, without a database.
KV_ON_BOTH_ENGINES(ListagensDemoTest);
