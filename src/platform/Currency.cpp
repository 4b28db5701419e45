/*
 * Turns text and doubles into amounts counted in ten-thousandths, prints them, and does their
 * arithmetic and rounding. Sums, products, text reading and money rounding compute in 128 bits and
 * then pass through one narrowing check that throws overflow instead of wrapping; the path from a
 * double makes its own range tests. Both rounding functions validate the number of decimals first,
 * but the money one works on whole numbers while the other stays in double throughout.
 */
#include "platform/Currency.h"
#include "platform/Val.h"
#include "platform/VbError.h"

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>

namespace platform {

namespace {
constexpr double kMaxUnits = 922337203685477.5807;

int64_t checked(__int128 v)
{
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
        throw VbError::overflow();
    return int64_t(v);
}
} // namespace

Currency Currency::fromDouble(double d)
{
    // Stops NaN, which would pass both comparisons further down, and values far out of range. Near
    // the limit doubles lie 0.125 apart, so this test is coarse and the scaled value is tested
    // again.
    if (std::isnan(d) || d > kMaxUnits || d < -kMaxUnits - 0.0001)
        throw VbError::overflow();
    const double scaled = std::nearbyint(d * double(Scale)); // default mode: nearest, ties to even
    // As a double the first literal is 2^63, one past the largest raw value, hence >=: converting
    // it to int64_t would be undefined. -2^63 fits and passes.
    if (scaled >= 9223372036854775807.0 || scaled < -9223372036854775808.0)
        throw VbError::overflow();
    return fromRaw(int64_t(scaled));
}

Currency Currency::fromLongLong(long long units)
{
    return fromRaw(checked(__int128(units) * Scale));
}

Currency Currency::fromText(const QString& text)
{
    // Plain decimal text is read exactly; anything else goes through the reading rule.
    QString t;
    t.reserve(text.size());
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            t.append(c);
    qsizetype i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) { neg = t[i] == u'-'; ++i; }
    __int128 units = 0;
    int frac = 0;
    bool any = false, dot = false;
    int guard = -1; // first dropped digit beyond four decimals
    bool sticky = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            any = true;
            const int dgt = c.unicode() - '0';
            if (!dot) {
                units = units * 10 + dgt;
                // Keeps the sum well inside 128 bits: the four decimals multiply it by 10^4 at
                // most, which stays below 2^94.
                if (units > (__int128(1) << 80)) throw VbError::overflow();
            } else if (frac < 4) {
                units = units * 10 + dgt;
                ++frac;
            } else if (guard < 0) {
                guard = dgt;
            } else if (dgt) {
                sticky = true;
            }
        } else if (c == u'.' && !dot) {
            dot = true;
        } else if (c == u'e' || c == u'E' || c == u'd' || c == u'D' || c == u'&') {
            return fromDouble(Val(text)); // exponent or radix prefix: general rule
        } else {
            break;
        }
    }
    if (!any) return Currency();
    for (; frac < 4; ++frac) units *= 10;
    // Ties to even on the magnitude, before the sign: "0.00025" has units 2 and guard 5, so it
    // stays 2; "0.00035" goes from 3 to 4; "0.000251" sets sticky and goes to 3.
    if (guard > 5 || (guard == 5 && (sticky || (units & 1)))) units += 1;
    return fromRaw(checked(neg ? -units : units));
}

int Currency::escreve(char (&buf)[24]) const
{
    // Written backwards from the end: the fraction without its trailing zeros, then the units.
    const bool neg = raw_ < 0;
    unsigned long long a = neg ? 0ULL - (unsigned long long)raw_ : (unsigned long long)raw_;
    char t[24];
    int p = 24;
    unsigned f = unsigned(a % Scale);
    a /= Scale;
    if (f) {
        int casas = 4;
        // Ends because f is not zero. For 12.05, f goes 500, 50, 5 and casas 4, 3, 2, so two
        // digits are written and the inner zero of ".05" is kept.
        while (f % 10 == 0) {
            f /= 10;
            --casas;
        }
        for (int i = 0; i < casas; ++i, f /= 10)
            t[--p] = char('0' + f % 10);
        t[--p] = '.';
    }
    do {
        t[--p] = char('0' + a % 10);
        a /= 10;
    } while (a);
    if (neg) t[--p] = '-';
    const int n = 24 - p;
    std::memcpy(buf, t + p, size_t(n));
    return n;
}

