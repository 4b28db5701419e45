#pragma once
#include <sys/types.h>

// The SQLite engine's file locks held on an open file description of their own, one per file
// (device and inode) per process, in place of the POSIX locks its unix layer would take.
// A POSIX lock belongs to the process and the file: closing ANY descriptor of the file in the
// process (a picture loader, a file dialog, a hard link or symlink opened and closed) drops
// every lock the process holds on it, and another process may then take itself for the file's
// last user. A lock on an open file description (Linux's F_OFD_*) belongs to that description
// alone: no other descriptor's close touches it. Such locks conflict with POSIX locks, so the
// sqlite3 client and other programs keep seeing and respecting this process's locks.
//
// The engine keeps its locks per process per file (several connections on one file share
// them), so every lock call on any of its descriptors of a file acts on the one private
// description of that file, opened anew through /proc/self/fd (close-on-exec, so no child
// program inherits it) and closed when the engine closes its last descriptor of the file,
// which lets every lock go as closing that descriptor would have.
namespace db {

// Installed into the engine's unix layer before any SQLite file is opened in the process
// (db::sqlite::configuraMotor does it; later calls do nothing).
void instalaBloqueiosProprios();
// Whether the engine's locks are held that way (false: the kernel has no such locks).
bool bloqueiosProprios();
// Whether a private description is open now for the file: some connection of the process has
// taken a lock on it and still has a descriptor of it.
bool temBloqueioProprio(dev_t dispositivo, ino_t inode);
// Whether a lock of another process (or of a description not this process's) on the file's
// bytes [inicio, inicio + comprimento) stands in the way of a write lock there: 1 yes, 0 no,
// -1 unknown (no such locks here, or the file cannot be opened). Asked through this process's
// own description of the file when it has one, so that its own locks are never reported.
int outroBloqueia(const char* caminho, off_t inicio, off_t comprimento);
// Whether the file the engine holds open is left with no name at all (deleted while open):
// 1 yes, 0 no, -1 unknown (no descriptor of the engine's is known for it).
int semNome(dev_t dispositivo, ino_t inode);

} // namespace db
