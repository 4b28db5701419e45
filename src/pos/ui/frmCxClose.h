#pragma once
#include "pos/till/FechoCaixa.h"

#include <QDialog>
#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QTimer;
namespace widgets { class BtnEnh; class DVViewValor; class DVVisto3D; }

// "FECHAR SESSÃO DO CAIXA": closes the open session of the station's till. Shows the working
// date, number and AT code of the session, its cash entries and exits on the till account and
// the cash the drawer holds, the other payment kinds each on a line of its own, and the final balance (covered for users without right 320, who close blind), warns about tables of
// this till still holding orders, and on OK writes the optional closing movement and closes
// the session in one transaction, printing the summary and the closing receipt after the
// commit. The sale screen shows a new instance modally and reads Cancelar. UI thread only.
class frmCxClose : public QDialog {
    Q_OBJECT
public:
    explicit frmCxClose(QWidget* parent = nullptr);

    // True when left with Cancel; false after a close and when no session was open.
    bool Cancelar = false;
    // The till's movement print (movement ids, session, template, printer) and the text-mode
    // listing of the summary (listing name, till code, session id, session date): the
    // program's own unless a test replaces them.
    std::function<void(const QString&, qint32, const QString&, const QString&)> Imprime;
    std::function<void(const QString&, const QString&, qint32, const QDate&)> ImprimeListagem;

    void IniciaEcran();
    void CarregaTotais();
    void Fechar();
    void Sair(bool fechada);

    FechoCaixa::Totais Totais() const { return totais_; }

    QFrame* frCaixa;
    QFrame* frdados;
    QFrame* frGuiaAT;
    QFrame* frTapador;
    QFrame* FrBotoes;
    QLabel* lblTitulo;
    QLabel* TxtCaixa;
    QLabel* EcrData;
    QLabel* lblSessao;
    widgets::DVViewValor* EcrEntradas;
    widgets::DVViewValor* EcrSaidas;
    widgets::DVViewValor* EcrValor;
    QFrame* frOutros;
    // The balance of each other payment kind, in the order of Totais().outros.
    std::vector<widgets::DVViewValor*> EcrOutros;
    QLabel* lblGuiaAT;
    QLabel* lblMesa;
    widgets::DVVisto3D* ChkRes;
    widgets::BtnEnh* OkButton;
    widgets::BtnEnh* CancelButton;
    QTimer* Timer1;

private:
    void AplicaCores();
    void MostraTotais();
    void ArrumaOutros(bool mesas);
    int altOutros_ = 0;
    void ImprimeListagemResumo(const QString& ficheiro, const QString& caixa, qint32 sessao, const QDate& data);

    FechoCaixa::Totais totais_;
    qint32 sessao_ = 0;
    QDate data_;
    int numero_ = 0;
    QLabel* fonte_ = nullptr;
};
