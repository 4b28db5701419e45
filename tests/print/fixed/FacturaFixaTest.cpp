#include "support/Feito.h"
#include "support/PaginasPdf.h"
#include "support/Feito.h"
#include "../report/RelatorioTeste.h"
#include "../EmpresaCertificada.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "documents/TextoQRCode.h"
#include "posting/clsDocumento.h"
#include "print/ClsImprimir.h"
#include "print/fixed/arDocEstacionario.h"
#include "print/fixed/ImpressaoFixa.h"
#include "print/fixed/arFactura.h"
#include "print/layouts/cls2004ConfigMapa.h"
#include "print/report/SaidaRelatorio.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

using namespace kvtest::relatorio;

namespace {

// The demo company with a closed invoice: its lines, a text line without product and a
// transport charge written "  portes ", printed by the print job's pagination through the
// fixed invoice layouts. The job's own layout is built and set aside: at that moment the
// control rows, the map and the job's WHERE and ORDER texts are ready, and the fixed layout runs on them.
class FacturaFixaTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase(true);
        ASSERT_TRUE(temFerramenta("pdftotext")) << "poppler-utils";
        tipoFT_ = cn().Scalar("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FT'").toInt();
        ASSERT_GT(tipoFT_, 0);
        config::Cls2004Empresa& e = config::empresa();
        e.EmpresaNome = QStringLiteral("Tasca do Rio, Lda");
        e.EmpresaObs = QStringLiteral("Restaurante e mercearia");
        e.EmpresaMorada = QStringLiteral("Rua do Cais, 12");
        e.EmpresaCPostal = QStringLiteral("4050-123 Porto");
        e.EmpresaCapitalSocial = QStringLiteral("Capital social 5.000,00 EUR");
        e.EmpresaConservatoria = QStringLiteral("C.R.C. Porto");
        e.EmpresaTelefones = QStringLiteral("Tel. 220 000 000");
        e.setEmpresaNCtr(QStringLiteral("501234567"));
        e.MoedaBase = 2;
        config::ConfigBase& c = config::configBase();
        c.VendasFormato = QStringLiteral("#,##0.00");
        c.VendasEuros = QStringLiteral("#,##0.00");
        c.VendasEscudos = QStringLiteral("#,##0.00");
        c.PVPEuros = QStringLiteral("#,##0.00");
        c.PVPEscudos = QStringLiteral("#,##0.00");
        c.PercentagemFormato = QStringLiteral("0");
        c.QuantidadeFormato = QStringLiteral("0.00");
        c.PvpFormato = QStringLiteral("#,##0.00");
        c.CtrPrint = false;
        exec(QStringLiteral("INSERT INTO Documento (IdDocumento, IdTipoDoc, IdEntidade, TipoDestDocumento, NumDocumento, TxtNumDocumento, "
                            "DataEmiDocumento, DataVencDocumento, NomeCliente, MoradaCliente, LocalidadeCliente, CPostalCliente, "
                            "NContribuinteCliente, RefIntDocumento, RefExtDocumento, Localcarga, DataCarga, HoraCarga, DescPagDocumento, "
                            "Facturado, Iva1, IncIva1, ValIva1, Iva2, IncIva2, ValIva2, Iva3, Iva4, TotIli, TotDesc, TotIva, TotDoc, PrintDoc) "
                            "VALUES (1, %1, 1, 1, 1, 'FT A/1', '2026-03-05', '2026-04-04', 'Joana Matos', 'Rua das Flores, 8', 'Porto', "
                            "'4000-001', '123456789', 'INT-1', 'EXT-1', 'Armazém central', '2026-03-05', '10:30', 'Pronto pagamento', 1, "
                            "23, 21.5, 4.95, 13, 6.3, 0.82, -1, -1, 27.8, 0, 5.77, 33.57, 0)").arg(tipoFT_));
        struct L {
            const char *ref, *des;
            int prod;
            const char *qt, *pvp, *liq, *iva;
        } const linhas[] = {
            {"CAFE", "Café em grão 1 kg", 1, "1", "12.50", "12.50", "23"},
            {"", "Entrega ao domicílio combinada", 0, "0", "0", "0", "0"},
            {"ARROZ", "Arroz carolino 1 kg", 1, "3", "2.10", "6.30", "13"},
            {"VINHO", "Vinho tinto Douro", 1, "1", "6.00", "6.00", "23"},
            {"  portes ", "Transporte", 0, "1", "3.00", "3.00", "23"},
        };
        int n = 0;
        for (const L& l : linhas)
            exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, IdProduto, RefProduto, DesProduto, QuantLinhaDoc, "
                                "UnidLinhaDoc, PvpLinhaDoc, LiquidoLinhaDoc, IvaLinhaDoc, Desc1LinhaDoc, Desc2LinhaDoc) "
                                "VALUES (1, %1, %2, '%3', '%4', %5, 'UN', %6, %7, %8, 0, 0)")
                     .arg(++n).arg(l.prod).arg(QString::fromUtf8(l.ref), QString::fromUtf8(l.des), l.qt, l.pvp, l.liq, l.iva));
        kvtest::dialogs().clear();
        ClsImprimir& j = imprimir();
        j = ClsImprimir();
        j.Iniciar();
        j.AdoCn = &cn();
        j.EntidadeTipo = 1;
        j.TipoDocumento = tipoFT_;
        j.Modelo = QStringLiteral("FT");
        j.nLinhas = 2;
        j.nVias = 1;
        j.Tipo = 0;
    }
    void TearDown() override
    {
        imprimir() = ClsImprimir();
        kvtest::DbTest::TearDown();
    }
    // The document printed through the member to a PDF; the pages' text.
    QStringList imprime(arFactura::Membro m, const QString& nome, std::vector<qint32>* paginas = nullptr)
    {
        ClsImprimir& j = imprimir();
        j.Filtro = QStringLiteral("IdDocumento = 1");
        const QString pdf = QDir(folder()).filePath(nome);
        QString erro;
        bool correu = false;
        j.MostraRelatorio = [&](std::shared_ptr<report::Relatorio>, bool) {
            arFactura f(m, j, configMapa());
            const platform::Resultado corrida = f.Run();
            const platform::Resultado gravado = corrida ? report::SaidaRelatorio::GravaPdf(f.relatorio(), pdf) : corrida;
            erro = gravado.paraRegisto();
            correu = gravado.ok();
            if (paginas) *paginas = f.IdDocPagina();
            if (correu && paginas)
                for (int p = 1; p <= f.relatorio().PageCount(); ++p) f.PrintProgress(p); // as a printer would
        };
        EXPECT_TRUE(kvtest::feito(j.PreparaImpressao(false)));
        EXPECT_TRUE(correu) << erro.toStdString();
        guardaPdf(pdf);
        pdf_ = pdf;
        return paginasPdf(pdf);
    }
    QStringList imprimeEstacionario(arDocEstacionario::Membro m, const QString& nome)
    {
        ClsImprimir& j = imprimir();
        j.Filtro = QStringLiteral("IdDocumento = 1");
        const QString pdf = QDir(folder()).filePath(nome);
        QString erro;
        bool correu = false;
        j.MostraRelatorio = [&](std::shared_ptr<report::Relatorio>, bool) {
            arDocEstacionario f(m, j, configMapa());
            const platform::Resultado corrida = f.Run();
            const platform::Resultado gravado = corrida ? report::SaidaRelatorio::GravaPdf(f.relatorio(), pdf) : corrida;
            erro = gravado.paraRegisto();
            correu = gravado.ok();
        };
        EXPECT_TRUE(kvtest::feito(j.PreparaImpressao(false)));
        EXPECT_TRUE(correu) << erro.toStdString();
        guardaPdf(pdf);
        pdf_ = pdf;
        return paginasPdf(pdf);
    }
    // The page output as recorded under tests/print/esperado/fixed/.
    ::testing::AssertionResult comoEsperado(const char* nome) const
    {
        return kvtest::pdfIgualAoEsperado(pdf_, QStringLiteral("print/esperado/fixed/%1.pdf.txt").arg(QString::fromLatin1(nome)));
    }
    int tipoFT_ = 0;
    QString pdf_; // the last one printed
};

} // namespace

