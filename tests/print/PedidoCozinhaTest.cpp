#include "Esperado.h"
#include "config/Cls2004Empresa.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "platform/TextFile.h"
#include "print/AvisosImpressao.h"
#include "print/SaidaRaw.h"
#include "print/clsImpPedidoDos.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"

#include <QDate>
#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// A kitchen template with every kind of header, body and footer line, fitted fields, a
// control name the definition knows and one it does not, an unknown code and a lone "«".
const char* kPedidoModelo =
    "#MM:001\r\n"
    "#C0:«[LARGO]»MESA «C01:E:5»|«C03:C:8»|«[NAOHA]»\r\n"
    "#C1:*** PEDIDO ***\r\n"
    "#c2:*** CANCELADO ***\r\n"
    "#L0:«V01:D:6:0.00» «L05:E:12» «L03:D:3» «ZZZ:E:4»|\r\n"
    "#L1:   obs: «L04»\r\n"
    "#L2:   anulado «L02:E:10»\r\n"
    "#R0:op «C02:E:4» total «V03:D:8:0.00» «T02:D:4»\r\n"
    "#R1:fim «D01:E:10:dd-MM-yyyy» «T01:E:1» «L02\r\n"
    "#R2:\r\n"
    "#R0:«[CORTE]»\r\n";

class PedidoCozinhaTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase();
        produto("CAFE", "Cafe expresso curto", "UN");
        produto("BIFE", "Bife da vazia", "KG");
        produto("AGUA", "Agua das pedras", "GF");
        kvtest::dialogs().clear();
        imp.AdoCn = &cn();
        imp.setPasta(folder());
        definicao("COZ", "saida.prn");
        modelo("COZ", kPedidoModelo);
    }
    void produto(const char* ref, const char* desc, const char* unid)
    {
        exec(QStringLiteral("INSERT INTO Produto (RefProduto, DescProduto, UnidProduto) VALUES ('%1', '%2', '%3')").arg(ref, desc, unid));
    }
    void linha(int id, const char* ref, const char* qt, int l1, int l2, const char* mesa = "M7")
    {
        exec(QStringLiteral("INSERT INTO MesaPedidoLinha (IdLinPM, CodMesa, RefArtLinPM, QtArtLinPM, PvpArtLinPM, StatusLinPM, "
                            "L1ImpLinPM, L2ImpLinPM, DescLinPM, ObsLinPM) VALUES (%1, '%2', '%3', %4, 1.5, 1, %5, %6, 'desc %1', 'obs %1')")
                 .arg(id).arg(mesa, ref, qt).arg(l1).arg(l2));
    }
    void definicao(const QString& nome, const QString& printer, const QByteArray& extra = {})
    {
        kvtest::escreveFicheiro(QDir(folder()).filePath(nome + ".txt"),
                                "TOPO=1\r\nLARGO=027 033 048\r\nCORTE=029 086 000 /* corte */\r\nPRINTER=" + printer.toUtf8() + "\r\n" + extra);
    }
    // Templates are written by the editor in the printers' code page.
    void modelo(const QString& nome, const QByteArray& texto)
    {
        kvtest::escreveFicheiro(QDir(folder()).filePath(nome + ".pcf"), platform::TextFile::encode(QString::fromUtf8(texto)));
    }
    int estado(int id)
    {
        return cn().Scalar(QStringLiteral("SELECT StatusLinPM FROM MesaPedidoLinha WHERE IdLinPM = %1").arg(id)).toInt();
    }
    QByteArray saida(const QString& nome = "saida.prn") { return kvtest::leFicheiro(QDir(folder()).filePath(nome)); }
    QByteArray hoje() { return QDate::currentDate().toString("dd-MM-yyyy").toLatin1(); }
    // Place `boa` prints each line's reference to local<boa>.prn; place `falha` names a
    // printer that has no definition.
    void umLocalFalha(int boa, int falha)
    {
        clsPostoVenda& posto = clsVunkeCfg::instancia().CfgPosto();
        const QString nome = QStringLiteral("LOCAL%1").arg(boa);
        posto.setModeloLocal(falha, "SEMDEF");
        posto.setModeloLocal(boa, nome);
        definicao(nome, nome.toLower() + ".prn", "CANCELMSG=1\r\n");
        modelo(nome, "#L0:«L01:E:4»\r\n");
    }
    void pedido(qint16 tipo, const char* ref, qint32 id)
    {
        impressao::Mostra(imp.ImprimePedido("COZ", tipo, ref, "Bem passado", "sem sal", "M7", "Esplanada", "Rua", Currency::fromText("2"),
                                            Currency::fromText("12.5"), " ana ", id));
    }

    clsImpPedidoDos imp;
};

} // namespace

