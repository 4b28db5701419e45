#pragma once
#include "widgets/BtnEnh.h"
#include "widgets/ControloTouch.h"

#include <QHash>
#include <functional>

namespace widgets {

// Touch numeric keypad: eleven character keys (Teclas 0-10: "7" "8" "9" "4" "5" "6" "1" "2"
// "3" "0" ".") raise OnCaracter with their caption's first character; five function keys
// (Outras 0-4: back, OK, exit, scale, minus) raise OnBackSpace, OnReturn, OnEscape,
// OnBalanca, OnNegativo. The keypad types nothing and keeps no number: the host does.
//
// Modes, tested in this order: SoEscReturn (OK and exit only), EscReturnDown (3 x 5, OK and
// exit in a fifth row), EscReturn (4 x 4, a function column with OK, exit and, as set, scale
// and minus), neither (3 x 4, the function column lies right of the area). Key sizes are
// nearest(length - gaps) \ count in twips; the remainder stays as a strip at the right and
// bottom. Symbols reach the keys through the file "T2.jpg" in the program folder; the
// template TemplateBase is read from the program folder and a missing one changes nothing.
class DVTeclNumKV : public ControloTouch {
    Q_OBJECT
public:
    explicit DVTeclNumKV(QWidget* parent = nullptr);

    void ConfiguraBotoes();
    void ConfiguraTemplates();

    quint32 BackColor() const { return backColor_; }
    void setBackColor(quint32 c);
    quint32 TeclaCorFundo() const { return teclaFundo_; }
    void setTeclaCorFundo(quint32 c);
    quint32 TeclaCorTexto() const { return teclaTexto_; }
    void setTeclaCorTexto(quint32 c);
    QFont TeclaFont() const { return teclaFont_; }
    void setTeclaFont(const QFont& f);
    quint32 OutraCorFundo() const { return outraFundo_; }
    void setOutraCorFundo(quint32 c);
    bool OutraSimbolosCor() const { return simbolos2_; }
    void setOutraSimbolosCor(bool v);
    float EspacoTecla() const { return espaco_; }
    void setEspacoTecla(float twips);
    bool EscReturn() const { return escReturn_; }
    void setEscReturn(bool v);
    bool EscReturnDown() const { return escReturnDown_; }
    void setEscReturnDown(bool v);
    QString TemplateBase() const { return templateBase_; }
    void setTemplateBase(const QString& f);
    quint32 BorderColor() const { return borderColor_; }
    void setBorderColor(quint32 c);
    bool BorderVisible() const { return borderVisible_; }
    void setBorderVisible(bool v);
    bool SoEscReturn() const { return soEscReturn_; }
    void setSoEscReturn(bool v);
    QString TextOk() const { return textOk_; }
    void setTextOk(const QString& t);
    QString TextNeg() const { return textNeg_; }
    void setTextNeg(const QString& t);
    QString TextEscape() const { return textEscape_; }
    void setTextEscape(const QString& t);
    quint32 TextColor() const { return textColor_; }
    void setTextColor(quint32 c);
    QFont TextFont() const { return textFont_; }
    void setTextFont(const QFont& f);
    bool TextSombra() const { return textSombra_; }
    void setTextSombra(bool v);
    bool Balanca() const { return balanca_; }
    void setBalanca(bool v);
    bool Negativos() const { return negativos_; }
    void setNegativos(bool v);
    int Shape() const { return outras_[0]->Shape(); }
    void setShape(int v);
    quint32 ReturnCor() const { return returnCor_; }
    void setReturnCor(quint32 c);
    bool ReturnEspecial() const { return returnEspecial_; }
    void setReturnEspecial(bool v);

    // The station's keypad colours: 31 background, 53 function keys, 36 digit text, 39 digit keys.
    void CoresTecladoNumerico(const std::function<quint32(int)>& corTouch);

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

    BtnEnh* Teclas(int i) const { return i >= 0 && i < 11 ? teclas_[i] : nullptr; }
    BtnEnh* Outras(int i) const { return i >= 0 && i < 5 ? outras_[i] : nullptr; }
    // Keys by caption ("0" to "9", "."), or "BACK", "OK", "ESC", "BAL", "MN".
    BtnEnh* tecla(const QString& nome) const;
    // Place of a key in twips as the last layout pass computed it.
    QRectF posicaoTwips(const BtnEnh* key) const { return pos_.value(key); }
    QWidget* frNumeros() const { return frNumeros_; }

signals:
    void OnCaracter(const QString& texto);
    void OnBackSpace();
    void OnReturn();
    void OnEscape();
    void OnBalanca();
    void OnNegativo();

protected:
    void layoutControl() override { PosicionaTeclas(); }
    void userModeChanged() override { ConfiguraBotoes(); }

private:
    enum { Back = 0, Ok = 1, Exit = 2, Bal = 3, Mn = 4 };
    void PosicionaTeclas();
    void AplicaForma();
    void AplicaTextos();
    void ExportaSimbolo(BtnEnh* key, const QString& simbolo);
    void estilo(BtnEnh* key, int classe); // 0 character, 1 back, 2 the other function keys
    quint32 corFace(const BtnEnh* key) const;
    void coloca(BtnEnh* key, double x, double y, double w, double h);
    void visibilidades();
    void estiloFuncoes();

    BtnEnh* teclas_[11] = {};
    BtnEnh* outras_[5] = {};
    QWidget* frNumeros_;
    QHash<const BtnEnh*, QRectF> pos_;
    quint32 backColor_ = 0x8000000Fu, teclaFundo_ = 49152, teclaTexto_ = 0x80000012u, outraFundo_ = 4210752,
            borderColor_ = 16384, textColor_ = 0x80000012u, returnCor_ = 16384;
    QFont teclaFont_, textFont_;
    bool simbolos2_ = false, escReturn_ = false, escReturnDown_ = false, borderVisible_ = false,
         soEscReturn_ = false, textSombra_ = true, balanca_ = false, negativos_ = false, returnEspecial_ = false;
    float espaco_ = 0;
    QString templateBase_ = QStringLiteral("TT01.3bt");
    QString textOk_, textNeg_ = QStringLiteral("Descontar"), textEscape_;
};

} // namespace widgets
