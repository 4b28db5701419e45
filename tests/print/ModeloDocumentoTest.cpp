#include "Esperado.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/PostoDemo.h"
#include "config/clsPostoVenda.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "platform/TextFile.h"
#include "print/ImpressorasDemo.h"
#include "support/Trabalhos.h"
#include "print/RotinasImpressao.h"
#include "print/SaidaImpressao.h"
#include "print/clsCtrImp.h"
#include "print/clsImpDos.h"
#include "support/DbTest.h"
#include "support/PaginasPdf.h"
#include "support/RecordingDialogs.h"

#include <QDir>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

QByteArray md(const char* t) { return platform::TextFile::encode(QString::fromUtf8(t)); }

// The text printer's record alone, writing into a memory output.
struct RegistoSolto {
    clsCtrImp def;
    SaidaImpressao saida;
    clsImpDos p;
    RegistoSolto()
    {
        def.Bold = "\x1b\x45\x01";
        saida.Abre(QDir::temp().filePath("kravelo-registo-solto.prn"));
        p.Impressora = &def;
        p.Saida = &saida;
    }
    QString campo(const QString& c) { return QString::fromLatin1(p.FormataCampoModelo(c, nullptr)); }
};

} // namespace

TEST(RegistoImpressao, DefaultsAndAccessorsThatDoMoreThanStore)
{
    clsImpDos p;
    EXPECT_TRUE(p.AbreMapa);
    EXPECT_FALSE(p.FechaMapa);
    EXPECT_TRUE(p.ValorFinal.isZero());
    EXPECT_TRUE(p.ATCUD.isEmpty());

    for (const char* cf : {"999999990", "999 999 990", "999.999.990", " 9.99 999 990"}) {
        p.setContribEntidade(cf);
        EXPECT_EQ(p.ContribEntidade(), "Consumidor final") << cf;
        EXPECT_EQ(p.ContribEntidadeGuardado(), cf);
    }
    for (const char* outro : {"123456789", "PT999999990", "99999999"}) {
        p.setContribEntidade(outro);
        EXPECT_EQ(p.ContribEntidade(), outro);
    }

    EXPECT_EQ(p.FiltroMov(), "0");
    EXPECT_EQ(p.FiltroMov(), "0");
    p.setFiltroMov("4,7");
    EXPECT_EQ(p.FiltroMov(), "4,7");

    p.setObservacoes("primeira\r\nsegunda\r\nterceira");
    EXPECT_EQ(p.NumObservacoes(), 3);
    p.setObservacoes("uma\r\nduas");
    EXPECT_EQ(p.NumObservacoes(), 2);
    EXPECT_EQ(p.LinhaObservacao(1), "uma");
    EXPECT_EQ(p.LinhaObservacao(2), "duas");
    p.setObservacoes("   ");
    EXPECT_EQ(p.NumObservacoes(), 0);

    p.setDataDisp(0, "2026-01-02");
    p.setDataDisp(1, "2026-01-03");
    EXPECT_EQ(p.DataDisp(1), "2026-01-03");
    EXPECT_THROW(p.DataDisp(2), platform::VbError);
    EXPECT_THROW(p.setDataDisp(-1, "x"), platform::VbError);
}

// Fields that need no row: blanks and control names, widths, alignment, copy names.
TEST(RegistoImpressao, FieldFormatting)
{
    RegistoSolto r;
    r.p.setContribEntidade("123456789");
    r.p.NomeEntidade = "Maria Antónia Fagundes";
    r.p.NumeroVia = 5;
    EXPECT_EQ(r.campo("[3]"), "   ");
    EXPECT_EQ(r.campo("[BOLD]"), "\x1b\x45\x01");
    EXPECT_EQ(r.campo("C03"), QString(40, u' ')) << "no colon: an empty code";
    EXPECT_EQ(r.campo(""), QString(40, u' '));
    EXPECT_EQ(r.campo("C07:E:10").size(), 16);
    EXPECT_EQ(r.campo("c07:E:10"), "123456789 ");
    EXPECT_EQ(r.campo("C03:E:5"), "Maria");
    EXPECT_EQ(r.campo("C03:C:5"), "Maria");
    EXPECT_EQ(r.campo("C03:D:8"), QString::fromLatin1(TextoImpressora("Fagundes")));
    EXPECT_EQ(r.campo("C30:E:8"), QString::fromLatin1(TextoImpressora("Cópia 5 ")));
    EXPECT_EQ(r.campo("Z01:E:5"), "     ");
    EXPECT_EQ(r.campo("I12:D:3"), "  0") << "a rate slot not in use";
    r.p.DataEmissao = "2026-12-17";
    r.p.HoraCarga = "09:05";
    EXPECT_EQ(r.campo("D01:E:10:dd-MM-yyyy"), "17-12-2026");
    EXPECT_EQ(r.campo("H01:E:5:hh:mm"), "09:05");
    EXPECT_THROW(r.campo("L01:E:5"), platform::VbError) << "a line field outside the lines";
    EXPECT_THROW(r.campo("R01:E:5"), platform::VbError) << "a fuel field outside the summary";
}

// The legal phrases as a line is expanded, and the flags they leave.
TEST(RegistoImpressao, LegalPhrasesOfExpandedLines)
{
    RegistoSolto r;
    auto linha = [&](const char* t) { return QString::fromLatin1(r.p.ExpandeLinhaModelo(QString::fromUtf8(t), nullptr)); };
    EXPECT_EQ(linha("sem campos"), "sem campos");
    r.p.NomeEntidade = "Ana";
    EXPECT_EQ(linha("«C03:E:3»"), "Ana");
    EXPECT_EQ(linha("x «C03:E:3» y «C03:E"), "x Ana y «C03:E") << "an open field stays as text";
    EXPECT_EQ(linha("«»|"), QString(40, u' ') + u'|');

    r.p.SAFT_Certificado = "AB";
    EXPECT_EQ(linha("processado POR computador"), "processado POR computador");
    EXPECT_FALSE(r.p.ATMsg);
    r.p.SAFT_Certificado = "ABCD-Processado por programa certificado n.0000/AT";
    EXPECT_EQ(linha("  Processado por Computador  "), "ABCD-Processado por programa certificado n.0000/AT");
    EXPECT_TRUE(r.p.ATMsg && r.p.ATChave);

    r.p.ATNumCert = false;
    EXPECT_EQ(linha("cert. 0/DGCI."), "cert. 0000/AT  .");
    EXPECT_TRUE(r.p.ATNumCert);

    r.p.DocInterno = true;
    linha("documento para uso interno");
    EXPECT_TRUE(r.p.ATDocInt);
    linha("Este documento não serve de fatura");
    EXPECT_TRUE(r.p.ATDocExt);
}

