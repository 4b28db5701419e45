#pragma once
#include "widgets/BtnEnh.h"
#include "widgets/ControloTouch.h"

#include <QPixmap>
#include <vector>

namespace widgets {

// Vertical bar of touch buttons, one item of its list per button (a text and a number per
// item). With more items than buttons, NavTop and NavBottom move the window of shown items
// by one. A press highlights the button (border and face colours change places), sets
// LinhaIndice to the item's list index and raises OnPressButton(button index); BotaoTag of
// that index gives the item's index as text. Each button's tag holds the index of its item
// ("" for none); the first shown item is the number in BT(0)'s tag.
// Measures are twips. New buttons copy BT(0) through "TMP_VBAR.TMP" in the program folder,
// icons go to the buttons in memory and the background through "TMP_VBAR.jpg". No step reports
// a failure except LoadImagemFundo, which returns false for a file that is not a picture.
class BarLateral : public ControloTouch {
    Q_OBJECT
public:
    explicit BarLateral(QWidget* parent = nullptr);

    quint32 BackColor() const { return backColor_; }
    void setBackColor(quint32 c);
    quint32 ForeColor() const { return foreColor_; }
    void setForeColor(quint32 c) { foreColor_ = c; notifica("ForeColor"); }
    bool Enabled() const { return isEnabled(); }
    void setEnabled(bool v) { QWidget::setEnabled(v); notifica("Enabled"); }
    QFont Font() const { return font(); }
    void setFont(const QFont& f) { QWidget::setFont(f); notifica("Font"); }
    void Refresh() override;

    float NavAltura() const { return navAltura_; }
    void setNavAltura(float v);
    bool NavVisible() const { return navVisible_; }
    void setNavVisible(bool v);
    short MaxButtons() const { return maxButtons_; }
    void setMaxButtons(short v);
    quint32 BackColorInterior() const { return corInterior_; }
    void setBackColorInterior(quint32 c);
    quint32 BorderColor() const { return corBorda_; }
    void setBorderColor(quint32 c);
    int Shape() const { return navTop_->Shape(); }
    void setShape(int v);
    int ItemData(short i) const;
    void setItemData(short i, int v);
    QString List(short i) const;
    void setList(short i, const QString& t);
    short ListCount() const { return short(itens_.size()); }
    short ListIndex() const { return listIndex_; }
    void setListIndex(short v) { listIndex_ = v; notifica("ListIndex"); }
    float EspacoEntreBotoes() const { return espaco_; }
    void setEspacoEntreBotoes(float v);
    QPixmap Picture() const { return picture_; }
    void setPicture(const QPixmap& p);
    bool PictureVisible() const { return pictureVisible_; }
    void setPictureVisible(bool v);
    QFont BtTextFont() const { return textFont_; }
    void setBtTextFont(const QFont& f);
    quint32 BTTextColor() const { return textColor_; }
    void setBTTextColor(quint32 c);
    bool BTText3D() const { return text3D_; }
    void setBTText3D(bool v);
    bool BorderVisible() const { return borderVisible_; }
    void setBorderVisible(bool v);
    short LinhaIndice() const { return linhaIndice_; }

    void ReconstruirBotoes();
    void ReposicionarButtons();
    void ClearListaItem();
    void AddItemLista(const QString& texto, short segundo, short posicao);
    QString BotaoTag(short i) const;
    void ShowBarra();
    void loadTemplateEx(const QString& path);
    bool LoadImagemFundo(const QString& path);
    void Refrescar();

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

    int existentes() const { return int(bt_.size()); }
    BtnEnh* BT(int i) const { return i >= 0 && i < int(bt_.size()) ? bt_[size_t(i)] : nullptr; }
    BtnEnh* NavTop() const { return navTop_; }
    BtnEnh* NavBottom() const { return navBottom_; }
    short destacado() const { return destacado_; }
    QRectF posicaoTwips(int i) const { return i >= 0 && i < int(pos_.size()) ? pos_[size_t(i)] : QRectF(); }

signals:
    void Click();
    void DblClick();
    void OnPressButton(short index);

protected:
    void layoutControl() override { ReposicionarButtons(); }
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent*) override { emit DblClick(); }

private:
    struct Item {
        QString texto;
        int dado = 0;
    };
    void normal(BtnEnh* b);
    void destaque(BtnEnh* b);
    void AplicaCorFundo();
    void AplicaCores();
    void AplicaTextos();
    void AplicaImagemFundo();
    void AplicaFormaBorda();
    void press(BtnEnh* b);
    void desloca(int passo);
    void estadoNavegacao();
    int numeroTag(int i) const;
    QString ficheiro(const char* nome) const;

    BtnEnh *navTop_, *navBottom_;
    std::vector<BtnEnh*> bt_;
    std::vector<QRectF> pos_;
    std::vector<Item> itens_;
    quint32 backColor_ = 0x8000000Fu, foreColor_ = 0x80000012u, corInterior_ = 0x80000012u, corBorda_ = 0x80000012u,
            textColor_ = 0x80000012u;
    float navAltura_ = 825, espaco_ = 0;
    bool navVisible_ = true, pictureVisible_ = false, text3D_ = false, borderVisible_ = false;
    short maxButtons_ = 1, listIndex_ = -1, linhaIndice_ = -1, destacado_ = -1;
    QPixmap picture_;
    QFont textFont_;
};

} // namespace widgets
