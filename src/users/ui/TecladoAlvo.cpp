/*
 * Turns strokes of an on-screen keyboard into Qt key events and sends each press and release
 * straight to the given widget. Text travels as characters without a key code, while editing and
 * control keys travel as codes without text. Both paths ignore a null target.
 */
#include "users/ui/TecladoAlvo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace TecladoAlvo {

void EscreveTexto(QWidget* alvo, const QString& texto)
{
    if (!alvo) return;
    for (const QChar ch : texto) {
        // Key code 0 leaves only the text for the field to insert. sendEvent delivers at once and
        // takes no ownership, so stack events suffice.
        QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(alvo, &down);
        QApplication::sendEvent(alvo, &up);
    }
}

void PremeTecla(QWidget* alvo, int keyCode, short shift)
{
    if (!alvo) return;
    int key = 0;
    switch (keyCode) {
    case 8: key = Qt::Key_Backspace; break;
    case 9: key = Qt::Key_Tab; break;
    case 13: key = Qt::Key_Return; break;
    case 27: key = Qt::Key_Escape; break;
    case 35: key = Qt::Key_End; break;
    case 36: key = Qt::Key_Home; break;
    case 37: key = Qt::Key_Left; break;
    case 38: key = Qt::Key_Up; break;
    case 39: key = Qt::Key_Right; break;
    case 40: key = Qt::Key_Down; break;
    case 46: key = Qt::Key_Delete; break;
    default:
        // Digits and capital letters share their values with Qt's keys, so 65 is already
        // Qt::Key_A; other codes are dropped.
        if ((keyCode >= 48 && keyCode <= 57) || (keyCode >= 65 && keyCode <= 90)) key = keyCode;
        else return;
    }
    Qt::KeyboardModifiers m;
    if (shift & 1) m |= Qt::ShiftModifier;
    if (shift & 2) m |= Qt::ControlModifier;
    if (shift & 4) m |= Qt::AltModifier;
    QKeyEvent down(QEvent::KeyPress, key, m);
    QKeyEvent up(QEvent::KeyRelease, key, m);
    QApplication::sendEvent(alvo, &down);
    QApplication::sendEvent(alvo, &up);
}

} // namespace TecladoAlvo