namespace {

class ModeloDocumentoTest : public kvtest::ImpressaoDbTest {
protected:
    void SetUp() override
    {
        kvtest::ImpressaoDbTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ImpressorasDemo::Escrever(folder()));
        auto& e = config::empresa();
        e.AppEmpresa = QStringLiteral("Café Central, Lda");
        e.AppEmpMorada = QStringLiteral("Rua Direita 10");
        e.AppEmpCPostal = QStringLiteral("4700-000 Braga");
        e.AppEmpNCtr = QStringLiteral("509999990");
        e.EmpresaNome = e.AppEmpresa;
        e.EmpresaMorada = e.AppEmpMorada;
        e.EmpresaCPostal = e.AppEmpCPostal;
        e.EmpresaLocalidade = QStringLiteral("Braga");
        e.EmpresaTelefones = QStringLiteral("253 000 000");
        e.EmpresaObs = QString();
        e.setEmpresaNCtr(QStringLiteral("509999990"));
        e.MoedaBase = 2;
        e.setCertificadoMapa(QStringLiteral("Processado por programa certificado n.º 0000/AT"));
        auto& c = config::configBase();
        c.VendasFormato = c.VendasEuros = c.PVPEuros = c.PvpFormato = QStringLiteral("#,##0.00");
        c.QuantidadeFormato = QStringLiteral("#,##0.000");
        c.PercentagemFormato = QStringLiteral("#0.0");
        c.PesoFormato = QStringLiteral("#,##0.000");
        c.setDtCertificacao(QDate(2020, 1, 1));
        c.CtrPrint = false;
        c.UsaNCombustiveis = false;
        tipo(1, "FS", 19, "DOSFS");
        tipo(2, "FT", 1, "DOSFT");
        tipo(3, "FR", 27, "DOSFR");
        tipo(4, "NC", 4, "DOSNC");
        exec("INSERT INTO Cliente (IdEntidade, CodEntidade, NomeEntidade) VALUES (1, 'CF', 'Consumidor final')");
        exec("INSERT INTO Cliente (IdEntidade, CodEntidade, NomeEntidade) VALUES (2, 'C002', 'Marta Lopes')");
        exec("INSERT INTO Produto (IdProduto, RefProduto, DescProduto) VALUES (1, 'CAFE', 'Café')");
        exec("INSERT INTO Produto (IdProduto, RefProduto, DescProduto) VALUES (2, 'TOSTA', 'Tosta mista')");
        exec("INSERT INTO Produto (IdProduto, RefProduto, DescProduto) VALUES (3, 'AGUA', 'Água 0,5 l')");
        kvtest::dialogs().clear();
    }
    void TearDown() override
    {
        clsImpDos::setEspera({});
        clsImpDos::setPedeVia({});
        kvtest::ImpressaoDbTest::TearDown();
    }
    void tipo(int id, const char* cod, int saft, const char* modelo)
    {
        exec(QStringLiteral("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, DesTipoDoc, DestTipoDoc, SAFTTipoDoc, NViasTipoDoc, NLinhasTipoDoc, "
                            "ModEmiDoc, DtSignTipoDoc) VALUES (%1, '%2', 'Tipo %2', 1, %3, 1, 20, '%4', '2020-01-01')")
                 .arg(id).arg(cod).arg(saft).arg(modelo));
    }
    // A signed document of the day with its totals at 23 %.
    void documento(int id, int tipo, int entidade, const char* num, const char* nif, const char* nome, double total, double iva)
    {
        const QString sig = QString(172, u'x').replace(0, 1, "Q").replace(10, 1, "W").replace(20, 1, "E").replace(30, 1, "R");
        exec(QStringLiteral("INSERT INTO Documento (IdDocumento, IdTipoDoc, IdEntidade, TipoDestDocumento, NumDocumento, TxtNumDocumento, "
                            "DataEmiDocumento, DataVencDocumento, Facturado, NContribuinteCliente, NomeCliente, MoradaCliente, CPostalCliente, "
                            "Iva1, IncIva1, ValIva1, Iva2, Iva3, Iva4, TotIli, TotIva, TotDoc, ControloUser, DescPagDocumento, "
                            "RefExtDocumento, HoraCarga, SAFT_TxtNo, ATCUD) VALUES (%1, %2, %3, 1, %1, '%4', '2026-12-17', '2027-01-16', 1, '%5', "
                            "'%6', 'Rua Nova 5', '4700-100 Braga', 23, %7, %8, -1, -1, -1, %7, %8, %9, 'ANA', 'Pronto pagamento', 'Erro de preço', "
                            "'10:30', '%4', 'JJ3P4WZX-%1')")
                 .arg(id).arg(tipo).arg(entidade).arg(num, nif, nome).arg(total - iva).arg(iva).arg(total));
        porAssinar_[id] = sig;
    }
    // Signed once its lines are there, before it is printed: a signed document takes no more lines.
    void assina()
    {
        for (const auto& [id, sig] : porAssinar_)
            exec(QStringLiteral("UPDATE Documento SET SAFT_Assinatura = '%1' WHERE IdDocumento = %2").arg(sig).arg(id));
        porAssinar_.clear();
    }
    std::map<int, QString> porAssinar_;
    void linha(int doc, int num, int produto, const char* ref, const char* desc, double qt, double pvp, double liquido, double iva,
               const char* senha = "")
    {
        exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, IdProduto, RefProduto, DesProduto, QuantLinhaDoc, PvpLinhaDoc, "
                            "IvaLinhaDoc, LiquidoLinhaDoc, IliquidoLinhaDoc, TotIvaLinhaDoc, DescElemLinhaDoc) "
                            "VALUES (%1, %2, %3, '%4', '%5', %6, %7, 23, %8, %8, %9, '%10')")
                 .arg(doc).arg(num).arg(produto).arg(ref, desc).arg(qt).arg(pvp).arg(liquido).arg(iva).arg(senha));
    }
    void vendaDemo(int id, int tipo, const char* num, bool cliente)
    {
        documento(id, tipo, cliente ? 2 : 1, num, cliente ? "234567890" : "999999990", cliente ? "Marta Lopes" : "Consumidor final", 9.35, 1.75);
        linha(id, 1, 1, "CAFE", "Café", 2, 0.85, 1.38, 0.32);
        linha(id, 2, 2, "TOSTA", "Tosta mista", 1, 4.5, 3.66, 0.84);
        linha(id, 3, 0, "", "Sem cebola", 0, 0, 0, 0);
        linha(id, 4, 3, "AGUA", "Água 0,5 l", 3, 1.1, 2.56, 0.59);
    }
    void modelo(const QString& nome, const char* texto) { kvtest::escreveFicheiro(QDir(folder()).filePath(nome + ".pcf"), md(texto)); }
    void definicao(const QString& nome, const QByteArray& extra)
    {
        kvtest::escreveFicheiro(QDir(folder()).filePath(nome + ".txt"), "CANCELMSG=1\r\nPRINTER=" + nome.toUtf8() + ".prn\r\n" + extra);
    }
    Cls2004Numeracao& carrega(int id)
    {
        tipoDoc_.setAdoNum(&cn());
        EXPECT_TRUE(tipoDoc_.CarregaDocumento(id, QString()));
        return tipoDoc_;
    }
    // Prints one document through the text driver; the bytes the printer got.
    QByteArray imprime(int idTipo, int id, const QString& modelo, const QString& impressora)
    {
        assina();
        QFile::remove(QDir(folder()).filePath(impressora + ".prn"));
        kvtest::limpaTrabalhos(ImpressorasDemo::PastaTalao(folder()));
        impressao::Mostra(Brel2004Rotinas::ImprimirDocumentoDOS(carrega(idTipo), QStringLiteral("IdDocumento = %1").arg(id), modelo, impressora, false, {},
                                              Currency(), true, true));
        const QByteArray b = kvtest::leFicheiro(QDir(folder()).filePath(impressora + ".prn"));
        return b.isEmpty() ? kvtest::ultimoTrabalho(ImpressorasDemo::PastaTalao(folder())) : b;
    }
    void ticketsDemo()
    {
        vendaDemo(1, 1, "FS A/1", false);
        vendaDemo(2, 2, "FT A/1", true);
        vendaDemo(3, 3, "FR A/1", false);
        vendaDemo(4, 4, "NC A/1", true);
        // The credit note credits lines of the invoice and of the invoice-receipt, for a return.
        exec("UPDATE LinhaDocumento SET IdDocOrigem = 2, DescDocOrigem = 'FT A/1' WHERE IdDocumento = 4 AND NumLinhaDoc < 3");
        exec("UPDATE LinhaDocumento SET IdDocOrigem = 3, DescDocOrigem = 'FR A/1' WHERE IdDocumento = 4 AND NumLinhaDoc = 4");
        exec("INSERT INTO DocumentoInfo (IdDoc, TpDoc, TpInfoDoc, ObsInfoDoc, OpInfoDoc) VALUES (4, 0, 0, 'Devolução de bens ou serviços', 2)");
        // The simplified invoice was paid in cash at the till, 10.00 given; the invoice-receipt
        // by card, then in cash with change (the rows written out of order: the ticket keeps
        // the order of the movements); the invoice is owed.
        exec("INSERT INTO TipoPagamento (IdTipoPagamento, CodTipoPagamento, DescTipoPagamento) VALUES (1, 'NUM', 'Numerário')");
        exec("INSERT INTO TipoPagamento (IdTipoPagamento, CodTipoPagamento, DescTipoPagamento) VALUES (2, 'CC', 'Cartão de crédito')");
        exec("INSERT INTO CCorrente (IdCC, IdDocumento, TxtNumDocCC) VALUES (10, 1, 'FS A/1')");
        exec("INSERT INTO CCorrente (IdCC, IdDocumento, TxtNumDocCC) VALUES (30, 3, 'FR A/1')");
        exec("INSERT INTO MovimentoContaB (IdMovBanco, IdMovConta, IdMovCC, IdTipoMovInterno, DebMovConta, TotalMov, TrocoMov) "
             "VALUES (1, 1, 10, 1, 9.35, 10, 0.65)");
        exec("INSERT INTO MovimentoContaB (IdMovBanco, IdMovConta, IdMovCC, IdTipoMovInterno, DebMovConta, TotalMov, TrocoMov) "
             "VALUES (3, 1, 30, 1, 4.35, 5, 0.65)");
        exec("INSERT INTO MovimentoContaB (IdMovBanco, IdMovConta, IdMovCC, IdTipoMovInterno, DebMovConta, TotalMov, TrocoMov) "
             "VALUES (2, 1, 30, 2, 5, 5, 0)");
        const struct {
            int tipo;
            const char* modelo;
            const char* esperado;
        } casos[] = {{1, "DOSFS", "talao-fs.prn"}, {2, "DOSFT", "talao-ft.prn"}, {3, "DOSFR", "talao-fr.prn"}, {4, "DOSNC", "talao-nc.prn"}};
        for (const auto& c : casos) {
            const QByteArray b = imprime(c.tipo, c.tipo, c.modelo, "TALAO80");
            EXPECT_TRUE(kvtest::igualAoEsperado(b, c.esperado)) << c.modelo;
            // A ticket paid at the till says each payment as it was made, its kind and what was
            // handed over, then the change, one a line of the ticket's width; the invoice, owed,
            // has no payment lines.
            const QString pago = platform::TextFile::decode(b);
            EXPECT_EQ(pago.contains(pagamentos(c.tipo)), c.tipo == 1 || c.tipo == 3) << pago.toStdString();
            EXPECT_FALSE(pago.contains(QRegularExpression(QStringLiteral("Pago +0,00")))) << pago.toStdString();
            // The document's code above its QR code, whose text names the document and the code.
            const QString atcud = QStringLiteral("JJ3P4WZX-%1").arg(c.tipo);
            const QString numero = QString::fromLatin1(c.modelo).mid(3) + QStringLiteral(" A/1");
            EXPECT_TRUE(pago.contains(QStringLiteral("ATCUD:") + atcud)) << pago.toStdString();
            EXPECT_TRUE(pago.contains(QStringLiteral("*G:%1*H:%2*").arg(numero, atcud))) << pago.toStdString();
            if (c.tipo != 4) continue;
            // The credit note names the documents it credits and its reason's text.
            const QString t = platform::TextFile::decode(b);
            EXPECT_TRUE(t.contains(QStringLiteral("Origem FR A/1 FT A/1"))) << t.toStdString();
            EXPECT_TRUE(t.contains(QStringLiteral("Motivo Devolução de bens ou serviços"))) << t.toStdString();
            EXPECT_FALSE(t.contains(QStringLiteral("Erro de preço"))) << "the external reference is no reason";
        }
        // Printed once, each prints again as a copy, never as the original, with the company's
        // copy control off as the demo has it; the legal phrase stays. The invoice-receipt's
        // movements were taken back (as an annulment does), leaving their copy: the copy still
        // names its payments.
        config::configBase().CtrPrint = false;
        exec("INSERT INTO SacoTes (IdDocumento, IdMovCC, IdTipoMovInterno, TotalMov, TrocoMov) "
             "SELECT 3, IdMovCC, IdTipoMovInterno, TotalMov, TrocoMov FROM MovimentoContaB WHERE IdMovCC = 30 ORDER BY IdMovBanco");
        execSemGuarda("DELETE FROM MovimentoContaB WHERE IdMovCC = 30");
        for (const auto& c : casos) {
            const QString t = platform::TextFile::decode(imprime(c.tipo, c.tipo, c.modelo, "TALAO80"));
            EXPECT_FALSE(t.contains(QStringLiteral("Original"))) << c.modelo << "\n" << t.toStdString();
            EXPECT_TRUE(t.contains(QStringLiteral("2.ª Via"))) << c.modelo << "\n" << t.toStdString();
            EXPECT_TRUE(t.contains(QStringLiteral("-Proc. programa certificado"))) << c.modelo;
            EXPECT_EQ(t.contains(pagamentos(c.tipo)), c.tipo == 1 || c.tipo == 3) << c.modelo << "\n" << t.toStdString();
        }
        EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
        EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Documento WHERE PrintDoc = 1").toInt(), 4);
    }
    // The payment lines of the demo sales of `ticketsDemo`, as the ticket prints them.
    static QString pagamentos(int tipo)
    {
        return tipo == 1 ? QStringLiteral("Pago Numerário                       10,00\r\nTroco                                 0,65\r\n")
                         : QStringLiteral("Pago Cartão de crédito                5,00\r\nPago Numerário                        5,00\r\n"
                                          "Troco                                 0,65\r\n");
    }
    void recibosCaixa();
    QByteArray imprimeComPausa(const char* linhasDefinicao, std::vector<int>& esperas);
    Cls2004Numeracao tipoDoc_;
    QByteArray b_;
};

} // namespace

