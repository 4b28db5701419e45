/*
 * Works out how many decimals a printed quantity and price need for their product to match the
 * line's amount, then widens the number masks to show them. Masks of another shape pass through
 * unchanged.
 */
#include "print/LinhaImpressa.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace LinhaImpressa {

namespace {

// Half up at `casas` decimals, on the decimal text of the value (no binary residue decides).
double arredonda(double v, int casas)
{
    const double f = std::pow(10.0, casas);
    // 1.005 * 100 is held just under 100.5; rounding at six more decimals restores 100.5, so the
    // result is 1.01.
    const double x = std::round(std::abs(v) * f * 1e6) / 1e6; // the value as its decimals write it
    return std::copysign(std::floor(x + 0.5) / f, v);
}

const QRegularExpression& seccaoFixa()
{
    // "#,##0.00" matches with "00" as its decimals; "0.##" does not match, so casasDaMascara gives
    // -1.
    static const QRegularExpression r(QStringLiteral("^([^0#.]*)([#,]*0)(?:\\.(0*))?([^0#.]*)$"));
    return r;
}

} // namespace

int casasQuantidade(double qt, int minimo)
{
    int casas = std::max(minimo, 0);
    while (casas < 3 && arredonda(qt, casas) != arredonda(qt, 3)) ++casas;
    return casas;
}

int casasPreco(double qtImpressa, double preco, double bruto, int minimo)
{
    const double alvo = arredonda(bruto, 2);
    // With quantity 3, price 0.3333 and amount 1.00, two decimals give 0.99 and three give 1.00,
    // so 3 is returned.
    for (int casas = std::max(minimo, 0); casas <= 6; ++casas)
        if (arredonda(qtImpressa * arredonda(preco, casas), 2) == alvo) return casas;
    return std::max(minimo, 0);
}

int casasDaMascara(const QString& mascara)
{
    const QRegularExpressionMatch m = seccaoFixa().match(mascara.section(u';', 0, 0));
    if (!m.hasMatch()) return -1;
    return int(m.captured(3).size());
}

QString comCasas(const QString& mascara, int casas)
{
    QStringList seccoes = mascara.split(u';');
    for (QString& s : seccoes) {
        const QRegularExpressionMatch m = seccaoFixa().match(s);
        if (!m.hasMatch() || s.isEmpty()) continue;
        // Masks are only ever widened, never cut.
        if (int(m.captured(3).size()) >= casas) continue;
        s = m.captured(1) + m.captured(2) + (casas > 0 ? u'.' + QString(casas, u'0') : QString()) + m.captured(4);
    }
    return seccoes.join(u';');
}

QString mascaraQuantidade(const QString& mascara, double qt)
{
    const int casas = casasDaMascara(mascara);
    return casas < 0 ? mascara : comCasas(mascara, casasQuantidade(qt, casas));
}

QString mascaraPreco(const QString& mascara, double qt, double preco, double bruto)
{
    const int casas = casasDaMascara(mascara);
    if (casas < 0) return mascara;
    // The quantity is rounded as it will be printed, because the reader multiplies that figure.
    return comCasas(mascara, casasPreco(arredonda(qt, casasQuantidade(qt, 0)), preco, bruto, casas));
}

} // namespace LinhaImpressa
