#pragma once
#include "widgets/BtnEnh.h"
#include "widgets/ControloTouch.h"
#include "widgets/DVTitulo.h"
#include "widgets/HotButton2a.h"
#include "widgets/ZonaRato.h"

namespace widgets {

// Titled panel: a title row (title strip over a title bar, and an optional square close
// button at its right end) above a body drawn as one raised face (BorderColor ring around a
// BackColor face) with an optional background picture inset by Margem. The host lays its own
// content into the inner area AreaLeft/AreaTop/AreaWith/AreaHeight (twips from the panel's
// top-left corner): a 120-twip band of the body on every side.
class DVFrame3D : public ControloTouch {
    Q_OBJECT
public:
    explicit DVFrame3D(QWidget* parent = nullptr);

    float AreaLeft() const;
    float AreaTop() const;
    float AreaWith() const;
    float AreaHeight() const;
    void setBorderStyle(short v) override;
    bool TituloVisible() const { return tituloVisible_; }
    void setTituloVisible(bool v);
    bool TituloFechar() const { return tituloFechar_; }
    void setTituloFechar(bool v);
    quint32 TituloFecharCor() const { return fechar_->BackColor(); }
    void setTituloFecharCor(quint32 c);
    QString Area() const { return area_; }
    void setArea(const QString& t);
    quint32 TituloCorFundo() const { return cab_->MainColor(); }
    void setTituloCorFundo(quint32 c);
    quint32 GetCorFundoApp() const { return backColor_; }
    bool FundoCentrado() const { return fundoCentrado_; }
    void setFundoCentrado(bool v);
    quint32 BorderColor() const { return titulo_->BorderColor(); }
    void setBorderColor(quint32 c);
    QString Licenca() const { return titulo_->Licenca(); }
    void setLicenca(const QString& t);
    QFont LicencaFont() const { return titulo_->LicencaFont(); }
    void setLicencaFont(const QFont& f);
    short TituloAltura() const { return tituloAltura_; }
    void setTituloAltura(short v);
    bool fundo() const { return fundo_; }
    void setFundo(bool v);
    quint32 LicencaForeColor() const { return titulo_->LicencaCor(); }
    void setLicencaForeColor(quint32 c);
    quint32 BackColor() const { return backColor_; }
    void setBackColor(quint32 c);
    QString TituloTexto() const { return tituloTexto_; }
    void setTituloTexto(const QString& t);
    QFont TituloFont() const { return tituloFont_; }
    void setTituloFont(const QFont& f);
    quint32 TituloForeColor() const { return tituloForeColor_; }
    void setTituloForeColor(quint32 c);
    float Margem() const { return margem_; }
    void setMargem(float twips);
    QPixmap Picture() const { return imgFundo_->picture(); }
    void setPicture(const QPixmap& p);
    bool PictureVisible() const { return pictureVisible_; }
    void setPictureVisible(bool v);
    // Loads the picture file; false (and the previous picture kept) when it cannot be read.
    bool LoadImageFundo(const QString& path);

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

    BtnEnh* base() const { return base_; }
    DVTitulo* Titulo() const { return titulo_; }
    BtnEnh* Cab() const { return cab_; }
    HotButton2a* Fechar() const { return fechar_; }
    ZonaRato* ImgFundo() const { return imgFundo_; }

signals:
    void Click();
    void OnDoFechar();
    void OnLogoClick();

protected:
    void layoutControl() override;
    void userModeChanged() override { ArrumaTitulo(); }

private:
    void ArrumaTitulo();
    void aplicaTitulo();
    void colocaImagem();

    BtnEnh* base_;
    ZonaRato* imgFundo_;
    DVTitulo* titulo_;
    BtnEnh* cab_;
    HotButton2a* fechar_;
    bool tituloVisible_ = true, tituloFechar_ = true, fundoCentrado_ = false, fundo_ = false, pictureVisible_ = false;
    short tituloAltura_ = 1160;
    QString area_, tituloTexto_;
    QFont tituloFont_;
    quint32 tituloForeColor_ = 0x80000012u, backColor_ = 0x8000000Fu;
    float margem_ = 120;
};

} // namespace widgets
