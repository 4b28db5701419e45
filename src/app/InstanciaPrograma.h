#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

// Whether another instance of the program already runs for this user and sale point
// folder, through a local socket named after both. The running instance listens; a later
// start asks it to come to the front. UI thread only.
class InstanciaPrograma : public QObject {
    Q_OBJECT
public:
    static InstanciaPrograma& instancia();

    // The folder whose instances are counted (set by the start routine before the test).
    void setPasta(const QString& pasta);
    QString NomeServidor() const;

    bool OutraEmExecucao() const;
    // Starts listening for later starts; a socket left by an instance that died is replaced.
    bool Registar();
    void Libertar();
    // Asks the running instance to bring its window to the front; failures are ignored.
    void ActivaAnterior() const;

    // What this instance does when a later start asks (by default: the window captioned
    // "KRAVELO", else the active modal window, comes to the front).
    std::function<void()> AoActivar;

private:
    InstanciaPrograma() = default;
    void activar();

    QString pasta_;
    QLocalServer* servidor_ = nullptr;
};

namespace DV2004RotinasBase {
// The single-instance rule of the per-user settings "Windows"/"Activa" and "Maximo": with
// Activa 1 and another instance running, only when Maximo > 1. A value the rule cannot read
// shows "CONTROLO DE JANELAS" and refuses.
bool PodeAbrirInstancia();
}
