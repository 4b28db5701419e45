/*
 * Checks how clsMoveStock posts batch quantities and undoes them, in the batch totals, the
 * warehouse rows and the movement rows. Most tests go through corre, which runs one posting or
 * undo in its own transaction, and read the totals back with saldo. A posting is tied to a
 * document line, so separate postings use different line ids and an undo repeats the id, code and
 * quantity of the posting it reverses. The remaining tests cover a whole document, direct
 * transfers between batches, injected failures and two sales at the same time.
 */
#include "StockDb.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/clsProcessa.h"
#include "stock/clsMoveStock.h"
#include "support/Falhas.h"
#include "support/Feito.h"

#include <QDate>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using kvtest::StockDb;

// Batch balances: a product with one batch in warehouse A1 (and A2 for transfers).
class LotesStockTest : public StockDb {
protected:
    // The order matters: novoLote and novaLinha use the product id, so the product is created
    // before both.
    void SetUp() override
    {
        StockDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        a1 = novoArmazem(QStringLiteral("A1"));
        a2 = novoArmazem(QStringLiteral("A2"));
        produto = novoProduto(QStringLiteral("JORNAL"));
        lote = novoLote(QStringLiteral("E100"));
        linha = novaLinha(novoDocumento(QStringLiteral("2024-05-10")), produto, 1);
    }

    // Creates the batch for the product held in the fixture and returns its id; only the product
    // and the code are given, so the quantities start from the table's defaults.
    qint32 novoLote(const QString& cod)
    {
        return insere(QStringLiteral("ProdutoLote"), QStringLiteral("IdLote"),
                      {{QStringLiteral("IdProduto"), produto}, {QStringLiteral("CodLote"), cod}});
    }

    // The poster of one batch line: quantity, warehouse, controls.
    static void prepara(clsMoveStock& ms, db::Connection& cn, qint32 produto, qint32 lote, qint32 linha, qint32 armazem, double qt,
                        bool negativo)
    {
        // Being static, this takes the connection and ids as arguments, which lets the second sale
        // point's thread use it with a connection of its own.
        ms.setAdoST(&cn);
        ms.setTipoEntidade(1);
        ms.Produto = produto;
        ms.RefProduto = QStringLiteral("JORNAL");
        ms.LoteID = lote;
        ms.LinActual = linha;
        ms.Linha = 1;
        ms.ArmazemID = armazem;
        ms.qt = qt;
        ms.GereStock = true;
        ms.setExistenciaNegativa(negativo);
    }

    // One batch posting (or undo) in a transaction of its own, committed on success.
    bool corre(short op, double qt, bool desfazer = false, bool negativo = false, QString* msg = nullptr, qint32 armazem = -1,
               qint32 lin = 0)
    {
        // Each return without a Commit rolls the posting back, so a refused call leaves the tables
        // as they were.
        db::Transaccao t(cn());
        if (!t.ok()) return false;
        clsMoveStock ms;
        // A lin of 0 stands for the fixture's line and a negative armazem for A1; warehouse 0 is
        // passed on as it is.
        prepara(ms, cn(), produto, lote, lin ? lin : linha, armazem < 0 ? a1 : armazem, qt, negativo);
        // For code 9 this field is the receiving warehouse, which is why it is set to A2 on each
        // call.
        ms.Entidade = a2;
        const platform::Resultado resposta = (desfazer ? ms.AnulaMovimentoLote(op) : ms.FazMovimentoLote(op));
        if (msg) *msg = resposta.texto();
        // Commit is reached only when the posting succeeded. The message is taken before it, so it
        // tells about the posting and not about a failed commit.
        const bool ok = resposta && t.Commit();
        return ok;
    }

