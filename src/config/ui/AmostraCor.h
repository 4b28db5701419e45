#pragma once
#include <QLabel>
#include <cstdint>

// A colour sample of the configuration screen: a label or a sample button whose background,
// text and border colours are 32-bit colour values (0x00BBGGRR, or 0x80000000 + a system colour
// index) kept exactly as given, so a colour read from the settings is stored back unchanged.
// A press emits clicked; a right press emits menu (the border-colour menu of the samples that
// have one).
class AmostraCor : public QLabel {
    Q_OBJECT
public:
    explicit AmostraCor(const QString& texto = {}, QWidget* parent = nullptr);

    int32_t BackColor() const { return fundo_; }
    void setBackColor(int32_t c);
    int32_t ForeColor() const { return letra_; }
    void setForeColor(int32_t c);
    int32_t BorderColor() const { return contorno_; }
    void setBorderColor(int32_t c);
    bool BorderVisible() const { return borda_; }
    void setBorderVisible(bool v);
    // 3-D depth of a sample button: the width of its raised edge (0 flat).
    int Depth() const { return depth_; }
    void setDepth(int d);

signals:
    void clicked();
    void menu();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    int32_t fundo_ = 0xFFFFFF, letra_ = 0, contorno_ = 0;
    bool borda_ = true;
    int depth_ = 0;
};