// Each member prints the demo invoice, three pages of two line positions, as expected: the
// page label on each page, the text line with its reference and description only, the
// charge line blank and its amount on the last page, the totals in euros.
TEST_P(FacturaFixaTest, EachMemberPrintsTheDemoInvoice)
{
    const std::pair<arFactura::Membro, const char*> membros[] = {
        {arFactura::Fact4002, "arFact4002"}, {arFactura::Fact5002, "arFact5002"}, {arFactura::Base, "FactBase"},
        {arFactura::Docc0001, "arDocc0001"}, {arFactura::DocCI03, "arDocCI03"}};
    for (const auto& [m, nome] : membros) {
        const QStringList p = imprime(m, QString::fromLatin1(nome) + QStringLiteral(".pdf"));
        ASSERT_EQ(p.size(), 3) << nome;
        EXPECT_TRUE(comoEsperado(nome)) << nome;
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(p[i].contains(QStringLiteral("Página Nº %1 / 3").arg(i + 1))) << nome << i;
        EXPECT_TRUE(p[2].contains(QStringLiteral("Portes"))) << nome;
        EXPECT_TRUE(p[2].contains(QStringLiteral("3,00"))) << nome;
        EXPECT_TRUE(p[2].contains(m == arFactura::DocCI03 ? QStringLiteral("33,57") : QStringLiteral("33,57 EUR"))) << nome;
        EXPECT_FALSE(p[2].contains(QStringLiteral("Transporte"))) << nome;
        EXPECT_TRUE(p[0].contains(QStringLiteral("Entrega ao domicílio combinada"))) << nome;
        EXPECT_EQ(p[0].contains(QStringLiteral("Tasca do Rio, Lda")), m != arFactura::Fact5002) << nome;
    }
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
}

