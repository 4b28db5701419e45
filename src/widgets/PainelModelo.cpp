/*
 * Keeps the look of a panel's buttons in the hidden button ref_ and copies it to the live buttons
 * in bt_, whose position is the button index. A template setter stores its value in ref_,
 * notifies, then calls AplicaPropriedadeBotoes, where the derived panel decides which buttons to
 * update. Buttons enter and leave bt_ through criaBotao and destroiBotao, so a slot may be null.
 * readTemplate and writeTemplate move the same look to and from a PropertyBag.
 */
#include "widgets/PainelModelo.h"

#include "platform/VbError.h"
#include "widgets/TouchPlatform.h"

#include <QPainter>

namespace widgets {

PainelModelo::PainelModelo(QWidget* parent) : ControloTouch(parent)
{
    // Both helpers are children of the panel, so Qt deletes them with it. The picture is created
    // first and so lies below the siblings made after it.
    image1_ = new QLabel(this);
    image1_->setGeometry(twipsParaPx(510), twipsParaPx(2670), twipsParaPx(1035), twipsParaPx(675));
    image1_->hide();
    ref_ = new HotButton2a(this);
    ref_->hide();
    // Design look of the template: light keys with a soft bevel.
    ref_->setBackColor(0x00F4EEE8u);
    ref_->setTextColor(0x00302010u);
    // This differs from the default of 4 in readTemplate: a new panel has depth 3, but one read
    // from a bag without Efeito3D gets 4. writeTemplate keeps a 3 because it is not the default.
    ref_->setDepth(3);
    ref_->setShadowColor(0x00907860u);
    ref_->setHighlightColor(0x00FFFFFFu);
    ref_->setBorderColor(0x00806040u);
    QFont f = ref_->font();
    f.setPointSizeF(12);
    f.setBold(true);
    ref_->setFont(f);
}

void PainelModelo::setBackColor(quint32 c)
{
    backColor_ = c;
    notifica(QStringLiteral("BackColor"));
    update();
}

// Qt passes the disabled state of a parent on to its children, so the buttons follow without a
// loop here.
void PainelModelo::setEnabledValue(bool v)
{
    setEnabled(v);
    notifica(QStringLiteral("Enabled"));
}

void PainelModelo::setImagemBase(const QPixmap& p)
{
    image1_->setPixmap(p);
    image1_->setVisible(!p.isNull());
    // Showing the picture must not cover the buttons, so it goes to the bottom of the stack each
    // time.
    image1_->lower();
    notifica(QStringLiteral("ImagemBase"));
}

void PainelModelo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The fill covers the whole rectangle and therefore has to come before the border.
    p.fillRect(rect(), corQt(backColor_));
    paintBorder(p);
}

