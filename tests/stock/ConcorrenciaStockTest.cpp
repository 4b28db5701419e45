#include "StockDb.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "stock/clsMoveStock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using kvtest::StockDb;

// Two sale points sell the last units of a product that may not go below zero. The first
// has posted its sale and not yet committed when the second posts the same units on its own
// connection; the second must wait for the first and then be refused by the guard of its
// update (the affected-row count), never selling stock that is no longer there.
class ConcorrenciaStockTest : public StockDb {
protected:
    struct Venda {
        bool ok = false;
        QString msg;
    };

    static bool vende(db::Connection& cn, qint32 produto, qint32 armazem, bool temArmazens, double qt, QString* msg)
    {
        clsMoveStock ms;
        ms.setAdoST(&cn);
        ms.ActQt = ms.ActValor = true;
        ms.setOperacao(10);
        ms.setTipoEntidade(1);
        ms.setRequisicao(0);
        ms.DATA = QStringLiteral("2024-05-10");
        ms.DocActual = 1;
        ms.PrepararProcessamento();
        ms.LinActual = 1;
        ms.Produto = produto;
        ms.RefProduto = QStringLiteral("NATA");
        ms.ArmazemID = armazem;
        ms.Entidade = 1;
        ms.qt = qt;
        ms.ValorLiq = qt * 1.2;
        ms.Preco = 1.2;
        ms.GereStock = true;
        ms.setExistenciaNegativa(false);
        ms.TemArmazens = temArmazens;
        const platform::Resultado resposta = ms.ActualizaStock();
        *msg = resposta.texto();
        const bool ok = resposta.ok();
        return ok;
    }

    void corrida(bool temArmazens)
    {
        config::configBase().TemArmazens = temArmazens;
        const qint32 a1 = novoArmazem(QStringLiteral("A1"));
        const qint32 p = novoProduto(QStringLiteral("NATA"), {{QStringLiteral("QtStockProduto"), 3}});
        exec(QStringLiteral("INSERT INTO ArmProd (Idproduto, IdArmazem, QtStockProduto) VALUES (%1, %2, 3)").arg(p).arg(a1));
        const QString cs = connectionString();
        for (int volta = 0; volta < 2; ++volta) {
            SCOPED_TRACE(volta);
            // The first sale point takes the last units inside its open transaction.
            db::Connection primeiro;
            ASSERT_TRUE(primeiro.Open(cs)) << primeiro.lastError().toStdString();
            auto t1 = std::make_unique<db::Transaccao>(primeiro);
            QString msg1;
            ASSERT_TRUE(vende(primeiro, p, a1, temArmazens, 1, &msg1)) << msg1.toStdString();
            // The second one tries the same units at the same time, on its own connection.
            Venda segunda;
            std::atomic<bool> comecou{false};
            std::thread posto([&] {
                db::Connection cn;
                if (!cn.Open(cs)) {
                    segunda.msg = cn.lastError();
                    return;
                }
                comecou = true;
                db::Transaccao t(cn);
                segunda.ok = t.ok() && vende(cn, p, a1, temArmazens, 1, &segunda.msg) && t.Commit();
            });
            while (!comecou) std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ASSERT_TRUE(t1->Commit());
            t1.reset();
            posto.join();
            const double resta = valor(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(p));
            const double restaArm = valor(QStringLiteral("SELECT QtStockProduto FROM ArmProd WHERE IdProduto = %1 AND IdArmazem = %2").arg(p).arg(a1));
            if (volta == 0) {
                // Units left for both: the second waited and then sold too.
                EXPECT_TRUE(segunda.ok) << segunda.msg.toStdString();
            } else {
                EXPECT_FALSE(segunda.ok);
                EXPECT_EQ(segunda.msg, temArmazens
                                           ? QStringLiteral("[PRODUTO/ARMAZEM] - Existência no armazem deste Produto [NATA] não é suficiente.")
                                           : QStringLiteral("Quantidade em armazem do produto [NATA] não é suficiente."));
            }
            EXPECT_GE(resta, 0);
            EXPECT_GE(restaArm, 0);
            if (volta == 1) {
                EXPECT_EQ(resta, 0);
                EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Movimento")), 3); // two, then one of the last race
            }
        }
    }
};

TEST_P(ConcorrenciaStockTest, TwoSalePointsTakeTheLastUnitsOfTheProduct)
{
    corrida(false);
}

TEST_P(ConcorrenciaStockTest, TwoSalePointsTakeTheLastUnitsOfTheWarehouse)
{
    corrida(true);
}

KV_ON_BOTH_ENGINES(ConcorrenciaStockTest);

} // namespace
