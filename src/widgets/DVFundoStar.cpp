/*
 * Draws sixteen lines through the centre of the control and, as a busy sign, moves a gap through
 * them, with a message panel centred on top. layoutControl computes the lines and places the
 * panel, Tick changes visiveis_, and paintEvent draws from both arrays. ligaTimer alone starts and
 * stops the timer, and runs whenever the run mode, Efeito or Intervalo is set. Message and bar
 * share painel_, whose size arrumaMensagem takes from the message, so text and font have to be set
 * before it runs.
 */
#include "widgets/DVFundoStar.h"

#include <algorithm>

#include "widgets/TouchPlatform.h"

#include <QPainter>
#include <cmath>

namespace widgets {

DVFundoStar::DVFundoStar(QWidget* parent) : ControloTouch(parent)
{
    // visiveis_ has no initialiser, and all the lines show until the first tick.
    for (bool& v : visiveis_) v = true;
    painel_ = new QWidget(this);
    painel_->setAutoFillBackground(true);
    mensagem_ = new QLabel(QStringLiteral("Label1"), painel_);
    mensagem_->setFrameStyle(QFrame::Box | QFrame::Plain);
    mensagem_->setMargin(6);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    mensagem_->setFont(f);
    barra_ = new QProgressBar(painel_);
    barra_->setTextVisible(false);
    barra_->setFixedHeight(18);
    painel_->hide();
    connect(&timer_, &QTimer::timeout, this, &DVFundoStar::Tick);
    corMensagem();
    aplicaBarra();
}

void DVFundoStar::ligaTimer()
{
    if (UserMode() && efeito_ && intervalo_ > 0) {
        // setInterval already restarts a running timer with the new period, so start is needed
        // only for a stopped one.
        timer_.setInterval(intervalo_);
        if (!timer_.isActive()) timer_.start();
    } else {
        // Stopping leaves contador_ and visiveis_ as they are, so the gap stays on screen and
        // later moves on from there.
        timer_.stop();
    }
}

void DVFundoStar::Tick()
{
    if (!UserMode()) return;
    int p;
    if (contador_ >= 0 && contador_ <= 15) p = contador_ == 0 ? 15 : contador_ - 1;
    else {
        p = 15;
        contador_ = 0;
    }
    visiveis_[contador_] = false;
    visiveis_[p] = true;
    ++contador_;
    update();
}

void DVFundoStar::layoutControl()
{
    QRect in = innerRect();
    const long W = std::lround(in.width() * 15.0), H = std::lround(in.height() * 15.0);
    const long a = H / 8, b = W / 8;
    for (int i = 0; i <= 8; ++i) linhas_[i] = QLineF(0, i * a, W, H - i * a);
    for (int i = 9; i <= 15; ++i) linhas_[i] = QLineF((i - 8) * b, 0, W - (i - 8) * b, H);
    arrumaMensagem();
    update();
}

void DVFundoStar::arrumaMensagem()
{
    // A hidden message is not measured; setMensagemVisible lays it out when it appears.
    if (!mensagemVisible_) return;
    // A message wider than the area wraps at its width instead of being cut.
    const int livre = std::max(innerRect().width() - 16, 40);
    // Undoes the fixed size of an earlier wrap, which would otherwise hold adjustSize to the old
    // width.
    mensagem_->setWordWrap(false);
    mensagem_->setMinimumWidth(0);
    mensagem_->setMaximumWidth(QWIDGETSIZE_MAX);
    mensagem_->setMinimumHeight(0);
    mensagem_->setMaximumHeight(QWIDGETSIZE_MAX);
    mensagem_->adjustSize();
    if (mensagem_->width() > livre) {
        mensagem_->setWordWrap(true);
        mensagem_->setFixedWidth(livre);
        mensagem_->setFixedHeight(mensagem_->heightForWidth(livre));
    }
    mensagem_->move(0, 0);
    // Tests the flag, since isVisible is false for a bar whose panel is still hidden.
    const int h = mensagem_->height() + (barraVisible_ ? barra_->height() : 0);
    barra_->setGeometry(0, mensagem_->height(), mensagem_->width(), barra_->height());
    painel_->resize(mensagem_->width(), h);
    QRect in = innerRect();
    painel_->move(in.left() + (in.width() - painel_->width()) / 2, in.top() + (in.height() - painel_->height()) / 2);
}

void DVFundoStar::corMensagem()
{
    QPalette p = mensagem_->palette();
    p.setColor(QPalette::WindowText, corQt(mensagemCor_));
    p.setColor(QPalette::Window, corQt(mensagemFundo_));
    mensagem_->setAutoFillBackground(true);
    mensagem_->setPalette(p);
    painel_->setPalette(p);
}

void DVFundoStar::aplicaBarra()
{
    // The bar works in thousandths so that fractional limits still move it.
    barra_->setRange(int(std::lround(barraMin_ * 1000)), int(std::lround(barraMax_ * 1000)));
    // The range has to be set first, because QProgressBar ignores a value outside it. With limits
    // 0 and 1 a value of 0.25 becomes 250 of 1000. The inner min and max put the limits in order,
    // as std::clamp requires.
    barra_->setValue(int(std::lround(std::clamp(barraValor_, std::min(barraMin_, barraMax_), std::max(barraMin_, barraMax_)) * 1000)));
}

void DVFundoStar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Other styles leave the background unpainted, so what lies behind the control shows through.
    if (backStyle_ == 1) p.fillRect(rect(), corQt(backColor_));
    QRect in = innerRect();
    p.translate(in.topLeft());
    p.setPen(QPen(corQt(borderColor_), borderWidth_));
    for (int i = 0; i < 16; ++i)
        if (visiveis_[i]) {
            const QLineF& l = linhas_[i];
            p.drawLine(QLineF(l.p1() / 15.0, l.p2() / 15.0));
        }
    // paintBorder works in the coordinates of the whole control, so the shift to the inner area
    // has to go first.
    p.resetTransform();
    paintBorder(p);
}

