#include "widgets/cls2004Keyboard.h"
#include "platform/TeclasVirtuais.h"
#include "base/Servicos.h"

#include "platform/TextFile.h"
#include "platform/VbError.h"

#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>

int cls2004Keyboard::PausaMs = 20;

namespace {

bool g_shift = false, g_ctrl = false, g_alt = false;
bool g_caps = false, g_num = true, g_scroll = false;          // toggles
bool g_capsDown = false, g_numDown = false, g_scrollDown = false; // held

Qt::KeyboardModifiers modificadores()
{
    Qt::KeyboardModifiers m;
    if (g_shift) m |= Qt::ShiftModifier;
    if (g_ctrl) m |= Qt::ControlModifier;
    if (g_alt) m |= Qt::AltModifier;
    return m;
}

int teclaQt(int vk) { return platform::teclaQtDeVirtual(vk); }

// The text a key types with the current modifiers.
QString textoTecla(int vk)
{
    if (g_ctrl || g_alt) return {};
    if (vk >= 'A' && vk <= 'Z') return (g_shift != g_caps) ? QString(QChar(vk)) : QString(QChar(vk)).toLower();
    if (vk >= '0' && vk <= '9' && !g_shift) return QString(QChar(vk));
    if (vk >= 96 && vk <= 105) return QString(QChar('0' + vk - 96));
    // The keypad's signs type themselves like the digits beside them.
    if (vk >= 106 && vk <= 111 && vk != 108) return QString(QLatin1Char("*+ -./"[vk - 106]));
    switch (vk) {
    case 8: return QStringLiteral("\b");
    case 9: return QStringLiteral("\t");
    case 13: return QStringLiteral("\r");
    case 27: return QStringLiteral("\x1b");
    case 32: return QStringLiteral(" ");
    default: return {};
    }
}

void entrega(QEvent::Type tipo, int vk, int flags, const QString& texto, int teclaQtExplicita = 0)
{
    base::servicos().teclaEnviada(vk, flags);
    const bool solta = tipo == QEvent::KeyRelease;
    // The program's keyboard state follows the keys sent.
    if (vk == 16) g_shift = !solta;
    else if (vk == 17) g_ctrl = !solta;
    else if (vk == 18) g_alt = !solta;
    else if (vk == 20) { if (!solta && !g_capsDown) g_caps = !g_caps; g_capsDown = !solta; }
    else if (vk == 144) { if (!solta && !g_numDown) g_num = !g_num; g_numDown = !solta; }
    else if (vk == 145) { if (!solta && !g_scrollDown) g_scroll = !g_scroll; g_scrollDown = !solta; }
    QWidget* alvo = QApplication::focusWidget();
    if (!alvo) return;
    const Qt::KeyboardModifiers m = modificadores();
    QKeyEvent e(tipo, teclaQtExplicita ? teclaQtExplicita : teclaQt(vk), m, solta ? QString() : texto);
    QApplication::sendEvent(alvo, &e);
}

// A letter of the code page with both cases (accented letters, "Ç"): it follows Shift and
// Caps Lock like A to Z do.
bool teclaLetraComCaixa(QChar c)
{
    const QChar maius = c.toUpper(), minus = c.toLower();
    if (maius == minus) return false;
    bool a = true, b = true;
    platform::TextFile::encode(QString(maius), &a);
    platform::TextFile::encode(QString(minus), &b);
    return a && b;
}

// The text of a character typed through a key of its own, with the current modifiers.
QString teclaTextoProprio(QChar c)
{
    if (g_ctrl || g_alt) return {};
    if (!teclaLetraComCaixa(c)) return QString(c);
    return QString((g_shift != g_caps) ? c.toUpper() : c.toLower());
}

void verifica(int codigo)
{
    if (codigo < 0 || codigo > 255) throw platform::VbError::overflow();
}

} // namespace

int cls2004Keyboard::VkKeyScan(QChar c)
{
    bool semPerda = true;
    const QByteArray b = platform::TextFile::encode(QString(c), &semPerda);
    if (!semPerda || b.size() != 1) return -1;
    const uchar a = uchar(b[0]);
    if (a >= 'a' && a <= 'z') return a - 32;
    if (a >= 'A' && a <= 'Z') return 0x100 | a;
    if (a >= '0' && a <= '9') return a;
    switch (a) {
    case ' ': return 32;
    case '\b': return 8;
    case '\t': return 9;
    case '\r': return 13;
    case 27: return 27;
    case '*': return 106;
    case '+': return 107;
    case '-': return 109;
    case '.': return 110;
    case '/': return 111;
    default: break;
    }
    if (a < 32 || a == 127) return -1;
    // Other characters of the code page: typed as themselves (a key of their own), capitals
    // with Shift.
    return teclaLetraComCaixa(c) && c.isUpper() ? 0x1FF : 0xFF;
}

