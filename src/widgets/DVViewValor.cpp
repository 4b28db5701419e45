/*
 * Shows a formatted number in one box and a caption in a second box beside it, both painted by the
 * control itself without child widgets. Setters store a property, then refresh what depends on it:
 * formata makes the text, ArrumaCaixas splits the inner rectangle into boxes, and ArrumaTextos
 * marks the text positions as stale. arrumaTextosJa does the measuring later, when painting, a
 * press, a release or a getter needs the result. Mouse positions are tested against these same
 * rectangles and sent on in twips, at 15 to the pixel.
 */
#include "widgets/DVViewValor.h"

#include "widgets/Desenho.h"
#include "widgets/TouchPlatform.h"
#include "platform/VbError.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace widgets {

namespace {
QFont fonteDesenho(double pt)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(pt);
    f.setBold(true);
    return f;
}
// Packs the modifiers into one bit mask: Shift is 1, Ctrl 2 and Alt 4, so Shift+Ctrl gives 3.
int shiftOf(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}
// Same idea for buttons: left is 1, right 2 and middle 4, so left and right held together give 3.
int buttonOf(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}
} // namespace

DVViewValor::DVViewValor(QWidget* parent) : ControloTouch(parent)
{
    valorFonte_ = fonteDesenho(18);
    etiquetaFonte_ = fonteDesenho(13.5);
    ControloTouch::setBorderStyle(1);
    resize(twipsParaPx(3630), twipsParaPx(1275));
    formata();
}

// Must run whenever valor_ or formato_ changes. It does not mark the text positions as stale, so
// the setters follow it with ArrumaTextos and ReadProperties with ArrumaCaixas.
void DVViewValor::formata() { mostra_ = formataNumero(valor_, formato_); }

void DVViewValor::setBorderStyle(short v) { ControloTouch::setBorderStyle(v); ArrumaTextos(); update(); }
void DVViewValor::Refresh() { ArrumaCaixas(); update(); }

void DVViewValor::setValor(double v)
{
    valor_ = v;
    // Done before notifica, so code that reacts to the change already finds the new text in
    // TextoValor().
    formata();
    notifica(QStringLiteral("Valor"));
    ArrumaTextos();
    update();
}
void DVViewValor::setValorFormat(const QString& f)
{
    formato_ = f;
    formata();
    notifica(QStringLiteral("ValorFormat"));
    ArrumaTextos();
    update();
}
// Colours affect no measure, so the colour setters repaint without a new layout.
void DVViewValor::setValorForeColor(quint32 c) { valorCor_ = c; notifica(QStringLiteral("ValorForeColor")); update(); }
void DVViewValor::setValorFont(const QFont& f) { valorFonte_ = f; notifica(QStringLiteral("ValorFont")); ArrumaTextos(); update(); }
void DVViewValor::setEtiqueta(const QString& t) { etiqueta_ = t; notifica(QStringLiteral("Etiqueta")); ArrumaTextos(); update(); }
void DVViewValor::setEtiquetaForeColor(quint32 c) { etiquetaCor_ = c; notifica(QStringLiteral("EtiquetaForeColor")); update(); }
void DVViewValor::setEtiquetaFont(const QFont& f) { etiquetaFonte_ = f; notifica(QStringLiteral("EtiquetaFont")); ArrumaTextos(); update(); }
// The check comes before the store, so a refused width leaves the old one in force and notifies
// nobody. Zero is accepted.
void DVViewValor::setEtiquetaWidth(float twips)
{
    if (twips < 0) throw platform::VbError(380, QStringLiteral("Invalid property value")); // the box refuses a negative width
    etiquetaWidth_ = twips;
    notifica(QStringLiteral("EtiquetaWidth"));
    ArrumaCaixas();
    update();
}
void DVViewValor::setEtiquetaVisible(bool v) { etiquetaVisible_ = v; notifica(QStringLiteral("EtiquetaVisible")); ArrumaCaixas(); update(); }
// ownBorder() returns 2 for the value 1 and 0 otherwise, so the boxes have to be laid out again.
void DVViewValor::setEfeito3D(short v) { efeito3D_ = v; notifica(QStringLiteral("Efeito3D")); ArrumaCaixas(); update(); }
void DVViewValor::setEtiquetaBackColor(quint32 c) { etiquetaFundo_ = c; notifica(QStringLiteral("EtiquetaBackColor")); update(); }
void DVViewValor::setValorBackColor(quint32 c) { valorFundo_ = c; notifica(QStringLiteral("ValorBackColor")); update(); }

// Gives the label box its width at the right and the value box the rest. A hidden label leaves
// caixaE_ with its earlier rectangle, so painting and hit tests check etiquetaVisible_ before
// using it.
void DVViewValor::ArrumaCaixas()
{
    QRect in = innerRect();
    const double iw = in.width() * 15.0, ih = in.height() * 15.0;
    const int ew = twipsParaPx(etiquetaWidth_);
    if (!etiquetaVisible_) {
        caixaV_ = in;
    } else {
        // The comparison is in twips. An inner width of 200 pixels is 3000: with EtiquetaWidth
        // 300, 310 < 3000 holds and the value box becomes 180 pixels wide. With 3000 it fails, the
        // value box takes everything, and the label box starts just past the inner edge, where the
        // clip in paintEvent hides it.
        if (etiquetaWidth_ + 10 < iw) caixaV_ = QRect(in.left(), in.top(), in.width() - ew, in.height());
        else caixaV_ = in;
        caixaE_ = QRect(caixaV_.right() + 1, in.top(), ew, twipsParaPx(ih));
    }
    ArrumaTextos();
}

