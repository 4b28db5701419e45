#pragma once
#include <QDialog>

class QLabel;
namespace widgets { class DVTeclNumKV; class BtnEnh; }

// Entry of a tax-authority code on a numeric keypad. Use 1: the code of a session's global
// transport document ("Recolha do Nº AT da Guia Global"). OK keeps the typed text in
// CodigoAT with RespostaOK true; the keypad's escape key leaves with RespostaOK false.
class frmCodeTelAT : public QDialog {
    Q_OBJECT
public:
    explicit frmCodeTelAT(QWidget* parent = nullptr);

    int Use = 0;
    QString CodigoAT;
    bool RespostaOK = false;

    // Shows it modally (through the program's window service).
    void Mostra();
    void Tecla(const QString& t); // a key of the pad
    void Apaga();
    void Confirma();
    void Abandona();
    QString Texto() const;

private:
    QLabel* titulo_;
    QLabel* visor_;
    widgets::DVTeclNumKV* teclado_;
    widgets::BtnEnh* ok_;
};
