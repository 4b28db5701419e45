#pragma once
#include <cmath>

// Twips of the sale screen's measures to pixels (15 twips to a pixel, nearest).
namespace recolha {
inline int px(double twips) { return int(std::lround(twips / 15.0)); }
} // namespace recolha
