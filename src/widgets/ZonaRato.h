#pragma once
#include <QPixmap>
#include <QWidget>

namespace widgets {

// An inner part that shows an optional picture stretched to its size (or nothing: a hot
// area) and reports the mouse as the classic controls do: button (1 left, 2 right, 4 middle),
// shift state, and X, Y in twips relative to the part.
class ZonaRato : public QWidget {
    Q_OBJECT
public:
    explicit ZonaRato(QWidget* parent = nullptr) : QWidget(parent) {}
    QPixmap picture() const { return pic_; }
    void setPicture(const QPixmap& p)
    {
        pic_ = p;
        update();
    }

signals:
    void Click();
    void DblClick();
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QPixmap pic_;
    bool down_ = false;
};

// Mouse button and shift state in the classic codes.
int codigoBotao(Qt::MouseButtons b);
int codigoShift(Qt::KeyboardModifiers m);

} // namespace widgets
