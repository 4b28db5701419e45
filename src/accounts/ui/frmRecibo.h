#pragma once
#include "platform/Currency.h"

#include <QDialog>
#include <functional>

class QLabel;
class QGroupBox;
namespace db { class Connection; }
namespace widgets {
class DVViewValor;
class HotButton2a;
class PainelBotoes;
}

// The receipt of one sales document still owed: shows the document's total and what is still
// owed, lets the operator pick the payment kind among the workstation's payment slots and
// change the amount on the amount pad, and on REGISTAR writes, numbers, settles and signs the
// receipt in one transaction (ClsGeraRecibo), then prints it and closes. A failure rolls
// everything back, shows the reason and leaves the screen open. Set the public values before
// showing it modally; read Executou after.
class frmRecibo : public QDialog {
    Q_OBJECT
public:
    explicit frmRecibo(QWidget* pai = nullptr);

    db::Connection* AdoCn = nullptr;
    qint32 DocumentoID = 0;
    QString DocumentoTxt;
    Currency DocumentoValor;
    bool Executou = false;

    // Loads the figures and the payment slots (the screen's load step).
    void IniciarEcra();
    void RegistarRecibo();
    void SeleccionaPagamento(short slot);
    // Opens the amount pad; hosts and tests may give the amount the pad would answer.
    void EditarValor();
    std::function<bool(Currency&)> pedeValor;

    Currency ValorDivida() const { return divida_; }
    Currency ValorRecibo() const { return valor_; }
    qint32 ReciboCCID() const { return reciboCC_; }
    // For tests and hosts: the widgets.
    QLabel* LblDoc() const { return lblDoc_; }
    QLabel* LblPag() const { return lblPag_; }
    widgets::PainelBotoes* BtPagamento() const { return painel_; }
    widgets::DVViewValor* EcrTotal() const { return total_; }
    widgets::DVViewValor* EcrDivida() const { return dividaV_; }
    widgets::DVViewValor* EcrValor() const { return valorV_; }
    widgets::HotButton2a* OKButton() const { return ok_; }
    widgets::HotButton2a* CancelButton() const { return cancel_; }

private:
    Currency CalculaValorDivida();
    bool CarregaImagemPagamento(const QString& imagem, short slot);

    QLabel* lblDoc_ = nullptr;
    QLabel* lblPag_ = nullptr;
    QGroupBox* frValores_ = nullptr;
    QGroupBox* frPaga_ = nullptr;
    widgets::DVViewValor* total_ = nullptr;
    widgets::DVViewValor* dividaV_ = nullptr;
    widgets::DVViewValor* valorV_ = nullptr;
    widgets::HotButton2a* btValor_ = nullptr;
    widgets::PainelBotoes* painel_ = nullptr;
    widgets::HotButton2a* ok_ = nullptr;
    widgets::HotButton2a* cancel_ = nullptr;
    Currency divida_;
    Currency valor_;
    qint32 reciboCC_ = 0;
};
