#include "db/BloqueiosProprios.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace db {

// Named: the build joins this file with others into one unit.
namespace ofd {
namespace {

using Fcntl = int (*)(int, int, ...);
using Abre = int (*)(const char*, int, int);
using Fecha = int (*)(int);

Fcntl g_fcntl = nullptr;
Abre g_abre = nullptr;
Fecha g_fecha = nullptr;
std::atomic<bool> g_instalado{false};

using Chave = std::pair<dev_t, ino_t>;
struct Inode {
    int descritores = 0; // the engine's, open now
    int proprio = -1;    // the private description the locks are held on
};

std::mutex g_mutex;
std::map<int, Chave> g_descritores; // the engine's descriptors, by number
std::map<Chave, Inode> g_inodes;

// Under g_mutex: fd (one of the engine's) counted under its file.
const Chave* regista(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) return nullptr;
    const Chave k{st.st_dev, st.st_ino};
    auto [it, novo] = g_descritores.try_emplace(fd, k);
    if (!novo && it->second != k) {
        // A number the engine had closed behind this layer's back: counted under its new file.
        auto antigo = g_inodes.find(it->second);
        if (antigo != g_inodes.end() && --antigo->second.descritores <= 0) {
            if (antigo->second.proprio >= 0) g_fecha(antigo->second.proprio);
            g_inodes.erase(antigo);
        }
        it->second = k;
        novo = true;
    }
    if (novo) ++g_inodes[k].descritores;
    return &it->second;
}

int abre(const char* caminho, int flags, int modo)
{
    const int fd = g_abre(caminho, flags, modo);
    if (fd >= 0) {
        const std::lock_guard<std::mutex> l(g_mutex);
        regista(fd);
    }
    return fd;
}

int fecha(int fd)
{
    {
        const std::lock_guard<std::mutex> l(g_mutex);
        const auto it = g_descritores.find(fd);
        if (it != g_descritores.end()) {
            const auto in = g_inodes.find(it->second);
            // The engine's last descriptor of the file: it holds no lock on it any more (it
            // keeps a descriptor open while it does), and closing the private one lets go of
            // whatever it would have let go of.
            if (in != g_inodes.end() && --in->second.descritores <= 0) {
                if (in->second.proprio >= 0) g_fecha(in->second.proprio);
                g_inodes.erase(in);
            }
            g_descritores.erase(it);
        }
    }
    return g_fecha(fd);
}

// A description of the file of fd of its own (for writing when the file allows it: a write
// lock needs it), never inherited by a program the process starts.
int abreProprio(int fd)
{
    char caminho[40];
    std::snprintf(caminho, sizeof caminho, "/proc/self/fd/%d", fd);
    int r = g_abre(caminho, O_RDWR | O_CLOEXEC, 0);
    if (r < 0) r = g_abre(caminho, O_RDONLY | O_CLOEXEC, 0);
    // Without /proc: the engine's own description, kept open by the duplicate.
    if (r < 0) r = g_fcntl(fd, F_DUPFD_CLOEXEC, 3);
    return r;
}

int bloqueio(int fd, int cmd, struct flock* fl)
{
    int proprio = -1;
    {
        const std::lock_guard<std::mutex> l(g_mutex);
        const auto it = g_descritores.find(fd);
        const Chave* k = it != g_descritores.end() ? &it->second : regista(fd);
        if (!k) return -1; // fstat's errno
        Inode& in = g_inodes[*k];
        if (in.proprio < 0) in.proprio = abreProprio(fd);
        proprio = in.proprio;
    }
    if (proprio < 0) {
        errno = ENOLCK;
        return -1;
    }
    // Outside the mutex: the engine's descriptor stays open while it locks, and so the private
    // one too. The engine never waits on a lock (F_SETLK), but a wait would not hold the others.
    struct flock o = *fl;
    o.l_pid = 0;
    const int ofd = cmd == F_SETLK ? F_OFD_SETLK : cmd == F_SETLKW ? F_OFD_SETLKW : F_OFD_GETLK;
    const int r = g_fcntl(proprio, ofd, &o);
    // A lock of another process or description: as F_GETLK tells it (this process's own, all on
    // the one description, are not reported, as POSIX does not report them).
    if (r == 0 && cmd == F_GETLK) *fl = o;
    return r;
}

int controla(int fd, int cmd, ...)
{
    va_list ap;
    va_start(ap, cmd);
    void* arg = va_arg(ap, void*); // every command the engine sends takes one argument
    va_end(ap);
    if (cmd == F_SETLK || cmd == F_SETLKW || cmd == F_GETLK) return bloqueio(fd, cmd, static_cast<struct flock*>(arg));
    return g_fcntl(fd, cmd, arg);
}

// Whether the kernel takes open-file-description locks.
bool kernelTemOfd()
{
    const int fd = ::memfd_create("kravelo-ofd", MFD_CLOEXEC);
    if (fd < 0) return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_len = 1;
    const bool ok = ::fcntl(fd, F_OFD_GETLK, &fl) == 0;
    ::close(fd);
    return ok;
}

} // namespace
} // namespace ofd

