#pragma once
#include "base/TrabalhoCopia.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QStatusBar;
class QTextEdit;
class clsPostoVenda;
namespace widgets { class BtnEnh; class DVFrame3D; }

// The backup run screen: runs the workstation's job "copy.txt" (program folder), shows its
// messages, a progress bar, and keeps the logs LOG_LAST.txt (last run) and LOG_COPY.txt (every
// run). The caller sets Livre and UsoEntrada, shows it modally and reads Resultado (go on) and
// Sucesso (the database backups succeeded). Each successful database backup is added to the
// program's record of backups on the main connection.
class frmCopia : public QDialog {
    Q_OBJECT
public:
    explicit frmCopia(QWidget* parent = nullptr, clsPostoVenda* posto = nullptr);
    ~frmCopia() override;

    bool Livre = false;
    bool UsoEntrada = false;
    bool Sucesso = false;
    bool Resultado = false;

    void Carrega(); // loading; also done when first shown
    void Executar();
    static bool EmExecucao(); // the program-wide run-in-progress flag
    QString Estado() const;   // status panel 1

    widgets::DVFrame3D* frBase = nullptr;
    QWidget* frWk = nullptr;
    QTextEdit* EcrTxt = nullptr;
    QProgressBar* Barra = nullptr;
    QLabel* lblDestino = nullptr;
    widgets::BtnEnh* OkButton = nullptr;
    widgets::BtnEnh* OutButton = nullptr;
    widgets::BtnEnh* CancelButton = nullptr;
    QStatusBar* Ecrpainel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void acrescenta(const QString& texto, bool fimLinha);
    void inicioLog();
    void fimLog(bool ok);
    void gravaLogs();
    void erroZIP(const QString& texto);
    // The job's steps in order, each failure put in the log; false at the first.
    bool corre();
    void arruma();
    void liga(TrabalhoCopia& job);
    TrabalhoCopia objCfg;
    QString ficheiroCopy_, ficheiroInst_;
    clsPostoVenda* posto_;
    bool carregado_ = false;
    bool cancelado_ = false; // the operator asked to stop the run
};
