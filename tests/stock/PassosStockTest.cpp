/*
 * Posts whole documents through ActualizarStockDoc and closes orders through EncerrarEncProposta,
 * then checks the quantities released, the rows reported to the support database and the link from
 * a return to its delivery. Tests first insert the document type, the document and its lines, then
 * hand over ids, since the poster reads the rest from those rows. posta, desfazLinha and encerra
 * each work in a transaction of their own and commit only on success. The support database name is
 * shared configuration, set by one test and cleared in TearDown.
 */
#include "StockDb.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/clsProcessa.h"
#include "stock/clsMoveStock.h"
#include "support/Falhas.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace {

using kvtest::StockDb;
using kvtest::Valores;

// Steps around the line posting reached through whole documents: closing orders, invoiced
// quantities reported to the outside order system, returns of a delivery.
class PassosStockTest : public StockDb {
protected:
    void SetUp() override
    {
        StockDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        cafe = novoProduto(QStringLiteral("CAFE"), {{QStringLiteral("QtStockProduto"), 50}});
        // The last two numbers pick the stock operation: 1 and 0 make the invoice a stock exit, 1
        // and 2 make EC a customer order.
        tipoFT = tipo(QStringLiteral("FT"), 1, 0);
        tipoEC = tipo(QStringLiteral("EC"), 1, 2);
    }
    void TearDown() override
    {
        // The configuration object outlives the test, so a name left here would reach the next
        // one.
        config::configBase().BDApoio.clear();
        StockDb::TearDown();
    }

