/*
 * Shows a column of buttons in a frame taller than the menu and scrolls by moving that frame
 * (frTop_, in twips, zero or negative once scrolled up) behind a cover that hides the row that
 * does not fit whole. ConstroiBotoes brings the pool bt_ to the entry count, ArrumaBotoes places
 * the buttons, and layoutControl works out the rows that fit, the cover and the arrows. Clicks,
 * keys and the Move methods meet in PutFocus, which hands over to tomaFoco for colours and
 * scrolling. tomaFoco relies on refH_, visiveis_ and tapaTop_ from the last layout. The hidden
 * sel_ holds the shape and the hidden ref_ the template that the other buttons copy.
 */
#include "widgets/DVMenuVert.h"

#include "platform/VbError.h"
#include "widgets/Desenho.h"
#include "widgets/TouchPlatform.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

namespace widgets {

namespace {
long redondo(double v) { return long(std::nearbyint(v)); }
} // namespace

DVMenuVert::DVMenuVert(QWidget* parent) : ControloTouch(parent)
{
    sel_ = new BtnEnh(this);
    sel_->hide();
    btUp_ = new BtnEnh(this);
    tapa_ = new QWidget(this);
    tapa_->setAutoFillBackground(true);
    frBase_ = new QWidget(this);
    frBase_->setAutoFillBackground(true);
    ref_ = new BtnEnh(this);
    ref_->hide();
    btDown_ = new BtnEnh(this);
    for (BtnEnh* a : {btUp_, btDown_}) {
        a->setFocusPolicy(Qt::NoFocus);
        a->setBorderMode(0);
        a->hide();
    }
    btUp_->setPicture(simboloTeclado("UP", true));
    btDown_->setPicture(simboloTeclado("DOWN", true));
    connect(btUp_, &QAbstractButton::clicked, this, &DVMenuVert::MovePrevious);
    connect(btDown_, &QAbstractButton::clicked, this, &DVMenuVert::MoveNext);
    // Stacking from the top: Sel, arrows up, cover, button frame, Ref, arrow down.
    btDown_->raise();
    // Each raise() puts its widget above those raised before it, so this order is the stacking
    // itself. The cover must come after the frame or it would not hide the partial row.
    ref_->raise();
    frBase_->raise();
    tapa_->raise();
    btUp_->raise();
    sel_->raise();
    QFont f = font();
    f.setPointSize(12);
    f.setBold(true);
    ref_->setFont(f);
    fontNor_ = f;
    fontBotoes_ = f;
    // Twelve buttons are made at once and stay in the pool; ConstroiBotoes only hides these, and
    // deletes just the ones from index 12 up.
    for (int i = 0; i < 12; ++i) {
        BtnEnh* b = novoBotao();
        b->hide();
    }
    resize(twipsParaPx(6420), twipsParaPx(4455));
    ConstroiBotoes();
}

BtnEnh* DVMenuVert::novoBotao()
{
    // Child of the moving frame, not of the menu, so that one setGeometry on the frame scrolls all
    // entries together.
    auto* b = new BtnEnh(frBase_);
    b->setFont(fontNor_);
    b->setShape(sel_->Shape());
    b->setBorderMode(0);
    b->installEventFilter(this);
    // The index is looked up at the click and not captured. A button already taken out of bt_ but
    // still waiting for deleteLater is not found, and so presses nothing.
    connect(b, &QAbstractButton::clicked, this, [this, b] {
        auto it = std::find(bt_.begin(), bt_.end(), b);
        if (it != bt_.end()) PressBotao(short(it - bt_.begin()));
    });
    bt_.push_back(b);
    return b;
}

// Number of entries in use: Linhas rounded, and held to 12 at design time unless simulating. With
// Linhas at 20 the designer shows 12 buttons and a running program 20.
short DVMenuVert::n() const
{
    long v = redondo(linhas_);
    if (!UserMode() && !simular_ && v > 12) v = 12;
    return short(v);
}

void DVMenuVert::aceita(short i) const
{
    // Callers have already let indexes from Linhas up return quietly, so this throws for negative
    // ones and for entries without a button. Example: Linhas 20 at design time, not simulating,
    // leaves 12 buttons; index 15 passes the caller's test and ends here with error 340.
    if (i < 0 || !Bt(i)) throw platform::VbError(340, QStringLiteral("Control array element '%1' doesn't exist").arg(i));
}

void DVMenuVert::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), corQt(backColor_));
    paintBorder(p);
}

