#pragma once
#include "widgets/ControloTouch.h"
#include "widgets/HotButton2a.h"

namespace widgets {

// Touch check box: one large touch button showing a caption and a tick mark; each press turns
// Value between 0 and 1 and then raises Click. Setting Value from the host raises nothing;
// values other than 0 and 1 are ignored (a stored one loads as 0).
class DVVisto3D : public ControloTouch {
    Q_OBJECT
public:
    explicit DVVisto3D(QWidget* parent = nullptr);

    quint32 BackColor() const { return botao_->BackColor(); }
    void setBackColor(quint32 c);
    quint32 ForeColor() const { return botao_->TextColor(); }
    void setForeColor(quint32 c);
    QFont Font() const { return botao_->font(); }
    void setFontValue(const QFont& f);
    short Value() const { return value_; }
    void setValue(short v);
    QString Caption() const { return botao_->text(); }
    void setCaption(const QString& t);
    bool Enabled() const { return isEnabled(); }
    void setEnabledValue(bool v);
    int Orientacao() const { return botao_->Orientacao(); }
    void setOrientacao(int v);
    short MargemEsq() const { return short(botao_->MargemEsq()); }
    void setMargemEsq(short v);
    short MargemDir() const { return short(botao_->MargemDir()); }
    void setMargemDir(short v);
    int Efeito3D() const { return botao_->Depth(); }
    void setEfeito3D(int v);
    quint32 BackColorDisable() const { return botao_->DisabledBackColor(); }
    void setBackColorDisable(quint32 c);
    bool Contorno() const { return botao_->BorderVisible(); }
    void setContorno(bool v);

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

    HotButton2a* Botao() const { return botao_; }
    static QPixmap marca(bool ticked);

signals:
    void Click();

protected:
    void layoutControl() override;
    void userModeChanged() override { frame1_->setEnabled(UserMode()); }

private:
    QWidget* frame1_;
    HotButton2a* botao_;
    short value_ = 0;
};

} // namespace widgets
