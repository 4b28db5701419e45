/*
 * Runs the shared print job over the FAX maps and checks the text of the PDF pages together with
 * what the run leaves in the database. SetUp builds a company database, points the program folder
 * at a private copy of the RTF segments and fills in the job. Each fixture test then picks a
 * document and a map through corre, which keeps the run's answer in ultima_ and returns the output
 * path. The job, the program values and the company settings are reached through global accessors
 * and outlive a test, so TearDown replaces the job and puts the program folder back. The last test
 * needs none of this and checks only how an amount is fitted to its width.
 */
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "platform/Format.h"
#include "print/ClsImprimir.h"
#include "print/layouts/arFax.h"
#include "support/DbTest.h"
#include "support/Feito.h"
#include "support/RecordingDialogs.h"

#include "report/RelatorioTeste.h"

#include <QDir>
#include <QFile>

using namespace kvtest::relatorio;

namespace {

// The demo invoice printed through the FAX maps (FAX0 the layout without the company block,
// FAX1 the one with it), their segments copied from the demo files into the program folder.
class FaxLayoutTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so this one must stop
        // by itself before it asks for a database.
        if (IsSkipped()) return;
        createCompanyDatabase(true);
        ASSERT_TRUE(temFerramenta("pdftotext")) << "poppler-utils";
        tipoFT_ = cn().Scalar("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FT'").toInt();
        ASSERT_GT(tipoFT_, 0);
        // The demo company's FAX maps.
        ASSERT_EQ(cn().Scalar("SELECT COUNT(*) FROM Modelos WHERE CodModelo IN ('FAX0', 'FAX1') AND TipoModelo = 0").toInt(), 2);
        // Kept before the next lines overwrite it, because TearDown writes it back for the tests
        // that follow.
        pastaAntiga_ = DV2004RotinasBase::Valores().PastaPrograma;
        pasta_ = QDir(folder()).filePath(QStringLiteral("programa"));
        QDir().mkpath(pasta_);
        DV2004RotinasBase::Valores().PastaPrograma = pasta_;
        const QDir demo(QDir(qEnvironmentVariable("KRAVELO_TESTS_DIR")).filePath(QStringLiteral("../data/demo/fax")));
        // The tests work on copies, so MissingOrDamagedSegment can delete and overwrite segments
        // without touching the demo files. QFile::copy does not overwrite: a file already in the
        // target folder would fail here.
        for (const QString& f : demo.entryList({QStringLiteral("*.RTF")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(demo.filePath(f), QDir(pasta_).filePath(f))) << f.toStdString();
        // The first test looks for this exact name to tell whether the company block was printed,
        // and formats its expected amounts with the same two patterns set below.
        config::empresa().EmpresaNome = QStringLiteral("Empresa Fax Lda");
        config::empresa().MoedaBase = 2;
        config::configBase().VendasEuros = QStringLiteral("#,##0.00");
        config::configBase().VendasEscudos = QStringLiteral("#,##0");
        venda(1, 3);
        // Drops whatever the setup itself showed, so a later check for no messages speaks only of
        // the print runs.
        kvtest::dialogs().clear();
        ClsImprimir& j = imprimir();
        j = ClsImprimir();
        j.Iniciar();
        j.AdoCn = &cn();
        j.EntidadeTipo = 1;
        j.TipoDocumento = tipoFT_;
        // Decides the page counts the tests expect: 3 lines fit on one page, 40 lines take two.
        j.nLinhas = 25;
        j.nVias = 1;
        j.Tipo = 4;
    }
    void TearDown() override
    {
        // PagesCopiesAndMarking leaves in the job a callback that refers to its local variables,
        // and AdoCn points at this fixture's connection. Both must be gone before the base class
        // tears down.
        imprimir() = ClsImprimir();
        DV2004RotinasBase::Valores().PastaPrograma = pastaAntiga_;
        kvtest::DbTest::TearDown();
    }
    // Adds a closed document whose totals follow from its number of lines: each line is 2 x 1 =
    // 2.00 net plus 0.46 VAT at 23 %, so 3 lines give 6.00, 1.38 and 7.38. Needs tipoFT_ already
    // read, and an id not yet used; SetUp takes 1.
    void venda(int id, int linhas)
    {
        // Formatting the amounts through arg gives a decimal point whatever the locale, as the SQL
        // text needs.
        exec(QStringLiteral("INSERT INTO Documento (IdDocumento, IdTipoDoc, IdEntidade, TipoDestDocumento, NumDocumento, TxtNumDocumento, "
                            "DataEmiDocumento, NomeCliente, MoradaCliente, NContribuinteCliente, RefIntDocumento, RefExtDocumento, Facturado, "
                            "TotIli, TotDesc, TotIva, TotDoc, PrintDoc, MoedaDocumento) VALUES (%1, %2, 1, 1, %1, 'FT A/%1', '2026-03-05', 'Consumidor final', "
                            "'Rua da Demonstração, 1', '999999990', 'INT-%1', 'EXT-%1', 1, %3, 0, %4, %5, 0, 1)")
                 .arg(id).arg(tipoFT_).arg(linhas * 2.0, 0, 'f', 2).arg(linhas * 0.46, 0, 'f', 2).arg(linhas * 2.46, 0, 'f', 2));
        // Reference and description carry the line number, which lets a test tell the lines that
        // landed on a page.
        for (int n = 1; n <= linhas; ++n)
            exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, IdProduto, RefProduto, DesProduto, QuantLinhaDoc, "
                                "PvpLinhaDoc, LiquidoLinhaDoc, IvaLinhaDoc) VALUES (%1, %2, 1, 'ART%2', 'Artigo de demonstração %2', 2, 1, 2, 23)")
                     .arg(id).arg(n));
    }
    int controlo() { return cn().Scalar("SELECT COUNT(*) FROM ControloVia").toInt() + cn().Scalar("SELECT COUNT(*) FROM ControloLinha").toInt(); }
    // Sets only the map, the filter and the file; copies, Tipo, the copy range and Impressora stay
    // as the previous call left them. The path comes back even when the run failed, so callers
    // look at ultima_ or at the file itself.
    QString corre(int id, const QString& modelo, const QString& nome)
    {
        ClsImprimir& j = imprimir();
        j.Modelo = modelo;
        j.Filtro = QStringLiteral("IdDocumento = %1").arg(id);
        j.Ficheiro = QDir(folder()).filePath(nome);
        ultima_ = j.PreparaImpressao(false);
        return j.Ficheiro;
    }
    // What the last corre's run answered.
    platform::ResultadoDe<QStringList> ultima_{QStringList()};
    // Collapses runs of blanks and line breaks, so a phrase matches however the PDF text was
    // spaced.
    static QString simples(QString t) { return t.simplified(); }
    int tipoFT_ = 0;
    QString pasta_, pastaAntiga_;
};

} // namespace

