#pragma once
#include "accounts/clsFichaEntidade.h"
#include "platform/Currency.h"

#include <QDialog>
#include <memory>

class ClsNIFpt;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
namespace db { class Connection; }
namespace widgets {
class BtnEnh;
class DVTeclNumKV;
class DVViewValor;
class PainelBotoes;
}

// "REGISTAR DOCUMENTO": the customer's Portuguese NIF typed on a keypad before an account is
// closed, with the customer data that goes into the document (the account's, one found by
// that NIF in Cliente, or one chosen on the customer picker), the private-customer flag, the
// payment method (it sets the sale point's selected payment slot) and, for cash, the amount
// tendered and the change. The caller sets ValorPagar, MyDados (its own card, changed in
// place) and bParticular, calls MostraEcra and shows it; then reads bConfirmou, NIFIndicado,
// bParticular and ValorEntregue. Only a NIF with a valid check digit is accepted.
class FrmNumNIF : public QDialog {
    Q_OBJECT
public:
    explicit FrmNumNIF(QWidget* parent = nullptr);
    ~FrmNumNIF() override;
    static FrmNumNIF& instancia();

    bool bConfirmou = false;
    QString NIFIndicado;
    bool bParticular = false;
    qint16 MyIndicePagamento = 0;
    clsFichaEntidade* MyDados = nullptr;
    Currency ValorPagar;
    Currency ValorEntregue;
    db::Connection* AdoCn = nullptr; // none: the sale point's connection

    void MostraEcra();
    // Shows it modally over the owner.
    void Mostra(QWidget* dono);
    void PressExit();
    void Registar();
    void PesquisaNIF();
    void AbreSelCliente();
    // The company's registered data for the typed NIF from the lookup service, copied into
    // the document's customer data when the operator accepts it.
    void PesquisaNIFpt();
    void PressPagamento(short i);
    void PedeValorEntregue();
    // The NIF rule of the document: nine digits and the Portuguese check digit.
    static bool ValidaNIFIndicado(const QString& nif, QString& mensagem);

    QLineEdit* TxtNIF = nullptr;
    QCheckBox* ChkParticular = nullptr;
    QLabel* lblParticular = nullptr;
    widgets::BtnEnh *OkButton = nullptr, *BtPesq = nullptr, *OkNIFpt = nullptr;
    QLabel *lblNome = nullptr, *LblMorada = nullptr, *lblCPostal = nullptr, *lblEmail = nullptr;
    widgets::DVTeclNumKV* Teclado = nullptr;
    widgets::DVTeclNumKV* Teclas = nullptr;
    widgets::DVViewValor *verValorPagar = nullptr, *verValorEntregue = nullptr, *verValorTroco = nullptr;
    widgets::PainelBotoes* BtPagamento = nullptr;
    QLabel* lblTipoPagamento = nullptr;
    QFrame* frFundo = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    bool event(QEvent* e) override;

private:
    void RepoeDadosCliente();
    void mudouNIF();
    void cliqueParticular();
    void mostraDados(const clsFichaEntidade& d);
    void mostraValores(Currency entregue);

    clsFichaEntidade entregue_;
    std::unique_ptr<ClsNIFpt> nifpt_;
    bool reposto_ = false;
    int chamadas_ = 0;
    bool numerario_ = false;
};
