#pragma once
#include "platform/Resultado.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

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
// program's ("FUNCTION public f()", "TRIGGER public documento t", "ACL ...") is named in the
// answer (empty: none); the engine's failure when the live catalogue cannot be read.
platform::ResultadoDe<QStringList> AlheiosArquivo(const QByteArray& lista, db::Connection& viva);
// How far a restore's rows went: rows and tables put in, of how many. While the backup is
// read through before anything is written (lendo), the rows read so far, the totals unknown.
struct Progresso {
    qint64 linhas = 0, totalLinhas = 0;
    int tabelas = 0, totalTabelas = 0;
    bool lendo = false;
    // Once every row is in, the tables' indexes made again over them: how many of how many.
    int indices = 0, totalIndices = 0;
    bool indexando = false;
};
// Told as the rows go in; false gives the restore up (nothing of it stays).
using AvisoProgresso = std::function<bool(const Progresso&)>;
// "A repor as linhas: 1200 de 5000, 3 de 40 tabelas" (while reading: "A ler a cópia: ...";
// once the rows are in: "A refazer os índices: 4 de 30").
QString TextoProgresso(const Progresso& p);
// The operator's cancel, as the restore says it.
QString TextoCancelado();

// PostgreSQL. What `pg_restore --data-only --file=-` writes of the backup, handed to consome a
// piece at a time as the tool writes it (consome's false stops it); the tool's failure when it
// failed or was stopped.
using ConsomeDados = std::function<bool(const char* dados, qsizetype n)>;
using FonteArquivo = std::function<platform::Resultado(const ConsomeDados& consome)>;
// What a first reading of those rows found, nothing of them kept: each table they bring, its
// columns as the live table has them and its rows counted, and the sequences' values.
struct ArquivoDados {
    QString esquema;
    struct Tabela {
        QString nome;          // the program's table (lower case)
        QStringList colunas;   // in the backup's order
        qint64 linhas = 0;
        bool estrutura = false; // the structure's own rows (its signature, the mark): left as they are live
    };
    QList<Tabela> tabelas; // in the backup's order
    struct Valor {
        QString sequencia, numero;
        bool chamado = false;
    };
    QList<Valor> sequencias;
    qint64 linhas() const;
    int tabelasDados() const;
};
// Reads the rows through once, checking them, before anything is written: anything in them
// but rows of the program's tables and their sequences' values refuses the backup (Recusada);
// aviso's false gives it up (Cancelada); the tool's or the engine's failure otherwise.
platform::Resultado LeArquivo(const FonteArquivo& dados, db::Connection& viva, ArquivoDados& a, const AvisoProgresso& aviso);
// Reads them again into viva inside the caller's unit: each table a emptied and filled as
// the rows come (a table at a time by COPY, never held whole), then the sequences set. The
// rows must be what the first reading found, else nothing stays (Conflito). A row the engine
// refuses names its table, the engine's words apart.
platform::Resultado CarregaArquivo(const FonteArquivo& dados, const ArquivoDados& a, db::Connection& viva, const AvisoProgresso& aviso);

// SQLite. copia: the backup, opened for reading only; estrutura: a file the program has just
// made for its version. Each object of the backup that is not the program's (a trigger, view,
// index or table, a column of a table) is named in the answer (empty: none).
platform::ResultadoDe<QStringList> AlheiosSqlite(db::Connection& copia, db::Connection& estrutura);
// The rows of the backup's tables into the same tables of destino (emptied first), inside the
// caller's unit, by the engine from the backup attached to destino as `anexada` (attached
// before the unit, which the engine requires), a block at a time (never a table held whole).
// copia is the same backup, read for its columns and counts. aviso's false gives it up
// (Cancelada); a row the engine refuses names its table and rows, the engine's words apart.
platform::Resultado CopiaLinhasSqlite(db::Connection& copia, db::Connection& destino, const QString& anexada, const AvisoProgresso& aviso);

// The refusal naming what a backup holds besides rows.
QString TextoAlheios(const QStringList& alheios);

} // namespace base::restauro
