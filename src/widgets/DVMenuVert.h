#pragma once
#include "widgets/BtnEnh.h"
#include "widgets/ControloTouch.h"

#include <QLabel>
#include <vector>

namespace widgets {

// Vertical touch menu: one column of equal buttons (entries) with an optional pair of arrow
// buttons at the right. When more entries exist than fit, the column scrolls by whole rows so
// the entry taking the focus is always in view. The focused entry may be coloured as
// selected; arrow keys and Enter move through and press the entries. Heights and gaps are
// twips. The buttons take their look from the reference button's template (as its file
// "TMP.3BT" would carry it, copied in memory), and then the menu's own colours and shape.
class DVMenuVert : public ControloTouch {
    Q_OBJECT
public:
    explicit DVMenuVert(QWidget* parent = nullptr);

    quint32 BackColor() const { return backColor_; }
    void setBackColor(quint32 c);
    void Refresh() override;
    float Linhas() const { return linhas_; }
    void setLinhas(float v);
    float EspacoVert() const { return espacoVert_; }
    void setEspacoVert(float v);
    quint32 ColorBotoes() const { return corNor_; }
    void setColorBotoes(quint32 c);
    bool BotaoVisible(short i) const;
    void setBotaoVisible(short i, bool v);
    QString BotaoTexto(short i) const;
    void setBotaoTexto(short i, const QString& t);
    QString BotaoTag(short i) const;
    void setBotaoTag(short i, const QString& t);
    bool BotaoBordasVisible(short i) const;
    void setBotaoBordasVisible(short i, bool v);
    short CountBotoes() const { return n(); }
    float BotoesAltura() const { return botoesAltura_; }
    void setBotoesAltura(float v);
    bool BotoesNavegacao() const { return navegacao_; }
    void setBotoesNavegacao(bool v);
    void BeginTopo();
    bool SelectON() const { return selectOn_; }
    void setSelectON(bool v);
    quint32 SelectForeColor() const { return selFore_; }
    void setSelectForeColor(quint32 c);
    quint32 SelectBackColor() const { return selBack_; }
    void setSelectBackColor(quint32 c);
    void LoadImagemBotaoIcon(short i, const QString& path);
    void LoadImagemBotaoIcon(short i, const QPixmap& p); // null for none
    void PutFocus(short i, int valor = 0);
    short GetFocus() const { return corrente_; }
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    void MoveFirst();
    short Visiveis() const { return visiveis_; }
    void PressBotao(short i);
    bool Simular() const;
    void setSimular(bool v);
    bool MostraSelecao() const;
    void setMostraSelecao(bool v);
    // Loads the template onto the reference button and applies the look; false when the file
    // cannot be loaded (the colours, border mode and shape are applied all the same).
    bool loadTemplateEx(const QString& path);
    void CancelFocus();
    quint32 ForeColor() const { return foreColor_; }
    void setForeColor(quint32 c);
    int Shape() const { return sel_->Shape(); }
    void setShape(int v);
    QFont FontBotoes() const { return fontBotoes_; }
    void setFontBotoes(const QFont& f);

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

    BtnEnh* Bt(int i) const { return i >= 0 && i < int(bt_.size()) ? bt_[size_t(i)] : nullptr; }
    BtnEnh* BtUP() const { return btUp_; }
    BtnEnh* BtDown() const { return btDown_; }
    double topoMolduraTwips() const { return frTop_; }
    double alturaMolduraTwips() const { return frHeight_; }
    short marcado() const { return marcado_; }

signals:
    void OnPressButton(short index);

protected:
    void layoutControl() override;
    void userModeChanged() override { layoutControl(); }
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    short n() const;
    void aceita(short i) const;
    void ConstroiBotoes();
    void ArrumaBotoes();
    void AplicaTemplate();
    void AplicaCores(int tipo);
    void tomaFoco(short i);
    void setas();
    void colocaMoldura();
    BtnEnh* novoBotao();

    QWidget* frBase_;
    QWidget* tapa_;
    BtnEnh *sel_, *ref_, *btUp_, *btDown_;
    std::vector<BtnEnh*> bt_;
    quint32 backColor_ = 0x8000000Fu, corNor_ = 0x8000000Fu, selFore_ = 0x80000012u, selBack_ = 0x8000000Fu;
    quint32 foreColor_ = 0x80000012u;
    QFont fontBotoes_, fontNor_;
    float linhas_ = 2, espacoVert_ = 30, botoesAltura_ = 350;
    bool navegacao_ = false, selectOn_ = false, mostraSelecao_ = false, simular_ = false;
    short corrente_ = 0, marcado_ = -1, visiveis_ = 0;
    double frTop_ = 0, frHeight_ = 1, frWidth_ = 0, refH_ = 350, tapaTop_ = 0;
    bool aFocar_ = false;
};

} // namespace widgets
