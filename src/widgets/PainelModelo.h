#pragma once
#include "widgets/ControloTouch.h"
#include "widgets/HotButton2a.h"

#include <QLabel>
#include <QPixmap>
#include <vector>

namespace widgets {

// What the grid panel and the free-layout panel share: a hidden template button Ref that
// holds the look of every button (the thirteen template properties ForeColor to HTextAlign),
// the per-button operations by index, the panel's own colour and the picture ImagemBase.
// A per-button operation on an index the panel does not accept does nothing (reads give
// false, "", 0 or no picture); an accepted index without a button throws VbError 340.
class PainelModelo : public ControloTouch {
    Q_OBJECT
public:
    explicit PainelModelo(QWidget* parent = nullptr);

    quint32 BackColor() const { return backColor_; }
    void setBackColor(quint32 c);
    bool Enabled() const { return isEnabled(); }
    void setEnabledValue(bool v);

    quint32 ForeColor() const { return ref_->TextColor(); }
    void setForeColor(quint32 v);
    QFont FontBotoes() const { return ref_->font(); }
    void setFontBotoes(const QFont& f);
    quint32 ColorBotoes() const { return ref_->BackColor(); }
    void setColorBotoes(quint32 v);
    int Contorno() const { return ref_->BorderWidth(); }
    void setContorno(int v);
    bool ContornoVisivel() const { return ref_->BorderVisible(); }
    void setContornoVisivel(bool v);
    int Efeito3D() const { return ref_->Depth(); }
    void setEfeito3D(int v);
    quint32 ContornoColor() const { return ref_->BorderColor(); }
    void setContornoColor(quint32 v);
    bool ExtraShadow() const { return ref_->ExtraShadow(); }
    void setExtraShadow(bool v);
    bool CanHaveFocus() const { return ref_->CanHaveFocus(); }
    void setCanHaveFocus(bool v);
    quint32 ShadowColor() const { return ref_->ShadowColor(); }
    void setShadowColor(quint32 v);
    quint32 HighlightColor() const { return ref_->HighlightColor(); }
    void setHighlightColor(quint32 v);
    int VTextAlign() const { return ref_->VTextAlign(); }
    void setVTextAlign(int v);
    int HTextAlign() const { return ref_->HTextAlign(); }
    void setHTextAlign(int v);

    QPixmap BotaoImagem(short i) const;
    void setBotaoImagem(short i, const QPixmap& p);
    void LoadImagemBotao(short i, const QPixmap& p) { setBotaoImagem(i, p); }
    bool BotaoVisible(short i) const;
    virtual void setBotaoVisible(short i, bool v);
    QString BotaoTexto(short i) const;
    virtual void setBotaoTexto(short i, const QString& t);
    QString BotaoTag(short i) const;
    void setBotaoTag(short i, const QString& t);
    bool BotaoBordasVisible(short i) const;
    void setBotaoBordasVisible(short i, bool v);
    quint32 BotaoBordasColor(short i) const;
    void setBotaoBordasColor(short i, quint32 c);

    QPixmap ImagemBase() const { return image1_->pixmap(); }
    void setImagemBase(const QPixmap& p);

    virtual short CountBotoes() const = 0;

    HotButton2a* Ref() const { return ref_; }
    // Button i when it exists (tests and hosts that need the widget itself).
    HotButton2a* botao(int i) const { return i >= 0 && i < int(bt_.size()) ? bt_[size_t(i)] : nullptr; }

signals:
    void OnPressButton(short index);

protected:
    virtual bool indiceAceite(short i) const = 0;
    HotButton2a* elemento(short i) const; // throws 340 when missing
    HotButton2a* criaBotao(int i);
    void destroiBotao(int i);
    void aplicaModeloBotao(HotButton2a* b) const;
    virtual void AplicaPropriedadeBotoes(const QString& prop) = 0;
    void copiaPropriedade(HotButton2a* b, const QString& prop) const;
    void readTemplate(const PropertyBag& bag);
    void writeTemplate(PropertyBag& bag) const;
    void paintEvent(QPaintEvent*) override;

    HotButton2a* ref_;
    QLabel* image1_;
    std::vector<HotButton2a*> bt_;
    quint32 backColor_ = 0x8000000Fu;
};

} // namespace widgets
