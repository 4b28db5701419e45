#pragma once
#include "platform/Currency.h"

#include <QString>

namespace DV2004RotinasBase {

// An amount in European Portuguese words with the currency's name and the cents.
// currency: "name", "name;frame", "name;cents;frame" or "name;cents;frame;blank amount".
// Never throws; amounts beyond 32-bit units give the two frames alone. A negative amount
// is written as its absolute value preceded by "menos ".
QString ValorPorExtenso(Currency amount, const QString& currency, const QString& cents);
// One number from 1 to 999 in words ("" outside that range).
QString CentenasPorExtenso(int n);

} // namespace DV2004RotinasBase