void DVViewValor::ArrumaTextos()
{
    // Where the texts stand is worked out when it is next needed (drawn, touched or asked): a
    // panel sets a box's fonts, widths and borders one by one, and each asked for it again.
    textosPorArrumar_ = true;
    // A painted value: a screen reader reads what is shown.
    const QString lido = etiquetaVisible_ && !etiqueta_.trimmed().isEmpty() ? mostra_.trimmed() + u' ' + etiqueta_.trimmed() : mostra_.trimmed();
    // Compared first because many property changes, such as fonts, leave the spoken text as it
    // was.
    if (accessibleName() != lido) setAccessibleName(lido);
}

// Must be called before fonteV_, textoV_ or textoE_ is read. It is const, with mutable results, so
// the const getters can trigger it too; while nothing is stale it returns at once.
void DVViewValor::arrumaTextosJa() const
{
    if (!textosPorArrumar_) return;
    textosPorArrumar_ = false;
    // A value wider than its box is drawn smaller but whole: never cut on the left, where its
    // highest digits are.
    const QRectF cabe(caixaV_.left(), caixaV_.top(), std::max(caixaV_.width() - 2 * twipsParaPx(30), 1), std::max(caixaV_.height(), 1));
    // Only width triggers the smaller font. If 30 twips make 2 pixels, a 180-pixel box offers 176:
    // a text 176 wide keeps ValorFont, one of 177 goes to fonteQueCabe.
    fonteV_ = QFontMetrics(valorFonte_).horizontalAdvance(mostra_) > cabe.width()
                  ? fonteQueCabe(valorFonte_, cabe, mostra_, Qt::AlignRight | Qt::AlignVCenter)
                  : valorFonte_;
    QFontMetrics fm(fonteV_);
    QSize ts(fm.horizontalAdvance(mostra_), fm.height());
    // Right edge 30 twips inside the value box; vertically centred.
    int left = caixaV_.left() + caixaV_.width() - ts.width() - twipsParaPx(30);
    // With those 2 pixels, a text of 100 by 30 in a 180 by 85 box at the origin gets left = 78 and
    // top = 27.
    int top = caixaV_.top() + (caixaV_.height() - ts.height()) / 2;
    textoV_ = QRect(left, top, ts.width(), ts.height());
    QFontMetrics fe(etiquetaFonte_);
    QSize es(fe.horizontalAdvance(etiqueta_), fe.height());
    // A caption wider than its box sticks out on both sides: 30 pixels in a box of 20 start 5 to
    // the left of it, over the value box.
    textoE_ = QRect(caixaE_.left() + (caixaE_.width() - es.width()) / 2, caixaE_.top() + (caixaE_.height() - es.height()) / 2,
                    es.width(), es.height());
}

void DVViewValor::paintEvent(QPaintEvent*)
{
    arrumaTextosJa();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRect in = innerRect();
    // Dark lines at the top and left with light ones at the bottom and right look sunken. They lie
    // on the outermost pixels, so they are drawn before the clip to the inner rectangle is set.
    if (efeito3D_ == 1) {
        p.setPen(QColor(110, 110, 110));
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, 0, 0, height() - 1);
        p.setPen(QColor(245, 245, 245));
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    }
    p.setClipRect(in);
    auto caixa = [&](const QRect& r, quint32 fundo) {
        p.fillRect(r, corQt(fundo));
        if (BorderStyle() == 1) {
            p.setPen(QPen(QColor(70, 70, 70), 1));
            p.setBrush(Qt::NoBrush);
            // The half-pixel inset centres the 1-pixel pen on whole pixels, which keeps the line
            // sharp under antialiasing.
            p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    };
    caixa(caixaV_, valorFundo_);
    if (etiquetaVisible_) caixa(caixaE_, etiquetaFundo_);
    // One pixel inside the box, so the number cannot paint over the box border.
    p.setClipRect(caixaV_.adjusted(1, 1, -1, -1));
    p.setFont(fonteV_);
    p.setPen(isEnabled() ? corQt(valorCor_) : QColor(128, 128, 128));
    p.drawText(textoV_, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, mostra_);
    if (etiquetaVisible_) {
        // Widens the clip again; under the value box's clip the caption would vanish.
        p.setClipRect(in);
        p.setFont(etiquetaFonte_);
        p.setPen(corQt(etiquetaCor_));
        p.drawText(textoE_, Qt::AlignCenter | Qt::TextDontClip, etiqueta_);
    }
}