// Each FAX map writes the demo invoice to one PDF page: its header and closing segments with
// their fields filled, the document's lines, no field mark left, the company block only on
// FAX1; a PDF marks nothing and the run's control rows go.
TEST_P(FaxLayoutTest, DemoInvoiceThroughEachFaxLayout)
{
    const double total = 3 * 2.46;
    for (const char* m : {"FAX0", "FAX1"}) {
        const QString pdf = corre(1, QString::fromLatin1(m), QStringLiteral("%1.pdf").arg(QString::fromLatin1(m)));
        ASSERT_TRUE(kvtest::feito(ultima_)) << m;
        ASSERT_TRUE(QFile::exists(pdf)) << m;
        guardaPdf(pdf);
        const QStringList p = paginasPdf(pdf);
        ASSERT_EQ(p.size(), 1) << m;
        const QString t = simples(p[0]);
        // The three lines come to 7.38, and 7.38 x 200.482 = 1479.56 is expected without decimals,
        // as 1480 with its grouping mark.
        for (const QString& s : {QStringLiteral("Consumidor final"), QStringLiteral("FT A/1"), QStringLiteral("INT-1"), QStringLiteral("1/1"),
                                 QStringLiteral("Artigo de demonstração 1"), QStringLiteral("Artigo de demonstração 3"), QStringLiteral("ART2"),
                                 QStringLiteral("Referência"), QStringLiteral("Liquido"),
                                 // the program's own date form, whatever the machine's language
                                 QStringLiteral("Data: ") + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")),
                                 platform::Format(total, QStringLiteral("#,##0.00")), platform::Format(total * 200.482, QStringLiteral("#,##0"))})
            EXPECT_TRUE(t.contains(s)) << m << " " << s.toStdString() << "\n" << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("[!"))) << m << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("Página Nº"))) << m << "one page: no page label";
        EXPECT_FALSE(t.contains(QStringLiteral("(continuação)"))) << m << "one page: no continuation header";
        // Comparing two booleans checks both directions at once: the name present on FAX1 and
        // absent on FAX0.
        EXPECT_EQ(t.contains(QStringLiteral("Empresa Fax Lda")), QByteArray(m) == "FAX1") << m;
        EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 0) << m;
        EXPECT_EQ(controlo(), 0) << m;
    }
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
}

