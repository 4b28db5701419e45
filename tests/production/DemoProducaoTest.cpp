/*
 * Runs two scenarios against a newly created demo company database. The first takes clsMoveStock
 * through confirming order OP0001 and scheduling its phases in one transaction, then reads the
 * outcome back with SQL. The second writes nothing after the set-up: it loads type ENC and follows
 * the order's links to its customer document. The expected counts and codes come from the demo
 * data, so a change there has to be matched here.
 */
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "stock/clsMoveStock.h"
#include "support/DbTest.h"
#include "support/Feito.h"
#include "users/cls2004UserFact.h"

namespace {

// The demo company's production set-up: its order can be confirmed and its phases scheduled.
class DemoProducaoTest : public kvtest::DbTest {};

TEST_P(DemoProducaoTest, OrdemDeDemonstracaoConfirmaEAgenda)
{
    createCompanyDatabase(true);
    users::userFact().CODIGO = QStringLiteral("TESTE");
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM TipoDocumento WHERE DestTipoDoc = 4")).toInt(), 4);
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM ProdDept")).toInt(), 2);
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT ValueCFG FROM ConfigParam WHERE FieldCFG = 'PR_S_QT'")).toString().trimmed(), QStringLiteral("PSQ"));
    // A null id converts to 0, so the assert below stops the test before order 0 reaches the stock
    // calls.
    const qint32 ordem = cn().Scalar(QStringLiteral("SELECT IdOrdem FROM OrdemProducao WHERE CodOrdem = 'OP0001'")).toInt();
    ASSERT_GT(ordem, 0);
    // Confirming and scheduling share this unit: a failed assert leaves the test before Commit, so
    // neither step is committed alone.
    db::Transaccao t(cn());
    ASSERT_TRUE(t.ok());
    clsMoveStock ms;
    ms.setAdoST(&cn());
    bool forcar = false, especial = false, ignora = false;
    ASSERT_TRUE(kvtest::feito(ms.MudaEstadoOrdem(0, 1, ordem, 1, QDate(2026, 1, 5), forcar, especial, ignora)));
    ASSERT_TRUE(kvtest::feito(ms.AgendarTodasFases(ordem)));
    ASSERT_TRUE(t.Commit());
    // The top is made in phase 1 and consumed in phase 2: the order delivers only the table.
    const db::Recordset f = cn().OpenRecordset(QStringLiteral("SELECT P.RefProduto, S.Qt FROM OrdemSaidas_Finais AS S INNER JOIN Produto AS P "
                                                              "ON S.IdProduto = P.IdProduto"));
    // TAM001 is used up inside the order, so a second row would show it listed as a delivery too.
    ASSERT_EQ(f.RecordCount(), 1);
    EXPECT_EQ(f.Text(QStringLiteral("RefProduto")), QStringLiteral("MES001"));
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT QtConsumida FROM OrdemFase_Out AS O INNER JOIN Produto AS P ON O.IdProduto = P.IdProduto "
                                         "WHERE P.RefProduto = 'TAM001'")).toDouble(), 1);
    // The count spans the whole table, so it is 2 only while no other phase has SituacaoFase 1.
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM OrdemFase WHERE SituacaoFase = 1")).toInt(), 2);
}

// The customer order the demo's production order is made for: an internal document, never
// signed, that moves neither stock nor account nor till, tied to the order by its line.
TEST_P(DemoProducaoTest, EncomendaDaOrdemEInternaENaoAssinada)
{
    createCompanyDatabase(true);
    Cls2004Numeracao tipo;
    tipo.setAdoNum(&cn());
    // Id 0 with a code selects the type by its code.
    ASSERT_TRUE(kvtest::feito(tipo.CarregaDocumento(0, QStringLiteral("ENC"))));
    EXPECT_FALSE(tipo.SAFTAssinarProperty());
    EXPECT_FALSE(tipo.SAFTAssinar(QDate(2026, 1, 2)));
    EXPECT_TRUE(tipo.DocTipoInterno());
    const db::Recordset t = cn().OpenRecordset(QStringLiteral("SELECT MovStockDoc, TipoCCDoc, FazMovTesDoc FROM TipoDocumento WHERE CodTipoDoc = 'ENC'"));
    // An empty text also converts to 0, so the row must exist before the zeros in the loop prove
    // anything.
    ASSERT_FALSE(t.Eof());
    for (const char* c : {"MovStockDoc", "TipoCCDoc", "FazMovTesDoc"}) EXPECT_EQ(t.Text(QString::fromLatin1(c)).toInt(), 0) << c;
    // The inner joins drop the order when its document or its line is not found, so one row proves
    // both links. COALESCE makes a null signature read as an empty one.
    const db::Recordset d = cn().OpenRecordset(QStringLiteral("SELECT D.TxtNumDocumento, COALESCE(D.SAFT_Assinatura, '') AS Assinatura, L.RefProduto "
                                                              "FROM OrdemProducao AS O INNER JOIN Documento AS D ON D.IdDocumento = O.IdEntidade "
                                                              "INNER JOIN LinhaDocumento AS L ON L.IdLinhaDoc = O.IdLinhaDoc "
                                                              "WHERE O.CodOrdem = 'OP0001' AND O.TipoDestOrdem = 2"));
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.Text(QStringLiteral("TxtNumDocumento")), QStringLiteral("ENC A/1"));
    EXPECT_TRUE(d.Text(QStringLiteral("Assinatura")).isEmpty());
    EXPECT_EQ(d.Text(QStringLiteral("RefProduto")).trimmed(), QStringLiteral("MES001"));
    // An id that no row uses also counts 0, so this literal has to follow the demo data.
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Movimento WHERE IdDocQtMov = 90001")).toInt(), 0);
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = 90001")).toInt(), 0);
}

KV_ON_BOTH_ENGINES(DemoProducaoTest);

} // namespace
