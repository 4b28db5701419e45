#pragma once
#include <QDialog>
#include <QString>
#include <functional>

namespace db { class Connection; }
namespace widgets {
class BtnEnh;
class DVFrame3D;
}
class QFrame;
class QLabel;
class QTimer;

// The start-up checks: opens the sale point's connection, loads the company identity,
// refuses a database older than the program, identifies the database and its date, loads
// the company configuration, reminds of an old backup and makes a test signature. Runs by
// itself once its first frame is drawn; ok is the only result. An old backup stops the checks with
// the choice of making it now ("Cópia de Segurança") or going on ("Continuar"): a reminder
// never locks the shop out. Closes the sale point's connection when destroyed.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);
    ~frmLogin() override;

    bool ok = false;

    void MostraErroLigacao(const QString& mensagem);
    void TerminaVerificacao(short estado);
    bool CarregaConfiguracaoInicial(QString& mensagem);
    short Estado() const { return estado_; }
    bool Parado() const { return parado_; } // stopped with a message, waiting for the operator

    widgets::DVFrame3D* Fundo = nullptr;
    QFrame* frFundo = nullptr;
    QLabel* lbMensErro = nullptr;
    widgets::BtnEnh* cmdCancel = nullptr;
    widgets::BtnEnh* CmdBackup = nullptr;
    widgets::BtnEnh* CmdContinuar = nullptr;
    QTimer* Timer2 = nullptr;

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void reject() override;

private:
    void verifica();
    void verificaAssinatura();
    void continua();
    void copia();
    void posiciona();

    db::Connection* cn_ = nullptr;
    short estado_ = 0;
    bool parado_ = false;
    bool lembrete_ = false; // stopped by the backup reminder alone
    bool desenhado_ = false;
};
