#pragma once
// The wire between a journey and the hook in the program's process (a socket pair the harness
// makes for each start): a message is its length (4 bytes) and a QDataStream of its parts. A
// request is an operation's name and its arguments (texts, numbers, lists of texts); an answer
// is how it went (Resposta), its value, and the class names of the windows shown so far.
#include <QByteArray>
#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <poll.h>
#include <unistd.h>

namespace jornada::fio {

// The largest message either side takes: a screen's listing or picture fits well within it.
constexpr quint32 kMaximo = 64u << 20;

inline bool escreveTudo(int fd, const char* p, size_t n)
{
    while (n > 0) {
        const ssize_t k = ::write(fd, p, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

// Reads n bytes within ms (forever when negative); false at the end of the pipe or on time out.
inline bool leTudo(int fd, char* p, size_t n, int ms, bool* esgotado = nullptr)
{
    QElapsedTimer t;
    t.start();
    while (n > 0) {
        pollfd f{fd, POLLIN, 0};
        const int resta = ms < 0 ? -1 : int(std::max<qint64>(0, ms - t.elapsed()));
        const int r = ::poll(&f, 1, resta);
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) {
            if (esgotado) *esgotado = true;
            return false;
        }
        const ssize_t k = ::read(fd, p, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

inline bool envia(int fd, const QByteArray& b)
{
    const quint32 n = quint32(b.size());
    return escreveTudo(fd, reinterpret_cast<const char*>(&n), sizeof n) && escreveTudo(fd, b.constData(), size_t(b.size()));
}

inline bool recebe(int fd, QByteArray* b, int ms, bool* esgotado = nullptr)
{
    quint32 n = 0;
    if (!leTudo(fd, reinterpret_cast<char*>(&n), sizeof n, ms, esgotado) || n > kMaximo) return false;
    b->resize(qsizetype(n));
    return leTudo(fd, b->data(), n, ms, esgotado);
}

// How an answer came back.
enum Resposta : qint8 { Feito = 0, Erro = 1, Acabou = 2, Parado = 3 };

// The seconds the program's thread may take over one request before the hook says it hangs
// (Parado); the journey waits a while longer for the answer itself.
constexpr int kParado = 150;
constexpr int kResposta = kParado + 60;

} // namespace jornada::fio
