#include "Esperado.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/TextoQRCode.h"
#include "platform/TextFile.h"
#include "print/RotinasImpressao.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"
#include "support/Feito.h"

#include <QDir>
#include <QFile>
#include <qrencode.h>

namespace {

// A receipt template: header with a template SQL slot, detail lines of both settlement kinds,
// running totals, the amount in words, the QR code and the legal phrase; copies limited to 2.
const char* kCCRecibo =
    "#MM:003\r\n"
    "#A1:SELECT NomeEntidade FROM CCorrente \r\n"
    "#A1:WHERE IdCC = ![d]\r\n"
    "#A2:UPDATE CCorrente SET NomeEntidade = 'x'\r\n"
    "#C0:«[BOLD]»«E01:C:30»«[FIMBOLD]»\r\n"
    "#C0:RECIBO «C01:E:12» «C30:D:12» «D01:E:10:dd-MM-yyyy» «C31:E:6»\r\n"
    "#C0:Cliente «C05:E:5» «A01:E:12»|«A02:E:6»|«A05:E:6»|«A10:E:5»\r\n"
    "#C3:nunca impresso\r\n"
    "#L0:«L01:E:3» «L03:E:8» «D03:E:10:dd-MM-yyyy» «V02:D:8:0.00»\r\n"
    "#L1:  pago «V04:D:7:0.00» desc «V03:D:5:0.00» aberto «V09:D:7:0.00» reg «T03:D:7:0.00»\r\n"
    "#L2:  credito «V08:D:8:0.00» cred «T07:D:7:0.00»\r\n"
    "#R0:Regularizado «T03:D:8:0.00» Creditos «T07:D:7:0.00» Desc «T04:D:5:0.00»\r\n"
    "#R9:Total «T01:D:8:0.00» «T01:X:30:EUROS»\r\n"
    "#R9:«E13:C:4»\r\n"
    "#R9:Processado por computador\r\n"
    "#V0:2\r\n";

// A credit note with lines: value and text lines, the VAT summary and the certificate.
const char* kCCNota =
    "#C0:NOTA DE CREDITO «C01:E:14» «N04:E:1»\r\n"
    "#L0:«L06:E:5»«L07:E:16»\r\n"
    "#L1:  «V11:D:4:0.00» x «V12:D:6:0.00» «V13:D:2:0» «V17:D:7:0.00»\r\n"
    "#L2:  «L09:E:10»\r\n"
    "#R8:continua\r\n"
    "#R9:Total «T01:D:7:0.00» IVA «I11:D:2:0»% «I21:D:7:0.00» «I31:D:6:0.00» «I12:D:3:0»\r\n"
    "#R9:«E10:E:60»\r\n";

class ContaCorrenteTextoTest : public kvtest::ImpressaoDbTest {
protected:
    void SetUp() override
    {
        kvtest::ImpressaoDbTest::SetUp();
        if (IsSkipped()) return;
        auto& e = config::empresa();
        e.AppEmpresa = QStringLiteral("Café Central");
        e.AppEmpNCtr = QStringLiteral("509999990");
        e.setCertificadoMapa(QStringLiteral("Processado por programa certificado no.0000/AT"));
        config::configBase().VendasFormato = QStringLiteral("#,##0.00");
        config::configBase().setDtCertificacao(QDate(2020, 1, 1));
        config::configBase().CtrPrint = true;
        exec("INSERT INTO Cliente (IdEntidade, CodEntidade) VALUES (1, 'C001')");
        tipo(10, "RC", 2, 9, "DOSCCREC1");
        tipo(11, "NC", 1, 4, "DOSCCLCC1");
        tipo(12, "FT", 1, 1, "");
        cc(1, 12, "FT 1/1", "2024-01-10", "100", "0", "");
        cc(2, 12, "FT 1/2", "2024-01-05", "50", "0", "");
        cc(3, 11, "NC 1/1", "2024-02-01", "0", "20", QString(40, u'k').replace(0, 1, "N").replace(10, 1, "C").replace(20, 1, "X").replace(30, 1, "Y"));
        cc(4, 10, "RC 1/1", "2024-03-05", "0", "128", QString(40, u'r').replace(0, 1, "R").replace(10, 1, "E").replace(20, 1, "C").replace(30, 1, "B"));
        exec("UPDATE CCorrente SET ATCUD = 'JJ3K-7' WHERE IdCC = 4");
        liquida(1, 4, "98", 0, 4, "2");
        liquida(2, 4, "10", 0, 0, "0");
        liquida(2, 4, "20", 1, 0, "0");
        exec("INSERT INTO LinhaCCorrente (IdCC, IdTipoLinhaCC, CodTipoLinhaCC, DescLinhaCC, QuantLinhaCC, valUniLinhaCC, TxIvaLinhaCC, "
             "ValorIvaLinhaCC, LiquidoLinhaCC, TotalLinhaCC) VALUES (3, 1, 'DEV', 'Devolução de café', 2, 8.13, 23, 3.74, 16.26, 20)");
        exec("INSERT INTO LinhaCCorrente (IdCC, IdTipoLinhaCC, CodTipoLinhaCC, DescLinhaCC, ObsLinhaCC) VALUES (3, 0, '', 'Nota', 'lote 12')");
        exec("INSERT INTO Contabanco (IdContaB, CodContaB, DescContaB) VALUES (1, 'CX', 'Caixa')");
        exec("INSERT INTO MovimentoContaB (IdMovBanco, IdMovConta, IdMovCC, CreMovConta, DebMovConta, NumDocInterno) VALUES (1, 1, 4, 128, 0, 'M-1')");
        definicao("TICKET", "cc.prn");
        modelo("DOSCCREC1", kCCRecibo);
        modelo("DOSCCLCC1", kCCNota);
        kvtest::dialogs().clear();
    }
    void TearDown() override
    {
        kvtest::ImpressaoDbTest::TearDown();
    }
    void tipo(int id, const char* cod, int movCC, int saft, const char* modelo)
    {
        exec(QStringLiteral("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, DesTipoDoc, DestTipoDoc, TipoCCDoc, SAFTTipoDoc, NViasCCDoc, "
                            "NLinhasCCDoc, ModEmiCCDoc) VALUES (%1, '%2', 'Tipo %2', 1, %3, %4, 3, 3, '%5')")
                 .arg(id).arg(cod).arg(movCC).arg(saft).arg(modelo));
    }
    void cc(int id, int tipo, const char* num, const char* data, const char* deb, const char* cre, const QString& assinatura)
    {
        exec(QStringLiteral("INSERT INTO CCorrente (IdCC, IdTipoDocCC, TxtNumDocCC, NumDocCC, DatEmiDocCC, IdEntidade, TipoEntidadeCC, NomeEntidade, "
                            "MoraEntidade, LocaEntidade, CPostalEntidade, NCtrEntidade, ValorDebCC, ValorCreCC, SAFT_Assinatura, SAFT_TxtNo) "
                            "VALUES (%1, %2, '%3', %1, '%4', 1, 1, 'Ana Sousa', 'Rua Direita 1', 'Braga', '4700-000 Braga', '123456789', %5, %6, '', '%3')")
                 .arg(id).arg(tipo).arg(num, data, deb, cre));
        if (!assinatura.isEmpty()) assinaturas_[id] = assinatura;
    }
    // Signed once its lines are there, before it is printed: a signed entry changes no more.
    void assina()
    {
        for (const auto& [id, a] : assinaturas_) exec(QStringLiteral("UPDATE CCorrente SET SAFT_Assinatura = '%1' WHERE IdCC = %2").arg(a).arg(id));
        assinaturas_.clear();
    }
    std::map<int, QString> assinaturas_;
    void liquida(int liquidado, int liquidador, const char* valor, int tipoLiq, int idDesc, const char* desc)
    {
        exec(QStringLiteral("INSERT INTO LiquidaCC (IdCCLiquidado, IdCCLiquidador, ValorLiqCC, TipoLiqCC, IdCCDesc, CreDescLiqCC) VALUES (%1, %2, %3, %4, %5, %6)")
                 .arg(liquidado).arg(liquidador).arg(valor).arg(tipoLiq).arg(idDesc).arg(desc));
    }
    void definicao(const QString& nome, const QString& printer, const QByteArray& extra = {})
    {
        kvtest::escreveFicheiro(QDir(folder()).filePath(nome + ".txt"),
                                "RESET=027 064\r\nBOLD=027 069 001\r\nCANCELMSG=0\r\nECLEVEL=1\r\nPRINTER=" + printer.toUtf8() + "\r\n" + extra);
    }
    void modelo(const QString& nome, const char* texto)
    {
        kvtest::escreveFicheiro(QDir(folder()).filePath(nome + ".pcf"), platform::TextFile::encode(QString::fromUtf8(texto)));
    }
    Cls2004Numeracao& carrega(int id)
    {
        tipoDoc_.setAdoNum(&cn());
        EXPECT_TRUE(kvtest::feito(tipoDoc_.CarregaDocumento(id, QString())));
        return tipoDoc_;
    }
    void imprime(int idTipo, int idCC, const QString& modelo = {}, qint16 kind = 1)
    {
        assina();
        QString impressora = QStringLiteral("TICKET"), ficheiro;
        impressao::Mostra(Brel2004Rotinas::ImprimirDocumentoCC(carrega(idTipo), QStringLiteral("IdCC = %1").arg(idCC), kind, "IdCC", modelo, impressora,
                                             -1, -1, QString(), ficheiro, 0, 0));
    }
    QByteArray saida() { return kvtest::leFicheiro(QDir(folder()).filePath("cc.prn")); }
    int impresso(int id) { return cn().Scalar(QStringLiteral("SELECT PrintDoc FROM CCorrente WHERE IdCC = %1").arg(id)).toInt(); }

