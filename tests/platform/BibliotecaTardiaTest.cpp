#include "platform/BibliotecaTardia.h"

#include <gtest/gtest.h>

namespace {
platform::BibliotecaTardia& tardiaAusente()
{
    static platform::BibliotecaTardia b("libkravelo-nao-existe.so.9");
    return b;
}
platform::BibliotecaTardia& tardiaLibc()
{
    static platform::BibliotecaTardia b("libc.so.6");
    return b;
}
} // namespace

// A function of a library that cannot be opened answers as the library would fail.
KV_TARDIA(tardiaAusente(), int, kravelo_funcao_ausente, -7, (int a), (a))
KV_TARDIA(tardiaLibc(), int, kravelo_abs_tardio_nao_existe, -1, (int a), (a))

TEST(BibliotecaTardia, AMissingLibraryFailsEveryFunctionAndSaysWhichInPortuguese)
{
    EXPECT_EQ(kravelo_funcao_ausente(3), -7);
    EXPECT_EQ(tardiaAusente().funcao("abs"), nullptr);
    const std::string falha = tardiaAusente().falha();
    EXPECT_NE(falha.find("a biblioteca libkravelo-nao-existe.so.9 não se pôde abrir"), std::string::npos) << falha;
}

TEST(BibliotecaTardia, AnOpenedLibraryGivesItsFunctionsAndNoFailure)
{
    using Abs = int (*)(int);
    const auto abs = reinterpret_cast<Abs>(tardiaLibc().funcao("abs"));
    ASSERT_NE(abs, nullptr);
    EXPECT_EQ(abs(-4), 4);
    EXPECT_TRUE(tardiaLibc().falha().empty());
    // A name the library does not have: that function alone fails.
    EXPECT_EQ(kravelo_abs_tardio_nao_existe(-4), -1);
}
