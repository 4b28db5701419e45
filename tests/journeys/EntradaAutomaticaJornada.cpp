// "U:[DEMO]", the README's way past the login, on the demo (no receiver of remote commands
// configured): the sale screen answers at once, with no receiver panel over it.
#include "journeys/Jornada.h"

#include <gtest/gtest.h>

namespace {
using jornada::Jornada;

class EntradaAutomaticaJornada : public testing::TestWithParam<jornada::Motor> {};

TEST_P(EntradaAutomaticaJornada, ChegaAoEcraDeVenda)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    // The way past the login is what the command leaves in the user's settings.
    ASSERT_TRUE(j.criaDemo(&erro, Jornada::Demo::PeloComando)) << erro.toStdString();
    bool painel = true;
    const int r = j.corre({QStringLiteral("U:[DEMO]")}, [&](Jornada& j) {
        j.esperaJanela(QStringLiteral("KRAVELO"), 60000);
        j.espera(QStringLiteral("Fechar Menu"));
        j.assenta();
        painel = j.ve(QStringLiteral("Terminar Receptor")) || j.ve(QStringLiteral("Esconder"));
        j.foto(QStringLiteral("entrada-automatica-") + jornada::nomeMotor(j.motor()));
        // The operator's first step: the till's opening.
        j.toca(QStringLiteral("Caixa"));
        j.toca(QStringLiteral("Abertura do Caixa"));
        j.esperaJanela(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
        j.toca(QStringLiteral("Cancelar"));
        j.esperaFim(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
        if (!j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Menu de opções"));
        j.toca(QStringLiteral("Geral"));
        j.toca(QStringLiteral("Terminar Programa"));
        j.toca(QStringLiteral("Regressar ao Linux"));
    });
    EXPECT_EQ(r, 0);
    EXPECT_FALSE(painel) << "the receiver panel stands over the sale screen";
}

JORNADA_NOS_DOIS_MOTORES(EntradaAutomaticaJornada);
} // namespace
