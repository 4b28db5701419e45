/*
 * Exercises the work on a table's open account: moving, editing and deleting order lines, listing
 * the bills drawn from it, and building credit-note and voucher lines. It also covers stock
 * lookup, remote commands and the call of the SAFT exporter. The database tests run on both
 * engines; they insert lines through ContaMesa and then set columns by SQL to reach states such as
 * printed, partly paid or billed. A second station is played by a second connection, so that the
 * database itself has to settle who gets a row. The exporter tests use no database but change
 * settings shared by the whole process.
 */
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "crypto/cls2004Criptar.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "platform/TextFile.h"
#include "pos/ComandosRemotos.h"
#include "pos/ContaMesa.h"
#include "pos/ExportaSAFT.h"
#include "pos/OperacoesConta.h"
#include "support/Feito.h"
#include "support/DbTest.h"
#include "support/Falhas.h"
#include "support/RecordingDialogs.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

namespace {

// Amounts are given as text so that a value such as 12.345 arrives exact, without passing through
// a binary double.
Currency opM(const char* t) { return Currency::fromText(QString::fromLatin1(t)); }

class OperacoesContaTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase(false);
        kvtest::dialogs().clear();
        exec("INSERT INTO Produto (RefProduto, DescProduto, TIvaProduto, ActivoProduto) VALUES ('CAF', 'Café', 13, 1)");
        // The voucher article has no VAT and carries an exemption code, which the voucher line
        // built from it must bring along.
        exec("INSERT INTO Produto (RefProduto, DescProduto, TIvaProduto, ActivoProduto, CodIIvaProduto) VALUES ('VALE', 'Vale de desconto', 0, 1, 'M07')");
        for (const char* m : {"M1", "M2", "M3"}) exec(QStringLiteral("INSERT INTO Mesa (CodMesa, DescMesa) VALUES ('%1', '%1')").arg(m));
    }
    // Adds one coffee line to an account and returns its IdLinPM. The price equals the table price
    // and counts as including its 13 % VAT unless a test sets UseLiqLinPM afterwards.
    int32_t linha(const QString& conta, const char* qt = "1", const char* preco = "2", int16_t local = 1)
    {
        ContaMesa::LinhaPedido l;
        l.conta = conta;
        l.referencia = QStringLiteral("CAF");
        l.quantidade = opM(qt);
        l.preco = l.precoTabela = opM(preco);
        l.taxaIva = 13;
        l.descricao = QStringLiteral("Café");
        l.local1 = local;
        return ContaMesa::InserirLinhaPedido(cn(), l, false, QStringLiteral("DEMO"));
    }
    // Account and status are read straight from the table, so the checks do not rely on the code
    // under test.
    QString contaDe(int32_t id) { return cn().Scalar(QStringLiteral("SELECT CodMesa FROM MesaPedidoLinha WHERE IdLinPM = %1").arg(id)).toString(); }
    int estadoDe(int32_t id) { return cn().Scalar(QStringLiteral("SELECT StatusLinPM FROM MesaPedidoLinha WHERE IdLinPM = %1").arg(id)).toInt(); }
};

// The kitchen rule of a move, whole: only a printed line changes, into or out of an error table.
TEST_P(OperacoesContaTest, MoverLinhaSegueARegraDaCozinha)
{
    // Status 0 is the printed line. Moving it into an error table asks for a cancellation, even
    // when it comes from another error table; moving it out sets the status to 1 and asks for it
    // to be sent again. Lines at 1 or -1 keep their status and raise neither flag.
    struct Caso {
        int16_t antes;
        bool origemEngano, destinoEngano;
        int depois;
        bool anular, reenviar;
    } casos[] = {
        {0, false, false, 0, false, false}, {0, false, true, 0, true, false}, {0, true, true, 0, true, false},
        {0, true, false, 1, false, true},   {1, false, true, 1, false, false}, {1, true, false, 1, false, false},
        {-1, true, false, -1, false, false}, {-1, false, true, -1, false, false},
    };
    for (const Caso& c : casos) {
        const int32_t id = linha(QStringLiteral("M1"));
        // linha() takes no status, so the starting one is set directly.
        exec(QStringLiteral("UPDATE MesaPedidoLinha SET StatusLinPM = %1 WHERE IdLinPM = %2").arg(c.antes).arg(id));
        OperacoesConta::Linha l;
        OperacoesConta::RegraCozinha r;
        ASSERT_TRUE(OperacoesConta::TransfereLinha(cn(), id, "M1", "M2", c.origemEngano, c.destinoEngano, l, r));
        EXPECT_EQ(contaDe(id), "M2");
        EXPECT_EQ(estadoDe(id), c.depois) << c.antes << c.origemEngano << c.destinoEngano;
        EXPECT_EQ(r.anular, c.anular);
        EXPECT_EQ(r.reenviar, c.reenviar);
        EXPECT_EQ(l.referencia, "CAF");
        EXPECT_EQ(l.quantidade, Currency(1));
    }
}

