/*
 * Checks that posting a stored document to stock moves the right quantities, writes the right
 * movements and reports the right result per line, on real database connections. Tests create
 * products, a document type and lines through the fixture, then hand the document to
 * ActualizarStockDoc by way of posta, which leaves the transaction to its caller. postaCommit
 * wraps that in a transaction, and several tests let an uncommitted one roll back so that the next
 * run starts from the same rows. Outcomes are read from the poster's result list, from single
 * values in the tables, or by comparing whole snapshots taken before and after.
 */
#include "StockDb.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/EscritaDocumento.h"
#include "documents/clsProcessa.h"
#include "stock/clsMoveStock.h"
#include "support/Falhas.h"
#include "support/Feito.h"

#include <QDate>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

namespace {

using kvtest::StockDb;
using kvtest::Valores;

// A stored document posted to stock in one call: its product lines in line order, each
// through the single-line poster, with the per-line result list.
class DocumentoStockTest : public StockDb {
protected:
    // The base set-up must run first, since it provides the connection that the inserts below use.
    // A fatal failure or a skip inside it returns only from that base method, so this override has
    // to test for both itself, or it would go on inserting into a database that may not be there.
    void SetUp() override
    {
        StockDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        cafe = novoProduto(QStringLiteral("CAFE"), {{QStringLiteral("QtStockProduto"), 10}});
        nata = novoProduto(QStringLiteral("NATA"), {{QStringLiteral("QtStockProduto"), 10}});
        tipoFT = novoTipo(QStringLiteral("FT"), {});
    }

