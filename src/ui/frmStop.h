#pragma once
#include <QDialog>

class QLabel;
class clsPostoVenda;
namespace widgets { class DVFrame3D; class HotButton2a; }

// "Terminar Programa": shut the computer down (1, after "Confirma esta operação?"), return
// to the system (2) or cancel (0). The caller shows it modally and reads Resposta. Colours
// and button kind 4 come from the sale point's settings (the program's own by default).
class frmStop : public QDialog {
    Q_OBJECT
public:
    explicit frmStop(QWidget* parent = nullptr, clsPostoVenda* posto = nullptr);

    short Resposta = 0;
    widgets::DVFrame3D* frBase = nullptr;
    QWidget* frBt = nullptr;
    widgets::HotButton2a* Botao[3] = {};

    // The hot state of a button (pointer over it): highlighted border, or back to kind 4's.
    void Realca(int indice, bool quente);
    // A warning under the buttons (what leaving now leaves behind); empty: none.
    void setAviso(const QString& texto);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void prime(int indice);
    void arruma();
    clsPostoVenda* posto_;
    QLabel* aviso_ = nullptr;
};
