#include "widgets/dvFundoMesa.h"

#include "widgets/TouchPlatform.h"

#include <QKeyEvent>

namespace widgets {

dvFundoMesa::dvFundoMesa(QWidget* parent) : ControloTouch(parent)
{
    fundo_ = new BtnEnh(this);
    fundo_->setBorderMode(0);
    fundo_->setPressFeedback(false);
    fundo_->setMainColor(27865);
    fundo_->setGradientColor(BtnEnh::NoGradient);
    fundo_->setForeColor(0);
    fundo_->setTextColor(BtnEnh::Legenda, 0);
    fundo_->setElementText(BtnEnh::Legenda, texto_);
    fundo_->setTextVisible(BtnEnh::Legenda, true);
    fundo_->setTextVisible(BtnEnh::Principal, false);
    connect(fundo_, &QAbstractButton::clicked, this, &dvFundoMesa::Click);
    connect(fundo_, &BtnEnh::DblClick, this, &dvFundoMesa::DblClick);
    connect(fundo_, &BtnEnh::KeyDown, this, &dvFundoMesa::KeyDown);
    connect(fundo_, &BtnEnh::KeyUp, this, &dvFundoMesa::KeyUp);
    connect(fundo_, &BtnEnh::MouseDown, this, &dvFundoMesa::MouseDown);
    connect(fundo_, &BtnEnh::MouseMove, this, &dvFundoMesa::MouseMove);
    connect(fundo_, &BtnEnh::MouseUp, this, &dvFundoMesa::MouseUp);
}

void dvFundoMesa::layoutControl() { fundo_->setGeometry(innerRect()); }

void dvFundoMesa::setBackColor(quint32 c) { fundo_->setMainColor(c); notifica("BackColor"); }
void dvFundoMesa::setForeColor(quint32 c)
{
    // The foreground is the colour of the text shown, the caption text.
    fundo_->setForeColor(c);
    fundo_->setTextColor(BtnEnh::Legenda, c);
    notifica("ForeColor");
}
void dvFundoMesa::setEnabled(bool v) { QWidget::setEnabled(v); notifica("Enabled"); }
void dvFundoMesa::setFont(const QFont& f) { fundo_->setTextFont(BtnEnh::Legenda, f); notifica("Font"); }
void dvFundoMesa::settexto(const QString& t)
{
    texto_ = t;
    fundo_->setElementText(BtnEnh::Legenda, t);
    notifica("Texto");
}
void dvFundoMesa::setPicture(const QString& path)
{
    fundo_->setPictureFile(path);
    fundo_->setPicturePlacement(3);
    notifica("Picture");
}
void dvFundoMesa::setPicture(const QPixmap& p)
{
    fundo_->setPicture(p);
    fundo_->setPicturePlacement(3);
    notifica("Picture");
}
void dvFundoMesa::setTextoVisible(bool v)
{
    textoVisible_ = v;
    fundo_->setTextVisible(BtnEnh::Legenda, v);
    notifica("TextoVisible");
}

void dvFundoMesa::keyPressEvent(QKeyEvent* e)
{
    // Only the control's own key presses: the button's go to KeyDown and KeyUp alone.
    if (hasFocus() && !e->text().isEmpty()) emit KeyPress(e->text().at(0).unicode());
    ControloTouch::keyPressEvent(e);
}

void dvFundoMesa::ReadProperties(const PropertyBag& b)
{
    fundo_->setMainColor(b.ReadProperty("BackColor", 27865u).toUInt());
    const quint32 fc = b.ReadProperty("ForeColor", 0u).toUInt();
    fundo_->setForeColor(fc);
    fundo_->setTextColor(BtnEnh::Legenda, fc);
    QWidget::setEnabled(b.ReadProperty("Enabled", true).toBool());
    fundo_->setTextFont(BtnEnh::Legenda, b.ReadProperty("Font", fonteAmbiente(this)).value<QFont>());
    texto_ = b.ReadProperty("Texto", QStringLiteral("0")).toString();
    fundo_->setElementText(BtnEnh::Legenda, texto_);
    fundo_->setPictureFile(b.ReadProperty("Picture", QString()).toString());
    textoVisible_ = b.ReadProperty("TextoVisible", true).toBool();
    fundo_->setTextVisible(BtnEnh::Legenda, textoVisible_);
}

void dvFundoMesa::WriteProperties(PropertyBag& b) const
{
    b.WriteProperty("BackColor", fundo_->MainColor(), 27865u);
    b.WriteProperty("ForeColor", fundo_->ForeColor(), 0u);
    b.WriteProperty("Enabled", isEnabled(), true);
    b.WriteProperty("Font", Font(), fonteAmbiente(this));
    b.WriteProperty("Texto", texto_, QStringLiteral("0"));
    b.WriteProperty("Picture", fundo_->PictureFile(), QString());
    b.WriteProperty("TextoVisible", textoVisible_, true);
}

} // namespace widgets