    // A document type: customer sale by default (stock out, quantities and values).
    qint32 novoTipo(const QString& codigo, const Valores& valores)
    {
        // These defaults describe the sale. Tests pass just the columns that differ: a purchase
        // gives DestTipoDoc 2 with TipoMovDoc 0, an order gives TipoStockDoc 2, and a type that
        // moves quantities without values gives ActValorDoc 0.
        Valores v{{QStringLiteral("CodTipoDoc"), codigo}, {QStringLiteral("DesTipoDoc"), codigo}, {QStringLiteral("TipoDoc"), 0},
                  {QStringLiteral("DestTipoDoc"), 1}, {QStringLiteral("SAFTTipoDoc"), 0}, {QStringLiteral("TodosUsamDoc"), 1},
                  {QStringLiteral("IdTipoLinhaCC"), QStringLiteral("0")}, {QStringLiteral("MovStockDoc"), 1},
                  {QStringLiteral("TipoMovDoc"), 1}, {QStringLiteral("TipoStockDoc"), 0}, {QStringLiteral("ActQuantDoc"), 1},
                  {QStringLiteral("ActValorDoc"), 1}};
        return insere(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"), sobre(v, valores));
    }

    // Adds one line with a unit price of 2 and a net amount to match, so 3 units give 6. Product 0
    // makes a line without a product. The product code is filled in for the two fixture products
    // alone, so a test that expects another product's code in a message has to pass RefProduto in
    // extra.
    qint32 linha(qint32 doc, short num, qint32 produto, double qt, const Valores& extra = {})
    {
        // The caller's extras are appended behind these defaults and not merged with them. A
        // repeated name, such as LiquidoLinhaDoc, therefore stands twice in the list, with the
        // caller's value last.
        Valores v{{QStringLiteral("NumLinhaDoc"), num}, {QStringLiteral("LiquidoLinhaDoc"), qt * 2}, {QStringLiteral("PvpLinhaDoc"), 2}};
        if (produto == cafe) v.emplace_back(QStringLiteral("RefProduto"), QStringLiteral("CAFE"));
        if (produto == nata) v.emplace_back(QStringLiteral("RefProduto"), QStringLiteral("NATA"));
        for (const auto& e : extra) v.push_back(e);
        return novaLinha(doc, produto, qt, v);
    }

    // Loads the type over the test's own connection and gives the caller ownership. A failed load
    // marks the test as failed but still returns the object, because a fatal assertion cannot be
    // used in a function that returns a value.
    std::unique_ptr<Cls2004Numeracao> carrega(qint32 tipo)
    {
        auto t = std::make_unique<Cls2004Numeracao>();
        t->setAdoNum(&cn());
        EXPECT_TRUE(t->CarregaDocumento(tipo, QString()));
        return t;
    }

    // Posts the document with the given poster, as its type's entity kind; the transaction
    // is the caller's.
    platform::Resultado posta(clsMoveStock& ms, qint32 doc, const Cls2004Numeracao& t, clsProcessa& lista, bool registaProc = true,
                              bool soNaoLancados = false)
    {
        // The poster has to be tied to the connection on which the caller opened its transaction,
        // otherwise its writes would fall outside that transaction and survive the rollback. The
        // posting date is fixed at 2024-05-10, the date the tests give to the documents they post
        // here, apart from the orders.
        ms.setAdoST(&cn());
        qint32 fase = 0;
        short barra = 0;
        return ms.ActualizarStockDoc(doc, t, lista, short(t.TipoEntidade()), QDate(2024, 5, 10), fase, barra, registaProc,
                                     soNaoLancados);
    }
    // The type loaded here is a temporary that lives until the end of the full expression, which
    // is long enough for the call that takes it by reference.
    platform::Resultado posta(clsMoveStock& ms, qint32 doc, qint32 tipo, clsProcessa& lista, bool registaProc = true, bool soNaoLancados = false)
    {
        return posta(ms, doc, *carrega(tipo), lista, registaProc, soNaoLancados);
    }

    // Posts in a transaction of its own, committed on success.
    bool postaCommit(qint32 doc, const Cls2004Numeracao& tipo, QString* msg = nullptr, bool semControlo = false)
    {
        // A poster and a link list are made for each call, so nothing carries over from an earlier
        // posting. Commit is reached only when the posting succeeded; on a refusal the transaction
        // object goes out of scope uncommitted and the rows already written are rolled back. The
        // message is copied before the commit, so it is the posting's own text.
        db::Transaccao t(cn());
        if (!t.ok()) return false;
        clsMoveStock ms;
        ms.SemControlo = semControlo;
        clsProcessa lista;
        const platform::Resultado r = posta(ms, doc, tipo, lista);
        if (msg) *msg = r.texto();
        return r && t.Commit();
    }
    bool postaCommit(qint32 doc, qint32 tipo, QString* msg = nullptr, bool semControlo = false)
    {
        return postaCommit(doc, *carrega(tipo), msg, semControlo);
    }

    // A poster ready to undo one line of a sale, as the annulment of a stored document sets it.
    void desfazVenda(clsMoveStock& ms, qint32 doc, qint32 linha, short num, qint32 produto)
    {
        // Sets what the undo of any sale line in these tests needs. The caller then adds what its
        // case calls for before LimpaMovStock: the entity and warehouse in one test, the quantity
        // and the piece's dimensions in another.
        ms.setAdoST(&cn());
        ms.setOperacao(10);
        ms.setTipoEntidade(1);
        ms.DATA = QStringLiteral("2024-05-10");
        ms.DocActual = doc;
        ms.LinActual = linha;
        ms.Linha = num;
        ms.Produto = produto;
    }

    double stock(qint32 p) { return valor(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(p)); }

    // Copies the poster's result list into tuples that compare in one step: line number, line id
    // and outcome, where the tests expect 0 for a posted line and 1 for one that failed. A posting
    // that found no product lines gives an empty vector.
    std::vector<std::tuple<short, qint32, short>> lista(const clsMoveStock& ms)
    {
        std::vector<std::tuple<short, qint32, short>> r;
        // Entries are numbered from 1, so the count itself is the last valid index.
        for (short i = 1; i <= ms.nLinhasErro(); ++i) {
            short l = 0, c = 0;
            qint32 id = 0;
            ms.ReadValoresErros(i, l, id, c);
            r.emplace_back(l, id, c);
        }
        return r;
    }

    qint32 cafe = 0, nata = 0, tipoFT = 0;
};

TEST_P(DocumentoStockTest, ProductLinesArePostedInLineOrderAndTheOtherLinesLeftOut)
{
    const qint32 doc = novoDocumento(QStringLiteral("2024-05-10"), {{QStringLiteral("IdTipoDoc"), tipoFT}});
    const qint32 l2 = linha(doc, 2, nata, 3);
    const qint32 l1 = linha(doc, 1, cafe, 2);
    linha(doc, 3, 0, 1);
    db::Transaccao t(cn());
    ASSERT_TRUE(t.ok());
    clsMoveStock ms;
    clsProcessa l;
    ASSERT_TRUE(kvtest::feito(posta(ms, doc, tipoFT, l)));
    ASSERT_TRUE(t.Commit());
    using E = std::tuple<short, qint32, short>;
    EXPECT_EQ(lista(ms), (std::vector<E>{E{1, l1, 0}, E{2, l2, 0}}));
    EXPECT_EQ(stock(cafe), 8);
    EXPECT_EQ(stock(nata), 7);
    const db::Recordset m = cn().OpenRecordset(QStringLiteral("SELECT IdProduto, TipoOpMov, DataMov FROM Movimento ORDER BY IdMov"));
    ASSERT_EQ(m.RecordCount(), 2);
    EXPECT_EQ(m.Long(QStringLiteral("IdProduto")), cafe);
    EXPECT_EQ(m.Long(QStringLiteral("TipoOpMov")), 4);
    EXPECT_EQ(m.Text(QStringLiteral("DataMov")), QStringLiteral("2024-05-10"));
    EXPECT_EQ(l.NumeroDocProcessados(1), 0); // the row added for a line lives only while it is posted
}

TEST_P(DocumentoStockTest, AFailedLineDoesNotStopTheOthersAndTheRollbackLeavesNothing)
{
    const qint32 doc = novoDocumento(QStringLiteral("2024-05-10"), {{QStringLiteral("IdTipoDoc"), tipoFT}});
    const qint32 l1 = linha(doc, 1, cafe, 2);
    const qint32 l2 = linha(doc, 2, nata, 30); // more than the 10 in stock
    const qint32 l3 = linha(doc, 3, cafe, 1);
    // Taken once the lines exist and before anything is posted, so that any difference at the end
    // can only come from the posting.
    const auto antes = retrato();
    {
        // This block sets when the rollback happens: the transaction ends uncommitted at the
        // closing brace, before the second snapshot is taken. The stock check inside it runs on
        // the same connection and so sees the uncommitted work, 10 - 2 - 1 = 7.
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        clsMoveStock ms;
        clsProcessa l;
        const platform::Resultado r = posta(ms, doc, tipoFT, l);
        using E = std::tuple<short, qint32, short>;
        EXPECT_EQ(lista(ms), (std::vector<E>{E{1, l1, 0}, E{2, l2, 1}, E{3, l3, 0}}));
        EXPECT_EQ(ms.GetLinhaUltimoErro(), 2);
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
        EXPECT_EQ(r.texto(), QStringLiteral("Quantidade em armazem do produto [NATA] não é suficiente."));
        EXPECT_EQ(stock(cafe), 7); // the third line was still posted
    }
    EXPECT_EQ(retrato(), antes);
}

// Plain sale lines update their products together: a product that is no longer there is named,
// and its line marked, as its own statement would have done.
TEST_P(DocumentoStockTest, AProductGoneIsNamedWhenTheProductsAreWrittenTogether)
{
    const qint32 doc = novoDocumento(QStringLiteral("2024-05-10"), {{QStringLiteral("IdTipoDoc"), tipoFT}});
    const qint32 l1 = linha(doc, 1, cafe, 1);
    const qint32 l2 = linha(doc, 2, nata, 2);
    // The sum plus 1000 is an id beyond those of the few products just created, so the line points
    // at no product row. The code has to be given by hand, because the message can only take it
    // from the line. The expected text is the one for insufficient stock: to the poster a missing
    // row and a short one look alike.
    const qint32 l3 = linha(doc, 3, cafe + nata + 1000, 1, {{QStringLiteral("RefProduto"), QStringLiteral("FANTASMA")}});
    db::Transaccao t(cn());
    ASSERT_TRUE(t.ok());
    clsMoveStock ms;
    clsProcessa l;
    const platform::Resultado r = posta(ms, doc, tipoFT, l);
    using E = std::tuple<short, qint32, short>;
    EXPECT_EQ(lista(ms), (std::vector<E>{E{1, l1, 0}, E{2, l2, 0}, E{3, l3, 1}}));
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(r.texto(), QStringLiteral("Quantidade em armazem do produto [FANTASMA] não é suficiente."));
    // Read inside the open transaction: the good lines beside the failed one had been written, 10
    // - 2 = 8, even though the result as a whole is a refusal.
    EXPECT_EQ(stock(nata), 8);
}

// The cost-lock date is read with the document's lines: a later date refuses the posting,
// and a missing settings row fails it as the separate read did.
TEST_P(DocumentoStockTest, TheCostLockDateComesWithTheLines)
{
    const qint32 doc = novoDocumento(QStringLiteral("2024-05-10"), {{QStringLiteral("IdTipoDoc"), tipoFT}});
    linha(doc, 1, cafe, 2);
    const struct {
        const char* sql;
        bool ok;
        const char* erro;
    } casos[] = {
        {"UPDATE ConfigBase SET ControloData = '2024-05-11' WHERE IdConf = 1", false, "Data do movimento inferior à Data de Bloqueio de PMC"},
        {"UPDATE ConfigBase SET ControloData = NULL WHERE IdConf = 1", true, ""},
        {"DELETE FROM ConfigBase", false, "Falha ao obter Data de Bloqueio de PMC..."},
    };
    // The settings changes run before the transaction opens and so stay for the cases that follow,
    // while each posting is rolled back. Order matters: the two updates need the settings row, so
    // the case that deletes it comes last. The first lock date, 2024-05-11, is one day after the
    // movement date, which is enough to refuse.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        exec(QString::fromUtf8(c.sql));
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        clsMoveStock ms;
        clsProcessa l;
        const platform::Resultado r = posta(ms, doc, tipoFT, l);
        EXPECT_EQ(r.ok(), c.ok) << r.paraRegisto().toStdString();
        if (!c.ok) { EXPECT_TRUE(r.texto().contains(QString::fromUtf8(c.erro))) << r.paraRegisto().toStdString(); }
        if (c.ok) { EXPECT_EQ(config::configBase().PmcData, QString()); }
    }
}

TEST_P(DocumentoStockTest, DocumentWithoutProductLinesAndTheNotYetPostedMode)
{
    const qint32 doc = novoDocumento(QStringLiteral("2024-05-10"), {{QStringLiteral("IdTipoDoc"), tipoFT}});
    linha(doc, 1, 0, 1);
    {
        clsMoveStock ms;
        clsProcessa l;
        // The document has a line, but not one with a product. The poster must stop before it
        // takes on any document state, which is why its list is empty and DocActual is still 0
        // afterwards.
        const platform::Resultado r = posta(ms, doc, tipoFT, l);
        EXPECT_EQ(ms.nLinhasErro(), 0);
        EXPECT_EQ(r.texto(), QStringLiteral("Documento sem linhas de produtos para movimentar stock..."));
        EXPECT_EQ(ms.DocActual, 0); // no property of the poster set
        // A missing document says so too, not an earlier posting's text.
        EXPECT_EQ(posta(ms, 99999, tipoFT, l).texto(), QStringLiteral("Documento sem linhas de produtos para movimentar stock..."));
    }
    // Every product line already posted: nothing is posted, and the marks are cleared.
    const qint32 doc2 = novoDocumento(QStringLiteral("2024-05-10"), {{QStringLiteral("IdTipoDoc"), tipoFT}});
    linha(doc2, 1, cafe, 2, {{QStringLiteral("JaMovStockLinhaDoc"), 1}});
    linha(doc2, 2, nata, 2, {{QStringLiteral("JaMovStockLinhaDoc"), 1}});
    clsMoveStock ms;
    clsProcessa l;
    // The last two arguments are registaProc and soNaoLancados. With both lines marked as posted
    // there is nothing to move, yet the call succeeds and resets the marks, so the sum over the
    // document drops from 2 to 0. That is why the marks have to be set again by hand for the next
    // part.
    EXPECT_TRUE(kvtest::feito(posta(ms, doc2, tipoFT, l, true, true)));
    EXPECT_EQ(stock(cafe), 10);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Movimento")), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT SUM(JaMovStockLinhaDoc) FROM LinhaDocumento WHERE IdDocumento = %1").arg(doc2)), 0);
    // A line not yet posted is posted in that mode.
    exec(QStringLiteral("UPDATE LinhaDocumento SET JaMovStockLinhaDoc = 0 WHERE IdDocumento = %1 AND NumLinhaDoc = 2").arg(doc2));
    exec(QStringLiteral("UPDATE LinhaDocumento SET JaMovStockLinhaDoc = 1 WHERE IdDocumento = %1 AND NumLinhaDoc = 1").arg(doc2));
    EXPECT_TRUE(kvtest::feito(posta(ms, doc2, tipoFT, l, true, true)));
    EXPECT_EQ(stock(cafe), 10);
    EXPECT_EQ(stock(nata), 8);
}