void DVViewValor::mousePressEvent(QMouseEvent* e)
{
    if (!isEnabled()) return;
    // Set for a press anywhere in the control, because Click also counts in the label box, where
    // no MouseDown is raised.
    pressed_ = true;
    arrumaTextosJa();
    // Raised on the free area of the value box, not on its text. The caption is tested separately
    // because a wide one can reach into this box.
    if (caixaV_.contains(e->position().toPoint()) && !(etiquetaVisible_ && textoE_.contains(e->position().toPoint()))
        && !textoV_.contains(e->position().toPoint()))
        emit MouseDown(buttonOf(e->buttons() | e->button()), shiftOf(e->modifiers()), float(e->position().x() * 15),
                       float(e->position().y() * 15));
}
void DVViewValor::mouseMoveEvent(QMouseEvent* e)
{
    if (caixaV_.contains(e->position().toPoint()))
        emit MouseMove(buttonOf(e->buttons()), shiftOf(e->modifiers()), float(e->position().x() * 15),
                       float(e->position().y() * 15));
}
void DVViewValor::mouseReleaseEvent(QMouseEvent* e)
{
    if (!isEnabled()) return;
    arrumaTextosJa();
    QPoint pt = e->position().toPoint();
    // Uses button() because buttons() no longer holds the released one: letting go of left while
    // right is still down reports 1.
    if (caixaV_.contains(pt) && !textoV_.contains(pt))
        emit MouseUp(buttonOf(e->button()), shiftOf(e->modifiers()), float(e->position().x() * 15), float(e->position().y() * 15));
    // Click needs both the press and the release inside the control's boxes, and comes after
    // MouseUp.
    if (pressed_ && (caixaV_.contains(pt) || (etiquetaVisible_ && caixaE_.contains(pt)))) emit Click();
    pressed_ = false;
}
// Qt sends this event in place of the second press, so pressed_ stays false and the release that
// follows raises no second Click.
void DVViewValor::mouseDoubleClickEvent(QMouseEvent*)
{
    if (isEnabled()) emit DblClick();
}

void DVViewValor::ReadProperties(const PropertyBag& b)
{
    const QFont amb = fonteAmbiente(this);
    setEnabled(b.ReadProperty("Enabled", true).toBool());
    ControloTouch::setBorderStyle(short(b.ReadProperty("BorderStyle", 1).toInt()));
    valor_ = b.ReadProperty("Valor", 0.0).toDouble();
    formato_ = b.ReadProperty("ValorFormat", QStringLiteral("#,##0.00")).toString();
    // Needs both valor_ and formato_ already loaded.
    formata();
    valorCor_ = b.ReadProperty("ValorForeColor", 0x80000012u).toUInt();
    valorFonte_ = b.ReadProperty("ValorFont", amb).value<QFont>();
    etiqueta_ = b.ReadProperty("Etiqueta", QStringLiteral("€")).toString();
    etiquetaCor_ = b.ReadProperty("EtiquetaForeColor", 0x0000FFFFu).toUInt();
    etiquetaFonte_ = b.ReadProperty("EtiquetaFont", amb).value<QFont>();
    // A negative stored width becomes 0 here, whereas setEtiquetaWidth throws.
    etiquetaWidth_ = std::max(0.0f, b.ReadProperty("EtiquetaWidth", 350.0f).toFloat());
    etiquetaVisible_ = b.ReadProperty("EtiquetaVisible", true).toBool();
    efeito3D_ = short(b.ReadProperty("Efeito3D", 0).toInt());
    etiquetaFundo_ = b.ReadProperty("EtiquetaBackColor", 0x00C00000u).toUInt();
    valorFundo_ = b.ReadProperty("ValorBackColor", 0x80000005u).toUInt();
    // Runs once, after all the properties it depends on are in; it ends in ArrumaTextos, so the
    // text positions are renewed as well.
    ArrumaCaixas();
    update();
}

// Stores the number itself, not the formatted text. Defaults have to match those in ReadProperties
// name by name.
void DVViewValor::WriteProperties(PropertyBag& b) const
{
    const QFont amb = fonteAmbiente(this);
    b.WriteProperty("Enabled", isEnabled(), true);
    b.WriteProperty("BorderStyle", BorderStyle(), 1);
    b.WriteProperty("Valor", valor_, 0.0);
    b.WriteProperty("ValorFormat", formato_, QStringLiteral("#,##0.00"));
    b.WriteProperty("ValorForeColor", valorCor_, 0x80000012u);
    b.WriteProperty("ValorFont", valorFonte_, amb);
    b.WriteProperty("Etiqueta", etiqueta_, QStringLiteral("€"));
    b.WriteProperty("EtiquetaForeColor", etiquetaCor_, 0x0000FFFFu);
    b.WriteProperty("EtiquetaFont", etiquetaFonte_, amb);
    b.WriteProperty("EtiquetaWidth", etiquetaWidth_, 350.0f);
    b.WriteProperty("EtiquetaVisible", etiquetaVisible_, true);
    b.WriteProperty("Efeito3D", efeito3D_, 0);
    b.WriteProperty("EtiquetaBackColor", etiquetaFundo_, 0x00C00000u);
    b.WriteProperty("ValorBackColor", valorFundo_, 0x80000005u);
}

} // namespace widgets
