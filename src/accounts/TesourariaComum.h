#pragma once
#include "platform/Currency.h"
#include "platform/Relogio.h"

#include <QDate>
#include <QString>
#include <QVariant>

// Value forms the treasury classes write and read, in one place.
namespace tesouraria {

// A text as the treasury stores it: cut to n characters (n < 0: whole), every "'" as "´".
inline QString texto(const QString& t, int n = -1)
{
    QString s = n >= 0 ? t.left(n) : t;
    s.replace(u'\'', QChar(0x00B4));
    return s;
}

// A date as stored ('yyyy-MM-dd' text).
inline QString data(const QDate& d) { return platform::DataIso(d); }

// A debit, credit or last value held as a double, as the four-decimal amount that is stored
// (nearest, ties to even).
inline QVariant valor(double d) { return QVariant::fromValue(platform::duploParaMoeda(d)); }
inline QVariant valor(Currency c) { return QVariant::fromValue(c); }

// "Contas em Uso..." and the other texts end a line with a carriage return.
inline const QString cr = QStringLiteral("\r");

} // namespace tesouraria
