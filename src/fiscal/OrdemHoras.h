#pragma once
#include "fiscal/PortaFiscal.h"
#include "platform/Resultado.h"

#include <QString>

namespace db {
class Connection;
class Recordset;
}

namespace fiscal {

// The system-entry time of a series only goes forward: a document saved before the one ahead
// of it in its series (a clock set back, or another till's set ahead) is not signed, since
// that time is part of the signed text and of what the tax authority reads. Empty when
// `documento` may follow `anterior`; else why not, with the ways on (a clock behind set right;
// a clock right: the series from the document ahead's time, or a new series with its AT code).
// Times as the chain reads them ("yyyy-MM-ddTHH:mm:ss"); one that is blank is not compared.
QString horaRecua(const Elo& documento, const Elo& anterior);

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
