#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class Cls2004Numeracao;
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

// Whether a credit note of type tipo for reason motivo gives its money back through this writer:
// a credit note whose type posts no treasury movement of its own, not a discount voucher
// (reason 5: the customer's credit for a later sale).
bool PelaCaixa(const Cls2004Numeracao& tipo, int motivo);

// The most a credit note of the stored sales vendas gives back through the till: what they took
// there (their current-account entries' movements) less what their credit notes gave back,
// nota's own (the credit note itself once stored; 0 before) aside; never below zero. None (no
// bound) when vendas names none, as credit lines keyed in at the till. The one rule the screens
// ask before the save and the writer holds inside it. Throws the engine's failure.
std::optional<Currency> Limite(db::Connection& cn, const std::vector<int32_t>& vendas, int32_t nota = 0);

// The amounts valores given back in their order, each cut so that together they are no more
// than limite (all of them without one).
std::vector<Currency> Limita(const std::vector<Currency>& valores, std::optional<Currency> limite);

// The operator's question when the refund asked, pedido, is more than limite: give back the
// limit and leave the rest as the customer's credit, or store nothing.
QString PerguntaLimite(Currency pedido, Currency limite);

// The refusal of a refund above limite found inside the save (the sales' refunds changed since
// the question): nothing stored, and how to go on.
QString RecusaLimite(Currency limite);

// The payments of the stored sale idVenda as refunds: each by its own kind, from where the sale
// put it; or all of them in cash (numerario, the cash kind; 0: each by its own) from the till's
// account caixa. Not cut to the limit. Throws the engine's failure.
std::vector<Saida> DaVenda(db::Connection& cn, int32_t idVenda, int32_t caixa, int32_t numerario);

// What DaVenda gives back for a credit note of idVenda, cut to its Limite (nota as there): the
// figure the screen tells before the save and Registar posts. Throws the engine's failure.
std::vector<Saida> DaVendaLimitado(db::Connection& cn, int32_t idVenda, int32_t caixa, int32_t numerario, int32_t nota = 0);

// The sum of the amounts.
Currency Total(const std::vector<Saida>& saidas);

// The one writer of a credit note's refund, whichever key made the note: each amount above
// zero a credit of its till account in the open session, tied to the note's current-account
// entry, inside the caller's transaction. In all no more than the Limite of the sales it credits
// (by its credit rows), else refused with RecusaLimite and nothing posted: the screens cut the
// refund to it, asking, before the save. Nothing posted (false) when the note's type posts
// its treasury movements itself. Whether cash came out of the drawer; a refusal, or the
// engine's failure with the kind the connection gave it (never thrown).
platform::ResultadoDe<bool> Devolve(db::Connection& cn, int32_t idNota, const std::vector<Saida>& saidas, int32_t sessao, const QDate& data,
                                    const QString& utilizador);

// Posts the refunds of the credit note idNota made from idVenda through Devolve, inside the
// caller's transaction: DaVendaLimitado's. numerario: the cash kind to give everything back in,
// 0 to give each payment back by its own kind. previsto: the total the operator was told before
// the save; another figure now (the sale's refunds changed since) refuses with RecusaLimite.
// Whether cash came out of the drawer; nothing posted (false) when the sale had no payment or
// the credit note's type posts its own. A refusal, or the engine's failure with the kind the
// connection gave it (never thrown).
platform::ResultadoDe<bool> Registar(db::Connection& cn, int32_t idVenda, int32_t idNota, int32_t caixa, int32_t sessao, const QDate& data,
                                     int32_t numerario, const QString& utilizador, std::optional<Currency> previsto = std::nullopt);

} // namespace Devolucao
