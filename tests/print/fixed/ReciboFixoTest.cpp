#include "support/PaginasPdf.h"
#include "../report/RelatorioTeste.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "print/fixed/arRecibo.h"
#include "print/report/SaidaRelatorio.h"
#include "support/DbTest.h"

#include <QDir>

using namespace kvtest::relatorio;

namespace {

// A customer's receipt of 150,00 settling two documents (one partly paid before, one with a
// discount of 2,00), laid out by the current-account print job's rows: one page of four
// slots, two of them empty.
class ReciboFixoTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase(true);
        ASSERT_TRUE(temFerramenta("pdftotext")) << "poppler-utils";
        config::Cls2004Empresa& e = config::empresa();
        e.EmpresaNome = QStringLiteral("Tasca do Rio, Lda");
        e.EmpresaObs = QStringLiteral("Restaurante e mercearia");
        e.setEmpresaNCtr(QStringLiteral("501234567"));
        e.MoedaBase = 2;
        config::configBase().VendasFormato = QStringLiteral("#,##0.00");
        config::configBase().VendasEuros = QStringLiteral("#,##0.00");
        config::configBase().PercentagemFormato = QStringLiteral("0.0");
        const char* cc = "INSERT INTO CCorrente (IdCC, IdEntidade, TipoLancCC, TxtNumDocCC, RefInternaCC, RefExternaCC, DatEmiDocCC, "
                         "NomeEntidade, MoraEntidade, LocaEntidade, CPostalEntidade, NCtrEntidade, ValorDebCC, ValorCreCC, PagoDebCC, "
                         "PagoCreCC, DescDebCC, DescCreCC, ObsDocCC) VALUES ";
        exec(QString::fromLatin1(cc) + QStringLiteral("(10, 1, 1, 'RE A/7', 'INT-7', 'EXT-7', '2026-03-31', 'Joana Matos', "
                                                      "'Rua das Flores, 8', 'Porto', '4000-001', '123456789', 0, 150, 0, 150, 0, 2, "
                                                      "'Pagamento de Março')"));
        exec(QString::fromLatin1(cc) + QStringLiteral("(1, 1, 0, 'FT A/1', '', 'ENC-1', '2026-03-05', 'Joana Matos', '', '', '', '', "
                                                      "100, 0, 100, 0, 0, 0, ''), (2, 1, 0, 'FT A/2', '', 'ENC-2', '2026-03-12', "
                                                      "'Joana Matos', '', '', '', '', 80, 0, 70, 0, 2, 0, '')"));
        exec("INSERT INTO LiquidaCC (IdLiqCC, IdCCLiquidado, IdCCLiquidador, ValorLiqCC, DebDescLiqCC, CreDescLiqCC, DescontoLiqCC) "
             "VALUES (1, 1, 10, 100, 0, 0, 0), (2, 2, 10, 50, 2, 0, 2.5)");
        exec("INSERT INTO ControloVia (TipoDoc, IdDocumento, NumViaDoc, NumPagDoc, NumTotPag) VALUES (1, 10, 1, 1, 1)");
        exec("INSERT INTO ControloLinha (TipoDoc, IdDocumento, NumPagLinha, NumLinhaDoc, IdLinha, IdDoc) VALUES "
             "(1, 10, 1, 1, 1, 1), (1, 10, 1, 2, 2, 2), (1, 10, 1, 3, 0, 0), (1, 10, 1, 4, 0, 0)");
    }
    QStringList imprime(arRecibo::Membro m, const QString& nome, qint16 entidade = 1, qint16 natureza = 0)
    {
        arRecibo::Corrida c;
        c.cn = &cn();
        c.Filtro = QStringLiteral("ControloVia.IdDocumento = 10");
        c.sSort = QStringLiteral("ControloVia.IdDocumento");
        c.EntidadeTipo = entidade;
        c.Natureza = natureza;
        arRecibo r(m, c);
        const platform::Resultado corrida = r.Run();
        QString erro = corrida.paraRegisto();
        const QString pdf = QDir(folder()).filePath(nome);
        EXPECT_TRUE(corrida.ok()) << erro.toStdString();
        const platform::Resultado gravado = report::SaidaRelatorio::GravaPdf(r.relatorio(), pdf);
        EXPECT_TRUE(gravado.ok()) << gravado.paraRegisto().toStdString();
        guardaPdf(pdf);
        pdf_ = pdf;
        return paginasPdf(pdf);
    }
    // The page output as recorded under tests/print/esperado/fixed/.
    ::testing::AssertionResult comoEsperado(const char* nome) const
    {
        return kvtest::pdfIgualAoEsperado(pdf_, QStringLiteral("print/esperado/fixed/%1.pdf.txt").arg(QString::fromLatin1(nome)));
    }
    QString pdf_; // the last one printed
};

} // namespace

