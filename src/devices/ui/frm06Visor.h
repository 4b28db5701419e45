#pragma once
#include "devices/Cls06Com.h"
#include "devices/PortaCom.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Verificar Porta COM": an installer opens a port with chosen settings and sends typed text,
// or decimal byte codes ("065 066"), to a device. The screen has its own port and serial-port
// object. Changing the port or the settings disables sending until the port is opened again.
class frm06Visor : public QDialog {
    Q_OBJECT
public:
    explicit frm06Visor(QWidget* parent = nullptr);

    QComboBox* ListCom = nullptr;
    QLineEdit* EcrSettings = nullptr;
    QPushButton* btOpen = nullptr;
    QLineEdit* EcrMsg = nullptr;
    QPushButton* btSend = nullptr;
    QCheckBox* EcrDec = nullptr;
    QPushButton* CancelButton = nullptr;
    devices::PortaCom ecrCom;
    Cls06Com Com;

    void Abrir();
    void Enviar();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ActivarEnvio(bool activo);
};
