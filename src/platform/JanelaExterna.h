#pragma once
#include <QString>

namespace platform {

// Brings to the front the window of another program whose title is `titulo` (compared whole,
// trimmed, letter case ignored): on X11 it is shown again when minimised, put on top and given
// the keyboard (through the window manager where one runs). True when such a window was found
// and asked to come forward. On another window system (Wayland, the offscreen one) no program
// may raise another's window: false, and the caller starts the program instead.
bool TrazJanelaParaFrente(const QString& titulo);

} // namespace platform
