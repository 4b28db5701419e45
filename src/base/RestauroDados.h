#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// A restore takes rows, never structure: the tables, indexes, triggers, functions, views,
// roles and rights are the program's own, made by the program for its version. A backup is
// read, never run: whatever it holds besides rows of the program's tables refuses it, named;
// its rows go into the program's structure through the program's own statements.
namespace base::restauro {

// The tables whose rows a restore takes: every table of cn's structure but those that
// describe the structure or the database itself (its signature, its mark, the text order
// probe), by lower-case name.
QStringList TabelasDados(db::Connection& cn);

// PostgreSQL. lista: what `pg_restore --list` writes of the backup; viva: the company database
// (the program's structure for this version). Each entry of the backup that is not the
// program's ("FUNCTION public f()", "TRIGGER public documento t", "ACL ...") goes in alheios.
bool AlheiosArquivo(const QByteArray& lista, db::Connection& viva, QStringList& alheios, QString* erro);
// dados: what `pg_restore --data-only --file=-` writes of the backup. Each table it brings is
// emptied and takes its rows, and its sequences their values, on viva inside the caller's
// unit. Anything in it but rows and sequence values refuses it before anything is written.
bool CarregaArquivo(const QByteArray& dados, db::Connection& viva, QString* erro);

// SQLite. copia: the backup, opened for reading only; estrutura: a file the program has just
// made for its version. Each object of the backup that is not the program's (a trigger, view,
// index or table, a column of a table) goes in alheios.
bool AlheiosSqlite(db::Connection& copia, db::Connection& estrutura, QStringList& alheios, QString* erro);
// The rows of the backup's tables into the same tables of destino (emptied first), inside the
// caller's unit.
bool CopiaLinhasSqlite(db::Connection& copia, db::Connection& destino, QString* erro);

// The refusal naming what a backup holds besides rows.
QString TextoAlheios(const QStringList& alheios);

} // namespace base::restauro