// The demo's 80 mm tickets of each sales document type, byte for byte.
TEST_P(ModeloDocumentoTest, DemoTicketsOfEachSalesDocumentType) { ticketsDemo(); }

// The same tickets after every demo template was opened in the editor and saved unchanged.
TEST_P(ModeloDocumentoTest, DemoTicketsAfterTheEditorSavedTheTemplates)
{
    kvtest::passaPeloEditor(folder());
    ticketsDemo();
}


namespace {

// "1.234,56" as a value.
double valorImpresso(QString t) { return t.remove(u'.').replace(u',', u'.').toDouble(); }

} // namespace

// The invoice-receipt of a café with 10 % off on the payment screen (Galão 1,40 and Torrada
// 1,80 at 13 %, prices with VAT), and again with the galão's own discount too: each line prints
// its quantity at its price, then what its discounts take off, so that the amounts on the right
// add up to the total, and the VAT summary to the stored totals, on every demo sales ticket.
TEST_P(ModeloDocumentoTest, DiscountedLinesAddUpOnEveryDemoTicket)
{
    exec("INSERT INTO Produto (IdProduto, RefProduto, DescProduto) VALUES (4, 'GALAO', 'Galão')");
    exec("INSERT INTO Produto (IdProduto, RefProduto, DescProduto) VALUES (5, 'TORRADA', 'Torrada')");
    const struct { int tipo; const char* modelo; const char* serie; } casos[] = {
        {1, "DOSFS", "FS A/"}, {2, "DOSFT", "FT A/"}, {3, "DOSFR", "FR A/"}, {4, "DOSNC", "NC A/"}};
    // The 10 % of the payment screen alone, then with the galão's own 10 % before it: each line's
    // net, VAT and discounts as the sale stored them, the document's totals.
    const struct {
        double desc1, liquido, iva, descontos;
        const char* desconto;
        const char *total, *base, *valorIva, *totDesc;
    } descontos[] = {{0, 1.11, 0.15, 0.13, "0,14", "2.88", "2.54", "0.34", "0.29"}, {10, 1.00, 0.13, 0.24, "0,27", "2.75", "2.43", "0.32", "0.40"}};
    const QRegularExpression linha(QStringLiteral("^ *([0-9.,]+) x +([0-9.,]+) +13% +([0-9.,]+)$"), QRegularExpression::MultilineOption);
    const QRegularExpression desconto(QStringLiteral("^ +Desconto +-([0-9.,]+)$"), QRegularExpression::MultilineOption);
    for (int k = 0; k < 2; ++k) {
        const auto& d = descontos[k];
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.modelo) + (k ? " with a line discount" : ""));
            const int id = 20 + c.tipo + 10 * k;
            documento(id, c.tipo, c.tipo == 1 || c.tipo == 3 ? 1 : 2, (QString::fromLatin1(c.serie) + QString::number(k + 1)).toUtf8().constData(),
                      "234567890", "Marta Lopes", QString::fromLatin1(d.total).toDouble(), QString::fromLatin1(d.valorIva).toDouble());
            exec(QStringLiteral("UPDATE Documento SET Iva1 = 13, IncIva1 = %2, ValIva1 = %3, TotIli = 2.83, TotDesc = %4 WHERE IdDocumento = %1")
                     .arg(id).arg(QString::fromLatin1(d.base), QString::fromLatin1(d.valorIva), QString::fromLatin1(d.totDesc)));
            for (const auto& [n, produto, ref, nome, pvp, desc1, liquido, iliquido, iva, tdesc] :
                 {std::tuple{1, 4, "GALAO", "Galão", 1.4, d.desc1, d.liquido, 1.24, d.iva, d.descontos},
                  std::tuple{2, 5, "TORRADA", "Torrada", 1.8, 0.0, 1.43, 1.59, 0.19, 0.16}})
                exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, IdProduto, RefProduto, DesProduto, QuantLinhaDoc, PvpLinhaDoc, "
                                    "IvaLinhaDoc, IvaIncLinhaDoc, Desc1LinhaDoc, Desc2LinhaDoc, LiquidoLinhaDoc, IliquidoLinhaDoc, TotIvaLinhaDoc, TotDescLinhaDoc) "
                                    "VALUES (%1, %2, %3, '%4', '%5', 1, %6, 13, 1, %7, 10, %8, %9, %10, %11)")
                         .arg(id).arg(n).arg(produto).arg(ref, nome).arg(pvp).arg(desc1).arg(liquido).arg(iliquido).arg(iva).arg(tdesc));
            const QString t = platform::TextFile::decode(imprime(c.tipo, id, QString::fromLatin1(c.modelo), QStringLiteral("TALAO80"))).remove(u'\r');
            QStringList brutos, tirados;
            double soma = 0;
            for (auto m = linha.globalMatch(t); m.hasNext();) {
                const auto x = m.next();
                brutos << x.captured(3);
                soma += valorImpresso(x.captured(1)) * valorImpresso(x.captured(2));
                EXPECT_NEAR(valorImpresso(x.captured(1)) * valorImpresso(x.captured(2)), valorImpresso(x.captured(3)), 0.005) << t.toStdString();
            }
            for (auto m = desconto.globalMatch(t); m.hasNext();) {
                tirados << m.peekNext().captured(1);
                soma -= valorImpresso(m.next().captured(1));
            }
            const QString total = QString::fromLatin1(d.total).replace(u'.', u',');
            EXPECT_EQ(brutos, (QStringList{QStringLiteral("1,40"), QStringLiteral("1,80")})) << t.toStdString();
            EXPECT_EQ(tirados, (QStringList{QString::fromLatin1(d.desconto), QStringLiteral("0,18")})) << t.toStdString();
            EXPECT_NEAR(soma, QString::fromLatin1(d.total).toDouble(), 0.001) << t.toStdString();
            EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("TOTAL +") + total))) << t.toStdString();
            EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral(" 13% +%1 +%2").arg(QString::fromLatin1(d.base).replace(u'.', u','),
                                                                                              QString::fromLatin1(d.valorIva).replace(u'.', u','))))) << t.toStdString();
        }
    }
}

