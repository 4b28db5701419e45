#include "pos/ContaEmitidaTeste.h"
#include "support/Falhas.h"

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
    exec(QStringLiteral("UPDATE MesaPedidoLinha SET IdDocumento = %1, IdLinhaDoc = %2").arg(conta).arg(linhaDoc));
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

KV_ON_BOTH_ENGINES(AnulaGuiaTest);

} // namespace