namespace {

// "1.234,56" as a value.
double valorDaPagina(QString t) { return t.remove(u'.').replace(u',', u'.').toDouble(); }

// The amounts of the printed line of a description, in order, after it (a rate has no comma).
QList<double> montantesDaLinha(const QString& texto, const QString& descricao)
{
    for (const QString& l : texto.split(u'\n')) {
        const qsizetype i = l.indexOf(descricao);
        if (i < 0) continue;
        QList<double> v;
        for (const QString& t : l.mid(i + descricao.size()).split(u' ', Qt::SkipEmptyParts))
            if (t.contains(u',')) v << valorDaPagina(t);
        return v;
    }
    return {};
}

} // namespace

// A line discount of 10 %, the document's 5 % kept as each line's second discount, a price
// entered with VAT: on every fixed layout each line prints its price without VAT and its
// discounts in money, so that quantity x price - discounts = its net to the cent, the price
// with the decimals that make it so; the nets and the charge add up to "Total Mercadoria", the discounts to "Total
// Descontos", and that with the VAT to the stored total. The pre-printed stationery's price
// times the quantity is the gross it prints.
TEST_P(FacturaFixaTest, EveryLayoutAddsUpToTheStoredTotals)
{
    exec("UPDATE LinhaDocumento SET Desc1LinhaDoc = 10, Desc2LinhaDoc = 5, IliquidoLinhaDoc = 12.50, TotDescLinhaDoc = 1.81, "
         "LiquidoLinhaDoc = 10.69 WHERE IdDocumento = 1 AND NumLinhaDoc = 1");
    exec("UPDATE LinhaDocumento SET PvpLinhaDoc = 2.37, IvaIncLinhaDoc = 1, Desc2LinhaDoc = 5, IliquidoLinhaDoc = 6.29, TotDescLinhaDoc = 0.31, "
         "LiquidoLinhaDoc = 5.98 WHERE IdDocumento = 1 AND NumLinhaDoc = 3");
    exec("UPDATE LinhaDocumento SET Desc2LinhaDoc = 5, IliquidoLinhaDoc = 6.00, TotDescLinhaDoc = 0.30, LiquidoLinhaDoc = 5.70 "
         "WHERE IdDocumento = 1 AND NumLinhaDoc = 4");
    exec("UPDATE LinhaDocumento SET IliquidoLinhaDoc = 3.00 WHERE IdDocumento = 1 AND NumLinhaDoc = 5");
    exec("UPDATE Documento SET IncIva1 = 19.39, ValIva1 = 4.46, IncIva2 = 5.98, ValIva2 = 0.78, TotIli = 27.79, TotDesc = 2.42, TotIva = 5.24, "
         "TotDoc = 30.61 WHERE IdDocumento = 1");
    imprimir().nLinhas = 25;
    const struct { const char* descricao; double qt, bruto, descontos, liquido; } linhas[] = {
        {"Café em grão 1 kg", 1, 12.50, 1.81, 10.69}, {"Arroz carolino 1 kg", 3, 6.29, 0.31, 5.98}, {"Vinho tinto Douro", 1, 6.00, 0.30, 5.70}};
    const std::pair<arFactura::Membro, const char*> membros[] = {
        {arFactura::Fact4002, "arFact4002"}, {arFactura::Fact5002, "arFact5002"}, {arFactura::Base, "FactBase"},
        {arFactura::Docc0001, "arDocc0001"}, {arFactura::DocCI03, "arDocCI03"}};
    for (const auto& [m, nome] : membros) {
        SCOPED_TRACE(nome);
        const QString t = imprime(m, QStringLiteral("%1-somas.pdf").arg(QString::fromLatin1(nome))).join(u'\n');
        double liquidos = 3.00, descontos = 0; // the charge's net, printed in the footer
        for (const auto& l : linhas) {
            QList<double> v = montantesDaLinha(t, QString::fromUtf8(l.descricao));
            if (m == arFactura::DocCI03 && v.size() >= 2) v.removeAt(v.size() - 2); // its net in escudos, beside the euros
            ASSERT_GE(v.size(), 3) << l.descricao << "\n" << t.toStdString();
            double d = 0;
            for (qsizetype i = 2; i + 1 < v.size(); ++i) d += v[i];
            EXPECT_EQ(v[0], l.qt) << l.descricao;
            EXPECT_NEAR(d, l.descontos, 0.001) << l.descricao;
            EXPECT_NEAR(v.last(), l.liquido, 0.001) << l.descricao;
            // To the cent, as printed: the price has the decimals that make it so (3 x 2,097).
            EXPECT_EQ(std::llround(v[0] * v[1] * 100) - std::llround(d * 100), std::llround(v.last() * 100)) << l.descricao;
            liquidos += v.last();
            descontos += d;
        }
        const auto total = [&](const char* rotulo) {
            const auto r = QRegularExpression(QString::fromUtf8(rotulo) + QStringLiteral(" ([0-9.]+,[0-9]+)")).match(t);
            EXPECT_TRUE(r.hasMatch()) << rotulo << "\n" << t.toStdString();
            return valorDaPagina(r.captured(1));
        };
        EXPECT_NEAR(total("Total Mercadoria"), liquidos, 0.001);
        EXPECT_NEAR(total("Total Descontos"), descontos, 0.001);
        EXPECT_NEAR(total("Total Mercadoria") + total("Total Iva"), 30.61, 0.001);
        EXPECT_NEAR(total("Total Documento"), 30.61, 0.001);
    }
    const QString t = imprimeEstacionario(arDocEstacionario::CI01, QStringLiteral("ArDocCI01-somas.pdf")).join(u'\n');
    for (const auto& l : linhas) {
        const QList<double> v = montantesDaLinha(t, QString::fromUtf8(l.descricao));
        ASSERT_GE(v.size(), 3) << l.descricao << "\n" << t.toStdString();
        EXPECT_EQ(v[0], l.qt) << l.descricao;
        EXPECT_NEAR(v[2], l.bruto, 0.001) << l.descricao;
        EXPECT_EQ(std::llround(v[0] * v[1] * 100), std::llround(v[2] * 100)) << l.descricao;
    }
}

