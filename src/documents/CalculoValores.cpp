#include "documents/CalculoValores.h"
#include "platform/Val.h"
#include "platform/VbError.h"

#include <cmath>

namespace CalculoValores {

namespace {
double potencia10(int casas) { return std::pow(10.0, casas); }

// Whole part (largest whole number not above) of a four-decimal value, in raw units.
int64_t parteInteira(Currency v)
{
    int64_t r = v.raw();
    int64_t q = r / Currency::Scale;
    if (r % Currency::Scale != 0 && r < 0) --q;
    return q;
}
} // namespace

Currency ArredondaCasas(Currency valor, int casas)
{
    const double p = potencia10(casas);
    const Currency y = Currency::fromDouble(valor.toDouble() * p);
    int64_t inteiro = parteInteira(y);
    const int64_t resto = y.raw() - inteiro * Currency::Scale;
    if (resto >= Currency::Scale / 2) ++inteiro;
    return Currency::fromDouble(double(inteiro) / p);
}

Currency TruncaCasas(Currency valor, int casas)
{
    const double p = potencia10(casas);
    const Currency y = Currency::fromDouble(valor.toDouble() * p);
    return Currency::fromDouble(double(parteInteira(y)) / p);
}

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

int NumeroCasasDecimais(const QString& formato)
{
    const qsizetype p = formato.indexOf(u'.');
    return p < 0 ? 0 : int(formato.size() - p - 1);
}

Currency TextoParaMoeda(const QString& texto)
{
    QString t = texto;
    const qsizetype p = t.indexOf(u',');
    if (p >= 0) t[p] = u'.';
    return Currency::fromDouble(platform::Val(t));
}

} // namespace CalculoValores
