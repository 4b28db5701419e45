#pragma once
#include "documents/CalculoValores.h"
#include "platform/Currency.h"

#include <QString>

class TabelaTroco;
namespace db { class Connection; }

// The amounts of the payment screen: the account's open lines as the screen lists them, and
// the total, discount and amount due worked out from them. Money is exact fixed point; every
// rounding below names its rule.
namespace ContaTroco {

// Reads the open lines of the account (message lines and lines whose product is gone are left
// out) into the 15-column list, one row per line in line order, and returns how many. soma
// receives the sum of the amounts still to pay (unpaid quantity x price, plus the VAT rounded
// to `casas` decimals for a price net of VAT). No row: the list is re-made with one empty row.
// Throws db::DbError on a database failure, leaving the list as it was. For a customer exempt
// from VAT (isento) a line with VAT is listed at 0 % with no VAT on its price, worth quantity x
// its price (a price with VAT kept whole), as his document values it.
int LerLinhasConta(db::Connection& cn, const QString& conta, int casas, TabelaTroco& linhas, Currency& soma, bool isento = false);

struct Totais {
    Currency total;    // the sum rounded half up to `casas`
    Currency desconto; // total - liquido
    Currency liquido;  // (total - discount) rounded half up to `casas`
};
// Total and discount of the account: the discount amount P x T / 100 (to four decimals, ties
// to even) is taken off and the net rounded half up; the discount is then what makes the
// rounded total and the rounded net agree. Running it again on its own answer changes nothing.
Totais CalculaTotais(Currency soma, Currency percentagem, int casas);
// The amount due of a sale of these lines (their values with VAT, as the account holds them):
// the discount CalculaTotais gives on their total, placed over them as the document places it
// (CalculoValores::RepartirDesconto), so the amount asked is the document's total to the cent.
// With VAT on the document's total (CalculoIvaFinal) the total and the amount are those of
// CalculoValores::TotalIvaDoTotal. partes, when given, receives each line's share.
Totais TotaisVenda(const std::vector<CalculoValores::ParteVenda>& linhas, Currency percentagem, bool isento, int casas,
                   std::vector<CalculoValores::ParteDesconto>* partes = nullptr);
// The lines of the list LerLinhasConta fills (value, rate, kind of price), for TotaisVenda.
std::vector<CalculoValores::ParteVenda> PartesVenda(const TabelaTroco& linhas, int numLinhas);
// The payment screen's amounts over the list LerLinhasConta read (soma its open sum): TotaisVenda
// over its lines, or CalculaTotais on the open sum where lines were paid in part before.
Totais TotaisLidas(const TabelaTroco& linhas, int numLinhas, Currency soma, Currency percentagem, int casas);
// The same over the lines chosen for a partial payment (column 8 each one's value, column 10 its
// rate; only lines priced with VAT are chosen): TotaisVenda over them, so that the amount asked is
// the part's document total to the cent.
Totais RecalculaTotais(const TabelaTroco& linhas, int numLinhas, Currency percentagem, int casas);
// A chosen part of a line: quantity x price as its document line values it (half up, once).
Currency ValorParte(Currency preco, Currency quantidade, int casas);

// percentagem x valor / 100 to four decimals, ties to even (exact).
Currency Percentagem(Currency valor, Currency percentagem);

} // namespace ContaTroco
