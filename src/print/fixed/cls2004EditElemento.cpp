/*
 * Keeps one layout element and its attached controls in step. Setters push the value to the
 * controls that are present and keep a copy; most getters read the control back and use the copy
 * when it is absent. The QR text line, when attached, takes precedence over the caption label for
 * colours, font and width. With a QR code the sizes depend on each other, so a new height, a new
 * text line height and the hiding of that line go through alturaQr, which derives the square's
 * side.
 */
#include "print/fixed/cls2004EditElemento.h"

#include <QFileInfo>
#include <QImage>

void cls2004EditElemento::setQrCodeContorno(bool v)
{
    // Both QR controls must be attached for the border to be applied; otherwise only the flag is
    // kept.
    if (qrCodeT_ && qrCode_) {
        poe(qrCodeT_, "BorderStyle", v ? 1 : 0);
        poe(qrCode_, "BorderStyle", v ? 1 : 0);
    }
    qrContorno_ = v;
}

qint16 cls2004EditElemento::ATCUD_Alt()
{
    // An unset height is settled here: zero or less becomes 180 and is stored, which is why this
    // getter is not const.
    if (atcudAlt_ <= 0) atcudAlt_ = 180;
    return atcudAlt_;
}

void cls2004EditElemento::setATCUD_Alt(qint16 t)
{
    if (qrCodeT_) {
        // The new height must reach the control before the sum, because alturaQr subtracts that
        // same Height: Width 1500 and Height 180 pass 1680, and the side comes out as 1500 again.
        poe(qrCodeT_, "Height", float(t));
        // The QR code keeps its side; the element grows or shrinks by the text line.
        if (!atcudOff_) alturaQr(real(qrCodeT_, "Width") + real(qrCodeT_, "Height"));
    }
    atcudAlt_ = t;
}

void cls2004EditElemento::setATCUDOff(bool v)
{
    if (!qrCodeT_) {
        atcudOff_ = v;
        return;
    }
    if (v == atcudOff_) return;
    poe(qrCodeT_, "Visible", !v);
    const float lado = real(qrCodeT_, "Width");
    atcudOff_ = v; // the side is computed for the new value
    // With Width 1500 and Height 180, hiding the line passes 1500 and showing it passes 1680;
    // alturaQr reads the new flag and gets a side of 1500 both times.
    alturaQr(v ? lado : lado + real(qrCodeT_, "Height"));
}

qint16 cls2004EditElemento::ErrorCorrectionLevel() const
{
    // The level lives in the text line's Tag; a Tag that is absent or not a number reads as 0.
    return qrCode_ && qrCodeT_ ? qint16(qrCodeT_->property("Tag").toInt()) : errorLevel_;
}

void cls2004EditElemento::setErrorCorrectionLevel(qint16 v)
{
    // A value out of range falls back to 0 instead of the nearest limit: 4 becomes 0, not 3.
    if (v < 0 || v > 3) v = 0;
    poe(qrCodeT_, "Tag", int(v));
    errorLevel_ = v;
}

void cls2004EditElemento::setPosBar(qint16 v)
{
    if (v < 0 || v > 3) v = 0;
    aplicaBarra("Rotation", int(v));
    posBar_ = v;
}

void cls2004EditElemento::setBarType(qint16 v)
{
    if (v < 0 || v > 14) v = 0;
    aplicaBarra("BarType", int(v));
    barType_ = v;
}

void cls2004EditElemento::setCampoNome(const QString& v)
{
    campoNome_ = v;
    // Type 2 is a field, 1 a picture, 0 neither. setTemImagem makes the same choice with the
    // picture first, so when an element has both, the setter called last decides.
    tipo_ = !v.trimmed().isEmpty() ? 2 : temImagem_ ? 1 : 0;
}

void cls2004EditElemento::setTransparente(bool v)
{
    transparente_ = v;
    poe(objecto_, "BackStyle", v ? 0 : 1);
}

void cls2004EditElemento::setTemImagem(bool v)
{
    temImagem_ = v;
    tipo_ = v ? 1 : !campoNome_.trimmed().isEmpty() ? 2 : 0;
}