    Cls2004Numeracao tipoDoc_;
};

// The QR command group in a ticket: its stored payload (GS ( k, function 80).
QByteArray ccPayloadQR(const QByteArray& t)
{
    const QByteArray inicio("\x1d\x28\x6b", 3);
    for (int i = t.indexOf(inicio); i >= 0; i = t.indexOf(inicio, i + 1)) {
        if (i + 8 > t.size() || t[i + 5] != 49 || t[i + 6] != 80 || t[i + 7] != 48) continue;
        const int n = uchar(t[i + 3]) + 256 * uchar(t[i + 4]) - 3;
        return t.mid(i + 8, n);
    }
    return {};
}

} // namespace

// A receipt: the settled invoices, both settlement kinds, totals, words, QR and the legal
// phrase, two copies (the template's limit) of the type's three; marked printed.
TEST_P(ContaCorrenteTextoTest, ReceiptTicket)
{
    imprime(10, 4);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Fim de Impressão de Documentos Via DOS"});
    EXPECT_TRUE(kvtest::igualAoEsperado(saida(), "recibo-cc.prn"));
    EXPECT_EQ(impresso(4), 1);
    EXPECT_EQ(cn().Scalar("SELECT DataPrintDoc FROM CCorrente WHERE IdCC = 4").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    // The template's UPDATE slot ran nothing.
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM CCorrente WHERE NomeEntidade = 'x'").toInt(), 0);

    // Printed again: a second copy, never the original, with the company's copy control off.
    config::configBase().CtrPrint = false;
    imprime(10, 4);
    EXPECT_TRUE(saida().contains("2.\xaa Via 05-03-2024 2. Via\r\n")) << kvtest::legivel(saida());
    EXPECT_FALSE(saida().contains("Original")) << kvtest::legivel(saida());
    // A general receipt left unsigned still names the certified program.
    execSemGuarda("UPDATE CCorrente SET SAFT_Assinatura = NULL WHERE IdCC = 4");
    imprime(10, 4);
    EXPECT_TRUE(saida().contains("Processado por programa certificado no.0000/AT")) << kvtest::legivel(saida());
    EXPECT_FALSE(saida().contains("RECB-")) << kvtest::legivel(saida());
}

// The QR command carries exactly the document's QR text, which encodes as a QR symbol.
// The receipt and the credit notes from templates the editor has opened and saved unchanged.
TEST_P(ContaCorrenteTextoTest, TicketsAfterTheEditorSavedTheTemplates)
{
    kvtest::passaPeloEditor(folder());
    imprime(10, 4);
    EXPECT_TRUE(kvtest::igualAoEsperado(saida(), "recibo-cc.prn"));
}

TEST_P(ContaCorrenteTextoTest, QrCommandCarriesTheDocumentsQrText)
{
    imprime(10, 4);
    const QByteArray t = saida();
    const QByteArray payload = ccPayloadQR(t);
    const QString esperado = kvtest::valor(DV2004RotinasBase::TextoQRCodeDocumentoCC(4, cn()));
    ASSERT_FALSE(esperado.startsWith("QR CODE :")) << esperado.toStdString();
    EXPECT_EQ(QString::fromLatin1(payload), esperado);
    EXPECT_TRUE(esperado.startsWith("A:509999990*B:123456789*C:PT*D:RG*E:N*F:20240305*G:RC 1/1*H:JJ3K-7")) << esperado.toStdString();
    // Centred, the "ATCUD:" line first, model 2 (the definition's default) and module size 4.
    const int i = t.indexOf(QByteArray("\x1b\x61\x01", 3) + "ATCUD:JJ3K-7\r\n\x1d\x28\x6b\x04\x00\x31\x41\x32\x00");
    EXPECT_GE(i, 0) << kvtest::legivel(t);
    EXPECT_TRUE(t.contains(QByteArray("\x1d\x28\x6b\x03\x00\x31\x43\x04", 8)));
    QRcode* qr = QRcode_encodeString8bit(payload.constData(), 0, QR_ECLEVEL_M);
    ASSERT_NE(qr, nullptr);
    EXPECT_GT(qr->width, 20);
    QRcode_free(qr);
    // On a signed type a signature cut short has no code: the ticket says why, none is made up.
    execSemGuarda("UPDATE TipoDocumento SET SAFTTipoDoc = 19 WHERE IdTipoDoc = 10");
    execSemGuarda("UPDATE CCorrente SET SAFT_Assinatura = 'curta' WHERE IdCC = 4");
    imprime(10, 4);
    EXPECT_TRUE(saida().contains("digo QR n")) << kvtest::legivel(saida());
    EXPECT_TRUE(saida().contains("tem menos de 32 carateres")) << kvtest::legivel(saida());
    EXPECT_FALSE(saida().contains(QByteArray("\x1d\x28\x6b", 3))) << kvtest::legivel(saida());
}

// A receipt's original whose QR code (and so its ATCUD) cannot be made is not printed at all:
// nothing sent, not marked, the number named with the cause.
TEST_P(ContaCorrenteTextoTest, OriginalSemCodigoQRNadaEnvia)
{
    execSemGuarda("UPDATE TipoDocumento SET SAFTTipoDoc = 19 WHERE IdTipoDoc = 10");
    assinaturas_[4] = QStringLiteral("curta");
    imprime(10, 4);
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath("cc.prn"))) << kvtest::legivel(saida());
    EXPECT_EQ(impresso(4), 0);
    QString dito;
    for (const auto& c : kvtest::dialogs().calls) dito += c.message + u'|' + c.description + u'|';
    EXPECT_TRUE(dito.contains(QStringLiteral("O ORIGINAL DE RC 1/1 NÃO FOI IMPRESSO"))) << dito.toStdString();
}

