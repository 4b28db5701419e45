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

void AmostraCor::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) emit menu();
    else emit clicked();
}

void AmostraCor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(r, platform::colorFromWin(uint32_t(fundo_)));
    if (borda_) {
        p.setPen(QPen(platform::colorFromWin(uint32_t(contorno_)), 2));
        p.drawRect(r.adjusted(1, 1, -1, -1));
    }
    p.setPen(platform::colorFromWin(uint32_t(letra_)));
    p.setFont(font());
    p.drawText(r, int(alignment()) | Qt::TextWordWrap, text());
}
