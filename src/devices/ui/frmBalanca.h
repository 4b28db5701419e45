#pragma once
#include "devices/PortaCom.h"

#include <QDialog>
#include <QTimer>
#include <memory>

class ClsComm;
class QLabel;
class QProgressBar;
class QPushButton;

// "Obter Peso da Balança: <model>": the small modal window through which the quantity screens
// read one weight. It lends the scale link its serial port and progress bar and makes exactly
// one read, 100 ms after it opens. A weight closes it by itself (OkComm true); a failure shows
// the link's message and waits for "Abandonar" (OkComm false). It cannot be closed while the
// read runs. Set CommPeso before showing it.
class frmBalanca : public QDialog {
    Q_OBJECT
public:
    explicit frmBalanca(QWidget* parent = nullptr);
    ~frmBalanca() override;

    ClsComm* CommPeso = nullptr;
    bool OkComm = false;

    QProgressBar* Barra = nullptr;
    QLabel* LblMsg = nullptr;
    QPushButton* OKButton = nullptr;
    devices::PortaCom MSComm1;
    QTimer Timer1;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ler();
    void falhou(const QString& texto);
    std::unique_ptr<class BarraBalanca> barra_;
    bool lendo_ = false;
    bool carregada_ = false;
};
