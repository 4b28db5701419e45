// A SQLite write waiting for another sale point's lock: the notice is told with the file and
// the limit, and the operator's cancel ends the wait at once; the other's unit is untouched.
#include "db/Connection.h"
#include "support/EmpresaFicheiro.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct AvisoFicheiroOcupado : db::AvisoEspera {
    QStringList servidores;
    QList<int> limites;
    int fins = 0;
    int desisteA = 2; // the operator gives up at this notice
    bool aguarda(const QString& servidor, int, int limite) override
    {
        servidores << servidor;
        limites << limite;
        return servidores.size() < desisteA;
    }
    void fim() override { ++fins; }
};

} // namespace

TEST(EsperaOcupada, AWaitForAnotherSalePointsLockShowsTheNoticeWithItsLimitAndEndsAtTheCancel)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("kravelo.db");
    kvtest::criaEmpresaSQLite(f);
    if (HasFatalFailure()) return;
    db::Connection outro, venda;
    ASSERT_TRUE(outro.Open("Provider=SQLite;Data Source=" + f));
    venda.CommandTimeout = 600; // a limit no test waits out: only the cancel ends the wait
    ASSERT_TRUE(venda.Open("Provider=SQLite;Data Source=" + f));
    AvisoFicheiroOcupado aviso;
    db::Connection::setAvisoEspera(&aviso);
    {
        db::Transaccao t(outro);
        ASSERT_TRUE(t.ok());
        ASSERT_EQ(outro.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('O1', 'outro')"), 1);
        db::Transaccao espera(venda);
        EXPECT_FALSE(espera.ok());
        EXPECT_EQ(aviso.servidores, QStringList({f, f}));
        EXPECT_EQ(aviso.limites, QList<int>({600, 600}));
        EXPECT_EQ(aviso.fins, 1);
        EXPECT_TRUE(venda.lastError().startsWith("Base de dados ocupada")) << venda.lastError().toStdString();
        EXPECT_TRUE(t.Commit()) << outro.lastError().toStdString();
    }
    db::Connection::setAvisoEspera(nullptr);
    // Once free, the sale goes on, with no notice.
    db::Transaccao t(venda);
    ASSERT_TRUE(t.ok()) << venda.lastError().toStdString();
    EXPECT_EQ(venda.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('V1', 'venda')"), 1);
    EXPECT_TRUE(t.Commit());
    EXPECT_EQ(venda.Scalar("SELECT COUNT(*) FROM Produto").toInt(), 2);
}
