#pragma once
#include "platform/Currency.h"

#include <QString>
#include <vector>

// The rounding and VAT routines that document values are built from (the rounding, cutting
// and text readings are the base routines of DV2004RotinasBase). Every product or
// quotient is formed in double precision and taken back to four decimals (nearest, ties
// to even); sums and differences of Currency are exact. Overflow and division by zero
// throw platform::VbError to the caller.
namespace CalculoValores {

// VAT of a net amount: 0 when exempt, else the exact product amount x rate (rate as a
// fraction, 0.23) rounded half up to n decimals.
Currency CalculaIva(int isento, Currency valor, Currency taxa, int casas);
// VAT contained in a VAT-inclusive amount: amount - amount / (1 + rate), rounded half up.
// A rate of -1 divides by zero (VbError 11).
Currency CalculaIvaIncluido(int isento, Currency valor, double taxa, int casas);
// Price x quantity from their exact product, rounded half up to casas decimals once (no
// four-decimal step first: 2.901 x 9.95 = 28.86495 is 28.86).
Currency ValorQuantidade(Currency preco, Currency quantidade, int casas);

// One line's money from its gross and its discounts, each already in the currency's decimals
// (casas): on a VAT-inclusive price both are amounts with VAT, and the line's value with VAT is
// exactly gross - discount; its VAT is the VAT contained in that value, its net the rest, and
// the line is restated without VAT (the gross less its own VAT, the discount the difference to
// the net). On a price net of VAT the net is gross - discount and the VAT rate x net, rounded
// half up. Exempt: no VAT. Every result is in the currency's decimals.
struct FigurasLinha {
    Currency iliquido, descontos, liquido, iva;
};
FigurasLinha ValoresLinha(Currency bruto, Currency desconto, Currency taxa, bool ivaIncluido, bool isento, int casas);

// A line of a sale before the discount on the whole sale: its value with VAT, its rate and the
// kind of its price (without VAT, the value is net + rate x net).
struct ParteVenda {
    Currency valor;
    Currency taxa;
    bool ivaIncluido = true;
};
// How much of a discount on the whole sale each line takes, as an amount off its value with
// VAT, in the currency's decimals: shared by the lines' values (the largest remainders take
// the odd cents, earlier lines first among equals), the lines with a price net of VAT first,
// each taking the net discount that comes nearest its share with its VAT, the difference
// carried to the next line, so that the shares add up exactly to the discount. Where no net
// discount can give what is left (a VAT step of two cents and no VAT-inclusive line to take
// the cent) the last cent goes to the customer: the shares then add up to a cent more.
// desconto and the values share one sign (a credit account is negative throughout); a line of
// the other sign, or of no value, takes nothing.
struct ParteDesconto {
    Currency reducao;         // off the line's value with VAT
    Currency descontoLiquido; // the line's discount on its own price's basis (net of VAT or not)
};
std::vector<ParteDesconto> RepartirDesconto(Currency desconto, const std::vector<ParteVenda>& linhas, bool isento, int casas);
// The discount that RepartirDesconto places (the sum of its shares).
Currency DescontoColocado(const std::vector<ParteDesconto>& partes);

// VAT reckoned on the document's total (CalculoIvaFinal): each rate's VAT, for the lines of one
// kind of price, rounded once: rate x the nets' sum, or the VAT held by the sum of the values
// with VAT.
Currency IvaDoTotal(Currency taxa, bool ivaIncluido, Currency soma, int casas);
// A line's money as the VAT on the total leaves it.
struct LinhaIva {
    Currency taxa;
    bool ivaIncluido = true;
    Currency liquido, iva;
};
// Each rate's VAT (by kind of price) rounded once, shared back over its lines in cents: each
// line keeps its own VAT but for a cent given to (or taken from) the lines whose own rounding
// left the most (the least) behind, earlier lines first among equals, so that the lines add up
// to the rate's VAT. A line with a price with VAT keeps its value (its net takes the cent the
// other way); one net of VAT keeps its net. No line's VAT crosses zero.
void RepartirIvaDoTotal(std::vector<LinhaIva>& linhas, int casas);
// What a sale of these lines comes to with the VAT on the total (partes: each line's share of a
// discount on the whole sale, as RepartirDesconto gives it; empty: none): the values with VAT as
// they are, the nets of the lines net of VAT summed by rate with the rate's VAT on their sum.
Currency TotalIvaDoTotal(const std::vector<ParteVenda>& linhas, const std::vector<ParteDesconto>& partes, int casas);

// Characters after the first "." of a number format ("#,##0.00" -> 2); 0 without one.
int NumeroCasasDecimais(const QString& formato);
// Number written as text, first "," read as ".", taken to four decimals (ties to even).
Currency TextoParaMoeda(const QString& texto);

} // namespace CalculoValores
