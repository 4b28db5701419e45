#include "base/RotinasDialogos.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "EmpresaCertificada.h"
#include "documents/Cls2004Numeracao.h"
#include "print/RotinasImpressao.h"
#include "support/Falhas.h"
#include "support/Feito.h"
#include "base/ValoresPrograma.h"
#include "platform/SafeFile.h"
#include "db/Recordset.h"
#include "documents/TextoQRCode.h"
#include "print/ClsImprimir.h"
#include "print/DestinoPagina.h"
#include "print/layouts/arDocCfg.h"
#include "print/layouts/cls2004ConfigMapa.h"
#include "print/report/SaidaRelatorio.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"

#include "support/PaginasPdf.h"
#include "NotasPosto.h"
#include "report/RelatorioTeste.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QDir>
#include <QPrinterInfo>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

using namespace kvtest::relatorio;

namespace {

// The text driver's diary written into ditas ("entregue 2", "saiu 2"...) until the guard ends.
auto escutaDiario(QStringList& ditas)
{
    Brel2004Rotinas::DiarioTrabalhos& diario = Brel2004Rotinas::Diario();
    diario.aEntregar = [&](const QStringList& d) { return ditas << QStringLiteral("entregue ") + d.join(u','), platform::Resultado(); };
    diario.saiu = [&](const QStringList& d) { ditas << QStringLiteral("saiu ") + d.join(u','); };
    diario.naoSaiu = [&](const QStringList& d) { ditas << QStringLiteral("nao ") + d.join(u','); };
    diario.marcado = [&](const QStringList& d) { ditas << QStringLiteral("marcado ") + d.join(u','); };
    return qScopeGuard([] { Brel2004Rotinas::Diario() = {}; });
}

// The demo company with one closed invoice of the demo customer (document 1, type FT).
class LayoutDocumentoTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase(true);
        ASSERT_TRUE(temFerramenta("pdftotext") && temFerramenta("pdftoppm") && temFerramenta("zbarimg")) << "poppler-utils and zbar-tools";
        tipoFT_ = cn().Scalar("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FT'").toInt();
        ASSERT_GT(tipoFT_, 0);
        venda(1, 3);
        kvtest::dialogs().clear();
        ClsImprimir& j = imprimir();
        j = ClsImprimir();
        j.Iniciar();
        j.AdoCn = &cn();
        j.EntidadeTipo = 1;
        j.TipoDocumento = tipoFT_;
        j.Modelo = QStringLiteral("FT");
        j.nLinhas = 25;
        j.nVias = 1;
        j.Tipo = 4;
    }
    void TearDown() override
    {
        imprimir() = ClsImprimir();
        kvtest::DbTest::TearDown();
    }
    void venda(int id, int linhas)
    {
        exec(QStringLiteral("INSERT INTO Documento (IdDocumento, IdTipoDoc, IdEntidade, TipoDestDocumento, NumDocumento, TxtNumDocumento, "
                            "SAFT_TxtNo, ATCUD, DataEmiDocumento, NomeCliente, MoradaCliente, NContribuinteCliente, Facturado, "
                            "TotIli, TotIva, TotDoc, Iva1, IncIva1, ValIva1, PrintDoc) VALUES (%1, %2, 1, 1, %1, 'FT A/%1', 'FT A/%1', 'DEMOFT01-%1', "
                            "'2026-03-05', 'Consumidor final', 'Rua da Demonstração, 1', '999999990', 1, %3, %4, %5, 23, %3, %4, 0)")
                 .arg(id).arg(tipoFT_).arg(linhas * 2.0, 0, 'f', 2).arg(linhas * 0.46, 0, 'f', 2).arg(linhas * 2.46, 0, 'f', 2));
        for (int n = 1; n <= linhas; ++n)
            exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, IdProduto, RefProduto, DesProduto, QuantLinhaDoc, "
                                "PvpLinhaDoc, LiquidoLinhaDoc, IvaLinhaDoc) VALUES (%1, %2, 0, 'ART%2', 'Artigo de demonstração %2', 2, 1, 2, 23)")
                     .arg(id).arg(n));
    }
    int controlo() { return cn().Scalar("SELECT COUNT(*) FROM ControloVia").toInt() + cn().Scalar("SELECT COUNT(*) FROM ControloLinha").toInt(); }
    QString corre(int id, const QString& nome)
    {
        ClsImprimir& j = imprimir();
        j.Filtro = QStringLiteral("IdDocumento = %1").arg(id);
        j.Ficheiro = QDir(folder()).filePath(nome);
        // A direct print (mode 1) goes to the same file as the printer's output.
        j.Destino = QStringLiteral("pdf:") + j.Ficheiro;
        prepara();
        return j.Ficheiro;
    }
    // Runs the print step; what it answered stays in ultima_.
    bool prepara(bool dupla = false)
    {
        ultima_ = imprimir().PreparaImpressao(dupla);
        return ultima_.ok();
    }
    // The last run's print rules' messages, or its failure's text.
    QString mensagem() const { return ultima_ ? ultima_->join(QStringLiteral("\r\n")) : ultima_.resultado().texto(); }
    platform::ResultadoDe<QStringList> ultima_{QStringList()};
    int tipoFT_ = 0;
};

} // namespace

// The demo invoice on the demo A4 map, written to PDF: the text as expected, the QR code
// reading back as the document's own QR text under its ATCUD. A PDF file is no print: the
// document is marked printed only when printed (here on a printer whose output is a PDF).
TEST_P(LayoutDocumentoTest, DemoInvoiceToPdf)
{
    const QString pdf = corre(1, QStringLiteral("FaturaA4.pdf"));
    EXPECT_TRUE(kvtest::feito(ultima_));
    ASSERT_TRUE(QFile::exists(pdf));
    guardaPdf(pdf);
    const QStringList paginas = paginasPdf(pdf);
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(kvtest::pdfIgualAoEsperado(pdf, QStringLiteral("print/esperado/FaturaA4.pdf.txt")));
    EXPECT_TRUE(paginas.first().contains(QStringLiteral("DEMOFT01-1")));
    const QString png = pngPagina(pdf, 1, 200, saidaTestes(QStringLiteral("print")) + QStringLiteral("/FaturaA4-") + kvtest::engineName(engine()));
    EXPECT_EQ(codigosLidos(png), QStringList{kvtest::valor(DV2004RotinasBase::TextoQRCodeDocumento(1, cn()))});
    EXPECT_TRUE(kvtest::valor(DV2004RotinasBase::TextoQRCodeDocumento(1, cn())).contains(QStringLiteral("*H:DEMOFT01-1")));
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 0);
    EXPECT_EQ(controlo(), 0) << "the run's control rows are removed";
    // Its first print told as the ticket's is (handed over, out, marked), its reprint not at all.
    QStringList ditas;
    const auto repoe = escutaDiario(ditas);
    imprimir().Tipo = 1;
    EXPECT_EQ(paginasPdf(corre(1, QStringLiteral("FaturaA4Impressa.pdf"))), paginas);
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 1);
    EXPECT_EQ(ditas, (QStringList{QStringLiteral("entregue 1"), QStringLiteral("saiu 1"), QStringLiteral("marcado 1")}));
    (void)corre(1, QStringLiteral("FaturaA4Via.pdf"));
    EXPECT_EQ(ditas.size(), 3);
    EXPECT_EQ(cn().Scalar("SELECT DataPrintDoc FROM Documento WHERE IdDocumento = 1").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(controlo(), 0) << "the run's control rows are removed";
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
}

// The demo invoice printed on a CUPS queue, as a station whose printer definition says
// "PRINTER=cups:<queue>": the job reaches the test command's own cupsd, whose queue writes the
// PDF it was given; that PDF reads back as the file output does, and the document is marked.
TEST_P(LayoutDocumentoTest, DemoInvoiceToACupsQueue)
{
    const QString cups = qEnvironmentVariable("KRAVELO_TEST_CUPS");
    if (cups.isEmpty()) GTEST_SKIP() << "no test CUPS queue (scripts/test.sh starts one where cupsd can run)";
    const QString fila = cups.section(u':', 0, 0), saida = cups.section(u':', 1);
    // The queue is the whole run's: the other engine's case and the journeys print on it
    // meanwhile, so the job is known by a line only this case prints.
    exec(QStringLiteral("UPDATE LinhaDocumento SET DesProduto = 'Artigo da fila %1' WHERE IdDocumento = 1 AND NumLinhaDoc = 1")
             .arg(kvtest::engineName(engine())));
    const QStringList antes = QDir(saida).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    const QStringList esperado = paginasPdf(corre(1, QStringLiteral("FaturaCups.pdf")));
    ASSERT_TRUE(esperado.join(u'\n').contains(QStringLiteral("Artigo da fila")));
    imprimir().Tipo = 1;
    imprimir().Destino = QStringLiteral("cups:") + fila;
    imprimir().Filtro = QStringLiteral("IdDocumento = 1");
    ASSERT_TRUE(prepara()) << mensagem().toStdString();
    EXPECT_TRUE(mensagem().isEmpty()) << mensagem().toStdString();
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 1);
    // The scheduler runs the job on its own time: a few seconds, 30 on a loaded machine.
    QString novo;
    QStringList vistos = antes;
    for (int i = 0; i < 300 && novo.isEmpty(); ++i) {
        for (const QString& f : QDir(saida).entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
            if (vistos.contains(f)) continue;
            vistos << f; // whole when it shows: the queue's backend renames it into place
            if (paginasPdf(QDir(saida).filePath(f)) == esperado) novo = QDir(saida).filePath(f);
        }
        if (novo.isEmpty()) QThread::msleep(100);
    }
    ASSERT_FALSE(novo.isEmpty()) << "this case's job did not come out of the queue " << fila.toStdString() << " (new there: "
                                 << QStringList(vistos.mid(antes.size())).join(u' ').toStdString() << ")";
    guardaPdf(novo);
}

// Every demo print map lays the demo sale out on one A4 page with its QR code, "ATCUD:" and
// the code above it, and the signature's four characters before the certification phrase.
TEST_P(LayoutDocumentoTest, EveryDemoMapPrints)
{
    const kvtest::EmpresaCertificada certificada;
    exec(QStringLiteral("UPDATE Documento SET SAFT_Assinatura = '%1' WHERE IdDocumento = 1").arg(certificada.Assinatura()));
    exec("INSERT INTO DocumentoInfo (IdDoc, TpDoc, TpInfoDoc, ObsInfoDoc, OpInfoDoc) VALUES (1, 0, 0, 'Devolução de bens ou serviços', 2)");
    // Paid by card, then in cash with change.
    const int cc = cn().Scalar("SELECT IdTipoPagamento FROM TipoPagamento WHERE CodTipoPagamento = 'CC'").toInt();
    const int num = cn().Scalar("SELECT IdTipoPagamento FROM TipoPagamento WHERE CodTipoPagamento = 'NUM'").toInt();
    exec("INSERT INTO CCorrente (IdCC, IdDocumento, TxtNumDocCC) VALUES (9001, 1, 'FT A/1')");
    exec(QStringLiteral("INSERT INTO MovimentoContaB (IdMovBanco, IdMovConta, IdMovCC, IdTipoMovInterno, DebMovConta, TotalMov, TrocoMov) "
                        "VALUES (9001, 1, 9001, %1, 5, 5, 0), (9002, 1, 9001, %2, 2.38, 10, 7.62)").arg(cc).arg(num));
    for (const char* m : {"FT", "FR", "FS", "NC"}) {
        imprimir().Modelo = QString::fromLatin1(m);
        const QString pdf = corre(1, QStringLiteral("Demo%1.pdf").arg(QString::fromLatin1(m)));
        guardaPdf(pdf);
        const QStringList p = paginasPdf(pdf);
        ASSERT_EQ(p.size(), 1) << m << mensagem().toStdString();
        EXPECT_TRUE(p[0].contains(QStringLiteral("ATCUD:DEMOFT01-1"))) << m << "\n" << p[0].toStdString();
        EXPECT_TRUE(p[0].contains(certificada.Legal())) << m << "\n" << p[0].toStdString();
        EXPECT_TRUE(p[0].contains(QStringLiteral("Artigo de demonstração 3"))) << m;
        // The credit note's page gives its reason, as its ticket does.
        EXPECT_EQ(p[0].contains(QStringLiteral("Motivo: Devolução de bens ou serviços")), QByteArray(m) == "NC") << m << "\n" << p[0].toStdString();
        // Paid at once, the page lists each payment as it was made, then the change.
        const bool pago = QByteArray(m) == "FR" || QByteArray(m) == "FS";
        const QRegularExpression pagamentos(QStringLiteral("Pago Cartão de crédito\\s+5,00\\s.*Pago Numerário\\s+10,00\\s.*Troco\\s+7,62"),
                                            QRegularExpression::DotMatchesEverythingOption);
        EXPECT_EQ(p[0].contains(pagamentos), pago) << m << "\n" << p[0].toStdString();
        const QString png = pngPagina(pdf, 1, 150, QDir(folder()).filePath(QStringLiteral("demo-%1").arg(QString::fromLatin1(m))));
        EXPECT_EQ(codigosLidos(png).size(), 1) << m;
    }
    EXPECT_EQ(controlo(), 0);
}

