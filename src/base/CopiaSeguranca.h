#pragma once
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "base/RestauroDados.h"

// Database backups with each engine's own tool, and ZIP files.
//   SQLite: the engine's backup into a new file (a page copy of one consistent read while the
//   program runs, synced before it is checked).
//   PostgreSQL: pg_dump in its custom format; the password goes to the child process in
//   PGPASSWORD, never on its command line.
// Nothing here shows anything; the backup, its check and the restore answer a
// platform::Resultado, the ZIP files false and a text.
namespace CopiaSeguranca {

// How far a backup went. PostgreSQL: the tables whose rows pg_dump has written, of the
// company's tables (read from the catalogue before it starts; 0 when they could not be), the
// one it is on by name. SQLite: the engine's pages copied, of the file's.
struct ProgressoCopia {
    int tabelas = 0, totalTabelas = 0;
    QString tabela;
    qint64 paginas = 0, totalPaginas = 0;
};
using AvisoCopia = std::function<void(const ProgressoCopia&)>;
// "A copiar as linhas: 3 de 40 tabelas (documento)"; SQLite "A copiar as páginas: 120 de 480 (25%)".
QString TextoProgressoCopia(const ProgressoCopia& p);

// Backs the database of the connection string up into destino. The backup is written under a
// temporary name in the same folder, checked by opening it (VerificaCopia), sealed with the
// company's secret (SeloCopia: the seal beside it) and only then renamed over destino; on any failure (folder not writable, disk full, the check, a cancel)
// the temporary file is removed, an earlier destino stays as it was, and the failure says why
// (refused: a destination or a login that cannot make it; cancelled; else the engine's, the
// disk's or pg_dump's, their words apart).
// cancelar, when set, is asked while pg_dump runs; aviso, when set, told as the backup goes.
platform::Resultado CopiaBaseDados(const QString& connectionString, const QString& destino);
platform::Resultado CopiaBaseDados(const db::ConnectionParams& p, const QString& destino, const std::function<bool()>& cancelar = {},
                                   const AvisoCopia& aviso = {});
// A backup file opens as a database of that engine: SQLite's quick check answers "ok";
// PostgreSQL's archive lists whole (pg_restore --list).
platform::Resultado VerificaCopia(const QString& ficheiro, db::Engine motor);

// The database a backup job names, on the server of the main connection: PostgreSQL the
// database of that name; SQLite the file of that name in the main database file's folder (with
// the main file's suffix when the name has none), which must exist. Refused, naming the
// database, when the name cannot be one there (a path, "=" or a leading "-") or the file is not there.
platform::ResultadoDe<db::ConnectionParams> BaseDadosNomeada(const db::ConnectionParams& principal, const QString& nome);
// The names of the server's databases that a job's wildcard entry matches ("*" and "?" as
// "%" and "_" of LIKE), in name order, the server's own databases left out; the engine's
// failure when they cannot be listed.
platform::ResultadoDe<QStringList> BasesDadosQueCombinam(const QString& ligacaoPrincipal, const QString& padrao);
// A signed document of the live database that a backup does not hold: a restore would remove
// it, though its number, signature and ATCUD are already on paper.
struct DocumentoPerdido {
    QString numero;   // as signed ("FS A/21")
    QString data;     // issue date
    QString operador; // who issued it, at whichever sale point
    QString total;    // its total ("4,40 €"): what the till's drawer holds of it
    QString caixa;    // the till of its session (empty: none)
    bool operator==(const DocumentoPerdido&) const = default;
};
// A series that loses signed documents, and the highest number ever issued in it (read from
// the live database before the restore): no number up to it is given again. A series of
// sales documents is closed there (the next one's signature would chain to a document the
// database no longer has): selling goes on in a new series with its own ATCUD code. A series
// of receipts only goes on past that number.
struct SerieFechada {
    qint32 idTipo = 0;
    QString serie;           // "FS A"
    QString codigo, letra;   // its type's CodTipoDoc and SerieTipoDoc ("FS", "A")
    qint64 ultimo = 0;
    bool documentos = false; // sales documents among the lost: the series is closed
};
// One row of the company's history of restores (table HistoricoRestauros): a series a restore
// closed (fechada) or moved past its highest number, or, tipo 0, a restore that touched none.
struct LinhaHistorico {
    qint64 numero = 0; // the restore's number in the company, 1, 2...
    QString data, copia, quem;
    qint32 tipo = 0;
    QString codigo, serie; // "FS", "A"
    qint64 ultimo = 0;
    bool fechada = false;
    bool operator==(const LinhaHistorico&) const = default;
};
// The row of a document type of the live database, as it is (columns and values).
struct LinhaTipo {
    qint32 tipo = 0;
    QStringList colunas;
    QVariantList valores;
};
// The series state (TipoDocumento.StSerieTipoDoc) a restore leaves on a series of sales
// documents that lost printed ones; the numbering refuses it.
constexpr qint16 kEstadoSerieFechada = 9;

// A backup as a restore takes it: its bytes read once, through one descriptor, into a file of
// the restore's own (a folder of this program's for its user alone, the file 0600), digested as
// they are copied. The seal is checked over that digest and only that file is read from then
// on: nothing written into the backup afterwards reaches the company. Its folder goes with it.
class CopiaLida;

// What a restore of a backup would do to the live database, told before it is done.
struct Reposicao {
    QStringList outrosPostos;         // other sale points (other processes) using the database now
    QList<DocumentoPerdido> perdidos; // every sale point's signed documents the backup lacks
    QList<SerieFechada> series;
    // The series closed in the live database (an earlier restore closed them): closed again in
    // the restored one, whatever the backup says.
    QList<qint32> fechadas;
    // Every series' highest number taken in the live database (its counter, or a higher signed
    // number): the restored database keeps it, so that a later restore of an older backup
    // still knows it.
    QMap<qint32, qint64> contadores;
    // The live database's history of restores, carried into the restored one with this restore
    // added; and the live rows of the types that lose sales documents, put back closed where
    // the backup lacks them (a series made after the backup), so their names and numbers are
    // never given again.
    QList<LinhaHistorico> historico;
    QList<LinhaTipo> tipos;
    // The owner said the backup came from outside the program: taken without the company's seal.
    bool deFora = false;
    // The backup's bytes the analysis read and checked; the restore of this analysis takes
    // these same bytes.
    std::shared_ptr<const CopiaLida> lida;
    // A backup taken on the owner's word (deFora): its signed documents that the company's
    // public key does not confirm (another company's, or changed after they were signed),
    // named ("FS A/1"), which the restore would bring in. SQLite only: on PostgreSQL the
    // archive's rows are checked once they are in, inside the restore's unit, and refuse it.
    QStringList alheios;
    // The supervisor's question: what is lost, what is closed.
    QString pergunta(const QString& ficheiro) const;
    // The lost documents, one a line, written whole into a file of the sale point's folder (the
    // backup's folder without one) that the question names: its path, empty when not written.
    QString ficheiroPerdidos(const QString& ficheiro) const;
    // After the restore: each series and how selling goes on.
    QString fecho() const;
    // A short code for this restore of ficheiro taking away exactly these documents (the
    // owner's command asks it back before it restores).
    QString codigo(const QString& ficheiro) const;
};
// The signed documents of a company database (cn) that the company's public key does not
// confirm, named; or why they could not be checked. The area that signs gives it at the
// program's start (it sits above this one); unset, a backup taken on the owner's word is not
// checked for them.
using VerificaAssinados = std::function<platform::ResultadoDe<QStringList>(db::Connection& cn)>;
void DefineVerificaAssinados(VerificaAssinados verifica);

// Compares the backup with the live database of the connection string: what the restore would
// do. Refused when the restore would refuse the backup: without the company's seal (SeloCopia)
// unless deFora (the owner's word that it came from outside the program), damaged, of another
// company, or holding anything but rows; the engine's failure when either cannot be read.
platform::ResultadoDe<Reposicao> AnalisaReposicao(const QString& ficheiro, const QString& connectionString, bool deFora = false);

// How far a restore went, told as it goes; false from it gives the restore up.
using ProgressoRestauro = base::restauro::Progresso;
using AvisoRestauro = base::restauro::AvisoProgresso;

// Puts a backup back into the database of the connection string, which may be in use by
// connections of this program and of other processes; any failure leaves it as it was, and
// says so naming the backup and why: refused (the checks below), cancelled, another restore
// or another sale point's open sale in the way (Conflito), else the engine's, the disk's or
// pg_restore's failure, their words apart. Both engines: the backup is read once (CopiaLida; the
// analysis's own when `aceite` read this file), its seal checked over those bytes, and only they
// are read from then on. SQLite: that copy is opened for reading only, and checked (the engine's check, the company's tables, the signature of this program's
// structure, no trigger, view, index, table or column that is not the program's); its rows go
// into a file the program makes for its version beside the live one, which only then goes into
// the live file by the engine's backup, one write transaction the open connections see as any
// other.
// PostgreSQL: only the database's owner restores; the backup's table of contents is read
// first and anything in it but the program's objects and their rows refuses it; its rows go
// into the program's structure in one unit of the owner's connection.
// Both engines: a backup brings rows only; nothing in it runs (TextoAlheios names what it
// holds besides them). A backup without the company's seal, or whose seal fails, is refused
// unless `aceite` says the owner took it as one from outside the program (deFora).
// Refused while another sale point uses the database (named), and when it would remove signed
// documents other than those of `aceite` (the analysis the supervisor saw and went on with).
// The series that lose documents get their highest number issued in the same transaction that
// puts the backup in (SQLite: in the copy before it goes in; PostgreSQL: in the unit that puts
// the rows in): a failure leaves the old database whole.
// The rows stream from the backup into the tables, never held whole: no limit but the disk's.
// aviso (when given) is told the rows and tables put in, of how many, as they go in; its false
// gives the restore up, which leaves the database as it was.
// *feita (when given) gets what was done.
// Series closed in the live database stay closed in the restored one.
// quem: who restores, as the history of restores records it.
platform::Resultado RestauraBaseDados(const QString& ficheiro, const QString& connectionString, const Reposicao* aceite = nullptr,
                                      Reposicao* feita = nullptr, const QString& quem = {}, const AvisoRestauro& aviso = {});

// The company's history of restores, oldest first (empty when the database has none yet); the
// engine's failure when it cannot be read.
platform::ResultadoDe<QList<LinhaHistorico>> LeHistoricoRestauros(db::Connection& cn);

// A sale point and the restores: what it knew when it read the database (at start, and when its
// settings are read again), against what the database says before each sale. RestauroDesde is
// empty while they agree; else the message that the database was put back since (by the
// program's restore, or replaced from outside), after which the sale point knows it.
void ConheceRestauros(db::Connection& cn);
QString RestauroDesde(db::Connection& cn);
// The read RestauroDesde makes (for sending it ahead with a sale's other reads).
db::Connection::Instrucao LeituraRestauros();
// Why a sale point's login may not restore on PostgreSQL, and the owner's command that does.
QString TextoSoDono(const db::ConnectionParams& p);

// The copy a SQLite restore killed half-way left beside the live file vivo (as large as the
// database), removed with its journals at once: the restoring process holds the copy's owner
// file locked for the whole restore, so a copy whose owner file nobody holds has no live
// owner; never one a restore still going holds. (A copy without an owner file, from an
// earlier version, only when its journals are unlocked and it was written over a minute ago.)
// True when one was removed.
bool RemoveRestauroInterrompido(const QString& vivo);
// The folders of backups read by restores that were killed half-way (CopiaLida) in pasta,
// removed; never one a process still holds. How many were removed.
int RemoveLeiturasAbandonadas(const QString& pasta);

// A new SQLite company file `ficheiro` (which must not exist), opened on cn: the structure this
// version makes, kept once a process, with marks and date of its own as a database made anew.
// The disk's or the engine's failure otherwise, the file absent or as it was.
platform::Resultado EmpresaNovaSQLite(db::Connection& cn, const QString& ficheiro);

// The PostgreSQL tool by name ("pg_dump", "pg_restore"): on PATH, else the newest
// /usr/lib/postgresql/<version>/bin; empty when none.
QString FerramentaPostgres(const QString& nome);

// Compresses the files into zip (replaced when it exists; a failure keeps the earlier one).
// No file to put in, or a destination that is no file's place, is refused; a copy, write or
// full disk that fails is the system's or the engine's failure, told in the classic
// component's texts (TextoErroZIP) with the system's words apart. estado is told each file as
// it completes: name, size, compressed size, file percent, total percent.
using EstadoZIP = std::function<void(const QString& ficheiro, qint64 tamanho, qint64 comprimido, double pctFicheiro,
                                     double pctTotal, bool completo)>;
platform::Resultado CompactaFicheiros(const QString& zip, const QStringList& ficheiros, const EstadoZIP& estado);
// The file names inside a ZIP file (tests, restore); empty when it cannot be read.
QStringList ConteudoZIP(const QString& zip);
// Extracts one entry of a ZIP file into destino, which is replaced only once the entry reads whole.
// A file that is no ZIP, or without the entry, is refused; a read or write that fails is the
// system's failure.
platform::Resultado ExtraiZIP(const QString& zip, const QString& entrada, const QString& destino);

// The texts of the component's error codes: 212 no files, 214 destination not writable, 221
// destination invalid, 234 disk full, any other with its description.
QString TextoErroZIP(int codigo, const QString& descricao);

} // namespace CopiaSeguranca
