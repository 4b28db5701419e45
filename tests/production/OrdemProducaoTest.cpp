/*
 * Takes a production order and its phase through their states against a database and checks what
 * the steps book: reservations, stock, goods in production, documents, time and log rows. Tests
 * move the order with mudaEstado and the phase with mudaFase, post with documento or tempo, and
 * read the columns back. The caller passes the state it believes current, so a stale or disallowed
 * change must fail with its own text and leave the rows alone. Orders run 0, 1, 3, 5, with 4 for
 * suspended; phases run 0, 1, 2, then 3 or 5, with 4 for stopped.
 */
#include "ProducaoDb.h"
#include "support/RecusaRegisto.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "production/ClsAutoDocProd.h"
#include "stock/clsMoveStock.h"
#include "support/Falhas.h"

#include <atomic>
#include <thread>

namespace {

using kvtest::ProducaoDb;

// Adds to the shared fixture a shortcut to a running phase, one-value readers for the columns the
// tests compare, and the lists used by the fault sweeps. The readers query the database afresh on
// each call, so they show what was stored and not what an object remembers.
class OrdemProducaoTest : public ProducaoDb {
protected:
    // Confirmed (factor 2: 10 M in, 4 P out), scheduled and started.
    void emProducao()
    {
        // The order of the three steps matters: phases can be scheduled only once the order is
        // confirmed, and a phase can start only once it is scheduled. Each step is asserted, so
        // msg tells which one stopped the set-up.
        QString msg;
        ASSERT_TRUE(mudaEstado(0, 1, 2, &msg)) << msg.toStdString();
        ASSERT_TRUE(unidade([&](db::Connection& l) {
            clsMoveStock ms;
            ms.setAdoST(&l);
            const platform::Resultado resposta = ms.AgendarTodasFases(ordem);
            // The text is copied out inside the unit because the result object does not outlive
            // the lambda, which hands back only a bool.
            msg = resposta.texto();
            const bool ok = resposta.ok();
            return ok;
        })) << msg.toStdString();
        ASSERT_TRUE(mudaFase(1, 1, 2, fase, &msg)) << msg.toStdString();
    }
    double prod(const QString& col, qint32 produto) { return valor(QStringLiteral("SELECT %1 FROM Produto WHERE IdProduto = %2").arg(col).arg(produto)); }
    double arm(const QString& col, qint32 produto)
    {
        return valor(QStringLiteral("SELECT %1 FROM ArmProd WHERE IdProduto = %2 AND IdArmazem = %3").arg(col).arg(produto).arg(a1));
    }
    double estado() { return valor(QStringLiteral("SELECT EstadoOrdem FROM OrdemProducao WHERE IdOrdem = %1").arg(ordem)); }
    // An id of 0 stands for the fixture's own phase.
    double situacao(qint32 f = 0) { return valor(QStringLiteral("SELECT SituacaoFase FROM OrdemFase WHERE IdFase = %1").arg(f ? f : fase)); }
    // Posts time, or takes it back when anular is true, in a unit of its own. The two calls take
    // their arguments in different orders, the person coming first in one and third in the other.
    // False means the unit was not completed, and an equip of 0 means no machine.
    bool tempo(bool anular, qint32 pessoa, qint32 equip, double t, QString* msg = nullptr)
    {
        return unidade([&](db::Connection& l) {
            clsMoveStock ms;
            ms.setAdoST(&l);
            const Currency c = Currency::fromDouble(t);
            const platform::Resultado resposta = anular ? ms.AnularRecursosPessoa(ordem, fase, pessoa, equip, c) : ms.ActualizarRecursosPessoa(pessoa, ordem, fase, dia, equip, c);
            if (msg) *msg = resposta.texto();
            const bool ok = resposta.ok();
            return ok;
        });
    }
    // Row ids a rolled-back run may have used up, and the columns that refer to them.
    static QStringList identidades()
    {
        // Clock times and the document signature are listed beside the ids, since two otherwise
        // equal runs need not share them.
        return {QStringLiteral("IdST"), QStringLiteral("IdMov"), QStringLiteral("IdSaidaFinal"), QStringLiteral("IdFasePessoa"),
                QStringLiteral("IdFaseEquip"), QStringLiteral("IdDocumento"), QStringLiteral("IdLinhaDoc"), QStringLiteral("IdEP"),
                QStringLiteral("IdDocQtMov"), QStringLiteral("IdLinDocQtMov"), QStringLiteral("IdDocValMov"), QStringLiteral("IdLinDocValMov"),
                QStringLiteral("IdDocOrigem"), QStringLiteral("IdLinOrigem"), QStringLiteral("HoraST"), QStringLiteral("InsertDate"),
                QStringLiteral("HoraCarga"), QStringLiteral("HoraDescarga"), QStringLiteral("SAFT_Assinatura")};
    }
    static QStringList tabelasProducao()
    {
        // All the sweeps of this suite take this list, so a table added here reaches every one of
        // them.
        return {QStringLiteral("OrdemProducao"), QStringLiteral("OrdemFase"), QStringLiteral("OrdemFase_In"), QStringLiteral("OrdemFase_Out"),
                QStringLiteral("OrdemFase_Pessoa"), QStringLiteral("OrdemFase_Equip"), QStringLiteral("OrdemSaidas_Finais"), QStringLiteral("Produto"),
                QStringLiteral("ArmProd"), QStringLiteral("Movimento"), QStringLiteral("Documento"), QStringLiteral("LinhaDocumento"),
                QStringLiteral("TipoDocumento"), QStringLiteral("InfoBase"), QStringLiteral("EncProducao")};
    }
};

// Confirmed, scheduled, started, consumed and produced through signed documents, time posted
// and taken back, then closed: the phase is valued and concluded, the order closed.
TEST_P(OrdemProducaoTest, UmaOrdemDoPrincipioAoFim)
{
    QString msg;
    ASSERT_TRUE(mudaEstado(0, 1, 2, &msg)) << msg.toStdString();
    EXPECT_EQ(estado(), 1);
    // The phase is planned at 5 in and 2 out per unit of factor, so confirming with factor 2
    // writes 5 x 2 = 10 and 2 x 2 = 4.
    EXPECT_EQ(valor(QStringLiteral("SELECT Qt FROM OrdemFase_In")), 10);
    EXPECT_EQ(valor(QStringLiteral("SELECT Qt FROM OrdemFase_Out")), 4);
    EXPECT_EQ(valor(QStringLiteral("SELECT FactorOrdem FROM OrdemProducao")), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT Qt FROM OrdemSaidas_Finais WHERE IdProduto = %1").arg(p)), 4);
    EXPECT_EQ(texto(QStringLiteral("SELECT DescST FROM InfoBase WHERE EstadoST = 1 AND IdRefST = %1").arg(ordem)), QStringLiteral("NOVO ESTADO"));

    ASSERT_TRUE(unidade([&](db::Connection& l) {
        clsMoveStock ms;
        ms.setAdoST(&l);
        return ms.AgendarTodasFases(ordem).ok();
    }));
    EXPECT_EQ(situacao(), 1);
    // Scheduling reserves the planned input in two places, the product's total and its row for the
    // warehouse, and the two have to agree.
    EXPECT_EQ(prod(QStringLiteral("QtResProdProduto"), m), 10);
    EXPECT_EQ(arm(QStringLiteral("QtResProdProduto"), m), 10);

    ASSERT_TRUE(mudaFase(1, 1, 2, fase, &msg)) << msg.toStdString();
    // Starting the phase also moves the order from 1 to 3; no separate mudaEstado call is made.
    // The planned output of 4 is then counted as being produced.
    EXPECT_EQ(estado(), 3);
    EXPECT_EQ(situacao(), 2);
    EXPECT_EQ(texto(QStringLiteral("SELECT DtRealIniFase FROM OrdemFase")), QStringLiteral("2024-05-10"));
    EXPECT_EQ(prod(QStringLiteral("QtEmProdProduto"), p), 4);

    qint32 consumo = 0, entrada = 0;
    // A quantity of 0 asks for all that is still open, here 10. Stock falls to 90 and the
    // reservation of 10 is used up in the same step.
    ASSERT_TRUE(documento(0, fase, 0, &msg, &consumo)) << msg.toStdString();
    EXPECT_EQ(prod(QStringLiteral("QtStockProduto"), m), 90);
    EXPECT_EQ(arm(QStringLiteral("QtStockProduto"), m), 90);
    EXPECT_EQ(prod(QStringLiteral("QtResProdProduto"), m), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT QtReal FROM OrdemFase_In")), 10);
    const db::Recordset d = cn().OpenRecordset(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = %1").arg(consumo));
    // A production document reuses general columns: IDEntidade holds the order and IdVendedor the
    // phase, while NomeCliente carries the order's description.
    EXPECT_EQ(d.Long(QStringLiteral("TipoDestDocumento")), 4);
    EXPECT_EQ(d.Long(QStringLiteral("IDEntidade")), ordem);
    EXPECT_EQ(d.Long(QStringLiteral("IdVendedor")), fase);
    EXPECT_EQ(d.Text(QStringLiteral("NomeCliente")), QStringLiteral("Mesa de pinho"));
    EXPECT_EQ(d.Text(QStringLiteral("LocalCarga")), QStringLiteral("AUTOMÁTICO"));
    EXPECT_EQ(d.Text(QStringLiteral("DescPagDocumento")), QStringLiteral("-X-"));
    EXPECT_EQ(d.Text(QStringLiteral("MeioExpDocumento")), QStringLiteral("TESTE"));
    EXPECT_EQ(d.Long(QStringLiteral("Facturado")), 1);
    EXPECT_EQ(d.Cur(QStringLiteral("TotDoc")), Currency(20)); // 10 at the last purchase cost 2
    assinaturaVerifica(consumo);

    // Nothing open any more: no document, no number taken.
    EXPECT_FALSE(documento(0, fase, 0, &msg));
    // The counter still at 1 shows that the refused document did not use up a number, which would
    // leave a gap in the series.
    EXPECT_EQ(numUltDoc(tSaidaQt), 1);
    // More than the phase still has to yield.
    EXPECT_FALSE(documento(3, fase, 5, &msg));
    EXPECT_EQ(msg, QStringLiteral("Quantidade produzida é inválida."));
    ASSERT_TRUE(documento(3, fase, 3, &msg, &entrada)) << msg.toStdString();
    // Making 3 of the 4 planned moves that much from goods in production to stock, so 4 - 3 = 1 is
    // left there.
    EXPECT_EQ(prod(QStringLiteral("QtStockProduto"), p), 3);
    EXPECT_EQ(valor(QStringLiteral("SELECT QtReal FROM OrdemFase_Out")), 3);
    EXPECT_EQ(prod(QStringLiteral("QtEmProdProduto"), p), 1);
    assinaturaVerifica(entrada);

    // A person (not planned) with a machine: lines of their own, then taken back whole.
    ASSERT_TRUE(tempo(false, 7, 9, 1.5, &msg)) << msg.toStdString();
    // The second posting has no machine and adds to the person's existing line: 1.5 + 0.5 = 2. The
    // machine's line keeps its 1.5.
    ASSERT_TRUE(tempo(false, 7, 0, 0.5, &msg)) << msg.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT TempoReal FROM OrdemFase_Pessoa WHERE IdPessoa = 7 AND TipoPessoa = 1 AND NumLinha = 1")), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT TempoReal FROM OrdemFase_Equip WHERE IdEquip = 9 AND TipoEquip = 1")), 1.5);
    // Taking back 1.5 leaves the person 2 - 1.5 = 0.5. The machine comes down to 0, and a line at
    // 0 is deleted, not kept.
    ASSERT_TRUE(tempo(true, 7, 9, 1.5, &msg)) << msg.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM OrdemFase_Equip")), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT TempoReal FROM OrdemFase_Pessoa")), 0.5);
    // The person still has the 0.5 asked for, so it is the machine that makes this fail. The
    // person's line must then be untouched, which shows that both are written in one unit.
    EXPECT_FALSE(tempo(true, 7, 9, 0.5, &msg)); // the machine has no line any more
    EXPECT_EQ(msg, QStringLiteral("FALHA AO ACTUALIZAR A LINHA DE EQUIPAMENTOS"));
    EXPECT_EQ(valor(QStringLiteral("SELECT TempoReal FROM OrdemFase_Pessoa")), 0.5); // rolled back
    ASSERT_TRUE(tempo(true, 7, 0, 0.5, &msg)) << msg.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM OrdemFase_Pessoa")), 0);

    // Closing: the phase concludes, valued by a consumption and a produced-material document.
    ASSERT_TRUE(mudaEstado(3, 5, 2, &msg)) << msg.toStdString();
    EXPECT_EQ(estado(), 5);
    EXPECT_EQ(situacao(), 5);
    EXPECT_EQ(texto(QStringLiteral("SELECT DtRealFimfase FROM OrdemFase")), QStringLiteral("2024-05-10"));
    EXPECT_FALSE(texto(QStringLiteral("SELECT DtFimOrdem FROM OrdemProducao")).isEmpty());
    // One piece was planned but never made; closing drops it from the goods in production.
    EXPECT_EQ(prod(QStringLiteral("QtEmProdProduto"), p), 0);
    // Closing must link each production movement to a document that gives its value, so none may
    // be left with a link of 0.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Movimento WHERE TipoEntMov = 4 AND IdDocValMov = 0")), 0);
    const db::Recordset v = cn().OpenRecordset(QStringLiteral("SELECT IdDocumento, IdTipoDoc, TotDoc FROM Documento WHERE IdTipoDoc IN (%1, %2) "
                                                              "ORDER BY IdDocumento")
                                                   .arg(tSaidaVal)
                                                   .arg(tEntradaVal));
    ASSERT_EQ(v.RecordCount(), 2);
    // 20 spread over 3 pieces has no exact unit cost, so equal totals also show that rounding did
    // not change the document's value.
    for (db::Recordset r = v; !r.Eof(); r.MoveNext()) {
        EXPECT_EQ(r.Cur(QStringLiteral("TotDoc")), Currency(20)); // 10 M at cost 2, spread over the 3 P made
        assinaturaVerifica(qint32(r.Long(QStringLiteral("IdDocumento"))));
    }
}

