#pragma once
// The wire between a journey and the hook in the program's process (a socket pair the harness
// makes for each start): a message is its length (4 bytes) and a QDataStream of its parts. A
// request is an operation's name and its arguments (texts, numbers, lists of texts); an answer
// is how it went (Resposta), its value, and the class names of the windows shown so far.
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtEndian>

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

inline bool recebe(int fd, QByteArray* b, int ms, bool* esgotado = nullptr, bool* longa = nullptr)
{
    quint32 n = 0;
    if (!leTudo(fd, reinterpret_cast<char*>(&n), sizeof n, ms, esgotado)) return false;
    if (n > kMaximo) {
        if (longa) *longa = true;
        return false;
    }
    b->resize(qsizetype(n));
    return leTudo(fd, b->data(), n, ms, esgotado);
}

// A request read as the journey's side writes it (QDataStream, big-endian: the operation's
// name, then a list of QVariant arguments, each a text, a number, a truth value or a list of
// texts), every count and length checked against what is left before anything is made of it:
// false with the reason for anything else (an unknown kind, a length past the end, bytes
// left over).
inline bool lePedido(const QByteArray& b, QString* op, QVariantList* args, QString* porque)
{
    const auto* p = reinterpret_cast<const uchar*>(b.constData());
    const qsizetype n = b.size();
    qsizetype i = 0;
    const auto falha = [&](const char* t) {
        *porque = QString::fromLatin1(t) + QStringLiteral(" at byte %1 of %2").arg(i).arg(n);
        return false;
    };
    const auto u32 = [&](quint32& v) {
        if (n - i < 4) return false;
        v = qFromBigEndian<quint32>(p + i);
        i += 4;
        return true;
    };
    const auto texto = [&](QString& t) {
        quint32 bytes = 0;
        if (!u32(bytes)) return false;
        if (bytes == 0xFFFFFFFFu) {
            t = QString();
            return true;
        }
        if (bytes % 2 != 0 || qsizetype(bytes) > n - i) return false;
        t.resize(qsizetype(bytes / 2));
        for (qsizetype k = 0; k < t.size(); ++k) t[k] = QChar(qFromBigEndian<quint16>(p + i + 2 * k));
        i += qsizetype(bytes);
        return true;
    };
    args->clear();
    if (!texto(*op) || op->isEmpty()) return falha("no operation's name");
    quint32 quantos = 0;
    // Each argument takes five bytes at least (its kind and its null flag).
    if (!u32(quantos) || quantos > 64 || qsizetype(quantos) * 5 > n - i) return falha("a list of arguments longer than the request");
    for (quint32 a = 0; a < quantos; ++a) {
        quint32 tipo = 0;
        if (!u32(tipo) || n - i < 1) return falha("an argument cut short");
        ++i; // the null flag: the value follows all the same
        switch (tipo) {
        case QMetaType::Bool:
            if (n - i < 1 || p[i] > 1) return falha("a truth value that is neither");
            args->append(p[i] != 0);
            ++i;
            break;
        case QMetaType::Int: {
            quint32 v = 0;
            if (!u32(v)) return falha("a number cut short");
            args->append(int(qint32(v)));
            break;
        }
        case QMetaType::QString: {
            QString t;
            if (!texto(t)) return falha("a text longer than the request");
            args->append(t);
            break;
        }
        case QMetaType::QStringList: {
            quint32 c = 0;
            if (!u32(c) || qsizetype(c) * 4 > n - i) return falha("a list of texts longer than the request");
            QStringList l;
            for (quint32 k = 0; k < c; ++k) {
                QString t;
                if (!texto(t)) return falha("a text longer than the request");
                l << t;
            }
            args->append(l);
            break;
        }
        default:
            return falha("an argument of a kind the wire does not carry");
        }
    }
    if (i != n) return falha("bytes after the request");
    return true;
}

// How an answer came back.
enum Resposta : qint8 { Feito = 0, Erro = 1, Acabou = 2, Parado = 3 };

// The seconds the program's thread may take over one request before the hook says it hangs
// (Parado); the journey waits a while longer for the answer itself.
constexpr int kParado = 150;
constexpr int kResposta = kParado + 60;

} // namespace jornada::fio
