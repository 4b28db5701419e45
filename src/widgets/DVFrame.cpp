/*
 * Paints the frame in layers and turns Qt's mouse and keyboard events into the control's own
 * signals, with positions in twips. The property setters change the state before they raise the
 * notice, and paintEvent works from the stored fields. down_ links press, release and double
 * click, so that a Click takes a full press and release on the frame. ReadProperties and
 * WriteProperties share their keys and defaults.
 */
#include "widgets/DVFrame.h"

#include "platform/VbError.h"
#include "widgets/TouchPlatform.h"
#include "widgets/ZonaRato.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace widgets {

DVFrame::DVFrame(QWidget* parent) : ControloTouch(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    resize(twipsParaPx(8490), twipsParaPx(6015));
}

void DVFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRect in = innerRect();
    // Back to front: the fill covers the whole control, the picture the inner area, and the
    // outlines go on last so that neither hides them.
    p.fillRect(rect(), corQt(backColor_));
    if (!image_.isNull()) p.drawPixmap(in, image_);
    if (borderVisible_ && borderWidth_ > 0) {
        // The pen is centred on its path, so an inset of half its width keeps the outline inside
        // the inner area: BorderWidth 4 insets by 2 and covers the outer 4 pixels.
        const double h = borderWidth_ / 2.0;
        QRectF r = QRectF(in).adjusted(h, h, -h, -h);
        // These shapes need equal sides: with 100 by 60 left, s is 60 and the square starts 20
        // further right, centred.
        if (shape_ == 1 || shape_ == 3 || shape_ == 5) {
            double s = std::min(r.width(), r.height());
            r = QRectF(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
        }
        p.setPen(QPen(corQt(borderColor_), borderWidth_));
        p.setBrush(Qt::NoBrush);
        const double rad = std::min(r.width(), r.height()) / 8;
        if (shape_ == 2 || shape_ == 3) p.drawEllipse(r);
        else if (shape_ == 4 || shape_ == 5) p.drawRoundedRect(r, rad, rad);
        else p.drawRect(r);
    }
    paintBorder(p);
}

void DVFrame::setBackColor(quint32 c) { backColor_ = c; update(); notifica("BackColor"); }
void DVFrame::setFontValue(const QFont& f) { setFont(f); notifica("Font"); }
void DVFrame::setImage(const QPixmap& p) { image_ = p; update(); notifica("Image"); }
void DVFrame::setBorderWidth(short v)
{
    // The check precedes the assignment, so a rejected value changes nothing and raises no notice.
    if (v < 0) throw platform::VbError(380, QStringLiteral("Invalid property value"));
    borderWidth_ = v;
    update();
    notifica("BorderWidth");
}
void DVFrame::setBorderColor(quint32 c) { borderColor_ = c; update(); notifica("BorderColor"); }
void DVFrame::setShape(short v)
{
    if (v < 0 || v > 5) throw platform::VbError(380, QStringLiteral("Invalid property value"));
    shape_ = v;
    update();
    notifica("Shape");
}
void DVFrame::setBorderVisible(bool v) { borderVisible_ = v; update(); notifica("BorderVisible"); }

void DVFrame::mousePressEvent(QMouseEvent* e)
{
    down_ = true;
    emit MouseDown(codigoBotao(e->buttons() | e->button()), codigoShift(e->modifiers()), float(e->position().x() * 15),
                   float(e->position().y() * 15));
}
void DVFrame::mouseMoveEvent(QMouseEvent* e)
{
    emit MouseMove(codigoBotao(e->buttons()), codigoShift(e->modifiers()), float(e->position().x() * 15),
                   float(e->position().y() * 15));
}
void DVFrame::mouseReleaseEvent(QMouseEvent* e)
{
    emit MouseUp(codigoBotao(e->button()), codigoShift(e->modifiers()), float(e->position().x() * 15),
                 float(e->position().y() * 15));
    // Click follows MouseUp, and only if the press began here and the release is still inside the
    // frame.
    if (down_ && rect().contains(e->position().toPoint())) emit Click();
    down_ = false;
}
void DVFrame::mouseDoubleClickEvent(QMouseEvent*)
{
    // Qt sends press, release, double click, release; clearing down_ keeps the last release from
    // raising a second Click.
    down_ = false;
    emit DblClick();
}
void DVFrame::keyPressEvent(QKeyEvent* e)
{
    emit KeyDown(e->key(), codigoShift(e->modifiers()));
    // Keys without text, such as the arrows, give KeyDown alone; otherwise the first UTF-16 unit
    // of the text is sent.
    if (!e->text().isEmpty()) emit KeyPress(e->text().at(0).unicode());
}
void DVFrame::keyReleaseEvent(QKeyEvent* e) { emit KeyUp(e->key(), codigoShift(e->modifiers())); }

void DVFrame::ReadProperties(const PropertyBag& b)
{
    backColor_ = b.ReadProperty("BackColor", 0x8000000Fu).toUInt();
    setEnabled(b.ReadProperty("Enabled", true).toBool());
    setFont(b.ReadProperty("Font", fonteAmbiente(this)).value<QFont>());
    ControloTouch::setBorderStyle(short(b.ReadProperty("BorderStyle", 0).toInt()));
    // Bad stored values are corrected here instead of throwing as the setters do: a width of -3
    // becomes 0, and so does a Shape of 7.
    borderWidth_ = short(std::max(0, b.ReadProperty("BorderWidth", 2).toInt()));
    borderColor_ = b.ReadProperty("BorderColor", 0x80000008u).toUInt();
    const int s = b.ReadProperty("Shape", 0).toInt();
    shape_ = short(s >= 0 && s <= 5 ? s : 0);
    borderVisible_ = b.ReadProperty("BorderVisible", false).toBool();
    image_ = b.ReadProperty("Image", QPixmap()).value<QPixmap>();
    update();
}

void DVFrame::WriteProperties(PropertyBag& b) const
{
    b.WriteProperty("BackColor", backColor_, 0x8000000Fu);
    b.WriteProperty("Enabled", isEnabled(), true);
    b.WriteProperty("Font", font(), fonteAmbiente(this));
    b.WriteProperty("BorderStyle", BorderStyle(), 0);
    b.WriteProperty("BorderWidth", borderWidth_, 2);
    b.WriteProperty("BorderColor", borderColor_, 0x80000008u);
    b.WriteProperty("Shape", shape_, 0);
    b.WriteProperty("BorderVisible", borderVisible_, false);
    b.WriteProperty("Image", image_, QPixmap());
}

} // namespace widgets
