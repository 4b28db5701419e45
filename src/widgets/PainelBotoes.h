#pragma once
#include "platform/Currency.h"
#include "widgets/DVViewValor.h"
#include "widgets/PainelModelo.h"

namespace widgets {

// Grid button panel: Linhas rows by Colunas columns of touch buttons numbered row by row
// from 0, each with an optional value label (a DVViewValor over its lower part). Buttons take
// their look from the template Ref, labels their size and border from the template Refet.
// Outside run mode (in a designer) at most 12 buttons are built unless Simular is set.
// Gaps, label sizes and distances are twips.
class PainelBotoes : public PainelModelo {
    Q_OBJECT
public:
    explicit PainelBotoes(QWidget* parent = nullptr);

    float Linhas() const { return linhas_; }
    void setLinhas(float v);
    short Colunas() const { return colunas_; }
    void setColunas(short v);
    float EspacoHorz() const { return espacoHorz_; }
    void setEspacoHorz(float v);
    float EspacoVert() const { return espacoVert_; }
    void setEspacoVert(float v);
    bool ValorZero() const { return valorZero_; }
    void setValorZero(bool v);
    float ValorBottom() const { return valorBottom_; }
    void setValorBottom(float v);
    bool ValorVisible() const { return valorVisible_; }
    void setValorVisible(bool v);
    float ValorAltura() const { return valorAltura_; }
    void setValorAltura(float v);
    bool ValorEtiqueta() const { return refet_->EtiquetaVisible(); }
    void setValorEtiqueta(bool v);
    float ValorLargura() const { return valorLargura_; }
    void setValorLargura(float v);
    bool ValorBorder() const { return refet_->BorderStyle() == 1; }
    void setValorBorder(bool v);

    void setBotaoValor(short i, Currency valor);
    void setBotaoVisible(short i, bool v) override;

    short CountBotoes() const override;
    bool Simular() const;
    void setSimular(bool v);
    void Redesenhar() { AplicaModeloBotoes(); }
    void Refresh() override { update(); }

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

    DVViewValor* etiqueta(int i) const { return i >= 0 && i < int(et_.size()) ? et_[size_t(i)] : nullptr; }
    DVViewValor* Refet() const { return refet_; }
    // Place of button i in twips as the layout computed it.
    QRectF posicaoTwips(int i) const { return i >= 0 && i < int(pos_.size()) ? pos_[size_t(i)] : QRectF(); }
    int elementos() const { return int(bt_.size()); }

protected:
    bool indiceAceite(short i) const override { return float(colunas_) * linhas_ > float(i); }
    void AplicaPropriedadeBotoes(const QString& prop) override;
    void layoutControl() override { PosicionaBotoes(); }
    void userModeChanged() override { PosicionaBotoes(); }

private:
    short n() const;
    void ConstroiBotoes();
    void PosicionaBotoes();
    void AplicaModeloBotoes();
    void criaPar(int i);
    void destroiPar(int i);
    bool labelShown(int i) const;
    void margemLegenda(int i);

    DVViewValor* refet_;
    std::vector<DVViewValor*> et_;
    std::vector<QRectF> pos_;
    bool simular_ = false;
    float linhas_ = 2;
    short colunas_ = 2;
    float espacoHorz_ = 30, espacoVert_ = 30;
    bool valorVisible_ = false;
    float valorBottom_ = 120;
    bool valorZero_ = false;
    float valorAltura_ = 315, valorLargura_ = 1000;
    bool construindo_ = false;
};

} // namespace widgets
