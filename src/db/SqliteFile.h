#pragma once
#include "platform/Resultado.h"

#include <functional>
#include <QString>

struct sqlite3;

namespace db {

// Whether the file behind a SQLite connection may be opened, told before the engine
// touches it (the engine would make a database of an empty file and rewrite the header of
// a foreign one on the first write). A missing file passes only when mayCreate; a pipe,
// device or folder, an empty file, or a file without the SQLite header is refused with a
// message naming it; a header that cannot be read is the system's failure, its words apart.
// Nothing is written. ":memory:" always passes. The header is read through the engine: the
// locks the process's connections hold on the file stay.
platform::Resultado checkSqliteFile(const QString& path, bool mayCreate);

// A database file that connections may hold now: its "-wal" or "-shm" lies beside it (every
// connection of this program keeps its file in WAL mode). Such a file is copied or archived
// only through the engine (copiaSqlite), never read as a plain file: read past the engine, a
// copy misses what the journal holds.
bool sqliteEmUso(const QString& path);
// Whether path is the "-wal", "-shm" or "-journal" of a database file beside it: a part of
// that database, never copied, archived or removed on its own.
bool diarioSqlite(const QString& path);

// A consistent copy of the SQLite database origem into the new file destino (an earlier one
// is removed first) through the engine's backup, which takes the locks the engine's own
// protocol asks for: connections open on origem, here or in other processes, are left alone.
// The copy has no journal beside it. A failure is the engine's, told naming the files, the
// engine's text apart; nothing is left under destino.
platform::Resultado copiaSqlite(const QString& origem, const QString& destino);
// The same from a connection open on the database (nome: its file, for the messages). With
// progresso, the pages go a slice at a time inside one read of origem (the copy is still of
// one moment), each slice told as pages copied of how many.
using ProgressoPaginas = std::function<void(int feitas, int total)>;
platform::Resultado copiaSqlite(sqlite3* origem, const QString& nome, const QString& destino, const ProgressoPaginas& progresso = {});

// The contents of the SQLite database destino replaced by those of origem through the same
// backup, as one write transaction of destino's: its connections (here or in other processes)
// stay open and valid and see either the old contents or the new, a reader keeps its
// snapshot, and a failure (a full disk, a writer that holds destino longer than esperaMs)
// leaves destino as it was. destino keeps its journal mode; in WAL mode origem's page size
// must be destino's. A failure is the engine's, its text apart.
platform::Resultado substituiSqlite(const QString& origem, const QString& destino, int esperaMs);

// The engine's text of a failure, what failed said first in Portuguese when the text alone
// would not tell an operator ("Disco cheio: ", a damaged file, not a database).
QString textoErroSqlite(int codigo, const QString& motor);

} // namespace db
