#pragma once
#include "widgets/ControloTouch.h"

#include <QFont>

namespace widgets {

// Value view: one number formatted by ValorFormat in a light value box, with a short caption
// (by default the euro sign) in a coloured label box at its right. BorderStyle is the border
// of both boxes; Efeito3D the control's own sunken border. EtiquetaWidth is in twips.
class DVViewValor : public ControloTouch {
    Q_OBJECT
public:
    explicit DVViewValor(QWidget* parent = nullptr);

    void setBorderStyle(short v) override;
    void Refresh() override;

    double valor() const { return valor_; }
    void setValor(double v);
    QString ValorFormat() const { return formato_; }
    void setValorFormat(const QString& f);
    quint32 ValorForeColor() const { return valorCor_; }
    void setValorForeColor(quint32 c);
    QFont ValorFont() const { return valorFonte_; }
    void setValorFont(const QFont& f);
    QString Etiqueta() const { return etiqueta_; }
    void setEtiqueta(const QString& t);
    quint32 EtiquetaForeColor() const { return etiquetaCor_; }
    void setEtiquetaForeColor(quint32 c);
    QFont EtiquetaFont() const { return etiquetaFonte_; }
    void setEtiquetaFont(const QFont& f);
    float EtiquetaWidth() const { return etiquetaWidth_; }
    void setEtiquetaWidth(float twips);
    bool EtiquetaVisible() const { return etiquetaVisible_; }
    void setEtiquetaVisible(bool v);
    short Efeito3D() const { return efeito3D_; }
    void setEfeito3D(short v);
    quint32 EtiquetaBackColor() const { return etiquetaFundo_; }
    void setEtiquetaBackColor(quint32 c);
    quint32 ValorBackColor() const { return valorFundo_; }
    void setValorBackColor(quint32 c);

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

    // What is shown: the formatted value text, and the two boxes (pixels).
    QString TextoValor() const { return mostra_; }
    QRect valueBox() const { return caixaV_; }
    QRect labelBox() const { return caixaE_; }
    QRect valueTextRect() const
    {
        arrumaTextosJa();
        return textoV_;
    }
    // The font the value is drawn in: ValorFont, smaller when the value would not fit its box.
    QFont fonteDesenhada() const
    {
        arrumaTextosJa();
        return fonteV_;
    }

signals:
    void Click();
    void DblClick();
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);

protected:
    int ownBorder() const override { return efeito3D_ == 1 ? 2 : 0; }
    void layoutControl() override { ArrumaCaixas(); }
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void ArrumaCaixas();
    void ArrumaTextos();
    void arrumaTextosJa() const;
    void formata();

    double valor_ = 0;
    QString formato_ = QStringLiteral("#,##0.00");
    QString mostra_;
    quint32 valorCor_ = 0x80000012u, etiquetaCor_ = 0x0000FFFFu;
    quint32 etiquetaFundo_ = 0x00C00000u, valorFundo_ = 0x80000005u;
    QFont valorFonte_, etiquetaFonte_;
    QString etiqueta_ = QStringLiteral("€");
    float etiquetaWidth_ = 350;
    bool etiquetaVisible_ = true;
    short caixaBorda_ = 1;
    short efeito3D_ = 0;
    QRect caixaV_, caixaE_;
    // Worked out from the above when next needed (arrumaTextosJa).
    mutable QFont fonteV_;
    mutable QRect textoV_, textoE_;
    mutable bool textosPorArrumar_ = false;
    bool pressed_ = false;
};

} // namespace widgets