// Suspend, resume, the refusals of the transition rules, and a closed order reopened.
TEST_P(OrdemProducaoTest, SuspensaRetomadaEncerradaEReaberta)
{
    emProducao();
    QString msg;
    // Suspending changes the order's state only through 3 to 4, and the way out is back to 3.
    // Closing straight from 4 is refused below, so the order is resumed before it is closed.
    ASSERT_TRUE(mudaEstado(3, 4, 2, &msg)) << msg.toStdString();
    EXPECT_EQ(estado(), 4);
    // Time on a suspended order is refused (production documents post without the controls).
    EXPECT_FALSE(tempo(false, 7, 0, 1, &msg));
    EXPECT_EQ(msg, QStringLiteral("Ordem de produção não aceita movimentos.Verifique estado da ordem de produção..."));
    EXPECT_FALSE(mudaEstado(4, 5, 2, &msg));
    EXPECT_EQ(msg, QStringLiteral("Transição de Estado Inválida na Ordem de Produção."));
    ASSERT_TRUE(mudaEstado(4, 3, 2, &msg)) << msg.toStdString();
    // Concluding a phase with nothing to value is refused unless forced.
    EXPECT_FALSE(mudaEstado(3, 5, 2, &msg));
    EXPECT_EQ(msg, QStringLiteral("Fase de produção sem consumos de material"));
    EXPECT_EQ(estado(), 3);
    // The last argument forces the conclusion although nothing was consumed. The bookings still
    // have to go: the 10 reserved and the 4 being produced both drop to 0.
    ASSERT_TRUE(mudaEstado(3, 5, 2, &msg, false, nullptr, true)) << msg.toStdString();
    EXPECT_EQ(situacao(), 5);
    EXPECT_EQ(prod(QStringLiteral("QtResProdProduto"), m), 0);
    EXPECT_EQ(prod(QStringLiteral("QtEmProdProduto"), p), 0);
    // Reopening puts the concluded phase back in production with its reservation.
    ASSERT_TRUE(mudaEstado(5, 3, 2, &msg, true)) << msg.toStdString();
    // Reopening is asked for by the true passed as fifth argument. It restores the order, the
    // phase and both bookings, 10 and 4, exactly as the first start left them.
    EXPECT_EQ(estado(), 3);
    EXPECT_EQ(situacao(), 2);
    EXPECT_EQ(prod(QStringLiteral("QtResProdProduto"), m), 10);
    EXPECT_EQ(prod(QStringLiteral("QtEmProdProduto"), p), 4); // booked again, so it can close once more
    // Once it has stock movements it can no longer be reopened or cancelled.
    ASSERT_TRUE(documento(0, fase, 0, &msg)) << msg.toStdString();
    EXPECT_FALSE(mudaEstado(3, 2, 2, &msg));
    EXPECT_EQ(msg, QStringLiteral("Ordem de Produção com Movimentos de Stock."));
    ASSERT_TRUE(mudaEstado(3, 6, 2, &msg)) << msg.toStdString(); // interrupted: the phase ends
    // Interrupting the order ends its running phase with 3, where closing the order concludes it
    // with 5.
    EXPECT_EQ(situacao(), 3);
    // The movements posted above still count after the interruption, so the way back to 3 stays
    // shut.
    EXPECT_FALSE(mudaEstado(6, 3, 2, &msg));
    EXPECT_EQ(msg, QStringLiteral("Ordem de Produção com Movimentos de Stock."));
}