    // Totals of one batch, or of that batch in one warehouse. The balance is in less out less dev,
    // and fechado is 1 for a closed batch.
    struct Saldo {
        double in, out, dev;
        int fechado;
    };
    Saldo saldo(const QString& tabela = QStringLiteral("ProdutoLote"), qint32 armazem = 0)
    {
        // ProdutoLote has one row per batch, while ArmazemLote has one per batch and warehouse and
        // needs the extra condition. The closing flag is read only from the first; for a warehouse
        // row F is a constant 0.
        const QString w = tabela == QStringLiteral("ProdutoLote") ? QString() : QStringLiteral(" AND IdArmazem = %1").arg(armazem);
        const QString fecho = tabela == QStringLiteral("ProdutoLote") ? QStringLiteral("CloseLote") : QStringLiteral("0");
        const db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT QtInLote, QtOutLote, QtDevLote, %1 AS F FROM %2 WHERE IdLote = %3")
                                                        .arg(fecho, tabela)
                                                        .arg(lote)
                                                    + w);
        // A missing row gives -99 and -1, so it cannot be mistaken for a row with zero quantities.
        if (rs.Eof()) return {-99, -99, -99, -1};
        return {rs.Cur(QStringLiteral("QtInLote")).toDouble(), rs.Cur(QStringLiteral("QtOutLote")).toDouble(),
                rs.Cur(QStringLiteral("QtDevLote")).toDouble(), int(rs.Long(QStringLiteral("F")))};
    }

    qint32 a1 = 0, a2 = 0, produto = 0, lote = 0, linha = 0;
};

// Follows one batch through purchases, sales, returns and undos, so each step starts from the
// totals the accepted steps before it left. Refused steps change nothing and drop out of the sums.
TEST_P(LotesStockTest, BalancesGuardsAndClosingRule)
{
    QString msg;
    ASSERT_TRUE(corre(4, 3)); // purchase 3
    const auto antes = retrato();
    // Selling 5 of a balance of 3 is refused; the rollback leaves the balances.
    EXPECT_FALSE(corre(1, 5, false, false, &msg));
    EXPECT_EQ(msg, QStringLiteral("Stock inválido no Lote do Produto: JORNAL"));
    EXPECT_EQ(retrato(), antes);
    // With negative stock allowed it goes through, and the batch stays open.
    ASSERT_TRUE(corre(1, 5, false, true, &msg)) << msg.toStdString();
    Saldo s = saldo();
    // 3 in less 5 out gives -2.
    EXPECT_EQ(s.in - s.out - s.dev, -2);
    EXPECT_EQ(s.fechado, 0);
    ASSERT_TRUE(corre(1, 5, true, true, &msg)) << msg.toStdString(); // undone
    // Bought 10 in all, sold 10: closed; one sale undone: open again.
    ASSERT_TRUE(corre(4, 7, false, false, &msg, -1, linha + 100)) << msg.toStdString();
    // The line ids from linha + 100 on keep the movements apart; the undo further down picks out
    // this sale of 4 by repeating linha + 101.
    ASSERT_TRUE(corre(1, 4, false, false, &msg, -1, linha + 101)) << msg.toStdString();
    ASSERT_TRUE(corre(6, 6, false, false, &msg, -1, linha + 102)) << msg.toStdString();
    // In is 3 + 7 and out is 4 + 6, so the balance reaches 0 and the posting closes the batch.
    EXPECT_EQ(saldo().fechado, 1);
    const Saldo arm = saldo(QStringLiteral("ArmazemLote"), a1);
    EXPECT_EQ(arm.in, 10);
    EXPECT_EQ(arm.out, 10);
    ASSERT_TRUE(corre(1, 4, true, false, &msg, -1, linha + 101)) << msg.toStdString();
    EXPECT_EQ(saldo().fechado, 0);
    // Undoing a purchase whose units were sold fails on the balance guard.
    EXPECT_FALSE(corre(4, 7, true, false, &msg, -1, linha + 100));
    // The undo would leave 3 in against the 6 still out.
    EXPECT_EQ(msg, QStringLiteral("Stock inválido no Lote do Produto: JORNAL"));
    // A return to the supplier takes the returned column.
    ASSERT_TRUE(corre(5, 1, false, false, &msg, -1, linha + 104)) << msg.toStdString();
    EXPECT_EQ(saldo().dev, 1);
    // A customer return beyond what left the batch (out 6) fails unless negative stock is allowed.
    EXPECT_FALSE(corre(2, 7, false, false, &msg, -1, linha + 103));
    // Taking back 7 would push out from 6 to -1. The balance itself would only rise, so the guard
    // has to look at the out column too.
    EXPECT_EQ(msg, QStringLiteral("Stock inválido no Lote do Produto: JORNAL"));
    EXPECT_TRUE(corre(2, 7, false, true, &msg, -1, linha + 103)) << msg.toStdString();
}

