/*
 * Makes a two-state tick box out of a single button that fills the control and carries a drawn
 * box, ticked or empty, as its image. A click flips value_ through setValue, which also swaps the
 * image, and then raises Click. Nearly all other properties live in the button: setters pass them
 * on and call notifica, and WriteProperties reads them back from there.
 */
#include "widgets/DVVisto3D.h"

#include "widgets/TouchPlatform.h"

#include <QPainter>

namespace widgets {

// Draws the picture on a transparent 32 by 32 pixmap. The tick runs from (8, 16) down to (14, 23)
// and up to (25, 9), within the 28-pixel box.
QPixmap DVVisto3D::marca(bool ticked)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 4, 4);
    if (ticked) {
        p.setPen(QPen(QColor(20, 130, 40), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF() << QPointF(8, 16) << QPointF(14, 23) << QPointF(25, 9));
    }
    return pm;
}

DVVisto3D::DVVisto3D(QWidget* parent) : ControloTouch(parent)
{
    frame1_ = new QWidget(this);
    botao_ = new HotButton2a(frame1_);
    botao_->setText(QStringLiteral("IMPRIMIR"));
    botao_->setOrientacao(1);
    botao_->setMargemEsq(5);
    botao_->setDepth(1);
    botao_->setImage(marca(false));
    connect(botao_, &QAbstractButton::clicked, this, [this] {
        // Turns 0 into 1 and 1 into 0, which relies on value_ never holding anything else. It runs
        // before Click is raised, so a handler already reads the new state; setValue called from
        // code raises no Click.
        setValue(short(std::abs(value_ - 1)));
        emit Click();
    });
    resize(twipsParaPx(6360), twipsParaPx(1065));
}

void DVVisto3D::layoutControl()
{
    QRect in = innerRect();
    frame1_->setGeometry(in);
    // Relative to the frame, hence 0, 0 rather than the inner rectangle's corner.
    botao_->setGeometry(0, 0, frame1_->width(), frame1_->height());
}

void DVVisto3D::setValue(short v)
{
    // Other values are dropped silently, with no notification: -1, for instance, does not count as
    // ticked and leaves the state alone.
    if (v != 0 && v != 1) return;
    value_ = v;
    notifica("Value");
    botao_->setImage(marca(v == 1));
}

// Gives the normal, hot and pressed states one colour, so the button does not change background
// under the pointer. The disabled state has its own property, BackColorDisable.
void DVVisto3D::setBackColor(quint32 c) { botao_->setBackColor(c); botao_->setHotBackColor(c); botao_->setDownBackColor(c); notifica("BackColor"); }
void DVVisto3D::setForeColor(quint32 c)
{
    botao_->setTextColor(c);
    botao_->setHotTextColor(c);
    botao_->setDownTextColor(c);
    notifica("ForeColor");
}
// Unlike the colours, the font also goes to the disabled state.
void DVVisto3D::setFontValue(const QFont& f)
{
    botao_->setFont(f);
    botao_->setHotFont(f);
    botao_->setDownFont(f);
    botao_->setDisabledFont(f);
    notifica("Font");
}
void DVVisto3D::setCaption(const QString& t) { botao_->setText(t); notifica("Caption"); }
// Both calls are needed: a child disabled explicitly stays disabled in Qt when its parent is
// enabled again.
void DVVisto3D::setEnabledValue(bool v) { setEnabled(v); botao_->setEnabled(v); notifica("Enabled"); }
void DVVisto3D::setOrientacao(int v) { botao_->setOrientacao(v); notifica("Orientacao"); }
void DVVisto3D::setMargemEsq(short v) { botao_->setMargemEsq(v); notifica("MargemEsq"); }
void DVVisto3D::setMargemDir(short v) { botao_->setMargemDir(v); notifica("MargemDir"); }
void DVVisto3D::setEfeito3D(int v) { botao_->setDepth(v); notifica("Efeito3D"); }
void DVVisto3D::setBackColorDisable(quint32 c) { botao_->setDisabledBackColor(c); notifica("BackColorDisable"); }
void DVVisto3D::setContorno(bool v) { botao_->setBorderVisible(v); notifica("Contorno"); }

void DVVisto3D::ReadProperties(const PropertyBag& b)
{
    const quint32 fundo = b.ReadProperty("BackColor", 0x8000000Fu).toUInt();
    botao_->setBackColor(fundo);
    botao_->setHotBackColor(fundo);
    botao_->setDownBackColor(fundo);
    botao_->setDisabledBackColor(b.ReadProperty("BackColorDisable", 0x8000000Fu).toUInt());
    const quint32 texto = b.ReadProperty("ForeColor", 0x80000012u).toUInt();
    botao_->setTextColor(texto);
    botao_->setHotTextColor(texto);
    botao_->setDownTextColor(texto);
    const QFont f = b.ReadProperty("Font", fonteAmbiente(this)).value<QFont>();
    botao_->setFont(f);
    botao_->setHotFont(f);
    botao_->setDownFont(f);
    botao_->setDisabledFont(f);
    ControloTouch::setBorderStyle(short(b.ReadProperty("BorderStyle", 0).toInt()));
    const int v = b.ReadProperty("Value", 0).toInt();
    // Here a value other than 1 becomes 0, while setValue would keep the previous state.
    value_ = short(v == 1 ? 1 : 0); // the control itself only ever writes 0 or 1
    botao_->setText(b.ReadProperty("Caption", QStringLiteral("IMPRIMIR")).toString());
    // value_ was set without setValue, so the image has to be brought into line by hand.
    botao_->setImage(marca(value_ == 1));
    botao_->setOrientacao(b.ReadProperty("Orientacao", 1).toInt());
    botao_->setMargemEsq(b.ReadProperty("MargemEsq", 5).toInt());
    botao_->setMargemDir(b.ReadProperty("MargemDir", 0).toInt());
    botao_->setDepth(b.ReadProperty("Efeito3D", 1).toInt());
    setEnabled(b.ReadProperty("Enabled", true).toBool());
    botao_->setBorderVisible(b.ReadProperty("Contorno", false).toBool());
    // Must come after setEnabled above, as it copies the control's resulting state.
    botao_->setEnabled(isEnabled());
    // When UserMode() is false this disables the frame and the button inside it, so clicks cannot
    // flip the value. The control's own enabled state is untouched, and that is the one
    // WriteProperties saves.
    frame1_->setEnabled(UserMode());
}

void DVVisto3D::WriteProperties(PropertyBag& b) const
{
    // The normal state's colour stands for the hot and pressed ones too, since the setter and
    // ReadProperties give all three the same value.
    b.WriteProperty("BackColor", botao_->BackColor(), 0x8000000Fu);
    b.WriteProperty("BackColorDisable", botao_->DisabledBackColor(), 0x8000000Fu);
    b.WriteProperty("ForeColor", botao_->TextColor(), 0x80000012u);
    b.WriteProperty("Font", botao_->font(), fonteAmbiente(this));
    b.WriteProperty("BorderStyle", BorderStyle(), 0);
    b.WriteProperty("Value", value_, 0);
    b.WriteProperty("Caption", botao_->text(), QStringLiteral("IMPRIMIR"));
    b.WriteProperty("Enabled", isEnabled(), true);
    b.WriteProperty("Orientacao", botao_->Orientacao(), 1);
    b.WriteProperty("MargemEsq", botao_->MargemEsq(), 5);
    b.WriteProperty("MargemDir", botao_->MargemDir(), 0);
    b.WriteProperty("Efeito3D", botao_->Depth(), 1);
    b.WriteProperty("Contorno", botao_->BorderVisible(), false);
}

} // namespace widgets
