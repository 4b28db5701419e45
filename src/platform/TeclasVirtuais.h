#pragma once

namespace platform {

// The Qt key of a classic virtual-key code (letters, digits, keypad, F1-F12, editing and
// navigation keys, modifiers); Qt::Key_unknown for any other code.
int teclaQtDeVirtual(int vk);

} // namespace platform
