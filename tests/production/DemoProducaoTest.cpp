#include "db/Recordset.h"
#include "stock/clsMoveStock.h"
#include "support/DbTest.h"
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
    const qint32 ordem = cn().Scalar(QStringLiteral("SELECT IdOrdem FROM OrdemProducao WHERE CodOrdem = 'OP0001'")).toInt();
    ASSERT_GT(ordem, 0);
    db::Transaccao t(cn());
    ASSERT_TRUE(t.ok());
    clsMoveStock ms;
    ms.setAdoST(&cn());
    bool forcar = false, especial = false, ignora = false;
    ASSERT_TRUE(ms.MudaEstadoOrdem(0, 1, ordem, 1, QDate(2026, 1, 5), forcar, especial, ignora)) << ms.MsgErro().toStdString();
    ASSERT_TRUE(ms.AgendarTodasFases(ordem)) << ms.MsgErro().toStdString();
    ASSERT_TRUE(t.Commit());
    // The top is made in phase 1 and consumed in phase 2: the order delivers only the table.
    const db::Recordset f = cn().OpenRecordset(QStringLiteral("SELECT P.RefProduto, S.Qt FROM OrdemSaidas_Finais AS S INNER JOIN Produto AS P "
                                                              "ON S.IdProduto = P.IdProduto"));
    ASSERT_EQ(f.RecordCount(), 1);
    EXPECT_EQ(f.Text(QStringLiteral("RefProduto")), QStringLiteral("MES001"));
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT QtConsumida FROM OrdemFase_Out AS O INNER JOIN Produto AS P ON O.IdProduto = P.IdProduto "
                                         "WHERE P.RefProduto = 'TAM001'")).toDouble(), 1);
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM OrdemFase WHERE SituacaoFase = 1")).toInt(), 2);
}

KV_ON_BOTH_ENGINES(DemoProducaoTest);

} // namespace
