#pragma once
#include "platform/Resultado.h"

#include <QString>

namespace db {

class Connection;

// SQLite: a file made before the program's text collation had a name of its own declares its
// text columns COLLATE NOCASE, which an outside client reads as SQLite's built-in NOCASE (A-Z
// only): the shell's REINDEX or VACUUM then rebuilt the indexes by other rules. The file is
// converted in one unit (the engine's documented way for a change that keeps the file format):
// the stored schema's COLLATE NOCASE rewritten as the program's collation under writable_schema,
// the schema's version moved on so every other connection reads it anew, every index of the
// collation rebuilt by the program's rules and the whole file checked (integrity_check). Any
// failure leaves the file as it was. Nothing to do (no write) when the file has no such
// column, and on PostgreSQL. Afterwards the connection reads the new schema, whatever the
// outcome. A failure keeps the kind the connection gave it, the file named before its text.
platform::Resultado converteColacao(Connection& cn);

// Whether the stored schema still declares COLLATE NOCASE anywhere (SQLite; false otherwise).
bool temColacaoAntiga(Connection& cn);

} // namespace db