// The demo invoice page states its lines on one basis, VAT excluded, and says so: a price
// entered with VAT (a café's 0,80 at 13 %) prints as 0,71, as its total; an exempt line shows
// its exemption's reason code in place of a rate; the summary gives each rate's base and VAT.
TEST_P(LayoutDocumentoTest, LinesAndVatSummaryOnOneBasis)
{
    exec("UPDATE LinhaDocumento SET PvpLinhaDoc = 0.80, IvaIncLinhaDoc = 1, IliquidoLinhaDoc = 0, QuantLinhaDoc = 1, LiquidoLinhaDoc = 0.71, "
         "IvaLinhaDoc = 13, DesProduto = 'Café' WHERE IdDocumento = 1 AND NumLinhaDoc = 1");
    exec("UPDATE LinhaDocumento SET IvaLinhaDoc = 0, CodIIVaLinhaDoc = 'M07', DesProduto = 'Livro' WHERE IdDocumento = 1 AND NumLinhaDoc = 2");
    exec("UPDATE Documento SET Iva1 = 13, IncIva1 = 0.71, ValIva1 = 0.09, Iva2 = 23, IncIva2 = 2, ValIva2 = 0.46, Iva3 = 0, IncIva3 = 2, ValIva3 = 0, "
         "Iva4 = -1, IncIva4 = 0, ValIva4 = 0 WHERE IdDocumento = 1");
    for (const char* m : {"FT", "FR", "FS", "NC"}) {
        imprimir().Modelo = QString::fromLatin1(m);
        const QStringList p = paginasPdf(corre(1, QStringLiteral("Iva%1.pdf").arg(QString::fromLatin1(m))));
        ASSERT_EQ(p.size(), 1) << m;
        const QString t = p[0].simplified();
        EXPECT_TRUE(t.contains(QStringLiteral("Preços e totais das linhas sem IVA"))) << m;
        EXPECT_TRUE(t.contains(QStringLiteral("Preço s/IVA Desconto IVA Total s/IVA"))) << m << "\n" << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Café 1,00 0,71 13% 0,71"))) << m << "\n" << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Livro 2,00 1,00 M07 2,00"))) << m << "\n" << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Artigo de demonstração 3 2,00 1,00 23% 2,00"))) << m;
        EXPECT_FALSE(t.contains(QStringLiteral("0,80"))) << m << "\n" << t.toStdString();
        // The summary's three columns, rate by rate (its rows read across one line each).
        for (const char* r : {"13% 0,71 0,09", "23% 2,00 0,46", "0% 2,00 0,00"})
            EXPECT_TRUE(t.contains(QString::fromLatin1(r))) << m << " " << r << "\n" << p[0].toStdString();
    }
}

// The invoice-receipt of a café with 10 % off on the payment screen (Galão 1,40 and Torrada
// 1,80 at 13 %, prices with VAT), and again with the galão's own discount too: on every demo
// map each line prints its quantity, its price and its discount before its net, and the footer
// the gross, the discounts and the net before the VAT and the total, so that what is printed
// adds up to what is stored.
TEST_P(LayoutDocumentoTest, DiscountedDocumentAddsUpOnEveryDemoMap)
{
    // The 10 % of the payment screen alone, then with the galão's own 10 % before it: the galão's
    // net, VAT and discounts as the sale stored them, the document's base, VAT, discounts, total.
    const struct {
        const char *desc1, *liquido, *iva, *descontos, *base, *valorIva, *totDesc, *total, *galao;
    } casos[] = {{"0", "1.11", "0.15", "0.13", "2.54", "0.34", "0.29", "2.88", "Galão 1,00 1,24 0,13 13% 1,11"},
                 {"10", "1.00", "0.13", "0.24", "2.43", "0.32", "0.40", "2.75", "Galão 1,00 1,24 0,24 13% 1,00"}};
    const auto valor = [](QString t) { return t.remove(u'.').replace(u',', u'.').toDouble(); };
    const auto virgula = [](const char* t) { return QString::fromLatin1(t).replace(u'.', u','); };
    const QRegularExpression linha(QStringLiteral("(Galão|Torrada) ([0-9,]+) ([0-9,]+) ([0-9,]+) 13% ([0-9,]+)"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.galao);
        exec("DELETE FROM LinhaDocumento WHERE IdDocumento = 1");
        exec(QStringLiteral("UPDATE Documento SET TotIli = 2.83, TotDesc = %1, TotIva = %2, TotDoc = %3, Iva1 = 13, IncIva1 = %4, ValIva1 = %2 "
                            "WHERE IdDocumento = 1").arg(QString::fromLatin1(c.totDesc), QString::fromLatin1(c.valorIva), QString::fromLatin1(c.total),
                                                         QString::fromLatin1(c.base)));
        // Number, reference, name, price with VAT; net, gross, VAT and discounts, the line's own
        // discount, as the sale stored them.
        for (const QString& l : {QStringLiteral("1, 'GALAO', 'Galão', 1.40, %1, 1.24, %2, %3, %4").arg(QString::fromLatin1(c.liquido), QString::fromLatin1(c.iva),
                                                                                                       QString::fromLatin1(c.descontos), QString::fromLatin1(c.desc1)),
                                 QStringLiteral("2, 'TORRADA', 'Torrada', 1.80, 1.43, 1.59, 0.19, 0.16, 0")})
            exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, RefProduto, DesProduto, PvpLinhaDoc, LiquidoLinhaDoc, "
                                "IliquidoLinhaDoc, TotIvaLinhaDoc, TotDescLinhaDoc, Desc1LinhaDoc, IdProduto, QuantLinhaDoc, IvaLinhaDoc, IvaIncLinhaDoc, "
                                "Desc2LinhaDoc) VALUES (1, %1, 0, 1, 13, 1, 10)")
                     .arg(l));
        for (const char* m : {"FT", "FR", "FS", "NC"}) {
            SCOPED_TRACE(m);
            imprimir().Modelo = QString::fromLatin1(m);
            const QStringList p = paginasPdf(corre(1, QStringLiteral("Desconto%1-%2.pdf").arg(QString::fromLatin1(m), QString::fromLatin1(c.desc1))));
            ASSERT_EQ(p.size(), 1);
            const QString t = p[0].simplified();
            EXPECT_TRUE(t.contains(QString::fromUtf8(c.galao))) << t.toStdString();
            EXPECT_TRUE(t.contains(QStringLiteral("Torrada 1,00 1,59 0,16 13% 1,43"))) << t.toStdString();
            // Each line: quantity x price - discount = net; the nets and the discounts are the footer's.
            double liquidos = 0, descontos = 0, brutos = 0;
            int linhas = 0;
            for (auto i = linha.globalMatch(t); i.hasNext(); ++linhas) {
                const auto x = i.next();
                const double bruto = valor(x.captured(2)) * valor(x.captured(3));
                EXPECT_NEAR(bruto - valor(x.captured(4)), valor(x.captured(5)), 0.005) << x.captured(0).toStdString();
                brutos += bruto;
                descontos += valor(x.captured(4));
                liquidos += valor(x.captured(5));
            }
            EXPECT_EQ(linhas, 2);
            const QRegularExpression rodape(QStringLiteral("Total ilíquido ([0-9,]+) .*Descontos ([0-9,]+) .*Total s/ IVA ([0-9,]+) .*Total IVA ([0-9,]+) .*Total ([0-9,]+)"));
            const auto r = rodape.match(t);
            ASSERT_TRUE(r.hasMatch()) << t.toStdString();
            EXPECT_NEAR(valor(r.captured(1)), brutos, 0.001);
            EXPECT_NEAR(valor(r.captured(2)), descontos, 0.001);
            EXPECT_NEAR(valor(r.captured(3)), liquidos, 0.001);
            EXPECT_NEAR(valor(r.captured(1)) - valor(r.captured(2)), valor(r.captured(3)), 0.001);
            EXPECT_NEAR(valor(r.captured(3)) + valor(r.captured(4)), valor(r.captured(5)), 0.001);
            EXPECT_EQ(r.captured(5), virgula(c.total));
            EXPECT_EQ(r.captured(4), virgula(c.valorIva));
            EXPECT_TRUE(t.contains(QStringLiteral("13% %1 %2").arg(virgula(c.base), virgula(c.valorIva)))) << t.toStdString();
        }
    }
}

