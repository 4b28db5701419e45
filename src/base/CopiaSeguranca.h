#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

#include "db/ConnectionString.h"

// Database backups with each engine's own tool, and ZIP files.
//   SQLite: "VACUUM INTO" a new file (a consistent copy while the program runs).
//   PostgreSQL: pg_dump in its custom format; the password goes to the child process in
//   PGPASSWORD, never on its command line.
// Nothing here shows anything; failures come back as false and a text.
namespace CopiaSeguranca {

// Backs the database of the connection string up into destino. The backup is written under a
// temporary name in the same folder, checked by opening it (VerificaCopia) and only then
// renamed over destino; on any failure (folder not writable, disk full, the check, a cancel)
// the temporary file is removed, an earlier destino stays as it was, and *erro says why.
// cancelar, when set, is asked while pg_dump runs.
bool CopiaBaseDados(const QString& connectionString, const QString& destino, QString* erro);
bool CopiaBaseDados(const db::ConnectionParams& p, const QString& destino, QString* erro,
                    const std::function<bool()>& cancelar = {});
// A backup file opens as a database of that engine: SQLite's quick check answers "ok";
// PostgreSQL's archive lists whole (pg_restore --list).
bool VerificaCopia(const QString& ficheiro, db::Engine motor, QString* erro);

// The database a backup job names, on the server of the main connection: PostgreSQL the
// database of that name; SQLite the file of that name in the main database file's folder (with
// the main file's suffix when the name has none), which must exist. False with *erro naming
// the database when the name cannot be one there (a path, "=" or a leading "-").
bool BaseDadosNomeada(const db::ConnectionParams& principal, const QString& nome, db::ConnectionParams& out,
                      QString* erro);
// The names of the server's databases that a job's wildcard entry matches ("*" and "?" as
// "%" and "_" of LIKE), in name order, the server's own databases left out. False with *erro
// when they cannot be listed.
bool BasesDadosQueCombinam(const QString& ligacaoPrincipal, const QString& padrao, QStringList& nomes, QString* erro);
// Puts a backup back into the database of the connection string, which may be in use by
// connections of this program and of other processes; any failure leaves it as it was, with
// *erro naming the backup and saying why. SQLite: the backup is copied beside the live file and
// checked there (the engine's integrity check, the company's tables, the signature of this
// program's structure, then brought up to this version), and only then put into the live file
// by the engine's backup, one write transaction that the open connections see as any other.
// PostgreSQL: pg_restore in one transaction that stops at the first error.
bool RestauraBaseDados(const QString& ficheiro, const QString& connectionString, QString* erro);
// The copy a SQLite restore killed half-way left beside the live file vivo (as large as the
// database), removed with its journals at once: the restoring process holds the copy's owner
// file locked for the whole restore, so a copy whose owner file nobody holds has no live
// owner; never one a restore still going holds. (A copy without an owner file, from an
// earlier version, only when its journals are unlocked and it was written over a minute ago.)
// True when one was removed.
bool RemoveRestauroInterrompido(const QString& vivo);

// The PostgreSQL tool by name ("pg_dump", "pg_restore"): on PATH, else the newest
// /usr/lib/postgresql/<version>/bin; empty when none.
QString FerramentaPostgres(const QString& nome);

// Compresses the files into zip (replaced when it exists). The answer is 0, or the classic
// component's error code: 212 no files, 214 destination not writable, 221 destination
// invalid, 234 disk full; any other failure gives 1 with *descricao. estado is told each file
// as it completes: name, size, compressed size, file percent, total percent.
using EstadoZIP = std::function<void(const QString& ficheiro, qint64 tamanho, qint64 comprimido, double pctFicheiro,
                                     double pctTotal, bool completo)>;
int CompactaFicheiros(const QString& zip, const QStringList& ficheiros, const EstadoZIP& estado,
                      QString* descricao);
// The file names inside a ZIP file (tests, restore); empty when it cannot be read.
QStringList ConteudoZIP(const QString& zip);
// Extracts one entry of a ZIP file into destino, which is replaced only once the entry reads whole.
bool ExtraiZIP(const QString& zip, const QString& entrada, const QString& destino, QString* erro);

// The texts of the component's error codes.
QString TextoErroZIP(int codigo, const QString& descricao);

} // namespace CopiaSeguranca
