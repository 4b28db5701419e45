#pragma once
#include <QString>
#include <cstdint>

namespace db { class Connection; }

// Currency conversion between the company's base currency (escudo or euro), the escudo, the
// euro and one further currency of table Moeda. Kinds: 1 escudo, 2 euro, 3 another currency
// (0: none set). Escudos and euros convert at the fixed 200.482; another currency's rate says
// how many escudos (TaxaConv...Esc) or euros (TaxaConv...Euro) one unit is worth.
//
// Every conversion first takes the amount to four decimals through its 15-significant-digit
// text (TextoParaMoeda), then rounds the result to the decimals of the currency concerned,
// halves to the even neighbour (2.345 -> 2.34). Those decimals come from the company's
// number formats: the four nDec... properties (sales amounts at creation) for kind of amount
// 0, the sale-price formats for 1, and for any other kind the sales formats (ConversorMoeda)
// or the cost-price formats (ConversorBase, ConversorDupMoeda), for that one call.
//
// Only CarregaInfo moves the current currency into the previous one; writing the properties
// never does. CarregaInfo reads Moeda on mAdoCn (only for kind 3 or the dual case): a database
// failure throws db::DbError; an amount beyond the four-decimal range throws
// platform::VbError (overflow). The decimals a call overrides are put back even then.
// One owner, one thread.
class clsMoeda {
public:
    clsMoeda();

    bool MoedaDupla = false;
    int32_t IdMoedaDupla() const { return idMoedaDupla_; }
    double TaxaConvOutraEuro = 0;
    QString SiglaMoeda;
    double OldTaxaConvEuro = 0;
    double TaxaConvActualEuro = 1;
    int16_t nDecOutra = 0;
    int16_t nDecEsc = 0;
    int16_t nDecEuro = 0;
    int16_t nDecBase = 0;
    int16_t MoedaBase = 0;
    db::Connection* mAdoCn = nullptr; // not owned
    double OldTaxaConvEsc = 0;
    double TaxaConvActualEsc = 1;
    int32_t IdOldMoeda = 0;
    int32_t IdMoedaActual = 0;
    int16_t MoedaActual = 0;
    int16_t OldMoeda = 0;

    // vvalor in the previous currency (OldMoeda), through the base currency, into the
    // current one (MoedaActual).
    double ConversorMoeda(double vvalor, int16_t Tipo);
    // Makes currency iTipoMoeda (for kind 3 the Moeda row MoedaActualID) current.
    void CarregaInfo(int16_t iTipoMoeda, int32_t MoedaActualID);
    // vvalor in the current currency into the base currency.
    double ConversorBase(double vvalor, int16_t Tipo);
    // A euro amount into the second currency (only with euro as base and current currency).
    double ConversorDupMoeda(double vvalor, int16_t Tipo);

    // The two roundings of the conversions, for their tests: F takes an amount to four
    // decimals through its 15-digit text; Rnd rounds to n decimals, halves to even, on the
    // decimal value that text shows (so 2.345 is a half whatever its binary form).
    static double F(double x);
    static double Rnd(double x, int n);

private:
    enum class Operacao { Moeda, Base, Dupla };
    class DecimaisDaChamada;

    int32_t idMoedaDupla_ = 0;
};
