#pragma once
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <cstdint>

class clsPostoVenda;
namespace db { class Connection; }

// What a credit note made from a paid sale gives back through the till, when its type posts
// no treasury movement of its own: each payment of the sale given back by its own kind (a card
// sale's credit note is a card refund), or the whole of it in cash when the operator pays it
// so, which is the only case that moves the drawer. The refunds are credits of the till
// account in the open session, tied to the credit note's current-account entry. UI thread.
namespace Devolucao {

// Whether the sale was paid, in part at least, by a kind that is not cash.
bool PagaNaoNumerario(db::Connection& cn, int32_t idVenda);

// The station's cash payment kind (its first payment slot that is cash), 0 when it has none.
int32_t TipoNumerario(const clsPostoVenda& posto);

// Posts the refunds of the credit note idNota made from idVenda, inside the caller's
// transaction. numerario: the cash kind to give everything back in, 0 to give each payment
// back by its own kind. Whether cash came out of the drawer; nothing posted (false) when the
// sale had no payment or the credit note's type posts its own. A refusal, or the engine's
// failure with the kind the connection gave it (never thrown).
platform::ResultadoDe<bool> Registar(db::Connection& cn, int32_t idVenda, int32_t idNota, int32_t caixa, int32_t sessao, const QDate& data,
                                     int32_t numerario, const QString& utilizador);

} // namespace Devolucao