// Two stations move the same line from the table they both show: it lands on one account
// only, and the station that came second is told the line is not where it saw it.
TEST_P(OperacoesContaTest, DuasEstacoesMovemAMesmaLinhaUmaVez)
{
    const int32_t id = linha(QStringLiteral("M1"));
    db::Connection outra;
    ASSERT_TRUE(outra.Open(connectionString()));
    OperacoesConta::Linha l;
    OperacoesConta::RegraCozinha r;
    EXPECT_TRUE(OperacoesConta::TransfereLinha(cn(), id, "M1", "M2", false, false, l, r));
    // The source account is a condition of the move. This call still names M1 while the line is
    // already on M2, so it returns false and M3 gets nothing.
    EXPECT_FALSE(OperacoesConta::TransfereLinha(outra, id, "M1", "M3", false, false, l, r));
    EXPECT_EQ(contaDe(id), "M2");
    // A line deleted meanwhile is not found either.
    EXPECT_EQ(OperacoesConta::EliminaLinha(outra, id), 1);
    EXPECT_FALSE(OperacoesConta::TransfereLinha(cn(), id, "M2", "M1", false, false, l, r));
    // The delete returns the number of rows it removed; a line that is already gone gives 0 and no
    // exception.
    EXPECT_EQ(OperacoesConta::EliminaLinha(cn(), id), 0);

    // At once, many times over: every line ends on exactly one of the two targets.
    constexpr int n = 30;
    std::vector<int32_t> ids;
    for (int i = 0; i < n; ++i) ids.push_back(linha(QStringLiteral("M1")));
    // Both threads add to these counters, so they must be atomic. The list of ids needs no lock
    // because it is complete before the threads start and is only read by them.
    std::atomic<int> movidas{0}, erros{0};
    // Each station opens its own connection inside its thread. Database errors are caught and
    // counted, because an exception that leaves a thread's function ends the whole program.
    auto estacao = [&](const QString& destino) {
        db::Connection c;
        if (!c.Open(connectionString())) {
            ++erros;
            return;
        }
        for (int32_t x : ids) {
            OperacoesConta::Linha ll;
            OperacoesConta::RegraCozinha rr;
            try {
                if (OperacoesConta::TransfereLinha(c, x, "M1", destino, false, false, ll, rr)) ++movidas;
            } catch (const db::DbError&) {
                ++erros;
            }
        }
    };
    std::thread a(estacao, QStringLiteral("M2")), b(estacao, QStringLiteral("M3"));
    a.join();
    b.join();
    EXPECT_EQ(erros.load(), 0);
    // The two stations try every line, 60 attempts in all. Exactly 30 successes, with 30 lines
    // found on the targets, mean that no line was moved twice.
    EXPECT_EQ(movidas.load(), n);
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1'").toInt(), 0);
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa IN ('M2', 'M3')").toInt(), n);
}

