#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

class clsPostoVenda;
class clsSessao;
namespace db { class Connection; }

// Closing a till session, without the screen: the session's sums on the till's treasury
// account, the totals of its movements per payment kind and of its documents per VAT rate
// (all summed by the database, never by loading rows), the open-tables check, and the close
// itself: the optional closing movement and the session row in one transaction.
// Database errors reach the caller as db::DbError unless said otherwise. UI thread only.
namespace FechoCaixa {

// The movements that are cash in the drawer, by their situation; every other movement of
// the till account (card, cheque, ...) is money the drawer never holds.
inline constexpr const char* kCondNumerario = "SituacaoMov IN (1, 5, 6)";

// A payment kind other than cash on the till account in the session: what came in and went
// out by it (its own closing movements left out).
struct OutroValor {
    int32_t tipo = 0;
    QString codigo, descricao;
    Currency entradas, saidas;
    Currency saldo() const { return entradas - saidas; }
};

// Debits (entries) and credits (exits) of cash on the till account in the session, and the
// other payment kinds beside it, each on its own.
struct Totais {
    Currency entradas, saidas;
    bool comMovimento = false; // the account has movements in the session
    std::vector<OutroValor> outros;
    Currency saldo() const { return entradas - saidas; }
};
Totais CarregaTotais(db::Connection& cn, int32_t caixa, int32_t sessao);
// The other kinds alone (those with a movement), by type id; the closing movements of type
// fecho (the station's FchCaixaID) are not a kind of their own and are left out.
std::vector<OutroValor> OutrosValores(db::Connection& cn, int32_t caixa, int32_t sessao, int32_t fecho);

// The session's treasury movements of every account per movement type (the payment kinds of
// its sales, the opening, the cash movements), by type id.
struct PorTipo {
    int32_t tipo = 0;
    QString codigo, descricao;
    Currency debito, credito;
};
std::vector<PorTipo> TotaisPorTipo(db::Connection& cn, int32_t sessao);

// The session's documents (those with a current-account entry of the session, cancelled ones
// left out) per VAT rate: taxable base and VAT of the four rate slots of each document.
struct PorIva {
    Currency taxa, incidencia, iva;
};
std::vector<PorIva> TotaisPorIva(db::Connection& cn, int32_t sessao);

// Tables of this till that still hold order lines.
bool ExistemMesasAbertas(db::Connection& cn, int32_t caixa);

// The closing movement's amounts for a balance: a positive balance leaves as a credit, a
// negative one comes in as a debit.
struct Movimento {
    Currency debito, credito;
};
Movimento MovimentoFecho(Currency saldo);
// A till movement's description: the kind's ("Abertura", "Fecho"), the session's number and
// the payment kind it settles, if any ("Fecho 1 Cartão de crédito"); at most 50 characters.
QString DescricaoMovimento(const QString& tipo, int32_t sessao, const QString& meio = QString());

// The movements a close wrote: the cash closing movement (0: none) and the other kinds' ones.
struct Fecho {
    int32_t movimento = 0;
    std::vector<int32_t> outros;
};
// Closes the open session of s (the station's till, on the station's connection): when the
// station posts closing movements (IgnoraFechocaixa off), one for the cash balance and one
// for each other kind whose balance is not zero (of situation 0, so that it never counts as
// cash), then the session row, under one transaction; the row takes the cash figures. t comes
// in as the sums shown and leaves as the sums closed: they are read again inside the
// transaction, after the session row is locked, so a sale another sale point posts meanwhile
// is in the closing (or waits for it). numero and data are the session's number and working
// date; utilizador the logged-in user. Nothing is written unless all is: a closing movement the
// treasury refused comes back in its words and kind, a session another sale point closed first
// as a conflict ("FALHA AO ENCERRAR SESSAO"), the engine's failure under that text with the
// engine's words apart; t is then left as it came.
[[nodiscard]] platform::ResultadoDe<Fecho> Fechar(clsPostoVenda& posto, clsSessao& s, Totais& t, int32_t numero, const QDate& data,
                                                  const QString& utilizador);

// The cash the drawer holds in the session (cash debits less credits on the till account).
Currency NumerarioEmCaixa(db::Connection& cn, int32_t caixa, int32_t sessao);

} // namespace FechoCaixa
