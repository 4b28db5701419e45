/*
 * Places touch keys freely over a picture, scaling rectangles kept in reference units to the
 * panel's current size. Keys and rectangles run in parallel under the same index, and count_ says
 * how many are in use. The host adds the keys and then calls MostraBotoes; until then
 * PosicionaBotoes does nothing, and afterwards each layout pass scales again from the stored
 * rectangles, so rounding does not build up.
 */
#include "widgets/PainelBTLivre.h"

#include "widgets/TouchPlatform.h"

#include <cmath>

namespace widgets {

PainelBTLivre::PainelBTLivre(QWidget* parent) : PainelModelo(parent)
{
    image1_->setScaledContents(true);
    criaBotao(0);
    ref_->setVisible(!UserMode());
}

void PainelBTLivre::userModeChanged()
{
    ref_->setVisible(!UserMode());
    for (short i = 0; i < count_; ++i)
        if (botao(i)) botao(i)->setEnabled(UserMode());
}

void PainelBTLivre::layoutControl()
{
    PosicionaBotoes();
    image1_->setGeometry(0, 0, width(), height());
}

void PainelBTLivre::Refresh()
{
    layoutControl();
    update();
}

void PainelBTLivre::setRefWidth(float v) { refWidth_ = v; notifica("RefWidth"); }
void PainelBTLivre::setRefHeight(float v) { refHeight_ = v; notifica("RefHeight"); }

// Key 0 comes from the constructor and is kept, just hidden; AddBotao takes it again for the first
// rectangle. The others go from the last down, so the indexes still to come stay valid if the list
// shrinks.
void PainelBTLivre::ClearALL()
{
    if (botao(0)) botao(0)->hide();
    for (int i = int(bt_.size()) - 1; i >= 1; --i) destroiBotao(i);
    mostrado_ = false;
    count_ = 0;
    rects_.clear();
}

short PainelBTLivre::AddBotao(float left, float top, float width, float height)
{
    const short m = short(count_ + 1);
    // Counted before the template is applied, because AplicaModeloBotao ignores an index not below
    // count_.
    count_ = m;
    if (m > 1) criaBotao(m - 1);
    botao(m - 1)->hide();
    rects_.emplace_back(left, top, width, height);
    AplicaModeloBotao(m - 1);
    return short(m - 1);
}

void PainelBTLivre::MostraBotoes(float refWidth, float refHeight)
{
    setRefHeight(refHeight);
    setRefWidth(refWidth);
    // Set before placing, like the two reference sizes: PosicionaBotoes returns at once while the
    // flag is off.
    mostrado_ = true;
    PosicionaBotoes();
    for (HotButton2a* b : bt_)
        if (b) b->show();
}

void PainelBTLivre::setRetangulo(short i, const QRectF& r)
{
    if (i < 0 || i >= short(rects_.size())) return;
    rects_[size_t(i)] = r;
    PosicionaBotoes();
}

void PainelBTLivre::PosicionaBotoes()
{
    if (!mostrado_) return;
    const double w = width() * 15.0, h = height() * 15.0;
    const bool okX = refWidth_ != 0, okY = refHeight_ != 0;
    const double sx = okX ? w / refWidth_ : 0, sy = okY ? h / refHeight_ : 0;
    for (short i = 0; i < count_ && i < short(rects_.size()); ++i) {
        HotButton2a* b = botao(i);
        if (!b) continue;
        const QRectF& r = rects_[size_t(i)];
        QRect g = b->geometry();
        if (okX) {
            int x0 = twipsParaPx(sx * r.left());
            g.setLeft(x0);
            // The width is the difference of two converted edges, so keys that touch in reference
            // units still touch in pixels. At 15 twips a pixel, an 800 pixel panel with RefWidth
            // 6000 scales by 2: left 1500 and width 750 put the edges at 200 and 300.
            g.setWidth(twipsParaPx(sx * (r.left() + r.width())) - x0);
        }
        if (okY) {
            int y0 = twipsParaPx(sy * r.top());
            g.setTop(y0);
            g.setHeight(twipsParaPx(sy * (r.top() + r.height())) - y0);
        }
        b->setGeometry(g);
    }
}

void PainelBTLivre::AplicaModeloBotao(int i)
{
    if (i >= count_ || !botao(i)) return;
    HotButton2a* b = botao(i);
    aplicaModeloBotao(b);
    b->setEnabled(UserMode());
    b->show();
}

void PainelBTLivre::AplicaPropriedadeBotoes(const QString& prop)
{
    for (short i = 0; i < count_; ++i)
        if (HotButton2a* b = botao(i)) copiaPropriedade(b, prop);
}

void PainelBTLivre::setBotaoTexto(short i, const QString& t)
{
    if (!indiceAceite(i)) return;
    HotButton2a* b = elemento(i);
    b->setText(t);
    // From here on the key at rest uses the hot font as well.
    b->setFont(b->HotFont());
}

void PainelBTLivre::setBotaoVisible(short i, bool v)
{
    if (indiceAceite(i)) elemento(i)->setVisible(v);
}

void PainelBTLivre::ReadProperties(const PropertyBag& b)
{
    backColor_ = b.ReadProperty("BackColor", 0x8000000Fu).toUInt();
    setEnabled(b.ReadProperty("Enabled", true).toBool());
    readTemplate(b);
    image1_->setPixmap(b.ReadProperty("ImagemBase", QPixmap()).value<QPixmap>());
    image1_->setVisible(!image1_->pixmap().isNull());
    refWidth_ = b.ReadProperty("RefWidth", 0.0f).toFloat();
    refHeight_ = b.ReadProperty("RefHeight", 0.0f).toFloat();
    // Rectangles are not stored properties: the panel starts empty and the host adds and shows its
    // keys again.
    count_ = 0;
    mostrado_ = false;
    rects_.clear();
    ref_->setVisible(!UserMode());
    update();
}

void PainelBTLivre::WriteProperties(PropertyBag& b) const
{
    b.WriteProperty("BackColor", backColor_, 0x8000000Fu);
    b.WriteProperty("Enabled", isEnabled(), true);
    writeTemplate(b);
    b.WriteProperty("ImagemBase", image1_->pixmap(), QPixmap());
    b.WriteProperty("RefWidth", refWidth_, 0.0f);
    b.WriteProperty("RefHeight", refHeight_, 0.0f);
}

} // namespace widgets
