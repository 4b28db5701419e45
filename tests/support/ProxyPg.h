#pragma once
#include "db/Connection.h"

#include <QRegularExpression>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kvtest {

// An ErrorResponse the proxy sends as the server's: a restart's by default.
struct ErroPg {
    std::string severidade = "FATAL";
    std::string codigo = "57P01";
    std::string texto = "terminating connection due to administrator command";
};

// A TCP proxy on 127.0.0.1 between the program and the test's PostgreSQL server that reads the
// protocol's messages both ways and passes them on; armed, it changes what the server answers
// to the next COMMIT statement (sent as a query, or prepared and executed) of a unit that ran a
// statement matching a pattern: an error in place of the COMMIT's completion, an error after it
// and before the server says it is ready, or the connection closed in the middle of the
// completion or after it. The server's own session ends with the client's side.
class ProxyPg {
public:
    enum class Golpe {
        ErroEmVez,   // the error in place of the COMMIT's completion
        ErroDepois,  // the completion passed on, then the error
        CortaAMeio,  // half of the completion, then both sides closed
        CortaDepois, // the completion passed on, then both sides closed before the ready message
    };
    using Erro = ErroPg;
    static const char* nome(Golpe g);

    // A proxy to the server of a PostgreSQL connection string; *atraves is that string through it.
    static std::unique_ptr<ProxyPg> de(const QString& connectionString, QString* atraves);
    ~ProxyPg();
    ProxyPg(const ProxyPg&) = delete;
    ProxyPg& operator=(const ProxyPg&) = delete;

    int porta() const { return porta_; }
    // Once, at the next such COMMIT: naUnidade is matched against the unit's statements' texts.
    // alvo, when given, names the statement whose completion is changed instead of the COMMIT
    // (one that commits by itself, outside a unit). After a FATAL or PANIC error both sides are
    // closed; after any other the rest passes on.
    void arma(Golpe g, const QRegularExpression& naUnidade = {}, const ErroPg& erro = ErroPg(), const QRegularExpression& alvo = {});
    int disparos() const { return disparos_; }

private:
    ProxyPg() = default;
    struct Par;
    void corre();
    // A server's message on its way to the client: passed on, changed, or the pair ended (false).
    bool doServidor(Par& p, const std::string& m);
    void doCliente(Par& p, const std::string& m);

    QString host_;
    int portaDestino_ = 0;
    int escuta_ = -1;
    int porta_ = 0;
    int acorda_[2] = {-1, -1};
    std::mutex m_;
    bool armado_ = false;
    Golpe golpe_ = Golpe::ErroEmVez;
    QRegularExpression naUnidade_, alvo_;
    ErroPg erro_;
    std::atomic<int> disparos_{0};
    std::thread fio_;
};

// A sale point's connection of its own through a ProxyPg to the server of a connection string;
// while it lives, a lost connection is opened again at once, not after the usual interval.
class LigacaoAtraves {
public:
    LigacaoAtraves();
    ~LigacaoAtraves();
    LigacaoAtraves(const LigacaoAtraves&) = delete;
    LigacaoAtraves& operator=(const LigacaoAtraves&) = delete;
    // False with why (the proxy, or the open's error).
    bool abre(const QString& connectionString, QString* porque);

    std::unique_ptr<ProxyPg> proxy;
    db::Connection cn;

private:
    int intervalo_ = 0;
};

} // namespace kvtest
