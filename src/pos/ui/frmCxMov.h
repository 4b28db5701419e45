#pragma once
#include "platform/Currency.h"

#include <QDate>
#include <QDialog>
#include <array>
#include <functional>

class QDateEdit;
class QFrame;
class QLabel;
class QTimer;
namespace widgets { class BtnEnh; class DVViewValor; class PainelBotoes; }

// "MOVIMENTOS INTERNOS DO CAIXA": one internal cash movement of the station's till within the
// open session: change float ("Trocos") or top-up ("Reforço") into the till, withdrawal
// ("Sangria") or payments ("Pagamentos") out of it. OK posts it through the treasury in one
// transaction on the station's connection (the row, the till account's totals and the
// session's totals), prints its receipt after the commit and closes. UI thread only.
class frmCxMov : public QDialog {
    Q_OBJECT
public:
    explicit frmCxMov(QWidget* parent = nullptr);

    // The cash receipt of the movement (movement ids, session, template, printer).
    std::function<void(const QString&, qint32, const QString&, const QString&)> Imprime;

    short TipoMovCaixa = 0; // 0 Trocos, 1 Reforço, 2 Sangria, 3 Pagamentos

    void VerificaSessao();
    void CarregaDadosSessao();
    void EscolheTipo(short indice);
    void EscolheValor();
    void EditaDescricao();
    void Gravar();
    void Cancelar();

    Currency Valor() const { return valor_; }
    void setValor(Currency v);
    QString Descricao() const;
    void setDescricao(const QString& d);

    QFrame* frCaixa;
    QFrame* frdados;
    QLabel* lblTitulo;
    QLabel* TxtCaixa;
    QDateEdit* EcrData;
    QLabel* lblSessao;
    std::array<QLabel*, 2> lblCampos{};
    widgets::PainelBotoes* OpTipoMov;
    QLabel* lblMov;
    QLabel* lblValor;
    widgets::DVViewValor* EcrValor;
    widgets::BtnEnh* btValor;
    QLabel* txtMov;
    widgets::BtnEnh* btDesc;
    widgets::BtnEnh* OkButton;
    widgets::BtnEnh* CancelButton;
    QLabel* lblFont;
    QTimer* Timer1;

private:
    void DesenhaEcra();
    void fecha();

    Currency valor_;
};
