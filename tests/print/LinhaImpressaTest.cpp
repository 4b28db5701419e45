// A line's quantity and unit price as printed: quantity x price, rounded half up to the cents,
// is the line's gross, over generated lines and the fixed cases that showed the fault.
#include "print/LinhaImpressa.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

namespace {

double arred(double v, int casas)
{
    const double f = std::pow(10.0, casas);
    return std::floor(std::round(v * f * 1e6) / 1e6 + 0.5) / f;
}

TEST(LinhaImpressa, MasksAndQuantitiesAsSold)
{
    const struct {
        const char *mascara;
        int casas;
        const char* esperada;
    } mascaras[] = {{"0.00", 3, "0.000"},         {"#,##0.00", 4, "#,##0.0000"}, {"0.00;-0.00;\"\"", 3, "0.000;-0.000;\"\""},
                    {"0.0000", 2, "0.0000"},      {"0", 2, "0.00"},             {"dd-mm-yyyy", 3, "dd-mm-yyyy"}};
    for (const auto& m : mascaras) EXPECT_EQ(LinhaImpressa::comCasas(QString::fromLatin1(m.mascara), m.casas), QString::fromLatin1(m.esperada)) << m.mascara;
    EXPECT_EQ(LinhaImpressa::casasDaMascara(QStringLiteral("#,##0.00")), 2);
    EXPECT_EQ(LinhaImpressa::casasDaMascara(QStringLiteral("0")), 0);
    EXPECT_EQ(LinhaImpressa::casasDaMascara(QStringLiteral("dd-mm-yyyy")), -1);
    const struct {
        double qt;
        int minimo, casas;
    } quantidades[] = {{0.347, 2, 3}, {0.35, 2, 2}, {3, 2, 2}, {3, 0, 0}, {1.5, 0, 1}, {0.3475, 2, 3}};
    for (const auto& q : quantidades) EXPECT_EQ(LinhaImpressa::casasQuantidade(q.qt, q.minimo), q.casas) << q.qt;
}

// The lines: 3 toasts at 1,80 with VAT (4,78 without), 0,347 kg of cheese (3,25).
TEST(LinhaImpressa, PriceDecimalsThatAddUp)
{
    EXPECT_EQ(LinhaImpressa::casasPreco(3, 4.78 / 3, 4.78, 2), 3);
    EXPECT_EQ(LinhaImpressa::casasPreco(0.347, 3.25 / 0.347, 3.25, 2), 2);
    EXPECT_EQ(LinhaImpressa::casasPreco(2, 1.24, 2.48, 2), 2);
    EXPECT_EQ(LinhaImpressa::casasPreco(2, 0.85, 0, 2), 2) << "a gross never kept leaves the mask's decimals";
}

// Generated lines: a quantity of up to three decimals, a price of up to four, the gross they
// make; the printed quantity and price give that gross back to the cent.
TEST(LinhaImpressa, GeneratedLinesAddUpAsPrinted)
{
    QRandomGenerator g(142);
    for (int i = 0; i < 20000; ++i) {
        const double qt = g.bounded(1, 50000) / 1000.0, preco = g.bounded(1, 2000000) / 10000.0;
        const double bruto = arred(qt * preco, 2);
        const int cq = LinhaImpressa::casasQuantidade(qt, 2);
        const double qtImpressa = arred(qt, cq);
        ASSERT_EQ(qtImpressa, arred(qt, 3)) << qt;
        const int cp = LinhaImpressa::casasPreco(qtImpressa, preco, bruto, 2);
        ASSERT_EQ(arred(qtImpressa * arred(preco, cp), 2), bruto) << qt << " x " << preco << " at " << cp;
    }
}

} // namespace