// The morning's lines of a café: 3 toasts at 1,80 with VAT, 15 % off (gross 4,78 without
// VAT), 0,347 kg of cheese at 9,90 with VAT (3,25), less 0,16. Every demo map prints the
// weighed quantity as sold and each price with the decimals that make quantity x price less
// the discount the printed line, to the cent.
TEST_P(LayoutDocumentoTest, WeighedAndDiscountedLinesAddUpAsPrinted)
{
    exec("DELETE FROM LinhaDocumento WHERE IdDocumento = 1");
    exec("UPDATE Documento SET TotIli = 8.03, TotDesc = 1.07, TotIva = 0.69, TotDoc = 7.65, Iva1 = 13, IncIva1 = 3.87, ValIva1 = 0.50, "
         "Iva2 = 6, IncIva2 = 3.09, ValIva2 = 0.19 WHERE IdDocumento = 1");
    for (const char* l : {"1, 'TORRADA', 'Torrada', 1.80, 3, 13, 3.87, 4.78, 0.50, 0.91, 15",
                          "2, 'QUEIJO', 'Queijo', 9.90, 0.347, 6, 3.09, 3.25, 0.19, 0.16, 0"})
        exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, RefProduto, DesProduto, PvpLinhaDoc, QuantLinhaDoc, IvaLinhaDoc, "
                            "LiquidoLinhaDoc, IliquidoLinhaDoc, TotIvaLinhaDoc, TotDescLinhaDoc, Desc1LinhaDoc, IdProduto, IvaIncLinhaDoc, "
                            "Desc2LinhaDoc) VALUES (1, %1, 1, 1, 0)")
                 .arg(QString::fromLatin1(l)));
    const auto valor = [](QString t) { return t.remove(u'.').replace(u',', u'.').toDouble(); };
    const QRegularExpression linha(QStringLiteral("(Torrada|Queijo) ([0-9,]+) ([0-9,]+) ([0-9,]+) (?:13|6)% ([0-9,]+)"));
    for (const char* m : {"FT", "FR", "FS", "NC"}) {
        SCOPED_TRACE(m);
        imprimir().Modelo = QString::fromLatin1(m);
        const QStringList p = paginasPdf(corre(1, QStringLiteral("Pesado%1.pdf").arg(QString::fromLatin1(m))));
        ASSERT_EQ(p.size(), 1);
        const QString t = p[0].simplified();
        EXPECT_TRUE(t.contains(QStringLiteral("Queijo 0,347 9,37 0,16 6% 3,09"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Torrada 3,00 1,593 0,91 13% 3,87"))) << t.toStdString();
        int linhas = 0;
        for (auto i = linha.globalMatch(t); i.hasNext(); ++linhas) {
            const auto x = i.next();
            const long long bruto = std::llround(valor(x.captured(2)) * valor(x.captured(3)) * 100);
            EXPECT_EQ(bruto - std::llround(valor(x.captured(4)) * 100), std::llround(valor(x.captured(5)) * 100)) << x.captured(0).toStdString();
        }
        EXPECT_EQ(linhas, 2);
    }
}

// A document printed once is never headed "Original" again, on any demo map, with the
// company's copy control off as the demo has it: the reprint of an annulled invoice says
// "2.ª Via" (the second copy "2.ª Via - Duplicado"), its state, and keeps its ATCUD, QR code and
// certification phrase.
TEST_P(LayoutDocumentoTest, AReprintIsACopyOnEveryDemoMap)
{
    const kvtest::EmpresaCertificada certificada;
    const bool ctr = config::configBase().CtrPrint;
    const auto repoe = qScopeGuard([&] { config::configBase().CtrPrint = ctr; });
    config::configBase().CtrPrint = false;
    exec(QStringLiteral("UPDATE Documento SET SAFT_Assinatura = '%1' WHERE IdDocumento = 1").arg(certificada.Assinatura()));
    imprimir().nVias = 2;
    for (const char* m : {"FT", "FR", "FS", "NC"}) {
        imprimir().Modelo = QString::fromLatin1(m);
        execSemGuarda("UPDATE Documento SET PrintDoc = 0, Facturado = 1 WHERE IdDocumento = 1");
        const QStringList primeira = paginasPdf(corre(1, QStringLiteral("Primeira%1.pdf").arg(QString::fromLatin1(m))));
        ASSERT_EQ(primeira.size(), 2) << m;
        EXPECT_TRUE(primeira[0].contains(QStringLiteral("Original"))) << m << "\n" << primeira[0].toStdString();
        EXPECT_TRUE(primeira[1].contains(QStringLiteral("Duplicado")) && !primeira[1].contains(QStringLiteral("Original"))) << m;
        EXPECT_FALSE(primeira[0].contains(QStringLiteral("2.ª Via"))) << m;
        // Printed, then annulled (its reason in the log, as the annulment writes it): the state
        // change keeps the mark.
        exec("UPDATE Documento SET PrintDoc = 1 WHERE IdDocumento = 1");
        execSemGuarda("INSERT INTO InfoBase (LocalST, IdRefST, EstadoST, DescST) VALUES (1, 1, 2, 'ENGANO NO CLIENTE')");
        // The annulled state as a fixture (the program's annulment, with its reversals, is tested
        // where it is made).
        execSemGuarda("UPDATE Documento SET Facturado = 2 WHERE IdDocumento = 1");
        const QString pdf = corre(1, QStringLiteral("Reimpressa%1.pdf").arg(QString::fromLatin1(m)));
        guardaPdf(pdf);
        const QStringList p = paginasPdf(pdf);
        ASSERT_EQ(p.size(), 2) << m;
        for (int i = 0; i < 2; ++i) {
            EXPECT_FALSE(p[i].contains(QStringLiteral("Original"))) << m << i << "\n" << p[i].toStdString();
            EXPECT_TRUE(p[i].contains(i == 0 ? QStringLiteral("2.ª Via") : QStringLiteral("2.ª Via - Duplicado"))) << m << i << "\n" << p[i].toStdString();
            EXPECT_TRUE(p[i].contains(QStringLiteral("Documento Anulado"))) << m << i;
            EXPECT_TRUE(p[i].contains(QStringLiteral("ATCUD:DEMOFT01-1"))) << m << i;
            EXPECT_TRUE(p[i].contains(certificada.Legal())) << m << i << "\n" << p[i].toStdString();
        }
        const QString png = pngPagina(pdf, 1, 150, QDir(folder()).filePath(QStringLiteral("reimpressa-%1").arg(QString::fromLatin1(m))));
        EXPECT_EQ(codigosLidos(png), QStringList{kvtest::valor(DV2004RotinasBase::TextoQRCodeDocumento(1, cn()))}) << m;
    }
    EXPECT_EQ(controlo(), 0);
}

// 40 lines at 25 a page in two copies: each copy has two pages, the lines follow their slots,
// the copy captions follow the copy, and the rows written match the pagination.
TEST_P(LayoutDocumentoTest, LongDocumentCopiesAndPages)
{
    venda(2, 40);
    imprimir().nVias = 2;
    const QString pdf = corre(2, QStringLiteral("FaturaLonga.pdf"));
    guardaPdf(pdf);
    const QStringList p = paginasPdf(pdf);
    ASSERT_EQ(p.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(p[i].contains(i < 2 ? QStringLiteral("Original") : QStringLiteral("Duplicado"))) << i;
        EXPECT_FALSE(p[i].contains(i < 2 ? QStringLiteral("Duplicado") : QStringLiteral("Original"))) << i;
        EXPECT_TRUE(p[i].contains(QStringLiteral("Página %1").arg(i % 2 + 1))) << i;
        EXPECT_TRUE(p[i].contains(QStringLiteral("Artigo de demonstração %1").arg(i % 2 ? 26 : 1))) << i;
        EXPECT_EQ(p[i].contains(QStringLiteral("Artigo de demonstração 25")), i % 2 == 0) << i;
        EXPECT_TRUE(p[i].contains(QStringLiteral("FT A/2"))) << i;
    }
    pngPagina(pdf, 1, 72, saidaTestes(QStringLiteral("print")) + QStringLiteral("/FaturaLonga-") + kvtest::engineName(engine()));
    // A copy range prints only those copies.
    imprimir().PaginaInicial = imprimir().PaginaFinal = 2;
    const QStringList so2 = paginasPdf(corre(2, QStringLiteral("FaturaLongaVia2.pdf")));
    ASSERT_EQ(so2.size(), 2);
    EXPECT_TRUE(so2[0].contains(QStringLiteral("Duplicado")));
    EXPECT_EQ(controlo(), 0);
}

// The control rows of the pagination, as the layout sees them (looked at from the preview
// hand-over, before the run removes them).
TEST_P(LayoutDocumentoTest, ControlRowsFollowThePagination)
{
    exec("INSERT INTO Modelos (CodModelo, TipoModelo, ConfModelo) VALUES ('SEM', 1, 'E1\tAltura=300\nE2\tAltura=200\nE3\tAltura=300')");
    struct Caso {
        int linhas, porPagina, vias, paginas, nSlots, ultimaPagina;
    } casos[] = {{23, 10, 2, 3, 30, 3}, {20, 10, 1, 2, 20, 2}, {40, 25, 2, 2, 50, 2}, {3, 1, 3, 3, 3, 3}};
    int id = 10;
    for (const Caso& c : casos) {
        venda(++id, c.linhas);
        ClsImprimir& j = imprimir();
        j.Modelo = QStringLiteral("SEM");
        j.nLinhas = qint16(c.porPagina);
        j.nVias = qint16(c.vias);
        j.Tipo = 0;
        j.Filtro = QStringLiteral("IdDocumento = %1").arg(id);
        int vias = -1, linhas = -1, paginas = -1, ultima = -1, paginasRel = -1;
        j.MostraRelatorio = [&](std::shared_ptr<report::Relatorio> l, bool) {
            vias = cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM ControloVia WHERE IdDocumento = %1").arg(id)).toInt();
            paginas = cn().Scalar(QStringLiteral("SELECT MAX(NumTotPag) FROM ControloVia WHERE IdDocumento = %1").arg(id)).toInt();
            linhas = cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM ControloLinha WHERE IdDocumento = %1").arg(id)).toInt();
            ultima = cn().Scalar(QStringLiteral("SELECT MAX(NumPagLinha) FROM ControloLinha WHERE IdDocumento = %1").arg(id)).toInt();
            paginasRel = l->PageCount();
        };
        EXPECT_TRUE(prepara()) << mensagem().toStdString();
        EXPECT_EQ(vias, c.vias * c.paginas) << c.linhas;
        EXPECT_EQ(paginas, c.vias ? c.paginas : 0) << c.linhas;
        EXPECT_EQ(linhas, c.nSlots) << c.linhas;
        EXPECT_EQ(ultima, c.ultimaPagina) << c.linhas;
        EXPECT_EQ(paginasRel, c.vias * c.paginas) << c.linhas;
        EXPECT_EQ(controlo(), 0) << c.linhas;
    }
    // No copies: nothing laid out, said so, nothing left.
    venda(30, 5);
    imprimir().nVias = 0;
    imprimir().Filtro = QStringLiteral("IdDocumento = 30");
    kvtest::dialogs().clear();
    const QString semDocumentos = QStringLiteral("Não existem documentos no intervalo indicado.");
    EXPECT_FALSE(prepara());
    EXPECT_EQ(ultima_.resultado().tipo(), platform::Falha::Recusada);
    EXPECT_EQ(mensagem(), semDocumentos);
    EXPECT_EQ(controlo(), 0);
    // No document with lines: refused in the same words, nothing left, nothing shown.
    imprimir().Filtro = QStringLiteral("IdDocumento = 999");
    EXPECT_FALSE(prepara());
    EXPECT_EQ(ultima_.resultado().tipo(), platform::Falha::Recusada);
    EXPECT_EQ(mensagem(), semDocumentos);
    EXPECT_EQ(controlo(), 0);
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
}

// Each failure: a clear message, the document not marked, no control rows left, no PDF.
TEST_P(LayoutDocumentoTest, FailuresLeaveTheDocumentAsItWas)
{
    exec("INSERT INTO Modelos (CodModelo, TipoModelo, ConfModelo) VALUES ('X2', 2, '')");
    exec("INSERT INTO Modelos (CodModelo, TipoModelo, ConfModelo) VALUES ('SQLMAU', 1, "
         "'E1\tAltura=500\nE2\tAltura=260\nE3\tAltura=500\nE4\tSeccao=0\ttexto=Condição\tVisivel=20\tcmdSQL=SELECT COUNT(*) FROM NaoExiste WHERE IdDocumento = ![D]\tLargura=2000\tAltura=260')");
    const QString bloqueada = QDir(folder()).filePath(QStringLiteral("bloqueada"));
    QDir().mkpath(bloqueada);
    QFile::setPermissions(bloqueada, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    struct Caso {
        const char* modelo;
        QString ficheiro;
        const char* mensagem;
        std::optional<platform::Falha> tipo; // checked where the step decides it
    } casos[] = {
        {"NAOEXISTE", "a.pdf", "MODELO DE Documento NÃO REGISTADO", platform::Falha::Recusada},
        {"X2", "b.pdf", "MODELO DE Documento NÃO REGISTADO\rOU MAL CONFIGURADO", platform::Falha::Recusada},
        {"SQLMAU", "c.pdf", "A condição SQL do elemento E4 do modelo SQLMAU falhou", platform::Falha::Motor},
        {"FT", "bloqueada/d.pdf", "ExportPDF:", std::nullopt},
    };
    const bool root = QFileInfo(bloqueada).isWritable();
    for (Caso c : casos) {
        if (root && QString::fromLatin1(c.modelo) == u"FT") {
            // Running as root: a folder that does not exist and cannot be made stands in.
            c.ficheiro = QStringLiteral("/proc/naoexiste/d.pdf");
        }
        kvtest::dialogs().clear();
        imprimir().Modelo = QString::fromLatin1(c.modelo);
        const QString destino = c.ficheiro.startsWith(u'/') ? c.ficheiro : QDir(folder()).filePath(c.ficheiro);
        imprimir().Filtro = QStringLiteral("IdDocumento = 1");
        imprimir().Ficheiro = destino;
        EXPECT_FALSE(prepara()) << c.modelo;
        EXPECT_TRUE(mensagem().startsWith(QString::fromUtf8(c.mensagem))) << c.modelo << ": " << mensagem().toStdString();
        if (c.tipo) { EXPECT_EQ(ultima_.resultado().tipo(), *c.tipo) << c.modelo; }
        if (c.tipo == platform::Falha::Motor) {
            // The engine's words, which name the missing table, go to the technician apart.
            EXPECT_TRUE(ultima_.resultado().textoMotor().contains(QStringLiteral("NaoExiste"), Qt::CaseInsensitive)) << c.modelo;
            EXPECT_FALSE(mensagem().contains(QStringLiteral("NaoExiste"), Qt::CaseInsensitive)) << mensagem().toStdString();
        }
        // Told by the screen that asked, never from below it.
        EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << c.modelo << ": " << kvtest::dialogs().messages().join('|').toStdString();
        EXPECT_FALSE(QFile::exists(destino)) << c.modelo;
        EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 0) << c.modelo;
        EXPECT_EQ(controlo(), 0) << c.modelo;
    }
    QFile::setPermissions(bloqueada, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A model the engine cannot read is the engine's failure, never "not registered": the operator
// would register it again. Nothing is laid out, marked or left.
TEST_P(LayoutDocumentoTest, ModelThatCannotBeReadIsNotCalledMissing)
{
    exec("ALTER TABLE Modelos RENAME TO ModelosGuardados");
    imprimir().Filtro = QStringLiteral("IdDocumento = 1");
    imprimir().Ficheiro = QDir(folder()).filePath(QStringLiteral("ilegivel.pdf"));
    EXPECT_FALSE(prepara());
    EXPECT_EQ(ultima_.resultado().tipo(), platform::Falha::Motor) << mensagem().toStdString();
    EXPECT_FALSE(mensagem().contains(QStringLiteral("NÃO REGISTADO"))) << mensagem().toStdString();
    EXPECT_FALSE(ultima_.resultado().textoMotor().isEmpty());
    EXPECT_FALSE(QFile::exists(imprimir().Ficheiro));
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 0);
    EXPECT_EQ(controlo(), 0);
}

// A preview marks nothing; the window gets the laid-out report.
TEST_P(LayoutDocumentoTest, PreviewMarksNothing)
{
    std::shared_ptr<report::Relatorio> visto;
    imprimir().MostraRelatorio = [&](std::shared_ptr<report::Relatorio> l, bool) { visto = std::move(l); };
    imprimir().Tipo = 0;
    corre(1, QStringLiteral("nada.pdf"));
    ASSERT_TRUE(visto);
    EXPECT_EQ(visto->PageCount(), 1);
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 0);
    EXPECT_EQ(controlo(), 0);
}

// Field codes, queries with record markers, expressions on a field's value and SQL
// visibility conditions, each read back from the printed page.
TEST_P(LayoutDocumentoTest, FieldCodesExpressionsAndConditions)
{
    struct Caso {
        const char* elemento;
        const char* esperado; // nullptr: must not print
        const char* ausente = nullptr;
    } casos[] = {
        {"Especial=1\tcmdSQL=$@Empresa: $E", "Empresa: EMPRESA DE DEMONSTRAÇÃO"},
        {"Especial=1\tcmdSQL=$xx\ttexto=Vazio", nullptr, "Vazio"},
        {"Especial=1\tcmdSQL=SELECT DesProduto FROM LinhaDocumento WHERE IdDocumento = ![d] ORDER BY NumLinhaDoc\tFormato=/",
         "Artigo de demonstração 1 / Artigo de demonstração 2 / Artigo de demonstração 3"},
        {"Especial=1\tcmdSQL=SELECT Nada FROM NaoExiste", "#Erro#"},
        {"CampoNome=NomeCliente\tcmdSQL=>", "CONSUMIDOR FINAL"},
        {"CampoNome=NomeCliente\tcmdSQL=S2,3\ttexto=Corte:", "Corte: ons\n"},
        {"CampoNome=NomeCliente\tcmdSQL=I[{}]", "[Consumidor final]"},
        {"CampoNome=NomeCliente\tcmdSQL=D5\ttexto=Fim:", "Fim: final"},
        {"CampoNome=TotDoc\tcmdSQL=*2\tFormato=0.00", "14,76"},
        {"CampoNome=TotDoc\tcmdSQL=/0\tFormato=0.00\ttexto=Div:", "Div: 7,38"},
        {"CampoNome=TotDoc\tExtenso=1\tFormato=EUROS", "cêntimos"},
        {"texto=UMA LINHA 1\tVisivel=20\tcmdSQL=SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = ![D] AND NumLinhaDoc = 1", "UMA LINHA 1"},
        {"texto=TRES LINHAS\tVisivel=20\tcmdSQL=SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = ![D]", nullptr, "TRES LINHAS"},
    };
    QString conf = QStringLiteral("E1\tAltura=5000\nE2\tAltura=300\nE3\tAltura=300\n");
    int n = 4;
    for (const Caso& c : casos) {
        conf += QStringLiteral("E%1\tSeccao=0\tEsquerda=0\tTopo=%2\tLargura=10000\tAltura=280\tLetraName=DejaVu Sans\tLetraSize=9\t").arg(n).arg((n - 4) * 320)
              + QString::fromUtf8(c.elemento) + u'\n';
        ++n;
    }
    // A detail query on the line being formatted.
    conf += QStringLiteral("E%1\tSeccao=1\tEspecial=1\tcmdSQL=SELECT NumLinhaDoc * 10 FROM LinhaDocumento WHERE IdLinhaDoc = ![L]\tLargura=3000\tAltura=280\n").arg(n);
    db::Connection& c = cn();
    ASSERT_GE(c.Execute("INSERT INTO Modelos (CodModelo, TipoModelo, ConfModelo) VALUES ('CODIGOS', 1, ?)", {conf}), 1) << c.lastError().toStdString();
    imprimir().Modelo = QStringLiteral("CODIGOS");
    const QString pdf = corre(1, QStringLiteral("Codigos.pdf"));
    guardaPdf(pdf);
    QStringList p = paginasPdf(pdf);
    ASSERT_EQ(p.size(), 1) << mensagem().toStdString();
    p[0].replace(QRegularExpression(QStringLiteral(" +\n")), QStringLiteral("\n"));
    for (const Caso& k : casos) {
        if (k.esperado) { EXPECT_TRUE(p[0].contains(QString::fromUtf8(k.esperado))) << k.elemento << "\n" << p[0].toStdString(); }
        if (k.ausente) { EXPECT_FALSE(p[0].contains(QString::fromUtf8(k.ausente))) << k.elemento; }
    }
    const QStringList linhas = p[0].split(u'\n');
    EXPECT_TRUE(linhas.contains(QStringLiteral("10"))) << "the detail query runs on each line";
    EXPECT_TRUE(linhas.contains(QStringLiteral("30")));
}

// The data source's derived columns as the layouts name them: the final consumer's number in
// words, reverse-charge VAT, the paper date, the line's discounts as one text, the company's
// copy names, the financial discount apart from the commercial one.
TEST_P(LayoutDocumentoTest, DerivedColumnsOfTheDataSource)
{
    exec(QStringLiteral("UPDATE Documento SET NContribuinteCliente = '999 999.990', MercCeeDoc = 3, DataDocumento = '  ', "
                        "TotDesc = 1.5, TotDescFinDoc = 0.4, TotIvaFinDoc = 0.09, PDescFinDoc = 2 WHERE IdDocumento = 1"));
    exec(QStringLiteral("UPDATE DescViaDoc SET DescViaDoc = 'Original do cliente' WHERE NumViaDoc = 1"));
    exec(QStringLiteral("UPDATE LinhaDocumento SET Desc1LinhaDoc = 10, D3LinhaDoc = 5 WHERE IdDocumento = 1 AND NumLinhaDoc = 1"));
    exec(QStringLiteral("UPDATE LinhaDocumento SET Desc2LinhaDoc = 5 WHERE IdDocumento = 1 AND NumLinhaDoc = 2"));
    QString conf = QStringLiteral("E1\tAltura=3000\nE2\tAltura=400\nE3\tAltura=300\n");
    const char* cabecalho[] = {"CampoNome=NContribuinteCliente\ttexto=NIF:", "CampoNome=MsgIva", "CampoNome=DataDocPapel\ttexto=Data:",
                               "CampoNome=TotLiq\tFormato=0.00\ttexto=Liquido:", "CampoNome=DescViaDoc\ttexto=Via:",
                               "CampoNome=DescFinanceiro\tFormato=0.00\ttexto=DF:", "CampoNome=IvaDescFinanceiro\tFormato=0.00\ttexto=IDF:",
                               "CampoNome=PercDescFin\tFormato=0.00\ttexto=PDF:", "CampoNome=DescComercial\tFormato=0.00\ttexto=DC:"};
    int n = 4;
    for (const char* e : cabecalho) {
        conf += QStringLiteral("E%1\tSeccao=0\tEsquerda=0\tTopo=%2\tLargura=10000\tAltura=280\tLetraName=DejaVu Sans\tLetraSize=9\t")
                    .arg(n).arg((n - 4) * 320)
              + QString::fromUtf8(e) + u'\n';
        ++n;
    }
    conf += QStringLiteral("E%1\tSeccao=1\tEsquerda=0\tTopo=0\tLargura=6000\tAltura=280\tLetraName=DejaVu Sans\tLetraSize=9\t"
                           "CampoNome=Descontos\ttexto=D:\n").arg(n);
    ASSERT_GE(cn().Execute("INSERT INTO Modelos (CodModelo, TipoModelo, ConfModelo) VALUES ('DERIVADAS', 1, ?)", {conf}), 1)
        << cn().lastError().toStdString();
    imprimir().Modelo = QStringLiteral("DERIVADAS");
    const QString pdf = corre(1, QStringLiteral("Derivadas.pdf"));
    guardaPdf(pdf);
    QStringList p = paginasPdf(pdf);
    ASSERT_EQ(p.size(), 1) << mensagem().toStdString();
    const QString t = p[0];
    for (const char* esperado : {"NIF: Consumidor final", "Iva devido pelo adquirente", "Data: 2026-03-05", "Liquido: 4,50",
                                 "Via: Original do cliente", "DF: 0,40", "IDF: 0,09", "PDF: 2,00", "DC: 1,10", "D: 10,00 + 5,00", "D: 5,00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("999"))) << t.toStdString();
}

TEST(DescontosLinha, OnlyThoseAboveZeroJoined)
{
    struct Caso {
        QList<QVariant> d;
        const char* texto;
    } casos[] = {
        {{10, 0, 5, 0, 0}, "10,00 + 5,00"},
        {{0, 5, 0, 0, 0}, "5,00"},
        {{0, 0, 0, 0, 0}, ""},
        {{QVariant(), QStringLiteral("2.5"), 0, 0, 1}, "2,50 + 1,00"},
        {{100, 33.333, 0, 0, 0}, "100,00 + 33,33"},
    };
    for (const Caso& c : casos) EXPECT_EQ(arDocCfg::Descontos(c.d), QString::fromUtf8(c.texto)) << c.texto;
}

// The dispatch sends a demo type whose print model is a page layout through the job: a
// PDF file of the demo sale, its name handed back.
TEST_P(LayoutDocumentoTest, DispatchPrintsTheDemoTypeThroughItsLayout)
{
    DV2004RotinasBase::DefineLigacaoPrincipal(connectionString());
    Cls2004Numeracao tipo;
    tipo.setAdoNum(&cn());
    ASSERT_TRUE(tipo.CarregaDocumento(tipoFT_, QString()));
    EXPECT_EQ(tipo.ModeloImpressao(), QStringLiteral("FT"));
    QString mail, ficheiro = QDir(folder()).filePath(QStringLiteral("Despacho.pdf"));
    bool pageByPage = false;
    qint16 modo = 4;
    EXPECT_TRUE(impressao::Mostra(Brel2004Rotinas::ImprimirDocumento(tipo, QStringLiteral("IdDocumento = 1"), modo, QStringLiteral("IdDocumento"), {}, {}, false,
                                                   {}, {}, -1, -1, mail, ficheiro, false, 1, Currency(), true, true, -1, pageByPage)));
    EXPECT_EQ(ficheiro, QDir(folder()).filePath(QStringLiteral("Despacho.pdf")));
    const QStringList p = paginasPdf(ficheiro);
    ASSERT_EQ(p.size(), 1) << kvtest::dialogs().messages().join('|').toStdString();
    EXPECT_TRUE(p[0].contains(QStringLiteral("FT A/1")));
    // The demo types give mail no lines per page of its own: the mailed PDF carries every line.
    EXPECT_EQ(tipo.NumLinhasMail(), tipo.NumLinhas());
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(p[0].contains(QStringLiteral("Artigo de demonstração %1").arg(n))) << n << "\n" << p[0].toStdString();
    EXPECT_EQ(controlo(), 0);
}

// The recipient's data that cannot be read: the document still becomes its PDF, unsigned, and
// the read's failure is answered as a notice in the error box, the engine's words apart.
TEST_P(LayoutDocumentoTest, DispatchGoesOnWithoutTheRecipientsData)
{
    DV2004RotinasBase::DefineLigacaoPrincipal(connectionString());
    Cls2004Numeracao tipo;
    tipo.setAdoNum(&cn());
    ASSERT_TRUE(tipo.CarregaDocumento(tipoFT_, QString()));
    QString mail, ficheiro = QDir(folder()).filePath(QStringLiteral("SemDados.pdf"));
    bool pageByPage = false;
    qint16 modo = 4;
    kvtest::dialogs().clear();
    db::FaultInjection::failMatching(QStringLiteral("AS MyEmail"), &cn());
    const impressao::Impressao r = Brel2004Rotinas::ImprimirDocumento(tipo, QStringLiteral("IdDocumento = 1"), modo, QStringLiteral("IdDocumento"), {},
                                                                      {}, false, {}, {}, -1, -1, mail, ficheiro, false, 1, Currency(), true, true,
                                                                      -1, pageByPage);
    db::FaultInjection::clear();
    ASSERT_TRUE(kvtest::feito(r));
    EXPECT_EQ(paginasPdf(ficheiro).size(), 1);
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << "the dispatch shows nothing";
    ASSERT_EQ(r->size(), 1);
    EXPECT_EQ(r->front().caixa, impressao::Aviso::Caixa::Erro);
    EXPECT_EQ(r->front().texto, QStringLiteral("OBTER DADOS (EMAIL/ASSINATURA) PARA ESTE DOCUMENTO"));
    EXPECT_FALSE(r->front().motor.isEmpty());
}

// A direct print goes where the station's printer definition says: a numbered PDF per job
// in a folder, a PDF file, a CUPS queue (a missing one named), the preview; only what reached
// its output is marked printed. Works on a machine without any printer.
TEST_P(LayoutDocumentoTest, DirectPrintGoesWhereThePrinterDefinitionSays)
{
    DV2004RotinasBase::DefineLigacaoPrincipal(connectionString());
    Brel2004Rotinas::setPastaImpressao(folder());
    Cls2004Numeracao tipo;
    tipo.setAdoNum(&cn());
    ASSERT_TRUE(tipo.CarregaDocumento(tipoFT_, QString()));
    QDir(folder()).mkpath(QStringLiteral("saida"));
    int previas = 0;
    imprimir().MostraRelatorio = [&](std::shared_ptr<report::Relatorio> l, bool modal) {
        EXPECT_FALSE(modal);
        EXPECT_EQ(l->PageCount(), 1);
        ++previas;
    };
    struct Caso {
        const char* printer;
        QString ficheiro;    // what must exist afterwards, relative to the folder
        const char* mensagem; // the start of the failure's message, "" when none
        bool marcado;
    } casos[] = {
        {"impressoes/a4/", "impressoes/a4/000001.pdf", "", true},
        {"pdf:impressoes/a4/", "impressoes/a4/000002.pdf", "", true},
        {"pdf:saida/ft.pdf", "saida/ft.pdf", "", true},
        {"saida/outra.PDF", "saida/outra.PDF", "", true},
        {"pdf:naoha/ft.pdf", {}, "PREPARAR IMPRESSÃO\r", false},
        {"cups:FilaQueNaoHa", {}, "PREPARAR IMPRESSÃO\rFilaQueNaoHa: impressora inexistente", false},
        {"FilaQueNaoHa", {}, "PREPARAR IMPRESSÃO\rFilaQueNaoHa: impressora inexistente", false},
        {"visualizar", {}, "", false},
    };
    for (const Caso& c : casos) {
        exec("UPDATE Documento SET PrintDoc = 0");
        ASSERT_TRUE(platform::writeFile(QDir(folder()).filePath(QStringLiteral("PAGINAS.txt")),
                                        QByteArray("/* A4 */\r\nPRINTER=") + c.printer + "\r\n"));
        kvtest::dialogs().clear();
        QString mail, ficheiro;
        bool pageByPage = false;
        qint16 modo = 1;
        // A print that failed is never told as printed.
        EXPECT_EQ(impressao::Mostra(Brel2004Rotinas::ImprimirDocumento(tipo, QStringLiteral("IdDocumento = 1"), modo, QStringLiteral("IdDocumento"), {},
                                                     QStringLiteral("PAGINAS"), false, {}, {}, -1, -1, mail, ficheiro, false, 1, Currency(),
                                                     true, true, -1, pageByPage)),
                  !*c.mensagem)
            << c.printer;
        const QStringList vistas = kvtest::dialogs().messages();
        if (*c.mensagem) EXPECT_TRUE(vistas.size() == 1 && vistas[0].startsWith(QString::fromUtf8(c.mensagem))) << c.printer << ": " << vistas.join('|').toStdString();
        else EXPECT_TRUE(vistas.isEmpty()) << c.printer << ": " << vistas.join('|').toStdString();
        if (!c.ficheiro.isEmpty()) {
            const QStringList p = paginasPdf(QDir(folder()).filePath(c.ficheiro));
            ASSERT_EQ(p.size(), 1) << c.printer;
            EXPECT_TRUE(p[0].contains(QStringLiteral("FT A/1"))) << c.printer;
        }
        EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), c.marcado ? 1 : 0) << c.printer;
        EXPECT_EQ(controlo(), 0) << c.printer;
    }
    EXPECT_EQ(previas, 1);
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(QStringLiteral("naoha"))));
    // The pages went out but the engine refused the mark: not told as printed, the reason shown
    // once, the document unmarked.
    {
        ASSERT_TRUE(platform::writeFile(QDir(folder()).filePath(QStringLiteral("PAGINAS.txt")), QByteArray("PRINTER=pdf:saida/semmarca.pdf\r\n")));
        exec("UPDATE Documento SET PrintDoc = 0");
        kvtest::dialogs().clear();
        QString mail, ficheiro;
        bool pageByPage = false;
        qint16 modo = 1;
        db::FaultInjection::failMatching(QStringLiteral("^UPDATE Documento SET PrintDoc"), &cn());
        const bool impresso = impressao::Mostra(Brel2004Rotinas::ImprimirDocumento(tipo, QStringLiteral("IdDocumento = 1"), modo, QStringLiteral("IdDocumento"), {},
                                                                 QStringLiteral("PAGINAS"), false, {}, {}, -1, -1, mail, ficheiro, false, 1,
                                                                 Currency(), true, true, -1, pageByPage));
        db::FaultInjection::clear();
        EXPECT_FALSE(impresso);
        const QStringList vistas = kvtest::dialogs().messages();
        EXPECT_TRUE(vistas.size() == 1 && vistas[0].startsWith(QStringLiteral("Não foi possível marcar o documento como impresso: ")))
            << vistas.join('|').toStdString();
        EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 0);
        EXPECT_EQ(controlo(), 0);
    }
    // A printer definition that is not there: said so, nothing printed.
    kvtest::dialogs().clear();
    QString mail, ficheiro;
    bool pageByPage = false;
    qint16 modo = 1;
    EXPECT_FALSE(impressao::Mostra(Brel2004Rotinas::ImprimirDocumento(tipo, QStringLiteral("IdDocumento = 1"), modo, QStringLiteral("IdDocumento"), {},
                                                    QStringLiteral("NAOHA"), false, {}, {}, -1, -1, mail, ficheiro, false, 1, Currency(), true,
                                                    true, -1, pageByPage)));
    EXPECT_EQ(kvtest::dialogs().messages().size(), 1);
    Brel2004Rotinas::setPastaImpressao(QString());
}