// A closed document in two copies: only the pages of the first copy mark it printed; an
// escudo installation prints the euro line; a cancelled one strikes every page and marks none.
TEST_P(FacturaFixaTest, PrintedMarkCopiesAndStates)
{
    imprimir().nLinhas = 3;
    imprimir().nVias = 2;
    std::vector<qint32> paginas;
    QStringList p = imprime(arFactura::Fact4002, QStringLiteral("vias.pdf"), &paginas);
    ASSERT_EQ(p.size(), 4);
    EXPECT_EQ(paginas, (std::vector<qint32>{1, 1, 0, 0}));
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 1);
    EXPECT_TRUE(p[0].contains(QStringLiteral("Original")) && p[3].contains(QStringLiteral("Duplicado")));

    // Printed before, with the control of second copies on.
    config::configBase().CtrPrint = true;
    config::empresa().MoedaBase = 1;
    exec("UPDATE Documento SET TotDocEuros = 33.57");
    imprimir().nVias = 1;
    p = imprime(arFactura::Fact4002, QStringLiteral("escudos.pdf"));
    ASSERT_EQ(p.size(), 2);
    EXPECT_TRUE(p[0].contains(QStringLiteral("2.ª Via")) && !p[0].contains(QStringLiteral("Original")));
    EXPECT_TRUE(p[1].contains(QStringLiteral("Total Documento (euros)")));
    EXPECT_FALSE(p[1].contains(QStringLiteral("33,57 EUR")));
    EXPECT_TRUE(p[1].contains(QStringLiteral("33,57")));

    exec("UPDATE Documento SET Facturado = 2, PrintDoc = 0");
    p = imprime(arFactura::Fact4002, QStringLiteral("anulado.pdf"), &paginas);
    EXPECT_EQ(paginas, (std::vector<qint32>{0, 0}));
    for (const QString& t : p) EXPECT_TRUE(t.contains(QStringLiteral("DOCUMENTO ANULADO")));
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 0);
}

