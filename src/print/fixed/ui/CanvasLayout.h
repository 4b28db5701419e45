#pragma once
#include <QWidget>

// A control of the layout editor's canvas, driven by property name as the canvas element
// drives it: "Left", "Top", "Width", "Height" (twips), "Visible", and by its role "Caption",
// "BackStyle", "BackColor", "ForeColor", "Alignment", "Font", "BorderStyle", "Picture",
// "Stretch", "DATA", "BarType". It draws itself from those properties.
class ControloCanvas : public QWidget {
    Q_OBJECT
public:
    enum Papel { Legenda, Moldura, Imagem, Barras, Qr, TextoQr };
    ControloCanvas(Papel papel, QWidget* canvas);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    Papel papel_;
    QWidget* qrTexto_ = nullptr;
public:
    // The QR code draws the ATCUD text control's caption.
    void setTextoQr(QWidget* t) { qrTexto_ = t; }
};

// The canvas: a white page with a twip grid.
class CanvasLayout : public QWidget {
    Q_OBJECT
public:
    explicit CanvasLayout(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};