// Printed with no printer named (as the production document screen does), the page job goes
// to the map's printer through the station's definition of that name; a printer the caller
// names comes first; a map printer with neither a definition nor a queue is named in the message.
TEST_P(LayoutDocumentoTest, MapsPrinterGoesThroughTheStationsDefinition)
{
    DV2004RotinasBase::DefineLigacaoPrincipal(connectionString());
    Brel2004Rotinas::setPastaImpressao(folder());
    Cls2004Numeracao tipo;
    tipo.setAdoNum(&cn());
    ASSERT_TRUE(tipo.CarregaDocumento(tipoFT_, QString()));
    ASSERT_TRUE(platform::writeFile(QDir(folder()).filePath(QStringLiteral("A4.txt")), QByteArray("/* A4 */\r\nPRINTER=impressoes/a4/\r\n")));
    ASSERT_TRUE(platform::writeFile(QDir(folder()).filePath(QStringLiteral("OUTRA.txt")), QByteArray("PRINTER=pdf:outra.pdf\r\n")));
    ASSERT_TRUE(platform::writeFile(QDir(folder()).filePath(QStringLiteral("VER.txt")), QByteArray("PRINTER=visualizar\r\n")));
    int previas = 0;
    imprimir().MostraRelatorio = [&](std::shared_ptr<report::Relatorio>, bool) { ++previas; };
    struct Caso {
        const char* mapa;       // the map's printer
        const char* impressora; // the caller's printer
        const char* ficheiro;   // what must exist afterwards, relative to the folder; "" none
        const char* mensagem;   // the failure's message, "" when none
    } casos[] = {
        {"A4", "", "impressoes/a4/000001.pdf", ""},
        {"A4", "OUTRA", "outra.pdf", ""},
        {"FilaQueNaoHa", "", "", "PREPARAR IMPRESSÃO\rFilaQueNaoHa: impressora inexistente"},
        {"../A4", "", "", "PREPARAR IMPRESSÃO\r../A4: impressora inexistente"},
        {"VER", "", "", ""},
    };
    for (const Caso& c : casos) {
        exec("UPDATE Documento SET PrintDoc = 0");
        ASSERT_GE(cn().Execute("UPDATE Modelos SET ImpressoraModelo = ? WHERE CodModelo = 'FT'", {QString::fromLatin1(c.mapa)}), 1);
        kvtest::dialogs().clear();
        QString mail, ficheiro;
        bool pageByPage = false;
        qint16 modo = 1;
        // A map printer that is not installed is the default queue's job where there is one.
        const bool fila = *c.mensagem && !QPrinterInfo::defaultPrinterName().isEmpty();
        const bool falha = *c.mensagem && !fila;
        EXPECT_EQ(impressao::Mostra(Brel2004Rotinas::ImprimirDocumento(tipo, QStringLiteral("IdDocumento = 1"), modo, QStringLiteral("IdDocumento"), QStringLiteral("FT"),
                                                     QString::fromLatin1(c.impressora), false, {}, {}, -1, -1, mail, ficheiro, false, 1,
                                                     Currency(), true, true, -1, pageByPage)),
                  !falha)
            << c.mapa;
        EXPECT_EQ(kvtest::dialogs().messages(), falha ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList()) << c.mapa;
        if (*c.ficheiro) {
            const QStringList p = paginasPdf(QDir(folder()).filePath(QString::fromLatin1(c.ficheiro)));
            ASSERT_EQ(p.size(), 1) << c.mapa;
            EXPECT_TRUE(p[0].contains(QStringLiteral("FT A/1"))) << c.mapa;
        }
        EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), *c.ficheiro || fila ? 1 : 0) << c.mapa;
    }
    EXPECT_EQ(previas, 1);
    EXPECT_EQ(QDir(QDir(folder()).filePath(QStringLiteral("impressoes/a4"))).entryList(QDir::Files), QStringList{QStringLiteral("000001.pdf")});
    Brel2004Rotinas::setPastaImpressao(QString());
}