    // Inserts a document type that moves both quantity and value. The extra columns are appended
    // to the defaults and do not replace them.
    qint32 tipo(const QString& codigo, int tipoMov, int tipoStock, const Valores& extra = {})
    {
        Valores v{{QStringLiteral("CodTipoDoc"), codigo}, {QStringLiteral("DesTipoDoc"), codigo}, {QStringLiteral("DestTipoDoc"), 1},
                  {QStringLiteral("IdTipoLinhaCC"), QStringLiteral("0")}, {QStringLiteral("MovStockDoc"), 1},
                  {QStringLiteral("TipoMovDoc"), tipoMov}, {QStringLiteral("TipoStockDoc"), tipoStock},
                  {QStringLiteral("ActQuantDoc"), 1}, {QStringLiteral("ActValorDoc"), 1}};
        for (const auto& e : extra) v.push_back(e);
        return insere(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"), v);
    }
    // The net value follows from the fixed price of 2, so a line of 4 units is worth 8. Extra
    // columns carry reservation or origin data.
    qint32 linha(qint32 doc, short num, qint32 produto, double qt, const Valores& extra = {})
    {
        Valores v{{QStringLiteral("NumLinhaDoc"), num}, {QStringLiteral("LiquidoLinhaDoc"), qt * 2}, {QStringLiteral("PvpLinhaDoc"), 2},
                  {QStringLiteral("RefProduto"), QStringLiteral("CAFE")}};
        for (const auto& e : extra) v.push_back(e);
        return novaLinha(doc, produto, qt, v);
    }
    // Posts a stored document with its type loaded through the numbering object. The posting date
    // passed is 2024-05-10 whatever date the document has, and semControlo is on unless the caller
    // turns it off.
    bool posta(qint32 doc, qint32 t, QString* msg = nullptr, bool semControlo = true)
    {
        db::Transaccao tr(cn());
        if (!tr.ok()) return false;
        Cls2004Numeracao n;
        n.setAdoNum(&cn());
        EXPECT_TRUE(n.CarregaDocumento(t, QString()));
        clsMoveStock ms;
        ms.setAdoST(&cn());
        ms.SemControlo = semControlo;
        clsProcessa lista;
        qint32 fase = 0;
        short barra = 0;
        bool regista = true, so = false;
        const platform::Resultado resposta = ms.ActualizarStockDoc(doc, n, lista, 1, QDate(2024, 5, 10), fase, barra, regista, so);
        if (msg) *msg = resposta.texto();
        // A refusal skips the commit, and the transaction is rolled back when tr goes out of
        // scope.
        const bool ok = resposta && tr.Commit();
        return ok;
    }
    // Undoes one line with the poster's fields set by hand. Entity kind and stock operation must
    // be those the document was posted with, for example 1 and 10 for an invoice, and entity 7 is
    // the one the tests give their documents.
    bool desfazLinha(qint32 doc, qint32 lin, short entidade, short operacao, double qt, QString* msg = nullptr)
    {
        db::Transaccao t(cn());
        if (!t.ok()) return false;
        clsMoveStock ms;
        ms.setAdoST(&cn());
        ms.setOperacao(operacao);
        ms.setTipoEntidade(entidade);
        ms.DATA = QStringLiteral("2024-05-10");
        ms.DocActual = doc;
        ms.LinActual = lin;
        ms.Linha = 1;
        ms.Entidade = 7;
        ms.Produto = cafe;
        ms.RefProduto = QStringLiteral("CAFE");
        ms.qt = qt;
        const platform::Resultado resposta = ms.LimpaMovStock();
        if (msg) *msg = resposta.texto();
        const bool ok = resposta && t.Commit();
        return ok;
    }
    // Closes an order when enc is true and a proposal when it is false, with 2024-06-01 as the
    // closing date. Unlike in posta, msg is written without a null check, so callers must pass
    // one.
    bool encerra(bool enc, qint32 doc, short tipoEnt, QString* msg)
    {
        db::Transaccao t(cn());
        if (!t.ok()) return false;
        clsMoveStock ms;
        ms.setAdoST(&cn());
        qint32 ent = 7;
        QDate d(2024, 6, 1);
        const platform::Resultado resposta = ms.EncerrarEncProposta(enc, doc, ent, tipoEnt, d);
        *msg = resposta.texto();
        const bool ok = resposta && t.Commit();
        return ok;
    }

    qint32 cafe = 0, tipoFT = 0, tipoEC = 0;
};

TEST_P(PassosStockTest, ClosingAWholeOrderReleasesItsLinesAndClosesIt)
{
    const qint32 enc = novoDocumento(QStringLiteral("2024-05-01"), {{QStringLiteral("IdTipoDoc"), tipoEC}, {QStringLiteral("IdEntidade"), 7}});
    // Only this line asks for a reservation, so 7 units are on order after the posting but just 4
    // are reserved.
    linha(enc, 1, cafe, 4, {{QStringLiteral("FoiResLinhaDoc"), 1}, {QStringLiteral("DtLimiteEncLinhaDoc"), QStringLiteral("2024-05-20")}});
    const qint32 l2 = linha(enc, 2, cafe, 3);
    // A text line, with no product and no quantity; it has nothing to release but must still be
    // closed with the others.
    const qint32 texto = linha(enc, 3, 0, 0);
    QString msg;
    ASSERT_TRUE(posta(enc, tipoEC, &msg)) << msg.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT AcQtEncCliProduto FROM Produto")), 7);
    EXPECT_EQ(valor(QStringLiteral("SELECT QuantidadeRes FROM Reservas")), 4);
    // One line already partly invoiced: its remainder is what is released.
    exec(QStringLiteral("UPDATE LinhaDocumento SET QuantGastaLinhaDoc = 1, ProcLinhaDoc = 1 WHERE IdLinhaDoc = %1").arg(l2));
    exec(QStringLiteral("UPDATE Produto SET AcQtEncCliProduto = AcQtEncCliProduto - 1"));
    exec(QStringLiteral("UPDATE MovimentoEnc SET QtProcMovEnc = 1 WHERE IdLinhaDoc = %1").arg(l2));

    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Produto"), QStringLiteral("Reservas"), QStringLiteral("MovimentoEnc"), QStringLiteral("LinhaDocumento"),
                 QStringLiteral("Documento")};
    // Identity values may differ between attempts after a rollback, so they are left out of the
    // comparison.
    f.ignoradas = {QStringLiteral("IdRes"), QStringLiteral("IdMovEnc")};
    f.so = &cn();
    f.toleradas = QStringLiteral("InfoBase");
    f.escrita = [&] { return encerra(true, enc, 1, &msg); };
    // The run ends with the order closed and committed; the checks below read that state.
    EXPECT_GE(f.corre(), 6) << msg.toStdString();
    // Releases 4 + 2. Had the full 3 of the second line been released, the counter would end at
    // -1.
    EXPECT_EQ(valor(QStringLiteral("SELECT AcQtEncCliProduto FROM Produto")), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Reservas")), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MovimentoEnc")), 0);
    // State 3 marks a line as closed, and the count of 3 includes the text line.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = %1 AND ProcLinhaDoc = 3").arg(enc)), 3);
    const db::Recordset d = cn().OpenRecordset(QStringLiteral("SELECT JaProcDoc, DataFimDocumento FROM Documento WHERE IdDocumento = %1").arg(enc));
    EXPECT_EQ(d.Long(QStringLiteral("JaProcDoc")), 3);
    EXPECT_EQ(d.Text(QStringLiteral("DataFimDocumento")), QStringLiteral("2024-06-01"));
    EXPECT_EQ(valor(QStringLiteral("SELECT ProcLinhaDoc FROM LinhaDocumento WHERE IdLinhaDoc = %1").arg(texto)), 3);
    // Already closed: nothing to release, and the document no longer closes.
    EXPECT_FALSE(encerra(true, enc, 1, &msg));
    EXPECT_EQ(msg, QStringLiteral("Falhou o Encerramento final da encomenda."));
}

