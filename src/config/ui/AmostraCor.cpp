/*
 * Paints a colour sample entirely by itself and turns mouse presses into signals. The setters
 * store a value and ask for a repaint; paintEvent then draws background, raised edge, border and
 * text in that order, each over the one before.
 */
#include "config/ui/AmostraCor.h"

#include "platform/Cores.h"

#include <QMouseEvent>
#include <QPainter>

AmostraCor::AmostraCor(const QString& texto, QWidget* parent) : QLabel(texto, parent)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setMinimumHeight(18);
    setCursor(Qt::PointingHandCursor);
}

void AmostraCor::setBackColor(int32_t c) { fundo_ = c; update(); }
void AmostraCor::setForeColor(int32_t c) { letra_ = c; update(); }
void AmostraCor::setBorderColor(int32_t c) { contorno_ = c; update(); }
void AmostraCor::setBorderVisible(bool v) { borda_ = v; update(); }
// Stored as given; painting limits it, so a depth of 10 draws 6 rings and a negative one none.
void AmostraCor::setDepth(int d) { depth_ = d; update(); }

void AmostraCor::mousePressEvent(QMouseEvent* e)
{
    // Any button other than the right one, the middle included, counts as a click.
    if (e->button() == Qt::RightButton) emit menu();
    else emit clicked();
}

void AmostraCor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    // The cast keeps the bits of system colour values, which are negative as int32_t.
    const QColor fundo = platform::colorFromWin(uint32_t(fundo_));
    p.fillRect(r, fundo);
    // The raised edge: light on the top and left, dark on the bottom and right.
    for (int i = 0; i < qBound(0, depth_, 6); ++i) {
        const QRect e = r.adjusted(i, i, -i, -i);
        p.setPen(fundo.lighter(150));
        p.drawLine(e.topLeft(), e.topRight());
        p.drawLine(e.topLeft(), e.bottomLeft());
        p.setPen(fundo.darker(150));
        p.drawLine(e.bottomLeft(), e.bottomRight());
        p.drawLine(e.topRight(), e.bottomRight());
    }
    if (borda_) {
        p.setPen(QPen(platform::colorFromWin(uint32_t(contorno_)), 2));
        // The 2-pixel pen straddles its line, so the rectangle moves in by 1 to avoid being cut at
        // the widget's edge.
        p.drawRect(r.adjusted(1, 1, -1, -1));
    }
    p.setPen(platform::colorFromWin(uint32_t(letra_)));
    p.setFont(font());
    p.drawText(r, int(alignment()) | Qt::TextWordWrap, text());
}