// The line's switches and the document type's controls: the minimum price (units digit),
// the purchase condition (tens digit), and no control at all with SemControlo.
TEST_P(DocumentoStockTest, LineSwitchesAndControls)
{
    // The line price of 2 set by linha is below this minimum of 5, so each sale of the product
    // breaks the rule unless something switches the check off.
    exec(QStringLiteral("UPDATE Produto SET CtrPVPMinProduto = 1, PVPMinimoProduto = 5 WHERE IdProduto = %1").arg(cafe));
    const qint32 tipoPVP = novoTipo(QStringLiteral("FP"), {{QStringLiteral("ControloPVPDoc"), 1}});
    struct Caso {
        int aesp;
        bool semControlo;
        bool passa;
    };
    // A units digit of exactly 1 lifts the price check: 1 and 11 pass, while 0, 10 and 3 are
    // refused. The 10 shows that the tens digit has no say here, and the 3 that a non-zero units
    // digit is not enough. The last case repeats the refused 0 with SemControlo and passes.
    for (const Caso c : {Caso{0, false, false}, Caso{1, false, true}, Caso{10, false, false}, Caso{11, false, true},
                         Caso{3, false, false}, Caso{0, true, true}}) {
        SCOPED_TRACE(c.aesp);
        const qint32 doc = novoDocumento(QStringLiteral("2024-05-10"), {{QStringLiteral("IdTipoDoc"), tipoPVP}});
        linha(doc, 1, cafe, 1, {{QStringLiteral("AEspLinhaDoc"), c.aesp}});
        QString msg;
        EXPECT_EQ(postaCommit(doc, tipoPVP, &msg, c.semControlo), c.passa) << msg.toStdString();
        if (!c.passa) {
            EXPECT_EQ(msg, QStringLiteral("Violação do PVP Minimo ou Margem mínima do Produto [CAFE] "));
        }
    }
    // Purchases of a type that validates supplier conditions: an enforced minimum of 10.
    const qint32 tipoVFA = novoTipo(QStringLiteral("VFA"), {{QStringLiteral("DestTipoDoc"), 2}, {QStringLiteral("TipoMovDoc"), 0},
                                                            {QStringLiteral("Extra3Doc"), QStringLiteral("000000001")}});
    // The condition belongs to entity 9 and to coffee, so the purchases below must carry that same
    // entity for it to apply.
    exec(QStringLiteral("INSERT INTO FornecedorCompra (IdEntidade, Idproduto, QtFornCmp, ForcaFornCmp) VALUES (9, %1, 10, 1)").arg(cafe));
    struct Compra {
        qint32 produto;
        double qt;
        int aesp;
        bool passa;
    };
    // The minimum is inclusive: 10 passes and 9 is refused. The same 9 passes with AEspLinhaDoc
    // 10, whose tens digit is 1. The last case buys 1 of a product that has no condition row,
    // which leaves nothing to enforce.
    for (const Compra c : {Compra{cafe, 10, 0, true}, Compra{cafe, 9, 0, false}, Compra{cafe, 9, 10, true}, Compra{nata, 1, 0, true}}) {
        SCOPED_TRACE(c.qt);
        const qint32 doc = novoDocumento(QStringLiteral("2024-05-10"), {{QStringLiteral("IdTipoDoc"), tipoVFA}, {QStringLiteral("IdEntidade"), 9}});
        linha(doc, 1, c.produto, c.qt, {{QStringLiteral("AEspLinhaDoc"), c.aesp}});
        QString msg;
        EXPECT_EQ(postaCommit(doc, tipoVFA, &msg), c.passa) << msg.toStdString();
        if (!c.passa) {
            EXPECT_EQ(msg, QStringLiteral("Falha na Condição de Compra do Produto [CAFE]"));
        }
    }
}

