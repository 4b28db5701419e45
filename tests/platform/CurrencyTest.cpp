/*
 * Checks the four-decimal amount type Currency, the number reader Val and the rounding function
 * arredonda. Currency is checked mostly through its raw integer, which counts ten-thousandths.
 * Rounding is checked three ways: a table of worked cases for each mode, overflow cases that read
 * the number of the error thrown, and a comparison with a calculation through Double on
 * pseudo-random amounts. A last table covers the overload that takes a Double.
 */
#include "platform/Currency.h"
#include "platform/Val.h"
#include "platform/VbError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>

using platform::Val;

TEST(Currency, DoubleGoesToNearestTiesToEven)
{
    // The raw value is the input times 10000, rounded to a whole number with ties going to the
    // even neighbour: 0.00005 is 0.5 and gives 0, 0.00025 is 2.5 and gives 2, 1.23455 is 12345.5
    // and gives 12346.
    struct Case { double in; int64_t raw; } cases[] = {
        {1.23455, 12346}, {0.00005, 0}, {0.00025, 2}, {-0.00005, 0}, {2.5, 25000}, {1.0 / 3, 3333},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Currency::fromDouble(c.in).raw(), c.raw) << c.in;
    // A value beyond the 64-bit raw range has to throw, not wrap into some other amount.
    EXPECT_THROW(Currency::fromDouble(1e300), platform::VbError);
}

TEST(Currency, ExactProductAndText)
{
    // In raw units 10001 * 15000 / 10000 is 15001.5, a tie between 15001 and 15002.
    EXPECT_EQ((Currency::fromText("1.0001") * Currency::fromText("1.5")).raw(), 15002); // 1.50015 -> even
    EXPECT_EQ(Currency::fromText(" 12.5 ").toString(), "12.5");
    // INT64_MIN has no positive counterpart in int64_t, so printing it by negating the raw value
    // first would overflow.
    for (const auto& [raw, texto] : std::initializer_list<std::pair<int64_t, const char*>>{
             {0, "0"}, {-1, "-0.0001"}, {10, "0.001"}, {-250000, "-25"}, {123456789, "12345.6789"},
             {INT64_MAX, "922337203685477.5807"}, {INT64_MIN, "-922337203685477.5808"}})
        EXPECT_EQ(Currency::fromRaw(raw).toString(), texto) << raw;
    // -1.5 raw units is a tie as well and goes to the even -2.
    EXPECT_EQ(Currency::fromText("-0.00015").raw(), -2);
    EXPECT_EQ(Currency::fromText("abc").raw(), 0);
    EXPECT_THROW(Currency::fromRaw(INT64_MAX) + Currency(1), platform::VbError);
}

TEST(Val, ReadingRule)
{
    // Reading stops at the first character that does not fit a number, and blanks between digits
    // are skipped. Only the point is a decimal separator here, so "12,5" stops at 12. &HFFFF is
    // read as a signed 16-bit number, hence -1, and D marks an exponent just as E does.
    struct Case { const char* in; double out; } cases[] = {
        {"1 234", 1234}, {"  -12.5kg", -12.5}, {"1.2.3", 1.2}, {"12,5", 12}, {"abc", 0}, {"", 0},
        {"&HFF", 255}, {"&HFFFF", -1}, {"&O17", 15}, {"1E3", 1000}, {"2D2", 200}, {"+.5", 0.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.in)), c.out) << c.in;
}

namespace {
using platform::Rounding;
Currency cur(const char* t) { return Currency::fromText(t); }
// Returns the number of the VbError that f throws, or 0 when f finishes. An exception of another
// type is not caught here and fails the test.
long numeroErro(const std::function<void()>& f)
{
    try { f(); } catch (const platform::VbError& e) { return e.number(); }
    return 0;
}
} // namespace

