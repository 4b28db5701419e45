#pragma once
#include <QString>

namespace db {

// Whether the file behind a SQLite connection may be opened, told before the engine
// touches it (the engine would make a database of an empty file and rewrite the header of
// a foreign one on the first write). A missing file passes only when mayCreate; a pipe,
// device or folder, an empty file, or a file without the SQLite header is refused with a
// message naming it. Nothing is written. ":memory:" always passes. The header is read
// through the engine: the locks the process's connections hold on the file stay.
bool checkSqliteFile(const QString& path, bool mayCreate, QString* error = nullptr);

// A database file that connections may hold now: its "-wal" or "-shm" lies beside it (every
// connection of this program keeps its file in WAL mode). Such a file is copied or archived
// only through the engine (copiaSqlite), never read as a plain file: closing any descriptor
// of it would drop every lock this process holds on it.
bool sqliteEmUso(const QString& path);
// Whether path is the "-wal", "-shm" or "-journal" of a database file beside it: a part of
// that database, never copied, archived or removed on its own.
bool diarioSqlite(const QString& path);

// A consistent copy of the SQLite database origem into the new file destino (an earlier one
// is removed first) through the engine's backup, which takes the locks the engine's own
// protocol asks for: connections open on origem, here or in other processes, are left alone.
// The copy has no journal beside it. False with a Portuguese message naming the files, the
// engine's text after it; nothing is left under destino.
bool copiaSqlite(const QString& origem, const QString& destino, QString* error = nullptr);

// The engine's text of a failure, "Disco cheio: " first when the disk is full.
QString textoErroSqlite(int codigo, const QString& motor);

} // namespace db
