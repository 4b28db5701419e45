#pragma once
#include "platform/Resultado.h"

#include <QList>
#include <QString>

namespace db {
class Connection;
}

// The way on for a closed series: a sales document type whose series a restore closed (its
// numbers already printed elsewhere) goes on in a new series of the same document, with its
// own validation code from the tax authority (the ATCUD's first part).
namespace documents {

// A sales document type and its series, as the supervisor sees it.
struct SerieVenda {
    qint32 id = 0;
    QString codigo;    // "FS"
    QString serie;     // "A"
    QString descricao; // "Fatura Simplificada"
    qint64 ultimo = 0; // its last number
    bool parada = false; // closed, held or stopped on this sale point: no number is signed in it
    bool retida = false; // held on a sale point's word (not closed): a supervisor may lift it
    QString origem = {}; // a hold's: "pelo posto X (login Y do servidor, sessão Z) em 2027-01-04 10:00:00"
    QString texto() const; // "FS A - Fatura Simplificada (fechada no n.º 3)", "(retida no n.º 3)"
    QString textoComOrigem() const; // a hold's with who held it: "(retida no n.º 3 pelo posto ...)"
};

// The sales document types and their series, by code and series; the engine's failure when unread.
platform::ResultadoDe<QList<SerieVenda>> SeriesVenda(db::Connection& cn);

// Whether a type's series takes no more numbers: closed in the database (a restore closed it),
// held there, or stopped on this sale point. The one place that decides it for the series screens.
bool SerieParada(db::Connection& cn, qint32 idTipoDoc);

// The new series of a closed or stopped one: a row of its own, its settings and users those of
// the old type, numbering from 1, with its validation code and seal; the old one closed in the
// database when it was only stopped here; in one unit. The sale points find it by the
// document's code when their settings are read again. The new type's id; Recusada (nothing
// written) when the type is not a closed or stopped sales series, the series is empty, has
// characters a series may not have, already exists for the document or was used before (the
// history of restores), or the code is not letters and digits, or the code's writer refuses
// (supervisor: as GravaCodigoSerie); Motor when the engine failed.
platform::ResultadoDe<qint32> NovaSerie(db::Connection& cn, qint32 idFechada, const QString& serie, const QString& codigoAT, const QString& supervisor);

// The series' one writer of its validation code (PostgreSQL: the owner's kv_serie_codigo, the
// column refused to every other statement of a company login): a code in the AT's form that no
// other series has, onto a series that has not numbered with another (no number on its counter
// and no document of it). Who writes it: supervisor empty, the connection's own login, which
// only the database's owner may be on PostgreSQL (on SQLite, whoever holds the file: the
// command line); else that supervisor, logged in on this sale point, his answer to a challenge
// of the server judged by the server with his level (SQLite: the operator in session, a
// supervisor). Recusada with the reason.
// selo: the series' seal made with the code (PostgreSQL: written with it, on a series that has
// not numbered; made here over the series' row when not given, as the server refuses a code
// without one; SQLite: the caller writes it).
platform::Resultado GravaCodigoSerie(db::Connection& cn, qint32 idTipoDoc, const QString& codigo, const QString& supervisor = {}, const QString& selo = {});

// The series closed for every sale point, its counter raised to ultimo (PostgreSQL: the owner's
// kv_serie_fecha, for the owner or the supervisor, as GravaCodigoSerie). Recusada with the reason.
platform::Resultado FechaSerie(db::Connection& cn, qint32 idTipoDoc, qint64 ultimo, const QString& supervisor = {});

// A sale point's own finding that the database lost numbers it printed in the series, up to
// ultimo: the series held for every sale point (not closed: a supervisor lifts the hold or
// replaces the series), at once. PostgreSQL: the owner's kv_serie_fecha on the sale login's word,
// which refuses a number below the counter or one the database holds above it (the owner's own
// connection closes it). Recusada with the reason.
platform::Resultado RetemSerie(db::Connection& cn, qint32 idTipoDoc, qint64 ultimo);

// The hold of a series lifted (the finding was wrong): by supervisor, logged in on this sale
// point, judged as GravaCodigoSerie judges him, or (supervisor empty) by the connection's own
// login, the owner's alone on PostgreSQL. The series numbers on from its counter. What the
// supervisor is told of it: the sale points sell on, or (numbers above the counter found
// printed) the sale point that printed them stays stopped, the register holds it again, and
// the way on is a new series.
// Recusada when the series is closed (it never reopens), not held, or the supervisor not taken.
platform::ResultadoDe<QString> LevantaRetencao(db::Connection& cn, qint32 idTipoDoc, const QString& supervisor);

// A further sale point's own series of a document, beside the open one it is made from (which
// goes on numbering on the other sale points): the same row, checks and unit as NovaSerie.
platform::ResultadoDe<qint32> SerieDoPosto(db::Connection& cn, qint32 idModelo, const QString& serie, const QString& codigoAT, const QString& supervisor);

} // namespace documents