TEST(Rounding, EachModeAtTheHalvesNegativesAndTheEdges)
{
    struct Caso { const char* v; int n; const char* halfUp; const char* halfEven; const char* away; const char* floor; const char* zero; };
    // The negative halves tell the modes apart. HalfUp sends a half towards the larger number, so
    // -2.345 gives -2.34, while HalfAwayFromZero gives -2.35. Floor also goes down to -2.35, and
    // TowardZero drops the rest. A negative n rounds to the left of the point: 1250 at -2 lies
    // halfway between 1200 and 1300.
    const Caso casos[] = {
        {"2.345", 2, "2.35", "2.34", "2.35", "2.34", "2.34"},
        {"2.355", 2, "2.36", "2.36", "2.36", "2.35", "2.35"},
        {"-2.345", 2, "-2.34", "-2.34", "-2.35", "-2.35", "-2.34"},
        {"-2.355", 2, "-2.35", "-2.36", "-2.36", "-2.36", "-2.35"},
        {"0.5", 0, "1", "0", "1", "0", "0"},
        {"-0.5", 0, "0", "0", "-1", "-1", "0"},
        {"1.5", 0, "2", "2", "2", "1", "1"},
        {"-1.5", 0, "-1", "-2", "-2", "-2", "-1"},
        {"2.3449", 2, "2.34", "2.34", "2.34", "2.34", "2.34"},  // just below a half
        {"-2.3451", 2, "-2.35", "-2.35", "-2.35", "-2.35", "-2.34"},
        {"1.005", 2, "1.01", "1", "1.01", "1", "1"},        // no binary noise on the way
        {"0.0001", 3, "0", "0", "0", "0", "0"},
        {"-0.0001", 3, "0", "0", "0", "-0.001", "0"},
        {"0.0005", 3, "0.001", "0", "0.001", "0", "0"},
        {"1250", -2, "1300", "1200", "1300", "1200", "1200"}, // tens and hundreds
        {"-1250", -2, "-1200", "-1200", "-1300", "-1300", "-1200"},
        {"1.23456", 6, "1.2346", "1.2346", "1.2346", "1.2346", "1.2346"}, // four decimals kept
        {"7.77", 4, "7.77", "7.77", "7.77", "7.77", "7.77"},
        {"92233720368.5", 2, "92233720368.5", "92233720368.5", "92233720368.5", "92233720368.5", "92233720368.5"},
        {"9223372036.545", 2, "9223372036.55", "9223372036.54", "9223372036.55", "9223372036.54", "9223372036.54"},
        {"-9223372036.545", 2, "-9223372036.54", "-9223372036.54", "-9223372036.55", "-9223372036.55", "-9223372036.54"},
        {"922337203685476.5", 0, "922337203685477", "922337203685476", "922337203685477", "922337203685476", "922337203685476"},
        {"-922337203685476.5", 0, "-922337203685476", "-922337203685476", "-922337203685477", "-922337203685477", "-922337203685476"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.v) + " n=" + std::to_string(c.n));
        const Currency v = cur(c.v);
        EXPECT_EQ(platform::arredonda(v, c.n, Rounding::HalfUp), cur(c.halfUp));
        EXPECT_EQ(platform::arredonda(v, c.n, Rounding::HalfEven), cur(c.halfEven));
        EXPECT_EQ(platform::arredonda(v, c.n, Rounding::HalfAwayFromZero), cur(c.away));
        EXPECT_EQ(platform::arredonda(v, c.n, Rounding::Floor), cur(c.floor));
        EXPECT_EQ(platform::arredonda(v, c.n, Rounding::TowardZero), cur(c.zero));
    }
}

TEST(Rounding, ScaledValueBeyondTheRangeIsAnOverflow)
{
    using platform::VbError;
    // The value times 10^n is held as Currency first: nine hundred trillion times 100 does not fit.
    EXPECT_EQ(numeroErro([] { platform::arredonda(cur("900000000000000"), 2, Rounding::HalfUp); }), VbError::Overflow);
    EXPECT_EQ(numeroErro([] { platform::arredonda(cur("900000000000000"), 2, Rounding::HalfEven); }), VbError::Overflow);
    EXPECT_EQ(numeroErro([] { platform::arredonda(Currency(1), 20, Rounding::Floor); }), VbError::Overflow);
    // A power of ten this large does not fit a double either, and must still end in the same error
    // number.
    EXPECT_EQ(numeroErro([] { platform::arredonda(Currency(1), 40000, Rounding::HalfUp); }), VbError::Overflow);
    // The literal 1.0 picks the Double overload, where an exponent this far down is an error,
    // unlike the -30 on a Currency below, which gives zero.
    EXPECT_EQ(numeroErro([] { platform::arredonda(1.0, -40000, Rounding::HalfUp); }), VbError::Overflow);
    // Nothing to scale, nothing to overflow; hundreds of tens of thousands round to nothing.
    EXPECT_EQ(platform::arredonda(Currency(), 30000, Rounding::HalfUp), Currency());
    EXPECT_EQ(platform::arredonda(cur("922337203685477"), -30, Rounding::HalfUp), Currency());
    // Rounded up past the largest amount.
    EXPECT_EQ(numeroErro([] { platform::arredonda(cur("922337203685477.5807"), -1, Rounding::HalfUp); }), VbError::Overflow);
}