// Weighed and several units on the ticket: 0,347 kg of cheese at 9,90 and 3 toasts at 1,80,
// with VAT, the toasts' discount taking them to 3,87 and 0,50 of VAT; each line's quantity as sold, its price, its gross less its discount
// add up as printed, to the cent.
TEST_P(ModeloDocumentoTest, WeighedLineAddsUpOnTheTicket)
{
    exec("INSERT INTO Produto (IdProduto, RefProduto, DescProduto) VALUES (4, 'QUEIJO', 'Queijo')");
    exec("INSERT INTO Produto (IdProduto, RefProduto, DescProduto) VALUES (5, 'TORRADA', 'Torrada')");
    documento(40, 1, 1, "FS A/40", "234567890", "Marta Lopes", 7.81, 0.69);
    exec("UPDATE Documento SET Iva1 = 13, IncIva1 = 3.87, ValIva1 = 0.50, Iva2 = 6, IncIva2 = 3.24, ValIva2 = 0.19, TotIli = 8.02, TotDesc = 0.91 "
         "WHERE IdDocumento = 40");
    for (const char* l : {"1, 4, 'QUEIJO', 'Queijo', 0.347, 9.90, 6, 0, 3.25, 3.25, 0.19, 0", "2, 5, 'TORRADA', 'Torrada', 3, 1.80, 13, 15, 3.87, 4.78, 0.50, 0.91"})
        exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, IdProduto, RefProduto, DesProduto, QuantLinhaDoc, PvpLinhaDoc, "
                            "IvaLinhaDoc, Desc1LinhaDoc, LiquidoLinhaDoc, IliquidoLinhaDoc, TotIvaLinhaDoc, TotDescLinhaDoc, IvaIncLinhaDoc, Desc2LinhaDoc) "
                            "VALUES (40, %1, 1, 0)").arg(QString::fromLatin1(l)));
    const QString t = platform::TextFile::decode(imprime(1, 40, QStringLiteral("DOSFS"), QStringLiteral("TALAO80"))).remove(u'\r');
    const QRegularExpression linha(QStringLiteral("^ *([0-9,]+) x +([0-9.,]+) +(?:13|6)% +([0-9.,]+)$"), QRegularExpression::MultilineOption);
    QStringList quantidades;
    long long soma = 0;
    for (auto m = linha.globalMatch(t); m.hasNext();) {
        const auto x = m.next();
        quantidades << x.captured(1);
        EXPECT_EQ(std::llround(valorImpresso(x.captured(1)) * valorImpresso(x.captured(2)) * 100), std::llround(valorImpresso(x.captured(3)) * 100))
            << x.captured(0).toStdString();
        soma += std::llround(valorImpresso(x.captured(3)) * 100);
    }
    EXPECT_EQ(quantidades, (QStringList{QStringLiteral("0,347"), QStringLiteral("3,000")})) << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Desconto +-1,03")))) << t.toStdString();
    EXPECT_EQ(soma - 103, 781) << t.toStdString();
}

// 0,200 kg of the demo's weighed cheese and 2 coffees, sold and credited: every demo ticket
// prints each quantity as the sale screen and the text page layouts do, in the company's
// quantity mask ("0,200", never "0,2"; "2,000"), at the price that makes the line's amount.
TEST_P(ModeloDocumentoTest, WeighedAndUnitQuantitiesPrintAsSoldOnEveryDemoTicket)
{
    exec("INSERT INTO Produto (IdProduto, RefProduto, DescProduto, UnidProduto) VALUES (6, '20001', 'Queijo flamengo (kg)', 'KG')");
    const struct { int tipo; const char* modelo; const char* num; } casos[] = {
        {1, "DOSFS", "FS A/50"}, {2, "DOSFT", "FT A/50"}, {3, "DOSFR", "FR A/50"}, {4, "DOSNC", "NC A/50"}};
    const QRegularExpression linha(QStringLiteral("^ *([0-9.,]+) x +([0-9.,]+) +(?:23|6)% +([0-9.,]+)$"), QRegularExpression::MultilineOption);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        const int id = 50 + c.tipo;
        documento(id, c.tipo, 2, c.num, "234567890", "Marta Lopes", 3.68, 0.43);
        exec(QStringLiteral("UPDATE Documento SET Iva2 = 6, IncIva1 = 1.38, ValIva1 = 0.32, IncIva2 = 1.87, ValIva2 = 0.11 WHERE IdDocumento = %1").arg(id));
        for (const char* l : {"1, 6, '20001', 'Queijo flamengo (kg)', 'KG', 0.2, 9.90, 6, 1.87, 1.87, 0.11", "2, 1, 'CAFE', 'Café', 'UN', 2, 0.85, 23, 1.38, 1.38, 0.32"})
            exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, IdProduto, RefProduto, DesProduto, UnidLinhaDoc, QuantLinhaDoc, "
                                "PvpLinhaDoc, IvaLinhaDoc, LiquidoLinhaDoc, IliquidoLinhaDoc, TotIvaLinhaDoc, IvaIncLinhaDoc, Desc1LinhaDoc, "
                                "Desc2LinhaDoc, TotDescLinhaDoc) VALUES (%1, %2, 1, 0, 0, 0)").arg(id).arg(QString::fromUtf8(l)));
        const QString t = platform::TextFile::decode(imprime(c.tipo, id, QString::fromLatin1(c.modelo), QStringLiteral("TALAO80"))).remove(u'\r');
        QStringList quantidades, valores;
        for (auto m = linha.globalMatch(t); m.hasNext();) {
            const auto x = m.next();
            quantidades << x.captured(1);
            valores << x.captured(3);
            EXPECT_EQ(std::llround(valorImpresso(x.captured(1)) * valorImpresso(x.captured(2)) * 100), std::llround(valorImpresso(x.captured(3)) * 100))
                << x.captured(0).toStdString();
        }
        EXPECT_EQ(quantidades, (QStringList{QStringLiteral("0,200"), QStringLiteral("2,000")})) << t.toStdString();
        EXPECT_EQ(valores, (QStringList{QStringLiteral("1,98"), QStringLiteral("1,70")})) << t.toStdString();
        EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("TOTAL +3,68")))) << t.toStdString();
    }
}

namespace {

// Readable text of printed bytes: CR LF as "|", control bytes dropped.
std::string mdLinhas(const QByteArray& b)
{
    QByteArray t;
    for (int i = 0; i < b.size(); ++i) {
        const char c = b[i];
        if (c == '\x1b') ++i; // ESC and the byte it commands
        else if (c == '\n') t += '|';
        else if (uchar(c) >= 32) t += c;
        else if (c == '\f') t += "<FF>";
    }
    return platform::TextFile::decode(t).toStdString();
}

} // namespace

// Every template the demo station names is in the demo folder and prints a sale on the printer
// the station gives it; the drawer opens through the ticket printer.
TEST_P(ModeloDocumentoTest, EveryTemplateTheDemoStationNamesPrintsASale)
{
    ASSERT_TRUE(PostoDemo::EscreverConfiguracaoDemo(folder()));
    clsPostoVenda p;
    p.setPasta(folder());
    ASSERT_TRUE(p.ReadFileCFG());
    vendaDemo(1, 1, "FS A/1", false);
    std::vector<std::pair<QString, QString>> modelos;
    for (int slot : {0, 1, 2, 3, 11}) modelos.emplace_back(p.TipoDocModelo(slot), p.TipoDocImprimir(slot));
    modelos.emplace_back(p.ModeloSenha(), p.ImprimirSenha());
    modelos.emplace_back(p.BTTotalModelo(), p.BtTotalImprimir());
    const QDir dir(folder());
    for (const auto& [modelo, impressora] : modelos) {
        SCOPED_TRACE(modelo.toStdString());
        ASSERT_TRUE(dir.exists(modelo + QStringLiteral(".pcf")));
        for (const QString& f : {ImpressorasDemo::PastaTalao(folder()), ImpressorasDemo::PastaCozinha(folder())}) kvtest::limpaTrabalhos(f);
        assina();
        impressao::Mostra(Brel2004Rotinas::ImprimirDocumentoDOS(carrega(1), QStringLiteral("IdDocumento = 1"), modelo, impressora, false, {}, Currency(), true, true));
        const QByteArray b = kvtest::ultimoTrabalho(ImpressorasDemo::PastaTalao(folder())) + kvtest::ultimoTrabalho(ImpressorasDemo::PastaCozinha(folder()));
        EXPECT_TRUE(b.contains("FS A/1") && b.contains("Tosta mista")) << mdLinhas(b);
        EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
        kvtest::dialogs().clear();
    }
    clsCtrImp gaveta;
    gaveta.setPasta(folder());
    ASSERT_TRUE(gaveta.LoadImpressora(p.ModeloGaveta()));
    EXPECT_EQ(gaveta.Gaveta, QByteArray("\x1bp\x00\x19\xfa", 5));
}

// The template engine: copies, page breaks, state mention, discount rows, tickets, SQL slots.
TEST_P(ModeloDocumentoTest, TemplateEngineCases)
{
    documento(10, 2, 2, "FT A/10", "234567890", "Marta Lopes", 12.3, 2.3);
    for (int i = 1; i <= 3; ++i) linha(10, i, 1, "CAFE", QStringLiteral("L%1").arg(i).toUtf8().constData(), i, 1, 1, 0.23, i == 2 ? "<" : "");
    exec("INSERT INTO DocumentoDesconto (IdDesconto, IdDocumento, DescDocDesc, TotalDocDesc) VALUES (7, 10, 'Desconto cliente', 1.5)");
    definicao("T", "SALTO=012\r\n");
    // Lower-case tags, two copies asked by the template, a SQL slot of two pieces.
    modelo("DOSCASO1", "#c0:CAB «N02:E:1»/«N03:E:1» «C05:E:3»\r\n#C5:NIF «C07:E:9»\r\n#L0:«L02:E:3» «V01:D:3»\r\n#L6:DESC «V06:D:6:0.00»\r\n"
                       "#R9:FIM «A01:E:20»«A10:E:4»«A03:E:5»\r\n#A1:SELECT RefProduto FROM LinhaDocumento \r\n#A1:WHERE IdDocumento = ![d] ORDER BY NumLinhaDoc\r\n"
                       "#V0:2\r\n#MM:005\r\n");
    QByteArray b = imprime(2, 10, "DOSCASO1", "T");
    // The ticket of the "<" line prints through the kind-6 lines after the copies.
    EXPECT_EQ(mdLinhas(b), "CAB 1/1    |NIF 234567890       |L1    1|L2    2|L3    3|DESC  -1,50|FIM CAFECAFECAFE        #EN##ERR#|"
                           "QWER-Processado por programa certificado n.º 0000/AT|<FF>"
                           "CAB 2/1    |NIF 234567890       |L1    1|L2    2|L3    3|DESC  -1,50|FIM CAFECAFECAFE        #EN##ERR#|"
                           "QWER-Processado por programa certificado n.º 0000/AT|<FF>DESC   1,00|");

    // Page breaks when the printer counts lines; the open state's mention; tickets of "<" lines.
    tipoDoc_ = Cls2004Numeracao();
    exec("UPDATE TipoDocumento SET NLinhasTipoDoc = 2 WHERE IdTipoDoc = 2");
    // The same document still open (a signed one never goes back to open).
    documento(11, 2, 2, "FT A/10", "234567890", "Marta Lopes", 12.3, 2.3);
    for (int i = 1; i <= 3; ++i) linha(11, i, 1, "CAFE", QStringLiteral("L%1").arg(i).toUtf8().constData(), i, 1, 1, 0.23, i == 2 ? "<" : "");
    exec("UPDATE Documento SET Facturado = 0 WHERE IdDocumento = 11");
    definicao("T", "SALTO=012\r\nLINHAS=1\r\nDESPECIAL=0\r\n");
    modelo("DOSCASO2", "#C0:P«N03:E:1»\r\n#C6:SENHA\r\n#L0:«L02:E:2»\r\n#L6:* «L02:E:2» «N02:E:1»\r\n#R8:segue\r\n#R9:fim\r\n#R7:lei\r\n#V6:2\r\n");
    b = imprime(2, 11, "DOSCASO2", "T");
    EXPECT_EQ(mdLinhas(b), "P1|SENHA|« DOCUMENTO EM ABERTO »|L1|L2|segue|lei|<FF>P2|SENHA|« DOCUMENTO EM ABERTO »|L3||fim|lei|<FF>"
                           "SENHA|* L2 1|SENHA|* L2 2|");
}