void DVMenuVert::colocaMoldura()
{
    QRect in = innerRect();
    const int y0 = in.top() + twipsParaPx(frTop_);
    // The height is the rounded bottom less the rounded top, so the lower edge stays where its
    // twips put it at any scroll position; it is never less than one pixel.
    frBase_->setGeometry(in.left(), y0, twipsParaPx(frWidth_), std::max(1, twipsParaPx(frTop_ + frHeight_) + in.top() - y0));
}

void DVMenuVert::ConstroiBotoes()
{
    const short k = n();
    // Runs from the end so that erasing an entry does not shift those still to be visited. It
    // stops at 1, which leaves button 0 alone even when the count is zero.
    for (int i = int(bt_.size()) - 1; i >= 1; --i) {
        if (i < k) continue;
        if (i < 12) {
            bt_[size_t(i)]->hide();
            bt_[size_t(i)]->setEnabled(false);
        } else {
            // Later: the host may be shrinking the menu from the handler of this very button.
            bt_[size_t(i)]->hide();
            bt_[size_t(i)]->removeEventFilter(this);
            bt_[size_t(i)]->deleteLater();
            bt_.erase(bt_.begin() + i);
        }
    }
    for (int i = 0; i < k; ++i) {
        // At most one button is missing here, as each earlier turn has filled its own place; after
        // the push bt_[i] exists.
        if (i >= int(bt_.size())) novoBotao();
        bt_[size_t(i)]->show();
        bt_[size_t(i)]->setEnabled(UserMode());
    }
    // Gaps lie only between buttons. Four entries of 350 with gaps of 30 give 3 * 30 + 4 * 350 =
    // 1490 twips. With no entries the height is 1.
    frHeight_ = k <= 0 ? 1 : (k - 1) * double(espacoVert_) + k * double(botoesAltura_);
    colocaMoldura();
    // Buttons just created have no colours of the menu yet, so the whole look is applied again
    // after each rebuild.
    AplicaTemplate();
}

void DVMenuVert::ArrumaBotoes()
{
    const short k = n();
    if (k > 0) {
        // The count can outgrow the pool without a rebuild, for instance when Simular lifts the
        // limit of 12; the buttons must exist before bt_ is indexed below.
        if (int(bt_.size()) < k) ConstroiBotoes();
        refH_ = botoesAltura_;
        ref_->resize(twipsParaPx(frWidth_), twipsParaPx(refH_));
        for (int i = 0; i < k; ++i) {
            BtnEnh* b = bt_[size_t(i)];
            const double top = (refH_ + espacoVert_) * i;
            const int y0 = twipsParaPx(top);
            // Top and bottom are converted to pixels separately, so rounding does not add up down
            // the column. Entry 2 with height 350 and gap 30 runs from 760 to 1110 twips whatever
            // the entries above rounded to.
            b->setGeometry(0, y0, twipsParaPx(frWidth_), twipsParaPx(top + refH_) - y0);
            if (!UserMode()) b->setText(QStringLiteral("Botão nº ") + QString::number(i));
            b->setEnabled(UserMode());
            b->show();
        }
        for (BtnEnh* a : {btUp_, btDown_}) {
            a->setMainColor(corNor_);
            a->setEnabled(UserMode());
        }
    }
    frHeight_ = k <= 0 ? 1 : refH_ * k + (k - 1) * double(espacoVert_);
    colocaMoldura();
}

void DVMenuVert::AplicaTemplate()
{
    ref_->setPicturePlacement(4, 10, 0);
    ref_->setForeColor(foreColor_);
    // The reference's template taken once for every button, as its file would carry it: no
    // file written and read back (the login screen makes a menu before its first frame).
    const BtnEnh::Modelo modelo = ref_->ModeloActual();
    for (BtnEnh* b : bt_) {
        // The size from the layout is noted and put back after the template and shape are applied,
        // so changing the look does not disturb the column.
        const QSize s = b->size();
        b->AplicaModelo(modelo);
        b->setPicturePlacement(4, 10, 0);
        b->setMainColor(corNor_);
        b->setSurroundColor(backColor_);
        b->setForeColor(foreColor_);
        b->setBorderMode(0);
        b->setShape(sel_->Shape());
        b->resize(s);
    }
    // sel_ keeps its own shape here, since it is the place the menu's shape is read from.
    sel_->AplicaModelo(modelo);
    sel_->setPicturePlacement(4, 10, 0);
    sel_->setForeColor(foreColor_);
    sel_->setMainColor(corNor_);
    sel_->setSecondColor(selBack_);
    sel_->setSurroundColor(backColor_);
    sel_->setBorderMode(1);
    sel_->setBorderSize(3);
    for (BtnEnh* a : {btDown_, btUp_}) {
        const QSize s = a->size();
        a->AplicaModelo(modelo);
        a->setPicturePlacement(0, 0, 0);
        a->setPicture(simboloTeclado(a == btUp_ ? "UP" : "DOWN", true));
        a->setForeColor(foreColor_);
        a->setBorderMode(0);
        a->setMainColor(corNor_);
        a->setSurroundColor(backColor_);
        a->resize(s);
    }
}

