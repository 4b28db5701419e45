// Three sale points, three processes, one PostgreSQL: each runs the program on its own
// folder and till, opens the till, sells through the screens (a table, two keys, Total) for a
// minute and closes the till. Afterwards every number of the series is there once, every
// signature of the one chain verifies, and every till's closing holds its own sales.
// KRAVELO_E2E_SEGUNDOS shortens (or lengthens) the minute.
#include "db/Recordset.h"
#include "documents/ChavesTeste.h"
#include "e2e/PostoPrograma.h"
#include "e2e/VerificaVendas.h"
#include "pos/clsSessao.h"
#include "pos/ui/frmRecolha.h"
#include "support/DbTest.h"
#include "support/Filho.h"
#include "support/RecordingDialogs.h"
#include "base/ValoresPrograma.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTableWidget>
#include <iostream>

namespace {

int segundosVenda()
{
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("KRAVELO_E2E_SEGUNDOS", &ok);
    return ok && s > 0 ? s : 60;
}

class TresPostos : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase(true);
    }
};

TEST_P(TresPostos, VendemUmMinutoAoMesmoTempo)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "three sale points share one PostgreSQL";
    // Two more tills for the other two sale points, one key pair for the company.
    exec(QStringLiteral("INSERT INTO Contabanco (CodContaB) VALUES ('CX2')"));
    exec(QStringLiteral("INSERT INTO Contabanco (CodContaB) VALUES ('CX3')"));
    const QString chaves = QDir(folder()).filePath(QStringLiteral("chaves"));
    ASSERT_TRUE(QDir().mkpath(chaves));
    ASSERT_TRUE(kvtest::criaChaves(chaves, QStringLiteral("frase de teste")));

    const int segundos = segundosVenda();
    std::vector<std::unique_ptr<QProcess>> filhos;
    for (int k = 1; k <= 3; ++k) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString base = QDir(folder()).filePath(QStringLiteral("posto%1").arg(k));
        QDir().mkpath(base + QStringLiteral("/definicoes"));
        env.insert(QStringLiteral("KRAVELO_SETTINGS_DIR"), base + QStringLiteral("/definicoes"));
        env.insert(QStringLiteral("KRAVELO_E2E_POSTO"),
                   QStringList{connectionString(), base + QStringLiteral("/posto"), QStringLiteral("CX%1").arg(k), chaves,
                               QString::number(segundos), QString::number(k)}
                       .join(u'|'));
        kvtest::iniciaFilho(*p, "PostoFilho", env);
        ASSERT_TRUE(p->waitForStarted());
        filhos.push_back(std::move(p));
    }
    int vendidas = 0;
    for (int k = 0; k < 3; ++k) {
        QProcess& p = *filhos[size_t(k)];
        ASSERT_TRUE(p.waitForFinished((segundos + 240) * 1000)) << "sale point " << k + 1 << " hung";
        const QString saida = QString::fromLocal8Bit(p.readAll());
        EXPECT_EQ(p.exitCode(), 0) << "sale point " << k + 1 << ":\n" << saida.toStdString();
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("vendas=(\\d+)")).match(saida);
        ASSERT_TRUE(m.hasMatch()) << saida.toStdString();
        EXPECT_GT(m.captured(1).toInt(), 0) << "sale point " << k + 1 << " sold nothing";
        vendidas += m.captured(1).toInt();
    }

    kvtest::VerificaVendas v(cn(), chaves, kvtest::pastaGuardar(QStringLiteral("tres-postos")));
    EXPECT_EQ(v.verificaSeries(), vendidas);
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Sessao WHERE StatusSessao = 1")).toInt(), 3);
    v.verificaFechos();
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")).toInt(), 0);
    v.guardaBase(connectionString());
    std::cout << "[ figures  ] 3 sale points for " << segundos << " s: " << vendidas << " sales, numbers 1.." << vendidas
              << " once each, one chain, three closings\n";
}

KV_ON_BOTH_ENGINES(TresPostos);

// One sale point of the test above, in a process of its own.
KV_FILHO(PostoFilho, VendeAteAoFimEFechaACaixa)
{
    const QStringList a = qEnvironmentVariable("KRAVELO_E2E_POSTO").split(u'|');
    ASSERT_EQ(a.size(), 6);
    const int k = a[5].toInt();
    kvtest::PostoPrograma posto(a[1], a[0], 2 * k + 1, 2 * k + 2, a[2]);
    QString erro;
    ASSERT_TRUE(posto.prepara(&erro, a[3])) << erro.toStdString();
    const qint64 fim = a[4].toLongLong() * 1000;
    // Each sale point its own tables: 1-4, 5-8, 9-12.
    const QStringList mesas = {QString::number(4 * k - 3), QString::number(4 * k - 2), QString::number(4 * k - 1), QString::number(4 * k)};
    int vendas = 0;
    const int r = posto.corre(QStringLiteral("DEMO"), QStringLiteral("1234"), [&](frmRecolha& f) {
        posto.abreCaixa(f, QStringLiteral("20"));
        ASSERT_TRUE(sessao().SessaoON());
        QElapsedTimer relogio;
        relogio.start();
        while (relogio.elapsed() < fim) {
            posto.mesas(f);
            posto.mesa(f, mesas[vendas % 4]);
            posto.grupo(f, QStringLiteral("Cafetaria"));
            posto.produto(f, QStringLiteral("Café"));
            posto.produto(f, QStringLiteral("Galão"));
            if (testing::Test::HasFatalFailure()) return;
            posto.total(f);
            ASSERT_EQ(f.GridPag->rowCount(), 0) << kvtest::dialogs().messages().join(u'|').toStdString();
            ++vendas;
        }
        posto.mesas(f);
        posto.fechaCaixa(f);
        EXPECT_FALSE(sessao().SessaoON());
    });
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(posto.inesperadas.isEmpty()) << posto.inesperadas.join(u' ').toStdString();
    std::cout << "vendas=" << vendas << std::endl;
}

} // namespace