// Covers the two ways a zero balance leaves a batch open: nothing ever came in, or closing is
// switched off in the configuration.
TEST_P(LotesStockTest, WithoutEntriesABatchStaysOpenAndCloseIsOptional)
{
    QString msg;
    ASSERT_TRUE(corre(1, 0, false, false, &msg)) << msg.toStdString();
    EXPECT_EQ(saldo().fechado, 0); // no entries: never closed
    config::configBase().LotesClose = false;
    // The flag is set by hand first, so the 0 read at the end shows that the postings write it and
    // do not merely leave it alone.
    exec(QStringLiteral("UPDATE ProdutoLote SET CloseLote = 1"));
    ASSERT_TRUE(corre(4, 2, false, false, &msg, -1, linha + 1)) << msg.toStdString();
    ASSERT_TRUE(corre(1, 2, false, false, &msg, -1, linha + 2)) << msg.toStdString();
    EXPECT_EQ(saldo().fechado, 0);
}

TEST_P(LotesStockTest, WarehouseRowsMovementRowsAndTransfers)
{
    QString msg;
    // First posting in a warehouse creates its row with zero quantities, then adds.
    ASSERT_TRUE(corre(7, 8, false, false, &msg)) << msg.toStdString();
    // The row carries the user SYS, which tells that the posting itself created it.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ArmazemLote WHERE ControloUser = 'SYS' AND IdArmazem = %1").arg(a1)), 1);
    EXPECT_EQ(saldo(QStringLiteral("ArmazemLote"), a1).in, 8);
    const db::Recordset e = cn().OpenRecordset(QStringLiteral("SELECT IdEntidade, TipoEntLote FROM ProdutoLote"));
    // This is the value prepara gives to setTipoEntidade; the posting copies it to the batch.
    EXPECT_EQ(e.Long(QStringLiteral("TipoEntLote")), 1);
    // Code 9: two movement rows, the batch's own totals untouched; its undo deletes both.
    const qint32 tl = linha + 50;
    const auto produtoAntes = saldo();
    ASSERT_TRUE(corre(9, 3, false, false, &msg, -1, tl)) << msg.toStdString();
    const db::Recordset m = cn().OpenRecordset(QStringLiteral("SELECT IdArmazem, OpMovLT, QtMovLT FROM MovimentoLote WHERE IdLinhaDoc = %1 ORDER BY OpMovLT").arg(tl));
    ASSERT_EQ(m.RecordCount(), 2);
    // Ordering by OpMovLT puts the outgoing row, stored with the code negated as -9, first; it
    // belongs to the giving warehouse A1.
    EXPECT_EQ(m.Long(QStringLiteral("OpMovLT")), -9);
    EXPECT_EQ(m.Long(QStringLiteral("IdArmazem")), a1);
    EXPECT_EQ(saldo(QStringLiteral("ArmazemLote"), a2).in, 3);
    EXPECT_EQ(saldo(QStringLiteral("ArmazemLote"), a1).out, 3);
    // A transfer moves units between warehouses but not out of the batch, so only the warehouse
    // rows change.
    EXPECT_EQ(saldo().out, produtoAntes.out);
    // Taking more out of A1 than it holds is refused on the warehouse row.
    EXPECT_FALSE(corre(9, 6, false, false, &msg, -1, tl + 1));
    // A1 received 8 and gave 3, so it holds 5 and cannot give 6.
    EXPECT_EQ(msg, QStringLiteral("Stock inválido no Lote do Produto [JORNAL] no armazem Indicado"));
    ASSERT_TRUE(corre(9, 3, true, false, &msg, -1, tl)) << msg.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MovimentoLote WHERE IdLinhaDoc = %1").arg(tl)), 0);
    EXPECT_EQ(saldo(QStringLiteral("ArmazemLote"), a2).in, 0);
}

