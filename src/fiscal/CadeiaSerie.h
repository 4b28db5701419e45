#pragma once
#include "fiscal/RegistoEmitidos.h"
#include "fiscal/RegistoEmpresa.h"
#include "platform/Resultado.h"

#include <QString>
#include <QStringList>

class clsRSACrypto;
namespace db {
class Connection;
class Recordset;
}

// What a sale point confirms of a signing series before it chains a document onto it, and at
// start: the series' last signed document verifies with the company's public key over the
// text rebuilt from its row, no signed document carries a number the counter has not given,
// and the database is not behind what this sale point issued and printed (its own record,
// RegistoEmitidos). Where any of these fails, the series is stopped on this sale point: the
// message names the document or the numbers, nothing more is signed in it here, and the way
// on is a new series (the stop is kept in the sale point's record, so it survives a restart).
//
// The public key is the one of the sale point's folder (mykeyPU.pem): the sale points of a
// company share its key pair (a further sale point is made with copies of the first one's
// keys, and a folder given a pair never makes its own), so a document another sale point
// signed verifies with it too.
namespace CadeiaSerie {

// A series being signed in: its type, its code and its SAF-T name ("FS A").
struct Serie {
    qint32 tipo = 0;
    QString codigo;
    QString nome;
    bool contaCorrente = false; // its documents are current-account ones (CCorrente)
};

// Done when the series (type) is not stopped on this sale point for cn's company; Recusada
// with why it is. A stopped series signs nothing here; the supervisor makes a new one.
platform::Resultado SerieAberta(db::Connection& cn, qint32 tipo);
// Every series stopped on this sale point for cn's company, their messages.
QStringList SeriesParadas(db::Connection& cn);
// The highest number of the series (type) this sale point issued for cn's company, 0 when none.
qint32 UltimoEmitido(db::Connection& cn, qint32 tipo);

// Before document `numero` (IdDocumento, or IdCC, `documento`) is signed: lidas are the rows the signer
// read of it and of the highest lower number (columns InvoiceNo, Assinatura, DtEmitido,
// ValorTotal, Numero, DtGravar). Recusada with the reason when it may not be signed (the
// series stopped, the public key or the company's register unreadable).
platform::Resultado confereAntes(db::Connection& cn, clsRSACrypto& rsa, const Serie& s, qint32 numero, qint32 documento,
                                 const db::Recordset& lidas);
// What a signature leaves for the registers of issued numbers: the sale point's record's
// line, the company's register's entry, and the signed text (the next signature's previous
// document, known without reading it again).
struct Emitido {
    RegistoEmitidos::Entrada doPosto;
    RegistoEmpresa::Entrada daEmpresa;
    QString assinatura; // trimmed
    QString texto;
};
// The document signed with `assinatura` (the same rows as confereAntes), as the registers keep it.
Emitido emitido(db::Connection& cn, const Serie& s, qint32 numero, qint32 documento, const db::Recordset& lidas, const QString& assinatura);
// Written into the company's register and then this sale point's record, once the unit that
// signed it is stored and before anything prints it. Not written, the series is stopped on
// this sale point (Motor, the stop's message): nothing more is signed in it here.
platform::Resultado regista(db::Connection& cn, const Emitido& e);

// At start: the last signed document of each open series verified, the record compared with
// the database. Done when there is nothing to tell; Recusada with the messages of the series
// stopped (new ones and those stopped before) and of the record written again, a line each.
platform::Resultado confereArranque(db::Connection& cn);
// The notices of the company register's rows that do not verify (they stop nothing), found
// since the start before and told by the last confereArranque, once: one for the rows of a
// number written by one login, naming it. Taken, they are not given again.
QStringList AvisosForjadas();

// Every signed document of cn's company, of sales and of current accounts, verified with the
// company's public key over the text rebuilt from its row: the documents that fail, named
// ("FS A/2"), and how many were verified; or why they could not be verified (the public key
// unreadable, the database unread).
struct Verificados {
    QStringList falhas;
    qint64 quantos = 0;
};
platform::ResultadoDe<Verificados> verificaTudo(db::Connection& cn);

// The company's register of issued numbers (RegistoEmpresa) made where missing: on SQLite the
// file beside the company's, at the sale point's start; on PostgreSQL by the owner, outside
// any unit, once the company's roles exist. A failure says why it could not be made.
platform::Resultado preparaRegistoEmpresa(db::Connection& cn);

// Why cn's company has no register yet (made by its owner on PostgreSQL), for the start's
// log; empty when it has one or cannot have one (no mark).
QString semRegistoEmpresa(db::Connection& cn);

// Forgets what this process holds in memory (the record is read again); for tests.
void esquece();

} // namespace CadeiaSerie