// A template query whose rows each end a line prints a line a row, each aligned in the field,
// ended as the printer ends its lines; the line break written the same way on both engines.
TEST_P(ModeloDocumentoTest, TemplateQueryRowsEachOnALine)
{
    documento(10, 2, 2, "FT A/10", "234567890", "Marta Lopes", 12.3, 2.3);
    for (int i = 1; i <= 3; ++i) linha(10, i, 1, QStringLiteral("R%1").arg(i).toUtf8().constData(), "Café", 1, 1, 1, 0.23);
    definicao("T", "SALTO=012\r\nCRLFOFF=1\r\nCRLF=010\r\n");
    modelo("DOSLINHAS", "#R0:[«A1:D:4»] «A2:E:4»|\r\n#R7:\r\n"
                        "#A1:SELECT RefProduto || chr(10) FROM LinhaDocumento WHERE IdDocumento = ![D] ORDER BY NumLinhaDoc\r\n"
                        "#A2:SELECT 'um' || chr(13) || chr(10) || 'dois' FROM Documento WHERE IdDocumento = ![D]\r\n");
    EXPECT_EQ(kvtest::legivel(imprime(2, 10, "DOSLINHAS", "T")), kvtest::legivel("[  R1\n  R2\n  R3] um  \ndois|\n\n\x0c"));
}

// Template fields from another shop: each that writes, copies the company file, reads the
// operators' hashes or the server's files, or never ends, prints nothing and is told once;
// the ticket prints the rest and nothing is changed.
TEST_P(ModeloDocumentoTest, TemplateFieldsThatWriteCopyOrNeverEndPrintNothing)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    documento(10, 2, 2, "FT A/10", "234567890", "Marta Lopes", 12.3, 2.3);
    linha(10, 1, 1, "CAFE", "Café", 1, 1, 1, 0.23);
    definicao("T", "SALTO=012\r\n");
    // The operators' table is the owner's to write on PostgreSQL; its hashes, to read.
    ASSERT_EQ(cnDono().Execute(QStringLiteral("INSERT INTO Users (IdUsr, CodUsr, NomeUsr, PasswordUsr) VALUES (77, 'ANA', 'Ana', 'segredo')")), 1)
        << cnDono().lastError().toStdString();
    const QString users = cnDono().Scalar(QStringLiteral("SELECT NomeUsr || PasswordUsr FROM Users WHERE IdUsr = 77")).toString();
    // Limits small enough for an endless field to meet them soon.
    const int ronda = db::Connection::defaultRoundTripLimit();
    db::Connection::setLimiteTrabalhoUtilizador(20000);
    db::Connection::setDefaultRoundTripLimit(2);
    const auto repoe = qScopeGuard([ronda] {
        db::Connection::setLimiteTrabalhoUtilizador(0);
        db::Connection::setDefaultRoundTripLimit(ronda);
    });
    const QString copia = QDir(folder()).filePath(QStringLiteral("copia.db"));
    const std::vector<std::pair<const char*, QString>> campos{
        {"a write after a WITH", QStringLiteral("WITH x AS (SELECT 1) UPDATE Users SET NomeUsr = 'mudado' WHERE IdUsr = 77")},
        {"a write inside a WITH", pg ? QStringLiteral("WITH x AS (UPDATE Users SET NomeUsr = 'mudado' RETURNING 1) SELECT COUNT(*) FROM x") : QString()},
        {"the operators' hashes", QStringLiteral("SELECT MAX(PasswordUsr) FROM Users")},
        {"the server's files", pg ? QStringLiteral("SELECT pg_read_file('/etc/hostname')") : QString()},
        {"a large object from a file", pg ? QStringLiteral("SELECT lo_import('/etc/hostname')") : QString()},
        {"never ends", QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT COUNT(*) FROM c")},
    };
    for (const auto& [oque, sql] : campos) {
        if (sql.isEmpty()) continue;
        SCOPED_TRACE(oque);
        kvtest::dialogs().clear();
        modelo("DOSFORA", (QStringLiteral("#C0:CAB\r\n#R9:[«A01:E:6»] FIM\r\n#A1:") + sql + QStringLiteral("\r\n")).toUtf8().constData());
        const QByteArray b = imprime(2, 10, "DOSFORA", "T");
        EXPECT_TRUE(mdLinhas(b).starts_with("CAB|[      ] FIM|")) << mdLinhas(b);
        const QStringList m = kvtest::dialogs().messages();
        EXPECT_EQ(m.count(QStringLiteral("Um campo SQL do modelo de impressão não foi impresso.")), 1) << m.join(u'|').toStdString();
    }
    // A field that is no query at all is never sent: the template's error mark.
    modelo("DOSFORA", (QStringLiteral("#C0:CAB\r\n#R9:[«A01:E:6»] FIM\r\n#A1:")
                       + (pg ? QStringLiteral("COPY Users TO '%1'") : QStringLiteral("VACUUM INTO '%1'")).arg(copia) + QStringLiteral("\r\n"))
                          .toUtf8()
                          .constData());
    EXPECT_TRUE(mdLinhas(imprime(2, 10, "DOSFORA", "T")).starts_with("CAB|[#ERR# ] FIM|"));
    EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT NomeUsr || PasswordUsr FROM Users WHERE IdUsr = 77")).toString(), users);
    EXPECT_FALSE(QFile::exists(copia));
}

// Which layout a model names; refused layouts only say so.
TEST_P(ModeloDocumentoTest, DispatchByModel)
{
    documento(10, 2, 2, "FT A/10", "234567890", "Marta Lopes", 12.3, 2.3);
    linha(10, 1, 1, "CAFE", "Café", 3, 1, 3, 0.69);
    linha(10, 2, 2, "TOSTA", "Tosta", 1.5, 2, 3, 0.69);
    definicao("T", "SALTO=012\r\n");
    exec("UPDATE TipoDocumento SET NViasTipoDoc = 2 WHERE IdTipoDoc = 2");
    b_ = imprime(2, 10, "DOSCOP1", "T");
    EXPECT_TRUE(b_.isEmpty());
    EXPECT_EQ(kvtest::dialogs().messages(), (QStringList{"Modelo de impressão DOSCOP1 está desactivado nesta versão...",
                                                         "Modelo de impressão DOSCOP1 está desactivado nesta versão..."}));
    // The per-unit variant: whole quantities repeat kinds 0 and 2, others print 0 and 1 once;
    // later copies carry header and footer only.
    kvtest::dialogs().clear();
    modelo("DOSESP1", "#C0:cab «N02:E:1»\r\n#L0:«L01:E:5»\r\n#L1:frac\r\n#L2:un\r\n#L3:nunca\r\n#R9:fim\r\n#V0:2\r\n");
    tipoDoc_ = Cls2004Numeracao();
    exec("UPDATE TipoDocumento SET NViasTipoDoc = 1 WHERE IdTipoDoc = 2");
    b_ = imprime(2, 10, "dosesp1", "T");
    EXPECT_EQ(mdLinhas(b_), "cab 1|CAFE |un|CAFE |un|CAFE |un|TOSTA|frac|fim|QWER-Processado por programa certificado n.º 0000/AT|<FF>"
                            "cab 2|fim|QWER-Processado por programa certificado n.º 0000/AT|<FF>");
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty());
}