TEST_P(PassosStockTest, ClosingRefusals)
{
    QString msg;
    // An internal proposal with an open line.
    const qint32 prop = novoDocumento(QStringLiteral("2024-05-01"));
    linha(prop, 1, cafe, 2);
    EXPECT_FALSE(encerra(false, prop, 0, &msg));
    EXPECT_EQ(msg, QStringLiteral("Não existem propostas internas..."));
    // A line of quantity 0 that was partly processed is refused by the closing guard.
    const qint32 enc = novoDocumento(QStringLiteral("2024-05-01"));
    // The document's only line is given number 4, so the refusal text shows that the message uses
    // the stored line number and not a position.
    const qint32 l4 = linha(enc, 4, cafe, 0, {{QStringLiteral("QuantGastaLinhaDoc"), 1}});
    exec(QStringLiteral("INSERT INTO MovimentoEnc (IdLinhaDoc, IdProduto, QtMovEnc, QtProcMovEnc) VALUES (%1, %2, 0, 1)").arg(l4).arg(cafe));
    EXPECT_FALSE(encerra(true, enc, 0, &msg));
    EXPECT_EQ(msg, QStringLiteral("A Linha Nº4 c/ informação Inválida de Processamento"));
    // A line of quantity 0 with nothing processed closes without a release.
    const qint32 enc2 = novoDocumento(QStringLiteral("2024-05-01"));
    // Differs from the refused line in having nothing processed and no order record.
    linha(enc2, 1, cafe, 0);
    EXPECT_TRUE(encerra(true, enc2, 0, &msg)) << msg.toStdString();
}

