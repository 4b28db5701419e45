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
        toca();
        return aviso.aguarda(servidor, segundos, limite);
    }
    bool aguardaResposta(const QString& servidor, int segundos, int limite) override
    {
        toca();
        return aviso.aguardaResposta(servidor, segundos, limite);
    }
    void toca()
    {
        if (++chamadas != 4) return;
        textoVisto = aviso.texto()->text();
        visivel = aviso.janela()->isVisible();
        kvtest::gravaEcra(aviso.janela(), QStringLiteral("AvisoEsperaServidor"));
        QTest::mouseClick(aviso.cancelar(), Qt::LeftButton);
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
    EXPECT_TRUE(operador.textoVisto.startsWith("A aguardar resposta do servidor de base de dados") && operador.textoVisto.contains(servidor)
                && operador.textoVisto.contains("de 30 segundos"))
        << operador.textoVisto.toStdString();
    EXPECT_EQ(operador.aviso.cancelar()->text(), "Cancelar");
    EXPECT_EQ(operador.chamadas, 4);
    EXPECT_FALSE(operador.aviso.janela()->isVisible());
    EXPECT_TRUE(cn.lastError().contains("cancelada pelo operador") && cn.lastError().contains(servidor))
        << cn.lastError().toStdString();
}

// The server's answer waited for on a server reached by its socket folder (a path, as a SQLite
// file's name is) is told as the server's answer, never as another sale point's lock; the
// seconds stop at the limit while the call is being given up past it.
TEST(AvisoEsperaServidor, AWaitForTheServersAnswerSaysSoAndStopsAtItsLimit)
{
    AvisoEsperaServidor aviso;
    EXPECT_TRUE(aviso.aguardaResposta(QStringLiteral("/var/run/postgresql:5432"), 46, 45));
    EXPECT_EQ(aviso.texto()->text(), QStringLiteral("A aguardar resposta do servidor de base de dados /var/run/postgresql:5432 (45 de 45 segundos)."));
    aviso.fim();
    EXPECT_TRUE(aviso.aguarda(QStringLiteral("/lojas/empresa.kvdb"), 3, 10));
    EXPECT_EQ(aviso.texto()->text(), QStringLiteral("A aguardar que outro posto liberte a base de dados /lojas/empresa.kvdb (3 de 10 segundos)."));
    aviso.fim();
}
