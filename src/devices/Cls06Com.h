#pragma once
#include <QString>
#include <QStringList>

namespace devices { class PortaCom; }

// A bare serial-port object over a port its host screen lends it (Porta, not owned): open a
// port number with a settings text, close it, send a text. It also runs the station's port
// set-up: CFGCOM.txt in the program folder lists ports ("COM=<n>:<settings>"), and
// LoadListaComCFG opens and closes each in turn, writing the outcome to LOGCOM.txt.
//
// The quiet flag keeps a failure in Estado() instead of showing the error dialog. UI thread
// only.
class Cls06Com {
public:
    devices::PortaCom* Porta = nullptr;
    bool Activa = false;

    // Opens the port (open, write, close) and sends the text; without an open port, the notice
    // "A PORTA COM<n>: NÃO ESTÁ ACTIVA.".
    void EnviarMsg(const QString& texto);
    bool OpenCanal(short porta, const QString& settings, bool silencioso);
    bool CloseCanal(bool silencioso);
    // Runs the CFGCOM.txt set-up and writes LOGCOM.txt; Activa at the end (false once every
    // listed port has been closed again). False, with the log as far as it got, when either
    // file cannot be used.
    bool LoadListaComCFG();

    short PortaNumero() const { return porta_; }
    QString Estado() const { return estado_; }

private:
    void configurarCom(const QString& valor, QStringList& log);

    short porta_ = 0;
    QString settings_;
    QString estado_;
};