// Invoiced quantities of orders that came from the outside order system go to its support
// database (a schema on PostgreSQL, an attached file on SQLite) and to the local copy.
TEST_P(PassosStockTest, InvoicedQuantitiesOfOutsideOrdersAreReported)
{
    // One layout serves both engines; only the type of the date column is filled in later,
    // TIMESTAMP on PostgreSQL and TEXT on SQLite.
    const QString tabela = QStringLiteral(" (Numero VARCHAR(50), LinhaDocumento INTEGER, IdLinhaDocEC INTEGER, IdDocumentoEC INTEGER, "
                                          "IdLinhaDocFT INTEGER, IdDocumentoFT INTEGER, OperadorDV VARCHAR(10), DataHoraDV %1, "
                                          "Operacao INTEGER, Quantidade NUMERIC(19,4))");
    if (engine() == db::Engine::PostgreSQL) {
        exec(QStringLiteral("CREATE SCHEMA apoio"));
        exec(QStringLiteral("CREATE TABLE apoio.QtFaturada") + tabela.arg(QStringLiteral("TIMESTAMP")));
    } else {
        // The support file beside the company file, made by the outside system.
        const db::Recordset f = cn().OpenRecordset(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'"));
        const QString ficheiro = QFileInfo(f.Text(QStringLiteral("file"))).dir().filePath(QStringLiteral("apoio.db"));
        // A second connection creates the file and goes out of scope with this block, before the
        // postings use the support database.
        db::Connection apoio;
        apoio.CriaFicheiro = true;
        ASSERT_TRUE(apoio.Open(QStringLiteral("Provider=SQLite;Data Source=") + ficheiro)) << apoio.lastError().toStdString();
        ASSERT_GE(apoio.Execute(QStringLiteral("CREATE TABLE QtFaturada") + tabela.arg(QStringLiteral("TEXT"))), 0);
    }
    // The same name serves both engines: the schema created above, or the name under which the
    // SQLite file is attached, so the query on apoio.QtFaturada works on either.
    config::configBase().BDApoio = QStringLiteral("apoio");
    const qint32 enc = novoDocumento(QStringLiteral("2024-05-01"), {{QStringLiteral("IdTipoDoc"), tipoEC}, {QStringLiteral("IdEntidade"), 7},
                                                                   {QStringLiteral("TipoOriDocumento"), 15}});
    const qint32 origem = linha(enc, 1, cafe, 10);
    ASSERT_TRUE(posta(enc, tipoEC));
    exec(QStringLiteral("INSERT INTO DocExternoLin (IdDocumento, IdLinhaDoc, NumDocExt, NumLinExt) VALUES (%1, %2, 'K100', 7)").arg(enc).arg(origem));
    // Creates an invoice line of q units that processes the order line and posts it. Returns the
    // document id, or 0 when the posting is refused. The document is inserted before posta opens
    // its transaction, so a refusal leaves it stored without stock.
    auto fatura = [&](double q, QString* msg, qint32* lin = nullptr) {
        const qint32 doc = novoDocumento(QStringLiteral("2024-05-10"), {{QStringLiteral("IdTipoDoc"), tipoFT}, {QStringLiteral("IdEntidade"), 7}});
        const qint32 l = linha(doc, 1, cafe, q, {{QStringLiteral("LinProcOrigem"), 1}, {QStringLiteral("IdDocOrigem"), enc},
                                                 {QStringLiteral("IdLinOrigem"), origem}, {QStringLiteral("QtProcOrigem"), q}});
        if (lin) *lin = l;
        // With the controls on: without them a link that cannot be recorded is dropped.
        return posta(doc, tipoFT, msg, false) ? doc : 0;
    };
    QString msg;
    qint32 lin = 0;
    const qint32 ft = fatura(3, &msg, &lin);
    ASSERT_NE(ft, 0) << msg.toStdString();
    // The undo adds a row of its own and does not remove the first one, which is why two rows are
    // expected.
    ASSERT_TRUE(desfazLinha(ft, lin, 1, 10, 3, &msg)) << msg.toStdString();
    for (const QString& t : {QStringLiteral("apoio.QtFaturada"), QStringLiteral("DocExternoQtF")}) {
        SCOPED_TRACE(t.toStdString());
        db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT Numero, LinhaDocumento, IdLinhaDocEC, IdDocumentoEC, IdLinhaDocFT, "
                                                             "IdDocumentoFT, OperadorDV, Operacao, Quantidade, DataHoraDV FROM ")
                                              + t + QStringLiteral(" ORDER BY Operacao"));
        ASSERT_TRUE(rs.ok()) << rs.error().toStdString();
        ASSERT_EQ(rs.RecordCount(), 2);
        // Sorted by Operacao, so the index doubles as the expected code: 0 for the posting, 1 for
        // the undo. The quantity is a positive 3 in both; only the code tells them apart.
        for (int op = 0; op < 2; ++op, rs.MoveNext()) {
            EXPECT_EQ(rs.Text(QStringLiteral("Numero")), QStringLiteral("K100"));
            EXPECT_EQ(rs.Long(QStringLiteral("LinhaDocumento")), 7);
            EXPECT_EQ(rs.Long(QStringLiteral("IdLinhaDocEC")), origem);
            EXPECT_EQ(rs.Long(QStringLiteral("IdDocumentoEC")), enc);
            EXPECT_EQ(rs.Long(QStringLiteral("IdLinhaDocFT")), lin);
            EXPECT_EQ(rs.Long(QStringLiteral("IdDocumentoFT")), ft);
            EXPECT_EQ(rs.Text(QStringLiteral("OperadorDV")), QStringLiteral("TESTE"));
            EXPECT_EQ(rs.Long(QStringLiteral("Operacao")), op);
            EXPECT_EQ(rs.Cur(QStringLiteral("Quantidade")), Currency(3));
        }
    }
    // Date and time to the second take 10 + 1 + 8 = 19 characters, so a date alone would fail
    // here.
    EXPECT_EQ(cn().OpenRecordset(QStringLiteral("SELECT DataHoraDV FROM DocExternoQtF")).Text(QStringLiteral("DataHoraDV")).size(), 19);
    // No link row, two link rows: the count is in the message and the rollback leaves nothing.
    for (const int n : {0, 2}) {
        // Each round starts from an empty table, so the number in the message is exactly n.
        exec(QStringLiteral("DELETE FROM DocExternoLin"));
        for (int i = 0; i < n; ++i)
            exec(QStringLiteral("INSERT INTO DocExternoLin (IdDocumento, IdLinhaDoc, NumDocExt, NumLinExt) VALUES (%1, %2, 'K100', 7)").arg(enc).arg(origem));
        EXPECT_EQ(fatura(1, &msg), 0);
        EXPECT_EQ(msg, QStringLiteral("Falha ao inserir dados na tabela QtFaturada (%1...").arg(n));
    }
    // Still the two rows from the invoice of 3 and its undo; the refused invoices added none.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM DocExternoQtF")), 2);
    // A support database name that is not a plain name is refused, not run.
    config::configBase().BDApoio = QStringLiteral("apoio; DROP TABLE Produto");
    // The loop left two link rows, so there are now three. The expected text is nevertheless the
    // one about the name, not the one about the count.
    exec(QStringLiteral("INSERT INTO DocExternoLin (IdDocumento, IdLinhaDoc, NumDocExt, NumLinExt) VALUES (%1, %2, 'K100', 7)").arg(enc).arg(origem));
    EXPECT_EQ(fatura(1, &msg), 0);
    EXPECT_TRUE(msg.contains(QStringLiteral("Nome da base de dados de apoio inválido"))) << msg.toStdString();
}

