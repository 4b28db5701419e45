/*
 * Translates key codes by arithmetic for the runs that are consecutive on both sides, and by a
 * table for the rest.
 */
#include "platform/TeclasVirtuais.h"

#include <Qt>

namespace platform {

// Letters are matched by their capital codes only: 112 is also the character 'p', but here it
// gives F1. Nothing is kept between calls.
int teclaQtDeVirtual(int vk)
{
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
    // Keypad digits give the same keys as the top row, so 100 becomes Key_0 + 4, that is Key_4,
    // and the caller cannot tell which was pressed.
    if (vk >= 96 && vk <= 105) return Qt::Key_0 + (vk - 96);
    if (vk >= 112 && vk <= 123) return Qt::Key_F1 + (vk - 112);
    switch (vk) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case 16: return Qt::Key_Shift;
    case 17: return Qt::Key_Control;
    case 18: return Qt::Key_Alt;
    case 20: return Qt::Key_CapsLock;
    case 27: return Qt::Key_Escape;
    case 32: return Qt::Key_Space;
    case 33: return Qt::Key_PageUp;
    case 34: return Qt::Key_PageDown;
    case 35: return Qt::Key_End;
    case 36: return Qt::Key_Home;
    case 37: return Qt::Key_Left;
    case 38: return Qt::Key_Up;
    case 39: return Qt::Key_Right;
    case 40: return Qt::Key_Down;
    case 45: return Qt::Key_Insert;
    case 46: return Qt::Key_Delete;
    case 106: return Qt::Key_Asterisk;
    case 107: return Qt::Key_Plus;
    case 109: return Qt::Key_Minus;
    case 110: return Qt::Key_Period;
    case 111: return Qt::Key_Slash;
    case 144: return Qt::Key_NumLock;
    case 145: return Qt::Key_ScrollLock;
    default: return Qt::Key_unknown;
    }
}

} // namespace platform
