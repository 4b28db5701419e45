#pragma once
#include "widgets/ControloTouch.h"

#include <QLabel>
#include <QLineF>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

namespace widgets {

// Busy indicator: 16 straight lines through the centre of the area (lines 0 to 8 from the left
// edge to the right edge, 9 to 15 from the top edge to the bottom edge), optionally animated
// (one line left out, the gap moving on at each tick of Intervalo milliseconds, only in run
// mode with Efeito on), and an optional centred message with a progress bar under it.
class DVFundoStar : public ControloTouch {
    Q_OBJECT
public:
    explicit DVFundoStar(QWidget* parent = nullptr);

    short BackStyle() const { return backStyle_; }
    void setBackStyle(short v);
    short BorderWidth() const { return borderWidth_; }
    void setBorderWidth(short v);
    quint32 BorderColor() const { return borderColor_; }
    void setBorderColor(quint32 c);
    quint32 BackColor() const { return backColor_; }
    void setBackColor(quint32 c);
    qint32 Intervalo() const { return intervalo_; }
    void setIntervalo(qint32 ms);
    bool Efeito() const { return efeito_; }
    void setEfeito(bool v);
    QString Mensagem() const { return mensagem_->text(); }
    void setMensagem(const QString& t);
    quint32 MensagemCor() const { return mensagemCor_; }
    void setMensagemCor(quint32 c);
    quint32 MensagemFundo() const { return mensagemFundo_; }
    void setMensagemFundo(quint32 c);
    QFont MensagemFont() const { return mensagem_->font(); }
    void setMensagemFont(const QFont& f);
    bool MensagemVisible() const { return mensagemVisible_; }
    void setMensagemVisible(bool v);
    bool BarraVisible() const { return barraVisible_; }
    void setBarraVisible(bool v);
    float BarraMaximo() const { return barraMax_; }
    void setBarraMaximo(float v);
    float BarraMinimo() const { return barraMin_; }
    void setBarraMinimo(float v);
    float BarraValor() const { return barraValor_; }
    void setBarraValor(float v);

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

    // One tick of the animation (what the timer runs).
    void Tick();
    QLineF linha(int i) const { return linhas_[i]; }
    bool linhaVisivel(int i) const { return visiveis_[i]; }
    bool timerActivo() const { return timer_.isActive(); }
    QWidget* painelMensagem() const { return painel_; }
    QProgressBar* barra() const { return barra_; }

protected:
    void layoutControl() override;
    void userModeChanged() override { ligaTimer(); }
    void paintEvent(QPaintEvent*) override;

private:
    void ligaTimer();
    void arrumaMensagem();
    void corMensagem();
    void aplicaBarra();

    QLineF linhas_[16];
    bool visiveis_[16];
    int contador_ = 0;
    QTimer timer_;
    QWidget* painel_;
    QLabel* mensagem_;
    QProgressBar* barra_;
    short backStyle_ = 1, borderWidth_ = 1;
    quint32 borderColor_ = 0x8000000Fu, backColor_ = 0x8000000Fu, mensagemCor_ = 0x80000012u, mensagemFundo_ = 0x8000000Fu;
    qint32 intervalo_ = 0;
    bool efeito_ = false, mensagemVisible_ = false, barraVisible_ = true;
    float barraMax_ = 100, barraMin_ = 0, barraValor_ = 0;
};

// A wait shown on a star for as long as this lives: the star and its message appear at
// construction, and every way out of the wait (a return, a failure, an exception, the screen
// closed first) hides them again, with the other widget given (a loading label) if any.
class EsperaStar {
public:
    explicit EsperaStar(DVFundoStar* star, QWidget* tambem = nullptr) : star_(star), tambem_(tambem)
    {
        if (!star_) return;
        star_->setMensagemVisible(true);
        star_->show();
    }
    ~EsperaStar()
    {
        if (star_) {
            star_->setMensagemVisible(false);
            star_->hide();
        }
        if (tambem_) tambem_->hide();
    }
    EsperaStar(const EsperaStar&) = delete;
    EsperaStar& operator=(const EsperaStar&) = delete;

private:
    QPointer<DVFundoStar> star_;
    QPointer<QWidget> tambem_;
};

} // namespace widgets
