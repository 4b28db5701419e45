#pragma once
#include "db/Connection.h"
#include "db/clsActualizaBD.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;

// The sale-point database upgrade screen: 21 numbered steps, each offered while its marker
// column is missing. Steps 0 to 19 run on the screen's own connection (main connection
// string); step 20 is the till-session step of clsActualizaBD. Shown modally by the login
// screen; "Sair" hides it. The logged-in user ACDV (any case) gets "SU", which offers the
// done steps again. Dialogs go through the shared dialog routines (MostraErro, MostraInfo,
// the touch message box).
class FrmActVerPlovex : public QDialog {
    Q_OBJECT
public:
    // userCode: the logged-in user's code; commandTimeout / connectionTimeout: the program's
    // ADO time-outs in seconds; connectionString: "" for the main connection string.
    FrmActVerPlovex(const QString& userCode, int commandTimeout, int connectionTimeout,
                    const QString& connectionString = {}, QWidget* parent = nullptr);
    ~FrmActVerPlovex() override;

    // The program's context: the current user, the program-wide time-outs, the main connection.
    static FrmActVerPlovex* criar(QWidget* parent = nullptr);
    // Shows the screen modally over dono in the program's context and releases it afterwards
    // (what the login screen opens when the sale point needs an upgrade).
    static void MostraModal(QWidget* dono);

    QTabWidget* EcrTab = nullptr;
    QFrame* frEcrTab[3] = {};
    QCheckBox* chkAct[21] = {};
    QLabel* lblAct = nullptr;
    QProgressBar* barra = nullptr;
    QPushButton* botao[3] = {};
    QPushButton* Controlo = nullptr;
    QSpinBox* TmpCn = nullptr;
    QTimer* Timer1 = nullptr;

    db::clsActualizaBD& obChangeBD() { return *obChangeBD_; }
    db::Connection& ligacao() { return cn_; }

    // Tests every marker and refreshes the boxes, page captions and "Executar".
    void VerificaPassos();
    bool PassoNecessita(int passo);
    void ExecutaPasso(int passo);
    // "Executar": the chosen steps in ascending number, then VerificaPassos.
    void Executar();
    // "SU": every box enabled, unticked and shown.
    void Controlo_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void chkAct_Click();
    void passoEstrutura(int passo);
    void passoSessao();
    int grupo(int passo) const;
    void abrirLigacao(int tempo);

    db::Connection cn_;
    QString ligacao_;
    std::unique_ptr<db::clsActualizaBD> obChangeBD_;
    bool timerStarted_ = false;
};
