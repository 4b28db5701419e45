#pragma once
#include <QString>

class QWidget;

// Key strokes of the on-screen keyboard delivered to the control that has the focus
// (text typed as key presses; classic key codes turned into Qt keys).
namespace TecladoAlvo {
void EscreveTexto(QWidget* alvo, const QString& texto);
void PremeTecla(QWidget* alvo, int keyCode, short shift = 0);
}
