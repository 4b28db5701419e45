#pragma once
#include <QColor>
#include <QPixmap>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;
class QFont;

namespace widgets {

// Outline of a button shape code: 0 rectangle, 1 rounded rectangle, 3 ellipse,
// 4 hexagon, any other a softly rounded rectangle.
QPainterPath caminhoForma(int shape, const QRectF& r);

// Text centred in a rectangle with an optional raised effect (1 and 5: a soft shadow).
void desenhaTexto(QPainter& p, const QRectF& r, const QString& t, const QColor& cor, int efeito, int flags);

// The font a key's caption is drawn in: f itself when the text, laid out with flags (word
// wrap included), fits r; else f made smaller, down to 4 points, until it does: a caption
// drawn small but whole rather than cut ("onfirmar").
QFont fonteQueCabe(const QFont& f, const QRectF& r, const QString& t, int flags);

// A 32x32 symbol of the on-screen keyboard ("UP", "DOWN", "LEFT", "RIGHT", "CLOSE", "DEL",
// "ENTER", "TAB", "STAB"), black or white on a transparent ground.

QPixmap simboloTeclado(const QString& nome, bool preto);

} // namespace widgets
