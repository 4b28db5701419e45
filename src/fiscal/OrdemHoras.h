#pragma once
#include "fiscal/PortaFiscal.h"
#include "platform/Resultado.h"

#include <QString>
#include <QTimeZone>

namespace db {
class Connection;
class Recordset;
}

namespace fiscal {

// The clock that dated a series' saving times: the zone they are written in (wall times, no
// offset stored) and the instant now, in seconds.
struct RelogioSerie {
    QTimeZone zona;
    qint64 agora = 0;
};
// SQLite: this computer's zone and the program's clock (what dates a header there); PostgreSQL:
// the session's zone and the transaction's time on the server (a header is dated by it).
// A zone not known: the offset in force now. DbError on a failed read.
RelogioSerie relogioSerie(db::Connection& cn);

// Seconds `documento` was saved before `anterior` (0: not before), both "yyyy-MM-ddTHH:mm:ss"
// in r.zona, judged as instants: the hour the end of summer time repeats comes twice, and a
// saving time in it is the document's nearest r.agora (it was saved just now) and the
// predecessor's earlier reading (nothing stored says which). Across the change a document
// reads an earlier hour than the one before it and is no clock set back; a clock set back by
// hand is. A time that does not read is 1 second behind where its text sorts before.
qint64 segundosAtras(const QString& documento, const QString& anterior, const RelogioSerie& r);

// The system-entry time of a series only goes forward: a document saved before the one ahead
// of it in its series (a clock set back, or another till's set ahead) is not signed, since
// that time is part of the signed text and of what the tax authority reads. Empty when
// `documento` may follow `anterior`; else why not, with the ways on (a clock behind set right;
// a clock right: the series from the document ahead's time, or a new series with its AT code).
// Times as the chain reads them ("yyyy-MM-ddTHH:mm:ss"); one that is blank is not compared.
// The clock is read of cn only where the texts sort backwards.
QString horaRecua(db::Connection& cn, const Elo& documento, const Elo& anterior);

// How far behind its predecessor a saving time may be and still take the predecessor's: two
// sale points that took the series one after the other (on PostgreSQL each header is saved at
// its transaction's start, so the one numbered second may read earlier), or a clock a few
// minutes off. Further behind, the clock is wrong and the sale is refused.
constexpr qint64 kFolgaHoraSerie = 5 * 60;

// Before the chain is signed: the rows read of the document `numero` (its key `documento`)
// and its predecessor (the chain's columns). A document saved behind its predecessor by at
// most kFolgaHoraSerie takes the predecessor's saving time (its row written here: true, read
// the rows again); further behind, Recusada with horaRecua's reason. contaCorrente: the
// documents are current-account ones (CCorrente).
platform::ResultadoDe<bool> acertaHora(db::Connection& cn, const db::Recordset& lidas, qint32 tipo, qint32 numero, qint32 documento,
                                       bool contaCorrente);

} // namespace fiscal
