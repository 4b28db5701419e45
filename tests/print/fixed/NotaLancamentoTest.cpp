#include "support/PaginasPdf.h"
#include "../report/RelatorioTeste.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "print/fixed/arNota.h"
#include "print/report/SaidaRelatorio.h"
#include "support/DbTest.h"

#include <QDir>
#include <QFile>

using namespace kvtest::relatorio;

namespace {

// A customer's settling entry (150,00, "Recibo de acerto") that regularises two documents, one
// of them partly paid before, laid out by the current-account print job's rows of kind 1: one
// page of four positions, two of them fillers.
class NotaLancamentoTest : public kvtest::DbTest {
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
        e.EmpresaMorada = QStringLiteral("Rua do Cais, 12");
        e.setEmpresaNCtr(QStringLiteral("501234567"));
        e.MoedaBase = 2;
        config::configBase().VendasFormato = QStringLiteral("#,##0.00");
        config::configBase().PercentagemFormato = QStringLiteral("0.0");
        const char* cc = "INSERT INTO CCorrente (IdCC, IdEntidade, TipoLancCC, TxtNumDocCC, RefInternaCC, RefExternaCC, DatEmiDocCC, "
                         "NomeEntidade, MoraEntidade, LocaEntidade, CPostalEntidade, NCtrEntidade, ValorDebCC, ValorCreCC, PagoDebCC, "
                         "PagoCreCC, DescDebCC, DescCreCC, ObsDocCC) VALUES ";
        exec(QString::fromLatin1(cc) + QStringLiteral("(10, 1, 1, 'RE A/7', 'Acerto de Março', 'EXT-7', '2026-03-31', 'Joana Matos', "
                                                      "'Rua das Flores, 8', 'Porto', '4000-001', '123456789', 0, 150, 0, 150, 0, 0, "
                                                      "'  Recibo de acerto ')"));
        exec(QString::fromLatin1(cc) + QStringLiteral("(1, 1, 0, 'FT A/1', '', 'ENC-1', '2026-03-05', 'Joana Matos', '', '', '', '', "
                                                      "100, 0, 100, 0, 0, 0, ''), (2, 1, 0, 'FT A/2', '', 'ENC-2', '2026-03-12', "
                                                      "'Joana Matos', '', '', '', '', 80, 0, 70, 0, 2, 0, '')"));
        exec("INSERT INTO LiquidaCC (IdLiqCC, IdCCLiquidado, IdCCLiquidador, ValorLiqCC, DebDescLiqCC, CreDescLiqCC, DescontoLiqCC) "
             "VALUES (1, 1, 10, 100, 0, 0, 0), (2, 2, 10, 50, 2, 0, 2.5)");
        exec("INSERT INTO ControloVia (TipoDoc, IdDocumento, NumViaDoc, NumPagDoc, NumTotPag) VALUES (1, 10, 1, 1, 1)");
        exec("INSERT INTO ControloLinha (TipoDoc, IdDocumento, NumPagLinha, NumLinhaDoc, IdLinha, IdDoc) VALUES "
             "(1, 10, 1, 1, 1, 1), (1, 10, 1, 2, 2, 2), (1, 10, 1, 3, 0, 0), (1, 10, 1, 4, 0, 0)");
        pasta_ = QDir(folder()).filePath(QStringLiteral("programa"));
        QDir().mkpath(pasta_);
    }
    QStringList imprime(arNota::Membro m, const QString& nome)
    {
        arNota::Corrida c;
        c.cn = &cn();
        c.Filtro = QStringLiteral("ControloVia.IdDocumento = 10");
        c.sSort = QStringLiteral("ControloVia.IdDocumento");
        c.pasta = pasta_;
        arNota n(m, c);
        const platform::Resultado corrida = n.Run();
        QString erro = corrida.paraRegisto();
        const QString pdf = QDir(folder()).filePath(nome);
        EXPECT_TRUE(corrida.ok()) << erro.toStdString();
        const platform::Resultado gravado = report::SaidaRelatorio::GravaPdf(n.relatorio(), pdf);
        EXPECT_TRUE(gravado.ok()) << gravado.paraRegisto().toStdString();
        guardaPdf(pdf);
        pdf_ = pdf;
        return paginasPdf(pdf);
    }
    QString pasta_;
    QString pdf_; // the last one printed
};

} // namespace

// The note with the stored texts: the entry's description, total and total in words (the words
// routine ends the currency name with a blank) in the
// opening text, one row per regularised document with what was outstanding on it, no filler.
TEST_P(NotaLancamentoTest, EntryNoteWithTheStoredTexts)
{
    const QStringList p = imprime(arNota::Nota0001, QStringLiteral("arNota0001.pdf"));
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(kvtest::pdfIgualAoEsperado(pdf_, QStringLiteral("print/esperado/fixed/arNota0001.pdf.txt")));
    const QString t = p[0].simplified();
    EXPECT_TRUE(t.contains(QStringLiteral("o Recibo de acerto de 150,00Esc. (cento e cinquenta Euros )"))) << t.toStdString();
    // FT A/1: 100 outstanding before this settlement of 100; FT A/2: 80 - 70 paid - 2 discounted
    // + 50 settled + 2 of its discount = 60.
    EXPECT_TRUE(t.contains(QStringLiteral("ENC-1 2026-03-05 100,00 100,00 100,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("ENC-2 2026-03-12 80,00 60,00 2,5 50,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Tasca do Rio, Lda")));
    EXPECT_TRUE(t.contains(QStringLiteral("A Gerência")));
}

// The installation's own texts replace the stored ones; arNota0002 leaves out the company name.
TEST_P(NotaLancamentoTest, InstallationTextsAndTheSecondMember)
{
    QFile ini(QDir(pasta_).filePath("NL_Ini.rtf")), fim(QDir(pasta_).filePath("NL_Fim.rtf"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly) && fim.open(QIODevice::WriteOnly));
    ini.write("{\\rtf1\\ansi Junto enviamos [!DESCDOC] no valor de [!VALORDOC] ([!EXTENSO]).\\par}");
    fim.write("{\\rtf1\\ansi Com os melhores cumprimentos.\\par}");
    ini.close();
    fim.close();
    exec("UPDATE CCorrente SET IdEntidade = 0");
    const QStringList p = imprime(arNota::Nota0002, QStringLiteral("arNota0002.pdf"));
    ASSERT_EQ(p.size(), 1);
    const QString t = p[0].simplified();
    EXPECT_TRUE(t.contains(QStringLiteral("Junto enviamos Recibo de acerto no valor de 150,00 (cento e cinquenta Euros )."))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Com os melhores cumprimentos.")));
    EXPECT_FALSE(t.contains(QStringLiteral("A Gerência")));
    EXPECT_FALSE(t.contains(QStringLiteral("Tasca do Rio, Lda")));
    EXPECT_TRUE(t.contains(QStringLiteral("Restaurante e mercearia")));
}

KV_ON_BOTH_ENGINES(NotaLancamentoTest);