TEST_P(DocumentoStockTest, CompositeOptionOfTheDocumentType)
{
    // The composite is created without stock of its own, so it needs StockNegativo for its own
    // line to be accepted. Its two components start at 10 and lose at most 2 over the three cases,
    // so their stock does not get in the way.
    const qint32 menu = novoProduto(QStringLiteral("MENU"), {{QStringLiteral("CompostoProduto"), 1}, {QStringLiteral("StockNegativo"), 1}});
    exec(QStringLiteral("INSERT INTO ProdutoComposto (IdProduto, IdProdutoCompoe, Linha, QtProdutoComposto, OpSTProdutoComposto, "
                        "TPProdutoComposto) VALUES (%1, %2, 1, 1, 1, 1), (%1, %3, 2, 1, 1, 1)")
             .arg(menu)
             .arg(cafe)
             .arg(nata));
    // The option is the 49th character, so 48 zeros come before the 1. With it set, only the
    // composite itself moves, giving 1 movement; with a 0 there, or with no options text, the
    // composite and its two components move, giving 3.
    const QString sem49 = QString(48, u'0') + u'1';
    struct Caso {
        const char* nome;
        QString extra3;
        int movimentos;
    };
    for (const Caso& c : {Caso{"opcao 1", sem49, 1}, Caso{"opcao 0", QString(49, u'0'), 3}, Caso{"sem opcao", QString(), 3}}) {
        SCOPED_TRACE(c.nome);
        // The postings are committed, so the movements of the previous case have to go before this
        // one's can be counted.
        exec(QStringLiteral("DELETE FROM Movimento"));
        // The code joins the expected count and the first three letters of the case name, giving
        // M1opc, M3opc and M3sem. Both parts are needed to keep them apart: the first two cases
        // share the letters and the last two share the count.
        const qint32 tipo = novoTipo(QStringLiteral("M%1").arg(c.movimentos) + QString::fromLatin1(c.nome).left(3),
                                     {{QStringLiteral("Extra3Doc"), c.extra3}});
        const qint32 doc = novoDocumento(QStringLiteral("2024-05-10"), {{QStringLiteral("IdTipoDoc"), tipo}});
        linha(doc, 1, menu, 1, {{QStringLiteral("RefProduto"), QStringLiteral("MENU")}});
        QString msg;
        ASSERT_TRUE(postaCommit(doc, tipo, &msg)) << msg.toStdString();
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Movimento")), c.movimentos);
    }
}

// The caller's list of links: a line that already has rows keeps them; a line without gets
// one for its own posting only. A line made from an order line records the link only when
// the caller lets it.
TEST_P(DocumentoStockTest, ProcessingLinksFollowTheCallersListAndSwitch)
{
    const qint32 tipoEnc = novoTipo(QStringLiteral("EC"), {{QStringLiteral("TipoMovDoc"), 1}, {QStringLiteral("TipoStockDoc"), 2}});
    const qint32 enc = novoDocumento(QStringLiteral("2024-05-01"), {{QStringLiteral("IdTipoDoc"), tipoEnc}});
    // The order is posted and committed before the loop, so both rounds draw on the same stored
    // order line of 5 units.
    const qint32 origem = linha(enc, 1, cafe, 5);
    ASSERT_TRUE(postaCommit(enc, tipoEnc));
    for (const bool regista : {false, true}) {
        SCOPED_TRACE(regista);
        const qint32 doc = novoDocumento(QStringLiteral("2024-05-10"), {{QStringLiteral("IdTipoDoc"), tipoFT}});
        linha(doc, 3, cafe, 1);
        linha(doc, 4, cafe, 2,
              {{QStringLiteral("LinProcOrigem"), 1}, {QStringLiteral("IdDocOrigem"), enc}, {QStringLiteral("IdLinOrigem"), origem},
               {QStringLiteral("QtProcOrigem"), 2}});
        // This transaction is not committed, so the round without links and the round with them
        // both start from an order line with nothing taken. Committing would leave the first
        // round's invoice in the stock of the second.
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        clsMoveStock ms;
        clsProcessa l;
        l.InserirProcessamento(3, 0, 0, 0);
        l.InserirProcessamento(3, 0, 0, 0);
        ASSERT_TRUE(kvtest::feito(posta(ms, doc, tipoFT, l, regista)));
        EXPECT_EQ(l.NumeroDocProcessados(3), 2);
        EXPECT_EQ(l.NumeroDocProcessados(4), 0);
        // Three places have to agree with the switch: the link row, the 2 units counted as taken
        // on the order line, and the mark on the order document. With the switch off, all three
        // stay at 0 although the posting itself succeeds.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Processa")), regista ? 1 : 0);
        EXPECT_EQ(valor(QStringLiteral("SELECT QuantGastaLinhaDoc FROM LinhaDocumento WHERE IdLinhaDoc = %1").arg(origem)), regista ? 2 : 0);
        EXPECT_EQ(valor(QStringLiteral("SELECT JaProcDoc FROM Documento WHERE IdDocumento = %1").arg(enc)), regista ? 1 : 0);
    }
}

// A line made from a reserved order line reads that line's reservation and date apart from
// the document's other lines: the invoice releases what it takes of the reservation (its row
// found by the order line's date), and a plain line beside it posts as any.
TEST_P(DocumentoStockTest, ALineFromAReservedOrderLineReleasesItsReservation)
{
    // Must be on before the order is posted, since that posting creates the reservation row dated
    // 2024-05-20 that the invoice later has to find.
    config::configBase().ReservaData = true;
    const qint32 tipoEnc = novoTipo(QStringLiteral("EC"), {{QStringLiteral("TipoMovDoc"), 1}, {QStringLiteral("TipoStockDoc"), 2}});
    const qint32 enc = novoDocumento(QStringLiteral("2024-05-01"), {{QStringLiteral("IdTipoDoc"), tipoEnc}, {QStringLiteral("IdEntidade"), 7}});
    const qint32 origem = linha(enc, 1, cafe, 4, {{QStringLiteral("FoiResLinhaDoc"), 1}, {QStringLiteral("DtLimiteEncLinhaDoc"), QStringLiteral("2024-05-20")}});
    QString msg;
    ASSERT_TRUE(postaCommit(enc, tipoEnc, &msg)) << msg.toStdString();
    ASSERT_EQ(valor(QStringLiteral("SELECT QuantidadeRes FROM Reservas WHERE DataEntregaRes = '2024-05-20'")), 4);
    const qint32 doc = novoDocumento(QStringLiteral("2024-05-10"), {{QStringLiteral("IdTipoDoc"), tipoFT}, {QStringLiteral("IdEntidade"), 7}});
    linha(doc, 2, cafe, 3,
          {{QStringLiteral("LinProcOrigem"), 1}, {QStringLiteral("IdDocOrigem"), enc}, {QStringLiteral("IdLinOrigem"), origem},
           {QStringLiteral("QtProcOrigem"), 3}});
    linha(doc, 1, nata, 2);
    ASSERT_TRUE(postaCommit(doc, tipoFT, &msg)) << msg.toStdString();
    // 4 - 3 leaves 1 in the reservation. The row count of 1 shows that the invoice reduced the
    // existing row and did not open a second one under its own date. Coffee stands at 10 - 3 = 7,
    // so the order reserved the goods without taking them out of stock.
    EXPECT_EQ(valor(QStringLiteral("SELECT QuantidadeRes FROM Reservas WHERE DataEntregaRes = '2024-05-20'")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Reservas")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT QuantGastaLinhaDoc FROM LinhaDocumento WHERE IdLinhaDoc = %1").arg(origem)), 3);
    EXPECT_EQ(stock(cafe), 7);
    EXPECT_EQ(stock(nata), 8);
}

