#pragma once
#include "platform/Currency.h"

#include <QString>

// The rounding and VAT routines that document values are built from (the rounding, cutting
// and text readings are the base routines of DV2004RotinasBase). Every product or
// quotient is formed in double precision and taken back to four decimals (nearest, ties
// to even); sums and differences of Currency are exact. Overflow and division by zero
// throw platform::VbError to the caller.
namespace CalculoValores {

// VAT of a net amount: 0 when exempt, else the exact product amount x rate (rate as a
// fraction, 0.23) rounded half up to n decimals.
Currency CalculaIva(int isento, Currency valor, Currency taxa, int casas);
// VAT contained in a VAT-inclusive amount: amount - amount / (1 + rate), rounded half up.
// A rate of -1 divides by zero (VbError 11).
Currency CalculaIvaIncluido(int isento, Currency valor, double taxa, int casas);
// Characters after the first "." of a number format ("#,##0.00" -> 2); 0 without one.
int NumeroCasasDecimais(const QString& formato);
// Number written as text, first "," read as ".", taken to four decimals (ties to even).
Currency TextoParaMoeda(const QString& texto);

} // namespace CalculoValores
