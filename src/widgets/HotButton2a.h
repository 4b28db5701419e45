#pragma once
#include <QAbstractButton>
#include <QFont>
#include <QPixmap>

namespace widgets {

// The touch button of the panels and dialogs: a raised face drawn with a bevel of Depth
// pixels (highlight top-left, shadow bottom-right, inverted while pressed), a back colour,
// text colour and font for each of its four states (normal, hot, down, disabled), an optional
// border ring, a picture and a caption aligned by HTextAlign (0 left, 1 right, 2 centre) and
// VTextAlign (0 top, 1 bottom, 2 centre). Orientacao arranges picture and caption (0 picture
// above the caption, 1 picture at the left, 2 picture at the right, 3 picture below);
// MargemEsq and MargemDir are margins in pixels. Hot only colours a pointer hover; nothing
// depends on it. Colours are 0x00BBGGRR or 0x80000000 + system colour index.
class HotButton2a : public QAbstractButton {
    Q_OBJECT
public:
    explicit HotButton2a(QWidget* parent = nullptr);

    QString Text() const { return text(); }
    void setTextValue(const QString& t) { setText(t); }
    QString Tag() const { return tag_; }
    void setTag(const QString& t) { tag_ = t; }
    QPixmap Image() const { return image_; }
    void setImage(const QPixmap& p) { image_ = p; update(); }

    quint32 BackColor() const { return back_[0]; }
    void setBackColor(quint32 v) { back_[0] = v; update(); }
    quint32 HotBackColor() const { return back_[1]; }
    void setHotBackColor(quint32 v) { back_[1] = v; update(); }
    quint32 DownBackColor() const { return back_[2]; }
    void setDownBackColor(quint32 v) { back_[2] = v; update(); }
    quint32 DisabledBackColor() const { return back_[3]; }
    void setDisabledBackColor(quint32 v) { back_[3] = v; update(); }
    quint32 TextColor() const { return fore_[0]; }
    void setTextColor(quint32 v) { fore_[0] = v; update(); }
    quint32 HotTextColor() const { return fore_[1]; }
    void setHotTextColor(quint32 v) { fore_[1] = v; update(); }
    quint32 DownTextColor() const { return fore_[2]; }
    void setDownTextColor(quint32 v) { fore_[2] = v; update(); }
    quint32 DisabledTextColor() const { return fore_[3]; }
    void setDisabledTextColor(quint32 v) { fore_[3] = v; update(); }
    QFont Font() const { return font(); }
    void setFontValue(const QFont& f) { setFont(f); }
    QFont HotFont() const { return fonts_[1]; }
    void setHotFont(const QFont& f) { fonts_[1] = f; update(); }
    QFont DownFont() const { return fonts_[2]; }
    void setDownFont(const QFont& f) { fonts_[2] = f; update(); }
    QFont DisabledFont() const { return fonts_[3]; }
    void setDisabledFont(const QFont& f) { fonts_[3] = f; update(); }

    quint32 ShadowColor() const { return shadow_; }
    void setShadowColor(quint32 v) { shadow_ = v; update(); }
    quint32 HighlightColor() const { return highlight_; }
    void setHighlightColor(quint32 v) { highlight_ = v; update(); }
    bool BorderVisible() const { return borderVisible_; }
    void setBorderVisible(bool v) { borderVisible_ = v; update(); }
    int BorderWidth() const { return borderWidth_; }
    void setBorderWidth(int v) { borderWidth_ = v; update(); }
    quint32 BorderColor() const { return borderColor_; }
    void setBorderColor(quint32 v) { borderColor_ = v; update(); }
    int Depth() const { return depth_; }
    void setDepth(int v) { depth_ = v; update(); }
    bool ExtraShadow() const { return extraShadow_; }
    void setExtraShadow(bool v) { extraShadow_ = v; update(); }
    bool CanHaveFocus() const { return canHaveFocus_; }
    void setCanHaveFocus(bool v);
    int HTextAlign() const { return hAlign_; }
    void setHTextAlign(int v) { hAlign_ = v; update(); }
    int VTextAlign() const { return vAlign_; }
    void setVTextAlign(int v) { vAlign_ = v; update(); }
    int Orientacao() const { return orientacao_; }
    void setOrientacao(int v) { orientacao_ = v; update(); }
    int MargemEsq() const { return margemEsq_; }
    void setMargemEsq(int v) { margemEsq_ = v; update(); }
    int MargemDir() const { return margemDir_; }
    void setMargemDir(int v) { margemDir_ = v; update(); }
    // Pixels at the bottom the caption leaves free (a value label drawn over the key there).
    int MargemInf() const { return margemInf_; }
    void setMargemInf(int v) { margemInf_ = v; update(); }

    // Every state takes the normal state's look (a button that never changes when pressed
    // or pointed at, other than its bevel).
    void copyNormalToStates();

    QSize sizeHint() const override { return {120, 60}; }

    // Where, how and in which font the caption is drawn: the picture takes its share of the
    // face, and a caption too big for what is left is drawn smaller (the normal state's font).
    QRect areaLegenda() const;
    int alinhamentoLegenda() const;
    QFont fonteLegenda() const;

signals:
    void HoverIn();
    void HoverOut();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QRect areaFace(QRect* imagem) const;

    QString tag_;
    QPixmap image_;
    quint32 back_[4] = {0x8000000Fu, 0x8000000Fu, 0x8000000Fu, 0x8000000Fu};
    quint32 fore_[4] = {0x80000012u, 0x80000012u, 0x80000012u, 0x00808080u};
    QFont fonts_[4];
    quint32 shadow_ = 0x00808080u, highlight_ = 0x00FFFFFFu;
    bool borderVisible_ = false;
    int borderWidth_ = 1;
    quint32 borderColor_ = 0x80000006u;
    int depth_ = 2;
    bool extraShadow_ = false;
    bool canHaveFocus_ = true;
    int hAlign_ = 2, vAlign_ = 2;
    int orientacao_ = 0, margemEsq_ = 0, margemDir_ = 0, margemInf_ = 0;
    bool hot_ = false;
};

} // namespace widgets