// Printed once as the original, annulled through the state change, printed again with the
// company's copy control off: every page of the reprint says it is a second copy.
TEST_P(FacturaFixaTest, AnnulledAndReprintedIsNeverTheOriginalAgain)
{
    // The company's copy control off, as the demo has it: a reprint is a copy all the same.
    config::configBase().CtrPrint = false;
    std::vector<qint32> paginas;
    QStringList p = imprime(arFactura::Fact4002, QStringLiteral("primeira.pdf"), &paginas);
    ASSERT_FALSE(p.isEmpty());
    EXPECT_TRUE(p[0].contains(QStringLiteral("Original")) && !p[0].contains(QStringLiteral("2.ª Via"))) << p[0].toStdString();
    ASSERT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 1);
    exec("UPDATE TipoDocumento SET TodosUsamDoc = 1");
    clsDocumento d;
    d.AdoDoc = &cn();
    ASSERT_TRUE(kvtest::feito(d.MudarEstado(1, 1, 2, true, QStringLiteral("Engano"))));
    p = imprime(arFactura::Fact4002, QStringLiteral("reimpressa.pdf"), &paginas);
    ASSERT_FALSE(p.isEmpty());
    for (const QString& t : p) {
        EXPECT_TRUE(t.contains(QStringLiteral("2.ª Via")) && !t.contains(QStringLiteral("Original"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("DOCUMENTO ANULADO")));
    }
}

// The layout in two currencies, to the last digit: in a euro installation each net amount
// under "Euros" as stored and under "Escudos" at 200.482, the total likewise; in an escudo
// installation the stored escudos and their euros, and the stored euro total.
TEST_P(FacturaFixaTest, DualCurrencyAmountsToTheLastDigit)
{
    exec("DELETE FROM LinhaDocumento WHERE NumLinhaDoc > 1");
    exec("UPDATE LinhaDocumento SET LiquidoLinhaDoc = 10, PvpLinhaDoc = 10, IvaLinhaDoc = 23");
    exec("UPDATE Documento SET TotDoc = 100, TotIli = 81.30, TotIva = 18.70, TotDocEuros = 1000, IncIva2 = 0, ValIva2 = 0, Iva2 = -1");
    exec("UPDATE TipoDocumento SET DescFimDoc = 'Obrigado pela preferência' WHERE CodTipoDoc = 'FT'");
    QStringList p = imprime(arFactura::DocCI03, QStringLiteral("duas-moedas-euros.pdf"));
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(comoEsperado("arDocCI03-euros"));
    const QString linha = p[0].section(QStringLiteral("Café em grão"), 1).section(u'\n', 0, 0).simplified();
    EXPECT_TRUE(linha.endsWith(QStringLiteral("23 2.004,82 10,00"))) << linha.toStdString();
    EXPECT_TRUE(p[0].contains(QStringLiteral("Total Documento (Esc)")));
    EXPECT_TRUE(p[0].simplified().contains(QStringLiteral("Total Documento (Esc) 20.048,20"))) << p[0].toStdString();
    EXPECT_FALSE(p[0].contains(QStringLiteral("Obrigado pela preferência"))) << "a copy of one page never shows the closing text";

    config::empresa().MoedaBase = 1;
    exec("UPDATE LinhaDocumento SET LiquidoLinhaDoc = 200482");
    p = imprime(arFactura::DocCI03, QStringLiteral("duas-moedas-escudos.pdf"));
    ASSERT_EQ(p.size(), 1);
    const QString l2 = p[0].section(QStringLiteral("Café em grão"), 1).section(u'\n', 0, 0).simplified();
    EXPECT_TRUE(l2.endsWith(QStringLiteral("23 200.482,00 1.000,00"))) << l2.toStdString();
    EXPECT_TRUE(p[0].simplified().contains(QStringLiteral("Total Documento (euros) 1.000,00"))) << p[0].toStdString();

    // Three pages: the closing text under the covered boxes of pages 1 and 2 only.
    config::empresa().MoedaBase = 2;
    exec("DELETE FROM LinhaDocumento");
    for (int n = 1; n <= 5; ++n)
        exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, IdProduto, RefProduto, DesProduto, QuantLinhaDoc, PvpLinhaDoc, "
                            "LiquidoLinhaDoc, IvaLinhaDoc) VALUES (1, %1, 1, 'A%1', 'Artigo %1', 1, 2, 2, 23)").arg(n));
    p = imprime(arFactura::DocCI03, QStringLiteral("duas-moedas-paginas.pdf"));
    ASSERT_EQ(p.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p[i].contains(QStringLiteral("Obrigado pela preferência")), i < 2) << i;
}

