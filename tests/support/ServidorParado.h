#pragma once
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace kvtest {

// A PostgreSQL server on 127.0.0.1 that stops answering, for the tests of round-trip
// limits. Two kinds:
//  - falso(): speaks just enough of the protocol to let any client in (no SSL, no
//    password asked), then never answers again;
//  - proxy(host, port): passes everything to and from a real server until silenciar(),
//    then stays connected and passes nothing on (until retomar()).
// Connections stay open (the server looks alive to TCP) until the object is destroyed.
class ServidorParado {
public:
    static std::unique_ptr<ServidorParado> falso();
    static std::unique_ptr<ServidorParado> proxy(const QString& host, int port);
    // A proxy to the server of a PostgreSQL connection string; *atraves is that string
    // through the proxy.
    static std::unique_ptr<ServidorParado> proxyDe(const QString& connectionString, QString* atraves);
    ~ServidorParado();
    ServidorParado(const ServidorParado&) = delete;
    ServidorParado& operator=(const ServidorParado&) = delete;

    int porta() const { return porta_; }
    void silenciar() { mudo_ = true; }
    void retomar() { mudo_ = novasMudas_ = false; } // connections opened from now on are passed on again
    // Proxy: connections opened from now on are let in by nobody (those open go on).
    void silenciarNovas() { novasMudas_ = true; }
    int ligacoes() const { return ligacoes_; } // clients accepted so far
    // Proxy: a client that goes from now on leaves its server session open, as a network cut
    // the server has not noticed yet (until largarRetidas() or the object's end).
    void reterSessoes() { reter_ = true; }
    void largarRetidas();
    // Proxy: a client connecting from now on has its first statement refused, as the server
    // refuses one (an ERROR, then ready for the next), by the proxy: that statement never
    // reaches the server; the session goes on, everything else passed on both ways.
    void recusarPrimeira() { recusar_ = true; }
    int recusadas() const { return recusadas_; } // statements refused so far

private:
    ServidorParado() = default;
    bool iniciar();
    void corre();

    QString host_;
    int portaDestino_ = 0;
    bool proxy_ = false;
    int escuta_ = -1;
    int porta_ = 0;
    int acorda_[2] = {-1, -1};
    std::atomic<bool> mudo_{false};
    std::atomic<bool> novasMudas_{false};
    std::atomic<int> ligacoes_{0};
    std::atomic<bool> reter_{false};
    std::atomic<bool> recusar_{false};
    std::atomic<int> recusadas_{0};
    std::thread fio_;
};

} // namespace kvtest
