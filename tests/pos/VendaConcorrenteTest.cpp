#include "VendaDb.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "documents/ChavesTeste.h"
#include "support/Filho.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <iostream>
#include <thread>

namespace {

// What every stored sale must look like, whatever happened to the sale points: numbers 1..n
// of the type without a gap or a double, each document whole (closed, four lines, its
// current-account entry and till movement, stock out by its lines), the signature chain
// verifying with openssl, and every account either still open with its four lines or empty.
class VendaConcorrenteTest : public kvtest::VendaDb {
protected:
    // With assinaturas, the signature chain too (one openssl run per document).
    void verificaTudo(const QStringList& contas, bool assinaturas = true)
    {
        const db::Recordset rs = cn().Query(
            QStringLiteral("SELECT IdDocumento, NumDocumento, SAFT_Assinatura, Facturado, TotDoc, "
                           "(SELECT COUNT(*) FROM LinhaDocumento L WHERE L.IdDocumento = D.IdDocumento) AS Linhas, "
                           "(SELECT COUNT(*) FROM CCorrente C WHERE C.IdDocumento = D.IdDocumento) AS Entradas, "
                           "(SELECT COUNT(*) FROM MovimentoContaB T INNER JOIN CCorrente C ON T.IdMovCC = C.IdCC "
                           "WHERE C.IdDocumento = D.IdDocumento) AS Movimentos FROM Documento D WHERE IdTipoDoc = %1 ORDER BY NumDocumento")
                .arg(tipo_));
        int n = 0;
        for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
            ++n;
            SCOPED_TRACE(n);
            ASSERT_EQ(r.Long("NumDocumento"), n);
            EXPECT_EQ(r.Long("Facturado"), 1);
            EXPECT_EQ(r.Long("Linhas"), 4);
            EXPECT_EQ(r.Long("Entradas"), 1);
            EXPECT_EQ(r.Long("Movimentos"), 1);
            EXPECT_EQ(r.Cur("TotDoc"), Currency::fromRaw(247600));
            QString erro;
            if (assinaturas) {
                EXPECT_TRUE(kvtest::verificaComOpenssl(chaves_->path(), textoGuardado(qint32(r.Long("IdDocumento"))), r.Text("SAFT_Assinatura"), &erro))
                << erro.toStdString();
            }
        }
        EXPECT_EQ(numUltDoc(tipo_), n);
        // Stock out by what was sold: 3 coffees (two and the menu's) per sale.
        EXPECT_DOUBLE_EQ(numero(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(cafe_)), 100 - 3.0 * n);
        EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")), QString::number(n));
        for (const QString& c : contas) {
            const QString linhas = coluna(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = '%1'").arg(c));
            EXPECT_TRUE(linhas == u"0" || linhas == u"4") << c.toStdString() << ": " << linhas.toStdString();
        }
        vendas_ = n;
    }
    // PostgreSQL: no server session of the process pid is left (their names carry it).
    bool semSessoes(qint64 pid)
    {
        QElapsedTimer relogio;
        relogio.start();
        while (coluna(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE application_name LIKE 'kravelo %1 %'").arg(pid)) != u"0") {
            if (relogio.elapsed() > 60000) return false;
            QThread::msleep(20);
        }
        return true;
    }
    int vendas_ = 0;
};

TEST_P(VendaConcorrenteTest, OitoPostosNoMesmoTipoAoMesmoTempoNumeramSemFalhasNemRepeticoes)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "eight sale points share one PostgreSQL";
    constexpr int postos = 8;
    std::atomic<int> falhas{0}, feitas{0};
    QStringList contas;
    for (int k = 0; k < postos; ++k) contas << QStringLiteral("P%1").arg(k);
    QElapsedTimer relogio;
    relogio.start();
    std::vector<std::thread> t;
    for (int k = 0; k < postos; ++k)
        t.emplace_back([&, k] {
            db::Connection c;
            if (!c.Open(connectionString())) {
                ++falhas;
                return;
            }
            kvtest::EstacaoVenda e(c, ids_, contas[k]);
            while (relogio.elapsed() < 4000) {
                if (e.vende()) ++feitas;
                else ++falhas;
            }
        });
    for (auto& x : t) x.join();
    const double segundos = relogio.elapsed() / 1000.0;
    EXPECT_EQ(falhas.load(), 0);
    verificaTudo(contas);
    EXPECT_EQ(vendas_, feitas.load());
    std::cout << "[ figures  ] " << postos << " sale points, " << vendas_ << " sales in " << segundos << " s ("
              << vendas_ / segundos << " a second), numbers 1.." << vendas_ << " without a gap or a double\n";
}

// The child of the test below: a sale point checking out in a loop until it is killed,
// saying as each sale begins.
KV_FILHO(VendaFilho, VendeAteSerMorto)
{
    const QStringList p = qEnvironmentVariable("KRAVELO_VENDA_FILHO").split(u'|');
    ASSERT_EQ(p.size(), 3);
    kvtest::ChavesPrograma chaves(p[1], QStringLiteral("frase de teste"));
    // The parent's company: euros, sold with two decimals.
    config::configBase().VendasFormato = config::configBase().VendasEuros = QStringLiteral("#,##0.00");
    config::empresa().MoedaBase = 2;
    db::Connection c;
    ASSERT_TRUE(c.Open(p[0]));
    kvtest::EstacaoVenda e(c, kvtest::IdsVenda::de(p[2]), QStringLiteral("K1"));
    std::cout << "pronto" << std::endl;
    for (;;) {
        std::cout << "venda" << std::endl;
        e.vende();
    }
}

TEST_P(VendaConcorrenteTest, PostoMortoAMeioDaVendaDeixaDocumentoInteiroOuNada)
{
    constexpr int mortes = 20;
    int vendidas = 0;
    kvtest::MorteAMeioDaVenda morte;
    for (int i = 0; i < mortes; ++i) {
        QProcess filho;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KRAVELO_VENDA_FILHO"), connectionString() + u'|' + chaves_->path() + u'|' + ids_.texto());
        kvtest::iniciaFilho(filho, "VendaFilho", env);
        ASSERT_TRUE(filho.waitForStarted());
        QByteArray saida;
        ASSERT_TRUE(kvtest::esperaPor(filho, saida, "pronto", 20000)) << "the child did not start:\n" << saida.toStdString();
        const qint64 pid = filho.processId();
        ASSERT_TRUE(morte.mata(filho, saida)) << "the child stopped selling:\n" << saida.toStdString();
        SCOPED_TRACE(i);
        // A COMMIT the child sent before it died may still be running on its server session:
        // what the company holds is read once that session is gone, as a lookup reads it.
        if (engine() == db::Engine::PostgreSQL) {
            ASSERT_TRUE(semSessoes(pid)) << "the killed sale point's server session did not end";
        }
        verificaTudo({QStringLiteral("K1")}, i == mortes - 1);
        if (HasFatalFailure()) return;
        vendidas = vendas_;
    }
    std::cout << "[ figures  ] " << mortes << " kills, " << vendidas << " sales stored whole\n";
    EXPECT_GT(vendidas, 0);
}

KV_ON_BOTH_ENGINES(VendaConcorrenteTest);

} // namespace
