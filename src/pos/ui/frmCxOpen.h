#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QDialog>
#include <array>
#include <functional>

class QDateEdit;
class QFrame;
class QLabel;
class QTimer;
namespace widgets { class BtnEnh; class DVViewValor; }

// "ABERTURA DE SESSÃO NO CAIXA": opens a session of the station's till with its working
// date, opening amount and (where the station uses them) the AT code of the session's global
// transport document. OK writes the session row and the opening cash movement in one
// transaction on the station's connection and prints the movement after the commit. The
// sale screen shows it modally when no session is loaded and reads bCancela afterwards.
// UI thread only.
class frmCxOpen : public QDialog {
    Q_OBJECT
public:
    explicit frmCxOpen(QWidget* parent = nullptr);
    ~frmCxOpen() override;

    // True when the operator left with Cancel; false after an opening, and when the screen
    // closed itself because a session was already open.
    bool bCancela = false;
    // The cash receipt of the opening movement (movement ids, session, template, printer):
    // the text print of the till's movements unless a test replaces it.
    std::function<void(const QString&, qint32, const QString&, const QString&)> Imprime;

    // The steps of the screen, run by its timer and buttons.
    void VerificaSessao();
    int ProximoNumeroSessao();
    bool ValidaDataAbertura(QString& mensagem);
    void AbrirSessao();
    void Cancelar();
    void EscolheData();
    virtual void EscolheValor();
    void EscolheCodigoAT();
    void DataValidada();

    QDate Data() const;
    platform::ResultadoDe<QDate> hojeEmpresa() const;
    void setData(const QDate& d);
    Currency Valor() const { return valor_; }
    void setValor(Currency v);
    QString CodigoAT() const;
    void setCodigoAT(const QString& c);
    int NumeroSessao() const;

    // For tests and hosts: the controls.
    QFrame* frCaixa;
    QFrame* frdados;
    QFrame* FrData;
    QFrame* frCodeAT;
    QLabel* lblTitulo;
    QLabel* TxtCaixa;
    QDateEdit* EcrData;
    widgets::DVViewValor* EcrValor;
    QLabel* lblSessao;
    QLabel* lblCodeAT;
    std::array<QLabel*, 9> lblCampo{};
    widgets::BtnEnh* btData;
    widgets::BtnEnh* btValor;
    widgets::BtnEnh* btCode;
    widgets::BtnEnh* BotaoOK;
    widgets::BtnEnh* BotaoCancel;
    QLabel* lblFont;
    QTimer* Timer1;

protected:
    // Digits, the decimal comma (or point) and the back key typed on the keyboard enter the
    // opening amount, as on the cash pad; anything else goes on as usual.
    void keyPressEvent(QKeyEvent* e) override;
    // Style of the message when the session service refuses the new session.
    int estiloRecusaSessao_ = 16;

private:
    void DesenhaEcra();
    void fecha();

    Currency valor_;
    QString digitado_; // the amount as typed so far on the keyboard
};
