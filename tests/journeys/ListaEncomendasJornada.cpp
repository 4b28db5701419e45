// The order list of a busy shop: 600 customer orders of today (of an order type the shop's
// installer filed) in the demo company, more than the list reads at once. The supervisor opens "Lista de Encomendas" from the options menu,
// pages down with the keyboard until an order of a later page shows, and closes that order
// with "Encerrar Encomenda": it is the order he picked that ends closed, and the list, read
// again, no longer shows it.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

#include <QDate>

// A namespace of its own: the journeys are compiled in unity batches.
namespace listaencomendas {
using jornada::Jornada;

class ListaEncomendasJornada : public testing::TestWithParam<jornada::Motor> {};

// The shown row holding a cell that starts with `inicio` (-1 when none is read yet).
int linhaCom(const QList<QStringList>& t, const QString& inicio)
{
    for (int r = 0; r < t.size(); ++r)
        for (const QString& c : t[r])
            if (c.startsWith(inicio)) return r;
    return -1;
}

TEST_P(ListaEncomendasJornada, UmaEncomendaDeUmaPaginaSeguinteEncerrada)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    // A customer-order type of the shop's own ("ECL A/n"), orders 1001-1600 of it, one line each ("Bolo <n>").
    const QString tipo = QStringLiteral("(SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'ECL')");
    // A product of the demo's with its stock in a warehouse.
    const QString produto = QStringLiteral("(SELECT MIN(Idproduto) FROM ArmProd WHERE Idproduto > 0)");
    const QString armazem = QStringLiteral("(SELECT MIN(IdArmazem) FROM ArmProd WHERE Idproduto = %1)").arg(produto);
    const QString serie = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1001 UNION ALL SELECT i + 1 FROM n WHERE i < 1600) ");
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    ASSERT_NO_THROW(j.instala(
        {QStringLiteral("INSERT INTO TipoDocumento (CodTipoDoc, DesTipoDoc, SerieTipoDoc, TipoStockDoc, DestTipoDoc, ActivoDoc, TodosUsamDoc, Registo, "
                        "ControloUser, ControloData) VALUES ('ECL', 'Encomenda de Cliente', 'A', 2, 1, 1, 1, '2026-01-01', 'SYS', '2026-01-01')"),
         serie + QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, IdProduto, RefProduto, DesProduto, QuantLinhaDoc, "
                                "QuantGastaLinhaDoc, ProcLinhaDoc, IdArmazemLinhaDoc) SELECT 7000000 + i, 1, %1, 'BL', 'Bolo ' || CAST(i AS VARCHAR(10)), 2, 0, 1, %2 FROM n")
                        .arg(produto, armazem),
         serie + QStringLiteral("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento, TxtNumDocumento, DataEmiDocumento, IdEntidade, "
                                "TipoDestDocumento, Facturado, JaProcDoc, IdArmazemRef) SELECT 7000000 + i, %1, i, "
                                "(SELECT CodTipoDoc || ' ' || SerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = %1) || '/' || CAST(i AS VARCHAR(10)), "
                                "'%2', (SELECT MIN(IdEntidade) FROM Cliente), 1, 1, 0, %3 FROM n")
                        .arg(tipo, hoje, armazem),
         // What taking the orders would have kept: each line's order record, the quantities on
         // order of its product.
         QStringLiteral("INSERT INTO MovimentoEnc (IdLinhaDoc, IdProduto) SELECT IdLinhaDoc, IdProduto FROM LinhaDocumento WHERE IdDocumento > 7000000"),
         QStringLiteral("UPDATE Produto SET AcQtEncCliProduto = AcQtEncCliProduto + 1200 WHERE IdProduto = %1").arg(produto),
         QStringLiteral("UPDATE ArmProd SET AcQtEncCliProduto = AcQtEncCliProduto + 1200 WHERE Idproduto = %1 AND IdArmazem = %2").arg(produto, armazem)}));
    const QString alvo = QStringLiteral("BL - Bolo 1450");
    int lidasPrimeiro = 0, lidasDepois = 0;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        jornada::abreMenu(j);
        j.toca(QStringLiteral("Consultas"));
        j.toca(QStringLiteral("Lista de Encomendas"));
        j.espera(QStringLiteral("Encerrar Encomenda"), 60000);
        j.esperaQue([&j] { return linhaCom(j.tabela(), QStringLiteral("BL - Bolo 1001")) >= 0; }, QStringLiteral("the first order listed"), 60000);
        lidasPrimeiro = int(j.tabela().size());
        // Page down until the order shows: it is not among the rows first read.
        const bool jaLida = linhaCom(j.tabela(), alvo) >= 0;
        for (int k = 0; k < 400 && linhaCom(j.tabela(), alvo) < 0; ++k) {
            j.tecla(Qt::Key_PageDown);
            j.assenta();
        }
        if (jaLida) throw jornada::Falha("the later order was read with the first page");
        lidasDepois = int(j.tabela().size());
        j.tocaCelula(alvo);
        j.toca(QStringLiteral("Encerrar Encomenda"));
        const QString confirma = QStringLiteral("CONFIRMA O ENCERRAMENTO DA ECL A/1450 ?");
        j.espera(confirma, 30000);
        j.toca(QStringLiteral("Sim"));
        j.esperaQue([&j, &confirma] { return !j.ve(confirma); }, QStringLiteral("the question gone"));
        j.assenta();
        j.toca(QStringLiteral("Abandonar"));
        j.esperaFim(QStringLiteral("frmListaEncomendas"));
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString();
    EXPECT_LT(lidasPrimeiro, 1200) << "every order read at once";
    EXPECT_GT(lidasDepois, lidasPrimeiro);
    EXPECT_EQ(j.valor(QStringLiteral("SELECT JaProcDoc FROM Documento WHERE IdDocumento = 7001450")).toInt(), 3);
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdDocumento > 7000000 AND JaProcDoc = 3")).toInt(), 1);
}

JORNADA_NOS_DOIS_MOTORES(ListaEncomendasJornada);

} // namespace listaencomendas
