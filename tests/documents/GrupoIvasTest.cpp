/*
 * Feeds document lines into a VAT summary and checks the totals it builds per rate. Lines enter
 * through Acumular, which joins them to the group of their rate or opens a new one, and
 * RecalcularIVA then sorts the groups by ascending rate and works their VAT out. Groups are read
 * by position from 1, so a position can mean another rate after a recalculation. Edits, the
 * financial discount, the adjustment to given totals and the per-ton deduction are then checked on
 * the same groups.
 */
#include "support/Montantes.h"
#include "documents/clsGrupoIvas.h"
#include "support/Feito.h"

#include <gtest/gtest.h>

namespace {

using kvtest::C;
const QString kFormato = QStringLiteral("#,##0.00");

// Mainland Portugal's rates plus one: the summary holds four and refuses the fifth.
TEST(GrupoIvas, FifthRateIsRefusedAndLaterKnownRatesStillAdd)
{
    clsGrupoIvas g;
    int excessos = 0;
    g.OnExcessoTaxas = [&] { ++excessos; };
    EXPECT_TRUE(g.Acumular(23, 10, 2.3, 0, false, false, Currency()));
    EXPECT_TRUE(g.Acumular(6, 10, 0.6, 0, false, false, Currency()));
    EXPECT_TRUE(g.Acumular(23, 10, 2.3, 0, false, false, Currency()));
    EXPECT_TRUE(g.Acumular(13, 10, 1.3, 0, false, false, Currency()));
    // First-appearance order until a sort.
    EXPECT_EQ(g.taxa(1), Currency(23));
    EXPECT_EQ(g.taxa(2), Currency(6));
    EXPECT_EQ(g.taxa(3), Currency(13));
    EXPECT_TRUE(g.Acumular(0, 5, 0, 0, false, false, Currency()));
    EXPECT_EQ(g.NumeroLinhasIva(), 4);
    EXPECT_TRUE(g.Estado().ok());

    const platform::Resultado quinta = g.Acumular(22, 100, 22, 0, false, false, Currency());
    EXPECT_EQ(quinta.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(quinta.texto(), QStringLiteral("ERRO NO NÚMERO DE TAXAS DE IVA"));
    EXPECT_EQ(g.Estado().tipo(), platform::Falha::Recusada);
    EXPECT_EQ(g.Estado().texto(), QStringLiteral("ERRO NO NÚMERO DE TAXAS DE IVA"));
    // The callback fires for the refused rate alone; the accepted lines, the repeated 23 included,
    // did not raise it.
    EXPECT_EQ(excessos, 1);
    EXPECT_EQ(g.NumeroLinhasIva(), 4);
    // 20 at 23%, 10 at 6%, 10 at 13% and 5 at 0% make 45: the refused line's 100 entered no total.
    EXPECT_EQ(g.Mercadoria(), C("45"));
    EXPECT_TRUE(g.Acumular(6, 1, 0.06, 0, false, false, Currency()));
    EXPECT_EQ(g.Mercadoria(), C("46"));

    // 23% of 20 is 4.60, 6% of 11 is 0.66 and 13% of 10 is 1.30: 6.56 in all.
    EXPECT_EQ(g.RecalcularIVA(kFormato), C("6.56"));
    EXPECT_TRUE(g.Estado().ok()); // a recalculation clears it again
    const Currency taxas[] = {Currency(0), Currency(6), Currency(13), Currency(23)};
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(g.taxa(i), taxas[i - 1]);
    EXPECT_EQ(g.Incidencia(4), C("20"));
    EXPECT_EQ(g.valor(4), C("4.6"));
}

TEST(GrupoIvas, RatesMatchOnFourDecimals)
{
    clsGrupoIvas g;
    ASSERT_TRUE(kvtest::feito(g.Acumular(23, 1, 0, 0, false, false, Currency())));
    // At four decimals 23.00001 is 23.0000 and joins the first group, while 23.0001 below differs
    // in the last decimal kept and opens its own.
    ASSERT_TRUE(kvtest::feito(g.Acumular(23.00001, 1, 0, 0, false, false, Currency())));
    EXPECT_EQ(g.NumeroLinhasIva(), 1);
    ASSERT_TRUE(kvtest::feito(g.Acumular(23.0001, 1, 0, 0, false, false, Currency())));
    EXPECT_EQ(g.NumeroLinhasIva(), 2);
}

TEST(GrupoIvas, EndOfDocumentModeTakesTheRateOnceOnTheGroup)
{
    clsGrupoIvas g;
    g.Inicializar(true, false);
    // The three lines' own VAT would add up to 0.06; 23% taken once on the summed 0.30 is 0.069,
    // which rounds to 0.07.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(kvtest::feito(g.Acumular(23, 0.10, 0.02, 0, false, true, Currency())));
    EXPECT_EQ(g.RecalcularIVA(kFormato), C("0.07"));
    EXPECT_EQ(g.IvaFinalDoc(), 1);

    // VAT-inclusive lines: their totals sum in one cell and the VAT comes out once.
    g.Inicializar(true, false);
    ASSERT_TRUE(kvtest::feito(g.Acumular(23, 1.00, 0.23, 0, true, true, Currency())));
    ASSERT_TRUE(kvtest::feito(g.Acumular(23, 2.00, 0.46, 0, true, true, Currency())));
    EXPECT_EQ(g.valor(1), C("0.69"));
    // Just 1.00 + 2.00: the second Inicializar dropped the 0.30 gathered before it.
    EXPECT_EQ(g.Incidencia(1), C("3.00"));
}

TEST(GrupoIvas, IndexesOutsideTheGroupsReadMinusOne)
{
    clsGrupoIvas g;
    ASSERT_TRUE(kvtest::feito(g.Acumular(23, 1, 0.23, 0, false, false, Currency())));
    EXPECT_EQ(g.Incidencia(0), Currency(-1));
    EXPECT_EQ(g.valor(5), Currency(-1));
    EXPECT_EQ(g.taxa(-1), Currency(-1));
    // Position 3 is within the four a summary can hold, but no group fills it yet, so it reads as
    // one out of range does.
    EXPECT_EQ(g.taxa(3), Currency(-1));
}

TEST(GrupoIvas, EditsLastUntilRecalculation)
{
    clsGrupoIvas g;
    ASSERT_TRUE(kvtest::feito(g.Acumular(23, 10, 2.3, 0, false, false, Currency())));
    g.RecalcularIVA(kFormato);
    g.setValor_Editado(1, C("2.31"));
    g.setIncidencia_Editada(2, C("99")); // no such group: ignored
    EXPECT_TRUE(g.IvaEditado());
    // An edited amount turns this to 2, where the end-of-document mode above gives 1.
    EXPECT_EQ(g.IvaFinalDoc(), 2);
    EXPECT_EQ(g.valor(1), C("2.31"));
    EXPECT_EQ(g.Incidencia(1), C("10"));
    g.RecalcularIVA(kFormato);
    EXPECT_FALSE(g.IvaEditado());
    // The edit is gone and the amount is again 23% of 10.
    EXPECT_EQ(g.valor(1), C("2.3"));
}

TEST(GrupoIvas, FinancialDiscountFromTheHighestRateDown)
{
    clsGrupoIvas g;
    ASSERT_TRUE(kvtest::feito(g.Acumular(6, 50, 3, 0, false, false, Currency())));
    ASSERT_TRUE(kvtest::feito(g.Acumular(23, 100, 23, 0, false, false, Currency())));
    g.RecalcularIVA(kFormato);
    // The sort put 23% in position 2. Its base of 100 covers the whole discount, leaving 90 with
    // 20.70 of VAT, and the 6% group is not touched.
    EXPECT_TRUE(g.CalcularDescFinanceiro(C("10"), 0));
    EXPECT_EQ(g.Incidencia(2), C("90"));
    EXPECT_EQ(g.valor(2), C("20.7"));
    EXPECT_EQ(g.Incidencia(1), C("50"));
    EXPECT_EQ(g.DescontoFinanceiro(), C("10"));
    EXPECT_EQ(g.DescontoFinanceiroIVA(), C("2.3"));

    EXPECT_FALSE(g.CalcularDescFinanceiro(C("150.01"), 0));
    // The limit is the full base, 50 + 100. That 150 still fits after the earlier 10 shows that a
    // new discount replaces the last one and does not add to it.
    EXPECT_TRUE(g.CalcularDescFinanceiro(C("150"), 0));
    EXPECT_EQ(g.Mercadoria(), Currency());
    EXPECT_EQ(g.TotalIVA(), Currency());
}

TEST(GrupoIvas, AdjustPlacesTheDifferenceOnTheHighestRate)
{
    clsGrupoIvas g;
    ASSERT_TRUE(kvtest::feito(g.Acumular(23, 10, 2.3, 0, false, false, Currency())));
    ASSERT_TRUE(kvtest::feito(g.Acumular(6, 10, 0.6, 0, false, false, Currency())));
    // True when a difference was put, which the recalculation logs as an adjustment.
    EXPECT_FALSE(kvtest::valor(g.RecalcularAcertar(kFormato, C("2.9"), C("20"))));
    // The lines give 2.90 of VAT on a base of 20, so the target of 2.91 leaves 0.01, which goes to
    // the 23% group: 2.30 becomes 2.31.
    EXPECT_TRUE(kvtest::valor(g.RecalcularAcertar(kFormato, C("2.91"), C("20"))));
    EXPECT_EQ(g.valor(2), C("2.31"));
    EXPECT_EQ(g.valor(1), C("0.6"));
    EXPECT_TRUE(kvtest::valor(g.RecalcularAcertar(kFormato, C("2.91"), C("20.05"))));
    EXPECT_EQ(g.Incidencia(2), C("10.05"));

    clsGrupoIvas vazio;
    EXPECT_FALSE(kvtest::valor(vazio.RecalcularAcertar(kFormato, Currency(), Currency()))) << "nothing to put";
    const platform::ResultadoDe<bool> semGrupo = vazio.RecalcularAcertar(kFormato, C("1"), Currency());
    // With no group to carry it, a difference of 1 is refused, whereas zero targets on an empty
    // summary merely answer false.
    EXPECT_EQ(semGrupo.resultado().tipo(), platform::Falha::Recusada);
}

TEST(GrupoIvas, PerTonDeductionOnlyWhenSwitchedOn)
{
    clsGrupoIvas g;
    ASSERT_TRUE(kvtest::feito(g.Acumular(23, 100, 23, 0, false, false, C("2000"))));
    // The 2000 kilos were handed in, but they are not even counted while the deduction is off.
    EXPECT_EQ(g.TotalKilos(), Currency());
    g.Inicializar(false, true);
    g.setPvpTon(C("1"));
    g.setPvpFrete(C("2"));
    EXPECT_TRUE(g.Acumular(23, 100, 23, 0, false, false, C("2000")));
    EXPECT_EQ(g.TotalKilos(), C("2000"));
    EXPECT_EQ(g.TotalD2(), C("4"));
    EXPECT_EQ(g.TotalD1(), C("2"));
    // 2000 kilos are 2 tons: 2 x 1 and 2 x 2 take 6 off the base of 100, and the VAT is then 23%
    // of 94.
    EXPECT_EQ(g.Incidencia(1), C("94"));
    EXPECT_EQ(g.valor(1), C("21.62"));
    // A deduction that reaches the base fails and leaves the base whole.
    g.setPvpTon(C("60"));
    // This line adds nothing itself; it makes the deduction be worked out again on the kilos
    // already held, and 2 x 60 + 4 = 124 is more than the base of 100.
    EXPECT_FALSE(g.Acumular(23, 0, 0, 0, false, false, Currency()));
    // Told as what it is, not as too many rates.
    EXPECT_EQ(g.Estado().tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(g.Estado().texto().startsWith(QStringLiteral("Falha ao processar Incidência na Taxa de IVA ")));
    // Recalculating does not clear this refusal as it does that of a fifth rate: the deduction is
    // still too large at this price, so it fails again.
    g.RecalcularIVA(kFormato);
    EXPECT_EQ(g.Estado().tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(g.Estado().texto().startsWith(QStringLiteral("Falha ao processar Incidência na Taxa de IVA ")));
    // Back under the base, a new summary is usable again and tells no stale text.
    g.setPvpTon(C("1"));
    g.RecalcularIVA(kFormato);
    EXPECT_TRUE(g.Estado().ok());
    EXPECT_TRUE(g.Estado().texto().isEmpty());
}

} // namespace
