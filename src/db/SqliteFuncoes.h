#pragma once
#include "platform/Resultado.h"

#include <QString>

struct sqlite3;

// What every SQLite connection of the program gets on top of the plain engine, so that text
// and sums behave as on PostgreSQL:
// - the collation KVPT (every text column the dialect declares) compares as the PostgreSQL text columns do (case-insensitive text under a
//   Portuguese ICU collation): equal when the lower-case forms are equal, Portuguese accented
//   capitals included ("CAFÉ" = "café", "cafe" <> "café"); ordered by letters without accents
//   first ("agua" < "água" < "banana"), then accents, spaces and signs before digits before
//   letters.
// - LIKE folds case the same way ('caf%' matches "CAFÉ"); lower() and upper() know accents.
// - sum(), total() and avg() add with compensation, so four-decimal amounts add up to the exact
//   total (plain double addition drifts over many rows).
// The collation has a name of its own so that no outside client takes SQLite's built-in
// NOCASE (A-Z only) for it: a plain sqlite3 shell refuses to rebuild or change an index of a
// text column ("no such collation sequence"); with the program's extension loaded
// (libkravelo_sqlite_ext, built from this file) it has all of the above.
namespace db::sqlite {

// The name of the program's text collation.
inline constexpr const char* kColacao = "KVPT";

// Engine-wide settings, before the first connection of the process opens (later, nothing).
void configuraMotor();
// The bytes the engine holds now, counted by the allocator configuraMotor installs (the
// engine's own count is off: it takes a process-wide lock at every allocation); the engine's
// count where that allocator could not be installed.
long long memoriaMotor();
// The most it held since the last call with repoe (which starts the count again from now).
long long memoriaMotorMaxima(bool repoe = false);
// Registers the functions and the busy timeout on the open connection. A failure is the
// engine's, its text apart. nocaseAntigo: the comparison answers for NOCASE too, as it did in files made before the
// collation had a name of its own (for a connection that reads such a file and cannot
// convert it; see converteColacao).
platform::Resultado preparaLigacao(sqlite3* h, int busyTimeoutMs, bool nocaseAntigo = false);
// The collation and the functions alone (the program's extension for the sqlite3 shell).
platform::Resultado registaFuncoes(sqlite3* h);
// The ordering and equality of the collation: <0, 0, >0.
int comparaTexto(const QString& a, const QString& b);
// LIKE as registered: pattern with % and _, optional escape character.
bool semelhante(const QString& texto, const QString& padrao, QChar escape = QChar());

} // namespace db::sqlite
