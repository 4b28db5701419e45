#pragma once
#include "widgets/ControloTouch.h"

#include <QPixmap>

namespace widgets {

// Bordered frame: a coloured container with an optional picture stretched over its inner
// area and an outline (Shape 0 rectangle, 1 square, 2 oval, 3 circle, 4 rounded rectangle,
// 5 rounded square; BorderWidth pixels) drawn in front of it along the inner edge while
// BorderVisible. InLeft/InTop/InWidth/InHeight (twips) let the host lay children out.
class DVFrame : public ControloTouch {
    Q_OBJECT
public:
    explicit DVFrame(QWidget* parent = nullptr);

    quint32 BackColor() const { return backColor_; }
    void setBackColor(quint32 c);
    QFont Font() const { return font(); }
    void setFontValue(const QFont& f);
    QPixmap Image() const { return image_; }
    void setImage(const QPixmap& p);
    short BorderWidth() const { return borderWidth_; }
    void setBorderWidth(short v);     // negative: VbError 380
    quint32 BorderColor() const { return borderColor_; }
    void setBorderColor(quint32 c);
    short Shape() const { return shape_; }
    void setShape(short v);           // outside 0 to 5: VbError 380
    bool BorderVisible() const { return borderVisible_; }
    void setBorderVisible(bool v);
    float InLeft() const { return float(width() - innerRect().width()) * 15.f; }
    float InTop() const { return float(height() - innerRect().height()) * 15.f; }
    float InWidth() const { return innerWidthTwips(); }
    float InHeight() const { return innerHeightTwips(); }

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

signals:
    void Click();
    void DblClick();
    void KeyDown(int keyCode, int shift);
    void KeyPress(int charCode);
    void KeyUp(int keyCode, int shift);
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    quint32 backColor_ = 0x8000000Fu, borderColor_ = 0x80000008u;
    QPixmap image_;
    short borderWidth_ = 2, shape_ = 0;
    bool borderVisible_ = false, down_ = false;
};

} // namespace widgets
