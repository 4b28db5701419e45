/*
 * Posts single document lines through clsMoveStock and checks the counters, movement rows and
 * order links they leave in the database, on both engines. SetUp seeds one product, two warehouses
 * and one document line; prepara loads them into a poster, and corre runs it in its own
 * transaction, reached through posta to post and desfaz to undo. Tests of undo, refusal and
 * failure compare retrato() snapshots, keyed by table, taken before and after. Tests that need an
 * order link, a composite or a chosen quantity build the poster themselves and override what
 * prepara set before they call ActualizaStock.
 */
#include "StockDb.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "documents/clsProcessa.h"
#include "stock/clsMoveStock.h"
#include "support/Falhas.h"
#include "support/Feito.h"
#include "support/RecordingDialogs.h"

namespace {

using kvtest::StockDb;

// A product with stock in two warehouses, a customer and a supplier, and the poster set up
// for one document line.
class MoveStockTest : public StockDb {
protected:
    void SetUp() override
    {
        StockDb::SetUp();
        // A fatal assertion or a skip in the base SetUp only returns from that function, so it has
        // to be checked here before the connection is used.
        if (HasFatalFailure() || IsSkipped()) return;
        // The configuration and the poster each carry a warehouse flag; prepara sets the poster's
        // one.
        config::configBase().TemArmazens = true;
        a1 = novoArmazem(QStringLiteral("A1"));
        a2 = novoArmazem(QStringLiteral("A2"));
        // The figures agree with each other: stock 20 is the 10 of A1 plus the 10 of A2, and
        // purchases of 100 for 20 units give the average cost of 5 in PMCProduto. Change one and
        // the expected values in the tests move with it.
        produto = novoProduto(QStringLiteral("CAFE"), {{QStringLiteral("QtStockProduto"), 20}, {QStringLiteral("QtExtProduto"), 5},
                                                       {QStringLiteral("AcQtVendProduto"), 10}, {QStringLiteral("ValAcVendProduto"), 100},
                                                       {QStringLiteral("QtAcCompPMC"), 20}, {QStringLiteral("ValAcCompPMC"), 100},
                                                       {QStringLiteral("AcQtCompProduto"), 20}, {QStringLiteral("ValAcCompProduto"), 100},
                                                       {QStringLiteral("PMCProduto"), 5}});
        // Both warehouses start alike, with 10 in stock and 5 of those out, which leaves 5 that
        // can be sold from each.
        for (qint32 a : {a1, a2})
            exec(QStringLiteral("INSERT INTO ArmProd (Idproduto, IdArmazem, QtStockProduto, QtExtProduto, AcQtVendProduto, ValAcVendProduto, "
                                "AcQtCompProduto, ValAcCompProduto) VALUES (%1, %2, 10, 5, 10, 100, 20, 100)")
                     .arg(produto)
                     .arg(a));
        // Customer and supplier are bare ids here; the one row written for them is the link
        // between supplier and product.
        cliente = 7;
        fornecedor = 9;
        exec(QStringLiteral("INSERT INTO FornecedorProduto (IdFornecedor, IdProduto) VALUES (%1, %2)").arg(fornecedor).arg(produto));
        doc = novoDocumento(QStringLiteral("2024-05-10"));
        linha = novaLinha(doc, produto, 2);
    }

