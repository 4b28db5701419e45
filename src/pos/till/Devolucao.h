#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

class clsPostoVenda;
namespace db { class Connection; }

// What a credit note gives back through the till, when its type posts no treasury movement of
// its own, whichever key made it: one made from a stored sale gives each payment of the sale
// back by its own kind (a card sale's credit note is a card refund), or the whole of it in cash
// when the operator pays it so; one settled at the checkout gives back what its payment screen
// took. Only cash moves the drawer. The refunds are credits of the till account in the open
// session, tied to the credit note's current-account entry. UI thread.
namespace Devolucao {

// Whether the sale was paid, in part at least, by a kind that is not cash.
bool PagaNaoNumerario(db::Connection& cn, int32_t idVenda);

// The station's cash payment kind (its first payment slot that is cash), 0 when it has none.
int32_t TipoNumerario(const clsPostoVenda& posto);

// One amount a credit note gives back: the till account it leaves, its payment kind, whether
// that kind is cash (it then comes out of the drawer) and the movement's situation.
struct Saida {
    int32_t conta = 0;
    int32_t tipo = 0;
    Currency valor;
    bool numerario = false;
    int16_t situacao = 0;
};

// The one writer of a credit note's refund, whichever key made the note: each amount above
// zero a credit of its till account in the open session, tied to the note's current-account
// entry, inside the caller's transaction; in all no more than the sales it credits took
// through the till less what their other credit notes gave back (a sale on account gives
// nothing back). Nothing posted (false) when the note's type posts
// its treasury movements itself. Whether cash came out of the drawer; a refusal, or the
// engine's failure with the kind the connection gave it (never thrown).
platform::ResultadoDe<bool> Devolve(db::Connection& cn, int32_t idNota, const std::vector<Saida>& saidas, int32_t sessao, const QDate& data,
                                    const QString& utilizador);

// Posts the refunds of the credit note idNota made from idVenda through Devolve, inside the
// caller's transaction. numerario: the cash kind to give everything back in, 0 to give each payment
// back by its own kind. Whether cash came out of the drawer; nothing posted (false) when the
// sale had no payment or the credit note's type posts its own. A refusal, or the engine's
// failure with the kind the connection gave it (never thrown).
platform::ResultadoDe<bool> Registar(db::Connection& cn, int32_t idVenda, int32_t idNota, int32_t caixa, int32_t sessao, const QDate& data,
                                     int32_t numerario, const QString& utilizador);

} // namespace Devolucao