TEST_P(OperacoesContaTest, MoverLinhaFalhadaNaoDeixaNada)
{
    const int32_t id = linha(QStringLiteral("M1"));
    // A printed line leaving an error table needs both its account and its status changed, so a
    // move carried out by halves would be visible.
    exec(QStringLiteral("UPDATE MesaPedidoLinha SET StatusLinPM = 0 WHERE IdLinPM = %1").arg(id));
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("MesaPedidoLinha")};
    // TransfereLinha reports a database failure by throwing, while this callback answers with a
    // bool, so the exception is turned into false.
    f.escrita = [&] {
        OperacoesConta::Linha l;
        OperacoesConta::RegraCozinha r;
        try {
            return OperacoesConta::TransfereLinha(cn(), id, "M1", "M2", true, false, l, r);
        } catch (const db::DbError&) {
            return false;
        }
    };
    // Puts the line back on M1 as printed. A line left on M2 would make another attempt return
    // false because of its account and not because of the fault.
    f.repor = [&] { exec(QStringLiteral("UPDATE MesaPedidoLinha SET CodMesa = 'M1', StatusLinPM = 0 WHERE IdLinPM = %1").arg(id)); };
    EXPECT_GT(f.corre(), 0);
}

TEST_P(OperacoesContaTest, EditarDeleteETotalDaTransferencia)
{
    const int32_t id = linha(QStringLiteral("M1"), "3", "2");
    // One of the three units is already paid, and OkLinPM is set so that the edit further down can
    // be seen clearing it.
    exec(QStringLiteral("UPDATE MesaPedidoLinha SET QtArtPagoLinPM = 1, OkLinPM = 1 WHERE IdLinPM = %1").arg(id));
    // The paid unit stays out of the total: 3 - 1 leaves 2 units at 2.00, which is 4.
    EXPECT_EQ(OperacoesConta::TotalTransferencia(cn(), "M1", 2), Currency(4));
    // A line net of VAT counts its VAT; a line of 12.345 is worth 12.35, as its document line.
    const int32_t liq = linha(QStringLiteral("M2"), "1", "10");
    exec(QStringLiteral("UPDATE MesaPedidoLinha SET UseLiqLinPM = 1, TxIvaLinPM = 23 WHERE IdLinPM = %1").arg(liq));
    EXPECT_EQ(OperacoesConta::TotalTransferencia(cn(), "M2", 2), opM("12.3"));
    linha(QStringLiteral("M3"), "1", "12.345");
    EXPECT_EQ(OperacoesConta::TotalTransferencia(cn(), "M3", 2), opM("12.35"));
    // An account without lines totals zero and is not an error.
    EXPECT_EQ(OperacoesConta::TotalTransferencia(cn(), "M9", 2), Currency());
    // The edit confirms the quantity and rounds the net price to the unit-price decimals.
    EXPECT_EQ(OperacoesConta::EditaLinha(cn(), id, opM("3.33"), opM("2"), opM("10"), 3), 1);
    const db::Recordset rs = cn().Query(QStringLiteral("SELECT * FROM MesaPedidoLinha WHERE IdLinPM = %1").arg(id));
    EXPECT_EQ(rs.Long("OkLinPM"), 0);
    // 3.33 less 10 % is 2.997. It is kept whole because the last argument allows three decimals;
    // with two it would have become 3.00.
    EXPECT_EQ(rs.Cur("PvpArtLinPM"), opM("2.997"));
    EXPECT_EQ(rs.Cur("QtArtLinPM"), Currency(2));
    // The result is the number of lines changed, so an unknown id gives 0.
    EXPECT_EQ(OperacoesConta::EditaLinha(cn(), 999999, opM("1"), opM("1"), opM("0"), 2), 0);
    // Billed at another sale point while the edit was open: the bill holds the line as it was.
    execDono(QStringLiteral("UPDATE MesaPedidoLinha SET IdDocumento = 7, IdLinhaDoc = 1 WHERE IdLinPM = %1").arg(id));
    EXPECT_EQ(OperacoesConta::EditaLinha(cn(), id, opM("1"), opM("5"), opM("0"), 2), 0);
    EXPECT_EQ(cn().Query(QStringLiteral("SELECT QtArtLinPM FROM MesaPedidoLinha WHERE IdLinPM = %1").arg(id)).Cur("QtArtLinPM"),
              Currency(2));
}

