#include "documents/CalculoValores.h"
#include "db/RotinasSQL.h"
#include "platform/VbError.h"

#include <cmath>

namespace CalculoValores {


Currency CalculaIva(int isento, Currency valor, Currency taxa, int casas)
{
    if (isento != 0) return Currency();
    return platform::arredonda(valor * taxa, casas, platform::Rounding::HalfUp);
}

Currency CalculaIvaIncluido(int isento, Currency valor, double taxa, int casas)
{
    if (isento != 0) return Currency();
    const double divisor = 1.0 + taxa;
    if (divisor == 0.0) throw platform::VbError(11, QStringLiteral("Division by zero"));
    return platform::arredonda(valor - Currency::fromDouble(valor.toDouble() / divisor), casas, platform::Rounding::HalfUp);
}

int NumeroCasasDecimais(const QString& formato) { return DV2004RotinasBase::NumeroCasasDecimais(formato); }
Currency TextoParaMoeda(const QString& texto) { return DV2004RotinasBase::TextoParaMoeda(texto); }

} // namespace CalculoValores