// An order ticket and a cancellation ticket of one line, byte for byte.
TEST_P(PedidoCozinhaTest, OrderAndCancellationTickets)
{
    linha(5, "BIFE", "2", 1, 0);
    pedido(0, "BIFE", 5);
    QByteArray ticket = saida();
    // The footer of an order ticket carries today's date, written where the file has DATA.
    EXPECT_TRUE(kvtest::igualAoEsperado(QByteArray(ticket).replace(hoje(), "DATA"), "pedido-cozinha.prn"));
    EXPECT_EQ(estado(5), 0);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"MENSAGEM ENVIDADA COM SUCESSO"});

    pedido(1, "BIFE", 0);
    EXPECT_TRUE(kvtest::igualAoEsperado(saida(), "pedido-cozinha-cancelado.prn"));
}

// A ticket's run shows nothing: a definition's command that does not start was dropped without
// a word; it is answered before the end notice, the ticket out and its line sent.
TEST_P(PedidoCozinhaTest, ACommandThatDoesNotStartIsTold)
{
    linha(5, "BIFE", "2", 1, 0);
    definicao("COZ", "saida.prn", "CMD=/nao/existe/programa\r\n");
    const impressao::Impressao r =
        imp.ImprimePedido("COZ", 0, "BIFE", "", "", "M7", "", "", Currency(1), Currency(1), "ana", 5);
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 2);
    EXPECT_EQ((*r)[0].caixa, impressao::Aviso::Caixa::Erro);
    EXPECT_EQ((*r)[0].texto.toStdString(), "Comando não encontrado: /nao/existe/programa");
    EXPECT_EQ((*r)[1].texto.toStdString(), "MENSAGEM ENVIDADA COM SUCESSO");
    EXPECT_EQ(estado(5), 0);
    EXPECT_FALSE(saida().isEmpty());
}

// A bad code in the definition is told before the ticket's end, in its own box; the ticket
// still goes out.
TEST_P(PedidoCozinhaTest, ABadCodeInTheDefinitionIsToldFirst)
{
    linha(5, "BIFE", "2", 1, 0);
    definicao("COZ", "saida.prn", "COND=300\r\n");
    pedido(0, "BIFE", 5);
    ASSERT_EQ(kvtest::dialogs().calls.size(), 2u) << kvtest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(kvtest::dialogs().calls[0].kind, "msgbox");
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "Linha de configuração da impressora INVÁLIDA.");
    EXPECT_EQ(kvtest::dialogs().calls[0].title, "Configurar impressora");
    EXPECT_EQ(kvtest::dialogs().messages()[1], "MENSAGEM ENVIDADA COM SUCESSO");
    EXPECT_EQ(estado(5), 0);
}

// The same tickets from the template once the editor has opened and saved it unchanged.
TEST_P(PedidoCozinhaTest, TicketsAfterTheEditorSavedTheTemplate)
{
    kvtest::passaPeloEditor(folder());
    linha(5, "BIFE", "2", 1, 0);
    pedido(0, "BIFE", 5);
    EXPECT_TRUE(kvtest::igualAoEsperado(QByteArray(saida()).replace(hoje(), "DATA"), "pedido-cozinha.prn"));
    pedido(1, "BIFE", 0);
    EXPECT_TRUE(kvtest::igualAoEsperado(saida(), "pedido-cozinha-cancelado.prn"));
}

