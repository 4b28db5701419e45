#pragma once
#include "pos/ui/FrmQt2012.h"

// The older quantity and price screen, for stations without the 2012 screens: the same job as
// FrmQt2012 with a price and a quantity field only (no discount, batches or notes), fourteen
// keys of its own and a separate scale key. The quantity always starts at "0"; vDesconto comes
// back as the caller set it; the caller runs Mostra before each modal show.
class FrmQtProduto : public FrmQt2012 {
    Q_OBJECT
public:
    explicit FrmQtProduto(QWidget* parent = nullptr);
    static FrmQtProduto& instancia();

    void Mostra() { MostraEcra(); }
    void MostraEcra() override;
    void AceitarValores(bool negativo) override;
    void LerPeso() override;
    // A key as pressed: 0-9 digits, 10 the decimal separator, 11 OK, 12 "Limpar", 13 "Cancelar".
    void PressQuant(int i);

    QFrame* frTeclas = nullptr;
    QFrame* frOKcancel = nullptr;
    widgets::BtnEnh* btQuant[14] = {};
    widgets::BtnEnh* btBal = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void aplicaCores() override;
    void dispoe() override;
};
