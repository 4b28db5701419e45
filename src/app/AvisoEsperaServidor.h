#pragma once
#include "db/Connection.h"

#include <QPointer>

class QLabel;
class QPushButton;
class QWidget;

// The notice over the screens while a call waits on the database server: the server's name,
// the seconds waited of the call's limit, and Cancelar, which gives the wait up. While it
// shows, only it takes the operator's input, and timers and sockets wait for the call's end:
// what they run must never reach a connection in the middle of a call.
class AvisoEsperaServidor final : public db::AvisoEspera {
public:
    AvisoEsperaServidor() = default;
    ~AvisoEsperaServidor() override;
    AvisoEsperaServidor(const AvisoEsperaServidor&) = delete;
    AvisoEsperaServidor& operator=(const AvisoEsperaServidor&) = delete;

    bool aguarda(const QString& servidor, int segundos, int limite) override;
    bool aguardaResposta(const QString& servidor, int segundos, int limite) override;
    void fim() override;

    // The notice's window and its parts while it exists (for tests).
    QWidget* janela() const { return janela_; }
    QLabel* texto() const { return texto_; }
    QPushButton* cancelar() const { return cancelar_; }

private:
    void cria();
    bool mostra(const QString& texto);
    QPointer<QWidget> janela_;
    QLabel* texto_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    bool cancelado_ = false;
};
