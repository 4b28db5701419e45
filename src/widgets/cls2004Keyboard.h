#pragma once
#include <QString>

// The keystroke injector of the on-screen keyboards and keypads: key presses and releases
// delivered as Qt key events to the widget that has the focus when each is sent. Key codes
// are the classic virtual-key numbers (8 Backspace, 9 Tab, 13 Enter, 16 Shift, 17 Ctrl,
// 18 Alt, 27 Escape, 33-40 navigation, 45 Insert, 46 Delete, 48-57 digits, 65-90 letters,
// 96-111 the keypad's digits and signs, 112-123 F1-F12, 20/144/145 the lock keys). Every
// printable character of Windows-1252 arrives as itself; letters follow Shift and Caps Lock.
// No instance keeps state: the held modifiers and the lock toggles are the program's
// keyboard state, shared by every instance. Each event is told to
// base::servicos().teclaEnviada before it is delivered.
// A code outside 0-255 throws the overflow VbError before anything is sent; an empty text
// to PressKey is an invalid argument.
class cls2004Keyboard {
public:
    void PressKey(const QString& sKey, bool bHold = false, bool bRelease = false);
    void PressString(const QString& sString, bool bDoEvents = false);
    void PressKeyVK(int KeyPress, bool bHold = false, bool bRelease = false, bool bCompatible = false);
    void GetLockStatus(bool& bCapsLock, bool& bNumLock, bool& bScrollLock) const;
    bool IsLockStatus() const;
    // Digits only: each digit d is sent as virtual key d; any other character is a type
    // mismatch (and letters have no meaning here, so they raise it too).
    void PressStringCAPS(const QString& sString, bool bDoEvents = false);
    void PressAltkey(int KeyPress);
    void PressShiftkey(int KeyPress);
    void PressAltTecla(const QString& KeyPress);

    // The classic form of a character: virtual key in the low byte, 0x100 Shift, 0x200 Ctrl,
    // 0x400 Alt; -1 when the character has no key (outside Windows-1252 or a control code).
    static int VkKeyScan(QChar c);
    // 0 for keys without a character (the classic "extended" test), else the character code.
    static int MapVirtualKeyChar(int code);

    // Pause between characters of PressString (20 ms; tests may shorten it).
    static int PausaMs;
};
