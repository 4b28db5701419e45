/*
 * Runs stock movements of a production order against a real database and checks the order, phase,
 * product and warehouse figures that follow. SetUp writes one order with its phase, planned lines
 * and opening stock; the tests then call corre, which fills a clsMoveStock, applies or undoes one
 * movement inside its own transaction and reports success and message. Expected values build on
 * each other within a test, so the order of the calls matters: an exit of material must put the
 * order into production before an entry of product is accepted. The last tests fail an exit
 * statement by statement, and call the order counts and the work circuit check directly, without
 * corre.
 */
#include "StockDb.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "stock/clsMoveStock.h"
#include "support/Falhas.h"
#include "support/Feito.h"

namespace {

using kvtest::StockDb;

// A production order (state 1) with one phase (scheduled) that consumes material M from
// warehouse A1 (planned 10, 4 already consumed, 10 reserved for production) and yields
// product P into A1 (planned 10).
class ProducaoStockTest : public StockDb {
protected:
    void SetUp() override
    {
        StockDb::SetUp();
        // A fatal failure or a skip inside the base SetUp only returns from that function, so it
        // has to be tested here, or the inserts below would go on without a usable connection.
        if (HasFatalFailure() || IsSkipped()) return;
        config::configBase().TemArmazens = true;
        a1 = novoArmazem(QStringLiteral("A1"));
        m = novoProduto(QStringLiteral("M"), {{QStringLiteral("QtStockProduto"), 20}, {QStringLiteral("QtResProdProduto"), 10},
                                             {QStringLiteral("PMCProduto"), 1}});
        p = novoProduto(QStringLiteral("P"));
        // The warehouse row repeats the product's 20 in stock and 10 reserved, so both levels
        // start equal and the tests can expect the same reservation from each.
        exec(QStringLiteral("INSERT INTO ArmProd (Idproduto, IdArmazem, QtStockProduto, QtResProdProduto) VALUES (%1, %2, 20, 10)").arg(m).arg(a1));
        ordem = insere(QStringLiteral("OrdemProducao"), QStringLiteral("IdOrdem"),
                       {{QStringLiteral("CodOrdem"), QStringLiteral("OP1")}, {QStringLiteral("EstadoOrdem"), 1}});
        fase = insere(QStringLiteral("OrdemFase"), QStringLiteral("IdFase"),
                      {{QStringLiteral("IdOrdem"), ordem}, {QStringLiteral("NumFase"), 1}, {QStringLiteral("SituacaoFase"), 1}});
        // Qt 10 against QtReal 4 leaves 6 of the plan open. The reservation expected after an exit
        // depends on that 6, not on the 10 reserved.
        exec(QStringLiteral("INSERT INTO OrdemFase_In (IdFase, NumFase, NumLinha, IdProduto, IdArmazem, Qt, QtReal) VALUES (%1, 1, 1, %2, %3, 10, 4)")
                 .arg(fase)
                 .arg(m)
                 .arg(a1));
        exec(QStringLiteral("INSERT INTO OrdemFase_Out (IdFase, NumFase, NumLinha, IdProduto, IdArmazem, Qt) VALUES (%1, 1, 1, %2, %3, 10)")
                 .arg(fase)
                 .arg(p)
                 .arg(a1));
        doc = novoDocumento(QStringLiteral("2024-05-10"));
    }

    // One production line: operation 10 an exit of material, 0 an entry of product.
    bool corre(short operacao, qint32 produto, double qt, bool desfazer, QString* msg = nullptr, qint32 linha = 0)
    {
        // Each call has its own transaction. Leaving without a Commit, as after a refusal, undoes
        // what the movement had already written, which the refusal tests rely on.
        db::Transaccao t(cn());
        if (!t.ok()) return false;
        clsMoveStock ms;
        ms.setAdoST(&cn());
        ms.ActQt = ms.ActValor = true;
        ms.setOperacao(operacao);
        ms.setTipoEntidade(4);
        ms.DATA = QStringLiteral("2024-05-10");
        ms.DocActual = doc;
        ms.PrepararProcessamento();
        // A linha of 0 asks for a new document line. An undo must pass the line of the movement it
        // takes back, otherwise it would look at a fresh line with nothing booked on it.
        ms.LinActual = linha ? linha : novaLinha(doc, produto, qt);
        ms.Linha = 1;
        ms.Produto = produto;
        ms.RefProduto = produto == m ? QStringLiteral("M") : QStringLiteral("P");
        ms.ArmazemID = a1;
        ms.Entidade = ordem;
        ms.FaseControlo = fase;
        ms.qt = qt;
        // Value and price agree at 2 per unit, which is where the last purchase price of 2
        // expected for the product comes from.
        ms.ValorLiq = qt * 2;
        ms.Preco = 2;
        ms.GereStock = true;
        ms.setExistenciaNegativa(false);
        ms.TemArmazens = true;
        const platform::Resultado resposta = (desfazer ? ms.LimpaMovStock() : ms.ActualizaStock());
        // The text is taken before the Commit, so if only the Commit fails the caller gets false
        // with the movement's own text.
        if (msg) *msg = resposta.texto();
        // Commit is reached only when the movement succeeded; the && stops short of it on a
        // refusal.
        const bool ok = resposta && t.Commit();
        // Only a successful new movement is remembered. Undos and refusals leave the previous line
        // in place.
        if (ok && !desfazer) ultimaLinha = ms.LinActual;
        return ok;
    }
    double v(const QString& sql) { return valor(sql); }
    double prod(const QString& col, qint32 produto) { return v(QStringLiteral("SELECT %1 FROM Produto WHERE IdProduto = %2").arg(col).arg(produto)); }
    double arm(const QString& col, qint32 produto)
    {
        return v(QStringLiteral("SELECT %1 FROM ArmProd WHERE IdProduto = %2 AND IdArmazem = %3").arg(col).arg(produto).arg(a1));
    }

