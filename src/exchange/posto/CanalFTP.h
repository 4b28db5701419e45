#pragma once
#include <QString>
#include <functional>

// The FTP control of the export screen, over libcurl: each operation runs to its end (or to
// the time limit) before it returns; false with UltimoErro. Passive mode unless told
// otherwise. The server may carry a port ("host:port"). The password is kept for the
// session only and never written to UltimoErro or anywhere else.
class CanalFTP {
public:
    CanalFTP();
    ~CanalFTP();
    CanalFTP(const CanalFTP&) = delete;
    CanalFTP& operator=(const CanalFTP&) = delete;

    bool Passivo = true;
    // The login and the files go over TLS (AUTH TLS), and a site that offers none is refused
    // before the login is sent, unless the shop chose a site of its own network without TLS.
    bool SemTLS = false;
    int TempoLigacao = 15; // seconds to connect
    int TempoLimite = 60;  // seconds without progress before a transfer is given up
    // Asked while an operation runs (also while it waits): true gives the operation up. The
    // caller may let its screen paint from here.
    std::function<bool()> Cancelar;

    bool AbrirInternet(int tipo, const QString& proxy);
    bool Ligar(const QString& servidor, const QString& utilizador, const QString& senha);
    bool MudarPasta(const QString& pasta);
    bool Enviar(const QString& local, const QString& nomeRemoto);
    void Fechar();
    QString UltimoErro() const { return erro_; }

private:
    bool corre(const QString& caminho, const QString* local);
    qint64 tamanho(const QString& caminho); // -1 when the site does not tell
    QString servidor_, utilizador_, senha_, pasta_;
    QString erro_;
    bool aberto_ = false;
};
