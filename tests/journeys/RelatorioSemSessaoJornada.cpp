// The options menu's report of the session («Vendas da Sessão») with the till closed: said,
// and nothing printed.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

// A namespace of its own: the journeys are compiled in unity batches.
namespace relatoriosemsessao {
using jornada::Jornada;

class RelatorioSemSessaoJornada : public ::testing::TestWithParam<jornada::Motor> {};

TEST_P(RelatorioSemSessaoJornada, VendasDaSessaoComOCaixaFechadoDizENaoImprime)
{
    // A fresh demo company has no session yet, and the script below logs in without ever calling
    // abreCaixa, so the till stays closed.
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    QString caixa;
    // If the script stops before the first count, both stay -1 and compare equal; the checks on
    // caixa, still empty then, are what fail.
    qsizetype antes = -1, depois = -1;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        j.esperaJanela(QStringLiteral("KRAVELO"), 60000);
        // Counted after login and before the menu, so a difference can only come from the report.
        antes = j.ficheiros(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn")).size();
        jornada::abreMenu(j);
        j.toca(QStringLiteral("Relatórios"));
        j.toca(QStringLiteral("Vendas da Sessão"));
        j.esperaJanela(QStringLiteral("frmMsgBox"), 30000);
        // Read while the box is still open, since fechaJanela takes its words off the screen.
        caixa = j.textos().join(u' ');
        j.fechaJanela();
        j.assenta();
        depois = j.ficheiros(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn")).size();
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_TRUE(caixa.contains(QStringLiteral("NÃO HÁ SESSÃO DE CAIXA ABERTA"))) << caixa.toStdString();
    // The report's name in the box ties the refusal to this report.
    EXPECT_TRUE(caixa.contains(QStringLiteral("Vendas da Sessão"))) << caixa.toStdString();
    EXPECT_EQ(depois, antes) << "a job printed with no session";
}

JORNADA_NOS_DOIS_MOTORES(RelatorioSemSessaoJornada);

} // namespace relatoriosemsessao
