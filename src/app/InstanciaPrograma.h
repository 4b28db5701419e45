#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;

// Whether another instance of the program already runs on this sale point folder. The
// folder is known by its canonical path (a link to it is the same folder), and the first
// instance holds an exclusive lock on the folder's lock file ".kravelo.lock" for its whole
// life, so two starts at the same moment cannot both think they are alone, and instances
// of other users on the same folder count too. The running instance listens on a local
// socket in the user's private runtime folder; a later start of the same user asks it to
// come to the front (a plain Unix socket: the start loads no network library for it).
// Everything is let go when the program ends (the kernel drops the lock
// even when it dies; a socket it leaves is replaced by the next first instance).
// UI thread only.
class InstanciaPrograma : public QObject {
    Q_OBJECT
public:
    static InstanciaPrograma& instancia();

    // The folder whose instances are counted (set by the start routine before the test).
    void setPasta(const QString& pasta);
    QString NomeServidor() const;     // full path of the socket
    QString FicheiroBloqueio() const; // the lock file

    // Takes the folder's lock when no other instance holds it; true when this instance is
    // the first (holds the lock). Asked again, answers without waiting.
    bool Bloquear();
    bool OutraEmExecucao();
    // The first instance starts listening for later starts (a socket left behind by one
    // that died is replaced); false for a later instance.
    bool Registar();
    // Stops listening, removes the socket and lets the lock go.
    void Libertar();
    // Asks the running instance to bring its window to the front; failures are ignored.
    void ActivaAnterior() const;

    // What this instance does when a later start asks (by default: the window captioned
    // "KRAVELO", else the active modal window, comes to the front).
    std::function<void()> AoActivar;

private:
    InstanciaPrograma() = default;
    void activar();
    void aceita();

    QString pasta_;
    int servidor_ = -1; // the listening socket; -1 when not listening
    QSocketNotifier* aviso_ = nullptr;
    int bloqueio_ = -1; // descriptor of the locked file; -1 when not held
    bool decidido_ = false;
};

namespace DV2004RotinasBase {
// The single-instance rule of the per-user settings "Windows"/"Activa" and "Maximo": with
// Activa 1 and another instance running, only when Maximo > 1. A value the rule cannot read
// shows "CONTROLO DE JANELAS" and refuses.
bool PodeAbrirInstancia();
}