// Pending lines at places 3, 1, 3 and 2 give three tickets in place order, each on its own
// printer and followed by its notice; a line with two places is on both tickets.
TEST_P(PedidoCozinhaTest, PendingLinesOneTicketPerPlace)
{
    clsPostoVenda& posto = clsVunkeCfg::instancia().CfgPosto();
    for (int i = 1; i <= 3; ++i) {
        posto.setModeloLocal(i, QStringLiteral("LOCAL%1").arg(i));
        definicao(QStringLiteral("LOCAL%1").arg(i), QStringLiteral("local%1.prn").arg(i), "CANCELMSG=0\r\n");
        modelo(QStringLiteral("LOCAL%1").arg(i), "#C0:LOCAL " + QByteArray::number(i) + "\r\n#L0:«V01:D:5:0» «L01:E:6»«L04:E:6»\r\n#R0:--\r\n");
    }
    linha(1, "CAFE", "1", 3, 0);
    linha(2, "BIFE", "2", 1, 2);
    linha(3, "AGUA", "3", 3, 3);
    linha(4, "CAFE", "4", 2, 0);
    linha(9, "CAFE", "9", 1, 0, "M8"); // another table
    impressao::Mostra(imp.ImprimePedidoGlobal("M7", "Esplanada", "Rua", "ana"));
    EXPECT_EQ(kvtest::dialogs().messages(),
              (QStringList{"MENSAGEM ENVIDADA COM SUCESSO PARA O LOCAL 1", "MENSAGEM ENVIDADA COM SUCESSO PARA O LOCAL 2",
                           "MENSAGEM ENVIDADA COM SUCESSO PARA O LOCAL 3"}));
    EXPECT_EQ(saida("local1.prn"), QByteArray("\r\nLOCAL 1\r\n    2 BIFE  obs 2 \r\n--\r\n"));
    const QByteArray l2 = saida("local2.prn");
    EXPECT_TRUE(l2.contains("    2 BIFE  obs 2") && l2.contains("    4 CAFE  obs 4")) << kvtest::legivel(l2);
    const QByteArray l3 = saida("local3.prn");
    EXPECT_TRUE(l3.contains("    1 CAFE  obs 1") && l3.contains("    3 AGUA  obs 3")) << kvtest::legivel(l3);
    EXPECT_EQ(l3.count("AGUA"), 1); // both places the same: listed once
    for (int id : {1, 2, 3, 4}) EXPECT_EQ(estado(id), 0) << id;
    EXPECT_EQ(estado(9), 1);

    // Nothing waits any more: nothing prints and nothing shows.
    kvtest::dialogs().clear();
    impressao::Mostra(imp.ImprimePedidoGlobal("M7", "Esplanada", "Rua", "ana"));
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty());
}

// A note typed at the till prints as text: its control characters go out as blanks, the
// template's own cut still goes out.
TEST_P(PedidoCozinhaTest, NotesNeverReachThePrinterAsCommands)
{
    clsVunkeCfg::instancia().CfgPosto().setModeloLocal(1, QStringLiteral("LOCAL1"));
    definicao(QStringLiteral("LOCAL1"), QStringLiteral("local1.prn"), "CANCELMSG=0\r\n");
    modelo(QStringLiteral("LOCAL1"), "#C0:«[CORTE]»\r\n#L0:«L04:E:8»|\r\n");
    linha(1, "CAFE", "1", 1, 0);
    cn().Exec(QStringLiteral("UPDATE MesaPedidoLinha SET ObsLinPM = ? WHERE IdLinPM = 1"), {QStringLiteral("sem\x1b@sal\x1bp\x01")});
    impressao::Mostra(imp.ImprimePedidoGlobal("M7", "Esplanada", "Rua", "ana"));
    EXPECT_EQ(kvtest::legivel(saida("local1.prn")), kvtest::legivel(QByteArray("\r\n\x1d\x56\x00\r\nsem @sal|\r\n", 18)));
}