// The certification phrase is added at the end unless the template printed every mention
// the document's kind needs.
TEST_P(ModeloDocumentoTest, CertificationPhraseRule)
{
    documento(10, 2, 2, "FT A/10", "234567890", "Marta Lopes", 1, 0.19);
    linha(10, 1, 1, "CAFE", "Café", 1, 1, 0.81, 0.19);
    definicao("T", "SALTO=012\r\n");
    const QString frase = QStringLiteral("QWER-Processado por programa certificado n.º 0000/AT");
    const struct {
        const char* rodape;
        bool acrescenta; // the phrase added as the last line
        int vezes;       // the phrase printed anywhere
    } casos[] = {
        {"#R9:«E12:E:4»", true, 1},
        {"#R9:«E12:E:4» 0000/AT", false, 0},
        {"#R9:«E10:E:60»|", false, 1},
        {"#R9:processado por computador\r\n#R9:.", false, 1},
        {"#R7:meu texto", false, 0},
    };
    for (const auto& c : casos) {
        modelo("DOSCERT", (QByteArray("#L0:x\r\n") + c.rodape + "\r\n").constData());
        const QString t = QString::fromStdString(mdLinhas(imprime(2, 10, "DOSCERT", "T")));
        EXPECT_EQ(t.count(frase), c.vezes) << c.rodape << " -> " << t.toStdString();
        EXPECT_EQ(t.endsWith(frase + "|<FF>"), c.acrescenta) << c.rodape << " -> " << t.toStdString();
    }
}

// A template that cannot be read ends the run with the error naming the printer.
TEST_P(ModeloDocumentoTest, MissingTemplateIsReported)
{
    documento(10, 2, 2, "FT A/10", "234567890", "Marta Lopes", 1, 0.19);
    linha(10, 1, 1, "CAFE", "Café", 1, 1, 0.81, 0.19);
    definicao("T", "");
    imprime(2, 10, "DOSNADA", "T");
    ASSERT_FALSE(kvtest::dialogs().calls.empty());
    EXPECT_EQ(kvtest::dialogs().calls.front().message, "FALHA AO IMPRIMIR PARA T.prn");
}

// A run that fails part-way sends nothing: no half ticket reaches the printer, the document
// stays unprinted (its next print is still the original) and the caller hears of the failure.
TEST_P(ModeloDocumentoTest, FailedRunSendsNothingAndLeavesTheDocumentUnprinted)
{
    documento(10, 2, 2, "FT A/10", "234567890", "Marta Lopes", 1, 0.19);
    linha(10, 1, 1, "CAFE", "Café", 1, 1, 0.81, 0.19);
    exec("UPDATE TipoDocumento SET NViasTipoDoc = 2 WHERE IdTipoDoc = 2");
    const struct {
        const char* nome;
        const char* modelo;
        const char* texto; // nullptr: no template file
        const char* definicao;
        const char* mensagem;
        long erro;
    } casos[] = {
        {"line field in the footer of the last copy", "DOSFALHA", "#C0:cab\r\n#L0:«L01:E:5»\r\n#R9:«V01:D:3»\r\n", "", "FALHA AO IMPRIMIR PARA T.prn", 3021},
        {"QR module size beyond a byte", "DOSFALHA", "#C0:cab\r\n#L0:«L01:E:5»\r\n#R9:«E13:C:300:QR»\r\n", "", "FALHA AO IMPRIMIR PARA T.prn", 5},
        {"no template", "DOSFALHA", nullptr, "", "FALHA AO IMPRIMIR PARA T.prn", 53},
        {"full-page layout with a broken top margin", "DOSDOC1", nullptr, "TOPO=2000\r\n", "FALHA NÃO ESPERADA NA LEITURA DE LINHAS", 6},
    };
    const QString prn = QDir(folder()).filePath("T.prn");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        definicao("T", QByteArray("SALTO=012\r\nRESET=027 064\r\n") + c.definicao);
        kvtest::dialogs().clear();
        QFile::remove(prn);
        QFile::remove(QDir(folder()).filePath("DOSFALHA.pcf"));
        if (c.texto) modelo("DOSFALHA", c.texto);
        assina();
        EXPECT_FALSE(impressao::Mostra(Brel2004Rotinas::ImprimirDocumentoDOS(carrega(2), "IdDocumento = 10", c.modelo, "T", false, {}, Currency(), true, true)));
        EXPECT_FALSE(QFile::exists(prn)) << kvtest::legivel(kvtest::leFicheiro(prn));
        EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 10").toInt(), 0);
        ASSERT_EQ(kvtest::dialogs().calls.size(), 1u) << kvtest::dialogs().messages().join('|').toStdString();
        EXPECT_EQ(kvtest::dialogs().calls.front().message, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(kvtest::dialogs().calls.front().number, c.erro) << kvtest::dialogs().calls.front().description.toStdString();
    }
    // The same document then prints whole, and only then counts as printed.
    definicao("T", "SALTO=012\r\nRESET=027 064\r\n");
    modelo("DOSFALHA", "#C0:cab\r\n#R7:fim\r\n");
    kvtest::dialogs().clear();
    EXPECT_TRUE(impressao::Mostra(Brel2004Rotinas::ImprimirDocumentoDOS(carrega(2), "IdDocumento = 10", "DOSFALHA", "T", false, {}, Currency(), true, true)));
    EXPECT_EQ(mdLinhas(kvtest::leFicheiro(prn)), "cab|fim|<FF>cab|fim|<FF>");
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 10").toInt(), 1);
}

// A run answers its boxes and shows none: the screen tells them in the order they were met, the
// printer definition's bad line first, also before a failure; a refused model and a failed
// layout print nothing and leave the document unprinted.
TEST_P(ModeloDocumentoTest, RunBoxesAreAnsweredInTheirOrder)
{
    documento(10, 2, 2, "FT A/10", "234567890", "Marta Lopes", 1, 0.19);
    linha(10, 1, 1, "CAFE", "Café", 1, 1, 0.81, 0.19);
    documento(11, 2, 2, "FT A/11", "234567890", "Marta Lopes", 0, 0);
    exec("UPDATE TipoDocumento SET NViasTipoDoc = 2 WHERE IdTipoDoc = 2");
    definicao("T", "SALTO=012\r\nCOND=300\r\n");
    modelo("DOSFALHA", "#C0:cab\r\n#L0:«L01:E:5»\r\n#R9:«V01:D:3»\r\n");
    const QString linhaMa = QStringLiteral("msgbox|Linha de configuração da impressora INVÁLIDA.|64|0");
    const QString desactivado = QStringLiteral("info|Modelo de impressão DOSCOP1 está desactivado nesta versão...|16|0");
    const struct {
        const char* nome;
        const char* modelo;
        int id;
        bool impresso;
        QStringList caixas; // kind|message|style (an information box: 16 for type 4, 64 for type 1)|number
    } casos[] = {
        {"a model of the past, once per copy", "DOSCOP1", 10, false, {linhaMa, desactivado, desactivado}},
        {"a template field that fails", "DOSFALHA", 10, false, {linhaMa, "error|FALHA AO IMPRIMIR PARA T.prn|0|3021"}},
        {"a per-unit template that is not there", "DOSESPNADA", 10, false, {linhaMa, "error|MODELO DE IMPRESSÃO NÃO EXISTENTE|0|53"}},
        {"a full-page layout that fails", "DOSDOC1", 10, false, {linhaMa, "error|FALHA NÃO ESPERADA NA LEITURA DE LINHAS|0|6"}},
        // As always: the notice, and the run goes on as printed.
        {"a document without lines", "DOSFALHA", 11, true, {linhaMa, "info|Documento sem linhas para imprimir|64|0"}},
    };
    const QString prn = QDir(folder()).filePath("T.prn");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        definicao("T", QByteArray("SALTO=012\r\nCOND=300\r\n") + (QByteArray(c.modelo) == "DOSDOC1" ? "TOPO=2000\r\n" : ""));
        kvtest::dialogs().clear();
        QFile::remove(prn);
        assina();
        const impressao::Impressao r = Brel2004Rotinas::ImprimirDocumentoDOS(carrega(2), QStringLiteral("IdDocumento = %1").arg(c.id), c.modelo, "T",
                                                                             false, {}, Currency(), true, true);
        EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
        EXPECT_EQ(impressao::Mostra(r), c.impresso);
        QStringList caixas;
        for (const auto& d : kvtest::dialogs().calls) caixas << QStringLiteral("%1|%2|%3|%4").arg(d.kind, d.message).arg(d.style).arg(d.number);
        EXPECT_EQ(caixas.join(u'\n').toStdString(), c.caixas.join(u'\n').toStdString());
        if (c.impresso) continue;
        EXPECT_FALSE(QFile::exists(prn)) << kvtest::legivel(kvtest::leFicheiro(prn));
        EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 10").toInt(), 0);
    }
}

// Text from the database prints as text: control characters in a name, a line, the notes or a
// template query's answer go out as blanks, never as printer commands (reset, drawer, cut);
// the template's own control codes still go out.
TEST_P(ModeloDocumentoTest, DataNeverReachesThePrinterAsCommands)
{
    documento(10, 2, 2, "FT A/10", "234567890", "Marta Lopes", 1, 0.19);
    linha(10, 1, 1, "CAFE", "Café", 1, 1, 0.81, 0.19);
    // No NUL: PostgreSQL text cannot hold one.
    const QString reset = QStringLiteral("\x1b@"), gaveta = QStringLiteral("\x1bp\x01\x19" "2"), corte = QStringLiteral("\x1dVA\x03");
    cn().Exec("UPDATE Documento SET NomeCliente = ?, ObsDoc = ? WHERE IdDocumento = 10",
              {QStringLiteral("Ana") + reset + QStringLiteral("Rita"), QStringLiteral("uma\r\nduas") + corte});
    cn().Exec("UPDATE LinhaDocumento SET DesProduto = ?, ObsLinhaDoc = ? WHERE IdDocumento = 10",
              {QStringLiteral("Caf") + gaveta, QString(QChar(0x9b)) + QStringLiteral("2J\x07\x7f")});
    definicao("T", "SALTO=012\r\nBOLD=027 069 001\r\nCORTE=029 086 066 000\r\n");
    modelo("DOSCTRL", "#C0:«[BOLD]»«C03:E:9»|«C13:E:12»|\r\n#L0:«L02:E:8»|«XObsLinhaDoc:E:6»|«A01:E:9»|\r\n#R7:«[CORTE]»\r\n"
                      "#A1:SELECT NomeCliente FROM Documento WHERE IdDocumento = ![D]\r\n");
    const QByteArray b = imprime(2, 10, "DOSCTRL", "T");
    EXPECT_EQ(kvtest::legivel(b), kvtest::legivel(QByteArray("\x1b\x45\x01" "Ana @Rita|uma  duas VA|\r\n"
                                                             "Caf p  2|2J    |Ana @Rita|\r\n"
                                                             "\x1d\x56\x42\x00\r\n\x0c", 63)));
}