void cls2004EditElemento::mover(Controlo* c, float l, float t, float w, float h)
{
    poe(c, "Left", l);
    poe(c, "Top", t);
    poe(c, "Width", w);
    poe(c, "Height", h);
}

void cls2004EditElemento::setImageFile(const QString& caminho)
{
    imageFile_ = caminho;
    // A folder or an absent path gives a null image, as does a file that QImage cannot read.
    const QImage imagem = QFileInfo(caminho).isFile() ? QImage(caminho) : QImage();
    if (imagem.isNull() || !imagem_) {
        // A picture that cannot be had is simply not shown.
        poe(imagem_, "Visible", false);
        temImagem_ = false;
        return;
    }
    poe(imagem_, "Picture", imagem);
    mover(imagem_, Esquerda(), Topo(), Largura(), Altura());
    poe(imagem_, "Visible", true);
    poe(objecto_, "BackStyle", 0);
    // The flag is written directly, so Tipo stays as it was until setTemImagem or setCampoNome
    // runs.
    temImagem_ = true;
}

bool cls2004EditElemento::AjustaImagem() const { return imagem_ ? imagem_->property("Stretch").toBool() : ajustaImagem_; }

void cls2004EditElemento::setAjustaImagem(bool v)
{
    if (imagem_) {
        poe(imagem_, "Stretch", v);
        mover(imagem_, Esquerda(), Topo(), Largura(), Altura());
    }
    ajustaImagem_ = v;
}

QColor cls2004EditElemento::CorFundo() const
{
    if (qrCodeT_) return qrCodeT_->property("BackColor").value<QColor>();
    if (objecto_) return objecto_->property("BackColor").value<QColor>();
    return corFundo_;
}

void cls2004EditElemento::setCorFundo(const QColor& c)
{
    corFundo_ = c;
    if (qrCodeT_) {
        // With a text line attached, the colour goes to it alone; caption and barcode keep theirs.
        poe(qrCodeT_, "BackColor", c);
        return;
    }
    if (objecto_) {
        // The caption is opaque while the colour is written, then returns to the style that
        // transparente_ asks for.
        poe(objecto_, "BackStyle", 1);
        poe(objecto_, "BackColor", c);
        poe(objecto_, "BackStyle", transparente_ ? 0 : 1);
    }
    poe(codBarras_, "BackColor", c);
}

bool cls2004EditElemento::TemBorders() const
{
    // Style 3 stands for no borders; any other style counts as having them.
    return objecto_ && bordas_ ? bordas_->property("BorderStyle").toInt() != 3 : temBorders_;
}

void cls2004EditElemento::setTemBorders(bool v)
{
    temBorders_ = v;
    if (objecto_) {
        poe(bordas_, "BorderStyle", v ? 1 : 3);
        poe(codBarras_, "BevelStyle", v ? 1 : 0);
    }
}

void cls2004EditElemento::setAlignVert(qint16 v)
{
    alignVert_ = v;
    poe(codBarras_, "VertAlign", int(v));
}

qint16 cls2004EditElemento::alignHoriz() const { return objecto_ ? qint16(objecto_->property("Alignment").toInt()) : alignHoriz_; }

void cls2004EditElemento::setAlignHoriz(qint16 v)
{
    alignHoriz_ = v;
    poe(objecto_, "Alignment", int(v));
    // The caption uses 1 for right and 2 for centre, as ControloCanvas draws it; the barcode swaps
    // the two, so 1 is sent as 2 and 2 as 1.
    poe(codBarras_, "HoriAlign", v == 0 ? 0 : v == 1 ? 2 : 1);
}

QString cls2004EditElemento::nome() const { return objecto_ && bordas_ ? bordas_->property("Tag").toString() : nome_; }

void cls2004EditElemento::setNome(const QString& v)
{
    nome_ = v;
    if (objecto_) poe(bordas_, "Tag", v);
}