// Two sale points on one table: the lines the first sends are no longer waiting for the
// second, whose pending-orders print then sends only what is new.
TEST_P(PedidoCozinhaTest, TwoSalePointsSendEachLineOnce)
{
    clsPostoVenda& posto = clsVunkeCfg::instancia().CfgPosto();
    posto.setModeloLocal(1, "LOCAL1");
    definicao("LOCAL1", "local1.prn", "CANCELMSG=1\r\n");
    modelo("LOCAL1", "#L0:«L01:E:4»\r\n");
    db::Connection outra;
    ASSERT_TRUE(outra.Open(connectionString())) << outra.lastError().toStdString();
    clsImpPedidoDos b;
    b.AdoCn = &outra;
    b.setPasta(folder());

    linha(1, "CAFE", "1", 1, 0);
    impressao::Mostra(imp.ImprimePedidoGlobal("M7", "", "", "ana"));
    EXPECT_EQ(saida("local1.prn"), QByteArray("\r\nCAFE\r\n")); // TOPO=1
    linha(2, "AGUA", "1", 1, 0);
    impressao::Mostra(b.ImprimePedidoGlobal("M7", "", "", "rui"));
    EXPECT_EQ(saida("local1.prn"), QByteArray("\r\nAGUA\r\n"));
    EXPECT_EQ(estado(1), 0);
    EXPECT_EQ(estado(2), 0);
}

// A place whose printer cannot be loaded is reported; the other places still print and its
// own lines keep waiting.
TEST_P(PedidoCozinhaTest, AFailingPlaceLeavesTheOthersPrinting)
{
    umLocalFalha(2, 1);
    linha(1, "CAFE", "1", 1, 0);
    linha(2, "AGUA", "1", 2, 0);
    impressao::Mostra(imp.ImprimePedidoGlobal("M7", "", "", "ana"));
    EXPECT_TRUE(kvtest::dialogs().messages().contains("Impressora sem configurações."));
    EXPECT_EQ(saida("local2.prn"), QByteArray("\r\nAGUA\r\n"));
    EXPECT_EQ(estado(1), 1);
    EXPECT_EQ(estado(2), 0);
}

// A line for two places is sent only once both have it: when the second place fails, the
// line keeps waiting (the next print sends it to both again rather than lose it at one).
TEST_P(PedidoCozinhaTest, ALineForTwoPlacesWaitsUntilBothHaveIt)
{
    umLocalFalha(1, 2);
    linha(1, "BIFE", "1", 1, 2);
    linha(2, "CAFE", "1", 1, 0);
    impressao::Mostra(imp.ImprimePedidoGlobal("M7", "", "", "ana"));
    EXPECT_TRUE(kvtest::dialogs().messages().contains("Impressora sem configurações."));
    EXPECT_TRUE(saida("local1.prn").contains("BIFE"));
    EXPECT_EQ(estado(1), 1);
    EXPECT_EQ(estado(2), 0);

    // The second place back: the line goes to both and is sent.
    definicao("SEMDEF", "local2.prn", "CANCELMSG=1\r\n");
    modelo("SEMDEF", "#L0:«L01:E:4»\r\n");
    impressao::Mostra(imp.ImprimePedidoGlobal("M7", "", "", "ana"));
    EXPECT_EQ(saida("local2.prn"), QByteArray("\r\nBIFE\r\n"));
    EXPECT_EQ(estado(1), 0);
}

// A network ticket printer gets the same ticket whole.
TEST_P(PedidoCozinhaTest, TcpPrinterReceivesTheWholeTicket)
{
    linha(5, "BIFE", "2", 1, 0);
    pedido(0, "BIFE", 5);
    const QByteArray ficheiro = saida();
    exec("UPDATE MesaPedidoLinha SET StatusLinPM = 1");

    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    definicao("COZ", QStringLiteral("tcp:127.0.0.1:%1").arg(servidor.serverPort()));
    pedido(0, "BIFE", 5);
    ASSERT_TRUE(servidor.waitForNewConnection(3000));
    QTcpSocket* s = servidor.nextPendingConnection();
    QByteArray recebido;
    while (s->waitForReadyRead(1000)) recebido += s->readAll();
    recebido += s->readAll();
    // Only the minute of the time field may differ between the two prints.
    EXPECT_EQ(recebido.size(), ficheiro.size());
    EXPECT_TRUE(kvtest::igualAoEsperado(QByteArray(recebido).replace(hoje(), "DATA"), "pedido-cozinha.prn"));
    EXPECT_EQ(estado(5), 0);
}

