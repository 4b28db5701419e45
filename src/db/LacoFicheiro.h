#pragma once
#include "db/FicheirosVivos.h"
#include "platform/Resultado.h"

#include <QString>
#include <QtGlobal>

struct sqlite3;
struct sqlite3_stmt;
namespace db {
class Connection;
}

// What ties a SQLite connection to its company file besides the file's own inode: the
// journal ("-wal") and its index ("-shm") it opened with, and the file's contents. A copy
// written over the open file (cp onto the same inode, the sqlite3 shell's .restore, another
// company's file) keeps the inode, so the contents are confirmed at the start of each write
// unit: the company's mark (application_id, made with the company, never changed) and a
// count of write units (user_version, one more at every unit of the program's connections),
// read both through the engine and from the file on disk. The count never goes back on a
// file the program keeps, neither as the engine reads it nor on disk (a checkpoint only moves
// it on); a copy of an earlier moment, or of another file, shows it gone back or another mark.
namespace db::laco {

struct Companheiros {
    FicheiroVivo wal;
    FicheiroVivo shm;
    bool operator==(const Companheiros&) const = default;
};
// The files now at path + "-wal" and path + "-shm" (invalid when none).
Companheiros companheirosEm(const QString& path);

struct Conteudo {
    quint32 marca = 0;   // application_id
    quint32 geracao = 0; // user_version
    bool lido = false;
};
// As the engine reads them (inside the connection's transaction: its snapshot). guardadas,
// when given: two statements kept prepared between calls (the caller finalizes them).
Conteudo pelaLigacao(sqlite3* h, sqlite3_stmt** guardadas = nullptr);
// As the engine would read them, without a statement when the journal holds nothing the file
// lacks (the engine then reads the file itself): disco, the header on disk (noDisco), read
// before the call.
Conteudo vistaDoMotor(sqlite3* h, const Conteudo& disco, sqlite3_stmt** guardadas = nullptr);
// As the file's header on disk says them, read through the engine's own descriptor of the
// file (no descriptor opened or closed: the locks stay). lido false when the header is not a
// SQLite database's (the file emptied or overwritten by something else).
Conteudo noDisco(sqlite3* h);
// The file found rewritten under the connection, which holds the write lock: its journal
// ("-wal") and the index's header made void, so that no connection or later opener lays the
// journal's pages over the file now there. False when the journal could not be written.
bool esqueceDiario(sqlite3* h);
// Whether every page the journal holds is in the file already (a checkpoint ran to its end):
// its pages then say nothing the file does not, and what is found in the file is the file's.
bool diarioTodoNoFicheiro(sqlite3* h);
// What a connection last found in the file itself and in the journal's index: the file's
// header on disk, and how far checkpoints had gone then (the journal's salt, the frames in the
// file, the frames a checkpoint set out to write).
struct Visto {
    bool conhecido = false;
    unsigned char cabeca[100] = {};
    unsigned char sal[8] = {};
    quint32 noFicheiro = 0;
    quint32 tentados = 0;
    quint32 ultimo = 0;   // the journal's last frame then
    quint32 primeira = 0; // its newest frame of the first page then (0: none)
    quint32 geracao = 0; // the count the connection had read by then (kept by the caller)
};
// While connections hold the file only a checkpoint writes it, and only with the journal's own
// pages: a header on disk that none of them explains was written from outside (a copy over the
// open file), even where the journal still holds newer pages that the engine reads over it.
// Judged from the file's own header against what checkpoints wrote since visto: a header
// without the journal's mark is no checkpoint's; where the
// journal's newest first page is in the file, the file holds that page; where the header
// changed since visto, a checkpoint since must have written it from the journal's frames
// (none ran: nothing may have). Read through the engine's descriptors (no descriptor opened
// or closed). 1: written from outside; 0: the file's own (visto moved on to it); -1: not told
// now (a checkpoint moving meanwhile, the index being rebuilt). A read may meet a checkpoint
// under way writing the first page: semCheckpoint reads holding the engine's checkpointer lock
// (tried for a little while; -1 when not had), so that no checkpoint is writing meanwhile.
// The journal's frames are found through the index's own tables (memory): only the frames of
// the first page it names are read, and only those written since visto where it is the same
// journal. Nothing written since visto, the answer is visto's, from one read of the header.
int cabecaAlheia(sqlite3* h, Visto& visto, bool semCheckpoint = false);
// Whether the file's header on disk and the journal's index are still as visto saw them:
// nothing committed, checkpointed or written over the file since (one read of the header).
bool comoVisto(sqlite3* h, const Visto& visto);

// One more unit, inside the open transaction. False when the engine refused it.
bool avancaGeracao(sqlite3* h, quint32 geracao);

// Makes the company's mark (a random number other than 0) when the file has none: once,
// inside the caller's transaction, on SQLite only.
[[nodiscard]] platform::Resultado marcaEmpresa(db::Connection& cn);

// A copy of origem beside destino that carries destino's mark and a count of units past
// destino's (what the program's own restore puts in). Its name; a failure is the engine's, its
// text apart, and nothing is left of the copy.
platform::ResultadoDe<QString> copiaComMarcaDe(const QString& origem, const QString& destino);

// Whether another process holds the database file open (the engine's shared lock): 1 yes,
// 0 no, -1 unknown.
int outroProcessoAbriu(const QString& path);

// The journal or its index missing beside a file another process holds, and still so after up
// to limiteMs: deleted under a running sale point. The last one to close deletes both under its
// lock, and a first opener holds the file a moment before making them: neither lasts.
bool companheirosApagadosNoutro(const QString& path, int limiteMs);

// The company file deleted while the connection holds it (the process's descriptors are its
// last links): a copy of what the connection sees, made through the engine's backup into a
// new file beside where it was, whose name it answers. Once per file in the process: a second
// call answers the same name. A failure is the engine's, its text apart (the descriptor is
// then the only copy).
bool apagado(const FicheiroVivo& f);
platform::ResultadoDe<QString> guardaApagado(sqlite3* h, const QString& path, const FicheiroVivo& f);

// What the operator is told, in each case; nothing more is written to the file.
QString textoOutraEmpresa(const QString& path);
QString textoReescrito(const QString& path);
QString textoDiario(const QString& path, bool indice);
QString textoApagado(const QString& path, const QString& guardado, const QString& erro);
QString textoIndiceApagadoNoutro(const QString& path);

} // namespace db::laco