// Values only onto pre-printed stationery: the VAT in its fixed rate rows (17 and 5 here; a
// rate of 23 fills none), the discounts joined by "+", the place of issue from the number,
// the VAT, transport and totals only on the last page; in an escudo installation a document
// kept in euros prints from its euro columns with " EUR" and its escudo total as " PTE".
TEST_P(FacturaFixaTest, PrePrintedStationery)
{
    exec("UPDATE Documento SET Iva1 = 17, Iva2 = 5, TxtNumDocumento = 'FT A/1B', Localcarga = 'Cais 3'");
    exec("UPDATE LinhaDocumento SET IliquidoLinhaDoc = LiquidoLinhaDoc");
    config::configBase().PercentagemFormato = QStringLiteral("0.0");
    exec("UPDATE LinhaDocumento SET Desc1LinhaDoc = 10, Desc2LinhaDoc = 5, IliquidoLinhaDoc = 13.9 WHERE NumLinhaDoc = 1");
    exec("UPDATE LinhaDocumento SET Desc1LinhaDoc = 7.5, IliquidoLinhaDoc = 6.3 WHERE NumLinhaDoc = 3");
    QStringList p = imprimeEstacionario(arDocEstacionario::CI01, QStringLiteral("ArDocCI01.pdf"));
    ASSERT_EQ(p.size(), 3);
    EXPECT_TRUE(comoEsperado("ArDocCI01"));
    EXPECT_TRUE(p[0].contains(QStringLiteral("VISEU")));
    EXPECT_TRUE(p[0].simplified().contains(QStringLiteral("13,90 23 10+5"))) << p[0].toStdString();
    EXPECT_TRUE(p[1].simplified().contains(QStringLiteral("6,30 13 7,5")));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(p[i].contains(QStringLiteral("Página Nº %1 / 3").arg(i + 1))) << i;
        EXPECT_EQ(p[i].contains(QStringLiteral("Cais 3")), i == 2) << i;
        EXPECT_EQ(p[i].contains(QStringLiteral("33,57 EUR")), i == 2) << i;
    }
    EXPECT_TRUE(p[2].simplified().contains(QStringLiteral("21,50 EUR 4,95 EUR"))) << p[2].toStdString();
    EXPECT_TRUE(p[2].simplified().contains(QStringLiteral("6,30 EUR 0,82 EUR")));
    EXPECT_TRUE(p[2].contains(QStringLiteral("3,00 EUR"))) << "the charge, in the row format";

    config::empresa().MoedaBase = 1;
    exec("UPDATE Documento SET MoedaDocumento = 1, TotDocMd = 33.57, TotIliMd = 27.8, TotDescMd = 0, TotIvaMd = 5.77, TotDoc = 6730.18, "
         "IncIva1Md = 21.5, ValIva1Md = 4.95, IncIva2Md = 6.3, ValIva2Md = 0.82");
    exec("UPDATE LinhaDocumento SET IliquidoLinhaDocMd = IliquidoLinhaDoc, PvpLinhaDocMd = PvpLinhaDoc, IliquidoLinhaDoc = IliquidoLinhaDoc * 200.482");
    p = imprimeEstacionario(arDocEstacionario::CI01, QStringLiteral("ArDocCI01-euros.pdf"));
    ASSERT_EQ(p.size(), 3);
    EXPECT_TRUE(p[0].simplified().contains(QStringLiteral("13,90 13,90 23 10+5"))) << p[0].toStdString();
    EXPECT_TRUE(p[2].contains(QStringLiteral("33,57 EUR")));
    EXPECT_TRUE(p[2].contains(QStringLiteral("6.730,18 PTE"))) << p[2].toStdString();
    EXPECT_TRUE(p[2].simplified().contains(QStringLiteral("21,50 EUR 4,95 EUR")));
}

