/*
 * Stores the run mode and border style for the touch controls and passes changes on through the
 * virtual userModeChanged and layoutControl hooks.
 */
#include "widgets/ControloTouch.h"

#include <QPainter>

namespace widgets {

ControloTouch::ControloTouch(QWidget* parent) : QWidget(parent) {}

void ControloTouch::setUserMode(bool run)
{
    if (run == userMode_) return;
    userMode_ = run;
    userModeChanged();
}

void ControloTouch::setBorderStyle(short v)
{
    borderStyle_ = v;
    notifica(QStringLiteral("BorderStyle"));
    layoutControl();
    update();
}

QRect ControloTouch::innerRect() const
{
    int b = ownBorder();
    return rect().adjusted(b, b, -b, -b);
}

void ControloTouch::paintBorder(QPainter& p) const
{
    if (borderStyle_ != 1) return;
    p.save();
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::NoBrush);
    // Qt's 1-pixel outline reaches one pixel past the rectangle on the right and bottom, hence the
    // shrink.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.restore();
}

} // namespace widgets
