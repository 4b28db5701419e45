#pragma once
#include "platform/Resultado.h"

#include <QByteArray>
#include <QString>
#include <memory>

class LinhaSerie;

namespace devices {

// A serial port as the devices of a sale point use it: a port number, a settings text in the
// form "baud,parity,data bits,stop bits" ("9600,N,8,1"), open and close, a write that does
// not wait for the device, and a read of what has arrived.
//
// Port n (from 1) is the device that the per-user setting "KRAVELO"/"PORTAS"/"COM<n>" names,
// by default /dev/ttyS<n-1>. Every operation answers false on failure and leaves the reason in
// Erro() (a text for the operator) and ErroNumero(); nothing throws. A read waits at most
// EsperaMs for the first byte when nothing is waiting, so a silent or unplugged device never
// holds the caller for longer than that. Not copyable; user-interface thread only.
class PortaCom {
public:
    // The classic error numbers of the communication control.
    enum : long { ErroDefinicoes = 380, ErroNumeroPorta = 8002, ErroPortaAberta = 8005,
                  ErroPortaIndisponivel = 8010, ErroPortaFechada = 8012, ErroLeituraEscrita = 8020 };

    PortaCom();
    ~PortaCom();
    PortaCom(const PortaCom&) = delete;
    PortaCom& operator=(const PortaCom&) = delete;

    short CommPort() const { return porta_; }
    // Refused while the port is open.
    bool setCommPort(short n);
    QString Settings() const { return settings_; }
    // Refused (the old text kept) when the text is not a valid settings text.
    bool setSettings(const QString& s);
    // Characters taken by one Input (0: all that are waiting).
    int InputLen = 0;
    bool PortOpen() const;
    // Opens port CommPort with Settings, or closes it; closing a closed port does nothing.
    bool setPortOpen(bool abrir);
    // Queues the bytes and writes what the device takes now; the rest goes out from the event
    // loop. False when the port is closed or the device refuses.
    bool Output(const QByteArray& dados);
    // What has arrived (possibly nothing); false when the port is closed or the device failed
    // (unplugged, for one).
    bool Input(QByteArray& recebido);
    int EsperaMs = 1;

    QString Erro() const { return erro_; }
    long ErroNumero() const { return erroNumero_; }

    // The device of port n, and the setting that changes it.
    static QString CaminhoPorta(int n);
    static platform::Resultado DefineCaminhoPorta(int n, const QString& caminho);
    // True when the text is a settings text this port accepts.
    static bool SettingsValidos(const QString& s);

private:
    bool falha(long numero, const QString& texto);
    QString nomePorta() const;

    short porta_ = 1;
    QString settings_ = QStringLiteral("9600,N,8,1");
    std::unique_ptr<LinhaSerie> sp_;
    QString erro_;
    long erroNumero_ = 0;
};

} // namespace devices
