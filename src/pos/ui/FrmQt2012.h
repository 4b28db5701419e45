#pragma once
#include "platform/Currency.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
namespace widgets { class BtnEnh; }

// The quantity screen of a product key: quantity (and, when allowed, price and discount) on a
// touch keypad, the product's note, the sold-out switch. The caller sets the public fields,
// calls Mostra, shows it modally and reads them back. A quantity left at 0 comes back as 1
// unless bAceitaZero; price and discount are rounded to the price format's decimals on OK.
// Batches (MostraLotes) and the scale are not offered in this version: LoteID stays 0.
class FrmQt2012 : public QDialog {
    Q_OBJECT
public:
    explicit FrmQt2012(QWidget* parent = nullptr);

    QString vQuant = QStringLiteral("0");
    Currency vPreco, vDesconto;
    bool vBtCancela = true;
    QString MyTitle, Observacoes;
    bool QtProvisoria = false, Confirmar = false, ForcaQuantidade = false, bAceitaZero = false;
    bool bEsgotadoEntrada = false, bEsgotadoSaida = false;
    bool MostraPreco = false, EditaPreco = false, desconto = false, WorkOff = false;
    bool IvaInc = true;
    Currency IvaTaxa, vQtExiste;
    bool MostraLotes = false, UsaNotas = false;
    int32_t ProdutoID = 0, EntidadeID = 0, LoteID = 0;
    QString NotasProduto;

    // Lays the screen out from the fields (call after setting them).
    void Mostra();
    // The OK and cancel keys, as a press gives them.
    void Ok();
    void Cancela();

    QLineEdit* EcrQt = nullptr;
    QLineEdit* EcrPreco = nullptr;
    QLineEdit* EcrDesconto = nullptr;
    QLineEdit* EcrNotas = nullptr;
    QLabel* LblTitulo = nullptr;
    widgets::BtnEnh* BtOk = nullptr;
    widgets::BtnEnh* BtCancela = nullptr;
    widgets::BtnEnh* BtEsgotado = nullptr;

private:
    void tecla(const QString& t);
    QLineEdit* campo_ = nullptr; // the field the keypad types into
};
