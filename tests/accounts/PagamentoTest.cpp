#include "accounts/clsPagamento.h"

#include <gtest/gtest.h>

// A full list refuses the line: the caller stops, where the line used to be written over the
// last one and its money lost.
TEST(Pagamento, AFullListRefusesTheLineAndKeepsTheOthers)
{
    clsPagamento p;
    p.ClearPag();
    for (int n = 2; n <= 32767; ++n) ASSERT_TRUE(p.AddPag().ok()) << n;
    p.setIndexPag(32767);
    p.Dados().ValorLancamento = Currency(10);
    const platform::Resultado r = p.AddPag();
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(r.texto(), QStringLiteral("O documento já tem 32767 linhas de pagamento: não leva mais nenhuma."));
    EXPECT_EQ(p.CountPag(), 32767);
    EXPECT_EQ(p.TotalPagamento(), Currency(10));
}
