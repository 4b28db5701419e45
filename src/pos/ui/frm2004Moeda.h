#pragma once
#include "platform/Currency.h"

#include <QDialog>

namespace widgets {
class BtnEnh;
class DVViewValor;
class HotButton2a;
}

// The cash amount pad: the operator keys an amount or touches the euro notes and coins the
// customer hands over (each touch adds its value). After the pad hides, bOk says whether it
// was confirmed and then ValorEuros holds the amount (Cancel leaves ValorEuros as it was). The
// amount is taken as entered, in the base currency; the pad judges no amount. The shared
// instance keeps its state between uses: its callers run ReloadForm before each showing.
class frm2004Moeda : public QDialog {
    Q_OBJECT
public:
    explicit frm2004Moeda(QWidget* parent = nullptr);
    static frm2004Moeda& instancia();

    bool bOk = false;
    Currency ValorEuros;

    // Readies the pad for a new amount: "0", the system's separator, the station's key look.
    void ReloadForm();

    widgets::DVViewValor* valor = nullptr;
    // 0-9 the digits, 10 the separator, 11 "Limpar".
    widgets::BtnEnh* BtTecla[12] = {};
    // 5, 10, 20, 50, 100 and 200 notes; 2, 1, 0.50, 0.20, 0.10, 0.05, 0.02 and 0.01 coins.
    widgets::HotButton2a* btMoeda[14] = {};
    widgets::BtnEnh* btOk = nullptr;
    widgets::BtnEnh* btCancel = nullptr;

    QString TextoTeclado() const { return texto_; }
    void Tecla(int indice);
    void Moeda(int indice);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    Currency valorTexto() const;
    void mostra();
    QString texto_ = QStringLiteral("0");
    QChar separador_ = u',';
};
