#include "production/MedidasLineares.h"

bool MedidasLineares::Calcula()
{
    const Currency a = Currency::fromDouble(DimensaoX * Elementos);
    const Currency b = Currency::fromDouble(DimensaoY * a.toDouble());
    const Currency c = Currency::fromDouble(DimensaoZ * b.toDouble());
    const Currency zero;
    if ((TipoUnidLinear == 1 && a == zero) || (TipoUnidLinear == 2 && b == zero) || (TipoUnidLinear == 3 && c == zero)) {
        Mensagem = QStringLiteral("Nenhuma das medidas por ter o valor ZERO!");
        return false;
    }
    Mensagem.clear();
    QtTotal = TipoUnidLinear > 2 ? c : TipoUnidLinear > 1 ? b : a;
    X = Currency::fromDouble(DimensaoX);
    Y = Currency::fromDouble(DimensaoY);
    Z = Currency::fromDouble(DimensaoZ);
    return true;
}
