/*
 * Builds a titled panel from child widgets and keeps them placed, coloured and stacked as the
 * properties change. The title text, font and colour are fields that aplicaTitulo copies to the
 * children, while the border, close button and title bar colours live in a child and are read back
 * from it. layoutControl places the title row, then base_, then the picture through colocaImagem.
 * The Area getters measure base_, so they reflect the last layout.
 */
#include "widgets/DVFrame3D.h"

#include "platform/VbError.h"
#include "widgets/Desenho.h"
#include "widgets/TouchPlatform.h"

namespace widgets {

DVFrame3D::DVFrame3D(QWidget* parent) : ControloTouch(parent)
{
    fechar_ = new HotButton2a(this);
    fechar_->setBackColor(0x00E0E0E0u);
    fechar_->setImage(simboloTeclado(QStringLiteral("DEL"), true));
    fechar_->setFocusPolicy(Qt::NoFocus);
    fechar_->setToolTip(QStringLiteral("Fechar"));
    fechar_->setAccessibleName(fechar_->toolTip());
    cab_ = new BtnEnh(this);
    cab_->setBorderMode(0);
    cab_->setShape(0);
    cab_->setText(QStringLiteral("TEXTO"));
    cab_->setMainColor(0x00E7D6C6u);
    titulo_ = new DVTitulo(this);
    titulo_->setEnabled(false);
    base_ = new BtnEnh(this);
    base_->setShape(0);
    base_->setBorderMode(1);
    base_->setBorderSize(6);
    base_->setFocusPolicy(Qt::NoFocus);
    base_->setPressFeedback(false);
    base_->setMainColor(titulo_->BorderColor());
    base_->setSecondColor(backColor_);
    imgFundo_ = new ZonaRato(base_);
    imgFundo_->hide();
    tituloFont_ = font();
    connect(base_, &QAbstractButton::clicked, this, &DVFrame3D::Click);
    connect(fechar_, &QAbstractButton::clicked, this, &DVFrame3D::OnDoFechar);
    connect(titulo_, &DVTitulo::Click, this, &DVFrame3D::OnLogoClick);
    // Inner parts listed first lie above later ones.
    fechar_->lower();
    // Each raise puts its widget on top, so the final order upwards is fechar_, cab_, titulo_,
    // base_. titulo_ has to end above cab_, because layoutControl gives both the same rectangle.
    cab_->raise();
    titulo_->raise();
    base_->raise();
    resize(twipsParaPx(10920), twipsParaPx(4710));
    ArrumaTitulo();
}

void DVFrame3D::setBorderStyle(short v)
{
    ControloTouch::setBorderStyle(v);
}

// bx is the border of both sides together: 2 pixels, or 30 twips, for a single line, which makes
// the result 150; without a border it is 120.
float DVFrame3D::AreaLeft() const
{
    const float bx = (width() - innerRect().width()) * 15.f;
    return bx + 120;
}
// The title row counts through base_'s offset from the inner top: a 77-pixel row without a border
// gives 77 * 15 + 120 = 1275.
float DVFrame3D::AreaTop() const
{
    const float by = (height() - innerRect().height()) * 15.f;
    return (base_->y() - innerRect().top()) * 15.f + by + 120;
}
// Leaves the same gap on the right as AreaLeft does on the left: a 700-pixel panel with a single
// line has a base_ of 698, so 10470 - 30 - 240 = 10200, and 150 + 10200 + 150 is the panel's 10500
// twips. A body under 16 pixels wide gives a negative result.
float DVFrame3D::AreaWith() const
{
    const float bx = (width() - innerRect().width()) * 15.f;
    return base_->width() * 15.f - bx - 240;
}
// With a 300-pixel panel, a 77-pixel title row and no border, base_ is 223 high: 3345 - 240 =
// 3105, ending 120 twips above the bottom edge.
float DVFrame3D::AreaHeight() const
{
    const float by = (height() - innerRect().height()) * 15.f;
    return base_->height() * 15.f - by - 240;
}

void DVFrame3D::layoutControl()
{
    QRect in = innerRect();
    fechar_->setVisible(tituloFechar_);
    cab_->setVisible(tituloVisible_);
    int t = 0;
    if (tituloVisible_) {
        const int h = twipsParaPx(tituloAltura_);
        // The close button is a square as wide as the row is high, so the strip gives up h while
        // the button is in use.
        const int w = tituloFechar_ ? h : 0;
        // On a panel narrower than the button the strip keeps its last geometry rather than get a
        // negative width.
        if (in.width() - w >= 0) {
            titulo_->setGeometry(in.left(), in.top(), in.width() - w, h);
            cab_->setGeometry(in.left(), in.top(), in.width() - w, h);
        }
        fechar_->setGeometry(in.left() + in.width() - h, in.top(), h, h);
        t = h;
    }
    // Without the title row t stays 0 and the body takes the whole inner area; fechar_ may still
    // be visible then, but is lower in the stack than base_.
    if (in.height() - t >= 0) base_->setGeometry(in.left(), in.top() + t, in.width(), in.height() - t);
    // Has to follow base_'s new geometry, from which the picture's size is taken.
    colocaImagem();
}

void DVFrame3D::colocaImagem()
{
    // The margin comes off both sides: 120 twips are 8 pixels, so a 698 by 223 body leaves 682 by
    // 207. The position is relative to base_, the picture's parent.
    const int m = twipsParaPx(margem_);
    const int w = base_->width() - 2 * m, h = base_->height() - 2 * m;
    if (w < 0 || h < 0) return; // the picture stays where it was
    imgFundo_->setGeometry(m, m, w, h);
}

// The close button is enabled in run mode alone, so this runs again when the mode changes, as well
// as after loading and after the title row's colours are set. It moves nothing.
void DVFrame3D::ArrumaTitulo()
{
    fechar_->setEnabled(UserMode());
    titulo_->setEnabled(false);
    cab_->setVisible(tituloVisible_);
    fechar_->setVisible(tituloFechar_);
    fechar_->copyNormalToStates();
}

// Both title widgets show the same text, font and colour, so callers store the fields first and
// then copy all three here.
void DVFrame3D::aplicaTitulo()
{
    cab_->setText(tituloTexto_);
    cab_->setFont(tituloFont_);
    cab_->setForeColor(tituloForeColor_);
    titulo_->setPrograma(tituloTexto_);
    titulo_->setProgramaFont(tituloFont_);
    titulo_->setProgramaCor(tituloForeColor_);
}

// The notice goes out before the layout, so a directly connected handler that asks for the Area
// values still gets the old ones.
void DVFrame3D::setTituloVisible(bool v) { tituloVisible_ = v; notifica("TituloVisible"); layoutControl(); }
void DVFrame3D::setTituloFechar(bool v) { tituloFechar_ = v; notifica("TituloFechar"); layoutControl(); }
void DVFrame3D::setTituloFecharCor(quint32 c) { fechar_->setBackColor(c); notifica("TituloFecharCor"); ArrumaTitulo(); }
void DVFrame3D::setArea(const QString& t) { area_ = t; notifica("Area"); }
void DVFrame3D::setTituloCorFundo(quint32 c) { cab_->setMainColor(c); notifica("TituloCorFundo"); ArrumaTitulo(); }
void DVFrame3D::setFundoCentrado(bool v) { fundoCentrado_ = v; notifica("FundoCentrado"); }
// titulo_ is the store for this colour, since BorderColor reads it back from there; base_ needs
// the same value for its ring.
void DVFrame3D::setBorderColor(quint32 c)
{
    titulo_->setBorderColor(c);
    base_->setMainColor(c);
    notifica("BorderColor");
}
void DVFrame3D::setLicenca(const QString& t) { titulo_->setLicenca(t); notifica("Licenca"); }
void DVFrame3D::setLicencaFont(const QFont& f) { titulo_->setLicencaFont(f); notifica("LicencaFont"); }
void DVFrame3D::setTituloAltura(short v) { tituloAltura_ = v; notifica("TituloAltura"); }
void DVFrame3D::setFundo(bool v) { fundo_ = v; notifica("Fundo"); }
void DVFrame3D::setLicencaForeColor(quint32 c) { titulo_->setLicencaCor(c); notifica("LicencaForeColor"); }
void DVFrame3D::setBackColor(quint32 c)
{
    backColor_ = c;
    base_->setSecondColor(c);
    base_->setSurroundColor(c);
    notifica("BackColor");
}
void DVFrame3D::setTituloTexto(const QString& t) { tituloTexto_ = t; aplicaTitulo(); notifica("TituloTexto"); }
void DVFrame3D::setTituloFont(const QFont& f) { tituloFont_ = f; aplicaTitulo(); notifica("TituloFont"); }
void DVFrame3D::setTituloForeColor(quint32 c) { tituloForeColor_ = c; aplicaTitulo(); notifica("TituloForeColor"); update(); }
void DVFrame3D::setMargem(float twips)
{
    margem_ = twips;
    notifica("Margem");
    const int m = twipsParaPx(margem_);
    if (base_->width() - 2 * m < 0 || base_->height() - 2 * m < 0)
        throw platform::VbError(380, QStringLiteral("Invalid property value"));
    colocaImagem();
}
void DVFrame3D::setPicture(const QPixmap& p) { imgFundo_->setPicture(p); notifica("Picture"); }
void DVFrame3D::setPictureVisible(bool v) { pictureVisible_ = v; imgFundo_->setVisible(v); notifica("PictureVisible"); }
// Unlike setPicture, this raises no Picture notice.
bool DVFrame3D::LoadImageFundo(const QString& path)
{
    QPixmap p;
    if (!p.load(path)) return false;
    imgFundo_->setPicture(p);
    return true;
}

void DVFrame3D::ReadProperties(const PropertyBag& b)
{
    const QFont amb = fonteAmbiente(this);
    setEnabled(b.ReadProperty("Enabled", true).toBool());
    ControloTouch::setBorderStyle(short(b.ReadProperty("BorderStyle", 0).toInt()));
    tituloVisible_ = b.ReadProperty("TituloVisible", true).toBool();
    tituloFechar_ = b.ReadProperty("TituloFechar", true).toBool();
    fechar_->setBackColor(b.ReadProperty("TituloFecharCor", 0x00E0E0E0u).toUInt());
    cab_->setMainColor(b.ReadProperty("TituloCorFundo", 0x00E7D6C6u).toUInt());
    area_ = b.ReadProperty("Area", QString()).toString();
    tituloFont_ = b.ReadProperty("TituloFont", amb).value<QFont>();
    tituloTexto_ = b.ReadProperty("TituloTexto", QStringLiteral("Titulo da Aplicação")).toString();
    tituloForeColor_ = b.ReadProperty("TituloForeColor", 0x00800000u).toUInt();
    aplicaTitulo();
    tituloAltura_ = short(b.ReadProperty("TituloAltura", 1160).toInt());
    fundoCentrado_ = b.ReadProperty("FundoCentrado", false).toBool();
    fundo_ = b.ReadProperty("Fundo", false).toBool();
    titulo_->setLicenca(b.ReadProperty("Licenca", QStringLiteral("Titular da Licença")).toString());
    titulo_->setLicencaFont(b.ReadProperty("LicencaFont", amb).value<QFont>());
    titulo_->setLicencaCor(b.ReadProperty("LicencaForeColor", 0x00FFFFFFu).toUInt());
    const quint32 borda = b.ReadProperty("BorderColor", 0x00925727u).toUInt();
    titulo_->setBorderColor(borda);
    base_->setMainColor(borda);
    backColor_ = b.ReadProperty("BackColor", 0x8000000Fu).toUInt();
    base_->setSecondColor(backColor_);
    base_->setSurroundColor(backColor_);
    margem_ = b.ReadProperty("Margem", 120.0f).toFloat();
    imgFundo_->setPicture(b.ReadProperty("Picture", QPixmap()).value<QPixmap>());
    pictureVisible_ = b.ReadProperty("PictureVisible", false).toBool();
    imgFundo_->setVisible(pictureVisible_);
    // Runs last so that enabling and visibility follow the flags just read.
    ArrumaTitulo();
}

// The defaults repeat those of ReadProperties and must change together with them, or a value left
// at its default could load as something else.
void DVFrame3D::WriteProperties(PropertyBag& b) const
{
    const QFont amb = fonteAmbiente(this);
    b.WriteProperty("Enabled", isEnabled(), true);
    b.WriteProperty("BorderStyle", BorderStyle(), 0);
    b.WriteProperty("TituloAltura", tituloAltura_, 1160);
    b.WriteProperty("TituloVisible", tituloVisible_, true);
    b.WriteProperty("TituloFechar", tituloFechar_, true);
    b.WriteProperty("TituloFecharCor", fechar_->BackColor(), 0x00E0E0E0u);
    b.WriteProperty("TituloCorFundo", cab_->MainColor(), 0x00E7D6C6u);
    b.WriteProperty("Area", area_, QString());
    b.WriteProperty("Licenca", titulo_->Licenca(), QStringLiteral("Titular da Licença"));
    b.WriteProperty("LicencaFont", titulo_->LicencaFont(), amb);
    b.WriteProperty("LicencaForeColor", titulo_->LicencaCor(), 0x00FFFFFFu);
    b.WriteProperty("TituloTexto", tituloTexto_, QStringLiteral("Titulo da Aplicação"));
    b.WriteProperty("TituloFont", tituloFont_, amb);
    b.WriteProperty("TituloForeColor", tituloForeColor_, 0x00800000u);
    b.WriteProperty("FundoCentrado", fundoCentrado_, false);
    b.WriteProperty("BorderColor", titulo_->BorderColor(), 0x00925727u);
    b.WriteProperty("BackColor", backColor_, 0x8000000Fu);
    b.WriteProperty("Fundo", fundo_, false);
    b.WriteProperty("Margem", margem_, 120.0f);
    b.WriteProperty("Picture", imgFundo_->picture(), QPixmap());
    b.WriteProperty("PictureVisible", pictureVisible_, false);
}

} // namespace widgets