QString Currency::toString() const
{
    char buf[24];
    return QString::fromLatin1(buf, escreve(buf));
}

Currency Currency::operator+(Currency o) const { return fromRaw(checked(__int128(raw_) + o.raw_)); }
Currency Currency::operator-(Currency o) const { return fromRaw(checked(__int128(raw_) - o.raw_)); }
Currency Currency::operator-() const { return fromRaw(checked(-__int128(raw_))); }

Currency Currency::operator*(Currency o) const
{
    const __int128 p = __int128(raw_) * o.raw_;
    __int128 q = p / Scale;
    __int128 r = p % Scale;
    if (r < 0) r = -r;
    // q was cut toward zero and may be 0, so the direction comes from the sign of p. 0.0003 * 0.5
    // gives p 15000, q 1, r 5000: a tie on an odd q, so 2 (0.0002).
    if (r * 2 > Scale || (r * 2 == Scale && (q & 1)))
        q += p < 0 ? -1 : 1;
    return fromRaw(checked(q));
}

double Currency::divDouble(Currency o) const
{
    if (o.raw_ == 0) throw VbError(11, QStringLiteral("Division by zero"));
    return double(raw_) / double(o.raw_);
}

namespace {
void casasValidas(int casas)
{
    if (casas < -32768 || casas > 32767) throw VbError::overflow();
}

__int128 potencia10(int k) // k from 0 to 38
{
    __int128 p = 1;
    for (int i = 0; i < k; ++i) p *= 10;
    return p;
}

// q/d to the nearest whole number, ties to even (d > 0).
__int128 divideParPar(__int128 q, __int128 d)
{
    __int128 r = q / d;
    __int128 resto = q % d;
    if (resto < 0) { resto += d; --r; }
    if (resto * 2 > d || (resto * 2 == d && (r & 1))) ++r;
    return r;
}
} // namespace

Currency arredonda(Currency valor, int casas, Rounding modo)
{
    casasValidas(casas);
    if (valor.isZero()) return valor;
    // e: the value times 10^n, in ten-thousandths, held as Currency.
    __int128 e;
    if (casas >= 0) {
        if (casas > 19) throw VbError::overflow(); // no non-zero Currency times 10^20 fits
        e = checked(__int128(valor.raw()) * potencia10(casas));
    } else {
        e = -casas > 30 ? 0 : divideParPar(valor.raw(), potencia10(-casas));
    }
    if (casas >= 4) return valor; // e has no fraction: nothing to round
    __int128 f = e / Currency::Scale;
    __int128 resto = e % Currency::Scale;
    // For -2.345 to two decimals e is -2345000, so f becomes -235 and resto 5000. HalfUp raises f
    // to -234 (-2.34); HalfAwayFromZero needs more than the half below zero and keeps -235
    // (-2.35).
    if (resto < 0) { resto += Currency::Scale; --f; } // f: whole part toward minus infinity
    const __int128 meio = Currency::Scale / 2;
    bool sobe = false;
    switch (modo) {
    case Rounding::HalfUp: sobe = resto >= meio; break;
    case Rounding::HalfEven: sobe = resto > meio || (resto == meio && (f & 1)); break;
    case Rounding::HalfAwayFromZero: sobe = e >= 0 ? resto >= meio : resto > meio; break;
    case Rounding::Floor: break;
    case Rounding::TowardZero: sobe = e < 0 && resto != 0; break;
    }
    if (sobe) ++f;
    // f / 10^n in ten-thousandths: f times 10^(4 - n), n below 4.
    const int k = 4 - casas;
    if (f == 0) return Currency();
    if (k > 19) throw VbError::overflow();
    return Currency::fromRaw(checked(f * potencia10(k)));
}

double arredonda(double valor, int casas, Rounding modo)
{
    casasValidas(casas);
    const double p = std::pow(10.0, casas);
    const double d = valor * p;
    double f = std::floor(d);
    switch (modo) {
    case Rounding::HalfUp: if (d - f >= 0.5) f += 1; break;
    case Rounding::HalfEven: f = std::nearbyint(d); break; // the default mode: ties to even
    case Rounding::HalfAwayFromZero: f = std::round(d); break;
    case Rounding::Floor: break;
    case Rounding::TowardZero: f = std::trunc(d); break;
    }
    return f / p;
}

} // namespace platform
