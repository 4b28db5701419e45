#pragma once
#include "platform/Currency.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
namespace widgets {
class BtnEnh;
class DVViewValor;
}

// " Gerar Nota de Crédito": shows whose document is being credited and its total and asks
// the reason of the credit note. Resposta is true only when a reason (1 "Correção de Preço",
// 2 "Devolução", 3 "Erro de Facturação") was confirmed, and then MotivoNC holds it; "N/Definido"
// is refused with a message. It stores nothing. Set the four shown values before showing it;
// a fresh dialog for each use.
class frmfazerNC : public QDialog {
    Q_OBJECT
public:
    explicit frmfazerNC(QWidget* parent = nullptr);

    QString ClienteNIF;
    QString ClienteNome;
    QString DocumentoFT;
    Currency ValorFT;
    short MotivoNC = 0;
    bool Resposta = false;

    QLabel* lblTitulo = nullptr;
    QLineEdit* EcrDoc = nullptr;
    QLineEdit* EcrCliente = nullptr;
    QLineEdit* EcrNIF = nullptr;
    widgets::DVViewValor* EcrValor = nullptr;
    QComboBox* ListNC = nullptr;
    widgets::BtnEnh* OkButton = nullptr;
    widgets::BtnEnh* CancelButton = nullptr;

    void Confirmar();
    void Cancelar();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void prepararEcran();
};
