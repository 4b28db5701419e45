#pragma once
#include "platform/Currency.h"
#include "widgets/BtnEnh.h"
#include "widgets/ControloTouch.h"

#include <QFont>
#include <QPixmap>
#include <vector>

namespace widgets {

// Grid of Linhas x Colunas touch buttons numbered row by row from 0, all sharing one look
// (shape and border size kept on the hidden reference button Ref, colours, fonts, effects)
// that a template file can replace at once. A press raises OnPressButton(index); the host
// finds what the button stands for through BTTag.
//
// Per-button members take the index first and ignore an index outside the existing buttons
// (writes do nothing, reads give 0, false or ""). Each property write runs only its own pass;
// ShowPainel and loadTemplateEx redo the whole look. Measures are twips; colours 0x00BBGGRR
// or a system colour. New buttons copy BT(0) through "TempTmp.3bt" in the program folder;
// pictures go through "TMP_VBAR.jpg" there. Nothing here reports a failure: a step that
// fails is skipped. Repaints of a pass are batched into one.
class DVPainelBts : public ControloTouch {
    Q_OBJECT
public:
    explicit DVPainelBts(QWidget* parent = nullptr);
    ~DVPainelBts() override;

    quint32 BackColor() const { return backColor_; }
    void setBackColor(quint32 c);
    quint32 ForeColor() const { return foreColor_; }
    void setForeColor(quint32 c);
    bool Enabled() const { return isEnabled(); }
    void setEnabled(bool v);
    QFont Font() const { return font(); }
    void setFont(const QFont& f);
    short BackStyle() const { return backStyle_; }
    void setBackStyle(short v);
    quint32 BTBorderColorDef() const { return borderColorDef_; }
    void setBTBorderColorDef(quint32 c);
    void Refresh() override { update(); }

    short Linhas() const { return linhas_; }
    void setLinhas(short v);
    short Colunas() const { return colunas_; }
    void setColunas(short v);
    short EspacoHoriz() const { return espacoHoriz_; }
    void setEspacoHoriz(short v);
    short EspacoVert() const { return espacoVert_; }
    void setEspacoVert(short v);
    quint32 BTBackColor() const { return btBackColor_; }
    void setBTBackColor(quint32 c);
    QFont BtTextFont() const { return textFont_; }
    void setBtTextFont(const QFont& f);
    QFont BTValorFont() const { return valorFont_; }
    void setBTValorFont(const QFont& f);
    bool BTValorVisible() const { return valorVisible_; }
    void setBTValorVisible(bool v);
    quint32 BTTextColor() const { return textColor_; }
    void setBTTextColor(quint32 c);
    quint32 BTValorColor() const { return valorColor_; }
    void setBTValorColor(quint32 c);
    QString BTValorFormat() const { return valorFormat_; }
    void setBTValorFormat(const QString& f);
    bool BTText3D() const { return text3D_; }
    void setBTText3D(bool v);
    bool BTValor3D() const { return valor3D_; }
    void setBTValor3D(bool v);
    QPixmap Picture() const { return picture_; }
    void setPicture(const QPixmap& p);
    bool PictureVisible() const { return pictureVisible_; }
    void setPictureVisible(bool v);
    int Shape() const;
    void setShape(int v);
    int BorderSize() const;
    void setBorderSize(int v);
    short CountBotoes() const { return short(linhas_ * colunas_); }

    // Per-button members.
    void setBTTexto(short i, const QString& t);
    QString BTTexto(short i) const;
    void setbtValor(short i, Currency v);
    void setBTBorderVisible(short i, bool f);
    bool BTBorderVisible(short i) const;
    void setBTBorderColor(short i, quint32 c);
    quint32 BTBorderColor(short i) const;
    void setBTPicture(short i, const QPixmap& p);
    void setBTPictureVisible(short i, bool f);
    void setBTVisible(short i, bool v);
    bool BTVisible(short i) const;
    void setBTTag(short i, const QString& t);
    QString BTTag(short i) const;
    void setBTColor(short i, quint32 c);
    void setBTColorRestore(short i);

    void LoadImagemFundo(const QString& path);
    void loadTemplateEx(const QString& path);
    void ShowPainel();

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

    // Button size and text offset of the layout pass for an inner area W x H (twips):
    // w = nearest(W - (Colunas - 1) x EspacoHoriz) \\ Colunas (likewise h), 0 when the gap
    // product does not fit in 16 bits; d = min((nearest(10 h) \\ 1000) x 1.4, 99).
    struct Medidas {
        long long w = 0, h = 0;
        float d = 0;
    };
    static Medidas Calcula(double W, double H, short linhas, short colunas, short espacoHoriz, short espacoVert);

    // For hosts and tests: the buttons as they exist, their place in twips from the last
    // layout pass, and the text offset of that pass.
    int existentes() const { return int(bt_.size()); }
    BtnEnh* BT(int i) const { return i >= 0 && i < int(bt_.size()) ? bt_[size_t(i)] : nullptr; }
    BtnEnh* Ref() const { return ref_; }
    QRectF posicaoTwips(int i) const { return i >= 0 && i < int(pos_.size()) ? pos_[size_t(i)] : QRectF(); }
    float desvioTexto() const { return desvio_; }
    bool BTPictureFlag(short i) const { return valido(i) ? estado_[size_t(i)].picFlag : false; }

signals:
    void Click();
    void DblClick();
    void KeyDown(int keyCode, int shift);
    void KeyPress(int keyAscii);
    void KeyUp(int keyCode, int shift);
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    void OnPressButton(short index);

protected:
    void layoutControl() override { PosicionaBotoes(); }
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Estado {
        bool borda = false;
        quint32 corBorda = 0;
        bool picFlag = false;
        QString tag;
    };
    bool valido(short i) const { return i >= 0 && i < short(bt_.size()); }
    void redimensionaEstado(int n);
    BtnEnh* novoBotao();
    void AjustaNumeroBotoes();
    void PosicionaBotoes();
    void RefazPainel();
    void AplicaCorFundoPainel();
    void AplicaCorBotoes();
    void AplicaCorTextos();
    void AplicaFontes();
    void LimpaTextos();
    void AplicaForma();
    void AplicaTamanhoBorda();
    void AplicaImagemFundo(bool novoFicheiro);
    QString ficheiroImagem() const;

    BtnEnh* ref_;
    std::vector<BtnEnh*> bt_;
    std::vector<Estado> estado_;
    std::vector<QRectF> pos_;
    float desvio_ = 0;
    quint32 backColor_ = 0x8000000Fu, foreColor_ = 0x80000012u, borderColorDef_ = 65535;
    short backStyle_ = 1;
    short linhas_ = 1, colunas_ = 1, espacoHoriz_ = 0, espacoVert_ = 0;
    quint32 btBackColor_ = 16576, textColor_ = 0x80000012u, valorColor_ = 0x80000012u;
    QFont textFont_, valorFont_;
    bool valorVisible_ = false, text3D_ = false, valor3D_ = false, pictureVisible_ = false;
    QString valorFormat_ = QStringLiteral("#,##0.00");
    QPixmap picture_;
};

} // namespace widgets
