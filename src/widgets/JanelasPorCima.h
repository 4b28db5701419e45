#pragma once

namespace widgets {

// Every window the program shows comes up over the one it was opened from and takes the
// keyboard, with or without a window manager. Without one (a kiosk till) mapping a window
// does not raise it: a dialog made earlier (a preloaded one) would be mapped under the screen
// made after it, modal and out of reach. Installs the application-wide watch once.
void instalaJanelasPorCima();

} // namespace widgets
