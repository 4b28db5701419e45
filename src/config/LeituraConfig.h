#pragma once
#include "platform/Val.h"
#include "platform/VbError.h"

#include <QString>
#include <cmath>

// How the configuration turns stored texts into values (the number reading rule, "." as
// the only decimal point, whole numbers to the nearest, halves to the even neighbour).
namespace config::leitura {

inline bool flag(const QString& v) { return platform::Val(v) == 1; }
inline bool flagSinal(const QString& v)
{
    const double d = platform::Val(v);
    return d == 1 || d == -1;
}
// "1" / "0" as the savers write a flag.
inline QString flagTexto(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// Nearest whole number in [lo, hi]; VbError(6) outside.
inline double inteiroEm(double d, double lo, double hi)
{
    const double r = std::nearbyint(d);
    if (!(r >= lo && r <= hi)) throw platform::VbError::overflow();
    return r;
}
inline qint16 inteiro(const QString& v) { return qint16(inteiroEm(platform::Val(v), -32768, 32767)); }
inline qint32 longo(const QString& v) { return qint32(inteiroEm(platform::Val(v), -2147483648.0, 2147483647.0)); }
// The first "," read as the decimal point ("decimal text").
inline QString decimal(QString v)
{
    const auto i = v.indexOf(u',');
    if (i >= 0) v[i] = u'.';
    return v;
}
// The signed-number form: a blank in front of zero and positive numbers.
inline QString sinal(qint64 n) { return n < 0 ? QString::number(n) : QStringLiteral(" ") + QString::number(n); }

// Trailing blanks removed.
inline QString rtrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    return s.left(n);
}

} // namespace config::leitura
