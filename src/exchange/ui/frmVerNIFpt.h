#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;
class ClsNIFpt;
class clsNifVies;
namespace widgets { class BtnEnh; }

// "Obter dados da entidade": the data a lookup found, for the operator to copy into the
// customer data or not. myTipo 0 shows MyDados (NIF lookup), any other value MyVies (VIES).
// "Copiar" answers bGravar true; any other way out leaves it false. The fields only show:
// the caller copies from the lookup object.
class frmVerNIFpt : public QDialog {
    Q_OBJECT
public:
    explicit frmVerNIFpt(QWidget* parent = nullptr);

    short myTipo = 0;
    const ClsNIFpt* MyDados = nullptr;
    const clsNifVies* MyVies = nullptr;
    bool bGravar = false;

    void Carrega(); // fills the fields from the object of the mode
    void Mostra();  // Carrega, then modal through the program's window service

    QLineEdit *EcrPais, *EcrNIF, *EcrNome, *EcrMora, *EcrCpostal, *EcrTel, *EcrFax, *EcrEmail, *EcrWeb;
    QCheckBox* chkActiva;
    widgets::BtnEnh* OKButton;
    widgets::BtnEnh* CancelButton;
};
