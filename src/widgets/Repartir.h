#pragma once
#include <cmath>
#include <cstdint>

// Sharing a length among equal keys or buttons, in twips: the free length (total less the
// gaps) is rounded to the nearest whole number, halves to the even one, and then divided with
// the remainder dropped, which stays as a strip at the right or bottom.
namespace widgets {

inline long long arredondaPar(double x)
{
    double r = std::floor(x);
    const double f = x - r;
    if (f > 0.5 || (f == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    return (long long)r;
}

// nearest(total - gaps) \ n; n below 1 counts as 1.
inline long long repartir(double total, double gaps, int n)
{
    if (n < 1) n = 1;
    return arredondaPar(total - gaps) / n;
}

// (n - 1) x gap as a 16-bit product; a product that does not fit gives nothing (0 size).
inline bool produto16(int n, int gap, int16_t* out)
{
    const long p = long(n - 1) * long(gap);
    if (p < -32768 || p > 32767) return false;
    *out = int16_t(p);
    return true;
}

// Text offset of a button h twips high: (nearest(10 h) \ 1000) x 1.4, at most 99.
inline float desvioTexto(double h)
{
    const float d = std::fabs(float(arredondaPar(h * 10) / 1000) * 1.4f);
    return d < 99.0f ? d : 99.0f;
}

// Word offset of a keypad key h twips high: nearest(10 h) \ 1000, at most 99.
inline int desvioPalavra(double h)
{
    const long long t = arredondaPar(10 * h) / 1000;
    return t > 99 ? 99 : int(t);
}

} // namespace widgets
