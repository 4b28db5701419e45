#include "platform/MotivoFalha.h"

#include <gtest/gtest.h>

namespace {

// What is told of a thing done that must not be done again (a stored sale's ticket that did not
// print): the cause the message names, without the way on that says to repeat.
TEST(SemRepetirTest, TheCauseIsKeptAndTheAdviceToRepeatIsLeftOut)
{
    using platform::causaPostgres;
    const struct {
        QString mensagem, esperado;
    } casos[] = {
        {platform::comCausa(causaPostgres(QStringLiteral("08006")), QStringLiteral("server closed the connection unexpectedly")),
         QStringLiteral("Ligação ao servidor de base de dados perdida")},
        {platform::mensagemFalha(causaPostgres(QStringLiteral("57P01")), QStringLiteral("o talão não foi lido"), QStringLiteral("terminating connection")),
         QStringLiteral("O servidor de base de dados foi desligado: o talão não foi lido")},
        {QStringLiteral("Impressora sem papel."), QStringLiteral("Impressora sem papel.")},
        {QStringLiteral("Repita."), QString()},
    };
    for (const auto& c : casos) EXPECT_EQ(platform::semRepetir(c.mensagem), c.esperado) << c.mensagem.toStdString();
}

} // namespace
