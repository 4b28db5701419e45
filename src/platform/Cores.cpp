#include "platform/Cores.h"

#include <QGuiApplication>

namespace platform {

QPalette currentPalette()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::palette();
    return QPalette(QColor(240, 240, 240)); // a light button face, like the classic default
}

QColor colorFromWin(int64_t winColor) { return colorFromWin(winColor, currentPalette()); }

QColor colorFromWin(int64_t winColor, const QPalette& p)
{
    const uint32_t v = uint32_t(uint64_t(winColor) & 0xFFFFFFFFu);
    if (!(v & 0x80000000u))
        return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
    using R = QPalette::ColorRole;
    auto c = [&](R role) { return p.color(QPalette::Active, role); };
    switch (v & 0x7FFFFFFFu) {
    case 0: return c(R::Button);                                   // scroll bars
    case 1: return c(R::Dark);                                     // desktop
    case 2: return c(R::Highlight);                                // active title bar
    case 3: return c(R::Mid);                                      // inactive title bar
    case 4: return c(R::Window);                                   // menu bar
    case 5: return c(R::Base);                                     // window background
    case 6: return c(R::Shadow);                                   // window frame
    case 7: return c(R::WindowText);                               // menu text
    case 8: return c(R::Text);                                     // window text
    case 9: return c(R::HighlightedText);                          // title bar text
    case 10: case 11: return c(R::Button);                         // borders
    case 12: return c(R::Mid);                                     // application workspace
    case 13: return c(R::Highlight);
    case 14: return c(R::HighlightedText);
    case 15: return c(R::Button);                                  // button face
    case 16: return c(R::Dark);                                    // button shadow
    case 17: return p.color(QPalette::Disabled, R::Text);          // grey text
    case 18: return c(R::ButtonText);
    case 19: return p.color(QPalette::Inactive, R::WindowText);    // inactive caption text
    case 20: return c(R::Light);                                   // 3D highlight
    case 21: return c(R::Shadow);                                  // 3D dark shadow
    case 22: return c(R::Midlight);                                // 3D light
    case 23: return c(R::ToolTipText);                             // info text
    case 24: return c(R::ToolTipBase);                             // info background
    case 26: return c(R::Link);                                    // hot-tracked item
    case 27: return c(R::Highlight);                               // gradient active caption
    case 28: return c(R::Mid);                                     // gradient inactive caption
    case 29: return c(R::Highlight);                               // menu highlight
    case 30: return c(R::Window);                                  // menu bar (flat menus)
    default: return c(R::WindowText);
    }
}

uint32_t colorToWin(const QColor& color)
{
    if (!color.isValid()) return 0;
    return winRGB(color.red(), color.green(), color.blue());
}

} // namespace platform
