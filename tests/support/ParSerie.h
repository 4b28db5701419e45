#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QProcess;

namespace kvtest {

// A pseudo-terminal pair made by socat: the program opens one end as its serial port (set as
// the device of port `porta`), the test plays the device on the other end.
class ParSerie {
public:
    explicit ParSerie(int porta = 1);
    ~ParSerie();
    // False with a reason when socat is missing or does not make the pair in time.
    bool inicia(QString* erro);
    int porta() const { return porta_; }
    QString ladoPrograma() const;
    qint64 pidSocat() const; // 0 when not running

    // Bytes the program sent, until `quieto` ms pass without any (or `ate` ms in all).
    QByteArray le(int quieto = 150, int ate = 3000);
    void escreve(const QByteArray& b);
    // Pulls the cable: the pair goes away.
    void desliga();

    // Plays a device on a thread of its own: each request the program sends (what arrives
    // until the line is quiet for a moment) gets the bytes `resposta` gives for it.
    void responde(std::function<QByteArray(const QByteArray& pedido)> resposta);
    void paraResposta();
    QByteArray ultimoPedido() const;

private:
    int porta_;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> socat_;
    int fd_ = -1;
    std::thread fio_;
    std::atomic<bool> parar_{false};
    mutable std::mutex guarda_;
    QByteArray pedido_;
};

} // namespace kvtest