// Three copies of a one-line document on a definition "T" that pauses between them (the
// definition's lines given); the waits in esperas.
QByteArray ModeloDocumentoTest::imprimeComPausa(const char* linhasDefinicao, std::vector<int>& esperas)
{
    documento(10, 2, 2, "FT A/10", "234567890", "Marta Lopes", 1, 0.19);
    linha(10, 1, 1, "CAFE", "Café", 1, 1, 0.81, 0.19);
    definicao("T", linhasDefinicao);
    modelo("DOSPAUSA", "#L0:x\r\n#R7:y\r\n#V0:3\r\n");
    clsImpDos::setEspera([&](int s) { esperas.push_back(s); });
    return imprime(2, 10, "DOSPAUSA", "T");
}

// The pause between copies sends each copy as its own job.
TEST_P(ModeloDocumentoTest, PauseBetweenCopies)
{
    std::vector<int> esperas;
    const QByteArray b = imprimeComPausa("SALTO=012\r\nSTOP=2\r\n", esperas);
    EXPECT_EQ(esperas, (std::vector<int>{2, 2}));
    EXPECT_EQ(mdLinhas(b), "<FF>x|y|<FF>") << "the last job: the second copy's page feed and the third copy";
}

// A pause that waits for the operator asks through the print windows' box, once per pause;
// with no screen to ask, the copies follow at once.
TEST_P(ModeloDocumentoTest, PauseForTheOperatorBetweenCopies)
{
    const char* pedeTecla = "SALTO=012\r\nSTOP=2\r\nSTOPMSG=1\r\n";
    std::vector<int> esperas;
    EXPECT_EQ(mdLinhas(imprimeComPausa(pedeTecla, esperas)), "<FF>x|y|<FF>");
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();

    clsImpDos::setPedeVia(impressao::ProximaVia);
    EXPECT_EQ(mdLinhas(imprime(2, 10, "DOSPAUSA", "T")), "<FF>x|y|<FF>");
    ASSERT_EQ(kvtest::dialogs().calls.size(), 2u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, QStringLiteral("Prima uma tecla para imprimir a próxima via..."));
    EXPECT_EQ(kvtest::dialogs().calls[0].style, 64);
    EXPECT_TRUE(esperas.empty()); // the box is the pause
}


// The demo's till receipts, byte for byte, and the receipt's own rules.
void ModeloDocumentoTest::recibosCaixa()
{
    exec("INSERT INTO Contabanco (IdContaB, CodContaB, DescContaB) VALUES (1, 'CX1', 'Caixa 1')");
    exec("INSERT INTO Sessao (IdSessao, IdCaixaSessao, NSeqSessao, DtIniSessao, HrIniSessao, StatusSessao) VALUES (3, 1, 12, '2026-12-17', '08:00', 1)");
    auto mdMovimento = [&](int id, const char* desc, double deb, double cre, int situacao) {
        exec(QStringLiteral("INSERT INTO MovimentoContaB (IdMovBanco, IdMovConta, IdSessao, DescMovInterno, NumDocInterno, DebMovConta, "
                            "CreMovConta, SituacaoMov, DtMovConta) VALUES (%1, 1, 3, '%2', 'M-%1', %3, %4, %5, '2026-12-17')")
                 .arg(id).arg(QString::fromUtf8(desc)).arg(deb).arg(cre).arg(situacao));
    };
    mdMovimento(1, "Abertura de caixa", 50, 0, 1);
    mdMovimento(2, "Venda FS A/1", 9.35, 0, 1);
    // The longest a closing's description gets with the demo's payment kinds, whole on the summary.
    mdMovimento(3, "Fecho 12 Cartão de crédito", 9.35, 0, 2);
    mdMovimento(4, "Sangria", 0, 25, 5);
    auto recibo = [&](const char* ids, const char* modelo) {
        kvtest::limpaTrabalhos(ImpressorasDemo::PastaTalao(folder()));
        impressao::Mostra(Brel2004Rotinas::ImprimirMovimentosCaixa(ids, 3, modelo, "TALAO80"));
        return kvtest::ultimoTrabalho(ImpressorasDemo::PastaTalao(folder()));
    };
    EXPECT_TRUE(kvtest::igualAoEsperado(recibo("1", "DOSABERTURA"), "caixa-abertura.prn"));
    EXPECT_TRUE(kvtest::igualAoEsperado(recibo("4", "DOSMOVCX"), "caixa-movimento.prn"));
    EXPECT_TRUE(kvtest::igualAoEsperado(recibo("", "DOSRESUMO"), "caixa-resumo.prn"));
    EXPECT_TRUE(kvtest::igualAoEsperado(recibo("4", "DOSFECHO"), "caixa-fecho.prn"));
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
}

// The till receipts after every demo template was opened in the editor and saved unchanged.
TEST_P(ModeloDocumentoTest, TillReceiptsAfterTheEditorSavedTheTemplates)
{
    kvtest::passaPeloEditor(folder());
    recibosCaixa();
}

TEST_P(ModeloDocumentoTest, TillReceipts)
{
    recibosCaixa();
    auto recibo = [&](const char* ids, const char* modelo) {
        kvtest::limpaTrabalhos(ImpressorasDemo::PastaTalao(folder()));
        impressao::Mostra(Brel2004Rotinas::ImprimirMovimentosCaixa(ids, 3, modelo, "TALAO80"));
        return kvtest::ultimoTrabalho(ImpressorasDemo::PastaTalao(folder()));
    };

    // Copies, the line kinds by debit and credit, header and footer rows, closing totals.
    modelo("DOSRC", "#C0:«L02:E:8» «T01:D:6:0.00» «T21:D:6:0.00»\r\n#L0:«L01:E:3»\r\n#L1:+«V01:D:6:0.00»\r\n#L2:-«V02:D:6:0.00»\r\n"
                    "#R0:«L02:E:8» «T03:D:6:0.00» «T06:D:6:0.00» «T09:D:6:0.00» «T21:D:6:0.00» «T33:D:6:0.00»«X01:E:2»|\r\n#V0:2\r\n");
    const std::string t = mdLinhas(recibo("2,3,4", "DOSRC"));
    const std::string copia = "Venda FS   0,00  50,00|M-2|+  9,35|M-3|+  9,35|M-4|- 25,00|Sangria   -6,30 -15,65   9,35  50,00   0,00  |";
    EXPECT_EQ(t, copia + "||||" + copia + "||||"); // a line end, then the page feed of three line feeds

    // A receipt that cannot print sends nothing, not even the printer's reset.
    kvtest::dialogs().clear();
    EXPECT_TRUE(recibo("4", "DOSNAOHA").isEmpty());
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"FALHA AO IMPRIMIR Documento"});
    // Answered, not shown: its information box after the definition's bad line, and no print.
    kvtest::escreveFicheiro(QDir(folder()).filePath("MA.txt"), "CANCELMSG=1\r\nCOND=300\r\nPRINTER=MA.prn\r\n");
    kvtest::dialogs().clear();
    const impressao::Impressao r = Brel2004Rotinas::ImprimirMovimentosCaixa("4", 3, "DOSNAOHA", "MA");
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
    EXPECT_EQ(r.resultado().tipo(), platform::Falha::Motor);
    EXPECT_FALSE(r.resultado().textoMotor().isEmpty());
    EXPECT_FALSE(impressao::Mostra(r));
    EXPECT_EQ(kvtest::dialogs().messages(), (QStringList{"Linha de configuração da impressora INVÁLIDA.", "FALHA AO IMPRIMIR Documento"}));
    EXPECT_EQ(kvtest::dialogs().calls.back().kind, "info");
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath("MA.prn")));
}