TEST_P(LotesStockTest, UnknownCodesMissingRowsAndMessages)
{
    QString msg;
    // Code 3: the movement row is written, then the code is refused.
    {
        // corre would roll back before the row could be counted, so the posting is made here in an
        // open transaction. Leaving the block without a commit removes the row again.
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        clsMoveStock ms;
        prepara(ms, cn(), produto, lote, linha, a1, 1, false);
        EXPECT_EQ(ms.FazMovimentoLote(3).texto(), QStringLiteral("Operação Nº 3 é desconhecida no processamento de lotes."));
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MovimentoLote")), 1);
    }
    // -1 fails when posting but is undone as code 1.
    EXPECT_FALSE(corre(-1, 1, false, false, &msg));
    EXPECT_EQ(msg, QStringLiteral("Operação Nº -1 é desconhecida no processamento de lotes."));
    ASSERT_TRUE(corre(4, 5, false, false, &msg, -1, linha + 1)) << msg.toStdString();
    ASSERT_TRUE(corre(1, 2, false, false, &msg)) << msg.toStdString();
    // The sale of 2 just posted with code 1 on this line is the one undone by -1, which brings out
    // back to 0.
    ASSERT_TRUE(corre(-1, 2, true, false, &msg)) << msg.toStdString();
    EXPECT_EQ(saldo().out, 0);
    // No movement row to undo.
    EXPECT_FALSE(corre(1, 2, true, false, &msg));
    // The undo before this one already deleted the line's movement row, so a second undo has
    // nothing to start from.
    EXPECT_EQ(msg, QStringLiteral("Movimento associado ao lote não detectado."));
    // A batch that does not exist.
    const qint32 guardado = lote;
    // corre reads the batch id from the fixture, so the field itself is swapped for an id with no
    // row and restored at the end.
    lote = 999;
    EXPECT_FALSE(corre(1, 1, false, false, &msg));
    EXPECT_EQ(msg, QStringLiteral("(S)Linha Nº1(%1/999): Lote/edição não encontrado.").arg(produto));
    EXPECT_FALSE(corre(5, 1, false, false, &msg));
    // Code 5 reports the missing batch with another prefix than code 1 and adds the warehouse to
    // the product and batch.
    EXPECT_EQ(msg, QStringLiteral("(D)Linha Nº1(%1/999/%2): Lote/edição não encontrado.").arg(produto).arg(a1));
    lote = guardado;
}

// Posts batches from a whole document instead of a single line. The batch code comes from the
// document type: LoteTipoDoc is 4, LotesIsolados() returns it, and the line's 6 units go in as
// with a purchase.
TEST_P(LotesStockTest, BatchOnlyDocument)
{
    Cls2004Numeracao t;
    t.setAdoNum(&cn());
    const qint32 tipo = insere(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"),
                               {{QStringLiteral("CodTipoDoc"), QStringLiteral("DL")}, {QStringLiteral("DesTipoDoc"), QStringLiteral("DL")},
                                {QStringLiteral("DestTipoDoc"), 2}, {QStringLiteral("LoteTipoDoc"), 4},
                                {QStringLiteral("IdTipoLinhaCC"), QStringLiteral("0")}});
    ASSERT_TRUE(t.CarregaDocumento(tipo, QString()));
    ASSERT_EQ(t.LotesIsolados(), 4);
    const qint32 doc = novoDocumento(QStringLiteral("2024-05-10"), {{QStringLiteral("IdTipoDoc"), tipo}, {QStringLiteral("IdEntidade"), 9}});
    const qint32 l1 = novaLinha(doc, produto, 6, {{QStringLiteral("IdLote"), lote}, {QStringLiteral("NumLinhaDoc"), 1}});
    clsProcessa lista;
    qint32 fase = 0;
    short barra = 0;
    {
        clsMoveStock ms;
        ms.setAdoST(&cn());
        // A line whose product is not batch-only is passed over without an error, so the call
        // succeeds.
        EXPECT_TRUE(ms.ActualizarLotesDoc(doc, t, lista, 2, QDate(2024, 5, 10), fase, barra)); // not a batch-only product
        EXPECT_EQ(ms.nLinhasErro(), 0);
    }
    exec(QStringLiteral("UPDATE Produto SET PapelariaProduto = 1"));
    clsMoveStock ms;
    ms.setAdoST(&cn());
    ASSERT_TRUE(kvtest::feito(ms.ActualizarLotesDoc(doc, t, lista, 2, QDate(2024, 5, 10), fase, barra)));
    EXPECT_EQ(saldo().in, 6);
    // The line is created without a warehouse, and its quantity is kept under warehouse 0.
    EXPECT_EQ(saldo(QStringLiteral("ArmazemLote"), 0).in, 6);
    // The batch takes the entity of the document, 9.
    EXPECT_EQ(valor(QStringLiteral("SELECT IdEntidade FROM ProdutoLote WHERE IdLote = %1").arg(lote)), 9);
    EXPECT_EQ(valor(QStringLiteral("SELECT IdLinhaDoc FROM MovimentoLote")), l1);
}

