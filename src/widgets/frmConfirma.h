#pragma once
#include "widgets/DVFrame3D.h"
#include "widgets/HotButton2a.h"

#include <QDialog>

namespace widgets {

// "Concluir Documento": two large buttons; Resposta is 1 after "Confirmar", 0 after
// "Cancelar" (and 0 before any press). Pointing at a button shows its border.
class frmConfirma : public QDialog {
    Q_OBJECT
public:
    explicit frmConfirma(QWidget* parent = nullptr);

    short Resposta = 0;

    DVFrame3D* frBase() const { return base_; }
    HotButton2a* Botao(int i) const { return i == 1 ? confirmar_ : cancelar_; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    DVFrame3D* base_;
    QWidget* moldura_;
    HotButton2a *confirmar_, *cancelar_;
};

} // namespace widgets
