#include "../Esperado.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "platform/TextFile.h"
#include "print/AvisosImpressao.h"
#include "print/fixed/clsImpContaDos.h"
#include "support/DbTest.h"
#include "support/Falhas.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

namespace {

// A bill template with every kind of line: copies given twice (the last counts), the copy
// name, the running total in a header (the value before the copy) and in a footer, fitted
// fields, a left alignment by any letter, a width left empty, a code-less field, an unknown
// code, control names known and unknown, lines of kinds 1 and 2 and a lone "«".
const char* kContaModelo =
    "#MM:002\r\n"
    "#V0:2\r\n"
    "#V0:3\r\n"
    "#C0:«E01:C:24»|«C03:C:12»|\r\n"
    "#C0:MESA «C01:E:4» «C04:E:10»«C05:D:6» op «C02:E:4»|\r\n"
    "#C0:antes «T01:D:10:0.00»\r\n"
    "#C1:nunca impresso\r\n"
    "#L0:«L01:E:5»«L02:E:14»«L03:C:4»«V01:D:6:0.000»«V02:D:8:0.00»«V03:D:8:0.00»«V04:D:4»\r\n"
    "#l0:   id «V05:E:3» pvp «V02:x:5»|«V01:D:»|\r\n"
    "#L1:nunca impresso\r\n"
    "#R0:TOTAL «T01:D:10:0.00»\r\n"
    "#R0:PAGAR «T02:D:7:0.00» ENTREGUE «T03:D:7:0.00» TROCO «T04:D:6:0.00»\r\n"
    "#R0:«T01»|«ZZZ:E:3»|«[NADA]»|«[CORTE]»\r\n"
    "#R0:em «D01:E:10:dd-MM-yyyy» «L01 sem fecho\r\n"
    "#R2:nunca impresso\r\n";

class ContaMesaTextoTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase();
        config::empresa().AppEmpresa = QStringLiteral("Tasca do Rio, Lda");
        config::configBase().VendasFormato = QStringLiteral("#,##0.00");
        users::userFact().CODIGO = QStringLiteral("ana");
        produto("CAFE", "Cafe expresso curto", "UN", "23");
        produto("BIFE", "Bife da vazia grelhado", "KG", "13");
        produto("AGUA", "Agua das pedras", "GF", "6");
        kvtest::dialogs().clear();
        imp.AdoCn = &cn();
        imp.setPasta(folder());
        definicao("CONTA");
        modelo("CONTA", kContaModelo);
    }
    void produto(const char* ref, const char* desc, const char* unid, const char* iva)
    {
        exec(QStringLiteral("INSERT INTO Produto (RefProduto, DescProduto, UnidProduto, TIVAProduto) VALUES ('%1', '%2', '%3', %4)")
                 .arg(ref, desc, unid, iva));
    }
    void linha(int id, const char* ref, const char* qt, const char* pvp, const char* mesa = "M7", int msg = 0)
    {
        exec(QStringLiteral("INSERT INTO MesaPedidoLinha (IdLinPM, CodMesa, RefArtLinPM, QtArtLinPM, PvpArtLinPM, StatusLinPM, "
                            "MsgLinPM, StContaLinPM) VALUES (%1, '%2', '%3', %4, %5, 0, %6, 0)")
                 .arg(id).arg(mesa, ref, qt, pvp).arg(msg));
    }
    // The table's lines: a weighed line whose value rounds half to even (18.525 -> 18.52), the
    // same coffee twice at one price and once at another, a message line and another table.
    void linhasDaMesa()
    {
        linha(1, "CAFE", "2", "0.7");
        linha(2, "BIFE", "1.5", "12.35");
        linha(3, "CAFE", "1", "0.7");
        linha(4, "CAFE", "1", "0.75");
        linha(5, "AGUA", "1", "1", "M7", 1);
        linha(9, "AGUA", "1", "1", "M8");
    }
    void definicao(const QString& nome, const QByteArray& extra = {}, const QByteArray& printer = "conta.prn")
    {
        kvtest::escreveFicheiro(QDir(folder()).filePath(nome + ".txt"),
                                "TOPO=1\r\nCORTE=029 086 000\r\nPRINTER=" + printer + "\r\n" + extra);
    }
    void modelo(const QString& nome, const QByteArray& texto)
    {
        kvtest::escreveFicheiro(QDir(folder()).filePath(nome + ".pcf"), platform::TextFile::encode(QString::fromUtf8(texto)));
    }
    void imprime(const char* mesa = "M7")
    {
        impressao::Mostra(imp.ImprimirContaMesa(mesa, "Esplanada", "Rua", "  CONTA ", "CONTA", Currency::fromText("21.37"), Currency::fromText("25")));
    }
    int marcadas(const char* mesa = "M7")
    {
        return cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE StContaLinPM = 1 AND CodMesa = ?"), {QString::fromLatin1(mesa)}).toInt();
    }
    QByteArray saida() { return kvtest::leFicheiro(QDir(folder()).filePath("conta.prn")); }
    QByteArray hoje() { return QDate::currentDate().toString("dd-MM-yyyy").toLatin1(); }
    bool houveErro() const
    {
        for (const auto& c : kvtest::dialogs().calls)
            if (c.kind == "error") return true;
        return false;
    }

    clsImpContaDos imp;
};

} // namespace

