#pragma once
#include <QString>

// The sale's statements that carry several writes in one round trip where the dialect allows
// it (cls2004MotorSQL::EscritasNumaInstrucao, PostgreSQL): spelt here, below the sale, from
// the fragments their owners give (the counter's and the series' order statements of the
// document type, the chain's columns of the signer). Each is sent only where that holds.
namespace db::juntas {

// " , r AS (...)": the next id of CCorrente's key taken ahead, read as IdCC.
QString reservaEntrada();
// The counter's statement (contador: moves it, returns NumUltDoc and DestTipoDoc) alone, with
// the entry's id reserved (reserva) or 0: NumUltDoc, DestTipoDoc, IdCCReservado.
QString contador(const QString& contador, bool reserva);
// The counter, the header's number (numero: the counter's new value as an expression, txtNum
// its text), the series' order check (ordem: a statement whose rows are documents out of
// order) and the signature's chain (colunas: the columns it reads of a document) in one:
// NumUltDoc, DestTipoDoc, IdCCReservado, the chain's columns and Fora (1: out of order), this
// document's row first, then the series' highest lower number's. Its values: the counter's,
// the order's, txtNum's, then the document's id, its type and its id again.
// documento: how the statement names the header ("?": bound, twice, as above; or the
// expression of the id of a header inserted before it in the same unit, taken once, and then
// not bound).
QString numeraComOrdemECadeia(const QString& contador, bool reserva, const QString& ordem, const QString& numero, const QString& txtNum,
                              const QString& colunas, const QString& documento = QStringLiteral("?"));
// The number written (actualiza: the UPDATE, values after the order's) with the series' order
// check and the chain read as above; then the values of type, id and number.
QString numeroComOrdemECadeia(const QString& ordem, const QString& actualiza, const QString& colunas);
// An account's taken lines deleted by their keys (marcas: "?, ?, ..."), what is left that no
// sale bills (resto: a DELETE), and its customer row, counting the lines deleted from the
// account (one moved to another meanwhile is not): values the account, the keys, resto's,
// the account.
QString tiraLinhasConta(const QString& marcas, const QString& resto);

} // namespace db::juntas