// Moves quantity straight from one batch to another within a warehouse. Apart from the closed
// origin, the calls run without a transaction here, so what they write stays for the next step.
TEST_P(LotesStockTest, DirectTransferBetweenBatches)
{
    const qint32 outro = novoLote(QStringLiteral("E101"));
    // The 5 units are written straight into the batch, without a posting, so no warehouse row
    // exists until the first transfer.
    exec(QStringLiteral("UPDATE ProdutoLote SET QtInLote = 5 WHERE IdLote = %1").arg(lote));
    auto transfere = [&](qint32 p, qint32 a, qint32 o, qint32 d, double q, QString* msg) {
        clsMoveStock ms;
        ms.setAdoST(&cn());
        Currency c = Currency::fromDouble(q);
        QDate data(2024, 5, 10);
        const platform::Resultado resposta = ms.TransferenciaDirectaLotes(p, a, o, d, c, data);
        *msg = resposta.texto();
        const bool ok = resposta.ok();
        return ok;
    };
    QString msg;
    struct Caso {
        qint32 p, a, o, d;
        const char* mensagem;
    };
    // Each case replaces a single id with 999, so the message shows which check stopped it.
    for (const Caso& c : {Caso{999, a1, lote, outro, "Produto indicado não existe..."}, Caso{produto, 999, lote, outro, "Armazém indicado não existe..."},
                          Caso{produto, a1, 999, outro, "Lote indicado como origem não existe..."},
                          Caso{produto, a1, lote, 999, "Lote indicado como destino não existe..."}}) {
        EXPECT_FALSE(transfere(c.p, c.a, c.o, c.d, 1, &msg));
        EXPECT_EQ(msg, QString::fromUtf8(c.mensagem));
    }
    // These checks come before the first write, so no transfer row is left even without a
    // rollback.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TransfereLT")), 0);
    // More than the balance is accepted; both warehouse rows are created.
    ASSERT_TRUE(transfere(produto, a1, lote, outro, 7, &msg)) << msg.toStdString();
    // Out is now 7 against 5 in: unlike the postings, a direct transfer has no balance guard.
    EXPECT_EQ(saldo().out, 7);
    EXPECT_EQ(saldo(QStringLiteral("ArmazemLote"), a1).out, 7);
    EXPECT_EQ(valor(QStringLiteral("SELECT QtInLote FROM ArmazemLote WHERE IdLote = %1 AND IdArmazem = %2").arg(outro).arg(a1)), 7);
    EXPECT_EQ(valor(QStringLiteral("SELECT QtMovLT FROM TransfereLT")), 7);
    // A negative quantity moves back; the same batch on both sides keeps its balance.
    ASSERT_TRUE(transfere(produto, a1, lote, outro, -2, &msg)) << msg.toStdString();
    // Moving -2 lowers the origin's out from 7 to 5.
    EXPECT_EQ(saldo().out, 5);
    ASSERT_TRUE(transfere(produto, a1, lote, lote, 1, &msg)) << msg.toStdString();
    // With the same batch on both sides, in and out each rise from 5 to 6 and the difference stays
    // 0.
    EXPECT_EQ(saldo().in - saldo().out, 0);
    // A closed origin: the transfer row stays for the caller's rollback.
    exec(QStringLiteral("UPDATE ProdutoLote SET CloseLote = 1 WHERE IdLote = %1").arg(lote));
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        EXPECT_FALSE(transfere(produto, a1, lote, outro, 1, &msg));
        EXPECT_EQ(msg, QStringLiteral("Lote indicado como origem está fechado..."));
        // Three transfers went through before (7, -2 and 1), and the refused one has already
        // written a fourth row; the rollback at the end of the block brings the count back to 3.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TransfereLT")), 4);
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TransfereLT")), 3);
}

