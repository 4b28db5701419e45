#pragma once
// A file rewritten in place under whoever reads it, as a hostile process would: the same file
// (inode), its pages turned from one content to the other and back, until told to stop. Only
// the pages (4 KiB) where the two differ are written, and the length set to the content's;
// after each turn a random pause of up to pausaMs. Nothing of the program: the journeys and the
// restore's tests use it.
#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace kvtest {

// False when the file cannot be opened for writing.
inline bool reescreveNoSitio(const QString& alvo, const QByteArray& um, const QByteArray& outro, const std::atomic<bool>& parar, int pausaMs = 40)
{
    const int fd = ::open(QFile::encodeName(alvo).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    constexpr qsizetype kPagina = 4096;
    QRandomGenerator sorte(quint32(::getpid()));
    for (bool primeiro = false; !parar.load(); primeiro = !primeiro) {
        const QByteArray& de = primeiro ? outro : um;
        const QByteArray& para = primeiro ? um : outro;
        for (qsizetype i = 0; i < para.size(); i += kPagina) {
            const qsizetype n = std::min(kPagina, para.size() - i);
            if (i + n <= de.size() && std::memcmp(de.constData() + i, para.constData() + i, size_t(n)) == 0) continue;
            if (::pwrite(fd, para.constData() + i, size_t(n), off_t(i)) != n) break;
        }
        if (::ftruncate(fd, off_t(para.size())) != 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(sorte.bounded(pausaMs + 1)));
    }
    ::close(fd);
    return true;
}

} // namespace kvtest