int cls2004Keyboard::MapVirtualKeyChar(int code)
{
    const int vk = code & 0xFF;
    if (vk == 0xFF) return 0xFF;
    const QString t = [&] {
        const bool s = g_shift, c = g_caps, ct = g_ctrl, al = g_alt;
        g_shift = g_ctrl = g_alt = false;
        g_caps = false;
        QString r = textoTecla(vk);
        g_shift = s, g_caps = c, g_ctrl = ct, g_alt = al;
        return r;
    }();
    return t.isEmpty() ? 0 : t.at(0).toUpper().unicode();
}

void cls2004Keyboard::PressKey(const QString& sKey, bool bHold, bool bRelease)
{
    if (sKey.isEmpty()) throw platform::VbError::invalidArgument();
    const QChar ch = sKey.at(0);
    const int code = VkKeyScan(ch);
    if (code < 0) return; // the layout has no key for it
    const int vk = code & 0xFF;
    verifica(vk);
    const int extended = MapVirtualKeyChar(code) == 0 ? 1 : 0;
    const int mods[3] = {0x100, 0x200, 0x400};
    const int mvk[3] = {16, 17, 18};
    // A character of its own key: the event carries the character itself.
    const int qtKey = vk == 0xFF ? int(ch.toUpper().unicode()) : 0;
    if (!bRelease) {
        for (int i = 0; i < 3; ++i)
            if (code & mods[i]) entrega(QEvent::KeyPress, mvk[i], 0, {});
        entrega(QEvent::KeyPress, vk, extended, vk == 0xFF ? teclaTextoProprio(ch) : textoTecla(vk), qtKey);
    }
    if (!bHold) {
        entrega(QEvent::KeyRelease, vk, extended + 2, {}, qtKey);
        for (int i = 0; i < 3; ++i)
            if (code & mods[i]) entrega(QEvent::KeyRelease, mvk[i], 2, {});
    }
}

void cls2004Keyboard::PressString(const QString& sString, bool bDoEvents)
{
    for (const QChar c : sString) {
        PressKey(QString(c), false, false);
        if (PausaMs > 0) QThread::msleep(PausaMs);
        if (bDoEvents) QApplication::processEvents();
    }
}

void cls2004Keyboard::PressKeyVK(int KeyPress, bool bHold, bool bRelease, bool bCompatible)
{
    verifica(KeyPress);
    int flags = MapVirtualKeyChar(KeyPress) == 0 ? 1 : 0;
    if (bCompatible) flags = 0;
    if (!bRelease) entrega(QEvent::KeyPress, KeyPress, flags, textoTecla(KeyPress));
    if (!bHold) entrega(QEvent::KeyRelease, KeyPress, flags + 2, {});
}

void cls2004Keyboard::GetLockStatus(bool& bCapsLock, bool& bNumLock, bool& bScrollLock) const
{
    bCapsLock = g_caps || g_capsDown;
    bNumLock = g_num || g_numDown;
    bScrollLock = g_scroll || g_scrollDown;
}

bool cls2004Keyboard::IsLockStatus() const { return g_caps || g_capsDown; }

void cls2004Keyboard::PressStringCAPS(const QString& sString, bool bDoEvents)
{
    for (const QChar c : sString) {
        if (!c.isDigit() || c.unicode() > '9') throw platform::VbError::typeMismatch();
        PressKeyVK(c.unicode() - '0', false, false, false);
        if (PausaMs > 0) QThread::msleep(PausaMs);
        if (bDoEvents) QApplication::processEvents();
    }
}

void cls2004Keyboard::PressShiftkey(int KeyPress)
{
    PressKeyVK(16, true, false, false);
    PressKeyVK(KeyPress, false, false, false);
    PressKeyVK(16, false, false, false);
}

void cls2004Keyboard::PressAltkey(int KeyPress)
{
    PressKeyVK(18, true, false, false);
    PressKeyVK(KeyPress, false, false, false);
    PressKeyVK(18, false, false, false);
}

void cls2004Keyboard::PressAltTecla(const QString& KeyPress)
{
    PressKeyVK(18, true, false, false);
    PressString(KeyPress, true);
    PressKeyVK(18, false, false, false);
}