// A credit note with lines (template layout) and the two fixed layouts of the same document.
TEST_P(ContaCorrenteTextoTest, CreditNoteTemplateAndFixedLayouts)
{
    imprime(11, 3);
    EXPECT_TRUE(kvtest::igualAoEsperado(saida(), "nota-credito-cc.prn"));
    imprime(11, 3, "DOSCCLIN1");
    EXPECT_TRUE(kvtest::igualAoEsperado(saida(), "nota-credito-cc-linhas.prn"));
    imprime(10, 4, "DOSCCVRQ1");
    EXPECT_TRUE(kvtest::igualAoEsperado(saida(), "recibo-cc-liquidacao.prn"));
}

// Pages: with the definition's line count the receipt breaks every NumLinhasCC rows, closes
// continued pages with their "#R8:" lines and fills the last one; the lines layout breaks
// with its rule and page line.
TEST_P(ContaCorrenteTextoTest, PageBreaks)
{
    exec("UPDATE TipoDocumento SET NLinhasCCDoc = 2, NViasCCDoc = 1");
    definicao("TICKET", "cc.prn", "LINHAS=1\r\nFINAL=1\r\n");
    modelo("DOSCCRECP", "#C0:P«N04:E:1»\r\n#L0:«L03:E:6»\r\n#R0:--\r\n#R8:continua\r\n#R9:fim «T03:D:6:0.00»\r\n");
    imprime(10, 4, "DOSCCRECP");
    EXPECT_EQ(saida(), QByteArray("\x1b@P1\r\nFT 1/2\r\nFT 1/1\r\n--\r\ncontinua\r\n\r\n\x0cP2\r\nFT 1/2\r\n\r\n--\r\nfim 110,00\r\n\r\n\x0c"))
        << kvtest::legivel(saida());

    exec("UPDATE TipoDocumento SET NLinhasCCDoc = 1");
    imprime(11, 3, "DOSCCLIN1");
    const QByteArray t = saida();
    const QByteArray quebra = QByteArray(80, '-') + "\r\n" + QByteArray(40, ' ') + "Pagina 1, Continua na p\xe1gina seguinte...\r\n\x0c\x12";
    EXPECT_EQ(t.count(quebra), 1) << kvtest::legivel(t);
    EXPECT_EQ(t.count("(Original)"), 2);
    EXPECT_EQ(t.count('\x0c'), 2);
}

