/*
 * Builds outlines, captions and key symbols for the touch controls with QPainter. The outline
 * depends on a shape code and scales with the rectangle, while a caption is measured first to find
 * a font that fits and is then drawn with an optional shadow. Symbols go through the pixmap cache,
 * so the painting at the end of the file runs on a cache miss.
 */
#include "widgets/Desenho.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPolygonF>
#include <cmath>

namespace widgets {

namespace {
QPixmap desenhaSimbolo(const QString& nome, bool preto);
} // namespace

QPainterPath caminhoForma(int shape, const QRectF& r)
{
    QPainterPath path;
    // Corner radii follow the shorter side, with a floor of 2: on a 90 by 30 key, code 1 gives 5
    // and the default gives 10.
    double m = std::min(r.width(), r.height());
    switch (shape) {
    case 0: path.addRect(r); break;
    case 1: path.addRoundedRect(r, std::max(2.0, m / 6), std::max(2.0, m / 6)); break;
    case 3: path.addEllipse(r); break;
    case 4: {
        // The slant takes a quarter of the width but at most half the height, so it is never
        // flatter than 45 degrees: 100 by 40 gives 20, not 25.
        double d = std::min(r.width() / 4, r.height() / 2);
        QPolygonF poly;
        poly << QPointF(r.left() + d, r.top()) << QPointF(r.right() - d, r.top())
             << QPointF(r.right(), r.center().y()) << QPointF(r.right() - d, r.bottom())
             << QPointF(r.left() + d, r.bottom()) << QPointF(r.left(), r.center().y());
        path.addPolygon(poly);
        path.closeSubpath();
        break;
    }
    default: path.addRoundedRect(r, std::max(2.0, m / 3), std::max(2.0, m / 3)); break;
    }
    return path;
}

void desenhaTexto(QPainter& p, const QRectF& r, const QString& t, const QColor& cor, int efeito, int flags)
{
    if (t.isEmpty()) return;
    if (efeito == 1 || efeito == 5) {
        // The shadow contrasts with the text, dark under light colours and pale under dark ones,
        // and is painted first so that the text covers it.
        QColor sombra = cor.lightness() > 128 ? QColor(0, 0, 0, 110) : QColor(255, 255, 255, 150);
        p.setPen(sombra);
        p.drawText(r.translated(1, 1), flags, t);
    }
    p.setPen(cor);
    p.drawText(r, flags, t);
}

QFont fonteQueCabe(const QFont& f, const QRectF& r, const QString& t, int flags)
{
    QFont g = f;
    // A font sized in pixels reports a point size of -1, so it comes back unchanged, as does any
    // font when there is no text or no area to fit.
    if (t.isEmpty() || r.width() <= 0 || r.height() <= 0 || g.pointSizeF() <= 0) return g;
    auto cabe = [&] {
        // Measured with the flags used for drawing, so wrapped lines count. The loop below goes
        // down half a point at a time and stops at 4 even if the text is still too large.
        const QRectF b = QFontMetricsF(g).boundingRect(r, flags, t);
        return b.width() <= r.width() && b.height() <= r.height();
    };
    while (!cabe() && g.pointSizeF() > 4) g.setPointSizeF(std::max(4.0, g.pointSizeF() - 0.5));
    return g;
}

QPixmap simboloTeclado(const QString& nome, bool preto)
{
    // Drawn once and kept in the pixmap cache: a keyboard and a menu ask for the same few (the
    // login screen some twenty times before its first frame). Callers get a copy; one that
    // paints on it paints on its own.
    const QString chave = QStringLiteral("kravelo-simbolo-%1-%2").arg(nome, preto ? QStringLiteral("preto") : QStringLiteral("branco"));
    QPixmap feito;
    if (QPixmapCache::find(chave, &feito)) return feito;
    feito = desenhaSimbolo(nome, preto);
    QPixmapCache::insert(chave, feito);
    return feito;
}

namespace {
QPixmap desenhaSimbolo(const QString& nome, bool preto)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = preto ? Qt::black : Qt::white;
    QPen pen(c, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(c);
    auto seta = [&](QPointF a, QPointF b) {
        p.drawLine(a, b);
        // The head is built from the tip back towards the tail, 0.5 radians to either side and 9
        // pixels long. The y signs are flipped because the screen's y grows downwards. For "UP"
        // the tip is (16, 5) and the other corners fall near (20.3, 12.9) and (11.7, 12.9).
        QLineF l(b, a);
        double ang = std::atan2(-l.dy(), l.dx());
        QPointF p1 = b + QPointF(std::cos(ang + 0.5) * 9, -std::sin(ang + 0.5) * 9);
        QPointF p2 = b + QPointF(std::cos(ang - 0.5) * 9, -std::sin(ang - 0.5) * 9);
        p.drawPolygon(QPolygonF() << b << p1 << p2);
    };
    if (nome == "UP") seta({16, 27}, {16, 5});
    else if (nome == "DOWN") seta({16, 5}, {16, 27});
    else if (nome == "LEFT") seta({27, 16}, {5, 16});
    else if (nome == "RIGHT") seta({5, 16}, {27, 16});
    else if (nome == "ENTER") {
        p.drawLine(QPointF(26, 6), QPointF(26, 20));
        seta({26, 20}, {6, 20});
    } else if (nome == "TAB") {
        seta({4, 16}, {24, 16});
        p.drawLine(QPointF(28, 7), QPointF(28, 25));
    } else if (nome == "STAB") {
        seta({28, 16}, {8, 16});
        p.drawLine(QPointF(4, 7), QPointF(4, 25));
    } else if (nome == "DEL") {
        p.drawLine(QPointF(7, 7), QPointF(25, 25));
        p.drawLine(QPointF(25, 7), QPointF(7, 25));
    } else if (nome == "CLOSE") {
        // The brush is cleared so the keyboard stays an outline; filled, it would hide its own
        // keys. An unknown name matches no branch and leaves the pixmap transparent.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, 2));
        p.drawRoundedRect(QRectF(3, 9, 26, 15), 2, 2);
        for (int i = 0; i < 4; ++i) p.drawPoint(QPointF(8 + i * 5.5, 14));
        p.drawLine(QPointF(10, 19), QPointF(22, 19));
        p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(28, 28));
    }
    return pm;
}
} // namespace

} // namespace widgets