// Three copies of a table's bill, byte for byte; then every line of the table is billed,
// message lines included, and the command of the definition runs.
TEST_P(ContaMesaTextoTest, TableBillByteForByte)
{
    linhasDaMesa();
    const QString feito = QDir(folder()).filePath("cmd.ok");
    definicao("CONTA", "CMD=/usr/bin/touch " + feito.toUtf8() + "\r\n");
    imprime();
    EXPECT_TRUE(kvtest::igualAoEsperado(QByteArray(saida()).replace(hoje(), "DATA"), "conta-mesa.prn"));
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"IMPRESSÃO DE CONTA CONCLUÍDA COM SUCESSO"});
    EXPECT_EQ(marcadas(), 5);
    EXPECT_EQ(marcadas("M8"), 0);
    EXPECT_EQ(imp.NumVia, 4);
    EXPECT_EQ(imp.TotalDoc, Currency::fromText("21.37"));
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(feito) && t.elapsed() < 5000) QThread::msleep(20);
    EXPECT_TRUE(QFileInfo::exists(feito));
}

// The definition's command that does not start is told; the bill went out and is billed.
TEST_P(ContaMesaTextoTest, CommandThatDoesNotStartIsTold)
{
    linhasDaMesa();
    definicao("CONTA", "CMD=/nao/existe/corta\r\n");
    imprime();
    EXPECT_TRUE(houveErro());
    EXPECT_TRUE(kvtest::dialogs().messages().contains(QStringLiteral("Comando não encontrado: /nao/existe/corta")))
        << kvtest::dialogs().messages().join('|').toStdString();
    EXPECT_TRUE(kvtest::dialogs().messages().contains(QStringLiteral("IMPRESSÃO DE CONTA CONCLUÍDA COM SUCESSO")));
    EXPECT_EQ(marcadas(), 5);
}

// Below the screen the bill's run shows nothing: the command's failure is answered before the
// end notice, in the order the screen tells them.
TEST_P(ContaMesaTextoTest, TheRunAnswersItsNoticesInOrder)
{
    linhasDaMesa();
    definicao("CONTA", "CMD=/nao/existe/programa --x\r\n");
    const impressao::Impressao r =
        imp.ImprimirContaMesa("M7", "Esplanada", "Rua", "  CONTA ", "CONTA", Currency::fromText("21.37"), Currency::fromText("25"));
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 2);
    EXPECT_EQ((*r)[0].caixa, impressao::Aviso::Caixa::Erro);
    EXPECT_EQ((*r)[0].texto.toStdString(), "Comando não encontrado: /nao/existe/programa");
    EXPECT_EQ((*r)[1].texto.toStdString(), "IMPRESSÃO DE CONTA CONCLUÍDA COM SUCESSO");
    EXPECT_EQ(marcadas(), 5);
    EXPECT_TRUE(kvtest::igualAoEsperado(QByteArray(saida()).replace(hoje(), "DATA"), "conta-mesa.prn"));
}

