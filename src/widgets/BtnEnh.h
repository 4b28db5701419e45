#pragma once
#include "platform/Resultado.h"

#include <QAbstractButton>
#include <QFont>
#include <QHash>
#include <QPixmap>

namespace widgets {

// The enhanced touch button: a painted button with a shape, an optional border ring, up to
// three face colours, three text elements (main, caption, value), a picture with placement,
// and a look that can be saved to a template file and loaded back into any button.
//
// Colours are 0x00BBGGRR values or 0x80000000 + system colour index. Main colour: the border
// ring when BorderMode is 1, the whole face when 0. Second colour: the face inside the ring.
// Gradient colour: the lower end of the face's gradient (NoGradient for a flat face).
// The surround colour fills the corners outside the shape (set it to the container's colour).
//
// Template files (.3bt) are our own UTF-8 text: a first line "KRAVELO-3BT 1", then one
// "Key=Value" per line (colours as decimal numbers, fonts in QFont::toString form, flags 0/1),
// and a last line "END". Loading reads the whole file first: a missing, oversized, truncated
// (no END) or foreign file leaves the button as it was and returns false with a message; a
// single value that does not parse keeps that setting's default. The look carries the shape,
// border, colours, fonts, text colours/effects/offsets, picture placement and the button's
// size (callers that must keep a size put it back after the load); it carries no texts and
// no picture file.
class BtnEnh : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr quint32 NoGradient = 0xFFFFFFFFu;

    enum Elemento { Principal = 0, Legenda = 1, Valor = 2 };

    explicit BtnEnh(QWidget* parent = nullptr);

    int Shape() const { return shape_; }
    void setShape(int v);
    int BorderMode() const { return borderMode_; }
    void setBorderMode(int v);
    int BorderSize() const { return borderSize_; }
    void setBorderSize(int v);
    bool BorderVisible() const { return borderVisible_; }
    void setBorderVisible(bool v);

    quint32 MainColor() const { return mainColor_; }
    void setMainColor(quint32 v);
    quint32 SecondColor() const { return secondColor_; }
    void setSecondColor(quint32 v);
    quint32 GradientColor() const { return gradientColor_; }
    void setGradientColor(quint32 v);
    quint32 SurroundColor() const { return surroundColor_; }
    void setSurroundColor(quint32 v);
    // Foreground: the main text's colour.
    quint32 ForeColor() const { return elem_[Principal].cor; }
    void setForeColor(quint32 v) { setTextColor(Principal, v); }

    // The three text elements. The main element's text is the button's Caption.
    QString Caption() const { return text(); }
    void setCaption(const QString& t) { setText(t); }
    QString elementText(Elemento e) const;
    void setElementText(Elemento e, const QString& t);
    bool textVisible(Elemento e) const { return elem_[e].visivel; }
    void setTextVisible(Elemento e, bool v);
    quint32 textColor(Elemento e) const { return elem_[e].cor; }
    void setTextColor(Elemento e, quint32 v);
    int textEffect(Elemento e) const { return elem_[e].efeito; }
    void setTextEffect(Elemento e, int v);
    int textOffset(Elemento e) const { return elem_[e].desvio; }
    void setTextOffset(Elemento e, int v);
    QFont textFont(Elemento e) const;
    void setTextFont(Elemento e, const QFont& f);
    // The main caption as drawn: its text (without "&" marks), its room beside the picture,
    // and its font (made smaller when the caption does not fit that room).
    QString legenda() const;
    QRectF areaLegenda() const;
    QFont fonteLegenda() const;
    // The value's text (the number formatted when no text is given) and the font it is drawn
    // in: its own, smaller where the key is too narrow for it.
    QString textoValor() const;
    QFont fonteValor() const;

    double Value() const { return value_; }
    void setValue(double v);

    QString PictureFile() const { return pictureFile_; }
    void setPictureFile(const QString& path);           // "" for none; an unreadable file shows none
    QString DisabledPictureFile() const { return disabledPictureFile_; }
    void setDisabledPictureFile(const QString& path);
    QPixmap Picture() const { return picture_; }
    QPixmap DisabledPicture() const { return disabledPicture_; }
    void setPicture(const QPixmap& p);                  // a picture held in memory (no file)
    void setDisabledPicture(const QPixmap& p);
    bool PictureShown() const { return pictureShown_; }
    void setPictureShown(bool v);
    int PicturePlacement() const { return placement_; } // 0 centre, 4 left (offsets from the left edge), 10 top
    void setPicturePlacement(int mode, int offsetX = 0, int offsetY = 0);
    int PictureOffsetX() const { return offX_; }
    int PictureOffsetY() const { return offY_; }
    int PictureMode() const { return pictureMode_; }
    void setPictureMode(int v) { pictureMode_ = v; update(); }

    // Off for a button that serves as a surface (a panel's body): no pressed look.
    bool PressFeedback() const { return pressFeedback_; }
    void setPressFeedback(bool v) { pressFeedback_ = v; }

    QString Tag() const { return tag_; }
    void setTag(const QString& t) { tag_ = t; }

    // A template not there or not of this format is refused and leaves the button as it was;
    // a file that cannot be read or written is the system's failure, its words apart.
    platform::Resultado LoadTemplate(const QString& path);
    // A template file read and checked once, for a panel that gives it to many buttons.
    struct Modelo {
        QHash<QString, QString> valores;
    };
    static platform::ResultadoDe<Modelo> LeModelo(const QString& path);
    void AplicaModelo(const Modelo& modelo);
    // This button's template as SaveTemplate writes it and LeModelo reads it back, without
    // the file: for a panel that copies one button's look to its others.
    Modelo ModeloActual() const;
    platform::Resultado SaveTemplate(const QString& path) const;
    // SaveTemplate for the program's own scratch templates (rewritten whenever a panel
    // grows): a link or a non-regular file in their place is refused, and said once per
    // run in the error dialog and log instead of being written through.
    bool SaveScratchTemplate(const QString& path) const;

    void Refresh() { repaint(); }
    void Refresh2() { update(); }

    QSize sizeHint() const override { return {120, 60}; }

signals:
    void DblClick();
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    void KeyDown(int keyCode, int shift);
    void KeyUp(int keyCode, int shift);

protected:
    QRectF areaConteudo(QRectF* imagem) const;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    // The template's settings, in the file's order: "<name>=<value>" each.
    QStringList linhasModelo() const;
    struct Texto {
        QString texto;
        bool visivel = true;
        quint32 cor = 0x80000012u;
        int efeito = 0;
        int desvio = 0;
        QFont fonte;
        bool temFonte = false;
    };
    int shape_ = 1;
    int borderMode_ = 1;
    int borderSize_ = 2;
    bool borderVisible_ = false;
    quint32 mainColor_ = 0x00707070u;
    quint32 secondColor_ = 0x8000000Fu;
    quint32 gradientColor_ = NoGradient;
    quint32 surroundColor_ = 0x8000000Fu;
    Texto elem_[3];
    double value_ = 0;
    QString pictureFile_, disabledPictureFile_;
    QPixmap picture_, disabledPicture_;
    bool pictureShown_ = true;
    int placement_ = 0, offX_ = 0, offY_ = 0, pictureMode_ = 1;
    QString tag_;
    bool pressFeedback_ = true;
};

} // namespace widgets
