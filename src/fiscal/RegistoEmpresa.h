#pragma once
#include "platform/Resultado.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

namespace db {
class Connection;
}

// The company's register of the signed numbers its sale points issued, kept outside every copy
// of the company database so that no database put back (a restore, an older copy, a dump read
// in again) hides a number a ticket already showed. Every sale point of the company appends to
// it once a document's unit is stored and before its ticket prints, and reads it before a
// number is taken.
//
// PostgreSQL: a database of its own on the company's server (see nomeBase), made and brought
// up by the owner with the company (prepara); the sale group may only read it and add rows
// through the owner's function RegistaNumero (no INSERT, UPDATE, DELETE or TRUNCATE is
// granted), which takes a document's number only after the row its signed text chains onto,
// computes the digest and records the login and the server's time itself. The company's
// public key is kept in it by the owner (ChavePublica). No backup of the company holds it, no
// restore of the company touches it.
// SQLite: a file of its own beside the company file, named by the company's mark, made at the
// sale point's start; its triggers refuse any change or removal of a row.
// On both, a row is believed only where its signature verifies with the company's key over the
// text it keeps (a row from any other client is written by whoever holds the file or the login):
// the reader checks that (CadeiaSerie), and a number may hold more than one row.
//
// A register not made yet (an older company whose owner has not brought it up) is Ausente: the
// sale point's own record (RegistoEmitidos) is then the only witness.
namespace RegistoEmpresa {

// PostgreSQL: the types a sale login may name to the register beyond those its owner named
// (series made since the owner's last run).
constexpr int kSeriesPorLogin = 200;

struct Entrada {
    QString empresa; // the company's mark (MarcaBaseDados)
    qint32 tipo = 0; // IdTipoDoc
    QString serie;   // "FS A"
    qint32 numero = 0;
    QString data;    // issue date, yyyy-MM-dd
    QString total;   // the document's total as stored
    QString posto;   // the sale point that signed it
    QString resumo;  // resumo(): its signature and signed text (made by the register's writer)
    QString assinatura; // the document's signature, trimmed
    QString texto;      // the text it signs: the row is a fact only where it verifies
    QString login;      // read: the login that wrote the row (PostgreSQL: the server's)
    QString gravado;    // read: when (the server's time)
    // ultima() on PostgreSQL: the server's WAL position and the register's identity (as
    // identidade() says it) when it was read, with or without a row.
    QString wal = {};
    QString identidadeLida = {};
};

// The database of the register of the company database `base` (PostgreSQL): "<base>_registo",
// shortened with a digest of the whole where the server's 63 bytes would not hold it.
QString nomeBase(const QString& base);
// The file of the register of the company file `ficheiro` whose mark is `marca` (SQLite).
QString ficheiro(const QString& ficheiroEmpresa, const QString& marca);

// The register's second place on this sale point for the company of mark `marca`: a file of
// the machine's settings folder (outside the shop folder, so no copy of that folder put back
// carries it), one per sale point folder, in the format of the sale point's record
// (RegistoEmitidos). Empty without a mark or a sale point folder (as the record).
QString copia(const QString& marca);

// Made where missing and its rights given: on PostgreSQL by the owner of the company on cn
// (outside any unit: a database is made on its own), after the company's roles exist; on
// SQLite the file beside cn's.
// chave: the company's public key (PEM), kept by the owner where the register keeps none.
platform::Resultado prepara(db::Connection& cn, const QString& marca, const QString& chave = {});

// The register of cn's company, opened once per process and company and kept; nullptr when it
// is not made (an older company) or cn's company has no mark; the failure when it cannot be
// opened.
platform::ResultadoDe<db::Connection*> abre(db::Connection& cn, const QString& marca);

// The highest entry of the series (numero 0 when none).
platform::ResultadoDe<Entrada> ultima(db::Connection& reg, const QString& empresa, qint32 tipo);
// The entries of the series from number `desde` on, by number.
platform::ResultadoDe<QList<Entrada>> desde(db::Connection& reg, const QString& empresa, qint32 tipo, qint32 desde);
// At most `limite` entries of the series after (de, resumo) on, by number and digest (from
// number de on with resumo empty): one page of a list read a page at a time (its size never
// set by the numbers the rows hold).
platform::ResultadoDe<QList<Entrada>> pagina(db::Connection& reg, const QString& empresa, qint32 tipo, qint32 de, const QString& resumo, int limite);
// The highest entry of the series numbered `ate` or below (numero 0 when none).
platform::ResultadoDe<Entrada> ultimaAte(db::Connection& reg, const QString& empresa, qint32 tipo, qint32 ate);
// The entries of the series numbered from `de` to `ate`, by number.
platform::ResultadoDe<QList<Entrada>> entre(db::Connection& reg, const QString& empresa, qint32 tipo, qint32 de, qint32 ate);
// The entries appended, in one unit, each with its digest made by the writer: an entry already
// there with the same digest counts as written (another sale point appended it); one there
// with another digest that `conta` takes as the company's (none given: any) fails the whole
// (refused; nothing of them then written). PostgreSQL's writer also refuses an entry whose
// signed text does not name its number or does not chain onto the row before.
platform::Resultado acrescenta(db::Connection& reg, const QList<Entrada>& entradas,
                               const std::function<bool(const Entrada&)>& conta = {});
// The entry numbered `numero` with digest `resumo`, where the register holds it: found by its
// key, whatever else the number holds.
platform::ResultadoDe<std::optional<Entrada>> comResumo(db::Connection& reg, const QString& empresa, qint32 tipo, qint32 numero, const QString& resumo);
// The entries numbered from `de` to `ate` whose digest is one of `resumos`, by number.
platform::ResultadoDe<QList<Entrada>> comResumos(db::Connection& reg, const QString& empresa, qint32 tipo, qint32 de, qint32 ate,
                                                 const QStringList& resumos);
// The numbers from `de` to `ate` the register holds any entry at.
platform::ResultadoDe<QList<qint32>> numeros(db::Connection& reg, const QString& empresa, qint32 tipo, qint32 de, qint32 ate);
// The entries numbered `numero` handed to `cada` a page at a time, until it answers false: true
// when it ended so or met every row, false where the number holds more rows than are read
// (20,000; none of them can be told from the company's but by its signature).
platform::ResultadoDe<bool> percorreNumero(db::Connection& reg, const QString& empresa, qint32 tipo, qint32 numero,
                                           const std::function<bool(const Entrada&)>& cada);
// Every entry of the company, a page at a time, by type, number and digest.
platform::Resultado percorre(db::Connection& reg, const QString& empresa, const std::function<void(const Entrada&)>& cada);
// SQLite: the entries removed (each by its key), in one unit; the caller has found that none of
// them verifies. PostgreSQL's rows are removed only by the owner of the register's database.
platform::Resultado apagaForjadas(db::Connection& reg, const QList<Entrada>& linhas);
// The company's public key as its owner left it in the register (PostgreSQL); empty where it
// keeps none (SQLite, or a register not brought up since).
QString chavePublica(db::Connection& reg);
// PostgreSQL: the register as it is now, its database's and its table's identities (a
// pg_restore of it, or the register made again, changes them); empty on SQLite or unread.
QString identidade(db::Connection& reg);

// PostgreSQL: the server's system identifier (empty where the login may not read it, or on
// SQLite): one WAL position is comparable with another only on the same one.
QString sistema(db::Connection& reg);

// PostgreSQL: ultima() of the series of a sale about to be made, sent now on the register cn's
// company opened before, its answer left for the ultima() that asks it (the register is on a
// connection of its own: its round trip runs while the sale's go). Nothing when the register
// was not opened yet, on SQLite, or with a read already waiting.
void adiantaUltima(db::Connection& cn, qint32 tipo);
// What adiantaUltima sent and nobody asked, dropped: no later read is served from it.
void largaAdiantada(db::Connection& cn);

// The digest kept of a signed document: its signature and the text it signs (SHA-256, hex), so
// that a signed row rewritten after its signature is found by the digest alone.
QString resumo(const QString& assinatura, const QString& texto);

// This sale point as the register names it: machine and folder.
QString postoActual();

// The total as a ticket shows it ("2,20").
QString totalLegivel(const QString& total);

// Forgets the registers opened (for tests: a register removed or made again).
void esquece();

} // namespace RegistoEmpresa