TEST_P(DocumentoStockTest, ADatabaseErrorStopsThePostingWithItsMessage)
{
    const qint32 doc = novoDocumento(QStringLiteral("2024-05-10"), {{QStringLiteral("IdTipoDoc"), tipoFT}});
    linha(doc, 1, cafe, 2);
    clsMoveStock ms;
    clsProcessa l;
    // The pattern matches the start of the query that reads D.IdEntidade, with or without a CAST
    // around the column, so it fits both forms of that statement. If the select list is reordered,
    // the pattern must follow, and the check on fired is what shows that it no longer matches.
    db::FaultInjection::failMatching(QStringLiteral("^SELECT (CAST\\()?D\\.IdEntidade"), &cn());
    const platform::Resultado r = posta(ms, doc, tipoFT, l);
    EXPECT_TRUE(db::FaultInjection::fired());
    // Cleared straight after the posting, so that the injected failure cannot reach a later
    // statement on this connection.
    db::FaultInjection::clear();
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(r.texto().startsWith(QStringLiteral("FALHA AO GRAVAR STOCK") + QChar(13))) << r.paraRegisto().toStdString();
    // The fixed prefix has 21 characters and the carriage return makes 22, so a longer text proves
    // that the error's own message follows the prefix.
    EXPECT_GT(r.texto().size(), 22);
}

// A document of two lines, one from a batch in a warehouse, posted and then taken back line
// by line leaves every counter, movement and batch balance as it was; a failure at any
// statement of the posting leaves nothing after the caller's rollback.
TEST_P(DocumentoStockTest, PostedThenRemovedLeavesEverythingAndEachStatementFailedInTurn)
{
    config::configBase().TemArmazens = true;
    const qint32 a1 = novoArmazem(QStringLiteral("A1"));
    exec(QStringLiteral("INSERT INTO ArmProd (Idproduto, IdArmazem, QtStockProduto) VALUES (%1, %2, 10), (%3, %2, 10)").arg(cafe).arg(a1).arg(nata));
    const qint32 lote = insere(QStringLiteral("ProdutoLote"), QStringLiteral("IdLote"),
                               {{QStringLiteral("IdProduto"), nata}, {QStringLiteral("CodLote"), QStringLiteral("L1")}, {QStringLiteral("QtInLote"), 10}});
    exec(QStringLiteral("INSERT INTO ArmazemLote (IdLote, Idproduto, IdArmazem, QtInLote) VALUES (%1, %2, %3, 10)").arg(lote).arg(nata).arg(a1));
    const qint32 doc = novoDocumento(QStringLiteral("2024-05-10"), {{QStringLiteral("IdTipoDoc"), tipoFT}, {QStringLiteral("IdEntidade"), 7}});
    const qint32 l1 = linha(doc, 1, cafe, 2, {{QStringLiteral("IdArmazemLinhaDoc"), a1}});
    const qint32 l2 = linha(doc, 2, nata, 3, {{QStringLiteral("IdArmazemLinhaDoc"), a1}, {QStringLiteral("IdLote"), lote}});
    const auto antes = retrato();
    // The helper runs the write with one statement after another made to fail and compares the
    // listed tables. The id columns are left out because numbers drawn by a rolled-back insert
    // need not be given back. The type is loaded outside the write, so its reads are not among the
    // statements made to fail.
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Produto"), QStringLiteral("ArmProd"), QStringLiteral("Movimento"), QStringLiteral("ProdutoLote"),
                 QStringLiteral("ArmazemLote"), QStringLiteral("MovimentoLote"), QStringLiteral("EncomendaProduto")};
    f.ignoradas = {QStringLiteral("IdMov"), QStringLiteral("IdMovLT"), QStringLiteral("IdEncProd")};
    f.so = &cn();
    const auto tipo = carrega(tipoFT);
    f.escrita = [&] { return postaCommit(doc, *tipo); };
    EXPECT_GE(f.corre(), 8);
    // The stock is down by one posting, 10 - 3 = 7, so the run of failures ended with a single
    // committed success. The undo below depends on that stored posting.
    EXPECT_EQ(stock(nata), 7);
    EXPECT_EQ(valor(QStringLiteral("SELECT QtOutLote FROM ProdutoLote WHERE IdLote = %1").arg(lote)), 3);
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        for (const auto& [id, num] : {std::pair{l1, 1}, std::pair{l2, 2}}) {
            clsMoveStock ms;
            desfazVenda(ms, doc, id, short(num), num == 1 ? cafe : nata);
            ms.Entidade = 7;
            ms.TemArmazens = true;
            ms.ArmazemID = a1;
            ASSERT_TRUE(kvtest::feito(ms.LimpaMovStock()));
        }
        ASSERT_TRUE(t.Commit());
    }
    const auto depois = retrato();
    // Compared table by table, with the rows joined as text, so that a failure names the table and
    // shows its differing rows.
    for (auto it = antes.begin(); it != antes.end(); ++it)
        EXPECT_EQ(depois.value(it.key()).join(u'\n').toStdString(), it.value().join(u'\n').toStdString()) << it.key().toStdString();
}