    // The poster for one line of the document: entity kind, stock operation, service kind.
    void prepara(clsMoveStock& ms, short entidade, short operacao, short requisicao, double qt = 2, double valor = 20)
    {
        // Tests may call this twice on one poster, so it assigns each field it uses again,
        // whatever the earlier call left there.
        ms.setAdoST(&cn());
        ms.ActQt = ms.ActValor = true;
        ms.ActExi = false;
        ms.setOperacao(operacao);
        ms.setTipoEntidade(entidade);
        ms.setRequisicao(requisicao);
        ms.DATA = QStringLiteral("2024-05-10");
        ms.DocActual = doc;
        // Operation, entity kind, service kind, date and document are in place before this call;
        // the values of the single line follow it.
        ms.PrepararProcessamento();
        ms.LinActual = linha;
        ms.Linha = 1;
        ms.Produto = produto;
        ms.RefProduto = QStringLiteral("CAFE");
        ms.ArmazemID = a1;
        // What the entity id means depends on the kind: 7 for a customer, 9 for a supplier, and
        // for kind 3 the second warehouse, so that a transfer has A1 on one side and A2 on the
        // other. Other kinds get 0.
        ms.Entidade = entidade == 1 ? cliente : entidade == 2 ? fornecedor : entidade == 3 ? a2 : 0;
        ms.qt = qt;
        ms.ValorLiq = valor;
        // The unit price follows from the net value, 20 / 2 = 10 with the defaults; a quantity of
        // 0 gives price 0 instead of a division by zero.
        ms.Preco = qt != 0 ? valor / qt : 0;
        ms.GereStock = true;
        ms.setExistenciaNegativa(false);
        ms.TemArmazens = true;
        ms.PMCVenda = pmcVenda;
        // Stock operation 12 is an order. Customer and internal orders reserve stock by default,
        // supplier orders do not; a test that wants a customer order without a reservation clears
        // this afterwards.
        ms.Reserva = entidade != 2 && operacao == 12;
        ms.DataEntregaEnc = QStringLiteral("2024-05-20");
    }

    // Posts (or undoes) the line in a transaction of its own, committed when it succeeds.
    bool corre(short entidade, short operacao, short requisicao, bool desfazer, QString* msg)
    {
        db::Transaccao t(cn());
        if (!t.ok()) return false;
        // Each run gets a new poster, so an undo cannot lean on anything the posting kept in
        // memory: it has only the stored rows and the values prepara sets.
        clsMoveStock ms;
        prepara(ms, entidade, operacao, requisicao);
        const platform::Resultado r = desfazer ? ms.LimpaMovStock() : ms.ActualizaStock();
        if (msg) *msg = r.texto();
        // A refused posting never reaches Commit, and the transaction is rolled back when t goes
        // out of scope. The message is copied before the commit, so a commit that fails returns
        // false with the poster's text unchanged.
        return r && t.Commit();
    }
    bool posta(short entidade, short operacao, short requisicao, QString* msg = nullptr)
    {
        return corre(entidade, operacao, requisicao, false, msg);
    }
    bool desfaz(short entidade, short operacao, short requisicao, QString* msg = nullptr)
    {
        return corre(entidade, operacao, requisicao, true, msg);
    }