// A document printed on tickets is previewed on its type's page map, whatever ticket
// template the station gives it; printing it still takes the ticket.
TEST_P(LayoutDocumentoTest, PreviewOfATicketDocumentUsesItsTypesPageMap)
{
    DV2004RotinasBase::DefineLigacaoPrincipal(connectionString());
    Cls2004Numeracao tipo;
    tipo.setAdoNum(&cn());
    ASSERT_TRUE(tipo.CarregaDocumento(tipoFT_, QString()));
    int paginas = -1;
    imprimir().MostraRelatorio = [&](std::shared_ptr<report::Relatorio> l, bool) { paginas = l->PageCount(); };
    QString mail, ficheiro;
    bool pageByPage = false;
    qint16 modo = 0;
    EXPECT_TRUE(impressao::Mostra(Brel2004Rotinas::ImprimirDocumento(tipo, QStringLiteral("IdDocumento = 1"), modo, QStringLiteral("NumLinhaDoc"),
                                                   QStringLiteral("DOSFT"), QStringLiteral("TALAO80"), false, {}, {}, -1, -1, mail, ficheiro, false,
                                                   1, Currency(), true, true, -1, pageByPage)));
    EXPECT_EQ(paginas, 1) << kvtest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(imprimir().Modelo, QStringLiteral("FT"));
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
}

// The PDF writer's file names: a document number's "/" is no folder, a blank name takes the
// map's code, both inside the station's PDF folder; an absolute path into a folder that exists
// is kept, into one that does not is refused; the dispatch hands the name written back.
TEST_P(LayoutDocumentoTest, PdfFileNamesStayInTheStationsFolder)
{
    const QString pdfs = QDir(folder()).filePath(QStringLiteral("impressoes/pdf/"));
    struct Caso { QString base, esperado; } casos[] = {
        {QStringLiteral("FT A/1"), pdfs + QStringLiteral("FT A1.pdf")},
        {QStringLiteral("  "), pdfs + QStringLiteral("FT.pdf")},
        {QStringLiteral("sub/pasta\\Nota.PDF"), pdfs + QStringLiteral("subpastaNota.PDF")},
        {QDir(folder()).filePath(QStringLiteral("dado.pdf")), QDir(folder()).filePath(QStringLiteral("dado.pdf"))},
        {QDir(folder()).filePath(QStringLiteral("semext")), QDir(folder()).filePath(QStringLiteral("semext.pdf"))},
        {QDir(folder()).filePath(QStringLiteral("naoha/x.pdf")), {}},
    };
    for (const Caso& c : casos) {
        const platform::ResultadoDe<QString> nome = DestinoPagina::FicheiroPdf(c.base, folder(), QStringLiteral("FT"));
        EXPECT_EQ(nome ? nome.valor() : QString(), c.esperado) << c.base.toStdString();
        EXPECT_EQ(nome.ok(), !c.esperado.isEmpty()) << nome.resultado().paraRegisto().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(folder()).filePath(QStringLiteral("naoha"))));

    DV2004RotinasBase::DefineLigacaoPrincipal(connectionString());
    Brel2004Rotinas::setPastaImpressao(folder());
    Cls2004Numeracao tipo;
    tipo.setAdoNum(&cn());
    ASSERT_TRUE(tipo.CarregaDocumento(tipoFT_, QString()));
    QString mail, ficheiro = QStringLiteral("FT A/1");
    bool pageByPage = false;
    qint16 modo = 4;
    EXPECT_TRUE(impressao::Mostra(Brel2004Rotinas::ImprimirDocumento(tipo, QStringLiteral("IdDocumento = 1"), modo, QStringLiteral("IdDocumento"), {}, {}, false,
                                                   {}, {}, -1, -1, mail, ficheiro, false, 1, Currency(), true, true, -1, pageByPage)));
    EXPECT_EQ(ficheiro, pdfs + QStringLiteral("FT A1.pdf"));
    EXPECT_EQ(paginasPdf(ficheiro).size(), 1);
    Brel2004Rotinas::setPastaImpressao(QString());
}

// Marking printed is one unit: a failure at any statement of the run leaves the document
// as it was (and says so), never half marked.
TEST_P(LayoutDocumentoTest, AFailureAnywhereLeavesTheDocumentUnmarked)
{
    venda(2, 3);
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Documento")};
    // The removal at the end of a run that printed: rows it leaves go with the next run.
    // The signature check of the page header reads the document: a read that fails shows the
    // warning, which the page says, and changes nothing.
    f.toleradas = QStringLiteral("^DELETE FROM ControloVia|^DELETE FROM ControloLinha|^SELECT DataEmiDocumento, TxtNumDocumento, SAFT_Assinatura");
    f.escrita = [&] {
        ClsImprimir& j = imprimir();
        j.Filtro = QStringLiteral("IdDocumento IN (1, 2)");
        j.Tipo = 1;
        j.Destino = QStringLiteral("pdf:") + QDir(folder()).filePath(QStringLiteral("Falhas.pdf"));
        const platform::ResultadoDe<QStringList> r = j.PreparaImpressao(false);
        return r && r->isEmpty();
    };
    f.repor = [&] { exec("UPDATE Documento SET PrintDoc = 0, DataPrintDoc = NULL"); };
    EXPECT_GT(f.corre(), 0);
    EXPECT_EQ(cn().Scalar("SELECT SUM(PrintDoc) FROM Documento").toInt(), 2) << "the closing clean run marks both";
}

namespace {
// The FT type's print rules at place 7: the first counts each run on the document (NVolumeDoc),
// the second refuses a document whose observations say BLOQUEIA, with its message.
void regrasImpressao(db::Connection& c, db::Connection& dono, int tipo)
{
    auto regra = [&](int ordem, const char* sql, int resultado, int ok, const char* msg) {
        ASSERT_EQ(c.Execute(QStringLiteral("INSERT INTO Regra (LocalRegra, ActivaRegra, OrdemRegra, DescRegra, UsoRegra, TSQLRegra, MsgRegra, "
                                           "FalhaRegra, ResultRegra, TipoResRegra, OkRegra) VALUES (7, 1, ?, ?, 6, ?, ?, 1, ?, 0, ?)"),
                            {ordem, QStringLiteral("Regra %1").arg(ordem), QString::fromUtf8(sql), QString::fromUtf8(msg), resultado, ok}),
                  1)
            << c.lastError().toStdString();
    };
    regra(1, "UPDATE Documento SET NVolumeDoc = NVolumeDoc + 1 WHERE IdDocumento = ![I]", 1, 1, "");
    regra(2, "SELECT IdDocumento FROM Documento WHERE IdDocumento = ![I] AND ObsDoc = 'BLOQUEIA'", 0, 0, "Documento bloqueado para impressão");
    // The type's settings are the owner's to write.
    ASSERT_EQ(dono.Execute(QStringLiteral("UPDATE TipoDocumento SET RegraTipoDoc = 7 WHERE IdTipoDoc = ?"), {tipo}), 1) << dono.lastError().toStdString();
}
} // namespace

// A direct print whose type's rule refuses: the document prints, and the dispatch answers the
// rule's words for the screen to tell (it dropped them), showing nothing itself.
TEST_P(LayoutDocumentoTest, DirectPrintAnswersThePrintRulesWords)
{
    DV2004RotinasBase::DefineLigacaoPrincipal(connectionString());
    Brel2004Rotinas::setPastaImpressao(folder());
    regrasImpressao(cn(), cnDono(), tipoFT_);
    exec("UPDATE Documento SET ObsDoc = 'BLOQUEIA' WHERE IdDocumento = 1");
    Cls2004Numeracao tipo;
    tipo.setAdoNum(&cn());
    ASSERT_TRUE(tipo.CarregaDocumento(tipoFT_, QString()));
    ASSERT_TRUE(platform::writeFile(QDir(folder()).filePath(QStringLiteral("PAGINAS.txt")), QByteArray("PRINTER=pdf:regras.pdf\r\n")));
    kvtest::dialogs().clear();
    QString mail, ficheiro;
    bool pageByPage = false;
    qint16 modo = 1;
    const impressao::Impressao r =
        Brel2004Rotinas::ImprimirDocumento(tipo, QStringLiteral("IdDocumento = 1"), modo, QStringLiteral("IdDocumento"), {}, QStringLiteral("PAGINAS"),
                                           false, {}, {}, -1, -1, mail, ficheiro, false, 1, Currency(), true, true, -1, pageByPage);
    Brel2004Rotinas::setPastaImpressao(QString());
    ASSERT_TRUE(kvtest::feito(r));
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 1);
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
    ASSERT_EQ(r->size(), 1);
    EXPECT_EQ(r->front().texto, QStringLiteral("Documento bloqueado para impressão"));
    EXPECT_TRUE(impressao::Mostra(r));
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("Documento bloqueado para impressão")});
}