// Pieces of a linear-unit product: one row per product, warehouse and size (the description
// follows the last movement), taken below zero by a sale of a size never entered and brought
// back by a purchase, each movement logged while the company keeps the log; the undo of the
// sale puts its pieces back and drops its log rows.
TEST_P(DocumentoStockTest, LinearUnitPiecesPerSize)
{
    config::configBase().FazMovLineares = true;
    const qint32 tipoCompra = novoTipo(QStringLiteral("VFA"), {{QStringLiteral("DestTipoDoc"), 2}, {QStringLiteral("TipoMovDoc"), 0}});
    // Writes a line of n pieces of length x and width 1, with the line's quantity also n. The
    // length is what tells the sizes apart in this test.
    auto pecas = [&](qint32 doc, short num, double n, double x, const QString& desc) {
        return linha(doc, num, cafe, n, {{QStringLiteral("NumElemLinhaDoc"), n}, {QStringLiteral("DescElemLinhaDoc"), desc},
                                         {QStringLiteral("DimXLinhaDoc"), x}, {QStringLiteral("DimYLinhaDoc"), 1}, {QStringLiteral("DimZLinhaDoc"), 0}});
    };
    // Renders the stored pieces as length:count:description in order of length, so one string
    // comparison covers the number of rows, the balances and the texts. Descriptions are trimmed
    // so that padding in the column does not count as a difference.
    auto linhas = [&] {
        QStringList r;
        db::Recordset rs = cn().OpenRecordset(
            QStringLiteral("SELECT DimXProduto, NumElemProduto, DescElemProduto FROM ProdutoLinear WHERE IdProduto = %1 ORDER BY DimXProduto").arg(cafe));
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            r << QStringLiteral("%1:%2:%3").arg(rs.Dbl(QStringLiteral("DimXProduto"))).arg(rs.Dbl(QStringLiteral("NumElemProduto")))
                     .arg(rs.Text(QStringLiteral("DescElemProduto")).trimmed());
        return r.join(u' ');
    };
    const qint32 venda = novoDocumento(QStringLiteral("2024-05-10"), {{QStringLiteral("IdTipoDoc"), tipoFT}});
    const qint32 linhaVenda = pecas(venda, 1, 3, 2, QStringLiteral("Tábua"));
    QString msg;
    ASSERT_TRUE(postaCommit(venda, tipoFT, &msg)) << msg.toStdString();
    EXPECT_EQ(linhas(), QStringLiteral("2:-3:Tábua"));
    const qint32 compra = novoDocumento(QStringLiteral("2024-05-10"), {{QStringLiteral("IdTipoDoc"), tipoCompra}, {QStringLiteral("IdEntidade"), 9}});
    pecas(compra, 1, 5, 2, QStringLiteral("Tábua 2x1"));
    pecas(compra, 2, 4, 2.5, QStringLiteral("Tábua"));
    ASSERT_TRUE(postaCommit(compra, tipoCompra, &msg)) << msg.toStdString();
    // The purchase of 5 meets the -3 left by the sale and gives 2, and its description replaces
    // the sale's. The 2.5 length had no row, so it gets its own with 4.
    EXPECT_EQ(linhas(), QStringLiteral("2:2:Tábua 2x1 2.5:4:Tábua"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MovimentoLinear")), 3);
    EXPECT_EQ(valor(QStringLiteral("SELECT SUM(QtMovL) FROM MovimentoLinear WHERE IdLinha = %1").arg(linhaVenda)), -3);

    // The sale's undo, line by line as the annulment of a stored document runs it.
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        clsMoveStock ms;
        // The undo is told the size and number of the pieces, because those pick the row and the
        // amount to give back. The 2 pieces of length 2 become 2 + 3 = 5, the description turns
        // into the one given here, and the log drops from 3 rows to the purchase's 2.
        desfazVenda(ms, venda, linhaVenda, 1, cafe);
        ms.qt = 3;
        ms.UniLinear = true;
        ms.ElementoQt = 3;
        ms.ElementoDesc = QStringLiteral("Tábua");
        ms.ElementoDim_X = 2;
        ms.ElementoDim_Y = 1;
        ASSERT_TRUE(kvtest::feito(ms.LimpaMovStock()));
        ASSERT_TRUE(t.Commit());
    }
    EXPECT_EQ(linhas(), QStringLiteral("2:5:Tábua 2.5:4:Tábua"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MovimentoLinear WHERE IdLinha = %1").arg(linhaVenda)), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MovimentoLinear")), 2);
}

// The plain sale lines of a document update their product rows together: what is stored, the
// per-line result list and the message are what one statement per product gives, whatever the
// mix of lines (a product twice, a guarded line between them, a refusal, a product that is not
// there, a type without values); and a failure at any statement of the joined posting leaves
// nothing.
TEST_P(DocumentoStockTest, ProductRowsWrittenTogetherAsOneByOne)
{
    // Products that allow negative stock need no stock guard in their update. The fixture's two
    // products lack this setting, so a line of theirs among the others is the guarded one in the
    // cases below.
    const Valores livre{{QStringLiteral("StockNegativo"), 1}};
    const qint32 a = novoProduto(QStringLiteral("A"), sobre(livre, {{QStringLiteral("QtStockProduto"), 5}, {QStringLiteral("QtAcIniPMC"), 3},
                                                                    {QStringLiteral("ValAcIniPMC"), 10.5}, {QStringLiteral("PMCProduto"), 2}}));
    const qint32 b = novoProduto(QStringLiteral("B"), sobre(livre, {{QStringLiteral("PMCProduto"), 0.3333}}));
    const qint32 c = novoProduto(QStringLiteral("C"), sobre(livre, {{QStringLiteral("CtrStockProduto"), 1}, {QStringLiteral("PontoEncProduto"), 100}}));
    const qint32 tipoGT = novoTipo(QStringLiteral("GT"), {{QStringLiteral("ActValorDoc"), 0}});
    struct Caso {
        const char* nome;
        qint32 tipo;
        std::vector<std::pair<qint32, double>> linhas;
    };
    const std::vector<Caso> casos{
        {"plain lines", tipoFT, {{a, 2}, {b, 0.375}, {c, 1}}},
        {"a product twice", tipoFT, {{a, 1}, {b, 2}, {a, 3}}},
        {"a guarded line among them", tipoFT, {{a, 1}, {cafe, 2}, {b, 1}}},
        {"a guard that refuses", tipoFT, {{a, 1}, {nata, 30}, {b, 1}}},
        {"quantities only", tipoGT, {{a, 1}, {b, 2.5}}},
        {"a product that is not there", tipoFT, {{a, 1}, {b + 1000, 1}, {c, 1}}},
    };
    struct Resultado {
        bool ok;
        QString msg;
        std::vector<std::tuple<short, qint32, short>> lista;
        QStringList tabelas;
    };
    const QStringList ignoradas{QStringLiteral("IdMov"), QStringLiteral("IdEncProd")};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const qint32 doc = novoDocumento(QStringLiteral("2024-05-10"), {{QStringLiteral("IdTipoDoc"), caso.tipo}});
        short n = 0;
        // The amounts are chosen to have awkward decimals: 0.375 * 1.2345 = 0.4629375 does not fit
        // in four places, so any difference in how the joined and the single updates round would
        // show up in the product rows.
        for (const auto& [produto, qt] : caso.linhas)
            linha(doc, ++n, produto, qt, {{QStringLiteral("LiquidoLinhaDoc"), qt * 1.2345}, {QStringLiteral("PvpLinhaDoc"), 1.2345}});
        const auto tipo = carrega(caso.tipo);
        std::vector<Resultado> r;
        // Both ways start from the same rows, because each run reads its results inside its own
        // transaction and then lets it roll back. The movement and order row ids are left out of
        // the comparison, since the second run may draw new ones.
        for (const bool juntos : {false, true}) {
            db::Transaccao t(cn());
            ASSERT_TRUE(t.ok());
            clsMoveStock ms;
            ms.ProdutosJuntos = juntos;
            clsProcessa l;
            const platform::Resultado p = posta(ms, doc, *tipo, l);
            QStringList tabelas;
            for (const QString& tabela : {QStringLiteral("Produto"), QStringLiteral("Movimento"), QStringLiteral("EncomendaProduto")})
                tabelas << kvtest::CadaFalha::retrato(cn(), tabela, ignoradas);
            r.push_back({p.ok(), p.paraRegisto(), lista(ms), tabelas});
        }
        EXPECT_EQ(r[0].ok, r[1].ok);
        EXPECT_EQ(r[0].msg.toStdString(), r[1].msg.toStdString());
        EXPECT_EQ(r[0].lista, r[1].lista);
        for (int i = 0; i < r[0].tabelas.size(); ++i) EXPECT_EQ(r[0].tabelas[i].toStdString(), r[1].tabelas[i].toStdString());
    }

    // The three lines are for different products that all allow negative stock, so with
    // ProdutosJuntos on, the three updates can become one. A guarded or repeated product here
    // would change the count expected at the end.
    const qint32 doc = novoDocumento(QStringLiteral("2024-05-10"), {{QStringLiteral("IdTipoDoc"), tipoFT}});
    linha(doc, 1, a, 2);
    linha(doc, 2, b, 1);
    linha(doc, 3, c, 1);
    const auto tipo = carrega(tipoFT);
    int instrucoes[2] = {0, 0};
    for (const bool juntos : {false, true}) {
        kvtest::CadaFalha f(cn());
        f.tabelas = {QStringLiteral("Produto"), QStringLiteral("Movimento"), QStringLiteral("EncomendaProduto")};
        f.ignoradas = ignoradas;
        f.so = &cn();
        f.escrita = [&] {
            db::Transaccao t(cn());
            if (!t.ok()) return false;
            clsMoveStock ms;
            ms.ProdutosJuntos = juntos;
            clsProcessa lista;
            return posta(ms, doc, *tipo, lista) && t.Commit();
        };
        // The flag serves as the index, so 0 holds the count for single updates and 1 the count
        // for joined ones. The product counters keep what the successful run stored; the movement
        // and order rows are deleted below so that the second measurement starts without those of
        // the first.
        instrucoes[juntos] = f.corre();
        ASSERT_GT(instrucoes[juntos], 0);
        exec(QStringLiteral("DELETE FROM Movimento"));
        exec(QStringLiteral("DELETE FROM EncomendaProduto"));
    }
    // Three product statements became one (the rows locked in product order by the update's
    // first part); SQLite keeps one a row (no round trips to save, a writer has the whole file).
    EXPECT_EQ(instrucoes[1], engine() == db::Engine::SQLite ? instrucoes[0] : instrucoes[0] - 2);
}