void DVFundoStar::setBackStyle(short v) { backStyle_ = v; update(); notifica("BackStyle"); }
void DVFundoStar::setBorderWidth(short v) { borderWidth_ = v; update(); notifica("BorderWidth"); }
void DVFundoStar::setBorderColor(quint32 c) { borderColor_ = c; update(); notifica("BorderColor"); }
void DVFundoStar::setBackColor(quint32 c) { backColor_ = c; update(); notifica("BackColor"); }
void DVFundoStar::setIntervalo(qint32 ms) { intervalo_ = ms; notifica("Intervalo"); ligaTimer(); }
void DVFundoStar::setEfeito(bool v) { efeito_ = v; notifica("Efeito"); ligaTimer(); }
void DVFundoStar::setMensagem(const QString& t) { mensagem_->setText(t); notifica("Mensagem"); arrumaMensagem(); }
void DVFundoStar::setMensagemCor(quint32 c) { mensagemCor_ = c; corMensagem(); notifica("MensagemCor"); }
void DVFundoStar::setMensagemFundo(quint32 c) { mensagemFundo_ = c; corMensagem(); notifica("MensagemFundo"); }
void DVFundoStar::setMensagemFont(const QFont& f) { mensagem_->setFont(f); notifica("MensagemFont"); arrumaMensagem(); }
// Text, font or size may have changed while the message was hidden and unmeasured, hence the
// layout after the flag is set.
void DVFundoStar::setMensagemVisible(bool v)
{
    mensagemVisible_ = v;
    painel_->setVisible(v);
    notifica("MensagemVisible");
    layoutControl();
}
void DVFundoStar::setBarraVisible(bool v)
{
    barraVisible_ = v;
    barra_->setVisible(v);
    notifica("BarraVisible");
    arrumaMensagem();
}
void DVFundoStar::setBarraMaximo(float v) { barraMax_ = v; aplicaBarra(); notifica("BarraMaximo"); }
void DVFundoStar::setBarraMinimo(float v) { barraMin_ = v; aplicaBarra(); notifica("BarraMinimo"); }
void DVFundoStar::setBarraValor(float v) { barraValor_ = v; aplicaBarra(); notifica("BarraValor"); }

void DVFundoStar::ReadProperties(const PropertyBag& b)
{
    ControloTouch::setBorderStyle(short(b.ReadProperty("BorderStyle", 0).toInt()));
    backStyle_ = short(b.ReadProperty("BackStyle", 1).toInt());
    borderWidth_ = short(b.ReadProperty("BorderWidth", 1).toInt());
    borderColor_ = b.ReadProperty("BorderColor", 0x8000000Fu).toUInt();
    backColor_ = b.ReadProperty("BackColor", 0x8000000Fu).toUInt();
    efeito_ = b.ReadProperty("Efeito", false).toBool();
    intervalo_ = b.ReadProperty("Intervalo", 0).toInt();
    // Efeito and Intervalo must both be loaded by now, as they decide whether the timer runs.
    ligaTimer();
    mensagem_->setText(b.ReadProperty("Mensagem", QStringLiteral("Label1")).toString());
    mensagemCor_ = b.ReadProperty("MensagemCor", 0x80000012u).toUInt();
    mensagemFundo_ = b.ReadProperty("MensagemFundo", 0x8000000Fu).toUInt();
    mensagem_->setFont(b.ReadProperty("MensagemFont", fonteAmbiente(this)).value<QFont>());
    mensagemVisible_ = b.ReadProperty("MensagemVisible", false).toBool();
    barraVisible_ = b.ReadProperty("BarraVisible", true).toBool();
    barraMax_ = b.ReadProperty("BarraMaximo", 100.0f).toFloat();
    barraMin_ = b.ReadProperty("BarraMinimo", 0.0f).toFloat();
    barraValor_ = b.ReadProperty("BarraValor", 0.0f).toFloat();
    corMensagem();
    aplicaBarra();
    barra_->setVisible(barraVisible_);
    painel_->setVisible(mensagemVisible_);
    // setBorderStyle at the top already caused a layout, but with the old text, font and flags.
    layoutControl();
}

// Keep these defaults equal to those in ReadProperties.
void DVFundoStar::WriteProperties(PropertyBag& b) const
{
    b.WriteProperty("BorderStyle", BorderStyle(), 0);
    b.WriteProperty("BackStyle", backStyle_, 1);
    b.WriteProperty("BorderWidth", borderWidth_, 1);
    b.WriteProperty("BorderColor", borderColor_, 0x8000000Fu);
    b.WriteProperty("BackColor", backColor_, 0x8000000Fu);
    b.WriteProperty("Efeito", efeito_, false);
    b.WriteProperty("Intervalo", intervalo_, 0);
    b.WriteProperty("Mensagem", mensagem_->text(), QStringLiteral("Label1"));
    b.WriteProperty("MensagemCor", mensagemCor_, 0x80000012u);
    b.WriteProperty("MensagemFundo", mensagemFundo_, 0x8000000Fu);
    b.WriteProperty("MensagemFont", mensagem_->font(), fonteAmbiente(this));
    b.WriteProperty("MensagemVisible", mensagemVisible_, false);
    b.WriteProperty("BarraVisible", barraVisible_, true);
    b.WriteProperty("BarraMaximo", barraMax_, 100.0f);
    b.WriteProperty("BarraMinimo", barraMin_, 0.0f);
    b.WriteProperty("BarraValor", barraValor_, 0.0f);
}

} // namespace widgets
