#pragma once
#include <QString>
#include <cstdint>
#include <compare>

namespace platform {

// Fixed-point money: a 64-bit integer scaled by 10,000 (four decimals).
// Conversions from double go to the nearest four-decimal value, ties to even.
// Arithmetic that leaves the range throws VbError(6, "Overflow").
class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    constexpr Currency(int v) : raw_(int64_t(v) * Scale) {}      // NOLINT: whole units read naturally
    // A Double never becomes money by the back door of the whole-unit constructor (25.01 would
    // read 25): it goes through duploParaMoeda or fromDouble, which say how it rounds.
    Currency(double) = delete;
    Currency(float) = delete;
    static constexpr Currency fromRaw(int64_t raw) { Currency c; c.raw_ = raw; return c; }
    static Currency fromDouble(double d);                          // nearest, ties to even
    static Currency fromLongLong(long long units);
    // Exact decimal text ("12.5", "-0.0001", "1e3"): read by the number reading rule,
    // but without passing through a double when the text is a plain decimal.
    static Currency fromText(const QString& text);

    constexpr int64_t raw() const { return raw_; }
    double toDouble() const { return double(raw_) / double(Scale); }
    // Plain text with "." and no trailing zeros ("12.5", "-3", "0.0001").
    QString toString() const;
    // The same text written into buf (no terminating NUL); its length.
    int escreve(char (&buf)[24]) const;

    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator-() const;
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }
    // Exact product rounded to four decimals, ties to even.
    Currency operator*(Currency o) const;
    // Currency times a double: computed in double, then held as Currency (ties to even).
    Currency mulDouble(double d) const { return fromDouble(toDouble() * d); }
    // Quotient as a double, as the classic runtime gives it.
    double divDouble(Currency o) const;

    constexpr auto operator<=>(const Currency&) const = default;
    constexpr bool isZero() const { return raw_ == 0; }

private:
    int64_t raw_ = 0;
};

// The two crossings between money and a Double, for the places where the original program
// kept an amount in a Double; everywhere else money stays Currency.
// To a Double: the nearest double to the exact four-decimal value (exact back and forth for
// amounts of up to 15 significant digits).
inline double moedaParaDuplo(Currency c) { return c.toDouble(); }
// From a Double: the nearest four-decimal value, ties to even.
inline Currency duploParaMoeda(double d) { return Currency::fromDouble(d); }

// How a value between two steps of 10^-n goes. Every rounding of money names one.
enum class Rounding {
    HalfUp,           // halves toward plus infinity: 2.345 -> 2.35, -2.345 -> -2.34
    HalfEven,         // halves to the even neighbour: 2.345 -> 2.34, 2.355 -> 2.36
    HalfAwayFromZero, // halves away from zero: 2.345 -> 2.35, -2.345 -> -2.35
    Floor,            // toward minus infinity: -1.231 -> -1.24
    TowardZero,       // toward zero: -1.239 -> -1.23
};

// The one rounding of money to n decimals (n from -32768 to 32767, else overflow; a negative n
// works on tens, hundreds...). Exact on the four-decimal value: the value times 10^n is held as
// Currency first (out of the Currency range: overflow; for a negative n its fifth and later
// decimals go to the nearest, ties to even), its whole part is taken by the mode, and the result
// is that whole number divided by 10^n. An n of 4 or more leaves the value as it is.
Currency arredonda(Currency valor, int casas, Rounding modo);
// The same rounding on a Double, for the amounts the original program kept in one: computed in
// double precision with no four-decimal step, so 1.005 (just below the half in binary) with two
// decimals and Rounding::HalfUp gives 1.00.
double arredonda(double valor, int casas, Rounding modo);

// An amount a pad or a field hands a screen that keeps money, as that screen keeps it: whole
// cents, halves away from zero as every paper prints them (a pad's 10,50 then 5 is 10,51).
inline Currency arredondaCentimos(Currency valor) { return arredonda(valor, 2, Rounding::HalfAwayFromZero); }

} // namespace platform

using platform::Currency;
