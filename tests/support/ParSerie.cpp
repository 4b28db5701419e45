/*
 * Runs socat to make two linked pseudo-terminals, gives one to the program as its serial port and
 * keeps the other open in fd_ to act as the device. After inicia, a test either reads and writes
 * by hand with le and escreve, or lets the thread of responde answer each request. Both ways read
 * the same descriptor, so they are not to be mixed while that thread runs.
 */
#include "support/ParSerie.h"

#include "devices/PortaCom.h"
#include "support/Filho.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace kvtest {

ParSerie::ParSerie(int porta) : porta_(porta) {}

ParSerie::~ParSerie()
{
    // The thread uses fd_, so it must have ended before desliga closes the descriptor.
    paraResposta();
    desliga();
}

QString ParSerie::ladoPrograma() const
{
    // Unique per pair: the serial port's lock file is named after it.
    return dir_.filePath(QStringLiteral("kv%1p%2").arg(QCoreApplication::applicationPid()).arg(QFileInfo(dir_.path()).fileName()));
}

bool ParSerie::inicia(QString* erro)
{
    const QString teste = dir_.filePath(QStringLiteral("dispositivo"));
    socat_ = std::make_unique<QProcess>();
    socat_->setProgram(QStringLiteral("socat"));
    socat_->setArguments({QStringLiteral("pty,raw,echo=0,link=") + ladoPrograma(), QStringLiteral("pty,raw,echo=0,link=") + teste});
    socat_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test process killed on purpose (or by the time limit) takes its pair with it.
    morreComOPai(*socat_);
    socat_->start();
    if (!socat_->waitForStarted(3000)) {
        if (erro) *erro = QStringLiteral("socat não arranca: ") + socat_->errorString();
        return false;
    }
    QElapsedTimer t;
    t.start();
    while (!(QFileInfo::exists(ladoPrograma()) && QFileInfo::exists(teste)) && t.elapsed() < 5000) QThread::msleep(10);
    if (!QFileInfo::exists(teste)) {
        if (erro) *erro = QStringLiteral("socat não criou o par de terminais");
        return false;
    }
    // Non-blocking, so that a read cannot hang, and O_NOCTTY so that the terminal does not become
    // the test's controlling one.
    fd_ = ::open(QFile::encodeName(teste).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) {
        if (erro) *erro = QStringLiteral("o lado do dispositivo não abre");
        return false;
    }
    if (const platform::Resultado r = devices::PortaCom::DefineCaminhoPorta(porta_, ladoPrograma()); !r) {
        if (erro) *erro = r.paraRegisto();
        return false;
    }
    return true;
}

qint64 ParSerie::pidSocat() const { return socat_ ? socat_->processId() : 0; }

QByteArray ParSerie::le(int quieto, int ate)
{
    QByteArray r;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ate) {
        pollfd p{fd_, POLLIN, 0};
        // Silence ends the reading only after something has arrived; until then the wait goes on
        // up to ate, so a slow first byte is not lost.
        if (::poll(&p, 1, quieto) <= 0) {
            if (!r.isEmpty()) break;
            continue;
        }
        char buf[512];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n <= 0) break;
        r.append(buf, n);
    }
    return r;
}

void ParSerie::escreve(const QByteArray& b)
{
    if (fd_ >= 0 && !b.isEmpty()) (void)!::write(fd_, b.constData(), size_t(b.size()));
}

// Can be called again, as the destructor does after a test that pulled the cable: the descriptor
// and the process are reset.
void ParSerie::desliga()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (socat_) {
        socat_->kill();
        socat_->waitForFinished(3000);
        socat_.reset();
    }
}

void ParSerie::responde(std::function<QByteArray(const QByteArray&)> resposta)
{
    // A thread still running must be joined before fio_ is assigned, or std::thread ends the
    // process.
    paraResposta();
    parar_ = false;
    fio_ = std::thread([this, resposta] {
        while (!parar_) {
            QByteArray pedido;
            for (;;) {
                pollfd p{fd_, POLLIN, 0};
                // The 20 ms wait lets the loop notice parar_ while idle. Once bytes have come, 30
                // ms of silence closes the request: pieces 10 ms apart are one request, 40 ms
                // apart two.
                if (::poll(&p, 1, pedido.isEmpty() ? 20 : 30) <= 0) break;
                char buf[256];
                const ssize_t n = ::read(fd_, buf, sizeof buf);
                if (n <= 0) break;
                pedido.append(buf, n);
            }
            if (pedido.isEmpty()) continue;
            {
                // Held just for the copy, so resposta, which runs on this thread, may call
                // ultimoPedido.
                std::lock_guard<std::mutex> g(guarda_);
                pedido_ = pedido;
            }
            escreve(resposta(pedido));
        }
    });
}

void ParSerie::paraResposta()
{
    parar_ = true;
    if (fio_.joinable()) fio_.join();
}

QByteArray ParSerie::ultimoPedido() const
{
    std::lock_guard<std::mutex> g(guarda_);
    return pedido_;
}

} // namespace kvtest