// The type's print rules run once for each page of copy 1 that reaches a printer, with the
// mark; a preview or a PDF file runs none; a rule that refuses keeps the mark, undoes its own
// run's work and says why. Printed from the preview, the printed pages mark and run them.
TEST_P(LayoutDocumentoTest, PrintRulesRunForEachMarkedPage)
{
    regrasImpressao(cn(), cnDono(), tipoFT_);
    venda(2, 40);
    auto volumes = [&](int id) { return cn().Scalar(QStringLiteral("SELECT NVolumeDoc FROM Documento WHERE IdDocumento = %1").arg(id)).toDouble(); };
    // Preview: nothing runs.
    imprimir().MostraRelatorio = [](std::shared_ptr<report::Relatorio>, bool) {};
    imprimir().Tipo = 0;
    imprimir().nVias = 3;
    corre(2, QStringLiteral("previa.pdf"));
    EXPECT_EQ(volumes(2), 0);
    // A PDF file alone: nothing runs, nothing is marked.
    imprimir().Tipo = 4;
    corre(2, QStringLiteral("SoFicheiro.pdf"));
    EXPECT_EQ(volumes(2), 0);
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 2").toInt(), 0);
    // Two pages of copy 1 (of three copies): the rules run twice, the document is marked.
    imprimir().Tipo = 1;
    corre(2, QStringLiteral("Regras.pdf"));
    EXPECT_TRUE(kvtest::feito(ultima_));
    EXPECT_TRUE(mensagem().isEmpty()) << mensagem().toStdString();
    EXPECT_EQ(volumes(2), 2);
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 2").toInt(), 1);
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
    // A refusing rule: marked all the same, the count of this run undone, the message in the
    // job's message and no dialog (an unattended run goes on).
    exec("UPDATE Documento SET PrintDoc = 0, ObsDoc = 'BLOQUEIA' WHERE IdDocumento = 1");
    imprimir().nVias = 1;
    corre(1, QStringLiteral("Bloqueado.pdf"));
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 1);
    EXPECT_EQ(volumes(1), 0);
    ASSERT_TRUE(kvtest::feito(ultima_)) << "a rule's refusal keeps the print";
    EXPECT_EQ(*ultima_, QStringList{QStringLiteral("Documento bloqueado para impressão")});
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
    // Printed from the preview, the refusal shows on the error label of the document's pages.
    {
        exec("UPDATE Documento SET PrintDoc = 0 WHERE IdDocumento = 1");
        std::shared_ptr<report::Relatorio> l;
        imprimir().MostraRelatorio = [&](std::shared_ptr<report::Relatorio> r, bool) { l = std::move(r); };
        imprimir().Tipo = 0;
        corre(1, QStringLiteral("previaBloqueada.pdf"));
        ASSERT_TRUE(l && l->Impresso);
        auto rotulo = [&] {
            const report::Pagina& p = l->page(0);
            return std::count_if(p.itens.begin(), p.itens.end(),
                                 [](const report::ItemPagina& i) { return i.texto == QStringLiteral("Documento bloqueado para impressão"); });
        };
        EXPECT_EQ(rotulo(), 0);
        EXPECT_TRUE(kvtest::feito(l->Impresso(1, l->PageCount())));
        EXPECT_EQ(rotulo(), 1);
        EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 1);
        EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
        const QString pdf = QDir(folder()).filePath(QStringLiteral("RotuloErro.pdf"));
        ASSERT_TRUE(report::SaidaRelatorio::GravaPdf(*l, pdf).ok());
        EXPECT_TRUE(paginasPdf(pdf).value(0).contains(QStringLiteral("Documento bloqueado para impressão")));
        imprimir().Tipo = 1;
    }
    // Printed from the preview (pages 1 to 6 of three copies of two pages): the two pages of
    // copy 1 mark the document and run the rules, after the output, one unit.
    exec("UPDATE Documento SET PrintDoc = 0, NVolumeDoc = 0 WHERE IdDocumento = 2");
    std::shared_ptr<report::Relatorio> visto;
    imprimir().MostraRelatorio = [&](std::shared_ptr<report::Relatorio> l, bool) { visto = std::move(l); };
    imprimir().Tipo = 0;
    imprimir().nVias = 3;
    corre(2, QStringLiteral("previa2.pdf"));
    ASSERT_TRUE(visto && visto->Impresso);
    EXPECT_EQ(volumes(2), 0);
    ASSERT_EQ(visto->PageCount(), 6);
    EXPECT_TRUE(kvtest::feito(visto->Impresso(3, 6))); // copies 2 and 3 only
    EXPECT_EQ(volumes(2), 0);
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 2").toInt(), 0);
    // Its first print told around the job as a direct print's is: a job refused leaves it
    // owed, one that went out is crossed out once marked.
    QStringList ditas;
    const auto repoe = escutaDiario(ditas);
    ASSERT_TRUE(visto->AEntregar && visto->Entregue);
    EXPECT_TRUE(kvtest::feito(visto->AEntregar(1, 2)));
    visto->Entregue(false);
    EXPECT_EQ(ditas, (QStringList{QStringLiteral("entregue 2"), QStringLiteral("nao 2")}));
    ditas.clear();
    EXPECT_TRUE(kvtest::feito(visto->AEntregar(1, visto->PageCount())));
    visto->Entregue(true);
    EXPECT_TRUE(kvtest::feito(visto->Impresso(1, visto->PageCount())));
    EXPECT_EQ(ditas, (QStringList{QStringLiteral("entregue 2"), QStringLiteral("saiu 2"), QStringLiteral("marcado 2")}));
    // Printed, the same pages again would be a second "Original": refused, telling nothing.
    ditas.clear();
    EXPECT_EQ(kvtest::recusa(visto->AEntregar(1, visto->PageCount())),
              QStringLiteral("O documento FT A/2 já foi impresso e estas páginas, feitas antes, dizem «Original». Para outra via, volte a pedi-lo na lista de documentos."));
    EXPECT_TRUE(ditas.isEmpty()) << ditas.join(u'|').toStdString();
    EXPECT_EQ(volumes(2), 2);
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 2").toInt(), 1);
    EXPECT_EQ(cn().Scalar("SELECT DataPrintDoc FROM Documento WHERE IdDocumento = 2").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    // An e-mail copy is never marked and runs no rule, printed or not.
    exec("UPDATE Documento SET PrintDoc = 0 WHERE IdDocumento = 2");
    imprimir().email = true;
    imprimir().Tipo = 1;
    imprimir().nVias = 1;
    corre(2, QStringLiteral("Email.pdf"));
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 2").toInt(), 0);
    EXPECT_EQ(volumes(2), 2);
}

// Printed from the preview, a mark that was not made is never a success: the window is told
// why (its print answers false with the text) and nothing shows a dialog below it, whether the
// engine failed at the mark or the page's document is gone.
TEST_P(LayoutDocumentoTest, PreviewIsToldAMarkNotMade)
{
    venda(2, 3);
    std::shared_ptr<report::Relatorio> visto;
    imprimir().MostraRelatorio = [&](std::shared_ptr<report::Relatorio> l, bool) { visto = std::move(l); };
    imprimir().Tipo = 0;
    corre(2, QStringLiteral("previaSemMarca.pdf"));
    ASSERT_TRUE(visto && visto->Impresso);
    const QString naoMarcado = QStringLiteral("Não foi possível marcar o documento como impresso: ");
    kvtest::dialogs().clear();
    db::FaultInjection::failMatching(QStringLiteral("^UPDATE Documento SET PrintDoc"), &cn());
    const platform::Resultado motor = visto->Impresso(1, visto->PageCount());
    db::FaultInjection::clear();
    ASSERT_FALSE(motor);
    EXPECT_EQ(motor.tipo(), platform::Falha::Motor) << motor.paraRegisto().toStdString();
    EXPECT_TRUE(motor.texto().startsWith(naoMarcado)) << motor.texto().toStdString();
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 2").toInt(), 0);
    exec("DELETE FROM LinhaDocumento WHERE IdDocumento = 2");
    exec("DELETE FROM Documento WHERE IdDocumento = 2");
    const platform::Resultado semDocumento = visto->Impresso(1, visto->PageCount());
    ASSERT_FALSE(semDocumento);
    EXPECT_EQ(semDocumento.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(semDocumento.texto(), naoMarcado + QStringLiteral("Documento não existente."));
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
}

// Marking with the print rules is one unit: a failure at any statement (the rules' own
// included) leaves the documents unmarked and the rules' work undone.
TEST_P(LayoutDocumentoTest, AFailureAnywhereUndoesTheMarkAndTheRules)
{
    regrasImpressao(cn(), cnDono(), tipoFT_);
    venda(2, 3);
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Documento")};
    // The signature check of the page header reads the document: a read that fails shows the
    // warning, which the page says, and changes nothing.
    f.toleradas = QStringLiteral("^DELETE FROM ControloVia|^DELETE FROM ControloLinha|^SELECT DataEmiDocumento, TxtNumDocumento, SAFT_Assinatura");
    f.escrita = [&] {
        ClsImprimir& j = imprimir();
        j.Filtro = QStringLiteral("IdDocumento IN (1, 2)");
        j.Tipo = 1;
        j.Destino = QStringLiteral("pdf:") + QDir(folder()).filePath(QStringLiteral("FalhasRegras.pdf"));
        const platform::ResultadoDe<QStringList> r = j.PreparaImpressao(false);
        return r && r->isEmpty();
    };
    f.repor = [&] { exec("UPDATE Documento SET PrintDoc = 0, DataPrintDoc = NULL, NVolumeDoc = 0"); };
    EXPECT_GT(f.corre(), 0);
    EXPECT_EQ(cn().Scalar("SELECT SUM(NVolumeDoc) FROM Documento").toDouble(), 2) << "the closing clean run counts both";
}

// The entity print rule: the type's setting and the entity's row decide whether its
// documents print; those left out are simply absent.
TEST_P(LayoutDocumentoTest, EntityPrintRule)
{
    struct Caso {
        int dimp;
        int status; // -1: no EntidadeImp row
        bool imprime;
    } casos[] = {{0, -1, true}, {0, 0, true}, {1, -1, false}, {1, 1, true}, {1, 0, false}, {2, -1, true}, {2, 0, false}, {2, 1, true}};
    imprimir().Controlo = true;
    // To a PDF file, then on a printer with the sale point's notes: a document the rule leaves
    // out is neither claimed nor owed.
    const auto repoe = qScopeGuard([] { Brel2004Rotinas::Diario() = {}; });
    kvtest::NotasPosto notas;
    for (const qint16 tipo : {qint16(4), qint16(1)})
        for (const Caso& c : casos) {
            if (tipo == 1) notas.instala();
            imprimir().Tipo = tipo;
            execSemGuarda("UPDATE Documento SET PrintDoc = 0 WHERE IdDocumento = 1");
            exec(QStringLiteral("UPDATE TipoDocumento SET DImpTipoDoc = %1 WHERE IdTipoDoc = %2").arg(c.dimp).arg(tipoFT_));
            exec("DELETE FROM EntidadeImp");
            if (c.status >= 0)
                exec(QStringLiteral("INSERT INTO EntidadeImp (TipoDoc, IdEntidade, IdTipoDoc, StatusImp) VALUES (0, 1, %1, %2)").arg(tipoFT_).arg(c.status));
            kvtest::dialogs().clear();
            const QString pdf = corre(1, QStringLiteral("Entidade%1_%2_%3.pdf").arg(c.dimp).arg(c.status).arg(tipo));
            EXPECT_EQ(QFile::exists(pdf), c.imprime) << c.dimp << " " << c.status << " " << tipo;
            EXPECT_EQ(ultima_.ok(), c.imprime) << c.dimp << " " << c.status << " " << tipo;
            if (!c.imprime) { EXPECT_EQ(mensagem(), QStringLiteral("Não existem documentos no intervalo indicado.")); }
            EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), tipo == 1 && c.imprime ? 1 : 0) << c.dimp << " " << c.status;
            EXPECT_TRUE(notas.palavras.isEmpty()) << c.dimp << " " << c.status;
            EXPECT_EQ(controlo(), 0);
        }
    imprimir().Tipo = 4;
    // Without Controlo the rule is not applied.
    imprimir().Controlo = false;
    EXPECT_TRUE(QFile::exists(corre(1, QStringLiteral("SemControlo.pdf"))));
}

// The per-fuel summary of a document, and a filter that tests the signature record and the
// customer of the selection.
TEST_P(LayoutDocumentoTest, FuelSummaryAndFilterJoins)
{
    db::Recordset l = cn().OpenRecordset("SELECT IdLinhaDoc, NumLinhaDoc FROM LinhaDocumento WHERE IdDocumento = 1 ORDER BY NumLinhaDoc");
    ASSERT_EQ(l.RecordCount(), 3);
    for (; !l.Eof(); l.MoveNext()) {
        const bool gasoleo = l.Long(QStringLiteral("NumLinhaDoc")) < 3;
        ASSERT_EQ(cn().Execute(QStringLiteral("INSERT INTO LinhaDocNCombustivel (IdLinhaDoc, CodNc, DescNc, vISPKLnc, QtNC, UnidNC) VALUES (?, ?, ?, 0.5, ?, 'L')"),
                               {l.Long(QStringLiteral("IdLinhaDoc")), gasoleo ? QStringLiteral("GO") : QStringLiteral("GPL"),
                                gasoleo ? QStringLiteral("Gasóleo") : QStringLiteral("GPL Auto"), gasoleo ? 0 : 3}),
                  1);
    }
    exec("INSERT INTO Modelos (CodModelo, TipoModelo, ConfModelo) VALUES ('RESUMO', 1, "
         "'E1\tAltura=2000\nE2\tAltura=260\nE3\tAltura=300\n"
         "E4\tSeccao=0\tEspecial=1\tcmdSQL=#CodNC:E:6|QtTotalNc:D:10:0.00|TotalISP:D:8:0.00\tTopo=0\tLargura=9000\tAltura=600\tLetraName=DejaVu Sans Mono\tLetraSize=9\tWordWrap=1\n"
         "E5\tSeccao=0\tEspecial=1\tcmdSQL=#Nada:E:3\tTopo=800\tLargura=3000\tAltura=260\n"
         "E6\tSeccao=0\tEspecial=1\tcmdSQL=#DescNC:D\tTopo=1100\tLargura=9000\tAltura=600')");
    imprimir().Modelo = QStringLiteral("RESUMO");
    // The signature record and the customer reach the filter.
    imprimir().Filtro = QStringLiteral("IdDocumento = 1 AND DS.IdDoc IS NULL AND E.IdEntidade = 1");
    imprimir().Ficheiro = QDir(folder()).filePath(QStringLiteral("Resumo.pdf"));
    ASSERT_TRUE(prepara()) << mensagem().toStdString();
    const QStringList p = paginasPdf(imprimir().Ficheiro);
    ASSERT_EQ(p.size(), 1);
    // One line a fuel, in the order of the template's columns.
    EXPECT_TRUE(p[0].contains(QRegularExpression(QStringLiteral("GO +4,00 +2,00\n *GPL +6,00 +3,00\n")))) << p[0].toStdString();
    EXPECT_TRUE(p[0].contains(QStringLiteral("#Erro#")));
    EXPECT_TRUE(p[0].contains(QStringLiteral("Gasóleo")));
    // A document with a signature record is left out by the same filter.
    exec("INSERT INTO DocumentoSign (IdDoc, Tipo, DocSign) VALUES (1, 0, 1)");
    EXPECT_FALSE(prepara());
    EXPECT_EQ(mensagem(), QStringLiteral("Não existem documentos no intervalo indicado."));
    EXPECT_EQ(controlo(), 0);
}

