/*
 * Paints the picture and translates Qt mouse events into signals with classic button codes and
 * twips. The flag down_ links press to release, so that Click follows a completed press.
 */
#include "widgets/ZonaRato.h"

#include <QMouseEvent>
#include <QPainter>

namespace widgets {

// The codes are bits and add up: left and right together give 3.
int codigoBotao(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

int codigoShift(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

void ZonaRato::paintEvent(QPaintEvent*)
{
    if (pic_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), pic_);
}

void ZonaRato::mousePressEvent(QMouseEvent* e)
{
    down_ = true;
    // Positions are scaled by 15 twips a pixel: 10 becomes 150.
    emit MouseDown(codigoBotao(e->buttons() | e->button()), codigoShift(e->modifiers()), float(e->position().x() * 15),
                   float(e->position().y() * 15));
}

void ZonaRato::mouseMoveEvent(QMouseEvent* e)
{
    emit MouseMove(codigoBotao(e->buttons()), codigoShift(e->modifiers()), float(e->position().x() * 15),
                   float(e->position().y() * 15));
}

void ZonaRato::mouseReleaseEvent(QMouseEvent* e)
{
    // Uses button(), as buttons() no longer includes the one just released.
    emit MouseUp(codigoBotao(e->button()), codigoShift(e->modifiers()), float(e->position().x() * 15),
                 float(e->position().y() * 15));
    if (down_ && rect().contains(e->position().toPoint())) emit Click();
    down_ = false;
}

void ZonaRato::mouseDoubleClickEvent(QMouseEvent*)
{
    // The release ending a double click finds the flag cleared and emits no second Click.
    down_ = false;
    emit DblClick();
}

} // namespace widgets
