#pragma once
#include "platform/Currency.h"
#include "widgets/CasasTeclado.h"

#include <QDialog>

class QLabel;
class QLineEdit;
namespace widgets {
class BtnEnh;
class DVViewValor;
}

// The numeric pad: one number (or, in use 2, one short code) on a ten-digit keypad. The
// caller sets Titulo, UsoTipo and UsoFormato, runs ConfiguraTeclado, shows it modally and reads bOk, SaidaValor and
// SaidaCodigo, which hold what the pad showed whether it was accepted or cancelled. Uses: 0 a
// percentage ("%"), 1 a plain number, 2 a code typed in a text box, 3 a product ("€"), 4 a
// preset value. The typed text holds at most ten digits; its value is its leading number.
class FrmQtNumero : public QDialog {
    Q_OBJECT
public:
    explicit FrmQtNumero(QWidget* parent = nullptr);

    QString Titulo;
    short UsoTipo = 1;
    QString UsoFormato;
    Currency SaidaValor;
    QString SaidaCodigo;
    bool bOk = false;

    // Set-up from the members above (runs when shown).
    void ConfiguraTeclado();
    // Keys: 0-9 digits, 10 ".", 11 "Limpar", 12 "Validar", 13 "Cancelar".
    void Tecla(int indice);
    QString Texto() const;

    QLabel* lblTitulo = nullptr;
    QLabel* lblVisor = nullptr;
    widgets::DVViewValor* EcrValor = nullptr;
    QLineEdit* EcrVisor = nullptr;
    widgets::BtnEnh* Bt[14] = {};

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void mostra();
    void sai(bool aceite);
    QString texto_ = QStringLiteral("0");
    widgets::CasasTeclado casas_;
};
