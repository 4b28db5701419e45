/*
 * Draws the layout canvas: a centimetre grid and, on top, the controls that stand for parts of an
 * element. A ControloCanvas keeps its state in dynamic properties; writing one raises an event
 * that moves, shows or repaints the widget, and paintEvent reads the properties back according to
 * its role. That is how cls2004EditElemento drives it while knowing it only as a QObject.
 * Positions stay in twips and become pixels when geometry is set.
 */
#include "print/fixed/ui/CanvasLayout.h"

#include "platform/Twips.h"
#include "print/report/CodigoBarras.h"

#include <QDynamicPropertyChangeEvent>
#include <QImage>
#include <QPainter>

ControloCanvas::ControloCanvas(Papel papel, QWidget* canvas) : QWidget(canvas), papel_(papel)
{
    // The frame and the picture drawn over a caption leave the touch to the caption under them.
    setAttribute(Qt::WA_TransparentForMouseEvents, papel_ == Moldura || papel_ == Imagem);
    // A child created after its parent is already on screen stays hidden until it is shown.
    show();
}

bool ControloCanvas::event(QEvent* e)
{
    if (e->type() == QEvent::DynamicPropertyChange) {
        const QByteArray nome = static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName();
        // Whichever of the four changes, all are read again. One not yet written counts as 0, so
        // the control has no area until both Width and Height arrive.
        if (nome == "Left" || nome == "Top" || nome == "Width" || nome == "Height")
            setGeometry(platform::twipsToPixels(property("Left").toDouble()), platform::twipsToPixels(property("Top").toDouble()),
                        platform::twipsToPixels(property("Width").toDouble()), platform::twipsToPixels(property("Height").toDouble()));
        else if (nome == "Visible") setVisible(property("Visible").toBool());
        update();
        // The QR code draws the Caption of this text line, so the canvas is repainted to make the
        // code follow the new text.
        if (papel_ == TextoQr && parentWidget()) parentWidget()->update();
    }
    return QWidget::event(e);
}

void ControloCanvas::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    const QRect r = rect();
    switch (papel_) {
    case Legenda:
    case TextoQr: {
        // The text line is filled whatever its BackStyle, since setCorFundo gives it only a
        // BackColor.
        if (property("BackStyle").toInt() == 1 || papel_ == TextoQr) {
            const QColor fundo = property("BackColor").value<QColor>();
            if (fundo.isValid()) g.fillRect(r, fundo);
        }
        if (property("Font").isValid()) g.setFont(property("Font").value<QFont>());
        const QColor cor = property("ForeColor").value<QColor>();
        g.setPen(cor.isValid() ? cor : QColor(Qt::black));
        const int a = property("Alignment").toInt();
        const int flags = (a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextWordWrap;
        g.drawText(r.adjusted(2, 0, -2, 0), flags, property("Caption").toString());
        if (property("BorderStyle").toInt() == 1) g.drawRect(r.adjusted(0, 0, -1, -1));
        // The element the editor's keys move: a mark of the editor's own, never printed.
        if (property("Seleccionado").toBool()) {
            g.setPen(QPen(QColor(0, 120, 215), 2));
            g.fillRect(r, QColor(0, 120, 215, 40));
            g.drawRect(r.adjusted(1, 1, -1, -1));
        }
        break;
    }
    case Moldura:
        // An element without borders still gets a dotted frame, so its limits can be seen while
        // editing.
        g.setPen(QPen(QColor(0, 0, 128), 1, property("BorderStyle").toInt() == 1 ? Qt::SolidLine : Qt::DotLine));
        g.drawRect(r.adjusted(0, 0, -1, -1));
        break;
    case Imagem: {
        const QImage img = property("Picture").value<QImage>();
        if (img.isNull()) break;
        if (property("Stretch").toBool()) g.drawImage(r, img);
        else g.drawImage(QPoint(0, 0), img);
        break;
    }
    case Barras:
    case Qr: {
        if (property("BackColor").value<QColor>().isValid()) g.fillRect(r, property("BackColor").value<QColor>());
        // The symbols are built in twips, so the pixel size is converted back; taking the smaller
        // side keeps the QR code square.
        const double w = platform::pixelsToTwips(r.width()), h = platform::pixelsToTwips(r.height());
        const auto partes = papel_ == Qr ? report::CodigoBarras::QR(qrTexto_ ? qrTexto_->property("Caption").toString() : QString(), 1, std::min(w, h))
                                         : report::CodigoBarras::Linear(report::CodigoBarras::simbologia(QStringLiteral("Code128")),
                                                                        property("DATA").toString(), w, h);
        // When no symbol comes back, only the background and the border are drawn.
        if (partes) {
            g.scale(1.0 / platform::TwipsPerPixel, 1.0 / platform::TwipsPerPixel);
            for (const QRectF& p : *partes) g.fillRect(p, Qt::black);
        }
        if (property("BorderStyle").toInt() == 1) {
            // The scale for the twip rectangles must be undone first, or the border would shrink
            // with them.
            g.resetTransform();
            g.drawRect(r.adjusted(0, 0, -1, -1));
        }
        break;
    }
    }
}

CanvasLayout::CanvasLayout(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CanvasLayout"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void CanvasLayout::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.setPen(QColor(225, 225, 235));
    // An inch has 1440 twips and 2.54 centimetres, and 1440 / 2.54 is about 567.
    const int passo = platform::twipsToPixels(567); // a centimetre
    for (int x = passo; x < width(); x += passo) g.drawLine(x, 0, x, height());
    for (int y = passo; y < height(); y += passo) g.drawLine(0, y, width(), y);
}