// The former routines worked through a Double: the value times 10^n as a Double, held as
// Currency, its whole part by the mode, then divided back through a Double. On amounts up to
// millions, at 0 to 4 decimals, the exact routine gives the same answer in every mode they used.
TEST(Rounding, SameAsTheDoubleRoutinesItReplaced)
{
    auto viaDuplo = [](Currency v, int n, Rounding m) {
        const double p = std::pow(10.0, n);
        const Currency e = Currency::fromDouble(v.toDouble() * p);
        int64_t f = e.raw() / Currency::Scale;
        int64_t r = e.raw() % Currency::Scale;
        // Division and remainder truncate towards zero, so a negative remainder is lifted by Scale
        // and f lowered by one, which makes f the floor. For -2.345 at n = 2, e is -234.5, f goes
        // from -234 to -235 and r from -5000 to 5000; HalfUp then adds one and gives -2.34.
        if (r < 0) { r += Currency::Scale; --f; }
        if (m == Rounding::HalfUp && r >= 5000) ++f;
        // At an exact half only an odd f moves up. Modes other than the two tested here leave the
        // floor, so this function can stand for HalfUp, HalfEven and Floor but not for the other
        // two.
        if (m == Rounding::HalfEven && (r > 5000 || (r == 5000 && (f & 1)))) ++f;
        return Currency::fromDouble(double(f) / p);
    };
    // A fixed non-zero start makes each run try the same amounts; this xorshift would stay at zero
    // if it began there.
    uint64_t x = 88172645463325252ull;
    // Widths in raw units, centred on zero below: amounts within about 5, 500 and 5 million either
    // way.
    const int64_t span[] = {100000, 10000000, 100000000000LL};
    for (int i = 0; i < 100000; ++i) {
        x ^= x << 13; x ^= x >> 7; x ^= x << 17;
        const int64_t raw = int64_t(x % uint64_t(span[i % 3])) - span[i % 3] / 2;
        // Cutting to a multiple of 50 leaves 0 or 5 as the third decimal: raw 23467 becomes 23450,
        // or 2.345, a half at two decimals.
        const Currency v = Currency::fromRaw(i % 4 == 0 ? raw - raw % 50 : raw); // many exact halves
        for (int n = 0; n <= 4; ++n)
            for (Rounding m : {Rounding::HalfUp, Rounding::HalfEven, Rounding::Floor})
                ASSERT_EQ(platform::arredonda(v, n, m), viaDuplo(v, n, m))
                    << v.toString().toStdString() << " n=" << n << " mode " << int(m);
    }
}

TEST(Rounding, OnADoubleThereIsNoFourDecimalStep)
{
    // Held as Currency, 1.005 * 100 would snap to 100.5 and round up to 1.01. As a Double it stays
    // just under the half and gives 1.00.
    struct Caso { double v; int n; Rounding m; double r; } casos[] = {
        {1.005, 2, Rounding::HalfUp, 1.00}, // 1.00499999... in binary
        {2.5, 0, Rounding::HalfUp, 3}, {-2.5, 0, Rounding::HalfUp, -2},
        {2.5, 0, Rounding::HalfEven, 2}, {3.5, 0, Rounding::HalfEven, 4}, {-2.5, 0, Rounding::HalfEven, -2},
        {2.5, 0, Rounding::HalfAwayFromZero, 3}, {-2.5, 0, Rounding::HalfAwayFromZero, -3},
        {-1.239, 2, Rounding::Floor, -1.24}, {-1.239, 2, Rounding::TowardZero, -1.23},
        {1234.5678, -2, Rounding::HalfUp, 1200}, {4.988, 2, Rounding::HalfEven, 4.99},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(platform::arredonda(c.v, c.n, c.m), c.r) << c.v << " n=" << c.n << " mode " << int(c.m);
}
