#include "pos/ContaEmitidaTeste.h"
#include "support/Falhas.h"
#include "support/OperadorServidor.h"

#include <QScopeGuard>

namespace {

using AnulaGuiaTest = kvtest::ContaEmitida;

// A line linked to a document line cancels the bill only; lines of another table keep their link.
TEST_P(AnulaGuiaTest, LinkedLineCancelsTheBillAndUnlinksTheTable)
{
    EXPECT_EQ(estado(), "111 M1:2 M2:1");
    ASSERT_EQ(anula(linhaDoc), tables::ResultadoAnulaGuia::Anulada) << texto.toStdString();
    EXPECT_EQ(estado(), "211 M1:0 M2:1");
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1' AND IdDocumento = 0 AND IdLinhaDoc = 0")).toInt(), 2);
}

// Without a document line the bill's closed origins go with it; a bill with none among its
// origins is cancelled on its own.
TEST_P(AnulaGuiaTest, BillOfWholeDocumentsCancelsItsClosedOrigins)
{
    ASSERT_EQ(anula(0), tables::ResultadoAnulaGuia::Anulada) << texto.toStdString();
    EXPECT_EQ(estado(), "222 M1:0 M2:1");

    exec(QStringLiteral("UPDATE Documento SET Facturado = 1 WHERE IdDocumento = %1").arg(conta));
    // Linked again as its bill's unit linked them, long ago: the owner's hand here.
    ASSERT_EQ(cnDono().Execute(QStringLiteral("UPDATE MesaPedidoLinha SET IdDocumento = %1, IdLinhaDoc = %2").arg(conta).arg(linhaDoc)), 3);
    ASSERT_EQ(anula(0), tables::ResultadoAnulaGuia::Anulada) << texto.toStdString(); // origins already cancelled
    EXPECT_EQ(estado(), "222 M1:0 M2:1");
}

// A refusal anywhere leaves the bill, its origins and the lines as they were.
TEST_P(AnulaGuiaTest, RefusalsLeaveEverything)
{
    exec(QStringLiteral("UPDATE Documento SET ExpDocSAFT = 1 WHERE IdDocumento = %1").arg(origem2));
    EXPECT_EQ(anula(0), tables::ResultadoAnulaGuia::Recusada);
    EXPECT_EQ(texto, "Documento exportado em SAFT. Não pode anular Documento!");
    EXPECT_EQ(estado(), "111 M1:2 M2:1");

    EXPECT_EQ(anula(linhaDoc, QStringLiteral("M3")), tables::ResultadoAnulaGuia::Recusada);
    EXPECT_EQ(texto, "Mesa sem linha(s) para anular");
    EXPECT_EQ(estado(), "111 M1:2 M2:1");

    exec(QStringLiteral("UPDATE Documento SET Facturado = 2 WHERE IdDocumento = %1").arg(conta));
    EXPECT_EQ(anula(linhaDoc), tables::ResultadoAnulaGuia::Recusada);
    EXPECT_EQ(texto, "Documento em Aberto ou Anulado não pode ser Anulado.");
    EXPECT_EQ(estado(), "211 M1:2 M2:1");
}

TEST_P(AnulaGuiaTest, AFailedStatementLeavesNothing)
{
    kvtest::CadaFalha f(cn());
    f.tabelas = {"Documento", "MesaPedidoLinha", "DocumentoSAFT"};
    f.toleradas = QStringLiteral("^INSERT INTO InfoBase"); // the state-change log entry
    f.escrita = [&] {
        try {
            return anula(0) == tables::ResultadoAnulaGuia::Anulada;
        } catch (const db::DbError&) {
            return false;
        }
    };
    EXPECT_GT(f.corre(), 6);
}

// The engine failing under the annulment is thrown as the database error it is, never
// returned as a refusal the operator could act on.
TEST_P(AnulaGuiaTest, TheEnginesFailureIsNotARefusal)
{
    db::FaultInjection::failMatching(QStringLiteral("^SELECT \\* FROM Documento WHERE IdDocumento"), &cn());
    EXPECT_THROW(anula(0), db::DbError);
    EXPECT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    EXPECT_EQ(estado(), "111 M1:2 M2:1");
}

// On PostgreSQL a signed bill and its origins are cancelled by an operator with neither the
// state change's nor the replacement's right as the table's screen lets him: the server asks
// right 314 only while a line of the table on it is printed on the bill.
TEST_P(AnulaGuiaTest, TheServerLetsTheTableCancelItsSignedBillAsTheScreenDoes)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite has no server to ask";
    ASSERT_GE(cnDono().Execute(QStringLiteral("UPDATE Documento SET SAFT_Assinatura = 'QUFB', SAFT_TxtNo = 'CT A/' || NumDocumento "
                                              "WHERE IdDocumento IN (%1, %2, %3)").arg(conta).arg(origem1).arg(origem2)), 3)
        << cnDono().lastError().toStdString();
    ASSERT_GE(cnDono().Execute(QStringLiteral("UPDATE MesaPedidoLinha SET IdLinhaDoc = 0, StContaLinPM = 1")), 3);
    const auto fim = qScopeGuard([] { users::userFact().CODIGO = QStringLiteral("TESTE"); });
    users::userFact().CODIGO = QStringLiteral("CAIXA");
    kvtest::entraOperador(cnDono(), cn(), QStringLiteral("CAIXA"), QStringLiteral("1234"), permissoes::Nenhuma());
    if (HasFatalFailure()) return;
    EXPECT_EQ(anula(0), tables::ResultadoAnulaGuia::Recusada);
    EXPECT_TRUE(texto.contains(QStringLiteral("o operador CAIXA não tem o direito de anular documentos"))) << texto.toStdString();
    EXPECT_EQ(estado(), "111 M1:0 M2:0");

    ASSERT_GE(cnDono().Execute(QStringLiteral("UPDATE MesaPedidoLinha SET StContaLinPM = 0 WHERE CodMesa = 'M1'")), 2);
    ASSERT_EQ(anula(0), tables::ResultadoAnulaGuia::Anulada) << texto.toStdString();
    EXPECT_EQ(estado(), "222 M1:0 M2:0");
}

KV_ON_BOTH_ENGINES(AnulaGuiaTest);

} // namespace
