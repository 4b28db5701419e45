#include "db/FicheirosVivos.h"

#include "platform/FicheiroVivo.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <limits>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace db {

namespace {

std::mutex g_mutex;
std::map<std::pair<dev_t, ino_t>, int>& vivos()
{
    static std::map<std::pair<dev_t, ino_t>, int> m;
    return m;
}

bool perguntaVivo(dev_t d, ino_t i) { return ficheiroVivo(d, i); }

bool estado(const QString& path, struct stat& st) { return ::stat(QFile::encodeName(path).constData(), &st) == 0; }

// The unix engine's byte ranges: the shared range of the database (after the pending and
// reserved bytes at 1 GiB) and the -shm's in-use byte (after its eight lock slots at 120).
constexpr off_t kPartilhado = 0x40000000 + 2;
constexpr off_t kPartilhadoTamanho = 510;
constexpr off_t kShmEmUso = 120 + 8;

// Whether /proc/locks holds a lock of this process on the file covering byte.
bool temBloqueio(const QByteArray& locks, const struct stat& st, off_t byte)
{
    const QByteArray chave = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':'
                             + QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':'
                             + QByteArray::number(quint64(st.st_ino));
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    for (const QByteArray& linha : locks.split('\n')) {
        // "1: POSIX  ADVISORY  READ 4400 fe:00:10953171 128 128"; "1: -> ..." is a waiter.
        const QList<QByteArray> c = linha.simplified().split(' ');
        if (c.size() < 8 || c[1] != "POSIX" || c[4] != pid || c[5] != chave) continue;
        bool ok1 = false, ok2 = false;
        const qint64 de = c[6].toLongLong(&ok1);
        const qint64 ate = c[7] == "EOF" ? std::numeric_limits<qint64>::max() : c[7].toLongLong(&ok2);
        if (ok1 && (ok2 || c[7] == "EOF") && de <= byte && byte <= ate) return true;
    }
    return false;
}

// The descriptor this process has open on the file (the engine's), or -1.
int descritorDe(const struct stat& alvo)
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& n : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const int fd = n.toInt(&ok);
        struct stat st {};
        if (ok && ::fstat(fd, &st) == 0 && st.st_dev == alvo.st_dev && st.st_ino == alvo.st_ino) return fd;
    }
    return -1;
}

bool tomaLeitura(int fd, off_t inicio, off_t tamanho)
{
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = inicio;
    fl.l_len = tamanho;
    return fd >= 0 && ::fcntl(fd, F_SETLK, &fl) == 0;
}

} // namespace

FicheiroVivo entraFicheiroVivo(const QString& path)
{
    struct stat st {};
    if (path == u":memory:" || !estado(path, st)) return {};
    std::lock_guard<std::mutex> l(g_mutex);
    ++vivos()[{st.st_dev, st.st_ino}];
    platform::instalaPerguntaVivo(&perguntaVivo);
    return {st.st_dev, st.st_ino};
}

void saiFicheiroVivo(const FicheiroVivo& f)
{
    if (!f.valido()) return;
    std::lock_guard<std::mutex> l(g_mutex);
    const auto it = vivos().find({f.dispositivo, f.inode});
    if (it != vivos().end() && --it->second <= 0) vivos().erase(it);
}

bool ficheiroVivo(dev_t dispositivo, ino_t inode)
{
    std::lock_guard<std::mutex> l(g_mutex);
    return vivos().count({dispositivo, inode}) > 0;
}

Bloqueios bloqueiosSqlite(const QString& path)
{
    struct stat base {}, shm {};
    if (!estado(path, base) || !estado(path + QStringLiteral("-shm"), shm)) return Bloqueios::Desconhecido;
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly)) return Bloqueios::Desconhecido;
    const QByteArray locks = f.readAll();
    return temBloqueio(locks, base, kPartilhado) && temBloqueio(locks, shm, kShmEmUso) ? Bloqueios::Mantidos : Bloqueios::Perdidos;
}

bool retomaBloqueiosSqlite(const QString& path)
{
    struct stat base {}, shm {};
    if (!estado(path, base) || !estado(path + QStringLiteral("-shm"), shm)) return false;
    const bool a = tomaLeitura(descritorDe(base), kPartilhado, kPartilhadoTamanho);
    const bool b = tomaLeitura(descritorDe(shm), kShmEmUso, 1);
    return a && b;
}

} // namespace db
