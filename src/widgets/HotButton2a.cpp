/*
 * Paints a touch key from sets of state looks and works out where its picture and caption go.
 * Pointer events and the setters of the look store a value and ask for a repaint; paintEvent then
 * picks one state for colours and font. areaFace divides the face between picture and caption for
 * the painting and for the public caption queries alike, so both start from the same area. Slot 0
 * of the font array is not read: the widget's own font() stands for the normal state.
 */
#include "widgets/HotButton2a.h"

#include "widgets/Desenho.h"
#include "widgets/TouchPlatform.h"

#include <QFontMetricsF>
#include <QPainter>

namespace widgets {

HotButton2a::HotButton2a(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    for (QFont& f : fonts_) f = font();
}

void HotButton2a::setCanHaveFocus(bool v)
{
    canHaveFocus_ = v;
    setFocusPolicy(v ? Qt::StrongFocus : Qt::NoFocus);
}

// Copies the look once: a colour or font set on the normal state afterwards does not reach the
// other three until this is called again.
void HotButton2a::copyNormalToStates()
{
    for (int i = 1; i < 4; ++i) {
        back_[i] = back_[0];
        fore_[i] = fore_[0];
        fonts_[i] = font();
    }
    update();
}

void HotButton2a::enterEvent(QEnterEvent*)
{
    hot_ = true;
    update();
    emit HoverIn();
}

void HotButton2a::leaveEvent(QEvent*)
{
    hot_ = false;
    update();
    emit HoverOut();
}

void HotButton2a::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool down = isDown() || isChecked();
    // Disabled wins over pressed and pressed over hover, so a disabled key left checked still
    // takes slot 3.
    const int st = !isEnabled() ? 3 : down ? 2 : hot_ ? 1 : 0;
    QRect r = rect();
    QColor back = corQt(back_[st]);
    p.fillRect(r, back);
    if (down) p.fillRect(r, QColor(0, 0, 0, 28)); // a pressed key always reads as pressed