// The receipt with filled and empty slots: each settled document with what was open on it, its
// discount and what was settled; the page's discounts; the total in figures and words.
TEST_P(ReciboFixoTest, ReceiptOfTwoSettledDocuments)
{
    const QStringList p = imprime(arRecibo::Rec1001, QStringLiteral("arRec1001.pdf"));
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(comoEsperado("arRec1001"));
    const QString t = p[0].simplified();
    // FT A/2: 80 - 70 paid - 2 discounted + (50 + 2) = 60 open; 2,5 %, 2,00 discount, 52,00 settled, 50,00 paid.
    EXPECT_TRUE(t.contains(QStringLiteral("FT A/1 2026-03-05 100,00 100,00 100,00 100,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("FT A/2 2026-03-12 80,00 60,00 2,5 2,00 52,00 50,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Descontos : 2,00 EUR")));
    EXPECT_TRUE(t.contains(QStringLiteral("Total : 150,00 EUR")));
    EXPECT_TRUE(t.contains(QStringLiteral("***cento e cinquenta Euros ***")));
    EXPECT_TRUE(t.contains(QStringLiteral("Liquidado")));
    EXPECT_FALSE(t.contains(QStringLiteral("Total Euros")));
}

// The members: suppliers' rows name the settled documents by their external reference
// (two-part layouts); effect code 2 keeps "Recebemos:"; an escudo company shows the euro
// equivalent rounded to cents, without " EUR" in ReciboBase.
TEST_P(ReciboFixoTest, MembersCaptionsAndEscudos)
{
    QString t = imprime(arRecibo::Rec1001, QStringLiteral("fornecedor.pdf"), 2).value(0).simplified();
    EXPECT_TRUE(t.contains(QStringLiteral("ENC-2 2026-03-12"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Liquidado:")));
    t = imprime(arRecibo::Rec1001, QStringLiteral("natureza2.pdf"), 1, 2).value(0).simplified();
    EXPECT_TRUE(t.contains(QStringLiteral("Recebemos:")));

    config::empresa().MoedaBase = 1;
    exec("UPDATE CCorrente SET ValorCreCC = 10000 WHERE IdCC = 10");
    for (auto m : {arRecibo::Rec1002, arRecibo::Rec5002, arRecibo::Base}) {
        t = imprime(m, QStringLiteral("escudos-%1.pdf").arg(int(m))).value(0).simplified();
        EXPECT_TRUE(t.contains(QStringLiteral("Total : 10.000,00 PTE"))) << int(m) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("***dez mil Escudos ***"))) << int(m);
        EXPECT_EQ(t.contains(QStringLiteral("Total Euros : 49,88 EUR")), m != arRecibo::Base) << int(m) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Total Euros : 49,88"))) << int(m);
        EXPECT_TRUE(t.contains(QStringLiteral("FT A/2 2026-03-12"))) << int(m);
    }
}

// Two copies of two pages: the pages are numbered, the totals print on each copy's last page
// only (a cover over the footer of the first), and the discounts are those of the whole copy,
// starting again with the second copy.
TEST_P(ReciboFixoTest, LastPageTotals)
{
    exec("DELETE FROM ControloVia");
    exec("DELETE FROM ControloLinha");
    exec("INSERT INTO ControloVia (TipoDoc, IdDocumento, NumViaDoc, NumPagDoc, NumTotPag) VALUES (1, 10, 1, 1, 2), (1, 10, 1, 2, 2), "
         "(1, 10, 2, 1, 2), (1, 10, 2, 2, 2)");
    exec("INSERT INTO ControloLinha (TipoDoc, IdDocumento, NumPagLinha, NumLinhaDoc, IdLinha, IdDoc) VALUES "
         "(1, 10, 1, 1, 2, 2), (1, 10, 1, 2, 0, 0), (1, 10, 2, 1, 1, 1), (1, 10, 2, 2, 0, 0)");
    for (auto m : {arRecibo::RecCI01, arRecibo::Rec1003}) {
        const QStringList p = imprime(m, QStringLiteral("ultima-%1.pdf").arg(int(m)));
        ASSERT_EQ(p.size(), 4) << int(m);
        if (m == arRecibo::Rec1003) { EXPECT_TRUE(comoEsperado("ArRec1003")); }
        for (int i = 0; i < 4; ++i) {
            const QString t = p[i].simplified();
            const bool ultima = i % 2 == 1;
            EXPECT_TRUE(t.contains(QStringLiteral("Pág. %1 de 2").arg(i % 2 + 1))) << int(m) << i;
            EXPECT_EQ(t.contains(QStringLiteral("Total : 150,00 EUR")), ultima) << int(m) << i << t.toStdString();
            EXPECT_EQ(t.contains(QStringLiteral("Descontos : 2,00 EUR")), ultima) << int(m) << i << t.toStdString();
            EXPECT_EQ(t.contains(QStringLiteral("***cento e cinquenta Euros ***")), ultima) << int(m) << i;
            EXPECT_TRUE(t.contains(QStringLiteral("Documento Processado Por Computador"))) << int(m) << i;
            EXPECT_EQ(t.contains(QStringLiteral("Tasca do Rio, Lda")), m == arRecibo::Rec1003) << int(m) << i;
            EXPECT_FALSE(t.contains(QStringLiteral("Restaurante e mercearia"))) << int(m) << i;
        }
        EXPECT_TRUE(p[0].simplified().contains(QStringLiteral("FT A/2 2026-03-12 80,00 60,00 2,5 2,00 52,00 50,00"))) << int(m);
        EXPECT_TRUE(p[1].simplified().contains(QStringLiteral("FT A/1 2026-03-05 100,00 100,00 100,00 100,00"))) << int(m);
    }
}

KV_ON_BOTH_ENGINES(ReciboFixoTest);