TEST_P(OperacoesContaTest, SerieDasContasEmitidas)
{
    const int32_t a = linha(QStringLiteral("M1")), b = linha(QStringLiteral("M1")), c = linha(QStringLiteral("M1"));
    // A line counts as unbilled until it has an IdDocumento. Accounts with no billed line have an
    // empty series, as the next check shows.
    EXPECT_EQ(OperacoesConta::LinhasSemConta(cn(), "M1"), 3);
    EXPECT_TRUE(OperacoesConta::SerieContas(cn(), "M1").empty());
    exec("INSERT INTO Documento (IdDocumento, IdTipoDoc, TotDoc) VALUES (501, 1, 10)");
    exec("INSERT INTO Documento (IdDocumento, IdTipoDoc, TotDoc) VALUES (502, 1, 15)");
    execDono(QStringLiteral("UPDATE MesaPedidoLinha SET IdDocumento = 501, IdLinhaDoc = 1 WHERE IdLinPM IN (%1, %2)").arg(a).arg(b));
    auto s = OperacoesConta::SerieContas(cn(), "M1");
    ASSERT_EQ(s.size(), 1u);
    // A lone bill both opens and closes its series, and its valorFinal stays zero because there is
    // nothing to add up.
    EXPECT_TRUE(s[0].abre && s[0].fecha);
    EXPECT_EQ(s[0].valorFinal, Currency());
    execDono(QStringLiteral("UPDATE MesaPedidoLinha SET IdDocumento = 502, IdLinhaDoc = 3 WHERE IdLinPM = %1").arg(c));
    EXPECT_EQ(OperacoesConta::LinhasSemConta(cn(), "M1"), 0);
    s = OperacoesConta::SerieContas(cn(), "M1");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(s[0].abre);
    EXPECT_FALSE(s[0].fecha);
    EXPECT_EQ(s[0].valorFinal, Currency());
    EXPECT_FALSE(s[1].abre);
    EXPECT_TRUE(s[1].fecha);
    // The closing bill alone carries the sum of the series, 10 + 15 = 25; the opening one keeps
    // zero.
    EXPECT_EQ(s[1].valorFinal, Currency(25));
}

TEST_P(OperacoesContaTest, LinhasDeNotaDeCreditoEVale)
{
    exec("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, RefProduto, QuantLinhaDoc, LiquidoLinhaDoc, PvpLinhaDoc, "
         "IvaLinhaDoc, IvaIncLinhaDoc, Desc1LinhaDoc) VALUES (77, 2, 'CAF', 0, 3.5, 3.5, 13, 0, 0)");
    exec("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, RefProduto, QuantLinhaDoc, LiquidoLinhaDoc, PvpLinhaDoc, "
         "IvaLinhaDoc, IvaIncLinhaDoc, Desc1LinhaDoc) VALUES (77, 1, 'CAF', 2, 9.99, 5.5, 13, 1, 10)");
    const auto l = OperacoesConta::LinhasNotaCredito(cn(), 77);
    ASSERT_EQ(l.size(), 2u);
    // Printed 2 x 5,50 less its discount: 4,9925 a unit, the least price that gives back the
    // 9,99 paid (4,99 would give 9,98, 5,00 would give 10,00; one unit of it 4,99).
    EXPECT_EQ(l[0].preco, opM("4.9925"));
    EXPECT_EQ(l[0].quantidade, Currency(2));
    EXPECT_TRUE(l[0].ivaIncluido);
    EXPECT_EQ(l[0].desconto, Currency(10));
    EXPECT_EQ(l[0].idDoc, 77);
    EXPECT_GT(l[0].idLinha, 0);
    EXPECT_EQ(l[1].preco, opM("3.5")); // quantity 0: the net total itself
    EXPECT_FALSE(l[1].ivaIncluido);
    EXPECT_TRUE(OperacoesConta::LinhasNotaCredito(cn(), 78).empty());
    // Lines sold with VAT included credit what was paid: their net value and VAT per unit,
    // VAT included (24.76 at 23 % is 20.13 net and 4.63 VAT; three of 8.25 are 20.12 and 4.63).
    exec("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, RefProduto, QuantLinhaDoc, LiquidoLinhaDoc, TotIvaLinhaDoc, PvpLinhaDoc, "
         "IvaLinhaDoc, IvaIncLinhaDoc) VALUES (79, 1, 'VIN', 1, 20.13, 4.63, 24.76, 23, 1), (79, 2, 'CAF', 3, 20.12, 4.63, 8.25, 23, 1)");
    const auto c = OperacoesConta::LinhasNotaCredito(cn(), 79);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_TRUE(c[0].ivaIncluido);
    EXPECT_EQ(c[0].preco, opM("24.76"));
    EXPECT_EQ(c[1].preco, opM("8.25"));
    // The voucher line takes its exemption code from the article's card and comes with quantity 1
    // and price zero. A reference that is not in Produto gives an empty list, not a half-filled
    // line.
    const auto v = OperacoesConta::LinhasVale(cn(), 77, "VALE");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].quantidade, Currency(1));
    EXPECT_EQ(v[0].preco, Currency());
    EXPECT_EQ(v[0].idLinha, 1);
    EXPECT_EQ(v[0].codIsencao, "M07");
    EXPECT_TRUE(OperacoesConta::LinhasVale(cn(), 77, "NAOHA").empty());
}

