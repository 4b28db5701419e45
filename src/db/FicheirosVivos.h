#pragma once
#include <QString>
#include <sys/types.h>

// The SQLite files this process's connections hold, by device and inode. Every other routine
// of the process asks here (through platform::ficheiroVivo, installed at the first entry)
// before it opens a file: closing a descriptor of a live file would drop every POSIX lock the
// process holds on it, and another process would then take itself for the file's last user,
// checkpoint and remove the journal the connections still write into.
namespace db {

struct FicheiroVivo {
    dev_t dispositivo = 0;
    ino_t inode = 0;
    bool valido() const { return inode != 0; }
};

// The file a connection has just opened (path as given); an empty key when it cannot be
// told (":memory:", gone). Counted: each entry is left once.
FicheiroVivo entraFicheiroVivo(const QString& path);
void saiFicheiroVivo(const FicheiroVivo& f);
bool ficheiroVivo(dev_t dispositivo, ino_t inode);

// Whether the kernel still holds for this process the read locks every open WAL connection
// keeps while idle: on the database's shared range and on the "-shm"'s in-use byte. Read from
// /proc/locks (a lock of the process's own is not seen by F_GETLK); Desconhecido when that
// cannot be read or the file is not in WAL mode.
enum class Bloqueios { Mantidos, Perdidos, Desconhecido };
Bloqueios bloqueiosSqlite(const QString& path);
// Takes those locks again through the engine's own descriptors of the files (found under
// /proc/self/fd; nothing is opened or closed), so that another process sees the file in use
// again. False when another process holds the file for itself meanwhile.
bool retomaBloqueiosSqlite(const QString& path);

} // namespace db
