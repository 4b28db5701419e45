// A sale point killed (SIGKILL) at random moments of its sales while it sells through its
// screens, twenty times on each engine, and started again each time on the same folder and
// database: every start opens the database and reaches the sale screen, every document is
// whole (its two lines, its settled entry and till movement) or absent, the numbers run 1..n
// once each, the signature chain verifies, and the table's open lines are neither lost nor
// doubled.
// (The checkout's own kill test, tests/pos/VendaConcorrenteTest.cpp, loops on the same
// checkout below the screens; this one adds the screens' order entry and the restart.)
#include "db/Recordset.h"
#include "documents/ChavesTeste.h"
#include "e2e/PostoPrograma.h"
#include "e2e/VerificaVendas.h"
#include "pos/clsSessao.h"
#include "pos/ui/frmRecolha.h"
#include "support/DbTest.h"
#include "support/Filho.h"
#include "support/RecordingDialogs.h"

#include <QDir>
#include <QProcess>
#include <QTableWidget>
#include <iostream>

namespace {

class PostoMorto : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase(true);
    }
    // The order lines open on table 1, by product reference.
    QStringList abertas()
    {
        QStringList r;
        const db::Recordset rs = cn().Query(QStringLiteral("SELECT RefArtLinPM FROM MesaPedidoLinha WHERE CodMesa = 'M01' ORDER BY IdLinPM"));
        for (db::Recordset l = rs; !l.Eof(); l.MoveNext()) r << l.Text(0).trimmed();
        return r;
    }
};

TEST_P(PostoMorto, MortoAMeioDaVendaReabreComTudoInteiro)
{
    const QString chaves = QDir(folder()).filePath(QStringLiteral("chaves"));
    ASSERT_TRUE(QDir().mkpath(chaves));
    ASSERT_TRUE(kvtest::criaChaves(chaves, QStringLiteral("frase de teste")));
    const QString base = QDir(folder()).filePath(QStringLiteral("morto"));
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/definicoes")));
    kvtest::VerificaVendas v(cn(), chaves, {});
    constexpr int mortes = 20;
    int vendas = 0;
    kvtest::MorteAMeioDaVenda morte;
    for (int i = 0; i <= mortes; ++i) {
        SCOPED_TRACE(i);
        QProcess filho;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KRAVELO_SETTINGS_DIR"), base + QStringLiteral("/definicoes"));
        env.insert(QStringLiteral("KRAVELO_E2E_MORTO"), QStringList{connectionString(), base + QStringLiteral("/posto"), chaves,
                                                                     i == mortes ? QStringLiteral("1") : QStringLiteral("0")}
                                                            .join(u'|'));
        kvtest::iniciaFilho(filho, "PostoMortoFilho", env);
        ASSERT_TRUE(filho.waitForStarted());
        QByteArray saida;
        // Every start, the first and each one after a kill, opens the database and the sale screen.
        ASSERT_TRUE(kvtest::esperaPor(filho, saida, "pronto", 60000)) << "the sale point did not start again:\n" << saida.toStdString();
        if (i == mortes) {
            // The last start sells once more and ends by itself.
            ASSERT_TRUE(filho.waitForFinished(60000));
            saida += filho.readAll();
            EXPECT_EQ(filho.exitCode(), 0) << saida.toStdString();
        } else {
            ASSERT_TRUE(morte.mata(filho, saida)) << "the sale point stopped selling:\n" << saida.toStdString();
        }
        // Documents whole or absent, numbers once each, the chain unbroken (checked in full at the end).
        if (i == mortes || i % 5 == 4) vendas = v.verificaSeries();
        EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento L INNER JOIN Documento D ON D.IdDocumento = L.IdDocumento "
                                             "GROUP BY D.IdDocumento HAVING COUNT(*) <> 2 OR COUNT(DISTINCT L.RefProduto) <> 2"))
                      .toInt(),
                  0)
            << "a sale with a line lost or doubled";
        // What the killed sale point left open: nothing, the coffee, or the coffee and the galão.
        const QStringList l = abertas();
        EXPECT_TRUE(l.isEmpty() || l == QStringList{QStringLiteral("CAF001")} || l == (QStringList{QStringLiteral("CAF001"), QStringLiteral("CAF003")}))
            << l.join(u' ').toStdString();
        if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(abertas().isEmpty());
    EXPECT_GT(vendas, 0);
    std::cout << "[ figures  ] " << mortes << " kills through the screens, " << vendas << " sales stored whole\n";
}

KV_ON_BOTH_ENGINES(PostoMorto);

// The sale point of the test above: started as the program starts, it sells on table 1 (a
// coffee and a galão, then Total) until killed, saying as each sale begins; what a killed
// one left open it completes.
KV_FILHO(PostoMortoFilho, VendeAteSerMorto)
{
    const QStringList a = qEnvironmentVariable("KRAVELO_E2E_MORTO").split(u'|');
    ASSERT_EQ(a.size(), 4);
    kvtest::PostoPrograma posto(a[1], a[0]);
    QString erro;
    ASSERT_TRUE(posto.prepara(&erro, a[2])) << erro.toStdString();
    const bool ultima = a[3] == u"1";
    const int r = posto.corre(QStringLiteral("DEMO"), QStringLiteral("1234"), [&](frmRecolha& f) {
        if (!sessao().SessaoON()) posto.abreCaixa(f, QStringLiteral("20"));
        ASSERT_TRUE(sessao().SessaoON());
        std::cout << "pronto" << std::endl;
        do {
            std::cout << "venda" << std::endl;
            posto.mesas(f);
            posto.mesa(f, QStringLiteral("1"));
            posto.grupo(f, QStringLiteral("Cafetaria"));
            const int linhas = f.GridPag->rowCount();
            if (linhas == 0) posto.produto(f, QStringLiteral("Café"));
            if (linhas <= 1) posto.produto(f, QStringLiteral("Galão"));
            if (testing::Test::HasFatalFailure()) return;
            posto.total(f);
            ASSERT_EQ(f.GridPag->rowCount(), 0) << kvtest::dialogs().messages().join(u'|').toStdString();
        } while (!ultima);
    });
    EXPECT_EQ(r, 0);
}

} // namespace