// A printer that cannot take the ticket: the message names the destination, nothing is
// marked, and nothing of the ticket is left half-written.
TEST_P(PedidoCozinhaTest, PrinterFailuresLeaveTheLineWaiting)
{
    struct Caso {
        QString printer;
        const char* motivo;
    } casos[] = {
        {"tcp:127.0.0.1:1", "refused"},
        {"/dev/full", "device that cannot be written"},
        {"/nao/existe/impressora.prn", "path that cannot be opened"},
    };
    linha(5, "BIFE", "2", 1, 0);
    for (const Caso& c : casos) {
        kvtest::dialogs().clear();
        exec("UPDATE MesaPedidoLinha SET StatusLinPM = 1");
        definicao("COZ", c.printer);
        pedido(0, "BIFE", 5);
        ASSERT_EQ(kvtest::dialogs().calls.size(), 1u) << c.motivo;
        const auto& d = kvtest::dialogs().calls.front();
        EXPECT_EQ(d.kind, "error") << c.motivo;
        EXPECT_EQ(d.message, "FALHA AO IMPRIMIR PEDIDO\rDESTINO: " + c.printer) << c.motivo;
        EXPECT_FALSE(d.description.isEmpty()) << c.motivo;
        EXPECT_EQ(estado(5), 1) << c.motivo;
    }
}

// Bad definitions and templates: a clear message, no ticket, the line still waiting.
TEST_P(PedidoCozinhaTest, BadDefinitionsAndTemplates)
{
    linha(5, "BIFE", "2", 1, 0);
    kvtest::escreveFicheiro(QDir(folder()).filePath("saida.prn"), "anterior");

    // No definition file.
    impressao::Mostra(imp.ImprimePedido("NAOHA", 0, "BIFE", "", "", "M7", "", "", Currency(1), Currency(1), "ana", 5));
    EXPECT_TRUE(kvtest::dialogs().messages().contains("Impressora sem configurações."));

    // No template file.
    kvtest::dialogs().clear();
    QFile::remove(QDir(folder()).filePath("COZ.pcf"));
    pedido(0, "BIFE", 5);
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls.front().message, "FALHA AO IMPRIMIR PEDIDO\rDESTINO: " + QDir(folder()).filePath("COZ.pcf"));

    // A product column in a header line has no row to read.
    kvtest::dialogs().clear();
    modelo("COZ", "#C0:«L05:E:10»\r\n#L0:x\r\n");
    pedido(0, "BIFE", 5);
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_TRUE(kvtest::dialogs().calls.front().description.contains("L05") ||
                kvtest::dialogs().calls.front().description.contains("DescProduto"));

    // A product the file does not hold.
    kvtest::dialogs().clear();
    modelo("COZ", kPedidoModelo);
    linha(6, "NAOHA", "1", 1, 0);
    pedido(0, "NAOHA", 6);
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_TRUE(kvtest::dialogs().calls.front().description.contains("NAOHA"));

    // A definition asking for a hundred million blank lines.
    kvtest::dialogs().clear();
    definicao("COZ", "saida.prn", "TOPO=99999999\r\n");
    pedido(0, "BIFE", 5);
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_TRUE(kvtest::dialogs().calls.front().description.contains("99999999"));

    EXPECT_EQ(saida(), QByteArray("anterior"));
    EXPECT_EQ(estado(5), 1);
    EXPECT_EQ(estado(6), 1);
}

KV_ON_BOTH_ENGINES(PedidoCozinhaTest);