// 40 lines at 25 a page in two copies: four pages as computed; later pages of a copy carry
// the continuation header, all but the last the page label; printing marks the closed
// document through its first copy, without a print date.
TEST_P(FaxLayoutTest, PagesCopiesAndMarking)
{
    venda(2, 40);
    ClsImprimir& j = imprimir();
    j.nVias = 2;
    const QString pdf = corre(2, QStringLiteral("FAX0"), QStringLiteral("longo.pdf"));
    guardaPdf(pdf);
    const QStringList p = paginasPdf(pdf);
    ASSERT_TRUE(kvtest::feito(ultima_));
    ASSERT_EQ(p.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QString t = simples(p[i]);
        // Copies come out one after the other, so pages 0 and 1 are the first copy, 2 and 3 the
        // second, and an even index is the first page of its copy.
        const bool primeira = i % 2 == 0;
        EXPECT_EQ(t.contains(QStringLiteral("(continuação)")), !primeira) << i;
        EXPECT_EQ(t.contains(QStringLiteral("Página Nº 1 de 2")), primeira) << i;
        EXPECT_TRUE(t.contains(primeira ? QStringLiteral("1/2") : QStringLiteral("2/2"))) << i;
        EXPECT_TRUE(t.contains(QStringLiteral("Artigo de demonstração %1").arg(primeira ? 1 : 26))) << i;
        EXPECT_EQ(t.contains(QStringLiteral("Artigo de demonstração 25")), primeira) << i;
        EXPECT_TRUE(t.contains(QStringLiteral("FT A/2"))) << i;
    }
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 2").toInt(), 0);

    j.Tipo = 1;
    int paginas = 0;
    // Takes the place of the printer: notes how many pages it was handed and answers success. It
    // stays installed for the later run too, so paginas is overwritten there.
    j.Impressora = [&](const report::Relatorio& r, const QString&) {
        paginas = r.PageCount();
        return platform::Resultado();
    };
    corre(2, QStringLiteral("FAX1"), QStringLiteral("impresso.pdf"));
    EXPECT_TRUE(kvtest::feito(ultima_));
    EXPECT_EQ(paginas, 4);
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 2").toInt(), 1);
    EXPECT_TRUE(cn().Scalar("SELECT DataPrintDoc FROM Documento WHERE IdDocumento = 2").isNull());
    EXPECT_EQ(controlo(), 0);

    // Only copy 2: nothing to mark.
    exec("UPDATE Documento SET PrintDoc = 0 WHERE IdDocumento = 2");
    // The range counts copies, not pages: 2 to 2 hands over both pages of the second copy, hence
    // the 2 expected below.
    j.PaginaInicial = j.PaginaFinal = 2;
    corre(2, QStringLiteral("FAX1"), QStringLiteral("via2.pdf"));
    EXPECT_TRUE(kvtest::feito(ultima_));
    EXPECT_EQ(paginas, 2);
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 2").toInt(), 0);
}

// A segment file missing or damaged: the run says which file, writes no PDF, leaves the
// document as it was and removes its control rows.
TEST_P(FaxLayoutTest, MissingOrDamagedSegment)
{
    struct Caso {
        const char* ficheiro;
        const char* conteudo; // nullptr: removed
    } const casos[] = {{"FAX0-SEG.RTF", nullptr}, {"FAX0-CAB.RTF", "{\\rtf1\\ansi {\\b cortado"}, {"FAX0-FIM.RTF", "isto não é RTF"}};
    for (const Caso& c : casos) {
        const QString f = QDir(pasta_).filePath(QString::fromLatin1(c.ficheiro));
        // The original bytes are read before the file is removed; the lambda's QFile closes on
        // return, ahead of the removal.
        const QByteArray antigo = [&] {
            QFile q(f);
            return q.open(QIODevice::ReadOnly) ? q.readAll() : QByteArray();
        }();
        QFile::remove(f);
        if (c.conteudo) {
            QFile q(f);
            ASSERT_TRUE(q.open(QIODevice::WriteOnly));
            q.write(c.conteudo);
        }
        kvtest::dialogs().clear();
        const QString pdf = corre(1, QStringLiteral("FAX0"), QStringLiteral("falha.pdf"));
        ASSERT_FALSE(ultima_) << c.ficheiro;
        const QString texto = ultima_.resultado().texto();
        EXPECT_TRUE(texto.contains(QStringLiteral("O ficheiro RTF"))) << c.ficheiro << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromLatin1(c.ficheiro))) << texto.toStdString();
        EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << "the screen tells it, not the print step";
        EXPECT_FALSE(QFile::exists(pdf)) << c.ficheiro;
        EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 0);
        EXPECT_EQ(controlo(), 0) << c.ficheiro;
        // Each case must fail on its own file. With the earlier segment still missing or damaged,
        // the next run could name that one instead.
        QFile::remove(f);
        QFile q(f);
        ASSERT_TRUE(q.open(QIODevice::WriteOnly));
        q.write(antigo);
    }
}

// Amount texts take 16 characters, right-aligned; a longer one keeps its last 16.
TEST(FaxTexto, Texto16)
{
    const QString curto = platform::Format(1000.0, QStringLiteral("0.00"));
    EXPECT_EQ(arFaxBase::Texto16(1000, QStringLiteral("0.00")), QString(16 - curto.size(), u' ') + curto);
    // Grouped, this amount has 18 characters, so the first two digits are cut. The length check
    // below keeps the comparison meaningful, since right(16) returns a shorter text whole.
    const QString longo = platform::Format(123456789012.0, QStringLiteral("#,##0.00"));
    ASSERT_GT(longo.size(), 16);
    EXPECT_EQ(arFaxBase::Texto16(123456789012.0, QStringLiteral("#,##0.00")), longo.right(16));
}

// Instantiates the fixture's parameterised tests; Texto16 is a plain TEST and does not depend on
// it.
KV_ON_BOTH_ENGINES(FaxLayoutTest);