// Pushes one property to every entry: 0 the surround, 1 the main colour (arrows too), 2 the
// caption colour, 3 the font. Other values do nothing.
void DVMenuVert::AplicaCores(int tipo)
{
    for (BtnEnh* b : bt_) {
        switch (tipo) {
        case 0: b->setSurroundColor(backColor_); break;
        case 1: b->setMainColor(corNor_); break;
        case 2: b->setForeColor(foreColor_); break;
        case 3: b->setFont(fontNor_); break;
        }
    }
    if (tipo == 1)
        for (BtnEnh* a : {btUp_, btDown_}) a->setMainColor(corNor_);
}

void DVMenuVert::layoutControl()
{
    QRect in = innerRect();
    // Pixels to twips at 15 to the pixel, because heights, gaps and the scroll position are kept
    // in twips.
    const double iw = in.width() * 15.0, ih = in.height() * 15.0;
    // The arrows are squares of one button height, so a column of that width is taken from the
    // entries when navigation is on.
    frWidth_ = navegacao_ ? iw - botoesAltura_ : iw;
    if (!UserMode()) frTop_ = 0;
    const long d = redondo(refH_ + espacoVert_);
    // Integer division drops the row that does not fit whole: 4455 twips at 350 + 30 per row gives
    // 4455 / 380 = 11 rows. The test on d avoids dividing by zero when height and gap cancel out.
    visiveis_ = d != 0 ? short(redondo(ih) / d) : 0;
    ArrumaBotoes();
    // The cover starts just below the last whole row, at 11 * 380 = 4180 in that example, and
    // hides the top of row 11. When the rows fill the whole height it shrinks to one pixel.
    tapaTop_ = (refH_ + espacoVert_) * visiveis_;
    const int ty = twipsParaPx(tapaTop_);
    tapa_->setGeometry(in.left(), in.top() + ty, in.width(), tapaTop_ >= ih ? 1 : in.height() - ty);
    const int ba = twipsParaPx(botoesAltura_);
    btUp_->setGeometry(in.left() + twipsParaPx(frWidth_), in.top(), ba, ba);
    // Level with the last whole row: 10 * 380 = 3800 twips down for 11 rows.
    btDown_->setGeometry(in.left() + twipsParaPx(frWidth_),
                         in.top() + twipsParaPx((botoesAltura_ + espacoVert_) * (visiveis_ - 1)), ba, ba);
    setas();
}

// Each arrow shows only while there is something to scroll to on its side. With 15 entries of 380
// per row and 11 rows the frame is 5670 high, past the cover at 4180, so down shows. Scrolled to
// the end at -1520 its bottom is at 4150, and down goes away.
void DVMenuVert::setas()
{
    const short k = n();
    btUp_->setVisible(frTop_ < 0 && navegacao_ && visiveis_ < k);
    btDown_->setVisible(frTop_ + frHeight_ > tapaTop_ && navegacao_ && visiveis_ < k);
}

void DVMenuVert::Refresh()
{
    layoutControl();
    update();
}

void DVMenuVert::tomaFoco(short i)
{
    // The chosen key in the selection's colours (its caption light on the dark back), the
    // one before back in the normal ones.
    auto normal = [this](short k) {
        if (!Bt(k)) return;
        Bt(k)->setMainColor(corNor_);
        Bt(k)->setForeColor(foreColor_);
    };
    auto escolhida = [this](short k) {
        if (!Bt(k)) return;
        Bt(k)->setMainColor(selBack_);
        Bt(k)->setForeColor(selFore_);
    };
    // The old entry is restored before the new one is coloured; when both are the same entry it
    // must end in the selected colours.
    if (marcado_ >= 0 && mostraSelecao_) normal(marcado_);
    if (selectOn_) {
        normal(corrente_);
        escolhida(i);
    }
    if (mostraSelecao_) escolhida(i);
    marcado_ = i;
    const double s = refH_ + espacoVert_; // button 0's height as the last layout set it
    const double y = s * i + frTop_;
    bool moveu = false;
    // Scrolls by the least needed: an entry above the view becomes the first row, one below it the
    // last. With 11 rows of 380 and frTop_ at 0, entry 12 lies at 4560, past 4180; frTop_ becomes
    // 380 * (11 - 12 - 1) = -760 and the entry lands at 3800.
    if (y < 0) {
        frTop_ = -s * i;
        moveu = true;
    } else if (y >= tapaTop_) {
        frTop_ = s * (visiveis_ - i - 1);
        moveu = true;
    }
    if (moveu) {
        colocaMoldura();
        setas();
    }
    // Set last, since the colouring above still needs the former entry.
    corrente_ = i;
}

