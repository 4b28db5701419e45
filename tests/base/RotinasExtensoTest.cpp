#include "base/RotinasExtenso.h"

#include <gtest/gtest.h>

using namespace DV2004RotinasBase;

namespace {
Currency cur(const char* s) { return Currency::fromText(QString::fromLatin1(s)); }
}

TEST(ValorPorExtenso, EurosAndCents)
{
    struct Case { const char* amount; const char* words; } cases[] = {
        {"0", ""},
        {"0.50", "cinquenta cêntimos"},
        {"0.01", "um cêntimo"},
        {"1", "um Euro "},
        {"2", "dois Euros "},
        {"1.01", "um Euro  e um cêntimo"},
        {"21.30", "vinte e um Euros  e trinta cêntimos"},
        {"100", "cem Euros "},
        {"101", "cento e um Euros "},
        {"1000", "mil Euros "},
        {"1100", "mil e cem Euros "},
        {"2345", "dois mil e trezentos e quarenta e cinco Euros "},
        {"1000000", "um milhão Euros "},
        {"1001000", "um milhão e mil Euros "},
        {"2500000", "dois milhões e quinhentos mil Euros "},
        {"1234567891", "duzentos e trinta e quatro milhões e quinhentos e sessenta e sete mil e oitocentos e noventa e um Euros "},
        {"0.995", "cem cêntimos"},
        {"0.005", ""},
        {"0.015", "dois cêntimos"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValorPorExtenso(cur(c.amount), "Euros", "Centimos"), QString::fromUtf8(c.words)) << c.amount;
}

TEST(ValorPorExtenso, CurrencyArgumentFields)
{
    EXPECT_EQ(ValorPorExtenso(cur("0"), "EUROS;cêntimos;***;0", ""), "");
    EXPECT_EQ(ValorPorExtenso(cur("5"), "EUROS;cêntimos;***;0", ""), "***cinco EUROS ***");
    EXPECT_EQ(ValorPorExtenso(cur("7"), "Escudos;***", "Centavos"), "***sete Escudos ***");
    EXPECT_EQ(ValorPorExtenso(cur("1000"), "Escudos", ""), "mil Escudos ");
    EXPECT_EQ(ValorPorExtenso(cur("1000.01"), "Escudos", ""), "mil Escudos  e ");
    EXPECT_EQ(ValorPorExtenso(cur("3000000000"), "Euros;**", ""), "****");
    EXPECT_EQ(ValorPorExtenso(cur("-2"), "Euros", ""), "menos dois Euros ");
}

TEST(ValorPorExtenso, Hundreds)
{
    EXPECT_EQ(CentenasPorExtenso(110), "cento e dez");
    EXPECT_EQ(CentenasPorExtenso(120), "cento e vinte");
    EXPECT_EQ(CentenasPorExtenso(200), "duzentos");
    EXPECT_EQ(CentenasPorExtenso(999), "novecentos e noventa e nove");
    EXPECT_EQ(CentenasPorExtenso(16), "dezasseis");
}