// The order layout: no prices, the delivery date, the seller, the totals box only on the last
// page; it never marks a document printed.
TEST_P(FacturaFixaTest, OrderLayoutWithoutPrices)
{
    exec("UPDATE LinhaDocumento SET DtFimEncLinhaDoc = '2026-03-20'");
    const QStringList p = imprimeEstacionario(arDocEstacionario::CI02, QStringLiteral("ArDocCI02.pdf"));
    ASSERT_EQ(p.size(), 3);
    EXPECT_TRUE(comoEsperado("ArDocCI02"));
    EXPECT_TRUE(p[0].contains(QStringLiteral("2026-03-20")));
    EXPECT_FALSE(p[0].contains(QStringLiteral("12,50")));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p[i].contains(QStringLiteral("33,57 EUR")), i == 2) << i;
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 0);
}

KV_ON_BOTH_ENGINES(FacturaFixaTest);

// The print job runs each fixed map of the demo company by its code, letter case aside, to a
// PDF file: the customer and the lines on each, nothing marked, no run's rows left. A map of
// type 0 that names no layout is refused as before.
TEST_P(FacturaFixaTest, PrintJobRunsEachDemoFixedMapByItsCode)
{
    ClsImprimir& j = imprimir();
    j.Filtro = QStringLiteral("IdDocumento = 1");
    j.Tipo = 4;
    j.nLinhas = 25;
    for (const QString& codigo : ImpressaoFixa::Comerciais()) {
        ASSERT_EQ(cn().Scalar("SELECT COUNT(*) FROM Modelos WHERE CodModelo = ? AND TipoModelo = 0", {codigo}).toInt(), 1) << codigo.toStdString();
        j.Modelo = codigo.toLower();
        j.Ficheiro = QDir(folder()).filePath(codigo + QStringLiteral(".pdf"));
        const platform::ResultadoDe<QStringList> r = j.PreparaImpressao(false);
        EXPECT_TRUE(kvtest::feito(r)) << codigo.toStdString();
        EXPECT_TRUE(!r || r->isEmpty()) << codigo.toStdString() << " " << (r ? r->join(u'|') : QString()).toStdString();
        ASSERT_TRUE(QFile::exists(j.Ficheiro)) << codigo.toStdString();
        guardaPdf(j.Ficheiro);
        const QString t = paginasPdf(j.Ficheiro).join(u'\n');
        for (const char* s : {"Joana Matos", "Café em grão 1 kg", "Vinho tinto Douro"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << codigo.toStdString() << " " << s << "\n" << t.toStdString();
        EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 0) << codigo.toStdString();
        EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM ControloVia").toInt() + cn().Scalar("SELECT COUNT(*) FROM ControloLinha").toInt(), 0);
    }
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
    exec("INSERT INTO Modelos (CodModelo, TipoModelo, ConfModelo) VALUES ('OUTRO', 0, '')");
    j.Modelo = QStringLiteral("OUTRO");
    kvtest::dialogs().clear();
    const platform::ResultadoDe<QStringList> r = j.PreparaImpressao(false);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.resultado().tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(r.resultado().texto().startsWith(QStringLiteral("MODELO DE Documento NÃO REGISTADO"))) << r.resultado().texto().toStdString();
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
}

// Sent to a printer, the first copy of a closed document marks it printed (no print date);
// the order layout marks nothing. Every copy carries the company's caption for its number
// (one changed here), and "Via" once the captions kept run out.
TEST_P(FacturaFixaTest, FixedMapsToAPrinterMarkAndCaptionTheCopies)
{
    exec(QStringLiteral("UPDATE DescViaDoc SET DescViaDoc = 'Cópia do cliente' WHERE NumViaDoc = 2"));
    ClsImprimir& j = imprimir();
    j.Filtro = QStringLiteral("IdDocumento = 1");
    j.Tipo = 1;
    j.nLinhas = 25;
    j.nVias = 4;
    QString pdf;
    j.Impressora = [&](const report::Relatorio& r, const QString&) { return report::SaidaRelatorio::GravaPdf(r, pdf); };
    for (const char* codigo : {"ArDocCI02", "FactBase"}) {
        pdf = QDir(folder()).filePath(QString::fromLatin1(codigo) + QStringLiteral("-impressora.pdf"));
        j.Modelo = QString::fromLatin1(codigo);
        const platform::ResultadoDe<QStringList> r = j.PreparaImpressao(false);
        EXPECT_TRUE(kvtest::feito(r)) << codigo;
        EXPECT_TRUE(!r || r->isEmpty()) << (r ? r->join(u'|') : QString()).toStdString();
        guardaPdf(pdf);
        const QStringList p = paginasPdf(pdf);
        ASSERT_EQ(p.size(), 4) << codigo;
        EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), QByteArray(codigo) == "FactBase") << codigo;
        if (QByteArray(codigo) != "FactBase") continue;
        const char* vias[] = {"Original", "Cópia do cliente", "Triplicado", "Via"};
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(p[i].contains(QString::fromUtf8(vias[i]))) << i << "\n" << p[i].toStdString();
        EXPECT_FALSE(p[1].contains(QStringLiteral("Duplicado")));
        EXPECT_TRUE(cn().Scalar("SELECT DataPrintDoc FROM Documento WHERE IdDocumento = 1").toString().isEmpty());
    }
}