void instalaBloqueiosProprios()
{
    static std::once_flag feito;
    std::call_once(feito, [] {
        sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
        if (!vfs || vfs->iVersion < 3 || !vfs->xSetSystemCall || !ofd::kernelTemOfd()) return;
        ofd::g_fcntl = reinterpret_cast<ofd::Fcntl>(vfs->xGetSystemCall(vfs, "fcntl"));
        ofd::g_abre = reinterpret_cast<ofd::Abre>(vfs->xGetSystemCall(vfs, "open"));
        ofd::g_fecha = reinterpret_cast<ofd::Fecha>(vfs->xGetSystemCall(vfs, "close"));
        if (!ofd::g_fcntl || !ofd::g_abre || !ofd::g_fecha) return;
        // Every unix layer of the engine shares these calls.
        const bool ok = vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&ofd::abre)) == SQLITE_OK
                        && vfs->xSetSystemCall(vfs, "close", reinterpret_cast<sqlite3_syscall_ptr>(&ofd::fecha)) == SQLITE_OK
                        && vfs->xSetSystemCall(vfs, "fcntl", reinterpret_cast<sqlite3_syscall_ptr>(&ofd::controla)) == SQLITE_OK;
        ofd::g_instalado = ok;
    });
}

bool bloqueiosProprios() { return ofd::g_instalado.load(); }

bool temBloqueioProprio(dev_t dispositivo, ino_t inode)
{
    const std::lock_guard<std::mutex> l(ofd::g_mutex);
    const auto it = ofd::g_inodes.find({dispositivo, inode});
    return it != ofd::g_inodes.end() && it->second.proprio >= 0;
}

int outroBloqueia(const char* caminho, off_t inicio, off_t comprimento)
{
    if (!ofd::g_instalado.load()) return -1;
    struct stat st {};
    if (::stat(caminho, &st) != 0) return -1;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = inicio;
    fl.l_len = comprimento;
    {
        const std::lock_guard<std::mutex> l(ofd::g_mutex);
        const auto it = ofd::g_inodes.find({st.st_dev, st.st_ino});
        if (it != ofd::g_inodes.end() && it->second.proprio >= 0) {
            if (ofd::g_fcntl(it->second.proprio, F_OFD_GETLK, &fl) != 0) return -1;
            return fl.l_type != F_UNLCK ? 1 : 0;
        }
    }
    // No description of ours holds a lock on it: one opened for the question drops nothing.
    const int fd = ofd::g_abre(caminho, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    if (fd < 0) return -1;
    const int r = ofd::g_fcntl(fd, F_OFD_GETLK, &fl) == 0 ? (fl.l_type != F_UNLCK ? 1 : 0) : -1;
    ofd::g_fecha(fd);
    return r;
}

int semNome(dev_t dispositivo, ino_t inode)
{
    const std::lock_guard<std::mutex> l(ofd::g_mutex);
    for (const auto& [fd, k] : ofd::g_descritores) {
        if (k != ofd::Chave{dispositivo, inode}) continue;
        struct stat st {};
        if (::fstat(fd, &st) != 0) return -1;
        return st.st_nlink == 0 ? 1 : 0;
    }
    return -1;
}

} // namespace db
