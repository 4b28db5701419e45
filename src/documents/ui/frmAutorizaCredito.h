#pragma once
#include <QDialog>

namespace base { struct PedidoCredito; }
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The credit screen of a failed credit check: the entity's figures and, in a final check,
// the login of a user who holds the credit-authorisation right (264 for customer documents,
// 194 for the others) and may authorise the document. While a validated user stands, he is
// the program's current user; every way out restores the operator saved when the screen
// opened. Answers in the request: ok (closed through the action button), autorizado,
// utilizador. Modal, one check per screen.
class frmAutorizaCredito : public QDialog {
    Q_OBJECT
public:
    explicit frmAutorizaCredito(base::PedidoCredito& ligacao, QWidget* parent = nullptr);
    ~frmAutorizaCredito() override;

    base::PedidoCredito& Ligacao;
    bool bOk = false;

    QFrame* Frame1 = nullptr;
    QLabel* Label6 = nullptr;
    QFrame* FrUser = nullptr;
    QLabel* Label1[13] = {};
    QLineEdit* Texto[2] = {};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QFrame* frAltera = nullptr;
    QFrame* FrValores = nullptr;
    QLabel* Mensagem = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* EcrQt[2] = {};
    QLineEdit* EcrValor[6] = {};
    QLabel* lblNaoControla = nullptr;
    QCheckBox* chkContencioso = nullptr;
    QCheckBox* chkResp = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* btAutoriza = nullptr;

    // Confirm: validates the typed user; the action button; Cancel.
    void ConfirmarUtilizador();
    void ConfirmarAutorizacao();
    void Cancelar();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override { Cancelar(); }

private:
    void MostrarInfoCredito();
    bool PodeAutorizar() const;
    void sair(bool ok);

    bool validado_ = false;
    bool reposto_ = false;
};
