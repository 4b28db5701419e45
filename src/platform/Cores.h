#pragma once
#include <QColor>
#include <QPalette>
#include <cstdint>

namespace platform {

// Windows colour numbers: 0x00BBGGRR for a plain colour, 0x80000000 + index for a system
// colour. Settings may hold them as signed 32-bit numbers (0x8000000F is -2147483633); both
// forms are accepted, only the low 32 bits count.
enum SystemColor : uint32_t {
    vbScrollBars = 0x80000000, vbDesktop, vbActiveTitleBar, vbInactiveTitleBar, vbMenuBar,
    vbWindowBackground, vbWindowFrame, vbMenuText, vbWindowText, vbTitleBarText, vbActiveBorder,
    vbInactiveBorder, vbApplicationWorkspace, vbHighlight, vbHighlightText, vbButtonFace,
    vbButtonShadow, vbGrayText, vbButtonText, vbInactiveCaptionText, vb3DHighlight, vb3DDKShadow,
    vb3DLight, vbInfoText, vbInfoBackground,
};

constexpr uint32_t winRGB(int r, int g, int b)
{
    return uint32_t(r & 0xFF) | (uint32_t(g & 0xFF) << 8) | (uint32_t(b & 0xFF) << 16);
}
constexpr bool isSystemColor(int64_t winColor) { return (uint64_t(winColor) & 0x80000000u) != 0; }

// The palette system colours come from: the application's when a QGuiApplication runs,
// otherwise a default light palette.
QPalette currentPalette();

// A Windows colour as QColor. System colours come from the palette (window, text, button face,
// highlight...); an index with no counterpart gives the palette's window text colour. A plain
// colour with bits set above the low 24 (other than the system flag) keeps its low 24 bits.
QColor colorFromWin(int64_t winColor);
QColor colorFromWin(int64_t winColor, const QPalette& palette);

// A QColor as 0x00BBGGRR (alpha dropped; an invalid colour gives 0, black).
uint32_t colorToWin(const QColor& color);

} // namespace platform