    qint32 a1 = 0, a2 = 0, produto = 0, cliente = 0, fornecedor = 0, doc = 0, linha = 0;
    // Same figure as the product's PMCProduto, so the default sale of 2 costs 10.
    Currency pmcVenda = Currency(5);
};

// One row of the table below: the internal code expected from OperacaoInterna, the three inputs
// that lead to it, and a label for the failure trace. Rows with a service kind use -1 as the stock
// operation.
struct CasoOperacao {
    int codigo;
    short entidade, operacao, requisicao;
    const char* nome;
};

// Every internal operation code the poster knows, posted then undone.
const CasoOperacao kOperacoes[] = {
    {1, 2, 0, 0, "compra"},          {2, 0, 0, 0, "entrada"},          {3, 2, 10, 0, "devolucao fornecedor"},
    {4, 1, 10, 0, "venda"},          {5, 0, 10, 0, "saida"},           {6, 1, 0, 0, "devolucao cliente"},
    {7, 0, 13, 0, "saida externa"},  {8, 0, 3, 0, "retorno externo"},  {9, 3, 4, 0, "transferencia"},
    {10, 1, 12, 0, "encomenda cliente"}, {11, 2, 12, 0, "encomenda fornecedor"}, {12, 0, 12, 0, "encomenda interna"},
    {13, 2, -1, 1, "requisicao servico"}, {14, 2, -1, 2, "saida para servico"}, {15, 2, -1, 3, "retorno de servico"},
    {17, 1, 17, 0, "encomenda sem stock"}, {18, 1, 16, 0, "proposta cliente"}, {19, 2, 16, 0, "proposta fornecedor"},
};

// All the codes run one after another on the same database. That works because each undo must
// bring back the starting state, so a failed post or undo stops the loop instead of spoiling the
// rows that follow.
TEST_P(MoveStockTest, PostingThenUndoingEachOperationLeavesEverythingAsItWas)
{
    for (const CasoOperacao& c : kOperacoes) {
        SCOPED_TRACE(c.nome);
        clsMoveStock ms;
        prepara(ms, c.entidade, c.operacao, c.requisicao);
        // This poster is never run. It confirms that the row's inputs lead to the code it claims,
        // before posta and desfaz build posters of their own from the same inputs.
        ASSERT_EQ(ms.OperacaoInterna(), c.codigo);
        const auto antes = retrato();
        QString msg;
        ASSERT_TRUE(posta(c.entidade, c.operacao, c.requisicao, &msg)) << msg.toStdString();
        // Without this check a posting that did nothing would pass, since undoing nothing also
        // restores the snapshot. Code 17, the order without stock, is exempt.
        if (c.codigo != 17) {
            EXPECT_NE(retrato(), antes) << "the posting changed nothing";
        }
        ASSERT_TRUE(desfaz(c.entidade, c.operacao, c.requisicao, &msg)) << msg.toStdString();
        const auto depois = retrato();
        // Comparing table by table, with rows joined by line breaks, makes a failure print the
        // table's name and the rows that differ.
        for (auto it = antes.begin(); it != antes.end(); ++it)
            EXPECT_EQ(depois.value(it.key()).join(u'\n').toStdString(), it.value().join(u'\n').toStdString()) << it.key().toStdString();
    }
}

// Works (entity kind 5) have no stock entry or exit of their own: the posting refuses in its
// own words and shows nothing (it opened a dialog and failed with no text, so the caller told
// whatever an earlier call of the same poster had left).
TEST_P(MoveStockTest, WorksEntryAndExitAreRefusedInTheirOwnWordsWithoutADialog)
{
    const struct {
        short operacao;
        const char* texto;
    } casos[] = {{0, "NÃO DEFENIDA - ENTRADA DE OBRA "}, {10, "NÃO DEFENIDA - SAÍDA DE OBRA "}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        db::Transaccao t(cn());
        clsMoveStock ms;
        // The first posting is there to be refused, so that the poster already holds a refusal
        // text of its own when the works operation runs on it.
        prepara(ms, 1, 10, 0, 40, 400); // more than warehouse A1 holds
        EXPECT_EQ(ms.ActualizaStock().tipo(), platform::Falha::Recusada);
        // Cleared between the two postings, so the final check counts just the dialogs of the
        // works operation.
        kvtest::dialogs().clear();
        // The same poster is used again on purpose: with a new one, a text left over from the sale
        // could not show up in the result.
        prepara(ms, 5, c.operacao, 0);
        const platform::Resultado r = ms.ActualizaStock();
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
        EXPECT_EQ(r.texto(), QString::fromUtf8(c.texto));
        EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(u'|').toStdString();
    }
}

// Maps entity kind, stock operation and service kind to the internal code, with no transaction and
// no posting. Kinds 4 and 5 give the same codes as kind 0 in the rows listed, for example 4/10 and
// 0/10 both give 5. Combinations without a code give -1, except 2/-1/4 and 3/10/0, which give 0.
TEST_P(MoveStockTest, InternalOperationCodes)
{
    struct Caso {
        short ent, op, req;
        int codigo;
    };
    const Caso casos[] = {{0, 0, 0, 2}, {0, 10, 0, 5}, {0, 3, 0, 8}, {0, 13, 0, 7}, {0, 4, 0, 9}, {0, 12, 0, 12}, {0, 16, 0, -1},
                          {1, 0, 0, 6}, {1, 10, 0, 4}, {1, 12, 0, 10}, {1, 16, 0, 18}, {1, 17, 0, 17}, {1, 4, 0, -1},
                          {2, 0, 0, 1}, {2, 10, 0, 3}, {2, 12, 0, 11}, {2, 16, 0, 19}, {2, 17, 0, 17}, {2, -1, 1, 13},
                          {2, -1, 2, 14}, {2, -1, 3, 15}, {2, -1, 4, 0}, {2, -1, 0, -1}, {3, 4, 0, 9}, {3, 10, 0, 0},
                          {4, 0, 0, 2}, {4, 10, 0, 5}, {4, 12, 0, 12}, {5, 0, 0, 2}, {5, 12, 0, 12}, {6, 0, 0, -1}};
    for (const Caso& c : casos) {
        clsMoveStock ms;
        // Starts as true so that the check below can see it being switched off for an entry of
        // kind 4.
        ms.ActExi = true;
        ms.setOperacao(c.op);
        ms.setRequisicao(c.req);
        ms.setTipoEntidade(c.ent);
        EXPECT_EQ(ms.OperacaoInterna(), c.codigo) << c.ent << "/" << c.op << "/" << c.req;
        if (c.ent == 4 && c.op == 0) {
            EXPECT_FALSE(ms.ActExi);
        }
    }
}

// The cost of sale is the product's average cost times the quantity, exact, to four decimals
// ties to even: 30,2687 x 0,5 = 15,13435 is 15,1344 (in double it lands below its tie: 15,1343);
// the product's cost of sales moves by that same figure.
TEST_P(MoveStockTest, CustoDaVendaArredondaOEmpateDaQuintaCasa)
{
    // Just the product row gets the new cost; the poster still carries PMCVenda = 5. The expected
    // 15.1344 therefore proves that the cost comes from the row, since 5 x 0.5 would give 2.5.
    exec(QStringLiteral("UPDATE Produto SET PMCProduto = 30.2687 WHERE IdProduto = %1").arg(produto));
    db::Transaccao t(cn());
    ASSERT_TRUE(t.ok());
    clsMoveStock ms;
    prepara(ms, 1, 10, 0, 0.5, 5);
    ASSERT_TRUE(kvtest::feito(ms.ActualizaStock()));
    ASSERT_TRUE(t.Commit());
    const db::Recordset m = cn().OpenRecordset(QStringLiteral("SELECT CustoVendaMov FROM Movimento"));
    ASSERT_EQ(m.RecordCount(), 1);
    // The expected value is built from text, so that the comparison is between exact decimals and
    // no rounding of a double enters it.
    EXPECT_EQ(m.Cur(QStringLiteral("CustoVendaMov")), Currency::fromText(QStringLiteral("15.1344")));
    EXPECT_EQ(cn().Query(QStringLiteral("SELECT ValAcCVProduto FROM Produto WHERE IdProduto = %1").arg(produto)).Cur("ValAcCVProduto"),
              Currency::fromText(QStringLiteral("15.1344")));
}

// Sells 2 units for 20 from warehouse A1. The product goes from 20 to 18 and A1 from 10 to 8,
// while the movement keeps the sale value of 20 apart from the cost of 10.
TEST_P(MoveStockTest, SaleCountersMovementAndGuard)
{
    ASSERT_TRUE(posta(1, 10, 0));
    EXPECT_EQ(valor(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(produto)), 18);
    EXPECT_EQ(valor(QStringLiteral("SELECT QtStockProduto FROM ArmProd WHERE IdProduto = %1 AND IdArmazem = %2").arg(produto).arg(a1)), 8);
    EXPECT_EQ(valor(QStringLiteral("SELECT ValAcCVProduto FROM Produto WHERE IdProduto = %1").arg(produto)), 10); // 2 x PMC 5
    const db::Recordset m = cn().OpenRecordset(QStringLiteral("SELECT * FROM Movimento"));
    ASSERT_EQ(m.RecordCount(), 1);
    // The movement stores the internal code, 4 for a sale to a customer, and not the stock
    // operation 10 passed to the poster.
    EXPECT_EQ(m.Long(QStringLiteral("TipoOpMov")), 4);
    EXPECT_EQ(m.Cur(QStringLiteral("QtOutMov")), Currency(2));
    EXPECT_EQ(m.Cur(QStringLiteral("ValOutMov")), Currency(20));
    EXPECT_EQ(m.Cur(QStringLiteral("CustoVendaMov")), Currency(10));
    EXPECT_EQ(m.Long(QStringLiteral("IdArmazemMov")), a1);

    // Warehouse A1 holds 8, of which 5 are out with an outside party: 4 more cannot be sold,
    // and the caller's rollback leaves everything as it was.
    const auto antes = retrato();
    {
        // The inner block ends the transaction before the snapshot after it is read; inside it,
        // the snapshot would see rows still waiting for the rollback.
        db::Transaccao t(cn());
        clsMoveStock ms;
        // A quantity of 4 is below the 8 in stock but above the 8 - 5 = 3 that can be sold, so a
        // check on the stock figure alone would let it through.
        prepara(ms, 1, 10, 0, 4, 40);
        const platform::Resultado r = ms.ActualizaStock();
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
        EXPECT_EQ(r.texto(), QStringLiteral("[PRODUTO/ARMAZEM] - Existência no armazem deste Produto [CAFE] não é suficiente."));
    }
    EXPECT_EQ(retrato(), antes);
}

TEST_P(MoveStockTest, LockDateRefusesEarlierMovementsButNotOrders)
{
    // The document is dated 2024-05-10, one day before the lock. The sale is refused, yet the
    // order posted with the same date goes through.
    exec(QStringLiteral("UPDATE ConfigBase SET ControloData = '2024-05-11' WHERE IdConf = 1"));
    QString msg;
    EXPECT_FALSE(posta(1, 10, 0, &msg));
    EXPECT_EQ(msg, QStringLiteral("Data do movimento inferior à Data de Bloqueio de PMC"));
    EXPECT_TRUE(posta(1, 12, 0, &msg)) << msg.toStdString();
    // With the lock on the document's own date the sale is accepted: only dates before the lock
    // are refused.
    exec(QStringLiteral("UPDATE ConfigBase SET ControloData = '2024-05-10' WHERE IdConf = 1"));
    EXPECT_TRUE(posta(1, 10, 0, &msg)) << msg.toStdString();
    // With no configuration row the lock date cannot be read, and the posting fails instead of
    // going on as if there were no lock.
    exec(QStringLiteral("DELETE FROM ConfigBase"));
    EXPECT_FALSE(posta(1, 10, 0, &msg));
    EXPECT_EQ(msg, QStringLiteral("Falha ao obter Data de Bloqueio de PMC..."));
}

TEST_P(MoveStockTest, CompositeComponentsShareTheNetValue)
{
    const qint32 comp = novoProduto(QStringLiteral("MENU"), {{QStringLiteral("CompostoProduto"), 1}});
    std::vector<qint32> partes;
    for (int i = 1; i <= 3; ++i) {
        // The parts are created without stock, so selling them takes them below zero; negative
        // stock is allowed on each part here and on the poster further down.
        const qint32 p = novoProduto(QStringLiteral("P%1").arg(i), {{QStringLiteral("PvpProduto"), 2}, {QStringLiteral("StockNegativo"), 1}});
        partes.push_back(p);
        exec(QStringLiteral("INSERT INTO ProdutoComposto (IdProduto, IdProdutoCompoe, Linha, QtProdutoComposto, OpSTProdutoComposto, "
                            "TPProdutoComposto) VALUES (%1, %2, %3, 3, 1, 1)")
                 .arg(comp)
                 .arg(p)
                 .arg(i));
    }
    db::Transaccao t(cn());
    clsMoveStock ms;
    prepara(ms, 1, 10, 0, 2, 10);
    // prepara has filled in the simple product; these lines turn the same document line into a
    // sale of the composite, whose recipe is written for a base quantity of 4.
    ms.Produto = comp;
    ms.RefProduto = QStringLiteral("MENU");
    ms.Composto = true;
    ms.setQtBaseproduto(4);
    ms.setExistenciaNegativa(true);
    ASSERT_TRUE(kvtest::feito(ms.ActualizaStock()));
    ASSERT_TRUE(t.Commit());
    // Read in the order written: the three parts first, then the composite itself.
    db::Recordset m = cn().OpenRecordset(QStringLiteral("SELECT IdProduto, QtOutMov, ValOutMov, PCOpMov, IdProdPaiMov FROM Movimento ORDER BY IdMov"));
    ASSERT_EQ(m.RecordCount(), 4);
    // Equal parts of 10 would be 3.3333 each. Two are rounded to 3.33 and the last carries the
    // 3.34 that is left, so the parts add up to exactly the line's value.
    const char* valores[] = {"3.33", "3.33", "3.34"};
    for (int i = 0; i < 3; ++i, m.MoveNext()) {
        EXPECT_EQ(m.Long(QStringLiteral("IdProduto")), partes[size_t(i)]);
        EXPECT_EQ(m.Cur(QStringLiteral("QtOutMov")), Currency::fromText(QStringLiteral("1.5"))); // 3 x 2 / 4
        EXPECT_EQ(m.Cur(QStringLiteral("ValOutMov")), Currency::fromText(QString::fromLatin1(valores[i])));
        EXPECT_EQ(m.Long(QStringLiteral("PCOpMov")), 2);
        EXPECT_EQ(m.Long(QStringLiteral("IdProdPaiMov")), comp);
    }
    // The loop moved past the three parts, so the recordset now stands on the fourth row, the
    // composite. It has role 1 where the parts have 2, and no parent.
    EXPECT_EQ(m.Long(QStringLiteral("IdProduto")), comp);
    EXPECT_EQ(m.Long(QStringLiteral("PCOpMov")), 1);
    EXPECT_EQ(m.Long(QStringLiteral("IdProdPaiMov")), 0);
}

TEST_P(MoveStockTest, OrderLinesAreConsumedAndGivenBack)
{
    // A customer order of 10 (type with stock operation 12), invoiced by 4 and then by 6.
    exec(QStringLiteral("UPDATE ArmProd SET QtStockProduto = 100"));
    const qint32 tipoEnc = insere(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"),
                                  {{QStringLiteral("CodTipoDoc"), QStringLiteral("EC")}, {QStringLiteral("TipoMovDoc"), 1},
                                   {QStringLiteral("TipoStockDoc"), 2}});
    const qint32 enc = novoDocumento(QStringLiteral("2024-05-02"), {{QStringLiteral("IdTipoDoc"), tipoEnc}});
    const qint32 origem = novaLinha(enc, produto, 10);
    {
        db::Transaccao t(cn());
        clsMoveStock ms;
        prepara(ms, 1, 12, 0, 10, 100);
        // prepara switched reservation on for a customer order and pointed at the default
        // document; the order here has its own document and line and reserves nothing.
        ms.Reserva = false;
        ms.DocActual = enc;
        ms.LinActual = origem;
        ASSERT_TRUE(kvtest::feito(ms.ActualizaStock()));
        ASSERT_TRUE(t.Commit());
    }
    std::vector<qint32> faturas;
    // Adds an invoice line of q units, links it to the order line and posts it, all in one
    // transaction, so a refused call takes its new line away with it. The poster gets the address
    // of lista, which has to stay alive through both calls.
    auto consome = [&](double q, QString* msg) {
        db::Transaccao t(cn());
        const qint32 l = novaLinha(doc, produto, q);
        clsProcessa lista;
        lista.InserirProcessamento(1, enc, origem, q);
        clsMoveStock ms;
        prepara(ms, 1, 10, 0, q, q * 10);
        ms.LinActual = l;
        ms.DocProcessados = &lista;
        ms.FazProc = true;
        ms.DocProc = enc;
        ms.LinProc = origem;
        ms.OpStockProc = 12;
        platform::Resultado r = ms.ActualizaStock();
        // Runs only after a good posting; the commit needs both to succeed.
        if (r) r = ms.FecharProcessamentos(-1);
        *msg = r.texto();
        const bool ok = r.ok();
        if (ok && t.Commit()) {
            // Recorded after the commit only, so the last entry is the line of 6 even though a
            // later call for 1 unit is refused.
            faturas.push_back(l);
            return true;
        }
        return false;
    };
    auto gasto = [&] { return valor(QStringLiteral("SELECT QuantGastaLinhaDoc FROM LinhaDocumento WHERE IdLinhaDoc = %1").arg(origem)); };
    auto estado = [&] { return valor(QStringLiteral("SELECT ProcLinhaDoc FROM LinhaDocumento WHERE IdLinhaDoc = %1").arg(origem)); };
    auto encomendado = [&] { return valor(QStringLiteral("SELECT AcQtEncCliProduto FROM Produto WHERE IdProduto = %1").arg(produto)); };
    QString msg;
    ASSERT_TRUE(consome(4, &msg)) << msg.toStdString();
    // Of the 10 ordered 4 are used: the line is in state 1, 6 remain on order, and the order
    // record stays with 4 marked as processed.
    EXPECT_EQ(gasto(), 4);
    EXPECT_EQ(estado(), 1);
    EXPECT_EQ(encomendado(), 6);
    EXPECT_EQ(valor(QStringLiteral("SELECT QtProcMovEnc FROM MovimentoEnc WHERE IdLinhaDoc = %1").arg(origem)), 4);
    EXPECT_EQ(valor(QStringLiteral("SELECT JaProcDoc FROM Documento WHERE IdDocumento = %1").arg(enc)), 1);
    const auto aMeio = retrato();
    ASSERT_TRUE(consome(6, &msg)) << msg.toStdString();
    // 4 + 6 uses up the order: line and document move to state 2 and the order record is deleted,
    // which is why the undo below has to write it again.
    EXPECT_EQ(gasto(), 10);
    EXPECT_EQ(estado(), 2);
    EXPECT_EQ(encomendado(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MovimentoEnc")), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT JaProcDoc FROM Documento WHERE IdDocumento = %1").arg(enc)), 2);
    EXPECT_FALSE(consome(1, &msg));
    EXPECT_EQ(msg, QStringLiteral("A linha Nº 1 c/ informação Inválida de Processamento"));
    // Undoing the second invoice line writes the order record again and reopens the order.
    {
        db::Transaccao t(cn());
        clsMoveStock ms;
        prepara(ms, 1, 10, 0, 6, 60);
        ms.LinActual = faturas.back();
        // No processing list is given to this poster, so the undo has to find the order line from
        // what the posting stored.
        ASSERT_TRUE(kvtest::feito(ms.LimpaMovStock()));
        ASSERT_TRUE(t.Commit());
    }
    const auto depois = retrato();
    // LinhaDocumento is left out because the second invoice line itself stays after its stock is
    // undone; the two checks that follow look at the order line directly.
    for (const char* tabela : {"Produto", "ArmProd", "MovimentoEnc", "Processa", "Documento", "Reservas"})
        EXPECT_EQ(depois.value(QString::fromLatin1(tabela)), aMeio.value(QString::fromLatin1(tabela))) << tabela;
    EXPECT_EQ(gasto(), 4);
    EXPECT_EQ(estado(), 1);
}