QString cls2004EditElemento::texto() const { return objecto_ ? objecto_->property("Caption").toString() : texto_; }

void cls2004EditElemento::setTexto(const QString& v)
{
    texto_ = v;
    poe(objecto_, "Caption", v);
    poe(codBarras_, "DATA", v);
    // The canvas draws the QR code from this Caption, so the text line must receive the text even
    // when it is hidden.
    poe(qrCodeT_, "Caption", v);
}

QColor cls2004EditElemento::Cor() const
{
    if (qrCodeT_) return qrCodeT_->property("ForeColor").value<QColor>();
    if (objecto_) return objecto_->property("ForeColor").value<QColor>();
    return cor_;
}

void cls2004EditElemento::setCor(const QColor& c)
{
    poe(qrCodeT_ ? qrCodeT_.data() : objecto_.data(), "ForeColor", c);
    cor_ = c;
}

QFont cls2004EditElemento::Letra() const
{
    if (qrCodeT_) return qrCodeT_->property("Font").value<QFont>();
    if (objecto_) return objecto_->property("Font").value<QFont>();
    return letra_;
}

void cls2004EditElemento::setLetra(const QFont& f)
{
    poe(qrCodeT_ ? qrCodeT_.data() : objecto_.data(), "Font", f);
    letra_ = f;
}

void cls2004EditElemento::setEsquerda(float v)
{
    if (objecto_)
        for (Controlo* c : {objecto_.data(), bordas_.data(), imagem_.data(), codBarras_.data(), qrCode_.data(), qrCodeT_.data()}) poe(c, "Left", v);
    esquerda_ = v;
}

void cls2004EditElemento::setTopo(float v)
{
    if (objecto_) {
        for (Controlo* c : {objecto_.data(), bordas_.data(), imagem_.data(), codBarras_.data()}) poe(c, "Top", v);
        if (qrCode_ && qrCodeT_) {
            // The ATCUD line sits at the element's top, the QR code right below it.
            poe(qrCodeT_, "Top", v);
            poe(qrCode_, "Top", atcudOff_ ? v : v + real(qrCodeT_, "Height"));
        }
    }
    topo_ = v;
}

void cls2004EditElemento::setLargura(float v)
{
    if (objecto_) {
        for (Controlo* c : {objecto_.data(), bordas_.data(), imagem_.data(), codBarras_.data()}) poe(c, "Width", v);
        if (qrCode_) poe(qrCodeT_, "Width", v);
    }
    largura_ = v;
}

void cls2004EditElemento::alturaQr(float h)
{
    // A total under 750 is ignored altogether: neither the controls nor the stored sizes change.
    if (h < 750) return;
    const float lado = !atcudOff_ && qrCodeT_ ? h - real(qrCodeT_, "Height") : h;
    poe(qrCode_, "Height", lado);
    poe(qrCode_, "Width", lado);
    poe(qrCodeT_, "Width", lado);
    largura_ = lado;
    // The stored height is the whole element, text line included, while largura_ is only the side:
    // 1680 and 1500 for a line of 180.
    altura_ = h;
}

void cls2004EditElemento::setAltura(float v)
{
    if (qrCode_) {
        alturaQr(v);
        return;
    }
    if (objecto_)
        for (Controlo* c : {objecto_.data(), bordas_.data(), imagem_.data(), codBarras_.data()}) poe(c, "Height", v);
    altura_ = v;
}

float cls2004EditElemento::Esquerda() const { return objecto_ ? real(objecto_, "Left") : esquerda_; }

float cls2004EditElemento::Topo() const
{
    if (!objecto_) return topo_;
    return qrCodeT_ ? real(qrCodeT_, "Top") : real(objecto_, "Top");
}

float cls2004EditElemento::Largura() const
{
    if (qrCodeT_) return real(qrCodeT_, "Width");
    return objecto_ ? real(objecto_, "Width") : largura_;
}

// No single control carries the total height of a QR element, so the stored one answers.
float cls2004EditElemento::Altura() const { return objecto_ && !qrCode_ ? real(objecto_, "Height") : altura_; }
