/*
 * Lays out a grid of touch keys, each paired with a small label that shows an amount over it. Key
 * and label share one index, counted row by row from the top left. A change of rows or columns
 * goes through ConstroiBotoes, which makes, hides or destroys pairs, then places them and applies
 * the template; a change of gaps or label settings goes to PosicionaBotoes. ref_ is the model for
 * the keys, and refet_ holds the border and caption settings of the labels. Sizes are kept in
 * twips, 15 to a pixel, and converted when a widget is placed.
 */
#include "widgets/PainelBotoes.h"

#include "platform/VbError.h"
#include "widgets/TouchPlatform.h"

#include <algorithm>
#include <cmath>

namespace widgets {

namespace {
// Whole number, halves to the even neighbour.
long painelRedondo(double v) { return long(std::nearbyint(v)); }
} // namespace

PainelBotoes::PainelBotoes(QWidget* parent) : PainelModelo(parent)
{
    refet_ = new DVViewValor(this);
    refet_->hide();
    refet_->setEtiquetaVisible(false);
    refet_->setBorderStyle(0);
    refet_->resize(twipsParaPx(valorLargura_), twipsParaPx(valorAltura_));
    for (int i = 0; i < 12; ++i) criaPar(i);
}

void PainelBotoes::criaPar(int i)
{
    HotButton2a* b = criaBotao(i);
    if (i > 0 && bt_[0]) aplicaModeloBotao(b);
    auto* e = new DVViewValor(this);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    e->setValorFont(f);
    e->setEtiquetaFont(f);
    e->setEtiquetaWidth(200);
    e->hide();
    connect(e, &DVViewValor::Click, this, [this, e] {
        // A tap on the amount counts as a press of its key. The index is looked up by the label's
        // address at click time, and a label already taken out of et_ reports nothing.
        auto it = std::find(et_.begin(), et_.end(), e);
        if (it != et_.end()) emit OnPressButton(short(it - et_.begin()));
    });
    if (int(et_.size()) <= i) et_.resize(size_t(i) + 1, nullptr);
    et_[size_t(i)] = e;
}

// Clears the slot instead of erasing it, so later labels keep their index; empty slots at the end
// are trimmed. deleteLater lets a label finish the event it is handling before it goes.
void PainelBotoes::destroiPar(int i)
{
    destroiBotao(i);
    if (i < int(et_.size()) && et_[size_t(i)]) {
        et_[size_t(i)]->hide();
        et_[size_t(i)]->deleteLater();
        et_[size_t(i)] = nullptr;
    }
    while (!et_.empty() && !et_.back()) et_.pop_back();
}

// The number of keys to build, where CountBotoes gives the full grid. Halves round to even: 5
// columns by 2.5 rows is 12.5, so 12 keys. Outside run mode it stops at 12 unless simular_ is on,
// so a 5 by 4 grid builds 12 of its 20.
short PainelBotoes::n() const
{
    long v = painelRedondo(float(colunas_) * linhas_);
    if (!UserMode() && !simular_ && v > 12) v = 12;
    return short(v);
}

short PainelBotoes::CountBotoes() const { return short(painelRedondo(float(colunas_) * linhas_)); }

bool PainelBotoes::Simular() const
{
    if (UserMode()) throw platform::VbError(393, QStringLiteral("Property not available at run time"));
    return simular_;
}

void PainelBotoes::setSimular(bool v)
{
    if (UserMode()) throw platform::VbError(382, QStringLiteral("Property cannot be set at run time"));
    simular_ = v;
    PosicionaBotoes();
}

bool PainelBotoes::labelShown(int i) const
{
    DVViewValor* e = etiqueta(i);
    return e && valorVisible_ && (e->valor() != 0 || valorZero_);
}

// Going from 20 keys to 6 hides pairs 6 to 11 for reuse and destroys 12 to 19; key 0 is passed
// over even when k is 0. The keys of the new grid are all shown again, including one hidden
// through setBotaoVisible.
void PainelBotoes::ConstroiBotoes()
{
    // While this is set, a PosicionaBotoes reached from in here does not start a second build. It
    // is cleared before the closing call, when keys 0 to k - 1 exist and nothing is left to build.
    construindo_ = true;
    const short k = n();
    const int count = int(bt_.size());
    for (int i = 0; i < count; ++i) {
        if (i >= k && i > 0) {
            if (i < 12) {
                if (botao(i)) botao(i)->hide();
                if (etiqueta(i)) etiqueta(i)->hide();
            } else {
                destroiPar(i);
            }
        }
    }
    for (int i = 0; i < k; ++i) {
        if (!botao(i)) criaPar(i);
        botao(i)->show();
        etiqueta(i)->setVisible(valorVisible_);
    }
    // k above 0 rules out zero columns, but the rows can still round to 0: 0.4 rows of 5 columns
    // is 2 keys, hence the floor of 1.
    if (k > 0) {
        ref_->resize(twipsParaPx(double(painelRedondo(width() * 15.0) / colunas_)),
                     twipsParaPx(double(painelRedondo(height() * 15.0) / std::max(1L, painelRedondo(linhas_)))));
    }
    construindo_ = false;
    PosicionaBotoes();
    AplicaModeloBotoes();
}

void PainelBotoes::PosicionaBotoes()
{
    const short k = n();
    if (k < 1) return;
    if (!construindo_) {
        for (int i = 0; i < k; ++i)
            if (!botao(i)) {
                ConstroiBotoes();
                break;
            }
    }
    const double pw = innerWidthTwips(), ph = innerHeightTwips();
    // Each step is skipped when it cannot be computed (a zero column or row count).
    double tw = ref_->width() * 15.0, th = ref_->height() * 15.0;
    short gh = short(painelRedondo((colunas_ - 1) * double(espacoHorz_)));
    // Both operands are whole, so the division drops the fraction before the cast: 12000 twips, 4
    // columns and gaps of 30 give 11910 / 4 = 2977. The columns start at 0, 3007, 6014 and 9021,
    // and the last ends at 11998.
    if (colunas_ != 0) tw = double(painelRedondo(pw - gh) / colunas_);
    short gv = short(painelRedondo((linhas_ - 1) * double(espacoVert_)));
    long lr = painelRedondo(linhas_);
    if (lr != 0) th = double(painelRedondo(ph - gv) / lr);
    if (pos_.size() < bt_.size()) pos_.resize(bt_.size());
    for (long r = 0; r <= painelRedondo(linhas_ - 1); ++r) {
        for (int c = 1; c <= colunas_; ++c) {
            long kk = r * colunas_ + c - 1;
            if (kk >= k || !botao(int(kk))) continue;
            QRectF t((tw + espacoHorz_) * (c - 1), (th + espacoVert_) * r, tw, th);
            pos_[size_t(kk)] = t;
            HotButton2a* b = botao(int(kk));
            const int x0 = twipsParaPx(t.left()), y0 = twipsParaPx(t.top());
            b->setGeometry(x0, y0, twipsParaPx(t.right()) - x0, twipsParaPx(t.bottom()) - y0);
            DVViewValor* e = etiqueta(int(kk));
            if (!e) continue;
            e->setEtiquetaVisible(refet_->EtiquetaVisible());
            e->setBorderStyle(refet_->BorderStyle());
            double lh = valorAltura_, lw = valorLargura_;
            // The label stands valorBottom_ twips above the key's lower edge: in a key 900 twips
            // high, 900 - 315 - 120 puts its top 465 down.
            double ltop = t.top() + t.height() - lh - valorBottom_;
            double lleft = t.left() + double(painelRedondo(t.width() - lw) / 2);
            e->setGeometry(twipsParaPx(lleft), twipsParaPx(ltop), twipsParaPx(lw), twipsParaPx(lh));
            // isHidden tells whether the key itself was hidden; isVisible would also be false
            // while the panel is not yet on screen, and the labels would stay hidden.
            e->setVisible(!b->isHidden() && labelShown(int(kk)));
            margemLegenda(int(kk));
        }
    }
}

void PainelBotoes::AplicaModeloBotoes()
{
    const short k = n();
    if (k < 1) return;
    for (int i = 0; i < k; ++i) {
        HotButton2a* b = botao(i);
        if (!b) continue;
        aplicaModeloBotao(b);
        b->setEnabled(UserMode());
        b->show();
        b->lower();
        DVViewValor* e = etiqueta(i);
        e->setVisible(labelShown(i));
        e->raise();
        e->setValorBackColor(ref_->BackColor());
        QFont f = e->ValorFont();
        f.setFamily(ref_->font().family());
        e->setValorFont(f);
        e->setValorForeColor(ref_->TextColor());
    }
    // Lowered last: each key above was itself sent to the bottom, so an earlier call would leave
    // the picture covering them.
    image1_->lower();
}

void PainelBotoes::AplicaPropriedadeBotoes(const QString& prop)
{
    const short k = n();
    if (k < 1) return;
    for (int i = 0; i < k; ++i) {
        if (HotButton2a* b = botao(i)) copiaPropriedade(b, prop);
        DVViewValor* e = etiqueta(i);
        if (!e) continue;
        if (prop == "ColorBotoes") e->setValorBackColor(ref_->BackColor());
        else if (prop == "ForeColor") e->setValorForeColor(ref_->TextColor());
        else if (prop == "FontBotoes") {
            QFont f = e->ValorFont();
            f.setFamily(ref_->font().family());
            f.setPointSizeF(ref_->font().pointSizeF());
            e->setValorFont(f);
        }
    }
}

void PainelBotoes::setLinhas(float v) { linhas_ = v; notifica("Linhas"); ConstroiBotoes(); }
void PainelBotoes::setColunas(short v) { colunas_ = v; notifica("Colunas"); ConstroiBotoes(); }
void PainelBotoes::setEspacoHorz(float v) { espacoHorz_ = v; notifica("EspacoHorz"); PosicionaBotoes(); }
void PainelBotoes::setEspacoVert(float v) { espacoVert_ = v; notifica("EspacoVert"); PosicionaBotoes(); }
void PainelBotoes::setValorZero(bool v) { valorZero_ = v; notifica("ValorZero"); PosicionaBotoes(); }
void PainelBotoes::setValorBottom(float v) { valorBottom_ = v; notifica("ValorBottom"); PosicionaBotoes(); }
void PainelBotoes::setValorVisible(bool v) { valorVisible_ = v; notifica("ValorVisible"); PosicionaBotoes(); }
void PainelBotoes::setValorAltura(float v)
{
    valorAltura_ = v;
    refet_->resize(refet_->width(), twipsParaPx(v));
    notifica("ValorAltura");
    PosicionaBotoes();
}
void PainelBotoes::setValorEtiqueta(bool v) { refet_->setEtiquetaVisible(v); notifica("ValorEtiqueta"); PosicionaBotoes(); }
void PainelBotoes::setValorLargura(float v)
{
    valorLargura_ = v;
    refet_->resize(twipsParaPx(v), refet_->height());
    notifica("ValorLargura");
    PosicionaBotoes();
}
void PainelBotoes::setValorBorder(bool v) { refet_->setBorderStyle(v ? 1 : 0); notifica("ValorBorder"); PosicionaBotoes(); }

// With valorVisible_ off the amount is not stored, so switching it on later shows what the label
// held before. The margin comes last because it depends on the value just set.
void PainelBotoes::setBotaoValor(short i, Currency valor)
{
    if (!indiceAceite(i)) return;
    elemento(i);
    DVViewValor* e = etiqueta(i);
    if (valorVisible_) {
        e->setValor(valor.toDouble());
        e->setVisible(!valor.isZero() || valorZero_);
    } else {
        e->hide();
    }
    margemLegenda(i);
}

void PainelBotoes::margemLegenda(int i)
{
    // The key's caption stays above its value, so the table's number and its total never overlap.
    HotButton2a* b = botao(i);
    DVViewValor* e = etiqueta(i);
    if (!b) return;
    // Counts the pixels from the label's top to the key's bottom, both included: a 60 pixel key at
    // the top of the panel with its label starting at 31 gives 59 - 31 + 1 = 29. A label not shown
    // gives that space back to the caption.
    b->setMargemInf(e && labelShown(i) ? std::max(0, b->geometry().bottom() - e->geometry().top() + 1) : 0);
}

void PainelBotoes::setBotaoVisible(short i, bool v)
{
    if (!indiceAceite(i)) return;
    elemento(i)->setVisible(v);
    etiqueta(i)->setVisible(v && valorVisible_);
}

// Fills the fields directly rather than through the setters, so the grid is built once, at the
// end, when counts, gaps and template are all in place.
void PainelBotoes::ReadProperties(const PropertyBag& b)
{
    backColor_ = b.ReadProperty("BackColor", 0x8000000Fu).toUInt();
    setEnabled(b.ReadProperty("Enabled", true).toBool());
    linhas_ = b.ReadProperty("Linhas", 2.0f).toFloat();
    colunas_ = short(b.ReadProperty("Colunas", 2).toInt());
    espacoHorz_ = b.ReadProperty("EspacoHorz", 30.0f).toFloat();
    espacoVert_ = b.ReadProperty("EspacoVert", 30.0f).toFloat();
    valorVisible_ = b.ReadProperty("ValorVisible", false).toBool();
    valorBottom_ = b.ReadProperty("ValorBottom", 120.0f).toFloat();
    valorZero_ = b.ReadProperty("ValorZero", false).toBool();
    valorLargura_ = b.ReadProperty("ValorLargura", 1000.0f).toFloat();
    valorAltura_ = b.ReadProperty("ValorAltura", 315.0f).toFloat();
    refet_->resize(twipsParaPx(valorLargura_), twipsParaPx(valorAltura_));
    refet_->setBorderStyle(short(std::abs(b.ReadProperty("ValorBorder", 0).toInt())));
    refet_->setEtiquetaVisible(b.ReadProperty("ValorEtiqueta", false).toBool());
    readTemplate(b);
    image1_->setPixmap(b.ReadProperty("ImagemBase", QPixmap()).value<QPixmap>());
    image1_->setVisible(!image1_->pixmap().isNull());
    simular_ = false;
    ConstroiBotoes();
    update();
}

// simular_ is not written, and ReadProperties switches it off. The defaults repeat those of
// ReadProperties, so change them in pairs.
void PainelBotoes::WriteProperties(PropertyBag& b) const
{
    b.WriteProperty("BackColor", backColor_, 0x8000000Fu);
    b.WriteProperty("Enabled", isEnabled(), true);
    b.WriteProperty("Linhas", linhas_, 2.0f);
    b.WriteProperty("Colunas", colunas_, 2);
    b.WriteProperty("EspacoHorz", espacoHorz_, 30.0f);
    b.WriteProperty("EspacoVert", espacoVert_, 30.0f);
    b.WriteProperty("ValorVisible", valorVisible_, false);
    b.WriteProperty("ValorBottom", valorBottom_, 120.0f);
    b.WriteProperty("ValorZero", valorZero_, false);
    b.WriteProperty("ValorLargura", valorLargura_, 1000.0f);
    b.WriteProperty("ValorAltura", valorAltura_, 315.0f);
    b.WriteProperty("ValorBorder", refet_->BorderStyle(), 0);
    b.WriteProperty("ValorEtiqueta", refet_->EtiquetaVisible(), false);
    writeTemplate(b);
    b.WriteProperty("ImagemBase", image1_->pixmap(), QPixmap());
}

} // namespace widgets