// Fault injection: one statement of the posting fails half way (one case per step family).
// The step reports the failure with its number, the line fails, and the caller's rollback
// leaves every counter, movement and link as it was.
TEST_P(MoveStockTest, AFailedStatementInAnyStepFamilyLeavesNothingAfterTheRollback)
{
    // Each case names the statement to break and the step number that must then close the error
    // text.
    struct Caso {
        const char* familia;
        const char* instrucao; // the statement made to fail
        short entidade, operacao;
        int passo;
    };
    const Caso casos[] = {
        {"contadores", "^UPDATE ArmProd SET DtUltVendProduto", 1, 10, 1010},
        {"movimento", "^INSERT INTO Movimento ", 1, 10, 1020},
        {"custo medio", "SET PMCProduto", 2, 0, 1025},
        {"linhas de origem", "^INSERT INTO Processa", 1, 10, 1023},
        {"encomendas", "^INSERT INTO MovimentoEnc", 1, 12, 1005},
    };
    const qint32 tipoEnc = insere(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"),
                                  {{QStringLiteral("CodTipoDoc"), QStringLiteral("EC")}, {QStringLiteral("TipoMovDoc"), 1},
                                   {QStringLiteral("TipoStockDoc"), 2}});
    const qint32 enc = novoDocumento(QStringLiteral("2024-05-02"), {{QStringLiteral("IdTipoDoc"), tipoEnc}});
    const qint32 origem = novaLinha(enc, produto, 10);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.familia);
        const auto antes = retrato();
        {
            db::Transaccao t(cn());
            clsMoveStock ms;
            clsProcessa lista;
            prepara(ms, c.entidade, c.operacao, 0);
            // Only this case has an order line to link; without one the posting would have no
            // origin to insert into Processa.
            if (c.passo == 1023) {
                lista.InserirProcessamento(1, enc, origem, 2);
                ms.DocProcessados = &lista;
                ms.FazProc = true;
                ms.DocProc = enc;
                ms.LinProc = origem;
                ms.OpStockProc = 12;
            }
            // Armed after prepara and cleared right after the posting, so that neither the set-up
            // nor the snapshot can meet the fault. The fired() check proves the pattern matched a
            // statement; otherwise a changed SQL text would go unnoticed.
            db::FaultInjection::failMatching(QString::fromLatin1(c.instrucao), &cn());
            const platform::Resultado r = ms.ActualizaStock();
            EXPECT_TRUE(db::FaultInjection::fired());
            db::FaultInjection::clear();
            // The engine's failure, not a refusal.
            EXPECT_EQ(r.tipo(), platform::Falha::Motor);
            EXPECT_TRUE(r.texto().startsWith(QStringLiteral("Falha ao processar Stock.")));
            EXPECT_TRUE(r.texto().endsWith(QStringLiteral("Processo de Actualização Stock Nº %1").arg(c.passo))) << r.paraRegisto().toStdString();
        }
        EXPECT_EQ(retrato(), antes);
    }
}

