#pragma once
// Another process on a SQLite file the program holds, as a technician's shell, a second sale
// point or a backup tool would be.
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace kvtest {

// The sqlite3 command runs sql on the file and ends. Its output, trimmed; empty with *erro
// (its error output and exit code) when it failed. comExtensao: the shell first loads the
// program's extension of this build (extensaoTexto()), as a technician does; without it the
// shell knows nothing of the program's text collation.
QString sqliteExterno(const QString& ficheiro, const QString& sql, QString* erro = nullptr, bool comExtensao = true);
// The program's extension for the sqlite3 shell, as built beside the program.
QString extensaoTexto();

// The statement run by the engine's own client outside the program (sqlite3 on cn's file, psql
// on its database as its login): false with its error output.
bool clienteExterno(const db::Connection& cn, const QString& sql, QString& erro);

// PostgreSQL: the engine's client tool (pg_dump, pg_restore...) run on the database and as the
// login of the connection string `ligacao`, with argumentos after them: empty when it ended
// well, else the tool, its exit code and its error output.
QString ferramentaPostgres(const QString& ligacao, const QString& programa, const QStringList& argumentos);

// PostgreSQL: what a sale point's login puts from psql in every schema it may make objects in
// (its session's own temporary one included, which goes with that session) to take the
// engine's place in others' statements: upper(varchar) and ">" on numeric and integer (exact
// matches that beat the engine's wherever the schema is searched), each failing any statement
// it runs in. True once made (cn's login).
bool armadilhaTrabalho(const db::Connection& cn, QString& erro);
// The schemas cn's login may make objects in, other than its session's temporary one (-1:
// unread): none.
int esquemasEscreviveis(const db::Connection& cn);

// The inode of a file, 0 when it is not there: a journal removed and made again has another.
quint64 inode(const QString& ficheiro);

// The locks held on a SQLite file's lock bytes (a database's pending, reserved and shared
// range; a -shm's slots and in-use byte) by anyone, this process included, as another process
// would find them: asked byte by byte through a description of its own (F_OFD_GETLK), then
// closed. "READ 128 128" per run of bytes under one kind of lock.
QStringList bloqueiosNoFicheiro(const QString& ficheiro);

// Two connections of the program open on the file (the second after the first has written),
// then another process reads it and ends, then the program writes through each: the other
// process sees every write, and the -wal and -shm the program writes into are still the
// file's own (none removed under it). insercao adds one row that contagem counts.
void confirmaLeitorExterno(const QString& ficheiro, const QString& insercao, const QString& contagem);

} // namespace kvtest
