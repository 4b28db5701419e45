#pragma once
#include "widgets/PainelModelo.h"

namespace widgets {

// Free-layout button panel (the table plan): the host adds buttons with rectangles in
// reference units (AddBotao), then MostraBotoes(reference width, height) scales every
// rectangle by panel size / reference size and shows them. Along an axis whose reference
// size is 0 the buttons keep their places. The background picture ImagemBase stretches over
// the whole panel. The template Ref is shown only outside run mode.
class PainelBTLivre : public PainelModelo {
    Q_OBJECT
public:
    explicit PainelBTLivre(QWidget* parent = nullptr);

    void Refresh() override;
    short CountBotoes() const override { return count_; }
    float RefWidth() const { return refWidth_; }
    void setRefWidth(float v);
    float RefHeight() const { return refHeight_; }
    void setRefHeight(float v);
    void ClearALL();
    short AddBotao(float left, float top, float width, float height);
    void MostraBotoes(float refWidth, float refHeight);
    // The rectangle of button i in reference units, and a new one for it (placed at once
    // when the buttons are shown); an index the panel does not have gives / changes nothing.
    QRectF Retangulo(short i) const { return i >= 0 && i < short(rects_.size()) ? rects_[size_t(i)] : QRectF(); }
    void setRetangulo(short i, const QRectF& r);
    void setBotaoTexto(short i, const QString& t) override;
    void setBotaoVisible(short i, bool v) override;

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

protected:
    bool indiceAceite(short i) const override { return i < count_; }
    void AplicaPropriedadeBotoes(const QString& prop) override;
    void layoutControl() override;
    void userModeChanged() override;

private:
    void PosicionaBotoes();
    void AplicaModeloBotao(int i);

    short count_ = 0;
    bool mostrado_ = false;
    std::vector<QRectF> rects_;
    float refWidth_ = 0, refHeight_ = 0;
};

} // namespace widgets