// A failure at any statement of a posting or of its undo leaves nothing half written.
TEST_P(MoveStockTest, EachStatementOfAPostingAndItsUndoFailedInTurn)
{
    const QStringList tabelas{QStringLiteral("Produto"), QStringLiteral("ArmProd"), QStringLiteral("Movimento"),
                              QStringLiteral("FornecedorProduto"), QStringLiteral("MovimentoEnc"), QStringLiteral("Reservas")};
    // Numbers handed out by an insert that is rolled back may not be given back, as with
    // PostgreSQL sequences, so these identity columns may differ between attempts and are left out
    // of the comparison.
    const QStringList identidades{QStringLiteral("IdMov"), QStringLiteral("IdMovEnc"), QStringLiteral("IdRes")};
    struct Caso {
        short entidade, operacao;
    };
    for (const Caso c : {Caso{1, 10}, Caso{2, 0}, Caso{1, 12}}) {
        SCOPED_TRACE(c.operacao);
        kvtest::CadaFalha lanca(cn());
        lanca.tabelas = tabelas;
        lanca.ignoradas = identidades;
        lanca.so = &cn();
        // posta opens and ends its own transaction, so each attempt starts from committed data.
        lanca.escrita = [&] { return posta(c.entidade, c.operacao, 0); };
        // The lower bound catches a run that found next to nothing to fail and would otherwise
        // pass without testing anything.
        EXPECT_GE(lanca.corre(), 5); // ends with the line posted: its undo is next
        kvtest::CadaFalha desfazer(cn());
        desfazer.tabelas = tabelas;
        desfazer.ignoradas = identidades;
        desfazer.so = &cn();
        desfazer.escrita = [&] { return desfaz(c.entidade, c.operacao, 0); };
        // Ends with the line undone, so the next case begins without this one's posting.
        EXPECT_GE(desfazer.corre(), 4);
    }
}

KV_ON_BOTH_ENGINES(MoveStockTest);

} // namespace