// A full-page invoice on a page printer: the PDF's text, and a picture of page one.
TEST_P(ModeloDocumentoTest, FullPageInvoiceAsPdf)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    documento(10, 2, 2, "FT A/10", "234567890", "Marta Lopes", 9.35, 1.75);
    linha(10, 1, 1, "CAFE", "Café", 2, 0.85, 1.38, 0.32);
    linha(10, 2, 2, "TOSTA", "Tosta mista", 1, 4.5, 3.66, 0.84);
    linha(10, 3, 0, "", "Sem cebola", 0, 0, 0, 0);
    linha(10, 4, 3, "AGUA", "Água 0,5 l", 3, 1.1, 2.56, 0.59);
    exec("UPDATE Documento SET TotIli = 7.60, LocalCarga = 'Loja', LocalDescarga = 'Cliente' WHERE IdDocumento = 10");
    kvtest::escreveFicheiro(QDir(folder()).filePath("A4.txt"),
                            "CANCELMSG=1\r\nNORMAL=018\r\nCOND=015\r\nFIMCOND=018\r\nLARGO=027 087 001\r\nFIMLARGO=027 087 000\r\nSALTO=012\r\n"
                            "PRINTER=pdf:fatura.pdf\r\n");
    const QString pdf = QDir(folder()).filePath("fatura.pdf");
    assina();
    impressao::Mostra(Brel2004Rotinas::ImprimirDocumentoDOS(carrega(2), "IdDocumento = 10", "DOSDOC1", "A4", false, {}, Currency(), true, true));
    ASSERT_TRUE(QFile::exists(pdf)) << kvtest::dialogs().messages().join('|').toStdString();
    EXPECT_TRUE(kvtest::pdfIgualAoEsperado(pdf, QStringLiteral("print/esperado/fatura-a4.pdf.txt")));
    QString base = qEnvironmentVariable("KRAVELO_TEST_OUTPUT");
    if (base.isEmpty()) base = QDir::tempPath() + QStringLiteral("/kravelo-ecras");
    QDir(base).mkpath("print");
    QProcess png;
    png.start("pdftoppm", {"-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile", pdf,
                           QDir(base).filePath(QStringLiteral("print/fatura-a4-%1").arg(kvtest::engineName(engine())))});
    png.waitForFinished(30000);
}

// The full-page text layout breaks its pages after LinhasPagina + 1 table lines.
TEST_P(ModeloDocumentoTest, FullPageLayoutPages)
{
    documento(10, 2, 2, "FT A/10", "234567890", "Marta Lopes", 12, 2.24);
    for (int i = 1; i <= 12; ++i) linha(10, i, 1, "CAFE", QStringLiteral("Linha %1").arg(i).toUtf8().constData(), 1, 1, 1, 0.23);
    exec("UPDATE TipoDocumento SET NLinhasTipoDoc = 10 WHERE IdTipoDoc = 2");
    definicao("T", "SALTO=012\r\nTOPO=2\r\n");
    const QString t = QString::fromStdString(mdLinhas(imprime(2, 10, "dosdoc9", "T")));
    const QStringList paginas = t.split("<FF>");
    ASSERT_EQ(paginas.size(), 3) << t.toStdString();
    EXPECT_EQ(paginas[0].count("Linha "), 11);
    EXPECT_TRUE(paginas[0].contains("Pagina N.:1, Continua ...|")) << paginas[0].right(300).toStdString();
    EXPECT_EQ(paginas[1].count("Linha "), 1);
    EXPECT_TRUE(paginas[1].contains("Linha 12"));
    EXPECT_TRUE(paginas[1].contains("|||||||||-----")) << "nine empty lines fill the last page";
    EXPECT_TRUE(paginas[1].contains("Total EUROS .....:          12,00|"));
}

// The fixed layouts no model reaches, called as a caller that filled the record would.
TEST_P(ModeloDocumentoTest, FixedTicketAndCustomerLayouts)
{
    documento(10, 2, 2, "FT A/10", "234567890", "Marta Lopes", 12, 2.24);
    linha(10, 1, 1, "CAFE", "Café com uma descrição muito comprida demais", 1, 1, 1, 0.23);
    for (int i = 2; i <= 7; ++i) linha(10, i, 2, "TOSTA", "Tosta", 1, 1, 1, 0.23);
    linha(10, 8, 3, "PORTES", "Portes de envio", 2, 1.5, 1.5, 0.35);
    exec("UPDATE LinhaDocumento SET Desc1LinhaDoc = 10, Desc2LinhaDoc = 5 WHERE IdDocumento = 10 AND NumLinhaDoc = 2");
    exec("INSERT INTO DocumentoDesconto (IdDesconto, IdDocumento, DescDocDesc, TotalDocDesc) VALUES (1, 10, 'Cartão cliente', 0.5)");
    clsCtrImp def;
    def.setPasta(folder());
    kvtest::escreveFicheiro(QDir(folder()).filePath("F.txt"), "SALTO=012\r\nCOND=015\r\nFIMCOND=018\r\n");
    ASSERT_TRUE(def.LoadImpressora("F"));
    assina();
    Cls2004Numeracao& t = carrega(2);
    const db::Recordset r = cn().Query(Brel2004Rotinas::ConsultaDocumentosDOS(t, "IdDocumento = 10", cn().engine()));
    ASSERT_FALSE(r.Eof());
    SaidaImpressao saida;
    clsImpDos p;
    Brel2004Rotinas::PreencheDocumentoDOS(p, t, r, cn());
    p.AdoCn = &cn();
    p.Impressora = &def;
    p.Saida = &saida;
    p.LinhasPagina = 3;
    auto corre = [&](auto f) {
        saida.Abre(QDir(folder()).filePath("fixo.prn"));
        f();
        return QString::fromStdString(mdLinhas(saida.conteudo()));
    };
    const QString talao = corre([&] { p.ImprimirModeloTalaoDos(1); });
    EXPECT_TRUE(talao.contains("|Café com uma descri 23  1,000       1,23|ção muito comprida |")) << talao.toStdString();
    EXPECT_TRUE(talao.contains("Caixa FT                        FT A/10|"));
    EXPECT_TRUE(talao.contains("QWER-PROCESSADO POR PROGRAMA CERTIFICADO N.º 0000/AT|"));

    const QString selvirano = corre([&] { p.ImprimeDocumentoSelvirano(1); });
    EXPECT_EQ(selvirano.count("Continua..."), 2) << selvirano.toStdString();
    EXPECT_TRUE(selvirano.contains("Pagina 2, Continua..."));
    EXPECT_TRUE(selvirano.contains(" 10,0 + 5,0 "));
    EXPECT_TRUE(selvirano.contains("2.406 PTE|")) << "12.00 euros in escudos";

    const QString cooperativa = corre([&] { p.ImprimeDocumentoCooperativa(7); });
    EXPECT_TRUE(cooperativa.contains("7a. Copia")) << cooperativa.toStdString();
    EXPECT_TRUE(cooperativa.contains("Cartão cliente")) << "a document discount among the lines";
    EXPECT_EQ(cooperativa.count("<FF>"), 3);

    const QString quarnel = corre([&] { p.ImprimeDocumentoQuarnel(1); });
    EXPECT_EQ(quarnel.count("Continua..."), 2) << quarnel.toStdString();
    EXPECT_TRUE(quarnel.contains("10,0 + 5,0"));

    qint16 via = 5;
    const QString pagina = corre([&] { p.ImprimePagina(via); });
    EXPECT_TRUE(pagina.contains("Cópia")) << pagina.toStdString();
    EXPECT_FALSE(pagina.contains("Portes de envio")) << "freight lines are not printed";
    EXPECT_EQ(p.VPortes, Currency(3)) << "freight goes to the totals";
    EXPECT_EQ(pagina.count("<FF>"), 1);
}

// The fuel summary: both tables of the document's fuel kinds and the template's fuel totals.
TEST_P(ModeloDocumentoTest, FuelSummary)
{
    config::configBase().UsaNCombustiveis = true;
    documento(10, 2, 2, "FT A/10", "234567890", "Marta Lopes", 100, 18.7);
    linha(10, 1, 1, "GASOLEO", "Gasóleo", 40, 1.5, 48.78, 11.22);
    linha(10, 2, 2, "GAS", "Gás", 2, 10, 16.26, 3.74);
    exec("INSERT INTO LinhaDocNCombustivel (IdLinhaDoc, IdDoc, CodNc, DescNc, QtNC, UnidNC, vISPKLnc, vSCERKLnc, vCO2KLnc, uCO2KLnc) "
         "SELECT IdLinhaDoc, 10, 'GO', 'Gasóleo', 0, 'L', 0.4, 0.05, 2500, 1 FROM LinhaDocumento WHERE IdDocumento = 10 AND NumLinhaDoc = 1");
    exec("INSERT INTO LinhaDocNCombustivel (IdLinhaDoc, IdDoc, CodNc, DescNc, QtNC, UnidNC, vISPKLnc, vSCERKLnc, vCO2KLnc, uCO2KLnc) "
         "SELECT IdLinhaDoc, 10, 'GPL', 'Gás', 2, 'KG', 1, 0, 3, 0 FROM LinhaDocumento WHERE IdDocumento = 10 AND NumLinhaDoc = 2");
    definicao("T", "SALTO=012\r\n");
    modelo("DOSNC1", "#L0:«L02:E:8»\r\n#R7:x\r\n#X0:ISP «T30:D:8:0.00» CO2 «T31:D:8:0.000»\r\n#X1:1 «R01:E:4» «R10:D:6:0.00» «R11:D:8:0.000» «R14:D:6:0.00» «R08:E:7»\r\n"
                       "#X2:--\r\n#X3:2 «R01:E:4» «R10:D:6:0.00» «R20:D:6:0.00» «R21:E:3»\r\n#X4:fim\r\n");
    const std::string t = mdLinhas(imprime(2, 10, "DOSNC1", "T"));
    EXPECT_NE(t.find("ISP    20,00 CO2  112,000|"), std::string::npos) << t;
    EXPECT_NE(t.find("1 GO    16,00  100,000  40,00 TeqCO2e|"), std::string::npos) << t;
    EXPECT_NE(t.find("1 GPL    2,00    6,000   2,00 KgCO2e |"), std::string::npos) << t;
    EXPECT_NE(t.find("2 GPL    4,00   4,00 KG |"), std::string::npos) << t;
    EXPECT_NE(t.find("2 GO    16,00  40,00 L  |"), std::string::npos) << t;
    EXPECT_TRUE(t.find(" KG |fim|") != std::string::npos || t.find(" L  |fim|") != std::string::npos) << t;
}

KV_ON_BOTH_ENGINES(ModeloDocumentoTest);