// A signed invoice on each of the seven fixed maps, annulled and printed before: every page
// carries "ATCUD:" and its code above a QR code that reads back as the document's own QR text,
// the signature's four characters with the certification phrase, and a copy caption, never
// "Original".
TEST_P(FacturaFixaTest, SignedInvoiceOnEveryFixedMapCarriesItsLegalBlock)
{
    const kvtest::EmpresaCertificada certificada;
    exec(QStringLiteral("UPDATE Documento SET SAFT_Assinatura = '%1', ATCUD = 'JJFT01-1', SAFT_TxtNo = 'FT A/1', PrintDoc = 1, Facturado = 2 "
                        "WHERE IdDocumento = 1").arg(certificada.Assinatura()));
    const QString legal = certificada.Legal();
    const QString qr = kvtest::valor(DV2004RotinasBase::TextoQRCodeDocumento(1, cn()));
    ASSERT_TRUE(qr.contains(QStringLiteral("*H:JJFT01-1*"))) << qr.toStdString();
    ClsImprimir& j = imprimir();
    j.Filtro = QStringLiteral("IdDocumento = 1");
    j.Tipo = 4;
    j.nLinhas = 2;
    for (const QString& codigo : ImpressaoFixa::Comerciais()) {
        j.Modelo = codigo;
        j.Ficheiro = QDir(folder()).filePath(codigo + QStringLiteral("-assinada.pdf"));
        const platform::ResultadoDe<QStringList> r = j.PreparaImpressao(false);
        EXPECT_TRUE(kvtest::feito(r)) << codigo.toStdString();
        EXPECT_TRUE(!r || r->isEmpty()) << codigo.toStdString() << " " << (r ? r->join(u'|') : QString()).toStdString();
        guardaPdf(j.Ficheiro);
        const QStringList p = paginasPdf(j.Ficheiro);
        ASSERT_EQ(p.size(), 3) << codigo.toStdString();
        for (int i = 0; i < p.size(); ++i) {
            EXPECT_TRUE(p[i].contains(QStringLiteral("ATCUD:JJFT01-1"))) << codigo.toStdString() << i << "\n" << p[i].toStdString();
            EXPECT_TRUE(p[i].contains(legal)) << codigo.toStdString() << i << "\n" << p[i].toStdString();
            EXPECT_FALSE(p[i].contains(QStringLiteral("Original"))) << codigo.toStdString() << i;
        }
        const QString png = pngPagina(j.Ficheiro, 1, 300, QDir(folder()).filePath(codigo + QStringLiteral("-assinada")));
        EXPECT_EQ(codigosLidos(png), QStringList{qr}) << codigo.toStdString();
    }
    // The copy caption prints where the layout has one (the order layout prints none).
    for (const char* codigo : {"arFact4002", "FactBase", "ArDocCI01"}) {
        const QString t = paginasPdf(QDir(folder()).filePath(QString::fromLatin1(codigo) + QStringLiteral("-assinada.pdf"))).join(u'\n');
        EXPECT_TRUE(t.contains(QStringLiteral("2.ª Via"))) << codigo << "\n" << t.toStdString();
    }
    // Unsigned, none of it.
    execSemGuarda("UPDATE Documento SET SAFT_Assinatura = NULL WHERE IdDocumento = 1");
    j.Modelo = QStringLiteral("arFact4002");
    j.Ficheiro = QDir(folder()).filePath(QStringLiteral("nao-assinada.pdf"));
    EXPECT_TRUE(kvtest::feito(j.PreparaImpressao(false)));
    const QString t = paginasPdf(j.Ficheiro).join(u'\n');
    EXPECT_FALSE(t.contains(QStringLiteral("ATCUD:")) || t.contains(QStringLiteral("certificado"))) << t.toStdString();
}