TEST_P(OperacoesContaTest, StockDoArmazem)
{
    // A missing ArmProd row reads as zero stock, so a caller cannot tell it from a row that holds
    // zero.
    EXPECT_EQ(OperacoesConta::StockProdutoArmazem(cn(), 1, 1), Currency());
    exec("INSERT INTO ArmProd (Idproduto, IdArmazem, QtStockProduto) VALUES (1, 1, 7.5)");
    EXPECT_EQ(OperacoesConta::StockProdutoArmazem(cn(), 1, 1), opM("7.5"));
    EXPECT_EQ(OperacoesConta::StockProdutoArmazem(cn(), 1, 2), Currency());
}

// Remote commands: a station takes only its own rows of a kind up to 100, in order, and a
// row claimed by one station is gone for the other.
TEST_P(OperacoesContaTest, ComandosRemotosExecutamUmaVez)
{
    // Queues one command row. A null server string is written as SQL NULL and an empty one as '',
    // since the two have to be told apart in the table but are both picked up by a station without
    // a code.
    auto msg = [&](int tipo, const char* mesa, const QString& server) {
        exec(QStringLiteral("INSERT INTO MsgCmdQRT (TipoMsg, MesaMsg, UserMsg, PdaMsg, ServerMsg, StatusMsg) VALUES (%1, '%2', 'PDA1', 7, %3, 0)")
                 .arg(tipo)
                 .arg(QString::fromLatin1(mesa), server.isNull() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(server)));
    };
    msg(1, "m03", "S1");
    msg(150, "M04", "S1");
    msg(10, "", "S1");
    msg(3, "M05", "S2");
    msg(0, "M06", QString());
    msg(0, "M07", "");
    const auto p = ComandosRemotos::Pendentes(cn(), "S1");
    // Of the four rows with a station code, type 150 is above the limit and the S2 row belongs to
    // another station, which leaves types 1 and 10 for S1.
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].tipo, 1);
    EXPECT_EQ(p[0].mesa, "m03");
    EXPECT_EQ(p[0].utilizador, "PDA1");
    EXPECT_EQ(p[1].tipo, 10);
    // The PDA number is padded to four digits, so 7 is printed as 0007.
    EXPECT_EQ(ComandosRemotos::LinhaLigacao(p[1].pda), "Pedido de Ligação do PDA: 0007");
    EXPECT_EQ(ComandosRemotos::Pendentes(cn(), "").size(), 2u); // NULL and empty codes

    db::Connection outra;
    ASSERT_TRUE(outra.Open(connectionString()));
    // Both stations read their list before either one claims, so they hold the same two rows.
    // Being on the list gives no right to run a command; that takes a Reclama that returned true.
    const auto q = ComandosRemotos::Pendentes(outra, "S1");
    EXPECT_TRUE(ComandosRemotos::Reclama(cn(), p[0].id));
    EXPECT_FALSE(ComandosRemotos::Reclama(outra, q[0].id));
    EXPECT_TRUE(ComandosRemotos::Reclama(outra, q[1].id));
    EXPECT_FALSE(ComandosRemotos::Reclama(cn(), p[1].id));
    // A row above the type limit is left in the table, neither run nor removed.
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM MsgCmdQRT WHERE TipoMsg = 150").toInt(), 1);

    // The setting is in seconds and the result in milliseconds. Both 0 and 40 fall back to 15
    // seconds, while 5 is taken as it is.
    EXPECT_EQ(ComandosRemotos::IntervaloMs(0), 15000);
    EXPECT_EQ(ComandosRemotos::IntervaloMs(5), 5000);
    EXPECT_EQ(ComandosRemotos::IntervaloMs(40), 15000);
}

