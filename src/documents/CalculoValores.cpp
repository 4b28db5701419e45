#include "documents/CalculoValores.h"
#include "db/RotinasSQL.h"
#include "platform/VbError.h"

#include <cmath>

namespace CalculoValores {

// The base routines' rounding, kept under this module's names for the document code.
Currency ArredondaCasas(Currency valor, int casas) { return DV2004RotinasBase::ArredondaCasas(valor, casas); }
Currency TruncaCasas(Currency valor, int casas) { return DV2004RotinasBase::TruncaCasas(valor, casas); }

Currency CalculaIva(int isento, Currency valor, Currency taxa, int casas)
{
    if (isento != 0) return Currency();
    return ArredondaCasas(valor * taxa, casas);
}

Currency CalculaIvaIncluido(int isento, Currency valor, double taxa, int casas)
{
    if (isento != 0) return Currency();
    const double divisor = 1.0 + taxa;
    if (divisor == 0.0) throw platform::VbError(11, QStringLiteral("Division by zero"));
    return ArredondaCasas(valor - Currency::fromDouble(valor.toDouble() / divisor), casas);
}

int NumeroCasasDecimais(const QString& formato) { return DV2004RotinasBase::NumeroCasasDecimais(formato); }
Currency TextoParaMoeda(const QString& texto) { return DV2004RotinasBase::TextoParaMoeda(texto); }

} // namespace CalculoValores
