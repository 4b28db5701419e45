#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>

namespace platform {

// Screen positions and sizes kept in twips: 15 twips make one logical pixel (Qt scales logical
// pixels for the screen's DPI). Twips to pixels rounds to the nearest pixel, halves away from zero.
constexpr int TwipsPerPixel = 15;

constexpr int twipsToPixels(long long twips)
{
    return int(twips >= 0 ? (twips + TwipsPerPixel / 2) / TwipsPerPixel
                          : -((-twips + TwipsPerPixel / 2) / TwipsPerPixel));
}
constexpr int twipsToPixels(int twips) { return twipsToPixels((long long)twips); }
inline int twipsToPixels(double twips) { return int(std::lround(twips / TwipsPerPixel)); }
constexpr long long pixelsToTwips(long long pixels) { return pixels * TwipsPerPixel; }

inline QPoint twipsToPixels(const QPoint& p) { return {twipsToPixels((long long)p.x()), twipsToPixels((long long)p.y())}; }
inline QSize twipsToPixels(const QSize& s) { return {twipsToPixels((long long)s.width()), twipsToPixels((long long)s.height())}; }
inline QRect twipsToPixels(const QRect& r) { return {twipsToPixels(r.topLeft()), twipsToPixels(r.size())}; }
inline QPoint pixelsToTwips(const QPoint& p) { return {int(pixelsToTwips(p.x())), int(pixelsToTwips(p.y()))}; }
inline QSize pixelsToTwips(const QSize& s) { return {int(pixelsToTwips(s.width())), int(pixelsToTwips(s.height()))}; }
inline QRect pixelsToTwips(const QRect& r) { return {pixelsToTwips(r.topLeft()), pixelsToTwips(r.size())}; }

} // namespace platform