// Two sale points print the same document at once, each on its own connection: while one
// run's rows are in the tables the other writes, lays out and removes its own; each lays out
// exactly its own copies and pages and neither touches the other's rows.
TEST_P(LayoutDocumentoTest, TwoSalePointsPrintTheSameDocumentAtOnce)
{
    venda(2, 40); // two pages
    db::Connection outra(connectionString());
    ASSERT_TRUE(outra.IsOpen()) << outra.lastError().toStdString();
    auto linhas = [&](const QString& execucao) {
        return cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM ControloVia WHERE ExecucaoImp = ?"), {execucao}).toInt() * 1000
             + cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM ControloLinha WHERE ExecucaoImp = ?"), {execucao}).toInt();
    };
    ClsImprimir& a = imprimir();
    a.Tipo = 0;
    a.nVias = 2;
    ClsImprimir b;
    b.Iniciar();
    b.AdoCn = &outra;
    b.EntidadeTipo = 1;
    b.TipoDocumento = tipoFT_;
    b.Modelo = QStringLiteral("FT");
    b.nLinhas = 25;
    b.nVias = 3;
    b.Tipo = 0;
    b.Filtro = QStringLiteral("IdDocumento = 2");
    int paginasA = -1, paginasB = -1, linhasADuranteB = -1, linhasB = -1, linhasADepois = -1;
    b.MostraRelatorio = [&](std::shared_ptr<report::Relatorio> l, bool) {
        paginasB = l->PageCount();
        linhasB = linhas(b.Execucao);
        linhasADuranteB = linhas(a.Execucao);
    };
    a.MostraRelatorio = [&](std::shared_ptr<report::Relatorio> l, bool) {
        paginasA = l->PageCount();
        const platform::ResultadoDe<QStringList> r = b.PreparaImpressao(false);
        EXPECT_TRUE(kvtest::feito(r));
        EXPECT_TRUE(!r || r->isEmpty()) << (r ? r->join(u'|') : QString()).toStdString();
        linhasADepois = linhas(a.Execucao);
    };
    corre(2, QStringLiteral("nada.pdf"));
    EXPECT_EQ(paginasA, 4) << "two copies of two pages";
    EXPECT_EQ(paginasB, 6) << "three copies of two pages, whatever the other run holds";
    EXPECT_EQ(linhasB, 6 * 1000 + 50);
    EXPECT_EQ(linhasADuranteB, 4 * 1000 + 50) << "the other run's rows are left alone";
    EXPECT_EQ(linhasADepois, 4 * 1000 + 50);
    EXPECT_NE(a.Execucao, b.Execucao);
    EXPECT_EQ(controlo(), 0) << "each run removed its own";
}

// The style values of a map's elements on the printed page: a picture carried in the map,
// a label's colours and background, borders in the text colour, text turned a quarter, a
// thick line in its background colour (a transparent one in the default), an unreadable picture.
TEST_P(LayoutDocumentoTest, ElementStylesOnThePage)
{
    QImage vermelho(10, 10, QImage::Format_RGB32);
    vermelho.fill(Qt::red);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    vermelho.save(&b, "PNG");
    const QString conf = QStringLiteral(
        "E1\tAltura=6000\nE2\tAltura=260\nE3\tAltura=300\n"
        "E4\tSeccao=0\tTemImagem=1\tAjustaImagem=1\tImagem=%1\tEsquerda=0\tTopo=0\tLargura=2000\tAltura=1000\n"
        "E5\tSeccao=0\ttexto=AZUL\tCor=16777215\tCorFundo=16711680\tEsquerda=3000\tTopo=0\tLargura=2000\tAltura=1000\n"
        "E6\tSeccao=0\ttexto=BORDA\tTemBorders=1\tCor=255\tEsquerda=6000\tTopo=0\tLargura=2000\tAltura=1000\n"
        "E7\tSeccao=0\ttexto=ROTADO NOVENTA\tRotacao=90\tLetraSize=10\tEsquerda=0\tTopo=2000\tLargura=400\tAltura=3000\n"
        "E8\tSeccao=0\tLinha=1\tCorFundo=255\tEsquerda=3000\tTopo=2000\tLargura=3000\tAltura=105\n"
        "E9\tSeccao=0\tLinha=1\tTransparente=1\tCorFundo=255\tEsquerda=3000\tTopo=2500\tLargura=3000\tAltura=105\n"
        "E11\tSeccao=0\ttexto=FUNDO\tAlignVertical=2\tEsquerda=3000\tTopo=3000\tLargura=2000\tAltura=2000\n"
        "E10\tSeccao=0\tCodBarras=1\tBarType=Code128\tBarRotacao=1\tTemBorders=1\ttexto=ROD123\tEsquerda=7000\tTopo=2000\tLargura=1500\tAltura=3500\n")
                              .arg(QString::fromLatin1(png.toBase64()));
    ASSERT_GE(cn().Execute("INSERT INTO Modelos (CodModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ConfModelo) "
                           "VALUES ('ESTILOS', 1, '1440', '1440', '1440', '1440', ?)", {conf}), 1);
    imprimir().Modelo = QStringLiteral("ESTILOS");
    const QString pdf = corre(1, QStringLiteral("Estilos.pdf"));
    guardaPdf(pdf);
    ASSERT_TRUE(kvtest::feito(ultima_));
    // 144 dots an inch: a tenth of the twips from the page's corner.
    const QImage pag(pngPagina(pdf, 1, 144, saidaTestes(QStringLiteral("print")) + QStringLiteral("/Estilos-") + kvtest::engineName(engine())));
    ASSERT_FALSE(pag.isNull());
    auto px = [&](double xt, double yt) { return pag.pixelColor(int((1440 + xt) / 10), int((1440 + yt) / 10)); };
    auto perto = [](QColor c, QColor e) { return std::abs(c.red() - e.red()) < 60 && std::abs(c.green() - e.green()) < 60 && std::abs(c.blue() - e.blue()) < 60; };
    EXPECT_TRUE(perto(px(1000, 500), Qt::red)) << "the picture, stretched to its element";
    EXPECT_TRUE(perto(px(1900, 950), Qt::red));
    EXPECT_TRUE(perto(px(3100, 900), Qt::blue)) << "the label's background";
    bool borda = false;
    for (int dx = -1; dx <= 1; ++dx) borda = borda || perto(pag.pixelColor(int((1440 + 6000) / 10) + dx, int((1440 + 500) / 10)), Qt::red);
    EXPECT_TRUE(borda) << "the left border in the text colour";
    EXPECT_TRUE(perto(px(7000, 999), Qt::red) || perto(px(7000, 990), Qt::red)) << "the bottom border";
    EXPECT_TRUE(perto(px(4500, 2045), Qt::red)) << "the thick line in its background colour";
    EXPECT_TRUE(perto(px(4500, 2545), Qt::black)) << "a transparent line in the default colour";
    // The turned text runs along the element's height.
    int topo = 10000, fundo = -1, esq = 10000, dir = -1;
    for (int y = (1440 + 2000) / 10; y < (1440 + 5000) / 10; ++y)
        for (int x = 1440 / 10 - 20; x < (1440 + 400) / 10 + 20; ++x)
            if (pag.pixelColor(x, y).lightness() < 100) topo = std::min(topo, y), fundo = std::max(fundo, y), esq = std::min(esq, x), dir = std::max(dir, x);
    EXPECT_GT(fundo - topo, 100) << topo << ".." << fundo;
    EXPECT_LT(dir - esq, 40) << esq << ".." << dir;
    // Text aligned to the bottom of its element.
    int escuraTopo = 10000;
    for (int y = (1440 + 3000) / 10; y < (1440 + 5000) / 10; ++y)
        for (int x = (1440 + 3000) / 10; x < (1440 + 5000) / 10; ++x)
            if (pag.pixelColor(x, y).lightness() < 100) escuraTopo = std::min(escuraTopo, y);
    EXPECT_GT(escuraTopo, (1440 + 4500) / 10) << "the text sits in the element's lower part";
    // The turned barcode reads back, its bars running across the element's width.
    EXPECT_TRUE(codigosLidos(saidaTestes(QStringLiteral("print")) + QStringLiteral("/Estilos-") + kvtest::engineName(engine()) + QStringLiteral(".png"))
                    .contains(QStringLiteral("ROD123")));
    int linhasEscuras = 0;
    for (int y = (1440 + 2100) / 10; y < (1440 + 5400) / 10; ++y)
        linhasEscuras += pag.pixelColor((1440 + 7750) / 10, y).lightness() < 100 ? 1 : 0;
    EXPECT_GT(linhasEscuras, 20) << "bars cross a vertical through the middle";
    const QStringList texto = paginasPdf(pdf);
    ASSERT_EQ(texto.size(), 1);
    EXPECT_TRUE(texto[0].contains(QStringLiteral("AZUL")));
    EXPECT_TRUE(texto[0].contains(QStringLiteral("BORDA")));

    // A picture that cannot be read: said so, nothing printed or marked.
    exec("UPDATE Modelos SET ConfModelo = 'E1\tAltura=600\nE2\tAltura=260\nE3\tAltura=300\nE4\tSeccao=0\tTemImagem=1\tImagem=naoeimagem\tLargura=100\tAltura=100' "
         "WHERE CodModelo = 'ESTILOS'");
    exec("UPDATE Documento SET PrintDoc = 0");
    kvtest::dialogs().clear();
    const QString mau = corre(1, QStringLiteral("EstilosMau.pdf"));
    EXPECT_FALSE(ultima_);
    EXPECT_TRUE(mensagem().contains(QStringLiteral("A imagem do elemento E4 do modelo ESTILOS não se pode ler"))) << mensagem().toStdString();
    EXPECT_FALSE(QFile::exists(mau));
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 0);
    EXPECT_EQ(controlo(), 0);
}

// Visibility codes of the elements: page codes on the header and footer, line kinds on the
// detail, VAT groups on the footer, each combined with the copy selection.
TEST_P(LayoutDocumentoTest, VisibilityCodesByPageAndLineKind)
{
    // Five lines at four a page: page 1 a product, a text line, the shipping cost, a product;
    // page 2 a product and three filler rows.
    exec(QStringLiteral("INSERT INTO Documento (IdDocumento, IdTipoDoc, IdEntidade, TipoDestDocumento, NumDocumento, TxtNumDocumento, SAFT_TxtNo, "
                        "ATCUD, DataEmiDocumento, NomeCliente, NContribuinteCliente, Facturado, LocalCarga, Iva1, Iva2, TotIli, TotIva, TotDoc, PrintDoc) "
                        "VALUES (5, %1, 1, 1, 5, 'FT A/5', 'FT A/5', 'DEMOFT01-5', '2026-03-05', 'Consumidor final', '999999990', 1, 'Armazém', 23, 0, "
                        "10, 2.3, 12.3, 0)")
             .arg(tipoFT_));
    const char* linhas[][2] = {{"1", "ART1"}, {"0", "TXT"}, {"1", "portes "}, {"1", "ART4"}, {"1", "ART5"}};
    for (int n = 0; n < 5; ++n)
        exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, IdProduto, RefProduto, DesProduto, QuantLinhaDoc, PvpLinhaDoc, "
                            "LiquidoLinhaDoc, IvaLinhaDoc) VALUES (5, %1, %2, '%3', 'Linha %1', 1, 2, 2, 23)")
                 .arg(n + 1)
                 .arg(QString::fromLatin1(linhas[n][0]), QString::fromLatin1(linhas[n][1])));
    struct Caso {
        int seccao, visivel, vias;
        const char* marca;
        int pagina1, pagina2; // how many times it prints on each page
    } casos[] = {
        {0, 2, 0, "HultimaX", 0, 1},   {0, 3, 0, "HnaoultX", 1, 0},  {0, 14, 0, "HprimeiX", 1, 0}, {0, 19, 0, "HsegundX", 0, 1},
        {0, 4, 0, "HtranspX", 1, 1},   {0, 5, 0, "HcargaX", 1, 1},   {0, 6, 0, "HdescarX", 0, 0},  {0, 11, 0, "HmoedaoX", 1, 1},
        {0, 12, 0, "HmoedumX", 0, 0},  {0, 14, 2, "HduplicX", 0, 0}, {0, 7, 0, "HsemivaX", 1, 1},  {0, 1, 0, "HprodutX", 1, 1},
        {1, 1, 0, "DprodutX", 2, 1},   {1, 15, 0, "DtextoX", 1, 0},  {1, 16, 0, "DportesX", 1, 0}, {1, 17, 0, "DprotexX", 3, 1},
        {1, 18, 0, "DvaziaX", 0, 3},   {1, 11, 0, "DmoedaoX", 2, 1}, {1, 13, 0, "DmoedoiX", 0, 0}, {1, 2, 0, "DultimaX", 4, 4},
        {2, 7, 0, "FsemiuX", 0, 0},    {2, 8, 0, "FsemidX", 1, 1},   {2, 2, 0, "FultimaX", 0, 1},  {2, 3, 1, "FnaoultX", 1, 0},
    };
    QString conf = QStringLiteral("E1\tAltura=4200\nE2\tAltura=300\nE3\tAltura=2000\n");
    int n = 4, porSeccao[3] = {};
    for (const Caso& c : casos) {
        // Header and footer elements one under the other; detail elements side by side.
        const int i = porSeccao[c.seccao]++;
        conf += QStringLiteral("E%1\tSeccao=%2\ttexto=%3\tVisivel=%4\tViasVer=%5\tEsquerda=%6\tTopo=%7\tLargura=%8\tAltura=260\tLetraName=DejaVu Sans\tLetraSize=6\n")
                    .arg(n++)
                    .arg(c.seccao)
                    .arg(QString::fromLatin1(c.marca))
                    .arg(c.visivel)
                    .arg(c.vias)
                    .arg(c.seccao == 1 ? i * 1000 : 0)
                    .arg(c.seccao == 1 ? 0 : i * 320)
                    .arg(c.seccao == 1 ? 950 : 4000);
    }
    db::Connection& c = cn();
    ASSERT_GE(c.Execute("INSERT INTO Modelos (CodModelo, TipoModelo, ConfModelo) VALUES ('VISIVEL', 1, ?)", {conf}), 1) << c.lastError().toStdString();
    imprimir().Modelo = QStringLiteral("VISIVEL");
    imprimir().nLinhas = 4;
    const QString pdf = corre(5, QStringLiteral("Visibilidade.pdf"));
    guardaPdf(pdf);
    const QStringList p = paginasPdf(pdf);
    ASSERT_EQ(p.size(), 2) << mensagem().toStdString();
    for (const Caso& k : casos) {
        const QString m = QString::fromLatin1(k.marca);
        EXPECT_EQ(p[0].count(m), k.pagina1) << k.marca << " page 1\n" << p[0].toStdString();
        EXPECT_EQ(p[1].count(m), k.pagina2) << k.marca << " page 2";
    }
    EXPECT_EQ(controlo(), 0);
}

