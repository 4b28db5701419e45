#pragma once
#include "widgets/PropertyBag.h"

#include <QWidget>

namespace widgets {

// Common ground of the touch user controls: the host's property store (ReadProperties /
// WriteProperties), the property-changed notice, the run mode (false while a designer shows
// the host screen; inner parts that take input are enabled only in run mode) and the
// control's own border (BorderStyle 0 none, 1 single line), which sets the inner area.
// Sizes that the controls report are twips (15 to a pixel).
class ControloTouch : public QWidget {
    Q_OBJECT
public:
    explicit ControloTouch(QWidget* parent = nullptr);

    bool UserMode() const { return userMode_; }
    void setUserMode(bool run);

    short BorderStyle() const { return borderStyle_; }
    virtual void setBorderStyle(short v);

    virtual void Refresh() { update(); }

    virtual void ReadProperties(const PropertyBag& bag) = 0;
    virtual void WriteProperties(PropertyBag& bag) const = 0;

    // The area inside the control's own border, in pixels and in twips.
    QRect innerRect() const;
    // Pixels taken by the control's own border on each side.
    virtual int ownBorder() const { return borderStyle_ == 1 ? 1 : 0; }
    double innerWidthTwips() const { return innerRect().width() * 15.0; }
    double innerHeightTwips() const { return innerRect().height() * 15.0; }

signals:
    void PropertyChanged(const QString& key);

protected:
    void notifica(const QString& key) { emit PropertyChanged(key); }
    virtual void userModeChanged() {}
    void resizeEvent(QResizeEvent*) override { layoutControl(); }
    virtual void layoutControl() {}
    void paintBorder(class QPainter& p) const;

private:
    bool userMode_ = true;
    short borderStyle_ = 0;
};

} // namespace widgets
