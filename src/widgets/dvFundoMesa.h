#pragma once
#include "widgets/BtnEnh.h"
#include "widgets/ControloTouch.h"

namespace widgets {

// Background of the current-table area: one enhanced button (Fundo) that always covers the
// control and shows a picture and one line of text (texto, on its caption text element).
// Properties map onto the button; its events are forwarded. Reports nothing: a picture file
// that cannot be read simply shows no picture.
class dvFundoMesa : public ControloTouch {
    Q_OBJECT
public:
    explicit dvFundoMesa(QWidget* parent = nullptr);

    quint32 BackColor() const { return fundo_->MainColor(); }
    void setBackColor(quint32 c);
    quint32 ForeColor() const { return fundo_->ForeColor(); }
    void setForeColor(quint32 c);
    bool Enabled() const { return isEnabled(); }
    void setEnabled(bool v);
    QFont Font() const { return fundo_->textFont(BtnEnh::Legenda); }
    void setFont(const QFont& f);
    QString texto() const { return texto_; }
    void settexto(const QString& t);
    QString Picture() const { return fundo_->PictureFile(); }
    void setPicture(const QString& path);
    void setPicture(const QPixmap& p); // in memory; null for none
    bool TextoVisible() const { return textoVisible_; }
    void setTextoVisible(bool v);
    void Refresh() override { fundo_->update(); update(); }

    BtnEnh* Fundo() const { return fundo_; }

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

signals:
    void Click();
    void DblClick();
    void KeyDown(int keyCode, int shift);
    void KeyPress(int keyAscii);
    void KeyUp(int keyCode, int shift);
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);

protected:
    void layoutControl() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    BtnEnh* fundo_;
    QString texto_ = QStringLiteral("0");
    bool textoVisible_ = true;
};

} // namespace widgets
