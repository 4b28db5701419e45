#pragma once
#include "widgets/ControloTouch.h"
#include "widgets/ZonaRato.h"

#include <QLabel>

namespace widgets {

// Title strip: a coloured band (BorderColor, the same colour as BackColor) around a white
// inner panel inset 150 twips, which shows a background picture, a logo at the left and three
// lines: Programa, the maker's name and Licenca. A click on the background picture raises
// Click; a mouse-down on the logo or its hot area raises LogoMouseDown. The texts and the
// band raise nothing; a disabled strip raises nothing at all.
class DVTitulo : public ControloTouch {
    Q_OBJECT
public:
    explicit DVTitulo(QWidget* parent = nullptr);

    void Refresh() override;
    QString Programa() const { return lblPrograma_->text(); }
    void setPrograma(const QString& t);
    QString Licenca() const { return lblLicenca_->text(); }
    void setLicenca(const QString& t);
    quint32 ProgramaCor() const { return programaCor_; }
    void setProgramaCor(quint32 c);
    QFont ProgramaFont() const { return lblPrograma_->font(); }
    void setProgramaFont(const QFont& f);
    QFont LicencaFont() const { return lblLicenca_->font(); }
    void setLicencaFont(const QFont& f);
    quint32 LicencaCor() const { return licencaCor_; }
    void setLicencaCor(quint32 c);
    float Risco() const { return risco_; }
    void setRisco(float v);
    quint32 BorderColor() const { return banda_; }
    void setBorderColor(quint32 c);
    quint32 BackColor() const { return banda_; }
    void setBackColor(quint32 c);

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

    QWidget* frFundo() const { return frFundo_; }
    ZonaRato* ImgFundo() const { return imgFundo_; }
    ZonaRato* Image1() const { return logo_; }
    ZonaRato* Label1() const { return hot_; }

signals:
    void Click();
    void DblClick();
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    void LogoMouseDown(int button, int shift, float x, float y);

protected:
    void layoutControl() override;
    void paintEvent(QPaintEvent*) override;

private:
    void pintaTextos();
    QWidget* frFundo_;
    ZonaRato *imgFundo_, *logo_, *hot_;
    QLabel *lblPrograma_, *label2_, *lblLicenca_;
    quint32 banda_ = 0x00925727u, programaCor_ = 0x00000040u, licencaCor_ = 0x00000040u;
    float risco_ = 0;
};

} // namespace widgets