    // Ids filled by SetUp, fresh for each test. ultimaLinha stays 0 until a movement succeeds, and
    // corre reads 0 as a request for a new line.
    qint32 a1 = 0, m = 0, p = 0, ordem = 0, fase = 0, doc = 0, ultimaLinha = 0;
};

TEST_P(ProducaoStockTest, ExitToProductionStartsThePhaseAndConsumesItsPlan)
{
    QString msg;
    ASSERT_TRUE(corre(10, m, 8, false, &msg)) << msg.toStdString();
    // Kept aside because the later exits overwrite ultimaLinha, and this first one is taken back
    // at the end.
    const qint32 saida = ultimaLinha;
    EXPECT_EQ(v(QStringLiteral("SELECT EstadoOrdem FROM OrdemProducao")), 3);
    // The order's start date is checked only for being filled, while the phase's real start must
    // be the movement's date.
    EXPECT_FALSE(cn().OpenRecordset(QStringLiteral("SELECT DtIniOrdem FROM OrdemProducao")).Text(QStringLiteral("DtIniOrdem")).isEmpty());
    EXPECT_EQ(cn().OpenRecordset(QStringLiteral("SELECT DtRealIniFase FROM OrdemFase")).Text(QStringLiteral("DtRealIniFase")),
              QStringLiteral("2024-05-10"));
    EXPECT_EQ(v(QStringLiteral("SELECT SituacaoFase FROM OrdemFase")), 2);
    EXPECT_EQ(prod(QStringLiteral("QtEmProdProduto"), p), 10); // the planned output is expected
    EXPECT_EQ(arm(QStringLiteral("QtEmProdProduto"), p), 10);
    // 4 consumed before plus 8 now. The consumption goes past the planned 10 without a refusal.
    EXPECT_EQ(v(QStringLiteral("SELECT QtReal FROM OrdemFase_In")), 12);
    EXPECT_EQ(prod(QStringLiteral("QtResProdProduto"), m), 4); // 6 of the 8 were within the plan
    EXPECT_EQ(arm(QStringLiteral("QtResProdProduto"), m), 4);
    EXPECT_EQ(prod(QStringLiteral("QtStockProduto"), m), 12);
    EXPECT_EQ(prod(QStringLiteral("QtAcOutProdProduto"), m), 8);
    EXPECT_EQ(prod(QStringLiteral("ValAcCVProduto"), m), 8); // 8 x average cost 1
    // A further 3 is beyond the plan: no reservation changes.
    ASSERT_TRUE(corre(10, m, 3, false, &msg)) << msg.toStdString();
    EXPECT_EQ(v(QStringLiteral("SELECT QtReal FROM OrdemFase_In")), 15);
    EXPECT_EQ(prod(QStringLiteral("QtResProdProduto"), m), 4);
    // Material the phase did not plan gets a line of its own.
    const qint32 extra = novoProduto(QStringLiteral("X"), {{QStringLiteral("QtStockProduto"), 5}});
    exec(QStringLiteral("INSERT INTO ArmProd (Idproduto, IdArmazem, QtStockProduto) VALUES (%1, %2, 5)").arg(extra).arg(a1));
    ASSERT_TRUE(corre(10, extra, 2, false, &msg)) << msg.toStdString();
    EXPECT_EQ(v(QStringLiteral("SELECT NumLinha FROM OrdemFase_In WHERE IdProduto = %1").arg(extra)), 2);
    EXPECT_EQ(v(QStringLiteral("SELECT QtReal FROM OrdemFase_In WHERE IdProduto = %1").arg(extra)), 2);
    // ultimaLinha is still the exit of X here. Undoing all of its 2 removes the phase line that
    // exit had created, instead of leaving it at zero.
    ASSERT_TRUE(corre(10, extra, 2, true, &msg, ultimaLinha)) << msg.toStdString();
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM OrdemFase_In WHERE IdProduto = %1").arg(extra)), 0);
    // Taking the first exit back gives back the part that falls within the plan (8 - 5 over).
    ASSERT_TRUE(corre(10, m, 8, true, &msg, saida)) << msg.toStdString();
    // Two exits brought the line to 4 + 8 + 3 = 15, which is 5 over the plan. Undoing 8 leaves 7;
    // the first 5 undone were never reserved, so the reservation grows by 3, from 4 to 7. Stock
    // gets the full 8 back: 20 - 8 - 3 + 8 = 17.
    EXPECT_EQ(v(QStringLiteral("SELECT QtReal FROM OrdemFase_In WHERE IdProduto = %1").arg(m)), 7);
    EXPECT_EQ(prod(QStringLiteral("QtResProdProduto"), m), 7);
    EXPECT_EQ(prod(QStringLiteral("QtStockProduto"), m), 17);
    EXPECT_EQ(prod(QStringLiteral("QtAcOutProdProduto"), m), 3);
}

// A fractional plan (0,5 of the material): what an exit leaves reserved is stored to the
// money's four decimals on both engines (0,1, not a binary residue below it), so the rest can
// then be consumed and the reservation reaches 0.
TEST_P(ProducaoStockTest, FractionalReservationsLeaveNoResidue)
{
    // Plan, product and warehouse must all be set to 0.5, with nothing consumed yet, so that the
    // whole reservation lies within the plan.
    exec(QStringLiteral("UPDATE OrdemFase_In SET Qt = 0.5, QtReal = 0 WHERE IdFase = %1").arg(fase));
    exec(QStringLiteral("UPDATE Produto SET QtResProdProduto = 0.5 WHERE IdProduto = %1").arg(m));
    exec(QStringLiteral("UPDATE ArmProd SET QtResProdProduto = 0.5 WHERE IdProduto = %1").arg(m));
    QString msg;
    ASSERT_TRUE(corre(10, m, 0.4, false, &msg)) << msg.toStdString();
    // EXPECT_EQ is exact on purpose: in doubles 0.5 - 0.4 gives 0.09999999999999998, which a
    // tolerant comparison would let through.
    EXPECT_EQ(prod(QStringLiteral("QtResProdProduto"), m), 0.1); // the double nearest 0,1, no residue below it
    EXPECT_EQ(arm(QStringLiteral("QtResProdProduto"), m), 0.1);
    ASSERT_TRUE(corre(10, m, 0.1, false, &msg)) << msg.toStdString();
    EXPECT_EQ(prod(QStringLiteral("QtResProdProduto"), m), 0);
    EXPECT_EQ(arm(QStringLiteral("QtResProdProduto"), m), 0);
    EXPECT_EQ(v(QStringLiteral("SELECT QtReal FROM OrdemFase_In WHERE IdFase = %1").arg(fase)), 0.5);
}

TEST_P(ProducaoStockTest, EntryFromProductionCountsOnlyWhatIsWithinThePlan)
{
    QString msg;
    // The order is still in state 1, and an entry does not start production by itself as an exit
    // does.
    EXPECT_FALSE(corre(0, p, 4, false, &msg));
    EXPECT_EQ(msg, QStringLiteral("ORDEM AINDA NÃO ENTROU EM PRODUÇÃO"));
    ASSERT_TRUE(corre(10, m, 1, false, &msg)) << msg.toStdString(); // into production
    // Concluded meanwhile (by another terminal): said as what happened.
    const double estado = v(QStringLiteral("SELECT EstadoOrdem FROM OrdemProducao"));
    exec(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = 4"));
    EXPECT_FALSE(corre(0, p, 4, false, &msg));
    EXPECT_TRUE(msg.contains(QStringLiteral("JÁ SAIU DE PRODUÇÃO"))) << msg.toStdString();
    exec(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = %1").arg(estado));
    std::vector<qint32> linhas;
    // Pairs of quantity entered and output still expected afterwards, from a plan of 10: 4 leaves
    // 6; 8 uses up those 6 and puts 2 over the plan; 2 more changes nothing, as the figure stops
    // at 0.
    for (const auto& [q, esperado] : {std::pair{4.0, 6.0}, std::pair{8.0, 0.0}, std::pair{2.0, 0.0}}) {
        ASSERT_TRUE(corre(0, p, q, false, &msg)) << msg.toStdString();
        linhas.push_back(ultimaLinha);
        EXPECT_EQ(prod(QStringLiteral("QtEmProdProduto"), p), esperado);
    }
    EXPECT_EQ(v(QStringLiteral("SELECT QtReal FROM OrdemFase_Out")), 14);
    // Unlike the expected output, the accumulated quantity counts all 14 units, including the 4
    // beyond the plan.
    EXPECT_EQ(prod(QStringLiteral("QtAcCompPMC"), p), 14);
    EXPECT_EQ(prod(QStringLiteral("PUCProduto"), p), 2);
    EXPECT_EQ(arm(QStringLiteral("PUCProduto"), p), 2);
    // Taking back 8 of a line at 14 of 10 gives back 4.
    ASSERT_TRUE(corre(0, p, 8, true, &msg, linhas[1])) << msg.toStdString();
    EXPECT_EQ(v(QStringLiteral("SELECT QtReal FROM OrdemFase_Out")), 6);
    EXPECT_EQ(prod(QStringLiteral("QtEmProdProduto"), p), 4);
    // Output a later phase already consumed cannot be taken back.
    exec(QStringLiteral("UPDATE OrdemFase_Out SET QtInterna = 5"));
    // 6 are produced and 5 of them used internally, so taking back 2 would leave 4, fewer than
    // were used.
    EXPECT_FALSE(corre(0, p, 2, true, &msg, linhas[2]));
    EXPECT_EQ(msg, QStringLiteral("ESTES MOVIMENTOS TEM CONSUMOS INTERNOS ASSOCIADOS"));
    // A product the phase was not planned to yield goes to a line of its own.
    const qint32 outro = novoProduto(QStringLiteral("Q"));
    ASSERT_TRUE(corre(0, outro, 1, false, &msg)) << msg.toStdString();
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM OrdemFase_Out")), 2);
    // The new line has a planned Qt of 0, which tells it apart from the planned output.
    EXPECT_EQ(v(QStringLiteral("SELECT QtReal FROM OrdemFase_Out WHERE IdProduto = %1 AND Qt = 0").arg(outro)), 1);
}

TEST_P(ProducaoStockTest, RefusalsOfOrderPhaseAndStock)
{
    QString msg;
    exec(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = 2"));
    EXPECT_FALSE(corre(10, m, 1, false, &msg));
    EXPECT_EQ(msg, QStringLiteral("Ordem de produção não aceita movimentos.Verifique estado da ordem de produção..."));
    // Each refused state is put back before the next case, so that only one cause of refusal is
    // present at a time.
    exec(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = 1"));
    exec(QStringLiteral("UPDATE OrdemFase SET SituacaoFase = 4"));
    EXPECT_FALSE(corre(10, m, 1, false, &msg));
    EXPECT_EQ(msg, QStringLiteral("Fase não permite movimentos.Verifique a situação da fase de produção."));
    exec(QStringLiteral("UPDATE OrdemFase SET SituacaoFase = 1"));
    // Warehouse stock 5, reserved 1, out with a third party 2: 3 cannot leave (5 - 1 - 2 = 2).
    exec(QStringLiteral("UPDATE ArmProd SET QtStockProduto = 5, QtResProduto = 1, QtExtProduto = 2"));
    const auto antes = retrato();
    EXPECT_FALSE(corre(10, m, 3, false, &msg));
    EXPECT_EQ(msg, QStringLiteral("[PRODUTO/ARMAZEM] - Quantidade em armazem do produto [M] não é suficiente."));
    EXPECT_EQ(retrato(), antes);
    // A phase with no planned output cannot enter production.
    exec(QStringLiteral("DELETE FROM OrdemFase_Out"));
    // An exit of 1 fits in the 2 still available in the warehouse, so stock is not what refuses
    // it.
    EXPECT_FALSE(corre(10, m, 1, false, &msg));
    EXPECT_EQ(msg, QStringLiteral("FASE SEM SAÍDAS DEFINIDAS"));
    EXPECT_EQ(v(QStringLiteral("SELECT EstadoOrdem FROM OrdemProducao")), 1); // rolled back
}

// Every statement of an exit to production (with the phase entering production) failed in turn.
TEST_P(ProducaoStockTest, EachStatementOfAnExitToProductionFailedInTurn)
{
    // The line is created once, outside the write under test, so repeated attempts reuse it and
    // its insert is not among the statements made to fail.
    const qint32 linha = novaLinha(doc, m, 8);
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Produto"), QStringLiteral("ArmProd"), QStringLiteral("Movimento"), QStringLiteral("OrdemProducao"),
                 QStringLiteral("OrdemFase"), QStringLiteral("OrdemFase_In"), QStringLiteral("OrdemFase_Out")};
    f.ignoradas = {QStringLiteral("IdMov"), QStringLiteral("DtIniOrdem")};
    f.so = &cn();
    f.toleradas = QStringLiteral("InfoBase");
    f.escrita = [&] { return corre(10, m, 8, false, nullptr, linha); };
    // This corre belongs to CadaFalha, not to the fixture. The lower bound keeps the test from
    // passing when hardly any statement was reached.
    EXPECT_GE(f.corre(), 8);
}

TEST_P(ProducaoStockTest, LineCountsOfOrdersAndTheWorkCircuit)
{
    const qint32 enc = novoDocumento(QStringLiteral("2024-05-01"));
    const qint32 l = novaLinha(enc, p, 2);
    // Without a WHERE this touches just the fixture's order, since the second one is inserted
    // afterwards. Both then point at the same document line.
    exec(QStringLiteral("UPDATE OrdemProducao SET IdEntidade = %1, IdLinhaDoc = %2").arg(enc).arg(l));
    const qint32 outra = insere(QStringLiteral("OrdemProducao"), QStringLiteral("IdOrdem"),
                                {{QStringLiteral("EstadoOrdem"), 2}, {QStringLiteral("IdEntidade"), enc}, {QStringLiteral("IdLinhaDoc"), l}});
    clsMoveStock ms;
    ms.setAdoST(&cn());
    ASSERT_TRUE(kvtest::feito(ms.ActualizarEncProducao(ordem)));
    db::Recordset r = cn().OpenRecordset(QStringLiteral("SELECT Aberta, Confirmada, Anulada, ControloUser FROM EncProducao"));
    ASSERT_EQ(r.RecordCount(), 1);
    // One row counts both orders of the line by state: the fixture's, in state 1, as Confirmada
    // and the other, in state 2, as Anulada.
    EXPECT_EQ(r.Long(QStringLiteral("Confirmada")), 1);
    EXPECT_EQ(r.Long(QStringLiteral("Anulada")), 1);
    EXPECT_EQ(r.Text(QStringLiteral("ControloUser")), QStringLiteral("SYS"));
    exec(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = 0 WHERE IdOrdem = %1").arg(outra));
    // Called with the other order, it recounts the same line: state 0 moves that order from
    // Anulada to Aberta. The row is updated, not added, and now carries the user TESTE instead of
    // SYS.
    ASSERT_TRUE(ms.ActualizarEncProducao(outra));
    r = cn().OpenRecordset(QStringLiteral("SELECT Aberta, Anulada, ControloUser FROM EncProducao"));
    ASSERT_EQ(r.RecordCount(), 1);
    EXPECT_EQ(r.Long(QStringLiteral("Aberta")), 1);
    EXPECT_EQ(r.Long(QStringLiteral("Anulada")), 0);
    EXPECT_EQ(r.Text(QStringLiteral("ControloUser")), QStringLiteral("TESTE"));
    // An order of a line that does not exist counts nothing.
    exec(QStringLiteral("UPDATE OrdemProducao SET IdLinhaDoc = 9999 WHERE IdOrdem = %1").arg(ordem));
    EXPECT_TRUE(ms.ActualizarEncProducao(ordem));
    // The work circuit: checked only when asked; own flow or work steps pass.
    qint32 o = ordem;
    EXPECT_TRUE(ms.ValidarCircuitoOrdem(o));
    ms.Circuito = true;
    // With SetWorkOrdem at 1 and IdWFL at 0 the order has neither a flow nor steps, which is
    // refused now that Circuito is on.
    exec(QStringLiteral("UPDATE OrdemProducao SET SetWorkOrdem = 1, IdWFL = 0"));
    const platform::Resultado semCircuito = ms.ValidarCircuitoOrdem(o);
    EXPECT_EQ(semCircuito.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(semCircuito.texto(), QStringLiteral("Ordem de produção sem circuito de trabalho definido."));
    exec(QStringLiteral("INSERT INTO WorkOrdem (IdOrdem) VALUES (%1)").arg(ordem));
    // The step inserted above is enough to pass, with IdWFL still 0.
    EXPECT_TRUE(ms.ValidarCircuitoOrdem(o));
}

// TEST_P only defines parameterised tests; without an instantiation none of them would run.
KV_ON_BOTH_ENGINES(ProducaoStockTest);

} // namespace