// A model name is a file of the program folder, never a path elsewhere.
TEST_P(ContaCorrenteTextoTest, ModelNamesArePlainFileNames)
{
    imprime(10, 4, "DOSCCREC/../../x");
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_TRUE(kvtest::dialogs().calls.front().description.contains("Nome de modelo inválido"));
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath("cc.prn")));
}

// Failures: nothing sent, nothing marked, a clear message.
TEST_P(ContaCorrenteTextoTest, FailuresSendNothing)
{
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        QString mensagem;
    } casos[] = {
        {"no document", [] {}, "Intervalo s/ Documentos para imprimir."},
        {"missing template", [&] { QFile::remove(QDir(folder()).filePath("DOSCCREC1.pcf")); }, "FALHA AO IMPRIMIR Documento"},
        {"row code in a header", [&] { modelo("DOSCCREC1", "#C0:«L01:E:5»\r\n"); }, "FALHA AO IMPRIMIR Documento"},
        {"printer refuses", [&] { definicao("TICKET", "tcp:127.0.0.1:1"); }, "FALHA AO IMPRIMIR Documento"},
    };
    for (const Caso& c : casos) {
        kvtest::dialogs().clear();
        QFile::remove(QDir(folder()).filePath("cc.prn"));
        c.prepara();
        imprime(10, std::string(c.nome) == "no document" ? 99 : 4);
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList{c.mensagem}) << c.nome;
        EXPECT_FALSE(QFile::exists(QDir(folder()).filePath("cc.prn"))) << c.nome;
        EXPECT_EQ(impresso(4), 0) << c.nome;
    }
    // Any other kind goes to the report layouts, which need a print map of that code.
    kvtest::dialogs().clear();
    imprime(10, 4, "DOSCCREC1", 2);
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls.front().message, QStringLiteral("Documento sem modelo de impressão registado..."));
}

KV_ON_BOTH_ENGINES(ContaCorrenteTextoTest);