// A type printed on two rows a line: a line with an associated product takes a detail twice as
// high, the other lines one row each; without it every line takes one row.
TEST_P(LayoutDocumentoTest, DoubleRowLinesTakeTwiceTheHeight)
{
    venda(6, 3);
    exec("UPDATE LinhaDocumento SET IdAssLinhaDoc = 1 WHERE IdDocumento = 6 AND NumLinhaDoc = 2");
    exec("INSERT INTO Modelos (CodModelo, TipoModelo, ConfModelo) VALUES ('DUPLA', 1, 'E1\tAltura=500\nE2\tAltura=300\nE3\tAltura=300\n"
         "E4\tSeccao=1\tCampoNome=DesProduto\tEsquerda=0\tTopo=0\tLargura=6000\tAltura=260\tLetraName=DejaVu Sans\tLetraSize=8')");
    imprimir().Modelo = QStringLiteral("DUPLA");
    imprimir().Filtro = QStringLiteral("IdDocumento = 6");
    imprimir().Tipo = 0;
    std::shared_ptr<report::Relatorio> visto;
    imprimir().MostraRelatorio = [&](std::shared_ptr<report::Relatorio> l, bool) { visto = std::move(l); };
    for (int dupla : {1, 0}) {
        visto.reset();
        ASSERT_TRUE(prepara(dupla != 0)) << mensagem().toStdString();
        ASSERT_TRUE(visto);
        double y[3] = {-1, -1, -1};
        for (const report::ItemPagina& i : visto->page(0).itens)
            for (int n = 0; n < 3; ++n)
                if (i.texto == QStringLiteral("Artigo de demonstração %1").arg(n + 1)) y[n] = i.r.top();
        ASSERT_GT(y[0], 0) << dupla;
        EXPECT_DOUBLE_EQ(y[1] - y[0], 300) << dupla;
        EXPECT_DOUBLE_EQ(y[2] - y[1], dupla ? 600 : 300) << dupla;
    }
    EXPECT_EQ(controlo(), 0);
}

// The preview's contents: one entry a page, its levels the document, the copy and the page.
TEST_P(LayoutDocumentoTest, ContentsNameDocumentCopyAndPage)
{
    venda(2, 40);
    imprimir().nVias = 2;
    imprimir().Tipo = 0;
    std::shared_ptr<report::Relatorio> visto;
    imprimir().MostraRelatorio = [&](std::shared_ptr<report::Relatorio> l, bool) { visto = std::move(l); };
    corre(2, QStringLiteral("indice.pdf"));
    ASSERT_TRUE(visto);
    QStringList entradas;
    for (const report::EntradaIndice& e : visto->TOC()) entradas << e.niveis.join(u'|') + u'@' + QString::number(e.pagina);
    EXPECT_EQ(entradas, QStringList({"FT A/2|Original|1@1", "FT A/2|Original|2@2", "FT A/2|Duplicado|1@3", "FT A/2|Duplicado|2@4"}));
}

namespace {
// A sale point printing through its own connection and its own notes.
struct PostoPaginas {
    ClsImprimir* job;
    kvtest::NotasPosto* notas;
    QString pdf;
};
bool original(const QString& t) { return t.contains(QStringLiteral("Original")) && !t.contains(QStringLiteral("2.ª Via")); }
bool copia(const QString& t) { return t.contains(QStringLiteral("2.ª Via")) && !t.contains(QStringLiteral("Original")); }
} // namespace

// Two sale points print the same never-printed document on a printer at once, each with its
// own notes: the first claims its original before its pages are laid out, so while its pages
// wait for the printer the other prints a copy; in either order exactly one "Original". Each
// sale point's notes end empty: the original crossed out once marked, the lost claim at once.
TEST_P(LayoutDocumentoTest, TwoSalePointsPrintOneOriginalOfAFirstPrint)
{
    db::Connection outra(connectionString());
    ASSERT_TRUE(outra.IsOpen()) << outra.lastError().toStdString();
    const auto repoe = qScopeGuard([] { Brel2004Rotinas::Diario() = {}; });
    ClsImprimir& a = imprimir();
    a.Tipo = 1;
    a.Filtro = QStringLiteral("IdDocumento = 1");
    ClsImprimir b = a;
    b.AdoCn = &outra;
    kvtest::NotasPosto notasA, notasB;
    // The configurable layout and a fixed one, each sale point first in turn.
    for (const auto& [modelo, aPrimeiro] : {std::pair{"FT", true}, {"FT", false}, {"arFact4002", true}, {"arFact4002", false}}) {
        SCOPED_TRACE(modelo);
        SCOPED_TRACE(aPrimeiro ? "A first" : "B first");
        a.Modelo = b.Modelo = QString::fromLatin1(modelo);
        execSemGuarda("UPDATE Documento SET PrintDoc = 0, DataPrintDoc = NULL WHERE IdDocumento = 1");
        PostoPaginas pa{&a, &notasA, QDir(folder()).filePath(QStringLiteral("A%1%2.pdf").arg(QString::fromLatin1(modelo)).arg(aPrimeiro))};
        PostoPaginas pb{&b, &notasB, QDir(folder()).filePath(QStringLiteral("B%1%2.pdf").arg(QString::fromLatin1(modelo)).arg(aPrimeiro))};
        PostoPaginas& primeiro = aPrimeiro ? pa : pb;
        PostoPaginas& segundo = aPrimeiro ? pb : pa;
        segundo.job->Impressora = nullptr;
        segundo.job->Destino = QStringLiteral("pdf:") + segundo.pdf;
        platform::ResultadoDe<QStringList> doSegundo{QStringList()};
        // The second prints the whole of its print while the first's pages wait for its printer.
        primeiro.job->Impressora = [&](const report::Relatorio& r, const QString&) {
            segundo.notas->instala();
            doSegundo = segundo.job->PreparaImpressao(false);
            primeiro.notas->instala();
            return DestinoPagina::Envia(r, DestinoPagina::Le(QStringLiteral("pdf:") + primeiro.pdf, folder())).resultado();
        };
        primeiro.notas->instala();
        EXPECT_TRUE(kvtest::feito(primeiro.job->PreparaImpressao(false)));
        EXPECT_TRUE(kvtest::feito(doSegundo));
        const QString o = paginasPdf(primeiro.pdf).join(u'\n'), c = paginasPdf(segundo.pdf).join(u'\n');
        EXPECT_TRUE(original(o)) << o.toStdString();
        EXPECT_TRUE(copia(c)) << c.toStdString();
        EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 1);
        if (a.Modelo == u"FT") {
            EXPECT_EQ(cn().Scalar("SELECT DataPrintDoc FROM Documento WHERE IdDocumento = 1").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
        }
        EXPECT_TRUE(notasA.palavras.isEmpty() && notasB.palavras.isEmpty()) << QStringList(notasA.palavras.values()).join(u',').toStdString() << "|"
                                                                             << QStringList(notasB.palavras.values()).join(u',').toStdString();
        a.Impressora = b.Impressora = nullptr;
    }
    EXPECT_EQ(controlo(), 0);
}

// What is not a print on a printer claims nothing of a never-printed document, nor does a print
// that does not mark it: a PDF file, the preview, a printer that previews, an e-mail copy,
// copies other than the first, a document not closed. Its later print is the original.
TEST_P(LayoutDocumentoTest, NothingButAFirstPrintOnAPrinterClaimsTheOriginal)
{
    const auto repoe = qScopeGuard([] { Brel2004Rotinas::Diario() = {}; });
    kvtest::NotasPosto notas;
    notas.instala();
    std::shared_ptr<report::Relatorio> visto;
    struct Caso {
        const char* nome;
        qint16 tipo;
        const char* destino; // blank: the case's PDF file
        bool email;
        qint16 de, ate;
        int facturado;
    } casos[] = {
        {"a PDF file", 4, "", false, -1, -1, 1},
        {"the preview", 0, "", false, -1, -1, 1},
        {"a printer that previews", 1, "visualizar", false, -1, -1, 1},
        {"an e-mail copy", 1, "", true, -1, -1, 1},
        {"the second copy only", 1, "", false, 2, 2, 1},
        {"a document not closed", 1, "", false, -1, -1, 0},
    };
    ClsImprimir& j = imprimir();
    j.MostraRelatorio = [&](std::shared_ptr<report::Relatorio> l, bool) { visto = std::move(l); };
    j.nVias = 2;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        execSemGuarda(QStringLiteral("UPDATE Documento SET Facturado = %1 WHERE IdDocumento = 1").arg(c.facturado));
        visto.reset();
        j.Tipo = c.tipo;
        j.email = c.email;
        j.PaginaInicial = c.de;
        j.PaginaFinal = c.ate;
        j.Filtro = QStringLiteral("IdDocumento = 1");
        j.Ficheiro = QDir(folder()).filePath(QStringLiteral("%1.pdf").arg(QString::fromLatin1(c.nome).replace(u' ', u'_')));
        j.Destino = *c.destino ? QString::fromLatin1(c.destino) : QStringLiteral("pdf:") + j.Ficheiro;
        EXPECT_TRUE(prepara()) << mensagem().toStdString();
        EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 0);
        EXPECT_TRUE(notas.palavras.isEmpty()) << QStringList(notas.palavras.keys()).join(u',').toStdString();
        if (visto && c.facturado == 1) {
            // Shown as stored: never printed, its first copy the original, which its window's
            // print is to claim.
            EXPECT_EQ(j.Originais(), (QSet<qint32>{1}));
            const QString f = QDir(folder()).filePath(QStringLiteral("visto.pdf"));
            ASSERT_TRUE(kvtest::feito(DestinoPagina::Envia(*visto, DestinoPagina::Le(QStringLiteral("pdf:") + f, folder())).resultado()));
            const QString t = paginasPdf(f).value(0);
            EXPECT_TRUE(original(t)) << t.toStdString();
        }
    }
    execSemGuarda("UPDATE Documento SET Facturado = 1 WHERE IdDocumento = 1");
    j.email = false;
    j.PaginaInicial = j.PaginaFinal = -1;
    j.Tipo = 1;
    const QStringList p = paginasPdf(corre(1, QStringLiteral("Impressa.pdf")));
    ASSERT_EQ(p.size(), 2);
    EXPECT_TRUE(original(p[0])) << p[0].toStdString();
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 1);
    EXPECT_TRUE(notas.palavras.isEmpty());
}

// A printer that refuses the pages leaves the claim and the word that they did not come out:
// this sale point still owes the original, another prints a copy, and this one's next print
// is the original. A claim the database refused prints nothing and owes nothing.
TEST_P(LayoutDocumentoTest, ARefusedFirstPrintLeavesTheOriginalOwed)
{
    db::Connection outra(connectionString());
    ASSERT_TRUE(outra.IsOpen()) << outra.lastError().toStdString();
    const auto repoe = qScopeGuard([] { Brel2004Rotinas::Diario() = {}; });
    kvtest::NotasPosto notasA, notasB;
    ClsImprimir& a = imprimir();
    a.Tipo = 1;
    notasA.instala();
    db::FaultInjection::failMatching(QStringLiteral("^UPDATE Documento SET PrintDoc = 1 WHERE"), &cn());
    const QString nada = corre(1, QStringLiteral("Reserva.pdf"));
    db::FaultInjection::clear();
    EXPECT_FALSE(ultima_.ok());
    EXPECT_TRUE(mensagem().startsWith(QStringLiteral("Não foi possível marcar o documento como impresso: "))) << mensagem().toStdString();
    EXPECT_FALSE(QFile::exists(nada));
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 0);
    EXPECT_FALSE(notasA.deve(QStringLiteral("1")));
    EXPECT_EQ(controlo(), 0);

    a.Impressora = [](const report::Relatorio&, const QString&) { return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("sem papel")); };
    corre(1, QStringLiteral("Recusada.pdf"));
    EXPECT_FALSE(ultima_.ok());
    EXPECT_TRUE(mensagem().contains(QStringLiteral("sem papel"))) << mensagem().toStdString();
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 1);
    EXPECT_EQ(notasA.palavras.value(QStringLiteral("1")), QStringLiteral("naoSaiu"));
    // Another sale point meanwhile: a copy, owing nothing.
    ClsImprimir b = a;
    b.AdoCn = &outra;
    b.Impressora = nullptr;
    b.Filtro = QStringLiteral("IdDocumento = 1");
    b.Ficheiro = QDir(folder()).filePath(QStringLiteral("Outro.pdf"));
    b.Destino = QStringLiteral("pdf:") + b.Ficheiro;
    notasB.instala();
    EXPECT_TRUE(kvtest::feito(b.PreparaImpressao(false)));
    const QString c = paginasPdf(b.Ficheiro).join(u'\n');
    EXPECT_TRUE(copia(c)) << c.toStdString();
    EXPECT_TRUE(notasB.palavras.isEmpty());
    // This sale point's next print: the original it owes, then crossed out.
    notasA.instala();
    a.Impressora = nullptr;
    const QString o = paginasPdf(corre(1, QStringLiteral("Devida.pdf"))).join(u'\n');
    EXPECT_TRUE(ultima_.ok()) << mensagem().toStdString();
    EXPECT_TRUE(original(o)) << o.toStdString();
    EXPECT_TRUE(notasA.palavras.isEmpty());
    // And its reprint a copy.
    const QString r = paginasPdf(corre(1, QStringLiteral("Reimpressa.pdf"))).join(u'\n');
    EXPECT_TRUE(copia(r)) << r.toStdString();
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(), 1);
}

KV_ON_BOTH_ENGINES(LayoutDocumentoTest);