    // Bevel: highlight top-left, shadow bottom-right; swapped while pressed.
    int d = std::clamp(depth_, 0, std::min(r.width(), r.height()) / 4);
    QColor hi = corQt(highlight_), sh = corQt(shadow_);
    if (down) std::swap(hi, sh);
    for (int i = 0; i < d; ++i) {
        p.setPen(hi);
        p.drawLine(r.left() + i, r.top() + i, r.right() - i, r.top() + i);
        p.drawLine(r.left() + i, r.top() + i, r.left() + i, r.bottom() - i);
        p.setPen(sh);
        p.drawLine(r.left() + i, r.bottom() - i, r.right() - i, r.bottom() - i);
        p.drawLine(r.right() - i, r.top() + i, r.right() - i, r.bottom() - i);
    }
    if (extraShadow_ && !down) {
        p.setPen(QColor(0, 0, 0, 150));
        p.drawLine(r.left() + 1, r.bottom(), r.right(), r.bottom());
        p.drawLine(r.right(), r.top() + 1, r.right(), r.bottom());
    }
    if (d == 0) {
        p.setPen(back.darker(140));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    if (borderVisible_ && borderWidth_ > 0) {
        QPen pen(corQt(borderColor_), borderWidth_);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The pen straddles its path, so the path moves in by half the width: a 3 pixel border
        // runs 1.5 pixels inside the edge and none of it is clipped.
        double h = borderWidth_ / 2.0;
        p.drawRect(QRectF(r).adjusted(h, h, -h, -h));
    }
    if (hasFocus() && canHaveFocus_) {
        p.setPen(QPen(corQt(fore_[st]), 1, Qt::DotLine));
        p.drawRect(r.adjusted(d + 2, d + 2, -d - 3, -d - 3));
    }

    QRect imagem;
    QRect area = areaFace(&imagem);
    if (down) {
        area.translate(1, 1);
        imagem.translate(1, 1);
    }
    if (!image_.isNull()) {
        if (!isEnabled()) p.setOpacity(0.45);
        p.drawPixmap(imagem, image_);
        p.setOpacity(1);
    }
    if (!text().isEmpty()) {
        p.setFont(fonteQueCabe(st == 0 ? font() : fonts_[st], area, text(), alinhamentoLegenda()));
        p.setPen(corQt(fore_[st]));
        p.drawText(area, alinhamentoLegenda(), text());
    }
}

// Writes imagem when there is a picture and a pointer was passed; without a picture the caption
// gets the whole inner face. On a 120x60 key with Depth 2, no margins and orientation 0, the inner
// face is 110x52; a 64x64 picture above a caption may use 33 pixels of height, is scaled to 33x33
// and leaves the caption 18 pixels.
QRect HotButton2a::areaFace(QRect* imagem) const
{
    const QRect r = rect();
    const int d = std::clamp(depth_, 0, std::min(r.width(), r.height()) / 4);
    QRect area = r.adjusted(d + 3 + margemEsq_, d + 2, -d - 3 - margemDir_, -d - 2 - std::clamp(margemInf_, 0, r.height() / 2));
    if (image_.isNull()) return area;
    QSize ps = image_.size();
    QSize room = area.size() - QSize(2, 2);
    if (!text().isEmpty()) {
        if (orientacao_ == 1 || orientacao_ == 2) room.setWidth(room.width() / 2);
        else room.setHeight(room.height() * 2 / 3);
    }
    // A picture that fits keeps its size. The room is raised to at least 1x1 because a tiny key or
    // wide margins can make it zero or negative.
    if (ps.width() > room.width() || ps.height() > room.height()) ps.scale(room.expandedTo({1, 1}), Qt::KeepAspectRatio);
    QRect pr(QPoint(0, 0), ps);
    if (text().isEmpty()) pr.moveCenter(area.center());
    else if (orientacao_ == 1) {
        pr.moveTopLeft({area.left(), area.center().y() - ps.height() / 2});
        area.setLeft(pr.right() + 4);
    } else if (orientacao_ == 2) {
        pr.moveTopLeft({area.right() - ps.width(), area.center().y() - ps.height() / 2});
        area.setRight(pr.left() - 4);
    } else if (orientacao_ == 3) {
        pr.moveTopLeft({area.center().x() - ps.width() / 2, area.bottom() - ps.height()});
        area.setBottom(pr.top() - 2);
    } else {
        pr.moveTopLeft({area.center().x() - ps.width() / 2, area.top()});
        area.setTop(pr.bottom() + 2);
    }
    if (imagem) *imagem = pr;
    return area;
}

QRect HotButton2a::areaLegenda() const { return areaFace(nullptr); }

int HotButton2a::alinhamentoLegenda() const
{
    int flags = Qt::TextWordWrap;
    flags |= hAlign_ == 0 ? Qt::AlignLeft : hAlign_ == 1 ? Qt::AlignRight : Qt::AlignHCenter;
    flags |= vAlign_ == 0 ? Qt::AlignTop : vAlign_ == 1 ? Qt::AlignBottom : Qt::AlignVCenter;
    // A word is never cut ("Descaf/einado"): the caption gets smaller first; only a word that
    // fits at no size goes on over the next line.
    if (text().isEmpty()) return flags;
    const QRect area = areaLegenda();
    // Measured with the normal font and the unshifted area, whatever state is being painted, so
    // the wrapping mode does not change as the key goes down.
    const QRectF b = QFontMetricsF(fonteQueCabe(font(), area, text(), flags)).boundingRect(area, flags, text());
    return b.width() <= area.width() && b.height() <= area.height() ? flags : flags | Qt::TextWrapAnywhere;
}

QFont HotButton2a::fonteLegenda() const { return fonteQueCabe(font(), areaLegenda(), text(), alinhamentoLegenda()); }

} // namespace widgets