void DVMenuVert::PutFocus(short i, int)
{
    BtnEnh* b = Bt(i);
    // isHidden() looks at the button's own state, so an entry can be chosen before the menu itself
    // is on screen.
    if (!b || b->isHidden() || !b->isEnabled() || i >= n()) return; // fails silently
    // setFocus may send FocusIn through eventFilter at once; the flag keeps tomaFoco from running
    // there as well. The direct call below covers the case where no such event comes, as in a
    // window that is not active.
    aFocar_ = true;
    b->setFocus(Qt::OtherFocusReason);
    aFocar_ = false;
    tomaFoco(i);
}

bool DVMenuVert::eventFilter(QObject* o, QEvent* e)
{
    auto it = std::find(bt_.begin(), bt_.end(), o);
    if (it == bt_.end()) return false;
    const short i = short(it - bt_.begin());
    // Focus that arrives by mouse, Tab or a direct setFocus on the button still has to update the
    // colours, the scroll and corrente_.
    if (e->type() == QEvent::FocusIn && !aFocar_) {
        tomaFoco(i);
        return false;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_Left:
        // Swallowed, because a QAbstractButton would otherwise move the focus itself on an arrow
        // key.
        case Qt::Key_Right: return true;
        case Qt::Key_Down:
        case Qt::Key_Up: {
            if (Bt(corrente_)) Bt(corrente_)->setBorderVisible(false);
            short c = corrente_;
            if (k->key() == Qt::Key_Down) c = short(c + 1 > visiveis_ - 1 ? 0 : c + 1);
            else c = short(c - 1 < 0 ? visiveis_ - 1 : c - 1);
            PutFocus(c);
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // Enter is turned into Space pressed and released, which is what clicks a
            // QAbstractButton; the click then comes back through PressBotao. sendEvent is
            // synchronous and takes no ownership, so the events can live on the stack.
            QWidget* alvo = QApplication::focusWidget() ? QApplication::focusWidget() : Bt(corrente_);
            if (alvo) {
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                QApplication::sendEvent(alvo, &down);
                QApplication::sendEvent(alvo, &up);
            }
            return true;
        }
        default: return false;
        }
    }
    return false;
}

void DVMenuVert::PressBotao(short i)
{
    // Two separate blocks, so a failure while focusing does not stop the signal. An exception from
    // a directly connected slot ends here and does not travel into Qt's event loop. Focusing comes
    // first so that a handler asking GetFocus() gets the pressed entry if it could take the focus.
    try {
        PutFocus(i);
    } catch (...) {
    }
    try {
        emit OnPressButton(i);
    } catch (...) {
    }
}

// Moves wrap round: with Linhas 5, next from 4 goes to 0 and previous from 0 to 4. A hidden or
// disabled target is not skipped; PutFocus refuses it and the current entry stays.
void DVMenuVert::MoveNext() { PutFocus(short(corrente_ == redondo(linhas_ - 1) ? 0 : corrente_ + 1)); }
void DVMenuVert::MovePrevious() { PutFocus(short(corrente_ == 0 ? redondo(linhas_ - 1) : corrente_ - 1)); }
void DVMenuVert::MoveLast() { PutFocus(short(redondo(linhas_ - 1))); }
void DVMenuVert::MoveFirst() { PutFocus(0); }

// Scrolls to the top and makes entry 0 current without giving it the keyboard focus or the
// selected colours.
void DVMenuVert::BeginTopo()
{
    frTop_ = 0;
    corrente_ = 0;
    if (Bt(0)) Bt(0)->setBorderVisible(true);
    layoutControl();
}