// With the summary flag, the same product at the same price is one line with the quantities
// summed; another price stays apart. Without a "#V0:" line, one copy. CRLFOFF ends lines with
// the definition's bytes, while the blank lines at the top keep CR LF.
TEST_P(ContaMesaTextoTest, SummaryAndLineEnds)
{
    linhasDaMesa();
    modelo("CONTA", "#L0:«L01:E:5»«V01:D:4:0»«V02:D:6:0.00»«V03:D:7:0.00»\r\n#R0:=«T01:D:6:0.00»\r\n");
    definicao("CONTA", "RESUMO=1\r\nCANCELMSG=1\r\n");
    imprime();
    EXPECT_EQ(kvtest::legivel(saida()), kvtest::legivel("\r\nCAFE    3  0,70   2,10\r\nBIFE    2 12,35  18,52\r\n"
                                                        "CAFE    1  0,75   0,75\r\n= 21,37\r\n"));
    EXPECT_TRUE(kvtest::dialogs().calls.empty());

    definicao("CONTA", "TOPO=2\r\nCRLFOFF=1\r\nCRLF=010\r\nCANCELMSG=1\r\n");
    modelo("CONTA", "#C0:«C03:E:9»|\r\n#L0:«L01:E:4»\r\n");
    imprime();
    EXPECT_EQ(kvtest::legivel(saida()), kvtest::legivel("\r\n\r\nOriginal |\nCAFE\nBIFE\nCAFE\nCAFE\n"));
}

// A table with no open product line prints nothing, yet the output is emptied, the notice
// shows and its lines are billed.
TEST_P(ContaMesaTextoTest, TableWithoutProductLines)
{
    linha(5, "AGUA", "1", "1", "M3", 1);
    kvtest::escreveFicheiro(QDir(folder()).filePath("conta.prn"), "anterior");
    imprime("M3");
    EXPECT_EQ(saida(), QByteArray());
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"IMPRESSÃO DE CONTA CONCLUÍDA COM SUCESSO"});
    EXPECT_EQ(marcadas("M3"), 1);
}

// Failures: a clear message, nothing of the bill sent, no line billed.
TEST_P(ContaMesaTextoTest, FailuresBillNothing)
{
    linhasDaMesa();
    struct Caso {
        const char* motivo;
        std::function<void()> prepara;
        QString mensagem;
    } casos[] = {
        {"no printer definition", [&] { QFile::remove(QDir(folder()).filePath("CONTA.txt")); }, "Impressora sem configurações."},
        {"no template", [&] { QFile::remove(QDir(folder()).filePath("CONTA.pcf")); }, "FALHA AO IMPRIMIR PEDIDO"},
        {"line code in a header", [&] { modelo("CONTA", "#C0:«L02:E:10»\r\n#L0:x\r\n"); }, "FALHA AO IMPRIMIR PEDIDO"},
        {"line code in a footer", [&] { modelo("CONTA", "#L0:x\r\n#R0:«V03:D:5»\r\n"); }, "FALHA AO IMPRIMIR PEDIDO"},
        {"output that cannot be opened", [&] { definicao("CONTA", {}, "/nao/existe/conta.prn"); }, "FALHA AO IMPRIMIR PEDIDO"},
    };
    for (const Caso& c : casos) {
        kvtest::dialogs().clear();
        definicao("CONTA");
        modelo("CONTA", kContaModelo);
        kvtest::escreveFicheiro(QDir(folder()).filePath("conta.prn"), "anterior");
        c.prepara();
        imprime();
        EXPECT_TRUE(kvtest::dialogs().messages().contains(c.mensagem)) << c.motivo;
        EXPECT_TRUE(houveErro()) << c.motivo;
        EXPECT_EQ(saida(), QByteArray("anterior")) << c.motivo;
        EXPECT_EQ(marcadas(), 0) << c.motivo;
    }
}

// A failure at any statement of the run bills nothing.
TEST_P(ContaMesaTextoTest, MarkingIsAllOrNothing)
{
    linhasDaMesa();
    definicao("CONTA", "CANCELMSG=1\r\n");
    kvtest::CadaFalha f(cn());
    f.tabelas = {"MesaPedidoLinha"};
    f.escrita = [&] {
        kvtest::dialogs().clear();
        imprime();
        return !houveErro();
    };
    f.repor = [&] { execDono("UPDATE MesaPedidoLinha SET StContaLinPM = 0"); }; // the mark only the owner takes off
    EXPECT_GE(f.corre(), 4);
}

KV_ON_BOTH_ENGINES(ContaMesaTextoTest);
