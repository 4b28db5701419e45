#pragma once
#include "widgets/BtnEnh.h"
#include "widgets/ControloTouch.h"
#include "widgets/HotButton2a.h"
#include "widgets/cls2004Keyboard.h"

#include <functional>

namespace widgets {

// The on-screen keyboard: a letters bank, a numbers bank that takes its place in numeric
// mode, and a fixed bank at the right. It types nothing: character keys raise OnCaracter,
// the other keys OnKeyDown (Windows virtual-key code, modifier key code), OnHide, OnReturn,
// OnDeleteAll or OnVunke, and the host types into its own field. Each key's tag holds its
// layout code "C/R:KK[size]" (class, row, column; "+f" f units wide, "%" 1.5 by 2 units,
// any other character and f: f units high). The grid unit is inner width / 15.5 by inner
// height / 4. Keys take their look from the template TemplateEX in the program folder
// (a missing or unreadable template leaves the key's own look) and then the colours of
// their class: 1 special, 2 function, 3 letter, 4 punctuation.
class DVTecladoIncCtrl : public ControloTouch {
    Q_OBJECT
public:
    struct Posicao {
        int classe = 0, linha = 0, coluna = 0;
        double largura = 0, altura = 0;
    };
    static Posicao LerPosicao(const QString& codigo, double u, double v);

    explicit DVTecladoIncCtrl(QWidget* parent = nullptr);

    void ConfiguraBotoes();
    void MostraNumerico();
    void MostraAlfaNumerico();

    quint32 BackColor() const { return backColor_; }
    void setBackColor(quint32 c);
    bool Maiusculas() const { return maiusculas_; }
    void setMaiusculas(bool v);
    bool Numerico() const { return numerico_; }
    void setNumerico(bool v);
    QString TemplateEX() const { return templateEX_; }
    void setTemplateEX(const QString& t);
    bool CfgOn() const { return cfgOn_; }
    void setCfgOn(bool v);
    bool EspecialSimbPretos() const { return especialPretos_; }
    void setEspecialSimbPretos(bool v);
    bool FuncaoSimbPretos() const { return funcaoPretos_; }
    void setFuncaoSimbPretos(bool v);

    // Look of the four key classes, kept in their style holders.
#define KV_CLASSE(P)                                                        \
    quint32 P##Fundo() const { return holder(#P)->BackColor(); }           \
    void set##P##Fundo(quint32 c);                                          \
    QFont P##Font() const { return holder(#P)->font(); }                   \
    void set##P##Font(const QFont& f);                                      \
    quint32 P##SombraEsq() const { return holder(#P)->HighlightColor(); }  \
    void set##P##SombraEsq(quint32 c);                                      \
    quint32 P##SombraDir() const { return holder(#P)->ShadowColor(); }     \
    void set##P##SombraDir(quint32 c);                                      \
    int P##SombraAlt() const { return holder(#P)->Depth(); }               \
    void set##P##SombraAlt(int v);                                          \
    bool P##SombraExtra() const { return holder(#P)->ExtraShadow(); }      \
    void set##P##SombraExtra(bool v);
    KV_CLASSE(Letra)
    KV_CLASSE(Funcao)
    KV_CLASSE(Especial)
    KV_CLASSE(Pontua)
#undef KV_CLASSE
    quint32 LetraCor() const { return holder("Letra")->TextColor(); }
    void setLetraCor(quint32 c);
    quint32 FuncaoCor() const { return holder("Funcao")->TextColor(); }
    void setFuncaoCor(quint32 c);
    quint32 PontuaCor() const { return holder("Pontua")->TextColor(); }
    void setPontuaCor(quint32 c);

    // The station's touch colours (31 background, 36 to 41 and 53 the key classes).
    void CoresTeclado(const std::function<quint32(int)>& corTouch);

    // Caps Lock inverts the keyboard's case. The state is read from the keyboard's own
    // keystroke object (the program's keyboard state) unless a reader is given.
    void setLeitorCapsLock(std::function<bool()> f) { capsLock_ = std::move(f); }

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

    BtnEnh* Teclas(int i) const { return i >= 0 && i < 66 ? teclas_[i] : nullptr; }
    BtnEnh* Outras(int i) const { return i >= 0 && i < 34 ? outras_[i] : nullptr; }
    QWidget* frLetras() const { return frLetras_; }
    QWidget* frNumeros() const { return frNumeros_; }
    QWidget* frFixo() const { return frFixo_; }
    // Place of a key in its bank, twips, as the last pass computed it.
    QRectF posicaoTwips(const BtnEnh* key) const;
    // The accent keys ("´", "`", "^", "~") are dead keys, as on a Portuguese keyboard: the
    // accent waits for the next character key and is raised with it, combined ("´" then "a"
    // raises "á", "´" then "c" "ç") or, where they do not combine, both ("´" then "x" raises
    // "´x"; a space raises the accent alone). A command key drops it; the mode and Caps keys
    // keep it. While it waits its key shows pressed. The accent waiting, or a null character.
    QChar AcentoPendente() const { return acento_; }
    // An accent and a character as the dead key gives them.
    static QString ComAcento(QChar acento, const QString& caracter);

signals:
    void OnCaracter(const QString& texto);
    void OnKeyDown(int keyCode, short shift);
    void OnHide();
    void OnVunke();
    void OnReturn();
    void OnDeleteAll();

protected:
    void layoutControl() override;
    void userModeChanged() override { ConfiguraBotoes(); }
    void paintEvent(QPaintEvent*) override;

private:
    HotButton2a* holder(const char* nome) const;
    void AplicaMaiusculas();
    void AplicaNumerico();
    void TrocaMaiusculas();
    void pressTecla(int i);
    void pressOutra(int i);
    void aplicaClasse(BtnEnh* key, int classe, const BtnEnh::Modelo* modelo);
    void simbolos();
    void pintaBancos();

    BtnEnh* teclas_[66] = {};
    BtnEnh* outras_[34] = {};
    QWidget *frLetras_, *frNumeros_, *frFixo_;
    HotButton2a *letra_, *pontua_, *especial_, *funcao_;
    quint32 backColor_ = 0x8000000Fu;
    bool maiusculas_ = true, numerico_ = false, especialPretos_ = true, funcaoPretos_ = true, cfgOn_ = true;
    bool adiaBotoes_ = false; // several colours set at once: the keys laid out once, after the last
    QString templateEX_ = QStringLiteral("TT01.3bt");
    cls2004Keyboard teclado_; // the keystroke object: only its Caps Lock state is read
    std::function<bool()> capsLock_;
    QChar acento_;
    int teclaAcento_ = -1; // the key of the accent waiting
    void largaAcento();
    QHash<const BtnEnh*, QRectF> posicoes_;
};

} // namespace widgets