// Takes away the colouring only. corrente_ stays, so GetFocus() and the Move methods go on from
// the same entry.
void DVMenuVert::CancelFocus()
{
    if (marcado_ >= 0 && Bt(marcado_)) {
        Bt(marcado_)->setMainColor(corNor_);
        Bt(marcado_)->setForeColor(foreColor_);
    }
    marcado_ = -1;
}

// In this group of accessors an index from Linhas up reads as empty or is ignored, while a
// negative one throws through aceita. An entry scrolled out of view still counts as visible here.
bool DVMenuVert::BotaoVisible(short i) const
{
    if (i >= linhas_) return false;
    aceita(i);
    return !Bt(i)->isHidden();
}
void DVMenuVert::setBotaoVisible(short i, bool v)
{
    if (i >= linhas_) return;
    aceita(i);
    // Holds until the next ArrumaBotoes, which shows every entry again.
    Bt(i)->setVisible(v);
}
QString DVMenuVert::BotaoTexto(short i) const
{
    if (i >= linhas_) return {};
    aceita(i);
    return Bt(i)->text();
}
void DVMenuVert::setBotaoTexto(short i, const QString& t)
{
    if (i >= linhas_) return;
    aceita(i);
    Bt(i)->setText(t);
}
QString DVMenuVert::BotaoTag(short i) const
{
    if (i >= linhas_) return {};
    aceita(i);
    return Bt(i)->Tag();
}
void DVMenuVert::setBotaoTag(short i, const QString& t)
{
    if (i >= linhas_) return;
    aceita(i);
    Bt(i)->setTag(t);
}
bool DVMenuVert::BotaoBordasVisible(short i) const
{
    if (i >= linhas_) return false;
    aceita(i);
    return Bt(i)->BorderVisible();
}
void DVMenuVert::setBotaoBordasVisible(short i, bool v)
{
    if (i >= linhas_) return;
    aceita(i);
    Bt(i)->setBorderVisible(v);
}
void DVMenuVert::LoadImagemBotaoIcon(short i, const QString& path)
{
    if (i >= linhas_) return;
    aceita(i);
    Bt(i)->setPictureFile(path);
}
void DVMenuVert::LoadImagemBotaoIcon(short i, const QPixmap& p)
{
    if (i >= linhas_) return;
    aceita(i);
    Bt(i)->setPicture(p);
}

bool DVMenuVert::Simular() const
{
    // Simular and MostraSelecao belong to the designer: at run time reading them throws 393 and
    // setting them 382.
    if (UserMode()) throw platform::VbError(393, QStringLiteral("Property not available at run time"));
    return simular_;
}
void DVMenuVert::setSimular(bool v)
{
    if (UserMode()) throw platform::VbError(382, QStringLiteral("Property cannot be set at run time"));
    simular_ = v;
    layoutControl();
}
bool DVMenuVert::MostraSelecao() const
{
    if (UserMode()) throw platform::VbError(393, QStringLiteral("Property not available at run time"));
    return mostraSelecao_;
}
void DVMenuVert::setMostraSelecao(bool v)
{
    if (UserMode()) throw platform::VbError(382, QStringLiteral("Property cannot be set at run time"));
    mostraSelecao_ = v;
    layoutControl();
}

void DVMenuVert::setBackColor(quint32 c)
{
    backColor_ = c;
    // The frame and the cover fill themselves from their palettes, so both need the panel's colour
    // to blend in with it.
    for (QWidget* w : {frBase_, tapa_}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, corQt(c));
        w->setPalette(p);
    }
    AplicaCores(0);
    update();
    notifica("BackColor");
}
void DVMenuVert::setLinhas(float v)
{
    linhas_ = v;
    // The former current index may lie past the new count.
    corrente_ = 0;
    notifica("Linhas");
    ConstroiBotoes();
    ArrumaBotoes();
}
void DVMenuVert::setEspacoVert(float v) { espacoVert_ = v; notifica("EspacoVert"); ArrumaBotoes(); }
void DVMenuVert::setColorBotoes(quint32 c)
{
    corNor_ = c;
    notifica("ColorBotoes");
    AplicaCores(1);
    ArrumaBotoes();
}
// Only stored; the buttons take the new height at the next layout, for example through Refresh().
void DVMenuVert::setBotoesAltura(float v) { botoesAltura_ = v; notifica("BotoesAltura"); }
void DVMenuVert::setBotoesNavegacao(bool v) { navegacao_ = v; notifica("BotoesNavegacao"); layoutControl(); }
// This and the two selection colours are read when an entry next takes the focus; nothing is
// repainted here.
void DVMenuVert::setSelectON(bool v) { selectOn_ = v; notifica("SelectON"); }
void DVMenuVert::setSelectForeColor(quint32 c) { selFore_ = c; notifica("SelectForeColor"); }
void DVMenuVert::setSelectBackColor(quint32 c) { selBack_ = c; notifica("SelectBackColor"); }
bool DVMenuVert::loadTemplateEx(const QString& path)
{
    const bool ok = ref_->LoadTemplate(path).ok();
    AplicaTemplate();
    return ok;
}
void DVMenuVert::setForeColor(quint32 c) { foreColor_ = c; notifica("ForeColor"); }
void DVMenuVert::setShape(int v)
{
    // sel_ comes first as the keeper of the shape: novoBotao and AplicaTemplate read it from there
    // for later buttons.
    sel_->setShape(v);
    for (BtnEnh* b : bt_) b->setShape(v);
    notifica("Shape");
}
void DVMenuVert::setFontBotoes(const QFont& f) { fontBotoes_ = f; notifica("FontBotoes"); }