// ref_ is changed first because the buttons are updated by copying from it. The property name
// doubles as the text that copiaPropriedade compares and as the key in the bag, so a renamed
// setter needs the same change there. For example, setContorno(2) sets the border width of ref_ to
// 2 and then passes "Contorno" on, which copies BorderWidth.
#define KV_TEMPLATE_SETTER(Name, Type, RefSetter)        \
    void PainelModelo::set##Name(Type v)                 \
    {                                                    \
        ref_->RefSetter(v);                              \
        notifica(QStringLiteral(#Name));                 \
        AplicaPropriedadeBotoes(QStringLiteral(#Name));  \
    }
KV_TEMPLATE_SETTER(ForeColor, quint32, setTextColor)
KV_TEMPLATE_SETTER(FontBotoes, const QFont&, setFont)
KV_TEMPLATE_SETTER(ColorBotoes, quint32, setBackColor)
KV_TEMPLATE_SETTER(Contorno, int, setBorderWidth)
KV_TEMPLATE_SETTER(ContornoVisivel, bool, setBorderVisible)
KV_TEMPLATE_SETTER(Efeito3D, int, setDepth)
KV_TEMPLATE_SETTER(ContornoColor, quint32, setBorderColor)
KV_TEMPLATE_SETTER(ExtraShadow, bool, setExtraShadow)
KV_TEMPLATE_SETTER(CanHaveFocus, bool, setCanHaveFocus)
KV_TEMPLATE_SETTER(ShadowColor, quint32, setShadowColor)
KV_TEMPLATE_SETTER(HighlightColor, quint32, setHighlightColor)
KV_TEMPLATE_SETTER(VTextAlign, int, setVTextAlign)
KV_TEMPLATE_SETTER(HTextAlign, int, setHTextAlign)
#undef KV_TEMPLATE_SETTER

HotButton2a* PainelModelo::elemento(short i) const
{
    // botao() gives null both for an index outside bt_ and for an emptied slot, so either one
    // raises the error.
    HotButton2a* b = botao(i);
    if (!b) throw platform::VbError(340, QStringLiteral("Control array element '%1' doesn't exist").arg(i));
    return b;
}

QPixmap PainelModelo::BotaoImagem(short i) const { return indiceAceite(i) ? elemento(i)->Image() : QPixmap(); }
void PainelModelo::setBotaoImagem(short i, const QPixmap& p)
{
    if (indiceAceite(i)) elemento(i)->setImage(p);
}
// isHidden() looks at the button's own flag. isVisible() would also be false while the panel
// itself is not on screen.
bool PainelModelo::BotaoVisible(short i) const { return indiceAceite(i) && !elemento(i)->isHidden(); }
void PainelModelo::setBotaoVisible(short i, bool v)
{
    if (indiceAceite(i)) elemento(i)->setVisible(v);
}
QString PainelModelo::BotaoTexto(short i) const { return indiceAceite(i) ? elemento(i)->text() : QString(); }
void PainelModelo::setBotaoTexto(short i, const QString& t)
{
    if (indiceAceite(i)) elemento(i)->setText(t);
}
QString PainelModelo::BotaoTag(short i) const { return indiceAceite(i) ? elemento(i)->Tag() : QString(); }
void PainelModelo::setBotaoTag(short i, const QString& t)
{
    if (indiceAceite(i)) elemento(i)->setTag(t);
}
bool PainelModelo::BotaoBordasVisible(short i) const { return indiceAceite(i) && elemento(i)->BorderVisible(); }
void PainelModelo::setBotaoBordasVisible(short i, bool v)
{
    if (indiceAceite(i)) elemento(i)->setBorderVisible(v);
}
quint32 PainelModelo::BotaoBordasColor(short i) const { return indiceAceite(i) ? elemento(i)->BorderColor() : 0u; }
void PainelModelo::setBotaoBordasColor(short i, quint32 c)
{
    if (indiceAceite(i)) elemento(i)->setBorderColor(c);
}

// Makes a hidden button for slot i, starting at the geometry of button 0 if there is one; the
// caller styles, places and shows it. i must not be negative and its slot must be empty, since a
// button already there would be dropped from bt_ without being deleted.
HotButton2a* PainelModelo::criaBotao(int i)
{
    auto* b = new HotButton2a(this);
    b->hide();
    if (!bt_.empty() && bt_[0]) b->setGeometry(bt_[0]->geometry());
    connect(b, &QAbstractButton::clicked, this, [this, b] {
        // The index is looked up at click time, so it follows the button's current slot. A button
        // already taken out of bt_ emits nothing.
        auto it = std::find(bt_.begin(), bt_.end(), b);
        if (it != bt_.end()) emit OnPressButton(short(it - bt_.begin()));
    });
    // Skipped slots become null: with 3 buttons, i = 5 grows bt_ to 6 and leaves 3 and 4 empty.
    if (int(bt_.size()) <= i) bt_.resize(size_t(i) + 1, nullptr);
    bt_[size_t(i)] = b;
    return b;
}

// Empties slot i and then trims null slots from the end, so a non-empty bt_ ends in a live button.
// With 4 buttons, destroying 2 leaves a hole and size 4; destroying 3 next drops both slots and
// leaves size 2.
void PainelModelo::destroiBotao(int i)
{
    if (i < 0 || i >= int(bt_.size()) || !bt_[size_t(i)]) return;
    bt_[size_t(i)]->hide();
    // Deletion waits for the event loop, so a button can be destroyed from a handler of its own
    // click. Hiding it first takes it off the screen at once.
    bt_[size_t(i)]->deleteLater();
    bt_[size_t(i)] = nullptr;
    while (!bt_.empty() && !bt_.back()) bt_.pop_back();
}

// Copies the whole look, giving the normal, hot, pressed and disabled states the same colours and
// font. Border settings made on a single button are overwritten; text, picture and tag are left
// alone.
void PainelModelo::aplicaModeloBotao(HotButton2a* b) const
{
    const HotButton2a& r = *ref_;
    b->setBackColor(r.BackColor());
    b->setHotBackColor(r.BackColor());
    b->setDisabledBackColor(r.BackColor());
    b->setDownBackColor(r.BackColor());
    b->setTextColor(r.TextColor());
    b->setHotTextColor(r.TextColor());
    b->setDownTextColor(r.TextColor());
    b->setDisabledTextColor(r.TextColor());
    b->setFont(r.font());
    b->setDisabledFont(r.font());
    b->setDownFont(r.font());
    b->setHotFont(r.font());
    b->setShadowColor(r.ShadowColor());
    b->setHighlightColor(r.HighlightColor());
    b->setBorderVisible(r.BorderVisible());
    b->setBorderWidth(r.BorderWidth());
    b->setBorderColor(r.BorderColor());
    b->setDepth(r.Depth());
    b->setExtraShadow(r.ExtraShadow());
    b->setCanHaveFocus(r.CanHaveFocus());
    b->setHTextAlign(r.HTextAlign());
    b->setVTextAlign(r.VTextAlign());
}

// Copies just the named property, so a border colour set on one button survives a change of
// ForeColor. An unknown name changes nothing.
void PainelModelo::copiaPropriedade(HotButton2a* b, const QString& prop) const
{
    const HotButton2a& r = *ref_;
    if (prop == "ColorBotoes") {
        b->setBackColor(r.BackColor());
        b->setHotBackColor(r.BackColor());
        b->setDisabledBackColor(r.BackColor());
        b->setDownBackColor(r.BackColor());
    } else if (prop == "ForeColor") {
        b->setTextColor(r.TextColor());
        b->setHotTextColor(r.TextColor());
        b->setDownTextColor(r.TextColor());
        b->setDisabledTextColor(r.TextColor());
    } else if (prop == "FontBotoes") {
        b->setFont(r.font());
        b->setDisabledFont(r.font());
        b->setDownFont(r.font());
        b->setHotFont(r.font());
    } else if (prop == "ShadowColor") b->setShadowColor(r.ShadowColor());
    else if (prop == "HighlightColor") b->setHighlightColor(r.HighlightColor());
    else if (prop == "ContornoVisivel") b->setBorderVisible(r.BorderVisible());
    else if (prop == "Contorno") b->setBorderWidth(r.BorderWidth());
    else if (prop == "ContornoColor") b->setBorderColor(r.BorderColor());
    else if (prop == "Efeito3D") b->setDepth(r.Depth());
    else if (prop == "ExtraShadow") b->setExtraShadow(r.ExtraShadow());
    else if (prop == "CanHaveFocus") b->setCanHaveFocus(r.CanHaveFocus());
    else if (prop == "HTextAlign") b->setHTextAlign(r.HTextAlign());
    else if (prop == "VTextAlign") b->setVTextAlign(r.VTextAlign());
}

// Writes straight to ref_, without notifying or touching existing buttons; the caller has to apply
// the template afterwards. The defaults must equal those in writeTemplate, because a value equal
// to its default is not stored and comes back as the default given here.
void PainelModelo::readTemplate(const PropertyBag& b)
{
    // Loaded numbers are doubles and are converted to the type of the default. The u suffix keeps
    // colours unsigned, as 0x80000012 does not fit a 32-bit int.
    ref_->setTextColor(b.ReadProperty("ForeColor", 0x80000012u).toUInt());
    ref_->setFont(b.ReadProperty("FontBotoes", fonteAmbiente(this)).value<QFont>());
    ref_->setBackColor(b.ReadProperty("ColorBotoes", 0x8000000Fu).toUInt());
    ref_->setBorderWidth(b.ReadProperty("Contorno", 1).toInt());
    ref_->setBorderVisible(b.ReadProperty("ContornoVisivel", false).toBool());
    ref_->setDepth(b.ReadProperty("Efeito3D", 4).toInt());
    ref_->setBorderColor(b.ReadProperty("ContornoColor", 0x80000006u).toUInt());
    ref_->setExtraShadow(b.ReadProperty("ExtraShadow", false).toBool());
    ref_->setCanHaveFocus(b.ReadProperty("CanHaveFocus", true).toBool());
    ref_->setShadowColor(b.ReadProperty("ShadowColor", 0x808000u).toUInt());
    ref_->setHighlightColor(b.ReadProperty("HighlightColor", 0xFFFFC0u).toUInt());
    ref_->setVTextAlign(b.ReadProperty("VTextAlign", 2).toInt());
    ref_->setHTextAlign(b.ReadProperty("HTextAlign", 2).toInt());
}

void PainelModelo::writeTemplate(PropertyBag& b) const
{
    b.WriteProperty("ForeColor", ref_->TextColor(), 0x80000012u);
    // A font equal to the ambient one is left out, so a later load takes whatever fonteAmbiente
    // returns at that time.
    b.WriteProperty("FontBotoes", ref_->font(), fonteAmbiente(this));
    b.WriteProperty("ColorBotoes", ref_->BackColor(), 0x8000000Fu);
    b.WriteProperty("Contorno", ref_->BorderWidth(), 1);
    b.WriteProperty("ContornoVisivel", ref_->BorderVisible(), false);
    b.WriteProperty("Efeito3D", ref_->Depth(), 4);
    b.WriteProperty("ContornoColor", ref_->BorderColor(), 0x80000006u);
    b.WriteProperty("ExtraShadow", ref_->ExtraShadow(), false);
    b.WriteProperty("CanHaveFocus", ref_->CanHaveFocus(), true);
    b.WriteProperty("ShadowColor", ref_->ShadowColor(), 0x808000u);
    b.WriteProperty("HighlightColor", ref_->HighlightColor(), 0xFFFFC0u);
    b.WriteProperty("VTextAlign", ref_->VTextAlign(), 2);
    b.WriteProperty("HTextAlign", ref_->HTextAlign(), 2);
}

} // namespace widgets