// A quantity-only delivery returned by a customer document that processes it: the return
// is linked to the delivery's movement, which gives the quantity back.
TEST_P(PassosStockTest, ReturnOfADeliveryIsLinkedToItsMovement)
{
    const qint32 tipoGR = tipo(QStringLiteral("GR"), 1, 0, {});
    // Set afterwards because tipo already lists ActValorDoc among its defaults; passed as an
    // extra, the column would be there twice.
    exec(QStringLiteral("UPDATE TipoDocumento SET ActValorDoc = 0 WHERE IdTipoDoc = %1").arg(tipoGR));
    // Movement type 0 makes this document bring stock in, where the delivery's type 1 takes it
    // out.
    const qint32 tipoDV = tipo(QStringLiteral("DV"), 0, 0, {});
    exec(QStringLiteral("UPDATE TipoDocumento SET ActValorDoc = 0 WHERE IdTipoDoc = %1").arg(tipoDV));
    const qint32 gr = novoDocumento(QStringLiteral("2024-05-01"), {{QStringLiteral("IdTipoDoc"), tipoGR}, {QStringLiteral("IdEntidade"), 7}});
    const qint32 origem = linha(gr, 1, cafe, 5);
    QString msg;
    ASSERT_TRUE(posta(gr, tipoGR, &msg)) << msg.toStdString();
    const qint32 dv = novoDocumento(QStringLiteral("2024-05-10"), {{QStringLiteral("IdTipoDoc"), tipoDV}, {QStringLiteral("IdEntidade"), 7}});
    // The origin columns name the delivery line and say that 2 of its 5 units come back.
    linha(dv, 1, cafe, 2, {{QStringLiteral("LinProcOrigem"), 1}, {QStringLiteral("IdDocOrigem"), gr}, {QStringLiteral("IdLinOrigem"), origem},
                           {QStringLiteral("QtProcOrigem"), 2}});
    ASSERT_TRUE(posta(dv, tipoDV, &msg)) << msg.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT QtDV FROM MovimentoDV")), 2);
    // The delivery's own movement is reduced, from 5 out to 5 - 2 = 3, and is found through the id
    // of the delivery line.
    EXPECT_EQ(valor(QStringLiteral("SELECT QtOutMov FROM Movimento WHERE IdLinDocQtMov = %1").arg(origem)), 3);
    // The date is that of the return, not the delivery's 2024-05-01.
    EXPECT_EQ(cn().OpenRecordset(QStringLiteral("SELECT DtUltDevCliProduto FROM Produto")).Text(QStringLiteral("DtUltDevCliProduto")),
              QStringLiteral("2024-05-10"));
}

// Parameterised tests run only once instantiated; the branch on engine() above relies on both
// engines being covered.
KV_ON_BOTH_ENGINES(PassosStockTest);

} // namespace
