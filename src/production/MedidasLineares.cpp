/*
 * Rounds elements times each measure in turn and answers the product that the kind of unit uses,
 * with the measures as currency.
 */
#include "production/MedidasLineares.h"

platform::ResultadoDe<MedidasLineares::Quantidade> MedidasLineares::Calcula() const
{
    const Currency a = Currency::fromDouble(DimensaoX * Elementos);
    const Currency b = Currency::fromDouble(DimensaoY * a.toDouble());
    const Currency c = Currency::fromDouble(DimensaoZ * b.toDouble());
    const Currency zero;
    if ((TipoUnidLinear == 1 && a == zero) || (TipoUnidLinear == 2 && b == zero) || (TipoUnidLinear == 3 && c == zero))
        return platform::Resultado::recusada(QStringLiteral("Nenhuma das medidas por ter o valor ZERO!"));
    // With 3 elements and measures 2, 1.5 and 4, kinds 1, 2 and 3 give 6, 9 and 36.
    return Quantidade{TipoUnidLinear > 2 ? c : TipoUnidLinear > 1 ? b : a, Currency::fromDouble(DimensaoX), Currency::fromDouble(DimensaoY),
                      Currency::fromDouble(DimensaoZ)};
}