TEST_P(OrdemProducaoTest, ConfirmacaoRecusadaNaoDeixaNada)
{
    QString msg;
    EXPECT_FALSE(mudaEstado(0, 1, 0, &msg));
    EXPECT_EQ(msg, QStringLiteral("FACTOR ORDEM (= 0) É INVÁLIDO"));
    // A refused confirmation must leave neither a new state nor a log row. The next attempts
    // depend on it, as they again pass 0 for the current state.
    EXPECT_EQ(estado(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM InfoBase")), 0);
    // This setting is shared by the whole process, so it is cleared right after the check; left
    // set, it would make later confirmations fail too. The check between is an EXPECT, which lets
    // the clearing run even if it fails.
    config::configBase().RefInvalida = QStringLiteral("M");
    EXPECT_FALSE(mudaEstado(0, 1, 1, &msg));
    EXPECT_EQ(msg, QStringLiteral("Ordem de produção com referências inválidas."));
    config::configBase().RefInvalida.clear();
    // A phase whose output a later phase needs beyond what it yields.
    const qint32 f2 = novaFase(ordem, 2);
    // The new phase wants 3 from phase 1, which yields only 2 at factor 1, so its internal
    // consumption cannot be covered.
    entrada(f2, p, 3, 1);
    saida(f2, m, 1);
    EXPECT_FALSE(mudaEstado(0, 1, 1, &msg));
    EXPECT_EQ(msg, QStringLiteral("Falha no registo consumos internos !"));
    // With no input rows at all there is nothing to multiply by the factor, and this is answered
    // with a text of its own.
    exec(QStringLiteral("DELETE FROM OrdemFase_In"));
    EXPECT_FALSE(mudaEstado(0, 1, 1, &msg));
    EXPECT_EQ(msg, QStringLiteral("Ordem sem desdobramento ou dados na entrada"));
    EXPECT_EQ(estado(), 0);
    // A state another station changed: the change fails whole.
    exec(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = 2"));
    // The row already holds 2, the very state asked for, yet the call fails: what counts is that
    // the caller's 0 is no longer the stored state.
    EXPECT_FALSE(mudaEstado(0, 2, 1, &msg));
    EXPECT_EQ(msg, QStringLiteral("O ESTADO DA ORDEM FOI ALTERADO NOUTRO POSTO."));
}

TEST_P(OrdemProducaoTest, SituacoesDaFaseSeguemAsRegras)
{
    QString msg;
    // The first two numbers are what the caller claims, not what is stored. The rows stay at order
    // 1 and phase 0 throughout, so some cases are stale as well, and the expected texts show that
    // the transition rules answer first.
    struct Caso {
        int estOrdem, de, para;
        const char* mensagem;
    };
    ASSERT_TRUE(mudaEstado(0, 1, 1, &msg)) << msg.toStdString();
    // In turn: scheduling under an unconfirmed order, starting without scheduling, scheduling a
    // phase that has ended, and stopping one that has not started.
    for (const Caso& c : {Caso{0, 0, 1, "Operação inválida face ao estado actual da Ordem."}, Caso{1, 0, 2, "Operação inválida para a Situação actual da Fase."},
                          Caso{1, 3, 1, "FASE EM SITUAÇÃO QUE NÃO LHE PERMITE ESTA OPERAÇÃO."},
                          Caso{1, 1, 4, "FASE EM SITUAÇÃO QUE NÃO LHE PERMITE ESTA OPERAÇÃO."}}) {
        EXPECT_FALSE(mudaFase(c.estOrdem, c.de, c.para, fase, &msg)) << c.de << "->" << c.para;
        EXPECT_EQ(msg, QString::fromUtf8(c.mensagem)) << c.de << "->" << c.para;
    }
    EXPECT_EQ(situacao(), 0);
    ASSERT_TRUE(mudaFase(1, 0, 1, fase, &msg)) << msg.toStdString();
    // Factor 1 reserves 5, half of what the tests with factor 2 see.
    EXPECT_EQ(prod(QStringLiteral("QtResProdProduto"), m), 5);
    ASSERT_TRUE(mudaFase(1, 1, 2, fase, &msg)) << msg.toStdString();
    ASSERT_TRUE(mudaFase(3, 2, 4, fase, &msg)) << msg.toStdString(); // stopped
    EXPECT_FALSE(tempo(false, 7, 0, 1, &msg));
    EXPECT_EQ(msg, QStringLiteral("Fase não permite movimentos.Verifique a situação da fase de produção."));
    // Going back to scheduled undoes the start as a whole: the order returns to 1 and the goods in
    // production to 0. The reservation stays until the phase is unscheduled.
    ASSERT_TRUE(mudaFase(3, 4, 1, fase, &msg)) << msg.toStdString(); // taken back: nothing was posted
    EXPECT_EQ(situacao(), 1);
    EXPECT_EQ(estado(), 1);
    EXPECT_EQ(prod(QStringLiteral("QtEmProdProduto"), p), 0);
    ASSERT_TRUE(mudaFase(1, 1, 0, fase, &msg)) << msg.toStdString(); // unscheduled
    EXPECT_EQ(prod(QStringLiteral("QtResProdProduto"), m), 0);
    // Ending a phase in production (nothing valued, tolerated) closes the order as the last open one.
    ASSERT_TRUE(mudaFase(1, 0, 1, fase, &msg)) << msg.toStdString();
    ASSERT_TRUE(mudaFase(1, 1, 2, fase, &msg)) << msg.toStdString();
    ASSERT_TRUE(mudaFase(3, 2, 3, fase, &msg)) << msg.toStdString();
    EXPECT_EQ(situacao(), 3);
    // The order has only this phase, so ending it leaves none open and the order itself goes to 5
    // without a call to mudaEstado.
    EXPECT_EQ(estado(), 5);
}

// Two stations start the same phase, both knowing it scheduled: exactly one succeeds.
TEST_P(OrdemProducaoTest, MesmaFaseIniciadaEmDoisPostos)
{
    QString msg;
    ASSERT_TRUE(mudaEstado(0, 1, 1, &msg)) << msg.toStdString();
    ASSERT_TRUE(mudaFase(1, 0, 1, fase, &msg)) << msg.toStdString();
    db::Connection outro;
    ASSERT_TRUE(outro.Open(connectionString()));
    // First one after the other: the second station still passes 1 as the current situation, but
    // the first has already stored 2. A single log row and a booking of 2, not 4, show that the
    // late start wrote nothing.
    ASSERT_TRUE(mudaFase(1, 1, 2, fase, &msg, &cn())) << msg.toStdString();
    EXPECT_FALSE(mudaFase(1, 1, 2, fase, &msg, &outro));
    EXPECT_EQ(msg, QStringLiteral("A SITUAÇÃO DA FASE FOI ALTERADA NOUTRO POSTO."));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM InfoBase WHERE DescST = 'ENTRADA EM PRODUÇÃO'")), 1);
    EXPECT_EQ(prod(QStringLiteral("QtEmProdProduto"), p), 2);

    // And at the same moment, each on its own connection.
    ASSERT_TRUE(mudaFase(3, 2, 1, fase, &msg)) << msg.toStdString();
    // Atomic because both threads may add to it. The threads only count and leave the checks to
    // the main thread after the join.
    std::atomic<int> feitos{0};
    std::vector<std::thread> postos;
    for (int k = 0; k < 2; ++k)
        postos.emplace_back([&] {
            // Each thread needs a connection and transaction of its own; sharing one would make
            // the two starts part of the same work and there would be no contest.
            db::Connection c;
            if (!c.Open(connectionString())) return;
            db::Transaccao t(c);
            if (!t.ok()) return;
            clsMoveStock ms;
            ms.setAdoST(&c);
            bool daOrdem = false, forcar = false;
            // A start counts only when its commit also succeeds, so a station that loses at either
            // point adds nothing.
            if (ms.MudaSituacaoFase(1, 1, 2, 1, fase, ordem, dia, daOrdem, forcar) && t.Commit()) ++feitos;
        });
    // The threads hold references to locals of this test, so both must be joined before the count
    // is read and before the function ends.
    for (auto& t : postos) t.join();
    EXPECT_EQ(feitos.load(), 1);
    EXPECT_EQ(situacao(), 2);
    // The phase reads 2 even if it was started twice, so it is this quantity that tells: a second
    // booking would have made it 4.
    EXPECT_EQ(prod(QStringLiteral("QtEmProdProduto"), p), 2);
}

// The phase's start whose log row the database refuses fails with the log's reason, not with
// no reason at all, and leaves the phase as it was.
TEST_P(OrdemProducaoTest, InicioDaFaseSemRegistoNoLogDizPorque)
{
    QString msg;
    ASSERT_TRUE(mudaEstado(0, 1, 1, &msg)) << msg.toStdString();
    ASSERT_TRUE(mudaFase(1, 0, 1, fase, &msg)) << msg.toStdString();
    // The refusal is set up after the phase is scheduled and matches only the text logged by a
    // start, so the steps before it are not affected.
    for (const QString& sql : kvtest::recusaInsercoes(engine(), QStringLiteral("InfoBase"), QStringLiteral("NEW.DescST = 'ENTRADA EM PRODUÇÃO'")))
        exec(sql);
    // Emptied so that the text looked for below can only come from this start.
    msg.clear();
    EXPECT_FALSE(mudaFase(1, 1, 2, fase, &msg));
    EXPECT_TRUE(msg.contains(QStringLiteral("INFO(001):"))) << msg.toStdString();
    EXPECT_EQ(situacao(), 1);
    EXPECT_EQ(prod(QStringLiteral("QtEmProdProduto"), p), 0);
}

TEST_P(OrdemProducaoTest, CadaInstrucaoDaConfirmacaoFalhadaAVez)
{
    kvtest::CadaFalha f(cn());
    // Confirming writes the order, the phase quantities, the final outputs and the log, so the
    // sweep is given the full list of tables and not just the order's.
    f.tabelas = tabelasProducao();
    f.so = &cn();
    f.toleradas = QStringLiteral("InfoBase");
    f.ignoradas = identidades();
    f.escrita = [&] { return mudaEstado(0, 1, 2); };
    // A lower bound and not an exact figure: it fails if the sweep hardly reached the operation,
    // but not when a statement is added.
    EXPECT_GE(f.corre(), 8);
}

TEST_P(OrdemProducaoTest, CadaInstrucaoDoInicioDaFaseFalhadaAVez)
{
    QString msg;
    // Confirming and scheduling are done before the sweep is set up, so only the start itself is
    // put to the test.
    ASSERT_TRUE(mudaEstado(0, 1, 2, &msg)) << msg.toStdString();
    ASSERT_TRUE(mudaFase(1, 0, 1, fase, &msg)) << msg.toStdString();
    kvtest::CadaFalha f(cn());
    f.tabelas = tabelasProducao();
    f.so = &cn();
    f.toleradas = QStringLiteral("InfoBase");
    f.ignoradas = identidades();
    f.escrita = [&] { return mudaFase(1, 1, 2, fase); };
    EXPECT_GE(f.corre(), 5);
}

TEST_P(OrdemProducaoTest, CadaInstrucaoDoDocumentoDeConsumoFalhadaAVez)
{
    // The phase has to be running with its input still open, as a quantity of 0 with nothing open
    // gives no document and the sweep would have nothing to fail.
    emProducao();
    kvtest::CadaFalha f(cn());
    f.tabelas = tabelasProducao();
    f.so = &cn();
    f.toleradas = QStringLiteral("InfoBase");
    f.ignoradas = identidades();
    f.escrita = [&] { return documento(0, fase); };
    EXPECT_GE(f.corre(), 8);
}

TEST_P(OrdemProducaoTest, CadaInstrucaoDoTempoFalhadaAVez)
{
    emProducao();
    kvtest::CadaFalha f(cn());
    f.tabelas = tabelasProducao();
    f.so = &cn();
    f.toleradas = QStringLiteral("InfoBase");
    f.ignoradas = identidades();
    f.escrita = [&] { return tempo(false, 7, 9, 1.5); };
    EXPECT_GE(f.corre(), 4);
    // The second sweep takes time back and needs lines for person 7 and machine 9 to take it from,
    // so 1.5 is posted outright in between.
    ASSERT_TRUE(tempo(false, 7, 9, 1.5));
    kvtest::CadaFalha g(cn());
    g.tabelas = tabelasProducao();
    g.so = &cn();
    g.toleradas = QStringLiteral("InfoBase");
    g.ignoradas = identidades();
    g.escrita = [&] { return tempo(true, 7, 9, 1.5); };
    EXPECT_GE(g.corre(), 4);
}

TEST_P(OrdemProducaoTest, CadaInstrucaoDoEncerramentoValorizadoFalhadaAVez)
{
    emProducao();
    QString msg;
    // Consuming the 10 and producing all 4 gives the closing something to value; without
    // consumption an unforced closing is refused before it writes its documents.
    ASSERT_TRUE(documento(0, fase, 0, &msg)) << msg.toStdString();
    ASSERT_TRUE(documento(3, fase, 4, &msg)) << msg.toStdString();
    kvtest::CadaFalha f(cn());
    f.tabelas = tabelasProducao();
    f.so = &cn();
    f.toleradas = QStringLiteral("InfoBase");
    f.ignoradas = identidades();
    f.escrita = [&] { return mudaEstado(3, 5, 2); };
    // The floor is the highest here because one closing concludes the phase, issues two documents
    // and links the movements to them.
    EXPECT_GE(f.corre(), 20);
}

// Supplies the parameter that the TEST_P bodies need; without an instantiation they would not run.
KV_ON_BOTH_ENGINES(OrdemProducaoTest);

} // namespace