void DVMenuVert::ReadProperties(const PropertyBag& b)
{
    backColor_ = b.ReadProperty("BackColor", 0x8000000Fu).toUInt();
    // Goes through the setter for the palettes of the frame and the cover. Most of the other
    // values go straight into their fields, so that the buttons are built once, after everything
    // they need has been read.
    setBackColor(backColor_);
    setEnabled(b.ReadProperty("Enabled", true).toBool());
    linhas_ = b.ReadProperty("Linhas", 2.0f).toFloat();
    espacoVert_ = b.ReadProperty("EspacoVert", 30.0f).toFloat();
    corNor_ = b.ReadProperty("ColorBotoes", 0x8000000Fu).toUInt();
    foreColor_ = b.ReadProperty("ForeColor", 0x80000012u).toUInt();
    botoesAltura_ = b.ReadProperty("BotoesAltura", 350.0f).toFloat();
    navegacao_ = b.ReadProperty("BotoesNavegacao", false).toBool();
    selectOn_ = b.ReadProperty("SelectON", false).toBool();
    selFore_ = b.ReadProperty("SelectForeColor", 0x80000012u).toUInt();
    selBack_ = b.ReadProperty("SelectBackColor", 0x8000000Fu).toUInt();
    // Must be in place before ConstroiBotoes, which copies the shape from sel_ to the entries.
    sel_->setShape(b.ReadProperty("Shape", 1).toInt());
    mostraSelecao_ = b.ReadProperty("MostraSelecao", false).toBool();
    // layoutControl divides by this height to count the rows, so it has to match the height just
    // read.
    refH_ = botoesAltura_;
    simular_ = false;
    corrente_ = 0;
    frTop_ = 0;
    marcado_ = -1;
    ConstroiBotoes();
    AplicaCores(1);
    AplicaCores(2);
    AplicaCores(3);
    AplicaCores(0);
    ArrumaBotoes();
    foreColor_ = b.ReadProperty("ForeColor", 0x80000012u).toUInt();
    fontBotoes_ = b.ReadProperty("FontBotoes", fonteAmbiente(this)).value<QFont>();
    // Last, since it needs the count, height, gap and navigation flag to set the width, the rows
    // that fit, the cover and the arrows.
    layoutControl();
}

void DVMenuVert::WriteProperties(PropertyBag& b) const
{
    // The defaults here are the ones ReadProperties falls back on, so the two lists must change
    // together. Simular is not saved; reading sets it back to false.
    b.WriteProperty("BackColor", backColor_, 0x8000000Fu);
    b.WriteProperty("Enabled", isEnabled(), true);
    b.WriteProperty("Linhas", linhas_, 2.0f);
    b.WriteProperty("EspacoVert", espacoVert_, 30.0f);
    b.WriteProperty("BotoesAltura", botoesAltura_, 350.0f);
    b.WriteProperty("BotoesNavegacao", navegacao_, false);
    b.WriteProperty("SelectON", selectOn_, false);
    b.WriteProperty("SelectForeColor", selFore_, 0x80000012u);
    b.WriteProperty("SelectBackColor", selBack_, 0x8000000Fu);
    b.WriteProperty("ColorBotoes", corNor_, 0x8000000Fu);
    b.WriteProperty("ForeColor", foreColor_, 0x80000012u);
    b.WriteProperty("MostraSelecao", mostraSelecao_, false);
    b.WriteProperty("Shape", sel_->Shape(), 1);
    b.WriteProperty("FontBotoes", fontBotoes_, fonteAmbiente(this));
}

} // namespace widgets