// Two sale points selling the same products: the document's product rows are taken in product
// order whatever its lines' order, so a sale point holding the first one is waited for with
// nothing else held, and the server never has to refuse one of two sales waiting on each other.
TEST_P(DocumentoStockTest, ProductRowsAreTakenInProductOrder)
{
    if (engine() == db::Engine::SQLite) GTEST_SKIP() << "a SQLite writer holds the whole file";
    const Valores livre{{QStringLiteral("StockNegativo"), 1}, {QStringLiteral("QtStockProduto"), 10}};
    const qint32 a = novoProduto(QStringLiteral("A"), livre);
    const qint32 b = novoProduto(QStringLiteral("B"), livre);
    const qint32 doc = novoDocumento(QStringLiteral("2024-05-10"), {{QStringLiteral("IdTipoDoc"), tipoFT}});
    linha(doc, 1, b, 1); // the higher id first
    linha(doc, 2, a, 1);
    // Loaded before the thread starts, because the thread uses this same connection for the
    // posting. The main thread then works through the second connection until the join.
    const auto tipo = carrega(tipoFT);
    db::Connection outro;
    ASSERT_TRUE(outro.Open(connectionString())) << outro.lastError().toStdString();
    auto t = std::make_unique<db::Transaccao>(outro);
    const QString vende = QStringLiteral("UPDATE Produto SET QtStockProduto = QtStockProduto - 1 WHERE IdProduto = %1");
    ASSERT_EQ(outro.Execute(vende.arg(a)), 1) << outro.lastError().toStdString();
    bool postado = false;
    QString msg;
    // The lambda writes postado and msg by reference, so both may be read only after the join. The
    // transaction opens and closes inside the thread, and its locks are gone once the thread ends.
    std::thread posto([&] {
        db::Transaccao tp(cn());
        clsMoveStock ms;
        ms.ProdutosJuntos = true;
        clsProcessa lista;
        const platform::Resultado p = tp.ok() ? posta(ms, doc, *tipo, lista) : platform::Resultado::falha(platform::Falha::Motor, QString());
        postado = p && tp.Commit();
        msg = p.paraRegisto() + cn().lastError();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(400)); // the posting now waits for A
    // The other sale point's next product is not held by the posting that waits.
    ASSERT_GE(outro.Execute(QStringLiteral("SET LOCAL lock_timeout = 3000")), 0);
    // The count and the error text are saved now and checked after the join. A failed assertion
    // between the two could leave the function while the thread is still running.
    const long long feitas = outro.Execute(vende.arg(b));
    const QString erro = outro.lastError();
    // The commit frees the row of A and lets the posting go on. Both sales then count, so each
    // product ends at 10 - 1 - 1 = 8.
    EXPECT_TRUE(t->Commit());
    t.reset();
    posto.join();
    EXPECT_EQ(feitas, 1) << erro.toStdString();
    EXPECT_TRUE(postado) << msg.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(a)), 8);
    EXPECT_EQ(valor(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(b)), 8);
}

