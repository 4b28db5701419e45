/*
 * Checks that an outcome keeps its kind, the operator's text and the engine's text apart, and that
 * the wrapper with a value holds either the value or such a failure.
 */
#include "platform/Resultado.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Resultado, FailureKeepsKindAndBothTextsApart)
{
    EXPECT_TRUE(Resultado::feito().ok());
    EXPECT_TRUE(Resultado::feito().texto().isEmpty());

    const Resultado r = Resultado::falha(Falha::Motor, QStringLiteral("Disco cheio: o documento não foi gravado"),
                                         QStringLiteral("database or disk is full"));
    EXPECT_FALSE(r);
    EXPECT_EQ(r.tipo(), Falha::Motor);
    EXPECT_EQ(r.texto(), QStringLiteral("Disco cheio: o documento não foi gravado"));
    EXPECT_EQ(r.paraRegisto(), QStringLiteral("Disco cheio: o documento não foi gravado [database or disk is full]"));

    // Context goes in front of the operator's text with a colon; the engine's text stays as it
    // was, and a success gains no text.
    const Resultado c = r.comContexto(QStringLiteral("A venda não foi gravada"));
    EXPECT_EQ(c.texto(), QStringLiteral("A venda não foi gravada: Disco cheio: o documento não foi gravado"));
    EXPECT_EQ(c.textoMotor(), r.textoMotor());
    EXPECT_TRUE(Resultado::feito().comContexto(QStringLiteral("x")).texto().isEmpty());

    // A failure is never made "done" by a careless kind.
    EXPECT_FALSE(Resultado::falha(Falha::Nenhuma, QStringLiteral("x")).ok());
}

TEST(Resultado, ValueOrFailure)
{
    const ResultadoDe<int> v = 42;
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, 42);
    EXPECT_TRUE(v.resultado().ok());

    // A Resultado converts straight to the wrapper, so one return type serves both a value and a
    // refusal.
    const ResultadoDe<int> f = Resultado::recusada(QStringLiteral("A série está fechada"));
    EXPECT_FALSE(f);
    EXPECT_EQ(f.resultado().tipo(), Falha::Recusada);
    EXPECT_EQ(f.resultado().texto(), QStringLiteral("A série está fechada"));

    // A success without its int has no value to give, so it must turn into a failure.
    const ResultadoDe<int> semFalha = Resultado::feito();
    EXPECT_FALSE(semFalha);
    EXPECT_FALSE(semFalha.resultado().ok());
}
