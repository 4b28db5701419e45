#pragma once
#include "widgets/HotButton2a.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>

namespace widgets {

// " Mover Ecrã": moves or resizes the window Obj in steps of Text1 twips (the leading number
// of the text; 1 when that is not above 0). Check1 off moves, on resizes. "VERT" puts a window
// in the normal state at the screen's top-left corner; "WIN" maximises or restores it.
class Frm2004Move : public QDialog {
    Q_OBJECT
public:
    explicit Frm2004Move(QWidget* parent = nullptr);

    QPointer<QWidget> Obj;

    // Prepares the pictures for Obj (what the load does).
    void Carregar();
    void Premir(int i);
    int Passo() const;

    HotButton2a* Bt(int i) const { return i >= 0 && i < 6 ? bt_[i] : nullptr; }
    HotButton2a* Check1() const { return check_; }
    QLineEdit* Text1() const { return texto_; }
    HotButton2a* CancelButton() const { return fechar_; }

private:
    void imagens();
    HotButton2a* bt_[6] = {};
    HotButton2a* check_;
    HotButton2a *mais_, *menos_, *fechar_;
    QLineEdit* texto_;
};

} // namespace widgets