// Lines just written posted from memory give what reading them back gives: the same
// movements, counters and links, for each kind of document and line the posting tells apart.
TEST_P(DocumentoStockTest, LinesPostedFromMemoryAsWhenReadBack)
{
    const qint32 servico = novoProduto(QStringLiteral("SERV"), {{QStringLiteral("ControlaStock"), 0}});
    const qint32 menu = novoProduto(QStringLiteral("MENU"), {{QStringLiteral("CompostoProduto"), 1}, {QStringLiteral("StockNegativo"), 1}});
    exec(QStringLiteral("INSERT INTO ProdutoComposto (IdProduto, IdProdutoCompoe, Linha, QtProdutoComposto, OpSTProdutoComposto, "
                        "TPProdutoComposto) VALUES (%1, %2, 1, 1, 1, 1), (%1, %3, 2, 2, 1, 1)")
             .arg(menu)
             .arg(cafe)
             .arg(nata));
    exec(QStringLiteral("UPDATE Produto SET PMCProduto = 0.8125 WHERE IdProduto = %1").arg(cafe));
    const qint32 origem = novoDocumento(QStringLiteral("2024-05-09"), {{QStringLiteral("IdTipoDoc"), tipoFT}});
    // Amounts are given in ten-thousandths: 24567 is 2.4567, and the gross amount is the net plus
    // 0.1. Currency(10), by contrast, is ten whole units.
    const auto l = [](qint32 produto, const char* ref, double qt, qint64 liquido) {
        documento::Linha r;
        r.IdProduto = produto;
        r.RefProduto = QString::fromLatin1(ref);
        r.QuantLinhaDoc = qt;
        r.LiquidoLinhaDoc = Currency::fromRaw(liquido);
        r.IliquidoLinhaDoc = Currency::fromRaw(liquido + 1000);
        r.PVPLinhadoc = Currency::fromRaw(12345);
        r.Desc1LinhaDoc = Currency(10);
        r.DtLimiteEncLinhaDoc = QDate(2024, 5, 10);
        r.DescElemLinhaDoc = QStringLiteral("Mesa 4");
        r.IdArmazemLinhaDoc = 0;
        return r;
    };
    struct Caso {
        const char* nome;
        qint32 tipo;
        std::vector<documento::Linha> linhas;
    };
    const qint32 entrada = novoTipo(QStringLiteral("NC"), {{QStringLiteral("TipoStockDoc"), 1}});
    const qint32 semComposto = novoTipo(QStringLiteral("FS"), {{QStringLiteral("Extra3Doc"), QString(48, u'0') + u'1'}});
    // One document mixes the kinds of line the posting tells apart: a plain product, one without
    // stock control, a line without a product, a negative quantity, and a composite with a
    // fractional quantity. The same lines are then posted under three types.
    std::vector<documento::Linha> venda{l(cafe, "CAFE", 2, 24567), l(servico, "SERV", 1, 50000), l(0, "", 1, 1000), l(nata, "NATA", -1, -12500),
                                        l(menu, "MENU", 1.5, 45000)};
    venda[1].IdDocOrigem = origem; // a sale point's transport document, no line of it
    venda[3].AEspLinhaDoc = 11;
    std::vector<Caso> casos{Caso{"sale", tipoFT, venda}, Caso{"stock in", entrada, venda}, Caso{"components not exploded", semComposto, venda},
                            Caso{"no product lines", tipoFT, {l(0, "", 1, 1000)}}};
    // Amounts of every size a line holds (up to 10^14 ten-thousandths, four decimals, either
    // sign) in each of its money columns: from memory they read as the stored ones do.
    std::mt19937_64 gerador(20270104);
    // First draws a power of ten from 1 to 10^14, then a value below it, so small amounts come up
    // as often as huge ones. With a limit of 100000, for example, the largest result is 99999,
    // which is 9.9999. A limit of 1 gives zero. The fixed seed makes each run produce the same
    // amounts.
    const auto quantia = [&] {
        qint64 limite = 1;
        for (int i = int(gerador() % 15); i > 0; --i) limite *= 10;
        const qint64 r = qint64(gerador() % quint64(limite));
        return Currency::fromRaw(gerador() % 2 ? -r : r);
    };
    // Even rounds are sales and odd ones stock in. The first line of each sells coffee, which has
    // stock control; the other five use the product without it, in quantities from 0.25 to 1.25.
    for (int n = 0; n < 4; ++n) {
        std::vector<documento::Linha> geradas;
        for (int k = 0; k < 6; ++k) {
            documento::Linha g = k == 0 ? l(cafe, "CAFE", 1, 0) : l(servico, "SERV", 0.25 * k, 0);
            for (Currency* v : {&g.LiquidoLinhaDoc, &g.IliquidoLinhaDoc, &g.Desc1LinhaDoc, &g.Desc2LinhaDoc, &g.LiquidoLinhaDocMd,
                                &g.IliquidoLinhaDocMd, &g.PVPLinhadoc, &g.PvpLinhaDocMd})
                *v = quantia();
            geradas.push_back(g);
        }
        casos.push_back({n % 2 ? "generated amounts, stock in" : "generated amounts, sale", n % 2 ? entrada : tipoFT, geradas});
    }
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint32 doc = novoDocumento(QStringLiteral("2024-05-10"), {{QStringLiteral("IdTipoDoc"), c.tipo}, {QStringLiteral("IdEntidade"), 7},
                                                                       {QStringLiteral("CambioDocumento"), 1.5}});
        std::vector<documento::Linha> linhas = c.linhas;
        for (size_t i = 0; i < linhas.size(); ++i) linhas[i].NumLinhaDoc = qint64(i) + 1;
        std::vector<qint32> ids;
        // The lines are stored outside the transactions used below, so that both runs post the
        // same rows. The returned ids must stand in the order of the lines, because the posting
        // from memory pairs line and id by position; the loop after it checks that against the
        // table.
        documento::insereLinhas(cn(), doc, linhas, &ids);
        const db::Recordset guardadas = cn().OpenRecordset(QStringLiteral("SELECT IdLinhaDoc FROM LinhaDocumento WHERE IdDocumento = %1 ORDER BY NumLinhaDoc").arg(doc));
        ASSERT_EQ(guardadas.RecordCount(), int(ids.size()));
        for (db::Recordset g = guardadas; !g.Eof(); g.MoveNext()) EXPECT_EQ(ids[size_t(g.AbsolutePosition())], g.Value(0).toLongLong());
        const auto unidade = carrega(c.tipo);
        struct Resultado {
            bool ok;
            QString msg;
            std::vector<std::tuple<short, qint32, short>> linhas;
            QMap<QString, QStringList> retrato;
        };
        // Runs one of the two postings and collects what it left, reading before the transaction
        // rolls back so that the other run starts from the same state. The poster and the link
        // list are new each time.
        const auto corre = [&](bool memoria) {
            db::Transaccao t(cn());
            EXPECT_TRUE(t.ok());
            clsMoveStock ms;
            ms.setAdoST(&cn());
            clsProcessa ligacoes;
            qint32 fase = 0;
            short barra = 0;
            bool registaProc = true, soNaoLancados = false;
            const platform::Resultado p = memoria ? ms.ActualizarStockLinhas(doc, linhas, ids, *unidade, ligacoes, short(unidade->TipoEntidade()),
                                                                             QDate(2024, 5, 10), fase, barra, registaProc)
                                                  : ms.ActualizarStockDoc(doc, *unidade, ligacoes, short(unidade->TipoEntidade()), QDate(2024, 5, 10),
                                                                          fase, barra, registaProc, soNaoLancados);
            Resultado r{p.ok(), p.paraRegisto(), lista(ms), retrato()};
            // The movements' own ids are the only difference a second run may show.
            db::Recordset m = cn().OpenRecordset(QStringLiteral("SELECT * FROM Movimento ORDER BY IdLinDocQtMov, IdProduto, QtInMov, QtOutMov"));
            EXPECT_TRUE(m.ok()) << m.error().toStdString();
            QStringList movimentos;
            for (; !m.Eof(); m.MoveNext()) {
                QStringList campos;
                for (int i = 0; i < m.FieldCount(); ++i)
                    if (m.FieldName(i).compare(QLatin1String("IdMov"), Qt::CaseInsensitive) != 0) campos << m.Text(i);
                movimentos << campos.join(u'|');
            }
            r.retrato[QStringLiteral("Movimento")] = movimentos;
            // The last prices and dates too: a line's own price reaches only them.
            QStringList precos;
            for (db::Recordset p = cn().OpenRecordset(QStringLiteral("SELECT IdProduto, PUVProduto, PUCProduto, PMCProduto, DtUltVendProduto "
                                                                     "FROM Produto ORDER BY IdProduto"));
                 !p.Eof(); p.MoveNext())
                precos << QStringList{p.Text(0), p.Text(1), p.Text(2), p.Text(3), p.Text(4)}.join(u'|');
            r.retrato[QStringLiteral("Precos")] = precos;
            return r;
        };
        const Resultado lidas = corre(false), emMemoria = corre(true);
        EXPECT_EQ(emMemoria.ok, lidas.ok) << emMemoria.msg.toStdString() << " / " << lidas.msg.toStdString();
        EXPECT_EQ(emMemoria.msg, lidas.msg);
        EXPECT_EQ(emMemoria.linhas, lidas.linhas);
        EXPECT_EQ(emMemoria.retrato, lidas.retrato);
        // Two runs that failed in the same way would also compare equal, so the sales with several
        // lines must in addition have succeeded and written movements. The document without
        // product lines is left out, since it has nothing to post.
        if (c.tipo == tipoFT && linhas.size() > 1) {
            EXPECT_TRUE(lidas.ok) << lidas.msg.toStdString();
            EXPECT_GE(lidas.retrato.value(QStringLiteral("Movimento")).size(), 5); // the composite's two components too
        }
    }
}

// Tests written with TEST_P run only once the suite is instantiated, which this line does for both
// engines; what differs between them is decided inside the tests through engine().
KV_ON_BOTH_ENGINES(DocumentoStockTest);

} // namespace