KV_ON_BOTH_ENGINES(OperacoesContaTest);

// The exporter found where the README says: the sale point folder, then the PATH (beside the
// program is the test's own folder, left alone); not found anywhere, said empty.
TEST(ExportaSAFTTest, ExportadorNaPastaDoPostoOuNoPath)
{
    QTemporaryDir posto, caminho;
    const QString pastaAntes = DV2004RotinasBase::Valores().PastaPrograma;
    const QByteArray pathAntes = qgetenv("PATH");
    // Restores the folder and the PATH on every way out of the test, including a failed ASSERT,
    // which returns early.
    const auto repoe = qScopeGuard([&] {
        DV2004RotinasBase::Valores().PastaPrograma = pastaAntes;
        qputenv("PATH", pathAntes);
    });
    DV2004RotinasBase::Valores().PastaPrograma = posto.path();
    qputenv("PATH", caminho.path().toLocal8Bit());
    EXPECT_TRUE(ExportaSAFT::Caminho(302).isEmpty());
    // Creates a small script in place of the exporter. The execute bit matters because a file on
    // the PATH counts as a program only when it is set.
    const auto executavel = [](const QString& f) {
        QFile e(f);
        ASSERT_TRUE(e.open(QIODevice::WriteOnly));
        e.write("#!/bin/sh\n");
        e.close();
        e.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    executavel(QDir(caminho.path()).filePath(QStringLiteral("TolvFiscal302")));
    EXPECT_EQ(ExportaSAFT::Caminho(302), QDir(caminho.path()).filePath(QStringLiteral("TolvFiscal302")));
    // The command line begins with the full path that was found, and the blank ends the program
    // name.
    EXPECT_TRUE(ExportaSAFT::LinhaComando(302, QDate(2026, 7, 15), QString()).startsWith(QDir(caminho.path()).filePath(QStringLiteral("TolvFiscal302 "))));
    // The copy on the PATH is still there, so this shows that the sale point folder is searched
    // first. It also shows that the name is accepted with and without .exe.
    executavel(QDir(posto.path()).filePath(QStringLiteral("TolvFiscal302.exe")));
    EXPECT_EQ(ExportaSAFT::Caminho(302), QDir(posto.path()).filePath(QStringLiteral("TolvFiscal302.exe")));
}

// The exporter's parameter file and command lines.
TEST(ExportaSAFTTest, FicheiroDeParametrosELinhasDeComando)
{
    config::Cls2004Empresa& e = config::empresa();
    // The company object is shared by the whole process, so its name and tax number are kept here
    // and put back at the end.
    const QString nome = e.AppEmpresa, nif = e.AppEmpNCtr;
    e.AppEmpresa = QStringLiteral("Café Central, Lda");
    e.AppEmpNCtr = QStringLiteral("123456789");
    config::ConfigBase& c = config::configBase();
    c.SAFTTipoSistema = 1;
    c.SAFTEstabelecimento = QStringLiteral("Sede");
    c.setSAFTPasta(QString());
    const QString chave = ExportaSAFT::ChaveExecucao("KVSF", QDateTime(QDate(2026, 7, 3), QTime(9, 5, 1)), "123 456 789");
    // The key is the prefix, a 7, the date, a dash with the time, and the tax number without its
    // blanks: 4 + 1 + 8 + 9 + 9 = 31 characters.
    EXPECT_EQ(chave, "KVSF720260703-09:05:01123456789");
    EXPECT_EQ(chave.size(), 31);
    // The process number in the folder name keeps test programs running at the same time out of
    // each other's files.
    const QString pasta = QDir::temp().filePath(QStringLiteral("kv-saft-%1").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(QDir().mkpath(pasta));
    ASSERT_TRUE(kvtest::feito(ExportaSAFT::EscreveParametros(pasta, 5, chave)));
    const auto linhas = platform::TextFile::readLines(QDir(pasta).filePath("TolvFiscal5.txt"));
    ASSERT_TRUE(linhas.has_value());
    ASSERT_EQ(linhas->size(), 8);
    // The test encrypts the company name with the same key to obtain the security code that must
    // stand in front of the name on the first line.
    const auto cifra = crypto::cls2004Criptar::Encripta(e.AppEmpresa, chave);
    ASSERT_TRUE(cifra);
    EXPECT_EQ(linhas->at(0), "01=" + cifra->CodigoSeguranca() + ":" + e.AppEmpresa + QString(20, u' '));
    EXPECT_TRUE(linhas->at(7).startsWith("08="));
    // The last line joins SAFTTipoSistema and SAFTEstabelecimento without a separator, 1 and Sede,
    // and fifty blanks follow.
    EXPECT_TRUE(linhas->at(7).endsWith(":1Sede" + QString(50, u' ')));
    QDir(pasta).removeRecursively();

    // Server, database and user are taken from this text into the command line of exporter 4. The
    // password must stay out of it, as process arguments can be read from outside the process.
    DV2004RotinasBase::Valores().LigacaoPrincipal = QStringLiteral("Provider=PostgreSQL;SERVER=127.0.0.1;DATABASE=loja;UID=kv;PWD=Pw#x9q7");
    const QDate julho(2026, 7, 15);
    const QString l4 = ExportaSAFT::LinhaComando(4, julho, chave);
    EXPECT_TRUE(l4.contains(" v4.XML.SAFT 127.0.0.1 loja kv [DV]")) << l4.toStdString();
    // Exporter 4 gets the key and a two-digit month. Exporters 5 and 274 get the month as a plain
    // 7.
    EXPECT_TRUE(l4.contains(" FACT " + chave + " S 2026 07 ")) << l4.toStdString();
    EXPECT_FALSE(l4.contains("Pw#x9q7")) << l4.toStdString();
    const QString l5 = ExportaSAFT::LinhaComando(5, julho, chave);
    // The key is left out for exporter 5 but its place remains, hence the two blanks after FACT;
    // exporter 274 has one.
    EXPECT_TRUE(l5.endsWith(" FACT  S 2026 7")) << l5.toStdString();
    EXPECT_FALSE(l5.contains(chave));
    EXPECT_TRUE(ExportaSAFT::LinhaComando(302, julho, chave).contains("TolvFiscal302.exe v9A.XML.SAFT "));
    EXPECT_TRUE(ExportaSAFT::LinhaComando(274, julho, chave).endsWith(" FACT S 2026 7"));
    // The version of the parameter file is not the exporter's number: 274 uses version 5 and 302
    // uses version 6.
    EXPECT_EQ(ExportaSAFT::VersaoParametros(4), 4);
    EXPECT_EQ(ExportaSAFT::VersaoParametros(274), 5);
    EXPECT_EQ(ExportaSAFT::VersaoParametros(302), 6);
    // The connection text, company and SAFT fields live in shared objects; left as they are, tests
    // that run later would see this company.
    DV2004RotinasBase::Valores().Reset();
    e.AppEmpresa = nome;
    e.AppEmpNCtr = nif;
    c.SAFTTipoSistema = 0;
    c.SAFTEstabelecimento.clear();
}

} // namespace
