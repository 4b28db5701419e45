#pragma once
#include "widgets/BtnEnh.h"
#include "widgets/ControloTouch.h"

namespace widgets {

// Touch numeric keypad: the keys 0 to 9 and "." raise OnCaracter with their caption's first
// character, the back key OnBackSpace, the OK key OnReturn and the exit key OnEscape; the
// keys type nothing themselves. With EscReturn and EscReturnDown on, 3 columns by 5 rows
// (OK and exit below the digits); with EscReturn alone 4 by 4; with neither 3 by 4 (no OK
// or exit key). Each key is (size - (count - 1) x gap) / count; EspacoTecla is in twips.
class DVTeclNumKV : public ControloTouch {
    Q_OBJECT
public:
    explicit DVTeclNumKV(QWidget* parent = nullptr);

    quint32 BackColor() const { return backColor_; }
    void setBackColor(quint32 c);
    quint32 TeclaCorFundo() const { return teclaFundo_; }
    void setTeclaCorFundo(quint32 c);
    quint32 TeclaCorTexto() const { return teclaTexto_; }
    void setTeclaCorTexto(quint32 c);
    quint32 OutraCorFundo() const { return outraFundo_; }
    void setOutraCorFundo(quint32 c);
    QString TextOk() const { return textOk_; }
    void setTextOk(const QString& t);
    QString TextEscape() const { return textEscape_; }
    void setTextEscape(const QString& t);
    QFont TeclaFont() const { return teclaFont_; }
    void setTeclaFont(const QFont& f);
    QFont TextFont() const { return textFont_; }
    void setTextFont(const QFont& f);
    float EspacoTecla() const { return espaco_; }
    void setEspacoTecla(float twips);
    bool EscReturn() const { return escReturn_; }
    void setEscReturn(bool v);
    bool EscReturnDown() const { return escReturnDown_; }
    void setEscReturnDown(bool v);

    // The station's keypad colours: 31 background, 53 function keys, 36 digit text, 39 digit keys.
    void CoresTecladoNumerico(const std::function<quint32(int)>& corTouch);

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

    // Keys by caption ("0" to "9", "."), or "BACK", "OK", "ESC".
    BtnEnh* tecla(const QString& nome) const;

signals:
    void OnCaracter(const QString& texto);
    void OnBackSpace();
    void OnReturn();
    void OnEscape();
    void OnBalanca();
    void OnNegativo();

protected:
    void layoutControl() override;
    void paintEvent(QPaintEvent*) override;

private:
    void aplicaCores();
    QHash<QString, BtnEnh*> teclas_;
    quint32 backColor_ = 0x8000000Fu, teclaFundo_ = 0x00FFFFFFu, teclaTexto_ = 0x00202020u, outraFundo_ = 0x00D8CFC6u;
    QString textOk_, textEscape_;
    QFont teclaFont_, textFont_;
    float espaco_ = 30;
    bool escReturn_ = true, escReturnDown_ = true;
};

} // namespace widgets