// Fault injection: every statement of a batch posting and of its undo failed in turn.
TEST_P(LotesStockTest, EachStatementOfABatchPostingAndItsUndoFailedInTurn)
{
    // Stock of 10 comes first, so that a sale or transfer of 2 can fail only through an injected
    // fault and not through the balance guard.
    ASSERT_TRUE(corre(4, 10, false, false, nullptr, -1, linha + 1));
    for (short op : {short(1), short(9)}) {
        SCOPED_TRACE(op);
        kvtest::CadaFalha f(cn());
        f.tabelas = {QStringLiteral("ProdutoLote"), QStringLiteral("ArmazemLote"), QStringLiteral("MovimentoLote")};
        f.ignoradas = {QStringLiteral("IdMovLT"), QStringLiteral("ControloData")};
        f.so = &cn();
        f.escrita = [&] { return corre(op, 2); };
        // The lower bound keeps the test from passing when too few statements were made to fail.
        EXPECT_GE(f.corre(), 4);
        kvtest::CadaFalha u(cn());
        u.tabelas = f.tabelas;
        u.ignoradas = f.ignoradas;
        u.so = &cn();
        // The undo works on the posting f has left on the same line, so the two runs cannot change
        // places.
        u.escrita = [&] { return corre(op, 2, true); };
        EXPECT_GE(u.corre(), 4);
    }
}

// Two sale points sell the last units of one batch at the same time: the second waits for
// the first and is then refused by the balance guard.
TEST_P(LotesStockTest, TwoSalePointsTakeTheLastUnitsOfABatch)
{
    // Of 3 units each sale wants 2, so either fits alone but not both.
    ASSERT_TRUE(corre(4, 3, false, false, nullptr, -1, linha + 1));
    const QString cs = connectionString();
    db::Connection primeiro;
    ASSERT_TRUE(primeiro.Open(cs)) << primeiro.lastError().toStdString();
    // Held by pointer so that the transaction can be ended by hand while the thread is still
    // running.
    auto t1 = std::make_unique<db::Transaccao>(primeiro);
    {
        clsMoveStock ms;
        prepara(ms, primeiro, produto, lote, linha + 2, a1, 2, false);
        ASSERT_TRUE(kvtest::feito(ms.FazMovimentoLote(1)));
    }
    // Starting from true means that a thread which leaves early without trying the sale makes the
    // final check fail.
    bool ok2 = true;
    QString msg2;
    std::atomic<bool> comecou{false};
    // The thread works on these copies and does not touch the fixture's members.
    const qint32 p = produto, l = lote, w = a1, lin = linha + 3;
    std::thread posto([&] {
        db::Connection cn;
        if (!cn.Open(cs)) {
            msg2 = cn.lastError();
            return;
        }
        comecou = true;
        db::Transaccao t(cn);
        clsMoveStock ms;
        prepara(ms, cn, p, l, lin, w, 2, false);
        const platform::Resultado r = t.ok() ? ms.FazMovimentoLote(1) : platform::Resultado::falha(platform::Falha::Motor, cn.lastError());
        ok2 = r && t.Commit();
        msg2 = r.paraRegisto();
    });
    while (!comecou) std::this_thread::yield();
    // The flag only tells that the thread is about to begin its transaction; the pause gives it
    // time to reach the rows the first sale still holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(t1->Commit());
    t1.reset();
    // ok2 and msg2 are plain variables written by the thread, so they are read only after the
    // join.
    posto.join();
    EXPECT_FALSE(ok2);
    EXPECT_EQ(msg2, QStringLiteral("Stock inválido no Lote do Produto: JORNAL"));
    const Saldo s = saldo();
    // Only the first sale counts: 3 in less 2 out leaves 1.
    EXPECT_EQ(s.in - s.out, 1);
}

// A TEST_P suite needs this instantiation for its tests to run.
KV_ON_BOTH_ENGINES(LotesStockTest);

} // namespace
