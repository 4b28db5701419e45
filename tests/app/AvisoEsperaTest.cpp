#include "app/AvisoEsperaServidor.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/ServidorParado.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// The program's notice, with the operator touching its Cancelar once it has shown for a while.
struct OperadorDesiste final : db::AvisoEspera {
    AvisoEsperaServidor aviso;
    int chamadas = 0;
    QString textoVisto;
    bool visivel = false;
    bool aguarda(const QString& servidor, int segundos, int limite) override
    {
        if (++chamadas == 4) {
            textoVisto = aviso.texto()->text();
            visivel = aviso.janela()->isVisible();
            kvtest::gravaEcra(aviso.janela(), QStringLiteral("AvisoEsperaServidor"));
            QTest::mouseClick(aviso.cancelar(), Qt::LeftButton);
        }
        return aviso.aguarda(servidor, segundos, limite);
    }
    void fim() override { aviso.fim(); }
};
} // namespace

// A sale's write waits on a server that stopped answering: the notice shows the server's name
// and the time waited of the limit, and its Cancelar gives the wait up at once; the notice
// goes when the call ends.
TEST(AvisoEsperaServidor, ShowsTheServerAndCancelGivesTheWaitUp)
{
    if (kvtest::postgresSkipped()) GTEST_SKIP() << "PostgreSQL left out of this run";
    QString reason;
    auto base = kvtest::TempDatabase::create(db::Engine::PostgreSQL, &reason);
    ASSERT_TRUE(base) << reason.toStdString();
    QString cs;
    auto proxy = kvtest::ServidorParado::proxyDe(base->connectionString(), &cs);
    ASSERT_TRUE(proxy);
    db::Connection cn;
    cn.CommandTimeout = 30;
    ASSERT_TRUE(cn.Open(cs)) << cn.lastError().toStdString();
    ASSERT_GE(cn.Execute("CREATE TABLE Venda (Id INTEGER)"), 0);

    OperadorDesiste operador;
    db::Connection::setAvisoEspera(&operador);
    proxy->silenciar();
    QElapsedTimer relogio;
    relogio.start();
    const long long n = cn.Execute("INSERT INTO Venda VALUES (1)");
    const qint64 ms = relogio.elapsed();
    db::Connection::setAvisoEspera(nullptr);
    EXPECT_EQ(n, -1);
    EXPECT_LT(ms, 5000);
    EXPECT_TRUE(operador.visivel);
    const QString servidor = QStringLiteral("127.0.0.1:%1").arg(proxy->porta());
    EXPECT_TRUE(operador.textoVisto.contains(servidor) && operador.textoVisto.contains("de 30 segundos"))
        << operador.textoVisto.toStdString();
    EXPECT_EQ(operador.aviso.cancelar()->text(), "Cancelar");
    EXPECT_EQ(operador.chamadas, 4);
    EXPECT_FALSE(operador.aviso.janela()->isVisible());
    EXPECT_TRUE(cn.lastError().contains("cancelada pelo operador") && cn.lastError().contains(servidor))
        << cn.lastError().toStdString();
}
